/*
 * Turns mouse gestures into orders for the selected flights: a right click acts on an object or a
 * point, and three height gestures send the group to a raised or lowered point. Points are worked
 * out in the selector's space, which is what the player sees; the ripple is drawn there, and the
 * point is carried into the world just before GroupMove. While a gesture waits, its state takes
 * the GUI and game scopes, and when it ends it clears the button it used and pops itself. The
 * plane step hands over to the height step, which aims afresh from the cursor.
 */
#include "gameui/hud/IState_MoveOrder.h"

#include <cmath>

#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/ShipGroup.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/ObjSelector.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "render/SceneRoot.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/Portal.h"
#include "world/ShipCarcass.h"

namespace {

using namespace platform;

constexpr int32_t kMoveOrderScopeGUI = KEYMAP_SCOPE_GUI;
constexpr int32_t kMoveOrderScopeGame = KEYMAP_SCOPE_GAME;
// How far from the camera's foot the first point of a height gesture may lie.
constexpr float kGizmoRange = 300.0f;
constexpr int32_t kMoveCursor = 7;
constexpr ColorValue kRingRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr ColorValue kRingGreen{0.0f, 1.0f, 0.0f, 1.0f};

ObjSelector* Selector() {
    return GameInterface::GetObjSelector();
}

bool Held(int32_t modifier) {
    Input* input = Root::GetInput();
    return input && input->IsModifierDown(modifier);
}

// The coordinates are zeroed first because PlanePoint and HeightPoint ignore the result: without a
// mouse control they work with 0, 0 and not with uninitialised values.
bool CursorPosition(float& x, float& y) {
    MouseControl* mouse = Root::GetMouseControl();
    x = y = 0.0f;
    return mouse && mouse->GetNormalizedPosition(x, y);
}

// The selection's centre in the space the player looks at.
Vec3 ProjectedCentre(GameInterface& gameInterface) {
    const Vec3 centre = gameInterface.GetSelection().GetCentre();
    ObjSelector* selector = Selector();
    return selector ? selector->ToSelectorSpace(centre) : centre;
}

// The cursor's point on the horizontal plane at the height.
Vec3 PlanePoint(float height, float range) {
    ObjSelector* selector = Selector();
    float x, y;
    CursorPosition(x, y);
    return selector ? selector->ConvertScreenToWorldVector(x, y, height, range) : Vec3{0.0f, height, 0.0f};
}

// The cursor's point on the vertical line through the base.
Vec3 HeightPoint(GameInterface& gameInterface, const Vec3& base) {
    ObjSelector* selector = Selector();
    float x, y;
    CursorPosition(x, y);
    return selector ? selector->ConvertScreenToWorldVector(base, x, y, gameInterface.moveRangeH) : base;
}

void Marker(const Vec3& point, bool red) {
    PlaceClickRipple(point, red ? kRippleRed : kRippleGreen);
}

// The order reads the relation of the ship's group towards the player's own group alone, not towards every
// group of the player's team.
bool IsHostile(GameObject* object) {
    // A missing link in the chain from object to ship, pilot and group answers false, so anything
    // without a piloted ship in a group counts as not hostile.
    auto* ship = RTTI_cast<ShipCarcass>(object);
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    ShipGroup* group = pilot ? pilot->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    return group && diplomacy &&
           diplomacy->GetRelation(group->GetName(), ShipFlight::PlayerGroupName()) == kRelationHostile;
}

Vec3 ObjectPoint(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    const Vec3 position = hull ? hull->GetPosition() : Vec3();
    ObjSelector* selector = Selector();
    return selector ? selector->ToSelectorSpace(position) : position;
}

void RemoveInputScopes(int32_t* scopes) {
    *scopes &= ~(kMoveOrderScopeGUI | kMoveOrderScopeGame);
}

void SetCursorKind(int32_t kind) {
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->SetCursorKind(kind);
}

}  // namespace

// Does nothing without an interface or an open in-flight screen, so the destructors can pass their
// owner unchecked.
void SetMoveButtonChecked(GameInterface* gameInterface, int32_t checked) {
    if (!gameInterface) return;
    GUIGameWindow* screen = gameInterface->GetWindowStack().FindWindowOfKind(GAMEWINDOW_INFLIGHT);
    if (InFlightScreen* controls = screen ? screen->QueryInFlightScreen() : nullptr)
        controls->SetButtonChecked("btMove", checked);
}

// Example: a map 1000 wide, an expand distance of 100 and a scale of 2 give a half width of (1000
// + 200) / 4 = 300. A scale of zero or less counts as 1, which also keeps the division valid.
MoveArea LocationMoveArea(float scale) {
    const float expand = AIParameters::Current().m_expandDistance;
    if (scale <= 0.0f) scale = 1.0f;
    // The location's area is what its overlay map spans (the map's defaults without one).
    const InterfaceMap* map = GetGameInterfaceMap();
    const InterfaceMap::Parameters area = map ? map->GetParameters() : InterfaceMap::Parameters{};
    return {(area.width + 2.0f * expand) / (2.0f * scale), (area.depth + 2.0f * expand) / (2.0f * scale)};
}

// The area is centred on the origin, not on the selection. Example with centre 0, 0 and half
// widths of 100: the point x 200, z 50 gives t = 100 / 200 = 0.5 and becomes x 100, z 25.
Vec3 ClampToArea(const Vec3& point, const Vec3& centre, const MoveArea& area) {
    Vec3 p = point;
    // Along the line from the centre, so the order keeps its direction.
    auto clampAxis = [&](float Vec3::*axis, float half) {
        if (std::fabs(p.*axis) <= half) return;
        const float edge = p.*axis > 0.0f ? half : -half;
        const float span = p.*axis - centre.*axis;
        // A zero span means the point and the centre share this coordinate, so there is no line to
        // follow; t = 0 takes the centre and the next lines set the axis to the edge.
        const float t = span != 0.0f ? (edge - centre.*axis) / span : 0.0f;
        p = centre + (p - centre) * t;
        p.*axis = edge;
    };
    // The z step scales x as well, but only towards the centre, so x stays inside as long as the
    // centre is inside.
    clampAxis(&Vec3::x, area.halfX);
    clampAxis(&Vec3::z, area.halfZ);
    return p;
}

// IState_RightClickOrder

void IState_RightClickOrder::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    // Nothing is ordered while the button is down. The object, the cursor's place and the
    // modifiers are all read once it is up, so what counts is what the player holds at that moment
    // and not at the press.
    if (Input::IsStateDown(input->GetMouseButtonState(MOUSE_RIGHT))) {
        RemoveInputScopes(scopes);
        return;
    }
    input->ClearMouseButton(MOUSE_RIGHT);
    gameInterface->GetStateStack().PopIfKind(GetKind());
    ShipSelection& selection = gameInterface->GetSelection();
    ObjSelector* selector = Selector();
    GameObject* object = selector ? selector->Pick() : nullptr;
    const bool alt = Held(MODIFIER_ALT);
    const bool ctrl = Held(MODIFIER_CTRL);
    const bool shift = Held(MODIFIER_SHIFT);
    // Alt wins over Ctrl: with both held over an object this branch is skipped and the next one
    // moves to it.
    if (!alt && ctrl && object) {
        Marker(ObjectPoint(object), false);
        selection.AttackShip(object);
        return;
    }
    if (alt && object) {
        Marker(ObjectPoint(object), IsHostile(object));
        if (RTTI_cast<Portal>(object))
            selection.ComeToPortal(object);
        else if (RTTI_cast<TradeStation>(object))
            selection.ComeToTradeStation(object);
        else
            selection.MoveToObject(object);
        return;
    }
    // With an object under the cursor this is reached only when neither Alt nor Ctrl is held, so
    // mode 1 then comes from hostility alone, and the group still moves to a point and not to the
    // object. Over empty space Ctrl gives mode 1 and Ctrl + Shift gives mode 0.
    const int32_t mode = (ctrl && !shift) || IsHostile(object) ? 1 : 0;
    const Vec3 centre = ProjectedCentre(*gameInterface);
    Vec3 point;
    // On the map the picked point is preferred; if there is none, the cursor's point in the plane
    // of the selection's centre serves, as it does outside the map.
    const bool mapShown = gameInterface->IsMapShown() != 0;
    if (!(mapShown && selector && selector->PickPoint(point)))
        point = PlanePoint(centre.y, gameInterface->moveRangeH);
    const float scale = mapShown && selector ? selector->GetSpaceScale() : 1.0f;
    // Clamped while still in the selector's space, which is why the area was divided by that
    // space's scale. Converting to the world first would compare the point with limits of another
    // size.
    point = ClampToArea(point, centre, LocationMoveArea(scale));
    Marker(point, mode == 1);
    if (selector) point = selector->ToWorld(point);
    selection.GroupMove(point, mode);
}

// The height gestures

void MoveOrderState::Release() {
    // The plane and height steps take a missing ring as the sign that they were released, and pop
    // themselves at their next update.
    m_gizmo.reset();
    m_ring.reset();
}

void MoveOrderState::AimGizmo() {
    GameInterface& gameInterface = *GetOwner();
    const Vec3 centre = ProjectedCentre(gameInterface);
    const Vec3 planePoint = PlanePoint(centre.y, kGizmoRange);
    // Kept relative to the centre, so the aimed point travels along when the selection moves
    // during the gesture.
    m_offset = {planePoint.x - centre.x, 0.0f, planePoint.z - centre.z};
    MouseControl* mouse = Root::GetMouseControl();
    m_gizmo = std::make_unique<MoveOrderGizmo>(mouse ? mouse->GetCursor() : nullptr);
    m_gizmo->SetTarget(m_offset);
    // The unique_ptr owns the gizmo; the world node it is attached to must not own it too.
    m_gizmo->SetOwnedByParent(0);
    if (SceneRoot* root = SceneRoot::Current(); root && root->GetWorldNode())
        m_gizmo->AttachTo(root->GetWorldNode(), Transform::InheritFull);
}

// Example: centre 10, 5, 20, offset 30, 0, -10 and a cursor point at height 25 give the gizmo a
// height of 20 and the target 40, 25, 10. Only the height comes from the cursor; x and z are set
// again from the offset.
Vec3 MoveOrderState::RaisedTarget() {
    GameInterface& gameInterface = *GetOwner();
    const Vec3 centre = ProjectedCentre(gameInterface);
    Vec3 q = HeightPoint(gameInterface, centre + m_offset);
    if (m_gizmo) m_gizmo->SetHeight(q.y - centre.y);
    q.x = centre.x + m_offset.x;
    q.z = centre.z + m_offset.z;
    return q;
}

void MoveOrderState::ColourForCtrl() {
    const bool ctrl = Held(MODIFIER_CTRL);
    const ColorValue& colour = ctrl ? kRingRed : kRingGreen;
    if (m_ring) m_ring->SetColor(colour);
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->SetColor({colour.r, colour.g, colour.b, colour.a});
}

// This state is not popped, so the aim is kept under the camera drag.
void MoveOrderState::PassCameraDrag() {
    Input* input = Root::GetInput();
    if (!input || !IsMouseDraggingWith(MOUSE_RIGHT)) return;
    GetOwner()->GetStateStack().Push(ISTATE_CAMERADRAG);
    input->ClearMouseButton(MOUSE_RIGHT);
}

// Escape is tested first, so it wins over a left release in the same frame. The caller has to pop
// the state on both endings.
MoveOrderState::GestureStep MoveOrderState::FollowGesture(Input& input) {
    if (input.IsKeyReleased(KEY_ESCAPE)) {
        input.ClearKey(KEY_ESCAPE);
        return kGestureCancelled;
    }
    ColourForCtrl();
    PassCameraDrag();
    if (input.GetMouseButtonState(MOUSE_LEFT) != KEY_RELEASED) return kGestureGoesOn;
    // Left uncleared, the release that ends the plane step could also be read by the height step
    // and point its height at once.
    input.ClearMouseButton(MOUSE_LEFT);
    return kGesturePointed;
}

// Takes a point in the selector's space; a world point would be converted twice.
void MoveOrderState::Order(const Vec3& point, int32_t mode) {
    Marker(point, mode == 1);
    ObjSelector* selector = Selector();
    GetOwner()->GetSelection().GroupMove(selector ? selector->ToWorld(point) : point, mode);
}

void IState_MoveWithHeight::Init() {
    if (GetOwner()) AimGizmo();
}

void IState_MoveWithHeight::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    // Worked out before the button is tested, so the gizmo follows the cursor during the drag and
    // the release orders the latest height.
    const Vec3 target = RaisedTarget();
    if (Input::IsStateDown(input->GetMouseButtonState(MOUSE_RIGHT))) {
        RemoveInputScopes(scopes);
        return;
    }
    input->ClearMouseButton(MOUSE_RIGHT);
    gameInterface->GetStateStack().PopIfKind(GetKind());
    // Shift suppresses mode 1, so Ctrl counts only if Shift has been let go before the right
    // button.
    Order(target, Held(MODIFIER_CTRL) && !Held(MODIFIER_SHIFT) ? 1 : 0);
}

IState_MovePlane::~IState_MovePlane() {
    // The height step's Init has already set the cursor and the button by the time this state is
    // destroyed; resetting them here would undo that.
    if (m_handedOn) return;
    SetCursorKind(-1);
    SetMoveButtonChecked(GetOwner(), 0);
}

void IState_MovePlane::Init() {
    GameInterface* gameInterface = GetOwner();
    if (!gameInterface) return;
    ShipSelection& selection = gameInterface->GetSelection();
    // Dead members go first, or a selection of nothing but dead ships would pass as not empty.
    // With an empty selection the cursor and button stay alone and the first update pops the
    // state.
    selection.PurgeDead();
    if (!selection.IsEmpty()) {
        SetCursorKind(kMoveCursor);
        SetMoveButtonChecked(gameInterface, 1);
    }
    m_ring = std::make_unique<RingLines>();
    m_ring->Show();
}

void IState_MovePlane::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    InterfaceStateStack& states = gameInterface->GetStateStack();
    // Released with the world: nothing is left to aim.
    if (gameInterface->GetSelection().IsEmpty() || !m_ring) {
        states.PopIfKind(GetKind());
        return;
    }
    // Without the game scope the aim and the clicks rest for this frame, but the gesture stays on
    // the stack.
    if (*scopes & kMoveOrderScopeGame) {
        const Vec3 centre = ProjectedCentre(*gameInterface);
        const Vec3 planePoint = PlanePoint(centre.y, gameInterface->moveRangeH);
        m_ring->SetRadius(std::hypot(planePoint.x - centre.x, planePoint.z - centre.z));
        m_ring->SetCentre(centre);
        const GestureStep step = FollowGesture(*input);
        if (step == kGestureCancelled) {
            states.PopIfKind(GetKind());
            return;
        }
        if (step == kGesturePointed) {
            const int32_t mode = m_mode;
            // Set before the pop, because the destructor reads it.
            m_handedOn = 1;
            states.PopIfKind(GetKind());
            if (states.Push(ISTATE_MOVEHEIGHT))
                if (auto* next = dynamic_cast<IState_MoveHeight*>(states.Find(ISTATE_MOVEHEIGHT)))
                    next->SetMode(mode);
            return;
        }
    }
    RemoveInputScopes(scopes);
}

IState_MoveHeight::~IState_MoveHeight() {
    SetCursorKind(-1);
    SetMoveButtonChecked(GetOwner(), 0);
}

void IState_MoveHeight::Init() {
    GameInterface* gameInterface = GetOwner();
    if (!gameInterface) return;
    SetCursorKind(kMoveCursor);
    SetMoveButtonChecked(gameInterface, 1);
    // Reads the cursor anew, so the point is fixed here, from where the cursor is as this step
    // starts.
    AimGizmo();
    m_ring = std::make_unique<RingLines>();
    m_ring->Show();
}

void IState_MoveHeight::Update(float, int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    if (!m_ring) {
        gameInterface->GetStateStack().PopIfKind(GetKind());
        return;
    }
    if (*scopes & kMoveOrderScopeGame) {
        // From here on the cursor changes only the height; the ring's radius comes from the fixed
        // offset.
        const Vec3 target = RaisedTarget();
        m_ring->SetRadius(std::hypot(m_offset.x, m_offset.z));
        m_ring->SetCentre(ProjectedCentre(*gameInterface));
        m_ring->SetColor(m_mode == 1 ? kRingRed : kRingGreen);
        InterfaceStateStack& states = gameInterface->GetStateStack();
        const GestureStep step = FollowGesture(*input);
        // Both endings pop the state, but only a left release gives the order; Escape leaves the
        // group as it was.
        if (step != kGestureGoesOn) {
            states.PopIfKind(GetKind());
            if (step == kGesturePointed) Order(target, m_mode);
            return;
        }
    }
    RemoveInputScopes(scopes);
}
