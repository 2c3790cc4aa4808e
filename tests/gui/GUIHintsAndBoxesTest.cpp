/*
 * Checks the GUI's start-up, pointer hints and message boxes by what they leave behind: window
 * geometry, visibility flags, logged lines and the host's pause depth. The fixture writes a font
 * and small layouts before it starts the GUI, so its tests find the hint window ready. Step moves
 * time on, which the hint's pause and display time and the disappearance of closed boxes are
 * checked against. Button results arrive in a vector shared by the tests, to be cleared before a
 * test relies on it. The last test uses the demo data's own files on the plain fixture instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIConsole.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"
#include "support/SourceTree.h"

namespace guitest {
namespace {

// A texture file cut down to its header. The FileDesc value matters: a test below writes a
// different one and gets a ReadTextureFile error instead of a box.
const char* const kTextureFile = "[FileHeader]\nFileDesc=TextureFile\n";

// The system files of the GUI's start-up, message boxes and a 6 x 10 pixel font "middle"; the engine on an
// 800 x 600 back buffer.
class GUIHintsAndBoxesTest : public GUIFixture {
protected:
    // The files must be in place before InitGUIApplication runs. Their component names are a
    // contract with the tests, which look up pHint, lbText, pInfo, bt1 and bt2 by name.
    void SetUp() override {
        GUIFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        WriteFont("middle", 96, 6, 6, 10);
        WriteFile("DATA/GUI/system.def", kTextureFile);
        WriteFile("DATA/GUI/Console.def", kTextureFile);
        WriteFile("DATA/GUI/ingamemenu.def", kTextureFile);
        WriteFile("DATA/GUI/Console.scr", "[GameConsole]\nClass=GUIConsole\n");
        WriteFile("DATA/GUI/Hint.scr",
                  "[HintWindow]\nClass=GUIWindow\nChild=1\nObject1=pHint\n"
                  "[pHint]\nClass=GUIPanel\nChild=1\nObject1=lbText\n"
                  "[lbText]\nClass=GUIText\n");
        // Both buttons start hidden, so a visible flag of 1 in a test shows that opening the box
        // turned the button on.
        WriteFile("DATA/GUI/Info.scr",
                  "[Info]\nClass=GUIWindow\nWidth=800\nHeight=600\nChild=1\nObject1=pInfo\n"
                  "[pInfo]\nClass=GUIPanel\nWidth=300\nHeight=200\nChild=3\n"
                  "Object1=lbText\nObject2=bt1\nObject3=bt2\n"
                  "[lbText]\nClass=GUIText\nWidth=100\n"
                  "[bt1]\nClass=GUIButton\nVisible=0\nWidth=20\nHeight=10\n"
                  "[bt2]\nClass=GUIButton\nVisible=0\nLeft=30\nWidth=20\nHeight=10\n");
        ASSERT_EQ(1, InitGUIApplication());
        ShowCursor();
    }

    // The hint and the box layouts both call their text lbText, so this serves either window. The
    // cast is unchecked and relies on [lbText] being a GUIText in both.
    GUIText* Label(GUIWindow* window) { return static_cast<GUIText*>(window->FindComponent("lbText")); }
    GUIVisual* Frame() { return static_cast<GUIVisual*>(gui->GetHintWindow()->FindComponent("pHint")); }
    // The first message box window, or null.
    GUIWindow* Box() {
        // Matches at position 0 because the title and a number follow the prefix, as in
        // MESSAGE_BOX_WND_Title_1.
        for (int i = 0; i < gui->GetWindowCount(); ++i)
            if (gui->GetWindow(i)->GetName().FindText("MESSAGE_BOX_WND_") == 0) return gui->GetWindow(i);
        return nullptr;
    }
};

TEST_F(GUIHintsAndBoxesTest, StartUpMakesTheConsoleAndTheHintWindow) {
    EXPECT_NE(nullptr, gui->GetConsole());
    EXPECT_EQ(static_cast<ConsoleWindow*>(gui->GetConsole()), console->GetWindow());
    ASSERT_NE(nullptr, gui->GetHintWindow());
    EXPECT_STREQ("HintWindow", gui->GetHintWindow()->GetName().Text());
    EXPECT_TRUE(Logged("GUIApplication::CreateSystemWindows() OK"));
    EXPECT_EQ(1, console->Exists("gui_con_color"));
}

TEST_F(GUIHintsAndBoxesTest, HintStaysInsideTheScreen) {
    struct Case {
        GUIPoint pointer;
        GUIPoint corner;
    };
    // "AB" is 12 pixels wide and 10 high: the frame is 32 x 20; the cursor is 16 pixels high.
    const Case cases[] = {
        {{100, 100}, {100, 116}},
        {{790, 100}, {800 - 32 - 1, 116}},
        {{100, 590}, {100, 570}},
    };
    // The hint normally hangs below the cursor: 100 + 16 = 116. At x = 790 a 32 pixel frame would
    // pass the right edge, so it is pushed back to 767. At y = 590 it would end at 590 + 16 + 20 =
    // 626, so it goes above the pointer instead: 590 - 20 = 570.
    for (const Case& test : cases) {
        ASSERT_EQ(1, gui->ShowHint(test.pointer, GUISize{16, 16}, String("AB")));
        EXPECT_EQ(32, Frame()->GetWidth());
        EXPECT_EQ(20, Frame()->GetHeight());
        EXPECT_EQ(test.corner, GUIPoint({Frame()->GetLeft(), Frame()->GetTop()}));
        EXPECT_EQ(1, gui->GetHintWindow()->GetVisibleFlag());
    }
    EXPECT_EQ(1, gui->HideHint());
    EXPECT_EQ(0, gui->GetHintWindow()->GetVisibleFlag());
}

TEST_F(GUIHintsAndBoxesTest, HintAppearsAfterThePauseAndGoesWhenThePointerMoves) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(400);
    window->SetHeight(400);
    window->SetVisible(1);
    gui->SetFocusWindow(window);
    auto* hinted = static_cast<GUIVisual*>(GUIComponent::CreateComponent(window, "hinted", "GUIVisual"));
    hinted->SetWidth(50);
    hinted->SetHeight(50);
    hinted->showHint = 1;
    // The colour tag is markup and must not reach the label, which is expected to read just Help.
    hinted->hint = "</color:1 1 1/>Help";
    PointAt(10, 10);
    Step(0.5f);
    EXPECT_EQ(0, GUIVisual::IsVisible(gui->GetHintWindow()));
    // 1.1 seconds of rest in total. Together with the checks after the move, this places the pause
    // above 0.5 seconds and no higher than about 1.
    Step(0.6f);
    ASSERT_EQ(1, GUIVisual::IsVisible(gui->GetHintWindow()));
    EXPECT_STREQ("Help", Label(gui->GetHintWindow())->caption.Text());
    EXPECT_EQ(hinted, gui->hintComponent);
    // A one-pixel move hides it at once and starts the pause again.
    Mouse().dx = 1.0f;
    Step(0.01f);
    EXPECT_EQ(0, GUIVisual::IsVisible(gui->GetHintWindow()));
    // Movement is reported through dx, not the position, so it has to be zeroed or the following
    // steps would count as moves too.
    Mouse().dx = 0.0f;
    Step(0.5f);
    EXPECT_EQ(0, GUIVisual::IsVisible(gui->GetHintWindow()));
    Step(0.5f);
    EXPECT_EQ(1, GUIVisual::IsVisible(gui->GetHintWindow()));
    // After the display time it goes, and does not come back while the pointer rests.
    Step(8.0f);
    EXPECT_EQ(0, GUIVisual::IsVisible(gui->GetHintWindow()));
    // Two seconds is longer than the pause, so a hint that merely restarted its timer would be
    // showing again here.
    Step(2.0f);
    EXPECT_EQ(0, GUIVisual::IsVisible(gui->GetHintWindow()));
}

// At namespace scope because the callback is a plain function; its user data pointer is ignored
// and the tests pass null.
std::vector<int32_t> g_results;
void OnResult(void*, int32_t result) {
    g_results.push_back(result);
}

TEST_F(GUIHintsAndBoxesTest, ShortBoxIs200WideAndPausesTheGameUntilAButtonCloses) {
    GUIWindow* previous = gui->CreateWindow("previous");
    gui->SetFocusWindow(previous);
    g_results.clear();
    ASSERT_EQ(1, gui->MessageBox("Title", "Hi", 2, &OnResult, nullptr));
    GUIWindow* box = Box();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("MESSAGE_BOX_WND_Title_1", box->GetName().Text());
    auto* info = static_cast<GUIVisual*>(box->FindComponent("pInfo"));
    EXPECT_EQ(200, info->GetWidth());
    // One line of the 10 pixel font plus 1, and 120 around it: 131.
    EXPECT_EQ((10 + 1) * 1 + 120, info->GetHeight());
    EXPECT_EQ(1, host.pauseDepth);
    EXPECT_EQ(20, host.GetTopInterfaceState());
    EXPECT_EQ(box, gui->GetFocusWindow());
    auto* yes = static_cast<GUIButton*>(box->FindComponent("bt1"));
    auto* no = static_cast<GUIButton*>(box->FindComponent("bt2"));
    EXPECT_EQ(1, yes->GetVisibleFlag());
    EXPECT_EQ(platform::KEY_RETURN, yes->key);
    EXPECT_EQ(platform::KEY_ESCAPE, no->key);
    EXPECT_EQ(40, yes->GetLeft());
    EXPECT_STREQ("#UI_NoHint", no->hint.Text());

    // A click on the second button reports 2 and gives everything back.
    PointAt(static_cast<float>(0), 0);
    // Calls the button's callback directly, so the result does not depend on mouse handling or on
    // where the button lies.
    no->clickCallback(no->GetUserData(), no);
    EXPECT_EQ((std::vector<int32_t>{2}), g_results);
    EXPECT_EQ(0, host.pauseDepth);
    EXPECT_EQ(0, host.GetTopInterfaceState());
    EXPECT_EQ(previous, gui->GetFocusWindow());
    // The box is looked for after a frame step, so its window need not vanish inside its own
    // button's callback.
    Step(0.01f);
    EXPECT_EQ(nullptr, Box());
}

TEST_F(GUIHintsAndBoxesTest, LongMessageMakesTheBoxAsWideAsTheScreenAllowsAndWraps) {
    std::string message;
    for (int i = 0; i < 30; ++i) message += "word ";
    message += "end";
    ASSERT_EQ(1, gui->MessageBox("T", message.c_str(), 1, nullptr, nullptr));
    GUIWindow* box = Box();
    ASSERT_NE(nullptr, box);
    auto* info = static_cast<GUIVisual*>(box->FindComponent("pInfo"));
    GUIText* text = Label(box);
    EXPECT_EQ(800 - 60, info->GetWidth());
    // The text is 20 pixels narrower than its 740 pixel frame. At 6 pixels a character a line
    // holds 120, so the message, 153 x 6 = 918 pixels, needs two lines and the frame is 22 + 120 =
    // 142 high.
    EXPECT_EQ(720, text->GetWidth());
    EXPECT_EQ(1, text->wordWrap);
    ASSERT_EQ(2, text->GetLineCount());  // 153 characters of 6 pixels in lines of at most 720
    EXPECT_LE(text->GetLineWidth(0), 720);
    EXPECT_EQ((10 + 1) * 2 + 120, info->GetHeight());
    auto* close = static_cast<GUIButton*>(box->FindComponent("bt1"));
    EXPECT_EQ(ALH_CENTER | ALV_BOTTOM | ALY_RELATIVE, close->GetAlign());
    // Accepts a second button that is absent as well as one that is present but hidden.
    EXPECT_EQ(0, box->FindComponent("bt2")
                     ? static_cast<GUIVisual*>(box->FindComponent("bt2"))->GetVisibleFlag()
                     : 0);
}

TEST_F(GUIHintsAndBoxesTest, CloseAllClosesEveryBoxOnceWithoutResults) {
    g_results.clear();
    ASSERT_EQ(1, gui->MessageBox("#SYS_Loading", "", 0, &OnResult, nullptr));
    ASSERT_EQ(1, gui->MessageBox("Other", "text", 1, &OnResult, nullptr));
    EXPECT_EQ(2, host.pauseDepth);
    gui->CloseAllMessageBoxes();
    // Repeated before any step: a box closed twice would release its pause again and upset the
    // depth of 0 expected next.
    gui->CloseAllMessageBoxes();
    EXPECT_EQ(0, host.pauseDepth);
    EXPECT_TRUE(g_results.empty());
    Step(0.01f);
    EXPECT_EQ(nullptr, Box());
    EXPECT_NE(nullptr, gui->GetHintWindow());
}

TEST_F(GUIHintsAndBoxesTest, BoxWithoutItsLayoutShowsNothing) {
    // Replaced after a successful start-up, so the failure belongs to the MessageBox call. It must
    // return 0 without leaving the game paused.
    WriteFile("DATA/GUI/ingamemenu.def", "[FileHeader]\nFileDesc=Other\n");
    EXPECT_EQ(0, gui->MessageBox("T", "m", 1, nullptr, nullptr));
    EXPECT_TRUE(Logged("ReadTextureFile ERROR"));
    EXPECT_EQ(0, host.pauseDepth);
    EXPECT_EQ(nullptr, Box());
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

using GUIDemoDataTest = GUIFixture;

// The demo data's GUI files start the GUI: the console, the hint window and message boxes load.
TEST_F(GUIDemoDataTest, DemoGUIFilesStartTheGUI) {
    const std::string folder = SourceTreePath("data/DATA/GUI/");
    for (const char* name : {"system.def", "Console.def", "Console.scr", "Hint.scr", "Info.scr",
                             "ingamemenu.def", "StandartColors.xml"}) {
        // Binary mode keeps the bytes as they are, line endings included.
        std::ifstream file(folder + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        std::stringstream bytes;
        bytes << file.rdbuf();
        WriteFile(std::string("DATA/GUI/") + name, bytes.str());
    }
    ASSERT_EQ(1, InitGUIApplication());
    EXPECT_NE(nullptr, gui->GetHintWindow());
    EXPECT_EQ(1, GUIStandartColors::Instance().HasColor("ButtonNormal"));
    EXPECT_EQ(1, gui->MessageBox("#UI_Title", "text", 2, nullptr, nullptr));
    gui->CloseAllMessageBoxes();
    EXPECT_EQ(0, host.pauseDepth);
}

}  // namespace
}  // namespace guitest
