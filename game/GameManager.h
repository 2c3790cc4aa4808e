#pragma once
// The manager of a started game's world objects: one exists from the start of a game to its clean-up. The
// game's frame runs its per-frame step and, every 30th update, its purge of the objects marked deleted.
// Main thread only.
#include <cstdint>

class GameManager {
public:
    GameManager() = default;
    virtual ~GameManager() = default;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The per-frame step, after the current game state's update.
    virtual void Update(float dt) {}
    // Destroys every object of LAYER_GAMETRASH that is marked deleted and that nothing refers to any more;
    // the number destroyed. Objects still referred to wait for a later purge.
    int32_t PurgeDeletedObjects();
};
