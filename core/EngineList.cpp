/*
 * Keeps an ordered list of untyped pointers in one vector, plus a cursor that serves only as a
 * shortcut for searches by value. Remove and AddUnique both go through Find, which tries the
 * cursor's place before walking from the head. Find uses the cursor without a range check, so each
 * method that changes the vector must also reset it.
 */
#include "core/EngineList.h"

#include <cstring>
#include <utility>

#include "core/InternedString.h"

EngineList::EngineList(EngineList&& other) noexcept : m_values(std::move(other.m_values)) {
    other.Clear();
}

EngineList& EngineList::operator=(EngineList&& other) noexcept {
    if (this != &other) {
        m_values = std::move(other.m_values);
        m_cursor = -1;
        other.Clear();
    }
    return *this;
}

int EngineList::InsertAt(int i, void* value) {
    m_cursor = -1;
    if (m_values.empty()) {
        m_values.push_back(value);
        return 1;
    }
    if (!InRange(i)) return 0;
    // The new value lands behind index i: X inserted at 0 into A, B gives A, X, B. Only Prepend
    // can put a value in front of a filled list.
    m_values.insert(m_values.begin() + i + 1, value);
    return 1;
}

int EngineList::Prepend(void* value) {
    m_values.insert(m_values.begin(), value);
    m_cursor = -1;
    return 1;
}

void EngineList::CopyFrom(const EngineList& other) {
    if (&other == this) return;
    m_values = other.m_values;
    m_cursor = -1;
}

void* EngineList::RemoveAt(int i) {
    if (!InRange(i)) return nullptr;
    void* value = m_values[static_cast<size_t>(i)];
    m_values.erase(m_values.begin() + i);
    m_cursor = -1;
    return value;
}

int EngineList::Find(void* value) const {
    // With duplicates this may not be the first place: in A, B, A with the cursor at 2, searching
    // A gives 2, not 0.
    if (m_cursor >= 0 && m_values[static_cast<size_t>(m_cursor)] == value) return m_cursor;
    for (size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value) return static_cast<int>(i);
    return -1;
}

int EngineList::Remove(void* value) {
    const int at = Find(value);
    if (at < 0) return 0;
    m_values.erase(m_values.begin() + at);
    m_cursor = -1;
    return value != nullptr;
}

int EngineList::AddUnique(void* value) {
    if (Find(value) >= 0) return 0;
    return Append(value);
}

int EngineList::Swap(int i, int j) {
    if (!InRange(i) || !InRange(j)) return 0;
    if (i == j) return 1;
    std::swap(m_values[static_cast<size_t>(i)], m_values[static_cast<size_t>(j)]);
    m_cursor = -1;
    return 1;
}

int EngineList::IndexOf(const InternedString& key) const {
    for (size_t i = 0; i < m_values.size(); ++i) {
        // A null value has no record to read the name from.
        if (!m_values[i]) continue;
        // The record's first member is an InternedString, which is one entry pointer.
        const void* handle;
        std::memcpy(&handle, m_values[i], sizeof handle);
        if (handle == key.Entry()) return static_cast<int>(i);
    }
    return -1;
}
