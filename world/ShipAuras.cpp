// Timed auras that special actions and saved ships hang around a ship.
#include "core/Log.h"
#include "core/Transform.h"
#include "fx/AuraFX.h"
#include "render/MeshObject.h"
#include "world/ClassTable.h"
#include "world/ShipCarcass.h"

int ShipCarcass::ApplyAuraFX(ShipCarcass& ship, const char* name, float lifetime) {
    MeshObject* mesh = ship.GetMesh();
    if (!mesh || !name || !*name) return 0;
    AuraFXProperties properties;
    AuraFXProperties::Load(properties, name);
    auto* aura = new AuraFX();
    // An aura of no quads (an action without an aura asks for ".afx") shows nothing, and would never
    // count down its life: nothing is attached, and the ship has taken what it was given.
    if (!AuraFX::Init(aura, properties, ship.GetBoundingRadius() * 0.5f)) {
        delete aura;
        return 1;
    }
    aura->m_remainingLife = lifetime;
    if (lifetime <= 0.0f)
        LogWarning("WARNING: ShipCarcass::ApplyAuraFX: effect '%s' with <= life_time(%f)!\n", name, lifetime);
    String nodeName;
    nodeName.Format("%s@%s", EffectNodeNames::kAura, name);
    aura->SetName(nodeName.Text());
    aura->AttachTo(mesh, Transform::InheritPosition);
    return 1;
}
