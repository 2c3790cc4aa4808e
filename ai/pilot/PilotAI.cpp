/*
 * Turns posted commands into one running strategy, and the steering that strategy asks for into
 * engine power. PostCommand switches m_current, notes attackers and chasers, or leaves a clone in
 * m_queue. Update then lets the current strategy work, empties the queue and derives the power
 * from m_steering. Orders change strategy through SwitchTo, which stops the old one before the
 * caller starts the new one. The ship is looked up through m_pilot whenever it is needed, because
 * a strategy's work can take it away.
 */
#include "ai/pilot/PilotAI.h"

#include <array>
#include <cmath>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/ShipGroup.h"
#include "modules/TurretModule.h"
#include "world/BigCarcass.h"

namespace {

// The developer's hold switch (Ctrl+9) that freezes every pilot's AI (the clock still runs).
constexpr int32_t kFreezeHold = 9;

// The map walks its ids in ascending order, so equal books give equal bytes. Ids are written as
// signed values and cast back by LoadBooks, which keeps ids above 0x7FFFFFFF intact.
int SaveBooks(OutputStream& stream, const std::map<uint32_t, int32_t>& books) {
    int result = WriteInt32(stream, static_cast<int32_t>(books.size()));
    for (const auto& [id, value] : books) {
        result &= WriteInt32(stream, static_cast<int32_t>(id));
        result &= WriteInt32(stream, value);
    }
    return result;
}

// The count comes from a save: entries are read one by one, so a count the stream cannot back fails at its
// end.
int LoadBooks(InputStream& stream, std::map<uint32_t, int32_t>& books) {
    books.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // A failure part of the way leaves the entries read so far in the map; the caller learns of it
    // only by the 0.
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0, value = 0;
        if (!ReadInt32(stream, id) || !ReadInt32(stream, value)) return 0;
        books[static_cast<uint32_t>(id)] = value;
    }
    return 1;
}

// A target an order may name: present and not marked deleted.
bool IsValidTarget(const GameObject* target) {
    return target && !target->IsDeleted();
}

ShipGroup* GroupOf(const GamePilot* pilot) {
    return pilot ? pilot->GetGroup() : nullptr;
}

InternedString GroupNameOf(const GamePilot* pilot) {
    const ShipGroup* group = GroupOf(pilot);
    // A pilot without a group gets the null name, which ApplyHostility tests before it changes a
    // relation.
    return group ? group->GetName() : InternedString::Null();
}

}  // namespace

PilotAI::PilotAI() {
    // The owner comes first, because a strategy reaches the ship and the world only through it and
    // Stand is started just below.
    for (Strategy* strategy : Strategies()) strategy->SetOwner(this);
    // Set directly rather than through SwitchTo, as there is no earlier strategy to stop.
    m_current = &m_stand;
    m_stand.Start(1);
    m_acceptMask = kAcceptMask;
    // Added in the order in which the saved form lists them; SaveState and LoadState handle the
    // four together through m_stored.
    m_stored.AddMember(m_collided, "");
    m_stored.AddMember(m_clock, "");
    m_stored.AddMember(m_steering, "");
    m_stored.AddMember(m_enginePower, "");
}

PilotAI::~PilotAI() {
    // Stopped here in the body, while the strategies and the queue, all members, still exist. The
    // pointer can be null after a load that named no member strategy.
    if (m_current) m_current->Stop();
}

// Either failure lets go of the pilot held so far and leaves the ship's mass alone, so the AI then
// answers as one without a ship.
void PilotAI::OnAttach(GamePilot* pilot) {
    if (!pilot) {
        LogError("PilotAI::OnAttach: parentPilot == NULL!!!\n");
        m_pilot.Release();
        return;
    }
    ShipCarcass* ship = pilot->GetShip();
    if (!ship) {
        LogError("PilotAI::OnAttach: parentPilot->GetPilotShip() == NULL!!!\n");
        m_pilot.Release();
        return;
    }
    m_pilot.Set(pilot);
    // OnDetach takes the same amount off again: a ship of mass 50 flies at 50.1 while the AI is
    // attached.
    ship->SetMass(ship->GetMass() + kAddedMass);
}

// Takes back the mass that OnAttach added. The pilot is read with Peek because GetPilot gives null
// for one already marked deleted, and the mass would then stay on the ship.
void PilotAI::OnDetach() {
    // A pilot being deleted is marked so already; its ship still goes 0.1 lighter.
    auto* pilot = RTTI_cast<GamePilot>(m_pilot.Peek());
    if (ShipCarcass* ship = pilot ? pilot->GetShip() : nullptr) ship->SetMass(ship->GetMass() - kAddedMass);
}

// SaveState and LoadState both walk this order, so moving, adding or removing an entry changes the
// saved form.
std::array<Strategy*, 15> PilotAI::Strategies() {
    return {&m_stand,           &m_destruction,  &m_move,
            &m_actLikeMe,       &m_cloaking,     &m_missileDefence,
            &m_repair,          &m_defend,       &m_escort,
            &m_patrol,          &m_comeToHangar, &m_dockWingman,
            &m_longRangeAttack, &m_comeToPortal, &m_comeToTradeStation};
}

// Asking can itself let go of a pilot that is gone, which is why m_pilot is mutable in a const
// method.
GamePilot* PilotAI::GetPilot() const {
    return RTTI_cast<GamePilot>(m_pilot.Get());
}

ShipCarcass* PilotAI::GetShip() const {
    GamePilot* pilot = GetPilot();
    return pilot ? pilot->GetShip() : nullptr;
}

// The -1 that GetCurrentStrategyID gives for no strategy falls to the default, so a save made
// without a current strategy loads without one.
Strategy* PilotAI::FindStrategy(int32_t classId) {
    switch (classId) {
        case Stand::kClassID:
            return &m_stand;
        case Destruction::kClassID:
            return &m_destruction;
        case Move::kClassID:
            return &m_move;
        case ActLikeMe::kClassID:
            return &m_actLikeMe;
        case Cloaking::kClassID:
            return &m_cloaking;
        case MissileDefence::kClassID:
            return &m_missileDefence;
        case Repair::kClassID:
            return &m_repair;
        case Defend::kClassID:
            return &m_defend;
        case ComeToHangar::kClassID:
            return &m_comeToHangar;
        case DockWingman::kClassID:
            return &m_dockWingman;
        case Escort::kClassID:
            return &m_escort;
        case LongRangeAttack::kClassID:
            return &m_longRangeAttack;
        case Patrol::kClassID:
            return &m_patrol;
        case ComeToPortal::kClassID:
            return &m_comeToPortal;
        case ComeToTradeStation::kClassID:
            return &m_comeToTradeStation;
        default:
            return nullptr;
    }
}

int32_t PilotAI::GetCurrentStrategyID() const {
    return m_current ? *m_current->GetClassID() : -1;
}

// Stop also runs when the strategy is already the current one, so a second attack order ends the
// first attack before m_destruction starts on the new target.
void PilotAI::SwitchTo(Strategy& strategy) {
    if (m_current) m_current->Stop();
    m_current = &strategy;
}

void PilotAI::RevertToStand() {
    SwitchTo(m_stand);
    m_stand.Start(1);
}

// Without a current strategy the answer is 0 even for a leader.
int PilotAI::IsLeaderOrActingLikeMe() {
    return m_current && (m_current == &m_actLikeMe || IsLeader()) ? 1 : 0;
}

void PilotAI::Update(float dt) {
    ShipCarcass* ship = GetShip();
    // A disabled ship stops the clock as well, whereas the freeze switch below lets it run on.
    // Both returns leave the queue uncleared, so waiting commands last until an update that gets
    // through.
    if (!ship || !ship->IsEnabled()) return;
    m_clock.Set(m_clock.Get() + dt);
    if (DebugKeys::Hold[kFreezeHold]) return;
    // Kept now, because the new power overwrites it before the two are compared.
    const float oldPower = m_enginePower.Get();
    // Steering is gathered afresh each frame; without this reset the tasks' additions would pile
    // up from one update to the next.
    m_steering.Set(Vec3());
    if (m_current) {
        m_current->Update(dt);
        // Looked at after the update, so Stand is started in this frame but gets its first update
        // in the next one.
        if (m_current->IsOver()) RevertToStand();
    }
    // Cleared only after the strategy has run, which gives each clone one update in which to be
    // found.
    m_queue.Clear();

    // The strategy may have docked or otherwise lost the ship, so the pointer from the start of
    // the method is not used again.
    ship = GetShip();
    if (!ship) return;
    const Vec3 forward = Vec3::Normalized(Quaternion::GetDirection(ship->GetOrientation()));
    // Only the part of the steering along the nose drives the engines. Steering sideways or
    // backwards gives 0.
    const float along = std::max(0.0f, Vec3::Dot(m_steering.Get(), forward));
    const float impulse = GetMaxImpulse() * dt;
    // The power is the share of this frame's largest impulse that the steering asks for. With a
    // maximum of 200 and dt 0.05 the impulse is 10: 6 along the nose gives 0.6, and 15 gives 1.5,
    // which is cut to 1. At 0.01 or less the division is skipped and the power is 0.
    float power = impulse > 0.01f ? along / impulse : 0.0f;
    power = std::min(1.0f, std::max(0.0f, power));
    m_enginePower.Set(power);
    // Small changes are not worth passing to the engine effects; stopping always is.
    if (IsEnginePowerChangeShown(oldPower, power)) ship->SetEnginePower(power);
}

int PilotAI::IsEnginePowerChangeShown(float oldPower, float power) {
    // From 0.50 to 0.55 is too small a step to show, from 0.50 to 0.65 is shown, and from 0.05 to
    // 0 is shown as a stop. Staying at 0 is not.
    return std::fabs(oldPower - power) >= 0.1f || (power == 0.0f && oldPower != 0.0f) ? 1 : 0;
}

void PilotAI::RecheckTurretTargets(ShipCarcass& ship) {
    EngineList turrets;
    // The list is filled by class id, and the static_cast in the loop relies on that.
    ShipCarcass::GetModulesOfClass(ship, turrets, TurretModule::kClassID);
    for (int32_t i = 0; i < turrets.Count(); ++i)
        static_cast<TurretModule*>(turrets.GetAt(i))->DropFriendlyTarget();
}

void PilotAI::QueueClone(const Command& command) {
    // The poster keeps its own command; the queue owns the clone and deletes it.
    m_queue.Push(command.Clone());
}

// PostCommand enters ids with the value 1, so one call removes them. A value of 3 read from a save
// would take three calls.
void PilotAI::Forget(std::map<uint32_t, int32_t>& books, uint32_t id) {
    auto found = books.find(id);
    if (found == books.end()) return;
    if (--found->second <= 0) books.erase(found);
}

void PilotAI::ApplyHostility(uint32_t senderId) {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    GamePilot* sender = FindPilotByUID(senderId);
    GamePilot* own = GetPilot();
    // The own pilot may be missing here: its group name is then null and the relation is left
    // alone.
    if (!diplomacy || !sender) return;
    const InternedString ownGroup = GroupNameOf(own);
    const InternedString senderGroup = GroupNameOf(sender);
    bool changed = false;
    // A nameless side has no relations to change.
    if (own && !ownGroup.IsNull() && !senderGroup.IsNull() && ownGroup != senderGroup &&
        diplomacy->GetRelation(ownGroup, senderGroup) != 1) {
        // Reached only while the relation is not yet 1, so repeated shots do not set it again.
        diplomacy->SetRelation(ownGroup, senderGroup, 1, 1, 0);
        changed = true;
    }
    bool spread = false;
    ShipCarcass* ship = GetShip();
    // Does not depend on the change above: a shot between groups that are already hostile still
    // spreads hostility around the ship's position.
    if (ship && GroupOf(sender)) {
        diplomacy->SpreadHostility(ship->GetPosition(), ownGroup, senderGroup);
        spread = true;
    }
    // The groups look at the player again only when something above was done.
    if (!changed && !spread) return;
    if (ShipGroup* group = GroupOf(own)) group->RefreshRelationToPlayer();
    if (ShipGroup* group = GroupOf(sender)) group->RefreshRelationToPlayer();
}

// Each case casts by the command's kind, so a kind must belong to one command class only. The ship
// may be null here, and the cases that need one test it themselves.
int PilotAI::PostCommand(const Command* command) {
    if (!command) return 1;
    ShipCarcass* ship = GetShip();
    switch (command->GetKind()) {
        case CommandManeuver::kKind: {
            const auto& order = static_cast<const CommandManeuver&>(*command);
            SwitchTo(m_move);
            m_move.Start(order.GetPoint(), order.GetMode());
            return 1;
        }
        case CommandAttack::kKind: {
            GameObject* target = static_cast<const CommandAttack&>(*command).GetTarget();
            auto* hull = RTTI_cast<BaseCarcass>(target);
            // The hull is null for a target that is no hull, so only hulls are asked about an
            // explosion. A refused order leaves the current strategy running.
            if (!ship || !IsValidTarget(target) || target == ship || (hull && hull->IsExplosionRunning()))
                return 1;
            QueueClone(*command);
            SwitchTo(m_destruction);
            m_destruction.Start(target);
            return 1;
        }
        // Update does not reset this flag; it stands until ClearCollided is called.
        case CommandCollide::kKind:
            m_collided.Set(1);
            return 1;
        case CommandStop::kKind:
            SwitchTo(m_stand);
            m_stand.Start(static_cast<const CommandStop&>(*command).GetEngageFlag());
            return 1;
        case CommandRoundPatrol::kKind: {
            const auto& order = static_cast<const CommandRoundPatrol&>(*command);
            SwitchTo(m_patrol);
            m_patrol.Start(order.GetPoints(), order.GetValue(), order.GetFlag());
            return 1;
        }
        case CommandComeToHangar::kKind:
        case CommandDockWingman::kKind: {
            const bool dockWingman = command->GetKind() == CommandDockWingman::kKind;
            GameObject* carrier = dockWingman ? static_cast<const CommandDockWingman&>(*command).GetTarget()
                                              : static_cast<const CommandComeToHangar&>(*command).GetTarget();
            // A big ship never docks into itself; a return already being flown is not started again.
            if (!ship || (carrier == ship && ship->Is_A(BigShip::kClassID)) || !IsValidTarget(carrier))
                return 1;
            // A wingman order starts again each time it comes. A hangar order that arrives while
            // m_comeToHangar is current changes nothing, even if it names another carrier.
            if (dockWingman) {
                SwitchTo(m_dockWingman);
                m_dockWingman.Start(carrier);
            } else if (m_current != &m_comeToHangar) {
                SwitchTo(m_comeToHangar);
                m_comeToHangar.Start(carrier);
            }
            return 1;
        }
        case kKindDeletePilot: {
            // Peek also gives a pilot already marked deleted, so the mark is tested here and a
            // repeated command does not delete the pilot twice.
            auto* pilot = RTTI_cast<GamePilot>(m_pilot.Peek());
            if (pilot && !pilot->IsDeleted()) {
                // The pilot's deletion deletes its own AI: touch nothing of this one afterwards.
                const bool ownAI = pilot->GetAI() == this;
                pilot->DeleteThis();
                if (ownAI) return 1;
            }
            // Reached when the pilot is gone, already marked deleted or runs another AI; this
            // object is then still alive and just lets go of it.
            m_pilot.Release();
            return 1;
        }
        case CommandIShootYou::kKind: {
            const uint32_t sender = static_cast<const CommandIShootYou&>(*command).GetSenderID();
            // Set to 1 rather than counted up, so after ten shots a single CommandILeaveYou clears
            // the sender.
            m_attackers[sender] = 1;
            QueueClone(*command);
            ApplyHostility(sender);
            return 1;
        }
        case CommandILeaveYou::kKind:
            Forget(m_attackers, static_cast<const CommandILeaveYou&>(*command).GetSenderID());
            return 1;
        case CommandChaseSwitch::kKind: {
            const auto& chase = static_cast<const CommandChaseSwitch&>(*command);
            if (chase.IsOn()) {
                // Set rather than counted, like the attackers: one switch off ends any number of
                // switches on.
                m_chasers[chase.GetSenderID()] = 1;
            } else {
                Forget(m_chasers, chase.GetSenderID());
            }
            return 1;
        }
        case CommandFlightShipTaskSwitch::kKind:
            switch (static_cast<const CommandFlightShipTaskSwitch&>(*command).GetRole()) {
                case kRoleLeader:
                    // A leader has no role strategy to follow, so it goes back to Stand with the
                    // engage flag 1.
                    RevertToStand();
                    break;
                case kRoleAttack:
                    SwitchTo(m_actLikeMe);
                    m_actLikeMe.Start();
                    break;
                case kRoleDefence:
                    SwitchTo(m_defend);
                    m_defend.Start();
                    break;
                case kRoleStealth:
                    SwitchTo(m_cloaking);
                    m_cloaking.Start();
                    break;
                case kRoleMissileDefence:
                    SwitchTo(m_missileDefence);
                    m_missileDefence.Start();
                    break;
                case kRoleRepair:
                    SwitchTo(m_repair);
                    m_repair.Start();
                    break;
                // An unknown role leaves the current strategy running, and the command still
                // counts as taken.
                default:
                    break;
            }
            return 1;
        case CommandAttackNotify::kKind:
            // Turns the notice into a defend order about the same sender for the whole flight.
            // Without a flight nothing is sent.
            if (ShipFlight* flight = GetFlight()) {
                const CommandDefend defend(static_cast<const CommandAttackNotify&>(*command).GetSenderID());
                flight->GetAIControl().BroadcastCommand(defend, 0);
            }
            return 1;
        // These kinds switch no strategy. They only wait in the queue, and what the running
        // strategy does not look for is gone after the update.
        case CommandSupportMe::kKind:
        case CommandStopSupport::kKind:
        case CommandDefend::kKind:
        case CommandAmbush::kKind:
        // The head-on duel's verdict: the dogfight finds it in the queue (the winner attacks, the loser
        // evades), so it is kept rather than left to the ship's port.
        case CommandAttackFrontalWin::kKind:
        case CommandAttackFrontalFail::kKind:
            QueueClone(*command);
            return 1;
        case CommandAttackMissle::kKind: {
            GameObject* target = static_cast<const CommandAttackMissle&>(*command).GetTarget();
            if (!ship || target == ship || !IsValidTarget(target)) return 1;
            QueueClone(*command);
            SwitchTo(m_longRangeAttack);
            m_longRangeAttack.Start(target);
            return 1;
        }
        // Unlike CommandAttackMissle this leaves the current strategy in place and only puts the
        // target before it through the queue.
        case CommandSupportAttackMissile::kKind: {
            GameObject* target = static_cast<const CommandSupportAttackMissile&>(*command).GetTarget();
            // Only tells the flight's leader apart from nobody: see the shared checks below, which
            // treat both kinds alike.
            if (ship && IsValidTarget(target) && target != ship) QueueClone(*command);
            return 1;
        }
        case CommandStopMissleAttack::kKind:
            if (ship) QueueClone(*command);
            return 1;
        case CommandEscort::kKind:
            if (GameObject* escorted = static_cast<const CommandEscort&>(*command).GetTarget()) {
                SwitchTo(m_escort);
                m_escort.Start(escorted);
            }
            return 1;
        case CommandIBombardYou::kKind: {
            // A bombardment concerns the whole flight, so only its leader acts on it. Another ship
            // passes the same command to the leader's ship, and without a leader it is dropped.
            // The sender is not added to m_attackers, so a bombardment alone does not make
            // IsUnderAttack answer 1.
            if (IsLeader()) {
                QueueClone(*command);
                ApplyHostility(static_cast<const CommandIBombardYou&>(*command).GetSenderID());
            } else if (ShipCarcass* leader = GetFlight() ? GetFlight()->GetLeaderShip() : nullptr) {
                leader->PostCommand(command);
            }
            return 1;
        }
        case CommandComeToPortal::kKind:
        case CommandComeToTradeStation::kKind: {
            const bool portal = command->GetKind() == CommandComeToPortal::kKind;
            GameObject* goal = portal ? static_cast<const CommandComeToPortal&>(*command).GetTarget()
                                      : static_cast<const CommandComeToTradeStation&>(*command).GetTarget();
            // A goal that is missing or deleted leaves the current strategy as it is.
            if (!ship || !IsValidTarget(goal)) return 1;
            if (portal) {
                SwitchTo(m_comeToPortal);
                m_comeToPortal.Start(goal);
            } else {
                SwitchTo(m_comeToTradeStation);
                m_comeToTradeStation.Start(goal);
            }
            return 1;
        }
        case CommandGroupRelationUpdated::kKind:
            QueueClone(*command);
            // Turrets hold targets of their own, so they are checked at once instead of waiting
            // for a task to read the clone.
            if (ship) RecheckTurretTargets(*ship);
            return 1;
        default:
            return 0;
    }
}

int PilotAI::SaveState(OutputStream& stream) {
    if (!WriteSeparator(stream) || !m_stored.Save(stream)) return 0;
    const GamePilot* pilot = GetPilot();
    // The id 0 stands for no pilot. From here on a failed write is remembered in the result, but
    // the remaining parts are still written.
    int result = WriteInt32(stream, pilot ? static_cast<int32_t>(pilot->GetObjectUniqID()) : 0);
    result &= m_queue.SaveState(stream);
    result &= SaveBooks(stream, m_attackers);
    result &= SaveBooks(stream, m_chasers);
    result &= WriteInt32(stream, GetCurrentStrategyID());
    // Every strategy is saved, not just the current one, so the parts of the form follow in the
    // same order whichever is running.
    for (Strategy* strategy : Strategies()) result &= strategy->SaveState(stream);
    return result;
}

int PilotAI::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this) || !m_stored.Load(stream)) return 0;
    int32_t current = -1;
    // The reads follow the order of SaveState, and the chain stops at the first that fails,
    // leaving m_current as it was.
    if (!GamePointer::LoadFromStream(stream, m_pilot) || !m_queue.LoadState(stream) ||
        !LoadBooks(stream, m_attackers) || !LoadBooks(stream, m_chasers) || !ReadInt32(stream, current))
        return 0;
    // Set without SwitchTo, so nothing is stopped or started; each strategy gets its own state
    // back from its form in the loop below.
    m_current = FindStrategy(current);
    for (Strategy* strategy : Strategies())
        if (!strategy->LoadState(stream)) return 0;
    return 1;
}
