// The game interface's side of the mouse in the world: the hover step and its right-click orders, the
// selection by ship, list and group, the filters of picked targets, the saved record and the release of the
// world.
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/ObjSelector.h"
#include "gameui/hud/OrderHelpers.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "world/BigCarcass.h"
#include "world/NullCarcass.h"
#include "world/Portal.h"
#include "world/ShipCarcass.h"
#include "world/SpaceCarcass.h"

namespace {

// Null without a team manager or without a player; the tests and selection methods that use it
// then find no ships.
GamePlayer* GameInterfaceSelectionPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Null both for an object that is no ship and for a ship without a flight, so callers need just
// one test.
ShipFlight* FlightOfObject(GameObject* object) {
    auto* ship = RTTI_cast<ShipCarcass>(object);
    return ship ? ShipCarcass::GetFlight(*ship) : nullptr;
}

void ShowMarker(GameObject* object, int32_t on) {
    if (auto* hull = RTTI_cast<BaseCarcass>(object)) hull->ShowHudMarker(on);
}

bool Held(const Input& input, int32_t modifier) {
    return input.IsModifierDown(modifier);
}

// Whether the ship carries its selection mark.
bool IsMarked(GameObject* object) {
    auto* ship = RTTI_cast<ShipCarcass>(object);
    return ship && ship->GetSelectionMarkKind() != 0;
}

// Keeps the entries the test accepts, in order.
template <class Keep>
void KeepOnly(EngineList& objects, Keep keep) {
    // Runs from the end because RemoveAt shifts the later entries down. From A, B, C with B
    // rejected, C has already been tested when it moves into B's place; a forward loop would skip
    // it.
    for (int32_t i = objects.Count() - 1; i >= 0; --i)
        if (!keep(static_cast<GameObject*>(objects.GetAt(i)))) objects.RemoveAt(i);
}

// False for an empty list, which the filters below rely on to leave such a list alone.
template <class Test>
bool Any(EngineList& objects, Test test) {
    for (int32_t i = 0; i < objects.Count(); ++i)
        if (test(static_cast<GameObject*>(objects.GetAt(i)))) return true;
    return false;
}

}  // namespace

// Without a player this test and the two after it are all false, so a ship can be neither own,
// hostile nor neutral; do not take one as the opposite of another.
bool GameInterface::IsPlayerShip(const ShipCarcass* ship) {
    GamePlayer* player = GameInterfaceSelectionPlayer();
    return ship && player && player->IsShipOfTeam(ship);
}

bool GameInterface::IsHostileShip(const ShipCarcass* ship) {
    GamePlayer* player = GameInterfaceSelectionPlayer();
    return ship && player && player->IsHostileToTeam(ship);
}

bool GameInterface::IsNeutralShip(const ShipCarcass* ship) {
    GamePlayer* player = GameInterfaceSelectionPlayer();
    return ship && player && player->IsNeutralToTeam(ship);
}

ObjSelector* GameInterface::GetObjSelector() {
    GameUIHost* host = GameUIHost::Get();
    return host ? host->GetObjSelector() : nullptr;
}

namespace {

// On the overlay map a ripple at the cursor's point in the selection's plane answers the order.
void OrderRipple(GameInterface& owner, const ColorValue& colour) {
    ObjSelector* selector = GameInterface::GetObjSelector();
    MouseControl* mouse = Root::GetMouseControl();
    // Orders given in the normal view get no ripple; callers need not check the mode themselves.
    if (!owner.IsMapShown() || !selector || !mouse) return;
    // Just the centre's y is used, as the height of the plane; the place within it comes from the
    // cursor.
    const Vec3 centre = selector->ToSelectorSpace(owner.GetSelection().GetCentre());
    float x = 0.0f, y = 0.0f;
    mouse->GetNormalizedPosition(x, y);
    PlaceClickRipple(selector->ConvertScreenToWorldVector(x, y, centre.y, owner.moveRangeH), colour);
}

}  // namespace

void HoverState::Update(GameInterface& owner, float dt) {
    MouseControl* mouse = Root::GetMouseControl();
    ObjSelector* selector = GameInterface::GetObjSelector();
    Input* input = Root::GetInput();
    // Returns before the timer moves, so a frame without cursor, selector or input neither adds to
    // the hover nor ends it.
    if (!mouse || !mouse->GetCursor() || !selector || !input) return;
    hoverTime += dt;
    GameObject* under = selector->Pick();
    hovered.Get();  // a deleted object is let go
    // Also true when moving onto or off empty space. With the delay of 0.4 and frames of 0.15
    // seconds, the time runs 0, 0.15, 0.30, 0.45, so the marker comes three frames after the
    // change.
    if (under != hovered.Read()) {
        hoverTime = 0.0f;
        ShowMarker(hovered.Read(), 0);
        markerShown = 0;
        hovered = under;
    }
    // The orders wait for the delay as well as the marker: a right click made sooner gives none
    // here.
    if (hoverTime < focusDelay) return;
    ShipSelection& selection = owner.GetSelection();
    const bool ctrl = Held(*input, MODIFIER_CTRL);
    if (!markerShown) {
        ShowMarker(hovered.Read(), 1);
        markerShown = 1;
        if (ctrl && !selection.IsEmpty()) requestedCursorKind = 4;
    }
    GameObject* target = hovered.Read();
    if (!target) return;
    const bool empty = selection.IsEmpty();
    auto* ship = RTTI_cast<ShipCarcass>(target);
    // Asked for again on each frame over the hostile, since GameInterface::Update resets the
    // request to -1.
    if (ship && GameInterface::IsHostileShip(ship) && !empty) requestedCursorKind = 4;
    // False only over a ship of the sole selected flight, which would otherwise be ordered to
    // escort itself. With two flights selected, a click on a ship of one of them still counts.
    const bool act = !(ship && selection.IsOnlySelected(ShipCarcass::GetFlight(*ship)));
    // The order is given on release of the button, not on the press.
    if (input->GetMouseButtonState(MOUSE_RIGHT) != KEY_RELEASED || !act) return;
    const bool shift = Held(*input, MODIFIER_SHIFT);
    // With both keys held, no order is given and the button is not cleared, so code that reads the
    // input later still sees the release.
    if (ctrl && shift) return;
    // Alt is tested first and wins over Ctrl. Both choose the order without looking at what the
    // target is: Alt moves even to a hostile, Ctrl attacks even an own or neutral ship, and
    // neither draws a ripple.
    if (Held(*input, MODIFIER_ALT)) {
        selection.MoveToObject(target);
    } else if (ctrl) {
        selection.AttackShip(target);
    } else if (RTTI_cast<Station>(target) || RTTI_cast<SpaceCarcass>(target) ||
               RTTI_cast<NullCarcass>(target)) {
        // This branch precedes the hostile test, so a plain click on a station moves to it even
        // when it is hostile; attacking it takes Ctrl. Portal and TradeStation are narrower cases
        // looked for only inside this branch.
        OrderRipple(owner, kRippleGreen);
        if (RTTI_cast<Portal>(target))
            selection.ComeToPortal(target);
        else if (RTTI_cast<TradeStation>(target))
            selection.ComeToTradeStation(target);
        else
            selection.MoveToObject(target);
    } else if (ship && !GameInterface::IsPlayerShip(ship) && GameInterface::IsHostileShip(ship) && !empty) {
        // Own ships are excluded before the hostile test, so a plain click does not turn the
        // selection on its own team.
        OrderRipple(owner, kRippleRed);
        selection.AttackShip(target);
    } else {
        OrderRipple(owner, kRippleGreen);
        selection.EscortShip(target);
    }
    // Consumes the release, so that a later reader in the same frame does not act on the click a
    // second time.
    input->ClearMouseButton(MOUSE_RIGHT);
}

void HoverState::Release() {
    // The marker goes off while the pointer still leads to the object; after hovered.Release there
    // would be nothing left to switch off.
    if (GameObject* object = hovered.Get()) ShowMarker(object, 0);
    hovered.Release();
    markerShown = 0;
    hoverTime = 0.0f;
}

void GameInterface::SelectShipFlight(GameObject* object) {
    // Cleared before the object is looked at, which is why a click on empty space or on something
    // without a flight ends with nothing selected.
    m_selection.Clear();
    ShipFlight* flight = FlightOfObject(object);
    if (flight && m_selection.CanAdd(flight)) m_selection.AddFlight(flight);
}

void GameInterface::ToggleShipFlight(GameObject* object) {
    ShipFlight* flight = FlightOfObject(object);
    if (!flight) return;
    // Removal does not ask CanAdd, so a selected flight that could no longer be added can still be
    // taken out.
    if (m_selection.IndexOf(flight) >= 0)
        m_selection.RemoveFlight(flight);
    else if (m_selection.CanAdd(flight))
        m_selection.AddFlight(flight);
}

void GameInterface::SelectShipsInList(EngineList& objects) {
    m_selection.Clear();
    for (int32_t i = 0; i < objects.Count(); ++i) {
        ShipFlight* flight = FlightOfObject(static_cast<GameObject*>(objects.GetAt(i)));
        // The IndexOf test keeps a flight from entering once per ship: three listed ships, two of
        // them from one flight, give two flights. Ships of other teams are passed over.
        if (flight && m_selection.IndexOf(flight) < 0 && flight->GetTeamName() == ShipFlight::PlayerName())
            m_selection.AddFlight(flight);
    }
}

void GameInterface::ToggleShipsInList(EngineList& objects) {
    for (int32_t i = 0; i < objects.Count(); ++i)
        ToggleShipFlight(static_cast<GameObject*>(objects.GetAt(i)));
}

int32_t GameInterface::SelectPlayerGroup() {
    m_selection.Clear();
    GamePlayer* player = GameInterfaceSelectionPlayer();
    ShipGroup* group = player ? player->GetGroup() : nullptr;
    // The old selection is already gone here, so without a player or group nothing stays selected.
    // The result is -1 either way and does not tell the two apart.
    if (!group) return -1;
    EngineList flights;
    group->GetFlights(flights);
    for (int32_t i = 0; i < flights.Count(); ++i)
        m_selection.AddFlight(static_cast<ShipFlight*>(flights.GetAt(i)));
    return -1;
}

void GameInterface::SetSelectionVisible(int32_t on) {
    m_selection.ShowMarks(on);
}

void GameInterface::FilterAttackTargets(EngineList& objects) {
    // Marked ships belong to the selection and leave first, so it is not offered itself as a
    // target.
    KeepOnly(objects, [](GameObject* object) { return !IsMarked(object); });
    // True when what is left is own ships alone, or nothing; a single non-ship or foreign ship
    // makes it false.
    const bool allOwn = !Any(objects, [](GameObject* object) {
        auto* ship = RTTI_cast<ShipCarcass>(object);
        return !ship || !IsPlayerShip(ship);
    });
    // In a mixed list own ships go. Objects that are no ships stay, because the cast gives null
    // and IsPlayerShip is false for null.
    if (!allOwn)
        KeepOnly(objects, [](GameObject* object) { return !IsPlayerShip(RTTI_cast<ShipCarcass>(object)); });
    auto hostile = [](GameObject* object) { return IsHostileShip(RTTI_cast<ShipCarcass>(object)); };
    // Ends the filter at the first group found. From an own ship, a hostile, a neutral and a rock,
    // just the hostile is left; without the hostile, just the neutral.
    if (Any(objects, hostile)) return KeepOnly(objects, hostile);
    auto neutral = [](GameObject* object) { return IsNeutralShip(RTTI_cast<ShipCarcass>(object)); };
    if (Any(objects, neutral)) return KeepOnly(objects, neutral);
    auto isShip = [](GameObject* object) { return RTTI_cast<ShipCarcass>(object) != nullptr; };
    // Reached when nothing is hostile or neutral. A list of ships alone, such as one of own ships,
    // stays as it is; otherwise the ships go and the other objects stay.
    if (!Any(objects, [&](GameObject* object) { return !isShip(object); })) return;
    KeepOnly(objects, [&](GameObject* object) { return !isShip(object); });
}

void GameInterface::FilterEscortTargets(EngineList& objects) {
    // A station is excluded by its own cast, since passing as a ShipCarcass is not enough to make
    // it something to escort.
    KeepOnly(objects, [](GameObject* object) {
        return RTTI_cast<ShipCarcass>(object) && !RTTI_cast<Station>(object);
    });
    KeepOnly(objects, [](GameObject* object) { return !IsMarked(object); });
    auto own = [](GameObject* object) { return IsPlayerShip(RTTI_cast<ShipCarcass>(object)); };
    // Own ships come before neutral ones and the two are not mixed. With neither present the list
    // ends up empty, so callers must be ready for that.
    if (Any(objects, own))
        KeepOnly(objects, own);
    else
        KeepOnly(objects, [](GameObject* object) { return IsNeutralShip(RTTI_cast<ShipCarcass>(object)); });
}

void GameInterface::PreferCombatShips(EngineList& objects) {
    auto combat = [](GameObject* object) {
        return RTTI_cast<Interceptor>(object) || RTTI_cast<BigShip>(object) || RTTI_cast<Corvette>(object);
    };
    // Without a combat hull the list stays whole, so other ships can still be picked when they are
    // alone.
    if (Any(objects, combat)) KeepOnly(objects, combat);
}

void GameInterface::ShowMap(int32_t show) {
    // The game opens its map and hands the camera over; without a game only the camera mode changes.
    GameUIHost* host = GameUIHost::Get();
    // A result of 0 or more means the host dealt with the request; a negative one falls through to
    // the plain mode change.
    if (host && host->ShowMap(show) >= 0) return;
    // Hiding resets the mode only if it is the map's, so a stray request to hide does not disturb
    // another camera mode.
    if (show)
        m_camera.SetMode(CameraSwitch::kMap);
    else if (m_camera.GetMode() == CameraSwitch::kMap)
        m_camera.SetMode(CameraSwitch::kNone);
}

namespace {

// The blend of a camera pointed from the interface; at once when the map was open (it closes first).
float FocusTime(GameInterface& gameInterface, float blend) {
    // Call this only once the focus is certain, because it closes the map. As an argument it is
    // evaluated before the camera call, so the map is already closed when the camera gets its
    // target.
    if (!gameInterface.IsMapShown()) return blend;
    gameInterface.ShowMap(0);
    return 0.0f;
}

}  // namespace

int32_t GameInterface::FocusOnShip(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    // Tested before FocusTime, so a failed request leaves an open map open.
    if (!hull || !hull->GetMesh()) return 0;
    m_camera.FocusOn(object, FocusTime(*this, 0.8f));
    return 1;
}

int32_t GameInterface::FocusOnList(EngineList& objects, int32_t smooth) {
    if (objects.IsEmpty()) return 0;
    // The blend is 0.8 seconds only when smooth is set and the map was closed; in the other cases
    // it is 0.
    m_camera.FocusOnList(objects, FocusTime(*this, smooth ? 0.8f : 0.0f));
    return 1;
}

int32_t GameInterface::FocusOnFlight(ShipFlight* flight, int32_t smooth) {
    if (!flight) return 0;
    EngineList ships;
    flight->GetShips(ships);
    // A flight without ships gives an empty list, so the result is 0 here too.
    return FocusOnList(ships, smooth);
}

void GameInterface::SetHudMarkersEnabled(int32_t enabled) {
    m_hudMarkersEnabled = enabled;
    // A listed ship may have gone since it was added, so a null pointer and a hull marked deleted
    // are both skipped.
    for (GamePointer& ship : m_overlayShips)
        if (auto* hull = RTTI_cast<BaseCarcass>(ship.Get()); hull && !hull->IsDeleted())
            hull->ShowHudOverlay(hull->GetHudOverlay() ? 1 : 0);
    // markerShown keeps its value, so a marker that was already up returns only after the cursor
    // has left the object and the delay has run again.
    ShowMarker(m_hover.hovered.Get(), 0);
}

void GameInterface::ReleaseWorld() {
    ReleaseWorldReferences(1);
}

void GameInterface::ReleaseCameraTargets() {
    ReleaseWorldReferences(0);
}

// Shared by ReleaseWorld, which passes 1, and ReleaseCameraTargets, which passes 0 to leave the
// windows alone. Overlays are switched off before the list is cleared, as the list is what leads
// to those ships.
void GameInterface::ReleaseWorldReferences(int32_t initWindows) {
    for (GamePointer& ship : m_overlayShips)
        if (auto* hull = RTTI_cast<BaseCarcass>(ship.Get()); hull && !hull->IsDeleted())
            hull->ShowHudOverlay(0);
    m_overlayShips.clear();
    m_hover.Release();
    m_camera.ClearTargets();
    m_camera.ReleaseLookAt(0.0f, 0);
    // The count is read again on each step, so the loop stays in range if a window's Init changes
    // the stack.
    for (int32_t i = 0; initWindows && i < m_windows.GetCount(); ++i)
        if (GUIGameWindow* window = m_windows.GetAt(i)) window->Init();
    m_selection.Clear();
    m_states.ReleaseAll();
}

int GameInterface::SaveToStream(OutputStream& stream) {
    GameUIHost* host = GameUIHost::Get();
    int ok = m_selection.Save(stream);
    // The write stands left of &&, so the flag goes out even after the selection failed to save;
    // without a host it is 0. LoadFromStream must read in this same order.
    return WriteInt32(stream, host ? host->IsTutorial() : 0) && ok;
}

int GameInterface::LoadFromStream(InputStream& stream) {
    // The tutorial flag is read even after a selection that did not load: it decides how the game runs on.
    const int ok = m_selection.Load(stream);
    int32_t tutorial = 0;
    const int read = ReadInt32(stream, tutorial);
    // A flag that could not be read counts as 0, so the host gets a definite value even from a
    // short stream.
    if (GameUIHost* host = GameUIHost::Get()) host->SetTutorial(read && tutorial != 0);
    return ok && read;
}
