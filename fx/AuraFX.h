#pragma once
// Auras: a glowing shell around a node, a scene node of kind 9. Until the visual effects are built this
// stand-in keeps its properties' file name and size and draws nothing. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "render/SceneNode.h"

struct AuraFXProperties {
    String file;
    // Records the load from "data/pfx/" (the stand-in reads nothing); 1.
    static int32_t Load(AuraFXProperties& properties, const char* file);
};

class AuraFX : public SceneNode {
public:
    AuraFX() { SetKind(kKindAura); }
    // Takes the properties and the size; 1.
    static int32_t Init(AuraFX* aura, const AuraFXProperties& properties, float size);
    const AuraFXProperties& GetProperties() const { return m_properties; }
    float GetSize() const { return m_size; }

private:
    AuraFXProperties m_properties;
    float m_size = 0.0f;
};
