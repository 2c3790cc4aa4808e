// The ship in a fight: its damage pipeline, shield hits, cached perk modifiers, poison, the reaction to
// being attacked, the rate of fire and jamming power.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/InternedString.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "fx/AuraFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ShaderFX.h"
#include "fx/Shield.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/ClassTable.h"
#include "world/CollisionInfo.h"
#include "world/CommandPort.h"
#include "world/PilotSkills.h"
#include "world/RocketCarcass.h"
#include "world/ShipCarcass.h"
#include "world/ShipSystems.h"
#include "world/WorldHooks.h"

namespace {

// Turns hits into lost energy and hull points and holds the ship state that fights change. Damage
// passes critical hits, laser dissipators and the pilot's own protection, then the energy pool
// pays before the hull, and the player's ship reports the result to the game's hooks. Perk results
// are cached per cell for a few seconds, since each may need many perk lookups or a script call.
// Repair and cloak compete for one shader slot, so their switches call each other. Auras and
// particle systems are not kept in members but found again by node name, which saving and loading
// rely on.
constexpr int32_t kCollisionKind = 2;
constexpr int32_t kShipCombatPoisonKind = 3;
constexpr int32_t kLaserKind = 4;
constexpr int32_t kLaserDissipatorClassID = 46;
constexpr int32_t kJammerModuleClassID = 39;
constexpr int32_t kShipCombatCloakingModuleClassID = 33;
constexpr int32_t kFlightCloakingModuleClassID = 34;
constexpr float kShieldHitDuration = 1.0f;

constexpr const char* kPoisonEffect = "Poisoned.pst";
constexpr const char* kRepairEffect = "RepairerReflection.shfx";
constexpr const char* kCloakEffect = "Cloaking.shfx";

// "<prefix>@<name>": the name of an effect node of that kind.
String EffectNodeName(const char* prefix, const char* name) {
    // Saving finds effects by this prefix and strips it again, so the format must stay in step
    // with EffectNameOf.
    String text;
    text.Format("%s@%s", prefix, name);
    return text;
}

// The effect's name: the node's name after "<prefix>@".
String EffectNameOf(const SceneNode& node, const char* prefix) {
    const std::string full = node.GetName().Text();
    // The extra character is the "@": with the prefix "AURAFX" seven characters are dropped. A
    // name no longer than that gives an empty string.
    const size_t skip = std::strlen(prefix) + 1;
    return String(full.size() > skip ? full.substr(skip).c_str() : "");
}

// A particle system of the parameters at the place under the mesh (following it fully), named for the
// file; its emitter's life is the given one when there is one, else what the parameters roll.
void AttachParticles(MeshObject& mesh, const ParticleSystem2Properties& params, const char* file,
                     const Vec3& position, const Quaternion& rotation, const float* life) {
    auto* system = new ParticleSystem();
    system->Init(params);
    // This has to follow Init, which sets the emitter's life from the parameters and would
    // overwrite the given one.
    if (life) system->SetEmitterLife(*life);
    system->SetPosition(position);
    system->SetRotation(rotation);
    // Every particle system attached here gets the broken engine prefix, fire and poison included,
    // so CollectEffects finds them all and SaveEffects stores them.
    system->SetName(EffectNodeName(EffectNodeNames::kBrokenEngine, file).Text());
    system->AttachTo(&mesh, Transform::InheritFull);
}

// The pilot behind the hit: the pilot of the ship that fired, or the one who launched the rocket.
GameObject* AttackingPilot(const CollisionInfo* hit) {
    // Without a hit record, or with a source already marked deleted, there is no attacker and the
    // damage skips the critical roll.
    if (!hit || !hit->source || hit->source->IsDeleted()) return nullptr;
    if (auto* ship = RTTI_cast<ShipCarcass>(hit->source)) return ship->pilot.Get();
    if (auto* rocket = RTTI_cast<RocketCarcass>(hit->source)) return rocket->GetPilot();
    return nullptr;
}

// Gives the damage after the attacker's critical roll: five times as much on a critical hit,
// unchanged otherwise. With script perks the script decides alone and the built-in chances below
// are not used.
float CriticalHit(GameObject& attacker, float damage) {
    if (PilotSkills::UsesScriptPerks()) {
        float out[2] = {0.0f, 0.0f};
        PilotSkills::CallScript("UpgradeDamageToCriticalHit", attacker, &damage, 1, out, 2);
        // The first returned value is a flag, the second the new damage, which counts only when
        // the flag is not 0.
        return static_cast<int32_t>(out[0]) != 0 ? out[1] : damage;
    }
    float chance = 1.0f;
    // The first perk replaces the base chance of 1 while the other two add to it: all three give 6
    // + 5 + 5 = 16.
    if (PilotSkills::HasPerk(&attacker, "Criticals_1")) chance = 6.0f;
    if (PilotSkills::HasPerk(&attacker, "Criticals_2")) chance += 5.0f;
    if (PilotSkills::HasPerk(&attacker, "Criticals_3")) chance += 5.0f;
    const int r = Random::Next() % 100;
    // The roll runs from 0 to 99 and must be below the chance, so a chance of 1 wins only on 0 and
    // a chance of 16 on 0 to 15, which is 16 in 100.
    return chance > static_cast<float>(r) ? damage * 5.0f : damage;
}

// The defending pilot's counterpart of CriticalHit: the built-in perk either cancels the whole hit
// or leaves it alone, while a script may return any damage.
float HardToKill(GameObject& pilot, float damage) {
    if (PilotSkills::UsesScriptPerks()) {
        float out = damage;
        PilotSkills::CallScript("ReduceDamageIfPilotIsHardToKill", pilot, &damage, 1, &out, 1);
        return out;
    }
    // The roll becomes 1 to 100 and succeeds below 25, that is on 1 to 24, or 24 times in 100.
    // Without the perk no random number is drawn.
    if (PilotSkills::HasPerk(&pilot, "Hard_to_Kill") && Random::Next() % 100 + 1 < 25) return 0.0f;
    return damage;
}

// A perk with its share: "set" replaces the factor, the others add.
struct PerkStep {
    const char* perk;
    float value;
    bool set;
};

}  // namespace

// Each step works on the damage left by the one before, so their order matters. The last parameter
// is ignored; the hull gets a pilot chosen here instead.
float ShipCarcass::ApplyDamage(float damage, int32_t kind, const Vec3& direction, const CollisionInfo* hit,
                               GameObject*) {
    WorldHooks& hooks = WorldHooks::Get();
    const float full = m_hitPoints.Get();
    // Both marks are taken before any damage so that the hook at the end can tell which threshold
    // this hit crossed. With 100 full hit points, exactly 50 is not above half and exactly 20 is
    // not above a fifth.
    const int32_t aboveHalf = m_currentHitPoints.Get() > 0.5f * full;
    const int32_t aboveFifth = m_currentHitPoints.Get() > full / 5.0f;
    SetMarkerTime(3.0f);
    const int32_t playerShip = IsPlayerShip(*this);
    // Zero damage does not end the call: the shield flare and the record of the attack can still
    // follow.
    if (playerShip && hooks.IsInfiniteEnergyCheatOn()) damage = 0.0f;
    if (IsInvulnerable()) damage = 0.0f;

    if (GameObject* attacker = AttackingPilot(hit)) damage = CriticalHit(*attacker, damage);
    if (kind == kLaserKind)
        ForEachSystemModule(*this, kLaserDissipatorClassID, [&](const ModuleParameters& m) {
            // Several dissipators multiply rather than add: two of 20 percent let 0.8 * 0.8 = 0.64
            // of the damage through, not 0.6.
            damage *= 1.0f - 0.01f * m.GetDamageReduceRatio();
        });
    GameObject* own = pilot.Get();
    if (own) {
        damage = hooks.FilterDamageBySpecialAction(*own, damage);
        damage = HardToKill(*own, damage);
    }

    const float maximum = GetMaxEnergy();
    // Energy above the current maximum is cut first, so the surplus cannot absorb any of this hit.
    if (energy.Get() > maximum) energy.Set(maximum);
    // The flare depends on the energy before the hit is paid: with a maximum of 200 it shows at 11
    // but not at 10.
    if (energy.Get() > maximum * 0.05f) ShowShieldHit(damage, kind, direction, hit);

    // Only the player's ship hands its pilot on to the hull; for other ships the hull gets null.
    GameObject* hullPilot = playerShip ? own : nullptr;
    if (kind == kShipCombatPoisonKind) {
        // Poison leaves the energy as it is and does not reach the kill experience step below.
        BaseCarcass::ApplyDamage(damage, kind, direction, hit, hullPilot);
    } else if (GetEnergy() <= damage) {
        // The energy pays what it can and the hull takes the rest: 30 energy against 50 damage
        // leaves 20 for the hull. At exactly equal values the hull is still called, with 0.
        const float rest = damage - energy.Get();
        energy.Set(0.0f);
        BaseCarcass::ApplyDamage(rest, kind, direction, hit, hullPilot);
        if (m_currentHitPoints.Get() == 0.0f && hit) {
            // The flag falls only once the hook confirms the award, so a kill is paid at most
            // once. A source that is not a ship, or a ship without a pilot, leaves the flag set.
            if (m_killExperiencePending.Get()) {
                auto* attacker =
                    hit->source && !hit->source->IsDeleted() ? RTTI_cast<ShipCarcass>(hit->source) : nullptr;
                if (attacker && attacker->pilot.Get() && hooks.AwardKillExperience(*this, *attacker))
                    m_killExperiencePending.Set(0);
            }
            // A destroying hit returns here, so the hook for a damaged player ship is not called
            // for it.
            return 0.0f;
        }
    } else {
        // The energy covers the whole hit and the hull's damage code is not entered, so the attack
        // has to be recorded here.
        RecordAttack(hit);
        energy.Set(energy.Get() - damage);
    }

    if (playerShip) hooks.OnPlayerShipDamaged(*this, aboveHalf, aboveFifth);
    return m_currentHitPoints.Get();
}

int ShipCarcass::ShowShieldHit(float, int32_t kind, const Vec3& direction, const CollisionInfo* hit) {
    Vec3 point;
    if (kind == kCollisionKind) {
        // A collision has its flare placed without the hit record, two bounding radii from the
        // centre against the direction: with a radius of 10 and a direction along +x, 20 units
        // towards -x.
        point = GetPosition() - direction * (2.0f * GetBoundingRadius());
    } else if (hit) {
        point = hit->worldHitPoint;
    } else {
        return 0;
    }
    if (MeshObject* mesh = GetMesh())
        Shield::ShowHit(mesh, new Shield(), point, direction, kShieldHitDuration);
    // A ship without a mesh also answers 1, though nothing is drawn.
    return 1;
}

int ShipCarcass::PostCommand(const Command* command) {
    if (!m_enabled.Get() || IsDeleted()) return 0;
    if (!command) return 1;
    // The pilot comes before the ship's own reaction, so a command the AI takes never reaches
    // ReactToAttack.
    if (GameObject* own = GetPilot(); own && WorldHooks::Get().OfferCommandToPilot(*own, *command)) return 1;
    if (command->GetKind() == CommandIShootYou::kKind || command->GetKind() == CommandIBombardYou::kKind)
        return WorldHooks::Get().ReactToAttack(*this, *command);
    if (command->GetKind() & kOwnCommandKinds) return 1;
    return 0;
}

float ShipCarcass::GetRateOfFireFactor() const {
    GameObject* live = pilot.Read();
    // Without a pilot the weapon boosters' bonus does not count either.
    if (!live) return 1.0f;
    float bonus = m_reservedFireRate.Get() + m_rateOfFireBonus;
    if (PilotSkills* skills = PilotSkills::Of(live)) bonus = skills->ModifyFireRate(bonus);
    // The bonus is in percent: 20 gives a factor of 1.2.
    return 1.0f + 0.01f * bonus;
}

float ShipCarcass::ApplyReloadPerk(float x) {
    PilotSkills* skills = PilotSkills::Of(pilot.Get());
    return skills ? skills->ModifyReloadTime(x) : x;
}

uint32_t ShipCarcass::GetPilotID() const {
    GameObject* live = pilot.Get();
    return live ? live->GetObjectUniqID() : 0;
}

// Starts from the cell's factor for an unskilled pilot and applies the perks in table order. The
// cell numbers are 0 speed, 1 shield restore and 2 steering, and the tables, the start values and
// the script names in ModifyByPerks must keep that order.
float ShipCarcass::PerkFactor(int32_t cell, GameObject& live) {
    static const PerkStep kSpeed[] = {{"Engine_Op", 1.1f, true},   {"Engine_Exp", 0.15f, false},
                                      {"Systems_1", 0.05f, false}, {"Systems_2", 0.05f, false},
                                      {"Systems_3", 0.05f, false}, {"Systems_4", 0.1f, false}};
    static const PerkStep kShield[] = {{"Systems_1", 1.0f, true},    {"Systems_2", 0.2f, false},
                                       {"Systems_3", 0.25f, false},  {"Systems_4", 0.3f, false},
                                       {"Shields_Op", 0.35f, false}, {"Shields_Exp", 0.4f, false}};
    static const PerkStep kSteering[] = {{"Piloting_1", 1.0f, true},  {"Piloting_2", 0.1f, false},
                                         {"Piloting_3", 0.1f, false}, {"Piloting_4", 0.15f, false},
                                         {"Piloting_5", 0.2f, false}, {"Elite", 0.25f, false}};
    // A pilot with no perks has full speed but only 0.75 of the shield restore and 0.8 of the
    // steering.
    static const float kStart[3] = {1.0f, 0.75f, 0.8f};
    const PerkStep* steps[3] = {kSpeed, kShield, kSteering};
    float factor = kStart[cell];
    // Each table must have exactly six rows, as the loop does not ask for their size.
    for (int32_t i = 0; i < 6; ++i) {
        const PerkStep& step = steps[cell][i];
        if (!PilotSkills::HasPerk(&live, step.perk)) continue;
        // A replacing step discards what came before it, so it has to stand first in its table.
        // For speed, "Engine_Op" and "Engine_Exp" give 1.1 + 0.15 = 1.25; "Engine_Exp" alone gives
        // 1.15.
        factor = step.set ? step.value : factor + step.value;
    }
    if (cell == 2 && PilotSkills::HasPerk(&live, "Lone_Wolf")) {
        if (WorldHooks::Get().IsFlyingAlone(live)) factor += 0.2f;
    }
    return factor;
}

float ShipCarcass::ModifyByPerks(int32_t cell, float x) {
    float* c = m_perkCache[cell];  // last input, last result, lifetime
    // The cell remembers one input only, so a different value is computed afresh and replaces it.
    // A perk gained meanwhile shows once the cell expires or the input changes. While the game is
    // paused the stored result is not used.
    if (!WorldHooks::Get().IsGamePaused() && c[2] > 0.0f && x == c[0]) return c[1];
    GameObject* live = pilot.Get();
    // The cell is left untouched here, so an unmodified value is not cached.
    if (!live) return x;
    // The result starts as the input, so a script that writes nothing leaves the value unmodified.
    float result = x;
    if (PilotSkills::UsesScriptPerks()) {
        static const char* const kFunctions[3] = {"ModifyShipMaxSpeed", "ModifyShieldRestoreSpeed",
                                                  "ModifyShipSteeringPower"};
        PilotSkills::CallScript(kFunctions[cell], *live, &x, 1, &result, 1);
    } else {
        result = PerkFactor(cell, *live) * x;
    }
    c[0] = x;
    c[1] = result;
    const float r = static_cast<float>(Random::Next()) / 32767.0f;
    // The random lifetime keeps cells filled together from expiring together. A draw of 0 gives 5
    // for steering and 2 for the others; a draw of 32767 gives 10 and 8.
    c[2] = cell == 2 ? r * 5.0f + 5.0f : r * 6.0f + 2.0f;
    return result;
}

int ShipCarcass::ApplyFireParticles(const char* name, ShipCarcass& ship, float time) {
    MeshObject* mesh = ship.GetMesh();
    if (!mesh || !name || !*name) return 1;
    String file;
    file.Format("%s.pst", name);
    ParticleSystem2Properties params;
    // The file is loaded once, before the loop, so a failure attaches nothing at all.
    if (!ParticleSystem2Properties::Load(params, file.Text())) return 0;
    std::vector<RefPoint*> points;
    ship.GetRefpoints(InternedString("FIRE"), points);
    for (RefPoint* point : points) {
        const Transform place = point->GetTransform();
        AttachParticles(*mesh, params, file.Text(), place.position, place.rotation, nullptr);
    }
    return 1;
}

void ShipCarcass::ApplyPoison(ShipCarcass& ship, const float poison[3]) {
    // The values are stored before the mesh is looked at, so the poison counts even when nothing
    // can be shown. A new poison replaces the old one's strength and time instead of adding to
    // them.
    ship.m_poison[0] = poison[1];
    ship.m_poison[1] = poison[2];
    MeshObject* mesh = ship.GetMesh();
    ParticleSystem2Properties params;
    if (!mesh || !ParticleSystem2Properties::Load(params, kPoisonEffect)) return;
    AttachParticles(*mesh, params, kPoisonEffect, Vec3::Zero, Quaternion::Identity, &ship.m_poison[1]);
}

float ShipCarcass::GetJammerPower(ShipCarcass& ship) {
    float largest = 0.0f;
    float sum = 0.0f;
    ForEachSystemModule(ship, kJammerModuleClassID, [&](const ModuleParameters& m) {
        const float power = m.GetJammerPower();
        largest = std::max(largest, power);
        sum += power;
    });
    // Further jammers count half: powers of 30 and 10 give (30 + 40) / 2 = 35, while a single
    // jammer gives its own power and none gives 0.
    return (largest + sum) * 0.5f;
}

int32_t ShipCarcass::HasOwnCloak() const {
    ModuleArray* systems = GetModuleArray(kSystems);
    if (!systems) return 0;
    for (ModuleClassIterator walk = systems->GetClassIterator(kShipCombatCloakingModuleClassID);
         !walk.AtEnd(); ++walk)
        if (!walk.GetModule()->Is_A(kFlightCloakingModuleClassID)) return 1;
    return 0;
}

// The slot counts as taken only while its effect is still in the mesh's list: an effect that ran its course
// was deleted by the mesh, and the slot never reaches through to it.
int32_t ShipCarcass::IsShaderSlotShown() {
    MeshObject* mesh = GetMesh();
    if (!mesh || !m_shaderSlot) return 0;
    for (int32_t i = 0; i < mesh->GetFXCount(); ++i)
        if (mesh->GetFX(i) == m_shaderSlot) return 1;
    return 0;
}

// One counted shader effect: the count follows the switches (never below 0: a switch-off too many changes
// nothing); while it is not 0 the effect fills an empty slot; at 0 its effect leaves the slot, and the other
// effect, when still counted, takes the slot back.
int ShipCarcass::SwitchShaderEffect(int32_t& count, const char* file, int32_t& otherCount,
                                    int (ShipCarcass::*other)(int32_t), int32_t on) {
    count = on ? count + 1 : std::max(0, count - 1);
    if (count != 0) {
        // The count has already gone up, so an effect that finds the slot taken is remembered and
        // can show later.
        if (IsShaderSlotShown()) return 0;
        // A pointer the mesh no longer lists may be dangling, so it is dropped without being
        // touched.
        m_shaderSlot = nullptr;
        MeshObject* mesh = GetMesh();
        if (!mesh) return 1;
        ShaderFXProperties properties;
        ShaderFXProperties::Load(properties, file);
        auto* effect = new ShaderFX(mesh);
        ShaderFX::Apply(effect, properties);
        mesh->AddFX(effect);
        m_shaderSlot = effect;
        return 1;
    }
    if (IsShaderSlotShown()) {
        // The effect must leave the mesh's list before it is deleted, or the list would keep a
        // dead pointer.
        GetMesh()->RemoveFX(m_shaderSlot);
        delete m_shaderSlot;
    }
    m_shaderSlot = nullptr;
    if (otherCount != 0) {
        // The other switch adds one itself, so one is taken off first to keep its count. With
        // repair and cloak both at 1, switching the cloak off empties the slot, lowers repair to
        // 0, and the call brings it back to 1 with a new effect. It goes no deeper, as a count
        // above 0 takes the first branch.
        --otherCount;
        (this->*other)(1);
    }
    return 1;
}

int ShipCarcass::SetRepairEffect(int32_t on) {
    return SwitchShaderEffect(m_repairCount, kRepairEffect, m_cloakEffectCount, &ShipCarcass::SetCloakEffect,
                              on);
}

int ShipCarcass::SetCloakEffect(int32_t on) {
    return SwitchShaderEffect(m_cloakEffectCount, kCloakEffect, m_repairCount, &ShipCarcass::SetRepairEffect,
                              on);
}

int ShipCarcass::SetBoostEffect(int32_t on) {
    // The count is kept even without a mesh, and only the change to or from 0 alters which engine
    // effect is chosen.
    m_boostCount = on ? m_boostCount + 1 : std::max(0, m_boostCount - 1);
    MeshObject* mesh = GetMesh();
    if (!mesh) return 1;
    if (m_boostCount != 0) {
        mesh->SetEngineFX("Booster.efx");
    } else {
        mesh->InitEngineFX();
    }
    // The engine effects were just set anew, so they are matched again to whether the ship is
    // shown.
    mesh->SetEffectsEnabled(IsShown());
    return 1;
}

// The auras (count; each: the name, the life left) and the particle systems (count; each: the file, the
// emitter's life left, the local position and rotation) attached to the mesh.
int ShipCarcass::SaveEffects(OutputStream& stream) {
    std::vector<AuraFX*> auras;
    std::vector<ParticleSystem*> particles;
    CollectEffects(auras, particles);
    // LoadEffects reads these fields in the same order, so both must change together. A failed
    // write does not stop the rest; it only turns the result to 0.
    int result = WriteInt32(stream, static_cast<int32_t>(auras.size()));
    for (AuraFX* aura : auras) {
        // The bare file name is stored because attaching the effect on load adds the prefix again.
        result &= EffectNameOf(*aura, EffectNodeNames::kAura).WriteToStream(stream);
        result &= WriteFloat(stream, aura->m_remainingLife);
    }
    result &= WriteInt32(stream, static_cast<int32_t>(particles.size()));
    for (ParticleSystem* system : particles) {
        result &= EffectNameOf(*system, EffectNodeNames::kBrokenEngine).WriteToStream(stream);
        result &= WriteFloat(stream, system->GetEmitterLife());
        result &= WriteVec3(stream, system->GetLocal().position);
        result &= WriteQuaternion(stream, system->GetLocal().rotation);
    }
    return result;
}

int ShipCarcass::LoadEffects(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // One by one: a count the stream cannot back ends at its first failed read.
    for (int32_t i = 0; i < count; ++i) {
        String name;
        float life = 0.0f;
        // A failed read ends the load, but the effects attached up to then stay on the mesh.
        if (!name.ReadFromStream(stream) || !ReadFloat(stream, life)) return 0;
        // The answer is ignored, so an aura that cannot be made does not stop the others.
        ApplyAuraFX(*this, name.Text(), life);
    }
    if (!ReadInt32(stream, count) || count < 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        String file;
        float life = 0.0f;
        Vec3 position;
        Quaternion rotation;
        // The whole record is read before the mesh or file is checked, so a skipped system leaves
        // the stream at the next one.
        if (!file.ReadFromStream(stream) || !ReadFloat(stream, life) || !ReadVec3(stream, position) ||
            !ReadQuaternion(stream, rotation))
            return 0;
        ParticleSystem2Properties params;
        MeshObject* mesh = GetMesh();
        if (mesh && ParticleSystem2Properties::Load(params, file.Text()))
            AttachParticles(*mesh, params, file.Text(), position, rotation, &life);
    }
    return 1;
}

// Adds to the lists without clearing them. SaveEffects writes their sizes as counts, so they may
// hold only nodes it can save.
void ShipCarcass::CollectEffects(std::vector<AuraFX*>& auras, std::vector<ParticleSystem*>& particles) {
    MeshObject* mesh = GetMesh();
    if (!mesh) return;
    std::vector<SceneNode*> nodes;
    mesh->CollectByNamePrefix(EffectNodeNames::kAura, nodes);
    for (SceneNode* node : nodes)
        if (auto* aura = dynamic_cast<AuraFX*>(node)) auras.push_back(aura);
    nodes.clear();
    mesh->CollectByNamePrefix(EffectNodeNames::kBrokenEngine, nodes);
    for (SceneNode* node : nodes)
        if (auto* system = dynamic_cast<ParticleSystem*>(node)) particles.push_back(system);
}
