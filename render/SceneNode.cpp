#include "render/SceneNode.h"

#include <algorithm>
#include <cstring>

#include "render/DebugShapes.h"
#include "render/SceneRoot.h"

namespace {

// One game update is a thirtieth of a second: a constant motion is given per second.
constexpr float kMotionStep = 0.033333335f;

Vec3 MultiplyComponents(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

SceneNode::SceneNode() {
    Invalidate(kInvalidatePosition);
    Invalidate(kInvalidateRotation);
    SetScale(Vec3::One);
}

SceneNode::~SceneNode() {
    ReleaseChildren(this, 0);
    if (m_parent) Detach(m_parent, this);
}

void SceneNode::SetPosition(const Vec3& position) {
    m_local.position = position;
    Invalidate(kInvalidatePosition);
}

void SceneNode::SetRotation(const Quaternion& rotation) {
    m_local.rotation = rotation;
    Invalidate(kInvalidateRotation);
}

void SceneNode::SetScale(const Vec3& scale) {
    m_local.SetScale(scale);
    Invalidate(kInvalidateScale);
}

void SceneNode::Translate(const Vec3& offset) {
    m_local.position += offset;
    Invalidate(kInvalidatePosition);
}

void SceneNode::Pitch(float angle) {
    Quaternion::MulInPlace(m_local.rotation, Quaternion::FromAxisAngle(QuatToXAxis(m_local.rotation), angle));
    Invalidate(kInvalidateRotation);
}

void SceneNode::SetConstantMotion(const Transform& motion) {
    m_motion = std::make_unique<Transform>(Transform::Interpolate(Transform::Identity, motion, kMotionStep));
}

void SceneNode::SetOwnedByParent(int32_t owned) {
    if (owned)
        m_flags |= kOwnedByParent;
    else
        m_flags &= ~kOwnedByParent;
}

void SceneNode::SetInheritFactor(float factor) {
    m_inheritFactor = factor;
    Invalidate(kInvalidatePosition);
}

void SceneNode::SetBoundSphere(float radius, const Vec3& centre) {
    m_localBound.bound.radius = radius;
    m_localBound.bound.centre = centre;
    InvalidateAncestorBounds();
}

SceneNode* SceneNode::GetChild(int32_t index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

Transform SceneNode::ComposeWithParent(const Transform& parent) const {
    return Transform::Compose(parent, m_local, m_inheritMode, m_inheritFactor);
}

const Vec3& SceneNode::GetWorldPosition() {
    if (!(m_flags & kWorldPositionValid)) {
        if (m_parent)
            m_world.position = Transform::ComposePosition(m_parent->UpdateWorldTransform(), m_local,
                                                          m_inheritMode, m_inheritFactor);
        else
            m_world.position = m_local.position;
        m_flags |= kWorldPositionValid;
    }
    return m_world.position;
}

const Quaternion& SceneNode::GetWorldRotation() {
    if (!(m_flags & kWorldRotationValid)) {
        if (m_parent)
            m_world.rotation =
                Transform::ComposeRotation(m_parent->UpdateWorldTransform(), m_local, m_inheritMode);
        else
            m_world.rotation = m_local.rotation;
        m_flags |= kWorldRotationValid;
    }
    return m_world.rotation;
}

const Vec3& SceneNode::GetWorldScale() {
    if (!(m_flags & kWorldScaleValid)) {
        if (m_parent)
            m_world.SetScale(
                Transform::ComposeScale(m_parent->UpdateWorldTransform(), m_local, m_inheritMode));
        else
            m_world.SetScale(m_local.EffectiveScale());
        m_flags |= kWorldScaleValid;
    }
    return m_world.scale;
}

int32_t SceneNode::WorldHasScale() {
    GetWorldScale();
    return m_world.hasScale;
}

const Transform& SceneNode::UpdateWorldTransform() {
    if (!(m_flags & kWorldTransformValid)) {
        GetWorldPosition();
        GetWorldRotation();
        GetWorldScale();
        m_flags |= kWorldTransformValid;
    }
    return m_world;
}

const Matrix4& SceneNode::GetWorldMatrix() {
    if (!(m_flags & kWorldMatrixValid)) {
        m_worldMatrix = Transform::ToMatrix(UpdateWorldTransform());
        m_flags |= kWorldMatrixValid;
    }
    return m_worldMatrix;
}

const Transform& SceneNode::GetPrevWorldTransform() {
    if (!(m_flags & kPrevValid)) {
        m_prevWorld = UpdateWorldTransform();
        m_flags |= kPrevValid;
    }
    return m_prevWorld;
}

const Matrix4& SceneNode::GetInterpolatedWorldMatrix(float frameFraction) {
    float t = frameFraction;
    if (m_unchangedSinceUpdateStart || m_noUpdateYet) t = 1.0f;
    if ((m_flags & kInterpolatedValid) && t == m_interpolationKey) return m_interpolatedMatrix;
    m_interpolationKey = t;
    m_flags |= kInterpolatedValid;
    if (t >= 1.0f) {
        m_interpolatedMatrix = GetWorldMatrix();
    } else if (t > 0.0f) {
        const Transform& previous = GetPrevWorldTransform();
        m_interpolatedMatrix =
            Transform::ToMatrix(Transform::Interpolate(previous, UpdateWorldTransform(), t));
    } else {
        m_interpolatedMatrix = Transform::ToMatrix(GetPrevWorldTransform());
    }
    return m_interpolatedMatrix;
}

void SceneNode::GetWorldBoundingSphere(Sphere& out) {
    // Culling asks every node every frame: a node that did not move keeps its sphere. Derived classes write
    // the local bound directly, so the sphere it was built from is compared too.
    const Sphere& local = m_localBound.bound;
    if (!(m_flags & kWorldBoundValid) || local.radius != m_worldBoundSource.radius ||
        !Vec3::NearlyEqual(local.centre, m_worldBoundSource.centre, 0.0f)) {
        m_worldBoundSource = local;
        m_worldBound = local;
        Sphere::Transform(m_worldBound, UpdateWorldTransform());
        m_flags |= kWorldBoundValid;
    }
    out = m_worldBound;
}

const Sphere& SceneNode::GetSubtreeBoundingSphere(int32_t kind) {
    if (kind == m_subtreeSphereKind) return m_subtreeSphere;
    if (m_kind == kind) {
        GetWorldBoundingSphere(m_subtreeSphere);
    } else {
        m_subtreeSphere.radius = 0.0f;
        m_subtreeSphere.centre = GetWorldPosition();
    }
    for (SceneNode* child : m_children)
        if (child->m_kind == kind) IncludeSphere(child->GetSubtreeBoundingSphere(kind), m_subtreeSphere);
    m_subtreeSphereKind = kind;
    return m_subtreeSphere;
}

void SceneNode::Invalidate(int32_t flags) {
    m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldBoundValid);
    if (flags) {
        m_flags &= ~(kWorldTransformValid | kInterpolatedValid | kWorldMatrixValid);
        m_unchangedSinceUpdateStart = 0;
        m_unchangedForWholeUpdate = 0;
    }
    m_subtreeSphereKind = -1;
    if (m_parent) m_parent->InvalidateAncestorBounds();
    OnInvalidate(flags);
    if ((flags & kInvalidateRederivePrev) && m_parent) {
        m_flags |= kPrevValid;
        m_prevWorld = ComposeWithParent(m_parent->GetPrevWorldTransform());
    }
    for (SceneNode* child : m_children) child->Invalidate(flags | kInvalidatePosition);
}

void SceneNode::InvalidateAncestorBounds() {
    // A node without a cached sphere is not part of any ancestor's cached sphere either (building an
    // ancestor's sphere caches it in every included node, and every reset walks up), so the walk can stop
    // there: invalidating a subtree then costs one step per node, not one per node and level.
    for (SceneNode* node = this; node; node = node->m_parent) {
        if (node->m_subtreeSphereKind == -1 && node != this) break;
        node->m_subtreeSphereKind = -1;
    }
}

void SceneNode::AttachTo(SceneNode* parent, int32_t inheritMode) {
    // A node under itself would make every walk of the tree endless.
    for (SceneNode* ancestor = parent; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == this) return;
    if (m_parent) Detach(m_parent, this);
    m_inheritMode = inheritMode;
    if (!parent) return;
    if (std::find(parent->m_children.begin(), parent->m_children.end(), this) == parent->m_children.end())
        parent->m_children.push_back(this);
    m_parent = parent;
    Invalidate(parent->m_unchangedSinceUpdateStart ? kInvalidateMoved : kInvalidateAttachedMoving);
    GetPrevWorldTransform();
}

int32_t SceneNode::Detach(SceneNode* parent, SceneNode* child) {
    if (!parent || !child) return 0;
    auto& children = parent->m_children;
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return 0;
    parent->RemoveChildAt(static_cast<size_t>(it - children.begin()));
    return 1;
}

void SceneNode::RemoveChildAt(size_t index) {
    SceneNode* child = m_children[index];
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->m_kind == m_subtreeSphereKind) InvalidateAncestorBounds();
    child->m_parent = nullptr;
    child->Invalidate(kInvalidateDetached);
}

void SceneNode::ReleaseChildren(SceneNode* node, int32_t deleteAll) {
    if (!node) return;
    SceneRoot* root = SceneRoot::Current();
    SceneNode* worldNode = root ? root->GetWorldNode() : nullptr;
    const bool keepInWorld = root && node != root && node != worldNode && worldNode && !root->IsDestroying();
    while (!node->m_children.empty()) {
        SceneNode* child = node->m_children.front();
        if ((child->m_flags & kOwnedByParent) || deleteAll) {
            node->RemoveChildAt(0);
            delete child;
            continue;
        }
        const Transform world = child->UpdateWorldTransform();
        node->RemoveChildAt(0);
        if (keepInWorld) child->AttachTo(worldNode, Transform::InheritFull);
        child->m_local = world;
        child->Invalidate(kInvalidateMoved);
    }
}

void SceneNode::CollectByNamePrefix(const char* prefix, std::vector<SceneNode*>& out) {
    const size_t length = prefix ? std::strlen(prefix) : 0;
    if (std::strncmp(m_name.Text(), prefix ? prefix : "", length) == 0) out.push_back(this);
    for (SceneNode* child : m_children) child->CollectByNamePrefix(prefix, out);
}

void SceneNode::SetStaticRecursive(SceneNode* node) {
    node->m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid |
                       kInterpolatedValid | kPrevValid | kWorldMatrixValid);
    node->m_prevWorld = node->UpdateWorldTransform();
    node->m_flags |= kPrevValid;
    node->m_unchangedSinceUpdateStart = 1;
    node->m_unchangedForWholeUpdate = 0;
    node->m_noUpdateYet = 1;
    for (SceneNode* child : node->m_children) SetStaticRecursive(child);
}

void SceneNode::BeginUpdate() {
    if (m_unchangedSinceUpdateStart) m_unchangedForWholeUpdate = 1;
    m_unchangedSinceUpdateStart = 1;
    m_noUpdateYet = 0;
    m_prevWorld = UpdateWorldTransform();
    m_flags |= kPrevValid;
    for (SceneNode* child : m_children) child->BeginUpdate();
    if (!m_motion) return;

    m_subtreeSphereKind = -1;
    if (m_parent) m_parent->InvalidateAncestorBounds();
    const Transform& motion = *m_motion;
    if (motion.hasScale) m_local.position = MultiplyComponents(m_local.position, motion.scale);
    m_local.position += motion.position;
    Quaternion::MulInPlace(m_local.rotation, motion.rotation);
    m_local.scale = MultiplyComponents(m_local.scale, motion.scale);
    m_local.hasScale = m_local.hasScale || motion.hasScale;
    m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid |
                 kInterpolatedValid | kWorldMatrixValid | kWorldBoundValid);
    m_unchangedSinceUpdateStart = 0;
    m_unchangedForWholeUpdate = 0;
    OnInvalidate(kInvalidateMoved);
    for (SceneNode* child : m_children) child->Invalidate(kInvalidateMoved);
}

void SceneNode::DrawDebug(float frameFraction) {
    if (m_debugFlags) DebugDraw(m_debugFlags, GetInterpolatedWorldMatrix(frameFraction));
}

void SceneNode::DebugDraw(int32_t flags, const Matrix4& matrix) {
    const Sphere& bound = m_localBound.bound;
    if (flags & kDebugBox) {
        const Vec3 half{bound.radius, bound.radius, bound.radius};
        DrawBox(bound.centre - half, bound.centre + half, 0xffffff00, matrix);
    }
    if (flags & kDebugAxes) {
        const float length = bound.radius * 1.4f;
        DrawAxes(bound.centre, matrix, {length, length, length});
    }
    if (flags & kDebugSphere) DrawSphere(matrix, bound, 0xff17fff9, 32);
    if (flags & kDebugSubtreeSphere)
        DrawSphere(Matrix4{}, GetSubtreeBoundingSphere(kKindMesh), 0xff20455f, 32);
    if (flags & kDebugPartSpheres)
        for (int i = 0; i < m_localBound.GetCount(); ++i)
            DrawSphere(matrix, m_localBound.At(i), 0xffff00d8, 32);
}

void IncludeSphere(const Sphere& a, Sphere& b) {
    b.radius = std::max(b.radius, a.radius + Vec3::Length(a.centre - b.centre));
}

Vec3 Vec3TransformCoord(const Vec3& p, const Matrix4& matrix) {
    const Vec4 r = Vec4::MulMatrix4({p.x, p.y, p.z, 1.0f}, matrix);
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    const float inverse = 1.0f / r.w;
    return {r.x * inverse, r.y * inverse, r.z * inverse};
}

int32_t Vec3IsZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

Vec3 QuatToXAxis(const Quaternion& q) {
    Vec3 axis = Vec3::AxisX;
    return Quaternion::RotateVector(q, axis);
}
