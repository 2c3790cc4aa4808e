/*
 * Runs two streams of traffic through a carrier's hangar gate, which meet in the gate owner's id.
 * Incoming ships hold tickets in a vector whose order decides who may take the gate and which
 * holding point the dispatcher script gives. Outgoing ships sit in a list that Update works off
 * one at a time while no ticket owns the gate. Gate geometry is looked up on the carrier's mesh at
 * each use, whereas the dispatcher's function names are read on first need and kept. Saving and
 * loading carry this state except the carrier, which the constructor supplies.
 */
#include "world/Hangar.h"

#include <algorithm>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/OptionList.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "media/SoundManager.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/CarrierHooks.h"
#include "world/CommandPort.h"
#include "world/KinematicCarcass.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kDispatcherOption = "Dispatcher";
constexpr const char* kLaunchVoice = "s_ship_launched.wav";
// The flight's message that one of its ships left a hangar.
constexpr int32_t kMessageShipLaunched = 6;

// "Some wise guys free the hangar gate from its exclusive mode without having been anywhere near it."
constexpr Cp1251Literal kForeignGateRelease(
    "Нашлись умники, которые освобождают шлюз ангара из монопольного режима, при этом их тут и рядом не "
    "стояло.\n");
// "The hangar was given a null pointer to its carrier."
constexpr Cp1251Literal kNoCarrier(
    "[HangarImplementation::HangarImplementation] при инициализации получен нулевой указатель на "
    "корабль-базу\n");
// "The carrier has no HANGARIN and/or HANGAROUT refpoints, or their parameters are wrong."
constexpr Cp1251Literal kNoGateParameters(
    "[HangarImplementation::HangarImplementation] заданный корабль-база не содержит необходимых рефпоинтов "
    "HANGARIN и/или HANGAROUT либо заданы неверные параметры\n");
// "The carrier has no HANGARIN and/or HANGAROUT refpoints."
constexpr Cp1251Literal kNoGatePoints(
    "[HangarImplementation::HangarImplementation] заданный корабль-база не содержит необходимых рефпоинтов "
    "HANGARIN и/или HANGAROUT\n");
// "A flight asks for its holding line before it was put into the hangar's queue."
constexpr Cp1251Literal kTicketNotQueued(
    "Звено запрашивает рубеж свертывания до того, как было помещено в очередь в ангар.\n");
// "A ship flies to a hangar that no longer exists, or the ship has no mesh."
constexpr Cp1251Literal kCarrierGone(
    "Корабль летит в ангар, которого уже не существует, либо отсутствует меш корабля\n");

}  // namespace

// The carrier is only stored here; its mesh and gate points are checked at first use, so the
// hangar can be built before the mesh is there.
HangarImplementation::HangarImplementation(BaseCarcass* carrier) : m_carrier(carrier) {}

HangarImplementation::~HangarImplementation() = default;

// The id is generated in the caller's own variable, which the caller must keep: the later queue
// and gate calls find the ship by it.
void HangarImplementation::EnqueueForDocking(UniqID& ticket) {
    ticket.Generate();
    m_queue.push_back(ticket);
}

void HangarImplementation::LeaveDockingQueue(const UniqID& ticket) {
    const auto found = std::find(m_queue.begin(), m_queue.end(), ticket);
    if (found != m_queue.end()) m_queue.erase(found);
    // An idle gate has owner id 0, so a ticket of 0 is kept from passing as its holder.
    if (m_gateOwner == ticket && ticket.Get() != 0) FreeGate(ticket);
}

// Taking the gate leaves the ticket at the front of the queue. Until LeaveDockingQueue removes it,
// every other ticket gets 0 here, even after a bare FreeGate; a second call by the holder also
// gets 0, because the gate is then busy.
int32_t HangarImplementation::AcquireGate(const UniqID& ticket) {
    if (m_queue.empty() || !(m_queue.front() == ticket) || IsGateBusy()) return 0;
    m_gateOwner = ticket;
    return 1;
}

void HangarImplementation::FreeGate(const UniqID& ticket) {
    if (!(m_gateOwner == ticket)) {
        LogError("%s", kForeignGateRelease.Text());
        return;
    }
    // An id of 0 is what IsGateBusy reads as a free gate.
    m_gateOwner = UniqID();
}

int32_t HangarImplementation::CheckQueue() {
    CarrierHooks& hooks = CarrierHooks::Get();
    if (m_queue.empty() || !m_carrier || !hooks.IsPlayerMothership(*m_carrier))
        return m_queue.empty() ? 1 : 0;
    // With 3 tickets, 3 pilots on their way keep the queue alive, while 2 make it stale; the
    // pilots still coming are then recalled and all tickets dropped together.
    if (hooks.CountPlayerPilotsComingToHangar() >= GetQueueLength()) return 0;
    // Fewer pilots fly here than tickets wait: the queue is stale.
    hooks.RecallPlayerPilotsComingToHangar();
    m_queue.clear();
    // The owner's ticket went with the queue, so the gate must be freed here too, or it would stay
    // busy and hold up launches.
    m_gateOwner = UniqID();
    return 1;
}

void HangarImplementation::GetQueuePoint(Vec3& position, const UniqID& ticket) {
    position = Vec3::Zero;
    const auto found = std::find(m_queue.begin(), m_queue.end(), ticket);
    if (found == m_queue.end()) {
        LogError("%s", kTicketNotQueued.Text());
        return;
    }
    // CarrierToWorld dereferences the carrier and its mesh without a check, so both are tested
    // before the script is asked.
    if (!m_carrier || !m_carrier->GetMesh()) {
        LogWarning("%s", kCarrierGone.Text());
        return;
    }
    if (!m_dispatcherLoaded) LoadDispatcher();
    ScriptParam call(1, m_queuePointFunction.Text(), 1);
    // The script gets the place counted from 0: the third ticket passes 2, and 1 once a ship ahead
    // has left. A ship must therefore ask again to move up.
    call.PushNumber(static_cast<float>(found - m_queue.begin()));
    call.Execute();
    Vec3 local;
    call.GetVector3(1, local);
    position = CarrierToWorld(local);
}

RefPoint* HangarImplementation::FindGatePoint(int32_t type) const {
    MeshObject* mesh = m_carrier ? m_carrier->GetMesh() : nullptr;
    return mesh ? mesh->FindRefPointByType(RefPointType::Get(type)) : nullptr;
}

// Only success is remembered. A failed check is repeated at the next call, so a mesh that arrives
// later is still accepted.
int32_t HangarImplementation::Validate() {
    if (!m_carrier || !m_carrier->GetMesh()) return 0;
    RefPoint* out = FindGatePoint(RefPointType::HANGAROUT);
    if (!FindGatePoint(RefPointType::HANGARIN) || !out) return 0;
    OptionList options;
    options.Parse(out->m_name.Text());
    if (!options.Has(kDispatcherOption)) return 0;
    m_validated = 1;
    return 1;
}

// Needs a carrier with a mesh; callers make sure of both first.
Vec3 HangarImplementation::CarrierToWorld(const Vec3& local) const {
    Vec3 point = local;
    Transform::Apply(point, m_carrier->GetMesh()->UpdateWorldTransform());
    return point;
}

void HangarImplementation::GetGatePosition(Vec3& position, int32_t type) {
    position = Vec3::Zero;
    // A failed check is logged but does not end the call: a carrier with only one of the two gate
    // points still yields the position of that one.
    if (!m_validated && !Validate()) LogError("%s", m_carrier ? kNoGateParameters.Text() : kNoCarrier.Text());
    RefPoint* point = FindGatePoint(type);
    if (!point) return;
    position = CarrierToWorld(point->GetTransform().position);
}

void HangarImplementation::GetEntryPoint(Vec3& position) {
    GetGatePosition(position, RefPointType::HANGARIN);
}

void HangarImplementation::GetExitPoint(Vec3& position) {
    GetGatePosition(position, RefPointType::HANGAROUT);
}

float HangarImplementation::GetHalfDepth(int32_t type) {
    if (!m_validated && !Validate()) LogError("%s", m_carrier ? kNoGatePoints.Text() : kNoCarrier.Text());
    RefPoint* point = FindGatePoint(type);
    // A point with a Z scale of 30 gives 15.
    return point ? point->m_scale.z * 0.5f : 0.0f;
}

float HangarImplementation::GetExitHalfDepth() {
    return GetHalfDepth(RefPointType::HANGAROUT);
}

float HangarImplementation::GetEntryHalfDepth() {
    return GetHalfDepth(RefPointType::HANGARIN);
}

int32_t HangarImplementation::LoadDispatcher() {
    if (!m_carrier || !m_carrier->GetMesh()) return 0;
    if (!m_validated && !Validate()) return 0;
    OptionList options;
    options.Parse(FindGatePoint(RefPointType::HANGAROUT)->m_name.Text());
    // The names come back through the script's globals: nothing of the data is ever run as script text.
    ScriptParam names(3, options.GetValue(kDispatcherOption).Text(), 0);
    names.Execute();
    // The dispatcher's results are names: 1 for the holding position, 2 for the value, 3 for the
    // launch target. The second function is run at once and only its number is kept; the other two
    // are called later, whenever a point is needed.
    m_queuePointFunction = names.GetString(1);
    m_launchTargetFunction = names.GetString(3);
    const String valueFunction = names.GetString(2);
    ScriptParam value(1, valueFunction.Text(), 0);
    value.Execute();
    m_dispatcherValue = value.GetNumber(1);
    // Set last, so that an early return above leaves the dispatcher to be tried again at the next
    // need.
    m_dispatcherLoaded = 1;
    return 1;
}

float HangarImplementation::GetDispatcherValue() {
    if (!m_validated && !Validate()) LogError("%s", m_carrier ? kNoGatePoints.Text() : kNoCarrier.Text());
    if (!m_dispatcherLoaded) LoadDispatcher();
    return m_dispatcherValue;
}

// A pointer still waiting in the pending table also reads as null, so this must not run between
// LoadState and GamePointer::ResolvePending: it would throw away the loaded entries.
void HangarImplementation::DropDeadLaunchEntries() {
    // An entry whose ship was destroyed would stay first and hold back every ship behind it.
    m_launchList.remove_if([](GamePointer& entry) { return entry.Get() == nullptr; });
}

void HangarImplementation::AddToLaunchQueue(ShipCarcass* ship) {
    if (!ship) return;
    DropDeadLaunchEntries();
    for (GamePointer& entry : m_launchList)
        if (entry.Get() == ship) return;
    // Peek still shows a pilot marked deleted, which the other reads would turn into null; it is
    // let go before GetPilot is asked.
    if (GameObject* pilot = ship->pilot.Peek(); pilot && pilot->IsDeleted()) ship->pilot.Release();
    // The pilot counts as out of the base from the moment of queueing. Launch sets this again only
    // for an Interceptor, through UndockFromCarrier.
    if (GameObject* pilot = ship->GetPilot()) CarrierHooks::Get().SetPilotInBase(*pilot, 0);
    m_launchList.emplace_back(ship);
}

void HangarImplementation::CancelLaunch(const ShipCarcass* ship) {
    // A null ship is refused because it would match every entry whose target has been deleted.
    if (ship) m_launchList.remove_if([ship](GamePointer& entry) { return entry.Get() == ship; });
}

void HangarImplementation::Update(float dt) {
    if (IsGateBusy() || m_launchList.empty()) return;
    if (!m_dispatcherLoaded) LoadDispatcher();
    // The timer runs only while the gate is free and a ship is listed; otherwise it stands still.
    // From 1.0 with steps of 0.25 it reaches 0 on the fourth update, and that update launches.
    m_launchTimer -= dt;
    DropDeadLaunchEntries();
    if (m_launchList.empty()) return;
    auto* ship = m_launchList.front().GetAs<ShipCarcass>();
    if (!ship) {
        // Something other than a ship cannot leave through the gate.
        m_launchList.pop_front();
        return;
    }
    CarrierHooks& hooks = CarrierHooks::Get();
    if (m_launchTimer > 0.0f) {
        // Asked for on every update of the wait, so the doors have the waiting time to open.
        hooks.RequestHangarDoorsOpen();
        return;
    }
    m_launchTimer = AIParameters::Current().m_takeOffTime;
    Launch(*ship);
    // The launching ship is still in the list, so a size of 1 means it is the last. Of three
    // queued ships, the voice can sound only for the third.
    if (GameObject* pilot = ship->GetPilot(); pilot && hooks.IsPlayerSide(*pilot) && m_launchList.size() == 1)
        PlayVoice(kLaunchVoice, 1.0f);
    if (ShipFlight* flight = ShipCarcass::GetFlight(*ship))
        hooks.SendFlightMessage(*flight, kMessageShipLaunched, ship->GetUniqID().Get());
    // Removed only now, because the entry's hold on the ship is needed until the calls above are
    // done with it.
    m_launchList.pop_front();
}

void HangarImplementation::Launch(ShipCarcass& ship) {
    Vec3 entry;
    Vec3 exit;
    GetEntryPoint(entry);
    GetExitPoint(exit);
    Vec3 direction = exit - entry;
    Vec3::Normalize(direction);
    ship.SetPosition(exit, 1);
    if (MeshObject* mesh = m_carrier ? m_carrier->GetMesh() : nullptr)
        ship.SetOrientation(mesh->UpdateWorldTransform().rotation, 1);
    // UndockFromCarrier enables the fighter itself; other ships are enabled directly in the other
    // branch.
    if (auto* fighter = RTTI_cast<Interceptor>(&ship)) {
        Interceptor::UndockFromCarrier(fighter);
        // Clear of collisions until it has left the gate.
        fighter->StartLaunchGuard();
    } else {
        ship.SetEnabled(1, 1);
    }
    // The whole body leaves at the take-off speed: the impulse split as the body's mass is.
    const Vec3 momentum = direction * (ship.GetMass() * AIParameters::Current().m_takeOffSpeed);
    // With seven points the shares add up to the whole: 0.28 + 6 * 0.12 = 1. A momentum of 50 then
    // puts 14 on point 0 and 6 on each of the others.
    ship.AddImpulseToPoint(momentum * 0.28f, 0);
    for (int point = 1; point < KinematicCarcass::kPointCount; ++point)
        ship.AddImpulseToPoint(momentum * 0.12f, point);
    ScriptParam call(1, m_launchTargetFunction.Text(), 0);
    call.Execute();
    Vec3 local;
    call.GetVector3(1, local);
    // Without a carrier mesh there is no frame to convert from, and the script's point is taken as
    // a world position.
    const Vec3 target = m_carrier && m_carrier->GetMesh() ? CarrierToWorld(local) : local;
    const CommandManeuver maneuver(target, 0);
    ship.PostCommand(&maneuver);
}

std::vector<GameObject*> HangarImplementation::GetLaunchList() const {
    std::vector<GameObject*> ships;
    // The const Get leaves deleted targets in place, so the result has one element per entry, in
    // the same order.
    for (const GamePointer& entry : m_launchList) ships.push_back(entry.Get());
    return ships;
}

// The values carry no tags, so their order must match LoadState exactly. A failed write does not
// stop the rest; it only clears the result.
int HangarImplementation::SaveState(OutputStream& stream) {
    int result = WriteInt32(stream, m_validated);
    result &= WriteInt32(stream, m_dispatcherLoaded);
    result &= WriteInt32(stream, static_cast<int32_t>(m_queue.size()));
    for (const UniqID& ticket : m_queue) result &= WriteInt32(stream, static_cast<int32_t>(ticket.Get()));
    result &= WriteInt32(stream, static_cast<int32_t>(m_launchList.size()));
    for (const GamePointer& entry : m_launchList) result &= entry.Save(stream);
    result &= WriteFloat(stream, m_launchTimer);
    result &= WriteInt32(stream, static_cast<int32_t>(m_gateOwner.Get()));
    result &= m_queuePointFunction.WriteToStream(stream);
    result &= WriteFloat(stream, m_dispatcherValue);
    result &= m_launchTargetFunction.WriteToStream(stream);
    return result;
}

int HangarImplementation::LoadState(InputStream& stream) {
    m_queue.clear();
    m_launchList.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, m_validated) || !ReadInt32(stream, m_dispatcherLoaded) ||
        !ReadInt32(stream, count))
        return 0;
    // Entries are read one by one: a damaged count ends where the stream does, nothing allocated ahead.
    if (count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!ReadInt32(stream, id)) return 0;
        UniqID ticket;
        ticket.InitFromExistUniqID(static_cast<uint32_t>(id));
        m_queue.push_back(ticket);
    }
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        // The entry is created in the list before it is read, because the pending table keeps the
        // pointer's address. A local pointer copied in afterwards would leave the table when
        // destroyed, and the copy would stay null.
        m_launchList.emplace_back();
        if (!GamePointer::LoadFromStream(stream, m_launchList.back())) return 0;
    }
    int32_t owner = 0;
    if (!ReadFloat(stream, m_launchTimer) || !ReadInt32(stream, owner)) return 0;
    m_gateOwner = UniqID();
    m_gateOwner.InitFromExistUniqID(static_cast<uint32_t>(owner));
    return m_queuePointFunction.ReadFromStream(stream) && ReadFloat(stream, m_dispatcherValue) &&
           m_launchTargetFunction.ReadFromStream(stream);
}
