#pragma once
// The purchases made while the perk-tree screen shows one pilot, newest first, so that they can be undone:
// one by one at the price paid, or all at once at the price the pilot's cost function names now. Dropping
// the records refunds nothing. Main thread only.
#include <cstdint>
#include <list>

#include "core/String.h"

class GamePilot;

class PropertyTransaction {
public:
    explicit PropertyTransaction(GamePilot* pilot) : m_pilot(pilot) {}

    // Buys the property for the pilot and records it with its cost; 1 when bought.
    int32_t Buy(const char* name);
    // Refunds the oldest record of the name at its recorded cost and drops it; the refund's result (0 for
    // no such record).
    int32_t Undo(const char* name);
    // Takes every purchase back, newest first, at the current cost.
    void UndoAll();
    void Clear() { m_records.clear(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_records.size()); }

private:
    struct Record {
        String name;
        int32_t cost = 0;
    };

    std::list<Record> m_records;  // newest first
    GamePilot* m_pilot;
};
