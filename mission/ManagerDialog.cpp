/*
 * Runs scripted conversations from file to last answer. Loading builds a dialog with its messages
 * and answers and hands it to the manager; starting makes it current or puts it in the queue; each
 * chosen answer then moves it to another message or marks it finished. Finishing only sets a flag:
 * the manager's frame step later drops the dialog, deletes it if asked, and starts the next in the
 * queue. The manager owns the dialogs, while the queue, the current and the last loaded entries
 * are plain pointers that have to be cleared before a dialog is deleted. The window is reached
 * through a replaceable presenter.
 */
#include "mission/ManagerDialog.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Seams.h"
#include "core/XML.h"
#include "crew/CrewHooks.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "world/ScriptParam.h"

namespace {

DialogPresenter g_defaultPresenter;
DialogPresenter* g_presenter = &g_defaultPresenter;
// The lambda reads g_presenter when it is called, not at this declaration, so it also sees a
// presenter installed later.
[[maybe_unused]] const bool kSeamDeclared =
    Seams::Declare("DialogPresenter", [] { return g_presenter != &g_defaultPresenter; });

const char* NameOf(XML::XMLElement* element) {
    XML::XMLAttribute* attribute = element->FindAttribute("name");
    return attribute ? attribute->GetValue().Text() : nullptr;
}

// Copies text, replacing each "#NAME#" whose name the lookup knows by the localised value. An unknown name
// keeps its marks when keepUnknown, else loses them.
template <class Lookup>
String Expand(const String& text, Lookup lookup, bool keepUnknown) {
    // Works on a copy in one pass from left to right. With "Hi #NAME#!" open is 3 and close is 8,
    // the key is the four characters from 4, and the copy goes on at 9 with "!".
    const std::string source(text.Text(), static_cast<size_t>(text.Length()));
    std::string result;
    size_t position = 0;
    while (position < source.size()) {
        const size_t open = source.find('#', position);
        // The closing mark is sought from the second character after the opening one: a key has a character.
        const size_t close = open == std::string::npos ? open : source.find('#', open + 2);
        // Without a complete pair of marks the rest is copied as it stands, so a lone "#" or a
        // "##" with no later mark survives in the text.
        if (close == std::string::npos) {
            result.append(source, position, std::string::npos);
            break;
        }
        result.append(source, position, open - position);
        const std::string key = source.substr(open + 1, close - open - 1);
        const String* value = lookup(key);
        if (value) {
            // The value goes through localisation too, so it may be a key itself. The result is
            // not scanned again, so marks inside a value are not expanded.
            result += CrewHooks::Get().Localize(value->Text()).Text();
        } else if (keepUnknown) {
            result += "#" + key + "#";
        } else {
            result += key;
        }
        // A closing mark is used up even for an unknown key and cannot open the next one: in
        // "#A#B#" only A is looked up.
        position = close + 1;
    }
    return String(result.c_str());
}

}  // namespace

DialogAnswer::DialogAnswer(const String& answerName) : name(answerName) {
    SetName(String("DialogAnswer"));
    AddMember(go_message_name, "go_message_name");
    AddMember(answer, "answer");
    AddMember(lua_function, "lua_function");
    AddMember(multi_pass, "multi_pass");
    AddMember(sound_name, "sound_name");
}

int DialogAnswer::OnParsed(XML::XMLElement* element) {
    // Parsing again replaces the list instead of adding to it.
    m_answersToHide.clear();
    for (XML::XMLElement* hide = element->NextNamedChildElement(nullptr, "answer_to_hide"); hide;
         hide = element->NextNamedChildElement(hide, "answer_to_hide")) {
        // Only the first text node of each element counts; the break ends the search even when
        // that text is empty.
        for (int i = 0; i < hide->GetChildCount(); ++i) {
            XML::XMLNode* child = hide->GetChild(i);
            if (child->GetType() != XML::XMLNode::TEXT) continue;
            if (!child->GetValue().IsEmpty()) m_answersToHide.push_back(child->GetValue());
            break;
        }
    }
    return 1;
}

String DialogAnswer::GetAnswerToHide(int32_t index) const {
    return index >= 0 && index < GetAnswerToHideCount() ? m_answersToHide[index] : String();
}

DialogMessage::DialogMessage(const String& messageName) : name(messageName) {
    SetName(String("DialogMessage"));
    AddMember(pilot_name, "pilot_name");
    AddMember(message, "message");
    AddMember(sound_name, "sound_name");
}

DialogMessage::~DialogMessage() = default;

int DialogMessage::OnParsed(XML::XMLElement* element) {
    m_answers.clear();
    for (XML::XMLElement* child = element->NextNamedChildElement(nullptr, "DialogAnswer"); child;
         child = element->NextNamedChildElement(child, "DialogAnswer")) {
        const char* answerName = NameOf(child);
        // One bad answer fails the whole message, and through it the loading of the file.
        if (!answerName) return 0;
        auto read = std::make_unique<DialogAnswer>(String(answerName));
        if (!read->Parse(child)) return 0;
        // A second answer of one name is dropped; the first stays.
        if (AddAnswer(read.get())) read.release();
    }
    return 1;
}

// Ownership passes only on 1. After a 0 the caller still holds the answer, which is why the parser
// releases its unique_ptr only on success.
int DialogMessage::AddAnswer(DialogAnswer* added) {
    if (!added || FindAnswer(added->name.Text())) return 0;
    m_answers.emplace_back(added);
    return 1;
}

// A null name is treated as the empty name, so it finds an answer that was created without one.
DialogAnswer* DialogMessage::FindAnswer(const char* answerName) const {
    for (const auto& answer : m_answers)
        if (answer->name.EqualsText(answerName ? answerName : "")) return answer.get();
    return nullptr;
}

DialogAnswer* DialogMessage::GetAnswer(int32_t index) const {
    return index >= 0 && index < GetAnswerCount() ? m_answers[index].get() : nullptr;
}

Dialog::Dialog(const String& dialogName) : m_name(dialogName) {}

Dialog::~Dialog() = default;

// Messages are held by pointer, so the cached current message stays valid when the vector grows.
int Dialog::AddMessage(DialogMessage* added) {
    if (!added || FindMessage(added->name.Text())) return 0;
    m_messages.emplace_back(added);
    return 1;
}

DialogMessage* Dialog::FindMessage(const char* messageName) const {
    for (const auto& message : m_messages)
        if (message->name.EqualsText(messageName ? messageName : "")) return message.get();
    return nullptr;
}

// Stores names only, so it may be called before the messages exist, as the loader does. Clearing
// the cached pointer makes the next GetCurrentMessage look the new name up.
void Dialog::SetStartMessage(const String& messageName) {
    m_startMessageName = messageName;
    m_currentMessageName = messageName;
    m_currentMessage = nullptr;
}

// A failed lookup is not remembered: each call searches again until a message of that name is
// there.
DialogMessage* Dialog::GetCurrentMessage() {
    if (!m_currentMessage) m_currentMessage = FindMessage(m_currentMessageName.Text());
    return m_currentMessage;
}

int Dialog::LoadFromFile(const char* path, ManagerDialog* manager) {
    if (!path || !*path || !manager) return 0;
    XML::XMLDocument document(path);
    if (!document.LoadFile()) {
        const int32_t error = document.GetError();
        // The error code is checked against the table's size before it is used as an index; a code
        // outside it gives an empty reason.
        LogError("Dialog::LoadFromFile: %s cannot be read: %s\n", path,
                 error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "");
        return 0;
    }
    XML::XMLElement* root = document.NextChildElement(nullptr);
    XML::XMLElement* start = root ? root->NextNamedChildElement(nullptr, "start_message_name") : nullptr;
    if (!start) {
        LogError("Dialog::LoadFromFile: %s has no start_message_name\n", path);
        return 0;
    }
    // The path serves as the dialog's name, so loading the same file again meets the earlier
    // dialog in AddDialog. Until the manager accepts the new one, each early return deletes it
    // with all it has read.
    auto dialog = std::make_unique<Dialog>(String(path));
    String startName;
    for (int i = 0; i < start->GetChildCount(); ++i) {
        if (start->GetChild(i)->GetType() == XML::XMLNode::TEXT) {
            startName = start->GetChild(i)->GetValue();
            break;
        }
    }
    dialog->SetStartMessage(startName);
    int32_t index = 0;
    for (XML::XMLElement* child = root->NextNamedChildElement(nullptr, "DialogMessage"); child;
         child = root->NextNamedChildElement(child, "DialogMessage"), ++index) {
        const char* messageName = NameOf(child);
        if (!messageName) {
            LogError("Dialog::LoadFromFile: %s: DialogMessage %i has no name\n", path,
                     static_cast<int>(index));
            return 0;
        }
        auto message = std::make_unique<DialogMessage>(String(messageName));
        if (!message->Parse(child)) {
            LogError(
                "Dialog::LoadFromFile: %s: DialogMessage '%s' or one of its answers lacks a name or a "
                "member\n",
                path, messageName);
            return 0;
        }
        // A second message of one name is dropped; the first stays.
        if (dialog->AddMessage(message.get())) message.release();
    }
    // On refusal the unique_ptr still owns the dialog and deletes it; release comes only after the
    // manager has taken it.
    if (!manager->AddDialog(dialog.get())) return 0;
    dialog.release();
    return 1;
}

int Dialog::Start(Dialog* dialog, ManagerDialog* manager) {
    if (!dialog || !manager) return 1;
    // Its window would show no answer and no way out, with the game paused behind it.
    if (!dialog->FindMessage(dialog->m_startMessageName.Text())) {
        LogError("Dialog::Start: %s has no start message '%s'\n", dialog->GetName().Text(),
                 dialog->m_startMessageName.Text());
        return 0;
    }
    // A finished dialog that Update has not yet dropped does not block a new one. A playing movie
    // does, and the dialog then waits in the queue.
    if (ManagerDialog::NoMoviePlays() && (!manager->m_current || manager->m_current->IsFinished())) {
        DialogPresenter& presenter = DialogPresenter::Get();
        presenter.HideIncomingMessage();
        manager->m_current = dialog;
        // Name and cache are reset together; otherwise GetCurrentMessage could return the message
        // cached before.
        dialog->m_currentMessageName = dialog->m_startMessageName;
        dialog->m_currentMessage = nullptr;
        DialogMessage* start = dialog->GetCurrentMessage();
        if (start && !start->sound_name.Get().IsEmpty()) manager->PlaySpeech(start->sound_name.Get().Text());
        presenter.OpenDialogWindow(dialog, start);
        LogInfo("Dialog::Start: %s\n", dialog->GetName().Text());
        return 1;
    }
    if (manager->m_current == dialog) {
        LogError("Dialog::Start: This dialogue is already started: %s\n", dialog->GetName().Text());
        return 0;
    }
    // The queue does not own the dialog. Update takes it out and calls Start again once nothing
    // runs and no movie plays.
    manager->m_queue.push_back(dialog);
    return 1;
}

// The order of the steps matters: answers are hidden first, then the script function runs, then
// the attached action, and only then is the next message chosen.
DialogMessage* Dialog::ExecuteLUAFunction(Dialog* dialog, int32_t index) {
    if (!dialog) return nullptr;
    DialogMessage* current = dialog->GetCurrentMessage();
    DialogAnswer* answer = current ? current->GetAnswer(index) : nullptr;
    // A message or answer that is not there ends the dialog rather than leaving it stuck.
    if (!answer) {
        LogError("Dialog::ExecuteLUAFunction: %s: message '%s' has no answer %i; the dialog ends\n",
                 dialog->GetName().Text(), dialog->m_currentMessageName.Text(), static_cast<int>(index));
        dialog->m_finished = 1;
        dialog->m_currentMessage = nullptr;
        return nullptr;
    }
    // Hiding reaches through every message of the dialog, so one name can hide an answer in
    // several of them. It comes before the script call, so a script that shows such an answer
    // again has the last word.
    for (const String& hidden : answer->m_answersToHide) {
        for (const auto& message : dialog->m_messages)
            if (DialogAnswer* found = message->FindAnswer(hidden.Text())) found->multi_pass.Set(0);
    }
    const String function = answer->lua_function.Get();
    if (!function.IsEmpty()) {
        ScriptParam call(0, function.Text(), 0);
        call.Execute();
        LogInfo("Dialog::ExecuteLUAFunction: %s\n", function.Text());
    }
    if (answer->m_actionFlag == 1 && answer->m_action) answer->m_action->OnAnswer(answer);
    // Read after the script and the action, so a target that either of them sets on this answer
    // still counts.
    const String next = answer->go_message_name.Get();
    DialogMessage* following = next.IsEmpty() ? nullptr : dialog->FindMessage(next.Text());
    // An empty target is the normal end and is not logged; a name that matches no message ends the
    // dialog as well, with an error in the log.
    if (!following) {
        if (!next.IsEmpty())
            LogError(
                "Dialog::ExecuteLUAFunction: %s: answer '%s' leads to the unknown message '%s'; the dialog "
                "ends\n",
                dialog->GetName().Text(), answer->name.Text(), next.Text());
        dialog->m_finished = 1;
        dialog->m_currentMessage = nullptr;
        return nullptr;
    }
    // The pointer and the name change together, so a later lookup by name leads to the same
    // message.
    dialog->m_currentMessage = following;
    dialog->m_currentMessageName = following->name;
    if (!following->sound_name.Get().IsEmpty()) {
        if (ManagerDialog* manager = Root::GetManagerDialog())
            manager->PlaySpeech(following->sound_name.Get().Text());
    }
    return following;
}

// Stops at the first message that has the answer, in the order the messages were added; answers of
// the same name in later messages keep their flag. Hiding through a chosen answer, by contrast,
// changes them all.
int Dialog::SetAnswerVisibility(Dialog* dialog, const char* answerName, int32_t value) {
    if (!dialog) return 0;
    for (const auto& message : dialog->m_messages) {
        if (DialogAnswer* answer = message->FindAnswer(answerName)) {
            answer->multi_pass.Set(value ? 1 : 0);
            return 1;
        }
    }
    return 0;
}

int Dialog::SetReplaceValue(Dialog* dialog, const char* valueName, const char* value) {
    if (!dialog) return 0;
    // emplace does not overwrite: setting "A" to "1" and then to "2" keeps "1", and both calls
    // return 1.
    dialog->m_replaceValues.emplace(valueName ? valueName : "", String(value ? value : ""));
    return 1;
}

String Dialog::ExpandReplaceValues(const Dialog* dialog, const String& text) {
    return Expand(
        text,
        [dialog](const std::string& key) -> const String* {
            // Without a dialog no name is known, so the text comes back with its marks.
            if (!dialog) return nullptr;
            const auto found = dialog->m_replaceValues.find(key);
            return found == dialog->m_replaceValues.end() ? nullptr : &found->second;
        },
        true);
}

String Dialog::ExpandText(const String& text, const std::map<std::string, String>& table) {
    return Expand(
        text,
        [&table](const std::string& key) -> const String* {
            const auto found = table.find(key);
            return found == table.end() ? nullptr : &found->second;
        },
        false);
}

DialogPresenter& DialogPresenter::Get() {
    return *g_presenter;
}

void DialogPresenter::Install(DialogPresenter* presenter) {
    // Null falls back to the default object, so Get can dereference the pointer without a check.
    g_presenter = presenter ? presenter : &g_defaultPresenter;
}

ManagerDialog::ManagerDialog() = default;

ManagerDialog::~ManagerDialog() {
    // The speech stream is no owned object that the members' destructors would close, so it is
    // closed here.
    StopSpeech();
}

// Without a movie manager this is 0 as well, so dialogs are queued and none starts.
int32_t ManagerDialog::NoMoviePlays() {
    const MovieManager* movies = MovieHost::Get().GetMovieManager();
    return movies && !movies->IsPlaying() ? 1 : 0;
}

int ManagerDialog::AddDialog(Dialog* dialog) {
    if (!dialog) return 0;
    if (Dialog* loaded = FindDialog(dialog->GetName().Text())) {
        if (!loaded->IsFinished()) return 0;
        // The finished namesake goes first, which also clears the pointers to it, so a name is
        // held once and FindDialog has one match.
        RemoveDialog(loaded);
    }
    m_dialogs.emplace_back(dialog);
    return 1;
}

// The plain pointers are cleared before the erase, because the erase deletes the dialog. One the
// manager does not hold is only forgotten, and the result is still 1.
int ManagerDialog::RemoveDialog(Dialog* dialog) {
    if (m_current == dialog) m_current = nullptr;
    if (m_lastLoaded == dialog) m_lastLoaded = nullptr;
    // A queued entry would start a deleted dialog.
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), dialog), m_queue.end());
    const auto found =
        std::find_if(m_dialogs.begin(), m_dialogs.end(),
                     [dialog](const std::unique_ptr<Dialog>& held) { return held.get() == dialog; });
    if (found != m_dialogs.end()) m_dialogs.erase(found);
    return 1;
}

Dialog* ManagerDialog::FindDialog(const char* dialogName) const {
    for (const auto& dialog : m_dialogs)
        if (dialog->GetName().EqualsText(dialogName ? dialogName : "")) return dialog.get();
    return nullptr;
}

int ManagerDialog::PlaySpeech(const char* soundName) {
    // An empty name returns before StopSpeech, so a speech already playing goes on.
    if (!soundName || !*soundName) return 0;
    StopSpeech();
    MusicManager* music = GameMusic();
    // From here on the result is 1 even if no music manager exists or the stream does not open: it
    // says that a name was given, not that sound is heard.
    if (!music) return 1;
    m_speech = music->OpenStream(soundName, 1);
    SoundManager* sound = Root::GetSoundManager();
    if (m_speech) music->PlayStream(m_speech, 1.0f, sound ? sound->GetSoundVolume() : 1.0f);
    return 1;
}

void ManagerDialog::StopSpeech() {
    if (!m_speech) return;
    // Without a music manager the pointer is just dropped.
    if (MusicManager* music = GameMusic()) music->CloseStream(m_speech);
    m_speech = nullptr;
}

// The steps are ordered so that a dialog ending in this call makes room for a queued one in the
// same call. At most one queued dialog is taken each time.
void ManagerDialog::Update() {
    MusicManager* music = GameMusic();
    if (m_speech && (!music || !music->IsStreamPlaying(m_speech))) StopSpeech();
    if (m_current && m_current->IsFinished()) {
        LogInfo("Dialog::Finish: %s\n", m_current->GetName().Text());
        Dialog* ended = m_current;
        // Cleared whether or not the dialog is deleted; one without deleteWhenFinished stays
        // loaded and can still be found by name.
        m_current = nullptr;
        if (ended->deleteWhenFinished) RemoveDialog(ended);
    }
    if (!m_queue.empty() && !m_current && NoMoviePlays()) {
        Dialog* next = m_queue.front();
        // Taken out before Start, so a dialog that Start refuses for its missing start message
        // leaves the queue instead of being tried again every frame.
        m_queue.pop_front();
        Dialog::Start(next, this);
    }
}

void ManagerDialog::CloseRunningDialog() {
    if (!m_current) return;
    // Only the flag is set here. The dialog stays current until the next Update drops it, while
    // the window closes at once; queued dialogs are kept.
    m_current->SetFinished();
    DialogPresenter::Get().CloseDialogWindow();
}
