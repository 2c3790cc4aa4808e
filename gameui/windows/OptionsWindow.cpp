/*
 * Lets the player change display, sound, input and game options and carries them out. Create
 * copies the live settings into m_values and fills the check boxes, bars and captions from that
 * copy. The step buttons edit m_values; volumes and sensitivities also reach their devices at
 * once, while texture detail, anti-aliasing and filtering wait for OK. Check boxes and the mode
 * list hold their own state, which is read back in Apply. Apply compares new values with old ones
 * to decide whether the display must change and textures must be reloaded, then closes the window.
 */
#include "gameui/windows/OptionsWindow.h"

#include <cmath>

#include "core/Console.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "render/Engine3D.h"
#include "render/PixelFormat.h"
#include "render/TextureManager.h"

namespace {

const char* const kOptionsLayoutPath = "DATA\\GUI\\Options.scr";
const char* const kTexturesPath = "DATA\\GUI\\common.def";

// Indexed directly by m_values.textureDetail, 0 for the highest detail to 3 for the lowest. The
// two tables below are indexed the same way with 0 to 4, so their lengths and the limits in the
// step methods must change together.
const char* const kDetailNames[] = {"#UI_OP_TexDetailHigh", "#UI_OP_TexDetailMedium", "#UI_OP_TexDetailLow",
                                    "#UI_OP_TexDetailVeryLow"};
const char* const kAntiAliasingNames[] = {"#UI_OP_FSAA_0", "#UI_OP_FSAA_1", "#UI_OP_FSAA_2", "#UI_OP_FSAA_3",
                                          "#UI_OP_FSAA_4"};
const char* const kFilteringNames[] = {"#UI_OP_Anisotropy_0", "#UI_OP_Anisotropy_1", "#UI_OP_Anisotropy_2",
                                       "#UI_OP_Anisotropy_3", "#UI_OP_Anisotropy_4"};

// The profile's options that a check box shows, with the default the defaults button gives; an automatic
// pause shows checked only while the profile's pauses are on.
struct ProfileBox {
    const char* name;
    // Pointers to members let one loop fill, reset or read back all the boxes, so a new option
    // needs a row in the table and a box of that name in the layout.
    int32_t ProfileOptions::*option;
    int32_t byDefault;
    int32_t pause;
};
const ProfileBox kProfileBoxes[] = {
    {"cbLaunchShips", &ProfileOptions::startAllShips, 1, 0},
    {"cbRocketsOn", &ProfileOptions::enableAllRockets, 0, 0},
    {"cbHealthBarsOn", &ProfileOptions::showHealthBars, 1, 0},
    {"cbAutosaveOn", &ProfileOptions::autosaveOn, 1, 0},
    {"cbSaveCameraType", &ProfileOptions::saveSelectionCameraType, 0, 0},
    {"cbIconsQZstyle", &ProfileOptions::setIconsQZStyle, 0, 0},
    {"cbConfirmUnDock", &ProfileOptions::confirmUnDock, 1, 0},
    {"cbPauseIsEnemyVisible", &ProfileOptions::enemy_detected_pause, 1, 1},
    {"cbPauseTargetDestroyed", &ProfileOptions::enemy_destroyed_pause, 0, 1},
    {"cbPauseShipHasLower50Armor", &ProfileOptions::ship_armor_50_procent_pause, 1, 1},
    {"cbPauseMothershipHasLower20Armor", &ProfileOptions::mothership_armor_20_procent_pause, 1, 1},
    {"cbPausePlayerShipDestroyed", &ProfileOptions::player_ship_destroyed_pause, 1, 1},
};

// The window's own settings that a check box shows, with the default the defaults button gives.
struct SettingBox {
    const char* name;
    int32_t OptionsWindow::Values::*value;
    int32_t byDefault;
};
const SettingBox kSettingBoxes[] = {
    {"cbMouseScrolling", &OptionsWindow::Values::mouseScrolling, 1},
    {"cbInvertMouse", &OptionsWindow::Values::invertMouse, 0},
    {"cbHelpers", &OptionsWindow::Values::showPointers, 1},
    {"cbMipMap", &OptionsWindow::Values::mipMapping, 0},
    {"cbCamRocking", &OptionsWindow::Values::cameraRocking, 1},
};

SoundManager* Sound() {
    return Root::GetSoundManager();
}

Input* InputDevice() {
    return Root::GetInput();
}

RenderKernel* Kernel() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetKernel() : nullptr;
}

TextureManager* Textures() {
    return Root::GetTextureManager();
}

GameInterface* Interface() {
    return Root::GetGameInterface();
}

// The argument's type must fit the format, a double for %f and an int32_t for %d, as printf-style
// formatting does not convert.
void Execute(const char* format, double value) {
    if (Console* console = Root::GetConsole()) console->ExecuteF(format, value);
}

void Execute(const char* format, int32_t value) {
    if (Console* console = Root::GetConsole()) console->ExecuteF(format, value);
}

int32_t BitsOf(int32_t format) {
    return GetPixelFormatInfo(format).bitsPerPixel;
}

// The record's fourth field is left out: ReadSettings sets it to 0 for the current mode, so
// comparing it could keep a listed mode from matching.
bool SameMode(const DisplayModeRecord& a, const DisplayModeRecord& b) {
    return a.width == b.width && a.height == b.height && a.format == b.format;
}

// The caption of a text control, or of a panel's own caption.
void SetCaption(GUIComponent* control, const String& text) {
    // A null control fails both casts and is skipped, so callers can pass the result of a failed
    // lookup.
    if (auto* label = dynamic_cast<GUIText*>(control))
        label->caption = text;
    else if (auto* panel = dynamic_cast<GUIPanel*>(control); panel && panel->GetCaption())
        panel->GetCaption()->caption = text;
}

// Method and direction are template arguments, so each button gets a plain function pointer
// without state of its own. The window pointer must be an OptionsWindow, as the cast cannot check
// it.
template <void (OptionsWindow::*Step)(int32_t), int32_t Direction>
void OnStep(void* window, GUIComponent*) {
    (static_cast<OptionsWindow*>(window)->*Step)(Direction);
}

template <void (OptionsWindow::*Action)()>
void OnAction(void* window, GUIComponent*) {
    (static_cast<OptionsWindow*>(window)->*Action)();
}

}  // namespace

int32_t OptionsWindow::Create() {
    GUIApplication* gui = Root::GetGUIApplication();
    // The textures are read before CreateGUIWindow builds the controls, and only if the GUI has no
    // OptionsWindow yet. A failed read ends Create before anything is built.
    if (gui && !gui->FindWindow("OptionsWindow")) {
        GUITextureManager* textures = gui->GetTextureManager();
        if (!textures || !textures->ReadTextureFile(kTexturesPath)) {
            LogError("ReadTextureFile ERROR: %s\n", kTexturesPath);
            return 0;
        }
    }
    if (!CreateGUIWindow("OptionsWindow", "Options", {}, 1)) return 0;
    // ReadSettings has to come first: the three calls after it show m_values or compare with them.
    ReadSettings();
    BindControls();
    ShowValues();
    BuildResolutionList();
    return 1;
}

int32_t OptionsWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] OptionsWindow::Show - cannot load OptionsWindow!!!\n");
        return 0;
    }
    return 1;
}

void OptionsWindow::Reset() {
    m_modes.clear();
    GUIGameWindow::Reset();
}

void OptionsWindow::ReadSettings() {
    Values& v = m_values;
    // A missing kernel, manager or device leaves its values as they were and does not stop the
    // rest from being read.
    if (RenderKernel* kernel = Kernel()) {
        v.mode = DisplayModeRecord{kernel->GetBackBufferWidth(), kernel->GetBackBufferHeight(),
                                   kernel->GetBackBufferFormat(), 0};
        v.fullScreen = kernel->IsFullScreen() ? 1 : 0;
    }
    if (SoundManager* sound = Sound()) v.soundVolume = sound->GetSoundVolume();
    if (MusicManager* music = GameMusic()) v.musicVolume = music->GetVolume();
    if (Input* input = InputDevice()) {
        v.mouseSensitivity = input->GetMouseSensitivity();
        v.wheelSensitivity = input->GetWheelScale();
    }
    v.invertMouse = g_InvertMouse;
    if (GameInterface* gameInterface = Interface()) v.mouseScrolling = gameInterface->edgeScrolling;
    if (const MainINI* settings = MainINI::Instance()) {
        v.textureDetail = settings->TextureDetail;
        v.filtering = settings->TextureAnisotropy;
        v.antiAliasing = settings->FSAA;
        // A level count of -1 counts as mipmapping on, other numbers as off.
        v.mipMapping = settings->TextureMipLevels == -1 ? 1 : 0;
        v.cameraRocking = settings->CameraRocking ? 1 : 0;
    }
    v.showPointers = ReadConsoleFlag("ai_showpointers", 0);
    // Starting from fresh options keeps nothing of an earlier profile when there is no current
    // one. m_hasProfile then stops BindControls from showing them and Apply from writing them.
    v.profile = ProfileOptions();
    String name;
    GameUIHost* host = GameUIHost::Get();
    m_hasProfile = host && host->GetProfileOptions(v.profile, name) ? 1 : 0;
}

void OptionsWindow::BindControls() {
    struct Binding {
        const char* name;
        GUIClickCallback callback;
    };
    // The second template argument is handed to the step, 1 for up. The texture detail pair is
    // swapped because index 0 is the highest detail: btDetailInc passes 0, which takes index 2
    // (low) to 1 (medium).
    const Binding bindings[] = {
        {"pButtonOk", &OnAction<&OptionsWindow::Apply>},
        {"pButtonDefault", &OnAction<&OptionsWindow::RestoreDefaults>},
        {"btSoundVolumeInc", &OnStep<&OptionsWindow::StepSoundVolume, 1>},
        {"btSoundVolumeDec", &OnStep<&OptionsWindow::StepSoundVolume, 0>},
        {"btMusicVolumeInc", &OnStep<&OptionsWindow::StepMusicVolume, 1>},
        {"btMusicVolumeDec", &OnStep<&OptionsWindow::StepMusicVolume, 0>},
        {"btMouseSensitivityInc", &OnStep<&OptionsWindow::StepMouseSensitivity, 1>},
        {"btMouseSensitivityDec", &OnStep<&OptionsWindow::StepMouseSensitivity, 0>},
        {"btWheelSensitivityInc", &OnStep<&OptionsWindow::StepWheelSensitivity, 1>},
        {"btWheelSensitivityDec", &OnStep<&OptionsWindow::StepWheelSensitivity, 0>},
        {"btDetailInc", &OnStep<&OptionsWindow::StepTextureDetail, 0>},
        {"btDetailDec", &OnStep<&OptionsWindow::StepTextureDetail, 1>},
        {"btFSAADetailInc", &OnStep<&OptionsWindow::StepAntiAliasing, 1>},
        {"btFSAADetailDec", &OnStep<&OptionsWindow::StepAntiAliasing, 0>},
        {"btFilterInc", &OnStep<&OptionsWindow::StepFiltering, 1>},
        {"btFilterDec", &OnStep<&OptionsWindow::StepFiltering, 0>},
        {"bAddOptionsAdd",
         [](void* w, GUIComponent*) {
             // The main panel leads to the Add and Graph panels, and each of those leads only back
             // to it, so hiding the one panel being left is enough.
             static_cast<OptionsWindow*>(w)->ShowPanels("pSubMainPanelAdd", "pSubMainPanel");
         }},
        {"bSysOptions",
         [](void* w, GUIComponent*) {
             static_cast<OptionsWindow*>(w)->ShowPanels("pSubMainPanel", "pSubMainPanelAdd");
         }},
        {"bAddGraph",
         [](void* w, GUIComponent*) {
             static_cast<OptionsWindow*>(w)->ShowPanels("pSubMainPanelGraph", "pSubMainPanel");
         }},
        {"bSysOptionsGraph",
         [](void* w, GUIComponent*) {
             static_cast<OptionsWindow*>(w)->ShowPanels("pSubMainPanel", "pSubMainPanelGraph");
         }},
    };
    for (const Binding& binding : bindings)
        if (auto* control = FindControlAs<GUIVisual>(binding.name)) control->clickCallback = binding.callback;

    for (const SettingBox& box : kSettingBoxes) SetCheck(box.name, m_values.*box.value);
    SetCheck("cbFullScreen", m_values.fullScreen);
    // The box is the opposite of the stored flag: no_hints at 0 shows it checked. Without a
    // profile it is unchecked.
    SetCheck("cbHintBoxes", m_hasProfile && !m_values.profile.no_hints);
    for (const ProfileBox& box : kProfileBoxes)
        SetCheck(box.name, m_hasProfile && m_values.profile.*box.option &&
                               (!box.pause || m_values.profile.pauseMaster));
}

void OptionsWindow::ShowPanels(const char* shown, const char* hidden) {
    if (auto* panel = FindControlAs<GUIVisual>(shown)) panel->SetVisible(1);
    if (auto* panel = FindControlAs<GUIVisual>(hidden)) panel->SetVisible(0);
}

void OptionsWindow::SetCheck(const char* name, int32_t checked) {
    if (auto* box = FindControlAs<GUIButton>(name)) box->checked = checked ? 1 : 0;
}

// The fallback is for a layout without the button, so that in ReadCheckBoxes a missing box leaves
// its option unchanged.
int32_t OptionsWindow::IsChecked(const char* name, int32_t fallback) const {
    auto* box = FindControlAs<GUIButton>(name);
    return box ? (box->checked ? 1 : 0) : fallback;
}

void OptionsWindow::ShowValues() {
    // The bars show whole steps: volumes of 0 to 1 are multiplied by ten, so 0.6 shows as 6, while
    // sensitivities go in as they are.
    const struct {
        const char* name;
        float value;
    } bars[] = {{"pbSoundVolume", m_values.soundVolume * 10.0f},
                {"pbMusicVolume", m_values.musicVolume * 10.0f},
                {"pbMouseSensitivity", m_values.mouseSensitivity},
                {"pbWheelSensitivity", m_values.wheelSensitivity}};
    // Rounded: tenths added up in floats land just below the whole number.
    for (const auto& bar : bars)
        if (auto* progress = FindControlAs<GUIProgressBar>(bar.name))
            progress->value = static_cast<int32_t>(std::lround(bar.value));
    SetCaption(FindControl("pDetailInfo"), kDetailNames[m_values.textureDetail]);
    SetCaption(FindControl("pFSAADetailInfo"), kAntiAliasingNames[m_values.antiAliasing]);
    SetCaption(FindControl("pFilterInfo"), kFilteringNames[m_values.filtering]);
}

void OptionsWindow::BuildResolutionList() {
    m_modes.clear();
    GUIComponent* list = FindControl("pListResImp");
    // The old buttons go first, as a rebuild would otherwise add a second set under the same
    // names.
    if (list) list->DeleteChildren();
    const RenderKernel* kernel = Kernel();
    if (!kernel) return;
    const std::vector<DisplayModeRecord> modes = kernel->GetDisplayModes();
    // At least 1024 by 768 at 32 bits: 1024 x 768 passes, 1280 x 720 fails on its height.
    for (const DisplayModeRecord& mode : modes)
        if (mode.width > 1023 && mode.height > 767 && BitsOf(mode.format) == 32) m_modes.push_back(mode);
    // m_modes is filled even without a list control; ChosenMode then finds no checked button and
    // keeps the current mode.
    if (!list) return;
    GameUIHost* host = GameUIHost::Get();
    // In this state the buttons are disabled, but the checked one still counts in ChosenMode.
    const int32_t inFlight = host && host->GetCurrentStateId() == kLocationState;
    for (size_t i = 0; i < m_modes.size(); ++i) {
        String name;
        // The number in the name is the index into m_modes, by which ChosenMode finds the button
        // again. A button that cannot be created is skipped without shifting the others' numbers.
        name.Format("ResListRadioButton%d", static_cast<int32_t>(i));
        auto* button = dynamic_cast<GUIButton*>(
            GUIComponent::CreateComponent(kOptionsLayoutPath, "ResListRadioButton1", 0, list, name.Text()));
        if (!button) continue;
        const DisplayModeRecord& mode = m_modes[i];
        String caption;
        caption.Format("%d * %d %d bit", mode.width, mode.height, BitsOf(mode.format));
        SetCaption(button, caption);
        // A display mode the list does not offer (800 x 600) checks none: OK then keeps it.
        button->checked = SameMode(mode, m_values.mode) ? 1 : 0;
        button->SetEnabled(!inFlight);
    }
}

DisplayModeRecord OptionsWindow::ChosenMode() const {
    for (size_t i = 0; i < m_modes.size(); ++i) {
        String name;
        name.Format("ResListRadioButton%d", static_cast<int32_t>(i));
        if (IsChecked(name.Text(), 0)) return m_modes[i];
    }
    // No mode to choose from: the display stays as it is.
    return m_values.mode;
}

void OptionsWindow::StepSoundVolume(int32_t up) {
    SoundManager* sound = Sound();
    float& volume = m_values.soundVolume;
    // The step starts from the manager's volume and not from the copy, so a change made elsewhere
    // in the meantime is kept.
    if (sound) volume = sound->GetSoundVolume();
    // The clamp holds the ends: 0.95 up gives 1.0, not 1.05, and 0.05 down gives 0.
    volume = up ? std::fmin(1.0f, volume + 0.1f) : std::fmax(0.0f, volume - 0.1f);
    if (sound) {
        sound->SetSoundVolume(volume);
        // Played after the volume is set, so the sound lets the player hear the new level.
        sound->PlaySound("GUI\\Touch.wav", 1.0f);
    }
    ShowValues();
}

void OptionsWindow::StepMusicVolume(int32_t up) {
    float& volume = m_values.musicVolume;
    // Unlike the sound volume, this steps from the copy in m_values; the manager is only written
    // to.
    if (up && volume < 1.0f) volume = std::fmin(1.0f, volume + 0.1f);
    if (!up && volume > 0.0f) volume = std::fmax(0.0f, volume - 0.1f);
    if (MusicManager* music = GameMusic()) music->SetVolume(volume);
    ShowValues();
}

namespace {

// One step of a sensitivity within 1 .. 10.
void StepSensitivity(float& sensitivity, int32_t up) {
    // Steps of one that stop at the ends: 9.5 goes up to 10, and 10 stays there.
    if (up && sensitivity < 10.0f) sensitivity = std::fmin(10.0f, sensitivity + 1.0f);
    if (!up && sensitivity > 1.0f) sensitivity = std::fmax(1.0f, sensitivity - 1.0f);
}

}  // namespace

void OptionsWindow::StepMouseSensitivity(int32_t up) {
    Input* input = InputDevice();
    // The device's live value is read, stepped and written back at once, so the change can be felt
    // before OK.
    if (input) m_values.mouseSensitivity = input->GetMouseSensitivity();
    StepSensitivity(m_values.mouseSensitivity, up);
    if (input) input->SetMouseSensitivity(m_values.mouseSensitivity);
    ShowValues();
}

void OptionsWindow::StepWheelSensitivity(int32_t up) {
    Input* input = InputDevice();
    if (input) m_values.wheelSensitivity = input->GetWheelScale();
    StepSensitivity(m_values.wheelSensitivity, up);
    if (input) input->SetWheelScale(m_values.wheelSensitivity);
    ShowValues();
}

namespace {

// The last argument is the highest valid index, not a count: one less than the length of the
// matching name table.
void StepIndex(int32_t& index, int32_t up, int32_t last) {
    if (up && index < last) ++index;
    if (!up && index > 0) --index;
}

}  // namespace

void OptionsWindow::StepTextureDetail(int32_t towardsLow) {
    StepIndex(m_values.textureDetail, towardsLow, 3);
    ShowValues();
}

void OptionsWindow::StepAntiAliasing(int32_t up) {
    StepIndex(m_values.antiAliasing, up, 4);
    ShowValues();
}

void OptionsWindow::StepFiltering(int32_t up) {
    StepIndex(m_values.filtering, up, 4);
    ShowValues();
}

void OptionsWindow::ExecuteInputLines() {
    Execute("volume_sound %f", double(m_values.soundVolume));
    Execute("volume_music %f", double(m_values.musicVolume));
    Execute("mouse_sensitivity %f", double(m_values.mouseSensitivity));
    Execute("wheel_sensitivity %f", double(m_values.wheelSensitivity));
}

void OptionsWindow::RestoreDefaults() {
    // The display mode and full screen are not touched. The volumes and sensitivities are sent at
    // once through the console lines below; the other defaults only change m_values or the boxes
    // and wait for OK.
    m_values.soundVolume = 0.6f;
    m_values.musicVolume = 0.4f;
    m_values.textureDetail = 0;
    m_values.mouseSensitivity = 3.0f;
    m_values.wheelSensitivity = 5.0f;
    m_values.antiAliasing = 0;
    m_values.filtering = 0;
    ExecuteInputLines();
    for (const SettingBox& box : kSettingBoxes) SetCheck(box.name, box.byDefault);
    SetCheck("cbHintBoxes", 1);
    for (const ProfileBox& box : kProfileBoxes) SetCheck(box.name, box.byDefault);
    ShowValues();
}

void OptionsWindow::ReadCheckBoxes() {
    for (const SettingBox& box : kSettingBoxes)
        m_values.*box.value = IsChecked(box.name, m_values.*box.value);
    m_values.fullScreen = IsChecked("cbFullScreen", m_values.fullScreen);
    ProfileOptions& profile = m_values.profile;
    // The box means hints on and the option hints off, so both fallback and result are turned
    // round: with no_hints at 1 and no box, the fallback is 0 and the option comes back as 1.
    profile.no_hints = IsChecked("cbHintBoxes", !profile.no_hints) ? 0 : 1;
    for (const ProfileBox& box : kProfileBoxes)
        profile.*box.option = IsChecked(box.name, profile.*box.option);
}

void OptionsWindow::Apply() {
    const DisplayModeRecord chosen = ChosenMode();
    // ReadCheckBoxes overwrites both flags, so their old values are kept for the comparisons
    // below.
    const int32_t wasFullScreen = m_values.fullScreen;
    const int32_t hadMipMapping = m_values.mipMapping;
    ReadCheckBoxes();
    int32_t displayChanged = m_values.fullScreen != wasFullScreen;
    MainINI* settings = MainINI::Instance();
    if (settings) settings->CameraRocking = m_values.cameraRocking;
    if (!SameMode(chosen, m_values.mode)) displayChanged = 1;
    const int32_t bits = BitsOf(chosen.format);
    if (Console* console = Root::GetConsole())
        console->ExecuteF("gr_init_resolution %d %d %d %d", chosen.width, chosen.height, bits,
                          m_values.fullScreen);

    int32_t reload = 0;
    TextureManager* textures = Textures();
    // The step buttons have already changed m_values, so the comparison is with the index the
    // texture manager uses now.
    if (textures && m_values.textureDetail != textures->GetQualityIndex()) {
        if (settings) settings->TextureDetail = m_values.textureDetail;
        textures->SetQualityIndex(m_values.textureDetail);
        reload = 1;
    }
    if (settings) {
        // Anti-aliasing and filtering count as display changes, so either one leads to
        // ChangeDisplayMode even at the same resolution.
        if (m_values.antiAliasing != settings->FSAA) {
            settings->FSAA = m_values.antiAliasing;
            displayChanged = 1;
        }
        if (m_values.filtering != settings->TextureAnisotropy) {
            settings->TextureAnisotropy = m_values.filtering;
            displayChanged = 1;
        }
        // True when the chosen depth and the 16-bit setting disagree: 32 bits with ForceTexture16
        // set clears it and asks for a reload, while 32 bits with it clear changes nothing.
        if ((bits == 16 && !settings->ForceTexture16) || (bits == 32 && settings->ForceTexture16)) {
            settings->ForceTexture16 = bits == 16 ? 1 : 0;
            reload = 1;
        }
    }
    // m_values.mode is still the mode read when the window was created, so this catches a change
    // of colour depth.
    if (m_values.mipMapping != hadMipMapping || bits != BitsOf(m_values.mode.format)) reload = 1;

    // Without a current profile there is nothing to write the profile's options into.
    GameUIHost* host = GameUIHost::Get();
    if (m_hasProfile && host) host->SetProfileOptions(m_values.profile);

    ExecuteInputLines();
    Execute("mouse_scrolling %d", m_values.mouseScrolling);
    Execute("invert_mouse %d", m_values.invertMouse);
    Execute("ai_showpointers %d", m_values.showPointers);
    Execute("texture_detail %d", m_values.textureDetail);
    Execute("mip_mapping %d", m_values.mipMapping);
    Execute("fsaa %d", m_values.antiAliasing);
    Execute("texture_anisotropy %d", m_values.filtering);
    Execute("camera_rocking %d", m_values.cameraRocking);

    Engine3D* engine = Root::GetEngine3D();
    // By now the new anti-aliasing and filtering are stored in the settings and sent to the
    // console, so the display change comes after them.
    if (displayChanged && engine)
        engine->ChangeDisplayMode(m_values.fullScreen, chosen.width, chosen.height, bits);
    // One reload, after the display change, serves all the reasons gathered above.
    if (reload && textures) textures->ReloadUsedTextures();
    CloseSelf();
}
