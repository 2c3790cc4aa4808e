#pragma once
// The flight's own input (kind 1), at the bottom of the interface stack for the whole run: selecting flights,
// orders, pointing and turning the camera, opening windows, the game's speed, quick saves. Gestures that last
// longer than a frame are left to the states it pushes: a left press to the click selection (8), a right or
// middle drag to the camera drags (7, 27). Main thread only.
#include <cstdint>

#include "gameui/hud/InterfaceStates.h"
#include "world/GamePointer.h"

class IState_Game final : public IState_Plain {
public:
    IState_Game() : IState_Plain(ISTATE_GAME) {}
    ~IState_Game() override;

    void Init() override { altitudeDisplay = 0; }
    void Update(float dt, int32_t* scopes) override;
    // The inspected carcass's marker goes back to normal.
    void Deactivate() override;

    // 1 while Caps Lock is held.
    int32_t altitudeDisplay = 0;

private:
    void Inspect(int32_t altHeld);
    void DropInspected();
    // The steps that may end the frame's update early answer false.
    bool UpdateGame(float dt, int32_t* scopes);

    GamePointer m_inspected;
};

// A left press: when the button is let go without the mouse having moved more than 2, the object under the
// cursor selects its flight (Shift without Ctrl toggles it). A drag is the frame selection's, which comes
// with the order gestures; until then a drag selects nothing.
class IState_Select final : public IState_Plain {
public:
    IState_Select() : IState_Plain(ISTATE_SELECT) {}
    // The act runs when the state goes, unless the stack threw it away with the world or at shutdown.
    ~IState_Select() override;
    void Update(float dt, int32_t* scopes) override;

private:
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;
    int32_t m_phase = 0;
};

// A right drag turns the camera (kind 7), a middle drag slides it (kind 27); the wheel zooms meanwhile.
class IState_CameraDrag final : public IState_Plain {
public:
    explicit IState_CameraDrag(int32_t kind) : IState_Plain(kind) {}
    void Update(float dt, int32_t* scopes) override;
    void Activate() override;
    void Deactivate() override;

private:
    float m_savedX = 0.0f;
    float m_savedY = 0.0f;
};
