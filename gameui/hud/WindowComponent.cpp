/*
 * Keeps a window's components in one list that owns them and passes updates, refreshes, unloads
 * and events down that list in the order of insertion. The enabled flags are asked anew on each
 * pass, so a component can switch itself in or out between calls. Events have no such filter.
 */
#include "gameui/hud/WindowComponent.h"

WindowComponentHolder::~WindowComponentHolder() {
    m_components.DeleteAll();
}

int32_t WindowComponentHolder::ProcessInput(GUIEvent* event, int32_t withSelf) {
    int32_t taken = 0;
    for (int32_t i = 0; i < m_components.Count(); ++i) taken |= m_components.GetAt(i)->HandleEvent(event);
    if (withSelf) taken |= HandleEvent(event);
    return taken;
}

void WindowComponentHolder::Update(float dt) {
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        WindowComponent* component = m_components.GetAt(i);
        if (component->IsUpdateEnabled()) component->Update(dt);
    }
}

void WindowComponentHolder::Refresh() {
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        WindowComponent* component = m_components.GetAt(i);
        if (component->IsRefreshEnabled()) component->Refresh();
    }
}

void WindowComponentHolder::Unload() {
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        WindowComponent* component = m_components.GetAt(i);
        if (component->IsUnloadEnabled()) component->Unload();
    }
}

int32_t WindowComponentHolder::HandleEvent(GUIEvent* event) {
    int32_t taken = 0;
    for (int32_t i = 0; i < m_components.Count(); ++i)
        taken |= m_components.GetAt(i)->HandleEvent(event) ? 1 : 0;
    return taken;
}

WindowComponent* WindowComponentHolder::AddComponent(WindowComponent* component) {
    if (!component) return nullptr;
    m_components.Append(component);
    return component;
}

int32_t WindowComponentHolder::DeleteComponent(WindowComponent* component) {
    // Removal comes before the delete, so the list never holds a pointer to a destroyed component.
    // A component that is not in this list is left alive and stays with the caller.
    if (!component || !m_components.Remove(component)) return 0;
    delete component;
    return 1;
}
