#pragma once
// Guns: bursts of shots at the weapon's target, a reload between bursts, and the pilot's skill and perks
// turned into damage, spread and range. Bullet guns lead their target and fire projectiles described by
// their BulletParams; laser guns aim straight at it and fire rays (speed 0). The shots themselves belong to
// the projectile manager of the running world, which carries them, tests them for hits and applies their
// damage; the firer is named by its ship's id and the damage kind travels with the shot. Main thread only.
#include <cstdint>

#include "modules/WeaponModule.h"

// Damage kinds a shot may carry (bits).
constexpr int32_t kDamageImpact = 1;
constexpr int32_t kDamageSplash = 2;
constexpr int32_t kDamageLaser = 4;

// Reads "damage_type" and then "graph_type" from the element: a missing graph key falls back on the damage
// text. A text that matches no row keeps the value.
void ReadDamageAndGraphType(XML::XMLElement* element, int32_t& damageType, int32_t& graphType);

// What one bullet is: read from the gun's child element "BulletParams".
class BulletParams : public VarStruct {
public:
    BulletParams();
    // The members, then the damage type and the graph type; the result is the members'.
    int Save(OutputStream& stream) override;
    int Load(InputStream& stream) override;
    int OnParsed(XML::XMLElement* element) override;

    StoredFloat damage;
    StoredFloat bullet_length;
    StoredFloat speed;
    StoredInt sfx_index;
    int32_t damageType = kDamageImpact;
    int32_t graphType = 1;
};

// 1 at skill 0, 0.5 at 5, halving every further 5 points.
float SkillSpreadFactor(float skill);
// The aim offset jittered on each axis by the spread and the dispersion angles (engine generator).
Vec3 ScatterAimOffset(const Vec3& aimOffset, float spread, float dispersion);

class GunModule : public WeaponModule {
public:
    static constexpr int32_t kClassID = 16;

    GunModule();
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }

    // The fire cycle.
    void Update2(float dt) override;
    // With the pilot's range and dispersion perks.
    float GetMaxDistance() const override;
    float GetDispersion() const override;
    int IsReady() const override { return 1; }

    virtual float GetDamage() const = 0;
    // rate_of_fire through the ship's rate-of-fire factor.
    float GetBurstTime() const;
    // The pilot's damage modifier (unchanged without a live pilot).
    float ModifyDamage(float damage);
    // The perk of the graph type's group on damage and skill.
    void ApplyWeaponPerk(int32_t graphType, float& damage, float& skill);
    // Arms the next shot's damage bonus (percent).
    void ArmNextShotBonus(float percent);

    StoredFloat rate_of_fire;
    StoredInt burst_count;

protected:
    // The live pilot of the ship the gun is fitted to; null without one.
    GameObject* GetLivePilot() const;
    // Both shot kinds: damage, skill spread and scatter, then the shot to the projectile manager.
    void FireShot(const AttachPoint& point, const Vec3& aimOffset, float damage, int32_t damageType,
                  int32_t graphType, int32_t sfxIndex, float speed, float skillFactor,
                  float dispersionFactor);
    // Lead aiming with the projectile speed.
    void LeadTarget(float projectileSpeed);
    // Straight at the target from the hull's centre.
    void AimDirectly();
    // The burst cycle of guns and turrets: idle until the first shot may leave, burst_count shots
    // GetBurstTime() apart (the first at once, the target told of the attack with it), then a reload of
    // GetRechargeTime(). The ship is the gun's own.
    void RunFireCycle(ShipCarcass& ship);
    // The aim offset from the gun point of a burst's first shot; false: no burst starts yet.
    virtual bool AimFirstShot(Vec3& offset);
    // The aim offset of the burst's next shot; false: the shot waits. A gun that lost its aim fires on in
    // the direction the burst had relative to the ship.
    virtual bool AimNextShot(Vec3& offset);
    // After each shot: the gun remembers the shot's direction relative to the ship.
    virtual void OnShotFired(ShipCarcass& ship);

    StoredInt m_shots;
    StoredVector m_lastAimDirection;
    StoredBool m_bonusArmed;
    StoredFloat m_bonus;
};

// The guns that fire BulletParams bullets with lead.
template <class Base>
class BulletGun : public Base {
public:
    BulletGun() { this->AddMember(bulletParams, "BulletParams"); }
    float GetDamage() const override { return bulletParams.damage.Get(); }
    void CalcPredictedPointToShoot() override { this->LeadTarget(bulletParams.speed.Get()); }
    void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t) override {
        this->FireShot(point, aimOffset, bulletParams.damage.Get(), bulletParams.damageType,
                       bulletParams.graphType, bulletParams.sfx_index.Get(), bulletParams.speed.Get(), 1.0f,
                       1.0f);
    }

    BulletParams bulletParams;
};

// The laser guns: damage and configuration of their own, damage and graph type from their element.
template <class Base>
class LaserGunOf : public Base {
public:
    LaserGunOf() {
        this->AddMember(damage, "damage");
        this->AddMember(sfx_index, "sfx_index");
    }
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    int OnParsed(XML::XMLElement* element) override;
    float GetDamage() const override { return damage.Get(); }
    void CalcPredictedPointToShoot() override { this->AimDirectly(); }
    void Shoot(const AttachPoint& point, const Vec3& aimOffset, int32_t) override;

    StoredFloat damage;
    StoredInt sfx_index;
    int32_t damageType = kDamageImpact;
    // Set even when the element names no row.
    int32_t graphType = 0;
};

class BigGun : public GunModule {
public:
    static constexpr int32_t kClassID = 17;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int HasOwnMesh() const override { return 1; }
};

class GKGun : public GunModule {
public:
    static constexpr int32_t kClassID = 22;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    int HasOwnMesh() const override { return 1; }
};

class SmallGun : public BulletGun<GunModule> {
public:
    static constexpr int32_t kClassID = 18;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class SimpleBigGun : public BulletGun<BigGun> {
public:
    static constexpr int32_t kClassID = 19;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LaserGun : public LaserGunOf<BigGun> {
public:
    static constexpr int32_t kClassID = 20;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class CommonGK : public BulletGun<GKGun> {
public:
    static constexpr int32_t kClassID = 23;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};

class LaserGK : public LaserGunOf<GKGun> {
public:
    static constexpr int32_t kClassID = 24;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
};
