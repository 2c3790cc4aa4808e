#pragma once
// The player's own force on the in-flight screen: one flight panel per flight of the player's group that has
// a live ship, side by side, the mothership's flight first, each holding one pilot panel per pilot. A pilot
// panel shows the portrait, name, the armour and shield bars of the pilot's ship, warnings for empty weapon
// slots, the role button (the role menu "pmPilotMenu") and the pilot's special-action buttons; the
// mothership's pilot gets the larger base panel with the credits and the base name. The panel visuals come
// from "DATA\GUI\Dynamic\GWFlights.scr" and are kept for reuse. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ColorValue.h"
#include "core/String.h"
#include "gameui/hud/WindowComponent.h"
#include "world/GamePointer.h"

class FlightPanelEntry;
class FlightsPanelComponent;
class GamePilot;
struct GUIDragInfo;
struct GUIPoint;
class GUIButton;
class GUIComponent;
class GUIPopupMenu;
class GUIProgressBar;
class GUIText;
class GUIVisual;
class ShipCarcass;
class ShipFlight;
class SpecialButton;

// A reusable panel visual; a free slot keeps its visual hidden.
struct PanelSlot {
    GUIVisual* visual = nullptr;
    int32_t inUse = 0;
};

class PilotPanelComponent {
public:
    PilotPanelComponent(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot);
    // Frees the slot and hides its visual.
    virtual ~PilotPanelComponent();
    PilotPanelComponent(const PilotPanelComponent&) = delete;
    PilotPanelComponent& operator=(const PilotPanelComponent&) = delete;

    // The bars follow the ship's armour and energy.
    virtual void Update(float dt);
    // The group colour while the ship carries its selection mark, else "ColorGroupNoSelect".
    virtual void UpdateColour();
    virtual void UpdateStats() {}
    virtual void SetRole(int32_t role) {}
    virtual int32_t ShowSpecials() { return 0; }
    virtual void HideSpecials() {}
    virtual void RebuildSpecialButtons() {}

    GamePilot* GetPilot() const;
    // The pilot's live ship, or null.
    ShipCarcass* GetShip() const;
    GUIVisual* GetVisual() const { return m_slot ? m_slot->visual : nullptr; }
    FlightPanelEntry* GetEntry() const { return m_entry; }
    void SetEntry(FlightPanelEntry* entry);
    GUIProgressBar* GetArmourBar() const { return m_armourBar; }
    GUIProgressBar* GetShieldBar() const { return m_shieldBar; }

    static void OnClick(void* userData, GUIComponent* component);
    static void OnDoubleClick(void* userData, GUIComponent* component);

protected:
    GUIVisual* Find(const char* name) const;

    GamePointer m_pilot;
    FlightPanelEntry* m_entry;
    PanelSlot* m_slot;
    GUIProgressBar* m_armourBar = nullptr;
    GUIProgressBar* m_shieldBar = nullptr;
    String m_armourLabel;
    String m_shieldLabel;
    String m_armourText;
    String m_shieldText;
    // The figures the texts were made of: they are made again only when one changes.
    int32_t m_shown[4] = {-1, -1, -1, -1};
};

class PilotPanel final : public PilotPanelComponent {
public:
    PilotPanel(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot);
    ~PilotPanel() override;

    void Update(float dt) override;
    void UpdateColour() override;
    void UpdateStats() override;
    void SetRole(int32_t role) override;
    int32_t ShowSpecials() override;
    void HideSpecials() override;
    void RebuildSpecialButtons() override;

    GUIVisual* GetSpecialButtonsPanel() const { return m_specialButtons; }
    GUIButton* GetAssignButton() const { return m_assign; }
    int32_t GetSpecialButtonCount() const { return static_cast<int32_t>(m_buttons.size()); }
    SpecialButton* GetSpecialButton(int32_t i) const { return m_buttons[static_cast<size_t>(i)].get(); }

private:
    static void OnAssignClick(void* userData, GUIComponent* component);
    static void OnLeaveHangarClick(void* userData, GUIComponent* component);
    static void OnSpecialClick(void* userData, GUIComponent* component);
    static void OnRightClick(void* userData, GUIComponent* component);
    // A drag starts on a panel the flights panel knows, with a copy of the portrait; where it ends decides:
    // the screen itself splits the pilot off into a new flight, the mothership's panel sends the pilot's
    // flight to dock, another pilot's panel moves the pilot into that pilot's flight.
    static void OnBeginDrag(void* userData, GUIComponent* component, int* start, GUIPoint point,
                            GUIDragInfo* info);
    static void OnEndDrag(void* userData, GUIComponent* component, GUIComponent* target);

public:
    // A pilot of a flight of two or more leaves it for a new flight "Flight%d" of the player's group.
    void SplitToNewFlight();
    // The pilot's flight docks with the player's mothership.
    void DockFlight();
    // The pilot leaves its flight for the flight of the other panel's pilot (not one at base or flightless).
    void MoveToFlightOf(PilotPanelComponent& other);

private:
    GUIVisual* m_statGuns = nullptr;
    GUIVisual* m_statRockets = nullptr;
    GUIVisual* m_pilotImage = nullptr;
    GUIVisual* m_rankImage = nullptr;
    GUIButton* m_assign = nullptr;
    GUIButton* m_special = nullptr;
    GUIVisual* m_specialButtons = nullptr;
    std::vector<std::unique_ptr<SpecialButton>> m_buttons;
};

class MothershipPanel final : public PilotPanelComponent {
public:
    MothershipPanel(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot);
    void Update(float dt) override;

private:
    GUIText* m_credits = nullptr;
    GUIText* m_base = nullptr;
    int32_t m_shownCredits = -1;
};

class FlightPanelEntry {
public:
    FlightPanelEntry(ShipFlight* flight, FlightsPanelComponent* component, PanelSlot* slot, int32_t index);
    // Deletes the pilot panels, frees the slot and hides its visual.
    virtual ~FlightPanelEntry();
    FlightPanelEntry(const FlightPanelEntry&) = delete;
    FlightPanelEntry& operator=(const FlightPanelEntry&) = delete;

    // The panel's visual goes under the flight panel's.
    void AddPilotPanel(PilotPanelComponent* panel);
    // Places the flight panel at the running left position, its pilot panels inside it.
    void Layout(int32_t& left);
    void Update(float dt);
    ShipFlight* GetFlight() const;
    FlightsPanelComponent* GetComponent() const { return m_component; }
    GUIVisual* GetVisual() const { return m_slot ? m_slot->visual : nullptr; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetPilotPanelCount() const { return static_cast<int32_t>(m_panels.size()); }
    PilotPanelComponent* GetPilotPanel(int32_t i) const { return m_panels[static_cast<size_t>(i)].get(); }

private:
    GamePointer m_flight;
    FlightsPanelComponent* m_component;
    PanelSlot* m_slot;
    std::vector<std::unique_ptr<PilotPanelComponent>> m_panels;
    int32_t m_index;
};

class FlightsPanelObserver;

class FlightsPanelComponent final : public WindowComponent {
public:
    enum Flags : int32_t { kRebuild = 1, kColours = 2, kStats = 4 };

    explicit FlightsPanelComponent(GUIGameWindow* owner);
    ~FlightsPanelComponent() override;

    int32_t Load() override;
    void Unload() override;
    void Update(float dt) override;
    void Refresh() override { Rebuild(); }

    void Rebuild();
    void Layout();
    void UpdatePanels();
    void UpdateStats();
    FlightPanelEntry* AddFlight(ShipFlight* flight);
    PilotPanelComponent* AddPilot(FlightPanelEntry* entry, GamePilot* pilot);

    // The pilot panel whose visual is the given one or one of its ancestors.
    PilotPanelComponent* FindPilotPanel(GUIComponent* visual) const;
    FlightPanelEntry* FindEntry(int32_t index) const;
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
    FlightPanelEntry* GetEntry(int32_t i) const { return m_entries[static_cast<size_t>(i)].get(); }

    void ShowSpecials(int32_t on);
    int32_t GetShowSpecials() const { return m_showSpecials; }
    // Opens the role menu for the panel, or closes it when it is open for it.
    void OpenPilotMenu(PilotPanelComponent* panel);
    void ClosePilotMenu();
    void ChooseRole(int32_t role);
    PilotPanelComponent* GetMenuTarget() const { return m_menuTarget; }
    GUIPopupMenu* GetPilotMenu() const { return m_pilotMenu; }
    void SetFlags(int32_t bits) { m_flags |= bits; }
    int32_t GetFlags() const { return m_flags; }

private:
    static void OnMenuItem(void* userData, GUIComponent* component);
    static void OnMenuClosed(void* userData, GUIComponent* component);
    PanelSlot* TakeSlot(std::vector<std::unique_ptr<PanelSlot>>& slots, const char* name, int32_t front);
    // Takes the slots' visuals out of the screen's GUI window while it is still there.
    void DestroySlotVisuals();

    std::vector<std::unique_ptr<FlightPanelEntry>> m_entries;
    int32_t m_flags = 0;
    std::vector<std::unique_ptr<PanelSlot>> m_pilotSlots;
    std::vector<std::unique_ptr<PanelSlot>> m_flightSlots;
    std::unique_ptr<FlightsPanelObserver> m_observer;
    GUIPopupMenu* m_pilotMenu = nullptr;
    PilotPanelComponent* m_menuTarget = nullptr;
    int32_t m_showSpecials = 0;
    ColorValue m_highlightColour{1.0f, 1.0f, 0.0f, 1.0f};
    ColorValue m_normalColour{1.0f, 1.0f, 1.0f, 1.0f};
};

// The layout of the in-flight screen's dynamic panels.
constexpr const char* kFlightsLayout = "DATA\\GUI\\Dynamic\\GWFlights.scr";
// A visual of that name made from the dynamic layout under the parent; null (logged) when it cannot be.
GUIVisual* CreateFlightsVisual(const char* name, GUIComponent* parent);
// Whether a dragged component is an ordinary pilot panel or one of its parts (a drag may start on the
// portrait or a bar).
bool IsPilotPanelDrag(GUIComponent* dragged);
// The colour on the visual's texture rectangle; nothing without one.
void TintVisual(GUIVisual* visual, const ColorValue& colour);
