#pragma once
// The flight's own input (kind 1), at the bottom of the interface stack for the whole run: selecting flights,
// orders, pointing and turning the camera, opening windows, the game's speed, quick saves. Gestures that last
// longer than a frame are left to the states it pushes: a left press to the click or frame selection (8),
// Ctrl, Alt or the order keys to the order gestures, a right click or drag to the move orders and the camera
// drags. Main thread only.
#include <cstdint>

#include "gameui/hud/InterfaceStates.h"
#include "world/GamePointer.h"

class GameWindowStack;
class Input;

class IState_Game final : public IState_Plain {
public:
    IState_Game() : IState_Plain(ISTATE_GAME) {}
    ~IState_Game() override;

    void Init() override { altitudeDisplay = 0; }
    void Update(float dt, int32_t* scopes) override;
    // While Caps Lock is on (and neither the map nor a movie is shown), the altitude marks: a line from every
    // shown object near the selection down to the selection's height, with a small ring at its foot, and the
    // same for the floating containers in view.
    int32_t Render() override;
    // The inspected carcass's marker goes back to normal.
    void Deactivate() override;

    // 1 while Caps Lock is held.
    int32_t altitudeDisplay = 0;

private:
    void Inspect(int32_t altHeld);
    void DropInspected();
    // The steps that may end the frame's update early answer false.
    bool UpdateGame(float dt, int32_t* scopes);
    // L opens and closes the game log of the in-flight screen when it is on top.
    void GameLogKey();
    // The specials and flight bar keys of the in-flight screen when it is on top; false ends the frame's
    // update when the screen cannot give its panels.
    bool InFlightScreenKeys(Input& input);
    // F5: saves under the quick save's name; the in-flight screen's log tells the player before and after.
    void QuickSave(Input& input, float dt);
    // F8: loads the newest quick save; without one the in-flight screen's log says so.
    void QuickLoad();
    // With the console's g_cheats: T fires a test shot from the camera, I switches the infinite energy.
    void CheatKeys(Input& input);

    GamePointer m_inspected;
};

// A right drag turns the camera (kind 7), a middle drag slides it (kind 27); the wheel zooms meanwhile.
class IState_CameraDrag final : public IState_Plain {
public:
    explicit IState_CameraDrag(int32_t kind) : IState_Plain(kind) {}
    // Keeps the cursor's place and hides it while the drag lasts.
    void Init() override;
    void Update(float dt, int32_t* scopes) override;
    // The cursor shows again.
    void Release() override;

private:
    float m_savedX = 0.0f;
    float m_savedY = 0.0f;
};
