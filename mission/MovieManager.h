#pragma once
// The camera movies of the running game: the game owns one manager per level or location (made when the
// game starts one, deleted with its world). The manager keeps every movie the scripts made, plays one at a
// time (or a chain) by turning it into a camera motion with a key path for the camera manager, advances its
// clock and fires its script keys, and gives the game camera, the time mode and the interface back when it
// ends. While it plays, black bars close in at the top and bottom of the screen; in cinematic mode a fade to
// black hides the cut back to the game camera.
//
// A member of LAYER_OBJECTS; its work runs in the second update pass. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/LayerObject.h"
#include "world/GamePointer.h"

class CameraMotion;
class CameraMovie;
class CameraTarget;
class FlashFX;
class GameObject;
class ScreenPlaneFX;
class String;

class MovieManager : public LayerObject {
public:
    // The interface state pushed while a movie plays, and the console's, which stays on top of it.
    static constexpr int32_t kMovieInterfaceState = 18;
    static constexpr int32_t kConsoleInterfaceState = 5;

    // Cinematic mode and letterbox on, idle; the fade made and hidden.
    MovieManager();
    // Gives the game camera back when a movie holds it; deletes every movie, the letterbox and the fade.
    ~MovieManager() override;
    MovieManager(const MovieManager&) = delete;
    MovieManager& operator=(const MovieManager&) = delete;

    // Takes the movie: a mothership-dead movie replaces (and deletes) the one held apart; any other joins the
    // list. 0 when it is in the list already.
    int32_t AddMovie(CameraMovie* movie);
    // The first movie of the list with the id; the mothership-dead movie is not searched. Null when none.
    CameraMovie* FindMovie(int32_t id) const;
    CameraMovie* GetMothershipDeadMovie() const { return m_mothershipDeadMovie.get(); }
    // Starts the movie of the list; 1 when it started. 0 while a movie plays or without such a movie (no
    // message), and 0 when it got no camera (logged; the movie then ends over the next frames).
    int32_t PlayMovie(int32_t id);
    // Stops playing without the fade; the camera finishes the movie's path, then the movie ends.
    void StopMovie();
    // What the scripts' stop and the Escape key do: a stop request in cinematic mode (fade, escape script),
    // otherwise StopMovie.
    void StopCurrentMovie();
    // Ends a playing movie at once (teleport).
    void AbortMovie();
    // Ends the current movie: camera, letterbox, interface, time mode back; then its escape script after a
    // stop request, else its action script, run while the movie still counts as playing; then idle. Nothing
    // when no movie runs or while the end script runs.
    void EndMovie();
    // Halts the movie clock and the camera manager's path.
    void SetPaused(int32_t paused);
    // The camera follows the rocket until it is gone (the rocket launcher calls it).
    void FollowRocket(GameObject* rocket);
    // Whether a rocket launched by the ship of the id is to be followed: a movie plays, follows rockets, has
    // followed none yet and has the ship among its targets.
    int32_t WantsRocketFrom(uint32_t shipId) const;
    // The per-frame step (the layers' second pass).
    void Update2(float frameTime) override;

    // The camera's motion gives way to an orbit round the target (taken, deleted on failure) along the
    // azimuth keys of the mothership-dead movie (its length, passes, cyclic flag, interpolation and blend
    // time); 0 without that movie, its keys or a camera manager.
    int32_t PlayMothershipDeadOrbit(CameraTarget* target);

    CameraMovie* GetCurrentMovie() const { return m_currentMovie; }
    ScreenPlaneFX* GetLetterbox() const { return m_letterbox; }
    FlashFX* GetFade() const { return m_fade; }
    float GetElapsed() const { return m_elapsed; }
    int32_t GetMovieCount() const { return static_cast<int32_t>(m_movies.size()); }
    int32_t IsPlaying() const { return m_playing; }
    int32_t IsRunning() const { return m_running; }
    int32_t IsPaused() const { return m_paused; }
    int32_t IsFollowing() const { return m_following; }

    // The game states switch both together: the menu's background scene clears them, the flight sets them.
    int32_t cinematicMode = 1;
    int32_t letterboxEnabled = 1;
    int32_t stopRequested = 0;

private:
    // Builds the movie's camera motion and key path and hands it to the camera manager; 0 on failure.
    int32_t StartCameraController(CameraMovie& movie);
    CameraTarget* CreateTarget(const CameraMovie& movie);
    // An orbit motion on the target from the movie's first azimuth key, with a key path of its azimuth keys;
    // null without keys.
    CameraMotion* CreateOrbitMotion(const CameraMovie& movie, CameraTarget* target);
    void StartLetterbox();
    // Runs a movie's script text; 0 when the script deleted this manager (nothing of it may be touched).
    int32_t RunScript(const String& script);
    // The script keys that are due; 0 when one deleted this manager.
    int32_t RunScriptKeys();
    // The saved game camera back to the camera manager, at once.
    void RestoreGameCamera();

    CameraMotion* m_savedCamera = nullptr;  // owned
    int32_t m_holdingCamera = 0;            // the game camera (perhaps none) was taken and not given back
    std::vector<std::unique_ptr<CameraMovie>> m_movies;
    int32_t m_playing = 0;
    ScreenPlaneFX* m_letterbox = nullptr;  // owned until it is told to close
    CameraMovie* m_currentMovie = nullptr;
    float m_elapsed = 0.0f;
    int32_t m_savedTimeMode = 1;
    int32_t m_running = 0;
    FlashFX* m_fade = nullptr;  // owned
    GamePointer m_followedRocket;
    int32_t m_following = 0;
    int32_t m_paused = 0;
    int32_t m_ending = 0;               // the end script runs
    int32_t* m_deletedWatch = nullptr;  // set when this manager is deleted while a script of it runs
    std::unique_ptr<CameraMovie> m_mothershipDeadMovie;
};
