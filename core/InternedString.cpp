/*
 * Keeps the reference count behind name handles: the two ways in from text store whatever entry
 * the cache's Add returns, copies raise that entry's count directly, and Release lowers it.
 */
#include "core/InternedString.h"

#include <cstring>

#include "core/HashStringCache.h"

InternedString::InternedString(const char* text) {
    if (text && *text) m_entry = HashStringCache::Instance()->Add(text, static_cast<int>(std::strlen(text)));
}

InternedString InternedString::FromString(const String& text) {
    InternedString handle;
    if (!text.IsEmpty()) handle.m_entry = HashStringCache::Instance()->Add(text);
    return handle;
}

InternedString::InternedString(const InternedString& other) : m_entry(other.m_entry) {
    if (m_entry) ++m_entry->references;
}

InternedString& InternedString::operator=(const InternedString& other) {
    // Self-assignment must leave here: otherwise Release would null this handle and the next line
    // would copy that null back, losing the name.
    if (m_entry == other.m_entry) return *this;
    Release();
    m_entry = other.m_entry;
    if (m_entry) ++m_entry->references;
    return *this;
}

void InternedString::Release() {
    if (!m_entry) return;
    HashStringEntry* entry = m_entry;
    m_entry = nullptr;
    // The handle that takes the count to zero has the cache remove the entry.
    if (--entry->references <= 0) HashStringCache::Instance()->Remove(entry);
}

const InternedString& InternedString::Null() {
    static const InternedString null;
    return null;
}

const char* InternedString::Text() const {
    return m_entry ? m_entry->text.Text() : "";
}
const String& InternedString::ToString() const {
    return m_entry ? m_entry->text : String::Empty();
}
int InternedString::Length() const {
    return m_entry ? m_entry->text.Length() : 0;
}
