#include "render/SceneRoot.h"

SceneRoot* SceneRoot::s_current = nullptr;

SceneRoot::SceneRoot() {
    s_current = this;
}

SceneRoot::~SceneRoot() {
    if (s_current == this) s_current = nullptr;
}

int32_t SceneRoot::GetActiveCameraPosition(Vec3& out) const {
    if (!m_hasActiveCamera) return 0;
    out = m_activeCameraPosition;
    return 1;
}

void SceneRoot::SetActiveCameraPosition(const Vec3& position) {
    m_activeCameraPosition = position;
    m_hasActiveCamera = 1;
}
