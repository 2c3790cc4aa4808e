#pragma once
// The world as shots see it: a shot's path cast against the live, collidable hulls (the firing ship left
// out) and a hit's damage applied to the hull it met, with the firing object recorded as the hit's source.
// The damage kind arrives in the slot the shots call "owner". InstallWorldAnswers sets one as the projectile
// manager's shot world. Main thread only.
#include "fx/ProjectileManager.h"
#include "world/CollisionInfo.h"

class ShipShotWorld : public ShotWorld {
public:
    // The nearest hull along the segment; the radius is not used (the hulls' ray test has none).
    int32_t CastShot(const Vec3& from, const Vec3& to, float radius, const UniqID& excluded,
                     ShotHit& hit) override;
    // The attacker looked up by id (absent once it is gone) becomes the hit's source; the damage goes to the
    // hull of the hit record, unless it was deleted meanwhile.
    void Damage(ShotHit& hit, const UniqID& attacker, float damage, int32_t owner,
                const Vec3& direction) override;

private:
    // The record of the last cast's hit, handed back with its damage.
    CollisionInfo m_hit;
};
