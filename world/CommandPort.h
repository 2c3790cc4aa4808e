#pragma once
// Commands and the ports that receive them. A command is posted to a CommandPort (a hull, a module, a rocket
// detonator or a pilot's AI); each port keeps an accept mask of the command kinds it handles, and a hull's
// mask gains the kinds of every module fitted to it. Main thread only.
#include <cstdint>

#include "core/Vec3.h"
#include "world/GamePointer.h"

// A command: its kind bits say what it is about.
class Command {
public:
    explicit Command(uint32_t kind) : m_kind(kind) {}
    virtual ~Command() = default;
    uint32_t GetKind() const { return m_kind; }

private:
    uint32_t m_kind;
};

// A hull collided; it carries the world hit point.
class CommandCollide : public Command {
public:
    static constexpr uint32_t kKind = 0x10;
    explicit CommandCollide(const Vec3& hitPoint) : Command(kKind), m_hitPoint(hitPoint) {}
    const Vec3& GetHitPoint() const { return m_hitPoint; }

private:
    Vec3 m_hitPoint;
};

// A flight member's new role (task) for the ship's pilot.
class CommandFlightShipTaskSwitch : public Command {
public:
    static constexpr uint32_t kKind = 0x10000;
    static constexpr int32_t kClassID = 111;
    explicit CommandFlightShipTaskSwitch(int32_t role) : Command(kKind), m_role(role) {}
    int32_t GetRole() const { return m_role; }

private:
    int32_t m_role;
};

// An order to fly to a point; mode 0 flies there directly.
class CommandManeuver : public Command {
public:
    static constexpr uint32_t kKind = 0x1;
    CommandManeuver(const Vec3& target, int32_t mode) : Command(kKind), m_target(target), m_mode(mode) {}
    const Vec3& GetTarget() const { return m_target; }
    int32_t GetMode() const { return m_mode; }

private:
    Vec3 m_target;
    int32_t m_mode;
};

// The ship is being placed into a hangar (its fitted modules take it).
constexpr uint32_t kCommandPlaceToHangarNotification = 0x8000000;

// The kinds of the attack commands: a pilot shot at the receiver, or bombarded it.
constexpr uint32_t kCommandIShootYou = 0x800;
constexpr uint32_t kCommandIBombardYou = 0x10000000;

// A pilot shot at the receiver: the attacking pilot's id (0 for none).
class CommandIShootYou : public Command {
public:
    explicit CommandIShootYou(uint32_t pilotId) : Command(kCommandIShootYou), m_pilotId(pilotId) {}
    uint32_t GetPilotID() const { return m_pilotId; }

private:
    uint32_t m_pilotId;
};

// A pilot's missile closes in on the receiver: where the missile is and the launching pilot's id.
class CommandIBombardYou : public Command {
public:
    CommandIBombardYou(const Vec3& position, uint32_t pilotId)
        : Command(kCommandIBombardYou), m_position(position), m_pilotId(pilotId) {}
    const Vec3& GetPosition() const { return m_position; }
    uint32_t GetPilotID() const { return m_pilotId; }

private:
    Vec3 m_position;
    uint32_t m_pilotId;
};

// An order to stand: the pilot breaks off what it does, and with the engage flag set it still takes on
// enemies that come near.
class CommandStop : public Command {
public:
    static constexpr uint32_t kKind = 0x40;
    static constexpr int32_t kClassID = 116;
    explicit CommandStop(int32_t engage = 1) : Command(kKind), m_engage(engage) {}
    int32_t GetEngageFlag() const { return m_engage; }

private:
    int32_t m_engage;
};

// A command about another object, held counted while the command lives.
class CommandWithTarget : public Command {
public:
    CommandWithTarget(uint32_t kind, GameObject* target) : Command(kind), m_target(target) {}
    // The target; null once it is marked deleted.
    GameObject* GetTarget() const { return m_target.Get(); }

private:
    GamePointer m_target;
};

// An order to fly into the carrier's hangar.
class CommandComeToHangar : public CommandWithTarget {
public:
    static constexpr uint32_t kKind = 0x100;
    static constexpr int32_t kClassID = 107;
    explicit CommandComeToHangar(GameObject* carrier) : CommandWithTarget(kKind, carrier) {}
};

// An order to escort the ship.
class CommandEscort : public CommandWithTarget {
public:
    static constexpr uint32_t kKind = 0x4000000;
    static constexpr int32_t kClassID = 110;
    explicit CommandEscort(GameObject* ship) : CommandWithTarget(kKind, ship) {}
};

// The relations between groups changed: the receiver looks at its targets again.
class CommandGroupRelationUpdated : public Command {
public:
    static constexpr uint32_t kKind = 0x80000000;
    static constexpr int32_t kClassID = 123;
    CommandGroupRelationUpdated() : Command(kKind) {}
};

class CommandPort {
public:
    CommandPort() = default;
    virtual ~CommandPort() = default;
    CommandPort(const CommandPort&) = delete;
    CommandPort& operator=(const CommandPort&) = delete;

    // Offers a command to the port; whether it took it. The base takes nothing.
    virtual int PostCommand(const Command* command) { return 0; }

    uint32_t GetAcceptMask() const { return m_acceptMask; }
    void SetAcceptMask(uint32_t mask) { m_acceptMask = mask; }

protected:
    uint32_t m_acceptMask = 0;
};
