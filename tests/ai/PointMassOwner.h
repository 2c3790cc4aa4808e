/*
 * A simulated ship body that lets AI steering code run in a closed loop without a world. A test
 * fills the public fields, then calls Frame with a callable that runs the device under test. The
 * device reads its state through the getters and pushes back through AddImpulse and AddSteering,
 * which change velocity and spin at once; Frame then carries both into orientation and position,
 * so the next frame's getters show the effect. Nothing damps the motion or caps it at maxSpeed.
 */
#pragma once
// A pilot's AI side over a rigid point-mass body: a centre with six tracked points one unit out along the
// body's axes (1 and 2 on X, 3 and 4 on Y, 5 and 6 on Z), moved by the impulses the devices hand it and
// stepped on a fixed dt, with the hostiles, hull kind and formation place a test gives it. Everything else
// answers nothing.
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "core/EngineList.h"
#include "core/Quaternion.h"
#include "world/ShipCarcass.h"

class PointMassOwner : public AIOwner {
public:
    Vec3 position;
    Vec3 velocity;
    Quaternion orientation;
    Vec3 spin;  // world-frame angular velocity, radians per second
    // Must stay above zero: AddImpulse and AddSteering divide by it, directly or through Inertia.
    float mass = 10.0f;
    float maxSpeed = 20.0f;
    float steeringPower = 40.0f;
    float size = 2.0f;
    float clock = 0.0f;
    int leader = 0;
    // Borrowed, like obstacle and hostiles: the body deletes none of them, so the test keeps them
    // alive while a device runs.
    ShipFlight* flight = nullptr;
    BaseCarcass* obstacle = nullptr;
    std::vector<ShipCarcass*> hostiles;  // as the world lists them
    int bigShip = 0;
    int mothership = 0;
    int fearless = 0;
    float repairPower = 0.0f;
    float closeCombat = 0.0f;
    std::set<uint32_t> attackers;
    std::vector<WeaponRange> bigGunRanges, turretRanges;
    // The value the weapons last took their target with; -1 once they let it go.
    int32_t weaponsValue = -1;
    Vec3 formationPlace;
    Vec3 leaderVelocity;
    Vec3 askedObstacleAt;
    // Runs on across frames, since Frame does not reset it; a test counting one frame's queries
    // compares before and after.
    int obstacleQueries = 0;
    int seesTargets = 1;
    // What the devices asked for in the last frame.
    Vec3 steering;
    float turnImpulse = 0.0f;
    // GetCommandQueue dereferences this unchecked, so a test may swap the queue but not leave the
    // pointer empty.
    std::unique_ptr<CommandQueue> queue = std::make_unique<CommandQueue>();

    // One frame: the device runs, then the body moves.
    template <class F>
    void Frame(float dt, F&& steer) {
        // Cleared before the device runs, so after Frame returns both totals hold this frame's
        // requests alone.
        steering = Vec3();
        turnImpulse = 0.0f;
        steer();
        Quaternion delta;
        const float rate = Vec3::Length(spin);
        // Dividing by the rate makes the spin a unit axis, which a body at rest does not have,
        // hence the test. A spin of (0, 2, 0) with dt 0.05 gives axis (0, 1, 0) and an angle of
        // 0.1 radians.
        if (rate > 0.0f) delta = Quaternion::FromAxisAngle(Vec3::Scale(spin, 1.0f / rate), rate * dt);
        NormalizeQuaternion(orientation, Quaternion::Mul(orientation, delta));
        // Uses the velocity the device has just changed, so an impulse moves the body in the same
        // frame. The clock advances last: the device sees the time at which the frame began.
        position += velocity * dt;
        clock += dt;
    }
    Vec3 Forward() const { return Quaternion::GetDirection(orientation); }
    // Odd points lie on the positive side of their axis, even ones on the negative. Expects 1 to
    // 6; the centre, 0, would come out as minus X, so the point getters handle it before calling.
    Vec3 Axis(int point) const {
        Vec3 axis = point <= 2 ? Vec3::AxisX : point <= 4 ? Vec3::AxisY : Vec3::AxisZ;
        if (point % 2 == 0) axis = -axis;
        return Quaternion::RotateVector(orientation, axis);
    }
    // The moment of a solid sphere of radius one, 2/5 of the mass: 4 for the default mass of 10.
    // The size field plays no part.
    float Inertia() const { return 0.4f * mass; }

    CommandQueue& GetCommandQueue() override { return *queue; }
    float GetClock() const override { return clock; }
    int HasCollided() const override { return 0; }
    void ClearCollided() override {}
    float GetMaxSpeed() const override { return maxSpeed; }
    float GetManeuverability() const override { return 1.0f; }
    uint32_t GetShipID() const override { return 1; }
    uint32_t GetPilotID() const override { return 2; }
    Quaternion GetOrientation() const override { return orientation; }
    Vec3 GetPointVelocity(int point) const override {
        return point == 0 ? velocity : velocity + Vec3::Cross(spin, Axis(point));
    }
    Vec3 GetVelocity() const override { return velocity; }
    Vec3 GetPointPosition(int point) const override { return point == 0 ? position : position + Axis(point); }
    Vec3 GetPosition() const override { return position; }
    // This and the two direction conversions return their argument unchanged whatever the
    // orientation, so "local" results are still in world axes.
    Vec3 WorldToLocalPoint(const Vec3& point) const override { return point; }
    Vec3 WorldToLocalDirection(const Vec3& direction) const override { return direction; }
    Vec3 LocalToWorldDirection(const Vec3& direction) const override { return direction; }
    float SpeedToImpulse(float speed) const override { return mass * speed / 2.81f; }
    float SpeedToAcceleration(float speed) const override { return speed / 2.8188f; }
    // Equals SpeedToImpulse(maxSpeed): about 71.2 by default, which adds about 7.1 to the speed
    // when applied once.
    float GetMaxImpulse() const override { return mass * maxSpeed / 2.81f; }
    float GetMass() const override { return mass; }
    float GetSize() const override { return size; }
    float GetSteeringPower() const override { return steeringPower; }
    // With the defaults and no rotation, (0, 0, 4) at point 1 adds 0.4 to the velocity along Z and
    // changes the spin by 1 radian per second about Y. Opposite impulses at opposite points cancel
    // in velocity but add up in spin, and in turnImpulse too, because that sums lengths.
    int AddImpulse(const Vec3& impulse, int point) override {
        velocity += impulse * (1.0f / mass);
        spin += Vec3::Cross(Axis(point), impulse) * (1.0f / Inertia());
        turnImpulse += Vec3::Length(impulse);
        return 1;
    }
    // Acts through the centre, so the spin is untouched. The total is a vector sum: opposite
    // requests in one frame cancel out.
    int AddSteering(const Vec3& impulse) override {
        steering += impulse;
        velocity += impulse * (1.0f / mass);
        return 1;
    }
    int SetWeaponsTarget(GameObject*, int32_t value) override {
        weaponsValue = value;
        return 1;
    }
    int SetGunsTarget(GameObject*, int32_t) override { return 0; }
    int SetRocketsTarget(GameObject*, int32_t) override { return 0; }
    int ClearWeaponsTarget() override {
        weaponsValue = -1;
        return 1;
    }
    float GetBestWeaponValue(Vec3&) override { return 0.0f; }
    int GetLongestWeapon(WeaponRange&) override { return 0; }
    WeaponRange MakeWeaponRange(WeaponModule&) const override { return {}; }
    int GetWeaponRanges(std::vector<WeaponRange>&) override { return 0; }
    // Replaces the caller's list and answers 1 even when the test set no ranges; GetWeaponRanges
    // leaves its list alone and answers 0.
    int GetBigGunRanges(std::vector<WeaponRange>& ranges) override {
        ranges = bigGunRanges;
        return 1;
    }
    int GetTurretRanges(std::vector<WeaponRange>& ranges) override {
        ranges = turretRanges;
        return 1;
    }
    int HasBigGun() override { return 0; }
    int HasTurret() override { return 0; }
    // No geometry is checked: the obstacle is reported for whatever point is asked. A non-zero
    // goalHull leaves out the hull being flown to: an obstacle with id 7 is hidden for goalHull 7
    // but returned for 0 or 8.
    BaseCarcass* FindObstacleAt(const Vec3& point, uint32_t goalHull = 0) override {
        askedObstacleAt = point;
        ++obstacleQueries;
        return obstacle && (goalHull == 0 || obstacle->GetObjectUniqID() != goalHull) ? obstacle : nullptr;
    }
    InternedString GetTeamName() const override { return {}; }
    // The range is ignored, so a test lists just the ships that should be found.
    int GetHostilesInRange(EngineList& list, float) override {
        list.Clear();
        for (ShipCarcass* hostile : hostiles) list.Append(hostile);
        return list.Count();
    }
    // Answers 0 even for ships in hostiles.
    int IsHostile(GameObject*) override { return 0; }
    int CanSee(GameObject*, float) override { return seesTargets; }
    float GetEngageDistance() const override { return 0.0f; }
    float GetCloseCombatDistance() const override { return closeCombat; }
    int IsAttackedBy(uint32_t pilot) const override { return attackers.count(pilot) ? 1 : 0; }
    int IsPilotFearless() override { return fearless; }
    ShipFlight* GetFlight() const override { return flight; }
    // The velocity parameter hides the member of that name, so the leader's velocity goes to the
    // caller and the body's own stays as it was.
    void GetFormationPlace(Vec3& place, Vec3& velocity) override {
        place = formationPlace;
        velocity = leaderVelocity;
    }
    int IsLeader() const override { return leader; }
    int SetFlightFlag(int32_t) override { return 0; }
    int DockIntoMothership() override { return 0; }
    int IsPlayerMothership() const override { return mothership; }
    int IsInterceptor() const override { return bigShip ? 0 : 1; }
    int IsCorvette() const override { return 0; }
    int IsBigShip() const override { return bigShip; }
    int IsStation() const override { return 0; }
    Vec3 GetTractorBeamPointToward(const Vec3&) const override { return position; }
    int SwitchAMSOn() override { return 0; }
    int SwitchAMSOff() override { return 0; }
    int SwitchCloakOn() override { return 0; }
    int SwitchCloakOff() override { return 0; }
    int SwitchRepairersOn() override { return 0; }
    int SwitchRepairersOff() override { return 0; }
    float GetRepairPower() override { return repairPower; }
    // Keeps the value between 0 and its limit: 0.9 plus 0.3 with limit 1 gives 1, and 0.9 minus 2
    // gives 0.
    void AddClampedValue(ClampedValue& object, float x) override {
        object.value = std::fmin(object.limit, std::fmax(0.0f, object.value + x));
    }
    void SetBodyFlagOn() override {}
    void SetBodyFlagOff() override {}
    void SetShipFlagOn() override {}
    void SetShipFlagOff() override {}
};
