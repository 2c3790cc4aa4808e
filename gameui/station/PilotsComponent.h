#pragma once
// The pilots of a team as a grid of up to six items (portrait, frame, rank, location and points): a click
// selects a pilot (the window and its perk tab then show that pilot), a pilot is dragged onto a hangar ship
// or the mothership, a hangar ship or pilot dropped on the list gives its pilot back, and a right click asks
// for the pilot's level-up window. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "core/String.h"
#include "gameui/hud/WindowComponent.h"

class GameTeam;
class GamePilot;
class GUIComponent;
class GUIText;
class GUIVisual;
struct GUIDragInfo;
struct GUIPoint;

class PilotsComponent : public WindowComponent {
public:
    static constexpr int32_t kItemCount = 6;
    // The small look of the base and station screens.
    static constexpr int32_t kSmallMode = 4;
    static constexpr uint32_t kFonSelected = 0xFF4080C0;
    static constexpr uint32_t kFonNormal = 0xFF203740;
    // Frame and texts of a pilot without a ship.
    static constexpr uint32_t kWithoutShip = 0xFF9DB7D0;

    class PilotItemDesc {
    public:
        PilotItemDesc(PilotsComponent* owner, const char* instance, int32_t index);

        void Update();
        void Recolour();
        void Place(int32_t x, int32_t y);
        // The script's level of the pilot; 0 when it cannot be read.
        static int32_t GetPilotLevel(GamePilot* pilot);

        GamePilot* pilot = nullptr;
        PilotsComponent* owner;
        int32_t selected = 0;
        int32_t visible = 0;
        int32_t index;
        GUIVisual* panel = nullptr;
        GUIVisual* fon = nullptr;
        GUIVisual* image = nullptr;
        GUIVisual* ramka = nullptr;
        GUIText* addSkills = nullptr;
        GUIVisual* stateImage = nullptr;
        GUIVisual* rankImage = nullptr;

        static void OnClick(void* window, GUIComponent* control);
        static void OnRightClick(void* window, GUIComponent* control);
        static void OnBeginDrag(void* window, GUIComponent* control, int* start, GUIPoint point,
                                GUIDragInfo* info);
        static void OnCancelDrag(void* window, GUIComponent* control);
        static void OnAcceptDrop(void* window, GUIComponent* target, GUIComponent* source, int* accept);
        static void OnEndDrag(void* window, GUIComponent* source, GUIComponent* target);
    };

    PilotsComponent(const char* panelName, GUIGameWindow* owner, const char* mainPanelName, int32_t mode);
    ~PilotsComponent() override;

    int32_t Load() override;
    void Unload() override;
    void Update(float) override {}
    void Refresh() override { UpdateFromTeam(); }
    // 0x6009 clears the selection, 0x6010 selects its pilot.
    int32_t HandleEvent(GUIEvent* event) override;

    void UpdateFromTeam();
    void SetTeam(GameTeam* team) { m_team = team; }
    GameTeam* GetTeam() const { return m_team; }
    int32_t GetMode() const { return m_mode; }
    GUIComponent* GetMainPanel() const { return m_mainPanel; }

    void SelectItem(int32_t index);
    void ClearSelection();
    void SetSelectedPilot(GamePilot* pilot);
    GamePilot* GetSelectedPilot();
    int32_t GetSelected() const { return m_selected; }
    void SetPointsText(int32_t index, int32_t value);
    PilotItemDesc* GetItem(int32_t index);
    PilotItemDesc* FindItem(const GUIComponent* control);

    // A click on item index (fromHangar 0), or a hangar ship or pilot dropped on it (fromHangar 1).
    void ItemAction(int32_t index, int32_t fromHangar);
    void ItemRClick(int32_t index);
    // The mothership gets a new base pilot; its pilot, unless a base pilot, joins the team in a flight of
    // its own. Nothing when the base pilot cannot be made.
    static void MovePilotFromBase();
    // What the last mission gave the pilot in free points, from the mission's record, which the windows
    // above keep and install here; without it the lists show the free points.
    using MissionPointsSource = int32_t (*)(GamePilot& pilot);
    static void SetMissionPointsSource(MissionPointsSource source);
    // The mothership's pilot leaves his seat and flight to a new base pilot and is returned, out of any
    // flight; null, with nothing changed, without a mothership pilot in a flight or when no base pilot can
    // be made.
    static GamePilot* HandSeatToNewBasePilot();
    // Where item index sits in the grid of the mode.
    static void ItemPosition(int32_t mode, int32_t index, int32_t& x, int32_t& y);

    int32_t deselectOnReclick = 1;
    int32_t dragEnabled = 1;
    int32_t clickSelectsNothing = 0;
    int32_t rightClickEnabled = 1;
    int32_t showMissionPoints = 1;

private:
    void PostEvent(int32_t code, void* object);

    EngineListOf<PilotItemDesc> m_items;
    GUIComponent* m_mainPanel = nullptr;
    GameTeam* m_team = nullptr;
    int32_t m_selected = -1;
    int32_t m_mode;
    String m_mainPanelName;
};
