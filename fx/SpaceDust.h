#pragma once
// The drifting dust around the camera, a scene node of kind 12 that the world attaches to its camera. Until
// the visual effects are built this stand-in keeps its three start values and draws nothing. Main thread
// only.
#include "render/SceneNode.h"

class SpaceDust : public SceneNode {
public:
    SpaceDust() { SetKind(kKindSpaceDust); }
    // The dust's extent, density and drift values as the world starts it (5.0, 0.6, 1.1).
    void Init(float extent, float density, float drift) {
        m_extent = extent;
        m_density = density;
        m_drift = drift;
    }
    float GetExtent() const { return m_extent; }
    float GetDensity() const { return m_density; }
    float GetDrift() const { return m_drift; }

private:
    float m_extent = 0.0f;
    float m_density = 0.0f;
    float m_drift = 0.0f;
};
