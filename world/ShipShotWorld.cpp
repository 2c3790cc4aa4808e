/*
 * Answers a shot's cast from the collision manager and later turns the same hit into damage. The
 * two steps share m_hit: a successful cast points hit.record at it, so a hit must be damaged
 * before the next cast overwrites it.
 */
#include "world/ShipShotWorld.h"

#include "core/Root.h"
#include "world/BaseCarcass.h"
#include "world/CollisionManager.h"
#include "world/GameObject.h"

int32_t ShipShotWorld::CastShot(const Vec3& from, const Vec3& to, float, const UniqID& excluded,
                                ShotHit& hit) {
    CollisionManager* collisions = Root::GetCollisionManager();
    // A nonzero result counts as no hit here, and then the caller's hit stays untouched.
    if (!collisions || collisions->RayCastNearest(m_hit, from, to - from, excluded.Get())) return 0;
    hit.fraction = m_hit.fraction;
    hit.distance = m_hit.distance;
    hit.worldHitPoint = m_hit.worldHitPoint;
    hit.hasLocalHitPoint = m_hit.GetLocalHitPoint(hit.localHitPoint);
    hit.hitNode = m_hit.hitNode;
    hit.record = &m_hit;
    return 1;
}

void ShipShotWorld::Damage(ShotHit& hit, const UniqID& attacker, float damage, int32_t owner,
                           const Vec3& direction) {
    auto* info = static_cast<CollisionInfo*>(hit.record);
    if (!info || !info->hitHull || info->hitHull->IsDeleted()) return;
    info->source = FindGameObjectByUID(attacker);
    BaseCarcass* target = info->hitHull;
    target->ApplyDamage(damage, owner, direction, info, nullptr);
    // A second call with the same hit now returns at the check above.
    hit.record = nullptr;
}
