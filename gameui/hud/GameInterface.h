#pragma once
// The player's interface while the game runs: the stack of interface input states, the stack of game screens
// and the camera mode. Until it is built no game screen has content, so messages for the in-flight game log
// have nowhere to go, and Init binds nothing.
#include <cstdint>

#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStateStack.h"

class GameInterface {
public:
    // The camera mode while the overlay map is shown.
    static constexpr int32_t kMapCameraMode = 6;

    GameInterface();
    ~GameInterface();
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

    // Start-up: binds the interface actions and registers the interface's console variables.
    void Init() {}
    // Binds the interface's global named actions (the world's start-up runs it); none until the interface is
    // built.
    void BindGlobalActions() {}
    // Shutdown: closes every screen and empties the input-state stack.
    void Release();

    // Passes a message to the in-flight game log window when that window is open; otherwise does nothing.
    void AddGameLogMessage(const char* text, float lifeTime);
    // One frame while the application is active and the interface is enabled: the mouse control, the key
    // map's GLOBAL scope, then the key map's update. Until the interface states exist nothing raises the
    // other scopes, so only bindings made global fire.
    void Update(float dt);
    // Switches the player's camera to a mode (1: the normal flight camera) with a transition value.
    void SwitchCamera(int32_t mode, float transition);

    InterfaceStateStack& GetStateStack() { return m_states; }
    GameWindowStack& GetWindowStack() { return m_windows; }
    int32_t GetCameraMode() const { return m_cameraMode; }
    void SetCameraMode(int32_t mode) { m_cameraMode = mode; }
    // While 1, Update does nothing (the reset states set it between two modes).
    int32_t interfaceDisabled = 0;
    // Whether the helper pointers show on the map; switched together with ai_showpointers.
    int32_t mapPointersShown = 1;

private:
    int32_t m_cameraMode = 0;
    InterfaceStateStack m_states;
    GameWindowStack m_windows;
};

// Bits of the input flags the editors' input steps take.
enum InterfaceInputFlag : int32_t {
    INPUT_CAMERA = 4,
    INPUT_KEYBOARD_MOUSE = 8,  // keyboard and mouse input for this state
};

// 1 when this frame's mouse movement (the input's mouse state) is longer than 2.
int32_t IsMouseDragging();
