#pragma once
// The crew's answers, on top of the module library's: to the world's objects, the pilots behind the ships,
// their flights, groups and team, the diplomacy's relations and the player's mothership; to the carriers, the
// player's pilots, the flights' roles and messages and what becomes of a lost ship's pilot; to the videos,
// the pilots of their titles. Neutral answers while the managers are missing. The libraries above add their
// answers in classes derived from these; InstallCrewAnswers puts the crew's in place at start-up, after the
// module library's.
//
// Main thread only.
#include "media/MediaHost.h"
#include "modules/ModuleAnswers.h"

class CrewWorldAnswers : public ModuleWorldAnswers {
public:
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

class CrewCarrierAnswers : public ModuleCarrierAnswers {
public:
    int32_t IsPlayerMothership(const BaseCarcass& carrier) override;
    int32_t CountPlayerPilotsComingToHangar() override;
    void RecallPlayerPilotsComingToHangar() override;
    int32_t IsPlayerSide(GameObject& pilot) override;
    void SetPilotInBase(GameObject& pilot, int32_t state) override;
    void SendFlightMessage(ShipFlight& flight, int32_t kind, uint32_t value) override;
    void SetDockedRole(GameObject& pilot) override;
    void RestoreRole(GameObject& pilot) override;
    void PassFlightLead(GameObject& deadPilot) override;
    void ReturnPilotToPlayerPool(GameObject& pilot) override;
    void MovePilotToNewFlight(GameObject& pilot) override;
};

// The pilot database for the videos' titles; the rest as without a host: no language folder, the levels'
// music, no title window.
class CrewMediaAnswers : public MediaHost {
public:
    String MakeLocalizedPath() override { return String(); }
    int32_t GetMusicContext(String& name) override {
        name = String();
        return 0;
    }
    VideoTitleWindow* PushVideoState() override { return nullptr; }
    void PopVideoState() override {}
    int32_t IsTitleWindowOpen(VideoTitleWindow* window) override { return 0; }
    void LoadTitlePilots() override;
    int32_t CreateTitlePilot(const char* name, UniqID& id) override;
};

// The world's, the carriers' and the media's questions answered as above, with the flight of a ship's pilot;
// and all of them back to their defaults.
void InstallCrewAnswers();
void RemoveCrewAnswers();
