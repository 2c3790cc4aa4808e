/*
 * Reads the campaign's missions from XML, keeps them in file order and stores them in saved games.
 * Parsing and loading both build new records and descriptions, whose constructors register the
 * members that the base class handles, while OnParsed adds what needs conversion. Save and Load
 * must walk the same sequence, since the stream holds counts and values in a fixed order. The
 * current mission is a bare pointer into the owned descriptions, so whatever clears them resets it
 * as well. Exit codes and exit news then work on those descriptions when a mission ends.
 */
#include "mission/MissionList.h"

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "mission/NewsJournal.h"
#include "mission/SavedCounts.h"

namespace {

// The least a saved record, description and list body take; zero-byte records count as one byte so that a
// damaged count stays bounded by the data.
constexpr int32_t kSavedStringBytes = 4;
constexpr int32_t kSavedStoredBytes = 12;
// Thirteen members of 12 bytes, 4 bytes for the name and eight empty record lists of one 4-byte
// count each: 156 + 4 + 32 = 192 bytes. A member or record kind added to the description changes
// this sum.
constexpr int32_t kSavedDescriptionBytes = 13 * kSavedStoredBytes + kSavedStringBytes + 8 * 4;

// The order in which a description saves its record lists.
constexpr MissionRecord::Kind kSavedOrder[] = {
    MissionRecord::kRequiredMission, MissionRecord::kForbiddenMission,   MissionRecord::kExitNewsAdd,
    MissionRecord::kExitNewsRemove,  MissionRecord::kExitNewsRemoveAll,  MissionRecord::kStartNewsAdd,
    MissionRecord::kStartNewsRemove, MissionRecord::kStartNewsRemoveAll,
};
// Save and Load of the list both walk this array, so its order is part of the saved layout. It
// also names the kinds that LoadExtraFromXML reads from the starting_news element.
constexpr MissionRecord::Kind kStartNewsKinds[] = {
    MissionRecord::kStartNewsAdd, MissionRecord::kStartNewsRemove, MissionRecord::kStartNewsRemoveAll};

// Only A to Z fold: names are compared the same way whatever the code page.
String Lowered(const char* text) {
    // A null text counts as empty, and bytes outside A to Z pass unchanged: "Mission_A1" becomes
    // "mission_a1".
    std::string name(text ? text : "");
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return String(name.c_str(), static_cast<int>(name.size()));
}

// The list's records from the element's children of the list's element name; 0 at the first that fails.
int ReadRecordList(XML::XMLElement* element, MissionRecord::Kind kind, MissionRecordList& list) {
    // The old records go first, so after a failure the list holds just those read before the bad
    // one.
    list.clear();
    const char* name = MissionRecord::ElementName(kind);
    for (XML::XMLElement* child = element->NextNamedChildElement(nullptr, name, 1); child;
         child = element->NextNamedChildElement(child, name, 1)) {
        auto record = std::make_unique<MissionRecord>(kind);
        if (!record->Parse(child)) return 0;
        list.push_back(std::move(record));
    }
    return 1;
}

// A failed write does not stop the loop; the bitwise and carries it into the result, so the caller
// learns of it at the end.
int SaveRecordList(OutputStream& stream, MissionRecordList& list) {
    int result = WriteInt32(stream, static_cast<int32_t>(list.size()));
    for (auto& record : list) result &= record->Save(stream);
    return result;
}

int LoadRecordList(InputStream& stream, MissionRecord::Kind kind, MissionRecordList& list) {
    list.clear();
    // A temporary record tells how many members its kind registers. A required mission has two and
    // so takes at least 24 bytes; kStartNewsRemoveAll has none, and the maximum with 1 below keeps
    // the size passed on above zero.
    const int32_t bytes = MissionRecord(kind).GetMemberCount() * kSavedStoredBytes;
    int32_t count = 0;
    if (!ReadSavedCount(stream, std::max(bytes, 1), count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<MissionRecord>(kind);
        if (!record->Load(stream)) return 0;
        list.push_back(std::move(record));
    }
    return 1;
}

}  // namespace

// An unknown text falls through to the same -2 as "MISSION_EXISTS", so a caller cannot tell a
// misspelt code from that one.
int32_t ExitCodeOfText(const String& text) {
    static const struct {
        const char* text;
        int32_t code;
    } kCodes[] = {
        {"", 0},
        {"MISSION_EXISTS", -2},
        {"MISSION_COMPLETED", 0},
        {"MISSION_UNCOMPLETED", -1},
        {"MISSION_EXITCODE1", 1},
        {"MISSION_EXITCODE2", 2},
        {"MISSION_EXITCODE3", 3},
        {"MISSION_EXITCODE4", 4},
        {"MISSION_EXITCODE5", 5},
        {"MISSION_EXITCODE6", 6},
        {"MISSION_EXITCODE7", 7},
        {"MISSION_EXITCODE8", 8},
        {"MISSION_EXITCODE9", 9},
    };
    for (const auto& entry : kCodes)
        if (text.EqualsText(entry.text)) return entry.code;
    return -2;
}

// The names are indexed by the kind's value, so they must stay in the order of the enum.
// kKindCount and values outside the range give an empty name.
const char* MissionRecord::ElementName(Kind kind) {
    static const char* const kNames[] = {"RequiredMission", "ForbiddenMission",   "StartNewsAdd",
                                         "StartNewsRemove", "StartNewsRemoveAll", "ExitNewsAdd",
                                         "ExitNewsRemove",  "ExitNewsRemoveAll"};
    return kind >= 0 && kind < kKindCount ? kNames[kind] : "";
}

// Registers just the members that the kind uses; their number also sets the least record size that
// LoadRecordList reckons with. A kind left to the default case has no members at all.
MissionRecord::MissionRecord(Kind kind) : exitCode(-1), m_kind(kind) {
    SetName(String(ElementName(kind)));
    switch (kind) {
        case kRequiredMission:
        case kForbiddenMission:
            AddMember(name, "mission_name");
            AddMember(exitCode, "");
            break;
        case kStartNewsAdd:
        case kStartNewsRemove:
            AddMember(name, "name");
            break;
        case kExitNewsAdd:
        case kExitNewsRemove:
            AddMember(exitCode, "");
            AddMember(name, "name");
            break;
        case kExitNewsRemoveAll:
            AddMember(exitCode, "");
            break;
        default:
            break;
    }
}

// The file gives the exit code as a word, so a temporary StoredString reads it and the converted
// number is stored: "MISSION_EXITCODE3" becomes 3. Kinds outside the test succeed without looking
// for the element.
int MissionRecord::OnParsed(XML::XMLElement* element) {
    if (m_kind != kRequiredMission && m_kind != kForbiddenMission && m_kind != kExitNewsAdd &&
        m_kind != kExitNewsRemove)
        return 1;
    StoredString text;
    text.SetName(String("exit_code"));
    if (!text.LoadFromXML(element)) return 0;
    exitCode.Set(ExitCodeOfText(text.Get()));
    return 1;
}

// kSavedDescriptionBytes counts these registrations, so its 13 has to change with them. A mission
// starts with exit code -1, the number of "MISSION_UNCOMPLETED".
MissionDescription::MissionDescription() : exit_code(-1) {
    SetName(String("MissionDescription"));
    AddMember(mission_path, "mission_path");
    AddMember(short_name, "short_name");
    AddMember(short_description, "short_description");
    AddMember(description, "description");
    AddMember(mission_icon, "mission_icon");
    AddMember(splash_screen, "splash_screen");
    AddMember(starting_movie, "starting_movie");
    AddMember(min_required, "min_required");
    AddMember(mission_cost, "mission_cost");
    AddMember(next_mission, "next_mission");
    AddMember(exit_code, "");
    AddMember(mission_level, "mission_level");
    AddMember(next_episode, "next_episode");
}

int MissionDescription::OnParsed(XML::XMLElement* element) {
    // A mission without a name attribute fails, and with it the reading of the whole list.
    XML::XMLAttribute* attribute = element ? element->FindAttribute("name") : nullptr;
    if (!attribute) return 0;
    // Lowered once here, so that FindMission has to fold only the name it is asked for.
    m_name = Lowered(attribute->GetValue().Text());
    // The lists are indexed by the kind itself. A kind without child elements simply gets an empty
    // list, which is no failure.
    for (int kind = 0; kind < MissionRecord::kKindCount; ++kind) {
        const auto recordKind = static_cast<MissionRecord::Kind>(kind);
        if (!ReadRecordList(element, recordKind, m_records[kind])) return 0;
    }
    return 1;
}

// Goes on after a failed write and reports it in the result, whereas Load stops at the first
// failure. Both must keep the same sequence.
int MissionDescription::Save(OutputStream& stream) {
    int result = VarStruct::Save(stream);
    result &= m_name.WriteToStream(stream);
    for (MissionRecord::Kind kind : kSavedOrder) result &= SaveRecordList(stream, m_records[kind]);
    return result;
}

int MissionDescription::Load(InputStream& stream) {
    if (!VarStruct::Load(stream) || !m_name.ReadFromStream(stream)) return 0;
    for (MissionRecord::Kind kind : kSavedOrder)
        if (!LoadRecordList(stream, kind, m_records[kind])) return 0;
    return 1;
}

MissionList::MissionList() : m_highestLevel(0) {
    m_members.AddMember(m_fileName, "");
    m_members.AddMember(m_highestLevel, "");
}

MissionList::~MissionList() = default;

int32_t MissionList::ReadFromFile(const char* fileName) {
    const char* name = fileName ? fileName : "";
    XML::XMLDocument document(name);
    if (!document.LoadFile()) {
        // The code is checked against the table's bounds before it indexes the error texts; one
        // outside them is logged with an empty text.
        const int32_t error = document.GetError();
        LogError("MissionList::ReadFromFile: %s cannot be read: %s\n", name,
                 error >= 0 && error < XML::XML_ERROR_COUNT ? XML::XMLErrorText[error] : "");
        return 0;
    }
    // A document without any element arrives as a null root, which the reader reports through
    // m_parseError like its other failures.
    if (!LoadExtraFromXML(document.NextChildElement(nullptr))) {
        LogError("MissionList::ReadFromFile: %s: %s\n", name, m_parseError.c_str());
        return 0;
    }
    // The list is kept, but a mission that leads to none of its missions ends the campaign there, and one
    // that leads to itself plays for ever.
    for (const auto& mission : m_descriptions) {
        // An empty next mission ends the campaign on purpose: FindMission returns null for it, and
        // neither message below is logged.
        const String& next = mission->next_mission.Get();
        const MissionDescription* following = FindMission(next.Text());
        if (!next.IsEmpty() && !following)
            LogError("MissionList::ReadFromFile: %s: the next mission '%s' of '%s' is none of the list's\n",
                     name, next.Text(), mission->GetMissionName().Text());
        if (following == mission.get())
            LogError(
                "MissionList::ReadFromFile: %s: the next mission of '%s' is itself: it plays again and "
                "again\n",
                name, mission->GetMissionName().Text());
    }
    WarnOfUnknownNews(name);
    // Reached only when the whole list was read; a failed read returns earlier and leaves the
    // stored file name as it was.
    m_fileName.Set(String(fileName));
    return 1;
}

void MissionList::WarnOfUnknownNews(const char* fileName) const {
    // The news database as the journal reads it; news it lacks never reach the player.
    NewsJournal news;
    // Without the news database no name can be judged, so nothing is logged.
    if (!news.LoadNews()) return;
    auto check = [&](const MissionRecordList& records, const char* owner) {
        for (const auto& record : records)
            if (!news.FindNews(record->name.Get().Text()))
                LogError("MissionList::ReadFromFile: %s: %s %s '%s' is no news of the news database\n",
                         fileName, owner, record->GetName().Text(), record->name.Get().Text());
    };
    // Start news can stand both in the list's own records and in each mission's. The kinds that
    // remove all news carry no name and are therefore not checked.
    for (MissionRecord::Kind kind : {MissionRecord::kStartNewsAdd, MissionRecord::kStartNewsRemove}) {
        check(m_startNews[kind], "starting_news");
        for (const auto& mission : m_descriptions)
            check(mission->Records(kind), mission->GetMissionName().Text());
    }
    for (const auto& mission : m_descriptions)
        for (MissionRecord::Kind kind : {MissionRecord::kExitNewsAdd, MissionRecord::kExitNewsRemove})
            check(mission->Records(kind), mission->GetMissionName().Text());
}

// A null name matches nothing, not even a list that has not been read from a file.
int32_t MissionList::IsFromFile(const char* fileName) const {
    return fileName && m_fileName.Get().EqualsText(fileName) ? 1 : 0;
}

int32_t MissionList::LoadExtraFromXML(XML::XMLElement* root) {
    // Each message is set before the test it explains, so an early return leaves the fitting
    // reason behind. Only a complete read clears it.
    m_parseError = "no root element";
    if (!root) return 0;
    XML::XMLElement* start = root->NextNamedChildElement(nullptr, "starting_news", 1);
    m_parseError = "no starting_news, or one of its records lacks a member";
    if (!start) return 0;
    for (MissionRecord::Kind kind : kStartNewsKinds)
        if (!ReadRecordList(start, kind, m_startNews[kind])) return 0;
    // Start news that fail above return before this point, with the former missions and the
    // current one still in place. From here on the old missions are gone, so the pointer to one of
    // them must go too.
    m_descriptions.clear();
    m_current = nullptr;
    // Counted from 0 for the error message: the third mission of the file is reported as 2.
    int index = 0;
    for (XML::XMLElement* element = root->NextNamedChildElement(nullptr, "MissionDescription", 1); element;
         element = root->NextNamedChildElement(element, "MissionDescription", 1), ++index) {
        auto mission = std::make_unique<MissionDescription>();
        if (!mission->Parse(element)) {
            m_parseError =
                "MissionDescription " + std::to_string(index) + " lacks its name, a member or a record's";
            return 0;
        }
        m_descriptions.push_back(std::move(mission));
    }
    m_parseError.clear();
    return 1;
}

// The stored names were lowered when parsed, so the asked name gets the same folding before the
// comparison. Of missions that share a name, the one listed first is found.
MissionDescription* MissionList::FindMission(const char* name) const {
    if (!name || !*name) return nullptr;
    const String lowered = Lowered(name);
    for (const auto& mission : m_descriptions)
        if (mission->GetMissionName().EqualsText(lowered.Text())) return mission.get();
    return nullptr;
}

// Copies the current mission into the single m_view and returns its address, so the next call
// overwrites what an earlier pointer shows. The number is the position in the list counted from 0,
// and a later change to the mission does not appear until the next call.
const PlayerMissionList::Mission* MissionList::GetCurrentMission() const {
    if (!m_current) return nullptr;
    m_view.shortName = m_current->short_name.Get();
    m_view.missionPath = m_current->mission_path.Get();
    m_view.nextMission = m_current->next_mission.Get();
    m_view.nextEpisode = m_current->next_episode.Get();
    m_view.exitCode = m_current->exit_code.Get();
    m_view.level = m_current->mission_level.Get();
    m_view.cost = m_current->mission_cost.Get();
    m_view.number = -1;
    for (size_t i = 0; i < m_descriptions.size(); ++i)
        if (m_descriptions[i].get() == m_current) m_view.number = static_cast<int32_t>(i);
    return &m_view;
}

// An unknown or empty name leaves no current mission, rather than keeping the former one.
int32_t MissionList::SetCurrentMission(const char* name) {
    m_current = FindMission(name);
    return m_current ? 1 : 0;
}

void MissionList::SetExitCode(int32_t code) {
    if (!m_current) return;
    m_current->exit_code.Set(code);
    // Any code but -1 counts as having reached the mission's level, and the maximum keeps the
    // value from falling. With a highest level of 4, a mission of level 6 raises it to 6 and one
    // of level 3 leaves it at 4.
    if (code != -1) m_highestLevel.Set(std::max(m_highestLevel.Get(), m_current->mission_level.Get()));
}

void MissionList::ApplyExitNews(int32_t exitCode) {
    if (m_current) ApplyExitNews(m_current->GetMissionName(), exitCode, PlayerNewsJournal());
}

int32_t MissionList::ApplyExitNews(const String& missionName, int32_t exitCode, NewsJournal* journal) {
    MissionDescription* mission = nullptr;
    for (const auto& candidate : m_descriptions)
        if (candidate->GetMissionName().EqualsText(missionName.Text())) {
            mission = candidate.get();
            break;
        }
    if (!mission) return 0;
    // The result answers whether the mission exists, so a missing journal still gives 1 and merely
    // applies nothing.
    if (!journal) return 1;
    // A record with exit code 0 applies to every ending. A mission that ends with 2 takes its
    // records for 2 and for 0, but not those for 1.
    auto applies = [exitCode](const MissionRecord& record) {
        return record.exitCode.Get() == exitCode || record.exitCode.Get() == 0;
    };
    // Clearing comes first, then the named removals, then the additions. In another order an
    // ending could remove the news it has just brought. One matching record is enough to clear,
    // hence the break.
    for (auto& record : mission->Records(MissionRecord::kExitNewsRemoveAll))
        if (applies(*record)) {
            journal->ClearPending();
            break;
        }
    for (auto& record : mission->Records(MissionRecord::kExitNewsRemove))
        if (applies(*record)) journal->RemoveEntry(record->name.Get().Text());
    // The journal adds a record of its own, not a name, so a name it cannot find is passed over.
    for (auto& record : mission->Records(MissionRecord::kExitNewsAdd))
        if (applies(*record))
            if (NewsRecord* news = journal->FindNews(record->name.Get().Text())) journal->AddEntry(news);
    return 1;
}

int MissionList::Save(OutputStream& stream) {
    int result = m_members.Save(stream);
    result &= WriteInt32(stream, static_cast<int32_t>(m_descriptions.size()));
    for (auto& mission : m_descriptions) result &= mission->Save(stream);
    // The current mission goes out by name, since a pointer means nothing in a later session; an
    // empty string stands for none.
    result &= (m_current ? m_current->GetMissionName() : String()).WriteToStream(stream);
    for (MissionRecord::Kind kind : kStartNewsKinds) result &= SaveRecordList(stream, m_startNews[kind]);
    // The highest level is also registered in m_members. Load reads this last copy too and lets it
    // decide, so dropping it on one side alone would break the layout.
    return result & WriteInt32(stream, m_highestLevel.Get());
}

// The former missions are dropped before anything is read, so a failure leaves the part loaded so
// far and not the old list.
int MissionList::Load(InputStream& stream) {
    m_descriptions.clear();
    m_current = nullptr;
    if (!m_members.Load(stream)) return 0;
    int32_t count = 0;
    if (!ReadSavedCount(stream, kSavedDescriptionBytes, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto mission = std::make_unique<MissionDescription>();
        if (!mission->Load(stream)) return 0;
        m_descriptions.push_back(std::move(mission));
    }
    String current;
    if (!current.ReadFromStream(stream)) return 0;
    // Finds the current mission again among the newly created ones. An empty or unmatched name
    // leaves none and is no failure.
    for (const auto& mission : m_descriptions)
        if (!current.IsEmpty() && mission->GetMissionName().EqualsText(current.Text())) {
            m_current = mission.get();
            break;
        }
    for (MissionRecord::Kind kind : kStartNewsKinds)
        if (!LoadRecordList(stream, kind, m_startNews[kind])) return 0;
    int32_t highest = 0;
    if (!ReadInt32(stream, highest)) return 0;
    m_highestLevel.Set(highest);
    return 1;
}
