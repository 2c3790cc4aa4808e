#pragma once
// The crew's answers to what the world's objects ask, on top of the module library's: the pilots behind the
// ships, their flights, groups and team, the diplomacy's relations and the player's mothership (neutral
// answers while the managers are missing). The game adds its own answers in a class derived from this one.
//
// Main thread only.
#include "modules/ModuleWorldAnswers.h"

class CrewWorldAnswers : public ModuleWorldAnswers {
public:
    int32_t IsPlayerMothershipGone() const override;
    BaseCarcass* GetPlayerMothership() const override;
    InternedString GetAttackerGroup(GameObject* causer) override;
    int32_t GetRelation(const InternedString& a, const InternedString& b) override;
    String GetPilotGroupName(BaseCarcass& ship) override;
    ShipCarcass* GetPilotShip(GameObject& pilot) override;
    void AssignPilotShip(GameObject& pilot, ShipCarcass* ship) override;
    String GetPilotCallsign(GameObject& pilot) override;
    void PlayPilotReplica(GameObject& pilot, int32_t speechEvent) override;
    GameModules::Inventory* GetMothershipInventory() const override;
    void RemovePilotFromFlight(GameObject& pilot) override;
    int32_t CollectHostileShipsInRange(ShipCarcass& ship, EngineList& out, float range) override;
    void DeclareHostile(ShipCarcass& ship, BaseCarcass& target) override;
    void FilterHostileToPilot(GameObject& pilot, EngineList& objects) override;
    int32_t IsFlightCloaked(ShipCarcass& ship) override;
    int32_t DoesFlightCoverMissile(ShipCarcass& ship, GameObject& missile) override;
    int32_t IsFlyingAlone(GameObject& pilot) override;
    // The attacker's group turns hostile to the attacked side, hostility spreads around the attacked
    // object and the group looks again at its relation to the player.
    int32_t ReactToAttack(BaseCarcass& attacked, const Command& command) override;
    int32_t IsPilotInBase(GameObject& pilot) override;
    // A kill by a pilot of the player's side.
    int32_t AwardKillExperience(ShipCarcass& victim, ShipCarcass& attacker) override;
    float FilterDamageBySpecialAction(GameObject& pilot, float damage) override;
    int32_t OfferCommandToPilot(GameObject& pilot, const Command& command) override;
};
