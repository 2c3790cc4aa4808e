/*
 * Turns fight units read from XML into contracts, spawns a contract's recruits as ships escorting
 * the mothership and strikes them off as they die. ProcessLocation redraws the rank table, picks
 * the current contract and spawns it; Offer fills a contract from that table, so it fails while
 * the table is empty. Register takes ownership of a contract once it is both offered and accepted.
 * A ship's death comes back through RecruitDeadHandler to RemoveRecruit, which drops every
 * contract when the list runs empty. Saved state is read back in exactly the order it was written.
 */
#include "mission/RecruitManager.h"

#include <algorithm>

#include "core/ClassRegistry.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "mission/TriggerLife.h"
#include "modules/CarcassPlacement.h"
#include "world/BigCarcass.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

const char* const kRecruitsFile = "\\Data\\Game\\Recruits.xml";
const char* const kNoContract = "NoActiveContract";
// Recruits fly in flights of this many.
constexpr int32_t kFlightSize = 6;

RecruitOfferStore g_defaultOffers;
// Points at the default store until another is installed. The pointer does not own its store, so
// an installed one must outlive its use here.
RecruitOfferStore* g_offers = &g_defaultOffers;

GamePlayer* RecruitManagerPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Contract names are stored and looked up through this folding, which makes them case-insensitive.
// A null text becomes the empty name.
String RecruitManagerUpper(const char* text) {
    String upper(text ? text : "");
    upper.MakeUpper();
    return upper;
}

String ChildText(XML::XMLElement* parent, const char* name) {
    XML::XMLElement* child = parent->NextNamedChildElement(nullptr, name);
    // Only the first text node counts; a missing child ends the loop at once and gives an empty
    // string.
    for (int i = 0; child && i < child->GetChildCount(); ++i)
        if (child->GetChild(i)->GetType() == XML::XMLNode::TEXT) return child->GetChild(i)->GetValue();
    return String();
}

// Each write is attempted even after an earlier one failed, and the failure is kept in ok.
// ReadUnit relies on this field order.
int WriteUnit(OutputStream& stream, const FightUnit& unit) {
    int ok = unit.pilotName.WriteToStream(stream);
    ok = unit.shipName.WriteToStream(stream) && ok;
    ok = stream.Write(&unit.rank, 1) && ok;
    return WriteInt32(stream, unit.cost) && ok;
}

int ReadUnit(InputStream& stream, FightUnit& unit) {
    return unit.pilotName.ReadFromStream(stream) && unit.shipName.ReadFromStream(stream) &&
           stream.Read(&unit.rank, 1) && ReadInt32(stream, unit.cost);
}

template <class T>
T* CreateWithId() {
    // The class id must already be registered. The instance comes back as a Serializable, so it is
    // cast to the wanted type, and one of another type is deleted here because nobody else holds
    // it.
    Serializable* instance = ClassRegistry::CreateInstance(T::kClassID);
    T* made = RTTI_cast<T>(dynamic_cast<GameObject*>(instance));
    if (!made) {
        delete instance;
        return nullptr;
    }
    made->GenerateUniqID();
    return made;
}

}  // namespace

// Shared by all contracts: emptied when contracts are deleted or the current one is dismissed, and
// stored last in the saved state.
String RecruitManager::recruitGroupName;

RecruitOfferStore& RecruitOfferStore::Get() {
    return *g_offers;
}

void RecruitOfferStore::Install(RecruitOfferStore* store) {
    g_offers = store ? store : &g_defaultOffers;
}

int RecruitOfferStore::SaveOffers(OutputStream& stream) {
    // A count of zero keeps the stream layout the same as with a store that has offers, so
    // LoadOffers can read either.
    return WriteInt32(stream, 0);
}

// The offers are read in full and thrown away, since the manager reads recruitGroupName right
// after them and would otherwise start in the middle of an offer.
int RecruitOfferStore::LoadOffers(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        RecruitContract offer;
        if (!ReadInt32(stream, id) || !offer.LoadState(stream)) return 0;
    }
    return 1;
}

void RecruitContract::SetName(const char* contractName) {
    name = RecruitManagerUpper(contractName);
}

int32_t RecruitContract::Offer(int32_t count, const char* contractName) {
    RecruitManager* manager = Root::GetRecruitManager();
    if (accepted || count < 1 || !manager || count > manager->GetMaxRecruitsPerContract()) return -1;
    recruits.clear();
    SetName(contractName);
    int32_t total = 0;
    // Ranks run from high to low: base 2 and count 3 give 4, 3, 2 with indices 0, 1, 2. The signed
    // 32-bit counter matters for base rank 0, where the loop ends by reaching -1.
    for (int32_t rank = manager->GetBaseRank() + count - 1; rank >= manager->GetBaseRank(); --rank) {
        ContractRecruit recruit;
        if (!manager->GetFightUnitForRank(static_cast<uint8_t>(rank), recruit)) return -1;
        recruit.index = static_cast<int32_t>(recruits.size());
        recruits.push_back(recruit);
        total += recruit.cost;
    }
    // Set only after every rank has found a unit; Register turns down a contract without it.
    offered = 1;
    return total;
}

int32_t RecruitContract::GetTotalCost() const {
    int32_t total = 0;
    for (const ContractRecruit& recruit : recruits) total += recruit.cost;
    return total;
}

// Only tests whether the contract may be registered and changes nothing; Register does the move
// after a 1.
int32_t RecruitContract::MarkLocationProcessed(RecruitManager& manager) {
    // Registering moves the contract into the manager; a contract that is not registered stays its owner's.
    return offered && accepted && !manager.FindContract(name.Text()) ? 1 : 0;
}

ShipCarcass* RecruitContract::CreateCarcass(const char* shipName, const Vec3& position,
                                            const Vec3& direction) {
    Vec3 facing = direction;
    // A zero vector has no direction to normalize, so it is replaced first. SpawnRecruits passes
    // zero, which makes its ships face along x.
    if (Vec3::Length(facing) == 0.0f) facing = Vec3{1.0f, 0.0f, 0.0f};
    const Quaternion rotation = Quaternion::FromDirection(Vec3::Normalized(facing));
    BaseCarcass* hull = CreateCarcassWithRoom(shipName, position, rotation, "RecruitContract::CreateCarcass");
    return RTTI_cast<ShipCarcass>(hull);
}

// The handler keeps the recruit's index rather than its place in the list, because places shift as
// other recruits are removed.
void RecruitContract::AttachDeathTrigger(ShipCarcass* ship, int32_t recruitIndex) {
    auto* trigger = CreateWithId<TriggerObjectDied>();
    if (!trigger) return;
    trigger->target.Set(ship);
    auto* handler = CreateWithId<RecruitDeadHandler>();
    if (!handler) return;
    handler->recruitIndex = recruitIndex;
    trigger->AttachHandler(handler);
    // The trigger is switched on last, when its target and handler are both in place.
    trigger->SetInactive(0);
}

void RecruitContract::FinishFlight(ShipFlight* flight, BaseCarcass* mothership) {
    if (!flight) return;
    flight->GetAIControl().Escort(mothership);
    flight->SetFormation("shipFormationWing");
    // The id is kept instead of a pointer, so Dismiss and EscortMothership can look the flight up
    // later and skip one that is gone.
    flightIds.push_back(static_cast<int32_t>(flight->GetObjectUniqID()));
}

// Builds a new team, group and flights on each call. An accepted contract with no recruits counts
// as success and creates nothing.
int32_t RecruitContract::SpawnRecruits() {
    if (!accepted) return 0;
    if (recruits.empty()) return 1;
    GamePlayer* player = RecruitManagerPlayer();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!mothership) return 0;
    TeamManager* teams = Root::GetTeamManager();
    GameTeam* team = teams ? teams->CreateTeam("Recruits") : nullptr;
    ShipGroup* group = team ? team->CreateGroup("_RecruitsGroup") : nullptr;
    if (!group) return 0;
    // Flights of an earlier spawn are forgotten here, so a contract that is being replaced has to
    // be dismissed before this runs.
    flightIds.clear();
    int32_t flightNumber = 0;
    const auto newFlight = [&] {
        String flightName;
        flightName.Format("_RecruitsFlight%d", flightNumber++);
        return group->CreateFlight(flightName.Text());
    };
    ShipFlight* flight = newFlight();

    Vec3 portal = Vec3::Zero, direction = Vec3::Zero;
    LocationManager* locations = Root::GetLocationManager();
    PortalManager* portals = Root::GetPortalManager();
    if (locations && portals)
        portals->GetPortalPlacement(locations->currentSystemName.Text(), locations->lastSystemName.Text(),
                                    &portal, &direction);
    // The recruits gather 200 units out from the portal along its direction. Without the location
    // or portal manager both vectors stay zero and the gathering point is the origin.
    const Vec3 anchor = portal + direction * 200.0f;
    PilotManager* pilots = Root::GetPilotManager();
    ShipGroup* playerGroup = player->GetGroup();
    int32_t counted = 0;
    for (const ContractRecruit& recruit : recruits) {
        // Three draws in this order: the last one gives x.
        const int r1 = Random::Next();
        const int r2 = Random::Next();
        const int r3 = Random::Next();
        // Scales each draw around the gathering point: 0 gives -50, 16383 gives 0 and 32766 gives
        // 50.
        const Vec3 offset{(r3 / 16383.0f - 1.0f) * 50.0f, (r2 / 16383.0f - 1.0f) * 50.0f,
                          (r1 / 16383.0f - 1.0f) * 50.0f};
        GamePilot* pilot = pilots ? pilots->CreatePilot(recruit.pilotName.Text()) : nullptr;
        ShipCarcass* ship = CreateCarcass(recruit.shipName.Text(), anchor + offset, Vec3::Zero);
        if (pilot && ship) {
            // The radar on the recruit's ship adds to what the player's group sees; Dismiss clears
            // the radars again.
            if (playerGroup) playerGroup->AddSightEntry(new ShipAttachedRadar(ship));
            ship->SetPilot(pilot);
            if (flight) flight->AddPilot(pilot);
            AttachDeathTrigger(ship, recruit.index);
        }
        // Recruits are counted even when their pilot or ship could not be made, so a flight may
        // hold fewer than six. Eight recruits are split into six and two.
        if (++counted % kFlightSize == 0) {
            FinishFlight(flight, mothership);
            flight = newFlight();
        }
    }
    FinishFlight(flight, mothership);
    return 1;
}

// One far point is drawn for all flights: x and y between 5000 and 9000 in steps of 1000, z
// between 5000 and 25000 in steps of 5000. The recruits and flight ids stay in the contract.
int32_t RecruitContract::Dismiss() {
    const int x = 5000 + 1000 * (Random::Next() % 5);
    const int y = 5000 + 1000 * (Random::Next() % 5);
    const int z = 5000 + 5000 * (Random::Next() % 5);
    const Vec3 far{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    GamePlayer* player = RecruitManagerPlayer();
    for (int32_t id : flightIds) {
        auto* flight = RTTI_cast<ShipFlight>(FindGameObjectByUID(static_cast<uint32_t>(id)));
        if (!flight || flight->IsDeleted()) continue;
        // The escort order is stopped before the move is given.
        flight->GetAIControl().Stop();
        flight->GetAIControl().Move(far, 0);
        if (ShipGroup* group = player ? player->GetGroup() : nullptr) group->GetSight().ClearRadars();
    }
    return 0;
}

void RecruitContract::EscortMothership() {
    GamePlayer* player = RecruitManagerPlayer();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    for (int32_t id : flightIds) {
        auto* flight = RTTI_cast<ShipFlight>(FindGameObjectByUID(static_cast<uint32_t>(id)));
        if (flight && !flight->IsDeleted()) flight->GetAIControl().Escort(mothership);
    }
}

void RecruitContract::RemoveRecruit(int32_t recruitIndex) {
    // The remaining recruits keep their indices, so the death triggers already attached to their
    // ships still match.
    recruits.erase(
        std::remove_if(recruits.begin(), recruits.end(),
                       [recruitIndex](const ContractRecruit& r) { return r.index == recruitIndex; }),
        recruits.end());
    if (!recruits.empty()) return;
    // Deleting the contracts deletes this one: nothing of it is touched afterwards.
    if (RecruitManager* manager = Root::GetRecruitManager()) manager->DeleteAllContracts();
}

int RecruitContract::SaveState(OutputStream& stream) {
    int ok = name.WriteToStream(stream);
    ok = WriteInt32(stream, offered) && ok;
    ok = WriteInt32(stream, accepted) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(recruits.size())) && ok;
    for (const ContractRecruit& recruit : recruits)
        ok = WriteUnit(stream, recruit) && WriteInt32(stream, recruit.index) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(flightIds.size())) && ok;
    for (int32_t id : flightIds) ok = WriteInt32(stream, id) && ok;
    return ok;
}

// Returns at the first failed read and leaves what was read so far in the contract; the manager
// then discards it.
int RecruitContract::LoadState(InputStream& stream) {
    recruits.clear();
    flightIds.clear();
    int32_t count = 0;
    if (!name.ReadFromStream(stream) || !ReadInt32(stream, offered) || !ReadInt32(stream, accepted)) return 0;
    // Nothing is reserved ahead: a damaged count ends at the first read past the end.
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        ContractRecruit recruit;
        if (!ReadUnit(stream, recruit) || !ReadInt32(stream, recruit.index)) return 0;
        recruits.push_back(recruit);
    }
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!ReadInt32(stream, id)) return 0;
        flightIds.push_back(id);
    }
    return 1;
}

RecruitManager::RecruitManager() {
    // The document has to be loaded first, since ReadFightUnits walks it.
    LoadRecruitsXML();
    ReadFightUnits();
}

// Defined here because the header only declares XMLDocument, and its unique_ptr needs the full
// type to delete it.
RecruitManager::~RecruitManager() = default;

int32_t RecruitManager::LoadRecruitsXML() {
    auto document = std::make_unique<XML::XMLDocument>(kRecruitsFile);
    if (document->LoadFile()) {
        m_document = std::move(document);
    } else {
        // A failed reload also drops the previous document, so ReadFightUnits then finds no units.
        m_document.reset();
        LogWrite("Recruits.xml not loaded\n");
    }
    return 1;
}

int32_t RecruitManager::ReadFightUnits() {
    m_fightUnits.clear();
    XML::XMLElement* recruits = m_document ? m_document->NextNamedChildElement(nullptr, "Recruits") : nullptr;
    if (!recruits) {
        LogWrite("'Recruits' element not found in Recruits.xml\n");
        return 0;
    }
    for (XML::XMLElement* unit = recruits->NextNamedChildElement(nullptr, "FightUnits"); unit;
         unit = recruits->NextNamedChildElement(unit, "FightUnits")) {
        // A missing or empty field reads as an empty name or 0.
        FightUnit read;
        read.pilotName = ChildText(unit, "pilot_name");
        read.shipName = ChildText(unit, "ship_name");
        // Only the low byte is kept: 256 becomes rank 0 and -1 becomes 255.
        read.rank = static_cast<uint8_t>(ScanInt(ChildText(unit, "rank").Text()) & 0xff);
        read.cost = ScanInt(ChildText(unit, "cost").Text());
        m_fightUnits.push_back(read);
    }
    return 1;
}

void RecruitManager::BuildRankTable() {
    m_rankTable.clear();
    // The pointers lead into m_fightUnits, which must not change until the chosen units are copied
    // into the table. Units of ranks 2, 2 and 5 give two entries, with the one for rank 2 drawn
    // from its pair.
    std::map<uint8_t, std::vector<const FightUnit*>> byRank;
    for (const FightUnit& unit : m_fightUnits) byRank[unit.rank].push_back(&unit);
    for (const auto& [rank, units] : byRank)
        m_rankTable[rank] = *units[static_cast<size_t>(Random::Next()) % units.size()];
}

int32_t RecruitManager::GetFightUnitForRank(uint8_t rank, FightUnit& out) const {
    if (m_rankTable.empty()) return 0;
    // With ranks 2 and 5 in the table, asking for 3 gives 5 directly, while 7 runs past the end
    // and falls back to 5.
    auto found = m_rankTable.lower_bound(rank);
    if (found == m_rankTable.end()) found = std::prev(m_rankTable.end());
    out = found->second;
    return 1;
}

RecruitContract* RecruitManager::FindContract(const char* contractName) const {
    const auto found = m_contracts.find(RecruitManagerUpper(contractName).Text());
    return found == m_contracts.end() ? nullptr : found->second.get();
}

// The contract is taken by value, so one that is refused is destroyed along with the parameter.
int32_t RecruitManager::Register(std::unique_ptr<RecruitContract> contract) {
    if (!contract || !contract->MarkLocationProcessed(*this)) return 0;
    const std::string key = contract->name.Text();
    m_contracts[key] = std::move(contract);
    return 1;
}

// The ranks are redrawn on each call, even if nothing spawns. A location whose name matches a
// registered contract makes that contract current.
int32_t RecruitManager::ProcessLocation(const char* location) {
    BuildRankTable();
    if (RecruitContract* own = FindContract(location)) {
        if (m_current) m_current->Dismiss();
        m_current = own;
        return own->SpawnRecruits();
    }
    if (!m_current) return 0;
    ScriptParam(0, "Recruits_ProcessLocation", 0).Execute();
    // Read again because the script may have ended or replaced the current contract.
    return m_current ? m_current->SpawnRecruits() : 0;
}

void RecruitManager::DeleteAllContracts() {
    // Cleared together with the map that owns the contracts, or it would dangle.
    m_current = nullptr;
    m_contracts.clear();
    recruitGroupName = String();
}

// Paying leaves the contract current and charges for the recruits still on it: of costs 300, 200
// and 100, losing the second leaves 400 to pay. Otherwise the flights are sent off, while the
// contract stays registered under its name.
void RecruitManager::EndContract(int32_t pay) {
    if (!m_current) return;
    if (pay) {
        if (GamePlayer* player = RecruitManagerPlayer())
            player->SetCredits(player->GetCredits() - m_current->GetTotalCost());
        return;
    }
    m_current->Dismiss();
    recruitGroupName = String();
    m_current = nullptr;
}

// The fight units and the document stay loaded, so BuildRankTable can fill the table again.
void RecruitManager::Clear() {
    m_rankTable.clear();
    DeleteAllContracts();
}

// The drawn rank table is saved so that a loaded game keeps the same units. The fight units are
// left out, as they come from the XML.
int RecruitManager::SaveState(OutputStream& stream) {
    int ok = WriteInt32(stream, m_maxRecruits);
    ok = stream.Write(&m_baseRank, 1) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(m_rankTable.size())) && ok;
    for (const auto& [rank, unit] : m_rankTable) ok = WriteUnit(stream, unit) && ok;
    ok = WriteInt32(stream, static_cast<int32_t>(m_contracts.size())) && ok;
    for (const auto& [key, contract] : m_contracts) ok = contract->SaveState(stream) && ok;
    // The current contract is saved by name, since a pointer means nothing after loading; a fixed
    // word stands for none.
    ok = String(m_current ? m_current->name.Text() : kNoContract).WriteToStream(stream) && ok;
    ok = RecruitOfferStore::Get().SaveOffers(stream) && ok;
    return recruitGroupName.WriteToStream(stream) && ok;
}

int RecruitManager::LoadState(InputStream& stream) {
    m_rankTable.clear();
    DeleteAllContracts();
    int32_t count = 0;
    if (!ReadInt32(stream, m_maxRecruits) || !stream.Read(&m_baseRank, 1)) return 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        FightUnit unit;
        if (!ReadUnit(stream, unit)) return 0;
        m_rankTable[unit.rank] = unit;
    }
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto contract = std::make_unique<RecruitContract>();
        if (!contract->LoadState(stream)) return 0;
        // Goes through the same test as a new contract, so one not both offered and accepted, or
        // with a name already taken, is dropped without failing the load.
        Register(std::move(contract));
    }
    String current;
    if (!current.ReadFromStream(stream)) return 0;
    // The name can be resolved only now that the contracts are registered.
    m_current = current.EqualsText(kNoContract) ? nullptr : FindContract(current.Text());
    if (!RecruitOfferStore::Get().LoadOffers(stream)) return 0;
    return recruitGroupName.ReadFromStream(stream);
}

int32_t RecruitDeadHandler::OnTrigger(Trigger&, TriggerEvent&) {
    RecruitManager* manager = Root::GetRecruitManager();
    RecruitContract* current = manager ? manager->GetCurrentContract() : nullptr;
    if (!current) return 0;
    // This may delete the contract, so current must not be used afterwards.
    current->RemoveRecruit(recruitIndex);
    return 1;
}

int RecruitDeadHandler::SaveState(OutputStream& stream) {
    const int ok = TriggerHandler::SaveState(stream);
    return WriteInt32(stream, recruitIndex) && ok;
}

int RecruitDeadHandler::LoadState(InputStream& stream) {
    return TriggerHandler::LoadState(stream) && ReadInt32(stream, recruitIndex);
}
