/*
 * Passes messages from a host to its two components and then to its observers, where either
 * component can stop a message by answering 0. A host and its observers point at each other, and
 * both sides are updated together so that either may be destroyed first.
 */
#include "crew/teams/ComponentHost.h"

int32_t VarComponent::Post(ComponentMessage& message) {
    if (!m_owner) return 0;
    m_owner->HandleMessage(message);
    return m_owner->Forward(message);
}

ObserverLink::~ObserverLink() {
    if (!m_host) return;
    m_host->m_observers.Remove(this);
    m_host = nullptr;
}

ComponentHost::~ComponentHost() {
    while (!m_observers.IsEmpty()) {
        ObserverLink* observer = m_observers.GetAt(0);
        // With m_host null, ~ObserverLink skips its own Remove, so the entry is taken out only by
        // RemoveAt below.
        observer->m_host = nullptr;
        observer->OnHostGone();
        // OnHostGone may not touch the list (its host is gone), so the first node is still this observer's.
        m_observers.RemoveAt(0);
    }
    // Deletes through the owning pointers, because DetachComponents clears only the pair used for
    // messages.
    delete m_ownedFirst;
    delete m_ownedSecond;
}

void ComponentHost::AddObserver(ObserverLink& observer) {
    if (observer.m_host == this) return;
    // Leaving the old host first keeps an observer in one list at a time.
    if (observer.m_host) observer.m_host->m_observers.Remove(&observer);
    m_observers.Append(&observer);
    observer.m_host = this;
}

void ComponentHost::SetComponents(VarComponent* first, VarComponent* second) {
    m_first = m_ownedFirst = first;
    m_second = m_ownedSecond = second;
    if (first) first->SetOwner(this);
    if (second) second->SetOwner(this);
}

void ComponentHost::DetachComponents() {
    m_first = nullptr;
    m_second = nullptr;
}

int32_t ComponentHost::RunComponentsAndObservers(ComponentMessage& message) {
    if (m_first && !m_first->HandleMessage(message)) return 0;
    if (m_second && !m_second->HandleMessage(message)) return 0;
    // An observer may detach itself while it hears the message: the walk then stays at its index.
    for (int32_t i = 0; i < m_observers.Count(); ++i) {
        ObserverLink* observer = m_observers.GetAt(i);
        observer->OnMessage(message);
        // With A, B, C and B detaching at index 1, C moves to 1; stepping back lets the loop visit
        // it.
        if (m_observers.GetAt(i) != observer) --i;
    }
    return 1;
}

int32_t ComponentHost::HandleMessage(ComponentMessage& message) {
    return RunComponentsAndObservers(message);
}

int32_t GameObjectHost::HandleMessage(ComponentMessage& message) {
    if (!RunComponentsAndObservers(message)) return 0;
    Forward(message);
    return 1;
}
