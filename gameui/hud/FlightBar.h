#pragma once
// The column of flight cards on the in-flight screen: one card per flight that the player's group sees,
// except the player's own, with the leader's sign, the number of live ships and one icon per ship, allies
// first, then hostile flights, then neutral ones. A click slides a card out or in; with modifier keys a click
// orders the selected flights to attack or escort the flight, or moves the camera to it. The card and icon
// visuals come from "DATA\GUI\Dynamic\GWFlights.scr" and are kept for reuse. A pointer resting on a card for
// a second turns the camera to the flight until it leaves; Ctrl + Shift + click asks the ship information
// window about the flight's ships. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "gameui/hud/WindowComponent.h"
#include "world/GamePointer.h"

class FlightBarComponent;
class GUIComponent;
class GUIVisual;
class ShipCarcass;
class ShipFlight;

// One ship icon of a card.
struct FlightBarShipItem {
    GamePointer ship;
    GUIVisual* visual = nullptr;
};

class FlightBarItem {
public:
    enum Slide : int32_t { kOpen = 1, kHalfOpen = 2, kClosed = 3 };

    FlightBarItem(FlightBarComponent* component, GUIVisual* visual, ShipFlight* flight);
    // The card and its icons go back to the pool, hidden.
    ~FlightBarItem();
    FlightBarItem(const FlightBarItem&) = delete;
    FlightBarItem& operator=(const FlightBarItem&) = delete;

    void RebuildShips();
    // The card's width follows its icons; its Left its slide state.
    void Layout();
    void LayoutShips();
    // 0 when the card should go (no flight, no live ship left). A hover time that runs out without Shift
    // held starts the preview.
    int32_t Update(float dt);
    void SetSlide(int32_t state);
    // The camera looks at the flight's live ships (not while the map is shown, nor when the camera already
    // follows the leader); EndPreview gives the camera back.
    void Preview();
    void EndPreview();
    // The pointer came onto the card (the hover time starts) or left it (a preview ends).
    void OnPointerEnter();
    void OnPointerLeave();
    float GetHoverTimer() const { return m_hoverTimer; }
    // The card whose flight the camera looks at; null when none.
    static FlightBarItem* GetPreviewed() { return s_previewed; }

    ShipFlight* GetFlight() const;
    GUIVisual* GetVisual() const { return m_visual; }
    int32_t GetSlide() const { return m_slide; }
    int32_t GetShipItemCount() const { return static_cast<int32_t>(m_ships.size()); }
    // The flight's relation to the player's group times 100 (0 neutral, 1 hostile, 2 allied).
    int32_t GetRelationWeight() const;

private:
    void UpdateCount();

    static inline FlightBarItem* s_previewed = nullptr;

    GUIVisual* m_visual;
    float m_hoverTimer = 0.0f;
    int32_t m_slide = kClosed;
    std::vector<std::unique_ptr<FlightBarShipItem>> m_ships;
    FlightBarComponent* m_component;
    GamePointer m_flight;
};

class FlightBarObserver;

class FlightBarComponent final : public WindowComponent {
public:
    enum Flags : int32_t { kRebuild = 1, kRecolour = 2 };

    explicit FlightBarComponent(GUIGameWindow* owner);
    ~FlightBarComponent() override;

    int32_t Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Refresh() override { Rebuild(); }

    void Rebuild();
    void Recolour();
    void Relayout();
    FlightBarItem* AddFlight(ShipFlight* flight);
    // A ship icon under the card (a pooled one when free).
    GUIVisual* TakeVisual(const char* name, GUIComponent* parent);
    void ReleaseVisual(GUIVisual* visual);
    // Every card open (on) or closed.
    void SlideAll(int32_t open);

    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
    FlightBarItem* GetItem(int32_t i) const { return m_items[static_cast<size_t>(i)].get(); }
    FlightBarItem* FindItem(GUIComponent* visual) const;
    void SetFlags(int32_t bits) { m_flags |= bits; }
    GUIVisual* GetListPanel() const { return m_listPanel; }

    static void OnClickThunk(void* userData, GUIComponent* component);
    static void OnRightClickThunk(void* userData, GUIComponent* component);
    static void OnDoubleClickThunk(void* userData, GUIComponent* component);
    static void OnEnterThunk(void* userData, GUIComponent* component);
    static void OnLeaveThunk(void* userData, GUIComponent* component);

private:
    int32_t m_flags = 0;
    // Every visual the bar made; a free one is hidden and has no owner.
    std::vector<GUIVisual*> m_pool;
    std::vector<std::unique_ptr<FlightBarItem>> m_items;
    GUIVisual* m_listPanel = nullptr;
    std::unique_ptr<FlightBarObserver> m_observer;
};
