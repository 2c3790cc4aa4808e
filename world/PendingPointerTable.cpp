/*
 * Collects one heap record per waiting pointer, in order of arrival, and deletes them with the
 * table.
 */
#include "world/PendingPointerTable.h"

PendingPointerTable* g_PendingPointerTable = nullptr;

PendingPointerTable::~PendingPointerTable() {
    m_records.DeleteAll();
}

void PendingPointerTable::Add(GamePointer* slot, const UniqID& id) {
    PendingPointer* record = new PendingPointer;
    record->slot = slot;
    record->id = id;
    m_records.Append(record);
}
