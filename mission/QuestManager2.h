#pragma once
// The running quests. A quest is a named, ordered list of actions declared in "\Data\Game\Quests.xml"; each
// action belongs to one location and has a script "DATA\Scripts\Quests\<quest>\<action>.script" whose
// functions ACTION_INIT, ACTION_FINI and ACTION_LEAVELOCATION run when the action starts, when the script
// reports it done and when the player leaves its location. The first running quest is the current quest and
// its first action the current action: it starts whenever the player is in (or enters) its location.
//
// The manager also keeps quest labels (named texts for scripts and game code) and the quests chosen to start
// when the player next enters a location. Its state is the body of the saved-game section
// "STREAMID_QuestManager2". Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventList.h"
#include "core/Serializable.h"
#include "core/String.h"

class ScriptQuestList;

namespace XML {
class XMLDocument;
}

// One action of a running quest.
class Quest final : public QuestEvent {
public:
    // Stores the three names, each upper-cased.
    void SetNames(const char* quest, const char* location, const char* action) override;
    // ACTION_FINI of the functions loaded last: 1 (and the running flag cleared) when it answers true.
    int Finish() override;
    // In the action's location only: its script runs and ACTION_INIT answers true (the running flag set): 1.
    int Start() override;
    // In the action's location only: the script runs again without ACTION_INIT (a loaded game); 1 when it
    // ran.
    int ReloadScript();
    // In the action's location only: ACTION_LEAVELOCATION answers true (the running flag cleared): 1.
    int LeaveLocation();

    // kind, quest, location and action names, then the running flag (which a load overwrites).
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    const String& GetQuestName() const { return m_questName; }
    const String& GetLocation() const { return m_location; }
    const String& GetActionName() const { return m_actionName; }

    // "DATA\Scripts\Quests\<quest>\<action>.script".
    String ScriptPath() const;

    // Set by a successful ACTION_INIT, cleared by a successful ACTION_FINI or ACTION_LEAVELOCATION.
    static int32_t questActionRunning;

private:
    // The current location's name, upper-cased, is this action's.
    int IsInLocation() const;

    String m_questName;
    String m_location;
    String m_actionName;
};

// What the quests ask of the game above them: its state and the quest's text tables. The game installs one;
// the defaults answer no state and read nothing.
class QuestHost {
public:
    virtual ~QuestHost() = default;
    static QuestHost& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(QuestHost* host);

    // The game's current state id (19 while a location is played).
    virtual int32_t GetGameStateId() const { return 0; }
    // Loads the text tables of the sub folder ("Quests\<quest>").
    virtual void ReadLOCFiles(const char* subFolder) {}
    // The game's quest entries; null without a game.
    virtual ScriptQuestList* GetQuestList() { return nullptr; }
};

class QuestManager2 final : public Storable {
public:
    static constexpr int32_t kLocationState = 19;

    // Loads Quests.xml.
    QuestManager2();
    ~QuestManager2() override;
    QuestManager2(const QuestManager2&) = delete;
    QuestManager2& operator=(const QuestManager2&) = delete;

    // The current quest's name (upper-cased); empty when there is none.
    String GetCurrentQuestName() const;
    EventList* GetCurrentQuest() const { return m_quests.empty() ? nullptr : m_quests.front().get(); }
    int32_t GetQuestCount() const { return static_cast<int32_t>(m_quests.size()); }
    EventList* GetQuest(int32_t index) const { return m_quests[index].get(); }

    // The label's text; empty when it is not set.
    String GetQuestLabel(const char* name) const;
    void SetQuestLabel(const char* name, const char* text);
    // Removes the label.
    void ClearQuestLabel(const char* name);

    // Forgets every quest, pending start and label (a new game, a load, the game's end).
    void Clear();
    // The same, keeping the labels.
    void ClearQuests();
    // Appends the quest of that name (any letter case) with its actions from Quests.xml; the only quest
    // running in a location starts its current action there. 0 only without a "Quests" element; a name that
    // Quests.xml does not hold is dropped silently.
    int32_t StartQuest(const char* name);
    // The script reports the current action done: ACTION_FINI runs, the next action (or quest) starts when it
    // belongs to the current location.
    void DoneCurrentAction();
    // The player is in the location: a quest chosen for it starts (every other choice is dropped), the
    // current quest's texts load, its current action starts when it belongs here, and the game's quest
    // entries of other quests go (those in state 2 stay). 1.
    int32_t OnEnterLocation(const char* location);
    // The player is about to leave the location: ACTION_LEAVELOCATION of the current action.
    int32_t LeaveLocation();
    // The quest starts when the player next enters the location (replacing an earlier choice for it).
    void QuestChoice(const char* quest, const char* location);
    // The pending choices: upper-cased location name to upper-cased quest name.
    const std::map<std::string, std::string>& GetPendingStarts() const { return m_pendingStarts; }

    // The section body. A load clears the manager and reloads Quests.xml first; the AND of every read. An
    // action whose quest or action name is no plain file name fails the load: those names make the path of
    // the script that runs.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // After a whole load: the current action's script is loaded again (without ACTION_INIT) and its texts,
    // and the game's quest entries of other quests go.
    int OnAfterLoad() override;

    // Whether Quests.xml declares the action (names compared without regard to letter case).
    int32_t IsDeclaredAction(const char* quest, const char* action) const;

    // The creator of actions for the quest lists, for the missions' start-up.
    static QuestEvent* CreateQuestAction();

private:
    void LoadQuestsDocument();
    void EndCurrentQuest();
    // The game's quest entries that belong to no other quest than the current one stay.
    void RemoveForeignEntries();

    std::map<std::string, std::string> m_labels;
    std::vector<std::unique_ptr<EventList>> m_quests;
    std::map<std::string, std::string> m_pendingStarts;
    std::unique_ptr<XML::XMLDocument> m_questsDocument;
    int32_t m_reserved = 0;
};
