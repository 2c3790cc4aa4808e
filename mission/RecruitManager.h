#pragma once
// Recruits: wingmen with their own pilots and ships who fly beside the player's mothership while their
// contract runs. The manager reads the hireable fight units from "\Data\Game\Recruits.xml", draws one unit
// per rank for the current location, fills contracts with units of consecutive ranks and keeps the hired
// contracts by name. The current contract's recruits are spawned in flights of up to six that escort the
// mothership; each recruit ship carries a death trigger whose handler takes the recruit off the contract. The
// manager's state is the body of the saved-game section "STREAMID_RecruitManager".
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Quaternion.h"
#include "core/Serializable.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "mission/Trigger.h"

namespace XML {
class XMLDocument;
}

class BaseCarcass;
class RecruitManager;
class ShipCarcass;
class ShipFlight;

// One hireable recruit.
struct FightUnit {
    String pilotName;  // a pilot of the pilot database
    String shipName;   // a ship description
    uint8_t rank = 0;
    int32_t cost = 0;
};

struct ContractRecruit : FightUnit {
    int32_t index = 0;  // the recruit's place in the contract when it was offered
};

class RecruitContract final : public Storable {
public:
    // The total cost of count recruits of the ranks base + count - 1 down to base; -1 (the list may hold the
    // recruits found before a failure) for an accepted contract, a count outside 1..24 or no unit at all.
    int32_t Offer(int32_t count, const char* contractName);
    int32_t GetTotalCost() const;
    // Registers an offered and accepted contract under its name when none is registered so; 1 when it was.
    int32_t MarkLocationProcessed(RecruitManager& manager);
    // The recruits as ships in flights of six escorting the player's mothership; 1, or 0 when not accepted
    // or without a mothership.
    int32_t SpawnRecruits();
    // The ship of the description placed with room, facing the direction ((1, 0, 0) for zero); null when it
    // cannot be made or placed.
    static ShipCarcass* CreateCarcass(const char* shipName, const Vec3& position, const Vec3& direction);
    // A died trigger on the ship whose handler takes the recruit of the index off the current contract.
    void AttachDeathTrigger(ShipCarcass* ship, int32_t recruitIndex);
    // The flights fly off to a far point; the player's group no longer sees through them. 0.
    int32_t Dismiss();
    void EscortMothership();
    // Takes every recruit of the index off; with none left every contract goes.
    void RemoveRecruit(int32_t recruitIndex);
    String GetName() const { return name; }
    // The name, folded to upper case.
    void SetName(const char* contractName);

    // name, offered, accepted, the recruits and the flight ids.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    String name;
    std::vector<int32_t> flightIds;
    std::vector<ContractRecruit> recruits;
    int32_t offered = 0;
    int32_t accepted = 0;

private:
    // Escort and wing formation, and the flight's id noted.
    void FinishFlight(ShipFlight* flight, BaseCarcass* mothership);
};

// What the recruits ask of the screens above them: the station work window's open offers, which are saved
// with the manager. Without the station window no offers are kept (an empty list is written, and offers read
// are passed over).
class RecruitOfferStore {
public:
    virtual ~RecruitOfferStore() = default;
    static RecruitOfferStore& Get();
    static void Install(RecruitOfferStore* store);
    // The offers' count then each as its recruit-info id and a contract.
    virtual int SaveOffers(OutputStream& stream);
    virtual int LoadOffers(InputStream& stream);
};

class RecruitManager final : public Storable {
public:
    static constexpr int32_t kMaxRecruitsPerContract = 24;

    // Reads Recruits.xml and its fight units.
    RecruitManager();
    ~RecruitManager() override;
    RecruitManager(const RecruitManager&) = delete;
    RecruitManager& operator=(const RecruitManager&) = delete;

    // (Re)loads Recruits.xml; 1, also when it cannot be read ("Recruits.xml not loaded").
    int32_t LoadRecruitsXML();
    // The fight units of the "Recruits" element; 0 without it.
    int32_t ReadFightUnits();
    // One unit per rank present, drawn at random among the units of that rank.
    void BuildRankTable();
    // The unit of the rank, else of the next higher rank present, else of the highest; 0 with an empty table.
    int32_t GetFightUnitForRank(uint8_t rank, FightUnit& out) const;
    // Entering the location (or hiring its contract): its own contract replaces the current one, or the
    // current one follows after the scripts' Recruits_ProcessLocation; the spawn's result, 0 when nothing
    // spawns.
    int32_t ProcessLocation(const char* location);
    RecruitContract* FindContract(const char* contractName) const;
    // Registers the contract (the manager owns it) under its upper-case name; 0 when the name is taken.
    int32_t Register(std::unique_ptr<RecruitContract> contract);
    void DeleteAllContracts();
    // Pay: the player pays the current contract's cost. Not: the contract is dismissed and no longer current.
    void EndContract(int32_t pay);
    // The game leaves: tables and contracts go.
    void Clear();

    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    RecruitContract* GetCurrentContract() const { return m_current; }
    void SetCurrentContract(RecruitContract* contract) { m_current = contract; }
    const std::vector<FightUnit>& GetFightUnits() const { return m_fightUnits; }
    const std::map<uint8_t, FightUnit>& GetRankTable() const { return m_rankTable; }
    int32_t GetContractCount() const { return static_cast<int32_t>(m_contracts.size()); }
    int32_t GetMaxRecruitsPerContract() const { return m_maxRecruits; }
    uint8_t GetBaseRank() const { return m_baseRank; }

    // The recruit group name: the recruit-info entry of the offer the player picked.
    static String recruitGroupName;

private:
    int32_t m_maxRecruits = kMaxRecruitsPerContract;
    uint8_t m_baseRank = 0;
    std::vector<FightUnit> m_fightUnits;
    std::map<uint8_t, FightUnit> m_rankTable;
    std::map<std::string, std::unique_ptr<RecruitContract>> m_contracts;
    RecruitContract* m_current = nullptr;
    std::unique_ptr<XML::XMLDocument> m_document;
};

// The death of a recruit's ship: the recruit of its index leaves the contract current at that moment.
class RecruitDeadHandler final : public TriggerHandler {
public:
    static constexpr int32_t kClassID = 89;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    // 1 when a current contract existed.
    int32_t OnTrigger(Trigger& trigger, TriggerEvent& event) override;
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;

    int32_t recruitIndex = -1;
};
