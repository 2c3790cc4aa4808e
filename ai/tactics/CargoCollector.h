#pragma once
// The player's mothership drawing loose cargo in while it holds still: the nearest floating container or
// pilotless interceptor within the pickup radius is pulled toward the ship by a tractor beam from its hangar
// gate (with a looping beam sound) until it is close enough to go into the player's inventory. Held by
// KeepLevel, which runs it every frame; nothing of it is saved. Main thread only.
#include "core/Vec3.h"

class AIOwner;
class AnimatedLine;
class BaseCarcass;
class EngineList;
class SoundInstance;

class CargoCollector {
public:
    CargoCollector() = default;
    ~CargoCollector();
    CargoCollector(const CargoCollector&) = delete;
    CargoCollector& operator=(const CargoCollector&) = delete;

    void SetOwner(AIOwner* owner) { m_owner = owner; }
    // The beam's sound, made silent, once; without a sound manager the pull works without it.
    void CreateSound();
    void Update(float dt);
    // The sound stops and rewinds, the beam goes.
    void Release();

    // The nearest container or pilotless interceptor of the list to the ship; the first of equals.
    static BaseCarcass* ChooseCargo(EngineList& objects, const Vec3& shipPosition);

    AnimatedLine* GetBeam() const { return m_beam; }
    int IsSoundPlaying() const { return m_playing; }

private:
    void StopPulling();
    // Into the player's inventory, with a word in the game log.
    static void TakeOnBoard(BaseCarcass& cargo);

    AIOwner* m_owner = nullptr;
    SoundInstance* m_sound = nullptr;
    int m_soundTried = 0;
    int m_playing = 0;
    AnimatedLine* m_beam = nullptr;
};
