/*
 * Reads the player's keys and mouse in flight each frame and turns them into selections, orders,
 * camera changes, windows and pushed gesture states. Update decides by the scope bits what runs:
 * UpdateGame first, then the window actions. Inside UpdateGame the order of the checks matters,
 * because a gesture that was pushed clears its mouse button and so hides the press from the checks
 * below. Render draws altitude marks while the flag set by UpdateGame is on. IState_CameraDrag
 * takes over while a held button turns or pans the camera.
 */
#include "gameui/hud/IState_Game.h"

#include <cmath>

#include "core/Console.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "fx/ProjectileManager.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/ObjSelector.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "render/SmallRoutines.h"
#include "world/BaseCarcass.h"
#include "world/BigCarcass.h"
#include "world/CollisionManager.h"
#include "world/NullCarcass.h"

namespace {

using namespace platform;

constexpr int32_t kScopeSystem = KEYMAP_SCOPE_SYSTEM;
constexpr int32_t kGameStateScopeGUI = KEYMAP_SCOPE_GUI;
constexpr int32_t kGameStateScopeGame = KEYMAP_SCOPE_GAME;
// The game state that enters a location: the in-game menu waits until it is over.
constexpr int32_t kEnterLocationState = 18;
constexpr float kGameStateCameraBlend = 0.8f;
constexpr float kArrowImpulse = 5.0f;
constexpr float kKeyZoom = 2.0f;

GamePlayer* GameStatePlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// The wheel as the mouse control gives it out this frame: a notch goes on scrolling for a while after it.
float FrameWheel() {
    MouseControl* mouse = Root::GetMouseControl();
    return mouse ? mouse->GetFrameWheel() : 0.0f;
}

BigShip* Mothership() {
    GamePlayer* player = GameStatePlayer();
    return player ? player->GetMothership() : nullptr;
}

bool Down(const Input& input, int32_t key) {
    return input.IsKeyDown(key, 0) != 0;
}

bool Pressed(const Input& input, int32_t key) {
    return input.IsKeyDown(key, 1) != 0;
}

bool Released(const Input& input, int32_t key) {
    return input.IsKeyReleased(key) != 0;
}

bool ButtonHeld(const Input& input, int32_t button) {
    return Input::IsStateDown(input.GetMouseButtonState(button));
}

// The editors' states come from the game; without it they are not pushed.
bool PushGesture(GameInterface& gameInterface, int32_t kind) {
    // True only if the state really was pushed. Callers clear the mouse button on that answer, so
    // a refused gesture leaves the press to the checks after it.
    return IsInterfaceStateBuilt(kind) && gameInterface.GetStateStack().Push(kind);
}

void SwitchToGesture(InterfaceStateStack& states, int32_t kind) {
    if (IsInterfaceStateBuilt(kind)) states.SwitchTo(kind);
}

GameObject* GameStateObjectUnderCursor() {
    ObjSelector* selector = GameInterface::GetObjSelector();
    return selector ? selector->Pick() : nullptr;
}

void RaiseScope(int32_t scope) {
    if (KeyMapTable* keyMap = Root::GetKeyMapTable()) keyMap->RaiseScope(scope);
}

String Localized(const char* key) {
    return CrewHooks::Get().Localize(key);
}

constexpr float kAltitudeRange = 1000.0f;
constexpr float kAltitudeRingRadius = 0.5f;
constexpr uint32_t kAltitudeColour = 0xFF1FA57Eu;  // alpha 255, red 31, green 165, blue 126
constexpr float kTwoPi = 6.2831853f;

// A line from the position down (or up) to the reference height and a three-cornered ring round its foot.
void DrawAltitudeMark(Engine3D& engine, const Vec3& position, float height) {
    const Vec3 foot{position.x, height, position.z};
    engine.AddDebugLine(position, foot, kAltitudeColour, kAltitudeColour);
    // The corners lie 120 degrees apart: the first edge runs from (x + 0.5, z) to about (x - 0.25,
    // z + 0.433), and the third ends at a full turn, back where the first began.
    for (int corner = 0; corner < 3; ++corner) {
        const float a = kTwoPi * static_cast<float>(corner) / 3.0f;
        const float b = kTwoPi * static_cast<float>(corner + 1) / 3.0f;
        engine.AddDebugLine(Vec3{foot.x + kAltitudeRingRadius * std::cos(a), height,
                                 foot.z + kAltitudeRingRadius * std::sin(a)},
                            Vec3{foot.x + kAltitudeRingRadius * std::cos(b), height,
                                 foot.z + kAltitudeRingRadius * std::sin(b)},
                            kAltitudeColour, kAltitudeColour);
    }
}

bool MoviePlaying() {
    MovieManager* movies = MovieHost::Get().GetMovieManager();
    return movies && movies->IsPlaying();
}

}  // namespace

int32_t IState_Game::Render() {
    GameInterface* gameInterface = GetOwner();
    Engine3D* engine = Root::GetEngine3D();
    if (!altitudeDisplay || !gameInterface || !engine || gameInterface->IsMapShown() || MoviePlaying())
        return 1;
    const Vec3 centre = gameInterface->GetSelection().GetCentre();
    // Heights are shown against the centre of the selection: with the centre at y 40, a hull at y
    // 100 gets a line of 60 down to y 40.
    const float height = centre.y;
    if (CollisionManager* collisions = Root::GetCollisionManager()) {
        EngineList near;
        // Hulls are limited by their distance from the selection. The NullCarcass objects further
        // down come from a walk over the layer, which has no distance limit, only the view test.
        collisions->GetObjectsInSphere(near, centre, kAltitudeRange);
        for (int32_t i = 0; i < near.Count(); ++i) {
            auto* hull = static_cast<BaseCarcass*>(near.GetAt(i));
            if (hull && hull->IsShown()) DrawAltitudeMark(*engine, hull->GetPosition(), height);
        }
    }
    LayerManager* layers = Root::GetLayerManager();
    Layer* hulls = layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
    ObjSelector* selector = GameInterface::GetObjSelector();
    Camera* camera = selector ? selector->GetCamera() : nullptr;
    if (!hulls) return 1;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* container = RTTI_cast<NullCarcass>(static_cast<GameObject*>(member));
        if (!container || container->IsDeleted()) continue;
        // Without a selector or a camera the view test is skipped, and each NullCarcass in the
        // layer that is not deleted gets a mark.
        if (camera && camera->GetFrustum().IsSphereOutside(container->GetPosition(), container->GetRadius()))
            continue;
        DrawAltitudeMark(*engine, container->GetPosition(), height);
    }
    return 1;
}

void IState_Game::CheatKeys(Input& input) {
    GameUIHost* host = GameUIHost::Get();
    if (!host || !host->AreCheatsOn()) return;
    if (Released(input, KEY_T)) {
        CameraManager* cameras = Root::GetCameraManager();
        SceneNode* node = cameras ? cameras->GetCameraNode() : nullptr;
        ProjectileManager* projectiles = ProjectileManager::Current();
        // Both are needed: the camera node gives the position and the direction, the manager
        // creates the effect there. If either is absent, the key does nothing.
        if (node && projectiles) {
            const Quaternion rotation = node->GetWorldRotation();
            ShotPlacement placement;
            MakeShotPlacement(placement, node->GetWorldPosition(), rotation);
            projectiles->CreateSFX(UniqID(), placement, Quaternion::GetDirection(rotation), 1, 10.0f, 0, 0,
                                   70.0f, 600.0f);
        }
    }
    if (Released(input, KEY_I)) {
        if (host->ToggleInfiniteEnergy())
            LogInfo("ExecuteScriptFile - DATA\\Scripts\\Quests\\mode.script\n");
        else
            LogInfo("ExecuteScriptFile - DATA\\Scripts\\Quests\\nomode.script\n");
    }
}

void IState_Game::QuickSave(Input& input, float dt) {
    GameWindow2::SaveTellingThePlayer(
        Localized("#UI_GameSavedStart"), Localized("#UI_GameSaved"), dt, 0, [&input] {
            GameUIHost* host = GameUIHost::Get();
            // The keyboard is given up for the length of the save and taken back whatever the
            // result. Without a host the result is 0.
            input.SetKeyboardAcquired(0);
            const int32_t saved = host ? host->QuickSave(Localized("#UI_Quicksave")) : 0;
            input.SetKeyboardAcquired(1);
            return saved;
        });
}

void IState_Game::QuickLoad() {
    constexpr float kNoQuickSaveSeconds = 4.0f;
    GameUIHost* host = GameUIHost::Get();
    if (!host) return;
    // An empty name means there is no quick save to load; the player then gets a message for 4
    // seconds, provided a game window is there to hold it.
    const String name = host->LatestQuickSaveName();
    if (!name.IsEmpty()) {
        host->LoadSavedGame(name);
        return;
    }
    // F8 loads only what F5 saved; the other saves are the menus' to load.
    LogInfo("IState_Game: F8: the profile has no quick save; nothing is loaded\n");
    if (GameWindow2* screen = GameWindow2::FindTop())
        screen->AddLogMessage(Localized("#UI_NoQuickSave").Text(), kNoQuickSaveSeconds);
}

IState_Game::~IState_Game() = default;

void IState_Game::Deactivate() {
    // The inspected hull would otherwise stay in marker mode 1 after this state has stopped
    // looking after it.
    DropInspected();
}

void IState_Game::DropInspected() {
    // The mode is reset only if the pointer still yields a hull, but the pointer is released
    // either way.
    if (auto* hull = m_inspected.GetAs<BaseCarcass>()) hull->SetHudMarkerMode(0);
    m_inspected.Release();
}

// Runs on each game update with the current state of Alt. It keeps at most one hull in marker mode
// 1, the one held in m_inspected.
void IState_Game::Inspect(int32_t altHeld) {
    GameInterface* gameInterface = GetOwner();
    if (!altHeld || !gameInterface) {
        DropInspected();
        return;
    }
    gameInterface->RequestCursorKind(3);
    // With the map shown nothing is picked, so a hull inspected before is dropped as well.
    auto* hull = gameInterface->IsMapShown() ? nullptr : RTTI_cast<BaseCarcass>(GameStateObjectUnderCursor());
    if (!hull) {
        DropInspected();
        return;
    }
    if (hull == m_inspected.Read()) return;
    // The old hull has to go before the new one is stored, since DropInspected works on
    // m_inspected; the other way round it would switch off the new hull.
    DropInspected();
    m_inspected = hull;
    hull->SetHudMarkerMode(1);
}

// The GUI state above this one hands the frame's keys and mouse to the GUI already: a second dispatch of
// the same frame's input would repeat every key and add up every drag, so this state only raises the scope.
void IState_Game::Update(float dt, int32_t* scopes) {
    if (*scopes & kGameStateScopeGUI) RaiseScope(kGameStateScopeGUI);
    // Comes before the check for an open log, so L can still close the log, and a log just opened
    // blocks the game keys in this same frame.
    if (*scopes & kGameStateScopeGame) GameLogKey();
    // While the game log is open the keys belong to it: no game key acts.
    if ((*scopes & kGameStateScopeGame) && !GameLogComponent::IsLogOpen() && !UpdateGame(dt, scopes)) return;
    if (*scopes & kGameStateScopeGUI) {
        // UpdateGame may have raised the game scope in between, so the GUI scope is raised again
        // for the actions below.
        RaiseScope(kGameStateScopeGUI);
        GameInterface* gameInterface = GetOwner();
        GameUIHost* host = GameUIHost::Get();
        if (IsUIAction("Quit") && gameInterface) gameInterface->OnGameQuit();
        // The menu interrupts the flight alone: over any other window (a menu, a screen of its own, or no
        // game at all) the key that asks for it is that window's to answer.
        if (IsUIAction("InGameMenu") && gameInterface &&
            gameInterface->GetWindowStack().TopKind() == GAMEWINDOW_INFLIGHT &&
            !(host && host->GetCurrentStateId() == kEnterLocationState))
            gameInterface->GetWindowStack().OpenInGameMenu();
        if (IsUIAction("GlobalMap") && gameInterface) gameInterface->GetWindowStack().Open(35, 0);
    }
    *scopes &= ~(kGameStateScopeGUI | kGameStateScopeGame);
}

void IState_Game::GameLogKey() {
    Input* input = Root::GetInput();
    auto* screen = dynamic_cast<GameWindow2*>(GetOwner() ? GetOwner()->GetWindowStack().Top() : nullptr);
    if (input && screen && screen->GetGameLog() && Released(*input, KEY_L))
        GameLogComponent::Toggle(screen->GetGameLog());
}

// False stops UpdateGame at the call: with a GameWindow2 on top that has no flights panel or no
// flight bar, none of the keys after it are read. With another kind of window on top it returns
// true without acting on its own three keys.
bool IState_Game::InFlightScreenKeys(Input& input) {
    auto* screen = dynamic_cast<GameWindow2*>(GetOwner() ? GetOwner()->GetWindowStack().Top() : nullptr);
    if (!screen) return true;
    FlightsPanelComponent* panel = screen->GetFlightsPanel();
    FlightBarComponent* bar = screen->GetFlightBar();
    if (!panel || !bar) return false;
    if (Released(input, KEY_X)) panel->ShowSpecials(!panel->GetShowSpecials());
    if (Released(input, KEY_COMMA)) bar->SlideAll(1);
    if (Released(input, KEY_PERIOD)) bar->SlideAll(0);
    return true;
}

// False makes Update leave at once, without the window actions and without clearing the scopes.
// True, also given when there is no interface or input, lets it go on.
bool IState_Game::UpdateGame(float dt, int32_t* scopes) {
    RaiseScope(kGameStateScopeGame);
    GameInterface* gameInterface = GetOwner();
    Input* input = Root::GetInput();
    if (!gameInterface || !input) return true;
    GUIApplication* gui = Root::GetGUIApplication();
    InterfaceStateStack& states = gameInterface->GetStateStack();
    ShipSelection& selection = gameInterface->GetSelection();
    CameraSwitch& camera = gameInterface->GetCameraSwitch();
    GameUIHost* host = GameUIHost::Get();
    const bool tutorial = host && host->IsTutorial();
    MouseState& mouse = input->GetMouseState();
    const bool ctrl = input->IsModifierDown(MODIFIER_CTRL);
    const bool alt = input->IsModifierDown(MODIFIER_ALT);
    const bool shift = input->IsModifierDown(MODIFIER_SHIFT);

    // A drag in the GUI gets its own state before any key is read here, and the kind check keeps
    // it from being pushed twice. The scopes are cleared on the spot because Update does not clear
    // them after a false.
    if (gui && gui->IsDragging() && states.GetTopKind() != ISTATE_GUIDRAG &&
        PushGesture(*gameInterface, ISTATE_GUIDRAG)) {
        *scopes &= ~(kScopeSystem | kGameStateScopeGUI | kGameStateScopeGame);
        return false;
    }
    // The wheel goes first. Only without it do both held buttons zoom, by -3 for a positive dy, 3
    // for a negative one and 0 for none. Clearing both buttons keeps the same press from also
    // reaching the selection check below.
    if (const float wheel = FrameWheel(); wheel != 0.0f) {
        gameInterface->ZoomCamera(wheel);
    } else if (ButtonHeld(*input, MOUSE_LEFT) && ButtonHeld(*input, MOUSE_RIGHT)) {
        gameInterface->ZoomCamera(mouse.dy > 0.0f ? -3.0f : (mouse.dy < 0.0f ? 3.0f : 0.0f));
        input->ClearMouseButton(MOUSE_LEFT);
        input->ClearMouseButton(MOUSE_RIGHT);
    }
    // Render reads this flag, so the marks show only while the key is down.
    altitudeDisplay = Down(*input, KEY_CAPITAL) ? 1 : 0;
    Inspect(alt ? 1 : 0);
    if (ctrl) {
        // Dead ships are purged before the emptiness test, so a selection that holds nothing but
        // destroyed ships counts as empty. The same pair of steps recurs below.
        selection.PurgeDead();
        if (!selection.IsEmpty()) gameInterface->RequestCursorKind(4);
    }
    if (ctrl && shift)
        gameInterface->RequestCursorKind(5);
    else if (shift)
        gameInterface->RequestCursorKind(9);
    if (ctrl && Pressed(*input, KEY_A)) gameInterface->SelectPlayerGroup();
    // Stands above the plain selection check, which takes a held left button whatever the
    // modifiers and would otherwise claim the Alt click.
    if (alt && ButtonHeld(*input, MOUSE_LEFT) && PushGesture(*gameInterface, ISTATE_FOCUS))
        input->ClearMouseButton(MOUSE_LEFT);
    if (IsUIAction("ToggleMinimap")) gameInterface->ShowMap(!gameInterface->IsMapShown());
    if (IsUIAction("ClearSelection")) {
        selection.PurgeDead();
        if (!selection.IsEmpty()) {
            selection.Clear();
            // The same key must not open a window as well.
            IsUIAction("InGameMenu");
            IsUIAction("GlobalMap");
        }
    }
    if (IsUIAction("StopSelection")) {
        selection.PurgeDead();
        if (!selection.IsEmpty()) {
            selection.Stop(1);
            // The answer is dropped, as in the ClearSelection branch: the call is there so that
            // the key that stopped the ships does not move the camera too. With nothing selected
            // the key stays free for the camera.
            IsUIAction("MoveCameraUp");
        }
    }
    // With nothing selected this check fails, and the Ctrl click falls through to the plain
    // selection further down.
    if (ctrl && !shift && ButtonHeld(*input, MOUSE_LEFT) && !selection.IsEmpty() &&
        PushGesture(*gameInterface, ISTATE_CTRLATTACK))
        input->ClearMouseButton(MOUSE_LEFT);
    if (ctrl && shift && ButtonHeld(*input, MOUSE_LEFT)) {
        // A flight-bar query of an earlier frame must not take this click over.
        g_FlightBarQuery = 0;
        if (PushGesture(*gameInterface, ISTATE_QUERY)) input->ClearMouseButton(MOUSE_LEFT);
    }
    // Shift alone is left out, because a right drag with Shift is the move with height below. Ctrl
    // and Shift together still start the camera drag.
    if (IsMouseDraggingWith(MOUSE_RIGHT) && (!shift || ctrl) &&
        PushGesture(*gameInterface, ISTATE_CAMERADRAG))
        input->ClearMouseButton(MOUSE_RIGHT);
    // Takes a held left button that no check above has claimed and cleared.
    if (ButtonHeld(*input, MOUSE_LEFT) && PushGesture(*gameInterface, ISTATE_SELECT))
        input->ClearMouseButton(MOUSE_LEFT);
    if (mouse.doubleClick[MOUSE_LEFT]) {
        // Picked once, so that the selection and the focus get the same object. The button is
        // cleared even when there is nothing under the cursor.
        if (GameObject* object = GameStateObjectUnderCursor()) {
            gameInterface->SelectShipFlight(object);
            gameInterface->FocusOnShip(object);
        }
        input->ClearMouseButton(MOUSE_LEFT);
    }
    gameInterface->GetHover().Update(*gameInterface, dt);
    // The order is given when the right button is let go, and only if the left one is not let go
    // in the same frame. Ctrl alone shuts it out, Ctrl with Shift does not, and with an empty
    // selection the button stays uncleared.
    if (input->GetMouseButtonState(MOUSE_RIGHT) == KEY_RELEASED &&
        input->GetMouseButtonState(MOUSE_LEFT) != KEY_RELEASED && (!ctrl || shift)) {
        selection.PurgeDead();
        if (!selection.IsEmpty() && PushGesture(*gameInterface, ISTATE_RIGHTCLICKORDER))
            input->ClearMouseButton(MOUSE_RIGHT);
    }
    if (shift && !ctrl && IsMouseDraggingWith(MOUSE_RIGHT) && !selection.IsEmpty() &&
        PushGesture(*gameInterface, ISTATE_MOVEWITHHEIGHT))
        input->ClearMouseButton(MOUSE_RIGHT);
    CheatKeys(*input);
    if (IsUIAction("ToggleFocus")) {
        // Read before ShowMap(0) hides the map: coming from the map the focus changes with a blend
        // of 0, otherwise with 0.8.
        const bool mapShown = gameInterface->IsMapShown();
        gameInterface->ShowMap(0);
        camera.ToggleFocus(mapShown ? 0.0f : kGameStateCameraBlend);
    }
    if (IsUIAction("SwitchCamera")) camera.NextMode(kGameStateCameraBlend);
    const struct {
        const char* action;
        int32_t mode;
    } cameraActions[] = {{"SelectFreeCamera", CameraSwitch::kFree},
                         {"SelectAsimuthCamera", CameraSwitch::kFollow},
                         {"SelectChaseCamera", CameraSwitch::kChase},
                         {"SelectTargetCamera", CameraSwitch::kView}};
    for (const auto& entry : cameraActions)
        if (IsUIAction(entry.action)) gameInterface->SwitchCamera(entry.mode, kGameStateCameraBlend);
    GameWindowStack& windows = gameInterface->GetWindowStack();
    if (IsUIAction("ToggleQuestLog")) windows.Open(4, 0);
    if (IsUIAction("OpenMail")) {
        // Without a mothership the remaining keys of this frame are dropped too, and so are the
        // window actions in Update.
        if (!Mothership()) return false;
        windows.Open(11, 0);
    }
    const struct {
        int32_t key;
        float* impulse;
        float value;
    } arrows[] = {{KEY_LEFT, &camera.turnImpulseH, -kArrowImpulse},
                  {KEY_RIGHT, &camera.turnImpulseH, kArrowImpulse},
                  {platform::KEY_UP, &camera.turnImpulseV, -kArrowImpulse},
                  {KEY_DOWN, &camera.turnImpulseV, kArrowImpulse}};
    // The values are stored, not added: with left and right both down the later entry wins, and
    // turnImpulseH ends at 5.
    for (const auto& arrow : arrows) {
        if (!Down(*input, arrow.key)) continue;
        *arrow.impulse = arrow.value;
        input->ClearKey(arrow.key);
    }
    // Only the free camera can be dragged with the middle button; in the other modes the press
    // stays uncleared.
    if (IsMouseDraggingWith(MOUSE_MIDDLE) && camera.GetMode() == CameraSwitch::kFree &&
        PushGesture(*gameInterface, ISTATE_CAMERADRAGMIDDLE))
        input->ClearMouseButton(MOUSE_MIDDLE);
    if (IsUIAction("ShowHelp")) windows.Open(GAMEWINDOW_HELP, 0);
    if (!InFlightScreenKeys(*input)) return false;
    // Ctrl is excluded because Ctrl+A has already selected the player's group above.
    if (Pressed(*input, KEY_A) && !ctrl) SwitchToGesture(states, ISTATE_ATTACK);
    if (Down(*input, KEY_D)) selection.DockWith(Mothership());
    if (Down(*input, KEY_R)) SwitchToGesture(states, ISTATE_MISSILEATTACK);
    if (Down(*input, KEY_E)) SwitchToGesture(states, ISTATE_ESCORT);
    if (Down(*input, KEY_Z) && !ctrl)
        if (GamePlayer* player = GameStatePlayer()) player->SendFlightsToMothership();
    // In the tutorial the base window, the quick save and the quick load are all shut off.
    if (Released(*input, KEY_B) && !tutorial) {
        if (!Mothership()) return false;
        windows.Open(GAMEWINDOW_BASE, 0);
    }
    if (Down(*input, KEY_M)) SwitchToGesture(states, ISTATE_MOVEPLANE);
    if (Down(*input, KEY_C)) selection.Stop(0);
    if (!tutorial && Released(*input, KEY_F5)) QuickSave(*input, dt);
    if (!tutorial && Released(*input, KEY_F8)) QuickLoad();
    if (host) {
        // The keys step between 0 and 4, so mode 0 ignores the left bracket and mode 4 the right
        // one. Both steps start from the mode read here: at 2, letting go of both keys sets 1 and
        // then 3.
        const int32_t mode = host->GetTimeMode();
        if (Released(*input, KEY_LBRACKET) && mode > 0) host->SetTimeMode(mode - 1);
        if (Released(*input, KEY_RBRACKET) && mode < 4) host->SetTimeMode(mode + 1);
    }
    // The minus keys send 2 and the plus keys -2, each from the main block or the numeric pad.
    if (CameraManager* cameras = Root::GetCameraManager()) {
        if (Down(*input, KEY_SUBTRACT) || Down(*input, KEY_MINUS))
            cameras->SetInput(CameraManager::kMoveToFocus, kKeyZoom);
        if (Down(*input, KEY_ADD) || Down(*input, KEY_EQUALS))
            cameras->SetInput(CameraManager::kMoveToFocus, -kKeyZoom);
    }
    // Z has two meanings: with Ctrl its release launches the ships from the hangar, while without
    // Ctrl it was handled above as the call back to the mothership. Holding Ctrl also turns off
    // the number keys here.
    if (ctrl && Released(*input, KEY_Z)) {
        if (GamePlayer* player = GameStatePlayer()) player->LaunchAllFromHangar();
    } else if (!ctrl) {
        // Counts on KEY_1 to KEY_9 having consecutive codes: KEY_5 - KEY_1 + 1 gives flight 5. The
        // grave key stands for number 0.
        for (int32_t key = KEY_1; key <= KEY_9; ++key)
            if (Pressed(*input, key)) gameInterface->SelectFlightByNumber(key - KEY_1 + 1, shift ? 1 : 0);
        if (!shift && Released(*input, KEY_GRAVE)) gameInterface->SelectFlightByNumber(0, 0);
    }
    const MainINI* settings = MainINI::Instance();
    // The flight selection above ignores grave with Shift, which leaves that pair free for the
    // console; it answers only with DebugMode set.
    if (shift && Released(*input, KEY_GRAVE) && settings && settings->DebugMode && gui) gui->ToggleConsole(0);
    // Comes last, after the mode changes and the arrow impulses of this frame have been written.
    camera.Update();
    return true;
}

void IState_CameraDrag::Init() {
    Input* input = Root::GetInput();
    if (input) {
        // Kept so that Update can put the pointer back where the drag began.
        m_savedX = input->GetMouseState().x;
        m_savedY = input->GetMouseState().y;
    }
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->Hide();
}

void IState_CameraDrag::Release() {
    MouseControl* mouse = Root::GetMouseControl();
    // Shows the cursor again even if the state ends without Update having seen the button go up.
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->Show();
}

void IState_CameraDrag::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    // One class serves two drags: ISTATE_CAMERADRAG follows the right button and turns the camera,
    // any other kind follows the middle button and pans it.
    const int32_t button = GetKind() == ISTATE_CAMERADRAG ? MOUSE_RIGHT : MOUSE_MIDDLE;
    if (Input::IsStateUp(input->GetMouseButtonState(button))) {
        if (MouseControl* mouse = Root::GetMouseControl()) {
            mouse->SetPosition(m_savedX, m_savedY);
            if (mouse->GetCursor()) mouse->GetCursor()->Show();
        }
        // The scopes stay set on this frame, so a state updated after this one could still read
        // the release, which IState_Game would take for a right-click order. Clearing the button
        // prevents that.
        input->ClearMouseButton(button);
        gameInterface->GetStateStack().PopIfKind(GetKind());
        return;
    }
    const MouseState& mouse = input->GetMouseState();
    ObjSelector* selector = GameInterface::GetObjSelector();
    if (selector && selector->GetCamera() && (mouse.dx != 0.0f || mouse.dy != 0.0f)) {
        if (button == MOUSE_RIGHT)
            gameInterface->TurnCamera(mouse.dx, mouse.dy);
        else
            gameInterface->PanCamera(mouse.dx, mouse.dy);
    }
    // The wheel is handled here as well, because the scopes cleared below keep IState_Game from
    // zooming while the drag lasts.
    if (const float wheel = FrameWheel(); wheel != 0.0f) gameInterface->ZoomCamera(wheel);
    *scopes &= ~(kGameStateScopeGUI | kGameStateScopeGame);
}
