#pragma once
// The flight in a location of a star system (state 19): the in-flight screen is open, time runs, the music
// follows the battle, the game pauses on the first sight of an enemy when the profile asks for it, and the
// mothership's hangar doors open around launches and dockings. It leaves through the reset state 11 for the
// menu or a saved game (the whole world cleaned up), or through 12 for another location (only the location
// cleaned up). Main thread only.
#include "core/Vec3.h"
#include "game/states/FlightSteps.h"
#include "game/states/GameState.h"
#include "world/GamePointer.h"

class SceneNode;

// Set as a location is entered; the in-flight screen's mothership panel takes its name again and clears it.
extern int32_t g_RefreshMothershipInfo;

class StateLocation final : public GameState {
public:
    // Seconds the doors stay open after the last request once the gate is free, and the fraction of their
    // travel per second of game time.
    static constexpr float kDoorHoldSeconds = 4.0f;
    static constexpr float kDoorSpeed = 0.5f;

    int32_t GetId() const override { return STATE_LOCATION; }
    void OnEnter() override;
    void OnProcessState(float dt) override;
    void OnLeave() override;

    // The doors follow the requests of the mothership's hangar and move with game time.
    void UpdateHangarDoors(float dt);
    // Both hinges (when known) at the fraction of the way from closed to open.
    void SetHangarDoorPosition(float position);
    // The watch is not saved: it goes before a save and is made again on the next frame.
    void OnBeforeSave() override;

    // A died trigger on the player's mothership with the handler that silences every trigger and runs
    // "MotherShipDeadAction"; the previous pair goes first, and a mothership the scripts replaced gets a new
    // pair on the next frame. 1 when set up and also without a mothership (nothing is made, and the next
    // frame tries again); 0 when the trigger or the handler cannot be made (logged, nothing kept).
    int32_t InitMothershipDeadTrigger();
    // The trigger switched off, both objects deleted; the next frame makes them again.
    void RemoveMothershipDeadTrigger();
    int32_t IsTriggerReady() const { return m_triggerReady; }
    GameObject* GetMothershipTrigger() { return m_mothershipTrigger.Get(); }
    GameObject* GetMothershipHandler() { return m_mothershipHandler.Get(); }

    float GetDoorPosition() const { return m_doorPosition; }
    int32_t GetLastDoorSound() const { return m_lastDoorSound; }

private:
    // Finds the hinge nodes and their open positions on the mothership's mesh.
    void FindHinges();
    // The hinges of a replaced mothership belong to its mesh, not to the new one's.
    void ForgetHinges();

    GamePointer m_mothershipTrigger;
    GamePointer m_mothershipHandler;
    int32_t m_triggerReady = 0;
    flight::EnemyWatch m_enemies;
    flight::BattleMusic m_music;
    int32_t m_lastDoorSound = 0;  // 1 the opening sound played, 2 the closing one
    int32_t m_doorsOpening = 0;
    float m_doorTimer = 0.0f;
    float m_doorPosition = 0.0f;
    SceneNode* m_hinges[2] = {nullptr, nullptr};
    Vec3 m_hingeClosed[2];
    Vec3 m_hingeOpen[2];
    bool m_openKnown = false;
};
