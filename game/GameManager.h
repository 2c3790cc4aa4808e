#pragma once
// The manager of a game's world objects: it owns the game's shots and the table of counted pointers that a
// load leaves pending (bound every frame), purges the objects marked deleted once nothing refers to them,
// deletes every object at the end of a game, writes the whole world or the current location to a stream
// behind a tag and reads it back, and offers the developer's console commands (GameManagerCommands.cpp:
// listing, deleting, storing and restoring the world, and the mission and pause shortcuts). The game runs its
// per-frame step and, every 30th update, its purge.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/String.h"

class Game;
class InputStream;
class OutputStream;
class ProjectileManager;

class GameManager {
public:
    // Registers the console commands; game may be null (tests).
    explicit GameManager(Game* game = nullptr);
    // Unregisters them, deletes every game object (three purge rounds) and the pending pointer table.
    virtual ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // Starts the game's shots (the projectile manager reads its pictures and configurations) and creates
    // the pending pointer table (g_PendingPointerTable) over LAYER_GAMEOBJECT_SEARCH; 1.
    int Init();
    // The per-frame step, after the current game state's update: binds the pointers a load left pending;
    // left Ctrl with M released runs the save-and-load self-test.
    virtual void Update(float dt);

    // The whole world: the tag "FullStorage", then the game stream. A restore reads and checks the tag before
    // it clears anything: a wrong tag leaves the world as it was (0). 1 when all went well.
    int StoreFullWorld(OutputStream& stream);
    int RestoreFullWorld(InputStream& stream);
    // The current location: the tag "LocationManager", then the location stream.
    int StoreLocation(OutputStream& stream);
    int RestoreLocation(InputStream& stream);
    // The error text of the last store or restore ("All OK" when it went well).
    const String& GetLastError() const { return m_lastError; }
    // Destroys every object of LAYER_GAMETRASH that is marked deleted and that nothing refers to any more;
    // the number destroyed. Objects still referred to wait for a later purge.
    int32_t PurgeDeletedObjects();
    // Deletes every live object of LAYER_GAMEOBJECT, then purges the given number of rounds (destroying an
    // object releases its pointers, which frees others). Each object that is left is logged; 1 when none is.
    int32_t DeleteAllGameObject(int32_t rounds);
    // The same for the objects of the current location's classes, always ten rounds.
    int32_t DeleteLocationObjects();

    Game* GetGame() const { return m_game; }
    // The shots of the game's world; null before Init.
    ProjectileManager* GetProjectileManager() const { return m_projectiles.get(); }

private:
    int32_t DeleteObjects(int32_t rounds, bool locationOnly);

    Game* m_game;
    String m_lastError;
    std::unique_ptr<ProjectileManager> m_projectiles;
};

class Console;
// The developer's console commands of the world (GameManagerCommands.cpp).
void RegisterGameManagerCommands(Console& console);
void UnregisterGameManagerCommands(Console& console);
