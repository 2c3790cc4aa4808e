/*
 * Keeps a light record in step with its scene node and passes it to the device on demand. A change
 * of the node refreshes the record and raises two flags, the light's own and the light manager's;
 * Apply later writes the record and lowers the light's flag. A light without a device slot keeps
 * its flag raised, which is how the manager finds it when it hands out slots. The constructor and
 * destructor also keep the manager's count of enabled lights, and the strength methods supply the
 * numbers by which lights are compared.
 */
#include "render/Light.h"

#include <cmath>

#include "core/Root.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/LightManager.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"

namespace {

// Null while there is no current scene root, so each caller tests the result before using it.
LightManager* Lights() {
    SceneRoot* root = SceneRoot::Current();
    return root ? &root->GetLightManager() : nullptr;
}

RenderVector ToRender(const Vec3& v) {
    return {v.x, v.y, v.z};
}

uint32_t TypeColor(int32_t type) {
    switch (type) {
        case Light::kPoint:
            return 0xffff0000;
        case Light::kSpot:
            return 0xffffff00;
        default:
            return 0xff0000ff;
    }
}

}  // namespace

void SetLightDefaults(LightRecord& record) {
    // Clearing the whole record first gives the fields not named below, such as the position, a
    // defined value.
    record = {};
    record.type = Light::kDirectional;
    record.direction = {0.0f, 0.0f, 1.0f};
    record.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    record.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    record.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    record.range = 1000000.0f;
    record.falloff = 1.0f;
    record.innerCone = 1.5707964f;
    record.outerCone = 1.5707964f;
    record.attenuation0 = 0.0f;
    record.attenuation1 = 1.0f;
    record.attenuation2 = 0.0f;
}

Light::Light(const LightRecord& record) : LayerObject(LAYER_LIGHT), m_record(record) {
    SetKind(kKindLight);
    SetBoundSphere(5.0f, Vec3::Zero);
    // Slot assignment skips unchanged lights, so a new light must start out changed to be
    // considered at all.
    m_changed = 1;
    LightManager* lights = Lights();
    if (lights) lights->m_changed = 1;
    if (!m_enabled && lights) ++lights->m_enabledCount;
    m_enabled = 1;
}

Light::~Light() {
    LightManager* lights = Lights();
    // The device is switched off directly here, because Apply would send the whole record again
    // for a light that is going away.
    if (m_deviceSlot >= 0) {
        if (m_enabled) {
            Engine3D* engine = Root::GetEngine3D();
            if (RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr)
                device->EnableLight(m_deviceSlot, 0);
        }
        // The slot is given up even when the light is off: the table must not keep a deleted light.
        if (lights) lights->ReleaseSlot(m_deviceSlot, this);
    }
    if (m_enabled) {
        if (lights) {
            --lights->m_enabledCount;
            lights->m_changed = 1;
        }
        m_changed = 1;
    }
    m_enabled = 0;
}

void Light::MarkChanged() {
    m_changed = 1;
    if (LightManager* lights = Lights()) lights->m_changed = 1;
}

// Position and direction in the record are overwritten from the node's world transform, so values
// written there by hand last only until the next call.
void Light::OnInvalidate(int32_t flags) {
    m_record.position = ToRender(GetWorldPosition());
    m_record.direction = ToRender(Quaternion::GetDirection(GetWorldRotation()));
    MarkChanged();
}

void Light::Apply() {
    // Returning early leaves m_changed set, here and when there is no device, so the pending write
    // is made by a later call instead of being lost.
    if (!m_changed || m_deviceSlot < 0) return;
    Engine3D* engine = Root::GetEngine3D();
    RenderDevice* device = engine ? engine->GetRenderDevice() : nullptr;
    if (!device) return;
    device->SetLight(m_deviceSlot, m_record);
    device->EnableLight(m_deviceSlot, m_enabled != 0);
    m_changed = 0;
}

void Light::OnDeviceLost() {
    SetDeviceResourcesValid(0);
}

void Light::OnDeviceReset() {
    SetDeviceResourcesValid(1);
    // A light without a slot has nothing on the device to restore.
    if (m_deviceSlot >= 0) MarkChanged();
}

void Light::Render(float frameFraction) {
    DrawDebug(frameFraction);
}

// With radius 5 the base corners lie at +-5 in the local XY plane and the apex at Z = 10. The axis
// lines are 3.5 long: X green, Y red, Z blue.
void Light::DebugDraw(int32_t flags, const Matrix4& matrix) {
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return;
    const float r = GetLocalBound().bound.radius;
    const uint32_t color = TypeColor(m_record.type);
    const Vec3 apex = Vec3TransformCoord({0.0f, 0.0f, 2.0f * r}, matrix);
    const Vec3 base[4] = {Vec3TransformCoord({-r, r, 0.0f}, matrix), Vec3TransformCoord({r, r, 0.0f}, matrix),
                          Vec3TransformCoord({r, -r, 0.0f}, matrix),
                          Vec3TransformCoord({-r, -r, 0.0f}, matrix)};
    for (int i = 0; i < 4; ++i) {
        // The modulo joins the fourth corner to the first and closes the square.
        engine->AddDebugLine(base[i], base[(i + 1) % 4], color, color);
        engine->AddDebugLine(base[i], apex, color, color);
    }
    const Vec3 origin = Vec3TransformCoord(Vec3::Zero, matrix);
    const float length = 0.7f * r;
    const Vec3 tips[3] = {{length, 0.0f, 0.0f}, {0.0f, length, 0.0f}, {0.0f, 0.0f, length}};
    const uint32_t axisColors[3] = {0xff00ff00, 0xffff0000, 0xff0000ff};
    for (int i = 0; i < 3; ++i)
        engine->AddDebugLine(origin, Vec3TransformCoord(tips[i], matrix), axisColors[i], axisColors[i]);
}

float Light::StrengthAt(SceneNode& node) {
    // SceneNode and LayerObject are separate bases of a mesh, so getting from one to the other
    // takes a dynamic_cast, which gives null when the node is no layer object.
    const LayerObject* object = dynamic_cast<LayerObject*>(&node);
    if (node.GetKind() != kKindMesh || !object || !object->GetVisibleMark()) return -1.0f;
    const float nodeRadius = node.GetLocalBound().bound.radius;
    // The node's radius is added so that a mesh counts as reached when the light touches its edge
    // and not just its centre.
    const float reach = m_record.range + nodeRadius;
    const Vec3 lightPosition = GetWorldPosition();
    const Vec3 nodePosition = node.GetWorldPosition();
    const float distance = Vec3::Length(nodePosition - lightPosition);
    switch (m_record.type) {
        case kPoint:
            // Falls linearly: range 90 and node radius 10 give a reach of 100, so a distance of 25
            // yields 0.75. At exactly the reach the result is already -1.
            return reach > distance ? (reach - distance) / reach : -1.0f;
        case kSpot: {
            const Vec3 axis = Quaternion::GetDirection(GetWorldRotation());
            // The offset to the node is split into a signed distance along the axis and, below,
            // the distance from the axis at that point.
            const float along = Vec3::Dot(nodePosition - lightPosition, axis);
            if (reach < along) return -1.0f;
            const float offAxis = Vec3::Length(nodePosition - (lightPosition + axis * along));
            const float allowed = nodeRadius + std::sin(m_record.outerCone) * along;
            if (offAxis > allowed) return -1.0f;
            return ((reach - distance) / reach) * ((allowed - offAxis) / allowed);
        }
        case kDirectional:
            return 1.0f;
        default:
            return -1.0f;
    }
}

float Light::Influence(SceneNode& node, const Vec3& direction) {
    const float strength = StrengthAt(node);
    // The -1 marker becomes 0 so that an unreached mesh adds nothing to a sum of weights instead
    // of lowering it.
    if (strength == -1.0f) return 0.0f;
    const Vec3 toNode = Vec3::Normalized(node.GetWorldPosition() - GetWorldPosition());
    // Maps the cosine from -1..1 to 0..1: a strength of 0.75 at right angles to the direction
    // gives 0.375, and against it 0.
    return strength * ((Vec3::Dot(toNode, direction) + 1.0f) * 0.5f);
}

float Light::CameraWeight() {
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    if (!camera) return 0.0f;
    const float d2 = Vec3::LengthSquared(camera->GetWorldPosition() - GetWorldPosition());
    // A fixed value stands in here for a division by nearly zero. Otherwise a radius of 5 at
    // distance 10 gives 10 / 100 = 0.1.
    if (d2 < 1e-7f) return 3.0f;
    return 2.0f * GetLocalBound().bound.radius / d2;
}
