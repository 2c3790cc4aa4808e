#pragma once
// A pilot's brain (class id 63): its pilot owns it while the pilot sits in a ship (made through the class
// registry). Commands posted to the ship reach it first: orders switch its current strategy, notices keep
// its books of the pilots that fire at or chase its ship, and copies of what its strategies and tactics read
// wait in its command queue for one update. Each frame it runs the current strategy (Stand when one ends),
// throws away what was not read and turns the steering its tasks asked for into the ship's engine power.
// Tasks reach the ship and the world only through its AIOwner side. The ship is never stored: it is always
// the pilot's current ship.
//
// Saved form (inside its pilot's record): the separator; the stored variables (collided flag, AI clock,
// steering vector, engine power); the pilot's id; the queue's block; the attackers and the chasers (count,
// then id and value pairs in ascending id order); the current strategy's class id (-1 for none); each
// strategy's form in the member order below. Main thread only.
#include <array>
#include <cstdint>
#include <map>

#include "ai/commands/CommandQueue.h"
#include "ai/pilot/AIOwner.h"
#include "ai/strategies/Strategies.h"
#include "core/StoredVariable.h"
#include "crew/PilotAIBase.h"
#include "world/GamePointer.h"

class GamePilot;
class ShipCarcass;

class PilotAI final : public PilotAIBase, public AIOwner {
public:
    // The kinds the AI takes: every one but 0x2, 0x4, 0x20, 0x400 and 0x8000000.
    static constexpr uint32_t kAcceptMask = 0xF7FFFBD9;
    // The kind that deletes the AI's pilot (no command class has it).
    static constexpr uint32_t kKindDeletePilot = 0x200;
    // The mass the AI adds to its ship.
    static constexpr float kAddedMass = 0.1f;

    // Every strategy gets the AI as its owner; Stand is current, started with the engage flag 1.
    PilotAI();
    // Stops the current strategy.
    ~PilotAI() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    void OnAttach(GamePilot* pilot) override;
    void OnDetach() override;
    void Update(float dt) override;
    // A null command is taken (1). The frontal duel's notices and kinds no one handles are not (0); every
    // other kind is taken, also when its order is dropped (a missing, deleted, exploded or own target).
    int PostCommand(const Command* command) override;
    int IsUnderAttack() const override { return m_attackers.empty() ? 0 : 1; }
    void RevertToStand() override;
    int IsLeaderOrActingLikeMe() override;
    int32_t GetCurrentStrategyID() const override;

    // The pilot's live ship; null without a pilot, when the pilot is gone (it is then let go) or its ship is.
    ShipCarcass* GetShip() const;
    // The pilot; null when none or gone.
    GamePilot* GetPilot() const;
    Strategy* GetCurrentStrategy() const { return m_current; }
    // The member strategy of the class id; null for any other id.
    Strategy* FindStrategy(int32_t classId);
    float GetEnginePower() const { return m_enginePower.Get(); }
    const Vec3& GetSteering() const { return m_steering.Get(); }
    const std::map<uint32_t, int32_t>& GetAttackers() const { return m_attackers; }
    const std::map<uint32_t, int32_t>& GetChasers() const { return m_chasers; }
    // Whether the engine power's change is passed to the ship: a change of a tenth or more, or a stop.
    static int IsEnginePowerChangeShown(float oldPower, float power);
    // Whether a chaser of the id is counted.
    int IsChasedBy(uint32_t pilotId) const { return m_chasers.count(pilotId) ? 1 : 0; }

    int SaveState(OutputStream& stream) override;
    // Reads the form back without starting anything: the saved strategy is current again as it was, or none
    // for an id of no member strategy; the pilot is bound after the load.
    int LoadState(InputStream& stream) override;

    // AIOwner.
    CommandQueue& GetCommandQueue() override { return m_queue; }
    float GetClock() const override { return m_clock.Get(); }
    int HasCollided() const override { return m_collided.Get(); }
    void ClearCollided() override { m_collided.Set(0); }
    float GetMaxSpeed() const override;
    float GetManeuverability() const override;
    uint32_t GetShipID() const override;
    uint32_t GetPilotID() const override;
    Quaternion GetOrientation() const override;
    Vec3 GetPointVelocity(int point) const override;
    Vec3 GetVelocity() const override;
    Vec3 GetPointPosition(int point) const override;
    Vec3 GetPosition() const override;
    Vec3 WorldToLocalPoint(const Vec3& point) const override;
    Vec3 WorldToLocalDirection(const Vec3& direction) const override;
    Vec3 LocalToWorldDirection(const Vec3& direction) const override;
    float SpeedToImpulse(float speed) const override;
    float SpeedToAcceleration(float speed) const override;
    float GetMaxImpulse() const override;
    float GetMass() const override;
    float GetSize() const override;
    float GetSteeringPower() const override;
    int AddImpulse(const Vec3& impulse, int point) override;
    int AddSteering(const Vec3& steering) override;
    int SetWeaponsTarget(GameObject* target, int32_t value) override;
    int SetGunsTarget(GameObject* target, int32_t value) override;
    int SetRocketsTarget(GameObject* target, int32_t value) override;
    int ClearWeaponsTarget() override;
    float GetBestWeaponValue(Vec3& aimPoint) override;
    int GetLongestWeapon(WeaponRange& longest) override;
    WeaponRange MakeWeaponRange(WeaponModule& weapon) const override;
    int GetWeaponRanges(std::vector<WeaponRange>& ranges) override;
    int GetBigGunRanges(std::vector<WeaponRange>& ranges) override;
    int GetTurretRanges(std::vector<WeaponRange>& ranges) override;
    int HasBigGun() override;
    int HasTurret() override;
    BaseCarcass* FindObstacleAt(const Vec3& point, uint32_t goalHull = 0) override;
    InternedString GetTeamName() const override;
    int GetHostilesInRange(EngineList& list, float range) override;
    int IsHostile(GameObject* object) override;
    int CanSee(GameObject* object, float range) override;
    float GetEngageDistance() const override;
    float GetCloseCombatDistance() const override;
    int IsAttackedBy(uint32_t pilotId) const override { return m_attackers.count(pilotId) ? 1 : 0; }
    int IsPilotFearless() override;
    ShipFlight* GetFlight() const override;
    void GetFormationPlace(Vec3& place, Vec3& leaderVelocity) override;
    int IsLeader() const override;
    int SetFlightFlag(int32_t value) override;
    int DockIntoMothership() override;
    int IsPlayerMothership() const override;
    int IsInterceptor() const override;
    int IsCorvette() const override;
    int IsBigShip() const override;
    int IsStation() const override;
    Vec3 GetTractorBeamPointToward(const Vec3& point) const override;
    int SwitchAMSOn() override;
    int SwitchAMSOff() override;
    int SwitchCloakOn() override;
    int SwitchCloakOff() override;
    int SwitchRepairersOn() override;
    int SwitchRepairersOff() override;
    float GetRepairPower() override;
    void AddClampedValue(ClampedValue& object, float x) override;
    void SetBodyFlagOn() override;
    void SetBodyFlagOff() override;
    void SetShipFlagOn() override;
    void SetShipFlagOff() override;

private:
    // Stops the current strategy and makes the new one current; the caller starts it.
    void SwitchTo(Strategy& strategy);
    // After a shot or a bombardment: the own group turns hostile to the sender's, hostility spreads around
    // the ship and both groups look again at their relation to the player.
    void ApplyHostility(uint32_t senderId);
    // A copy of the command waits in the queue for the next update.
    void QueueClone(const Command& command);
    // Every turret of the ship lets a target go that the new relations make friendly.
    static void RecheckTurretTargets(ShipCarcass& ship);
    // The fifteen strategies in member order.
    std::array<Strategy*, 15> Strategies();
    // Counts down the entry and erases it at 0; nothing for an id not there.
    static void Forget(std::map<uint32_t, int32_t>& books, uint32_t id);
    int SwitchModules(int32_t classId, bool on);
    int CollectRanges(std::vector<WeaponRange>& ranges, std::initializer_list<int32_t> classIds);
    int HasWeaponOf(std::initializer_list<int32_t> classIds);

    mutable GamePointer m_pilot;
    VarStruct m_stored;
    StoredBool m_collided;
    StoredFloat m_clock;
    StoredVector m_steering;
    StoredFloat m_enginePower;
    CommandQueue m_queue;
    std::map<uint32_t, int32_t> m_attackers;
    std::map<uint32_t, int32_t> m_chasers;
    Strategy* m_current = nullptr;

    Stand m_stand;
    Destruction m_destruction;
    Move m_move;
    ActLikeMe m_actLikeMe;
    Cloaking m_cloaking;
    MissileDefence m_missileDefence;
    Repair m_repair;
    Defend m_defend;
    Escort m_escort;
    Patrol m_patrol;
    ComeToHangar m_comeToHangar;
    DockWingman m_dockWingman;
    LongRangeAttack m_longRangeAttack;
    ComeToPortal m_comeToPortal;
    ComeToTradeStation m_comeToTradeStation;
};
