#include "render/SceneRoot.h"

#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/RenderDevice.h"

SceneRoot* SceneRoot::s_current = nullptr;

SceneRoot::SceneRoot() : m_worldNode(new SceneNode()), m_camera(std::make_unique<Camera>()) {
    SetBoundSphere(0.5f, Vec3::Zero);
    m_worldNode->AttachTo(this, Transform::InheritFull);
    m_camera->SetName("Camera 1");
    m_activeCamera = m_camera.get();
    s_current = this;
}

SceneRoot::~SceneRoot() {
    m_destroying = 1;
    m_activeCamera = nullptr;
    m_camera.reset();
    // The world node and the other children go with the node part, while this is still the current root
    // being destroyed: nodes kept by their parents are then only detached.
    ReleaseChildren(this, 0);
    if (s_current == this) s_current = nullptr;
}

int32_t SceneRoot::GetActiveCameraPosition(Vec3& out) const {
    if (!m_activeCamera) return 0;
    out = m_activeCamera->GetWorldPosition();
    return 1;
}

void SceneRoot::SetActiveCameraPosition(const Vec3& position) {
    if (m_activeCamera) m_activeCamera->SetPosition(position);
}

int32_t SceneRoot::OnDeviceLost() {
    return 1;
}

int32_t SceneRoot::OnDeviceRestored() {
    Engine3D* engine = Engine3D::Get();
    if (RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr)
        device->SetAmbient(m_ambientColor);
    m_lightManager.MarkAllChanged();
    return 1;
}
