#pragma once
// A node of the transform hierarchy. Each node has a local transform relative to its parent and an inherit
// mode saying how its world transform follows the parent's. World values (position, rotation, scale, the
// whole transform, the matrix), the matrix interpolated between the previous and the current game update,
// and the bound sphere of a subtree are computed on demand and cached under dirty bits: a change to a node
// invalidates it and its whole subtree, and the cached subtree bounds of its ancestors.
//
// Cameras, lights, the scene root, meshes, effect nodes and symbols derive from it. Main thread only; even
// the getters write the caches.
//
// An update start costs nothing for a node that stands still: only nodes changed since their last update
// start are visited (they are kept in a list), and only a node that moved holds a previous transform and an
// interpolated matrix of its own; for the others both are the current world transform and matrix.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "core/MathUtil.h"
#include "core/Matrix4.h"
#include "core/SphereSet.h"
#include "core/String.h"
#include "core/Transform.h"

class SceneNode {
public:
    // Kinds the engine's classes give their nodes; other values belong to the classes that set them.
    enum Kind : int32_t {
        kKindPlain = 0,
        kKindMesh = 1,
        kKindLight = 2,
        kKindCamera = 3,
        kKindEngineTrail = 5,
        kKindEngineEffect = 6,
        kKindScreenSprite = 7,
        kKindAura = 9,
        kKindBoundEllipse = 10,
        kKindDust = 11,
        kKindSpaceDust = 12,
        kKindLensFlare = 13,
        kKindEffect = 14,
    };
    // Bits of GetFlags.
    enum Flag : int32_t {
        kOwnedByParent = 0x01,  // deleted together with the parent
        kWorldPositionValid = 0x02,
        kWorldRotationValid = 0x04,
        kWorldScaleValid = 0x08,
        kWorldTransformValid = 0x10,
        kInterpolatedValid = 0x20,  // for the interpolation cache key
        kPrevValid = 0x40,
        kWorldMatrixValid = 0x80,
        kWorldBoundValid = 0x100,
    };
    // Invalidation flags: what changed. kInvalidateRederivePrev re-derives the previous transform from the
    // parent's; any nonzero value drops the whole-transform, matrix and interpolation caches.
    enum Invalidation : int32_t {
        kInvalidatePosition = 2,
        kInvalidateRotation = 4,
        kInvalidateScale = 8,
        kInvalidateMoved = 14,     // position, rotation and scale
        kInvalidateDetached = 30,  // 14 | 0x10
        kInvalidateRederivePrev = 0x20,
        kInvalidateAttachedMoving = 46,  // 14 | 0x20
    };
    // Bits of the debug-draw flags.
    enum DebugFlag : int32_t {
        kDebugAxes = 0x01,
        kDebugBox = 0x02,
        kDebugSphere = 0x04,
        kDebugSubtreeSphere = 0x08,
        kDebugPartSpheres = 0x10,
    };

    // Nodes come from slabs of their own, so that nodes made one after another lie one after another in
    // memory, each at the start of a cache line: a frame reads every node.
    static void* operator new(size_t size);
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* block, size_t size) noexcept;
    static void operator delete(void* block, size_t size, std::align_val_t alignment) noexcept;

    // Detached, at the origin, owned by a future parent, inherit mode 1.
    SceneNode();
    // Releases the children (owned ones deleted, the others moved to the scene root's world node), then
    // leaves the parent.
    virtual ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Adds debug lines for the shapes the flags select, in the node space the matrix gives.
    virtual void DebugDraw(int32_t flags, const Matrix4& matrix);
    // Called by every invalidation with its flags.
    virtual void OnInvalidate(int32_t flags) {}

    // Local transform. The writers store the value and invalidate with 2, 4 or 8.
    const Transform& GetLocal() const { return m_cold->local; }
    void SetPosition(const Vec3& position);
    void SetRotation(const Quaternion& rotation);
    // Under the unit-scale rule.
    void SetScale(const Vec3& scale);
    // Adds the offset to the local position.
    void Translate(const Vec3& offset);
    // Turns the node about its own X axis (radians).
    void Pitch(float angle);
    // From the next update start on, one thirtieth of the motion is composed onto the local transform at
    // every update start.
    void SetConstantMotion(const Transform& motion);

    // World values, each computed only when its cache is stale.
    const Vec3& GetWorldPosition();
    const Quaternion& GetWorldRotation();
    const Vec3& GetWorldScale();
    int32_t WorldHasScale();
    const Transform& UpdateWorldTransform();
    const Matrix4& GetWorldMatrix();
    // The world transform at the start of the current update.
    const Transform& GetPrevWorldTransform();
    // The matrix between the previous and the current world transform at the frame fraction; the current one
    // for a node unchanged since the update start or never updated.
    const Matrix4& GetInterpolatedWorldMatrix(float frameFraction) {
        // A frame asks every node in view: one that stands still and was asked before answers at once.
        if (Has(kUnchangedSinceStart | kNoUpdateYet) && (m_flags & kInterpolatedValid) &&
            Has(kInterpolationKeyIsOne))
            return m_worldMatrix;
        return BuildInterpolatedWorldMatrix(frameFraction);
    }
    // The local bound sphere carried into world space (kept until the node moves or the bound changes).
    void GetWorldBoundingSphere(Sphere& out) {
        // Culling asks every node every frame: a node that did not move keeps its sphere.
        if (m_flags & kWorldBoundValid) {
            out = m_worldBound;
            return;
        }
        BuildWorldBoundingSphere(out);
    }
    // The world sphere around this node (or its position) and every child subtree of the kind; cached per
    // kind.
    const Sphere& GetSubtreeBoundingSphere(int32_t kind);

    // Drops the world caches of the node and its subtree and the cached bounds of its ancestors.
    void Invalidate(int32_t flags);
    // Forgets the cached subtree sphere of the node and of every ancestor.
    void InvalidateAncestorBounds();

    // Moves the node under a new parent (null: only detaches it) with the inherit mode.
    void AttachTo(SceneNode* parent, int32_t inheritMode);
    // Takes the child out of the parent's children; 0 when it was not one.
    static int32_t Detach(SceneNode* parent, SceneNode* child);
    // Each child in order: deleted when owned by the node or deleteAll is set; otherwise detached and moved
    // under the scene root's world node at the same world placement.
    static void ReleaseChildren(SceneNode* node, int32_t deleteAll);
    // Drops the cached world values of the node and its subtree, recomputes them and makes them the previous
    // ones too, so the subtree is drawn without interpolation until it moves again.
    static void SetStaticRecursive(SceneNode* node);
    // Appends, in pre-order, every node of the subtree whose name begins with the prefix.
    void CollectByNamePrefix(const char* prefix, std::vector<SceneNode*>& out);

    // The start of a game update for the whole subtree: marks, previous transforms, per-update motions.
    // Nodes unchanged since their last update start already hold what it would give them and are skipped.
    void BeginUpdate();
    // Calls DebugDraw with the interpolated matrix when debug-draw flags are set.
    void DrawDebug(float frameFraction);

    SceneNode* GetParent() const { return m_parent; }
    int32_t GetChildCount() const { return static_cast<int32_t>(m_cold->children.size()); }
    SceneNode* GetChild(int32_t index) const;
    int32_t GetKind() const { return m_kind; }
    const String& GetName() const { return m_cold->name; }
    void SetName(const char* name) { m_cold->name = name; }
    int32_t GetFlags() const { return m_flags; }
    // Owned nodes are deleted with their parent; kept ones survive it in world space.
    void SetOwnedByParent(int32_t owned);
    int32_t GetInheritMode() const { return m_cold->inheritMode; }
    float GetInheritFactor() const { return m_cold->inheritFactor; }
    void SetInheritFactor(float factor);
    int32_t GetDebugFlags() const { return m_debugFlags; }
    void SetDebugFlags(int32_t flags) { m_debugFlags = flags; }
    int32_t IsUnchangedSinceUpdateStart() const { return Has(kUnchangedSinceStart) ? 1 : 0; }
    int32_t IsUnchangedForWholeUpdate() const { return Has(kUnchangedForWholeUpdate) ? 1 : 0; }
    int32_t HasNoUpdateYet() const { return Has(kNoUpdateYet) ? 1 : 0; }
    const SphereSet& GetLocalBound() const { return m_cold->localBound; }
    // The local bound for writing, at once (the reference is not kept): the world sphere is built again at
    // its next request.
    SphereSet& ChangeLocalBound() {
        m_flags &= ~kWorldBoundValid;
        return m_cold->localBound;
    }

protected:
    void SetKind(int32_t kind) { m_kind = kind; }
    // Sets the local bound sphere (part spheres unchanged).
    void SetBoundSphere(float radius, const Vec3& centre);

private:
    // What a node that moved keeps for drawing between two updates.
    struct Interpolation {
        Transform prevWorld;
        Matrix4 matrix;  // the interpolated matrix for the cache key, unless that is the world matrix
    };

    // The world transform of this node under the parent's transform `parent` by the inherit mode.
    Transform ComposeWithParent(const Transform& parent) const;
    // Takes the child at index out of the children (the bounds and the child's own caches follow).
    void RemoveChildAt(size_t index);
    const Matrix4& BuildInterpolatedWorldMatrix(float frameFraction);
    void BuildWorldBoundingSphere(Sphere& out);
    Interpolation& OwnInterpolation();
    void DropInterpolation();
    // Called before the world caches go: a previous transform that is the world transform gets its own copy.
    void KeepPreviousTransform();
    // Puts the node on the list the next update start visits (once).
    void MarkForUpdateStart();
    void LeaveUpdateList();
    // The update start of this node alone: marks and previous transform.
    void StartUpdate();
    // Composes the per-update motion onto the local transform.
    void ApplyMotion();
    // Nothing for an update start to do until the node changes again.
    bool IsSettled() const;

    // Marks and cache states, one bit each.
    enum StateBit : uint32_t {
        kUnchangedSinceStart = 0x01,
        kUnchangedForWholeUpdate = 0x02,
        kNoUpdateYet = 0x04,
        kPrevIsWorld = 0x08,            // the previous world transform is the world transform
        kInterpolatedIsWorld = 0x10,    // the cached interpolated matrix is m_worldMatrix
        kInterpolationKeyIsOne = 0x20,  // the interpolation cache key is exactly 1
    };
    bool Has(uint32_t bit) const { return (m_state & bit) != 0; }
    void Set(uint32_t bit, bool on) { m_state = on ? m_state | bit : m_state & ~bit; }

    // A node itself is two cache lines, so that a frame's cull runs over nodes made one after another as over
    // an array: the first holds the table of virtual functions, the flags and marks and the world bound
    // sphere, the second the world matrix a node in view is drawn with. What only a change, a rebuild or a
    // walk of the hierarchy reads lies apart, in the cold part.
    struct Cold {
        static void* operator new(size_t size);
        static void operator delete(void* block, size_t size) noexcept;

        // A move and the rebuild after it read the first three lines.
        Transform local;
        int32_t inheritMode = Transform::InheritFull;
        float inheritFactor = 1.0f;
        Interpolation* interpolation = nullptr;  // only while the node moves
        Transform world;
        std::unique_ptr<Transform> motion;  // per-update motion
        std::vector<SceneNode*> children;
        SphereSet localBound;
        Sphere subtreeSphere;
        float interpolationKey = -1.0f;
        String name;
    };

    int32_t m_flags = kOwnedByParent;
    uint32_t m_state = kNoUpdateYet;
    Sphere m_worldBound;
    SceneNode* m_parent = nullptr;
    const std::unique_ptr<Cold> m_cold;
    int32_t m_debugFlags = 0;
    int32_t m_updateListIndex = -1;  // place in the update list, -1 when not on it
    int32_t m_kind = kKindPlain;
    int32_t m_subtreeSphereKind = -1;
    Matrix4 m_worldMatrix;
};

// Grows b's radius so that b contains a (b's centre stays).
void IncludeSphere(const Sphere& a, Sphere& b);
// The point (p, 1) times the matrix, divided by the resulting w when it is not 0.
Vec3 Vec3TransformCoord(const Vec3& p, const Matrix4& matrix);
// 1 when all three components are exactly 0.
int32_t Vec3IsZero(const Vec3& v);
// The rotation's X axis.
Vec3 QuatToXAxis(const Quaternion& q);
