/*
 * Writes and reads the fields of the commands that carry data, finds the pilot and ship behind a
 * defend notice, and enters the command classes in the class registry. A saved command comes back
 * in two steps: the registered creator makes a default-constructed object for its class id, then
 * that object's LoadState fills it. Each LoadState reads the fields in exactly the order its
 * SaveState wrote them, separator first, so the two must change together. The calls return
 * non-zero on success and 0 on failure.
 */
#include "world/Command.h"

#include "core/ClassRegistry.h"
#include "core/Stream.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

constexpr int32_t kPilotClassID = 62;

// The creator calls T without arguments, so a command class registered here needs a constructor
// that works with none; the field values come later from LoadState.
template <class T>
void CommandRegister() {
    ClassRegistry::RegisterCreator(T::kClassID, []() -> Serializable* { return new T(); });
}

}  // namespace

// The && skips the target when the separator could not be written.
int Command::SaveTarget(OutputStream& stream, const GamePointer& target) {
    return WriteSeparator(stream) && target.Save(stream);
}

// The owner is only handed on to ReadSeparator; the target is not touched unless the separator was
// read.
int Command::LoadTarget(InputStream& stream, GamePointer& target, const Serializable* owner) {
    return ReadSeparator(stream, owner) && GamePointer::LoadFromStream(stream, target);
}

// The unsigned id goes through the signed 32-bit writer with its bits unchanged: 4294967295 is
// written as -1, and LoadSender's cast turns it back.
int Command::SaveSender(OutputStream& stream, uint32_t sender) {
    return WriteSeparator(stream) && WriteInt32(stream, static_cast<int32_t>(sender));
}

// Reads into a local first, so the caller's sender keeps its old value when either read fails.
int Command::LoadSender(InputStream& stream, uint32_t& sender, const Serializable* owner) {
    int32_t value = 0;
    if (!ReadSeparator(stream, owner) || !ReadInt32(stream, value)) return 0;
    sender = static_cast<uint32_t>(value);
    return 1;
}

// The notice holds just an id, so the pilot is looked up anew at each call. The class check turns
// away an id that belongs to some other kind of object.
GameObject* CommandDefend::GetPilot() const {
    GameObject* pilot = FindGameObjectByUID(GetSenderID());
    return pilot && pilot->Is_A(kPilotClassID) ? pilot : nullptr;
}

// The ship comes from the world hooks, and one already marked deleted counts as none. Callers must
// expect null.
ShipCarcass* CommandDefend::GetPilotShip() const {
    GameObject* pilot = GetPilot();
    ShipCarcass* ship = pilot ? WorldHooks::Get().GetPilotShip(*pilot) : nullptr;
    return ship && !ship->IsDeleted() ? ship : nullptr;
}

int CommandChaseSwitch::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    // Unlike a && chain, &= still attempts the later writes after one fails; a single 0 makes the
    // whole result 0.
    result &= WriteInt32(stream, m_on);
    result &= WriteInt32(stream, static_cast<int32_t>(m_sender));
    return result;
}

int CommandChaseSwitch::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this)) return 0;
    int32_t sender = 0;
    int result = ReadInt32(stream, m_on);
    // The sender is replaced only by a value really read; the flag was read before it and is not
    // rolled back if this fails.
    if (ReadInt32(stream, sender)) {
        m_sender = static_cast<uint32_t>(sender);
    } else {
        result = 0;
    }
    return result;
}

int CommandCollide::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteVec3(stream, m_point);
}

int CommandCollide::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && ReadVec3(stream, m_point);
}

int CommandFlightShipTaskSwitch::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteInt32(stream, m_role);
}

int CommandFlightShipTaskSwitch::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && ReadInt32(stream, m_role);
}

int CommandManeuver::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    result &= WriteVec3(stream, m_point);
    result &= WriteInt32(stream, m_mode);
    return result;
}

// A missing separator ends the load at once, but after a failed point the mode is still read; the
// result is 0 either way.
int CommandManeuver::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this)) return 0;
    int result = ReadVec3(stream, m_point);
    result &= ReadInt32(stream, m_mode);
    return result;
}

int CommandRoundPatrol::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    // The index of the last point is stored, not the count: three points give 2. One point and no
    // points both give 0, so an empty patrol reads back as one point.
    const int32_t last = m_points.empty() ? 0 : static_cast<int32_t>(m_points.size()) - 1;
    result &= WriteInt32(stream, last);
    if (m_points.empty()) {
        // The loader reads at least one point, so a filler must stand here or the flag and value
        // would be read from the wrong place.
        result &= WriteVec3(stream, Vec3());
    } else {
        for (const Vec3& point : m_points) result &= WriteVec3(stream, point);
    }
    result &= WriteInt32(stream, m_flag);
    result &= WriteInt32(stream, m_value);
    return result;
}

int CommandRoundPatrol::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this)) return 0;
    int32_t last = 0;
    if (!ReadInt32(stream, last) || last < 0) return 0;
    std::vector<Vec3> points;
    // The 64-bit counter lets the loop end even when last is the largest int32_t, where a 32-bit
    // one would overflow. With last at 2 it reads points 0, 1 and 2.
    for (int64_t i = 0; i <= last; ++i) {
        Vec3 point;
        if (!ReadVec3(stream, point)) return 0;
        points.push_back(point);
    }
    // The old points are replaced only once the full list has been read; a failure in the loop
    // leaves the command as it was.
    m_points = std::move(points);
    int result = ReadInt32(stream, m_flag);
    result &= ReadInt32(stream, m_value);
    return result;
}

int CommandStop::SaveState(OutputStream& stream) {
    int result = WriteSeparator(stream);
    result &= WriteInt32(stream, m_engage);
    return result;
}

int CommandStop::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this)) return 0;
    return ReadInt32(stream, m_engage);
}

int CommandPlaceToHangarNotification::SaveState(OutputStream& stream) {
    return WriteSeparator(stream);
}

int CommandPlaceToHangarNotification::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this);
}

int CommandIBombardYou::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteInt32(stream, static_cast<int32_t>(m_sender)) &&
           WriteVec3(stream, m_point);
}

// The sender is stored before the point is read, so a failed point read returns 0 with the new
// sender already in place.
int CommandIBombardYou::LoadState(InputStream& stream) {
    int32_t sender = 0;
    if (!ReadSeparator(stream, this) || !ReadInt32(stream, sender)) return 0;
    m_sender = static_cast<uint32_t>(sender);
    return ReadVec3(stream, m_point);
}

// A new concrete command class needs its own line here, or the registry has no creator for its id
// from this function. The order of the lines follows no rule, since each class is registered under
// its own id.
void ClassTable::RegisterCommandClasses() {
    CommandRegister<CommandAmbush>();
    CommandRegister<CommandAttack>();
    CommandRegister<CommandAttackFrontalFail>();
    CommandRegister<CommandAttackFrontalWin>();
    CommandRegister<CommandSupportAttackMissile>();
    CommandRegister<CommandAttackMissle>();
    CommandRegister<CommandStopMissleAttack>();
    CommandRegister<CommandAttackNotify>();
    CommandRegister<CommandChaseSwitch>();
    CommandRegister<CommandCollide>();
    CommandRegister<CommandComeToHangar>();
    CommandRegister<CommandDefend>();
    CommandRegister<CommandDockWingman>();
    CommandRegister<CommandEscort>();
    CommandRegister<CommandFlightShipTaskSwitch>();
    CommandRegister<CommandILeaveYou>();
    CommandRegister<CommandIShootYou>();
    CommandRegister<CommandManeuver>();
    CommandRegister<CommandRoundPatrol>();
    CommandRegister<CommandStop>();
    CommandRegister<CommandStopSupport>();
    CommandRegister<CommandSupportMe>();
    CommandRegister<CommandPlaceToHangarNotification>();
    CommandRegister<CommandIBombardYou>();
    CommandRegister<CommandComeToPortal>();
    CommandRegister<CommandComeToTradeStation>();
    CommandRegister<CommandGroupRelationUpdated>();
}
