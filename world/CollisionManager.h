#pragma once
// The collision service: keeps hulls from passing through each other and answers proximity and ray queries.
// It owns no data; until it is built it answers nothing.
class CollisionManager {
public:
    CollisionManager() = default;
    virtual ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;

    // The frame's collision pass, after the layers' update passes.
    void Update() {}
};
