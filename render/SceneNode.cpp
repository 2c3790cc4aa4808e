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

// Slabs of node-sized slots, by size in steps of a cache line, on large pages: nodes made one after another
// are neighbours in memory, and a freed slot goes to the next node of its size. After many nodes went at once
// (a level left), the free slots are handed out again in the order of their addresses, so that the nodes made
// next lie in the order they were made, as in fresh memory: a frame reads the nodes in that order. What a
// node keeps apart (its cold part and, while it moves, its interpolation) comes from slabs of its own, so
// that it does not come between the nodes. The memory is kept for later nodes until the program ends.
// Sanitizer builds use the general allocator, so that they see every node's lifetime.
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

NodeSlabs& ColdSlabs() {
    static auto* slabs = new NodeSlabs;
    return *slabs;
}

void* AllocateFrom(NodeSlabs& slabs, size_t size, std::align_val_t alignment) {
    const auto line = std::align_val_t(NodeSlabs::kLine);
    if (!NodeSlabs::Serves(size) || alignment > line) return ::operator new(size, std::max(alignment, line));
    void* block = slabs.Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeTo(NodeSlabs& slabs, void* block, size_t size, std::align_val_t alignment) {
    if (!block) return;
    const auto line = std::align_val_t(NodeSlabs::kLine);
    if (!NodeSlabs::Serves(size) || alignment > line) {
        ::operator delete(block, std::max(alignment, line));
        return;
    }
    slabs.Free(block, size);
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
    return AllocateFrom(Slabs(), size, alignment);
}

void SceneNode::operator delete(void* block, size_t size) noexcept {
    operator delete(block, size, std::align_val_t(NodeSlabs::kLine));
}

void SceneNode::operator delete(void* block, size_t size, std::align_val_t alignment) noexcept {
    FreeTo(Slabs(), block, size, alignment);
}

void* SceneNode::Cold::operator new(size_t size) {
    return AllocateFrom(ColdSlabs(), size, std::align_val_t(NodeSlabs::kLine));
}

void SceneNode::Cold::operator delete(void* block, size_t size) noexcept {
    FreeTo(ColdSlabs(), block, size, std::align_val_t(NodeSlabs::kLine));
}

SceneNode::SceneNode() : m_cold(new Cold) {
    static_assert(sizeof(SceneNode) <= 2 * NodeSlabs::kLine, "a plain node is two cache lines");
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
    // Every move of a still node takes one and its settling gives it back: from the slabs, a free slot of
    // its size is at hand.
    const auto line = std::align_val_t(NodeSlabs::kLine);
    if (!m_cold->interpolation)
        m_cold->interpolation = new (AllocateFrom(ColdSlabs(), sizeof(Interpolation), line)) Interpolation;
    return *m_cold->interpolation;
}

void SceneNode::DropInterpolation() {
    static_assert(std::is_trivially_destructible_v<Interpolation>);
    FreeTo(ColdSlabs(), m_cold->interpolation, sizeof(Interpolation), std::align_val_t(NodeSlabs::kLine));
    m_cold->interpolation = nullptr;
}

void SceneNode::KeepPreviousTransform() {
    // While the previous transform is the world transform, the world caches are all valid: whatever drops
    // them comes here first.
    if (!Has(kPrevIsWorld)) return;
    OwnInterpolation().prevWorld = m_cold->world;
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
           (m_flags & (world | kPrevValid)) == (world | kPrevValid) && !m_cold->motion;
}

void SceneNode::SetPosition(const Vec3& position) {
    m_cold->local.position = position;
    Invalidate(kInvalidatePosition);
}

void SceneNode::SetRotation(const Quaternion& rotation) {
    m_cold->local.rotation = rotation;
    Invalidate(kInvalidateRotation);
}

void SceneNode::SetScale(const Vec3& scale) {
    m_cold->local.SetScale(scale);
    Invalidate(kInvalidateScale);
}

void SceneNode::Translate(const Vec3& offset) {
    m_cold->local.position += offset;
    Invalidate(kInvalidatePosition);
}

void SceneNode::Pitch(float angle) {
    Quaternion& rotation = m_cold->local.rotation;
    Quaternion::MulInPlace(rotation, Quaternion::FromAxisAngle(QuatToXAxis(rotation), angle));
    Invalidate(kInvalidateRotation);
}

void SceneNode::SetConstantMotion(const Transform& motion) {
    m_cold->motion =
        std::make_unique<Transform>(Transform::Interpolate(Transform::Identity, motion, kMotionStep));
    MarkForUpdateStart();
}

void SceneNode::SetOwnedByParent(int32_t owned) {
    if (owned)
        m_flags |= kOwnedByParent;
    else
        m_flags &= ~kOwnedByParent;
}

void SceneNode::SetInheritFactor(float factor) {
    m_cold->inheritFactor = factor;
    Invalidate(kInvalidatePosition);
}

void SceneNode::SetBoundSphere(float radius, const Vec3& centre) {
    m_cold->localBound.bound.radius = radius;
    m_cold->localBound.bound.centre = centre;
    m_flags &= ~kWorldBoundValid;
    InvalidateAncestorBounds();
}

SceneNode* SceneNode::GetChild(int32_t index) const {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_cold->children[static_cast<size_t>(index)];
}

Transform SceneNode::ComposeWithParent(const Transform& parent) const {
    return Transform::Compose(parent, m_cold->local, m_cold->inheritMode, m_cold->inheritFactor);
}

const Vec3& SceneNode::GetWorldPosition() {
    Cold& cold = *m_cold;
    if (!(m_flags & kWorldPositionValid)) {
        if (m_parent)
            cold.world.position = Transform::ComposePosition(m_parent->UpdateWorldTransform(), cold.local,
                                                             cold.inheritMode, cold.inheritFactor);
        else
            cold.world.position = cold.local.position;
        m_flags |= kWorldPositionValid;
    }
    return cold.world.position;
}

const Quaternion& SceneNode::GetWorldRotation() {
    Cold& cold = *m_cold;
    if (!(m_flags & kWorldRotationValid)) {
        if (m_parent)
            cold.world.rotation =
                Transform::ComposeRotation(m_parent->UpdateWorldTransform(), cold.local, cold.inheritMode);
        else
            cold.world.rotation = cold.local.rotation;
        m_flags |= kWorldRotationValid;
    }
    return cold.world.rotation;
}

const Vec3& SceneNode::GetWorldScale() {
    Cold& cold = *m_cold;
    if (!(m_flags & kWorldScaleValid)) {
        if (m_parent)
            cold.world.SetScale(
                Transform::ComposeScale(m_parent->UpdateWorldTransform(), cold.local, cold.inheritMode));
        else
            cold.world.SetScale(cold.local.EffectiveScale());
        m_flags |= kWorldScaleValid;
    }
    return cold.world.scale;
}

int32_t SceneNode::WorldHasScale() {
    GetWorldScale();
    return m_cold->world.hasScale;
}

const Transform& SceneNode::UpdateWorldTransform() {
    if (!(m_flags & kWorldTransformValid)) {
        GetWorldPosition();
        GetWorldRotation();
        GetWorldScale();
        m_flags |= kWorldTransformValid;
    }
    return m_cold->world;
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
    return Has(kPrevIsWorld) ? m_cold->world : m_cold->interpolation->prevWorld;
}

const Matrix4& SceneNode::BuildInterpolatedWorldMatrix(float frameFraction) {
    const bool still = Has(kUnchangedSinceStart | kNoUpdateYet);
    const float t = still ? 1.0f : frameFraction;
    if ((m_flags & kInterpolatedValid) && t == m_cold->interpolationKey)
        return Has(kInterpolatedIsWorld) ? m_worldMatrix : m_cold->interpolation->matrix;
    m_cold->interpolationKey = t;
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
    m_worldBound = m_cold->localBound.bound;
    Sphere::Transform(m_worldBound, UpdateWorldTransform());
    m_flags |= kWorldBoundValid;
    out = m_worldBound;
}

const Sphere& SceneNode::GetSubtreeBoundingSphere(int32_t kind) {
    Sphere& sphere = m_cold->subtreeSphere;
    if (kind == m_subtreeSphereKind) return sphere;
    if (m_kind == kind) {
        GetWorldBoundingSphere(sphere);
    } else {
        sphere.radius = 0.0f;
        sphere.centre = GetWorldPosition();
    }
    for (SceneNode* child : m_cold->children)
        if (child->m_kind == kind) IncludeSphere(child->GetSubtreeBoundingSphere(kind), sphere);
    m_subtreeSphereKind = kind;
    return sphere;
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
    for (SceneNode* child : m_cold->children) child->Invalidate(flags | kInvalidatePosition);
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
    m_cold->inheritMode = inheritMode;
    if (!parent) return;
    std::vector<SceneNode*>& siblings = parent->m_cold->children;
    if (std::find(siblings.begin(), siblings.end(), this) == siblings.end()) siblings.push_back(this);
    m_parent = parent;
    Invalidate(parent->Has(kUnchangedSinceStart) ? kInvalidateMoved : kInvalidateAttachedMoving);
    GetPrevWorldTransform();
}

int32_t SceneNode::Detach(SceneNode* parent, SceneNode* child) {
    if (!parent || !child) return 0;
    auto& children = parent->m_cold->children;
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return 0;
    parent->RemoveChildAt(static_cast<size_t>(it - children.begin()));
    return 1;
}

void SceneNode::RemoveChildAt(size_t index) {
    std::vector<SceneNode*>& children = m_cold->children;
    SceneNode* child = children[index];
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->m_kind == m_subtreeSphereKind) InvalidateAncestorBounds();
    child->m_parent = nullptr;
    child->Invalidate(kInvalidateDetached);
}

void SceneNode::ReleaseChildren(SceneNode* node, int32_t deleteAll) {
    if (!node) return;
    SceneRoot* root = SceneRoot::Current();
    SceneNode* worldNode = root ? root->GetWorldNode() : nullptr;
    const bool keepInWorld = root && node != root && node != worldNode && worldNode && !root->IsDestroying();
    while (!node->m_cold->children.empty()) {
        SceneNode* child = node->m_cold->children.front();
        if ((child->m_flags & kOwnedByParent) || deleteAll) {
            node->RemoveChildAt(0);
            delete child;
            continue;
        }
        const Transform world = child->UpdateWorldTransform();
        node->RemoveChildAt(0);
        if (keepInWorld) child->AttachTo(worldNode, Transform::InheritFull);
        child->m_cold->local = world;
        child->Invalidate(kInvalidateMoved);
    }
}

void SceneNode::CollectByNamePrefix(const char* prefix, std::vector<SceneNode*>& out) {
    const size_t length = prefix ? std::strlen(prefix) : 0;
    if (std::strncmp(m_cold->name.Text(), prefix ? prefix : "", length) == 0) out.push_back(this);
    for (SceneNode* child : m_cold->children) child->CollectByNamePrefix(prefix, out);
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
    for (SceneNode* child : node->m_cold->children) SetStaticRecursive(child);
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
    // Both lists are kept between updates (main thread only).
    static auto* visitedList = new std::vector<SceneNode*>;
    static auto* movingList = new std::vector<std::pair<int32_t, SceneNode*>>;
    std::vector<SceneNode*>& visited = *visitedList;
    std::vector<std::pair<int32_t, SceneNode*>>& moving = *movingList;
    visited.clear();
    moving.clear();
    for (SceneNode* node : UpdateList()) {
        const SceneNode* above = node;
        while (above && above != this) above = above->m_parent;
        if (!above) continue;
        visited.push_back(node);
        node->StartUpdate();
        if (node->m_cold->motion) moving.emplace_back(-Depth(node), node);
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
    const Transform& motion = *m_cold->motion;
    Transform& local = m_cold->local;
    if (motion.hasScale) local.position = MultiplyComponents(local.position, motion.scale);
    local.position += motion.position;
    Quaternion::MulInPlace(local.rotation, motion.rotation);
    local.scale = MultiplyComponents(local.scale, motion.scale);
    local.hasScale = local.hasScale || motion.hasScale;
    KeepPreviousTransform();
    m_flags &= ~(kWorldPositionValid | kWorldRotationValid | kWorldScaleValid | kWorldTransformValid |
                 kInterpolatedValid | kWorldMatrixValid | kWorldBoundValid);
    Set(kUnchangedSinceStart | kUnchangedForWholeUpdate, false);
    OnInvalidate(kInvalidateMoved);
    for (SceneNode* child : m_cold->children) child->Invalidate(kInvalidateMoved);
}

void SceneNode::DrawDebug(float frameFraction) {
    if (m_debugFlags) DebugDraw(m_debugFlags, GetInterpolatedWorldMatrix(frameFraction));
}

void SceneNode::DebugDraw(int32_t flags, const Matrix4& matrix) {
    const Sphere& bound = m_cold->localBound.bound;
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
        for (int i = 0; i < m_cold->localBound.GetCount(); ++i)
            DrawSphere(matrix, m_cold->localBound.At(i), 0xffff00d8, 32);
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
