#pragma once
// The station between missions (state 6), entered only by loading a game saved in it: the two shop ships of
// the station's trade screens are made by the scripts, the station's first window opens (the aftermath after
// a mission that named no next one, else the level-up window of the hero), the station music plays, and the
// game is saved once while the last mission's exit is still recorded. It leaves for the next level, the menu
// or another saved game. Main thread only.
#include "game/states/GameState.h"

class BigCarcass;

class StateInterMission final : public GameState {
public:
    int32_t GetId() const override { return STATE_INTERMISSION; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    // The station screen: input opened again, music stopped, camera, the mothership out of the way, the
    // shops, the first window and the station music.
    void EnterStation();
    // The scripts' "NormalTraider" and "BlackTraider" make the two shop ships, told the highest mission level
    // reached; a ship that is no big hull is logged and leaves its trader empty. The stocks a game saved here
    // kept replace the ships' cargo.
    void CreateShops();

    BigCarcass* GetNormalTrader() const { return m_normalTrader; }
    BigCarcass* GetBlackTrader() const { return m_blackTrader; }

private:
    BigCarcass* m_normalTrader = nullptr;  // the world's
    BigCarcass* m_blackTrader = nullptr;   // the world's
};

// The mission completed last, whose automatic save the station still owes (-1: none).
extern int32_t g_CompletedMissionNumber;
