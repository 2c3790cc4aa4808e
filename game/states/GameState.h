#pragma once
// The game's top-level modes. The game is always in exactly one state (intro, main menu, a loading step, a
// flight, the station, a movie, an editor, quitting), a GameState object identified by a small id. The ids
// are persistent: a saved game records the id of the state it was saved in.
//
// States are made only by GameState::CreateById and switched only by SetState. A state that switches the
// state from inside its own operation is deleted within that call and must not touch its fields afterwards.
// Main thread only.
#include <cstdint>
#include <memory>

enum GameStateId : int32_t {
    STATE_NONE = 0,
    STATE_START = 1,
    STATE_QUIT = 2,
    STATE_MENU = 3,
    STATE_TESTGAME = 4,
    STATE_LEVEL = 5,
    STATE_INTERMISSION = 6,
    STATE_EDITENVIRONMENT = 7,
    STATE_EDITCLOUDS = 8,
    STATE_LOADGAME = 9,
    STATE_LOADLEVEL = 10,
    STATE_RETURNTOMENU = 11,
    STATE_LEAVELOCATION = 12,
    STATE_INTRO = 13,
    STATE_ENDINGMOVIE = 14,
    STATE_ENDGAMEMOVIE = 15,
    STATE_LOCATIONMOVIE = 16,
    STATE_PRESPLASHLOCATION = 18,
    STATE_LOCATION = 19,
    STATE_ID_LIMIT = 20,
};

class GameState {
public:
    GameState() = default;
    virtual ~GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // A new state of that id; null for 0, 17, negative ids and ids of 20 or more.
    static std::unique_ptr<GameState> CreateById(int32_t id);

    virtual int32_t GetId() const { return STATE_NONE; }
    // Once per updated frame; dt is the frame's time in seconds.
    virtual void OnProcessState(float dt) {}
    // Right after the state became current.
    virtual void OnEnter() {}
    // Right before the state is deleted.
    virtual void OnLeave() {}
    // Before the saved-game writer writes its sections.
    virtual void OnBeforeSave() {}
};

// Switches the state in the slot: nothing when the current state already has that id; otherwise the new state
// is made, the old one leaves and is deleted, and the new one (none for an id without a state) enters.
// Returns 1.
int32_t SetState(int32_t id, std::unique_ptr<GameState>& slot);
// The id of the state in the slot; 0 when there is none.
int32_t GetStateId(const std::unique_ptr<GameState>& slot);
// The states that take the mouse show its cursor on entering, back where the mouse control last had it, and
// hide it on leaving.
void ShowCursorWhereItWas();
void HideCursor();
// No window keeps the keys or the mouse: the GUI's focus window, the component that holds the mouse and the
// captured button are cleared.
void ClearGUIFocus();
