#pragma once
// The identity of a game object within a running game: one unsigned 32-bit number, 0 for "no id". Saved
// games, stored locations, scripts and counted pointers refer to objects by it, never by address.
//
// New ids come from one process-wide counter that starts at 1. Every id read back or copied pushes the
// counter past itself, so fresh ids never collide with loaded ones; values of 2147483646 or more are invalid
// for ids and for the counter and are reported. The counter only grows during a run.
//
// Main thread only.
#include <cstdint>
#include <map>

// The table of a stored location being read back: while the switch is on, stored ids are translated to fresh
// ones, each the same on every sight. The location manager holds it.
struct UniqIDRemapTable {
    int32_t m_remapSwitch = 0;
    std::map<uint32_t, uint32_t> m_remapTable;
};

class UniqID {
public:
    static constexpr uint32_t kLimit = 2147483646u;

    UniqID() = default;  // no id
    UniqID(const UniqID& other) { *this = other; }
    // Copies the value (0 included) and raises the counter past it; an invalid value or counter is logged and
    // the counter is left alone.
    UniqID& operator=(const UniqID& other);

    uint32_t Get() const { return m_value; }
    bool operator==(const UniqID& other) const { return m_value == other.m_value; }

    // For ids read back (scripts, stored variables, files): 0 leaves this id as it is; any other value is
    // taken and raises the counter past it, or, when it or the counter is invalid, is taken with a logged
    // error.
    void InitFromExistUniqID(uint32_t value);
    // Takes a fresh id from the counter.
    void Generate();

    // Translates a stored id while a stored location is read back: unchanged when the table's remap switch is
    // off (or there is no table); otherwise the id's new id, drawn from the counter on first sight. 0 stays
    // 0.
    static uint32_t Remap(uint32_t id, UniqIDRemapTable* table);
    // The location manager's table, which the world library installs; without a source stored ids are not
    // translated.
    using RemapTableSource = UniqIDRemapTable* (*)();
    static void SetRemapTableSource(RemapTableSource source);
    // Remap with the installed source's table.
    static uint32_t RemapStored(uint32_t id);

    // The counter: the next fresh id.
    static uint32_t GetNextValue();
    // Tests: sets the counter.
    static void SetNextValueForTests(uint32_t value);

private:
    static void RaiseCounterPast(uint32_t value, const char* operation);

    uint32_t m_value = 0;
};
