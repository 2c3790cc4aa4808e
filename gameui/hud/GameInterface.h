#pragma once
// The player's interface while the game runs. Until it is built no game window is open, so messages for the
// in-flight game log have nowhere to go.
#include <cstdint>

class GameInterface {
public:
    // The camera mode while the overlay map is shown.
    static constexpr int32_t kMapCameraMode = 6;

    GameInterface();
    ~GameInterface();
    GameInterface(const GameInterface&) = delete;
    GameInterface& operator=(const GameInterface&) = delete;

    // Passes a message to the in-flight game log window when that window is open; otherwise does nothing.
    void AddGameLogMessage(const char* text, float lifeTime);
    // One frame while the application is active: the mouse control, the key map's GLOBAL scope, then the key
    // map's update. Until the interface states exist nothing raises the other scopes, so only bindings made
    // global fire.
    void Update(float dt);

    int32_t GetCameraMode() const { return m_cameraMode; }
    void SetCameraMode(int32_t mode) { m_cameraMode = mode; }

private:
    int32_t m_cameraMode = 0;
};
