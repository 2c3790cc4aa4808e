/*
 * Answers the requests that the world scene, the media library, the camera movies and the camera
 * send up to the game's interface. Three objects at namespace scope implement the host classes;
 * InstallInterfaceAnswers hands their addresses to the libraries, which call back through them.
 * The classes add no state of their own: where an answer needs a manager or the game interface, it
 * asks Root at the moment of the call. When that is missing the answer does nothing or gives a
 * neutral result such as null, 0 or -1.
 */
#include "gameui/hud/InterfaceAnswers.h"

#include "core/Root.h"
#include "fx/SpaceDust.h"
#include "gameui/hud/DrawPointer.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "render/CameraMotion.h"

namespace {

// The sounds every game uses, loaded at start-up so that their first play does not wait for the file.
const char* const kPreloadedSounds[] = {
    "GUI\\PM.wav",       "GUI\\PM1.wav",        "GUI\\Touch.wav",
    "GUI\\Select.wav",   "s_fire_biggun1.wav",  "s_fire_smallgun1.wav",
    "s_hit_biggun1.wav", "s_hit_smallgun1.wav", "s_rocket_launch.wav",
};
// Bare names, unlike the sounds above: LoadSounds passes each through VoiceFilePath before it
// creates the sound.
const char* const kPreloadedVoices[] = {"s_ship_docked.wav", "s_ship_launched.wav"};

GameInterface* InterfaceAnswersInterface() {
    return Root::GetGameInterface();
}

int32_t ShowsMap(const GameInterface* ui) {
    return ui && ui->GetCameraMode() == GameInterface::kMapCameraMode ? 1 : 0;
}

// The libraries keep plain pointers to these three, so they live at namespace scope for the whole
// run and must not be deleted.
InterfaceWorldAnswers g_worldAnswers;
InterfaceMediaAnswers g_mediaAnswers;
InterfaceMovieAnswers g_movieAnswers;

}  // namespace

void InterfaceWorldAnswers::LoadSounds() {
    SoundManager* sound = Root::GetSoundManager();
    if (!sound) return;
    sound->SetSoundLimits(8, 8);
    // A name for which CreateSound gives null is skipped, so one failed sound does not keep the
    // rest from being preloaded.
    for (const char* name : kPreloadedSounds)
        if (SoundInstance* instance = sound->CreateSound(name, 1.0f)) sound->AddPreloadedInstance(instance);
    for (const char* name : kPreloadedVoices)
        if (SoundInstance* instance = sound->CreateSound(VoiceFilePath(name).Text(), 1.0f))
            sound->AddPreloadedInstance(instance);
    sound->SetApplyMode(1);
    if (sound->GetDevice()) sound->SetDopplerFactor(0.0f);
}

int32_t InterfaceWorldAnswers::InitGUI() {
    return InitGUIApplication() ? 1 : 0;
}

void InterfaceWorldAnswers::BindGlobalActions() {
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->BindGlobalActions();
}

void InterfaceWorldAnswers::ApplyWindowMode() {
    if (MouseControl* mouse = Root::GetMouseControl()) mouse->ApplyWindowMode();
}

// Nothing here keeps the new node, so the caller has to take charge of it.
SceneNode* InterfaceWorldAnswers::CreateSpaceDust() {
    auto* dust = new SpaceDust();
    dust->Init(5.0f, 0.6f, 1.1f);
    return dust;
}

void InterfaceWorldAnswers::UpdateGUI(float timeStep) {
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->Update(timeStep, -1.0f);
}

// Without a Control key held both values stay as the caller set them. With one held both are
// written: if only the subtract key is in the released state, trace becomes 1 and report 0.
void InterfaceWorldAnswers::ReadDebugKeys(int32_t& trace, int32_t& report) {
    Input* input = Root::GetInput();
    if (!input) return;
    if (!input->IsKeyDown(platform::KEY_LCONTROL, 0) && !input->IsKeyDown(platform::KEY_RCONTROL, 0)) return;
    trace = input->GetKeyState(platform::KEY_SUBTRACT) == KEY_RELEASED ? 1 : 0;
    report = input->GetKeyState(platform::KEY_MULTIPLY) == KEY_RELEASED ? 1 : 0;
}

int32_t InterfaceWorldAnswers::CountSounds() {
    SoundManager* sound = Root::GetSoundManager();
    return sound ? sound->CreatedCount2D() + sound->CreatedCount3D() + sound->PlayingCount2D() +
                       sound->PlayingCount3D()
                 : 0;
}

// -1 means there is no music manager, which keeps that case apart from a manager with 0 streams.
int32_t InterfaceWorldAnswers::CountMusicStreams() {
    SoundManager* sound = Root::GetSoundManager();
    MusicManager* music = sound ? sound->GetMusicManager() : nullptr;
    return music ? music->GetStreamCount() : -1;
}

// The window is looked up right after the push, because it is the pushed state that opens it. Null
// does not mean that nothing was pushed: the state may be on the stack while another window is on
// top.
VideoTitleWindow* InterfaceMediaAnswers::PushVideoState() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return nullptr;
    gameInterface->GetStateStack().Push(VideoPlayer::kVideoInterfaceState);
    GUIGameWindow* top = gameInterface->GetWindowStack().Top();
    return top && top->GetKind() == GAMEWINDOW_VIDEO ? dynamic_cast<VideoTitleWindow*>(top) : nullptr;
}

void InterfaceMediaAnswers::PopVideoState() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface) gameInterface->GetStateStack().PopIfKind(VideoPlayer::kVideoInterfaceState);
}

int32_t InterfaceMediaAnswers::IsTitleWindowOpen(VideoTitleWindow* window) {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface) return 0;
    const GameWindowStack& windows = gameInterface->GetWindowStack();
    // The pointer is only compared with the windows on the stack and not followed, so a window
    // that is already gone simply gives 0. The null test is needed because the cast gives null for
    // every other kind of window, which would equal a null argument.
    for (int32_t i = 0; i < windows.GetCount(); ++i)
        if (window && dynamic_cast<VideoTitleWindow*>(windows.GetAt(i)) == window) return 1;
    return 0;
}

int32_t InterfaceMovieAnswers::IsMapShown() const {
    return ShowsMap(InterfaceAnswersInterface());
}

void InterfaceMovieAnswers::ShowMap(int32_t show) {
    GameInterface* ui = InterfaceAnswersInterface();
    if (!ui) return;
    ui->ShowMap(show);
}

int32_t InterfaceMovieAnswers::GetTopInterfaceState() const {
    GameInterface* ui = InterfaceAnswersInterface();
    return ui ? ui->GetStateStack().GetTopKind() : 0;
}

void InterfaceMovieAnswers::PushInterfaceState(int32_t kind) {
    if (GameInterface* ui = InterfaceAnswersInterface()) ui->GetStateStack().Push(kind);
}

// Removes whatever state is on top, unlike PopVideoState, which names its kind;
// GetTopInterfaceState tells the caller what that is.
void InterfaceMovieAnswers::PopInterfaceState() {
    if (GameInterface* ui = InterfaceAnswersInterface()) ui->GetStateStack().Pop();
}

void InstallInterfaceAnswers() {
    InstallOrderPointerMaker(MakeOrderPointer);
    World::SetHost(&g_worldAnswers);
    SetMediaHost(&g_mediaAnswers);
    MovieHost::Install(&g_movieAnswers);
    // The query asks Root on every call instead of holding the interface, so it also works for an
    // interface that is created or replaced later.
    CameraMotion::SetMapCameraQuery([] { return ShowsMap(Root::GetGameInterface()); });
}

// Undoes the five installs one for one. A hook added to InstallInterfaceAnswers needs its null
// here, or its library goes on calling into the interface.
void RemoveInterfaceAnswers() {
    InstallOrderPointerMaker(nullptr);
    World::SetHost(nullptr);
    SetMediaHost(nullptr);
    MovieHost::Install(nullptr);
    CameraMotion::SetMapCameraQuery(nullptr);
}
