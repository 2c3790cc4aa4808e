/*
 * Builds small trees of scene nodes and checks how world placement, its caches, bounding spheres,
 * motion and ownership behave as nodes move, are attached or are deleted. A typical test attaches
 * nodes under a root, calls BeginUpdate on it to fix the previous placement, writes a local
 * position and reads world values back. That order matters, because drawing interpolates from the
 * placement at the update start to the present one. Children come from new, since a node deletes
 * those it owns. KindNode adds the probes: a count of invalidations and a flag set on deletion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/MathExpect.h"
#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "support/TestRoot.h"

namespace {

// A node of a chosen kind and bound, as the derived classes make them.
class KindNode : public SceneNode {
public:
    explicit KindNode(int32_t kind = kKindPlain, float radius = 0.0f) {
        SetKind(kind);
        SetBoundSphere(radius, Vec3::Zero);
    }
    ~KindNode() override {
        if (deleted) *deleted = true;
    }
    // Optional: when set, the destructor writes true through it, so the bool must outlive the
    // node.
    bool* deleted = nullptr;
    // Tests set this back to zero just before the step they measure, because attaching and moving
    // during the setup may count too.
    int32_t invalidations = 0;
    void OnInvalidate(int32_t) override { ++invalidations; }
};

Quaternion AboutY(float degrees) {
    return Quaternion::FromAxisAngle(Vec3::AxisY, degrees * kPi / 180.0f);
}

Vec3 Translation(const Matrix4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

TEST(SceneNodeTest, InheritModesComposeTheParentAsTheTableSays) {
    const Vec3 parentPosition{10.0f, 0.0f, 0.0f};
    const Quaternion parentRotation = AboutY(90.0f);
    const Vec3 localPosition{1.0f, 2.0f, 3.0f};
    const Quaternion localRotation = Quaternion::FromAxisAngle(Vec3::AxisX, 0.5f);
    // Scale comes first, then rotation, then translation: the offset (1, 2, 3) is doubled to (2,
    // 4, 6), turned by the parent's rotation and added to the parent's position.
    const Vec3 scaledRotated = parentPosition + Rotated(parentRotation, localPosition * 2.0f);
    struct Case {
        int32_t mode;
        Vec3 position;
        Quaternion rotation;
        Vec3 scale;
    };
    // Component by component, (2, 2, 2) times (1, 1, 3). Mode 7 is the one row that expects the
    // child's own scale instead.
    const Vec3 product{2.0f, 2.0f, 6.0f};
    // Mode 2 adds the positions without turning the offset, mode 4 negates the parent's position
    // and mode 5 inverts its rotation, both ignoring the child's own placement. Mode 12 has no
    // composition of its own and is expected to match mode 0.
    const Case cases[] = {
        {0, Vec3::Zero, Quaternion::Identity, product},
        {1, scaledRotated, Quaternion::Mul(localRotation, parentRotation), product},
        {2, parentPosition + localPosition, localRotation, product},
        {3, Vec3::Zero, Quaternion::Mul(localRotation, parentRotation), product},
        {4, -parentPosition, Quaternion::Identity, product},
        {5, Vec3::Zero, Quaternion::Inverse(parentRotation), product},
        {6, parentPosition * 0.5f + localPosition, localRotation, product},
        {7, scaledRotated, Quaternion::Mul(localRotation, parentRotation), {1.0f, 1.0f, 3.0f}},
        {12, Vec3::Zero, Quaternion::Identity, product},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneNode parent;
        parent.SetPosition(parentPosition);
        parent.SetRotation(parentRotation);
        parent.SetScale({2.0f, 2.0f, 2.0f});
        // The parent on the stack owns this child and deletes it at the end of the pass, so each
        // row starts with a fresh pair.
        SceneNode* child = new SceneNode();
        child->SetPosition(localPosition);
        child->SetRotation(localRotation);
        child->SetScale({1.0f, 1.0f, 3.0f});
        child->AttachTo(&parent, c.mode);
        // The factor shows in the row of mode 6: (10, 0, 0) * 0.5 + (1, 2, 3) = (6, 2, 3). The
        // other rows expect it to have no effect.
        child->SetInheritFactor(0.5f);
        EXPECT_TRUE(VecNear(child->GetWorldPosition(), c.position, 1e-4f));
        EXPECT_TRUE(SameRotation(child->GetWorldRotation(), c.rotation));
        EXPECT_TRUE(VecNear(child->GetWorldScale(), c.scale));
        // Holds for mode 7 as well, where the parent's scale is left out, because the child's own
        // z scale is 3.
        EXPECT_EQ(1, child->WorldHasScale());
    }
}

TEST(SceneNodeTest, ParallaxFollowsAFractionOfTheParentsMove) {
    SceneNode parent;
    SceneNode* sky = new SceneNode();
    sky->SetInheritFactor(0.5f);
    sky->AttachTo(&parent, Transform::InheritScaledPosition);
    parent.SetPosition({100.0f, 0.0f, -40.0f});
    EXPECT_TRUE(VecNear(sky->GetWorldPosition(), {50.0f, 0.0f, -20.0f}));
}

TEST(SceneNodeTest, ScalesThatCancelReportNoScale) {
    SceneNode parent;
    parent.SetScale({2.0f, 4.0f, 0.5f});
    SceneNode* child = new SceneNode();
    // In z the product is 0.5 * 2.0000002, a hair above 1. The world scale is still compared with
    // a tolerance of 0, so a product this near to one must come out as exactly one and not merely
    // be reported as unscaled.
    child->SetScale({0.5f, 0.25f, 2.0000002f});
    child->AttachTo(&parent, Transform::InheritFull);
    EXPECT_EQ(0, child->WorldHasScale());
    EXPECT_TRUE(VecNear(child->GetWorldScale(), Vec3::One, 0.0f));
}

TEST(SceneNodeTest, WorldValuesAreKeptUntilSomethingAboveChanges) {
    SceneNode root;
    SceneNode* middle = new SceneNode();
    KindNode* leaf = new KindNode();
    middle->AttachTo(&root, Transform::InheritFull);
    leaf->AttachTo(middle, Transform::InheritFull);
    leaf->SetPosition({0.0f, 0.0f, 1.0f});
    root.BeginUpdate();
    const int32_t cached = SceneNode::kWorldTransformValid | SceneNode::kWorldMatrixValid;
    // Reading the matrix also needs the world transform it is built from, so one call is enough to
    // set both flags.
    leaf->GetWorldMatrix();
    EXPECT_EQ(cached, leaf->GetFlags() & cached);

    // Another update without a move keeps every cache.
    leaf->invalidations = 0;
    root.BeginUpdate();
    EXPECT_EQ(cached, leaf->GetFlags() & cached);
    EXPECT_EQ(0, leaf->invalidations);

    // A move above drops the caches of the whole subtree; the next read sees the new placement.
    root.SetPosition({5.0f, 0.0f, 0.0f});
    // The flags are looked at before the next read, which would fill the caches again and hide
    // whether the move had dropped them.
    EXPECT_EQ(0, leaf->GetFlags() & cached);
    // One move above gives one notification, although the leaf is two levels below the node that
    // moved.
    EXPECT_EQ(1, leaf->invalidations);
    EXPECT_TRUE(VecNear(Translation(leaf->GetWorldMatrix()), {5.0f, 0.0f, 1.0f}));
}

TEST(SceneNodeTest, DrawingInterpolatesBetweenTheUpdateStartAndNow) {
    SceneNode root;
    SceneNode* node = new SceneNode();
    node->AttachTo(&root, Transform::InheritFull);
    // Never updated: drawn where it is.
    node->SetPosition({4.0f, 0.0f, 0.0f});
    // With no update start behind it there is nothing to interpolate from; blending from the
    // origin would give x = 2 here.
    EXPECT_TRUE(VecNear(Translation(node->GetInterpolatedWorldMatrix(0.5f)), {4.0f, 0.0f, 0.0f}));

    root.BeginUpdate();
    node->SetPosition({8.0f, 0.0f, 2.0f});
    // Half way from (4, 0, 0), held at the update start, to (8, 0, 2) is (6, 0, 1). Fraction 0
    // gives the start placement and fraction 1 the current one.
    EXPECT_TRUE(VecNear(Translation(node->GetInterpolatedWorldMatrix(0.5f)), {6.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(VecNear(Translation(node->GetInterpolatedWorldMatrix(0.0f)), {4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(VecNear(Translation(node->GetInterpolatedWorldMatrix(1.0f)), {8.0f, 0.0f, 2.0f}));

    // At the next update start it stands still: every fraction draws the current placement.
    root.BeginUpdate();
    EXPECT_EQ(1, node->IsUnchangedSinceUpdateStart());
    EXPECT_TRUE(VecNear(Translation(node->GetInterpolatedWorldMatrix(0.25f)), {8.0f, 0.0f, 2.0f}));
    root.BeginUpdate();
    // This needs two update starts with no move between them. After the first one the node counts
    // as unchanged since that start, but its last move still lies in the update before.
    EXPECT_EQ(1, node->IsUnchangedForWholeUpdate());
}

// An update start visits only nodes that changed; a node that has stood still for a while must still be
// drawn smoothly when something above it moves, and be settled again two update starts later.
TEST(SceneNodeTest, StillNodesFollowAMoveAboveSmoothly) {
    SceneNode root;
    SceneNode* parent = new SceneNode();
    SceneNode* child = new SceneNode();
    parent->AttachTo(&root, Transform::InheritFull);
    child->AttachTo(parent, Transform::InheritFull);
    child->SetPosition({0.0f, 0.0f, 1.0f});
    // Repeated starts without a move let the nodes settle, so that the parent's move below meets a
    // child which the update starts no longer visit.
    for (int i = 0; i < 3; ++i) root.BeginUpdate();
    EXPECT_TRUE(VecNear(Translation(child->GetInterpolatedWorldMatrix(0.5f)), {0.0f, 0.0f, 1.0f}));

    parent->SetPosition({10.0f, 0.0f, 0.0f});
    // The child was not written itself; the move of its parent has to end its settled state and
    // still leave it the old placement as the previous one. Otherwise it would jump to x = 10
    // instead of being drawn at 5.
    EXPECT_EQ(0, child->IsUnchangedSinceUpdateStart());
    EXPECT_TRUE(VecNear(child->GetPrevWorldTransform().position, {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(VecNear(Translation(child->GetInterpolatedWorldMatrix(0.5f)), {5.0f, 0.0f, 1.0f}));

    root.BeginUpdate();
    EXPECT_EQ(1, child->IsUnchangedSinceUpdateStart());
    EXPECT_EQ(0, child->IsUnchangedForWholeUpdate());
    // The previous placement has caught up with the current one, so interpolation yields x = 10
    // whatever the fraction.
    EXPECT_TRUE(VecNear(child->GetPrevWorldTransform().position, {10.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(VecNear(Translation(child->GetInterpolatedWorldMatrix(0.5f)), {10.0f, 0.0f, 1.0f}));
    root.BeginUpdate();
    EXPECT_EQ(1, child->IsUnchangedForWholeUpdate());
    // Standing still again, it follows the next move as smoothly.
    parent->SetPosition({20.0f, 0.0f, 0.0f});
    // A quarter of the way from x = 10 to x = 20.
    EXPECT_TRUE(VecNear(Translation(child->GetInterpolatedWorldMatrix(0.25f)), {12.5f, 0.0f, 1.0f}));
}

// A per-update motion moves the node and everything below it at every update start; what lies below keeps
// the placement it had at that start as its previous one.
TEST(SceneNodeTest, MotionAboveMovesStillChildrenAtEveryUpdateStart) {
    SceneNode root;
    SceneNode* spinner = new SceneNode();
    KindNode* child = new KindNode();
    spinner->AttachTo(&root, Transform::InheritFull);
    child->AttachTo(spinner, Transform::InheritFull);
    child->SetPosition({0.0f, 1.0f, 0.0f});
    Transform motion;
    motion.position = {30.0f, 0.0f, 0.0f};  // one unit per update
    // The motion is given per thirty updates: each start applies a thirtieth of it, here 30 / 30 =
    // 1 along x.
    spinner->SetConstantMotion(motion);
    for (int update = 1; update <= 3; ++update) {
        child->invalidations = 0;
        root.BeginUpdate();
        // The child is told once per start, though nothing wrote to it and it has no motion of its
        // own.
        EXPECT_EQ(1, child->invalidations);
        // The motion is applied within BeginUpdate after the previous placement is kept, so the
        // child already counts as changed when the call returns: at update 2 it goes from x = 1 to
        // x = 2.
        EXPECT_EQ(0, child->IsUnchangedSinceUpdateStart());
        const float x = static_cast<float>(update);
        EXPECT_TRUE(VecNear(child->GetPrevWorldTransform().position, {x - 1.0f, 1.0f, 0.0f}, 1e-4f));
        EXPECT_TRUE(VecNear(child->GetWorldPosition(), {x, 1.0f, 0.0f}, 1e-4f));
    }
}

// An update start reaches its own subtree only; a changed node elsewhere waits for its own, and a changed
// node that goes before any update start is simply gone.
TEST(SceneNodeTest, AnUpdateStartReachesOnlyItsSubtree) {
    SceneNode a, b;
    SceneNode* underA = new SceneNode();
    SceneNode* underB = new SceneNode();
    underA->AttachTo(&a, Transform::InheritFull);
    underB->AttachTo(&b, Transform::InheritFull);
    a.BeginUpdate();
    // The two trees share no node, so the start of a leaves the node under b waiting for its first
    // one.
    EXPECT_EQ(0, underA->HasNoUpdateYet());
    EXPECT_EQ(1, underB->HasNoUpdateYet());
    b.BeginUpdate();
    EXPECT_EQ(0, underB->HasNoUpdateYet());

    SceneNode* doomed = new SceneNode();
    doomed->AttachTo(underB, Transform::InheritFull);
    doomed->SetPosition({1.0f, 0.0f, 0.0f});
    // The node is deleted while its change still waits for an update start. Deletion has to
    // withdraw it from whatever waits, or the starts below would reach freed memory.
    delete doomed;
    underB->SetPosition({2.0f, 0.0f, 0.0f});
    a.BeginUpdate();
    // The start of a must neither settle the change under b nor lose it; the start of b then picks
    // it up.
    EXPECT_EQ(0, underB->IsUnchangedSinceUpdateStart());
    b.BeginUpdate();
    EXPECT_EQ(1, underB->IsUnchangedSinceUpdateStart());
}

TEST(SceneNodeTest, AttachingUnderAMovingParentKeepsTheMotionSmooth) {
    SceneNode root;
    SceneNode* ship = new SceneNode();
    ship->AttachTo(&root, Transform::InheritFull);
    root.BeginUpdate();
    ship->SetPosition({10.0f, 0.0f, 0.0f});  // the ship moved in this update
    SceneNode* flare = new SceneNode();
    flare->SetPosition({0.0f, 1.0f, 0.0f});
    // If the flare took its present placement as the previous one too, it would be drawn at x = 10
    // for fraction 0 while the ship is still drawn at x = 0.
    flare->AttachTo(ship, Transform::InheritFull);
    // The previous placement is derived from the ship's previous one, so the flare travels with it.
    EXPECT_TRUE(VecNear(flare->GetPrevWorldTransform().position, {0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(VecNear(flare->GetWorldPosition(), {10.0f, 1.0f, 0.0f}));
}

TEST(SceneNodeTest, SubtreeSphereHoldsTheMeshChildrenAndFollowsTheirMoves) {
    SceneNode root;
    SceneNode* holder = new SceneNode();
    holder->AttachTo(&root, Transform::InheritFull);
    holder->SetPosition({1.0f, 0.0f, 0.0f});
    KindNode* a = new KindNode(SceneNode::kKindMesh, 1.0f);
    KindNode* b = new KindNode(SceneNode::kKindMesh, 2.0f);
    KindNode* light = new KindNode(SceneNode::kKindLight, 50.0f);
    a->SetPosition({3.0f, 0.0f, 0.0f});
    b->SetPosition({0.0f, -4.0f, 0.0f});
    a->AttachTo(holder, Transform::InheritFull);
    b->AttachTo(holder, Transform::InheritFull);
    light->AttachTo(holder, Transform::InheritFull);

    // The sphere is centred on the holder and reaches the far side of the farthest mesh: a needs 3
    // + 1 = 4, b needs 4 + 2 = 6.
    Sphere s = holder->GetSubtreeBoundingSphere(SceneNode::kKindMesh);
    EXPECT_TRUE(VecNear(s.centre, {1.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(6.0f, s.radius);  // b: 4 away plus radius 2; the light's 50 does not count

    const Sphere& top = root.GetSubtreeBoundingSphere(SceneNode::kKindPlain);
    EXPECT_FLOAT_EQ(1.0f, top.radius);  // the holder's own radius 0, one away from the root

    // The holder is not touched, yet its sphere has to grow to 9 + 1 = 10, so a child's move must
    // also drop what is cached above it.
    a->SetPosition({9.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(10.0f, holder->GetSubtreeBoundingSphere(SceneNode::kKindMesh).radius);
    holder->SetPosition({3.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(3.0f, root.GetSubtreeBoundingSphere(SceneNode::kKindPlain).radius);
}

TEST(SceneNodeTest, WorldSphereIsKeptUntilTheNodeOrItsLocalBoundChanges) {
    // Makes the protected SetBoundSphere callable, so that the test can replace the whole local
    // bound at once.
    struct BoundWriter : KindNode {
        void Set(float radius, const Vec3& centre) { SetBoundSphere(radius, centre); }
    };
    SceneNode root;
    auto* node = new BoundWriter;
    node->SetPosition({10.0f, 0.0f, 0.0f});
    node->SetScale({2.0f, 2.0f, 2.0f});
    node->AttachTo(&root, Transform::InheritFull);
    Sphere world;
    struct Case {
        const char* change;
        std::function<void()> apply;
        float radius;
        Vec3 centre;
    };
    // The cases build on one another and must stay in this order. The node stands at x = 10 with
    // scale 2, so a local centre of x = 1 lands at 12 and a radius of 3 becomes 6; the centre
    // height and the parent's move then add to what is there.
    const Case cases[] = {
        {"set",
         [&] {
             node->Set(1.0f, {1.0f, 0.0f, 0.0f});
         },
         2.0f,
         {12.0f, 0.0f, 0.0f}},
        {"nothing", [] {}, 2.0f, {12.0f, 0.0f, 0.0f}},
        {"radius written", [&] { node->ChangeLocalBound().bound.radius = 3.0f; }, 6.0f, {12.0f, 0.0f, 0.0f}},
        {"centre written",
         [&] { node->ChangeLocalBound().bound.centre.y = 1.0f; },
         6.0f,
         {12.0f, 2.0f, 0.0f}},
        {"parts resized", [&] { node->ChangeLocalBound().SetCount(2); }, 6.0f, {12.0f, 2.0f, 0.0f}},
        {"parent moved",
         [&] {
             root.SetPosition({0.0f, 0.0f, 5.0f});
         },
         6.0f,
         {12.0f, 2.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        node->GetWorldBoundingSphere(world);
        // Reading the sphere leaves it cached, so the next case starts from a valid cache that its
        // change has to drop.
        EXPECT_TRUE(node->GetFlags() & SceneNode::kWorldBoundValid);
        EXPECT_FLOAT_EQ(c.radius, world.radius);
        EXPECT_TRUE(VecNear(world.centre, c.centre));
    }
}

TEST(SceneNodeTest, ConstantMotionTurnsAThirtiethPerUpdate) {
    SceneNode node;
    Transform motion;
    motion.rotation = AboutY(90.0f);
    node.SetConstantMotion(motion);
    // 90 degrees over thirty updates is 3 degrees per start. The node has no parent and serves as
    // its own update root.
    node.BeginUpdate();
    EXPECT_TRUE(SameRotation(node.GetWorldRotation(), AboutY(3.0f)));
    node.BeginUpdate();
    EXPECT_TRUE(SameRotation(node.GetWorldRotation(), AboutY(6.0f)));
    // The turn of the update is drawn smoothly from the previous placement.
    EXPECT_TRUE(SameRotation(node.GetPrevWorldTransform().rotation, AboutY(3.0f)));
}

TEST(SceneNodeTest, PitchTurnsAboutTheNodesOwnXAxis) {
    SceneNode node;
    node.SetRotation(AboutY(90.0f));
    node.Pitch(0.3f);
    // The new turn is the left factor, as the local rotation is when composed with a parent's, and
    // so acts before the quarter turn. With the factors swapped, the node would pitch about its
    // parent's X axis.
    const Quaternion expected = Quaternion::Mul(Quaternion::FromAxisAngle(Vec3::AxisX, 0.3f), AboutY(90.0f));
    EXPECT_TRUE(SameRotation(node.GetLocal().rotation, expected));
}

TEST(SceneNodeTest, DetachAndCyclesLeaveTheTreeSound) {
    SceneNode a;
    SceneNode* b = new SceneNode();
    SceneNode* c = new SceneNode();
    b->AttachTo(&a, Transform::InheritFull);
    c->AttachTo(b, Transform::InheritFull);
    // Detach works on direct children: for a grandchild it returns 0 and leaves the tree as it
    // was.
    EXPECT_EQ(0, SceneNode::Detach(&a, c));  // not a's child
    a.AttachTo(c, Transform::InheritFull);   // would close a loop: refused
    EXPECT_EQ(nullptr, a.GetParent());
    // Attaching a node to itself is refused before it leaves its parent, so b stays under a and is
    // counted there once.
    b->AttachTo(b, Transform::InheritFull);
    EXPECT_EQ(&a, b->GetParent());
    EXPECT_EQ(1, a.GetChildCount());
}

TEST(SceneNodeTest, CollectByNamePrefixWalksInPreOrder) {
    SceneNode root;
    root.SetName("ENVIRONMENT_ITEM");
    SceneNode* first = new SceneNode();
    first->SetName("ship");
    SceneNode* nested = new SceneNode();
    nested->SetName("ENVIRONMENT_ITEM");
    SceneNode* second = new SceneNode();
    second->SetName("ENVIRONMENT_ITEM 2");
    first->AttachTo(&root, Transform::InheritFull);
    nested->AttachTo(first, Transform::InheritFull);
    second->AttachTo(&root, Transform::InheritFull);
    std::vector<SceneNode*> found;
    // The walk starts with the root itself and goes on below nodes that do not match: "ship" is
    // left out but its child is found. The child comes before "ENVIRONMENT_ITEM 2", which matches
    // by its beginning.
    root.CollectByNamePrefix("ENVIRONMENT_ITEM", found);
    EXPECT_EQ((std::vector<SceneNode*>{&root, nested, second}), found);
}

TEST(SceneNodeTest, ReleasingKeepsUnownedChildrenInTheWorld) {
    SceneRoot scene;
    SceneNode* holder = new SceneNode();
    holder->AttachTo(scene.GetWorldNode(), Transform::InheritFull);
    holder->SetPosition({10.0f, 0.0f, 0.0f});
    holder->SetRotation(AboutY(90.0f));
    holder->SetScale({2.0f, 2.0f, 2.0f});
    bool ownedDeleted = false, keptDeleted = false;
    KindNode* owned = new KindNode();
    owned->deleted = &ownedDeleted;
    KindNode* kept = new KindNode();
    kept->deleted = &keptDeleted;
    // Without this the node would be deleted together with the holder, as its sibling is.
    kept->SetOwnedByParent(0);
    kept->SetPosition({1.0f, 0.0f, 0.0f});
    owned->AttachTo(holder, Transform::InheritFull);
    kept->AttachTo(holder, Transform::InheritFull);
    // Taken while the holder still exists, as the placement the node has to keep once the holder's
    // move, turn and scale are gone.
    const Transform before = kept->UpdateWorldTransform();

    delete holder;
    EXPECT_TRUE(ownedDeleted);
    // Fatal on failure, because the lines below read through the pointer.
    ASSERT_FALSE(keptDeleted);
    EXPECT_EQ(scene.GetWorldNode(), kept->GetParent());
    // The node now hangs under the world node with its old world placement; the holder's quarter
    // turn and scale of 2 have passed into its own values.
    EXPECT_TRUE(VecNear(kept->GetWorldPosition(), before.position));
    EXPECT_TRUE(SameRotation(kept->GetWorldRotation(), before.rotation));
    EXPECT_TRUE(VecNear(kept->GetWorldScale(), {2.0f, 2.0f, 2.0f}));

    // With the delete-all flag every child goes.
    SceneNode::ReleaseChildren(scene.GetWorldNode(), 1);
    EXPECT_TRUE(keptDeleted);
    EXPECT_EQ(0, scene.GetWorldNode()->GetChildCount());
}

TEST(SceneNodeTest, DeletingTheSceneRootOnlyDetachesKeptNodes) {
    auto scene = std::make_unique<SceneRoot>();
    // On the stack and marked as not owned, so the scene may detach it but must not delete it.
    // Here the world node goes too, which leaves no parent to move to.
    SceneNode kept;
    kept.SetOwnedByParent(0);
    kept.AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    scene.reset();
    EXPECT_EQ(nullptr, kept.GetParent());
    EXPECT_EQ(nullptr, SceneRoot::Current());
}

TEST(SceneNodeTest, DebugShapesGoToTheDebugLines) {
    Engine3D engine;
    testsupport::TestRoot root;
    // DrawDebug finds the engine through Root, so it has to be set before the first draw.
    root.Set(&Root::g_Engine3D, &engine);
    KindNode node(SceneNode::kKindMesh, 1.0f);
    node.ChangeLocalBound().SetCount(2);
    struct Case {
        int32_t flags;
        int32_t lines;
    };
    // Box 12 edges, axes 3, a sphere 3 circles of 32, the subtree sphere the same, two part spheres.
    for (const Case c :
         {Case{SceneNode::kDebugBox, 12}, Case{SceneNode::kDebugAxes, 3}, Case{SceneNode::kDebugSphere, 96},
          Case{SceneNode::kDebugSubtreeSphere, 96}, Case{SceneNode::kDebugPartSpheres, 192}, Case{0, 0}}) {
        SCOPED_TRACE(c.flags);
        node.SetDebugFlags(c.flags);
        node.DrawDebug(1.0f);
        // Entries are line ends, two per line: the box takes 24 and a sphere of three circles 192.
        EXPECT_EQ(2 * c.lines, engine.GetDebugLineEntryCount());
        // Empties the list as well; otherwise the count of the next case would include this one's
        // lines.
        engine.DrawDebugLines();
    }
    node.SetDebugFlags(SceneNode::kDebugAxes);
    node.SetPosition({5.0f, 0.0f, 0.0f});
    node.DrawDebug(1.0f);
    // The first axis takes entries 0 and 1: from the node's position at x = 5 it runs 1.4 units
    // along X to 6.4.
    EXPECT_TRUE(VecNear(engine.GetDebugLineEntry(0).position, {5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(VecNear(engine.GetDebugLineEntry(1).position, {6.4f, 0.0f, 0.0f}));
    EXPECT_EQ(0xffff5555u, engine.GetDebugLineEntry(1).color);
}

}  // namespace
