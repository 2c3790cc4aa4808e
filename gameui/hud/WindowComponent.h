#pragma once
// Window components: a component owns one panel of a game window's layout, fills it from game data, rebuilds
// it when asked and answers the events of its controls and of its sibling components. The window keeps them
// in its first base, the holder, which forwards the frame's update, refreshes, unloads and events to all of
// them in the order they were added. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"

class GUIGameWindow;
struct GUIEvent;

// Codes of the events that components post to each other through their window.
enum WindowComponentEvent : int32_t {
    WCEVENT_CONTENTS_CHANGED = 0x6009,
    WCEVENT_OBJECT_SELECTED = 0x600A,
    WCEVENT_CATEGORY_CHANGED = 0x600B,
    WCEVENT_INVENTORY_SELECTED = 0x600C,
    WCEVENT_MONEY_CHANGED = 0x600E,
    WCEVENT_PERK_POINTS = 0x600F,
    WCEVENT_SHOW_PILOT = 0x6010,
    WCEVENT_PILOT_CLICKED = 0x6011,
    WCEVENT_APPLY_PERKS = 0x6012,
    WCEVENT_CANCEL_PERKS = 0x6013,
    WCEVENT_PERK_ENTERED = 0x6014,
    WCEVENT_PERK_LEFT = 0x6015,
};

class WindowComponent {
public:
    // panelName: the host panel in the window's layout inside which the component's panel lives.
    WindowComponent(const char* panelName, GUIGameWindow* owner) : m_panelName(panelName), m_owner(owner) {}
    virtual ~WindowComponent() = default;
    WindowComponent(const WindowComponent&) = delete;
    WindowComponent& operator=(const WindowComponent&) = delete;

    // Finds or creates the component's panel and controls; 1 when the component is usable.
    virtual int32_t Load() = 0;
    // Forgets the panels and the item descriptors.
    virtual void Unload() = 0;
    virtual void Update(float dt) = 0;
    // Rebuilds the items from the game data.
    virtual void Refresh() = 0;
    virtual int32_t IsUpdateEnabled() const { return 1; }
    virtual int32_t IsRefreshEnabled() const { return 1; }
    virtual int32_t IsUnloadEnabled() const { return 1; }
    // 0 stops the window stack handing the event on to the windows above; the base lets it go on.
    virtual int32_t HandleEvent(GUIEvent* event) { return 1; }

    GUIGameWindow* GetOwner() const { return m_owner; }
    const String& GetPanelName() const { return m_panelName; }

private:
    String m_panelName;
    GUIGameWindow* m_owner;
};

class WindowComponentHolder {
public:
    WindowComponentHolder() = default;
    // Deletes every component.
    virtual ~WindowComponentHolder();
    WindowComponentHolder(const WindowComponentHolder&) = delete;
    WindowComponentHolder& operator=(const WindowComponentHolder&) = delete;

    // Every component's HandleEvent, ORed; with withSelf also the window's own HandleEvent afterwards.
    virtual int32_t ProcessInput(GUIEvent* event, int32_t withSelf);
    // Update of every component whose update is enabled.
    virtual void Update(float dt);
    // Refresh of every component whose refresh is enabled.
    virtual void Refresh();
    // Unload of every component whose unload is enabled.
    virtual void Unload();
    // Every component is asked (none is skipped once one took it); 1 when any took it.
    virtual int32_t HandleEvent(GUIEvent* event);

    // Appends the component (owned from now on) and returns it; null adds nothing.
    WindowComponent* AddComponent(WindowComponent* component);
    // Takes the component out of the list and deletes it; 0 when it is not in the list.
    int32_t DeleteComponent(WindowComponent* component);
    int32_t GetComponentCount() const { return m_components.Count(); }
    WindowComponent* GetComponent(int32_t index) { return m_components.GetAt(index); }

private:
    EngineListOf<WindowComponent> m_components;
};
