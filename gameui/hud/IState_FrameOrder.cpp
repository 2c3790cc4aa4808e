/*
 * Turns a mouse press, or an order that waits for one, into an action on one object or on a framed
 * group. Update only follows the mouse: m_phase goes from 0 (click) to 1 (frame) once the drag is
 * long enough, and letting the button go pops the state. The work itself happens in the
 * destructor, where RunAct calls Act, which picks the object or collects the frame and hands it to
 * ActOnClick or ActOnFrame. The query state adds phase 2, in which the ships come from the shared
 * FlightQueryList instead of the mouse.
 */
#include "gameui/hud/IState_FrameOrder.h"

#include <cmath>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/actions/Action.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/ObjSelector.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "render/PlaneSymbol.h"
#include "world/BigCarcass.h"
#include "world/ShipCarcass.h"

int32_t g_FlightBarQuery = 0;

EngineList& FlightQueryList() {
    // Built on the first call and shared by all callers. IState_Query::Act reads it and the
    // destructor of that state empties it, so ships listed for one query do not reach the next.
    static EngineList list;
    return list;
}

namespace {

using namespace platform;

constexpr int32_t kScopeGUI = KEYMAP_SCOPE_GUI;
constexpr int32_t kScopeGame = KEYMAP_SCOPE_GAME;
constexpr float kDragThreshold = 2.0f;
constexpr int32_t kShipInfoWindow = 38;

// What each waiting order shows: the cursor kind and the in-flight screen's button.
struct WaitingLook {
    int32_t role;
    int32_t cursor;
    const char* button;
};
// The table also decides which roles wait: LookOf finds no row for the others, so
// ISTATE_CTRLATTACK, though it attacks too, runs as a held-button gesture. A null button means
// that no in-flight button is checked.
constexpr WaitingLook kWaitingLooks[] = {
    {ISTATE_ATTACK, 4, "btAttack"},
    {ISTATE_MISSILEATTACK, 6, "btMissileAttack"},
    {ISTATE_ESCORT, 14, "btEscort"},
    {ISTATE_SPECIALTARGET, 10, nullptr},
};

const WaitingLook* LookOf(int32_t role) {
    for (const WaitingLook& look : kWaitingLooks)
        if (look.role == role) return &look;
    return nullptr;
}

GameObject* ObjectUnderCursor() {
    ObjSelector* selector = GameInterface::GetObjSelector();
    return selector ? selector->Pick() : nullptr;
}

// Sets the kind on the cursor itself and also requests it from the interface. Act passes -1 to
// take back what a state showed here.
void ShowCursorKind(GameInterface* gameInterface, int32_t kind) {
    MouseControl* mouse = Root::GetMouseControl();
    if (mouse && mouse->GetCursor()) mouse->GetCursor()->SetCursorKind(kind);
    if (gameInterface) gameInterface->RequestCursorKind(kind);
}

void CheckInFlightButton(GameInterface* gameInterface, const char* button, int32_t checked) {
    if (!gameInterface || !button) return;
    GUIGameWindow* screen = gameInterface->GetWindowStack().FindWindowOfKind(GAMEWINDOW_INFLIGHT);
    if (InFlightScreen* controls = screen ? screen->QueryInFlightScreen() : nullptr)
        controls->SetButtonChecked(button, checked);
}

bool Modifier(int32_t which) {
    Input* input = Root::GetInput();
    return input && input->IsModifierDown(which);
}

}  // namespace

bool IsQueryable(GameObject* object) {
    return RTTI_cast<ShipCarcass>(object) &&
           (RTTI_cast<Interceptor>(object) || RTTI_cast<Corvette>(object) || RTTI_cast<BigShip>(object));
}

FrameOrderState::FrameOrderState(int32_t role)
    : IState_Plain(role == ISTATE_FOCUS ? ISTATE_SELECT : role), m_role(role) {}

FrameOrderState::~FrameOrderState() {
    // The act must come before the frame is cleared, since a framed act still collects its objects
    // through m_frame.
    RunAct();
    m_frame.Clear();
    // The selector holds the address of m_frame, so it has to let go before the member dies; a
    // frame set by another state is left alone.
    if (ObjSelector* selector = GameInterface::GetObjSelector(); selector && selector->frame == &m_frame)
        selector->EndFrame();
}

void FrameOrderState::RunAct() {
    if (m_acted) return;
    // Set before the act and even when nothing is done, so a second call has no effect.
    m_acted = 1;
    if (!discarded && GetOwner()) Act();
}

bool FrameOrderState::Waits() const {
    return LookOf(m_role) != nullptr;
}

void FrameOrderState::Init() {
    const WaitingLook* look = LookOf(m_role);
    if (!look) return;
    ShowCursorKind(GetOwner(), look->cursor);
    CheckInFlightButton(GetOwner(), look->button, 1);
}

// A state popped normally acts when it is deleted and needs its target until then; one let go with the world
// or at shutdown drops everything at once.
void FrameOrderState::Release() {
    if (!discarded) return;
    m_frame.Clear();
    m_specialOwner.Release();
    m_special = nullptr;
}

void FrameOrderState::SetSpecialTarget(GameObject* owner, ComplexSpecialAction* action) {
    m_specialOwner = owner;
    m_special = action;
}

int32_t FrameOrderState::FrameStyle() const {
    switch (m_role) {
        case ISTATE_SELECT:
            return SelectionFrame::kOwnShips;
        case ISTATE_FOCUS:
            return SelectionFrame::kAll;
        case ISTATE_ATTACK:
        case ISTATE_MISSILEATTACK:
        case ISTATE_ESCORT:
            return SelectionFrame::kAllTargets;
        default:
            return SelectionFrame::kCandidates;
    }
}

float FrameOrderState::PickRange() const {
    GameInterface* gameInterface = GetOwner();
    if (!gameInterface) return 0.0f;
    switch (m_role) {
        case ISTATE_SELECT:
            return gameInterface->selectionRange;
        case ISTATE_FOCUS:
            return gameInterface->attackRange;
        default:
            return gameInterface->focusRange;
    }
}

void FrameOrderState::StartFrame() {
    Input* input = Root::GetInput();
    if (!input) return;
    m_phase = 1;
    m_frame.Create(FrameStyle());
    if (m_role == ISTATE_SELECT) ShowCursorKind(GetOwner(), 1);
    const MouseState& mouse = input->GetMouseState();
    // Both corners start at the current mouse position, where the drag passed the threshold, not
    // where the button went down. Follow then moves the second corner.
    m_frame.Begin(mouse.x, mouse.y, mouse.x, mouse.y);
    if (m_frame.symbol) m_frame.symbol->Show();
    if (ObjSelector* selector = GameInterface::GetObjSelector()) selector->SetFrame(&m_frame);
}

void FrameOrderState::Follow() {
    Input* input = Root::GetInput();
    if (!input) return;
    const MouseState& mouse = input->GetMouseState();
    if (m_phase == 0) {
        m_dragX += mouse.dx;
        m_dragY += mouse.dy;
        // The sums are signed and each axis is tested alone: moves of 1.5 and 1.0 to the right
        // give 2.5 and start the frame, while 1.5 right and 1.5 back give 0, and exactly 2.0 on
        // both axes is still a click.
        if (std::fabs(m_dragX) > kDragThreshold || std::fabs(m_dragY) > kDragThreshold) StartFrame();
    } else {
        if (m_role == ISTATE_SELECT) ShowCursorKind(GetOwner(), 1);
        m_frame.Drag(mouse.x, mouse.y);
    }
}

void FrameOrderState::Update(float, int32_t* scopes) {
    if (Waits())
        UpdateWaiting(scopes);
    else
        UpdateGesture(scopes);
}

void FrameOrderState::UpdateGesture(int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    if (Input::IsStateUp(input->GetMouseButtonState(MOUSE_LEFT))) {
        // The scopes stay set on this frame, so the release is cleared to keep code that runs
        // later from reading it as a click of its own.
        input->ClearMouseButton(MOUSE_LEFT);
        gameInterface->GetStateStack().PopIfKind(GetKind());
        return;
    }
    Follow();
    *scopes &= ~(kScopeGUI | kScopeGame);
}

// Input is read only while the game scope is set, but both scopes are taken away in either case,
// except on the frame in which the wait pops itself.
void FrameOrderState::UpdateWaiting(int32_t* scopes) {
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (input && gameInterface && (*scopes & kScopeGame)) {
        InterfaceStateStack& states = gameInterface->GetStateStack();
        if (input->IsKeyReleased(KEY_ESCAPE)) {
            input->ClearKey(KEY_ESCAPE);
            // Must be set before the pop, as Act reads it from the destructor.
            m_cancelled = 1;
            states.PopIfKind(GetKind());
            return;
        }
        if (IsMouseDraggingWith(MOUSE_RIGHT)) {
            // The camera turns under the right drag; the wait goes on when it ends.
            states.Push(ISTATE_CAMERADRAG);
            input->ClearMouseButton(MOUSE_RIGHT);
        }
        const int32_t left = input->GetMouseButtonState(MOUSE_LEFT);
        if (m_phase == 0) {
            // A button that is merely up is the normal state of the wait, so only KEY_RELEASED
            // counts as the click. Once a frame is open, any up state ends it.
            if (left == KEY_RELEASED) {
                input->ClearMouseButton(MOUSE_LEFT);
                states.PopIfKind(GetKind());
                return;
            }
            if (Input::IsStateDown(left)) {
                Follow();
            } else {
                // Movement with the button up does not count, so the drag sums start from zero at
                // each press.
                m_dragX = 0.0f;
                m_dragY = 0.0f;
            }
        } else {
            if (Input::IsStateUp(left)) {
                input->ClearMouseButton(MOUSE_LEFT);
                states.PopIfKind(GetKind());
                return;
            }
            Follow();
        }
        if (const WaitingLook* look = LookOf(m_role)) ShowCursorKind(gameInterface, look->cursor);
    }
    *scopes &= ~(kScopeGUI | kScopeGame);
}

void FrameOrderState::CollectFrame(EngineList& list) {
    ObjSelector* selector = GameInterface::GetObjSelector();
    if (!selector) return;
    // Another frame may have been set on the selector meanwhile, so this one is put back before
    // anything is collected.
    if (selector->frame != &m_frame) selector->SetFrame(&m_frame);
    selector->CollectFramed(list, 0, PickRange());
}

void FrameOrderState::Act() {
    GameInterface* gameInterface = GetOwner();
    // Has to stay above the m_cancelled check; below it, a wait ended by Esc would leave its
    // cursor and its checked button behind.
    if (const WaitingLook* look = LookOf(m_role)) {
        ShowCursorKind(gameInterface, -1);
        CheckInFlightButton(gameInterface, look->button, 0);
    }
    if (m_cancelled) return;
    if (m_phase == 0) {
        // The object is picked now, at the end of the gesture, so it is the one under the cursor
        // at this moment and not the one where the press began.
        ActOnClick(ObjectUnderCursor());
        return;
    }
    EngineList list;
    CollectFrame(list);
    ActOnFrame(list);
    // Undoes the cursor that StartFrame and Follow set for a selection frame. A selection click
    // never got that far and has nothing to undo.
    if (m_role == ISTATE_SELECT) ShowCursorKind(gameInterface, -1);
}

// GetOwner() is dereferenced unchecked because RunAct calls Act only with an owner. A null object
// is passed on for selection and missiles, while focus and attack skip it.
void FrameOrderState::ActOnClick(GameObject* object) {
    GameInterface& gameInterface = *GetOwner();
    ShipSelection& selection = gameInterface.GetSelection();
    switch (m_role) {
        case ISTATE_SELECT:
            // Shift alone toggles; with Ctrl held as well it counts as a plain selection.
            if (Modifier(MODIFIER_SHIFT) && !Modifier(MODIFIER_CTRL))
                gameInterface.ToggleShipFlight(object);
            else
                gameInterface.SelectShipFlight(object);
            return;
        case ISTATE_FOCUS:
            if (object) gameInterface.FocusOnShip(object);
            return;
        case ISTATE_CTRLATTACK:
        case ISTATE_ATTACK:
            if (object) selection.AttackShip(object);
            return;
        case ISTATE_MISSILEATTACK:
            selection.RocketAttackShip(object);
            return;
        case ISTATE_ESCORT: {
            // The single object goes through the same list filter as a frame, so clicks and frames
            // share one rule for who can be escorted.
            EngineList one;
            if (object) one.Append(object);
            GameInterface::FilterEscortTargets(one);
            if (!one.IsEmpty()) selection.EscortShip(static_cast<GameObject*>(one.GetAt(0)));
            return;
        }
        case ISTATE_SPECIALTARGET: {
            GameObject* owner = m_specialOwner.Get();
            // m_special is a raw pointer, so it is used only while m_specialOwner still yields an
            // object.
            if (RTTI_cast<ShipCarcass>(object) && owner && m_special) m_special->Use(object);
            return;
        }
        default:
            return;
    }
}

// The filters work on the list itself, so emptiness is tested after them: a frame with no fitting
// object gives no order. Selection alone receives the list even when it is empty. Escort takes
// just the first entry.
void FrameOrderState::ActOnFrame(EngineList& list) {
    GameInterface& gameInterface = *GetOwner();
    ShipSelection& selection = gameInterface.GetSelection();
    switch (m_role) {
        case ISTATE_SELECT:
            if (Modifier(MODIFIER_SHIFT) && !Modifier(MODIFIER_CTRL))
                gameInterface.ToggleShipsInList(list);
            else
                gameInterface.SelectShipsInList(list);
            return;
        case ISTATE_FOCUS:
            GameInterface::PreferCombatShips(list);
            if (!list.IsEmpty()) gameInterface.FocusOnList(list, 1);
            return;
        case ISTATE_CTRLATTACK:
        case ISTATE_ATTACK:
            GameInterface::FilterAttackTargets(list);
            if (!list.IsEmpty()) selection.AttackList(list);
            return;
        case ISTATE_MISSILEATTACK:
            GameInterface::FilterAttackTargets(list);
            if (!list.IsEmpty()) selection.RocketAttackList(list);
            return;
        case ISTATE_ESCORT:
            GameInterface::FilterEscortTargets(list);
            if (!list.IsEmpty()) selection.EscortShip(static_cast<GameObject*>(list.GetAt(0)));
            return;
        case ISTATE_SPECIALTARGET: {
            GameObject* owner = m_specialOwner.Get();
            if (list.IsEmpty() || !owner || !m_special) return;
            // The action gets one target, the first entry that is not null.
            for (int i = 0; i < list.Count(); ++i) {
                if (auto* object = static_cast<GameObject*>(list.GetAt(i))) {
                    m_special->Use(object);
                    return;
                }
            }
            return;
        }
        default:
            return;
    }
}

int32_t PushSpecialTarget(GameInterface& gameInterface, GameObject* owner, ComplexSpecialAction* action) {
    InterfaceStateStack& states = gameInterface.GetStateStack();
    if (!states.Push(ISTATE_SPECIALTARGET)) return 0;
    // Push gives back no state, so the new one has to be looked up before its target can be set.
    // Without an owner and an action its act would do nothing.
    auto* wait = dynamic_cast<FrameOrderState*>(states.Find(ISTATE_SPECIALTARGET));
    if (!wait) return 0;
    wait->SetSpecialTarget(owner, action);
    return 1;
}

// IState_Query

IState_Query::~IState_Query() {
    // Has to come before the list is emptied, because a phase 2 act copies its ships from there.
    // The base destructor calls RunAct again, which by then does nothing.
    RunAct();
    FlightQueryList().Clear();
}

void IState_Query::Init() {
    if (!g_FlightBarQuery) return;
    // The flag is used up as soon as it is seen, so the next query starts as a mouse gesture again
    // unless the flag is set anew.
    m_phase = 2;
    g_FlightBarQuery = 0;
}

void IState_Query::Update(float dt, int32_t* scopes) {
    // Phase 2 never reaches Follow, so mouse movement cannot start a frame or change the phase
    // before the button is let go.
    if (m_phase != 2) {
        UpdateGesture(scopes);
        return;
    }
    Input* input = Root::GetInput();
    GameInterface* gameInterface = GetOwner();
    if (!input || !gameInterface) return;
    if (Input::IsStateUp(input->GetMouseButtonState(MOUSE_LEFT))) {
        input->ClearMouseButton(MOUSE_LEFT);
        gameInterface->GetStateStack().PopIfKind(GetKind());
        return;
    }
    *scopes &= ~(kScopeGUI | kScopeGame);
}

void IState_Query::ShowShips(EngineList& ships, const char* error) {
    // With nothing to show, no window is opened and no error is logged.
    if (ships.IsEmpty()) return;
    GUIGameWindow* window = GetOwner()->GetWindowStack().Open(kShipInfoWindow, 0);
    ShipInfoView* view = window ? window->QueryShipInfo() : nullptr;
    if (view)
        view->ShowList(ships);
    else
        LogError("%s", error);
}

void IState_Query::Act() {
    EngineList& fromFlightBar = FlightQueryList();
    if (m_phase == 0) {
        GameObject* object = ObjectUnderCursor();
        if (IsQueryable(object)) {
            GUIGameWindow* window = GetOwner()->GetWindowStack().Open(kShipInfoWindow, 0);
            ShipInfoView* view = window ? window->QueryShipInfo() : nullptr;
            if (view)
                view->ShowObject(object);
            else
                LogError("IState_Query::Release: activeWindow is not GW_SHIPINFO!\n");
        }
    } else {
        EngineList found;
        if (m_phase == 1)
            CollectFrame(found);
        else
            found.CopyFrom(fromFlightBar);
        // A second list takes the objects that the window can show, in the order they were found,
        // and leaves the source list as it was.
        EngineList ships;
        for (int i = 0; i < found.Count(); ++i)
            if (auto* object = static_cast<GameObject*>(found.GetAt(i)); IsQueryable(object))
                ships.Append(object);
        ShowShips(ships, m_phase == 1
                             ? "IState_Query::Release_RAMKA: activeWindow is not GW_SHIPINFO!\n"
                             : "IState_Query::Release_FLIGHTBAR: activeWindow is not GW_SHIPINFO!\n");
    }
}
