#pragma once
// The manager of a game's world objects: it owns the table of counted pointers that a load leaves pending
// (bound every frame), purges the objects marked deleted once nothing refers to them, deletes every object at
// the end of a game, and offers the developer's console commands "g_dump" (list objects by class) and
// "g_delete" (delete one object by UniqID, or all). The game runs its per-frame step and, every 30th
// update, its purge.
// Main thread only.
#include <cstdint>

class GameManager {
public:
    // Registers the console commands.
    GameManager();
    // Unregisters them, deletes every game object (three purge rounds) and the pending pointer table.
    virtual ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Creates the pending pointer table (g_PendingPointerTable) over LAYER_GAMEOBJECT_SEARCH; 1.
    int Init();
    // The per-frame step, after the current game state's update: binds the pointers a load left pending.
    virtual void Update(float dt);
    // Destroys every object of LAYER_GAMETRASH that is marked deleted and that nothing refers to any more;
    // the number destroyed. Objects still referred to wait for a later purge.
    int32_t PurgeDeletedObjects();
    // Deletes every live object of LAYER_GAMEOBJECT, then purges the given number of rounds (destroying an
    // object releases its pointers, which frees others). Each object that is left is logged; 1 when none is.
    int32_t DeleteAllGameObject(int32_t rounds);
};
