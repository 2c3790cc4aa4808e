#include "core/EngineList.h"

#include <cstring>
#include <utility>

#include "core/InternedString.h"

EngineList::EngineList(EngineList&& other) noexcept
    : m_head(std::exchange(other.m_head, nullptr)),
      m_tail(std::exchange(other.m_tail, nullptr)),
      m_count(std::exchange(other.m_count, 0)) {
    other.ResetCursor();
}

EngineList& EngineList::operator=(EngineList&& other) noexcept {
    if (this != &other) {
        Clear();
        m_head = std::exchange(other.m_head, nullptr);
        m_tail = std::exchange(other.m_tail, nullptr);
        m_count = std::exchange(other.m_count, 0);
        other.ResetCursor();
    }
    return *this;
}

void EngineList::Seek(int i) {
    if (i == m_cursorIndex) return;
    if (m_count == 0 || i < 0 || i > m_count - 1) {
        ResetCursor();
        return;
    }
    if (m_cursorIndex < 0 || m_cursorIndex > m_count - 1 || !m_cursor) {
        m_cursor = m_head;
        m_cursorIndex = 0;
    }
    if (i == 0) {
        m_cursor = m_head;
        m_cursorIndex = 0;
        return;
    }
    if (i == m_count - 1) {
        m_cursor = m_tail;
        m_cursorIndex = m_count - 1;
        return;
    }
    while (m_cursorIndex < i) {
        m_cursor = m_cursor->next;
        ++m_cursorIndex;
    }
    while (m_cursorIndex > i) {
        m_cursor = m_cursor->previous;
        --m_cursorIndex;
    }
}

void* EngineList::GetAt(int i) {
    Seek(i);
    return m_cursor ? m_cursor->value : nullptr;
}

int EngineList::InsertAt(int i, void* value) {
    Node* node = new Node{value, nullptr, nullptr};
    Seek(i);
    Node* at = m_cursor;
    ResetCursor();
    if (m_count == 0) {
        m_head = m_tail = node;
    } else if (!at) {
        delete node;
        return 0;
    } else {
        node->previous = at;
        node->next = at->next;
        if (at->next) {
            at->next->previous = node;
        } else {
            m_tail = node;
        }
        at->next = node;
    }
    ++m_count;
    return 1;
}

int EngineList::Prepend(void* value) {
    Node* node = new Node{value, m_head, nullptr};
    if (m_head) {
        m_head->previous = node;
    } else {
        m_tail = node;
    }
    m_head = node;
    ++m_count;
    ResetCursor();
    return 1;
}

void* EngineList::Last() const {
    return m_tail ? m_tail->value : nullptr;
}

void EngineList::CopyFrom(const EngineList& other) {
    if (&other == this) return;
    Clear();
    for (Node* node = other.m_head; node; node = node->next) Append(node->value);
}

void EngineList::Unlink(Node* node) {
    ResetCursor();
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        m_head = node->next;
    }
    if (node->next) {
        node->next->previous = node->previous;
    } else {
        m_tail = node->previous;
    }
    delete node;
    --m_count;
}

void* EngineList::RemoveAt(int i) {
    if (i < 0 || i >= m_count) return nullptr;
    Seek(i);
    void* value = m_cursor->value;
    Unlink(m_cursor);
    return value;
}

EngineList::Node* EngineList::Find(void* value) {
    if (m_cursor && m_cursor->value == value) return m_cursor;
    for (Node* node = m_head; node; node = node->next) {
        if (node->value == value) return node;
    }
    return nullptr;
}

int EngineList::Remove(void* value) {
    Node* node = Find(value);
    if (!node) return 0;
    Unlink(node);
    return value != nullptr;
}

int EngineList::Contains(void* value) {
    return Find(value) != nullptr;
}

int EngineList::AddUnique(void* value) {
    if (Find(value)) return 0;
    return Append(value);
}

int EngineList::Swap(int i, int j) {
    if (m_count == 0 || i < 0 || j < 0 || i >= m_count || j >= m_count) return 0;
    if (i == j) return 1;
    Seek(i);
    Node* a = m_cursor;
    Seek(j);
    std::swap(a->value, m_cursor->value);
    ResetCursor();
    return 1;
}

int EngineList::IndexOf(const InternedString& key) const {
    int index = 0;
    for (Node* node = m_head; node; node = node->next, ++index) {
        if (!node->value) continue;
        // The record's first member is an InternedString, which is one entry pointer.
        const void* handle;
        std::memcpy(&handle, node->value, sizeof handle);
        if (handle == key.Entry()) return index;
    }
    return -1;
}

void EngineList::Clear() {
    for (Node* node = m_tail; node;) {
        Node* previous = node->previous;
        delete node;
        node = previous;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
    ResetCursor();
}
