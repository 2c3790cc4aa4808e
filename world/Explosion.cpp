/*
 * Deals splash damage and then removes its own object. Init must run before Detonate, since the
 * blast reads the centre, radius, power and source stored there. Damage lands inside Detonate
 * itself; the later update only deletes.
 */
#include "world/Explosion.h"

#include <algorithm>

#include "core/EngineList.h"
#include "core/Root.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/CollisionManager.h"

namespace {

// Hulls whose position lies this close to the centre (squared) take nothing.
constexpr float kDeadCentreSquared = 0.01f;

}  // namespace

Explosion::Explosion() {
    AddMember(m_centre, "");
    AddMember(m_radius, "");
    AddMember(m_power, "");
}

int Explosion::Init(GameObject* source, const Vec3& centre, float radius, float power) {
    GenerateUniqID();
    m_source.Set(source);
    m_centre.Set(centre);
    m_radius.Set(std::min(radius, AIParameters::Current().m_splashDamageMaxRadius));
    m_power.Set(power);
    return 1;
}

int Explosion::Detonate() {
    Blast();
    return 1;
}

void Explosion::Blast() {
    CollisionManager* collisions = Root::GetCollisionManager();
    if (!collisions) return;
    // A power of 70 gives 10 a pass, and 70 in all to a hull found by each pass.
    const float share = m_power.Get() / static_cast<float>(kPasses);
    EngineList found;
    for (int32_t pass = 0; pass < kPasses; ++pass) {
        collisions->GetObjectsInSphere(found, m_centre.Get(), m_radius.Get());
        for (int i = 0; i < found.Count(); ++i) {
            auto* hull = static_cast<BaseCarcass*>(found.GetAt(i));
            Vec3 d = hull->GetPosition() - m_centre.Get();
            // Also keeps Normalize from a zero-length vector, which has no direction: a hull 0.05
            // away gives 0.0025 and is skipped.
            if (Vec3::LengthSquared(d) < kDeadCentreSquared) continue;
            hull->ApplyDamageSimple(share, Vec3::Normalize(d), m_source.Get());
        }
        found.Clear();
    }
}

void Explosion::Update2(float) {
    if (IsFinished() && !IsDeleted()) DeleteThis();
}
