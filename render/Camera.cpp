/*
 * Turns the camera node's placement into a view matrix and a world-space frustum, and converts
 * between world, screen and pixel coordinates. Render stores the view matrix for the interpolated
 * frame and loads it into Engine3D; WorldToScreen later reads that stored matrix, so it reflects
 * the last matrix Render built. The frustum is built on demand: OnInvalidate marks it stale and
 * GetFrustum rebuilds it at the next query. Projection, far plane and back buffer size come from
 * Engine3D, which is looked up through Root at each call.
 */
#include "render/Camera.h"

#include <cmath>

#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderKernel.h"

namespace {

// (x, y, z, 1) times the matrix: x and y divided by w (when not 0), then to screen coordinates.
int32_t ProjectToScreen(const Vec3& point, const Matrix4& matrix, Vec3& out) {
    Vec4 r = Vec4::MulMatrix4({point.x, point.y, point.z, 1.0f}, matrix);
    // A w of 0 would divide by zero, so x and y then stay undivided.
    if (r.w != 0.0f) {
        r.x /= r.w;
        r.y /= r.w;
    }
    const int32_t inside = r.x >= -1.0f && r.x <= 1.0f && r.y >= -1.0f && r.y <= 1.0f && r.z >= 0.0f;
    // Maps -1..1 to 0..1 and turns y over: device y 1 becomes screen 0, and -1 becomes 1.
    out = {(r.x + 1.0f) * 0.5f, (r.y - 1.0f) * -0.5f, r.z};
    return inside;
}

Matrix4 Projection() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetProjection() : Matrix4{};
}

}  // namespace

Camera::Camera() : LayerObject(LAYER_CAMERA) {
    SetKind(kKindCamera);
    SetBoundSphere(0.5f, Vec3::Zero);
    SetName("Generic Camera");
}

Camera::~Camera() = default;

void Camera::OnInvalidate(int32_t flags) {
    m_frustumStale = 1;
}

void Camera::DebugDraw(int32_t flags, const Matrix4& matrix) {
    SceneNode::DebugDraw(flags, matrix);
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return;
    const float r = engine->GetFarPlane();
    // Half the far plane's width is its distance times the tangent of the half angle: distance 100
    // at 45 degrees gives 100.
    const float w = r * std::tan(engine->GetHalfFovX());
    const float h = r * std::tan(engine->GetHalfFovY());
    const Vec3 origin = Vec3TransformCoord(Vec3::Zero, matrix);
    const Vec3 corners[4] = {Vec3TransformCoord({-w, h, r}, matrix), Vec3TransformCoord({w, h, r}, matrix),
                             Vec3TransformCoord({w, -h, r}, matrix), Vec3TransformCoord({-w, -h, r}, matrix)};
    for (const Vec3& corner : corners) engine->AddDebugLine(origin, corner, 0xffffffff, 0xffdddddd);
    for (int i = 0; i < 4; ++i)
        engine->AddDebugLine(corners[i], corners[(i + 1) % 4], 0xffdddddd, 0xffdddddd);
}

void Camera::Render(float frameFraction) {
    DrawDebug(frameFraction);
    // The stored matrix still fits a camera at rest, so neither it nor the engine's copy is
    // renewed.
    if (IsUnchangedForWholeUpdate()) return;
    m_viewMatrix = Matrix4::InverseRigid(GetInterpolatedWorldMatrix(frameFraction));
    if (Engine3D* engine = Root::GetEngine3D()) engine->SetViewMatrix(m_viewMatrix);
}

const ViewFrustum& Camera::GetFrustum() {
    if (m_frustumStale) {
        if (Engine3D* engine = Root::GetEngine3D()) m_frustum.CopyFrom(engine->GetViewFrustum());
        ViewFrustum::Transform(m_frustum, UpdateWorldTransform());
        m_frustumStale = 0;
    }
    return m_frustum;
}

int32_t Camera::IsSphereInView(Camera& camera, const Vec3& centre, float radius) {
    return !camera.GetFrustum().IsSphereOutside(centre, radius);
}

int32_t Camera::WorldToScreen(const Vec3& point, Camera& camera, Vec3& out) {
    return ProjectToScreen(point, Matrix4::Multiply(camera.m_viewMatrix, Projection()), out);
}

void Camera::ScreenToWorldDirection(Vec3& out, Camera& camera, float x, float y) {
    const Matrix4 projection = Projection();
    // Undoes the projection's scale at view depth 1: with At(0, 0) equal to 1, x = 1 and y = 0
    // give (1, 0, 1), 45 degrees to the side.
    out = {x / projection.At(0, 0), y / projection.At(1, 1), 1.0f};
    Vec3::Normalize(out);
    Vec3::MulMatrix4Rotation(out, camera.GetWorldMatrix());
}

void Camera::FrustumFromScreenRect(Camera& camera, const float a[2], const float b[2], ViewFrustum& out,
                                   float distance) {
    if (distance <= 0.0f) {
        Engine3D* engine = Root::GetEngine3D();
        distance = engine ? engine->GetFarPlane() : 0.0f;
    }
    // A rectangle without width or height still needs four distinct sides.
    const float dx = a[0] == b[0] ? 0.001f : 0.0f;
    const float dy = a[1] == b[1] ? 0.001f : 0.0f;
    const float screen[4][2] = {{b[0], b[1]}, {b[0], a[1] + dy}, {a[0] + dx, b[1]}, {a[0] + dx, a[1] + dy}};
    const Vec3 forward = Quaternion::GetDirection(camera.GetWorldRotation());
    const Vec3 apex = camera.GetWorldPosition();
    Vec3 ends[4];
    for (int i = 0; i < 4; ++i) {
        Vec3 direction;
        ScreenToWorldDirection(direction, camera, screen[i][0], screen[i][1]);
        // Dividing by the cosine to the view axis puts the four ends on one plane at the view
        // depth: a ray 60 degrees off has the dot product 0.5 and runs twice the distance.
        ends[i] = apex + direction * (distance / Vec3::Dot(direction, forward));
    }
    ViewFrustum::FromPoints(out, apex, ends[0], ends[2], ends[1], ends[3], 0.0f);
}

int32_t ProjectViewPoint(const Vec3& viewPoint, Vec3& out) {
    return ProjectToScreen(viewPoint, Projection(), out);
}

void ScaleToScreenPixels(Vec3& point) {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    // Without a kernel the point stays in screen coordinates.
    if (!kernel) return;
    point.x *= static_cast<float>(static_cast<uint32_t>(kernel->GetBackBufferWidth()));
    point.y *= static_cast<float>(static_cast<uint32_t>(kernel->GetBackBufferHeight()));
}

float ProjectedPixelSize(float size, float depth) {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    if (!kernel) return 0.0f;
    Vec3 screen;
    ProjectViewPoint({size, 0.0f, depth}, screen);
    return static_cast<float>(static_cast<uint32_t>(kernel->GetBackBufferWidth())) * screen.x / screen.z *
           engine->GetAspect();
}
