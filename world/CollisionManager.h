#pragma once
// The collision service: keeps hulls from passing through each other and answers proximity and ray queries.
// It owns no data. Until the contact tests are built, its frame pass applies every hull's pending move as it
// stands, and of its queries only the sphere query answers.
class EngineList;
struct Vec3;

class CollisionManager {
public:
    CollisionManager() = default;
    virtual ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    // The frame's collision pass, after the layers' update passes: each hull of LAYER_GAMECARCAS that is not
    // deleted moves its mesh by its pending move.
    void Update();
    // Clears the list, then appends every live, collidable hull of LAYER_GAMECARCAS whose bounding sphere
    // (its position and half its collision size) overlaps the sphere, in layer order.
    void GetObjectsInSphere(EngineList& out, const Vec3& centre, float radius);
};
