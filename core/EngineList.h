#pragma once
// The engine's list: a doubly linked list of untyped value pointers addressed by index. A cached cursor
// remembers the node last reached by index, so a loop that gets items 0, 1, 2, ... in turn costs one step per
// item, and the first and last items are reached directly. Every insertion, removal or swap resets the
// cursor. The list owns its nodes, never its values, except through DeleteAll. Even reads move the cursor:
// main thread only, and one reader at a time.
class InternedString;

class EngineList {
public:
    EngineList() = default;
    EngineList(const EngineList&) = delete;
    EngineList& operator=(const EngineList&) = delete;
    EngineList(EngineList&& other) noexcept;
    EngineList& operator=(EngineList&& other) noexcept;
    ~EngineList() { Clear(); }

    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Moves the cursor to index i; an index out of range leaves no cursor.
    void Seek(int i);
    // The value at index i; null when i is out of range.
    void* GetAt(int i);
    // Inserts value after the node at index i (on an empty list as the only node, whatever i is).
    // 0, and nothing inserted, when the list is not empty and i is out of range.
    int InsertAt(int i, void* value);
    // Inserts value at the end. Returns 1.
    int Append(void* value) { return InsertAt(m_count > 0 ? m_count - 1 : 0, value); }
    // Inserts value before the first node. Returns 1.
    int Prepend(void* value);
    // The last value; null when the list is empty.
    void* Last() const;
    // Clear, then appends every value of other in order (values are shared, not copied).
    void CopyFrom(const EngineList& other);
    // Unlinks the node at i and returns its value; null when i is out of range.
    void* RemoveAt(int i);
    // Removes the first node holding value (the cursor node is tested first). 1 when a node was removed and
    // value is not null.
    int Remove(void* value);
    int Contains(void* value);
    // Appends value unless a node already holds it; 1 when added.
    int AddUnique(void* value);
    // Exchanges the values at i and j; 0 when either index is out of range, 1 without change when i == j.
    int Swap(int i, int j);
    // Index of the first value, from the head, whose leading InternedString is key; -1 when none. For lists
    // of records whose first member is their InternedString name.
    int IndexOf(const InternedString& key) const;
    // Frees every node without touching the values.
    void Clear();
    // Destroys every value as a T (last first), then frees the nodes.
    template <class T>
    void DeleteAll();

private:
    struct Node {
        void* value;
        Node* next;
        Node* previous;
    };

    Node* Find(void* value);
    void Unlink(Node* node);
    void ResetCursor() {
        m_cursor = nullptr;
        m_cursorIndex = -1;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    Node* m_cursor = nullptr;
    int m_cursorIndex = -1;
};

template <class T>
void EngineList::DeleteAll() {
    for (Node* node = m_tail; node; node = node->previous) delete static_cast<T*>(node->value);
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
