#pragma once
// The main menu (game state 3): the game's objects and databases, the background scene, the main menu window,
// the menu music (or the credits after the campaign's ending), the menu's input states; each frame it hands
// over to loading a saved game when the load window asked for one. Main thread only.
#include "game/states/GameState.h"

class StateMenu final : public GameState {
public:
    int32_t GetId() const override { return STATE_MENU; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    // The scene behind the menu, once the game's objects exist: the map's initialisation script, the movies
    // off, and with "main.ini" ShowMovieInMenu the menu's own level "DATA\Scripts\Menu\" with its
    // "OnStartGame"; the splash image goes.
    static void InitMenuScene();
};
