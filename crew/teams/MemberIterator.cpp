/*
 * Moves an index through a list that may change between steps. Next and Prev repeat Step until
 * Accepts takes the entry or Step reports that the list has ended.
 */
#include "crew/teams/MemberIterator.h"

#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"

// With 3 entries, forward from 2 gives 3, which is outside and becomes kAfter. Forward from kAfter
// gives -1, also outside, so a finished walk stays finished; going back from kBefore likewise
// stays there.
bool MemberIterator::Step(bool forward) {
    const int32_t count = m_list ? m_list->Count() : 0;
    if (forward) {
        m_position = m_position == kBefore ? 0 : m_position + 1;
    } else {
        m_position = m_position == kAfter ? count - 1 : m_position - 1;
    }
    if (count > 0 && m_position >= 0 && m_position < count) return true;
    m_position = forward ? kAfter : kBefore;
    return false;
}

void MemberIterator::Next() {
    while (Step(true) && !Accepts(m_position)) {
    }
}

void MemberIterator::Prev() {
    while (Step(false) && !Accepts(m_position)) {
    }
}

GamePilot* SlotIterator::GetPilot() const {
    FlightMember* member = GetMember();
    return member ? member->GetPilot() : nullptr;
}

ShipCarcass* SlotIterator::GetShip() const {
    FlightMember* member = GetMember();
    return member ? member->GetShip() : nullptr;
}

bool LivePilotIterator::Accepts(int32_t index) {
    auto* member = static_cast<FlightMember*>(m_list->GetAt(index));
    return member && member->GetPilot();
}

bool ShipListIterator::Accepts(int32_t index) {
    auto* member = static_cast<FlightMember*>(m_list->GetAt(index));
    return member && member->GetShip();
}
