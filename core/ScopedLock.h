#pragma once
// The program's critical sections: re-entrant locks, held through ScopedLock. The screen log and the music
// streams share these helpers.
#include <mutex>

using CriticalSection = std::recursive_mutex;

// Holds a critical section from construction until Unlock or destruction.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection* section);
    ~ScopedLock() { Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    // Leaves the critical section (once; later calls do nothing).
    void Unlock();

private:
    CriticalSection* m_section;
};

// Deletes a critical section allocated on the heap and clears the pointer; null is ignored.
void DestroyCriticalSection(CriticalSection*& section);
