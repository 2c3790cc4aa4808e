/*
 * Adds a destination and an entry point to a hull, and starts glows on hulls. Update2 and
 * GetEntryPoint both call LoadEntryPoint until it has succeeded once. The point is kept in local
 * form and converted at each request, so it follows the mesh as that moves.
 */
#include "world/Portal.h"

#include "core/Quaternion.h"
#include "core/Stream.h"
#include "fx/PortalGlow.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/GamePointer.h"
#include "world/ScriptParam.h"

Portal::Portal() = default;

int Portal::SaveState(OutputStream& stream) {
    // The destination precedes the hull's data in all four methods, so saving and loading must
    // change together.
    m_destination.WriteToStream(stream);
    return SpaceCarcass::SaveState(stream);
}

int Portal::LoadState(InputStream& stream) {
    m_destination.ReadFromStream(stream);
    return SpaceCarcass::LoadState(stream);
}

int Portal::MinimalSaveState(OutputStream& stream) {
    m_destination.WriteToStream(stream);
    return SpaceCarcass::MinimalSaveState(stream);
}

int Portal::MinimalLoadState(InputStream& stream) {
    m_destination.ReadFromStream(stream);
    return SpaceCarcass::MinimalLoadState(stream);
}

void Portal::Update2(float dt) {
    if (!m_entryLoaded) LoadEntryPoint();
    SpaceCarcass::Update2(dt);
}

int Portal::LoadEntryPoint() {
    MeshObject* mesh = GetMesh();
    RefPoint* point = mesh ? mesh->FindRefPointByType(RefPointType::Get(RefPointType::PORTALIN)) : nullptr;
    if (!point) return 0;
    m_refpointFound = 1;
    // The point's text names a global function, looked up as such: the text is never run as script.
    ScriptParam call(1, point->m_name.Text(), 0);
    call.Execute();
    call.GetVector3(1, m_localEntryPoint);
    m_entryLoaded = 1;
    return 1;
}

Vec3 Portal::GetEntryPoint() {
    if (!m_entryLoaded) LoadEntryPoint();
    MeshObject* mesh = GetMesh();
    if (!mesh) return GetPosition();
    // Brings the world transform up to date before its parts are read below.
    mesh->UpdateWorldTransform();
    Vec3 point = m_localEntryPoint;
    if (mesh->WorldHasScale()) {
        const Vec3& scale = mesh->GetWorldScale();
        // Scaling comes before turning, along the mesh's own axes: (1, 0, 2) under a scale of (2,
        // 1, 1) becomes (2, 0, 2), which is then rotated and moved.
        point = {point.x * scale.x, point.y * scale.y, point.z * scale.z};
    }
    Quaternion::RotateVector(mesh->GetWorldRotation(), point);
    const Vec3& at = mesh->GetWorldPosition();
    return {point.x + at.x, point.y + at.y, point.z + at.z};
}

namespace {

// The hull a glow hangs on, held by a counted pointer; the glow gives it back through Release.
class HullGlowOwner final : public PortalGlowOwner {
public:
    // Takes the name at the start, so GetOwnerName needs no living hull.
    explicit HullGlowOwner(BaseCarcass& hull) : m_hull(&hull), m_name(hull.GetNameText()) {}
    int32_t IsGone() const override { return m_hull.Read() ? 0 : 1; }
    SceneNode* GetMeshNode() const override {
        auto* hull = m_hull.GetAs<BaseCarcass>();
        return hull ? hull->GetMesh() : nullptr;
    }
    const char* GetOwnerName() const override { return m_name.Text(); }
    void FlagDeleted() override {
        if (GameObject* hull = m_hull.Get()) hull->DeleteThis();
    }
    // The owner deletes itself, so it must be created with new and not used after this call.
    void Release() override { delete this; }

private:
    GamePointer m_hull;
    String m_name;
};

}  // namespace

int32_t StartPortalGlow(BaseCarcass& hull, float openTime, const char* systemName, const char* spinSystemName,
                        float startDelay) {
    new PortalGlow(new HullGlowOwner(hull), openTime, systemName, spinSystemName, startDelay);
    return 1;
}
