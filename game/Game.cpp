#include "game/Game.h"

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "media/SoundManager.h"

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
    return false;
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
