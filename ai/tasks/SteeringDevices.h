#pragma once
// What turns a task's wish into physics. A device never sets a position or an orientation: each Process
// reads the ship through the owner and hands it impulses, on the body as a whole to move it and in opposite
// pairs on the body's six tracked points to turn it. Impulses are limited per frame (dt x thrust to move, dt
// x steering power to turn), so a long frame cannot overshoot by more than one frame's force. Devices are
// members of the tasks that use them; they keep nothing between frames beyond their saved settings.
// Main thread only, inside the AI update.
#include "core/Quaternion.h"
#include "core/Serializable.h"
#include "core/Vec3.h"

class AIOwner;
class BaseCarcass;

class SteeringDevice : public Storable {
public:
    virtual void SetOwner(AIOwner* owner) { m_owner = owner; }
    AIOwner* GetOwner() const { return m_owner; }

protected:
    AIOwner* m_owner = nullptr;
};

// Turns the ship toward an orientation. Saves nothing.
class TurnDevice : public SteeringDevice {
public:
    // 1 when impulses were applied; 0 when the ship is within a degree of the orientation.
    int Process(const Quaternion& target, float dt);
    int SaveState(OutputStream&) override { return 1; }
    int LoadState(InputStream&) override { return 1; }
};

// Turns the ship to face a direction; straight behind it turns a random way.
class HeadingDevice : public SteeringDevice {
public:
    void SetOwner(AIOwner* owner) override;
    void Process(const Vec3& direction, float dt);
    int SaveState(OutputStream& stream) override { return m_turn.SaveState(stream); }
    int LoadState(InputStream& stream) override { return m_turn.LoadState(stream); }

private:
    TurnDevice m_turn;
};

// Moves the ship to a point with a given speed, or with one that shrinks with the distance and keeps the
// flight together. Saves its radius.
class ArriveDevice : public SteeringDevice {
public:
    explicit ArriveDevice(float radius = 1.0f) : m_radius(radius) {}
    void Process(const Vec3& point, float dt, float speed);
    void Process(const Vec3& point, float dt);
    void SetRadius(float radius) { m_radius = radius; }
    float GetRadius() const { return m_radius; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    void Push(const Vec3& toPoint, float dt, float speed, bool always);

    float m_radius;
};

// Flies to a point: turns toward it and moves once the nose is within the alignment angle. The small
// ships' kind also pushes forward while it turns. Saves the radius, the angle and its two devices.
class SkipperDevice : public SteeringDevice {
public:
    SkipperDevice(float radius, float alignment);
    void SetOwner(AIOwner* owner) override;
    void Process(const Vec3& point, float dt, float speed);
    void Process(const Vec3& point, float dt);
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

protected:
    // Shared by both kinds; without a speed the computed one.
    void Steer(const Vec3& point, float dt, const float* speed, bool pushWhileTurning);

    float m_radius;
    float m_alignment;
    HeadingDevice m_heading;
    ArriveDevice m_arrive;
};

class SmallShipSkipperDevice : public SkipperDevice {
public:
    using SkipperDevice::SkipperDevice;
    // A point or speed that is not a number is logged; the step goes on.
    void Process(const Vec3& point, float dt, float speed);
    void Process(const Vec3& point, float dt);
};

// Holds a place that moves (an escort or formation place, a docking approach): a wingman near a slow place
// takes its leader's attitude, a slow place is approached nose first, a fast place is matched in velocity.
class StationKeepingDevice : public SteeringDevice {
public:
    StationKeepingDevice() : m_arrive(1.0f) {}
    void SetOwner(AIOwner* owner) override;
    void Process(const Vec3& place, const Vec3& placeVelocity, float dt);
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    ArriveDevice m_arrive;
    HeadingDevice m_heading;
    TurnDevice m_turn;
    float m_nearDistance = 2.0f;
};

// Turns the ship level: nose horizontal, up along the world's up. The float is its owner's; the device only
// saves it.
class LevelDevice : public SteeringDevice {
public:
    void SetOwner(AIOwner* owner) override;
    int Process(float dt);
    float value = 0.0f;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    TurnDevice m_turn;
};

// Two saved numbers of a tactic: a value (0 at first) and a period.
struct WayCheckTimer : public Storable {
    int32_t value = 0;
    float period = 0.0f;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
};

// The first hull met on the way to the goal, looking ahead along the body's velocity, or toward the goal at
// three quarters of the top speed; null when the goal is within 1, nothing is in the way, or what is in the
// way weighs less than a tenth of the ship.
BaseCarcass* FindObstacleAlongVelocity(const Vec3& goal, AIOwner& owner);
BaseCarcass* FindObstacleTowardPoint(const Vec3& goal, AIOwner& owner);
