/*
 * Answers where a scene point lands on the screen and whether it can be seen there. Culling and
 * projection use the camera that is drawing the scene, while the occlusion test casts a ray
 * through the mesh layer towards the active camera. The scene root, layer manager and kernel are
 * looked up on each call, and a missing one gives a fixed fallback result.
 */
#include "render/SpriteProjection.h"

#include "core/Root.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/RenderKernel.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"

namespace {

class SpriteNode : public SceneNode {
public:
    explicit SpriteNode(SceneNode** owner) : m_owner(owner) { SetKind(kKindScreenSprite); }
    ~SpriteNode() override {
        // The node writes through this pointer when it dies, so the owner's variable must outlive
        // the node or the pointer must be null.
        if (m_owner) *m_owner = nullptr;
    }

private:
    SceneNode** m_owner;
};

Camera* ViewCamera() {
    SceneRoot* root = SceneRoot::Current();
    return root ? root->GetCameraInUse() : nullptr;
}

RenderKernel* Kernel() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetKernel() : nullptr;
}

}  // namespace

SceneNode* MakeSpriteNode(SceneNode** owner) {
    return new SpriteNode(owner);
}

Vec3 WorldPositionAt(SceneNode& node, float frameFraction) {
    const Matrix4& matrix = node.GetInterpolatedWorldMatrix(frameFraction);
    return {matrix.At(3, 0), matrix.At(3, 1), matrix.At(3, 2)};
}

int32_t IsOutsideView(const Vec3& point) {
    Camera* camera = ViewCamera();
    return !camera || camera->GetFrustum().IsPointOutside(point);
}

int32_t IsPointVisible(const Vec3& point, float radius) {
    // The player's camera, even while an alternate one draws the scene.
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    if (!camera) return 1;
    const ViewFrustum& frustum = camera->GetFrustum();
    if (frustum.IsPointOutside(point)) return 0;
    const Vec3 delta = camera->GetWorldPosition() - point;
    // A camera exactly at the point leaves no direction to cast along, and the point counts as
    // hidden.
    if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return 0;
    // Points from the object to the camera: with the camera at the origin, the point at (0, 0, 10)
    // and radius 2, the ray starts at (0, 0, 8) and runs along -Z.
    const Vec3 direction = Vec3::Normalized(delta);
    // The ray leaves from the object's surface, so that the object does not hide itself.
    const Vec3 start = point + direction * radius;
    LayerManager* layers = Root::GetLayerManager();
    Layer* meshes = layers ? layers->GetLayer(LAYER_ALLMESHOBJECTS) : nullptr;
    if (!meshes) return 1;
    LayerIterator walk(meshes);
    while (LayerObject* member = walk.Next()) {
        auto* mesh = dynamic_cast<MeshObject*>(member);
        if (!mesh || !mesh->GetVisibleMark()) continue;
        if (frustum.IsSphereOutside(mesh->GetWorldPosition(), mesh->GetLocalBound().bound.radius)) continue;
        // A result of -1 means a miss; the first mesh hit settles the answer.
        if (mesh->RayIntersectSpheres(start, direction, 0, nullptr, 1.0f) != -1.0f) return 0;
    }
    return 1;
}

int32_t ProjectToPixels(const Vec3& point, Vec3& out) {
    Camera* camera = ViewCamera();
    if (!camera) return 0;
    Camera::WorldToScreen(point, *camera, out);
    ScaleToScreenPixels(out);
    return 1;
}

float RenderTargetWidth() {
    RenderKernel* kernel = Kernel();
    // Callers that divide by the size must handle the 0 themselves.
    return kernel ? static_cast<float>(kernel->GetBackBufferWidth()) : 0.0f;
}

float RenderTargetHeight() {
    RenderKernel* kernel = Kernel();
    return kernel ? static_cast<float>(kernel->GetBackBufferHeight()) : 0.0f;
}
