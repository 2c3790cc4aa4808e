#pragma once
// Commands: the orders and notices posted to a command port (a ship's port hands them to its pilot's AI). The
// class of a command decides its kind, one bit that every receiver dispatches on; a command carries, by
// class, a counted target, the id of a sending pilot, a point, or a few integers. Posters build commands on
// the stack and pass them by address; a receiver that keeps one keeps its Clone.
//
// Saved form (after the class id its container writes): the separator, then the class's fields in the order
// of its declaration below; a target is written as its UniqID (0 for none). The four classes without data
// write nothing at all, CommandPlaceToHangarNotification only the separator. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Serializable.h"
#include "core/Vec3.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class ShipCarcass;

class Command : public Serializable {
public:
    static constexpr int32_t kClassID = 96;

    // A new heap copy of the same class and fields, owned by the caller (a target gets its own reference).
    virtual Command* Clone() const = 0;
    // The kind bit of the class.
    virtual uint32_t GetKind() const = 0;

protected:
    // The pieces of the saved forms: the separator with a target's id, the separator with a pilot's id.
    static int SaveTarget(OutputStream& stream, const GamePointer& target);
    static int LoadTarget(InputStream& stream, GamePointer& target, const Serializable* owner);
    static int SaveSender(OutputStream& stream, uint32_t sender);
    static int LoadSender(InputStream& stream, uint32_t& sender, const Serializable* owner);
};

// The class id, kind and copy of one command class.
template <class Self, int32_t Id, uint32_t Kind>
class CommandClass : public Command {
public:
    static constexpr int32_t kClassID = Id;
    static constexpr uint32_t kKind = Kind;

    const int32_t* GetClassID() const override { return &ClassIdStorage<Id>::value; }
    uint32_t GetKind() const override { return Kind; }
    Command* Clone() const override { return new Self(static_cast<const Self&>(*this)); }
};

// A notice without data: nothing is written or read.
template <class Self, int32_t Id, uint32_t Kind>
class EmptyCommand : public CommandClass<Self, Id, Kind> {
public:
    int SaveState(OutputStream&) override { return 1; }
    int LoadState(InputStream&) override { return 1; }
};

// A command about an object, held counted while the command lives.
template <class Self, int32_t Id, uint32_t Kind>
class TargetCommand : public CommandClass<Self, Id, Kind> {
public:
    explicit TargetCommand(GameObject* target = nullptr) : m_target(target) {}

    // The target; null once it is marked deleted (the command then lets it go).
    GameObject* GetTarget() const { return m_target.Get(); }

    int SaveState(OutputStream& stream) override { return Command::SaveTarget(stream, m_target); }
    int LoadState(InputStream& stream) override { return Command::LoadTarget(stream, m_target, this); }

private:
    mutable GamePointer m_target;
};

// A notice from a pilot, who is named by its UniqID (0 for none) and looked up when needed.
template <class Self, int32_t Id, uint32_t Kind>
class SenderCommand : public CommandClass<Self, Id, Kind> {
public:
    explicit SenderCommand(uint32_t sender = 0) : m_sender(sender) {}

    uint32_t GetSenderID() const { return m_sender; }

    int SaveState(OutputStream& stream) override { return Command::SaveSender(stream, m_sender); }
    int LoadState(InputStream& stream) override { return Command::LoadSender(stream, m_sender, this); }

private:
    uint32_t m_sender;
};

// Orders to flights and ships.
class CommandAttack : public TargetCommand<CommandAttack, 98, 0x8> {
public:
    using TargetCommand::TargetCommand;
};
class CommandAttackMissle : public TargetCommand<CommandAttackMissle, 102, 0x100000> {
public:
    using TargetCommand::TargetCommand;
};
// The carrier to fly into and dock.
class CommandComeToHangar : public TargetCommand<CommandComeToHangar, 107, 0x100> {
public:
    using TargetCommand::TargetCommand;
};
// The carrier to dock with.
class CommandDockWingman : public TargetCommand<CommandDockWingman, 109, 0x2000000> {
public:
    using TargetCommand::TargetCommand;
};
// The ship to escort.
class CommandEscort : public TargetCommand<CommandEscort, 110, 0x4000000> {
public:
    using TargetCommand::TargetCommand;
};
class CommandComeToPortal : public TargetCommand<CommandComeToPortal, 121, 0x20000000> {
public:
    using TargetCommand::TargetCommand;
};
class CommandComeToTradeStation : public TargetCommand<CommandComeToTradeStation, 122, 0x40000000> {
public:
    using TargetCommand::TargetCommand;
};

// Requests a flight leader makes of its wingmen: support with missiles or in the fight, and their ends.
class CommandSupportAttackMissile : public TargetCommand<CommandSupportAttackMissile, 101, 0x200000> {
public:
    using TargetCommand::TargetCommand;
};
class CommandStopMissleAttack : public EmptyCommand<CommandStopMissleAttack, 103, 0x1000000> {};
// The leader's target.
class CommandSupportMe : public TargetCommand<CommandSupportMe, 118, 0x40000> {
public:
    using TargetCommand::TargetCommand;
};
class CommandStopSupport : public EmptyCommand<CommandStopSupport, 117, 0x80000> {};
class CommandAmbush : public EmptyCommand<CommandAmbush, 97, 0x800000> {};

// Notices from other pilots: the attacker of a run, the outcome of a frontal duel, a shooter who fires at the
// receiver or stops doing so.
class CommandAttackNotify : public SenderCommand<CommandAttackNotify, 104, 0x20000> {
public:
    using SenderCommand::SenderCommand;
};
class CommandAttackFrontalFail : public SenderCommand<CommandAttackFrontalFail, 99, 0x2000> {
public:
    using SenderCommand::SenderCommand;
};
class CommandAttackFrontalWin : public SenderCommand<CommandAttackFrontalWin, 100, 0x4000> {
public:
    using SenderCommand::SenderCommand;
};
class CommandIShootYou : public SenderCommand<CommandIShootYou, 113, 0x800> {
public:
    using SenderCommand::SenderCommand;
};
class CommandILeaveYou : public SenderCommand<CommandILeaveYou, 112, 0x1000> {
public:
    using SenderCommand::SenderCommand;
};

// The pilot to defend against, told to every ship of a flight one of whose ships is attacked.
class CommandDefend : public SenderCommand<CommandDefend, 108, 0x400000> {
public:
    using SenderCommand::SenderCommand;
    // The live pilot of the id, null when none.
    GameObject* GetPilot() const;
    // That pilot's live ship; null without the pilot or its ship.
    ShipCarcass* GetPilotShip() const;
};

// A chaser starts (on) or stops chasing the receiver. Form: the flag, the chaser's id.
class CommandChaseSwitch : public CommandClass<CommandChaseSwitch, 105, 0x8000> {
public:
    explicit CommandChaseSwitch(int32_t on = 0, uint32_t sender = 0) : m_on(on), m_sender(sender) {}
    int32_t IsOn() const { return m_on; }
    uint32_t GetSenderID() const { return m_sender; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    int32_t m_on;
    uint32_t m_sender;
};

// The hull collided at the world point.
class CommandCollide : public CommandClass<CommandCollide, 106, 0x10> {
public:
    explicit CommandCollide(const Vec3& point = Vec3()) : m_point(point) {}
    const Vec3& GetPoint() const { return m_point; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    Vec3 m_point;
};

// The member's new role (task) in its flight.
class CommandFlightShipTaskSwitch : public CommandClass<CommandFlightShipTaskSwitch, 111, 0x10000> {
public:
    explicit CommandFlightShipTaskSwitch(int32_t role = 0) : m_role(role) {}
    int32_t GetRole() const { return m_role; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    int32_t m_role;
};

// An order to fly to a point; the mode is the move's engage flag. Form: the point, the mode.
class CommandManeuver : public CommandClass<CommandManeuver, 114, 0x1> {
public:
    explicit CommandManeuver(const Vec3& point = Vec3(), int32_t mode = 0) : m_point(point), m_mode(mode) {}
    const Vec3& GetPoint() const { return m_point; }
    int32_t GetMode() const { return m_mode; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    Vec3 m_point;
    int32_t m_mode;
};

// An order to patrol the points; the flag is the patrol's engage flag and the value its loop flag. Form: the
// number of points minus 1 (0 for none), the points (one zero point for none), the flag, the value.
class CommandRoundPatrol : public CommandClass<CommandRoundPatrol, 115, 0x80> {
public:
    CommandRoundPatrol() = default;
    // Copies the points; the flag is 1.
    CommandRoundPatrol(const std::vector<Vec3>& points, int32_t value)
        : m_points(points), m_flag(1), m_value(value) {}
    const std::vector<Vec3>& GetPoints() const { return m_points; }
    int32_t GetFlag() const { return m_flag; }
    int32_t GetValue() const { return m_value; }
    // A negative count is refused, and the points are read one by one: a count the stream cannot back fails
    // at its end, with nothing allocated for it.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    std::vector<Vec3> m_points;
    int32_t m_flag = 0;
    int32_t m_value = 0;
};

// An order to stand; with the engage flag set the pilot still takes on enemies that come near.
class CommandStop : public CommandClass<CommandStop, 116, 0x40> {
public:
    explicit CommandStop(int32_t engage = 1) : m_engage(engage) {}
    int32_t GetEngageFlag() const { return m_engage; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    int32_t m_engage;
};

// A carrier's hangar took a ship into a slot (the carrier's modules take the notice).
class CommandPlaceToHangarNotification
    : public CommandClass<CommandPlaceToHangarNotification, 119, 0x8000000> {
public:
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
};

// A pilot's homing rocket closes in on the receiver: the launching pilot's id and where the rocket is.
class CommandIBombardYou : public CommandClass<CommandIBombardYou, 120, 0x10000000> {
public:
    explicit CommandIBombardYou(const Vec3& point = Vec3(), uint32_t sender = 0)
        : m_sender(sender), m_point(point) {}
    uint32_t GetSenderID() const { return m_sender; }
    const Vec3& GetPoint() const { return m_point; }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

private:
    uint32_t m_sender;
    Vec3 m_point;
};

// The relations between groups changed: the receiver looks at its targets again.
class CommandGroupRelationUpdated : public EmptyCommand<CommandGroupRelationUpdated, 123, 0x80000000> {};

namespace ClassTable {

// The creators of the 27 command classes, so a saved queue can make its commands again.
void RegisterCommandClasses();

}  // namespace ClassTable
