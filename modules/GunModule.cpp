/*
 * Runs guns through bursts and reloads and turns the pilot's abilities into the numbers of a shot.
 * Update2 advances the timer and hands over to RunFireCycle, which aims, shoots and remembers the
 * direction. Aiming fills m_solutions and m_chosen, through LeadTarget for bullets and AimDirectly
 * for lasers, so the prediction must run before they are read. Shoot ends in FireShot, which
 * settles damage, spread and range for the projectile manager.
 */
#include "modules/GunModule.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "fx/ProjectileManager.h"
#include "render/MeshObject.h"
#include "render/SmallRoutines.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/CommandPort.h"
#include "world/PilotSkills.h"
#include "world/ShipCarcass.h"

namespace {

constexpr float kDegree = 0.017453292f;
constexpr float kSkillSpreadAngle = 0.2617994f;  // 15 degrees

struct NamedKind {
    const char* name;
    int32_t value;
};

constexpr NamedKind kDamageTypes[] = {
    {"", kDamageImpact}, {"IMPACT", kDamageImpact}, {"SPLASH", kDamageSplash}, {"LASER", kDamageLaser}};
constexpr NamedKind kGraphTypes[] = {{"", 0}, {"SMALL", 1}, {"BIG", 2}, {"PLASMA", 3}, {"LASER", 4}};

// Only a to z are folded to upper case, so a row has to be written in capitals to match.
template <size_t N>
void MatchKind(const String& text, const NamedKind (&table)[N], int32_t& target) {
    std::string name = text.Text();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const NamedKind& row : table) {
        if (name == row.name) {
            target = row.value;
            return;
        }
    }
}

// The perk and script function of a graph type's group; null for none.
struct WeaponPerk {
    const char* perk;
    const char* script;
};

const WeaponPerk* PerkOfGraphType(int32_t graphType) {
    static constexpr WeaponPerk kSmall{"F_Weapon_AC", "ImproveSmallGun"};
    static constexpr WeaponPerk kBig{"F_Weapon_HC", "ImproveBigGun"};
    static constexpr WeaponPerk kLaser{"F_Weapon_Laser", "ImproveLaser"};
    switch (graphType) {
        case 1:
            return &kSmall;
        case 2:
        case 3:
            return &kBig;
        case 4:
            return &kLaser;
        default:
            return nullptr;
    }
}

float Jitter(float r) {
    return r - 2.0f * r * static_cast<float>(Random::Next()) / 32767.0f;
}

}  // namespace

// LASER stands in both tables, so damage_type LASER without a graph key gives damage type 4 and
// graph type 4. SPLASH is only in the damage table and then leaves graphType as it was.
void ReadDamageAndGraphType(XML::XMLElement* element, int32_t& damageType, int32_t& graphType) {
    StoredString text;
    text.SetName(String("damage_type"));
    text.LoadFromXML(element);
    MatchKind(text.Get(), kDamageTypes, damageType);
    // A missing graph key leaves the damage text in place, which then picks the graph type.
    text.SetName(String("graph_type"));
    text.LoadFromXML(element);
    MatchKind(text.Get(), kGraphTypes, graphType);
}

BulletParams::BulletParams() {
    AddMember(damage, "damage");
    AddMember(bullet_length, "bullet_length");
    AddMember(speed, "speed");
    AddMember(sfx_index, "sfx_index");
}

int BulletParams::Save(OutputStream& stream) {
    const int result = VarStruct::Save(stream);
    WriteInt32(stream, damageType);
    WriteInt32(stream, graphType);
    return result;
}

int BulletParams::Load(InputStream& stream) {
    const int result = VarStruct::Load(stream);
    ReadInt32(stream, damageType);
    ReadInt32(stream, graphType);
    return result;
}

int BulletParams::OnParsed(XML::XMLElement* element) {
    ReadDamageAndGraphType(element, damageType, graphType);
    return 1;
}

// k counts the full steps of 5 points, and the factor falls in a straight line within a step. For
// x = 7, k is 1 and the result is 0.5 * (1 - 0.2) = 0.4. At x = 10 both k = 1 and k = 2 give 0.25,
// so rounding at the border causes no jump.
float SkillSpreadFactor(float x) {
    const int32_t k = static_cast<int32_t>(std::nearbyint(x - 0.5f)) / 5;
    return 1.0f / std::ldexp(1.0f, k) * (1.0f - (x - 5.0f * static_cast<float>(k)) / 10.0f);
}

// Two separately jittered copies are added, which doubles the length, so the result is good only
// as a direction. With v = (0, 0, 100) and a spread of 15 degrees, r1 is about 26.3; against the
// summed length of 200 that turns the aim by up to 7.5 degrees on one axis.
Vec3 ScatterAimOffset(const Vec3& v, float spread, float dispersion) {
    const float length = Vec3::Length(v);
    const float r1 = 2.0f * length * std::tan(spread / 2.0f);
    Vec3 p1 = v;
    p1.x += Jitter(r1);
    p1.y += Jitter(r1);
    p1.z += Jitter(r1);
    const float r2 = 2.0f * length * std::tan(dispersion / 2.0f);
    Vec3 p2 = v;
    p2.x += Jitter(r2);
    p2.y += Jitter(r2);
    p2.z += Jitter(r2);
    return p1 + p2;
}

GunModule::GunModule() {
    AddMember(rate_of_fire, "rate_of_fire");
    AddMember(burst_count, "burst_count");
    AddMember(m_shots, "");
    AddMember(m_lastAimDirection, "");
    AddMember(m_bonusArmed, "");
    AddMember(m_bonus, "");
}

GameObject* GunModule::GetLivePilot() const {
    ShipCarcass* ship = GetCarcass();
    return ship ? ship->pilot.Get() : nullptr;
}

float GunModule::GetMaxDistance() const {
    const float value = max_distance.Get();
    GameObject* pilot = GetLivePilot();
    if (!pilot) return value;
    if (PilotSkills::UsesScriptPerks()) {
        float result = value;
        PilotSkills::CallScript("ModifyGunMaxDistance", *pilot, &value, 1, &result, 1);
        return result;
    }
    return value * (PilotSkills::HasPerk(pilot, "Gun_Range") ? 1.25f : 1.0f);
}

// The script and the built-in perk exclude each other, as in GetMaxDistance. The value is in
// degrees, which FireShot turns into radians.
float GunModule::GetDispersion() const {
    const float value = dispersion.Get();
    GameObject* pilot = GetLivePilot();
    if (!pilot) return value;
    if (PilotSkills::UsesScriptPerks()) {
        float result = value;
        PilotSkills::CallScript("ModifyGunDispersion", *pilot, &value, 1, &result, 1);
        return result;
    }
    return value * (PilotSkills::HasPerk(pilot, "Gun_Dispersion") ? 0.0099999905f : 1.0f);
}

// rate_of_fire works as the time a whole burst takes, so a larger factor shortens it: 2 at a
// factor of 1.25 gives 1.6, and RunFireCycle spaces 4 shots 0.4 apart.
float GunModule::GetBurstTime() const {
    ShipCarcass* ship = GetCarcass();
    return ship ? rate_of_fire.Get() / ship->GetRateOfFireFactor() : rate_of_fire.Get();
}

float GunModule::ModifyDamage(float damage) {
    PilotSkills* skills = PilotSkills::Of(GetLivePilot());
    return skills ? skills->ModifyDamage(damage) : damage;
}

// The script takes and returns the pair in the order skill, damage. The built-in perk's 3 points
// act through the spread: skill 5 becomes 8, and SkillSpreadFactor drops from 0.5 to 0.35.
void GunModule::ApplyWeaponPerk(int32_t graphType, float& damage, float& skill) {
    const WeaponPerk* perk = PerkOfGraphType(graphType);
    GameObject* pilot = GetLivePilot();
    if (!perk || !pilot) return;
    if (PilotSkills::UsesScriptPerks()) {
        const float in[2] = {skill, damage};
        float out[2] = {skill, damage};
        PilotSkills::CallScript(perk->script, *pilot, in, 2, out, 2);
        skill = out[0];
        damage = out[1];
        return;
    }
    if (PilotSkills::HasPerk(pilot, perk->perk)) {
        skill += 3.0f;
        damage *= 1.1f;
    }
}

// The next FireShot uses the bonus up and also drops the skill spread for that shot, so even 0
// percent has an effect.
void GunModule::ArmNextShotBonus(float percent) {
    m_bonusArmed.Set(1);
    m_bonus.Set(percent);
}

// m_chosen is cleared first so that a failed prediction cannot leave an old solution in use. The
// earliest valid time from 0 up wins: times -2 and 3 choose index 1.
void GunModule::LeadTarget(float projectileSpeed) {
    m_chosen.Set(-1);
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!target) return;
    InterceptionInput in;
    in.shooterPosition = GetGunWorldPosition();
    if (MeshObject* mesh = target->GetMesh()) {
        in.targetPosition = mesh->GetWorldPosition();
    } else {
        LogError("The object %s has no mesh, but we try to get it's position\n", target->GetNameText());
    }
    in.targetVelocity = target->GetBodyVelocity();
    in.projectileSpeed = projectileSpeed;
    SolveInterception(in, m_solutions[0], m_solutions[1]);
    float best = FLT_MAX;
    for (int32_t i = 0; i < 2; ++i) {
        if (m_solutions[i].valid && m_solutions[i].time >= 0.0f && m_solutions[i].time < best) {
            best = m_solutions[i].time;
            m_chosen.Set(i);
        }
    }
    if (m_chosen.Get() >= 0) m_targetingActive.Set(1);
}

// Slot 0 is rebuilt so that nothing of an earlier prediction remains. The offset is measured
// between the centres but applied at the gun, so the aim runs parallel to the centre line.
void GunModule::AimDirectly() {
    m_chosen.Set(-1);
    BaseCarcass* hull = GetOwnerCarcass();
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!hull || !target) return;
    m_solutions[0] = AimSolution();
    m_solutions[0].offset = target->GetPosition() - hull->GetPosition();
    m_solutions[0].valid = 1;
    m_chosen.Set(0);
    m_targetingActive.Set(1);
}

void GunModule::FireShot(const AttachPoint& point, const Vec3& aimOffset, float damage, int32_t damageType,
                         int32_t graphType, int32_t sfxIndex, float speed, float skillFactor,
                         float dispersionFactor) {
    ShipCarcass* ship = GetCarcass();
    GameObject* pilot = GetLivePilot();
    if (!ship || !pilot) return;
    damage = ModifyDamage(damage);
    PilotSkills* skills = PilotSkills::Of(pilot);
    float skill = skills ? skills->GetGunnery() : 0.0f;
    ApplyWeaponPerk(graphType, damage, skill);
    float spread = 0.0f;
    if (m_bonusArmed.Get()) {
        damage *= 1.0f + m_bonus.Get() * 0.01f;
    } else {
        spread = SkillSpreadFactor(skill * skillFactor) * kSkillSpreadAngle;
    }
    m_bonusArmed.Set(0);
    const float dispersionAngle = GetDispersion() * kDegree * dispersionFactor;
    const Vec3 direction = Vec3::Normalized(ScatterAimOffset(aimOffset, spread, dispersionAngle));
    const float maxDistance = GetMaxDistance();
    // The increment is a percentage: a distance of 1000 with an increment of 20 reaches 1200.
    const float range =
        maxDistance / 100.0f * AIParameters::Current().m_kinematicGunsRangeIncrement + maxDistance;
    ProjectileManager* projectiles = ProjectileManager::Current();
    if (!projectiles) return;
    ShotPlacement mount;
    mount.target = point.node;
    mount.position = point.offset;
    mount.rotation = point.rotation;
    projectiles->CreateSFX(ship->GetUniqID(), mount, direction, damageType, damage, graphType, sfxIndex,
                           speed, range);
}

void GunModule::Update2(float dt) {
    WeaponModule::Update2(dt);
    if (dt == 0.0f || !m_targetingActive.Get()) return;
    auto* target = RTTI_cast<BaseCarcass>(m_target.Get());
    if (!m_target.Get() || (target && target->IsExplosionRunning())) return;
    ShipCarcass* ship = GetCarcass();
    // RunFireCycle divides by burst_count, so 0 has to stop here. The timer is advanced only past
    // these checks, so a burst or reload stands still while one fails.
    if (!ship || IsDeleted() || burst_count.Get() == 0) return;

    m_timer.Set(m_timer.Get() + dt);
    RunFireCycle(*ship);
}

// A call fires at most one shot. Idle falls through to firing, so a burst can open in the same
// call that finds its aim.
void GunModule::RunFireCycle(ShipCarcass& ship) {
    const float count = static_cast<float>(burst_count.Get());
    if (m_fireState == kIdle) {
        m_lastAimDirection.Set(Vec3::AxisZ);
        Vec3 offset;
        if (!AimFirstShot(offset)) return;
        m_aimOffset.Set(offset);
        m_fireState = kFiring;
        m_shots.Set(0);
        // The first shot leaves at once.
        m_timer.Set(GetBurstTime() / count);
    }
    if (m_fireState == kFiring) {
        if (m_shots.Get() < burst_count.Get()) {
            const float interval = GetBurstTime() / count;
            if (interval > m_timer.Get()) return;
            Vec3 offset;
            if (!AimNextShot(offset)) return;
            m_aimOffset.Set(offset);
            m_shots.Set(m_shots.Get() + 1);
            if (m_shots.Get() == 1 && m_targetMode == 1) {
                if (auto* port = RTTI_cast<BaseCarcass>(m_target.Get())) {
                    const CommandIShootYou command(ship.GetPilotID());
                    port->PostCommand(&command);
                }
            }
            const AttachPoint point = GetAttachPoint();
            // A shot refused by the line-of-fire check is still counted and timed, so the burst
            // moves on and does not stall.
            if (CheckLineOfFire(offset, point.GetWorldPosition())) Shoot(point, offset, 0);
            OnShotFired(ship);
            // Subtracting one interval keeps the excess: with shots 0.4 apart and the timer at
            // 0.5, 0.1 counts towards the next shot.
            m_timer.Set(m_timer.Get() - interval);
            return;
        }
        m_fireState = kReloading;
        m_timer.Set(0.0f);
        m_shots.Set(0);
    }
    if (m_fireState == kReloading && GetRechargeTime() < m_timer.Get()) {
        m_fireState = kIdle;
        m_timer.Set(0.0f);
        m_shots.Set(0);
    }
}

bool GunModule::AimFirstShot(Vec3& offset) {
    CalcPredictedPointToShoot();
    const int32_t chosen = m_chosen.Get();
    if (chosen < 0) return false;
    const Vec3 gun = GetGunWorldPosition();
    const Vec3 aimPoint = gun + m_solutions[chosen].offset;
    if (!CanShootAt(aimPoint)) return false;
    offset = aimPoint - gun;
    return true;
}

bool GunModule::AimNextShot(Vec3& offset) {
    CalcPredictedPointToShoot();
    const int32_t chosen = m_chosen.Get();
    if (chosen >= 0) {
        offset = m_solutions[chosen].offset;
        if (CanShootAt(GetGunWorldPosition() + offset)) return true;
    }
    // The burst goes on in the direction it had relative to the ship.
    Vec3 direction = Vec3::Normalized(m_lastAimDirection.Get());
    // The remembered direction is in the ship's frame, so the ship's present rotation takes it
    // back to the world; the transform is refreshed before that rotation is read. Until the
    // burst's first shot it is the Z axis. The gun must be fitted to a ship here.
    if (MeshObject* mesh = GetCarcass()->GetMesh()) {
        mesh->UpdateWorldTransform();
        Quaternion::RotateVector(mesh->GetWorldRotation(), direction);
    }
    offset = direction * GetMaxDistance();
    return true;
}

// The counterpart of the fallback in AimNextShot, relying on m_aimOffset being set before the
// call. If the ship turns 30 degrees before the next shot, the remembered direction turns with it.
void GunModule::OnShotFired(ShipCarcass& ship) {
    Vec3 local = m_aimOffset.Get();
    if (MeshObject* mesh = ship.GetMesh()) {
        mesh->UpdateWorldTransform();
        Quaternion::RotateVector(Quaternion::Inverse(mesh->GetWorldRotation()), local);
    }
    m_lastAimDirection.Set(local);
}

// The two types are plain integers outside the member list, so LoadState must read them in the
// order written here.
template <class Base>
int LaserGunOf<Base>::SaveState(OutputStream& stream) {
    int result = WeaponModule::SaveState(stream);
    result &= WriteInt32(stream, damageType);
    result &= WriteInt32(stream, graphType);
    return result;
}

template <class Base>
int LaserGunOf<Base>::LoadState(InputStream& stream) {
    int result = WeaponModule::LoadState(stream);
    result &= ReadInt32(stream, damageType);
    result &= ReadInt32(stream, graphType);
    return result;
}

template <class Base>
int LaserGunOf<Base>::OnParsed(XML::XMLElement* element) {
    if (!Base::OnParsed(element)) return 0;
    ReadDamageAndGraphType(element, damageType, graphType);
    return 1;
}

// The gunnery parameter multiplies the skill, not the angle: a value of 2 makes skill 5 count as
// 10 and halves the spread factor from 0.5 to 0.25.
template <class Base>
void LaserGunOf<Base>::Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t) {
    const AIParameters& parameters = AIParameters::Current();
    this->FireShot(point, aimOffset, damage.Get(), damageType, graphType, sfx_index.Get(), 0.0f,
                   parameters.m_laserGunneryParam, parameters.m_laserDispersion);
}

// The template bodies live in this source, so a further base for LaserGunOf needs its own
// instantiation here or its users fail to link.
template class LaserGunOf<BigGun>;
template class LaserGunOf<GKGun>;
