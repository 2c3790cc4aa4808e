/*
 * Holds an optional mutex for a scope; null locks nothing.
 */
#include "core/ScopedLock.h"

ScopedLock::ScopedLock(CriticalSection* section) : m_section(section) {
    if (m_section) m_section->lock();
}

void ScopedLock::Unlock() {
    if (!m_section) return;
    m_section->unlock();
    // The destructor also calls Unlock; null prevents a second release.
    m_section = nullptr;
}

void DestroyCriticalSection(CriticalSection*& section) {
    delete section;
    section = nullptr;
}
