#include "game/Game.h"

#include "core/Console.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "media/SoundManager.h"
#include "render/Engine3D.h"

namespace {

int32_t ClearScreenLog(Console&, ConsoleValueList&) {
    if (ScreenLog* log = Root::GetScreenLog()) log->Clear();
    return 1;
}

int32_t SetCameraRocking(Console&, ConsoleVariable& variable) {
    MainINI* settings = Root::GetMainINI();
    if (settings && !variable.values.IsEmpty())
        settings->CameraRocking = variable.values.GetAt(0)->GetInt() != 0;
    return 1;
}

}  // namespace

Game::Game() = default;

Game::~Game() {
    if (m_engineStarted) {
        if (Engine3D* engine = Engine3D::Get()) engine->Release(1);
    }
    if (!m_configurationRead) return;
    // Saved while the game's entries are still registered, so the profile writer sees their flags.
    Console* console = Root::GetConsole();
    if (!console) return;
    console->SaveConfig();
    console->Unregister("__clear_slog");
}

bool Game::InitApplication(void* instance, const char* commandLine) {
    if (TimeManager* time = Root::GetTimeManager()) time->Reset();
    Console* console = Root::GetConsole();
    if (console) {
        console->RegisterCommand("__clear_slog", ClearScreenLog, ConsoleArgList());
        console->RegisterVariable("camera_rocking", SetCameraRocking,
                                  ConsoleArgList().Add(CONSOLE_INT, "camera_rocking", 1), 0);
        console->ExecFile("default.cfg", 0);
    }
    // After "default.cfg", whose volumes the sound manager's variables take up when they register. The
    // output needs no window.
    if (SoundManager* sound = Root::GetSoundManager()) sound->Init(nullptr);
    if (console) {
        console->ExecFile("DATA\\GUI\\controls.cfg", 0);
        m_configurationRead = true;
    }
    StartEngine(instance);
    // Nothing else is ready yet: the program skips the main loop.
    return false;
}

bool Game::StartEngine(void* instance) {
    Engine3D* engine = Engine3D::Get();
    if (!engine) return false;
    engine->SetInstance(instance);
    engine->m_showFps = 1;
    const int32_t result = engine->Init();
    if (result < 0) {
        ReportDXError(static_cast<uint32_t>(result));
        engine->Release(1);
        return false;
    }
    m_engineStarted = true;
    return true;
}

void Game::MainLoop() {}

void Game::SetTimeMode(int32_t mode) {
    TimeManager* time = Root::GetTimeManager();
    switch (mode) {
        case kPaused:
            if (m_timeMode != kPaused) m_modeBeforePause = m_timeMode;
            if (time) time->Pause();
            break;
        case kNormal:
            if (time) time->SetNormal();
            break;
        case 2:
        case 3:
        case 4:
            if (time) time->SetSpeed(static_cast<float>(1 << (mode - 1)));
            break;
        default:
            break;
    }
    m_timeMode = mode;
}
