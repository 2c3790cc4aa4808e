#pragma once
// The one controller of the player's interface while the game runs (Root's g_GameInterface): the stack of
// open game windows, the stack of interface input states, the selection of the player's flights and the
// orders given through it, the hover record with the cursor kind and the object under the cursor, the camera
// mode, the interface's console variables (mouse, wheel, ranges) and named GUI actions, and the interface's
// part of every game frame. Its saved record (the selection and the tutorial flag) opens the saved game's
// "STREAMID_GameInterface" section. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Quaternion.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStateStack.h"
#include "gameui/hud/ShipSelection.h"
#include "world/GamePointer.h"

class EngineList;
class GameInterface;
class GameObject;
class InputStream;
class ObjSelector;
class OutputStream;
class ShipCarcass;
class ShipFlight;

// What is under the cursor: after focusDelay seconds over one object its HUD marker shows, and a right click
// on it orders the selected flights.
struct HoverState {
    int32_t cursorKind = -1;
    int32_t requestedCursorKind = -1;
    float hoverTime = 0.0f;
    float focusDelay = 0.4f;
    int32_t markerShown = 0;
    GamePointer hovered;

    // One frame of the owner's hover: the marker, cursor kind 4 over a hostile, and a right click's order.
    void Update(GameInterface& owner, float dt);
    // Drops the hovered object (its marker off).
    void Release();
};

class GameInterface {
public:
    // The camera mode while the overlay map is shown.
    static constexpr int32_t kMapCameraMode = 6;
    // Interface state 11 tears a game down; exit questions answered with the first button act.
    static constexpr int32_t kReturnToMenuState = 11;

    // Reads the HUD overlay's two diameters from "DATA\AI\AI.ini" (0 when missing).
    GameInterface();
    // Release.
    ~GameInterface();
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

    // Start-up: binds "A_RETURN", "A_GOTOHANGAR", "A_GOTOHANGAR_ALL" and "A_RETURN_TO_BASE", registers the
    // nine console variables; 1.
    int32_t Init();
    // Binds "A_CREATECLIENT", "A_QUIT", "A_GAMEQUIT" and the three "A_PM_" actions (the world's start-up).
    void BindGlobalActions();
    // Shutdown: unregisters the console variables, deletes every input state, closes every window.
    void Release();
    // Drops every reference into the game world: the ships' overlays, the hover, the camera's targets, then
    // every window clears its own state, then the selection and the input states go (a world or location is
    // torn down).
    void ReleaseWorld();
    // ReleaseWorld with the windows left as they are (the reset before a saved game is read).
    void ReleaseCameraTargets();

    // Passes a message to the in-flight game log: it joins the player's message log (and so whatever
    // control shows that log).
    void AddGameLogMessage(const char* text, float lifeTime);
    // A message to the player: on the video window while it is open, else in the in-flight screen's game
    // log, else nowhere. A life below 0 is the display's default.
    void ShowIncomingMessage(const char* text, float life);
    // A pilot's radio message (the text a message key; the function the script function to run when it has
    // ended, may be empty), shown the same way; the video window plays its voice first; in the game log only
    // for a positive time.
    void ShowPilotMessage(uint32_t pilotId, const char* text, float seconds, const char* function);
    // With the in-flight screen on top: selects the flight shown under that number of its flights panel
    // (added to the selection with add), or looks at its ships when it is already the only one selected.
    void SelectFlightByNumber(int32_t number, int32_t add);
    // One frame while the application is active and the interface is enabled: the mouse control, the key
    // map's GLOBAL scope, the input states, the cursor kind they asked for, the key map's bindings, the
    // console's keys kept from the game, the top window's update.
    void Update(float dt);
    // Switches the player's camera to a mode (1: the free flight camera) with a blend time in seconds.
    void SwitchCamera(int32_t mode, float transition) {
        m_camera.Switch(mode, transition, 0, Quaternion::Identity);
    }
    // The camera manager's steering inputs: a wheel step towards or away from the target, a turn, a slide.
    void ZoomCamera(float delta);
    void TurnCamera(float dx, float dy);
    void PanCamera(float dx, float dy);
    // Point the camera at the ship (0 without one or without its mesh), at the listed objects (0 for an
    // empty list; smooth: a 0.8 s blend), at a flight's ships. The map closes first.
    int32_t FocusOnShip(GameObject* object);
    int32_t FocusOnList(EngineList& objects, int32_t smooth);
    int32_t FocusOnFlight(ShipFlight* flight, int32_t smooth);
    // The overlay map's camera mode; hiding it leaves the camera without a mode until the next switch.
    int32_t IsMapShown() const { return m_camera.GetMode() == CameraSwitch::kMap; }
    void ShowMap(int32_t show);
    CameraSwitch& GetCameraSwitch() { return m_camera; }

    // The selection and the world under the mouse
    // The selection, then the tutorial flag; the AND of both transfers.
    int SaveToStream(OutputStream& stream);
    int LoadFromStream(InputStream& stream);
    // Only the ship's flight is selected (a click on empty space clears the selection).
    void SelectShipFlight(GameObject* object);
    // The ship's flight leaves the selection when selected, else joins it.
    void ToggleShipFlight(GameObject* object);
    // The selection becomes the flights of the listed ships of the team "Player".
    void SelectShipsInList(EngineList& objects);
    void ToggleShipsInList(EngineList& objects);
    // Every flight of the player's group; -1.
    int32_t SelectPlayerGroup();
    void SetSelectionVisible(int32_t on);
    // Narrow a list of picked objects to sensible targets of an attack or an escort, or to the combat hulls
    // when it holds any.
    static void FilterAttackTargets(EngineList& objects);
    static void FilterEscortTargets(EngineList& objects);
    static void PreferCombatShips(EngineList& objects);
    // The ship belongs to the player's team, is hostile to one of its groups, is neutral to all of them.
    static bool IsPlayerShip(const ShipCarcass* ship);
    static bool IsHostileShip(const ShipCarcass* ship);
    static bool IsNeutralShip(const ShipCarcass* ship);
    // The game's active object selector; null before a game starts.
    static ObjSelector* GetObjSelector();
    ShipSelection& GetSelection() { return m_selection; }
    HoverState& GetHover() { return m_hover; }

    // The top window closes ("A_RETURN").
    void CloseTopWindow();
    // The player's flights fly into the mothership's hangar ("A_GOTOHANGAR_ALL").
    void OnGoToHangarAll();
    // The exit questions: quit the program ("A_QUIT") or return to the main menu ("A_GAMEQUIT").
    void OnQuit();
    void OnGameQuit();
    static void OnQuitAnswer(void* userData, int32_t result);
    static void OnGameQuitAnswer(void* userData, int32_t result);

    InterfaceStateStack& GetStateStack() { return m_states; }
    GameWindowStack& GetWindowStack() { return m_windows; }
    int32_t GetCameraMode() const { return m_camera.GetMode(); }
    void SetCameraMode(int32_t mode) { m_camera.SetMode(mode); }
    // A state asks for a cursor kind this frame (-1: the arrow).
    void RequestCursorKind(int32_t kind) { m_hover.requestedCursorKind = kind; }
    int32_t GetCursorKind() const { return m_hover.cursorKind; }
    // The marker switch: every ship of the overlay list shows its overlay again (switched on) or loses it
    // (switched off), and the hovered object's marker goes off.
    void SetHudMarkersEnabled(int32_t enabled);
    int32_t AreHudMarkersEnabled() const { return m_hudMarkersEnabled; }
    int32_t IsInitialised() const { return m_initialised; }
    // Every piloted ship on the screen has its overlay, faded with its size on the screen; ships that left
    // the screen or grew too large lose theirs. Run each frame while the game has its selector and map.
    void UpdateHudOverlays();

    // While 1, Update does nothing (the reset states set it between two modes).
    int32_t interfaceDisabled = 0;
    // Whether the helper pointers show on the map; switched together with ai_showpointers.
    int32_t mapPointersShown = 1;
    // The console variables' values.
    float selectionRange = 0.0f;  // _ui_selection_range
    float focusRange = 0.0f;      // _ui_focus_range
    float attackRange = 0.0f;     // _ui_attack_range
    float moveRangeH = 0.0f;      // _ui_move_range_h
    float moveRangeV = 0.0f;      // _ui_move_range_v
    int32_t edgeScrolling = 0;    // mouse_scrolling
    // Screen sizes (pixels) below which a ship's HUD overlay is opaque, above which it has none.
    float diameterVisibleMin = 0.0f;
    float diameterVisibleMax = 0.0f;

private:
    void ReleaseWorldReferences(int32_t initWindows);

    int32_t m_initialised = 0;
    int32_t m_hudMarkersEnabled = 1;
    int32_t m_variablesRegistered = 0;
    CameraSwitch m_camera;
    ShipSelection m_selection;
    GameWindowStack m_windows;
    HoverState m_hover;
    InterfaceStateStack m_states;
    std::vector<GamePointer> m_overlayShips;
};

// Bits of the input flags the editors' input steps take (the GUI and GAME scopes).
enum InterfaceInputFlag : int32_t {
    INPUT_CAMERA = 4,
    INPUT_KEYBOARD_MOUSE = 8,  // keyboard and mouse input for this state
};

// The player's invert-mouse setting (invert_mouse).
extern int32_t g_InvertMouse;

// A flag variable of the console: its value, or `unset` while it holds none.
int32_t ReadConsoleFlag(const char* name, int32_t unset);

// 1 when this frame's mouse movement (the input's mouse state) is longer than 2.
int32_t IsMouseDragging();
// The same while the button is held since an earlier frame: the movement read in the frame a button went down
// came before it, so a hand that arrives and clicks at once clicks where it lands and drags nothing.
int32_t IsMouseDraggingWith(int32_t button);
