// The dialog window's answers: one button per shown answer, numbered by the shown ones from the first
// button's top down, the panel ending below the last; the number keys choose among the shown answers only.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindowsFixture.h"
#include "gameui/RecordingGameHost.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "mission/ManagerDialog.h"
#include "support/SourceTree.h"

namespace {

// Drives a dialog window, laid out by the source tree's own layout file, through key states set by
// hand. The GUI fixture starts first, then the window stack and the controls; the windows stop
// before the GUI goes. The test builds a dialog in memory, opens the window through the stack,
// hands it a message and reads back the buttons, the panel's height and the dialog's current
// message.
class DialogWindowTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartWindows(root);
        StartControls();
        WriteFile("DATA/GUI/gamescreen.def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/DialogWindow.scr", SourceText("data/DATA/GUI/DialogWindow.scr"));
    }
    void TearDown() override {
        StopWindows(root);
        GUIFixture::TearDown();
    }
    static std::string SourceText(const char* relative) {
        std::ifstream file(SourceTreePath(relative));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // A message of the dialog with answers named by their letters, shown unless upper-case.
    static DialogMessage* AddMessage(Dialog& dialog, const char* name, const std::string& answers,
                                     const char* next = "") {
        auto* message = new DialogMessage(String(name));
        message->SetText(String("line"));
        for (char letter : answers) {
            const char lower = static_cast<char>(std::tolower(letter));
            auto* answer = new DialogAnswer(String(std::string(1, lower).c_str()));
            answer->SetText(String((std::string(1, lower) + " text").c_str()));
            // The letter's case sets multi_pass: "aBc" makes answers a, b and c, with b's
            // multi_pass at 0, so b gets no button.
            answer->multi_pass.Set(letter == lower);
            // Only answer c leads to another message; a and b have no go message.
            if (lower == 'c') answer->SetGoMessage(String(next));
            message->AddAnswer(answer);
        }
        dialog.AddMessage(message);
        return message;
    }
    int32_t PanelHeight(DialogWindow& window) {
        auto* panel = dynamic_cast<GUIVisual*>(window.GetGUIWindow()->FindComponent("pDialogWindow"));
        // A missing panel gives -1, which no expected height equals, so the test fails instead of
        // reading through null.
        return panel ? panel->GetHeight() : -1;
    }
    // One update with the digit key down.
    void Press(DialogWindow& window, int32_t digit) {
        int32_t* keys = input->GetKeyStates();
        // The digit keys 1 to 9 have codes one above their digit: digit 3 sets entry 4.
        keys[digit + 1] = KEY_PRESSED;
        window.Update(0.1f);
        // The window takes the digit even when no answer has that number, as with 3 below.
        EXPECT_EQ(0, input->IsKeyDown(digit + 1, 0)) << "the key is taken";
        keys[digit + 1] = 0;
    }
};

TEST_F(DialogWindowTest, AnswersAreNumberedByTheShownOnesAndOnlyTheirKeysChoose) {
    Dialog dialog(String("talk"));
    DialogMessage* first = AddMessage(dialog, "first", "aBc", "second");
    AddMessage(dialog, "second", "");
    dialog.SetStartMessage(String("first"));
    auto* window = dynamic_cast<DialogWindow*>(Stack().Open(DialogWindow::kKind, 0));
    ASSERT_NE(nullptr, window);
    window->ShowMessage(&dialog, first);
    window->SetDialog(&dialog);

    const std::vector<GUIButton*>& buttons = window->GetAnswerButtons();
    ASSERT_EQ(2u, buttons.size());
    EXPECT_STREQ("1. a text", buttons[0]->GetCaption()->caption.Text());
    EXPECT_STREQ("2. c text", buttons[1]->GetCaption()->caption.Text());
    EXPECT_EQ(420, buttons[0]->GetTop());
    EXPECT_EQ(420 + buttons[0]->GetHeight() + 5, buttons[1]->GetTop());
    // The panel ends 20 below the last button: the gap of 5 that follows each button, then a
    // margin of 15.
    EXPECT_EQ(buttons[1]->GetTop() + buttons[1]->GetHeight() + 5 + 15, PanelHeight(*window));

    // "3" with two answers shown does nothing; "2" chooses the third answer, whose message has none.
    Press(*window, 3);
    EXPECT_EQ(2u, window->GetAnswerButtons().size());
    EXPECT_STREQ("first", dialog.GetCurrentMessageName().Text());
    // Hidden b takes no number, so 2 means c, and c's go message is "second".
    Press(*window, 2);
    EXPECT_STREQ("second", dialog.GetCurrentMessageName().Text());
    EXPECT_TRUE(window->GetAnswerButtons().empty());
    // With no buttons only the margin is left under the first button's place: 420 + 15 = 435.
    EXPECT_EQ(435, PanelHeight(*window));
    // A message without answers leaves the window open.
    EXPECT_EQ(window, Stack().Top());
}

}  // namespace
