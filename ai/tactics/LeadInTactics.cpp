/*
 * Brings ships into carriers, portals and stations by small state machines that advance once per
 * Update. In LeadToHangar and LeadIn, Step does the work of the current phase and returns 1 when
 * that phase is complete, and Update then picks the next one; the approach steps enter kAvoiding
 * themselves and return 0. Dock has no phases and chooses its aim point afresh from the ship's
 * position. Carriers and targets are looked up again through a GamePointer on each update, so one
 * that has vanished ends the tactic instead of being steered at. Update returns 0 throughout, so a
 * caller learns of the end from IsOver, and SetOwner has to come before Start.
 */
#include "ai/tactics/LeadInTactics.h"

#include <vector>

#include "ai/pilot/AIOwner.h"
#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/ShipGroup.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/CarrierHooks.h"
#include "world/Command.h"
#include "world/Hangar.h"
#include "world/Portal.h"
#include "world/ShipCarcass.h"

namespace {

Vec3 BodyVelocityOf(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    return hull ? hull->GetBodyVelocity() : Vec3();
}

// The chain stops at the first failed write. LoadCommon has to read the same parts in the same
// order, so a change here needs its twin there.
int SaveCommon(OutputStream& stream, LevelDevice& level, StationKeepingDevice& keeping, AvoidCollision& avoid,
               GamePointer& target) {
    return Serializable::WriteSeparator(stream) && level.SaveState(stream) && keeping.SaveState(stream) &&
           avoid.SaveState(stream) && target.Save(stream);
}

int LoadCommon(InputStream& stream, const Serializable* owner, LevelDevice& level,
               StationKeepingDevice& keeping, AvoidCollision& avoid, GamePointer& target) {
    return Serializable::ReadSeparator(stream, owner) && level.LoadState(stream) &&
           keeping.LoadState(stream) && avoid.LoadState(stream) &&
           GamePointer::LoadFromStream(stream, target);
}

}  // namespace

// The shape is a cylinder with a ball at each end. With a = (0,0,0), b = (10,0,0) and radius 2,
// (11,0,0) counts because it is 1 from b, (5,1,0) counts because its foot on the axis is 1 away,
// and (13,0,0) fails: it is 3 from b and lies beyond it. A distance equal to the radius is
// outside.
int IsInCorridor(const Vec3& point, const Vec3& a, const Vec3& b, float radius) {
    if (Vec3::Length(point - a) < radius || Vec3::Length(point - b) < radius) return 1;
    const Vec3 axis = b - a;
    if (Vec3::Dot(axis, point - a) < 0.0f || Vec3::Dot(a - b, point - b) < 0.0f) return 0;
    Vec3 foot = a;
    // When a and b all but coincide, the foot stays at a, since a near-zero axis has no usable
    // direction to normalize.
    if (Vec3::Length(axis) > 0.01f) {
        const Vec3 unit = Vec3::Normalized(axis);
        foot = a + unit * Vec3::Dot(point - a, unit);
    }
    return Vec3::Length(point - foot) < radius ? 1 : 0;
}

void Dock::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_keeping.SetOwner(owner);
}

// The ship flag goes off here and comes back on in Stop, so the two must be paired. Without an
// owner the flag is not touched, which is why the owner has to be set first.
void Dock::Start(GameObject* carrier) {
    m_done = 0;
    m_carrier.Set(carrier);
    if (m_owner) m_owner->SetShipFlagOff();
}

void Dock::Stop() {
    if (m_owner) m_owner->SetShipFlagOn();
}

int Dock::Update(float dt) {
    if (!m_owner || dt == 0.0f) return 0;
    auto* carrier = RTTI_cast<BigShip>(m_carrier.Get());
    HangarImplementation* hangar = carrier ? carrier->GetHangar().GetImplementation() : nullptr;
    // A lost carrier, or one without a hangar, ends the tactic with the same done flag as a
    // finished docking; IsOver alone does not tell the two apart.
    if (!hangar) {
        m_carrier.Release();
        m_done = 1;
        return 0;
    }
    Vec3 gate;
    Vec3 entrance;
    hangar->GetEntryPoint(gate);
    hangar->GetExitPoint(entrance);
    const Vec3 position = m_owner->GetPosition();
    // The arrival test comes before any steering, so the ship is handed to the hangar on the first
    // update that finds it within the half depth of the gate.
    if (Vec3::Length(position - gate) < hangar->GetEntryHalfDepth()) {
        m_owner->DockIntoMothership();
        m_done = 1;
        return 0;
    }
    // The wanted velocity is the carrier's own plus a fifth of the ship's top speed from the
    // entrance towards the gate. With a top speed of 50 the ship closes at 10 relative to the
    // carrier, however the carrier itself moves.
    const Vec3 velocity =
        carrier->GetBodyVelocity() + Vec3::Normalized(gate - entrance) * (0.2f * m_owner->GetMaxSpeed());
    // The ship heads for the entrance until it is inside the corridor and only then for the gate,
    // so it does not cut in from the side. The corridor includes a ball round the entrance, so the
    // switch comes before the entrance is reached exactly.
    const bool inside = IsInCorridor(position, entrance, gate, hangar->GetExitHalfDepth());
    m_keeping.Process(inside ? gate : entrance, velocity, dt);
    return 0;
}

int Dock::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_keeping.SaveState(stream) && m_carrier.Save(stream) &&
           WriteInt32(stream, m_done);
}

int Dock::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_keeping.LoadState(stream) &&
           GamePointer::LoadFromStream(stream, m_carrier) && ReadInt32(stream, m_done);
}

void LeadToHangar::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_level.SetOwner(owner);
    m_keeping.SetOwner(owner);
    m_avoid.SetOwner(owner);
}

BigShip* LeadToHangar::GetCarrier() const {
    return RTTI_cast<BigShip>(m_carrier.Get());
}

HangarImplementation* LeadToHangar::GetHangar() const {
    BigShip* carrier = GetCarrier();
    return carrier ? carrier->GetHangar().GetImplementation() : nullptr;
}

// The point is asked for again at each use, with the ticket, because the carrier may have moved
// since the last update. Without a hangar the result is a default vector, so Approach checks the
// carrier first.
Vec3 LeadToHangar::GetHoldingPoint() const {
    Vec3 point;
    if (HangarImplementation* hangar = GetHangar()) hangar->GetQueuePoint(point, m_ticket);
    return point;
}

// A target without a hangar is released at once. Each phase then finds no carrier and completes,
// so the tactic runs through its four phases and is over after four updates.
void LeadToHangar::Start(GameObject* carrier) {
    m_carrier.Set(carrier);
    m_done = 0;
    m_ticket = UniqID();
    if (HangarImplementation* hangar = GetHangar())
        hangar->EnqueueForDocking(m_ticket);
    else
        m_carrier.Release();
    m_phase = kApproaching;
}

// The queue is left before the carrier is released, because GetHangar finds the hangar through
// m_carrier. A zero ticket means FlyIn has already given the place back.
void LeadToHangar::Stop() {
    HangarImplementation* hangar = GetHangar();
    if (hangar && m_ticket.Get() != 0) hangar->LeaveDockingQueue(m_ticket);
    m_ticket = UniqID();
    if (m_owner) m_owner->SetShipFlagOn();
    m_carrier.Release();
}

void LeadToHangar::DetachWingmen(GameObject* carrier) {
    ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr;
    // Approach and Avoid call this on each update near the carrier; once the flight is down to one
    // ship the call ends here.
    if (!flight || flight->GetShipCount() < 2) return;
    // Each wingman is taken once from a list made beforehand: a member the flight cannot let go (its ship
    // no longer names its pilot, say) stays in the flight instead of being taken again and again.
    std::vector<FlightMember*> wingmen;
    for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next())
        wingmen.push_back(walk.GetMember());
    ShipGroup* group = flight->GetGroup();
    // Walks from the last member down to index 1, so the first one stays in the flight. With three
    // ships it handles 2, then 1.
    for (size_t i = wingmen.size(); i-- > 1;) {
        ShipCarcass* wingman = wingmen[i]->GetShip();
        if (!wingman) {
            LogError("Flight %s contains NULL pointer as flight->LastShip()\n", flight->GetNameText());
            continue;
        }
        if (!flight->RemoveShip(wingman)) {
            LogError("Flight %s cannot let its ship %s go\n", flight->GetNameText(), wingman->GetNameText());
            continue;
        }
        // The wingman leaves the old flight first, then joins its own, and is given the order
        // last, when it already flies alone.
        if (ShipFlight* own = group ? group->CreateFlight("") : nullptr) own->AddShip(wingman);
        const CommandComeToHangar order(carrier);
        wingman->PostCommand(&order);
    }
}

// Completes when the ship is at its holding point and the gate has been granted. A vanished
// carrier also completes it, and the later phases then run out in the same way.
int LeadToHangar::Approach(float dt) {
    BigShip* carrier = GetCarrier();
    if (!carrier) return 1;
    const AIParameters& parameters = AIParameters::Current();
    const Vec3 holding = GetHoldingPoint();
    const float distance = Vec3::Length(m_owner->GetPosition() - holding);
    if (distance < parameters.m_leadToHangarFlightMaxDist) DetachWingmen(carrier);
    // The result must be 0 here: Update looks at the new phase, so a 1 would end the avoiding at
    // once and return to kApproaching.
    if (FindObstacleTowardPoint(holding, *m_owner)) {
        m_phase = kAvoiding;
        m_avoid.Start(holding);
        return 0;
    }
    m_keeping.Process(holding, carrier->GetBodyVelocity(), dt);
    HangarImplementation* hangar = GetHangar();
    // The gate is asked for only after the distance test has passed, so a ship still far off does
    // not take it from one that is ready.
    return distance < parameters.m_leadToHangarPositioningAccuracy && hangar && hangar->AcquireGate(m_ticket)
               ? 1
               : 0;
}

int LeadToHangar::FlyIn(float dt) {
    CarrierHooks::Get().RequestHangarDoorsOpen();
    BigShip* carrier = GetCarrier();
    HangarImplementation* hangar = GetHangar();
    if (!carrier || !hangar) return 1;
    Vec3 gate;
    Vec3 entrance;
    hangar->GetEntryPoint(gate);
    hangar->GetExitPoint(entrance);
    const Vec3 position = m_owner->GetPosition();
    // The corridor runs out from the gate through the outer point, four and a half times as far.
    const Vec3 outer = gate + (entrance - gate) * 4.5f;
    // With others waiting, the place in the queue is given up as soon as the ship is in the
    // corridor, before it has docked. Clearing the ticket keeps this branch and Stop from giving
    // it back a second time.
    if (m_ticket.Get() != 0 && hangar->GetQueueLength() > 1 &&
        IsInCorridor(position, outer, gate, hangar->GetDispatcherValue())) {
        hangar->LeaveDockingQueue(m_ticket);
        m_ticket = UniqID();
    }
    if (Vec3::Length(position - gate) <= hangar->GetEntryHalfDepth()) return 1;
    m_keeping.Process(gate, carrier->GetBodyVelocity(), dt);
    ShipFlight* flight = m_owner->GetFlight();
    // A flight that still has other ships ends the tactic here. Update moves the phase on, but
    // with m_done set the next update stops at IsOver, so FinalizeDocking does not run and this
    // ship is not placed in the hangar by it.
    if (flight && flight->GetShipCount() > 1) {
        m_done = 1;
        return 1;
    }
    return 0;
}

// The flight is told which ship is going in before the ship is placed in the hangar.
int LeadToHangar::FinalizeDocking() {
    if (!GetCarrier()) return 1;
    if (ShipFlight* flight = m_owner->GetFlight()) {
        ComponentMessage message;
        message.kind = kMessageIntoCarrier;
        message.value = static_cast<intptr_t>(m_owner->GetShipID());
        message.flag = 1;
        flight->ProcessMessage(message);
    }
    m_owner->DockIntoMothership();
    return 1;
}

// The goal is refreshed each time because the holding point can move with the carrier. Completion
// leads back to kApproaching, never straight to docking, so the gate still has to be granted
// there.
int LeadToHangar::Avoid(float dt) {
    const AIParameters& parameters = AIParameters::Current();
    const Vec3 holding = GetHoldingPoint();
    m_avoid.SetGoal(holding);
    m_avoid.Update(dt);
    const float distance = Vec3::Length(m_owner->GetPosition() - holding);
    if (distance < parameters.m_leadToHangarFlightMaxDist) DetachWingmen(m_carrier.Get());
    return distance <= parameters.m_leadToHangarPositioningAccuracy || m_avoid.IsOver() ? 1 : 0;
}

int LeadToHangar::Step(float dt) {
    switch (m_phase) {
        case kApproaching:
            return Approach(dt);
        case kWingmenDocking:
            if (GameObject* carrier = m_carrier.Get()) DetachWingmen(carrier);
            return 1;
        case kDocking:
            return FlyIn(dt);
        case kFinalizeDocking:
            return FinalizeDocking();
        case kAvoiding:
            return Avoid(dt);
        default:
            return 0;
    }
}

int LeadToHangar::Update(float dt) {
    if (!m_owner || IsOver()) return 0;
    if (!Step(dt)) return 0;
    switch (m_phase) {
        case kApproaching:
            m_phase = kWingmenDocking;
            break;
        case kWingmenDocking:
            m_phase = kDocking;
            // The flag goes off only on entering the docking phase, so the approach and any detour
            // are flown with it on. Stop turns it on again.
            m_owner->SetShipFlagOff();
            break;
        case kDocking:
            m_phase = kFinalizeDocking;
            break;
        case kFinalizeDocking:
            m_done = 1;
            break;
        case kAvoiding:
            m_avoid.Stop();
            m_phase = kApproaching;
            break;
        default:
            break;
    }
    return 0;
}

void LeadToHangar::GetPath(String& path) const {
    // Indexed by phase, so the order must follow the enum. kAvoiding, the fifth value, has no
    // entry and is reported through the path of m_avoid.
    static const char* const kNames[] = {"Approaching", "WingmenDocking", "Docking", "FinalizeDocking"};
    if (m_phase >= kApproaching && m_phase <= kFinalizeDocking) {
        path.Format("LeadToHangar\\%s", kNames[m_phase]);
        return;
    }
    String avoid;
    m_avoid.GetPath(avoid);
    path.Format("LeadToHangar\\%s", avoid.Text());
}

int LeadToHangar::SaveState(OutputStream& stream) {
    return SaveCommon(stream, m_level, m_keeping, m_avoid, m_carrier) &&
           WriteInt32(stream, static_cast<int32_t>(m_ticket.Get())) && WriteInt32(stream, m_done) &&
           WriteInt32(stream, m_phase);
}

// The ticket passes through the stream as a signed number; an id above 2147483647 is stored as a
// negative one, and the cast back restores it. It is replaced only after all the reads have
// succeeded.
int LeadToHangar::LoadState(InputStream& stream) {
    int32_t ticket = 0;
    if (!LoadCommon(stream, this, m_level, m_keeping, m_avoid, m_carrier) || !ReadInt32(stream, ticket) ||
        !ReadInt32(stream, m_done) || !ReadInt32(stream, m_phase))
        return 0;
    m_ticket = UniqID();
    m_ticket.InitFromExistUniqID(static_cast<uint32_t>(ticket));
    return 1;
}

void LeadIn::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_level.SetOwner(owner);
    m_keeping.SetOwner(owner);
    m_avoid.SetOwner(owner);
}

void LeadIn::Start(GameObject* target) {
    m_target.Set(target);
    m_done = 0;
    m_phase = kApproaching;
}

// Each phase asks for its point anew and passes on the target's velocity, so a moving target is
// followed. The last leg onto the final point has no obstacle check, since by then the ship is
// closing on the target itself.
int LeadIn::Step(float dt) {
    GameObject* target = m_target.Get();
    if (!target) return 1;
    const Vec3 position = m_owner->GetPosition();
    switch (m_phase) {
        case kApproaching: {
            const Vec3 point = GetLeadInPoint(*target);
            BaseCarcass* obstacle = FindObstacleTowardPoint(point, *m_owner);
            if (obstacle && Avoids(*obstacle, *target)) {
                m_phase = kAvoiding;
                m_avoid.Start(point);
                return 0;
            }
            m_keeping.Process(point, BodyVelocityOf(target), dt);
            return Vec3::Length(position - point) < GetAccuracy() ? 1 : 0;
        }
        case kFinalizeDocking: {
            const Vec3 point = GetFinalPoint(*target);
            m_keeping.Process(point, BodyVelocityOf(target), dt);
            return Vec3::Length(position - point) < GetAccuracy() ? 1 : 0;
        }
        case kAvoiding: {
            const Vec3 point = GetLeadInPoint(*target);
            m_avoid.SetGoal(point);
            m_avoid.Update(dt);
            // Either ending sends the ship back to kApproaching. If it is already within the
            // accuracy and the way is clear, the next step there completes and the final leg
            // begins.
            return Vec3::Length(position - point) <= GetAccuracy() || m_avoid.IsOver() ? 1 : 0;
        }
        default:
            return 0;
    }
}

int LeadIn::Update(float dt) {
    // This comes before the owner check, so a lost target marks the tactic done even when no pilot
    // is set.
    if (!m_target.Get()) {
        m_target.Release();
        m_done = 1;
    }
    if (!m_owner || IsOver()) return 0;
    if (!Step(dt)) return 0;
    if (m_phase == kFinalizeDocking) {
        m_done = 1;
    } else if (m_phase == kApproaching) {
        m_phase = kFinalizeDocking;
    } else if (m_phase == kAvoiding) {
        m_avoid.Stop();
        m_phase = kApproaching;
    }
    return 0;
}

void LeadIn::GetPath(String& path) const {
    // The class id comes from the derived class, so one GetPath serves both. The String must stay
    // alive while name points into its text.
    const String className = ClassRegistry::GetClassName(*GetClassID());
    const char* name = className.Text();
    if (m_phase == kApproaching || m_phase == kFinalizeDocking) {
        path.Format("%s\\%s", name, m_phase == kApproaching ? "Approaching" : "FinalizeDocking");
        return;
    }
    String avoid;
    m_avoid.GetPath(avoid);
    path.Format("%s\\%s", name, avoid.Text());
}

int LeadIn::SaveState(OutputStream& stream) {
    return SaveCommon(stream, m_level, m_keeping, m_avoid, m_target) && WriteInt32(stream, m_phase) &&
           WriteInt32(stream, m_done);
}

int LeadIn::LoadState(InputStream& stream) {
    return LoadCommon(stream, this, m_level, m_keeping, m_avoid, m_target) && ReadInt32(stream, m_phase) &&
           ReadInt32(stream, m_done);
}

// A target of another class gives a default vector, not an error, so the caller must start the
// tactic with a portal.
Vec3 LeadToPortal::GetLeadInPoint(GameObject& target) const {
    auto* portal = RTTI_cast<Portal>(&target);
    return portal ? portal->GetEntryPoint() : Vec3();
}

Vec3 LeadToPortal::GetFinalPoint(GameObject& target) const {
    auto* portal = RTTI_cast<Portal>(&target);
    return portal ? portal->GetPosition() : Vec3();
}

float LeadToPortal::GetAccuracy() const {
    return AIParameters::Current().m_leadToPortalPositioningAccuracy;
}

Vec3 LeadToTradeStation::GetLeadInPoint(GameObject& target) const {
    Vec3 point;
    if (auto* station = RTTI_cast<TradeStation>(&target)) station->GetPreDockPosPoint(point);
    return point;
}

Vec3 LeadToTradeStation::GetFinalPoint(GameObject& target) const {
    Vec3 point;
    if (auto* station = RTTI_cast<TradeStation>(&target)) station->GetDockPosPoint(point);
    return point;
}

float LeadToTradeStation::GetAccuracy() const {
    return AIParameters::Current().m_leadToTradeStationPositioningAccuracy;
}
