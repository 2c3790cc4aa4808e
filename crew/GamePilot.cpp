/*
 * Keeps a pilot's links, AI, rank, skills and bought properties consistent with each other and
 * with the saved forms. Assigning a ship replaces the AI, and each frame advances the effects and
 * abilities before that AI runs. Skill getters start from the perk processor's value, and the
 * modifiers then apply the special effects of the pilot or its group. Property trading asks script
 * functions named after the pilot, changes the perks or abilities and only then moves the points.
 * The save and load pairs must read fields in exactly the order they were written.
 */
#include "crew/GamePilot.h"

#include <algorithm>
#include <cmath>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "crew/CrewHooks.h"
#include "crew/PerkProcessor.h"
#include "crew/PilotAIBase.h"
#include "crew/PilotAITime.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "modules/ModuleManager.h"
#include "world/ScriptParam.h"
#include "world/ShipCarcass.h"

namespace {

constexpr Cp1251Literal kPerkExists("GamePilot::AddPerk('%s') - перк уже существует!\n");
constexpr Cp1251Literal kPerkNotCreated("GamePilot::AddPerk('%s') - невозможно создать перк!\n");
// Takes the pilot's name first and the perk's second, unlike the two messages above, which take
// just the perk's name.
constexpr Cp1251Literal kPerkReplacesItself(
    "GamePilot(%s)::AddPerk(%s) - перк пытается заместить сам себя!\n");

// The answer GetEscortState gives for the escort strategy.
constexpr int32_t kEscortState = 12;

// The effect kinds the pilot's modifiers read.
enum EffectKind : int32_t {
    // kLucky and kInspire are looked up in the group's effects, the other kinds here in the
    // pilot's own.
    kLucky = 1,
    kFinesse = 2,
    kInspire = 3,
    kBoost = 4,
    // Its values are factors: 0 for speed, 1 for steering power, 2 for the piloting skill.
    kSnakeAttack = 6,
    kBurst = 7,
    kMissleSalvo = 8,
    // Value 0 is a percentage for rocket damage, value 1 one for the anti-jammer.
    kWeakSpot = 9,
    kCoupDeGrace = 10,
    kJinxed = 13,
    kHacked = 15,
};

// Null without a pilot manager; the skill getters then start from 0.
PerkProcessor* Processor() {
    PilotManager* pilots = Root::GetPilotManager();
    return pilots ? pilots->GetPerkProcessor() : nullptr;
}

// Gives strings the same call shape as WriteInt32, so the save methods can combine the results
// with &=.
int WriteText(OutputStream& stream, const String& text) {
    return text.WriteToStream(stream);
}

}  // namespace

GamePilot::GamePilot(const char* name) : m_nameCopy(String(name)) {
    m_focusValues[1].Set(1.2566371f);
    m_focusValues[2].Set(4.0f);
    // The order of these AddMember calls is the order of the variables in the full saved form, so
    // moving or inserting one changes what existing saves mean.
    AddMember(callsign, "callsign");
    AddMember(full_name, "full_name");
    AddMember(upkeep, "upkeep");
    AddMember(background, "background");
    AddMember(face_texture, "face_texture");
    AddMember(sign_texture, "sign_texture");
    AddMember(piloting, "piloting");
    AddMember(guns, "guns");
    AddMember(rockets, "rockets");
    AddMember(electronic_warfare, "electronic_warfare");
    AddMember(m_pilotingCopy, "piloting");
    AddMember(m_gunsCopy, "guns");
    AddMember(m_rocketsCopy, "rockets");
    AddMember(m_electronicWarfareCopy, "electronic_warfare");
    AddMember(kills, "kills");
    AddMember(points, "points");
    AddMember(morale, "morale");
    AddMember(m_perks, "PerkDefines");
    AddMember(mapping_name, "mapping_name");
    AddMember(m_nameCopy, "");
    AddMember(m_focusOnFirstRocket, "");
    for (StoredFloat& value : m_focusValues) AddMember(value, "");
    // This names the variable block itself, while the SetName call below gives the pilot its own
    // object name and refreshes m_nameCopy.
    StoredVariable::SetName(String("GamePilot"));
    if (name) SetName(name);
}

GamePilot::~GamePilot() {
    DropAI();
}

// May be called repeatedly: OnDelete runs it first, and the destructor then finds no AI and does
// nothing. OnDetach comes before the reset because the AI has to undo its effect on the ship while
// it still exists.
void GamePilot::DropAI() {
    if (!m_ai) return;
    m_ai->OnDetach();
    m_ai.reset();
}

// Both names must change together, since CanAddProperty and GetPropertyCost build their script
// function names from m_nameCopy.
void GamePilot::SetName(const char* text) {
    GameObject::SetName(text);
    m_nameCopy.Set(String(text));
}

ShipCarcass* GamePilot::GetShip() const {
    return m_asShip(ship.Get());
}

ShipFlight* GamePilot::GetFlight() const {
    return m_asFlight(flight.Get());
}

FlightLink* GamePilot::GetFlightLink() {
    return GetFlight();
}

// Group, team and side name are reached through the flight on each call, so a pilot without a
// flight has none of them.
ShipGroup* GamePilot::GetGroup() const {
    ShipFlight* live = GetFlight();
    return live ? live->GetGroup() : nullptr;
}

GameTeam* GamePilot::GetTeam() const {
    ShipGroup* group = GetGroup();
    return group ? group->GetOwner() : nullptr;
}

InternedString GamePilot::GetSideName() const {
    GameTeam* team = GetTeam();
    return team ? team->GetName() : InternedString::Null();
}

// A missing diplomacy manager gives 0 too, so 0 does not prove that a relation was looked up.
int32_t GamePilot::GetRelationToMothershipGroup() const {
    ShipGroup* group = GetGroup();
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!group || !diplomacy) return 0;
    return diplomacy->GetRelation(group->GetName(), ShipFlight::MothershipName());
}

void GamePilot::SetFlight(ShipFlight* newFlight) {
    flight.Set(newFlight);
}

void GamePilot::AssignShip(ShipCarcass* newShip) {
    if (GetShip() == newShip) return;
    // The old AI goes while the link still points to the old ship, because detaching lowers that
    // ship's mass. Setting the link first would leave it without the right ship to correct.
    DropAI();
    ship.Set(newShip);
    // Marks the in-base answer stale; IsInBase works it out again on the next question.
    m_flags |= 1;
    if (GetShip()) {
        m_ai.reset(PilotAIBase::Create());
        if (m_ai) m_ai->OnAttach(this);
    }
    // Comes after the link has changed, so that a recount sees the new ship or its absence.
    if (ShipFlight* live = GetFlight()) live->InvalidateShipCount();
}

// Works the answer out lazily and keeps it until bit 0 is set again. No ship, or an interceptor
// that has a carrier, counts as at base; any other ship counts as in space. The rescue pod and big
// ship answers are not derived here and have to come from SetInBase.
int32_t GamePilot::IsInBase() {
    if (m_flags & 1) {
        m_flags &= ~1;
        ShipCarcass* live = GetShip();
        auto* fighter = RTTI_cast<Interceptor>(live);
        m_inBase = !live || (fighter && fighter->GetCarrier()) ? kPilotAtBase : kPilotInSpace;
    }
    return m_inBase;
}

void GamePilot::PassAITo(GamePilot& heir) {
    // The self test is needed: the heir's AI is deleted below, so passing to itself would destroy
    // the AI and then call OnAttach through a null pointer.
    if (!m_ai || &heir == this) return;
    if (heir.m_ai) {
        heir.m_ai->OnDetach();
        heir.m_ai.reset();
    }
    // The move leaves this pilot without an AI, and OnAttach then ties the AI to its new pilot.
    heir.m_ai = std::move(m_ai);
    heir.m_ai->OnAttach(&heir);
}

void GamePilot::SetInBase(int32_t state) {
    m_inBase = state;
    // Clearing the stale bit keeps IsInBase from overwriting the answer just given.
    m_flags &= ~1;
}

int32_t GamePilot::GetEscortState() const {
    return m_ai && m_ai->GetCurrentStrategyID() == PilotAIBase::kEscortClassID ? kEscortState : 0;
}

// Without a ship, a ready launcher or an AI the answer is 0; otherwise it is whatever the AI
// returns.
int32_t GamePilot::CheckShipAndTask() const {
    ShipCarcass* ship = GetShip();
    if (!ship || !ship->HasReadyRocketLauncher() || !m_ai) return 0;
    return m_ai->IsLeaderOrActingLikeMe();
}

void GamePilot::PlayReplica(int32_t event) {
    if (PilotManager* pilots = Root::GetPilotManager()) pilots->PlayReplica(GetNameText(), event);
}

// The outputs are untouched when 0 is returned. A result of 1 does not promise a picture: a named
// rectangle without symbol rectangles gives empty file names and index -1.
int32_t GamePilot::GetSignImage(String& texture, String& coordinates, int32_t& index) const {
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    const char* sign = sign_texture.Get().Text();
    if (!textures || !*sign) return 0;
    if (GUITextureRect* named = textures->FindTextureRectByName(sign)) {
        GUISymbolRect* first = named->GetSymbolRectCount() > 0 ? named->GetSymbolRect(0) : nullptr;
        const GUITextureDescription* description = first ? first->description : nullptr;
        texture = description ? description->colorFile : String();
        coordinates = description ? description->coordinateFile : String();
        index = first ? first->tuvIndex : -1;
        return 1;
    }
    // A texture description of one rectangle: the stems of its picture and table, and the rectangle's index.
    const GUIShortTexture* entry = textures->FindShortTexture(sign);
    if (!entry) return 0;
    // A colour stem "signs" becomes "GUI\signs.dds"; the table's stem is completed the same way
    // with ".tuv".
    texture.Format("GUI\\%s.dds", entry->colorStem.Text());
    coordinates.Format("GUI\\%s.tuv", entry->coordinateStem.Text());
    index = entry->tuvIndex;
    return 1;
}

bool GamePilot::HasPerk(const InternedString& perk) const {
    return m_perks.FindPerk(perk) != nullptr;
}

bool GamePilot::IsInTeam(const GamePilot* pilot, const GameTeam& team) {
    GameTeam* owner = pilot ? pilot->GetTeam() : nullptr;
    // Names are compared rather than pointers, so a pilot without a team matches a team whose name
    // is the null name.
    return (owner ? owner->GetName() : InternedString::Null()) == team.GetName();
}

int32_t GamePilot::IsInBaseOf(GameObject& pilot) {
    auto* live = RTTI_cast<GamePilot>(&pilot);
    return live ? live->IsInBase() : 0;
}

int32_t GamePilot::OfferCommand(GameObject& pilot, const Command& command) {
    auto* live = RTTI_cast<GamePilot>(&pilot);
    PilotAIBase* ai = live ? live->GetAI() : nullptr;
    return ai ? ai->PostCommand(&command) : 0;
}

void GamePilot::Update2(float dt) {
    // Effects and abilities advance even for a pilot without an AI, and before it, so the AI acts
    // on this frame's state.
    m_effects.Update(dt);
    m_abilities.Update(dt);
    if (!m_ai) return;
    if (!PilotAITime::IsCounting()) {
        m_ai->Update(dt);
        return;
    }
    // Measures only the AI's own update, and only while counting is on; otherwise the branch above
    // avoids reading the clock.
    const double start = PilotAITime::ThreadSeconds();
    m_ai->Update(dt);
    PilotAITime::Add(PilotAITime::ThreadSeconds() - start);
}

void GamePilot::OnDelete() {
    // The AI must go before the ship link is released, since detaching it changes the ship's mass.
    DropAI();
    ship.Release();
    flight.Release();
    GameObject::OnDelete();
}

int GamePilot::OnParsed(XML::XMLElement* element) {
    NormalizeRank();
    return 1;
}

// A failed write does not stop the others; &= carries the failure to the result. LoadState must
// follow any change of order here.
int GamePilot::SaveState(OutputStream& stream) {
    int result = GameObject::SaveState(stream);
    result &= flight.Save(stream);
    result &= ship.Save(stream);
    result &= WriteInt32(stream, m_inBase);
    result &= WriteInt32(stream, m_flags);
    result &= WriteText(stream, m_rankCorporation);
    result &= WriteInt32(stream, m_rank);
    // This marker tells LoadState whether an AI's form follows in the stream.
    result &= WriteInt32(stream, m_ai ? 1 : 0);
    if (m_ai) result &= m_ai->SaveState(stream);
    result &= m_perks.Save(stream);
    result &= m_abilities.SaveState(stream);
    result &= m_effects.SaveState(stream);
    return result;
}

int GamePilot::LoadState(InputStream& stream) {
    if (!GameObject::LoadState(stream)) return 0;
    // The links are read directly and not through AssignShip, so no new AI is created here and the
    // saved one can be restored below.
    if (!GamePointer::LoadFromStream(stream, flight) || !GamePointer::LoadFromStream(stream, ship)) return 0;
    if (!ReadInt32(stream, m_inBase) || !ReadInt32(stream, m_flags) ||
        !m_rankCorporation.ReadFromStream(stream) || !ReadInt32(stream, m_rank))
        return 0;
    if (m_ai) {
        LogError("GamePilot::LoadState: pilotAI already exists!!!\n");
        return 0;
    }
    int32_t hasAI = 0;
    if (!ReadInt32(stream, hasAI)) return 0;
    int result = 1;
    if (hasAI == 1) {
        m_ai.reset(PilotAIBase::Create());
        // Without the AI's class the saved AI cannot be read past.
        if (!m_ai) return 0;
        result &= m_ai->LoadState(stream);
    }
    // From here on a failure no longer returns early: the remaining parts are still read and the
    // rank is normalised, but the result stays 0.
    result &= m_perks.Load(stream);
    result &= m_abilities.LoadState(stream);
    result &= m_effects.LoadState(stream);
    NormalizeRank();
    return result;
}

// Leaves out the flight, the AI and the effects. The ship goes in by name and short form, so
// loading can build a new one.
int GamePilot::MinimalSaveState(OutputStream& stream) {
    int result = GameObject::MinimalSaveState(stream);
    result &= WriteInt32(stream, m_inBase);
    result &= WriteInt32(stream, m_flags);
    result &= WriteText(stream, m_rankCorporation);
    result &= WriteInt32(stream, m_rank);
    ShipCarcass* live = GetShip();
    // An empty name stands for no ship; MinimalLoadState then expects the perks to follow at once.
    result &= WriteText(stream, live ? live->GetName().ToString() : String());
    if (live) result &= live->MinimalSaveState(stream);
    result &= m_perks.Save(stream);
    result &= m_abilities.SaveState(stream);
    return result;
}

int GamePilot::MinimalLoadState(InputStream& stream) {
    String shipName;
    if (!GameObject::MinimalLoadState(stream) || !ReadInt32(stream, m_inBase) ||
        !ReadInt32(stream, m_flags) || !m_rankCorporation.ReadFromStream(stream) ||
        !ReadInt32(stream, m_rank) || !shipName.ReadFromStream(stream))
        return 0;
    if (!shipName.IsEmpty()) {
        ModuleManager* modules = Root::GetModuleManager();
        BaseCarcass* hull = modules ? modules->CreateCarcass(shipName.Text()) : nullptr;
        if (!hull) return 0;
        auto* made = RTTI_cast<ShipCarcass>(hull);
        // A hull that is no ship is deleted here, because nothing else has taken it yet.
        if (!made) {
            hull->DeleteThis();
            return 0;
        }
        // The ship reads its form before it gets its pilot, so the mass kept below is the saved
        // one.
        if (!made->MinimalLoadState(stream)) return 0;
        // The stored mass already holds what the pilot's AI adds to its ship; the new AI must not add it
        // again, or every trip through the team store would leave the ship heavier.
        const float stored = made->GetMass();
        made->SetPilot(this);
        made->SetMass(stored);
    }
    if (!m_perks.Load(stream) || !m_abilities.LoadState(stream)) return 0;
    m_abilities.RechargeAll();
    NormalizeRank();
    return 1;
}

// The script decides the gain: with 100 points, an amount of 10 and an answer of 15, the pilot
// ends at 115.
void GamePilot::AddExperience(float amount) {
    ScriptParam call(1, "ModifyGainedExperience", 2);
    call.PushObject(ScriptParam::kPilotClass, GetObjectUniqID());
    call.PushNumber(amount);
    call.Execute();
    const float total = points.Get() + call.GetNumber(1);
    // Points no number holds would go into every later save.
    if (!std::isfinite(total)) {
        LogError(
            "GamePilot::AddExperience: %s: %g points and %g more make no finite number; the points stay\n",
            GetNameText(), static_cast<double>(points.Get()), static_cast<double>(call.GetNumber(1)));
        return;
    }
    points.Set(total);
}

void GamePilot::NormalizeRank() {
    // Lower-casing works on a temporary copy, so a real corporation keeps its spelling. "NONE"
    // with rank 4 becomes "None" with rank 0.
    if (m_rankCorporation.IsEmpty() || String(m_rankCorporation).MakeLower().EqualsText("none")) {
        m_rank = 0;
        m_rankCorporation = "None";
    }
    // Runs even when nothing was corrected, so each rank setter that ends up here also refreshes
    // the window.
    CrewHooks::Get().FlagTopWindowForRedraw();
}

// With localised set the translated text is logged, otherwise the key as it stands.
void GamePilot::AnnounceRank(const char* key, bool localised) {
    CrewHooks& hooks = CrewHooks::Get();
    hooks.AddGameLogMessage(localised ? hooks.Localize(key).Text() : key);
}

// Stores the rank as given, without the limit RankUp applies.
void GamePilot::SetRank(const char* corporation, int32_t rank) {
    m_rank = rank;
    m_rankCorporation = corporation;
    NormalizeRank();
    AnnounceRank("#UI_PilotRankNew", false);
}

void GamePilot::RankUp(int32_t n) {
    // Rank 9 raised by 3 stops at 10. A pilot without a corporation is put back to 0 by
    // NormalizeRank.
    m_rank = std::min(m_rank + n, kMaxRank);
    NormalizeRank();
    AnnounceRank("#UI_PilotRankUp", true);
}

void GamePilot::RankDown(int32_t n) {
    // Rank 2 lowered by 5 becomes 0, not -3.
    m_rank = m_rank - n > 0 ? m_rank - n : 0;
    NormalizeRank();
    AnnounceRank("#UI_PilotRankDown", true);
}

// A new corporation starts at rank 0, and unlike SetRank this writes nothing to the game log.
void GamePilot::SetRankCorporation(const char* corporation) {
    m_rankCorporation = corporation;
    m_rank = 0;
    NormalizeRank();
}

void GamePilot::SetRankValue(int32_t rank) {
    m_rank = rank;
    NormalizeRank();
}

void GamePilot::SetRankClear() {
    m_rank = 0;
    m_rankCorporation = "None";
    NormalizeRank();
}

// Corporation "Abc" with rank 3 gives "Abc3".
String GamePilot::GetRankKey() const {
    String key;
    key.Format("%s%i", m_rankCorporation.Text(), m_rank);
    return key;
}

int32_t GamePilot::GroupHasEffect(int32_t kind) const {
    ShipGroup* group = GetGroup();
    return group && group->GetEffects().Find(kind) ? 1 : 0;
}

// The factor comes before the flat bonus: a skill of 50 with factor 1.2 in an inspired group gives
// 50 * 1.2 + 5 = 65. The bonus is added even when the processor is missing.
float GamePilot::GetPiloting() {
    PerkProcessor* processor = Processor();
    float skill = processor ? processor->GetPiloting(*this) : 0.0f;
    if (const BaseSpecialImplementation* snake = ActiveEffect(kSnakeAttack)) skill *= snake->GetValue(2);
    if (GroupHasEffect(kInspire)) skill += 5.0f;
    return skill;
}

float GamePilot::GetGunnery() {
    PerkProcessor* processor = Processor();
    // Finesse raises the skill by a percentage before the group's bonus: 50 with value 20 gives
    // 60, then 65 when inspired.
    float skill = ModifyGunnery(processor ? processor->GetGunnery(*this) : 0.0f);
    if (GroupHasEffect(kInspire)) skill += 5.0f;
    return skill;
}

float GamePilot::GetRockets() {
    PerkProcessor* processor = Processor();
    return processor ? processor->GetRockets(*this) : 0.0f;
}

float GamePilot::GetElectronicWarfare() {
    PerkProcessor* processor = Processor();
    return processor ? processor->GetElectronicWarfare(*this) : 0.0f;
}

float GamePilot::ModifyGunnery(float x) {
    if (const BaseSpecialImplementation* finesse = ActiveEffect(kFinesse))
        x *= 1.0f + finesse->GetValue(0) * 0.01f;
    return x;
}

float GamePilot::ModifyDamage(float x) {
    // Finesse works first, so the percentage below applies to its result: 200 after finesse with a
    // value of 25 gives 250.
    if (BaseSpecialImplementation* finesse = m_effects.FindActive(kFinesse)) x = finesse->Modify(x);
    if (const BaseSpecialImplementation* coup = ActiveEffect(kCoupDeGrace))
        x += coup->GetValue(0) * 0.01f * x;
    return x;
}

float GamePilot::ModifySpeed(float x) {
    // Both are factors and multiply: 100 with boost 1.5 and snake attack 0.8 gives 120.
    if (const BaseSpecialImplementation* boost = ActiveEffect(kBoost)) x *= boost->GetValue(0);
    if (const BaseSpecialImplementation* snake = ActiveEffect(kSnakeAttack)) x *= snake->GetValue(0);
    return x;
}

float GamePilot::ModifySteeringPower(float x) {
    if (const BaseSpecialImplementation* snake = ActiveEffect(kSnakeAttack)) x *= snake->GetValue(1);
    return x;
}

float GamePilot::ModifyReloadTime(float x) {
    // A percentage cut: a time of 10 with value 30 becomes 7.
    if (const BaseSpecialImplementation* salvo = ActiveEffect(kMissleSalvo))
        x -= x * salvo->GetValue(0) / 100.0f;
    return x;
}

float GamePilot::ModifyFireRate(float x) {
    // Unlike the percentage modifiers, this adds the value as a flat amount.
    if (const BaseSpecialImplementation* burst = ActiveEffect(kBurst)) x += burst->GetValue(0);
    return x;
}

float GamePilot::ModifyAntiJammer(float x) {
    // The two percentages compound: 100 with 20 and then 10 gives 120 and then 132, not 130.
    if (const BaseSpecialImplementation* weakSpot = ActiveEffect(kWeakSpot))
        x += x * weakSpot->GetValue(1) / 100.0f;
    if (const BaseSpecialImplementation* salvo = ActiveEffect(kMissleSalvo))
        x += salvo->GetValue(1) / 100.0f * x;
    return x;
}

float GamePilot::ModifyRocketDamage(float x) {
    if (const BaseSpecialImplementation* weakSpot = ActiveEffect(kWeakSpot))
        x += weakSpot->GetValue(0) / 100.0f * x;
    return x;
}

// Stricter than HasPerk, which also accepts an inactive perk.
int32_t GamePilot::HasActivePerk(const char* name) {
    const Perk* perk = m_perks.FindPerkByString(name);
    return perk && perk->IsActive() ? 1 : 0;
}

int32_t GamePilot::IsJinxedOrHacked() const {
    return ActiveEffect(kJinxed) || ActiveEffect(kHacked) ? 1 : 0;
}

// The order decides: no group means 0 even for a pilot with the perk, and an inspired group means
// 1 without asking further. After that either the script or the "Fearless" perk answers, never
// both.
int32_t GamePilot::IsFearless() {
    if (!GetGroup()) return 0;
    if (GroupHasEffect(kInspire)) return 1;
    if (PilotSkills::UsesScriptPerks()) {
        ScriptParam call(1, "PilotIsFearless", 1);
        call.PushObject(ScriptParam::kPilotClass, GetObjectUniqID());
        call.Execute();
        return call.GetNumber(1) != 0.0f ? 1 : 0;
    }
    return HasActivePerk("Fearless");
}

int32_t GamePilot::HasProperty(const char* name) {
    if (!name || !*name) return 0;
    PilotManager* pilots = Root::GetPilotManager();
    const InternedString interned(name);
    // A name defined as a perk is settled here, even if a special shares it.
    if (pilots && pilots->FindPerkDefinition(interned)) return m_perks.FindPerk(interned) ? 1 : 0;
    const SpecialsManager* specials = Root::GetSpecialsManager();
    const BaseSpecialAction* action = specials ? specials->FindSpecialAction(name) : nullptr;
    if (!action) return 0;
    const BaseSpecialAction* held = m_abilities.Find(action->GetType());
    // A higher level of the same type includes the lower ones: holding level 3 answers 1 for level
    // 2, holding level 1 answers 0.
    return held && held->GetLevel() >= action->GetLevel() ? 1 : 0;
}

// For a pilot named "Hero" the function is "CanAddProperty_Hero". Without it nothing can be
// bought, because BuyProperty takes 0 as a refusal.
int32_t GamePilot::CanAddProperty(const char* name) {
    String function;
    function.Format("CanAddProperty_%s", m_nameCopy.Get().Text());
    if (!ScriptParam::IsScriptFunction(function.Text())) return 0;
    ScriptParam call(1, function.Text(), 2);
    call.PushObject(ScriptParam::kPilotClass, GetObjectUniqID());
    call.PushString(name);
    call.Execute();
    return call.GetInteger(1);
}

int32_t GamePilot::GetPropertyCost(const char* name) {
    String function;
    function.Format("GetPropertyCost_%s", m_nameCopy.Get().Text());
    // The -1 keeps an unknown price apart from a free property; BuyProperty and RefundProperty
    // both give up on it.
    if (!ScriptParam::IsScriptFunction(function.Text())) return -1;
    ScriptParam call(1, function.Text(), 1);
    call.PushString(name);
    call.Execute();
    return call.GetInteger(1);
}

int32_t GamePilot::LearnSpecialAction(const char* name) {
    const SpecialsManager* specials = Root::GetSpecialsManager();
    const BaseSpecialAction* action = specials ? specials->FindSpecialAction(name) : nullptr;
    return action ? m_abilities.AddFromTemplate(*action) : 0;
}

int32_t GamePilot::BuyProperty(const char* name) {
    if (HasProperty(name) || !CanAddProperty(name)) return 0;
    const int32_t cost = GetPropertyCost(name);
    // A cost equal to the points is still affordable: 100 points buy something for 100 and leave
    // 0.
    if (cost < 0 || static_cast<float>(cost) > points.Get()) return 0;
    // The special is tried only if no perk was added. Points are taken after one of them succeeds,
    // so a failed purchase costs nothing.
    if (!m_perks.AddPerkByName(InternedString(name)) && !LearnSpecialAction(name)) return 0;
    points.Set(points.Get() - static_cast<float>(cost));
    return 1;
}

// Skips both the script's permission and its price, unlike BuyProperty.
int32_t GamePilot::AddProperty(const char* name) {
    if (m_perks.AddPerkByName(InternedString(name))) return 1;
    return LearnSpecialAction(name);
}

int32_t GamePilot::RefundProperty(int32_t cost, const char* name) {
    // The price is asked before anything is removed, so an unknown one leaves the property in
    // place. A given cost of 0 takes the property back without paying.
    if (cost < 0) {
        cost = GetPropertyCost(name);
        if (cost < 0) return 0;
    }
    // Perks are tried first; if none is removed, the matching special is downgraded. Points come
    // back only after one of the two worked.
    if (!m_perks.RemovePerk(InternedString(name))) {
        const SpecialsManager* specials = Root::GetSpecialsManager();
        const BaseSpecialAction* action = specials ? specials->FindSpecialAction(name) : nullptr;
        if (!action || !m_abilities.Downgrade(*action)) return 0;
    }
    points.Set(points.Get() + static_cast<float>(cost));
    return 1;
}

// The luck belongs to the group, so it covers each pilot in it. An object that is no pilot, or a
// pilot without a group, gets the damage back unchanged.
float GamePilot::FilterDamageBySpecialAction(GameObject& pilot, float damage) {
    auto* live = RTTI_cast<GamePilot>(&pilot);
    ShipGroup* group = live ? live->GetGroup() : nullptr;
    BaseSpecialImplementation* lucky = group ? group->GetEffects().Find(kLucky) : nullptr;
    return lucky ? lucky->Modify(damage) : damage;
}

int32_t GamePilot::AddPerk(const char* name) {
    if (const Perk* held = m_perks.FindPerkByString(name)) {
        // A held perk is refused either way, but the message appears only for an inactive one.
        if (!held->IsActive()) LogError(kPerkExists.Text(), name);
        return 0;
    }
    PilotManager* pilots = Root::GetPilotManager();
    std::unique_ptr<Perk> made = pilots ? pilots->CreatePerk(name) : nullptr;
    if (!made) {
        LogError(kPerkNotCreated.Text(), name);
        return 0;
    }
    // A perk that names itself as the one it replaces is turned down before it reaches the perk
    // set.
    if (made->replace.Get().EqualsText(made->GetName().Text())) {
        LogError(kPerkReplacesItself.Text(), GetNameText(), made->GetName().Text());
        return 0;
    }
    return m_perks.AddPerk(*made);
}
