/*
 * Keeps a doubly linked list whose links lie inside the instances: Link picks an instance's link
 * for this list's kind, and the other methods read and rewrite it, so one instance can sit in
 * lists of different kinds at once without any allocation.
 */
#include "media/SoundInstanceList.h"

#include "media/SoundInstance.h"

SoundListLink& SoundInstanceList::Link(SoundInstance* instance) const {
    return instance->m_links[static_cast<int>(m_kind)];
}

SoundInstance* SoundInstanceList::Next(SoundInstance* instance) const {
    return Link(instance).next;
}

SoundInstance* SoundInstanceList::GetAt(int index) const {
    if (index < 0) return nullptr;
    SoundInstance* instance = m_first;
    for (; instance && index > 0; --index) instance = Link(instance).next;
    return instance;
}

void SoundInstanceList::Append(SoundInstance* instance) {
    SoundListLink& link = Link(instance);
    // Without this the old neighbours would go on pointing at the instance. Appending one that is
    // already in this list moves it to the end.
    if (link.list) link.list->Remove(instance);
    link.list = this;
    link.previous = m_last;
    link.next = nullptr;
    if (m_last) {
        Link(m_last).next = instance;
    } else {
        m_first = instance;
    }
    m_last = instance;
    ++m_count;
}

int SoundInstanceList::Remove(SoundInstance* instance) {
    if (!instance) return 0;
    SoundListLink& link = Link(instance);
    if (link.list != this) return 0;
    if (link.previous) {
        Link(link.previous).next = link.next;
    } else {
        m_first = link.next;
    }
    if (link.next) {
        Link(link.next).previous = link.previous;
    } else {
        m_last = link.previous;
    }
    // Clears the link's list pointer too, so a second Remove returns 0 and leaves m_count alone.
    link = SoundListLink();
    --m_count;
    return 1;
}

int SoundInstanceList::Contains(const void* instance) const {
    for (SoundInstance* listed = m_first; listed; listed = Link(listed).next)
        if (listed == instance) return 1;
    return 0;
}

void SoundInstanceList::Clear() {
    while (m_first) Remove(m_first);
}
