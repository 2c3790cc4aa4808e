#include "render/SceneNode.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "core/Sanitizers.h"
#include "platform/Memory.h"
#include "render/DebugShapes.h"
#include "render/SceneRoot.h"

namespace {

// One game update is a thirtieth of a second: a constant motion is given per second.
constexpr float kMotionStep = 0.033333335f;

Vec3 MultiplyComponents(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The nodes changed since their last update start, in the order they changed. Never destroyed: nodes held
// by static objects may go after every static of this file.
std::vector<SceneNode*>& UpdateList() {
    static auto* list = new std::vector<SceneNode*>;
    return *list;
}

// Slabs of node-sized slots (and of the interpolations of moving nodes), by size in steps of a cache line, on
// large pages: nodes made one after another are neighbours in memory (their children lists and names come
// from elsewhere), and a freed slot goes to the next node of its size. After many nodes went at once (a level
// left), the free slots are handed out again in the order of their addresses, so that the nodes made next lie
// in the order they were made, as in fresh memory: a frame reads the nodes in that order. The memory is kept
// for later nodes until the program ends. Sanitizer builds use the general allocator, so that they see every
// node's lifetime.
constexpr bool kSlabNodes = !kAddressSanitizer;

class NodeSlabs {
public:
    static constexpr size_t kLine = 64;
    static constexpr size_t kLargestSlot = 4096;
    static constexpr size_t kSlabBytes = platform::kLargePageBytes;

    static bool Serves(size_t size) { return kSlabNodes && size <= kLargestSlot; }

    void* Allocate(size_t size) {
        Kind& kind = m_kinds[KindOf(size)];
        if (!kind.free.empty()) {
            // Sorted once many slots came back, so that the lowest address goes first; a few at a time are
            // simply reused last-in first-out.
            if (kind.freedSinceSort >= 64 && 2 * kind.freedSinceSort >= kind.free.size())
                std::sort(kind.free.begin(), kind.free.end(), std::greater<>());
            kind.freedSinceSort = 0;
            void* slot = kind.free.back();
            kind.free.pop_back();
            return slot;
        }
        const size_t bytes = KindOf(size) * kLine;
        if (m_left < bytes) {
            m_cursor = static_cast<char*>(platform::AllocateLargePageBlock(kSlabBytes));
            if (!m_cursor) return nullptr;
            m_left = kSlabBytes;
        }
        void* slot = m_cursor;
        m_cursor += bytes;
        m_left -= bytes;
        return slot;
    }

    void Free(void* block, size_t size) {
        Kind& kind = m_kinds[KindOf(size)];
        kind.free.push_back(block);
        ++kind.freedSinceSort;
    }

private:
    struct Kind {
        std::vector<void*> free;
        size_t freedSinceSort = 0;
    };
    static size_t KindOf(size_t size) { return (size + kLine - 1) / kLine; }

    Kind m_kinds[kLargestSlot / kLine + 1];
    char* m_cursor = nullptr;
    size_t m_left = 0;
};

// Never destroyed: nodes held by static objects may go after every static of this file.
NodeSlabs& Slabs() {
    static auto* slabs = new NodeSlabs;
    return *slabs;
}

int32_t Depth(const SceneNode* node) {
    int32_t depth = 0;
    for (node = node->GetParent(); node; node = node->GetParent()) ++depth;
    return depth;
}

}  // namespace

void* SceneNode::operator new(size_t size) {
    return operator new(size, std::align_val_t(NodeSlabs::kLine));
}

void* SceneNode::operator new(size_t size, std::align_val_t alignment) {
    const auto line = std::align_val_t(NodeSlabs::kLine);
    if (!NodeSlabs::Serves(size) || alignment > line) return ::operator new(size, std::max(alignment, line));
    void* block = Slabs().Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void SceneNode::operator delete(void* block, size_t size) noexcept {
    operator delete(block, size, std::align_val_t(NodeSlabs::kLine));
}

void SceneNode::operator delete(void* block, size_t size, std::align_val_t alignment) noexcept {
    if (!block) return;
    const auto line = std::align_val_t(NodeSlabs::kLine);
    if (!NodeSlabs::Serves(size) || alignment > line) {
        ::operator delete(block, std::max(alignment, line));
        return;
    }
    Slabs().Free(block, size);
}

SceneNode::SceneNode() {
    Invalidate(kInvalidatePosition);
    Invalidate(kInvalidateRotation);
    SetScale(Vec3::One);
}

SceneNode::~SceneNode() {
    ReleaseChildren(this, 0);
    if (m_parent) Detach(m_parent, this);
    LeaveUpdateList();
    DropInterpolation();
}

SceneNode::Interpolation& SceneNode::OwnInterpolation() {
    // Every move of a still node takes one and its settling gives it back: from the nodes' slabs, a free
    // slot of its size is at hand.
    if (!m_interpolation)
        m_interpolation = new (SceneNode::operator new(sizeof(Interpolation))) Interpolation;
    return *m_interpolation;
}

void SceneNode::DropInterpolation() {
    static_assert(std::is_trivially_destructible_v<Interpolation>);
    if (m_interpolation) SceneNode::operator delete(m_interpolation, sizeof(Interpolation));
    m_interpolation = nullptr;
}

void SceneNode::KeepPreviousTransform() {
    // While the previous transform is the world transform, the world caches are all valid: whatever drops
    // them comes here first.
    if (!Has(kPrevIsWorld)) return;
    OwnInterpolation().prevWorld = m_world;
    Set(kPrevIsWorld, false);
}

void SceneNode::MarkForUpdateStart() {
    if (m_updateListIndex >= 0) return;
    std::vector<SceneNode*>& list = UpdateList();
    m_updateListIndex = static_cast<int32_t>(list.size());
    list.push_back(this);
}

void SceneNode::LeaveUpdateList() {
    if (m_updateListIndex < 0) return;
    std::vector<SceneNode*>& list = UpdateList();
    SceneNode* last = list.back();
    list[static_cast<size_t>(m_updateListIndex)] = last;
    last->m_updateListIndex = m_updateListIndex;
    list.pop_back();
    m_updateListIndex = -1;
}

bool SceneNode::IsSettled() const {
    const int32_t world = kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid;
    const uint32_t settled = kUnchangedSinceStart | kUnchangedForWholeUpdate | kPrevIsWorld;
    return (m_state & (settled | kNoUpdateYet)) == settled &&
           (m_flags & (world | kPrevValid)) == (world | kPrevValid) && !m_motion;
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
    MarkForUpdateStart();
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
    m_flags &= ~kWorldBoundValid;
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
        UpdateWorldTransform();
        Set(kPrevIsWorld, true);
        m_flags |= kPrevValid;
    }
    return Has(kPrevIsWorld) ? m_world : m_interpolation->prevWorld;
}

const Matrix4& SceneNode::BuildInterpolatedWorldMatrix(float frameFraction) {
    const bool still = Has(kUnchangedSinceStart | kNoUpdateYet);
    const float t = still ? 1.0f : frameFraction;
    if ((m_flags & kInterpolatedValid) && t == m_interpolationKey)
        return Has(kInterpolatedIsWorld) ? m_worldMatrix : m_interpolation->matrix;
    m_interpolationKey = t;
    m_flags |= kInterpolatedValid;
    Set(kInterpolationKeyIsOne, t == 1.0f);
    // The world matrix stays as it is while this cache is valid: whatever rebuilds it drops the cache first.
    Set(kInterpolatedIsWorld, t >= 1.0f);
    if (t >= 1.0f) return GetWorldMatrix();
    const Transform& previous = GetPrevWorldTransform();
    const Transform drawn = t > 0.0f ? Transform::Interpolate(previous, UpdateWorldTransform(), t) : previous;
    Interpolation& own = OwnInterpolation();
    own.matrix = Transform::ToMatrix(drawn);
    return own.matrix;
}

void SceneNode::BuildWorldBoundingSphere(Sphere& out) {
    m_worldBound = m_localBound.bound;
    Sphere::Transform(m_worldBound, UpdateWorldTransform());
    m_flags |= kWorldBoundValid;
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
    KeepPreviousTransform();
    MarkForUpdateStart();
    m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldBoundValid);
    if (flags) {
        m_flags &= ~(kWorldTransformValid | kInterpolatedValid | kWorldMatrixValid);
        Set(kUnchangedSinceStart | kUnchangedForWholeUpdate, false);
    }
    m_subtreeSphereKind = -1;
    if (m_parent) m_parent->InvalidateAncestorBounds();
    OnInvalidate(flags);
    if ((flags & kInvalidateRederivePrev) && m_parent) {
        m_flags |= kPrevValid;
        const Transform previous = ComposeWithParent(m_parent->GetPrevWorldTransform());
        OwnInterpolation().prevWorld = previous;
        Set(kPrevIsWorld, false);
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
    Invalidate(parent->Has(kUnchangedSinceStart) ? kInvalidateMoved : kInvalidateAttachedMoving);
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
    node->Set(kPrevIsWorld, false);  // replaced below by the recomputed world transform
    node->m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid |
                       kInterpolatedValid | kPrevValid | kWorldMatrixValid);
    node->UpdateWorldTransform();
    node->m_flags |= kPrevValid;
    node->Set(kPrevIsWorld | kUnchangedSinceStart | kNoUpdateYet, true);
    node->Set(kUnchangedForWholeUpdate, false);
    node->MarkForUpdateStart();
    for (SceneNode* child : node->m_children) SetStaticRecursive(child);
}

void SceneNode::StartUpdate() {
    if (Has(kUnchangedSinceStart)) Set(kUnchangedForWholeUpdate, true);
    Set(kNoUpdateYet, false);
    UpdateWorldTransform();
    Set(kUnchangedSinceStart | kPrevIsWorld, true);
    m_flags |= kPrevValid;
}

void SceneNode::BeginUpdate() {
    // A node left off the list holds what its update start would give it: the marks are set, its world
    // transform is valid and unchanged, and that is its previous transform. So only the listed nodes of this
    // subtree are visited: first every one's marks and previous transform, then the motions, deepest first,
    // as a walk of the tree would do them (a motion moves what lies below after that was saved).
    static auto* visitedList = new std::vector<SceneNode*>;  // kept between updates (main thread only)
    std::vector<SceneNode*>& visited = *visitedList;
    visited.clear();
    for (SceneNode* node : UpdateList()) {
        for (const SceneNode* above = node; above; above = above->m_parent) {
            if (above != this) continue;
            visited.push_back(node);
            break;
        }
    }
    std::vector<std::pair<int32_t, SceneNode*>> moving;
    for (SceneNode* node : visited) {
        node->StartUpdate();
        if (node->m_motion) moving.emplace_back(-Depth(node), node);
    }
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : moving) entry.second->ApplyMotion();
    for (SceneNode* node : visited) {
        if (!node->IsSettled()) continue;
        node->LeaveUpdateList();
        node->DropInterpolation();
    }
}

void SceneNode::ApplyMotion() {
    m_subtreeSphereKind = -1;
    if (m_parent) m_parent->InvalidateAncestorBounds();
    const Transform& motion = *m_motion;
    if (motion.hasScale) m_local.position = MultiplyComponents(m_local.position, motion.scale);
    m_local.position += motion.position;
    Quaternion::MulInPlace(m_local.rotation, motion.rotation);
    m_local.scale = MultiplyComponents(m_local.scale, motion.scale);
    m_local.hasScale = m_local.hasScale || motion.hasScale;
    KeepPreviousTransform();
    m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid |
                 kInterpolatedValid | kWorldMatrixValid | kWorldBoundValid);
    Set(kUnchangedSinceStart | kUnchangedForWholeUpdate, false);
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
