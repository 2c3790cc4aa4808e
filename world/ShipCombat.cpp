// The ship in a fight: its damage pipeline, shield hits, cached perk modifiers, poison, the reaction to
// being attacked, the rate of fire and jamming power.
#include <algorithm>

#include "core/Random.h"
#include "fx/Shield.h"
#include "render/MeshObject.h"
#include "world/CollisionInfo.h"
#include "world/CommandPort.h"
#include "world/PilotSkills.h"
#include "world/RocketCarcass.h"
#include "world/ShipCarcass.h"
#include "world/ShipSystems.h"
#include "world/WorldHooks.h"

namespace {

constexpr int32_t kCollisionKind = 2;
constexpr int32_t kPoisonKind = 3;
constexpr int32_t kLaserKind = 4;
constexpr int32_t kLaserDissipatorClassID = 46;
constexpr int32_t kJammerModuleClassID = 39;
constexpr float kShieldHitDuration = 1.0f;

// The pilot behind the hit: the pilot of the ship that fired. Rockets name no pilot yet.
GameObject* AttackingPilot(const CollisionInfo* hit) {
    if (!hit || !hit->source || hit->source->IsDeleted()) return nullptr;
    if (auto* ship = RTTI_cast<ShipCarcass>(hit->source)) return ship->pilot.Get();
    return nullptr;
}

float CriticalHit(GameObject& attacker, float damage) {
    if (PilotSkills::UsesScriptPerks()) {
        float out[2] = {0.0f, 0.0f};
        PilotSkills::CallScript("UpgradeDamageToCriticalHit", attacker, &damage, 1, out, 2);
        return static_cast<int32_t>(out[0]) != 0 ? out[1] : damage;
    }
    float chance = 1.0f;
    if (PilotSkills::HasPerk(&attacker, "Criticals_1")) chance = 6.0f;
    if (PilotSkills::HasPerk(&attacker, "Criticals_2")) chance += 5.0f;
    if (PilotSkills::HasPerk(&attacker, "Criticals_3")) chance += 5.0f;
    const int r = Random::Next() % 100;
    return chance > static_cast<float>(r) ? damage * 5.0f : damage;
}

float HardToKill(GameObject& pilot, float damage) {
    if (PilotSkills::UsesScriptPerks()) {
        float out = damage;
        PilotSkills::CallScript("ReduceDamageIfPilotIsHardToKill", pilot, &damage, 1, &out, 1);
        return out;
    }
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

// ---- Damage

float ShipCarcass::ApplyDamage(float damage, int32_t kind, const Vec3& direction, const CollisionInfo* hit,
                               GameObject*) {
    WorldHooks& hooks = WorldHooks::Get();
    const float full = m_hitPoints.Get();
    const int32_t aboveHalf = m_currentHitPoints.Get() > 0.5f * full;
    const int32_t aboveFifth = m_currentHitPoints.Get() > full / 5.0f;
    SetMarkerTime(3.0f);
    const int32_t playerShip = hooks.IsPlayerShip(*this);
    if (playerShip && hooks.IsInfiniteEnergyCheatOn()) damage = 0.0f;
    if (IsInvulnerable()) damage = 0.0f;

    if (GameObject* attacker = AttackingPilot(hit)) damage = CriticalHit(*attacker, damage);
    if (kind == kLaserKind)
        ForEachSystemModule(*this, kLaserDissipatorClassID, [&](const ModuleParameters& m) {
            damage *= 1.0f - 0.01f * m.GetDamageReduceRatio();
        });
    GameObject* own = pilot.Get();
    if (own) {
        damage = hooks.FilterDamageBySpecialAction(*own, damage);
        damage = HardToKill(*own, damage);
    }

    const float maximum = GetMaxEnergy();
    if (energy.Get() > maximum) energy.Set(maximum);
    if (energy.Get() > maximum * 0.05f) ShowShieldHit(damage, kind, direction, hit);

    GameObject* hullPilot = playerShip ? own : nullptr;
    if (kind == kPoisonKind) {
        BaseCarcass::ApplyDamage(damage, kind, direction, hit, hullPilot);
    } else if (GetEnergy() <= damage) {
        const float rest = damage - energy.Get();
        energy.Set(0.0f);
        BaseCarcass::ApplyDamage(rest, kind, direction, hit, hullPilot);
        if (m_currentHitPoints.Get() == 0.0f && hit) {
            if (m_killExperiencePending.Get()) {
                auto* attacker =
                    hit->source && !hit->source->IsDeleted() ? RTTI_cast<ShipCarcass>(hit->source) : nullptr;
                if (attacker && attacker->pilot.Get() && hooks.AwardKillExperience(*this, *attacker))
                    m_killExperiencePending.Set(0);
            }
            return 0.0f;
        }
    } else {
        RecordAttack(hit);
        energy.Set(energy.Get() - damage);
    }

    if (playerShip) hooks.OnPlayerShipDamaged(*this, aboveHalf, aboveFifth);
    return m_currentHitPoints.Get();
}

int ShipCarcass::ShowShieldHit(float, int32_t kind, const Vec3& direction, const CollisionInfo* hit) {
    Vec3 point;
    if (kind == kCollisionKind) {
        point = GetPosition() - direction * (2.0f * GetRadius());
    } else if (hit) {
        point = hit->worldHitPoint;
    } else {
        return 0;
    }
    if (MeshObject* mesh = GetMesh())
        Shield::ShowHit(mesh, new Shield(), point, direction, kShieldHitDuration);
    return 1;
}

int ShipCarcass::PostCommand(const Command* command) {
    if (!m_enabled.Get() || IsDeleted()) return 0;
    if (!command) return 1;
    if (GameObject* own = GetPilot(); own && WorldHooks::Get().OfferCommandToPilot(*own, *command)) return 1;
    if (command->GetKind() == kCommandIShootYou || command->GetKind() == kCommandIBombardYou)
        return WorldHooks::Get().ReactToAttack(*this, *command);
    if (command->GetKind() & kOwnCommandKinds) return 1;
    // A kind only the fitted modules take (the hangar notification) goes to each module that takes it.
    return PostToModules(*this, *command);
}

// ---- Pilot modifiers

float ShipCarcass::GetRateOfFireFactor() {
    GameObject* live = pilot.Get();
    if (!live) return 1.0f;
    float bonus = m_reservedFireRate.Get() + m_rateOfFireBonus;
    if (PilotSkills* skills = PilotSkills::Of(live)) bonus = skills->ModifyFireRate(bonus);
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
    static const float kStart[3] = {1.0f, 0.75f, 0.8f};
    const PerkStep* steps[3] = {kSpeed, kShield, kSteering};
    float factor = kStart[cell];
    for (int32_t i = 0; i < 6; ++i) {
        const PerkStep& step = steps[cell][i];
        if (!PilotSkills::HasPerk(&live, step.perk)) continue;
        factor = step.set ? step.value : factor + step.value;
    }
    if (cell == 2 && PilotSkills::HasPerk(&live, "Lone_Wolf")) {
        if (WorldHooks::Get().IsFlyingAlone(live)) factor += 0.2f;
    }
    return factor;
}

float ShipCarcass::ModifyByPerks(int32_t cell, float x) {
    float* c = m_perkCache[cell];  // last input, last result, lifetime
    if (!WorldHooks::Get().IsGamePaused() && c[2] > 0.0f && x == c[0]) return c[1];
    GameObject* live = pilot.Get();
    if (!live) return x;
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
    c[2] = cell == 2 ? r * 5.0f + 5.0f : r * 6.0f + 2.0f;
    return result;
}

// ---- Poison and jamming

void ShipCarcass::ApplyPoison(ShipCarcass& ship, const float poison[3]) {
    ship.m_poison[0] = poison[1];
    ship.m_poison[1] = poison[2];
}

float ShipCarcass::GetJammerPower(ShipCarcass& ship) {
    float largest = 0.0f;
    float sum = 0.0f;
    ForEachSystemModule(ship, kJammerModuleClassID, [&](const ModuleParameters& m) {
        const float power = m.GetJammerPower();
        largest = std::max(largest, power);
        sum += power;
    });
    return (largest + sum) * 0.5f;
}

// ---- Counted effects

int ShipCarcass::SetRepairEffect(int32_t on) {
    m_repairCount += on ? 1 : -1;
    return 1;
}

int ShipCarcass::SetCloakEffect(int32_t on) {
    m_cloakEffectCount += on ? 1 : -1;
    return 1;
}

int ShipCarcass::SetBoostEffect(int32_t on) {
    m_boostCount += on ? 1 : -1;
    MeshObject* mesh = GetMesh();
    if (!mesh) return 1;
    if (m_boostCount != 0) {
        mesh->SetEngineFX("Booster.efx");
    } else {
        mesh->InitEngineFX();
    }
    mesh->SetEffectsEnabled(IsShown());
    return 1;
}
