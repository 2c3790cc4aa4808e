#pragma once
// The game application, Root's g_Game. It starts the program (InitApplication: configuration, text tables,
// window and 3D device, input, sound, world, layers, interface, the first game state, profiles), runs the
// message loop and the frame, keeps the time mode and the counted pause, owns the current game state and the
// video player, and holds the flags through which windows and other subsystems ask the states for a change
// (the states poll them every frame). Other subsystems switch the top-level mode only through SwitchState.
//
// Its window is the engine's; the game's window procedure handles activation, sizing, painting and closing.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/OptionList.h"
#include "core/String.h"
#include "core/Transform.h"
#include "game/states/StateMovies.h"
#include "gameui/hud/ObjSelector.h"
#include "gameui/windows/AftermathInfo.h"

class GameManager;
class GameState;
class InterfaceMap;
class CameraRecord;
class MovieManager;
class ScriptQuestList;
class TeamStorage;
class UserProfile;
class UserProfileManager;
class VideoPlayer;
class World;

namespace XML {
class XMLDocument;
}  // namespace XML

namespace platform {
class Window;
struct WindowMessage;
}  // namespace platform

// Calls the scripts' "LoadLevel" with a level's script list or folder: its number result, or 0 (logged when
// the scripts define no such function).
int RunLevelScript(const char* path);

// The meshes, materials and textures that nothing uses any more go at the layers' next deletion step, in
// that order.
void ReleaseUnusedRenderResources();

// 1 at start-up and again when a new game starts, until the in-flight screen has named the new mothership.
extern int32_t NewGameFlag;

class Game {
public:
    // Time modes.
    static constexpr int32_t kPaused = 0;
    static constexpr int32_t kNormal = 1;
    // Failed device restores in a row after which the game gives up.
    static constexpr int32_t kMaxRestoreFailures = 100;
    // Frames between the request of a teleport or game end and its run.
    static constexpr int32_t kDeferredActionFrames = 10;

    Game();
    // Saves the configuration (when the start-up read it), frees the profiles and unregisters the game's
    // console entries.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Start-up
    // Everything between Root's creation and the message loop; 1 when the application is ready, 0 when a
    // step failed (the loop is then skipped; nothing made is undone here). instance must not be null.
    int InitApplication(void* instance, const char* commandLine);
    // The start options, the window and the 3D device; 1 or 0 (reported and the engine released).
    int CreateMainWindow(void* instance, const char* commandLine);
    // Reads the command line; "gr_init_resolution" gives the display settings; "-loadlevel" names a level
    // when "main.ini" DebugMode is set.
    void ApplyStartOptions(const char* commandLine);

    // The loop and the frame
    // Runs until the window is destroyed.
    void RunMessageLoop();
    // One pass of the loop: time step, lost device, deferred actions, the update when due, rendering. 0 ends
    // the application.
    int UpdateGame();
    int64_t WindowProc(platform::Window& window, const platform::WindowMessage& message);
    // Frees the application's resources when the window is destroyed; 1.
    int ReleaseApplication();
    // The half-second trigger tick of game time.
    void SlowTick(float gameTime);

    // Time modes, and pauses that count their callers
    // 0 paused, 1 normal, 2, 3 and 4 double, four and eight times speed.
    void SetTimeMode(int32_t mode);
    int32_t GetTimeMode() const { return m_timeMode; }
    // Windows that stop the game pair BeginPause and EndPause; the mode and toggle before the first of them
    // come back when the last ends. An end without a begin is logged and ignored.
    void BeginPause();
    void EndPause();
    // Ends every pause at once.
    void ResetPause();
    int32_t GetPauseDepth() const { return m_pauseDepth; }
    // The flight states start with no pause counted, whatever windows paused before.
    void ClearPauseDepth() { m_pauseDepth = 0; }

    // States
    // Switches the current game state (nothing when it already has that id).
    void SwitchState(int32_t id);
    int32_t GetCurrentStateId() const;
    GameState* GetCurrentState() const { return m_currentState.get(); }

    // The end of a game on the way to the menu, a load or out of the program: the texture precache noted
    // (when collecting), the level forgotten, the teams released and the game's world cleaned up. Safe to run
    // twice.
    void CleanupGame();
    // The end of a game's world: every per-game object is deleted (movies, world manager, overlay map, quest
    // list), the teams and their relations go, the cameras stop, the scene is emptied and its camera parked
    // out of sight, unused textures and every 3D sound are released.
    void CleanupGameWorld();

    // Starting a game (GameStart.cpp)
    // Makes the objects of a game once (the world manager, the quest list, the overlay map, the player, the
    // movies), loads the player's missions when a game asks for them and the object, pilot and special
    // databases that are not loaded yet, and reads the start names; 1 when they exist, 0 when the world
    // manager could not start. Database failures are logged and leave the result 1.
    int InitGame();
    // Reads "DATA\GAME\CustomInit.xml": the current and last system and the first mission; 1 or 0 (logged).
    int LoadStartupFile();
    // The main menu's new game: the location manager starts in the start systems, the game goes through the
    // reset state to the location's video.
    void StartNewGame();
    // Names the level to load next; nothing for an empty name.
    void SetLevelToLoad(const String& name, int32_t flag);
    // The level to load; else the level of the player's current mission; else empty.
    String GetCurrentLevelName() const;
    // Runs the current level's script list "DATA\Scripts\<level>\level.lst" with a loading bar; 1, or 0 when
    // there is no such list.
    int LoadLevel();
    // Opens or closes the overlay map, the selectors and the interface's mode following; 1 when the view
    // changed, 0 without a map or when it already is as asked.
    int ShowMap(int32_t show);
    // The flight states' camera: when none was chosen yet, the normal flight camera with the transition (the
    // camera parked by a game's end is put back first).
    void SwitchToFlightCamera(float transition);
    // The camera left out of sight by the last game's end looks at the world again (the menu's scene).
    void UnparkCamera();
    // Plays the video of the selected ending (nothing, logged, for an index outside the endings).
    void PlayEndingVideo();
    // The localised texts of the current level, of the current system and of the trade.
    void ReadCurrentLOC();
    void ReadLocationLOC();
    void ReadTradeLOC();
    // Leaving one location while the game goes on.
    void CleanupGameLocation();

    // Deferred player actions: the first request of each (re)starts the shared countdown; the frame runs an
    // action once the countdown has run out at its turn.
    void RequestTeleport();
    void RequestGameEnd();

    // Makes a profile current (running its ".cfg") and keeps it as the g_current_profile value, without
    // putting the name on a console line. Null when there is no such profile.
    UserProfile* SelectProfile(const char* name);

    // The manager of the game's objects and shots: made by InitGame when a game (the main menu's scene, a new
    // or loaded game, a level or a location) starts, and deleted by the clean-up of the game world, before
    // the world is cleared.
    GameManager* GetGameManager() const { return m_gameManager.get(); }
    void SetGameManager(std::unique_ptr<GameManager> manager);
    // The selectors of the world view and of the overlay map, and the one the frame updates (none until a
    // game picks one).
    WorldObjSelector& GetGameSelector() { return m_gameSelector; }
    MapObjSelector& GetMapSelector() { return m_mapSelector; }
    void SetCurrentSelector(ObjSelector* selector) { m_currentSelector = selector; }
    ObjSelector* GetCurrentSelector() const { return m_currentSelector; }
    VideoPlayer* GetVideoPlayer() const { return m_videoPlayer.get(); }
    UserProfileManager* GetProfiles() const { return m_profiles.get(); }
    // The camera movies of the running level or location; null while no game runs.
    MovieManager* GetMovieManager() const { return m_movieManager.get(); }
    // Cinematic mode and the letterbox together: off for the menu's background scene, on in flight.
    void SetMovieModes(int32_t on);
    // The player's team between locations and missions; null before the application's start-up made it.
    TeamStorage* GetTeamStorage() const { return m_teamStorage.get(); }
    // The overlay map, null until a game made it.
    InterfaceMap* GetInterfaceMap() const { return m_interfaceMap; }
    void SetInterfaceMap(InterfaceMap* map) { m_interfaceMap = map; }
    const OptionList& GetOptions() const { return m_options; }
    // The quest entries of the running game's scripts; null while no game runs.
    ScriptQuestList* GetQuestManager() const { return m_questManager.get(); }
    // The overlay map is closed and deleted (the map selector forgets it).
    void DeleteInterfaceMap();
    int32_t IsWindowClosing() const { return m_windowClosing; }
    // How the frame waits before each device restore (tests pass one that does not wait); null: sleeping.
    using SleepFunction = void (*)(uint32_t milliseconds);
    void SetSleep(SleepFunction sleep) { m_sleep = sleep; }
    int32_t IsLoopStarted() const { return m_loopStarted; }

    // Requests and shared state that windows, the player and the states read and write.
    int32_t pauseToggle = 0;
    float pauseMusicVolume = 0.0f;
    float pauseMusicFadeTime = 0.0f;
    String currentSystem;
    String lastSystem;
    String firstMission;
    int32_t cheats = 0;
    int32_t loadedFromSave = 0;
    int32_t endingIndex = 0;
    EndingVideoList endings;
    int32_t endingFlag = 0;
    // The player's game end (the game lost, or ended by a script) marks it here; only the campaign's ending
    // flag above brings the credits.
    int32_t gameEnded = 0;
    int32_t missionsPending = 0;
    int32_t hangarDoorsOpenRequest = 0;
    // Frames left before a pending teleport or game end runs; the two share it.
    int32_t actionCountdown = 0;
    int32_t teleportPending = 0;
    int32_t gameEndPending = 0;
    String locationFile;
    int32_t quitRequested = 0;
    int32_t loading = 0;
    int32_t newGameFlags[3] = {0, 0, 0};
    String levelToLoad;
    int32_t levelGiven = 0;
    int32_t levelChangePending = 0;
    // The level to load starts anew (the first level of a game started from the menu, the tutorial): the
    // level's player script makes the player's team rather than the stored team coming back. Set by
    // SetLevelToLoad's flag, so a mission's exit into its next level clears it, and cleared by a load.
    int32_t newStart = 0;
    int32_t loadRequested = 0;
    int32_t returnToMenu = 0;
    String loadedPlace;
    int32_t tutorialFlag = 0;
    int32_t tutorialStep = 0;
    int32_t tutorialNumber = 0;
    int32_t aftermathWindowRequest = 0;
    // Set with the aftermath request by a mission exit that names no next mission: the reset state that
    // follows takes the stored team to the station between missions instead of the menu, once.
    int32_t stationAfterMission = 0;
    AftermathInfo aftermath;
    // While set, shots are drawn between their last two updates at the frame's fraction; while 0, where
    // their last update left them.
    int32_t interpolateShots = 1;

    // The game's console commands and variables, as the start-up registers them: those "default.cfg" sets,
    // then those of the world (InitApplication calls both).
    void RegisterFirstConsoleEntries();
    void RegisterWorldConsoleEntries();

private:
    void UnregisterConsoleEntries();
    void CreateLayers();
    // The object, pilot and special databases not loaded yet (InitGame).
    void LoadDatabases();
    // Deletes the world and clears the process-wide pointer to it.
    void DeleteWorld();
    void RunDeferredActions();
    // The clean-up of a game's world; wholeGame also drops the teams' relations.
    void CleanupWorld(bool wholeGame);
    // The world's camera goes far below the scene looking down, so nothing of an ended game shows.
    void ParkCamera();
    // The update of a due frame: dt the real time, gameTime the game time of this update.
    void UpdateDueFrame(float dt, float gameTime);
    void AutoPause();
    // The end of the application: the clean-up, then the window goes (its destruction releases the rest).
    void CloseApplication(platform::Window& window);
    // The user asks the window to close: the state leaves first.
    void OnCloseRequest(platform::Window& window);

    int32_t m_timeMode = kNormal;
    int32_t m_savedTimeMode = kNormal;
    int32_t m_savedPauseToggle = 0;
    int32_t m_pauseDepth = 0;
    InterfaceMap* m_interfaceMap = nullptr;
    ObjSelector* m_currentSelector = nullptr;
    WorldObjSelector m_gameSelector;
    MapObjSelector m_mapSelector;
    std::unique_ptr<GameManager> m_gameManager;
    std::unique_ptr<MovieManager> m_movieManager;
    std::unique_ptr<ScriptQuestList> m_questManager;
    int32_t m_modeBeforeMap = 0;
    int32_t m_cameraParked = 0;
    Transform m_cameraBeforePark;
    std::unique_ptr<VideoPlayer> m_videoPlayer;
    World* m_world = nullptr;  // owned; also the process-wide g_World
    std::unique_ptr<GameState> m_currentState;
    OptionList m_options;
    std::unique_ptr<UserProfileManager> m_profiles;
    std::unique_ptr<TeamStorage> m_teamStorage;
    // The camera key recorder of "main.ini" CameraRecord; a member of the world's objects layer, so it goes
    // before the world.
    std::unique_ptr<CameraRecord> m_cameraRecord;
    std::unique_ptr<XML::XMLDocument> m_startupDocument;

    // Window and loop state.
    int32_t m_loopStarted = 0;
    // Set once the frame has drawn the scene: a paint before it has no scene to show again.
    int32_t m_sceneDrawn = 0;
    int32_t m_restoreFailures = 0;
    int32_t m_windowClosing = 0;
    float m_slowTickSum = 0.0f;
    SleepFunction m_sleep = nullptr;
    bool m_configurationRead = false;
    bool m_consoleEntriesRegistered = false;
};
