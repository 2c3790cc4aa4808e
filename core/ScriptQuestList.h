#pragma once
// The game's table of quest entries, which mission scripts create and change (AddQuest, RemoveQuest,
// SetQuestState, GetQuestState) and the quest log window shows. The game owns one and saves it with the quest
// manager's section of a saved game.
//
// The lists own their entries: the destructor deletes them, and whoever empties a list outside this class
// deletes its entries through the list (DeleteAll), so no entry is left dangling. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/Serializable.h"
#include "core/String.h"

class ScriptQuestEntry : public Storable {
public:
    enum State : int32_t { kCompleted = 0, kFailed = 1, kNew = 2 };  // any other value is open

    // Stream form: state (int32), then title, name, description and owner in the String stream form.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t state = kNew;
    String title;        // localisation key of the quest's title
    String name;         // the entry's unique name
    String description;  // localisation key of its description
    String owner;        // the current quest's name when the entry was added, or empty
};

class ScriptQuestList : public Storable {
public:
    ScriptQuestList() = default;
    ~ScriptQuestList() override;  // deletes the entries of both lists
    ScriptQuestList(const ScriptQuestList&) = delete;
    ScriptQuestList& operator=(const ScriptQuestList&) = delete;

    // The first open entry named exactly so (null taken as the empty text); null when none.
    ScriptQuestEntry* Find(const char* name);
    int Contains(const char* name) { return Find(name) != nullptr; }
    // 0 when an entry of that name is open; otherwise appends a new open entry owned by the current quest; 1.
    int Add(const char* name, const char* title, const char* description, int32_t state);
    // Deletes every open entry whose state is not kNew and whose owner is not the current quest.
    void RemoveForeign();

    // Stream form: the open list's count (int32) and entries, then the second list's count and entries. The
    // AND of every transfer.
    int SaveState(OutputStream& stream) override;
    // 0 at once when the first count cannot be read. Otherwise the open list is emptied and the entries of
    // both counts are read and appended (the second list is not emptied first), a broken one too, each list
    // up to its first broken entry: the AND of every read.
    int LoadState(InputStream& stream) override;
    // Deletes the open list's entries (a saved game is about to be read).
    void ClearOpen();

    // The current quest's name, which the game installs from its quest manager; without a source entries
    // belong to no quest (the empty name).
    using QuestNameSource = String (*)();
    static void SetCurrentQuestNameSource(QuestNameSource source);

    EngineListOf<ScriptQuestEntry>& GetOpenList() { return m_open; }
    EngineListOf<ScriptQuestEntry>& GetSecondList() { return m_second; }

private:
    EngineListOf<ScriptQuestEntry> m_open;
    EngineListOf<ScriptQuestEntry> m_second;
};
