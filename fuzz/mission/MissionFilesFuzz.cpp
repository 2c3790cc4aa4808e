// Any text read as one of the mission files the game reads (the first byte picks which): the mission list of
// Missions.xml, the quests of Quests.xml, the news of News.xml, a quest's dialog file, PatrolStation.xml and
// Recruits.xml. Each is read as the game reads it and then used as the game uses it: every mission made
// current with its exit news, every quest started, every news entry received, the dialog's messages and
// answers walked, the patrol texts and the recruits' units read; what is saved of them is read back. Nothing
// may crash, hang or take memory beyond what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/XML.h"
#include "fuzz/FuzzSupport.h"
#include "mission/ManagerDialog.h"
#include "mission/MissionList.h"
#include "mission/NewsJournal.h"
#include "mission/PatrolStationDialog.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"

namespace {

// At most this many names are used from one input, so a long file stays quick.
constexpr size_t kMaxNames = 32;

const char* const kFiles[] = {"DATA/GAME/Missions.xml",      "DATA/GAME/Quests.xml",
                              "DATA/GAME/News.xml",          "DATA/Scripts/Quests/FUZZ/dialog.xml",
                              "DATA/GAME/PatrolStation.xml", "DATA/GAME/Recruits.xml"};

struct Setting {
    fuzzsupport::ScratchFolder scratch{"orvane_missionfuzz", {"DATA/GAME", "DATA/Scripts/Quests/FUZZ"}};
    Root root;
    Setting() { g_Root = &root; }
};

// The "name" attributes of the elements below the root, at any depth, in order.
void CollectNames(XML::XMLElement* element, std::vector<std::string>& names) {
    for (XML::XMLElement* child = element ? element->NextChildElement(nullptr) : nullptr;
         child && names.size() < kMaxNames; child = element->NextChildElement(child)) {
        if (XML::XMLAttribute* name = child->FindAttribute("name"))
            names.emplace_back(name->GetValue().Text());
        CollectNames(child, names);
    }
}

std::vector<std::string> NamesIn(const char* file) {
    XML::XMLDocument document(file);
    std::vector<std::string> names;
    if (document.LoadFile()) CollectNames(document.NextChildElement(nullptr), names);
    return names;
}

void ReadMissions(const char* file) {
    MissionList missions;
    if (!missions.ReadFromFile(file)) return;
    for (const auto& description : missions.GetDescriptions()) {
        missions.SetCurrentMission(description->GetMissionName().Text());
        missions.SetExitCode(1);
        missions.ApplyExitNews(1);
    }
    MemoryStream saved;
    if (!missions.Save(saved)) return;
    MissionList again;
    again.Load(saved);
}

void ReadQuests(const char* file) {
    QuestManager2 quests;
    for (const std::string& name : NamesIn(file)) {
        quests.StartQuest(name.c_str());
        quests.IsDeclaredAction(name.c_str(), name.c_str());
    }
    MemoryStream saved;
    if (!quests.SaveState(saved)) return;
    QuestManager2 again;
    again.LoadState(saved);
}

void ReadNews(const char* file) {
    NewsJournal journal;
    journal.LoadNews();
    for (const std::string& name : NamesIn(file)) journal.AddEntryByName(name.c_str());
    MemoryStream saved;
    if (!journal.Save(saved)) return;
    NewsJournal again;
    again.Load(saved);
}

void ReadDialog(const char* file) {
    ManagerDialog manager;
    if (!Dialog::LoadFromFile(file, &manager)) return;
    Dialog* dialog = manager.FindDialog(file);
    if (!dialog) return;
    Dialog::SetReplaceValue(dialog, "name", "value");
    for (const std::string& name : NamesIn(file)) {
        DialogMessage* message = dialog->FindMessage(name.c_str());
        if (!message) continue;
        for (int32_t i = 0; i < message->GetAnswerCount(); ++i) {
            DialogAnswer* answer = message->GetAnswer(i);
            for (int32_t j = 0; j < answer->GetAnswerToHideCount(); ++j)
                Dialog::SetAnswerVisibility(dialog, answer->GetAnswerToHide(j).Text(), 0);
        }
    }
    dialog->GetCurrentMessage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1 || size > (1 << 20)) return 0;
    const size_t kind = data[0] % std::size(kFiles);
    const std::string path = setting->scratch.Get() + "/" + kFiles[kind];
    if (!fuzzsupport::WriteFile(path, data + 1, size - 1)) return 0;
    switch (kind) {
        case 0:
            ReadMissions(kFiles[kind]);
            break;
        case 1:
            ReadQuests(kFiles[kind]);
            break;
        case 2:
            ReadNews(kFiles[kind]);
            break;
        case 3:
            ReadDialog(kFiles[kind]);
            break;
        case 4:
            PatrolStationDialog::Reset();
            PatrolStationDialog::LoadXML();
            break;
        default: {
            RecruitManager recruits;
            MemoryStream saved;
            if (recruits.SaveState(saved)) RecruitManager().LoadState(saved);
            break;
        }
    }
    return 0;
}
