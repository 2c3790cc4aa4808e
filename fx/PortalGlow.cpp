/*
 * Runs the show as a small state machine: Update2 adds up the elapsed time and, at each change of
 * phase, makes, respins or deletes glow meshes and starts the count again from zero. The pieces
 * hang under the owner's node or the world node, so each update first checks through DropGoneOwner
 * that an owner it was given is still there. When the show ends, or the owner or node is missing,
 * the object tags itself, and its destructor gives back whatever it still holds.
 */
#include "fx/PortalGlow.h"

#include <cmath>

#include "core/Root.h"
#include "core/Transform.h"
#include "fx/ExplosionFX.h"
#include "fx/FlashFX.h"
#include "fx/ParticleSystem.h"
#include "fx/WatchedNode.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/SceneRoot.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kPortalGlowHalfPi = 1.57079637f;

// A constant turn about the forward axis, in degrees per second.
void Spin(SceneNode* node, float degreesPerSecond) {
    if (node)
        node->SetConstantMotion(
            Transform::Make(Vec3::Zero, Quaternion::FromAxisAngle(Vec3::AxisZ, degreesPerSecond * kDegrees)));
}

void Scale(SceneNode* node, float s) {
    if (node) node->SetScale({s, s, s});
}

}  // namespace

PortalGlow::PortalGlow(PortalGlowOwner* owner, float openTime, const char* systemName,
                       const char* spinSystemName, float startDelay)
    : LayerObject(LAYER_OBJECTS),
      m_owner(owner),
      m_hasOwner(owner != nullptr),
      m_systemName(systemName ? systemName : ""),
      m_spinSystemName(spinSystemName ? spinSystemName : ""),
      m_startDelay(startDelay),
      m_openTime(openTime) {
    if (owner) {
        m_parent = owner->GetMeshNode();
    } else if (SceneRoot* root = SceneRoot::Current()) {
        m_parent = root->GetWorldNode();
    }
    // m_hasOwner stays set here, so the next update sees a lost owner and tags the glow.
    if (!m_parent) ReleaseOwner();
}

PortalGlow::~PortalGlow() {
    DeleteWatched(m_glow1);
    DeleteWatched(m_glow2);
    DeleteWatched(m_glow3);
    ReleaseOwner();
}

void PortalGlow::ReleaseOwner() {
    // The pointer is cleared after the release, so a later call, such as the destructor's, gives
    // nothing back twice.
    if (m_owner) m_owner->Release();
    m_owner = nullptr;
}

int32_t PortalGlow::DropGoneOwner() {
    // A glow made without an owner has none to lose and goes on; the flag tells it from one whose
    // pointer was cleared.
    if (!m_hasOwner || (m_owner && !m_owner->IsGone())) return 0;
    ReleaseOwner();
    SetTag(1);
    return 1;
}

void PortalGlow::ReleaseGoneOwners() {
    LayerManager* layers = Root::GetLayerManager();
    Layer* objects = layers ? layers->GetLayer(LAYER_OBJECTS) : nullptr;
    if (!objects) return;
    LayerIterator walk(objects);
    while (LayerObject* object = walk.Next())
        if (auto* glow = dynamic_cast<PortalGlow*>(object)) glow->DropGoneOwner();
}

void PortalGlow::Update2(float dt) {
    m_elapsed += dt;
    if (DropGoneOwner()) return;
    if (!m_parent) {
        SetTag(1);
        return;
    }
    switch (m_phase) {
        case kWaiting: {
            if (!(m_startDelay < m_elapsed)) return;
            // Time beyond the delay is dropped: with a delay of 0.5 and 0.52 elapsed, the open
            // time still counts from 0.
            m_elapsed = 0.0f;
            m_phase = kOpen;
            MeshObject** glows[3] = {&m_glow1, &m_glow2, &m_glow3};
            const char* names[3] = {"portalglow1", "portalglow2", "portalglow3"};
            const float spins[3] = {10.0f, -10.0f, -10.0f};
            for (int32_t i = 0; i < 3; ++i) {
                auto* mesh = new Watched<MeshObject>(names[i]);
                mesh->Watch(glows[i]);
                // The glow deletes these meshes itself, so the parent must not own them.
                mesh->SetOwnedByParent(0);
                mesh->SetPosition(m_offset);
                mesh->SetRotation(m_rotation);
                mesh->AttachTo(m_parent, Transform::InheritFull);
                Spin(mesh, spins[i]);
                *glows[i] = mesh;
            }
            Vec3 at = m_offset;
            // The flash is placed in world space, while the meshes and particle systems keep the
            // offset local to the parent.
            Transform::Apply(at, m_parent->UpdateWorldTransform());
            CreateFlashFX(at, "PortalOn.flsh",
                          m_parent->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius);
            Vec3 forward = Vec3::AxisZ;
            Quaternion::RotateVector(m_rotation, forward);
            CreateParticleSystem(forward, m_offset, m_systemName.Text(), m_parent, Transform::InheritFull);
            Spin(CreateParticleSystem(forward, m_offset, m_spinSystemName.Text(), m_parent,
                                      Transform::InheritFull),
                 -40.0f);
            return;
        }
        case kOpen:
            if (!(m_openTime < m_elapsed)) return;
            m_elapsed = 0.0f;
            m_phase = kClosing;
            Spin(m_glow3, 90.0f);
            DeleteWatched(m_glow1);
            return;
        case kClosing: {
            // Both sizes start at 1 and reach 0 after one second, by different curves: at 0.5 the
            // inner glow is at 0.5 and the other at 1 - cos(45 degrees), about 0.29.
            if (m_elapsed < 1.0f) {
                Scale(m_glow3, 1.0f - m_elapsed);
                Scale(m_glow2, 1.0f - std::cos((1.0f - m_elapsed) * kPortalGlowHalfPi));
                return;
            }
            m_phase = kDone;
            m_elapsed = 0.0f;
            DeleteWatched(m_glow3);
            DeleteWatched(m_glow2);
            // The placeholder a script made for a free-standing glow goes with it; a real portal stays.
            String name(m_owner ? m_owner->GetOwnerName() : "");
            // Lower case makes the test below accept the name in any mix of cases.
            name.MakeLower();
            if (m_owner && !m_owner->IsGone() && name.EqualsText("null")) {
                m_owner->FlagDeleted();
                ReleaseOwner();
            }
            SetTag(1);
            return;
        }
        default:
            return;
    }
}
