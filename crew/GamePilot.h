#pragma once
// The pilot: the person who flies a ship. A game object (class "GamePilot", the tag of its element in
// "DATA\GAME\pilots.xml") holding its personal data, four skill values, kills, experience points, morale, its
// perks, the specials it has learned and the special effects acting on it, a rank within a
// corporation, and counted links to its flight and its ship. A pilot in a ship owns the AI that flies it
// (made through the class registry when a ship is assigned, deleted when the ship goes; without the AI's
// creator registered the pilot has none) and its frame update drives that AI.
//
// Skills, the modifiers the pilot's special effects apply to ship and weapon values, and the trade of
// properties (perks and specials bought with experience points) are its PilotSkills side.
//
// Full form: the game object's (the stored variables in the order of the table below), the flight's and the
// ship's UniqIDs, the in-base answer, the flags, the rank corporation (int32 length + characters), the rank,
// 1 and the AI's form when it has an AI (else 0), the perks, the action set, the effect set. Short form: the
// game object's short form, in-base answer, flags, corporation, rank, the ship's name and, with a ship, its
// own short form, the perks and the action set (every action recharged on load).
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/InternedString.h"
#include "core/String.h"
#include "crew/Perk.h"
#include "crew/RememberedCast.h"
#include "crew/actions/Catalog.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"
#include "world/PilotSkills.h"

class Command;
class GameTeam;
class PilotAIBase;
class ShipCarcass;
class ShipFlight;
class ShipGroup;

// The in-base answers.
enum PilotBaseState : int32_t {
    kPilotInSpace = 0,
    kPilotAtBase = 1,
    kPilotInRescuePod = 2,
    kPilotAboardBigShip = 3,
};

class GamePilot : public GameObject, public PilotSkills {
public:
    static constexpr int32_t kClassID = 62;
    // The highest rank.
    static constexpr int32_t kMaxRank = 10;

    explicit GamePilot(const char* name = nullptr);
    // Deletes the AI (lowering its ship's mass as OnDelete does) and the holders.
    ~GamePilot() override;

    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int SaveState(OutputStream& stream) override;
    // 0 when the pilot already has an AI ("GamePilot::LoadState: pilotAI already exists!!!").
    int LoadState(InputStream& stream) override;
    int MinimalSaveState(OutputStream& stream) override;
    // A ship named in the form is made by the module manager, loads its short form and takes the pilot; 0
    // when it cannot be made or is no ship (the stray hull is deleted).
    int MinimalLoadState(InputStream& stream) override;
    // The object's name, copied into the name the per-pilot script functions are named after.
    void SetName(const char* text) override;
    // Effects and abilities advance; then the AI's frame update.
    void Update2(float dt) override;
    // Lowers the ship's mass by the AI's 0.1, deletes the AI, drops the links; into the trash.
    void OnDelete() override;
    // After the stored variables were read from the database: the rank normalised.
    int OnParsed(XML::XMLElement* element) override;

    ShipCarcass* GetShip() const;
    ShipFlight* GetFlight() const;
    ShipGroup* GetGroup() const;
    GameTeam* GetTeam() const;
    // The name of the pilot's team; the null name without group or team.
    InternedString GetSideName() const;
    // The relation of the pilot's group to "Mothership"; 0 without a group.
    int32_t GetRelationToMothershipGroup() const;
    void SetFlight(ShipFlight* newFlight);
    // Takes the ship: the old AI goes (its ship 0.1 lighter), and with a ship a new AI flies it (0.1
    // heavier); the same ship changes nothing.
    void AssignShip(ShipCarcass* newShip);
    // 0 in space, 1 at base, 2 in a rescue pod, 3 aboard a big ship; worked out (0 or 1) after each change
    // of ship, otherwise the answer set last.
    int32_t IsInBase();
    // Sets the answer directly; it holds until the ship changes again.
    void SetInBase(int32_t state);
    // 12 while the AI escorts, else 0.
    int32_t GetEscortState() const;
    // 1 when the pilot's live ship has a guided launcher ready and the AI acts as its leader says or leads
    // the flight; else 0.
    int32_t CheckShipAndTask() const;
    // A speech sample in the pilot's voice (its name), now and then.
    void PlayReplica(int32_t event);
    // The emblem of sign_texture: a named texture rectangle of the GUI (its first rectangle's files and
    // index, -1 without one), else a texture description (its files in "GUI\"); 0 when it is neither.
    int32_t GetSignImage(String& texture, String& coordinates, int32_t& index) const;
    PilotAIBase* GetAI() const { return m_ai.get(); }
    // The AI passes to the heir (a dead flight leader's to the next one): the heir's own AI goes, and this
    // pilot keeps none. Nothing when this pilot has none.
    void PassAITo(GamePilot& heir);
    SpecialActionsContainer& GetAbilities() { return m_abilities; }
    SpecialImplementationsContainer& GetEffects() { return m_effects; }
    PerkDefines& GetPerks() { return m_perks; }
    const PerkDefines& GetPerks() const { return m_perks; }
    // Whether the perk set holds the perk (active or not).
    bool HasPerk(const InternedString& perk) const;
    // Whether the pilot's group belongs to the team (the null name stands for no team).
    static bool IsInTeam(const GamePilot* pilot, const GameTeam& team);
    // What a ship asks of the pilot object behind it (a GamePilot; anything else answers 0): whether it is
    // in base, and the command offered to its AI.
    static int32_t IsInBaseOf(GameObject& pilot);
    static int32_t OfferCommand(GameObject& pilot, const Command& command);

    // Adds what "ModifyGainedExperience"(pilot, amount) answers to the points (0 when it cannot run).
    void AddExperience(float amount);
    void SetRank(const char* corporation, int32_t rank);
    void RankUp(int32_t n);
    void RankDown(int32_t n);
    void SetRankCorporation(const char* corporation);
    void SetRankValue(int32_t rank);
    void SetRankClear();
    int32_t GetRank() const { return m_rank; }
    const String& GetRankCorporation() const { return m_rankCorporation; }
    // The corporation and the rank ("None0").
    String GetRankKey() const;
    // A corporation that is empty or "None" (any case) has rank 0 and is "None".
    void NormalizeRank();

    float GetPiloting() override;
    float GetGunnery() override;
    float GetRockets() override;
    float GetElectronicWarfare() override;
    float ModifyGunnery(float x) override;
    float ModifyDamage(float x) override;
    float ModifySpeed(float x) override;
    float ModifySteeringPower(float x) override;
    float ModifyReloadTime(float x) override;
    float ModifyFireRate(float x) override;
    float ModifyAntiJammer(float x) override;
    float ModifyRocketDamage(float x) override;
    int32_t HasActivePerk(const char* name) override;
    int32_t IsJinxedOrHacked() const override;
    int32_t IsFearless() override;
    FlightLink* GetFlightLink() override;

    int32_t HasProperty(const char* name);
    // "CanAddProperty_<pilot>"(pilot, name); 0 without that function.
    int32_t CanAddProperty(const char* name);
    // "GetPropertyCost_<pilot>"(name); -1 without that function.
    int32_t GetPropertyCost(const char* name);
    // Pays the cost out of the points for a property the pilot may take and can afford; 1 when bought.
    int32_t BuyProperty(const char* name);
    // Gives the property without cost; 1 on success.
    int32_t AddProperty(const char* name);
    // Takes the property back and pays cost (the current cost when cost is below 0) back; 1 on success.
    int32_t RefundProperty(int32_t cost, const char* name);
    // Adds a perk of the pilot database with the checks and messages of a granted perk; 1 when added.
    int32_t AddPerk(const char* name);
    // Puts a copy of the specials catalogue's action of the name into the abilities; 1 when learned.
    int32_t LearnSpecialAction(const char* name);
    // The damage a ship of the pilot's group takes while the group is lucky.
    static float FilterDamageBySpecialAction(GameObject& pilot, float damage);

    // The stored variables, in their order.
    StoredString callsign;
    StoredString full_name;
    StoredInt upkeep;
    StoredString background;
    StoredString face_texture;
    StoredString sign_texture;
    StoredInt piloting;
    StoredInt guns;
    StoredInt rockets;
    StoredInt electronic_warfare;
    StoredInt m_pilotingCopy;
    StoredInt m_gunsCopy;
    StoredInt m_rocketsCopy;
    StoredInt m_electronicWarfareCopy;
    StoredInt kills;
    StoredFloat points;
    StoredInt morale;
    StoredString mapping_name;
    StoredString m_nameCopy;
    StoredBool m_focusOnFirstRocket{1};
    StoredFloat m_focusValues[3];

    GamePointer flight;
    GamePointer ship;

private:
    // The modifier's effect while it has not run out; null otherwise.
    const BaseSpecialImplementation* ActiveEffect(int32_t kind) const { return m_effects.FindActive(kind); }
    int32_t GroupHasEffect(int32_t kind) const;
    // Announces a rank change in the game log.
    void AnnounceRank(const char* key, bool localised);
    // Deletes the AI; its ship loses the 0.1 the AI added.
    void DropAI();

    std::unique_ptr<PilotAIBase> m_ai;
    RememberedCast<ShipCarcass> m_asShip;
    RememberedCast<ShipFlight> m_asFlight;
    int32_t m_flags = 1;  // bit 0: the in-base answer is stale
    int32_t m_inBase = -1;
    PerkDefines m_perks{this};
    SpecialActionsContainer m_abilities{this};
    SpecialImplementationsContainer m_effects;
    String m_rankCorporation{"None"};
    int32_t m_rank = 0;
};
