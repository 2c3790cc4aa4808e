/*
 * Carries out the orders of an AI pilot by running one sub-task at a time. A strategy holds its
 * sub-tasks as members, and m_current points to the running one or is null. Update typically reads
 * the command queue, switches the sub-task if a command or a found enemy calls for it, steps it,
 * and goes back to the default one when it is over. SetOwner has to come first, because updates do
 * their work just for a valid strategy. SaveState and LoadState must list the same fields in the
 * same order.
 */
#include "ai/strategies/Strategies.h"

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "core/ClassRegistry.h"
#include "core/EngineList.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "fx/RayFX.h"
#include "world/AIParameters.h"
#include "world/BigCarcass.h"
#include "world/Command.h"
#include "world/EscortDispatcher.h"
#include "world/ShipCarcass.h"
#include "world/WorldHooks.h"

namespace {

// The count goes first because LoadPoints needs it to know when to stop. The &= keeps writing
// after a failure but remembers it in the result.
int SavePoints(OutputStream& stream, const std::vector<Vec3>& points) {
    int result = WriteInt32(stream, static_cast<int32_t>(points.size()));
    for (const Vec3& point : points) result &= WriteVec3(stream, point);
    return result;
}

// Reads into a vector of its own and moves it over at the end, so a record that breaks off leaves
// the caller's points as they were. A negative count fails, and 0 gives an empty list.
int LoadPoints(InputStream& stream, std::vector<Vec3>& points) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    std::vector<Vec3> read;
    for (int32_t i = 0; i < count; ++i) {
        Vec3 point;
        if (!ReadVec3(stream, point)) return 0;
        read.push_back(point);
    }
    points = std::move(read);
    return 1;
}

void TargetText(String& text, const GameObject* target) {
    text.Format("UID#%u", target ? target->GetObjectUniqID() : 0u);
}

// An object that is no hull gives a default vector, which looks like a real position to the
// caller.
Vec3 PositionOf(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    return hull ? hull->GetPosition() : Vec3();
}

// Whether the owner stands farther than 0.001 from the point, so the order's lines still have a way to show.
bool StillAway(const AIOwner* owner, const Vec3& point) {
    // Without an owner the point counts as still away. The limit is squared as well, to 0.000001,
    // because it is held against a squared length.
    return !owner || Vec3::LengthSquared(owner->GetPosition() - point) > 0.001f * 0.001f;
}

// A hull whose explosion is running still exists as an object, so the attack orders need this
// besides the null check to know that their target is finished.
bool IsDying(GameObject* object) {
    auto* hull = RTTI_cast<BaseCarcass>(object);
    return hull && hull->IsExplosionRunning();
}

// Whether the object is the given hull class.
bool IsA(GameObject* object, int32_t classId) {
    return object && object->Is_A(classId);
}

// The command as its class, when it is one.
template <class T>
T* CommandAs(Command* command) {
    // The id check is what makes the static_cast valid. The result points into the command and
    // does not own it, so the unique_ptr that holds the command must live as long as the result is
    // used.
    return command && command->Is_A(T::kClassID) ? static_cast<T*>(command) : nullptr;
}

// Clears the caller's pointer as well. The StopSubTask methods of Move, Patrol, Escort and the
// lead-ins stop the sub-task but leave the pointer set.
void StopCurrent(Task*& current) {
    if (current) current->Stop();
    current = nullptr;
}

}  // namespace

// --- The enemy search ------------------------------------------------------------------------------------

GameObject* TargetSearch::Find(AIOwner& owner) {
    // The player's mothership gets no target from the search, so a strategy on it stays with its
    // other sub-tasks.
    if (owner.IsPlayerMothership()) return nullptr;
    const float now = owner.GetClock();
    // With a frequency of 2 and a last search at clock 10, the next one passes only after 12. A
    // null in between means that it was too early, not that no enemy is near.
    if (!(now - m_lastSearch > AIParameters::Current().m_enemySearchFrequency)) return nullptr;
    // The time is noted before the result is known, so a search that finds nobody also waits the
    // full interval.
    m_lastSearch = now;
    EngineList hostiles;
    owner.GetHostilesInRange(hostiles, owner.GetEngageDistance());
    // Both ways of choosing below need at least one entry: the remainder of a division by 0 is
    // undefined, and an index into an empty list points at nothing.
    if (hostiles.Count() == 0) return nullptr;
    if (owner.IsBigShip()) {
        // A BigShip remembers its choice, so that the next search can hold on to it instead of
        // jumping between targets.
        auto* target = static_cast<ShipCarcass*>(hostiles.GetAt(ChooseBigShipTarget(hostiles)));
        m_remembered.Set(target);
        return target;
    }
    // Other ships take a hostile at random and remember nothing, so two searches over the same
    // list may differ.
    return static_cast<ShipCarcass*>(hostiles.GetAt(Random::Next() % hostiles.Count()));
}

// Returns an index into the list, which must not be empty. A remembered ship that is still listed
// is kept, unless it is a fighter or it is the player's mothership while
// m_changeTargetFromPlayerBase is set. Next comes a BigShip, preferably not that mothership, then
// the remembered fighter, and last a random entry.
int32_t TargetSearch::ChooseBigShipTarget(EngineList& hostiles) {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    GameObject* mothership = player ? player->GetMothership() : nullptr;
    ShipCarcass* remembered = m_remembered.Get();
    int32_t held = -1;
    // The index is looked up anew because the list is new with each search. It stays -1 when the
    // remembered ship is not among the hostiles now.
    for (int32_t i = 0; remembered && i < hostiles.Count() && held < 0; ++i)
        if (hostiles.GetAt(i) == remembered) held = i;
    const bool fighter =
        remembered && (IsA(remembered, Interceptor::kClassID) || IsA(remembered, Corvette::kClassID));
    if (held >= 0 && !fighter &&
        (remembered != mothership || AIParameters::Current().m_changeTargetFromPlayerBase == 0))
        return held;
    std::vector<int32_t> big;
    for (int32_t i = 0; i < hostiles.Count(); ++i)
        if (IsA(static_cast<ShipCarcass*>(hostiles.GetAt(i)), BigShip::kClassID)) big.push_back(i);
    if (!big.empty()) {
        // The memory is emptied here because the old target is given up; Find stores the new
        // choice as soon as this method returns.
        m_remembered.Clear();
        if (big.size() == 1) return big[0];
        std::vector<int32_t> others;
        for (int32_t i : big)
            if (static_cast<ShipCarcass*>(hostiles.GetAt(i)) != mothership) others.push_back(i);
        // Only the mothership among them: the list was emptied of it, and its first entry is none; keep to
        // the mothership rather than reading past the end.
        return others.empty() ? big[0] : others[0];
    }
    // Reached when the list holds no BigShip. An Interceptor or Corvette is therefore held just
    // until something bigger turns up: remembered at index 0, it loses to a BigShip at index 2 in
    // the next search.
    if (held >= 0 && fighter) return held;
    m_remembered.Clear();
    return Random::Next() % hostiles.Count();
}

// Just the time of the last search goes here. The remembered ship is written apart, by
// SaveRemembered at the end of the strategy's record.
int TargetSearch::Save(OutputStream& stream) const {
    return WriteFloat(stream, m_lastSearch);
}

int TargetSearch::Load(InputStream& stream) {
    return ReadFloat(stream, m_lastSearch);
}

// --- Stand ------------------------------------------------------------------------------------------------

void Stand::SetOwner(AIOwner* owner) {
    m_owner = owner;
    // The sub-tasks have different types, so each is cast to Task for the list to hold them. A new
    // sub-task has to be added here, in CheckValid and in the save and load methods.
    for (Task* member : {static_cast<Task*>(&m_destroy), static_cast<Task*>(&m_underAttack),
                         static_cast<Task*>(&m_keepLevel), static_cast<Task*>(&m_missileResponse)})
        member->SetOwner(owner);
}

int Stand::CheckValid() const {
    return m_owner && m_destroy.IsValid() && m_underAttack.IsValid() && m_keepLevel.IsValid() &&
           m_missileResponse.IsValid();
}

// The engage value matters for the smaller ships alone: a BigShip looks for enemies in Update
// whatever was passed here.
void Stand::Start(int32_t engage) {
    m_engage = engage;
    StopCurrent(m_current);
    SwitchTo(m_current, m_keepLevel);
    if (m_owner) m_search.Restart(m_owner->GetClock());
}

void Stand::Stop() {
    StopCurrent(m_current);
}

// The checks run one after the other and each may switch the sub-task again, so the last one that
// applies decides. A ship that is shot at, bombarded and finds an enemy in the same update ends up
// in m_destroy.
int Stand::Update(float dt) {
    if (!IsValid()) return 0;
    CommandQueue& queue = m_owner->GetCommandQueue();
    // Just an Interceptor dodges shots, and a fearless pilot does not even then.
    if (queue.Find(CommandIShootYou::kKind) && m_owner->IsInterceptor() && !m_owner->IsPilotFearless())
        SwitchTo(m_current, m_underAttack);
    if (auto* bombard = static_cast<CommandIBombardYou*>(queue.Find(CommandIBombardYou::kKind)))
        SwitchTo(m_current, m_missileResponse, bombard->GetPoint());
    // A BigShip goes on searching during a fight and may change its target. The others search just
    // when told to engage and not already fighting, so they finish one target first.
    if (m_owner->IsBigShip()) {
        if (GameObject* target = m_search.Find(*m_owner)) SwitchTo(m_current, m_destroy, target);
    } else if (m_engage && m_current != &m_destroy) {
        if (GameObject* target = m_search.Find(*m_owner)) SwitchTo(m_current, m_destroy, target);
    }
    if (m_current) {
        m_current->Update(dt);
        // m_keepLevel is the state of rest that the other sub-tasks return to, so it is not
        // started again when it is over itself.
        if (m_current->IsOver() && m_current != &m_keepLevel) SwitchTo(m_current, m_keepLevel);
    }
    // Commands live for one update: whatever was not acted on above is dropped here and does not
    // turn up in the next one.
    queue.Clear();
    return 0;
}

void Stand::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no_sub_task_defined");
    if (m_current && m_current->IsOver()) path.AppendFormat("\\IS_OVER");
}

void Stand::GetOrderText(String& text) const {
    text.Format("engage %d", m_engage);
}

// The current sub-task is written after the sub-tasks' own states here, while Move and Patrol
// write it first. Keep each strategy's order as it is, or saved games no longer load.
int Stand::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && WriteInt32(stream, m_engage) && m_destroy.SaveState(stream) &&
           m_underAttack.SaveState(stream) && m_keepLevel.SaveState(stream) &&
           m_missileResponse.SaveState(stream) && m_search.Save(stream) && SaveSubTask(stream, m_current) &&
           m_search.SaveRemembered(stream);
}

// The list given to LoadSubTask has to name each sub-task that m_current may point to.
int Stand::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && ReadInt32(stream, m_engage) && m_destroy.LoadState(stream) &&
           m_underAttack.LoadState(stream) && m_keepLevel.LoadState(stream) &&
           m_missileResponse.LoadState(stream) && m_search.Load(stream) &&
           LoadSubTask(stream, m_current, {&m_destroy, &m_underAttack, &m_keepLevel, &m_missileResponse}) &&
           m_search.LoadRemembered(stream);
}

// --- Move -------------------------------------------------------------------------------------------------

void Move::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
    m_destroy.SetOwner(owner);
}

int Move::CheckValid() const {
    return m_owner && m_comeTo.IsValid() && m_destroy.IsValid();
}

// The pointer stays set on purpose: IsOver still has to ask m_comeTo whether the ship arrived.
void Move::StopSubTask() {
    if (m_current) m_current->Stop();
}

void Move::Start(const Vec3& destination, int32_t engage) {
    m_destination = destination;
    m_engage = engage;
    if (m_owner) m_search.Restart(m_owner->GetClock());
    // The old sub-task must be stopped before m_current changes, because afterwards nothing tells
    // which one was running.
    StopSubTask();
    m_current = &m_comeTo;
    m_comeTo.Start(destination);
    if (ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr)
        m_pointers.PointAt(AIParameters::Current().m_moveHelperType, flight, destination);
}

void Move::Stop() {
    StopSubTask();
    m_pointers.Release();
}

// A fight does not end the order. While m_destroy is current this gives 0, and Update then goes
// back to m_comeTo, whose arrival counts. With no sub-task at all the order is over.
int Move::IsOver() {
    return !m_current || (m_current == &m_comeTo && m_comeTo.IsOver()) ? 1 : 0;
}

int Move::Update(float dt) {
    // The lines follow the ship until it stands at the destination.
    if (StillAway(m_owner, m_destination)) m_pointers.Update();
    if (!IsValid()) return 0;
    // With engage at 0 the ship flies on without looking for enemies. Otherwise a smaller ship
    // starts one fight at a time, while a BigShip may change targets in the middle of one.
    if (m_engage && (m_owner->IsBigShip() || m_current != &m_destroy)) {
        if (GameObject* target = m_search.Find(*m_owner)) {
            StopSubTask();
            m_current = &m_destroy;
            m_destroy.Start(target);
        }
    }
    if (m_current) {
        m_current->Update(dt);
        // The fight has led the ship away from its path, so m_comeTo is started afresh toward the
        // stored destination.
        if (m_current->IsOver() && m_current != &m_comeTo) {
            StopSubTask();
            m_current = &m_comeTo;
            m_comeTo.Start(m_destination);
        }
    }
    m_owner->GetCommandQueue().Clear();
    return 0;
}

void Move::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no_sub_task_defined");
}

void Move::GetOrderText(String& text) const {
    text.Format("(%.1f, %.1f, %.1f) engage %d", m_destination.x, m_destination.y, m_destination.z, m_engage);
}

// The destination and the engage value are saved along with the sub-tasks because Update needs
// both to resume the flight after a fight.
int Move::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SaveSubTask(stream, m_current) && WriteVec3(stream, m_destination) &&
           WriteInt32(stream, m_engage) && m_search.Save(stream) && m_comeTo.SaveState(stream) &&
           m_destroy.SaveState(stream) && m_pointers.Save(stream) && m_search.SaveRemembered(stream);
}

int Move::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && LoadSubTask(stream, m_current, {&m_comeTo, &m_destroy}) &&
           ReadVec3(stream, m_destination) && ReadInt32(stream, m_engage) && m_search.Load(stream) &&
           m_comeTo.LoadState(stream) && m_destroy.LoadState(stream) && m_pointers.Load(stream) &&
           m_search.LoadRemembered(stream);
}

// --- Patrol -----------------------------------------------------------------------------------------------

Patrol::Patrol() : m_waypoints(3) {}

void Patrol::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
    m_destroy.SetOwner(owner);
    m_missileResponse.SetOwner(owner);
}

int Patrol::CheckValid() const {
    return m_owner && m_comeTo.IsValid() && m_destroy.IsValid() && m_missileResponse.IsValid();
}

void Patrol::StopSubTask() {
    if (m_current) m_current->Stop();
}

// Begins at the first waypoint. A running sub-task is stopped even when the new list turns out to
// be empty.
void Patrol::Start(const std::vector<Vec3>& waypoints, int32_t loop, int32_t engage) {
    m_waypoints = waypoints;
    m_loop = loop;
    m_engage = engage;
    if (m_owner) m_search.Restart(m_owner->GetClock());
    StopSubTask();
    if (m_waypoints.empty()) {
        // An empty list counts as a finished patrol. The flag also keeps Update from reading a
        // waypoint that does not exist.
        m_finished = 1;
        return;
    }
    m_current = &m_comeTo;
    m_comeTo.Start(m_waypoints[0]);
    m_index = 0;
    m_finished = 0;
}

bool Patrol::IsWaypointReached() const {
    // An index outside the list is simply not reached, which covers an empty list too.
    if (m_index < 0 || m_index >= static_cast<int32_t>(m_waypoints.size())) return false;
    const AIParameters& parameters = AIParameters::Current();
    const bool big = m_owner->IsBigShip();
    const bool last = m_index == static_cast<int32_t>(m_waypoints.size()) - 1;
    float accuracy = 0.0f;
    // On a looped patrol, and for the last waypoint, the patrol accuracies apply; a point on the
    // way of a single run uses the positioning accuracies. With three points and no loop that
    // means positioning for 0 and 1 and patrol for 2, while with a loop the patrol accuracy holds
    // for the three of them.
    if (m_loop || last)
        accuracy =
            big ? parameters.m_patrolBigShipMotionAccuracy : parameters.m_patrolSmallShipMotionAccuracy;
    else
        accuracy = big ? parameters.m_bigShipPositioningAccuracy : parameters.m_smallShipPositioningAccuracy;
    return accuracy >= Vec3::Length(m_waypoints[static_cast<size_t>(m_index)] - m_owner->GetPosition());
}

int Patrol::Update(float dt) {
    if (!IsValid()) return 0;
    CommandQueue& queue = m_owner->GetCommandQueue();
    // The dodge is started before the enemy search, so an enemy found in the same update takes
    // over from it at once.
    if (auto* bombard = static_cast<CommandIBombardYou*>(queue.Find(CommandIBombardYou::kKind))) {
        StopSubTask();
        m_current = &m_missileResponse;
        m_missileResponse.Start(bombard->GetPoint());
    }
    if (m_owner->IsBigShip() || m_current != &m_destroy) {
        if (GameObject* target = m_search.Find(*m_owner)) {
            StopSubTask();
            m_current = &m_destroy;
            m_destroy.Start(target);
        }
    }
    const int32_t count = static_cast<int32_t>(m_waypoints.size());
    if (m_current) {
        m_current->Update(dt);
        // A patrol without loop ends when m_comeTo itself reports arrival at the last waypoint.
        // Coming within the accuracy is not enough there, since the block below then neither moves
        // on nor loops.
        if (m_current == &m_comeTo && m_comeTo.IsOver() && !m_loop && m_index == count - 1) {
            m_finished = 1;
        } else if (m_current != &m_comeTo && m_current->IsOver() && !m_finished && m_index < count) {
            // A fight or a dodge is over: back on the way to the same waypoint.
            StopSubTask();
            m_current = &m_comeTo;
            m_comeTo.Start(m_waypoints[static_cast<size_t>(m_index)]);
        }
    }
    // This check does not ask which sub-task is running. A ship that comes within reach of its
    // waypoint during a fight or a dodge is sent on to the next one.
    if (!m_finished && IsWaypointReached()) {
        if (m_index < count - 1) {
            ++m_index;
            StopSubTask();
            m_current = &m_comeTo;
            m_comeTo.Start(m_waypoints[static_cast<size_t>(m_index)]);
        } else if (m_loop) {
            // The index wraps by hand: with three points it runs 0, 1, 2 and then 0 again.
            m_index = 0;
            StopSubTask();
            m_current = &m_comeTo;
            m_comeTo.Start(m_waypoints[0]);
        }
    }
    queue.Clear();
    return 0;
}

void Patrol::GetPath(String& path) const {
    AppendPath(path, m_current, "");
}

void Patrol::GetOrderText(String& text) const {
    text.Format("%d points loop %d engage %d", static_cast<int>(m_waypoints.size()), m_loop, m_engage);
}

int Patrol::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SaveSubTask(stream, m_current) && SavePoints(stream, m_waypoints) &&
           WriteInt32(stream, m_index) && WriteInt32(stream, m_loop) && WriteInt32(stream, m_engage) &&
           m_search.Save(stream) && WriteInt32(stream, m_finished) && m_comeTo.SaveState(stream) &&
           m_destroy.SaveState(stream) && m_missileResponse.SaveState(stream) &&
           m_search.SaveRemembered(stream);
}

int Patrol::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) &&
           LoadSubTask(stream, m_current, {&m_comeTo, &m_destroy, &m_missileResponse}) &&
           LoadPoints(stream, m_waypoints) && ReadInt32(stream, m_index) && ReadInt32(stream, m_loop) &&
           ReadInt32(stream, m_engage) && m_search.Load(stream) && ReadInt32(stream, m_finished) &&
           m_comeTo.LoadState(stream) && m_destroy.LoadState(stream) && m_missileResponse.LoadState(stream) &&
           m_search.LoadRemembered(stream);
}

// --- Destruction ------------------------------------------------------------------------------------------

void Destruction::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_destroy.SetOwner(owner);
}

// Without a target no sub-task is started, and the next IsOver ends the order.
void Destruction::Start(GameObject* target) {
    m_target.Set(target);
    if (m_target.Get()) SwitchTo(m_current, m_destroy, m_target.Get());
    if (ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr)
        m_pointers.PointAt(AIParameters::Current().m_destructionHelperType, flight, m_target.Get());
}

void Destruction::Stop() {
    StopCurrent(m_current);
    m_pointers.Release();
    m_target.Release();
}

// This question has an effect: when a valid strategy finds its target gone, dying or out of sight,
// it calls OnEnemyDestroyed, and it does so on each such call. Do not call it just to look. The
// 0.0f passed to CanSee means that distance sets no limit.
int Destruction::IsOver() {
    if (!IsValid()) return 1;
    GameObject* target = m_target.Get();
    if (target && !IsDying(target) && m_owner->CanSee(target, 0.0f)) return 0;
    WorldHooks::Get().OnEnemyDestroyed();
    return 1;
}

int Destruction::Update(float dt) {
    m_pointers.Update();
    GameObject* target = m_target.Get();
    // The command is just the signal that relations changed; whether the target is still an enemy
    // is asked again. Letting go of a former enemy here makes IsOver true right below.
    if (m_owner && target && m_owner->GetCommandQueue().Find(CommandGroupRelationUpdated::kKind) &&
        !m_owner->IsHostile(target))
        m_target.Release();
    if (IsOver()) return 0;
    if (m_current) m_current->Update(dt);
    m_owner->GetCommandQueue().Clear();
    return 0;
}

void Destruction::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no subtask selected");
}

void Destruction::GetOrderText(String& text) const {
    TargetText(text, m_target.Get());
}

int Destruction::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && m_destroy.SaveState(stream) && m_target.Save(stream) &&
           m_pointers.Save(stream);
}

int Destruction::LoadState(InputStream& stream) {
    if (!ReadSeparator(stream, this) || !m_destroy.LoadState(stream) ||
        !GamePointer::LoadFromStream(stream, m_target) || !m_pointers.Load(stream))
        return 0;
    // The record does not say which sub-task was running. There is just one, so it is made current
    // directly.
    m_current = &m_destroy;
    return 1;
}

// --- LongRangeAttack --------------------------------------------------------------------------------------

void LongRangeAttack::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_comeTo.SetOwner(owner);
    m_bombardment.SetOwner(owner);
}

int LongRangeAttack::CheckValid() const {
    return m_owner && m_comeTo.IsValid() && m_bombardment.IsValid();
}

void LongRangeAttack::Start(GameObject* target) {
    m_target.Set(target);
    GameObject* live = m_target.Get();
    ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr;
    if (live && m_owner) {
        m_owner->SetRocketsTarget(live, 2);
        // Wingmen who run ActLikeMe answer this command by staying in formation and aiming their
        // rockets at the same target.
        if (flight) flight->GetAIControl().BroadcastCommand(CommandSupportAttackMissile(live), 1);
        SwitchTo(m_current, m_comeTo, PositionOf(live));
    }
    // The lines go up even without a target, as the other orders' do.
    if (flight) m_pointers.PointAt(AIParameters::Current().m_longRangeAttackHelperType, flight, live);
}

// Undoes what Start set up: sub-task, lines, target, weapon targets. The broadcast at the end
// makes wingmen in ActLikeMe clear their weapon targets too.
void LongRangeAttack::Stop() {
    StopCurrent(m_current);
    m_pointers.Release();
    m_target.Release();
    if (!m_owner) return;
    m_owner->ClearWeaponsTarget();
    if (ShipFlight* flight = m_owner->GetFlight())
        flight->GetAIControl().BroadcastCommand(CommandStopMissleAttack(), 1);
}

// Besides a lost target, a missing flight or one without a ready pilot ends the attack. Update
// depends on this, because it uses the flight right after the check.
int LongRangeAttack::IsOver() {
    if (!IsValid()) return 1;
    GameObject* target = m_target.Get();
    if (!target || IsDying(target) || !m_owner->CanSee(target, 0.0f)) return 1;
    ShipFlight* flight = m_owner->GetFlight();
    return !flight || !flight->AnyPilotReady() ? 1 : 0;
}

int LongRangeAttack::Update(float dt) {
    m_pointers.Update();
    GameObject* target = m_target.Get();
    if (m_owner && target && m_owner->GetCommandQueue().Find(CommandGroupRelationUpdated::kKind) &&
        !m_owner->IsHostile(target))
        m_target.Release();
    if (IsOver()) return 0;
    target = m_target.Get();
    const Vec3 targetPosition = PositionOf(target);
    if (m_current) {
        // The target may move, so the goal is set again in each update while the ship is still
        // closing in.
        if (m_current == &m_comeTo) m_comeTo.SetGoal(targetPosition);
        m_current->Update(dt);
    }
    // No null check is needed: IsOver has just given 0, which it does not do without a flight.
    ShipFlight* flight = m_owner->GetFlight();
    // The formation radius is taken off so that ships at the far edge can reach the target too.
    // With a rocket measure of 1000 and a radius of 150 the reach is 850: at a distance of 800 the
    // bombardment starts, at 900 the flight moves closer.
    const float reach = flight->GetBestRocketMeasure() - flight->GetFormationRadius();
    const float distance = Vec3::Length(targetPosition - m_owner->GetPosition());
    if (m_current != &m_bombardment && reach >= distance) SwitchTo(m_current, m_bombardment, target);
    // The two conditions on the distance exclude each other, so an update makes at most one
    // switch. A target that gets away brings the ship back from bombarding to approaching.
    if (m_current != &m_comeTo && reach < distance) SwitchTo(m_current, m_comeTo, targetPosition);
    return 0;
}

void LongRangeAttack::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no subtask selected");
}

void LongRangeAttack::GetOrderText(String& text) const {
    TargetText(text, m_target.Get());
}

int LongRangeAttack::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SaveSubTask(stream, m_current) && m_comeTo.SaveState(stream) &&
           m_bombardment.SaveState(stream) && m_pointers.Save(stream);
}

int LongRangeAttack::LoadState(InputStream& stream) {
    // The target is not kept: a loaded attack is over at its first check.
    m_target.Release();
    return ReadSeparator(stream, this) && LoadSubTask(stream, m_current, {&m_comeTo, &m_bombardment}) &&
           m_comeTo.LoadState(stream) && m_bombardment.LoadState(stream) && m_pointers.Load(stream);
}

// --- ActLikeMe and Defend ---------------------------------------------------------------------------------

void ActLikeMe::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_underAttack.SetOwner(owner);
    m_destroy.SetOwner(owner);
    m_follow.SetOwner(owner);
}

int ActLikeMe::CheckValid() const {
    return m_owner && m_underAttack.IsValid() && m_destroy.IsValid() && m_follow.IsValid();
}

void ActLikeMe::Start() {
    SwitchTo(m_current, m_follow);
}

void ActLikeMe::Stop() {
    StopCurrent(m_current);
}

// Acts on one command per update, the first that is found in the order of the branches: being shot
// at, support, end of support, rocket support, end of rocket support. The rest is dropped when the
// queue is cleared.
int ActLikeMe::Update(float dt) {
    if (!IsValid()) return 0;
    CommandQueue& queue = m_owner->GetCommandQueue();
    if (queue.Find(CommandIShootYou::kKind) && m_owner->IsInterceptor() && !m_owner->IsPilotFearless()) {
        SwitchTo(m_current, m_underAttack);
    } else if (queue.Find(CommandSupportMe::kKind)) {
        // Take removes the command and hands over its ownership. The local has to stay alive for
        // as long as the typed pointer made from it is in use.
        const std::unique_ptr<Command> taken = queue.Take(CommandSupportMe::kKind);
        auto* support = CommandAs<CommandSupportMe>(taken.get());
        if (GameObject* target = support ? support->GetTarget() : nullptr)
            SwitchTo(m_current, m_destroy, target);
    } else if (queue.Find(CommandStopSupport::kKind)) {
        SwitchTo(m_current, m_follow);
    } else if (queue.Find(CommandSupportAttackMissile::kKind)) {
        const std::unique_ptr<Command> taken = queue.Take(CommandSupportAttackMissile::kKind);
        auto* support = CommandAs<CommandSupportAttackMissile>(taken.get());
        if (GameObject* target = support ? support->GetTarget() : nullptr) {
            // For a rocket attack the wingman does not leave the leader: it goes on following and
            // just gets its launchers aimed.
            SwitchTo(m_current, m_follow);
            m_owner->SetRocketsTarget(target, 2);
        }
    } else if (queue.Find(CommandStopMissleAttack::kKind)) {
        SwitchTo(m_current, m_follow);
        m_owner->ClearWeaponsTarget();
    }
    if (m_current) {
        m_current->Update(dt);
        // Following is the default, so a finished dodge or fight leads back to it, while m_follow
        // itself is not started again.
        if (m_current->IsOver() && m_current != &m_follow) SwitchTo(m_current, m_follow);
    }
    queue.Clear();
    return 0;
}

void ActLikeMe::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no_sub_task_defined");
}

int ActLikeMe::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SaveSubTask(stream, m_current) && m_underAttack.SaveState(stream) &&
           m_destroy.SaveState(stream) && m_follow.SaveState(stream);
}

int ActLikeMe::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) &&
           LoadSubTask(stream, m_current, {&m_underAttack, &m_destroy, &m_follow}) &&
           m_underAttack.LoadState(stream) && m_destroy.LoadState(stream) && m_follow.LoadState(stream);
}

void Defend::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_follow.SetOwner(owner);
    m_underAttack.SetOwner(owner);
    m_destroy.SetOwner(owner);
}

// The cloak is switched on for as long as the order lasts, and Stop switches it off again.
void Defend::Start() {
    if (m_owner) m_owner->SwitchCloakOn();
    SwitchTo(m_current, m_follow);
}

void Defend::Stop() {
    StopCurrent(m_current);
    if (m_owner) m_owner->SwitchCloakOff();
}

// The commands are read before the step is checked, so an update with a dt of 0 can still switch
// the sub-task but does not move the ship.
int Defend::Update(float dt) {
    if (IsValid()) {
        CommandQueue& queue = m_owner->GetCommandQueue();
        if (queue.Find(CommandIShootYou::kKind) && m_owner->IsInterceptor() && !m_owner->IsPilotFearless()) {
            SwitchTo(m_current, m_underAttack);
        } else if (queue.Find(CommandDefend::kKind)) {
            // Taking the command out of the queue makes it start the fight once; this Update does
            // not clear the queue itself.
            const std::unique_ptr<Command> taken = queue.Take(CommandDefend::kKind);
            auto* defend = CommandAs<CommandDefend>(taken.get());
            if (ShipCarcass* attacker = defend ? defend->GetPilotShip() : nullptr)
                SwitchTo(m_current, m_destroy, attacker);
        }
    }
    if (dt == 0.0f || !IsValid() || !m_current) return 0;
    m_current->Update(dt);
    if (m_current->IsOver()) SwitchTo(m_current, m_follow);
    return 0;
}

void Defend::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no subtask selected");
}

int Defend::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && m_follow.SaveState(stream) && m_underAttack.SaveState(stream) &&
           m_destroy.SaveState(stream) && SaveSubTask(stream, m_current);
}

int Defend::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && m_follow.LoadState(stream) && m_underAttack.LoadState(stream) &&
           m_destroy.LoadState(stream) &&
           LoadSubTask(stream, m_current, {&m_underAttack, &m_destroy, &m_follow});
}

// --- The flight module strategies -------------------------------------------------------------------------

void FlightModuleStrategy::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_follow.SetOwner(owner);
    m_underAttack.SetOwner(owner);
}

// OnSwitch runs between the stop and the new start, when no sub-task is current, so a derived
// strategy can reset its own state there.
void FlightModuleStrategy::FollowTheLeader() {
    StopCurrent(m_current);
    OnSwitch();
    SwitchTo(m_current, m_follow);
}

// The shared frame of the module strategies. BeforeStep can call off the update by returning 0,
// and AfterStep does the strategy's own work, such as repairing, once the ship has been steered.
int FlightModuleStrategy::Update(float dt) {
    if (dt == 0.0f || !IsValid() || !BeforeStep()) return 0;
    if (m_current) {
        m_current->Update(dt);
        if (m_current->IsOver()) {
            OnSwitch();
            FollowTheLeader();
        }
    }
    AfterStep(dt);
    return 0;
}

void FlightModuleStrategy::GetPath(String& path) const {
    AppendPath(path, m_current, "\\no subtask selected");
}

// Repair writes its own fields behind this record, so a field added here moves them.
int FlightModuleStrategy::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && m_follow.SaveState(stream) && m_underAttack.SaveState(stream) &&
           SaveSubTask(stream, m_current);
}

int FlightModuleStrategy::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && m_follow.LoadState(stream) && m_underAttack.LoadState(stream) &&
           LoadSubTask(stream, m_current, {&m_underAttack, &m_follow});
}

// The flag belongs to the flight, which may live longer than this strategy, so it is taken back
// here.
Cloaking::~Cloaking() {
    if (m_owner) m_owner->SetFlightFlag(0);
}

void Cloaking::SetOwner(AIOwner* owner) {
    // The flag of the old owner's flight has to be cleared before the base class replaces m_owner;
    // afterwards that flight could no longer be reached from here.
    if (m_owner) m_owner->SetFlightFlag(0);
    FlightModuleStrategy::SetOwner(owner);
    if (m_owner) m_owner->SetFlightFlag(0);
}

// Sets the flag again in each update, because FollowTheLeader clears it through OnSwitch. After
// Start the flag is therefore 0 until the first update raises it. Without a sub-task the rest of
// the update is skipped.
int Cloaking::BeforeStep() {
    m_owner->SetFlightFlag(1);
    return m_current ? 1 : 0;
}

void Cloaking::OnSwitch() {
    if (m_owner) m_owner->SetFlightFlag(0);
}

void Cloaking::Start() {
    if (m_owner) {
        m_owner->SetFlightFlag(1);
        m_owner->SwitchCloakOn();
    }
    FollowTheLeader();
}

void Cloaking::Stop() {
    if (m_owner) {
        m_owner->SetFlightFlag(0);
        m_owner->SwitchCloakOff();
    }
}

void MissileDefence::Start() {
    if (m_owner) m_owner->SwitchAMSOn();
    FollowTheLeader();
}

void MissileDefence::Stop() {
    if (m_owner) m_owner->SwitchAMSOff();
}

Repair::~Repair() {
    // The strategy owns the beam. Deleting a null pointer does nothing, so no check is needed.
    delete m_beam;
}

void Repair::Start() {
    if (m_owner) m_owner->SwitchRepairersOn();
    FollowTheLeader();
}

void Repair::Stop() {
    if (m_owner) m_owner->SwitchRepairersOff();
    LetGo();
}

// Null means that there is no target, that it no longer exists, or that it is not a ship.
ShipCarcass* Repair::GetRepairTarget() const {
    return RTTI_cast<ShipCarcass>(m_repairTarget.Get());
}

// Keeps the repair effect on one ship at a time and tells a ship just about changes. If A is
// marked and B is to be marked, A is switched off, the flag drops to 0, and B is switched on;
// marking B again returns 1 at once. Without a ship the flag is noted and the answer is 0.
int Repair::SetRepairMark(ShipCarcass* ship, int32_t on) {
    auto* marked = RTTI_cast<ShipCarcass>(m_marked.Get());
    if (!marked) m_marked.Release();
    if (ship != marked) {
        if (m_markFlag && marked) marked->SetRepairEffect(0);
        m_markFlag = 0;
        m_marked.Set(ship);
    }
    if (on == m_markFlag) return 1;
    m_markFlag = on;
    return ship ? ship->SetRepairEffect(on) : 0;
}

void Repair::LetGo() {
    // The mark has to go before the target is released, because the ship is found through that
    // target.
    SetRepairMark(GetRepairTarget(), 0);
    delete m_beam;
    m_beam = nullptr;
    m_repairTarget.Release();
}

// The beam is made at the first call and later calls just move its ends, until LetGo deletes it.
// It runs from the repaired ship to the repairer.
void Repair::DrawBeam(const Vec3& from, const Vec3& to) {
    if (!m_beam) {
        m_beam = CreateTractorBeam();
        m_beam->SetColor(0xFFFFFF00);
        m_beam->SetWidth(0.5f);
        m_beam->m_blendMode = 3;
    }
    m_beam->SetStart(from);
    m_beam->SetEnd(to);
}

// Picks the flight member within repair distance that has lost the largest share of its hit
// points. A ship missing 40 of 100 has 0.4 and goes before one missing 300 of 1000 with 0.3. If
// nobody is damaged or near enough, the old target, mark and beam are dropped.
void Repair::Choose(const Vec3& position) {
    const AIParameters& parameters = AIParameters::Current();
    if (!m_repairTarget.Get()) m_repairTarget.Release();
    // The limit is taken off instead of setting the timer to 0, so the surplus counts toward the
    // next interval: 10.3 at a limit of 10 leaves 0.3. Without a target the timer is left alone,
    // since AfterStep then chooses in each update anyway.
    if (m_repairTarget.Get()) m_timer -= parameters.m_repairTimeLimit;
    ShipFlight* flight = m_owner->GetFlight();
    if (!flight || flight->GetMemberCount() == 0) {
        LetGo();
        return;
    }
    float best = 0.0f;
    ShipCarcass* choice = nullptr;
    for (int32_t i = 0; i < flight->GetMemberCount(); ++i) {
        ShipCarcass* ship = flight->GetMember(i)->GetShip();
        const float most = ship ? ship->GetHitPoints() : 0.0f;
        // A ship with no hit points at full health would make the division below fail, so it is
        // passed over.
        if (!ship || most <= 0.0f) continue;
        const float damaged = (most - ship->GetCurrentHitPoints()) / most;
        // The comparison is strict and starts from 0, so an undamaged ship, whose share is 0, is
        // not chosen.
        if (damaged > best && Vec3::Length(position - ship->GetPosition()) <= parameters.m_repairDistance) {
            best = damaged;
            choice = ship;
        }
    }
    if (!choice) {
        LetGo();
        return;
    }
    m_repairTarget.Set(choice);
    SetRepairMark(choice, 1);
    DrawBeam(choice->GetPosition(), position);
}

void Repair::AfterStep(float dt) {
    const AIParameters& parameters = AIParameters::Current();
    const Vec3 position = m_owner->GetPosition();
    m_timer += dt;
    // A new choice is made when the time limit has passed, which lets a worse damaged ship take
    // its turn, or at once when there is no target.
    if (m_timer > parameters.m_repairTimeLimit || !m_repairTarget.Get()) Choose(position);
    ShipCarcass* target = GetRepairTarget();
    if (!target) return;
    // Distance and damage are checked again in each update, because the target moves and heals
    // between two choices. When either fails it is let go, and the next update chooses anew.
    if (Vec3::Length(position - target->GetPosition()) <= parameters.m_repairDistance &&
        target->GetHitPoints() > target->GetCurrentHitPoints()) {
        // The full hit points are the limit, so repairing cannot go beyond them. At 95 of 100,
        // with a dt of 0.1 and a repair power of 80, the 8 points added stop at 100.
        ClampedValue health{target->GetCurrentHitPoints(), target->GetHitPoints()};
        m_owner->AddClampedValue(health, dt * m_owner->GetRepairPower());
        target->SetCurrentHitPoints(health.value);
        SetRepairMark(target, 1);
        DrawBeam(target->GetPosition(), position);
    } else {
        LetGo();
    }
    if (!m_repairTarget.Get()) m_repairTarget.Release();
}

// The beam and the mark are not saved. LoadState drops them, and AfterStep brings them back as
// soon as it repairs the loaded target.
int Repair::SaveState(OutputStream& stream) {
    return FlightModuleStrategy::SaveState(stream) && WriteFloat(stream, m_timer) &&
           m_repairTarget.Save(stream);
}

int Repair::LoadState(InputStream& stream) {
    m_markFlag = 0;
    m_marked.Release();
    delete m_beam;
    m_beam = nullptr;
    return FlightModuleStrategy::LoadState(stream) && ReadFloat(stream, m_timer) &&
           GamePointer::LoadFromStream(stream, m_repairTarget);
}

// --- Escort -----------------------------------------------------------------------------------------------

void Escort::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_destroy.SetOwner(owner);
    m_avoid.SetOwner(owner);
    m_keeping.SetOwner(owner);
}

int Escort::CheckValid() const {
    return m_owner && m_destroy.IsValid() && m_avoid.IsValid();
}

void Escort::StopSubTask() {
    if (m_current) m_current->Stop();
}

void Escort::Start(GameObject* escorted) {
    StopSubTask();
    auto* ship = RTTI_cast<ShipCarcass>(escorted);
    GameObject* pilot = ship ? ship->GetPilot() : nullptr;
    // A ship cannot escort itself: when the pilot of the ship to be escorted is the owner's own,
    // the order is ignored, although the former sub-task has already been stopped.
    if (m_owner && pilot && !pilot->IsDeleted() && pilot->GetObjectUniqID() == m_owner->GetPilotID()) return;
    if (m_owner) m_search.Restart(m_owner->GetClock());
    m_escorted.Set(escorted);
    auto* hull = RTTI_cast<BaseCarcass>(m_escorted.Get());
    if (!hull) return;
    // The escorted hull's dispatcher hands out the id under which Update asks for the place to
    // keep. Stop gives the same id back, so it must not be changed in between.
    const int32_t id = hull->GetEscortDispatcher().Register(m_owner ? m_owner->GetSize() : 0.0f);
    m_escorterId = static_cast<uint32_t>(id);
    if (ShipFlight* flight = m_owner ? m_owner->GetFlight() : nullptr)
        m_pointers.PointAt(AIParameters::Current().m_escortHelperType, flight, hull);
}

void Escort::Stop() {
    // The place must be given back before m_escorted is released, because the dispatcher is
    // reached through the escorted hull.
    if (auto* hull = RTTI_cast<BaseCarcass>(m_escorted.Get()))
        hull->GetEscortDispatcher().Unregister(static_cast<int32_t>(m_escorterId));
    m_escorterId = 0;
    StopSubTask();
    m_pointers.Release();
    m_escorted.Release();
}

// The order ends when the escorted object no longer exists; distance and sight do not matter.
int Escort::IsOver() {
    if (!IsValid()) return 1;
    if (m_escorted.Get()) return 0;
    m_escorted.Release();
    return 1;
}

int Escort::Update(float dt) {
    auto* hull = RTTI_cast<BaseCarcass>(m_escorted.Get());
    if (!hull || StillAway(m_owner, hull->GetPosition())) m_pointers.Update();
    if (!IsValid() || IsOver()) return 0;
    if (m_owner->IsBigShip() || m_current != &m_destroy) {
        if (GameObject* target = m_search.Find(*m_owner)) {
            StopSubTask();
            m_current = &m_destroy;
            m_destroy.Start(target);
        }
    }
    // Both stay at their defaults when the escorted object is no hull, since just a hull has a
    // dispatcher to ask.
    Vec3 place;
    Vec3 velocity;
    if (hull)
        hull->GetEscortDispatcher().QueryEscorterPositionAndVelocity(static_cast<int32_t>(m_escorterId),
                                                                     place, velocity);
    if (m_current) {
        m_current->Update(dt);
        // Clearing the pointer lets the block below take over in the same update, so the ship is
        // not left without steering for a frame. That is why StopCurrent is used here and not
        // StopSubTask.
        if (m_current->IsOver()) StopCurrent(m_current);
        if (m_current == &m_avoid) m_avoid.SetGoal(place);
    }
    // For an escort, having no sub-task is the normal state: m_keeping steers toward the place and
    // is not reached through m_current. An obstacle on the way to the place brings in m_avoid,
    // whose goal then follows the moving place.
    if (!m_current) {
        m_keeping.Process(place, velocity, dt);
        if (FindObstacleTowardPoint(place, *m_owner)) {
            m_current = &m_avoid;
            m_avoid.Start(place);
        }
    }
    m_owner->GetCommandQueue().Clear();
    return 0;
}

void Escort::GetPath(String& path) const {
    AppendPath(path, m_current, "");
}

void Escort::GetOrderText(String& text) const {
    TargetText(text, m_escorted.Get());
}

int Escort::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && SaveSubTask(stream, m_current) && m_search.Save(stream) &&
           m_destroy.SaveState(stream) && m_avoid.SaveState(stream) && m_keeping.SaveState(stream) &&
           WriteInt32(stream, static_cast<int32_t>(m_escorterId)) && m_escorted.Save(stream) &&
           m_pointers.Save(stream) && m_search.SaveRemembered(stream);
}

int Escort::LoadState(InputStream& stream) {
    // Read into a local first, so m_escorterId changes just when the whole record could be read.
    int32_t escorter = 0;
    if (!ReadSeparator(stream, this) || !LoadSubTask(stream, m_current, {&m_destroy, &m_avoid}) ||
        !m_search.Load(stream) || !m_destroy.LoadState(stream) || !m_avoid.LoadState(stream) ||
        !m_keeping.LoadState(stream) || !ReadInt32(stream, escorter) ||
        !GamePointer::LoadFromStream(stream, m_escorted) || !m_pointers.Load(stream) ||
        !m_search.LoadRemembered(stream))
        return 0;
    m_escorterId = static_cast<uint32_t>(escorter);
    UniqID raised;
    raised.InitFromExistUniqID(m_escorterId);
    return 1;
}

// --- Docking and the lead-in strategies -------------------------------------------------------------------

void DockWingman::SetOwner(AIOwner* owner) {
    m_owner = owner;
    m_dock.SetOwner(owner);
}

int DockWingman::Update(float dt) {
    // An update with a dt of 0 is not passed on to the docking.
    if (dt != 0.0f) m_dock.Update(dt);
    return 0;
}

int DockWingman::SaveState(OutputStream& stream) {
    return WriteSeparator(stream) && m_dock.SaveState(stream);
}

int DockWingman::LoadState(InputStream& stream) {
    return ReadSeparator(stream, this) && m_dock.LoadState(stream);
}

namespace {

// The style of the lines from the flight to where the lead-in goes.
int32_t LeadInPointerStyle(int32_t classId) {
    const AIParameters& parameters = AIParameters::Current();
    switch (classId) {
        case ComeToHangar::kClassID:
            return parameters.m_comeToHangarHelperType;
        case ComeToPortal::kClassID:
            return parameters.m_comeToPortalHelperType;
        // Any other class id gets the style of the trade station, so a new lead-in needs its own
        // case here to look different.
        default:
            return parameters.m_comeToTradeStationHelperType;
    }
}

}  // namespace

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::SetOwner(AIOwner* owner) {
    // The base class depends on the template's parameters, so its members are found just through
    // this->; the strategy's own members need no such prefix.
    this->m_owner = owner;
    m_tactic.SetOwner(owner);
}

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::StopSubTask() {
    if (m_current) m_current->Stop();
}

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::Start(GameObject* target) {
    m_target.Set(target);
    StopSubTask();
    m_current = &m_tactic;
    m_tactic.Start(target);
    if (ShipFlight* flight = this->m_owner ? this->m_owner->GetFlight() : nullptr)
        m_pointers.PointAt(LeadInPointerStyle(Id), flight, target);
}

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::Stop() {
    StopSubTask();
    m_pointers.Release();
}

// Stop leaves m_current set, so after it the tactic itself still decides. Without an owner or a
// sub-task the answer is 1.
template <int32_t Id, class Tactic>
int LeadInStrategy<Id, Tactic>::IsOver() {
    return this->m_owner && m_current ? m_current->IsOver() : 1;
}

template <int32_t Id, class Tactic>
int LeadInStrategy<Id, Tactic>::Update(float dt) {
    // IsOver gives 1 without a sub-task, so this check also guards the use of m_current below.
    if (!this->IsValid() || IsOver()) return 0;
    m_pointers.Update();
    m_current->Update(dt);
    return 0;
}

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::GetPath(String& path) const {
    this->AppendPath(path, m_current, "\\no subtask selected");
}

template <int32_t Id, class Tactic>
void LeadInStrategy<Id, Tactic>::GetOrderText(String& text) const {
    TargetText(text, m_target.Get());
}

template <int32_t Id, class Tactic>
int LeadInStrategy<Id, Tactic>::SaveState(OutputStream& stream) {
    return Serializable::WriteSeparator(stream) && m_tactic.SaveState(stream) && m_target.Save(stream) &&
           Task::SaveSubTask(stream, m_current) && m_pointers.Save(stream);
}

template <int32_t Id, class Tactic>
int LeadInStrategy<Id, Tactic>::LoadState(InputStream& stream) {
    return Serializable::ReadSeparator(stream, this) && m_tactic.LoadState(stream) &&
           GamePointer::LoadFromStream(stream, m_target) &&
           Task::LoadSubTask(stream, m_current, {&m_tactic}) && m_pointers.Load(stream);
}

int ComeToHangar::Update(float dt) {
    if (m_target.Get()) {
        // The lines follow the carrier even once the lead-in is over.
        m_pointers.Update();
        if (IsValid() && !IsOver()) m_current->Update(dt);
        return 0;
    }
    // Without its carrier the tactic would wait for ever; with none current the strategy is over.
    Stop();
    // Stop leaves the pointer set, so it is cleared here; a null m_current is what makes IsOver
    // give 1.
    m_current = nullptr;
    return 0;
}

// Reads the fields in the order in which LeadInStrategy::SaveState writes them, but takes the
// entry for the sub-task as a bare number: -1 is none, and anything else means m_tactic, the one
// sub-task there is. The pointers come last.
int ComeToHangar::LoadState(InputStream& stream) {
    int32_t current = -1;
    if (!Serializable::ReadSeparator(stream, this) || !m_tactic.LoadState(stream) ||
        !GamePointer::LoadFromStream(stream, m_target) || !ReadInt32(stream, current))
        return 0;
    m_current = current != -1 ? &m_tactic : nullptr;
    return m_pointers.Load(stream);
}

// The template's methods are defined in a source file, so other source files can link just to the
// instances listed here. A new lead-in needs a line of its own, and its number must equal the
// class id that LeadInPointerStyle compares with.
template class LeadInStrategy<135, LeadToHangar>;
template class LeadInStrategy<158, LeadToPortal>;
template class LeadInStrategy<159, LeadToTradeStation>;
