#pragma once
// Dialogs: scripted conversations between the player and a speaker. A dialog is a set of named messages, each
// with a speaker, a text, an optional speech stream and named answers; an answer may hide other answers, call
// a script function, run an attached action and lead to another message, and an answer that leads nowhere
// ends the dialog. Dialogs come from XML files that mission scripts name, or are built in code.
//
// ManagerDialog owns every loaded dialog, runs at most one at a time (the dialog window shows it), queues the
// others and plays the current message's speech. Nothing of a dialog is saved with the game.
//
// Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/StoredVariable.h"
#include "core/String.h"

class DS8_SoundStream;
class Dialog;
class DialogAnswer;
class DialogMessage;
class ManagerDialog;

// Code that builds a dialog attaches one to an answer; it runs when the answer is chosen.
class DialogAnswerAction {
public:
    virtual ~DialogAnswerAction() = default;
    virtual int OnAnswer(DialogAnswer* answer) = 0;
};

class DialogAnswer final : public VarStruct {
public:
    explicit DialogAnswer(const String& answerName = String());

    // The answers to hide, from the "answer_to_hide" children (empty ones skipped).
    int OnParsed(XML::XMLElement* element) override;

    void SetText(const String& text) { answer.Set(text); }
    void SetGoMessage(const String& message) { go_message_name.Set(message); }
    void AddAnswerToHide(const String& name) { m_answersToHide.push_back(name); }
    // The name at the index; empty out of range.
    String GetAnswerToHide(int32_t index) const;
    int32_t GetAnswerToHideCount() const { return static_cast<int32_t>(m_answersToHide.size()); }
    // The action runs only when the flag is 1 and an action is attached; the answer does not own it.
    void SetAction(DialogAnswerAction* action, int32_t flag) {
        m_action = action;
        m_actionFlag = flag;
    }

    String name;
    StoredString go_message_name;  // empty: the dialog ends
    StoredString answer;
    StoredString lua_function;  // a global script function; empty for none
    StoredBool multi_pass;      // shown: the window offers only answers with this set
    StoredString sound_name;

private:
    friend class Dialog;
    std::vector<String> m_answersToHide;
    int32_t m_actionFlag = 0;
    DialogAnswerAction* m_action = nullptr;
};

class DialogMessage final : public VarStruct {
public:
    explicit DialogMessage(const String& messageName = String());
    ~DialogMessage() override;

    // The answers, from the "DialogAnswer" children.
    int OnParsed(XML::XMLElement* element) override;

    // Refuses null and a name already present (0); appends and takes ownership otherwise.
    int AddAnswer(DialogAnswer* answer);
    DialogAnswer* FindAnswer(const char* answerName) const;
    int32_t GetAnswerCount() const { return static_cast<int32_t>(m_answers.size()); }
    // null out of range.
    DialogAnswer* GetAnswer(int32_t index) const;
    void SetText(const String& text) { message.Set(text); }
    void SetPilotName(const String& pilot) { pilot_name.Set(pilot); }

    String name;
    StoredString pilot_name;  // the speaker; empty: the text alone
    StoredString message;     // a localisation key or plain text
    StoredString sound_name;  // the speech stream; empty for none

private:
    std::vector<std::unique_ptr<DialogAnswer>> m_answers;
};

class Dialog {
public:
    explicit Dialog(const String& dialogName = String());
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Reads a dialog file (its name becomes the path) and hands it to the manager; 1 on success. A file that
    // cannot be read or lacks a required part is logged; a dialog of that name still running refuses it
    // silently (the caller goes on with the running one).
    static int LoadFromFile(const char* path, ManagerDialog* manager);
    // Starts the dialog now (its window opens on the start message) or queues it; null is ignored (1). 0 when
    // it is the dialog already running, or when its start message is none of its messages (logged).
    static int Start(Dialog* dialog, ManagerDialog* manager);
    // Chooses the answer at the index of the current message (hidden answers counted): hides the answers it
    // names, calls its script function, runs its action; the next message, or null when the dialog ended.
    static DialogMessage* ExecuteLUAFunction(Dialog* dialog, int32_t index);
    // The first answer of that name in the whole dialog gets the shown flag; 0 when there is none.
    static int SetAnswerVisibility(Dialog* dialog, const char* answerName, int32_t value);
    // Keeps the first value given for a name.
    static int SetReplaceValue(Dialog* dialog, const char* valueName, const char* value);
    // "#NAME#" marks replaced by the localised replace value; unknown names keep their marks.
    static String ExpandReplaceValues(const Dialog* dialog, const String& text);
    // The same with an explicit table, where an unknown name loses its marks.
    static String ExpandText(const String& text, const std::map<std::string, String>& table);

    // Refuses null and a name already present (0); appends and takes ownership otherwise.
    int AddMessage(DialogMessage* message);
    DialogMessage* FindMessage(const char* messageName) const;
    // The start and the current message name.
    void SetStartMessage(const String& messageName);
    // The current message, looked up by its name when not cached; null when there is none.
    DialogMessage* GetCurrentMessage();

    const String& GetName() const { return m_name; }
    const String& GetStartMessageName() const { return m_startMessageName; }
    const String& GetCurrentMessageName() const { return m_currentMessageName; }
    int32_t IsFinished() const { return m_finished; }
    void SetFinished() { m_finished = 1; }
    int32_t deleteWhenFinished = 0;

private:
    String m_name;
    std::vector<std::unique_ptr<DialogMessage>> m_messages;
    String m_startMessageName;
    String m_currentMessageName;
    DialogMessage* m_currentMessage = nullptr;
    int32_t m_finished = 0;
    std::map<std::string, String> m_replaceValues;
};

// What a dialog asks of the screens above it: the dialog window. The windows install one; without it no
// window opens and the dialog runs without being shown.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    static DialogPresenter& Get();
    // null: back to the default. The caller keeps ownership.
    static void Install(DialogPresenter* presenter);

    // The in-flight screen's incoming message gives way to the dialog.
    virtual void HideIncomingMessage() {}
    // Opens the dialog window on the message of the dialog; 1 when it opened.
    virtual int32_t OpenDialogWindow(Dialog* dialog, DialogMessage* message) { return 0; }
    // Closes the dialog window when it is open.
    virtual void CloseDialogWindow() {}
};

class ManagerDialog {
public:
    ManagerDialog();
    ~ManagerDialog();
    ManagerDialog(const ManagerDialog&) = delete;
    ManagerDialog& operator=(const ManagerDialog&) = delete;

    // Takes ownership on success. null is refused, and so is a dialog whose name a loaded, unfinished dialog
    // has (0; the caller deletes it); a finished one of that name is replaced.
    int AddDialog(Dialog* dialog);
    // Deletes the dialog; it leaves the queue and stops being current or last loaded.
    int RemoveDialog(Dialog* dialog);
    Dialog* FindDialog(const char* dialogName) const;
    // Plays the speech stream from its start (the previous one closed); 0 for an empty name.
    int PlaySpeech(const char* soundName);
    void StopSpeech();
    // The frame's step: a finished speech closes, a finished dialog ends (and is deleted when it asked for
    // it), and the first queued dialog starts when nothing runs and no movie plays.
    void Update();
    // The game leaves the location: the running dialog ends and its window closes.
    void CloseRunningDialog();

    Dialog* GetCurrentDialog() const { return m_current; }
    Dialog* GetLastLoadedDialog() const { return m_lastLoaded; }
    void SetLastLoadedDialog(Dialog* dialog) { m_lastLoaded = dialog; }
    // The dialog the scripts edit: the current one, else the last loaded one.
    Dialog* GetEditedDialog() const { return m_current ? m_current : m_lastLoaded; }
    int32_t GetQueueLength() const { return static_cast<int32_t>(m_queue.size()); }
    int32_t GetDialogCount() const { return static_cast<int32_t>(m_dialogs.size()); }

private:
    friend class Dialog;
    // Whether a dialog may start now: no movie plays.
    static int32_t NoMoviePlays();

    std::vector<std::unique_ptr<Dialog>> m_dialogs;
    std::deque<Dialog*> m_queue;
    Dialog* m_current = nullptr;
    Dialog* m_lastLoaded = nullptr;
    DS8_SoundStream* m_speech = nullptr;
};
