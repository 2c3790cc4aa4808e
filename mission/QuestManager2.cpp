/*
 * Queues quests read from an XML document and runs the script of the front quest's first action
 * while the player is in that action's location. StartQuest builds a list of actions and appends
 * it, OnEnterLocation starts the front action, and DoneCurrentAction removes it and moves on to
 * the next action or, through EndCurrentQuest, the next quest. Quest, action and location names
 * are kept upper-cased, so comparisons ignore letter case. One static running flag is shared by
 * all actions. After LoadState, OnAfterLoad has to follow, because the saved data holds names and
 * not the script functions.
 */
#include "mission/QuestManager2.h"

#include <set>
#include <string>

#include "core/FileName.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/Seams.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/CrewHooks.h"
#include "world/LocationManager.h"
#include "world/ScriptParam.h"

namespace {

const char* const kQuestsFile = "\\Data\\Game\\Quests.xml";

QuestHost g_defaultQuestHost;
QuestHost* g_questHost = &g_defaultQuestHost;
// The constant exists only so that its initializer runs. The lambda compares the pointers when it
// is called, so a host installed later is seen.
[[maybe_unused]] const bool kQuestManager2SeamDeclared =
    Seams::Declare("QuestHost", [] { return g_questHost != &g_defaultQuestHost; });

// Null counts as an empty name.
String Upper(const char* text) {
    String upper(text ? text : "");
    upper.MakeUpper();
    return upper;
}

// The script function's answer read as Lua 4.0 would: 1 for a number other than 0.
int CallActionFunction(const char* name) {
    // A call that fails counts as a refusal, so the callers leave the running flag as it was.
    ScriptParam call(1, name, 0);
    return call.Execute() && call.GetNumber(1) != 0.0f ? 1 : 0;
}

XML::XMLElement* QuestsElement(XML::XMLDocument* document) {
    return document ? document->NextNamedChildElement(nullptr, "Quests") : nullptr;
}

// The first quest element of the upper-cased name; null when none.
XML::XMLElement* FindQuestElement(XML::XMLElement* quests, const String& name) {
    // The caller passes the name already upper-cased; only the file's side is converted here.
    // Elements without a name attribute are passed over, and a null parent gives null.
    for (XML::XMLElement* quest = quests ? quests->NextChildElement(nullptr) : nullptr; quest;
         quest = quests->NextChildElement(quest)) {
        XML::XMLAttribute* attribute = quest->FindAttribute("name");
        if (attribute && Upper(attribute->GetValue().Text()).Equals(name)) return quest;
    }
    return nullptr;
}

// Calls visit(action element, its name) for every action of the quest: the first child element named
// "action" and every element after it.
template <class Visit>
void ForEachAction(XML::XMLElement* quest, Visit visit) {
    XML::XMLElement* action = quest->NextNamedChildElement(nullptr, "action");
    for (; action; action = quest->NextChildElement(action)) {
        // The name leads to the script, so an element without one is skipped.
        XML::XMLAttribute* name = action->FindAttribute("name");
        if (name) visit(action, name->GetValue());
    }
}

String LocationOf(XML::XMLElement* action) {
    XML::XMLElement* location = action->NextNamedChildElement(nullptr, "location");
    const int count = location ? location->GetChildCount() : 0;
    // The first text node is the answer; nodes of other types before it are passed over. Without a
    // location element the count is 0 and the result is empty.
    for (int i = 0; i < count; ++i) {
        XML::XMLNode* child = location->GetChild(i);
        if (child->GetType() == XML::XMLNode::TEXT) return child->GetValue();
    }
    return String();
}

// An action of a location the game cannot enter waits for ever: said, and kept as the file gives it.
void WarnOfUnknownLocation(const String& quest, const String& action, const String& location) {
    LocationManager* locations = Root::GetLocationManager();
    if (!locations || locations->CanLoadLocation(location.Text())) return;
    LogError(
        "QuestManager2::StartQuest: quest '%s', action '%s': '%s' is no location of the game; the action "
        "waits for it\n",
        quest.Text(), action.Text(), location.Text());
}

String CurrentLocation() {
    LocationManager* locations = Root::GetLocationManager();
    return locations ? locations->currentSystemName : String();
}

}  // namespace

int32_t Quest::questActionRunning = 0;

QuestHost& QuestHost::Get() {
    return *g_questHost;
}

void QuestHost::Install(QuestHost* host) {
    // The pointer is never null after this, which lets Get return a reference without a check.
    g_questHost = host ? host : &g_defaultQuestHost;
}

void Quest::SetNames(const char* quest, const char* location, const char* action) {
    m_questName = Upper(quest);
    m_location = Upper(location);
    m_actionName = Upper(action);
}

String Quest::ScriptPath() const {
    // Quest "Rescue" with action "Dock" gives DATA\Scripts\Quests\RESCUE\DOCK.script, since
    // SetNames upper-cased both. The names go into the path as they are, which is why LoadState
    // checks the ones it reads.
    String path("DATA\\Scripts");
    path.AppendFormat("\\Quests\\%s\\%s.script", m_questName.Text(), m_actionName.Text());
    return path;
}

int Quest::IsInLocation() const {
    // Only the current name is converted. m_location has to be upper-cased already: SetNames sees
    // to that, and LoadState takes it as it was saved.
    return Upper(CurrentLocation().Text()).Equals(m_location);
}

int Quest::Start() {
    if (!IsInLocation()) return 0;
    const String path = ScriptPath();
    // The file has to run before ACTION_INIT is called, because every action's script uses the
    // same function names and the call reaches the ones loaded last. Each early return leaves the
    // running flag untouched.
    if (!ScriptParam::HasBackend() || !CrewHooks::Get().ExecuteScriptFile(path.Text())) return 0;
    if (!CallActionFunction("ACTION_INIT")) return 0;
    questActionRunning = 1;
    return 1;
}

int Quest::ReloadScript() {
    if (!IsInLocation()) return 0;
    const String path = ScriptPath();
    // The running flag is not touched, so the value read by LoadState stands.
    return ScriptParam::HasBackend() ? CrewHooks::Get().ExecuteScriptFile(path.Text()) : 0;
}

int Quest::Finish() {
    // The location is not tested here, unlike in Start and LeaveLocation. When the script refuses,
    // the flag stays set.
    if (!CallActionFunction("ACTION_FINI")) return 0;
    questActionRunning = 0;
    return 1;
}

int Quest::LeaveLocation() {
    // An action waiting for another place must not get the call: the functions loaded at that
    // moment need not be its own.
    if (!IsInLocation()) return 0;
    if (!CallActionFunction("ACTION_LEAVELOCATION")) return 0;
    questActionRunning = 0;
    return 1;
}

int Quest::SaveState(OutputStream& stream) {
    int ok = WriteInt32(stream, m_kind);
    // The write stands left of ok, so it happens even after an earlier failure and the result
    // still remembers that failure. Turning the operands round would skip the remaining fields.
    ok = m_questName.WriteToStream(stream) && ok;
    ok = m_location.WriteToStream(stream) && ok;
    ok = m_actionName.WriteToStream(stream) && ok;
    return WriteInt32(stream, questActionRunning) && ok;
}

int Quest::LoadState(InputStream& stream) {
    int ok = ReadInt32(stream, m_kind);
    // Here ok comes first, so reading stops at the first failure; fields read before it keep their
    // new values.
    ok = ok && m_questName.ReadFromStream(stream);
    ok = ok && m_location.ReadFromStream(stream);
    ok = ok && m_actionName.ReadFromStream(stream);
    return ok && ReadInt32(stream, questActionRunning);
}

QuestManager2::QuestManager2() {
    LoadQuestsDocument();
}

// Defined here because the header only declares XMLDocument, and unique_ptr needs the complete
// type to delete it.
QuestManager2::~QuestManager2() = default;

void QuestManager2::LoadQuestsDocument() {
    auto document = std::make_unique<XML::XMLDocument>(kQuestsFile);
    if (document->LoadFile()) {
        m_questsDocument = std::move(document);
    } else {
        // A failed reload drops the earlier document too; StartQuest then finds no "Quests"
        // element and returns 0.
        m_questsDocument.reset();
        LogWrite("Quests.xml not loaded");
    }
}

QuestEvent* QuestManager2::CreateQuestAction() {
    // The casts to Quest in this file rely on the quest lists holding only objects made here.
    return new Quest();
}

String QuestManager2::GetCurrentQuestName() const {
    const EventList* quest = GetCurrentQuest();
    return quest ? quest->GetName() : String();
}

String QuestManager2::GetQuestLabel(const char* name) const {
    // Label names are compared exactly, with letter case, unlike quest names. Null stands for the
    // empty name, here and in the two methods below.
    const auto found = m_labels.find(name ? name : "");
    return found == m_labels.end() ? String() : String(found->second.c_str());
}

void QuestManager2::SetQuestLabel(const char* name, const char* text) {
    m_labels[name ? name : ""] = text ? text : "";
}

void QuestManager2::ClearQuestLabel(const char* name) {
    m_labels.erase(name ? name : "");
}

void QuestManager2::Clear() {
    ClearQuests();
    m_labels.clear();
}

void QuestManager2::ClearQuests() {
    for (auto& quest : m_quests) quest->Clear();
    m_quests.clear();
    m_pendingStarts.clear();
}

int32_t QuestManager2::StartQuest(const char* name) {
    auto quest = std::make_unique<EventList>(Upper(name));
    XML::XMLElement* quests = QuestsElement(m_questsDocument.get());
    if (!quests) {
        LogWrite("'Quests' element not found in Quests.xml");
        return 0;
    }
    XML::XMLElement* found = FindQuestElement(quests, quest->GetName());
    if (found) {
        std::set<std::string> seen;
        ForEachAction(found, [&](XML::XMLElement* action, const String& actionName) {
            const String location = LocationOf(action);
            WarnOfUnknownLocation(quest->GetName(), actionName, location);
            // An action is its script, found by the action's name: a second of the name runs the first's
            // again.
            if (!seen.insert(Upper(actionName.Text()).Text()).second)
                LogError(
                    "QuestManager2::StartQuest: quest '%s' has a second action '%s'; it runs the script of "
                    "the first again\n",
                    quest->GetName().Text(), actionName.Text());
            quest->Add(quest->GetName().Text(), location.Text(), actionName.Text());
        });
    }
    // An empty list is not queued: finishing an action is what moves the queue on, and a quest
    // without one would hold up those behind it. The answer is still 1, so a caller cannot tell
    // from it whether the quest was found.
    if (quest->GetCount() == 0) {
        LogError("QuestManager2::StartQuest: %s '%s' in %s; nothing starts\n",
                 found ? "there is no action in the quest" : "there is no quest", quest->GetName().Text(),
                 kQuestsFile);
        return 1;
    }
    m_quests.push_back(std::move(quest));
    // A quest that joins others waits for its turn in EndCurrentQuest. Outside the location state,
    // the first action waits for the next OnEnterLocation.
    if (m_quests.size() == 1 && QuestHost::Get().GetGameStateId() == kLocationState)
        OnEnterLocation(CurrentLocation().Text());
    return 1;
}

int32_t QuestManager2::OnEnterLocation(const char* location) {
    const String name = Upper(location);
    const auto pending = m_pendingStarts.find(name.Text());
    if (pending != m_pendingStarts.end()) {
        const std::string quest = pending->second;
        StartQuest(quest.c_str());
        m_pendingStarts.clear();
    }
    if (EventList* current = GetCurrentQuest()) {
        // The texts are loaded before the action starts, so they are in place when ACTION_INIT
        // runs.
        String folder("Quests\\");
        current->GetName().AppendTo(folder);
        QuestHost::Get().ReadLOCFiles(folder.Text());
        // Whether the action belongs here is decided in Quest::Start, which asks the location
        // manager and not the location parameter. The manager's current name must therefore be up
        // to date before this method is called.
        if (current->GetCount() > 0) current->CallFront();
        RemoveForeignEntries();
    }
    return 1;
}

void QuestManager2::DoneCurrentAction() {
    EventList* current = GetCurrentQuest();
    if (!current) {
        LogWrite(
            "QuestManager2::DoneCurrentAction() : \xed\xe5\xf2 \xf2\xe5\xea\xf3\xf9\xe5\xe3\xee "
            "\xea\xe2\xe5\xf1\xf2\xe0");
        return;
    }
    // Once the finished action is gone, index 0 is the next one.
    current->PopFront();
    if (current->GetCount() == 0) {
        EndCurrentQuest();
        return;
    }
    auto* action = static_cast<Quest*>(current->GetAt(0));
    // If action A belongs to one location and B to another, finishing A leaves B in front without
    // starting it; OnEnterLocation does that when the player arrives. Two actions in the same
    // location follow each other at once.
    if (action->GetLocation().Equals(Upper(CurrentLocation().Text()))) current->CallFront();
}

void QuestManager2::EndCurrentQuest() {
    // Needs at least one quest in the list.
    m_quests.front()->Clear();
    m_quests.erase(m_quests.begin());
    // Going through OnEnterLocation loads the next quest's texts as well as starting its action.
    // It also starts a quest that was chosen for this location in the meantime.
    if (!m_quests.empty() && QuestHost::Get().GetGameStateId() == kLocationState)
        OnEnterLocation(CurrentLocation().Text());
}

int32_t QuestManager2::LeaveLocation() {
    EventList* current = GetCurrentQuest();
    if (!current || current->GetCount() == 0) return 0;
    // The action stays at the front of the list whatever the script answers, so coming back to the
    // location starts it again from ACTION_INIT.
    return static_cast<Quest*>(current->GetAt(0))->LeaveLocation();
}

void QuestManager2::QuestChoice(const char* quest, const char* location) {
    // The quest name is not looked up here; a name unknown to Quests.xml is noticed only when the
    // location is entered and StartQuest runs.
    m_pendingStarts[Upper(location).Text()] = Upper(quest).Text();
}

int32_t QuestManager2::IsDeclaredAction(const char* quest, const char* action) const {
    // A missing document or "Quests" element passes through both helpers as null and ends as 0.
    XML::XMLElement* found = FindQuestElement(QuestsElement(m_questsDocument.get()), Upper(quest));
    if (!found) return 0;
    const String wanted = Upper(action);
    int32_t declared = 0;
    ForEachAction(found, [&](XML::XMLElement*, const String& name) {
        if (Upper(name.Text()).Equals(wanted)) declared = 1;
    });
    return declared;
}

int QuestManager2::SaveState(OutputStream& stream) {
    // The layout is quests, labels, pending starts and the reserved number, each group led by its
    // count. LoadState reads in this order, so both must change together.
    int ok = WriteInt32(stream, static_cast<int32_t>(m_quests.size()));
    for (auto& quest : m_quests) ok = quest->SaveState(stream) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(m_labels.size())) && ok;
    for (const auto& [key, text] : m_labels)
        ok = String(key.c_str()).WriteToStream(stream) && String(text.c_str()).WriteToStream(stream) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(m_pendingStarts.size())) && ok;
    for (const auto& [location, quest] : m_pendingStarts)
        ok = String(location.c_str()).WriteToStream(stream) && String(quest.c_str()).WriteToStream(stream) &&
             ok;
    return WriteInt32(stream, m_reserved) && ok;
}

int QuestManager2::LoadState(InputStream& stream) {
    // The old state is gone before the first read, so a failed load leaves whatever was read up to
    // the failure and not the earlier quests.
    Clear();
    LoadQuestsDocument();
    // Nothing is reserved ahead: a damaged count ends at the first read past the end.
    const auto fits = [](int32_t count) { return count >= 0; };
    int32_t count = 0;
    if (!ReadInt32(stream, count) || !fits(count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto quest = std::make_unique<EventList>();
        // The result is held back until the names are checked, so actions read before a failure
        // are tested too. An incomplete quest still joins the list before 0 is returned.
        const int ok = quest->LoadState(stream);
        // The names make the path of the script that runs: a name that would leave the quest's folder is
        // refused.
        for (int32_t a = 0; a < quest->GetCount(); ++a) {
            auto* action = static_cast<Quest*>(quest->GetAt(a));
            if (!IsPlainFileName(action->GetQuestName().Text()) ||
                !IsPlainFileName(action->GetActionName().Text())) {
                LogError("QuestManager2: the saved action '%s' of the quest '%s' is no plain file name\n",
                         Excerpt(action->GetActionName().Text()).Text(),
                         Excerpt(action->GetQuestName().Text()).Text());
                // Only this quest is discarded; those read before it stay in the list.
                quest->Clear();
                return 0;
            }
        }
        m_quests.push_back(std::move(quest));
        if (!ok) return 0;
    }
    if (!ReadInt32(stream, count) || !fits(count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String key, text;
        if (!key.ReadFromStream(stream) || !text.ReadFromStream(stream)) return 0;
        // Assignment means that a key occurring twice keeps the later text.
        m_labels[key.Text()] = text.Text();
    }
    if (!ReadInt32(stream, count) || !fits(count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String location, quest;
        if (!location.ReadFromStream(stream) || !quest.ReadFromStream(stream)) return 0;
        m_pendingStarts[location.Text()] = quest.Text();
    }
    return ReadInt32(stream, m_reserved);
}

int QuestManager2::OnAfterLoad() {
    EventList* current = GetCurrentQuest();
    if (!current) return 1;
    String folder("Quests\\");
    current->GetName().AppendTo(folder);
    QuestHost::Get().ReadLOCFiles(folder.Text());
    // Running the file again brings back the functions that ACTION_FINI and ACTION_LEAVELOCATION
    // need. ReloadScript does nothing outside the action's location, so the current location has
    // to be restored first. Its result is not passed on: this method answers 1 either way.
    if (current->GetCount() > 0) static_cast<Quest*>(current->GetAt(0))->ReloadScript();
    RemoveForeignEntries();
    return 1;
}

void QuestManager2::RemoveForeignEntries() {
    // The host answers null when there is no game, and then there are no entries to remove.
    if (ScriptQuestList* entries = QuestHost::Get().GetQuestList()) entries->RemoveForeign();
}
