#pragma once
// The engine's list: untyped value pointers addressed by index, in one block of memory. The list remembers
// the index last reached by index (its cursor): a removal by value tests the value there first. Every
// insertion, removal or swap forgets it. The list never owns its values, except through DeleteAll. Even reads
// move the cursor: main thread only, and one reader at a time.
#include <cstddef>
#include <vector>

class InternedString;

class EngineList {
public:
    EngineList() = default;
    EngineList(const EngineList&) = delete;
    EngineList& operator=(const EngineList&) = delete;
    EngineList(EngineList&& other) noexcept;
    EngineList& operator=(EngineList&& other) noexcept;
    ~EngineList() = default;

    int Count() const { return static_cast<int>(m_values.size()); }
    bool IsEmpty() const { return m_values.empty(); }

    // Moves the cursor to index i; an index out of range leaves no cursor.
    void Seek(int i) { m_cursor = InRange(i) ? i : -1; }
    // The value at index i; null when i is out of range.
    void* GetAt(int i) {
        Seek(i);
        return m_cursor >= 0 ? m_values[static_cast<size_t>(i)] : nullptr;
    }
    // Inserts value after the value at index i (on an empty list as the only value, whatever i is).
    // 0, and nothing inserted, when the list is not empty and i is out of range.
    int InsertAt(int i, void* value);
    // Inserts value at the end. Returns 1.
    int Append(void* value) {
        m_values.push_back(value);
        m_cursor = -1;
        return 1;
    }
    // Inserts value before the first one. Returns 1.
    int Prepend(void* value);
    // The last value; null when the list is empty.
    void* Last() const { return m_values.empty() ? nullptr : m_values.back(); }
    // Clear, then appends every value of other in order (values are shared, not copied).
    void CopyFrom(const EngineList& other);
    // Takes out the value at i and returns it; null when i is out of range.
    void* RemoveAt(int i);
    // Removes the first place holding value (the cursor's place is tested first). 1 when one was removed and
    // value is not null.
    int Remove(void* value);
    int Contains(void* value) { return Find(value) >= 0; }
    // Appends value unless the list already holds it; 1 when added.
    int AddUnique(void* value);
    // Exchanges the values at i and j; 0 when either index is out of range, 1 without change when i == j.
    int Swap(int i, int j);
    // Index of the first value, from the head, whose leading InternedString is key; -1 when none. For lists
    // of records whose first member is their InternedString name.
    int IndexOf(const InternedString& key) const;
    // Empties the list without touching the values.
    void Clear() {
        m_values.clear();
        m_cursor = -1;
    }
    // Destroys every value as a T (last first), then empties the list.
    template <class T>
    void DeleteAll();

private:
    bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_values.size(); }
    // The index of value, the cursor's first; -1 when none.
    int Find(void* value) const;

    std::vector<void*> m_values;
    int m_cursor = -1;
};

template <class T>
void EngineList::DeleteAll() {
    for (size_t i = m_values.size(); i > 0; --i) delete static_cast<T*>(m_values[i - 1]);
    Clear();
}

// The list of one value type: the same list, with typed access and DeleteAll of that type.
template <class T>
class EngineListOf : public EngineList {
public:
    // Typed, so that a derived object is stored as its T part.
    int Append(T* value) { return EngineList::Append(value); }
    T* GetAt(int i) { return static_cast<T*>(EngineList::GetAt(i)); }
    T* Last() const { return static_cast<T*>(EngineList::Last()); }
    T* RemoveAt(int i) { return static_cast<T*>(EngineList::RemoveAt(i)); }
    void DeleteAll() { EngineList::DeleteAll<T>(); }
};
