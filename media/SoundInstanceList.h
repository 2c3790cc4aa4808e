#pragma once
// Sound instances in order, oldest first, linked through the instances themselves: an instance leaves its
// list in constant time, as every shot and hit makes and ends one while a fleet's engines keep theirs. Each
// instance has one place for each kind of list, so it is in at most one list of a kind. The list never owns
// its instances. Main thread only.
#include <cstdint>

class SoundInstance;
class SoundInstanceList;

enum class SoundListKind : uint8_t {
    kOwner,      // the manager's created or playing list
    kPreloaded,  // the manager's preloaded list
    kFile,       // its cached file's list
};

// An instance's place in a list of one kind.
struct SoundListLink {
    SoundInstanceList* list = nullptr;
    SoundInstance* previous = nullptr;
    SoundInstance* next = nullptr;
};

class SoundInstanceList {
public:
    explicit SoundInstanceList(SoundListKind kind) : m_kind(kind) {}
    // Unlinks every instance left.
    ~SoundInstanceList() { Clear(); }
    SoundInstanceList(const SoundInstanceList&) = delete;
    SoundInstanceList& operator=(const SoundInstanceList&) = delete;

    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    SoundInstance* First() const { return m_first; }
    // The instance after this one of the list; null at the end.
    SoundInstance* Next(SoundInstance* instance) const;
    // The instance at index, walking from the first; null out of range.
    SoundInstance* GetAt(int index) const;
    // Appends the instance, first taking it off the list of this kind it is in.
    void Append(SoundInstance* instance);
    // 1 when the instance was in this list, and is no longer.
    int Remove(SoundInstance* instance);
    // 1 when an instance at that address is in the list; the address is only compared, so it may be stale.
    int Contains(const void* instance) const;
    // Unlinks every instance.
    void Clear();

private:
    SoundListLink& Link(SoundInstance* instance) const;

    SoundListKind m_kind;
    SoundInstance* m_first = nullptr;
    SoundInstance* m_last = nullptr;
    int m_count = 0;
};
