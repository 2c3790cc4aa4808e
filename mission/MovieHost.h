#pragma once
// What the camera movies ask of the libraries above the missions: the game's movie manager, its time mode,
// the overlay map, the interface state stack and the runs of the movies' scripts. The game installs one
// implementation; until then the defaults below give the neutral answer (no manager, normal speed, no map, an
// empty state stack, no script state).
//
// Main thread only.
#include <cstdint>

class CameraMotion;
class MovieManager;

class MovieHost {
public:
    virtual ~MovieHost() = default;

    // The installed host, or the defaults.
    static MovieHost& Get();
    // null: back to the defaults. The caller keeps ownership.
    static void Install(MovieHost* host);

    // The movie manager of the running game; null while no game runs.
    virtual MovieManager* GetMovieManager() const { return nullptr; }
    // The game's time mode: 0 paused, 1 normal, higher faster.
    virtual int32_t GetTimeMode() const { return 1; }
    virtual void SetTimeMode(int32_t mode) {}
    // The overlay map: whether it is shown, showing or hiding it with its own camera, and that camera's
    // motion (null when the game has no map camera).
    virtual int32_t IsMapShown() const { return 0; }
    virtual void ShowMap(int32_t show) {}
    virtual CameraMotion* GetMapCameraMotion() const { return nullptr; }
    // The game interface's state stack: the kind of the top state (0 when empty), pushing a state of a kind
    // and popping the top one.
    virtual int32_t GetTopInterfaceState() const { return 0; }
    virtual void PushInterfaceState(int32_t kind) {}
    virtual void PopInterfaceState() {}
    // The script system runs a movie's script text ("name();", as the mission script gave it) as a chunk;
    // nothing without a script state. What the chunk leaves is dropped.
    virtual void RunScriptText(const char* text) {}
};
