// The message loop, the frame and the window procedure of the game.
#include "core/ApplicationState.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/GameFrameObserver.h"
#include "game/GameManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "gui/GUIApplication.h"
#include "media/BinkVideoCodec.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "mission/ManagerDialog.h"
#include "mission/Trigger.h"
#include "platform/window/Clock.h"
#include "platform/window/Window.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/RenderKernel.h"
#include "render/World.h"
#include "world/CollisionManager.h"

namespace {

GameFrameObserver* g_frameObserver = nullptr;

// Updates between two purges of the objects marked deleted.
constexpr int32_t kPurgeInterval = 30;
// Game time between two trigger checks.
constexpr float kSlowTickPeriod = 0.5f;
constexpr uint32_t kRestoreWaitMilliseconds = 100;

// The sound follows the window's activation; on activation the music takes its own volume again.
void NotifySoundOfActivation() {
    SoundManager* sound = Root::GetSoundManager();
    if (!sound) return;
    sound->SetApplicationActive(g_ApplicationActive);
    MusicManager* music = sound->GetMusicManager();
    if (music && g_ApplicationActive) music->SetVolume(music->GetVolume());
}

}  // namespace

GameFrameObserver* GameFrameObserver::Get() {
    return g_frameObserver;
}

void GameFrameObserver::Install(GameFrameObserver* observer) {
    g_frameObserver = observer;
}

void Game::RunMessageLoop() {
    Random::SeedFromClock(static_cast<uint64_t>(platform::PerformanceCounter()));
    Engine3D* engine = Root::GetEngine3D();
    platform::Window* window = engine ? engine->GetWindow() : nullptr;
    if (!window) return;

    platform::WindowMessage message;
    const bool waiting = window->PeekMessage(message, false);
    m_loopStarted = 1;
    if (waiting && message.kind == platform::WindowMessageKind::Quit) return;
    // Without a window no message could ever come; the loop would wait for ever.
    if (!window->Exists() && !waiting) return;
    // The first frame is drawn whether or not the window was ever activated: on a desktop without a window
    // manager it may never get the focus, and an inactive program only waits.
    bool framePresented = false;
    for (;;) {
        bool taken = false;
        const bool running = g_ApplicationActive || !framePresented;
        if (running) {
            taken = window->PeekMessage(message, true);
        } else {
            taken = window->WaitMessage(message);
            if (!taken) {
                // No message can ever come (the event source failed): close as the user would, and stop when
                // even that cannot bring the last message.
                if (!window->Exists()) return;
                OnCloseRequest(*window);
                continue;
            }
        }
        if (taken) {
            if (message.kind == platform::WindowMessageKind::Quit) return;
            window->Dispatch(message);
        } else if (running && m_loopStarted) {
            framePresented = true;
            if (!UpdateGame()) CloseApplication(*window);
        }
    }
}

void Game::OnCloseRequest(platform::Window& window) {
    quitRequested = 1;
    SwitchState(STATE_NONE);
    CloseApplication(window);
}

void Game::CloseApplication(platform::Window& window) {
    CleanupGame();
    m_windowClosing = 1;
    window.Destroy();
}

void Game::RunDeferredActions() {
    // The player is asked for only when an action is due.
    auto player = [] {
        TeamManager* teams = Root::GetTeamManager();
        return teams ? teams->GetPlayer() : nullptr;
    };
    // Both actions count down one countdown, which drops by two in a frame while both are pending. An
    // action whose turn the other's step skipped (the count passed 0 below it) runs at its next turn rather
    // than never. The player's second call clears the mark; without a player it is dropped here.
    if (teleportPending && actionCountdown-- <= 0) {
        if (GamePlayer* due = player()) due->TeleportToLocation(nullptr, nullptr, nullptr);
        teleportPending = 0;
    }
    if (gameEndPending && actionCountdown-- <= 0) {
        if (GamePlayer* due = player()) due->EndGame(nullptr);
        gameEndPending = 0;
    }
}

int Game::UpdateGame() {
    TimeManager* time = Root::GetTimeManager();
    if (time) time->Update();

    Engine3D* engine = Root::GetEngine3D();
    if (engine && engine->IsDeviceLost()) {
        if (m_restoreFailures > kMaxRestoreFailures) {
            LogError("Game: cannot reset render device\n");
            return 0;
        }
        (m_sleep ? m_sleep : platform::SleepMilliseconds)(kRestoreWaitMilliseconds);
        if (!engine->RestoreDevice()) {
            ++m_restoreFailures;
            return 1;
        }
        LogInfo("Game::UpdateGame: handle Lost device ok\n");
        m_restoreFailures = 0;
        // The time spent restoring is not game time.
        if (time) time->Update();
    }

    RunDeferredActions();

    if (time && time->IsUpdateDue()) {
        if (GameFrameObserver* observer = GameFrameObserver::Get()) observer->OnUpdate();
        UpdateDueFrame(time->GetUpdateStep(), time->GetGameStep());
        // Once on each of the updates 1, 31, 61, ...
        if (m_gameManager && time->GetUpdateCount() % kPurgeInterval == 1)
            m_gameManager->PurgeDeletedObjects();
    }

    if (engine) {
        engine->RenderFrame(time ? time->GetFraction() : 0.0f);
        m_sceneDrawn = 1;
    }
    if (BinkVideoCodec* codec = Root::GetBinkVideoCodec()) codec->FramePresented();
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetStateStack().Render();
    if (GameFrameObserver* observer = GameFrameObserver::Get()) observer->AfterFrame();

    GUIApplication* gui = Root::GetGUIApplication();
    if (gui && gui->IsQuitRequested()) return 0;
    AutoPause();
    return 1;
}

void Game::UpdateDueFrame(float dt, float gameTime) {
    if (Input* input = Root::GetInput()) {
        input->Update(DEV_KEYBOARD, dt);
        input->Update(DEV_MOUSE, dt);
        DebugKeys::Update(input->GetKeyStates());
    }
    // Ctrl+6 freezes the world for the developer.
    if (DebugKeys::Hold[6]) return;
    if (SoundManager* sound = Root::GetSoundManager()) sound->Update(dt);
    if (ManagerDialog* dialogs = Root::GetManagerDialog()) dialogs->Update();
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->Update(dt);
    if (m_currentState) m_currentState->OnProcessState(dt);
    if (m_gameManager) m_gameManager->Update(dt);
    if (m_currentSelector) m_currentSelector->Update(dt);
    // The map selector steps the map while it is shown; hidden, the map still follows its flights.
    if (m_interfaceMap && m_currentSelector != &m_mapSelector) m_interfaceMap->Update2(dt);
    if (m_videoPlayer) m_videoPlayer->Update(dt);
    if (LayerManager* layers = Root::GetLayerManager()) {
        layers->UpdatePass1(dt);
        layers->UpdatePass2(dt);
        layers->UpdatePass3(dt);
    }
    if (m_gameManager) SlowTick(gameTime);
    if (CollisionManager* collisions = Root::GetCollisionManager()) collisions->Update();
    if (CameraManager* cameras = Root::GetCameraManager()) cameras->Update(dt);
}

void Game::SlowTick(float gameTime) {
    m_slowTickSum += gameTime;
    if (m_slowTickSum < kSlowTickPeriod) return;
    // The excess is dropped: the next tick starts from zero.
    m_slowTickSum = 0.0f;
    Trigger::UpdateAll(kSlowTickPeriod);
}

void Game::AutoPause() {
    const MainINI* settings = Root::GetMainINI();
    Engine3D* engine = Root::GetEngine3D();
    if (!settings || !engine || m_timeMode == kPaused) return;
    if (engine->GetFramesPerSecond() < static_cast<float>(settings->AutoPauseWhileFPSLess))
        SetTimeMode(kPaused);
}

int Game::ReleaseApplication() {
    CleanupGameWorld();
    SwitchState(STATE_NONE);
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->Release();
    DeleteWorld();
    m_teamStorage.reset();
    if (Input* input = Root::GetInput()) input->Release();
    // The cursor's pictures hold device buffers; the mouse control itself outlives the device.
    if (MouseControl* mouse = Root::GetMouseControl())
        if (MouseCursor* cursor = mouse->GetCursor()) cursor->Release();
    if (Engine3D* engine = Root::GetEngine3D()) engine->Release(0);
    return 1;
}

int64_t Game::WindowProc(platform::Window& window, const platform::WindowMessage& message) {
    using platform::WindowMessageKind;
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    switch (message.kind) {
        case WindowMessageKind::Destroy:
            ReleaseApplication();
            window.PostQuit(0);
            return 0;
        case WindowMessageKind::Size: {
            if (!kernel || kernel->IsFullScreen()) return window.DefaultHandling(message);
            const auto kind = static_cast<platform::SizeKind>(message.state);
            g_ApplicationActive = kind == platform::SizeKind::Minimized ? 0 : 1;
            if (kind != platform::SizeKind::Minimized) engine->HandleResize();
            return 0;
        }
        case WindowMessageKind::Activate: {
            const auto state = static_cast<platform::ActivateState>(message.state);
            g_ApplicationActive =
                state == platform::ActivateState::Active || state == platform::ActivateState::ClickActive ? 1
                                                                                                          : 0;
            NotifySoundOfActivation();
            if (Input* input = Root::GetInput()) input->UpdateAcquisition();
            return 0;
        }
        case WindowMessageKind::Paint:
            // An exposed window is drawn again: presenting alone would show whatever the last present left
            // in the back buffer. Before the loop's first frame there is no scene to show again, and that
            // frame follows at once (drawing the window's first exposure as well would draw the start twice).
            if (m_sceneDrawn && engine && kernel && !engine->IsDeviceLost()) {
                const TimeManager* time = Root::GetTimeManager();
                engine->RenderFrame(time ? time->GetFraction() : 0.0f);
            }
            return window.DefaultHandling(message);
        case WindowMessageKind::Close:
            OnCloseRequest(window);
            return 0;
        case WindowMessageKind::ActivateApp:
            if (message.state == 1) return 0;
            if (engine) {
                engine->ReleaseDeviceObjects();
                if (kernel) kernel->ReleaseDevice();
                engine->SetDeviceLost(1);
            }
            g_ApplicationActive = 0;
            NotifySoundOfActivation();
            if (Input* input = Root::GetInput()) input->UpdateAcquisition();
            return 0;
        default:
            return window.DefaultHandling(message);
    }
}
