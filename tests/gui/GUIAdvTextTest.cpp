/*
 * Feeds markup to a rich text control and checks each stage of the result: how the text is cut
 * into lines and runs, which style a run carries and where its plane ends up. SetText does the
 * cutting and styling, so lines and styles are read straight after it, while plane positions and
 * visibility are read after Update. Wrap width, tab size and line limit come from layout keys
 * given when the control is built. Text from a further SetText call is added to what is already
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIScrollBar.h"
#include "render/PlaneSymbol.h"

namespace guitest {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Rich text in the fixed-width font: every character 6 pixels wide, every line 10 high.
class GUIAdvTextTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
    }

    // The keys given come first: a key written twice keeps its first value.
    GUIAdvText* Text(const std::string& keys = "") {
        GUIAdvText* text = Make<GUIAdvText>("[t]\nClass=GUIAdvText\n" + keys +
                                                "Left=10\nTop=20\nWidth=300\nHeight=200\nFontName=middle\n"
                                                "FontColor=1 1 1 1\n",
                                            "t", GUICLSID_ADVTEXT);
        EXPECT_NE(nullptr, text);
        return text;
    }
    // A line with no runs would give an empty inner list, which differs from {""}, a line holding
    // one empty run.
    static Lines RunsOf(const GUIAdvText& text) {
        Lines lines;
        for (int i = 0; i < text.GetLineCount(); ++i) {
            lines.emplace_back();
            for (const auto& run : text.GetLine(i).runs) lines.back().emplace_back(run->text.Text());
        }
        return lines;
    }
    // Tabs are runs of their own, so in "a@tab@b" the b is run 2. The run index is not checked
    // here: the run must exist.
    static const GUIAdvText::TextRun& Run(const GUIAdvText& text, int line, int run) {
        return *text.GetLine(line).runs[static_cast<size_t>(run)];
    }
};

// The tolerance is below one byte step of a colour, 1/255 or about 0.0039, so a channel read from
// hex digits that is off by one still fails.
void ExpectColor(const ColorValue& expected, const ColorValue& actual) {
    EXPECT_NEAR(expected.r, actual.r, 1e-3f);
    EXPECT_NEAR(expected.g, actual.g, 1e-3f);
    EXPECT_NEAR(expected.b, actual.b, 1e-3f);
    EXPECT_NEAR(expected.a, actual.a, 1e-3f);
}

// A bar ends a line, so a leading or doubled bar leaves a line with one empty run, while a
// trailing bar adds nothing. "\r\n" and tags only start a new run. Of a tag that is never closed,
// the text after "</" is shown; a stray "/>" vanishes but still splits the run.
TEST_F(GUIAdvTextTest, MarkupBreaksLinesSeparatesRunsAndShowsBrokenTagsAsText) {
    const struct {
        const char* markup;
        Lines lines;
    } cases[] = {
        {"a||b", {{"a"}, {""}, {"b"}}},
        {"|a", {{""}, {"a"}}},
        {"a|", {{"a"}}},
        {"Hello\r\nWorld", {{"Hello", "World"}}},
        {"</color:1 0 0/>red </color:1 1 1/>white", {{"red", "white"}}},
        {"[x]: @spc@ y", {{"[x]:", " ", "y"}}},
        {"a@tab@b\tc", {{"a", "@tab@", "b", "@tab@", "c"}}},
        {"</color:1 1 0/>", {}},
        {"</blink:1, color/>x", {{"x"}}},
        {"before </color:1 0 0 after", {{"before", "color:1 0 0 after"}}},
        {"one/>two", {{"one", "two"}}},
        {"tail</", {{"tail"}}},
        {"</", {}},
        {"x#KEY", {{"x#KEY"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // Lines and style carry over from one SetText to the next, so each case needs a fresh
        // control.
        GUIAdvText* text = Text();
        text->SetText(String(c.markup));
        EXPECT_EQ(c.lines, RunsOf(*text));
        GUIComponent::Destroy(text);
    }
}

TEST_F(GUIAdvTextTest, TagsSetFontColourAndSizeForTheTextAfterThemAndLaterCalls) {
    // The value differs from plain 1 0 0, so the "red" case below passes only if the name is
    // looked up in this table.
    GUIStandartColors::Instance().Insert(ColorValue{0.5f, 0.25f, 0.0f, 1.0f}, "red");
    const ColorValue white{1.0f, 1.0f, 1.0f, 1.0f};
    // Three decimals get an alpha of 1. Hex digits form one number with alpha in the top byte:
    // ff0000 leaves alpha 0, ff00ff00 is opaque green. The name "blue" is not inserted above and
    // is read as hex: only its b counts, giving 11 in the lowest byte. A size of 0 or one that is
    // no number keeps the 10. The space after "font:" stays in the font name.
    const struct {
        const char* markup;
        ColorValue color;
        int32_t size;
        const char* font;
    } cases[] = {
        {"</color:1 0 0/>x", {1.0f, 0.0f, 0.0f, 1.0f}, 10, "middle"},
        {"</COLOR:1 0 0, Size:12/>x", {1.0f, 0.0f, 0.0f, 1.0f}, 12, "middle"},
        {"</font: int01/>x", white, 10, " int01"},
        {"</color:ff0000/>x", {1.0f, 0.0f, 0.0f, 0.0f}, 10, "middle"},
        {"</color:ff00ff00/>x", {0.0f, 1.0f, 0.0f, 1.0f}, 10, "middle"},
        {"</color:red/>x", {0.5f, 0.25f, 0.0f, 1.0f}, 10, "middle"},
        {"</color:blue/>x", {0.0f, 0.0f, 11.0f / 255.0f, 0.0f}, 10, "middle"},
        {"</color:/>x", {0.0f, 0.0f, 0.0f, 0.0f}, 10, "middle"},
        {"</size:0/>x", white, 10, "middle"},
        {"</size:big/>x", white, 10, "middle"},
        {"</size:12:14/>x", white, 12, "middle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        GUIAdvText* text = Text();
        text->SetText(String(c.markup));
        ASSERT_EQ(1, text->GetLineCount());
        const GUIAdvText::TextRun& run = Run(*text, 0, 0);
        ExpectColor(c.color, run.style.color);
        EXPECT_EQ(c.size, run.style.size);
        EXPECT_STREQ(c.font, run.style.fontName.Text());
        GUIComponent::Destroy(text);
    }

    // A tag alone adds no line and colours the next call's text; Clear keeps the style.
    GUIAdvText* text = Text();
    text->SetText(String("</color:1 1 0/>"));
    EXPECT_EQ(0, text->GetLineCount());
    text->Clear();
    text->SetText(String("later"));
    ExpectColor(ColorValue{1.0f, 1.0f, 0.0f, 1.0f}, Run(*text, 0, 0).style.color);
}

TEST_F(GUIAdvTextTest, WholeTextsBeginningWithAHashAreLocalised) {
    // The replacement is parsed like any markup, so its bar makes two lines.
    host.texts["#KEY"] = "one|two";
    GUIAdvText* text = Text();
    text->SetText(String("#KEY"));
    EXPECT_EQ((Lines{{"one"}, {"two"}}), RunsOf(*text));
}

TEST_F(GUIAdvTextTest, TabsJumpToTheNextStopAndRunsAreLaidOutSideBySide) {
    GUIAdvText* text = Text("TabSize=50\n");
    // 'a' is 6 wide: 'b' at 50. Nine characters are 54 wide: the next stop is 100.
    text->SetText(String("a@tab@b|aaaaaaaaa@tab@b|Hello\r\nWorld"));
    text->Update(0.0f);
    // Plane positions include the control's Left of 10, so the stop at 50 reads as 60 and the one
    // at 100 as 110.
    auto x = [&](int line, int run) { return Run(*text, line, run).plane->GetX(); };
    EXPECT_FLOAT_EQ(10.0f, x(0, 0));
    EXPECT_FLOAT_EQ(60.0f, x(0, 2));
    EXPECT_FLOAT_EQ(110.0f, x(1, 2));
    EXPECT_FLOAT_EQ(10.0f + 30.0f, x(2, 1));  // directly after "Hello"
    EXPECT_FLOAT_EQ(30.0f, Run(*text, 1, 0).plane->GetY());
    // A tab is as wide as the gap it fills, here 50 - 6 = 44.
    EXPECT_EQ(6 + 44 + 6, text->MeasureRuns(text->GetLine(0), -1));

    // Moving the component moves the planes with it.
    text->SetLeft(110);
    text->Update(0.0f);
    EXPECT_FLOAT_EQ(160.0f, x(0, 2));

    // A tab size of 0 has no stops (and nothing to divide by): the tab takes no room.
    GUIAdvText* flat = Make<GUIAdvText>(
        "[f]\nClass=GUIAdvText\nTabSize=0\nLeft=10\nTop=20\nWidth=300\nHeight=200\nFontName=middle\n", "f",
        GUICLSID_ADVTEXT);
    ASSERT_NE(nullptr, flat);
    flat->SetText(String("a@tab@b"));
    flat->Update(0.0f);
    // Left of 10 plus the 6 pixels of 'a'.
    EXPECT_FLOAT_EQ(16.0f, Run(*flat, 0, 2).plane->GetX());
    EXPECT_EQ(6 + 0 + 6, flat->MeasureRuns(flat->GetLine(0), -1));
}

// "aaaa bbbb" is 9 characters, 54 pixels. With " cccc" it would be 14 characters, 84 pixels, which
// is over 78, so the line breaks there and the space is dropped. Sixteen x take 96 pixels and
// still stay in one piece; what follows goes to the next line, even when only a tag separates the
// two.
TEST_F(GUIAdvTextTest, WordWrapBreaksAtTheAreaAndLeavesTooWideWordsWhole) {
    // 100 wide less the scroll bar (20) and a gap of 2: 78 pixels, 13 characters; wrapped parts keep 10 free.
    const struct {
        const char* markup;
        Lines lines;
    } cases[] = {
        {"aaaa bbbb", {{"aaaa bbbb"}}},
        {"aaaa bbbb cccc dddd", {{"aaaa bbbb"}, {"cccc dddd"}}},
        {"xxxxxxxxxxxxxxxx y", {{"xxxxxxxxxxxxxxxx"}, {"y"}}},
        {"</color:1 0 0/>xxxxxxxxxxxxxxxx</color:0 1 0/>yy", {{"xxxxxxxxxxxxxxxx"}, {"yy"}}},
        {"aa </color:1 0 0/>bbbb cccc dddd", {{"aa", "bbbb"}, {"cccc dddd"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        GUIAdvText* text = Text("Width=100\nword_wrap=1\n");
        ASSERT_EQ(78, text->TextAreaWidth());
        text->SetText(String(c.markup));
        EXPECT_EQ(c.lines, RunsOf(*text));
        GUIComponent::Destroy(text);
    }
    // A long text wraps in a loop, not by recursion.
    GUIAdvText* text = Text("Width=100\nword_wrap=1\n");
    // One word is 96 pixels wide, more than the area, so no two words can share a line and 2000
    // words give 2000 lines.
    std::string many = "xxxxxxxxxxxxxxxx";
    for (int i = 1; i < 2000; ++i) many += " xxxxxxxxxxxxxxxx";
    text->SetText(String(many.c_str()));
    EXPECT_EQ(2000, text->GetLineCount());
}

TEST_F(GUIAdvTextTest, LinesThatFitShowFromTheTopLineAndTheScrollBarFollows) {
    GUIAdvText* text = Text("Height=35\n");
    EXPECT_EQ(-1, text->CountFittingLines());
    // SetText returns the top line of the last page. Three lines take 30 of the 35 pixels, so
    // there is nothing to scroll.
    EXPECT_EQ(0, text->SetText(String("1|2|3")));
    // Five lines of 10 in 35 pixels: the last page starts at line 2.
    EXPECT_EQ(2, text->SetText(String("4|5")));
    EXPECT_EQ(50, text->GetTextHeight());
    GUIScrollBar* bar = text->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(2, bar->maximum);
    text->Update(0.0f);
    EXPECT_EQ(2, text->GetHiddenLines());
    EXPECT_EQ(1, bar->GetVisibleFlag());

    text->ScrollDown();
    text->ScrollDown();
    // The last page is already showing, so the third step changes nothing.
    text->ScrollDown();
    EXPECT_EQ(2, text->GetTopLine());
    text->Update(0.0f);
    EXPECT_EQ(0, Run(*text, 1, 0).visible);
    EXPECT_EQ(1, Run(*text, 2, 0).visible);
    EXPECT_FLOAT_EQ(20.0f, Run(*text, 2, 0).plane->GetY());
    EXPECT_EQ(2, bar->position);

    // The bar drives the text; Clear scrolls back and hides it.
    bar->SetPosition(0);
    // The text follows the bar at once, with no Update in between.
    EXPECT_EQ(0, text->GetTopLine());
    text->ScrollUp();
    EXPECT_EQ(0, text->GetTopLine());
    text->Clear();
    EXPECT_EQ(0, text->GetLineCount());
    EXPECT_EQ(0, bar->GetVisibleFlag());
}

TEST_F(GUIAdvTextTest, MaxLinesKeepsTheNewestLines) {
    GUIAdvText* text = Text("MaxLines=3\n");
    // From the fourth call on, the oldest line makes room: "4" pushes out "1" and "5" pushes out
    // "2".
    for (const char* line : {"1", "2", "3", "4", "5"}) text->SetText(String(line));
    EXPECT_EQ((Lines{{"3"}, {"4"}, {"5"}}), RunsOf(*text));
}

TEST_F(GUIAdvTextTest, LayoutTextAndTextFileAreRead) {
    WriteFile("DATA/LocData/English/about.txt", "from|file");
    // The hash sends the name to the localised folder written above, and the file's text takes
    // precedence over the Text key.
    EXPECT_EQ((Lines{{"from"}, {"file"}}), RunsOf(*Text("TextFile=#about.txt\nText=ignored\n")));
    EXPECT_EQ((Lines{{"layout"}}), RunsOf(*Text("Text=layout\n")));
    // A missing file still yields a control, just one with no lines.
    EXPECT_EQ(0, Text("TextFile=missing.txt\n")->GetLineCount());
}

}  // namespace
}  // namespace guitest
