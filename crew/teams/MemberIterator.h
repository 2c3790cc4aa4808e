#pragma once
// Iterators over the member lists of teams, groups and flights. An iterator stands before the first entry
// (-1), on an entry (0 .. count-1) or after the last one (-2). A walk begins with Begin (made at -1 and moved
// once with Next), compares with End (-2) after every Next and stops when they are equal; Last is made at -2
// and moved once with Prev. Two iterators are equal when their positions are, whatever lists they walk.
//
// The filtered kinds step over the slots of a flight whose pilot (or ship) is missing or marked deleted;
// reading a slot goes through its counted pointers, so a deleted target is released on the way, and a member
// removed during the walk is never reached through a stale address: positions are indices, looked up anew at
// every step. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class FlightMember;
class GamePilot;
class ShipCarcass;

class MemberIterator {
public:
    static constexpr int32_t kBefore = -1;
    static constexpr int32_t kAfter = -2;

    explicit MemberIterator(EngineList* list = nullptr, int32_t position = kAfter)
        : m_list(list), m_position(position) {}
    virtual ~MemberIterator() = default;

    // The end sentinel.
    static MemberIterator End() { return MemberIterator(); }

    bool Equals(const MemberIterator& other) const { return m_position == other.m_position; }
    // -1 becomes 0, any other position grows by 1; outside the list (or on an empty list) -2. The filtered
    // kinds keep stepping while the entry fails their test.
    void Next();
    // -2 becomes count-1, any other position shrinks by 1; outside the list -1. Filtered like Next.
    void Prev();
    // Copies the position only.
    void Assign(const MemberIterator& other) { m_position = other.m_position; }

    int32_t GetPosition() const { return m_position; }
    EngineList* GetList() const { return m_list; }
    // The entry at the position; null before the first or after the last.
    void* GetEntry() const { return m_list && m_position >= 0 ? m_list->GetAt(m_position) : nullptr; }

protected:
    // Whether a walk stops at the entry of the index (the plain kind stops everywhere).
    virtual bool Accepts(int32_t index) { return true; }
    // Moves one place in the direction; false when the position left the list.
    bool Step(bool forward);

    EngineList* m_list;
    int32_t m_position;
};

// A walk over a list of counted pointers (a team's groups, a group's flights, the team manager's teams):
// skips nothing; Get reads a deleted target as null (releasing it) and a target of another class as null.
template <class T>
class PointerListIterator : public MemberIterator {
public:
    explicit PointerListIterator(EngineList* list = nullptr, int32_t position = kAfter)
        : MemberIterator(list, position) {}

    T* Get() const {
        auto* pointer = static_cast<GamePointer*>(GetEntry());
        return pointer ? pointer->GetAs<T>() : nullptr;
    }
};

// Walks over a flight's member slots.
class SlotIterator : public MemberIterator {
public:
    explicit SlotIterator(EngineList* members = nullptr, int32_t position = kAfter)
        : MemberIterator(members, position) {}
    FlightMember* GetMember() const { return static_cast<FlightMember*>(GetEntry()); }
    // The slot's live pilot and its live ship (null when missing or deleted).
    GamePilot* GetPilot() const;
    ShipCarcass* GetShip() const;
};

// Slots whose pilot is live.
class LivePilotIterator : public SlotIterator {
public:
    using SlotIterator::SlotIterator;

protected:
    bool Accepts(int32_t index) override;
};

// Slots whose pilot is live and flies a live ship.
class ShipListIterator : public SlotIterator {
public:
    using SlotIterator::SlotIterator;

protected:
    bool Accepts(int32_t index) override;
};

// A begin (at -1, moved once) or a last (at -2, moved back once) of any kind.
template <class Iterator>
Iterator BeginOf(EngineList* list) {
    Iterator walk(list, MemberIterator::kBefore);
    walk.Next();
    return walk;
}
template <class Iterator>
Iterator LastOf(EngineList* list) {
    Iterator walk(list, MemberIterator::kAfter);
    walk.Prev();
    return walk;
}
