#pragma once
// The collision service: keeps hulls from passing through each other and answers proximity and ray queries.
// It owns no data of its own; every operation visits the hulls of LAYER_GAMECARCAS in the layer's order, and
// a hull takes part only while it is not deleted, enabled and collidable (live and collidable).
//
// Once a frame, after the layers' update passes, Update applies each hull's pending move: a hull that is not
// collidable just follows its body; a collidable one is swept along its move against the others, its move
// shortened at the first hit, impulses exchanged and overlaps pushed apart step by step (bounded: two
// immovable hulls give up after 1,001 steps). Geometry is single precision; the impulses go to the
// double-precision bodies. The hulls sit in a grid by position (world/SphereGrid), so a hull, a sphere or a
// ray meets only those near it; the results and their order are those of a walk over the whole layer.
//
// Main thread only, inside the frame update.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BaseCarcass;
class EngineList;
struct CollisionInfo;
struct Sphere;
struct Vec3;

class CollisionManager {
public:
    // The most push steps between one pair in one resolution.
    static constexpr int32_t kMaxPushSteps = 1000;

    CollisionManager();
    virtual ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    // The frame's collision pass.
    void Update();
    // The pass for one hull; 1 when its move hit another hull.
    int CollideCarcass(BaseCarcass& hull);
    // The nearest hull a ray (origin, vector of the ray's length) hits, skipping the ids (0 skips nothing); 1
    // when nothing was hit, 0 when something was (result filled).
    int RayCastNearest(CollisionInfo& result, const Vec3& origin, const Vec3& ray, uint32_t excludedId,
                       uint32_t alsoExcludedId = 0);
    // Clears the list, then appends every live, collidable hull whose bounding sphere (its position and half
    // its collision size) overlaps the sphere, in layer order.
    void GetObjectsInSphere(EngineList& out, const Vec3& centre, float radius);
    // Visits every hull GetObjectsInSphere would list, in the same order, without making the list.
    void ForEachObjectInSphere(const Vec3& centre, float radius,
                               const std::function<void(BaseCarcass&)>& visit);
    // The same for hulls whose mesh (with its sub-meshes) overlaps the sphere.
    void GetObjectsInVolume(EngineList& out, const Sphere& sphere);
    // The live, collidable hull whose collision spheres the ray (unit direction) meets first; null when none.
    BaseCarcass* PickNearest(const Vec3& origin, const Vec3& direction);

    struct PassIndex;

private:
    // Runs visit on every live, collidable hull of the grid cells the sphere meets, in the layer's order.
    template <class Visit>
    void ForEachHullNear(const Vec3& centre, float radius, Visit visit);
    // The same for those whose bounding sphere (position, half the collision size) overlaps the sphere.
    template <class Visit>
    void ForEachHullInSphere(const Vec3& centre, float radius, Visit visit);
    // Sweeps the hull along the move against every other hull; 1 when nothing was hit.
    int FindFirstHit(CollisionInfo& result, BaseCarcass& hull, const Vec3& move);
    // Pushes the hull out of the hulls it overlaps (only other, when given); non-zero when any overlapped.
    int ResolveContacts(BaseCarcass& hull, BaseCarcass* other);
    void ExchangeImpulses(BaseCarcass& hull, BaseCarcass& other, const CollisionInfo& hit);

    // The hulls in a grid by position: the frame's pass's own while it runs, otherwise the one kept for the
    // queries (shots ask many of them), made again whenever a hull may have moved, come or gone since it was
    // made (null without the hulls' layer).
    PassIndex* CurrentIndex();
    // Whether the kept grid stands for the hulls as they are (and moves have not worn it).
    bool IndexHolds() const;

    std::unique_ptr<PassIndex> m_index;
    bool m_inPass = false;
    // Whether the grid stands for the hulls as they were at the placement count.
    bool m_indexKept = false;
    uint32_t m_keptPlacements = 0;
    std::vector<int32_t> m_slots;
    std::vector<BaseCarcass*> m_near;
    std::vector<BaseCarcass*> m_candidates;
};
