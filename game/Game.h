#pragma once
// The game application: window, message loop, game states and time modes. Until the game is built its
// start-up only prepares the time manager, the configuration (its console entries, then "default.cfg" and
// "DATA\GUI\controls.cfg"), the sound and the 3D engine (window and device), and reports that nothing else is
// ready, so the program skips the main loop and shuts down; the engine is released and the configuration
// saved back when the game is deleted.
#include <cstdint>

#include "core/String.h"

class InterfaceMap;

class Game {
public:
    // Time modes of SetTimeMode.
    static constexpr int32_t kPaused = 0;
    static constexpr int32_t kNormal = 1;

    Game();
    ~Game();  // saves the configuration when the start-up read it, then unregisters the game's console
              // entries
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // True when window, device, input, sound and the first game state are ready; false skips the main loop.
    bool InitApplication(void* instance, const char* commandLine);
    // The main loop; returns when the game ends.
    void MainLoop();
    // 0 pauses (the mode before the pause is kept), 1 runs normally, 2, 3 and 4 run at speeds 2, 4 and 8.
    void SetTimeMode(int32_t mode);

    int32_t GetTimeMode() const { return m_timeMode; }
    // The id of the current game state; 0 while there is none (until the states are built, always).
    int32_t GetCurrentStateId() const { return m_currentStateId; }
    // The level to load; until missions are built there is no current mission to fall back on.
    String GetCurrentLevelName() const { return m_levelToLoad; }
    // The overlay map, null until it exists.
    InterfaceMap* GetInterfaceMap() const { return m_interfaceMap; }

private:
    // The 3D engine with the game's window and display settings; false (the engine released) on failure.
    bool StartEngine(void* instance);

    InterfaceMap* m_interfaceMap = nullptr;
    int32_t m_timeMode = kNormal;
    int32_t m_modeBeforePause = kNormal;
    bool m_configurationRead = false;
    int32_t m_currentStateId = 0;
    String m_levelToLoad;
    bool m_engineStarted = false;
};
