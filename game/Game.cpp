/*
 * Starts the application, holds its top-level objects and takes a game's world down again.
 * Start-up runs in a fixed order, from configuration through window, input, sound and world to the
 * first state and the profiles, and a required step that fails ends it with 0. The end of a game
 * passes from CleanupGame through CleanupGameWorld to CleanupWorld, which lets go of whatever
 * refers to world objects before the scene is emptied. The camera outlives that: it is parked far
 * away and put back when a flight view is wanted. Teleport and game end are only noted here, with
 * a shared countdown in frames.
 */
#include "game/Game.h"

#include "core/ApplicationState.h"
#include "core/Console.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/TimeManager.h"
#include "core/VFS.h"
#include "core/XML.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "game/GameConsole.h"
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/station/StationShop.h"
#include "media/BinkVideoCodec.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "mission/CameraRecord.h"
#include "mission/MovieManager.h"
#include "platform/window/Window.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/SceneNode.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/World.h"
#include "world/LocationManager.h"

namespace {

constexpr const char* kMusicINI = "DATA\\MUSIC\\music.ini";

}  // namespace

Game::Game() : m_videoPlayer(std::make_unique<VideoPlayer>()) {
    INIFile music(kMusicINI);
    pauseMusicVolume = music.GetFloat("GlobalParameters", "pauseMainMusicVolume", 0.0f);
    pauseMusicFadeTime = music.GetFloat("GlobalParameters", "pauseMainMusicFadeTime", 0.0f);
    AftermathInfo::Install(&aftermath);
}

Game::~Game() {
    // Withdrawn only while it is still this game's own, so one installed by another object stays
    // in place.
    if (AftermathInfo::Get() == &aftermath) AftermathInfo::Install(nullptr);
    Console* console = Root::GetConsole();
    // Saved while the game's entries and the current profile still exist, so the profile's file is written
    // with the per-profile flags.
    if (m_configurationRead && console) console->SaveConfig();
    // The console must drop its pointer to the profiles before they are freed in the next step.
    if (console) console->SetProfileSource(nullptr);
    m_profiles.reset();
    if (m_consoleEntriesRegistered) UnregisterConsoleEntries();
    m_options.Clear();
    m_currentState.reset();
    m_gameManager.reset();
    DeleteInterfaceMap();
    m_videoPlayer.reset();
    // Left only when the window was never destroyed (a start-up that failed late).
    DeleteWorld();
}

// Clears the pointer after deleting, so a second call does nothing more. The global is reset only
// if it still refers to this world.
void Game::DeleteWorld() {
    m_cameraRecord.reset();
    if (!m_world) return;
    if (g_World == m_world) g_World = nullptr;
    delete m_world;
    m_world = nullptr;
}

int Game::InitApplication(void* instance, const char* commandLine) {
    LogInfo("Game::InitApplication()\n");
    // These entries have to exist before "default.cfg" runs, because that file sets them.
    RegisterFirstConsoleEntries();
    if (TimeManager* time = Root::GetTimeManager()) time->Reset();
    Console* console = Root::GetConsole();
    if (console) {
        console->ExecFile("default.cfg", 0);
        // From here on the destructor saves the configuration. A game destroyed earlier leaves the
        // saved file alone, as it never read the values it would write.
        m_configurationRead = true;
    }

    LocalizationManager* localization = Root::GetLocalizationManager();
    if (!localization || !localization->Init()) return 0;
    VFS::AppendSearchFolder(localization->MakeLocalizedPath().Text());

    if (!CreateMainWindow(instance, commandLine)) return 0;
    Engine3D* engine = Root::GetEngine3D();
    platform::Window* window = engine ? engine->GetWindow() : nullptr;
    // The closing flag is set before the window is destroyed, so anything that runs during the
    // destruction already sees it.
    if (!InitInput(window)) {
        m_windowClosing = 1;
        if (window) window->Destroy();
        return 0;
    }
    // Sound is optional: start-up goes on without a manager. The video codec is given the
    // manager's device, so it comes after the manager's Init.
    if (SoundManager* sound = Root::GetSoundManager()) {
        sound->Init(window);
        if (BinkVideoCodec* codec = Root::GetBinkVideoCodec()) codec->InitSoundSystem(sound->GetDevice());
    }
    // The intro's first movie opens at the end of this: its decoders load on a thread of their own once the
    // first frame is out, as their loader would hold up every library load and shader compile until then.
    const MainINI* startSettings = Root::GetMainINI();
    if (BinkVideoCodec* codec = Root::GetBinkVideoCodec(); codec && startSettings && startSettings->StartGame)
        codec->StartLoadingDecoders(true);
    if (console) console->ExecFile("DATA\\GUI\\controls.cfg", 0);

    m_world = new World();
    // The global is set before InitWorld, so code running inside that call can already reach the
    // world through it.
    g_World = m_world;
    LogInfo("Starting InitWorld()\n");
    m_world->InitWorld();
    LogInfo("InitWorld() Complete\n");
    if (CameraManager* cameras = Root::GetCameraManager()) cameras->SetCameraNode(m_world->GetCamera());

    RegisterWorldConsoleEntries();
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->Init();
    CreateLayers();
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->Init();
    // The first state is entered before the team storage and the profiles are made, so during this
    // call GetTeamStorage and GetProfiles still return null.
    SwitchState(STATE_INTRO);
    if (const MainINI* settings = Root::GetMainINI(); settings && settings->CameraRecord && !m_cameraRecord)
        m_cameraRecord = std::make_unique<CameraRecord>();

    m_teamStorage = std::make_unique<TeamStorage>();
    m_profiles = std::make_unique<UserProfileManager>();
    // A failure here comes late: the window, the world and the intro state already exist and are
    // left to the destructor and the window's own release.
    if (!m_profiles->Init()) return 0;
    if (console) {
        console->SetProfileSource(m_profiles.get());
        RegisterProfileConsoleEntry(*console);
    }
    LogInfo("Game::InitApplication() OK\n");
    return 1;
}

// The map manager's layer is the one given a pair of functions, the scene root's begin and end of
// effects.
void Game::CreateLayers() {
    LayerManager* layers = Root::GetLayerManager();
    if (!layers) return;
    layers->CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 1);
    for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_SHIPFLIGHTS, LAYER_SHIPGROUPS,
                       LAYER_GAMETEAMS, LAYER_GAMECARCAS, LAYER_TRIGGERS, LAYER_MAPCARCASS})
        layers->CreateLayer(id, nullptr, nullptr, 0, 0, 0);
    layers->CreateLayer(LAYER_MAPMANAGER, &SceneRoot::EffectsBegin, &SceneRoot::EffectsEnd, 1, 0, 0);
    layers->CreateLayer(LAYER_MAPITEM, nullptr, nullptr, 0, 0, 0);
}

void Game::ApplyStartOptions(const char* commandLine) {
    m_options.Parse(commandLine ? commandLine : "");
    Engine3D* engine = Root::GetEngine3D();
    Console* console = Root::GetConsole();
    ConsoleEntry* resolution = console ? console->FindEntry("gr_init_resolution") : nullptr;
    // All four values are needed, in the order width, height, colour depth, full screen. With
    // fewer, the engine keeps its settings; 1280, 720, 32, 0 gives a 1280 by 720 window at 32
    // bits.
    if (engine && resolution && resolution->variable && resolution->variable->values.Count() >= 4) {
        ConsoleValueList& values = resolution->variable->values;
        engine->Xres = values.GetAt(0)->GetInt();
        engine->Yres = values.GetAt(1)->GetInt();
        engine->BPP = values.GetAt(2)->GetInt();
        engine->FullScr = values.GetAt(3)->AsBool() ? 1 : 0;
    }
    MainINI* settings = Root::GetMainINI();
    // The option is ignored outside debug mode, and levelGiven then stays as it was.
    if (m_options.Has("-loadlevel") && settings && settings->DebugMode) {
        levelToLoad = m_options.GetValue("-loadlevel");
        levelGiven = 1;
    }
}

int Game::CreateMainWindow(void* instance, const char* commandLine) {
    ApplyStartOptions(commandLine);
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return 0;
    // The engine creates the window; a window given to it before (tests) is used as it is.
    if (!engine->GetWindow()) engine->SetWindow(platform::NewSdlWindow());
    // The handler captures this game, so the game must live as long as the window can deliver
    // messages.
    engine->GetWindow()->SetWindowProc(
        [this](platform::Window& target, const platform::WindowMessage& message) {
            return WindowProc(target, message);
        });
    // The mouse control is looked up on each call, so the hook can be set before the mouse is
    // initialised and does nothing when there is none.
    engine->SetWindowModeHook([] {
        if (MouseControl* mouse = Root::GetMouseControl()) mouse->ApplyWindowMode();
    });
    // Full screen counts as active at once; in a window the flag is left as it is.
    if (engine->FullScr) g_ApplicationActive = 1;
    engine->SetInstance(instance);
    engine->m_showFps = 1;
    const int32_t result = engine->Init();
    // Only negative results are failures, and the value is reported as a Direct3D error code
    // before the engine is released.
    if (result < 0) {
        ReportDXError(static_cast<uint32_t>(result));
        engine->Release(1);
        return 0;
    }
    if (platform::Window* created = engine->GetWindow())
        created->SetMinimumSize(kMinWindowWidth, kMinWindowHeight);
    return 1;
}

// The previous manager, if there is one, is deleted here; passing null just deletes it.
void Game::SetGameManager(std::unique_ptr<GameManager> manager) {
    m_gameManager = std::move(manager);
}

// SetState is handed the owning pointer itself, so it can replace the state in place.
void Game::SwitchState(int32_t id) {
    SetState(id, m_currentState);
}

int32_t Game::GetCurrentStateId() const {
    return GetStateId(m_currentState);
}

void Game::CleanupGame() {
    MainINI* settings = Root::GetMainINI();
    TextureManager* textures = Root::GetTextureManager();
    LocationManager* locations = Root::GetLocationManager();
    // Done before the clean-up below, which releases the textures no longer in use.
    if (settings && settings->CollectTextureCache == 1 && textures && locations)
        textures->SavePrecacheFile(locations->currentSystemName.Text());
    levelToLoad = String();
    // The team manager's release: its console entry goes with the game's teams.
    if (Console* console = Root::GetConsole()) console->Unregister("__team_dump");
    if (TeamManager* teams = Root::GetTeamManager()) teams->Clear();
    CleanupGameWorld();
}

void Game::CleanupGameWorld() {
    // CleanupWorld does not touch the quest list, so a caller that uses it alone keeps the quests;
    // they are dropped here, at the end of the whole game.
    CleanupWorld(true);
    m_questManager.reset();
    quitRequested = 0;
}

// The argument decides only how much diplomacy is forgotten: everything at the end of a game,
// otherwise just the relations between groups.
void Game::CleanupWorld(bool wholeGame) {
    // The movies hold some of the world's objects: they go first.
    m_movieManager.reset();
    // A station visit the player never left (the game quit from a station page) gives its goods back while
    // its traders still exist.
    StationShop::EndVisit();
    // The interface lets go of the world's objects before they go.
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->ReleaseWorld();
    // The selectors are reset while the world's objects still exist.
    m_mapSelector.Reset();
    m_gameSelector.Reset();
    if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager()) {
        if (wholeGame)
            diplomacy->Clear();
        else
            diplomacy->ClearGroupRelations();
    }
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface) gameInterface->ReleaseWorld();
    if (TeamManager* teams = Root::GetTeamManager()) teams->Clear();
    // Closing the map needs the map object, so this has to come before it is deleted.
    if (m_interfaceMap && gameInterface && gameInterface->GetCameraMode() == GameInterface::kMapCameraMode)
        ShowMap(0);
    DeleteInterfaceMap();
    // Mode 0 is what SwitchToFlightCamera tests for, so the next flight can choose its camera
    // anew.
    if (gameInterface) gameInterface->SetCameraMode(0);
    CameraManager* cameras = Root::GetCameraManager();
    if (cameras) cameras->StopMotion(0.0f);
    m_gameManager.reset();
    SoundManager* sound = Root::GetSoundManager();
    if (MusicManager* music = sound ? sound->GetMusicManager() : nullptr) {
        music->FadeOutCurrent(0.0f);
        music->CloseAllStreams();
    }
    // The world object and its camera survive Clear, which is why the camera can be parked right
    // after it.
    if (m_world) {
        m_world->Clear();
        ParkCamera();
    }
    // Runs after the scene is emptied, when the resources its objects were using can count as
    // unused.
    ReleaseUnusedRenderResources();
    if (sound) sound->DeleteAll3DSounds();
}

void ReleaseUnusedRenderResources() {
    if (MeshManager* meshes = Root::GetMeshManager()) ReleaseUnusedResources(*meshes);
    if (MaterialManager* materials = Root::GetMaterialManager()) ReleaseUnusedResources(*materials);
    if (TextureManager* textures = Root::GetTextureManager()) textures->ReleaseUnusedTextures();
}

void Game::ParkCamera() {
    SceneNode* camera = m_world ? m_world->GetCamera() : nullptr;
    if (!camera) return;
    // The view is saved only on the first parking. The clean-up can run twice, and saving again
    // would replace the real view with the parked one.
    if (!m_cameraParked) m_cameraBeforePark = camera->GetLocal();
    m_cameraParked = 1;
    camera->SetPosition(Vec3{0.0f, -100000.0f, 0.0f});
    camera->SetRotation(Quaternion::FromDirection(Vec3{0.0f, -1.0f, 0.0f}));
}

// Does nothing to a camera that was not parked. The flag is cleared even without a camera, so an
// old view is not applied later.
void Game::UnparkCamera() {
    SceneNode* camera = m_world ? m_world->GetCamera() : nullptr;
    if (camera && m_cameraParked) {
        camera->SetPosition(m_cameraBeforePark.position);
        camera->SetRotation(m_cameraBeforePark.rotation);
    }
    m_cameraParked = 0;
}

void Game::SwitchToFlightCamera(float transition) {
    GameInterface* gameInterface = Root::GetGameInterface();
    // A mode other than 0 means a camera was already chosen, and it is kept.
    if (!gameInterface || gameInterface->GetCameraMode() != 0) return;
    // The camera is put back first, so the switch does not begin from the parked place 100000
    // units down.
    UnparkCamera();
    gameInterface->SwitchCamera(1, transition);
}

// Repeated requests return early, so they cannot push the countdown back. The other action can:
// with a teleport 4 frames from running, a first game end request sets the shared count to 10
// again, and both wait for it.
void Game::RequestTeleport() {
    if (teleportPending) return;
    teleportPending = 1;
    actionCountdown = kDeferredActionFrames;
}

void Game::RequestGameEnd() {
    if (gameEndPending) return;
    gameEndPending = 1;
    actionCountdown = kDeferredActionFrames;
}

UserProfile* Game::SelectProfile(const char* name) {
    // Before start-up has made the profiles there is nothing to select, and the console variable
    // keeps its value.
    if (!m_profiles) return nullptr;
    UserProfile* profile = m_profiles->SetCurrentProfile(name);
    // The variable keeps the name for the configuration file; its handler is not run again.
    if (Console* console = Root::GetConsole()) {
        ConsoleVariable& variable = console->GetVariable(kCurrentProfileVariable);
        if (ConsoleValue* value = variable.values.GetAt(0)) value->SetString(String(name));
    }
    return profile;
}
