#pragma once
// The glowing bound ellipse around a mesh (a shield's outline), a scene node of kind 10. Until the visual
// effects are built this stand-in holds only the enabled switch that the meshes write. Main thread only.
#include <cstdint>

#include "render/SceneNode.h"

class BoundEllipseFX : public SceneNode {
public:
    BoundEllipseFX() { SetKind(kKindBoundEllipse); }

    int32_t m_enabled = 1;
};
