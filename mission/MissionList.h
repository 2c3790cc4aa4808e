#pragma once
// The campaign's chain of missions, read from a mission database such as "DATA\GAME\Missions.xml": each
// mission's level, texts and pictures, what it requires and forbids, what follows it, and the news its end
// brings by the exit code it ended with. The list is the player's and is saved inside the player's part of a
// saved game; scripts set the current mission's exit code and the mission's end applies its exit news to the
// player's news journal.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/StoredVariable.h"
#include "crew/GamePlayer.h"

class NewsJournal;

// The exit code of a database text: empty and "MISSION_COMPLETED" 0, "MISSION_UNCOMPLETED" -1,
// "MISSION_EXITCODE1" to "MISSION_EXITCODE9" 1 to 9, "MISSION_EXISTS" and any other text -2.
int32_t ExitCodeOfText(const String& text);

// One record of a mission's lists (or the list's start news), by its element name.
class MissionRecord final : public VarStruct {
public:
    enum Kind : int32_t {
        kRequiredMission,
        kForbiddenMission,
        kStartNewsAdd,
        kStartNewsRemove,
        kStartNewsRemoveAll,
        kExitNewsAdd,
        kExitNewsRemove,
        kExitNewsRemoveAll,
        kKindCount,
    };
    static const char* ElementName(Kind kind);

    explicit MissionRecord(Kind kind);
    // The exit code from the child "exit_code" for the kinds that carry one (not ExitNewsRemoveAll).
    int OnParsed(XML::XMLElement* element) override;

    Kind GetKind() const { return m_kind; }

    StoredString name;  // "mission_name" of a required or forbidden mission, else "name"
    StoredInt exitCode;

private:
    Kind m_kind;
};

using MissionRecordList = std::vector<std::unique_ptr<MissionRecord>>;

class MissionDescription final : public VarStruct {
public:
    MissionDescription();
    // The name attribute (lower-cased) and the record lists.
    int OnParsed(XML::XMLElement* element) override;
    // The thirteen members, the name, then the record lists in the saved order.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

    const String& GetMissionName() const { return m_name; }
    MissionRecordList& Records(MissionRecord::Kind kind) { return m_records[kind]; }

    StoredString mission_path;
    StoredString short_name;
    StoredString short_description;
    StoredString description;
    StoredString mission_icon;
    StoredString splash_screen;
    StoredString starting_movie;
    StoredInt min_required;
    StoredInt mission_cost;
    StoredString next_mission;
    StoredInt exit_code;
    StoredInt mission_level;
    StoredString next_episode;

private:
    String m_name;
    MissionRecordList m_records[MissionRecord::kKindCount];
};

class MissionList final : public PlayerMissionList {
public:
    MissionList();
    ~MissionList() override;

    int32_t ReadFromFile(const char* fileName) override;
    int32_t IsFromFile(const char* fileName) const override;
    const Mission* GetCurrentMission() const override;
    int32_t SetCurrentMission(const char* name) override;
    void SetExitCode(int32_t code) override;
    void ApplyExitNews(int32_t exitCode) override;
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;

    // The database reader over the document's first element; ReadFromFile logs what made it fail.
    int32_t LoadExtraFromXML(XML::XMLElement* root);
    // The first mission of the name, without regard to the case of A to Z; null for an empty name.
    MissionDescription* FindMission(const char* name) const;
    // The exit news of the mission (its stored name) for the exit code, applied to the journal; 0 without
    // that mission.
    int32_t ApplyExitNews(const String& missionName, int32_t exitCode, NewsJournal* journal);

    MissionDescription* GetCurrent() const { return m_current; }
    int32_t GetHighestLevel() const { return m_highestLevel.Get(); }
    const std::vector<std::unique_ptr<MissionDescription>>& GetDescriptions() const { return m_descriptions; }
    MissionRecordList& StartNews(MissionRecord::Kind kind) { return m_startNews[kind]; }

private:
    // Says each news a record of the list names that the news database lacks.
    void WarnOfUnknownNews(const char* fileName) const;

    VarStruct m_members;
    StoredString m_fileName;
    StoredInt m_highestLevel;
    std::vector<std::unique_ptr<MissionDescription>> m_descriptions;
    MissionDescription* m_current = nullptr;
    MissionRecordList m_startNews[MissionRecord::kKindCount];
    mutable Mission m_view;
    // What the last LoadExtraFromXML found wrong; empty when it read the whole list.
    std::string m_parseError;
};
