/*
 * Wraps the pilot's buying and refunding in a list of records, pushed at the front, which Undo
 * searches from the back and UndoAll empties from the front.
 */
#include "crew/PropertyTransaction.h"

#include "crew/GamePilot.h"

int32_t PropertyTransaction::Buy(const char* name) {
    if (!m_pilot) return 0;
    const int32_t cost = m_pilot->GetPropertyCost(name);
    if (!m_pilot->BuyProperty(name)) return 0;
    m_records.push_front(Record{String(name), cost});
    return 1;
}

int32_t PropertyTransaction::Undo(const char* name) {
    if (!name || !*name || !m_pilot) return 0;
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if (!record->name.EqualsText(name)) continue;
        const Record taken = *record;
        // A reverse iterator's base is the element after it, so next(record).base() is the record
        // itself; the copy outlives the erase.
        m_records.erase(std::next(record).base());
        return m_pilot->RefundProperty(taken.cost, taken.name.Text());
    }
    return 0;
}

void PropertyTransaction::UndoAll() {
    while (!m_records.empty()) {
        const Record taken = m_records.front();
        m_records.pop_front();
        if (m_pilot) m_pilot->RefundProperty(-1, taken.name.Text());
    }
}
