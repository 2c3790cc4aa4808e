/*
 * Takes the rescue pods out of the mothership's hold, splits their pilots into those with a bounty
 * and the rest, and plays a patrol dialog that pays the bounty when the player answers. Run drives
 * it in a fixed order: texts are loaded once into a shared cache, the hold is emptied and the
 * static totals filled, then DoDialog builds the messages from both. The reward is paid later,
 * from the answer's action, so the action object is a global that outlives Run.
 */
#include "mission/PatrolStationDialog.h"

#include <map>
#include <memory>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/XML.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "modules/LimitedModules.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ScriptParam.h"

namespace {

const char* const kPatrolFile = "\\Data\\Game\\PatrolStation.xml";

// The order must match kDialogKeys, because LoadXML fills list i from key i: kOkGreet is 3 and so
// is "OK_GREET". kListCount is then 11, the size of that array.
enum ListIndex : size_t {
    kFuckOff,
    kOkFuckOff,
    kGreet,
    kOkGreet,
    kGoodGuy,
    kOkGoodGuy,
    kBadGuySingle,
    kBadGuy,
    kOkBadGuy,
    kGoodBye,
    kOkGoodBye,
    kListCount,
};

// Texts are stored already localised, so they keep the language of the first load until Reset
// empties them.
struct PatrolTexts {
    int32_t loaded = 0;
    String speaker;
    std::vector<String> pilots;
    std::vector<String> lists[kListCount];
};

// Built on first use rather than at program start, and shared by loading, Run and DoDialog.
PatrolTexts& Texts() {
    static PatrolTexts texts;
    return texts;
}

PatrolRewardAction g_rewardAction;

// A random entry; the empty text for an empty list.
String Pick(const std::vector<String>& list) {
    if (list.empty()) return String();
    // The cast makes the division unsigned, so the index stays inside the list even for a negative
    // random number.
    return list[static_cast<size_t>(Random::Next()) % list.size()];
}

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

}  // namespace

// The element names under DIALOG in the XML file. DoDialog spells the same words again as message
// and answer names, but SURRENDER_BAD_GUY_SINGLE only supplies a text: its message is still named
// SURRENDER_BAD_GUY.
const char* const PatrolStationDialog::kDialogKeys[11] = {"PATROL_FUCKOFF_MSG",
                                                          "OK_FUCKOFF",
                                                          "PATROL_GREET_MSG",
                                                          "OK_GREET",
                                                          "SURRENDER_GOOD_GUY",
                                                          "OK_FOR_GOOD_GUY",
                                                          "SURRENDER_BAD_GUY_SINGLE",
                                                          "SURRENDER_BAD_GUY",
                                                          "OK_FOR_BAD_GUY",
                                                          "GOOD_BYE",
                                                          "OK_GOOD_BYE"};

// The totals of the last hand-over, counted in pilots and not in cargo items. HandOverPrisoners
// sets them and DoDialog reads them, so nothing may change them in between.
int32_t PatrolStationDialog::pirateCount = 0;
int32_t PatrolStationDialog::otherCount = 0;
int32_t PatrolStationDialog::rewardTotal = 0;

int PatrolRewardAction::OnAnswer(DialogAnswer*) {
    if (armed) PayReward();
    return 1;
}

// Without a player nothing is paid.
void PatrolRewardAction::PayReward() {
    if (GamePlayer* player = Player()) player->SetCredits(player->GetCredits() + reward);
}

// Clears the loaded flag too, so the next Run reads the file again. The action is overwritten in
// place, so an answer that still points to it stays valid.
void PatrolStationDialog::Reset() {
    Texts() = PatrolTexts();
    pirateCount = otherCount = rewardTotal = 0;
    g_rewardAction = PatrolRewardAction();
}

// Starts at the given element and goes on through its siblings of the same name, adding one
// localised text for each. An element without a child adds an empty text, which Pick can then
// choose; a null element adds nothing.
int PatrolStationDialog::ReadTextList(XML::XMLElement* element, std::vector<String>& list) {
    XML::XMLNode* parent = element ? element->GetParent() : nullptr;
    const String name = element ? String(element->GetName().Text()) : String();
    for (XML::XMLElement* entry = element; entry;
         entry = parent ? parent->NextNamedChildElement(entry, name.Text(), 1) : nullptr) {
        XML::XMLNode* first = entry->GetChildCount() > 0 ? entry->GetChild(0) : nullptr;
        const String text = first ? first->GetValue() : String();
        list.push_back(CrewHooks::Get().Localize(text.Text()));
    }
    return 1;
}

// The root must not be null. 0 means that DIALOG or the key is missing, and the list is then left
// as it was.
int PatrolStationDialog::ReadDialogTexts(XML::XMLElement* root, std::vector<String>& list, const char* key) {
    XML::XMLElement* dialog = root->NextNamedChildElement(nullptr, "DIALOG");
    XML::XMLElement* first = dialog ? dialog->NextNamedChildElement(nullptr, key) : nullptr;
    if (!first) return 0;
    return ReadTextList(first, list);
}

int PatrolStationDialog::LoadXML() {
    PatrolTexts& texts = Texts();
    if (texts.loaded) return 1;
    // Set before the file is opened, so it is read at most once until Reset, even when reading
    // fails.
    texts.loaded = 1;
    XML::XMLDocument document(kPatrolFile);
    if (!document.LoadFile()) {
        LogWrite("PatrolStation.xml not loaded\n");
        return 0;
    }
    XML::XMLElement* root = document.NextNamedChildElement(nullptr, "PatrolStation");
    if (!root) return 1;
    int ok = 1;
    XML::XMLElement* pilots = root->NextNamedChildElement(nullptr, "PILOTS");
    // A missing part makes the result 0, but the rest is still read.
    if (!pilots) ok = 0;
    ReadTextList(pilots, texts.pilots);
    for (size_t i = 0; i < kListCount; ++i)
        if (!ReadDialogTexts(root, texts.lists[i], kDialogKeys[i])) ok = 0;
    return ok;
}

// Without a player, mothership or hold the totals stay 0, and DoDialog then takes the branch
// without prisoners.
void PatrolStationDialog::HandOverPrisoners() {
    pirateCount = otherCount = rewardTotal = 0;
    GamePlayer* player = Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    GameModules::Inventory* hold = mothership ? mothership->GetCargo() : nullptr;
    // The index moves only past items that are not pods. A pod item is taken with its full count,
    // and the next item is then looked for at the same index.
    for (int32_t i = 0; hold && i < hold->GetItemCount();) {
        GameModules::InventoryItem* item = hold->GetItemAt(i);
        auto* pod = RTTI_cast<RescuePodModule>(item ? item->GetObject() : nullptr);
        if (!pod) {
            ++i;
            continue;
        }
        const String name = pod->GetPilotName();
        const int32_t count = item->GetCount();
        // The script function gets the pilot's name and the number of pods and gives the bounty
        // for one head.
        ScriptParam call(1, "CostOfHead", 2);
        call.PushString(name.Text());
        call.PushNumber(static_cast<float>(count));
        int32_t bounty = 0;
        if (call.Execute()) {
            bounty = call.GetInteger(1);
        } else {
            LogWrite("[ScriptSystem] Error! ScriptParam can't get number before executes script function!\n");
        }
        // A bounty of 0, also the value after a failed call, counts the pilots as ordinary
        // passengers. Three pods at 200 add 3 to pirateCount and 600 to rewardTotal.
        if (bounty != 0) {
            pirateCount += count;
            rewardTotal += bounty * count;
        } else {
            otherCount += count;
        }
        // The pilots go to the patrol: the pods are taken out and gone, their passengers with the patrol.
        AbstractModule* taken = hold->TakeObjectFromItem(item, count);
        if (auto* takenPod = RTTI_cast<RescuePodModule>(taken)) takenPod->ClearPilot();
        if (taken) taken->DeleteThis();
    }
}

void PatrolStationDialog::DoDialog() {
    PatrolTexts& texts = Texts();
    // The speaker given to Run wins; otherwise a pilot is picked once, so all messages of the
    // dialog carry the same name.
    const String speaker = texts.speaker.IsEmpty() ? Pick(texts.pilots) : texts.speaker;
    String picked[kListCount];
    for (size_t i = 0; i < kListCount; ++i) picked[i] = Pick(texts.lists[i]);
    std::map<std::string, String> values;
    String number;
    number.Format("%d", pirateCount);
    values["PIRATE_COUNT"] = number;
    number.Format("%d", rewardTotal);
    values["PIRATE_REWARD"] = number;
    // The singular text also serves a count of 0, when no answer leads to this message.
    const String surrender = Dialog::ExpandText(picked[pirateCount > 1 ? kBadGuy : kBadGuySingle], values);

    auto dialog = std::make_unique<Dialog>(String(kDialogName));
    // Adds a message with a single answer that leads to the next message; a null next becomes an
    // empty name, used for the closing messages.
    const auto add = [&](const char* messageName, const String& text, const char* answerName,
                         const String& answerText, const char* next) {
        auto* message = new DialogMessage(String(messageName));
        message->SetText(text);
        message->SetPilotName(speaker);
        auto* answer = new DialogAnswer(String(answerName));
        answer->SetText(answerText);
        answer->SetGoMessage(String(next ? next : ""));
        answer->multi_pass.Set(1);
        message->AddAnswer(answer);
        dialog->AddMessage(message);
        return answer;
    };
    if (pirateCount + otherCount != 0) {
        // Groups without pilots are skipped by the links. With 1 ordinary pilot and 2 pirates at
        // 500 the path is greeting, good guy, bad guy, good-bye, and the third answer pays 1000;
        // without pirates the good-guy answer goes straight to the good-bye.
        add("PATROL_GREET_MSG", picked[kGreet], "OK_GREET", picked[kOkGreet],
            otherCount != 0 ? "SURRENDER_GOOD_GUY" : "SURRENDER_BAD_GUY");
        if (otherCount != 0)
            add("SURRENDER_GOOD_GUY", picked[kGoodGuy], "OK_FOR_GOOD_GUY", picked[kOkGoodGuy],
                pirateCount != 0 ? "SURRENDER_BAD_GUY" : "GOOD_BYE");
        DialogAnswer* paid =
            add("SURRENDER_BAD_GUY", surrender, "OK_FOR_BAD_GUY", picked[kOkBadGuy], "GOOD_BYE");
        g_rewardAction.reward = rewardTotal;
        paid->SetAction(&g_rewardAction, 1);
        add("GOOD_BYE", picked[kGoodBye], "OK_GOOD_BYE", picked[kOkGoodBye], nullptr);
        dialog->SetStartMessage(String("PATROL_GREET_MSG"));
    } else {
        add("PATROL_FUCKOFF_MSG", picked[kFuckOff], "OK_FUCKOFF", picked[kOkFuckOff], nullptr);
        dialog->SetStartMessage(String("PATROL_FUCKOFF_MSG"));
    }
    dialog->deleteWhenFinished = 1;
    ManagerDialog* manager = Root::GetManagerDialog();
    Dialog* added = dialog.get();
    // Until the manager has accepted the dialog the unique_ptr owns it, so this return deletes it
    // with its messages.
    if (!manager || !manager->AddDialog(added)) {
        LogWrite("PatrolStationDialog::DoDialog() : %s\n",
                 Cp1251Literal("чтото несработало в ManagerDialog").Text());
        return;
    }
    // The manager holds the dialog from here on, so it must not be deleted here, even if the start
    // fails.
    dialog.release();
    if (!Dialog::Start(added, manager))
        LogWrite("PatrolStationDialog::DoDialog() : %s\n",
                 Cp1251Literal("чтото несработало в ManagerDialog").Text());
}

void PatrolStationDialog::Run(const char* speaker) {
    ManagerDialog* manager = Root::GetManagerDialog();
    Dialog* running = manager ? manager->FindDialog(kDialogName) : nullptr;
    // Checked before anything changes: a second run would reset the totals and the reward while
    // the first dialog is still open.
    if (running && !running->IsFinished()) {
        LogWrite("PatrolStationDialog::DoDialog() : %s\n",
                 Cp1251Literal("чтото несработало в ManagerDialog").Text());
        return;
    }
    Texts().speaker = String(speaker ? speaker : "");
    // Comes before the hand-over, so when loading reports a failure the prisoners stay in the
    // hold.
    if (!LoadXML()) return;
    g_rewardAction.armed = 1;
    HandOverPrisoners();
    DoDialog();
}
