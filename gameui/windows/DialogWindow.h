#pragma once
// The dialog window (window kind 13): the running dialog's lines so far, the speaker's name and portrait, and
// one numbered button per answer the player may give; the keys 1 to 9 choose the shown answers in order. A
// chosen answer is echoed, carried out by the dialog, and the next message shows or the window closes. While
// it is up the game is paused, every sound is paused and the music is turned down. A message with no answer
// to give is said in the log, and the key 1, Enter, Escape or a click on the window then ends the dialog.
//
// InstallDialogPresenter lets the dialogs open this window. Main thread only.
#include <cstdint>
#include <vector>

#include "gameui/hud/GUIGameWindow.h"

class Dialog;
class DialogMessage;
class GUIAdvText;
class GUIButton;
class Input;

// What the dialogs ask of the window that shows them.
class DialogWindowInterface {
public:
    virtual ~DialogWindowInterface() = default;
    // Shows the message of the dialog and builds its answer buttons.
    virtual void ShowMessage(Dialog* dialog, DialogMessage* message) = 0;
    virtual Dialog* GetDialog() = 0;
    virtual void SetDialog(Dialog* dialog) = 0;
};

class DialogWindow final : public GUIGameWindow, public DialogWindowInterface {
public:
    static constexpr int32_t kKind = 13;
    // The first answer button's top and the gap between buttons, in pixels.
    static constexpr int32_t kFirstButtonTop = 420;
    static constexpr int32_t kButtonGap = 5;

    DialogWindow();
    ~DialogWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;
    void Refresh() override {}
    void OnActivate() override;
    void OnDeactivate() override;

    void ShowMessage(Dialog* dialog, DialogMessage* message) override;
    Dialog* GetDialog() override { return m_dialog; }
    void SetDialog(Dialog* dialog) override { m_dialog = dialog; }

    // The click of an answer button.
    static void OnAnswerChosen(void* window, GUIComponent* button);

    GUIAdvText* GetText() const { return m_text; }
    const std::vector<GUIButton*>& GetAnswerButtons() const { return m_buttons; }

private:
    void DeleteAnswerButtons();
    // The text view shows as many of its last lines as fit.
    void ScrollToEnd();
    void AnswerButton(GUIButton* button);
    // At a message with no answer to give, the key 1, Enter, Escape or a click on the window ends the dialog.
    void EndWithoutAnswer(Input& input);
    void EndWithoutAnswer();
    // Gives every control of the window without a click of its own the click that ends the dialog (bind 1),
    // or takes that click away again (bind 0).
    static void BindEndingClicks(GUIComponent* component, int32_t bind);
    static void OnClickWithoutAnswer(void* window, GUIComponent* clicked);

    GUIAdvText* m_text = nullptr;
    Dialog* m_dialog = nullptr;
    float m_savedMusicVolume = -1.0f;
    std::vector<GUIButton*> m_buttons;
    std::vector<int32_t> m_buttonAnswers;  // each button's answer index in its message
    HardPause m_pause;
};

// The dialogs open this window through the window stack; and back to none.
void InstallDialogPresenter();
void RemoveDialogPresenter();
