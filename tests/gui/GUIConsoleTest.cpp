#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIFont.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIConsole.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"

namespace guitest {
namespace {

using platform::KEY_DOWN;
using platform::KEY_LCONTROL;
using platform::KEY_LSHIFT;
using platform::KEY_RETURN;
using platform::KEY_TAB;

// The console from a layout in the fixed-width font (a line is 10 high), on an 800 x 600 back buffer, open.
class GUIConsoleTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        console->RegisterBuiltins();
        WriteConsoleLayout("");
    }

    void WriteConsoleLayout(const std::string& keys) {
        // A file of its own each time: the layout cache keeps what it read under a name.
        const std::string path = "con" + std::to_string(++m_layouts) + ".scr";
        WriteFile(path, "[font]\nFontName=middle\nSpeed=2\nScreenSize=0.5\nPrompt=>\n" + keys +
                            "[GameConsole]\nClass=GUIConsole\n");
        ASSERT_EQ(1, gui->CreateConsoleFromFiles("", path.c_str()));
        window = gui->GetConsole();
        gui->ShowConsole(1);
        Step(0.0f);
    }
    // The output's lines, each as its runs' texts one after another (tabs left out).
    std::vector<std::string> Output() const {
        std::vector<std::string> lines;
        GUIAdvText* output = window->GetOutput();
        for (int i = 0; i < output->GetLineCount(); ++i) {
            std::string line;
            for (const auto& run : output->GetLine(i).runs)
                if (!run->text.EqualsText("@tab@")) line += run->text.Text();
            lines.push_back(line);
        }
        return lines;
    }
    bool Shows(const std::string& line) const {
        for (const std::string& shown : Output())
            if (shown == line) return true;
        return false;
    }
    // One keyboard frame: the keys' states, routed to the open console.
    void Keys(std::initializer_list<std::pair<int32_t, int32_t>> states) {
        int32_t* keys = input->GetKeyStates();
        for (int32_t code = 0; code < Input::kKeyCount; ++code) keys[code] = ::KEY_UP;
        for (const auto& [code, state] : states) SetKey(code, state);
        EXPECT_EQ(1, gui->ProcessKeyboard());
    }
    void Submit(const char* line) {
        window->GetEditLine()->caption = line;
        Keys({{KEY_RETURN, KEY_RELEASED}});
    }
    const char* Line() const { return window->GetEditLine()->caption.Text(); }

    GUIConsole* window = nullptr;
};

TEST_F(GUIConsoleTest, OpenConsoleCoversItsScreenSizeWithTheLineAtTheBottom) {
    EXPECT_EQ(-300, window->GetTop());
    EXPECT_EQ(600, window->GetHeight());
    EXPECT_EQ(-2, window->GetEditLine()->GetTop());
    EXPECT_EQ(6, window->GetEditLine()->GetLeft());  // after the prompt ">"
    // 300 of the screen, less the line (10) and 10, plus the line's 2 pixels off the bottom.
    EXPECT_EQ(282, window->GetOutput()->GetHeight());
    EXPECT_EQ(-10, window->GetOutput()->GetTop());

    // Closing slides up, speeding up by a tenth each 0.01 s, and hides at the top.
    gui->HideConsole(0);
    EXPECT_EQ(0, host.GetTopInterfaceState());
    Step(0.01f);
    EXPECT_EQ(-302, window->GetTop());
    Step(0.01f);
    EXPECT_EQ(-304, window->GetTop());  // 2.2 pixels, truncated
    for (int i = 0; i < 100 && window->IsOpen() == 0 && window->GetVisibleFlag(); ++i) Step(0.01f);
    EXPECT_EQ(0, window->GetVisibleFlag());
    EXPECT_EQ(-600, window->GetTop());

    // An instant hide is hidden at once; an opening console is open while it slides, also before its first
    // step (an update shorter than a step).
    gui->ShowConsole(0);
    EXPECT_EQ(1, window->IsOpen());
    Step(0.005f);
    EXPECT_EQ(1, window->GetVisibleFlag());
    EXPECT_EQ(-600, window->GetTop());
    Step(0.005f);
    EXPECT_EQ(-598, window->GetTop());
    window->Hide(1);
    EXPECT_EQ(-600, window->GetTop());
    EXPECT_EQ(0, window->IsOpen());
}

TEST_F(GUIConsoleTest, EnterEchoesAndRunsTheLineAndShowsWhatItPrints) {
    Submit("echo 100%");
    EXPECT_STREQ("", Line());
    EXPECT_TRUE(Shows(">echo 100%"));
    EXPECT_TRUE(Shows("100%"));
    EXPECT_EQ(1, console->History().Count());

    // A wrong argument count prints the usage; cmdlist lists every name.
    Submit("cmdlist a b c");
    bool usage = false;
    for (const std::string& line : Output()) usage = usage || line.find("'command'") != std::string::npos;
    EXPECT_TRUE(usage);
    Submit("cmdlist");
    EXPECT_TRUE(Shows("Command list:"));
    EXPECT_TRUE(Shows("gui_toggleconsole"));

    // Mark-up in a line is refused with the warning and never run.
    const size_t before = Output().size();
    Submit("echo </color:1 0 0/>x");
    EXPECT_TRUE(Shows("Illegal symbols"));
    EXPECT_FALSE(Shows("x"));
    EXPECT_GT(Output().size(), before);
    EXPECT_EQ(3, console->History().Count());
}

TEST_F(GUIConsoleTest, WithoutEchoEnterOnlyEmptiesTheLine) {
    WriteConsoleLayout("EchoCommands=0\n");
    Submit("echo quiet");
    EXPECT_STREQ("", Line());
    EXPECT_FALSE(Shows("quiet"));
    EXPECT_EQ(0, console->History().Count());
}

TEST_F(GUIConsoleTest, ArrowsWalkTheHistoryTheNamesAndTheOutput) {
    Submit("echo one");
    Submit("echo two");
    Keys({{platform::KEY_UP, KEY_RELEASED}});
    EXPECT_STREQ("echo two", Line());
    Keys({{platform::KEY_UP, KEY_RELEASED}});
    EXPECT_STREQ("echo one", Line());
    Keys({{KEY_DOWN, KEY_RELEASED}});
    EXPECT_STREQ("echo two", Line());
    Keys({{platform::KEY_ESCAPE, KEY_RELEASED}});
    EXPECT_STREQ("", Line());

    // Shift steps through the registered names; a plain Up afterwards is the history again.
    window->GetEditLine()->caption = "exec";
    Keys({{KEY_LSHIFT, KEY_HELD}, {platform::KEY_UP, KEY_RELEASED}});
    EXPECT_STREQ("cmdlist", Line());
    Keys({{KEY_LSHIFT, KEY_HELD}, {KEY_DOWN, KEY_RELEASED}});
    EXPECT_STREQ("exec", Line());
    Keys({{platform::KEY_UP, KEY_RELEASED}});
    EXPECT_STREQ("echo two", Line());

    // Ctrl scrolls the output a line a frame while held, and never touches the history.
    for (int i = 0; i < 40; ++i) console->Print("line %d", i);
    GUIAdvText* output = window->GetOutput();
    const int32_t last = output->GetTopLine();
    EXPECT_GT(last, 0);
    window->GetEditLine()->caption = "";
    Keys({{KEY_LCONTROL, KEY_HELD}, {platform::KEY_UP, KEY_HELD}});
    Keys({{KEY_LCONTROL, KEY_HELD}, {platform::KEY_UP, KEY_RELEASED}});
    EXPECT_EQ(last - 2, output->GetTopLine());
    EXPECT_STREQ("", Line());
    Keys({{KEY_LCONTROL, KEY_HELD}, {KEY_DOWN, KEY_HELD}});
    Keys({{KEY_LCONTROL, KEY_HELD}, {KEY_DOWN, KEY_HELD}});
    Keys({{KEY_LCONTROL, KEY_HELD}, {KEY_DOWN, KEY_HELD}});
    EXPECT_EQ(last, output->GetTopLine());
}

TEST_F(GUIConsoleTest, TabCompletesOrListsTheNames) {
    window->GetEditLine()->caption = "cmdl";
    Keys({{KEY_TAB, KEY_RELEASED}});
    EXPECT_STREQ("cmdlist ", Line());
    window->GetEditLine()->caption = "e";
    console->Completion().stale = 1;
    Keys({{KEY_TAB, KEY_RELEASED}});
    EXPECT_STREQ("e", Line());
    EXPECT_TRUE(Shows("echo"));
    EXPECT_TRUE(Shows("exec"));
    Keys({{KEY_LSHIFT, KEY_HELD}, {KEY_TAB, KEY_RELEASED}});
    EXPECT_STREQ("exec ", Line());
    Keys({{KEY_LSHIFT, KEY_HELD}, {KEY_TAB, KEY_RELEASED}});
    EXPECT_STREQ("echo ", Line());
}

TEST_F(GUIConsoleTest, PrintingCutsAtTheBufferAndTheFontColourReachesTheLine) {
    std::string wide(600, 'w');
    window->Printf("%s", wide.c_str());
    ASSERT_FALSE(Output().empty());
    EXPECT_EQ(511u, Output().back().size());
    EXPECT_EQ(1, console->Execute(String("gui_con_fontcolor 1 0 0"), 1, 0));
    EXPECT_FLOAT_EQ(0.0f, window->GetFontColor().g);
    EXPECT_FLOAT_EQ(0.0f, window->GetPrompt()->GetFont()->color.g);
}

}  // namespace
}  // namespace guitest
