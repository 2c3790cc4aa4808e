/*
 * Checks how texture names are turned into rectangles and the picture files behind them.
 * Description files register picture descriptions and rectangle templates, and short files
 * register one-line textures. CreateTextureRect then looks a name up in both and otherwise derives
 * file names from it. Reading therefore comes before creating, and the order of reading decides
 * which definition of a repeated name is kept. The rectangles it returns belong to the caller and
 * should be gone before the manager, which reports those still alive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GUIFixture.h"
#include "core/Cp1251Literal.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"

namespace guitest {
namespace {

class GUITextureManagerTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        manager = std::make_unique<GUITextureManager>();
    }
    void TearDown() override {
        // The manager goes before the base fixture is torn down, because its destructor still
        // writes to the log.
        manager.reset();
        GUIFixture::TearDown();
    }

    std::unique_ptr<GUITextureManager> manager;
};

// Image2 and Texture2 have empty names and are left out, so counts of 3 give two descriptions and
// two templates. Names and mode words are in mixed case on purpose, as the reader ignores case.
const char* const kDef =
    "[FileHeader]\nFileDesc=TextureFile\n"
    "[Images]\ncount=3\n"
    "[Image1]\nname=Menu\ncolor=GUI\\menu.dds\ncoord=GUI\\menu.tuv\n"
    "[Image2]\nname=\n"
    "[Image3]\nname=hires\ncolor=GUI\\big.dds\nhiresformat=1\n"
    "[Textures]\ncount=3\n"
    "[Texture1]\nname=Frame\nrect=4\n"
    "Rect1Index=2\nRect1Tex=MENU\nRect1Size=10 20\nRect1LT=RBH_LEFT RBV_TOP\nRect1RB=rbh_right rbv_bottom\n"
    "Rect2Tex=menu\nRect2Size=10 20 30\nRect2Mirror=horizontal|VERTICAL\n"
    "Rect3Tex=nothing\n"
    "Rect4Tex=menu\nRect4Size=1 2 3 4\n"
    "[Texture2]\nname=\n"
    "[Texture3]\nname=other\nrect=0\n";

TEST_F(GUITextureManagerTest, DescriptionFileFillsDescriptionsAndTemplates) {
    WriteFile("DATA/GUI/test.def", kDef);
    manager->loadFlags = 2;
    ASSERT_EQ(1, manager->ReadTextureFile("DATA\\GUI\\test.def"));
    EXPECT_EQ(2, manager->GetDescriptionCount());
    EXPECT_EQ(2, manager->GetTextureCount());
    GUITextureDescription* menu = manager->FindDescription("menu");
    ASSERT_NE(nullptr, menu);
    EXPECT_STREQ("GUI\\menu.dds", menu->colorFile.Text());
    EXPECT_EQ(2, menu->loadFlags);
    // The manager's loadFlags of 2 are handed on to an ordinary description, while one with
    // hiresformat=1 gets 0.
    EXPECT_EQ(0, manager->FindDescription("hires")->loadFlags);
    EXPECT_TRUE(Logged("GUITextureManager::ReadTextureFile(DATA\\GUI\\test.def) - "));

    GUITextureRect* frame = manager->FindTextureRectByName("frame");
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(3, frame->GetSymbolRectCount());  // the rectangle of an unknown description is left out
    EXPECT_TRUE(
        Logged("GUITexture(frame)::CreateRectanglesFromINI(DATA\\GUI\\test.def) - texture description with "
               "name 'nothing' not found!"));
    GUISymbolRect* first = frame->GetSymbolRect(0);
    EXPECT_EQ(2, first->tuvIndex);
    EXPECT_EQ(GUIRect({10, 20, 0, 0}), first->base);
    // The two words of a mode are combined into one number: left and top give 5, right and bottom
    // give 10.
    EXPECT_EQ(5, first->modeLT);
    EXPECT_EQ(10, first->modeRB);
    GUISymbolRect* second = frame->GetSymbolRect(1);
    EXPECT_EQ(GUIRect({10, 20, 0, 0}), second->base);  // three numbers read as a place
    EXPECT_EQ(0, second->modeLT);                      // absent keys replace the default 5
    // Horizontal counts 1 and vertical 2, so both together give 3.
    EXPECT_EQ(3, second->mirror);
    // Index 2 holds Rect4, because Rect3 was left out and later rectangles move up.
    EXPECT_EQ(GUIRect({1, 2, 3, 4}), frame->GetSymbolRect(2)->base);
}

TEST_F(GUITextureManagerTest, FirstDefinitionOfANameStays) {
    WriteFile("a.def",
              "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=img\ncolor=a.dds\n"
              "[Textures]\ncount=1\n[Texture1]\nname=tex\nrect=1\nRect1Tex=img\n");
    WriteFile("b.def",
              "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=IMG\ncolor=b.dds\n"
              "[Textures]\ncount=1\n[Texture1]\nname=TEX\nrect=2\nRect1Tex=img\nRect2Tex=img\n");
    ASSERT_EQ(1, manager->ReadTextureFile("a.def"));
    // Taken between the two reads: an equal count afterwards shows that the second file's repeated
    // names are passed over without a log line, and the read still succeeds.
    const size_t lines = log.Lines().size();
    ASSERT_EQ(1, manager->ReadTextureFile("b.def"));
    EXPECT_EQ(lines, log.Lines().size());
    EXPECT_STREQ("a.dds", manager->FindDescription("img")->colorFile.Text());
    EXPECT_EQ(1, manager->FindTextureRectByName("tex")->GetSymbolRectCount());
}

TEST_F(GUITextureManagerTest, BrokenDescriptionFilesAreRefused) {
    WriteFile("wrong.def", "[FileHeader]\nFileDesc=Other\n");
    EXPECT_EQ(0, manager->ReadTextureFile("wrong.def"));
    EXPECT_TRUE(Logged("GUITextureManager::ReadTextureFile('wrong.def') - wrong file format!"));
    EXPECT_EQ(0, manager->ReadTextureFile("none.def"));
    EXPECT_TRUE(Logged("GUITextureManager::ReadTextureFile('none.def') - cannot open file!"));
    // An excessive count is cut to the limit instead of refused. None of the numbered sections
    // exist here, and the read still returns 1.
    WriteFile("huge.def", "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=2000000000\n");
    EXPECT_EQ(1, manager->ReadTextureFile("huge.def"));
    EXPECT_TRUE(Logged("only 4096 entries are read"));
}

TEST_F(GUITextureManagerTest, ShortTextureLinesNameOneRectangleEach) {
    // The parts are colour stem, coordinate stem, index and mirror. Blanks and tabs around a part
    // are trimmed, an empty coordinate stem takes the colour stem, the index may be hexadecimal
    // (0x10 is 16), and "xy" mirrors both ways, giving 3. "Bad" has only two parts, which is too
    // few.
    WriteFile("short.ini",
              "[Textures]\nIcon= stem , \t,3,xy\nFrame=a,b,0x10\nicon=later,,1\nBad=a,b\nAfter=x,y,1\n");
    WriteFile("plain.def",
              "[FileHeader]\nFileDesc=TextureFile\n[Textures]\ncount=1\n[Texture1]\nname=frame\n");
    // Read first so that a template named "frame" exists when the short file brings the same name.
    // The clash is logged, but the short texture is registered all the same, as the lookup further
    // down shows.
    ASSERT_EQ(1, manager->ReadTextureFile("plain.def"));
    EXPECT_EQ(0, manager->ReadShortTextureFile("short.ini"));
    EXPECT_TRUE(
        Logged("GUITextureManager::ReadShortTextureFile(short.ini) - texture 'frame' already exists!"));
    EXPECT_TRUE(
        Logged("GUITextureManager::ReadShortTextureFile(short.ini) - key param 'bad' is illegal: 'a,b'"));
    const GUIShortTexture* icon = manager->FindShortTexture("icon");
    ASSERT_NE(nullptr, icon);
    // The first line's entry was read; keys are folded, so "icon" names the same entry and the first stays
    // (the INI reader keeps the first occurrence of a key).
    EXPECT_STREQ("stem", icon->colorStem.Text());
    EXPECT_STREQ("stem", icon->coordinateStem.Text());
    EXPECT_EQ(3, icon->tuvIndex);
    EXPECT_EQ(3, icon->mirror);
    EXPECT_EQ(16, manager->FindShortTexture("frame")->tuvIndex);
    EXPECT_EQ(nullptr, manager->FindShortTexture("after"));  // reading stopped at the illegal line
    EXPECT_EQ(0, manager->ReadShortTextureFile("missing.ini"));
    WriteFile("empty.ini", "[Textures]\n");
    // A section without entries is a success, unlike a file that cannot be found.
    EXPECT_EQ(1, manager->ReadShortTextureFile("empty.ini"));
}

TEST_F(GUITextureManagerTest, CreateTextureRectPrefersShortTexturesThenTemplatesThenFiles) {
    WriteFile("short.ini", "[Textures]\nicon=GUI\\icons,GUI\\iconset,4,x\n");
    WriteFile("t.def",
              "[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=i\ncolor=c.dds\n"
              "[Textures]\ncount=1\n[Texture1]\nname=frame\nrect=1\nRect1Tex=i\nRect1Size=1 2 3 4\n");
    ASSERT_EQ(1, manager->ReadShortTextureFile("short.ini"));
    ASSERT_EQ(1, manager->ReadTextureFile("t.def"));

    // The caller owns what CreateTextureRect returns, hence the unique_ptr. The rectangle is named
    // after its colour file, not after the name asked for.
    std::unique_ptr<GUITextureRect> icon(manager->CreateTextureRect("ICON"));
    EXPECT_STREQ("GUI\\icons.dds_texture", icon->GetName().Text());
    EXPECT_EQ(4, icon->GetSymbolRect(0)->tuvIndex);
    EXPECT_EQ(1, icon->GetSymbolRect(0)->mirror);
    EXPECT_STREQ("GUI\\GUI\\iconset.tuv", icon->GetSymbolRect(0)->description->coordinateFile.Text());

    std::unique_ptr<GUITextureRect> upper(manager->CreateTextureRect("Frame"));
    std::unique_ptr<GUITextureRect> lower(manager->CreateTextureRect("frame"));
    // A template is copied, so that deleting the result leaves the manager's own template intact.
    // The case of the requested name leaves no trace in the copy.
    EXPECT_NE(manager->FindTextureRectByName("frame"), upper.get());
    EXPECT_EQ(upper->GetName(), lower->GetName());
    EXPECT_EQ(GUIRect({1, 2, 3, 4}), lower->GetSymbolRect(0)->base);

    // This name is neither a short texture nor a template, so it is put in lower case and placed
    // under GUI, with .dds for the colours and .tuv for the coordinates. The right and bottom mode
    // is the default 10.
    std::unique_ptr<GUITextureRect> plain(manager->CreateTextureRect("Buttons\\OK"));
    GUISymbolRect* rect = plain->GetSymbolRect(0);
    EXPECT_STREQ("GUI\\buttons\\ok.dds", rect->description->colorFile.Text());
    EXPECT_STREQ("GUI\\buttons\\ok.tuv", rect->description->coordinateFile.Text());
    EXPECT_EQ(10, rect->modeRB);
    // The description of a file pair is shared.
    std::unique_ptr<GUITextureRect> again(manager->CreateTextureRect("buttons\\ok"));
    EXPECT_EQ(rect->description, again->GetSymbolRect(0)->description);
}

// A name is found whatever its case, Cyrillic letters too, since the registered names are kept in lower case.
TEST_F(GUITextureManagerTest, LookupsByNameIgnoreCase) {
    // The names are code page 1251 bytes, as in the files, so folding case has to cover the
    // Cyrillic range and not just ASCII letters.
    static constexpr Cp1251Literal kUpper("ЗНАК_Орла"), kLower("знак_орла"), kMixed("Знак_ОРЛА");
    WriteFile("short.ini", std::string("[Textures]\n") + kUpper.Text() + "=stem,,3\nWolf=w,,1\n");
    WriteFile("t.def", std::string("[FileHeader]\nFileDesc=TextureFile\n[Images]\ncount=1\n[Image1]\nname=i\n"
                                   "color=c.dds\n[Textures]\ncount=2\n[Texture1]\nname=Frame\nrect=1\n"
                                   "Rect1Tex=i\n[Texture2]\nname=") +
                           kUpper.Text() + "\nrect=0\n");
    ASSERT_EQ(1, manager->ReadShortTextureFile("short.ini"));
    ASSERT_EQ(1, manager->ReadTextureFile("t.def"));
    for (const char* name : {"frame", "FRAME", "Frame"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, manager->FindTextureRectByName(name));
        EXPECT_EQ(1, manager->FindTextureRectByName(name)->GetSymbolRectCount());
    }
    for (const char* name : {kUpper.Text(), kLower.Text(), kMixed.Text()}) {
        EXPECT_NE(nullptr, manager->FindTextureRectByName(name));
        ASSERT_NE(nullptr, manager->FindShortTexture(name));
        EXPECT_EQ(3, manager->FindShortTexture(name)->tuvIndex);
    }
    for (const char* name : {"wolf", "WOLF"}) EXPECT_NE(nullptr, manager->FindShortTexture(name)) << name;
    // Short textures and templates are kept apart: neither lookup finds a name registered only as
    // the other kind.
    EXPECT_EQ(nullptr, manager->FindTextureRectByName("wolf"));
    EXPECT_EQ(nullptr, manager->FindShortTexture("frame"));
}

TEST_F(GUITextureManagerTest, TextureRectanglesNeverDeletedAreReportedAtShutdown) {
    GUITextureRect* lost = manager->CreateTextureRect("lost");
    // Destroys the manager while the rectangle is still alive, which is what triggers the report.
    // The reset in TearDown then has nothing left to do.
    manager.reset();
    EXPECT_TRUE(Logged("(ERROR) LEAK: texture found: name='lost.dds_texture'"));
    EXPECT_TRUE(Logged("-------- GUITextureManager::~GUITextureManager OK"));
    // The list is static and would carry over into later tests, so it is emptied by hand. The
    // rectangle outlived the manager and is still the test's to delete.
    GUITextureRect::LiveNames().clear();
    delete lost;
}

}  // namespace
}  // namespace guitest
