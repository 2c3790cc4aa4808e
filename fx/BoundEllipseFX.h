#pragma once
// The glowing bound ellipse around a mesh (a shield's outline), a scene node of kind 10. Until the visual
// effects are built this stand-in holds the enabled switch that the meshes write and what the environment
// editor's test initialises it with. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "core/Vec3.h"
#include "render/SceneNode.h"

struct BoundEllipseFXProperties {
    String file;
    // Records the load from "data/pfx/" (the stand-in reads nothing); 1.
    static int32_t Load(BoundEllipseFXProperties& properties, const char* file);
};

class BoundEllipseFX : public SceneNode {
public:
    BoundEllipseFX() { SetKind(kKindBoundEllipse); }
    // Takes the properties and the ellipse's radii; 1.
    static int32_t Init(BoundEllipseFX* effect, const BoundEllipseFXProperties& properties,
                        const Vec3& radii);
    const Vec3& GetRadii() const { return m_radii; }

    int32_t m_enabled = 1;

private:
    BoundEllipseFXProperties m_properties;
    Vec3 m_radii;
};
