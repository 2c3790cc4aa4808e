/*
 * Puts a running dialog on screen and takes the player's answers. The presenter below opens the
 * window through the window stack, has it show the message and then gives it the dialog. A click
 * or a digit key leads to AnswerButton, which lets the dialog carry out the answer and then shows
 * the message that comes back or closes the window. Buttons and answer indices are kept in two
 * lists that must stay in step, since an answer that is not offered gets no button. Show pauses
 * the game and the sounds and lowers the music, and Hide undoes this.
 */
#include "gameui/windows/DialogWindow.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIScreen.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/ManagerDialog.h"

namespace {

const char* const kLayoutPath = "DATA\\GUI\\DialogWindow.scr";
// The screen width less these is the width of the window's panel and of its text view.
constexpr int32_t kPanelMargin = 214;
// On a screen 1024 pixels wide the panel gets 810 and the text view 805.
constexpr int32_t kTextMargin = 219;
// The DirectInput codes of the keys 1 to 9.
constexpr int32_t kFirstDigitKey = 2;
// A key's code less kFirstDigitKey is the place of its button: code 4 is the key 3 and picks
// m_buttons[2], whose caption starts with "3.".
constexpr int32_t kLastDigitKey = 10;
// The portraits' size index (64 pixels).
constexpr int32_t kPortraitSize = 1;

GamePlayer* DialogPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Without a team manager or a player the line is dropped.
void AddToMessageLog(const String& line) {
    if (GamePlayer* player = DialogPlayer()) player->GetMessageLog().AddMessage(line.Text());
}

// The localised text passed through the dialog's replace values.
String Expanded(Dialog* dialog, const String& key) {
    return Dialog::ExpandReplaceValues(dialog, GUILocalize(key));
}

constexpr int32_t kInFlightScreen = 22;

class WindowDialogPresenter final : public DialogPresenter {
public:
    // The in-flight screen's message is cut short (its function is called) so that the dialog speaks alone.
    void HideIncomingMessage() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        auto* screen = gameInterface ? dynamic_cast<GameWindow2*>(
                                           gameInterface->GetWindowStack().FindWindowOfKind(kInFlightScreen))
                                     : nullptr;
        if (GameLogComponent* log = screen ? screen->GetGameLog() : nullptr) log->HideIncomingMessage();
    }
    int32_t OpenDialogWindow(Dialog* dialog, DialogMessage* message) override {
        GameInterface* gameInterface = Root::GetGameInterface();
        GUIGameWindow* window =
            gameInterface ? gameInterface->GetWindowStack().Open(DialogWindow::kKind, 0) : nullptr;
        // DialogWindowInterface is no base of GUIGameWindow, so this casts across to the other
        // base of DialogWindow. A null window gives null too, so the one test below covers a
        // missing interface, a failed Open and a window of another type.
        auto* dialogWindow = dynamic_cast<DialogWindowInterface*>(window);
        if (!dialogWindow) return 0;
        dialogWindow->ShowMessage(dialog, message);
        dialogWindow->SetDialog(dialog);
        return 1;
    }
    void CloseDialogWindow() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        GameWindowStack* stack = gameInterface ? &gameInterface->GetWindowStack() : nullptr;
        if (GUIGameWindow* window = stack ? stack->FindWindowOfKind(DialogWindow::kKind) : nullptr)
            stack->Close(window);
    }
};

// Install is given this object's address, so it has to live as long as the dialogs may use it.
WindowDialogPresenter g_presenter;

}  // namespace

DialogWindow::DialogWindow() : GUIGameWindow(kKind) {}

// Ends the pause here as well, for a window destroyed without a Hide.
DialogWindow::~DialogWindow() {
    m_pause.End();
    Reset();
}

int32_t DialogWindow::Create() {
    if (!CreateGUIWindow("DialogWindow", "DialogWindow", {"gamescreen.def"}, 1)) return 0;
    m_text = FindControlAs<GUIAdvText>("pAdvText");
    if (m_text) m_text->Clear();
    DeleteAnswerButtons();
    return 1;
}

int32_t DialogWindow::Show() {
    // The base class goes first: when it fails, the sounds, the music volume and m_pause are not
    // touched.
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] DialogWindow::Show - cannot load dialog window!!!\n");
        return 0;
    }
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(1);
    MusicManager* music = GameMusic();
    // A negative saved volume means that none is saved. Show turns 0.9 down to 0.5 and keeps 0.9
    // for Hide; without this test a second Show would save 0.5 as the volume to return to.
    if (music && m_savedMusicVolume < 0.0f) {
        m_savedMusicVolume = music->GetVolume();
        music->SetVolume(m_savedMusicVolume / 1.8f);
    }
    m_pause.Begin();
    return 1;
}

void DialogWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    if (m_savedMusicVolume >= 0.0f) {
        if (MusicManager* music = GameMusic()) music->SetVolume(m_savedMusicVolume);
        // Back to "none saved", so that the next Show saves the volume afresh.
        m_savedMusicVolume = -1.0f;
    }
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetPaused(0);
    if (ManagerDialog* dialogs = Root::GetManagerDialog()) dialogs->StopSpeech();
    GUIGameWindow::Hide(closeForGood);
}

// The buttons go before the base class's Reset, because DeleteAnswerButtons still has to compare
// m_guiWindow with the live GUI window.
void DialogWindow::Reset() {
    DeleteAnswerButtons();
    m_text = nullptr;
    m_dialog = nullptr;
    GUIGameWindow::Reset();
}

void DialogWindow::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void DialogWindow::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

void DialogWindow::DeleteAnswerButtons() {
    GUIApplication* gui = Root::GetGUIApplication();
    // Buttons of a GUI window that is gone (the GUI was released first) went with it.
    if (gui && m_guiWindow && gui->FindWindow("DialogWindow") == m_guiWindow)
        for (GUIButton* button : m_buttons) GUIComponent::Destroy(button);
    // Both lists are emptied even when no button was destroyed here, so that no pointer to a dead
    // button stays behind.
    m_buttons.clear();
    m_buttonAnswers.clear();
}

void DialogWindow::ScrollToEnd() {
    if (!m_text) return;
    const int32_t last = m_text->CountFittingLines();
    if (last > 0) m_text->ScrollTo(last);
}

// Takes the dialog as a parameter and does not read m_dialog, which the presenter sets only after
// this call. The old buttons go first, even when the dialog or the message is null.
void DialogWindow::ShowMessage(Dialog* dialog, DialogMessage* message) {
    DeleteAnswerButtons();
    if (!dialog || !message) return;
    const String pilot = message->pilot_name.Get();
    PilotManager* pilots = Root::GetPilotManager();
    // Without a pilot manager the pilot's own name stands in for the callsign.
    const String callsign =
        pilot.IsEmpty() || !pilots ? pilot : GUILocalize(pilots->GetPilotCallsign(pilot.Text()));
    if (auto* name = FindControlAs<GUIText>("lbPilotName")) name->caption = callsign;
    String line;
    if (pilot.IsEmpty()) {
        line = message->message.Get();
    } else {
        line.Format("</color:0.55 0.67 0.67/>[%s]: @spc@ </color:1 1 1/>%s", callsign.Text(),
                    Expanded(dialog, message->message.Get()).Text());
        AddToMessageLog(line);
        GUITextureRect* portrait = pilots ? pilots->GetPortraitFromXML(pilot.Text(), kPortraitSize) : nullptr;
        if (auto* info = FindControlAs<GUIVisual>("pPilotInfo")) info->SetVisible(portrait ? 1 : 0);
        if (auto* image = FindControlAs<GUIVisual>("pPilotImage")) {
            image->SetTextureRect(portrait);
        } else {
            // No control takes the portrait, so it is freed here; deleting null does nothing.
            delete portrait;
        }
    }
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    auto* panel = FindControlAs<GUIVisual>("pDialogWindow");
    if (panel) panel->SetWidth(width - kPanelMargin);
    if (m_text) {
        m_text->SetWidth(width - kTextMargin);
        m_text->SetText(line);
        ScrollToEnd();
    }
    GUIApplication* gui = Root::GetGUIApplication();
    INIFile* layout = gui ? gui->GetLayoutCache().Get(kLayoutPath) : nullptr;
    int32_t y = kFirstButtonTop;
    int32_t number = 0;
    // index counts all answers of the message, number only those offered. With answers 0, 1 and 2
    // of which 1 is not offered, the buttons read "1." and "2." and m_buttonAnswers holds 0 and 2.
    // Without a panel or a layout the loop does not run, and the message is treated as one with no
    // answer.
    for (int32_t index = 0; panel && layout && index < message->GetAnswerCount(); ++index) {
        DialogAnswer* answer = message->GetAnswer(index);
        if (!answer->multi_pass.Get()) continue;
        String buttonName;
        buttonName.Format("pButton%d", number);
        auto* button = dynamic_cast<GUIButton*>(
            GUIComponent::CreateComponent("pButton", layout, panel, buttonName.Text(), 0));
        if (!button) break;
        m_buttons.push_back(button);
        m_buttonAnswers.push_back(index);
        button->SetLeft(10);
        button->SetTop(y);
        String caption;
        caption.Format("%d. %s", number + 1, Expanded(dialog, answer->answer.Get()).Text());
        GUIText* text = button->GetCaption();
        if (text) text->caption = caption;
        // The button is as wide as the text view less its scroll bar and 2 pixels: 805 with a bar
        // of 16 gives 787.
        int32_t buttonWidth = m_text ? m_text->GetWidth() : width - kTextMargin;
        if (GUIScrollBar* bar = m_text ? m_text->GetScrollBar() : nullptr) buttonWidth -= bar->GetWidth() + 2;
        button->SetWidth(buttonWidth);
        // Updated at once, after the caption and width are set, because the line count read next
        // decides the button's height.
        if (text) text->Update(0.0f);
        const int32_t lines = text && text->GetLineCount() > 0 ? text->GetLineCount() : 1;
        const int32_t lineHeight = text ? text->GetLineHeight() + text->spacing : 0;
        // Two lines of 16 pixels with a spacing of 2 give 36, so a first button at 420 puts the
        // next one at 420 + 36 + 5 = 461.
        button->SetHeight(lines * lineHeight);
        // OnAnswerChosen casts this pointer straight back to DialogWindow, so it has to be stored
        // as exactly that type.
        button->SetUserData(this);
        button->clickCallback = &DialogWindow::OnAnswerChosen;
        y += button->GetHeight() + kButtonGap;
        ++number;
    }
    if (panel) panel->SetHeight(y + 15);
    // A message with no answer to give would leave the game paused behind a window nothing closes. The GUI
    // takes the mouse from the game while the window is up, so a click reaches the window as its controls'.
    BindEndingClicks(m_guiWindow, number == 0);
    if (number == 0)
        LogError(
            "DialogWindow::ShowMessage: %s: message '%s' offers no answer; 1, Enter, Escape or a click "
            "ends the dialog\n",
            dialog->GetName().Text(), message->name.Text());
}

void DialogWindow::OnAnswerChosen(void* window, GUIComponent* button) {
    auto* self = static_cast<DialogWindow*>(window);
    auto* chosen = dynamic_cast<GUIButton*>(button);
    if (self && chosen) self->AnswerButton(chosen);
}

// Finds the button's place in m_buttons and takes the answer index from the same place in
// m_buttonAnswers. A button not in the list leaves -1 and nothing happens.
void DialogWindow::AnswerButton(GUIButton* button) {
    int32_t index = -1;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == button) index = m_buttonAnswers[i];
    Dialog* dialog = m_dialog;
    if (index < 0 || !dialog) return;
    // The echo is made before the answer is carried out, while the current message is still the
    // one that index counts in.
    DialogMessage* current = dialog->GetCurrentMessage();
    if (DialogAnswer* answer = current ? current->GetAnswer(index) : nullptr) {
        String line;
        line.Format("</color:1 1 0/>%s", Expanded(dialog, answer->answer.Get()).Text());
        if (m_text) {
            m_text->SetText(line);
            ScrollToEnd();
        }
        AddToMessageLog(line);
    }
    DialogMessage* next = Dialog::ExecuteLUAFunction(dialog, index);
    // No next message means the dialog is over. After CloseSelf the method returns at once and
    // touches the window no more.
    if (!next) {
        if (m_text) m_text->SetText(String("---"));
        CloseSelf();
        return;
    }
    ShowMessage(dialog, next);
    ScrollToEnd();
}

void DialogWindow::Update(float) {
    Input* input = Root::GetInput();
    if (!input) return;
    // With no buttons the digits have nothing to choose, so the ending keys are read instead; this
    // needs m_dialog, which is null until the presenter sets it.
    if (m_buttons.empty() && m_dialog) {
        EndWithoutAnswer(*input);
        return;
    }
    for (int32_t key = kFirstDigitKey; key <= kLastDigitKey; ++key) {
        if (!input->IsKeyDown(key, 1)) continue;
        // Cleared before the answer runs, so that the same press does not also answer the message
        // that follows. A digit beyond the last button is used up without effect.
        input->ClearKey(key);
        const size_t number = static_cast<size_t>(key - kFirstDigitKey);
        if (number < m_buttons.size()) AnswerButton(m_buttons[number]);
        // One answer per update: AnswerButton may have rebuilt the buttons or closed the window,
        // so the loop must not go on.
        return;
    }
}

void DialogWindow::EndWithoutAnswer(Input& input) {
    const int32_t keys[] = {kFirstDigitKey, platform::KEY_RETURN, platform::KEY_NUMPADENTER,
                            platform::KEY_ESCAPE};
    for (int32_t key : keys) {
        if (!input.IsKeyDown(key, 1)) continue;
        input.ClearKey(key);
        EndWithoutAnswer();
        return;
    }
}

// Keys and clicks both end up here, so the test for a dialog without buttons is made again. The
// dialog is marked finished directly, with no answer carried out.
void DialogWindow::EndWithoutAnswer() {
    if (!m_dialog || !m_buttons.empty()) return;
    LogInfo("DialogWindow: %s ends at a message with no answer\n", m_dialog->GetName().Text());
    m_dialog->SetFinished();
    if (m_text) m_text->SetText(String("---"));
    CloseSelf();
}

// Walks the control and all its children. Binding fills only empty click callbacks, and unbinding
// removes only this one, so a control's own click survives both and binding twice changes nothing.
void DialogWindow::BindEndingClicks(GUIComponent* component, int32_t bind) {
    if (!component) return;
    if (auto* visual = dynamic_cast<GUIVisual*>(component)) {
        if (bind && !visual->clickCallback)
            visual->clickCallback = &OnClickWithoutAnswer;
        else if (!bind && visual->clickCallback == &OnClickWithoutAnswer)
            visual->clickCallback = nullptr;
    }
    for (int32_t i = 0; i < component->GetChildCount(); ++i) BindEndingClicks(component->GetChild(i), bind);
}

void DialogWindow::OnClickWithoutAnswer(void*, GUIComponent* clicked) {
    // The controls' own user data is theirs: the window is the GUI window's.
    GUIComponent* top = clicked;
    while (top && top->GetParent()) top = top->GetParent();
    // This user data is read as a GUIGameWindow pointer, unlike that of the answer buttons. The
    // checked cast that follows ignores a window of another type.
    auto* owner = top ? static_cast<GUIGameWindow*>(top->GetUserData()) : nullptr;
    if (auto* self = dynamic_cast<DialogWindow*>(owner)) self->EndWithoutAnswer();
}

void InstallDialogPresenter() {
    DialogPresenter::Install(&g_presenter);
}

void RemoveDialogPresenter() {
    DialogPresenter::Install(nullptr);
}
