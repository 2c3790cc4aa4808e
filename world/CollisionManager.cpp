/*
 * Settles the pending moves of the hulls on LAYER_GAMECARCAS and answers sphere, ray and pick
 * queries against them. Update walks the hulls in slot order; CollideCarcass sweeps a moving hull
 * with FindFirstHit, cuts its move at the first hit and passes the pair to ExchangeImpulses, while
 * ResolveContacts applies the pending move and pushes overlapping hulls apart. Sweeps and queries
 * share one grid, PassIndex, which is rebuilt when the placement count shows that it is out of
 * date. During a pass it is refreshed slot by slot instead.
 */
#include "world/CollisionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Sphere.h"
#include "core/SphereSet.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "world/AIGeometry.h"
#include "world/BaseCarcass.h"
#include "world/CollisionInfo.h"
#include "world/KinematicCarcass.h"
#include "world/LocationManager.h"
#include "world/SphereGrid.h"

namespace {

// A sweep hit at or below this distance counts as a start in contact.
constexpr float kContactDistance = 9.999999747378752e-05f;
// Hits closer than this are touching.
constexpr float kTouchingDistance = 0.009999999776482582f;
// A hull that starts nearer than this to the other's position gets a separating push before the
// back-off.
constexpr float kCloseDistance = 0.10000000149011612f;
constexpr float kPushShare = 0.025f;
constexpr float kMaxImpulse = 50000.0f;
constexpr float kMaxTouchImpulse = 500.0f;
constexpr float kStepDamage = 10.0f;

Layer* HullLayer() {
    LayerManager* layers = Root::GetLayerManager();
    return layers ? layers->GetLayer(LAYER_GAMECARCAS) : nullptr;
}

bool IsLiveAndCollidable(const BaseCarcass& hull) {
    return !hull.IsDeleted() && hull.IsEnabled() && hull.IsCollidable();
}

// Runs visit on every live, collidable hull of LAYER_GAMECARCAS, in layer order.
template <class Visit>
void ForEachCollidableHull(Visit visit) {
    Layer* hulls = HullLayer();
    if (!hulls) return;
    LayerIterator walk(hulls);
    while (LayerObject* member = walk.Next()) {
        auto* hull = static_cast<BaseCarcass*>(member);
        if (IsLiveAndCollidable(*hull)) visit(*hull);
    }
}

bool IsInfinite(float mass) {
    return std::isinf(mass);
}

// Two hulls at exactly the same position have no direction between them; a random one still lets
// them part.
Vec3 UnitOrRandom(const Vec3& v) {
    return Vec3::LengthSquared(v) == 0.0f ? BaseCarcass::RandomDirection() : Vec3::Normalized(v);
}

// A zero vector stays zero, so an impulse built on it vanishes instead of getting a random
// direction.
Vec3 Unit(const Vec3& v) {
    return Vec3::LengthSquared(v) == 0.0f ? Vec3::Zero : Vec3::Normalized(v);
}

Vec3 CutTo(const Vec3& v, float length) {
    return Vec3::LengthSquared(v) > length * length ? Vec3::Normalized(v) * length : v;
}

// The point in the frame of the hull's mesh.
Vec3 IntoMeshFrame(BaseCarcass& hull, const Vec3& point) {
    // The impulse calls below are given points in this frame. Without a mesh the world point comes
    // back unchanged.
    Vec3 local = point;
    if (MeshObject* mesh = hull.GetMesh()) Transform::InverseApply(local, mesh->UpdateWorldTransform());
    return local;
}

String LocationName() {
    const LocationManager* locations = Root::GetLocationManager();
    return locations ? locations->currentSystemName : String();
}

bool HasCollisionVolumes(BaseCarcass& hull) {
    MeshObject* mesh = hull.GetMesh();
    return mesh && mesh->GetWorldBoundingBox().GetCount() > 0;
}

// How far from a position the bound or a part sphere of a mesh, or of any mesh below it, reaches.
float MeshReach(MeshObject& mesh, const Vec3& position) {
    const SphereSet& volume = mesh.GetWorldBoundingBox();
    float reach = Vec3::Length(volume.bound.centre - position) + std::fabs(volume.bound.radius);
    for (int32_t i = 0; i < volume.GetCount(); ++i)
        reach =
            std::max(reach, Vec3::Length(volume.At(i).centre - position) + std::fabs(volume.At(i).radius));
    // Meshes can hang below meshes, so the search goes down the tree; a child of another kind is
    // passed over with whatever hangs below it.
    for (int32_t i = 0; i < mesh.GetChildCount(); ++i) {
        SceneNode* child = mesh.GetChild(i);
        if (child->GetKind() == SceneNode::kKindMesh)
            reach = std::max(reach, MeshReach(*static_cast<MeshObject*>(child), position));
    }
    return reach;
}

// How far from its position a hull's meshes may reach (and half its collision size).
float ReachOf(BaseCarcass& hull) {
    // Half the size must be covered even when the meshes are smaller, because ForEachHullInSphere
    // tests by position and size: a tighter grid sphere could hide a hull that passes that test.
    float reach = hull.GetSize() * 0.5f;
    if (MeshObject* mesh = hull.GetMesh()) reach = std::max(reach, MeshReach(*mesh, hull.GetPosition()));
    return reach;
}

}  // namespace

// The hulls of LAYER_GAMECARCAS in the layer's order (their slots), each in the grid as the sphere its meshes
// reach. During the pass only the hull being resolved moves; its sphere is brought up to date once it is
// done, so every other hull sits where it is and a query misses none that could touch it.
struct CollisionManager::PassIndex {
    // One slot number indexes hulls, spheres and the grid alike, so the lists must be filled
    // together and never reordered on their own.
    std::vector<BaseCarcass*> hulls;
    SphereGrid grid;
    std::vector<Sphere> spheres;

    // The sphere that holds the hull's meshes, or its collision size; none (a negative radius) when deleted.
    // A hull without a mesh stands at the origin, where its position is asked to be.
    static Sphere SphereOf(BaseCarcass& hull) {
        Sphere sphere;
        if (hull.GetMesh()) sphere.centre = hull.GetPosition();
        sphere.radius = hull.IsDeleted() ? -1.0f : ReachOf(hull);
        return sphere;
    }

    void Build(Layer& layer) {
        hulls.clear();
        spheres.clear();
        LayerIterator walk(&layer);
        while (LayerObject* member = walk.Next()) {
            hulls.push_back(static_cast<BaseCarcass*>(member));
            spheres.push_back(SphereOf(*hulls.back()));
        }
        grid.Build(spheres);
    }

    // After the hull of the slot moved (a deleted one leaves the grid, as a new build would leave it out).
    void Refresh(int32_t slot) { grid.Move(slot, SphereOf(*hulls[static_cast<size_t>(slot)])); }
};

CollisionManager::CollisionManager() : m_index(std::make_unique<PassIndex>()) {}
// Defined after PassIndex, because destroying the unique_ptr needs the complete type.
CollisionManager::~CollisionManager() = default;

CollisionManager::PassIndex* CollisionManager::CurrentIndex() {
    // Inside a pass the index is used as it stands: a rebuild would replace the hulls list that
    // Update is walking by slot.
    if (m_inPass) return m_index.get();
    Layer* hulls = HullLayer();
    if (!hulls) return nullptr;
    if (!IndexHolds()) {
        m_index->Build(*hulls);
        m_indexKept = true;
        m_keptPlacements = BaseCarcass::GetPlacementCount();
    }
    return m_index.get();
}

// The placement count is compared for equality, so a single placement since the index was kept
// makes it stale. A grid that reports itself worn is rebuilt even if nothing moved.
bool CollisionManager::IndexHolds() const {
    return m_indexKept && m_keptPlacements == BaseCarcass::GetPlacementCount() && !m_index->grid.IsWorn();
}

template <class Visit>
void CollisionManager::ForEachHullNear(const Vec3& centre, float radius, Visit visit) {
    PassIndex* index = CurrentIndex();
    if (!index) return;
    // A visit may ask again (a nested query): it gets lists of its own.
    std::vector<int32_t> slots;
    std::vector<BaseCarcass*> near;
    std::swap(slots, m_slots);
    std::swap(near, m_near);
    Sphere query;
    query.centre = centre;
    query.radius = radius;
    index->grid.Collect(query, slots);
    near.clear();
    // The pointers are copied out before the first visit, because a visit may query again and
    // rebuild the index, after which these slots could name other hulls.
    for (int32_t slot : slots) near.push_back(index->hulls[static_cast<size_t>(slot)]);
    // Checked right before each visit, since an earlier visit may have deleted or disabled a hull
    // further down the list.
    for (BaseCarcass* hull : near)
        if (IsLiveAndCollidable(*hull)) visit(*hull);
    std::swap(slots, m_slots);
    std::swap(near, m_near);
}

template <class Visit>
void CollisionManager::ForEachHullInSphere(const Vec3& centre, float radius, Visit visit) {
    ForEachHullNear(centre, radius, [&](BaseCarcass& hull) {
        const Vec3 offset = hull.GetPosition() - centre;
        // Half the hull's size widens the sphere: with a radius of 50 and a size of 20, a hull
        // positioned up to 60 away is visited. The squares are compared, which saves the root.
        const float reach = radius + hull.GetSize() * 0.5f;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= reach * reach) visit(hull);
    });
}

void CollisionManager::Update() {
    Layer* hulls = HullLayer();
    if (!hulls) return;
    PassIndex& pass = *m_index;
    // The grid the queries of the frame (or the last pass) made serves while no hull has moved, come or gone
    // since.
    if (!IndexHolds()) pass.Build(*hulls);
    const uint32_t start = BaseCarcass::GetPlacementCount();
    // Whether every placement of the pass was of the hull being resolved, whose sphere follows it.
    bool onlyOwnMoves = true;
    m_indexKept = false;
    m_inPass = true;
    for (size_t slot = 0; slot < pass.hulls.size(); ++slot) {
        BaseCarcass* hull = pass.hulls[slot];
        if (hull->IsDeleted() || !hull->IsEnabled()) continue;
        const uint32_t placements = BaseCarcass::GetPlacementCount();
        const uint32_t own = hull->GetOwnPlacementCount();
        if (hull->IsCollidable()) {
            CollideCarcass(*hull);
        } else {
            // A hull that does not collide still has to move; it just skips the sweep and the
            // contacts.
            hull->ApplyPendingMove();
        }
        const uint32_t moves = BaseCarcass::GetPlacementCount() - placements;
        if (moves != 0) pass.Refresh(static_cast<int32_t>(slot));
        // Both counters are compared by their growth. If the total rose by 3 and the hull's own by
        // 2, some other hull was placed too, and its sphere in the grid was not refreshed.
        if (moves != hull->GetOwnPlacementCount() - own) onlyOwnMoves = false;
    }
    m_inPass = false;
    // The grid stands for the hulls as they are now when only the resolved hulls moved, each refreshed after
    // its move; otherwise for the hulls as they were when the pass began, and the queries after it build it
    // again.
    m_indexKept = true;
    // With a start of 100 and 7 placements in the pass, keeping 107 lets the next query reuse the
    // grid, while keeping 100 makes IndexHolds fail and forces a rebuild.
    m_keptPlacements = onlyOwnMoves ? BaseCarcass::GetPlacementCount() : start;
}

// Returns 0 when nothing was touched and 1 after a hit or a resolved overlap. On every path that
// goes past the first check the pending move is applied by ResolveContacts, directly or through
// ExchangeImpulses.
int CollisionManager::CollideCarcass(BaseCarcass& hull) {
    if (!hull.HasPendingDisplacement()) {
        if (!hull.HasPendingRotation() && !HasCollisionVolumes(hull)) return 0;
        return ResolveContacts(hull, nullptr);
    }
    const Vec3 move = hull.GetPendingDisplacement();
    CollisionInfo hit;
    // A non-zero answer means the way is clear (or the hull has no mesh): the whole move is made,
    // then overlaps at the new place are resolved.
    if (FindFirstHit(hit, hull, move)) return ResolveContacts(hull, nullptr);
    // A hit further off shortens the move and the turn to the same fraction. A move of 10 that
    // hits at 4 goes ahead by 4 with 40% of the turn.
    if (hit.distance > kContactDistance) {
        hull.SetPendingDisplacement(hit.allowedMove.position);
        if (hull.HasPendingRotation()) hull.SetPendingRotation(hit.allowedMove.rotation, 1);
    } else {
        // Starting in contact, the hull gives up its turn and keeps a tenth of its move.
        hull.SetPendingRotation(Quaternion::Identity, 0);
        hull.SetPendingDisplacement(move * 0.1f);
    }
    // The shortened move must be pending by now, because ExchangeImpulses reads it for the touch
    // push before applying it. OnCollision comes last and so finds the hulls already moved apart
    // and their impulses set.
    ExchangeImpulses(hull, *hit.hitHull, hit);
    hull.OnCollision(hit);
    return 1;
}

// Returns 0 with the nearest hit in result, 1 when there is none or the hull has no mesh. Nothing
// is moved; the whole sweep is measured from where the hulls stand.
int CollisionManager::FindFirstHit(CollisionInfo& result, BaseCarcass& hull, const Vec3& move) {
    result.Reset();
    MeshObject* mesh = hull.GetMesh();
    if (!mesh) return 1;
    const float length = Vec3::Length(move);
    const SphereSet& moving = mesh->GetWorldBoundingBox();
    // The query is centred on the middle of the path. For a move of 10 and a bound radius of 3 it
    // reaches 5 + 6 = 11, and during a pass the grid's largest radius is added on top.
    const Vec3 middle = moving.bound.centre + move * 0.5f;
    ForEachHullNear(
        middle,
        length * 0.5f + 2.0f * moving.bound.radius + (m_inPass ? m_index->grid.GetLargestRadius() : 0.0f),
        [&](BaseCarcass& other) {
            MeshObject* otherMesh = other.GetMesh();
            if (&other == &hull || !otherMesh) return;
            // The other hull's bound is swept first, so that the costly search through its meshes
            // runs only for hulls near the path.
            if (!SphereSet::SweepTest(move, otherMesh->GetWorldBoundingBox().bound, moving, 0)) return;
            MeshObject* hitMesh = nullptr;
            Vec3 contact;
            SceneNode* movingNode = mesh;
            float best = otherMesh->RayIntersectDeep(moving, move, &hitMesh, contact);
            // The hull's direct child meshes are swept as well, each with its own volumes. The
            // nearest hit of them all counts, and -1 stands for no hit.
            for (int32_t i = 0; i < mesh->GetChildCount(); ++i) {
                SceneNode* child = mesh->GetChild(i);
                if (child->GetKind() != SceneNode::kKindMesh) continue;
                MeshObject* childHit = nullptr;
                Vec3 childContact;
                const float d = otherMesh->RayIntersectDeep(
                    static_cast<MeshObject*>(child)->GetWorldBoundingBox(), move, &childHit, childContact);
                if (d != -1.0f && (best == -1.0f || d < best)) {
                    best = d;
                    hitMesh = childHit;
                    contact = childContact;
                    movingNode = child;
                }
            }
            if (best == -1.0f || !hitMesh) return;
            CollisionInfo scratch;
            scratch.distance = best;
            scratch.secondDistance = 0.0f;
            scratch.fraction = length > 0.0f ? best / length : 0.0f;
            scratch.remainingMove = move * (1.0f - scratch.fraction);
            scratch.allowedMove.position = move * scratch.fraction;
            scratch.allowedMove.rotation =
                Quaternion::Slerp(Quaternion::Identity, hull.GetPendingRotation(), scratch.fraction);
            scratch.worldHitPoint = contact;
            // The contact lies where the node will be after the allowed move, but the node's
            // transform is still the one before it. Taking the move off first puts the point in
            // the right place of the node's frame.
            Vec3 local = contact - scratch.allowedMove.position;
            Transform::InverseApply(local, movingNode->UpdateWorldTransform());
            scratch.localHitPoint = local;
            scratch.movingNode = movingNode;
            scratch.movingHull = &hull;
            scratch.hitNode = hitMesh;
            scratch.hitHull = &other;
            // After Reset both distances of result are FLT_MAX, so the first real hit wins. Later
            // ones must be strictly nearer, which leaves the earlier hull in place on a tie.
            if (scratch.distance + scratch.secondDistance < result.distance + result.secondDistance)
                result = scratch;
        });
    return result.hitHull ? 0 : 1;
}

// Applies the pending move, then pushes the hull out of the given other hull, or out of those
// around it when other is null. Returns 1 when at least one pair of meshes overlapped, 0
// otherwise.
int CollisionManager::ResolveContacts(BaseCarcass& hull, BaseCarcass* other) {
    // The move and the turn are noted before ApplyPendingMove, because the back-off below is
    // worked out from them.
    const bool moving = hull.HasPendingDisplacement() != 0;
    const bool turning = hull.HasPendingRotation() || HasCollisionVolumes(hull);
    const Vec3 move = hull.GetPendingDisplacement();
    const Quaternion rotation = hull.GetPendingRotation();
    hull.ApplyPendingMove();

    // The list is kept between resolutions; one that starts inside another gets its own.
    std::vector<BaseCarcass*> candidates;
    std::swap(candidates, m_candidates);
    candidates.clear();
    if (other) {
        candidates.push_back(other);
    } else {
        // The neighbours are gathered before any is pushed, so the pushes cannot disturb the walk
        // over the grid.
        ForEachHullInSphere(hull.GetPosition(), hull.GetSize() * 0.5f, [&](BaseCarcass& near) {
            if (&near != &hull) candidates.push_back(&near);
        });
    }
    if (candidates.empty()) {
        std::swap(candidates, m_candidates);
        return 0;
    }

    // The first back-off takes back half of the move, and backTurn half of the turn: after a move
    // of 10 the hull returns by 5, after a turn of 20 degrees by 10.
    Vec3 backOff = move * -0.5f;
    const Quaternion backTurn = Quaternion::Slerp(Quaternion::Identity, Quaternion::Inverse(rotation), 0.5f);
    Vec3 start = hull.GetPosition();
    int32_t counter = 0;
    int result = 0;
    MeshObject* mesh = hull.GetMesh();
    for (BaseCarcass* candidate : candidates) {
        MeshObject* otherMesh = candidate->GetMesh();
        if (!mesh || !otherMesh) continue;
        const Vec3 otherPosition = candidate->GetPosition();
        const Vec3 centres = hull.GetPosition() - otherPosition;
        float previous = Vec3::Length(centres);
        if (!mesh->Collides(otherMesh)) continue;
        result = 1;
        bool repeat = true;
        // A pair with at least one finite mass gets a single step, since repeat is cleared there.
        // Two infinite masses are pushed again and again until their meshes part or the step limit
        // is passed.
        do {
            const Vec3 fromStart = start - otherPosition;
            const bool zero = Vec3::LengthSquared(fromStart) == 0.0f;
            // A move against a known hull counts as close whatever the distance, so the pair is
            // pushed along the line of centres instead of back along the path.
            const bool close = (!zero && Vec3::Length(fromStart) < kCloseDistance) || (moving && other);
            if ((!moving && !turning) || zero || close) {
                // The push is scaled by the smaller hull: sizes of 40 and 200 give 0.025 * 40 = 1.
                // As backOff takes the same value, a moving hull is shifted by it a second time
                // below, 2 in all.
                const Vec3 push =
                    UnitOrRandom(centres) * (kPushShare * std::min(hull.GetSize(), candidate->GetSize()));
                hull.SetPendingDisplacement(push);
                backOff = push;
                hull.ApplyPendingMove();
            }
            const float mH = hull.GetMass();
            const float mO = candidate->GetMass();
            // Handled apart because the mass ratios below would be infinity divided by infinity,
            // which is not a number.
            if (IsInfinite(mH) && IsInfinite(mO)) {
                LogWarning("CollisionManager: 2 obj mass==infinity, Collised\n");
                LogWarning("CollisionManager: Carcass  Name1=%s) | Name2=%s) \n", hull.GetNameText(),
                           candidate->GetNameText());
                // Makes fromStart zero in the next round, so the push above is then made even if
                // this round moved nothing.
                start = otherPosition;
            } else {
                const Vec3 n = Unit(hull.GetPosition() - candidate->GetPosition());
                const Vec3 midpoint = (hull.GetPosition() + candidate->GetPosition()) * 0.5f;
                Vec3 hullImpulse;
                float w = 0.0f;
                // A hull of infinite mass gets no impulse itself, and the other one gets its own
                // mass as the impulse's size.
                if (IsInfinite(mO)) {
                    hullImpulse = n * mH;
                } else if (IsInfinite(mH)) {
                    w = mO;
                } else {
                    // Both sizes come out as the lighter mass, so the impulses are equal and
                    // opposite. Masses of 10 and 40 give 10 / max(1, 0.25) = 10 and 40 / max(1, 4)
                    // = 10.
                    hullImpulse = n * (mH / std::max(1.0f, mH / mO));
                    w = mO / std::max(1.0f, mO / mH);
                }
                hullImpulse = CutTo(hullImpulse, kMaxImpulse);
                const Vec3 otherImpulse = CutTo(n * -w, kMaxImpulse);
                repeat = false;
                if (moving) {
                    hull.SetPendingDisplacement(backOff);
                } else if (mO >= mH) {
                    hull.SetPendingDisplacement(UnitOrRandom(centres) * (kPushShare * hull.GetSize()));
                }
                if (turning) hull.SetPendingRotation(backTurn, 1);
                hull.ApplyPendingMove();
                // Earlier impulses of both hulls are dropped first, so that only the parting ones
                // stay. The midpoint is converted after the move, when the mesh frames are
                // current.
                hull.GetBody().ClearImpulses();
                candidate->GetBody().ClearImpulses();
                hull.ApplyImpulseAtPosition(hullImpulse, IntoMeshFrame(hull, midpoint));
                candidate->ApplyImpulseAtPosition(otherImpulse, IntoMeshFrame(*candidate, midpoint));
                hull.AddCollisionDamage(kStepDamage);
                candidate->AddCollisionDamage(kStepDamage);
            }
            const float distance = Vec3::Length(hull.GetPosition() - otherPosition);
            // The count runs on across the candidates, so this is the fifth step of the whole
            // call. If the hulls drew closer in it, the back-off grows and the hull takes extra
            // damage.
            if (counter == 4 && distance < previous) {
                backOff = backOff * 1.2f;
                hull.AddCollisionDamage(kStepDamage);
            }
            previous = distance;
            // Keeps two immovable hulls from looping for ever. As the count is not reset, each
            // overlapping candidate after this one gets just one step.
            if (counter > kMaxPushSteps) {
                LogWarning("CollisionManager: (%s) try to push COUNT very big! (>1000)\n",
                           LocationName().Text());
                LogWarning("CollisionManager: Carcass  Name1%s) | Name2%s) \n", hull.GetNameText(),
                           candidate->GetNameText());
                ++counter;
                break;
            }
            // Finite pairs take one step each, so the growth mostly serves the next candidate: a
            // move of 10 is taken back by 5, then by 7.5 for the second overlap.
            if (moving) backOff = backOff * 1.5f;
            ++counter;
        } while (repeat && mesh->Collides(otherMesh));
    }
    std::swap(candidates, m_candidates);
    return result;
}

// Applies the hull's pending move, parts the two hulls and gives them their bounce. In a touching
// hit the lighter hull gets a capped push instead of its bounce impulse.
void CollisionManager::ExchangeImpulses(BaseCarcass& hull, BaseCarcass& other, const CollisionInfo& hit) {
    const bool touching = hit.distance < kTouchingDistance;
    const float mH = hull.GetMass();
    const float mO = other.GetMass();
    Vec3 push;
    if (touching) {
        // Worked out before ResolveContacts, which uses up the pending move. A mass of 100 at a
        // speed of 20 would give 2000 and is cut to 500.
        const Vec3 target = hull.GetPosition() + hull.GetPendingDisplacement();
        push = Unit(target - other.GetPosition()) * (mH * Vec3::Length(hull.GetBodyVelocity()));
        push = CutTo(push, kMaxTouchImpulse);
    }
    ResolveContacts(hull, &other);

    // The positions are read after the hulls were parted, so the bounce follows the line between
    // them as they now stand.
    const Vec3 pH = hull.GetPosition();
    const Vec3 pO = other.GetPosition();
    Vec3 j1;
    Vec3 j2;
    ComputeBounceImpulses(other.GetBodyVelocity(), pO, j1, j2, pH, mH, hull.GetBodyVelocity(), mO);
    const float lengthJ1 = Vec3::Length(j1);
    const float lengthJ2 = Vec3::Length(j2);
    // With equal masses the moving hull counts as the lighter one. Its push acts at the origin of
    // its mesh frame, while the other hull takes its bounce at the hit point.
    if (touching && mO >= mH) {
        hull.ApplyImpulseAtPosition(push, Vec3::Zero);
        other.ApplyImpulseAtPosition(Unit(pO - hit.worldHitPoint) * lengthJ2,
                                     IntoMeshFrame(other, hit.worldHitPoint));
    } else if (touching) {
        hull.ApplyImpulseAtPosition(Unit(pH - hit.worldHitPoint) * lengthJ1,
                                    IntoMeshFrame(hull, hit.worldHitPoint));
        other.ApplyImpulseAtPosition(-push, Vec3::Zero);
    } else {
        // Clears what ResolveContacts may have left, so that only the bounce acts. The touching
        // cases above keep those parting impulses and add to them.
        hull.GetBody().ClearImpulses();
        other.GetBody().ClearImpulses();
        hull.ApplyImpulseAtPosition(Unit(pH - hit.worldHitPoint) * lengthJ1, hit.localHitPoint);
        other.ApplyImpulseAtPosition(Unit(pO - hit.worldHitPoint) * lengthJ2,
                                     IntoMeshFrame(other, hit.worldHitPoint));
    }
}

// Returns 0 with the nearest hit in result, 1 without one. An alsoExcludedId of 0 excludes
// nothing. The fields about a moving hull and the local hit point keep their reset values.
int CollisionManager::RayCastNearest(CollisionInfo& result, const Vec3& origin, const Vec3& ray,
                                     uint32_t excludedId, uint32_t alsoExcludedId) {
    result.Reset();
    PassIndex* index = CurrentIndex();
    if (!index) return 1;
    const float length = Vec3::Length(ray);
    SphereSet probe;
    probe.bound.centre = origin;
    // The hulls along the ray, tested in the layer's order: a hull whose bound the ray starts in counts only
    // after another was hit, as in a walk over the whole layer.
    // A ray of no length meets nothing.
    if (!(length > 0.0f)) return 1;
    const Vec3 direction = ray * (1.0f / length);
    std::vector<int32_t> slots;
    std::swap(slots, m_slots);
    slots.clear();
    index->grid.Trace(
        origin, direction, length, [](float) { return true; },
        [&](int32_t slot) {
            if (index->grid.RayMayMeet(slot, origin, direction, length)) slots.push_back(slot);
        });
    // The trace meets the slots in the order of the grid's cells; sorting brings back the layer's
    // order, on which the limit and ties depend.
    std::sort(slots.begin(), slots.end());
    std::vector<BaseCarcass*> near;
    std::swap(near, m_near);
    near.clear();
    for (int32_t slot : slots) near.push_back(index->hulls[static_cast<size_t>(slot)]);
    std::swap(slots, m_slots);
    for (BaseCarcass* candidate : near) {
        BaseCarcass& hull = *candidate;
        if (!IsLiveAndCollidable(hull)) continue;
        MeshObject* mesh = hull.GetMesh();
        const uint32_t id = hull.GetObjectUniqID();
        if (!mesh || id == excludedId || (alsoExcludedId != 0 && id == alsoExcludedId)) continue;
        if (!SphereSet::SweepTest(ray, mesh->GetWorldBoundingBox().bound, probe, 0)) continue;
        MeshObject* hitMesh = nullptr;
        Vec3 contact;
        // Once a hull was hit, its distance limits the later tests; -1 is passed while there is
        // none.
        const float limit = result.hitHull ? result.distance : -1.0f;
        const float d = mesh->RayIntersect(probe, ray, &hitMesh, contact, limit);
        if (d == -1.0f || !hitMesh || !(d < result.distance)) continue;
        result.distance = d;
        result.fraction = length > 0.0f ? d / length : 0.0f;
        result.worldHitPoint = contact;
        result.hitNode = hitMesh;
        result.hitHull = &hull;
    }
    std::swap(near, m_near);
    return result.hitHull ? 0 : 1;
}

// Goes by position and half the size, without a look at the meshes; GetObjectsInVolume is the one
// that tests mesh spheres.
void CollisionManager::GetObjectsInSphere(EngineList& out, const Vec3& centre, float radius) {
    out.Clear();
    ForEachHullInSphere(centre, radius, [&](BaseCarcass& hull) { out.Append(&hull); });
}

void CollisionManager::ForEachObjectInSphere(const Vec3& centre, float radius,
                                             const std::function<void(BaseCarcass&)>& visit) {
    ForEachHullInSphere(centre, radius, visit);
}

void CollisionManager::GetObjectsInVolume(EngineList& out, const Sphere& sphere) {
    out.Clear();
    auto test = [&](BaseCarcass& hull) {
        if (hull.GetMesh() && hull.GetMesh()->SphereIntersects(sphere)) out.Append(&hull);
    };
    // A negative radius still meets part spheres whose radii outweigh it, which no cell bounds.
    if (sphere.radius >= 0.0f) {
        ForEachHullNear(sphere.centre, sphere.radius, test);
    } else {
        ForEachCollidableHull(test);
    }
}

BaseCarcass* CollisionManager::PickNearest(const Vec3& origin, const Vec3& direction) {
    PassIndex* index = CurrentIndex();
    if (!index) return nullptr;
    // The nearest hit wins; among equal distances the hull first in the layer.
    BaseCarcass* nearest = nullptr;
    int32_t nearestSlot = -1;
    float best = 0.0f;
    // The walk ends once a cell is entered beyond the best hit. With a best of 120 a cell entered
    // at 120 is still searched, since a hull earlier in the layer might tie there.
    index->grid.Trace(
        origin, direction, INFINITY, [&](float entry) { return !nearest || !(best < entry); },
        [&](int32_t slot) {
            if (!index->grid.RayMayMeet(slot, origin, direction, INFINITY)) return;
            BaseCarcass& hull = *index->hulls[static_cast<size_t>(slot)];
            if (!IsLiveAndCollidable(hull) || !hull.GetMesh()) return;
            const float d = hull.GetMesh()->RayIntersectSpheres(origin, direction, 1, nullptr, 1.0f);
            // Cells are not visited in the layer's order, so an equal distance has to be settled
            // by the slot number.
            if (d != -1.0f && (!nearest || d < best || (d == best && slot < nearestSlot))) {
                nearest = &hull;
                nearestSlot = slot;
                best = d;
            }
        });
    return nearest;
}
