#pragma once
// What a pilot's strategies, tactics and steering devices may ask and do: the only door from a task to its
// ship, the ship's weapons and modules, the world and the AI's own queue, clock and collided flag. Every task
// holds its owner (the PilotAI that holds the task). Each operation resolves the ship through the pilot
// again, so it always works on the pilot's current ship, and each has a defined answer when the AI has no
// ship (given below with the operation: the zero vector, 0, null, or the value unchanged). Ship and pilot
// ids are UniqID values, 0 when there is none. Main thread only.
#include <cstdint>
#include <vector>

#include "core/InternedString.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"

class BaseCarcass;
class CommandQueue;
class EngineList;
class GameObject;
class ShipFlight;
class WeaponModule;

// One kind of weapon of a ship and its range.
struct WeaponRange {
    float range = 0.0f;
    int32_t classId = 0;

    bool operator==(const WeaponRange& other) const {
        return range == other.range && classId == other.classId;
    }
};

// A value a caller keeps with its limit (AddClampedValue).
struct ClampedValue {
    float value = 0.0f;
    float limit = 0.0f;
};

class AIOwner {
public:
    virtual ~AIOwner() = default;

    // The AI's own parts: the queue, the clock (seconds the AI updated), the flag a collision sets.
    virtual CommandQueue& GetCommandQueue() = 0;
    virtual float GetClock() const = 0;
    virtual int HasCollided() const = 0;
    virtual void ClearCollided() = 0;

    // The ship's kinematics and performance. A big ship whose hangar gate is held by a launch or a docking
    // has no speed. Points are the body's seven tracked points, 0 the centre. Without a ship: 0, the zero
    // vector, the identity rotation, the point or direction unchanged.
    virtual float GetMaxSpeed() const = 0;
    virtual float GetManeuverability() const = 0;
    virtual uint32_t GetShipID() const = 0;
    virtual uint32_t GetPilotID() const = 0;
    virtual Quaternion GetOrientation() const = 0;
    virtual Vec3 GetPointVelocity(int point) const = 0;
    virtual Vec3 GetVelocity() const = 0;
    virtual Vec3 GetPointPosition(int point) const = 0;
    virtual Vec3 GetPosition() const = 0;
    virtual Vec3 WorldToLocalPoint(const Vec3& point) const = 0;
    virtual Vec3 WorldToLocalDirection(const Vec3& direction) const = 0;
    virtual Vec3 LocalToWorldDirection(const Vec3& direction) const = 0;
    // Body mass x speed / 2.81; speed / 2.8188; body mass x the top speed / 2.81.
    virtual float SpeedToImpulse(float speed) const = 0;
    virtual float SpeedToAcceleration(float speed) const = 0;
    virtual float GetMaxImpulse() const = 0;
    virtual float GetMass() const = 0;
    virtual float GetSize() const = 0;
    virtual float GetSteeringPower() const = 0;

    // Moving the ship. A jinxed or hacked pilot moves nothing (the answer is then that nonzero state); 0
    // without a pilot. AddSteering adds to the steering vector the engine power comes from, even without a
    // ship, and spreads the vector over the body's points as the engines do.
    virtual int AddImpulse(const Vec3& impulse, int point) = 0;
    virtual int AddSteering(const Vec3& steering) = 0;

    // Weapons: every weapon, gun or rocket launcher takes the target with the value, or lets its target go;
    // the best aim value of the weapons (0 when none exceeds 0), the aim point of the last asked written out.
    virtual int SetWeaponsTarget(GameObject* target, int32_t value) = 0;
    virtual int SetGunsTarget(GameObject* target, int32_t value) = 0;
    virtual int SetRocketsTarget(GameObject* target, int32_t value) = 0;
    virtual int ClearWeaponsTarget() = 0;
    virtual float GetBestWeaponValue(Vec3& aimPoint) = 0;
    // The longest weapon beyond the record's range (1; 0 without a ship); the record of one weapon; the
    // ship's distinct weapon kinds with their ranges, shortest first (all weapons, the big guns, the
    // turrets).
    virtual int GetLongestWeapon(WeaponRange& longest) = 0;
    virtual WeaponRange MakeWeaponRange(WeaponModule& weapon) const = 0;
    virtual int GetWeaponRanges(std::vector<WeaponRange>& ranges) = 0;
    virtual int GetBigGunRanges(std::vector<WeaponRange>& ranges) = 0;
    virtual int GetTurretRanges(std::vector<WeaponRange>& ranges) = 0;
    virtual int HasBigGun() = 0;
    virtual int HasTurret() = 0;

    // The world: the hull in the way at a point (never a ship of the own flight, nor the hull of the id
    // passed, whose position a chase makes its goal; null when none or the point is the ship's own
    // position); the hostile ships the ship's group sees within the range; whether an object is a ship
    // hostile to the pilot's group; whether the ship sees it (space objects always).
    virtual BaseCarcass* FindObstacleAt(const Vec3& point, uint32_t goalHull = 0) = 0;
    virtual InternedString GetTeamName() const = 0;
    virtual int GetHostilesInRange(EngineList& list, float range) = 0;
    virtual int IsHostile(GameObject* object) = 0;
    virtual int CanSee(GameObject* object, float range) = 0;
    // The distance at which the pilot takes on enemies (the flight's, or an AI parameter), and the close
    // combat distance.
    virtual float GetEngageDistance() const = 0;
    virtual float GetCloseCombatDistance() const = 0;
    virtual int IsAttackedBy(uint32_t pilotId) const = 0;
    virtual int IsPilotFearless() = 0;

    // The flight: the ship's place in its formation and the leader's velocity (unchanged without a flight),
    // whether the ship leads, the flight's cloak flag (1; 0 without a flight).
    virtual ShipFlight* GetFlight() const = 0;
    virtual void GetFormationPlace(Vec3& place, Vec3& leaderVelocity) = 0;
    virtual int IsLeader() const = 0;
    virtual int SetFlightFlag(int32_t value) = 0;
    // Into the player's mothership (an interceptor only); the hangar's answer, else 0.
    virtual int DockIntoMothership() = 0;

    // The hull's class.
    virtual int IsPlayerMothership() const = 0;
    virtual int IsInterceptor() const = 0;
    virtual int IsCorvette() const = 0;
    virtual int IsBigShip() const = 0;
    virtual int IsStation() const = 0;
    // The player's mothership: its tractor-beam point that faces the point most directly (the zero vector
    // without one); any other ship: its position.
    virtual Vec3 GetTractorBeamPointToward(const Vec3& point) const = 0;

    // The flight modules, switched on and off in pairs (-1; 0 without a ship), and the repairers' power.
    virtual int SwitchAMSOn() = 0;
    virtual int SwitchAMSOff() = 0;
    virtual int SwitchCloakOn() = 0;
    virtual int SwitchCloakOff() = 0;
    virtual int SwitchRepairersOn() = 0;
    virtual int SwitchRepairersOff() = 0;
    virtual float GetRepairPower() = 0;
    // Adds x to the value and keeps it between 0 and its limit.
    virtual void AddClampedValue(ClampedValue& object, float x) = 0;
    // The hold flag of the ship's body, and the ship's collision flag (a hull without it takes no part in
    // collisions and obstacle queries).
    virtual void SetBodyFlagOn() = 0;
    virtual void SetBodyFlagOff() = 0;
    virtual void SetShipFlagOn() = 0;
    virtual void SetShipFlagOff() = 0;
};
