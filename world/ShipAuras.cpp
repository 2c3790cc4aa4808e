// Effects that special actions show on ships: timed auras and fire particles at the mesh's fire points.
#include <vector>

#include "core/InternedString.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Transform.h"
#include "fx/AuraFX.h"
#include "fx/ParticleSystem.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/ShipCarcass.h"

int ShipCarcass::ApplyAuraFX(ShipCarcass& ship, const char* name, float lifetime) {
    MeshObject* mesh = ship.GetMesh();
    if (!mesh || !name || !*name) return 0;
    AuraFXProperties properties;
    AuraFXProperties::Load(properties, name);
    auto* aura = new AuraFX();
    AuraFX::Init(aura, properties, ship.GetRadius() * 0.5f);
    aura->m_remainingLife = lifetime;
    if (lifetime <= 0.0f)
        LogWarning("WARNING: ShipCarcass::ApplyAuraFX: effect '%s' with <= life_time(%f)!\n", name, lifetime);
    String nodeName;
    nodeName.Format("AURAFX@%s", name);
    aura->SetName(nodeName.Text());
    aura->AttachTo(mesh, Transform::InheritPosition);
    return 1;
}

int ShipCarcass::ApplyFireParticles(const char* name, ShipCarcass& ship, float time) {
    MeshObject* mesh = ship.GetMesh();
    if (!mesh || !name || !*name) return 0;
    String file;
    file.Format("%s.pst", name);
    String nodeName;
    nodeName.Format("BROCKENENGINE@%s", file.Text());
    std::vector<RefPoint*> points;
    ship.GetRefpoints(InternedString("FIRE"), points);
    for (RefPoint* point : points) {
        const Transform place = point->GetTransform();
        Vec3 direction = Vec3::AxisZ;
        Quaternion::RotateVector(place.rotation, direction);
        ParticleSystem* system =
            CreateParticleSystem(direction, place.position, file.Text(), mesh, Transform::InheritFull);
        if (!system) return 0;
        system->SetName(nodeName.Text());
    }
    return 1;
}
