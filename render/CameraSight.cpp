// Camera::IsPointInSight: whether a mesh stands between a world point and the scene's active camera. Kept
// apart from Camera.cpp because it asks the meshes.
#include "core/Root.h"
#include "core/Sphere.h"
#include "render/Camera.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/SceneRoot.h"

// Casts a ray from the point towards the active camera and answers 0 at the first mesh it hits. No
// active camera or a point outside the frustum also gives 0, while a missing mesh layer gives 1,
// as nothing can block.
int32_t Camera::IsPointInSight(const Vec3& point) {
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    if (!camera) return 0;
    const ViewFrustum& frustum = camera->GetFrustum();
    if (frustum.IsPointOutside(point)) return 0;
    const Vec3 toCamera = Vec3::Normalized(camera->GetWorldPosition() - point);
    LayerManager* layers = Root::GetLayerManager();
    Layer* meshes = layers ? layers->GetLayer(LAYER_ALLMESHOBJECTS) : nullptr;
    if (!meshes) return 1;
    LayerIterator walk(meshes);
    while (LayerObject* member = walk.Next()) {
        auto* mesh = dynamic_cast<MeshObject*>(member);
        if (!mesh || !mesh->GetVisibleMark() || !mesh->m_enabled) continue;
        Sphere sphere;
        mesh->GetWorldBoundingSphere(sphere);
        // The two bounding sphere tests come before the geometry test so that it runs just for
        // meshes the ray may meet; -1 means a miss.
        if (frustum.IsSphereOutside(sphere.centre, sphere.radius)) continue;
        if (RayIntersectSphere(point, sphere, toCamera) == -1.0f) continue;
        if (mesh->RayIntersectGeometry(point, toCamera, 0) != -1.0f) return 0;
    }
    return 1;
}
