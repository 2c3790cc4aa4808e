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

namespace {

// A sweep hit at or below this distance counts as a start in contact.
constexpr float kContactDistance = 9.999999747378752e-05f;
// Hits closer than this are touching.
constexpr float kTouchingDistance = 0.009999999776482582f;
constexpr float kCloseDistance = 0.10000000149011612f;
constexpr float kPushShare = 0.025f;
constexpr float kMaxImpulse = 50000.0f;
constexpr float kMaxTouchImpulse = 500.0f;
constexpr float kStepDamage = 10.0f;

Layer* HullLayer() {
    LayerManager* layers = Root::GetLayerManager(Root::kOptional);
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

Vec3 UnitOrRandom(const Vec3& v) {
    return Vec3::LengthSquared(v) == 0.0f ? BaseCarcass::RandomDirection() : Vec3::Normalized(v);
}

Vec3 Unit(const Vec3& v) {
    return Vec3::LengthSquared(v) == 0.0f ? Vec3::Zero : Vec3::Normalized(v);
}

Vec3 CutTo(const Vec3& v, float length) {
    return Vec3::LengthSquared(v) > length * length ? Vec3::Normalized(v) * length : v;
}

// The point in the frame of the hull's mesh.
Vec3 IntoMeshFrame(BaseCarcass& hull, const Vec3& point) {
    Vec3 local = point;
    if (MeshObject* mesh = hull.GetMesh()) Transform::InverseApply(local, mesh->UpdateWorldTransform());
    return local;
}

const char* LocationName() {
    return "";
}

bool HasCollisionVolumes(BaseCarcass& hull) {
    MeshObject* mesh = hull.GetMesh();
    return mesh && mesh->GetWorldBoundingBox().GetCount() > 0;
}

// How far from a position the bound of a mesh, or of any mesh below it, reaches.
float MeshReach(MeshObject& mesh, const Vec3& position) {
    const Sphere& bound = mesh.GetWorldBoundingBox().bound;
    float reach = Vec3::Length(bound.centre - position) + bound.radius;
    for (int32_t i = 0; i < mesh.GetChildCount(); ++i) {
        SceneNode* child = mesh.GetChild(i);
        if (child->GetKind() == SceneNode::kKindMesh)
            reach = std::max(reach, MeshReach(*static_cast<MeshObject*>(child), position));
    }
    return reach;
}

// How far from its position a hull's meshes may reach (and half its collision size).
float ReachOf(BaseCarcass& hull) {
    float reach = hull.GetSize() * 0.5f;
    if (MeshObject* mesh = hull.GetMesh()) reach = std::max(reach, MeshReach(*mesh, hull.GetPosition()));
    return reach;
}

}  // namespace

// The hulls of LAYER_GAMECARCAS in the layer's order (their slots), each in the grid cell of its position.
// During the pass only the hull being resolved moves; its cell is brought up to date once it is done, so
// every other hull sits where it is and a query over the cells near a sphere misses none that could touch it.
struct CollisionManager::PassIndex {
    std::vector<BaseCarcass*> hulls;
    std::vector<int64_t> cellOf;
    std::unordered_map<int64_t, std::vector<int32_t>> cells;
    float cellSize = 1.0f;
    float maxReach = 0.0f;

    // The block of cells that holds every hull's position.
    int32_t lowCell[3] = {0, 0, 0};
    int32_t highCell[3] = {-1, -1, -1};
    // Per slot, the last ray walk that tested it.
    std::vector<uint32_t> seenBy;
    uint32_t walk = 0;

    static int32_t Cell(float value, float size) { return static_cast<int32_t>(std::floor(value / size)); }
    static int64_t Key(int32_t x, int32_t y, int32_t z) {
        return (static_cast<int64_t>(x & 0x1fffff) << 42) | (static_cast<int64_t>(y & 0x1fffff) << 21) |
               static_cast<int64_t>(z & 0x1fffff);
    }
    int64_t KeyOf(const Vec3& p) const {
        return Key(Cell(p.x, cellSize), Cell(p.y, cellSize), Cell(p.z, cellSize));
    }

    explicit PassIndex(Layer& layer) {
        LayerIterator walk(&layer);
        while (LayerObject* member = walk.Next()) hulls.push_back(static_cast<BaseCarcass*>(member));
        std::vector<Vec3> positions(hulls.size());
        for (size_t i = 0; i < hulls.size(); ++i) {
            if (!hulls[i]->GetMesh()) continue;
            positions[i] = hulls[i]->GetPosition();
            maxReach = std::max(maxReach, ReachOf(*hulls[i]));
        }
        cellSize = std::max(16.0f, 2.0f * maxReach);
        cellOf.resize(hulls.size());
        seenBy.resize(hulls.size());
        for (size_t i = 0; i < hulls.size(); ++i) {
            cellOf[i] = KeyOf(positions[i]);
            cells[cellOf[i]].push_back(static_cast<int32_t>(i));
            Include(positions[i], i == 0);
        }
    }

    void Include(const Vec3& p, bool first) {
        const int32_t cell[3] = {Cell(p.x, cellSize), Cell(p.y, cellSize), Cell(p.z, cellSize)};
        for (int axis = 0; axis < 3; ++axis) {
            lowCell[axis] = first ? cell[axis] : std::min(lowCell[axis], cell[axis]);
            highCell[axis] = first ? cell[axis] : std::max(highCell[axis], cell[axis]);
        }
    }

    // After the hull of the slot moved: its cell and the largest reach follow.
    void Refresh(int32_t slot) {
        BaseCarcass& hull = *hulls[static_cast<size_t>(slot)];
        if (hull.IsDeleted() || !hull.GetMesh()) return;
        maxReach = std::max(maxReach, ReachOf(hull));
        const int64_t key = KeyOf(hull.GetPosition());
        if (key == cellOf[static_cast<size_t>(slot)]) return;
        std::vector<int32_t>& old = cells[cellOf[static_cast<size_t>(slot)]];
        old.erase(std::find(old.begin(), old.end(), slot));
        cellOf[static_cast<size_t>(slot)] = key;
        cells[key].push_back(slot);
        Include(hull.GetPosition(), false);
    }

    // Walks the cells that an unbounded ray (unit direction) passes through, nearest first, as long as a hull
    // could still be hit: visit(entry distance of the cell, slot) for every hull near the cell that the walk
    // has not given yet, and continue(entry distance) before each cell decides whether to go on. A hit at
    // distance d lies within a hull's reach of its position, so its hull sits within reach of the cell the
    // ray is in at d: once the walk enters cells past the best hit, no other hull can be nearer. False,
    // having visited nothing, when the walk would pass more cells than there are hulls: the caller tests them
    // all.
    template <class Continue, class Visit>
    bool Trace(const Vec3& origin, const Vec3& direction, Continue keepGoing, Visit visit) {
        if (hulls.empty() || highCell[0] < lowCell[0]) return true;
        const int32_t around = static_cast<int32_t>(std::ceil((maxReach + 1.0f) / cellSize));
        const float o[3] = {origin.x, origin.y, origin.z};
        const float d[3] = {direction.x, direction.y, direction.z};
        float enter = 0.0f;
        float leave = INFINITY;
        for (int axis = 0; axis < 3; ++axis) {
            const float low = static_cast<float>(lowCell[axis] - around) * cellSize;
            const float high = static_cast<float>(highCell[axis] + around + 1) * cellSize;
            if (d[axis] == 0.0f) {
                if (o[axis] < low || o[axis] > high) return true;
                continue;
            }
            float t0 = (low - o[axis]) / d[axis];
            float t1 = (high - o[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (!(enter <= leave)) return true;
        int32_t cell[3];
        int32_t step[3];
        float next[3];
        float delta[3];
        int64_t length = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const float at = o[axis] + d[axis] * enter;
            cell[axis] = std::clamp(Cell(at, cellSize), lowCell[axis] - around, highCell[axis] + around);
            const float end = o[axis] + d[axis] * leave;
            length += std::abs(int64_t{Cell(end, cellSize)} - cell[axis]);
            step[axis] = d[axis] > 0.0f ? 1 : d[axis] < 0.0f ? -1 : 0;
            if (step[axis] == 0) {
                next[axis] = INFINITY;
                delta[axis] = INFINITY;
            } else {
                const float boundary = static_cast<float>(cell[axis] + (step[axis] > 0 ? 1 : 0)) * cellSize;
                next[axis] = (boundary - o[axis]) / d[axis];
                delta[axis] = cellSize / std::fabs(d[axis]);
            }
        }
        const int64_t block = int64_t{2 * around + 1} * (2 * around + 1) * (2 * around + 1);
        if (length * block > static_cast<int64_t>(hulls.size()) * 4 + 64) return false;
        if (++walk == 0) {
            std::fill(seenBy.begin(), seenBy.end(), 0u);
            walk = 1;
        }
        float entry = enter;
        while (entry <= leave && keepGoing(entry)) {
            for (int32_t x = cell[0] - around; x <= cell[0] + around; ++x)
                for (int32_t y = cell[1] - around; y <= cell[1] + around; ++y)
                    for (int32_t z = cell[2] - around; z <= cell[2] + around; ++z) {
                        const auto found = cells.find(Key(x, y, z));
                        if (found == cells.end()) continue;
                        for (int32_t slot : found->second) {
                            if (seenBy[static_cast<size_t>(slot)] == walk) continue;
                            seenBy[static_cast<size_t>(slot)] = walk;
                            visit(slot);
                        }
                    }
            const int axis = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
            if (next[axis] == INFINITY) break;
            entry = next[axis];
            cell[axis] += step[axis];
            next[axis] += delta[axis];
        }
        return true;
    }

    // The slots of the cells that a sphere of the radius (plus the largest reach) around the centre meets,
    // in slot order. A sphere over too many cells takes every slot.
    void Collect(const Vec3& centre, float radius, std::vector<int32_t>& out) const {
        out.clear();
        const float r = radius + maxReach + 1.0f;
        const int32_t x0 = Cell(centre.x - r, cellSize), x1 = Cell(centre.x + r, cellSize);
        const int32_t y0 = Cell(centre.y - r, cellSize), y1 = Cell(centre.y + r, cellSize);
        const int32_t z0 = Cell(centre.z - r, cellSize), z1 = Cell(centre.z + r, cellSize);
        const int64_t span = int64_t{x1 - x0 + 1} * (y1 - y0 + 1) * (z1 - z0 + 1);
        if (!(r < 1e30f) || span > static_cast<int64_t>(cells.size())) {
            for (size_t i = 0; i < hulls.size(); ++i) out.push_back(static_cast<int32_t>(i));
            return;
        }
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t z = z0; z <= z1; ++z) {
                    const auto found = cells.find(Key(x, y, z));
                    if (found != cells.end())
                        out.insert(out.end(), found->second.begin(), found->second.end());
                }
        std::sort(out.begin(), out.end());
    }
};

CollisionManager::CollisionManager() = default;
CollisionManager::~CollisionManager() = default;

CollisionManager::PassIndex* CollisionManager::CurrentIndex() {
    if (m_pass) return m_pass;
    Layer* hulls = HullLayer();
    if (!hulls) return nullptr;
    if (!m_kept || m_keptPlacements != BaseCarcass::GetPlacementCount()) {
        m_kept = std::make_unique<PassIndex>(*hulls);
        m_keptPlacements = BaseCarcass::GetPlacementCount();
    }
    return m_kept.get();
}

template <class Visit>
void CollisionManager::ForEachHullNear(const Vec3& centre, float radius, Visit visit) {
    PassIndex* index = CurrentIndex();
    if (!index) return;
    // A visit may ask again (a nested query): it gets its own list.
    std::vector<int32_t> slots;
    std::swap(slots, m_slots);
    index->Collect(centre, radius, slots);
    for (int32_t slot : slots) {
        BaseCarcass& hull = *index->hulls[static_cast<size_t>(slot)];
        if (IsLiveAndCollidable(hull)) visit(hull);
    }
    std::swap(slots, m_slots);
}

void CollisionManager::Update() {
    Layer* hulls = HullLayer();
    if (!hulls) return;
    m_kept.reset();
    PassIndex pass(*hulls);
    m_pass = &pass;
    for (size_t slot = 0; slot < pass.hulls.size(); ++slot) {
        BaseCarcass* hull = pass.hulls[slot];
        if (hull->IsDeleted() || !hull->IsEnabled()) continue;
        if (hull->IsCollidable()) {
            CollideCarcass(*hull);
        } else {
            hull->ApplyPendingMove();
        }
        pass.Refresh(static_cast<int32_t>(slot));
    }
    m_pass = nullptr;
}

int CollisionManager::CollideCarcass(BaseCarcass& hull) {
    if (!hull.HasPendingDisplacement()) {
        if (!hull.HasPendingRotation() && !HasCollisionVolumes(hull)) return 0;
        return ResolveContacts(hull, nullptr);
    }
    const Vec3 move = hull.GetPendingDisplacement();
    CollisionInfo hit;
    if (FindFirstHit(hit, hull, move)) return ResolveContacts(hull, nullptr);
    if (hit.distance > kContactDistance) {
        hull.SetPendingDisplacement(hit.allowedMove.position);
        if (hull.HasPendingRotation()) hull.SetPendingRotation(hit.allowedMove.rotation, 1);
    } else {
        hull.SetPendingRotation(Quaternion::Identity, 0);
        hull.SetPendingDisplacement(move * 0.1f);
    }
    ExchangeImpulses(hull, *hit.hitHull, hit);
    hull.OnCollision(hit);
    return 1;
}

int CollisionManager::FindFirstHit(CollisionInfo& result, BaseCarcass& hull, const Vec3& move) {
    result.Reset();
    MeshObject* mesh = hull.GetMesh();
    if (!mesh) return 1;
    const float length = Vec3::Length(move);
    const SphereSet& moving = mesh->GetWorldBoundingBox();
    const Vec3 middle = moving.bound.centre + move * 0.5f;
    ForEachHullNear(
        middle, length * 0.5f + 2.0f * moving.bound.radius + (m_pass ? m_pass->maxReach : 0.0f),
        [&](BaseCarcass& other) {
            MeshObject* otherMesh = other.GetMesh();
            if (&other == &hull || !otherMesh) return;
            if (!SphereSet::SweepTest(move, otherMesh->GetWorldBoundingBox().bound, moving, 0)) return;
            MeshObject* hitMesh = nullptr;
            Vec3 contact;
            SceneNode* movingNode = mesh;
            float best = otherMesh->RayIntersectDeep(moving, move, &hitMesh, contact);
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
            Vec3 local = contact - scratch.allowedMove.position;
            Transform::InverseApply(local, movingNode->UpdateWorldTransform());
            scratch.localHitPoint = local;
            scratch.movingNode = movingNode;
            scratch.movingHull = &hull;
            scratch.hitNode = hitMesh;
            scratch.hitHull = &other;
            if (scratch.distance + scratch.secondDistance < result.distance + result.secondDistance)
                result = scratch;
        });
    return result.hitHull ? 0 : 1;
}

int CollisionManager::ResolveContacts(BaseCarcass& hull, BaseCarcass* other) {
    const bool moving = hull.HasPendingDisplacement() != 0;
    const bool turning = hull.HasPendingRotation() || HasCollisionVolumes(hull);
    const Vec3 move = hull.GetPendingDisplacement();
    const Quaternion rotation = hull.GetPendingRotation();
    hull.ApplyPendingMove();

    std::vector<BaseCarcass*> candidates;
    if (other) {
        candidates.push_back(other);
    } else {
        EngineList found;
        GetObjectsInSphere(found, hull.GetPosition(), hull.GetSize() * 0.5f);
        for (int i = 0; i < found.Count(); ++i)
            if (found.GetAt(i) != &hull) candidates.push_back(static_cast<BaseCarcass*>(found.GetAt(i)));
    }
    if (candidates.empty()) return 0;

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
        do {
            const Vec3 fromStart = start - otherPosition;
            const bool zero = Vec3::LengthSquared(fromStart) == 0.0f;
            const bool close = (!zero && Vec3::Length(fromStart) < kCloseDistance) || (moving && other);
            if ((!moving && !turning) || zero || close) {
                const Vec3 push =
                    UnitOrRandom(centres) * (kPushShare * std::min(hull.GetSize(), candidate->GetSize()));
                hull.SetPendingDisplacement(push);
                backOff = push;
                hull.ApplyPendingMove();
            }
            const float mH = hull.GetMass();
            const float mO = candidate->GetMass();
            if (IsInfinite(mH) && IsInfinite(mO)) {
                LogWarning("CollisionManager: 2 obj mass==infinity, Collised\n");
                LogWarning("CollisionManager: Carcass  Name1=%s) | Name2=%s) \n", hull.GetNameText(),
                           candidate->GetNameText());
                start = otherPosition;
            } else {
                const Vec3 n = Unit(hull.GetPosition() - candidate->GetPosition());
                const Vec3 midpoint = (hull.GetPosition() + candidate->GetPosition()) * 0.5f;
                Vec3 hullImpulse;
                float w = 0.0f;
                if (IsInfinite(mO)) {
                    hullImpulse = n * mH;
                } else if (IsInfinite(mH)) {
                    w = mO;
                } else {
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
                hull.GetBody().ClearImpulses();
                candidate->GetBody().ClearImpulses();
                hull.ApplyImpulseAtPosition(hullImpulse, IntoMeshFrame(hull, midpoint));
                candidate->ApplyImpulseAtPosition(otherImpulse, IntoMeshFrame(*candidate, midpoint));
                hull.AddCollisionDamage(kStepDamage);
                candidate->AddCollisionDamage(kStepDamage);
            }
            const float distance = Vec3::Length(hull.GetPosition() - otherPosition);
            if (counter == 4 && distance < previous) {
                backOff = backOff * 1.2f;
                hull.AddCollisionDamage(kStepDamage);
            }
            previous = distance;
            if (counter > kMaxPushSteps) {
                LogWarning("CollisionManager: (%s) try to push COUNT very big! (>1000)\n", LocationName());
                LogWarning("CollisionManager: Carcass  Name1%s) | Name2%s) \n", hull.GetNameText(),
                           candidate->GetNameText());
                ++counter;
                break;
            }
            if (moving) backOff = backOff * 1.5f;
            ++counter;
        } while (repeat && mesh->Collides(otherMesh));
    }
    return result;
}

void CollisionManager::ExchangeImpulses(BaseCarcass& hull, BaseCarcass& other, const CollisionInfo& hit) {
    const bool touching = hit.distance < kTouchingDistance;
    const float mH = hull.GetMass();
    const float mO = other.GetMass();
    Vec3 push;
    if (touching) {
        const Vec3 target = hull.GetPosition() + hull.GetPendingDisplacement();
        push = Unit(target - other.GetPosition()) * (mH * Vec3::Length(hull.GetBodyVelocity()));
        push = CutTo(push, kMaxTouchImpulse);
    }
    ResolveContacts(hull, &other);

    const Vec3 pH = hull.GetPosition();
    const Vec3 pO = other.GetPosition();
    Vec3 j1;
    Vec3 j2;
    ComputeBounceImpulses(other.GetBodyVelocity(), pO, j1, j2, pH, mH, hull.GetBodyVelocity(), mO);
    const float lengthJ1 = Vec3::Length(j1);
    const float lengthJ2 = Vec3::Length(j2);
    if (touching && mO >= mH) {
        hull.ApplyImpulseAtPosition(push, Vec3::Zero);
        other.ApplyImpulseAtPosition(Unit(pO - hit.worldHitPoint) * lengthJ2,
                                     IntoMeshFrame(other, hit.worldHitPoint));
    } else if (touching) {
        hull.ApplyImpulseAtPosition(Unit(pH - hit.worldHitPoint) * lengthJ1,
                                    IntoMeshFrame(hull, hit.worldHitPoint));
        other.ApplyImpulseAtPosition(-push, Vec3::Zero);
    } else {
        hull.GetBody().ClearImpulses();
        other.GetBody().ClearImpulses();
        hull.ApplyImpulseAtPosition(Unit(pH - hit.worldHitPoint) * lengthJ1, hit.localHitPoint);
        other.ApplyImpulseAtPosition(Unit(pO - hit.worldHitPoint) * lengthJ2,
                                     IntoMeshFrame(other, hit.worldHitPoint));
    }
}

int CollisionManager::RayCastNearest(CollisionInfo& result, const Vec3& origin, const Vec3& ray,
                                     uint32_t excludedId) {
    result.Reset();
    const float length = Vec3::Length(ray);
    SphereSet probe;
    probe.bound.centre = origin;
    ForEachHullNear(origin + ray * 0.5f, length * 0.5f, [&](BaseCarcass& hull) {
        MeshObject* mesh = hull.GetMesh();
        if (!mesh || hull.GetObjectUniqID() == excludedId) return;
        if (!SphereSet::SweepTest(ray, mesh->GetWorldBoundingBox().bound, probe, 0)) return;
        MeshObject* hitMesh = nullptr;
        Vec3 contact;
        const float limit = result.hitHull ? result.distance : -1.0f;
        const float d = mesh->RayIntersect(probe, ray, &hitMesh, contact, limit);
        if (d == -1.0f || !hitMesh || !(d < result.distance)) return;
        result.distance = d;
        result.fraction = length > 0.0f ? d / length : 0.0f;
        result.worldHitPoint = contact;
        result.hitNode = hitMesh;
        result.hitHull = &hull;
    });
    return result.hitHull ? 0 : 1;
}

void CollisionManager::GetObjectsInSphere(EngineList& out, const Vec3& centre, float radius) {
    out.Clear();
    ForEachHullNear(centre, radius, [&](BaseCarcass& hull) {
        const Vec3 offset = hull.GetPosition() - centre;
        const float reach = radius + hull.GetSize() * 0.5f;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= reach * reach)
            out.Append(&hull);
    });
}

void CollisionManager::GetObjectsInVolume(EngineList& out, const Sphere& sphere) {
    out.Clear();
    ForEachCollidableHull([&](BaseCarcass& hull) {
        if (hull.GetMesh() && hull.GetMesh()->SphereIntersects(sphere)) out.Append(&hull);
    });
}

BaseCarcass* CollisionManager::PickNearest(const Vec3& origin, const Vec3& direction) {
    PassIndex* index = CurrentIndex();
    if (!index) return nullptr;
    // The nearest hit wins; among equal distances the hull first in the layer.
    BaseCarcass* nearest = nullptr;
    int32_t nearestSlot = -1;
    float best = 0.0f;
    auto test = [&](int32_t slot) {
        BaseCarcass& hull = *index->hulls[static_cast<size_t>(slot)];
        if (!IsLiveAndCollidable(hull) || !hull.GetMesh()) return;
        const float d = hull.GetMesh()->RayIntersectSpheres(origin, direction, 1, nullptr, 1.0f);
        if (d != -1.0f && (!nearest || d < best || (d == best && slot < nearestSlot))) {
            nearest = &hull;
            nearestSlot = slot;
            best = d;
        }
    };
    const bool traced = index->Trace(
        origin, direction, [&](float entry) { return !nearest || !(best < entry); }, test);
    if (!traced)
        for (size_t slot = 0; slot < index->hulls.size(); ++slot) test(static_cast<int32_t>(slot));
    return nearest;
}
