/*
 * Checks text controls by their visible results: split and wrapped lines, cut and tail-scrolled
 * captions, the screen log, edit boxes and the spin edit. Controls are built from INI text, then
 * driven by direct calls or by key events, and read back through their lines, planes and captions.
 * With 6 x 10 characters, the expected widths and positions can be worked out by hand. Edit boxes
 * report changes to a callback that fills a list shared by the tests, which SetUp empties.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIFont.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIText.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "platform/input/InputTypes.h"
#include "platform/sound/NullSoundDevice.h"
#include "render/PlaneSymbol.h"
#include "tests/media/SoundFixtures.h"

namespace guitest {
namespace {

// Global because the callback is a plain function that is not handed the fixture.
std::vector<std::string> g_changes;
void RecordChange(void*, GUIEdit*, const String& text) {
    g_changes.emplace_back(text.Text());
}

// Labels, screen logs and edit boxes in the fixed-width font (6 x 10 pixels a character).
class GUITextTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        g_changes.clear();
    }
    GUIText* Label(const std::string& keys) {
        auto* text = Make<GUIText>("[l]\nClass=GUIText\n" + keys + "FontName=middle\n", "l", GUICLSID_TEXT);
        EXPECT_NE(nullptr, text);
        // The tests read the lines straight after this, with no Update between, so they are built
        // here.
        text->UpdateText(1);
        return text;
    }
    static std::vector<std::string> Lines(const GUIText& text) {
        std::vector<std::string> lines;
        for (int i = 0; i < text.GetLineCount(); ++i) lines.emplace_back(text.GetLineText(i).Text());
        return lines;
    }
    GUIEdit* Edit(const std::string& keys) {
        // Done for each edit box rather than in SetUp, since the mask test replaces the input
        // object between its cases.
        StartKeyboard();
        auto* edit = Make<GUIEdit>("[e]\nClass=GUIEdit\n" + keys + "FontName=middle\n", "e", GUICLSID_EDIT);
        EXPECT_NE(nullptr, edit);
        edit->onTextChanged = &RecordChange;
        return edit;
    }
    // Types a key into the edit box (its text, when given).
    void Type(GUIEdit* edit, int32_t code, const char* text = nullptr) {
        TypeKey(code, text);
        GUIEvent keys = GUIEvent::Key(input->GetKeyStates(), 0.0f);
        edit->ProcessEvent(&keys);
    }
};

TEST_F(GUITextTest, CaptionsSplitAtBarsAndWrapToTheWidth) {
    // An empty piece between or after bars becomes a line of one blank. A width of 60 holds 10
    // characters: "aaaa bbbb" takes 54 pixels, and a third word would make it 84. A single word of
    // 14 characters is not broken, though it is too wide. The dots of a cut caption are added
    // without regard to the width: "cccc dddd..." takes 72 pixels.
    const struct {
        const char* keys;
        std::vector<std::string> lines;
    } cases[] = {
        {"Caption=A|B\n", {"A", "B"}},
        {"Caption=A|\n", {"A", " "}},
        {"Caption=A||B\n", {"A", " ", "B"}},
        {"Caption=#KEY\n", {"localised"}},
        {"Caption=aaaa bbbb cccc dddd\nWidth=60\nword_wrap=1\n", {"aaaa bbbb", "cccc dddd"}},
        {"Caption=aaaa bbbb cccc dddd eeee ffff\nWidth=60\nword_wrap=1\nmax_strings_count=2\n",
         {"aaaa bbbb", "cccc dddd..."}},
        {"Caption=xxxxxxxxxxxxxx y\nWidth=60\nword_wrap=1\n", {"xxxxxxxxxxxxxx", "y"}},
    };
    host.texts["#KEY"] = "localised";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        GUIText* text = Label(c.keys);
        EXPECT_EQ(c.lines, Lines(*text));
        GUIComponent::Destroy(text);
    }
    // A localised caption reads back localised; the height follows the lines.
    GUIText* text = Label("Caption=#KEY\nSpacing=2\n");
    EXPECT_STREQ("localised", text->caption.Text());
    text->caption = "1|2|3";
    // Assigning the caption alone is followed by this call so that the lines and the height are
    // made anew: three lines of 10 and two gaps of 2 give 34.
    text->UpdateText(1);
    EXPECT_EQ(3 * 10 + 2 * 2, text->GetHeight());
}

TEST_F(GUITextTest, BoxesRebuildAndTailKeepLinesInTheirPlace) {
    GUIText* text = Label("Caption=A||B\nshow_background=1\nbackground_color=0 0 1 0.5\nLeft=10\nTop=20\n");
    EXPECT_NE(nullptr, text->GetLineBox(0));
    EXPECT_EQ(nullptr, text->GetLineBox(1));  // an empty line has no box
    // A background with an alpha of 0.01 gets no box either, even behind a line that has text.
    EXPECT_EQ(nullptr, Label("Caption=A\nshow_background=1\nbackground_color=0 0 1 0.01\n")->GetLineBox(0));

    // Too wide: the last characters give way to "..."; a caption that fits stays.
    GUIText* wide = Label("Caption=abcdefghij\nWidth=40\n");
    // Ten characters take 60 pixels. Six of them, 36 pixels, fit into 40, and the dots come on top
    // of that, so the result is 54 wide.
    wide->Rebuild();
    EXPECT_STREQ("abcdef...", wide->caption.Text());
    wide->caption = "abc";
    wide->Rebuild();
    EXPECT_STREQ("abc", wide->caption.Text());

    // Showing the tail hides the first characters; the line is drawn moved left by what is hidden.
    GUIText* tail = Label("Caption=abcdefghij\nLeft=10\nTop=20\n");
    tail->ShowTail(30);
    // The remaining five characters fill the 30 pixels exactly, so an exact fit loses nothing
    // more.
    EXPECT_EQ(5, tail->GetHiddenCount(0));
    EXPECT_EQ(30, tail->GetLineWidth(0));
    tail->Render();
    EXPECT_FLOAT_EQ(10.0f - 30.0f, tail->GetLinePlane(0)->GetX());
}

// A wrapped caption cut at its line limit ends its last line in "...": that line's effect flashes the line
// as drawn, in step with the first line's.
TEST_F(GUITextTest, ACutCaptionsLastLineFlashesWithTheOthers) {
    GUIText* text = Label(
        "Caption=aaaa bbbb cccc dddd eeee "
        "ffff\nWidth=60\nword_wrap=1\nmax_strings_count=2\nFX_Type=FX_FLASH\n"
        "FX_Color=1 0 0 1\n");
    ASSERT_EQ(2, text->GetLineCount());
    text->StartTextFX();
    // Collects the colours seen, because two lines that never changed colour would also pass the
    // comparison in the loop.
    std::set<uint32_t> colours;
    for (int step = 0; step < 20; ++step) {
        text->Update(0.05f);
        const uint32_t first = text->GetLinePlane(0)->GetSymbol(0).colors[0];
        EXPECT_EQ(first, text->GetLinePlane(1)->GetSymbol(0).colors[0]) << "step " << step;
        colours.insert(first);
    }
    EXPECT_GT(colours.size(), 1u);
}

// Showing the tail of a line narrower than any character hides every character, the last one too.
TEST_F(GUITextTest, ATailOfNoWidthHidesEveryCharacter) {
    // A character is 6 pixels wide: 5 pixels hold none, 6 hold the last one and 18 hold all three.
    const struct {
        const char* caption;
        int32_t width;
        int32_t hidden;
    } cases[] = {{"abc", 0, 3}, {"abc", 5, 3}, {"abc", 6, 2}, {"abc", 18, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.caption) + " in " + std::to_string(item.width));
        GUIText* text = Label(std::string("Caption=") + item.caption + "\n");
        text->ShowTail(item.width);
        EXPECT_EQ(item.hidden, text->GetHiddenCount(0));
        EXPECT_EQ(6 * (3 - item.hidden), text->GetLineWidth(0));
        const PlaneSymbol* plane = text->GetLinePlane(0);
        int shown = 0;
        // Counts the visible flags, as the plane's symbol count alone does not tell which
        // characters are drawn.
        for (int32_t i = 0; i < plane->GetSymbolCount(); ++i) shown += plane->GetSymbol(i).visible ? 1 : 0;
        EXPECT_EQ(3 - item.hidden, shown);
    }
}

TEST_F(GUITextTest, ScreenLogStacksMessagesUpwardAndDropsThemInTime) {
    auto* log =
        Make<GUIScreenLog>("[s]\nClass=GUIScreenLog\nTop=100\nHeight=50\nmaxVisibleItems=3\nlifeTime=2\n",
                           "s", GUICLSID_SCREENLOG);
    ASSERT_NE(nullptr, log);
    // The bar makes two messages of this text, which is why three are counted after the next call.
    log->AddMessage(String("A|B"), 0.0f);
    log->AddMessage(String("C"), 5.0f);
    ASSERT_EQ(3, log->GetMessageCount());
    log->Render();
    // The lowest line starts one character height above the bottom edge: 100 + 50 - 10 = 140.
    // Older messages go up in steps of 15.
    EXPECT_FLOAT_EQ(140.0f, log->GetMessagePlane(2)->GetY());  // the newest at the bottom
    EXPECT_FLOAT_EQ(125.0f, log->GetMessagePlane(1)->GetY());
    EXPECT_FLOAT_EQ(110.0f, log->GetMessagePlane(0)->GetY());
    // A and B were added with 0 as second argument and have used up their lifeTime of 2; C, added
    // with 5, outlasts them.
    log->Update(2.0f);
    ASSERT_EQ(1, log->GetMessageCount());
    EXPECT_STREQ("C", log->GetMessageText(0).Text());
    // Three more lines on top of C would make four, one over the limit, so the oldest message, C,
    // is dropped.
    log->AddMessage(String("1|2|3"), 0.0f);
    EXPECT_EQ(3, log->GetMessageCount());
    EXPECT_STREQ("1", log->GetMessageText(0).Text());

    auto* none = Make<GUIScreenLog>("[n]\nClass=GUIScreenLog\nmaxVisibleItems=0\n", "n", GUICLSID_SCREENLOG);
    none->AddMessage(String("x"), 0.0f);
    EXPECT_EQ(0, none->GetMessageCount());
}

// A refused character beeps; one past the maximum length and a control character go without a sound.
TEST_F(GUITextTest, EditBoxTakesTypedCharactersByItsMask) {
    WriteFile("DATA/SOUND/GUI/Beep.wav", soundtest::Wav(1, 1024, 16, soundtest::Ramp(256)));
    SoundManager sound;
    root.Set(&Root::g_SoundManager, &sound);
    // The test does not advance the manual clock, so a beep still counts as playing right after
    // the key that caused it.
    sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
    sound.GetMusicManager()->StopThread();
    // The length limit is looked at before the mask: with "123" full, an "a" that the mask refuses
    // stays silent. A tab is not in the mask either, but control characters are dropped before
    // they can beep. The last case types two UTF-8 bytes that become a single byte in the caption.
    const struct {
        const char* keys;
        const char* caption;
        int32_t code;
        const char* typed;
        const char* after;
        int beeps;
    } cases[] = {
        {"", "ab", platform::KEY_C, "c", "abc", 0},
        {"InputMask=0123456789\n", "1", platform::KEY_2, "2", "12", 0},
        {"InputMask=0123456789\n", "1", platform::KEY_A, "a", "1", 1},
        {"InputMask=0123456789\nInvertMask=1\n", "a", platform::KEY_2, "2", "a", 1},
        {"InputMask=0123456789\nInvertMask=1\n", "a", platform::KEY_B, "b", "ab", 0},
        {"MaxLength=3\n", "abc", platform::KEY_D, "d", "abc", 0},
        {"MaxLength=3\nInputMask=0123456789\n", "123", platform::KEY_A, "a", "123", 0},
        {"InputMask=0123456789\n", "1", platform::KEY_TAB, "\t", "1", 0},
        {"", "ab", platform::KEY_A, "\xD1\x84", "ab\xF4", 0},  // a Cyrillic letter, code page 1251 0xF4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + c.typed);
        GUIEdit* edit = Edit(std::string("Caption=") + c.caption + "\n" + c.keys);
        // Beeps from earlier cases may still be playing, so only the difference is compared.
        const int before = sound.PlayingCount2D();
        Type(edit, c.code, c.typed);
        EXPECT_STREQ(c.after, edit->caption.Text());
        EXPECT_EQ(c.beeps, sound.PlayingCount2D() - before);
        GUIComponent::Destroy(edit);
        // A new input object keeps one case's keys out of the next. The old object is destroyed
        // here, so the global pointer must be set again at once.
        input = std::make_unique<Input>();
        root->g_Input = input.get();
    }
    sound.Release();
    // The sound manager is a local of this test, so the global pointer to it is cleared before it
    // goes out of scope.
    root->g_SoundManager = nullptr;
}

TEST_F(GUITextTest, EditKeysMoveTheCursorAndEraseAroundIt) {
    GUIEdit* edit = Edit("Caption=abcd\n");
    EXPECT_EQ(4, edit->cursorPos);
    Type(edit, platform::KEY_LEFT);
    Type(edit, platform::KEY_LEFT);
    // Two steps left take the cursor from 4 to 2, so "x" goes between b and c and the cursor moves
    // to 3. Backspace then removes the "x" before the cursor, and Delete removes the "c" after it.
    Type(edit, platform::KEY_X, "x");
    EXPECT_STREQ("abxcd", edit->caption.Text());
    EXPECT_EQ(3, edit->cursorPos);
    Type(edit, platform::KEY_BACK);
    EXPECT_STREQ("abcd", edit->caption.Text());
    Type(edit, platform::KEY_DELETE);
    EXPECT_STREQ("abd", edit->caption.Text());
    EXPECT_FLOAT_EQ(0.0f, edit->cursorFlashDelay);  // steady while editing keys come
    SetKey(platform::KEY_HOME, KEY_HELD);
    // The same event is sent again for End further down, so it has to show key states that were
    // set after it was made.
    GUIEvent keys = GUIEvent::Key(input->GetKeyStates(), 0.0f);
    edit->ProcessEvent(&keys);
    EXPECT_EQ(0, edit->cursorPos);
    SetKey(platform::KEY_HOME, KEY_UP);
    Type(edit, platform::KEY_BACK);  // nothing before the cursor: nothing happens, nothing is told
    SetKey(platform::KEY_END, KEY_PRESSED);
    edit->ProcessEvent(&keys);
    EXPECT_EQ(3, edit->cursorPos);
    Type(edit, platform::KEY_DELETE);  // at the end: told all the same
    EXPECT_STREQ("abd", edit->caption.Text());
    // The callback gets the change, not the whole caption: Backspace is reported as a tab and
    // Delete as a backspace character. The five editing keys give four reports, since Backspace at
    // the start is not told.
    EXPECT_EQ((std::vector<std::string>{"x", "\t", "\b", "\b"}), g_changes);

    // A caption set by code puts the cursor at its end at the next update; key input off ignores the keys.
    edit->caption = "123456";
    edit->Update(0.0f);
    EXPECT_EQ(6, edit->cursorPos);
    edit->SetEnabled(0);
    Type(edit, platform::KEY_Z, "z");
    EXPECT_STREQ("123456", edit->caption.Text());
}

TEST_F(GUITextTest, LongCaptionShowsItsEndBehindTheCursor) {
    GUIEdit* edit = Edit("Caption=abcdefghijklmnop\nWidth=60\n");
    edit->Update(0.0f);
    // 60 less the cursor's width (6) and 10: 44 pixels, 7 characters.
    EXPECT_EQ(9, edit->GetHiddenCount(0));
    EXPECT_EQ(10, edit->GetHeight());
    edit->Render();
    // The seven characters shown are 42 pixels wide, and the cursor stands one pixel left of their
    // end.
    EXPECT_FLOAT_EQ(-1.0f + 42.0f, edit->GetCursorSymbol()->GetX());
}

TEST_F(GUITextTest, SpinEditStepsByItsDeltaOrTheCallbacksStep) {
    auto* spin =
        Make<GUISpinEdit>("[s]\nClass=GUISpinEdit\nvalue=2\nvalue_delta=5\n", "s", GUICLSID_SPINEDIT);
    ASSERT_NE(nullptr, spin);
    // The handlers are given a part of the control and find the spin edit from it, so any child
    // can stand in for the real buttons.
    GUIComponent* part = GUIComponent::CreateComponent(spin, "part", "GUIButton");
    GUISpinEdit::OnDown(nullptr, part);
    EXPECT_EQ(-3, spin->value);
    // The callback's step replaces value_delta: -3 goes up by 1 to -2, where the delta of 5 would
    // have given 2.
    spin->onUp = [](void*, GUIComponent*, int32_t* step) { *step = 1; };
    GUISpinEdit::OnUp(nullptr, part);
    EXPECT_EQ(-2, spin->value);
    spin->Update(0.0f);
    EXPECT_STREQ("-2", spin->GetCaption()->caption.Text());
}

}  // namespace
}  // namespace guitest
