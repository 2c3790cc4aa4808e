#pragma once
// The gestures that end in one object or a frame of objects: a left press (or an order key or button) waits
// for the button to be let go, a drag of more than 2 pixels spans a rubber-band frame, and when the state
// goes it acts on the object under the cursor or on the framed objects: select flights (8), point the camera
// (13), attack (14, 15), fire missiles (16), escort (24), aim a special action (25) or open the ship
// information window (28). The act runs once, when the state is deleted; Esc in the waiting orders (15, 16,
// 24, 25) gives none. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/hud/OrderHelpers.h"
#include "world/GamePointer.h"

class ComplexSpecialAction;

class FrameOrderState : public IState_Plain {
public:
    // role: the gesture (13 is stored as kind 8, so that it pops as the click selection does).
    explicit FrameOrderState(int32_t role);
    // The act (after Esc only the cursor and the button go back), unless the state was thrown away with the
    // world; then the frame goes.
    ~FrameOrderState() override;
    void Init() override;
    void Update(float dt, int32_t* scopes) override;
    void Release() override;

    // The special action that waits for its target and who owns it (kind 25).
    void SetSpecialTarget(GameObject* owner, ComplexSpecialAction* action);

    int32_t GetRole() const { return m_role; }
    int32_t GetPhase() const { return m_phase; }
    int32_t IsCancelled() const { return m_cancelled; }
    const SelectionFrame& GetFrame() const { return m_frame; }

protected:
    // The orders that wait for a click until Esc (15, 16, 24, 25).
    bool Waits() const;
    void UpdateGesture(int32_t* scopes);
    void UpdateWaiting(int32_t* scopes);
    // Sums the mouse movement and starts the frame past 2 pixels.
    void Follow();
    void StartFrame();
    virtual int32_t FrameStyle() const;
    virtual float PickRange() const;
    virtual void Act();
    // Act once; a derived state runs it from its own destructor, while its Act is still its own.
    void RunAct();
    void ActOnClick(GameObject* object);
    void ActOnFrame(EngineList& list);
    // The framed objects out to the pick range (the camera's whole depth when that finds none).
    void CollectFrame(EngineList& list);

    int32_t m_role;
    SelectionFrame m_frame;
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;
    int32_t m_phase = 0;
    int32_t m_cancelled = 0;
    int32_t m_acted = 0;
    GamePointer m_specialOwner;
    ComplexSpecialAction* m_special = nullptr;
};

// A special-action button that needs a target: the wait for it (kind 25) with the action and its owner. 0
// when it could not be pushed.
int32_t PushSpecialTarget(GameInterface& gameInterface, GameObject* owner, ComplexSpecialAction* action);

// The flight bar's way into the query: it sets the flag and fills the list just before it pushes kind 28.
extern int32_t g_FlightBarQuery;
EngineList& FlightQueryList();

// Ctrl + Shift + click or frame, or a flight-bar click: the ship information window for the ships.
class IState_Query final : public FrameOrderState {
public:
    IState_Query() : FrameOrderState(ISTATE_QUERY) {}
    // Acts unless discarded; the flight bar's list is emptied either way.
    ~IState_Query() override;
    void Init() override;
    void Update(float dt, int32_t* scopes) override;

private:
    void Act() override;
    // Opens the window for the list; the error line when no window answers.
    void ShowShips(EngineList& ships, const char* error);
};

// Interceptors, corvettes and big ships are what the information window shows.
bool IsQueryable(GameObject* object);
