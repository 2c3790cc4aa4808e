#pragma once
// The counted pointers read from a saved game that still wait for their objects: each record holds the
// pointer's slot and the UniqID of its target, and the table binds them once every object of the load exists.
// The game creates the one table when it initialises a game (g_PendingPointerTable) and deletes it with the
// game. Until world objects are built it only collects the records.
//
// Main thread only.
#include "core/EngineList.h"
#include "core/UniqID.h"

class GamePointer;

struct PendingPointer {
    GamePointer* slot = nullptr;
    UniqID id;
};

class PendingPointerTable {
public:
    PendingPointerTable() = default;
    ~PendingPointerTable();  // deletes the records
    PendingPointerTable(const PendingPointerTable&) = delete;
    PendingPointerTable& operator=(const PendingPointerTable&) = delete;

    // Appends {slot, id} at the end; the id is copied through UniqID::operator= (an invalid id is logged).
    void Add(GamePointer* slot, const UniqID& id);

    EngineListOf<PendingPointer>& GetRecords() { return m_records; }

private:
    EngineListOf<PendingPointer> m_records;
};

// The game's table; null while no game is initialised.
extern PendingPointerTable* g_PendingPointerTable;
