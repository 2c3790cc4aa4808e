#pragma once
// The options window (kind 29): screen resolution and full screen, texture detail, anti-aliasing, filtering
// and mip-mapping, sound and music volume, mouse and wheel sensitivity, mouse behaviour, the helper pointers,
// and the current profile's game options and automatic pauses. Volumes and sensitivities act at once; the
// rest is a working copy applied by OK, through the console's commands (so the configuration files keep them)
// and the profile's "profile.info". Opened from the main menu's settings and from the in-game menu. Main
// thread only.
#include <cstdint>
#include <vector>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameUIHost.h"
#include "render/RenderKernel.h"

class OptionsWindow final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 29;
    // The game state of a flight in a location: the resolution cannot change there.
    static constexpr int32_t kLocationState = 19;

    // The values the window shows and edits.
    struct Values {
        DisplayModeRecord mode{};  // the mode the device runs in
        float soundVolume = 0.0f;
        float musicVolume = 0.0f;
        float mouseSensitivity = 1.0f;
        float wheelSensitivity = 1.0f;
        int32_t textureDetail = 0;  // 0 high .. 3 very low
        int32_t filtering = 0;      // 0..4
        int32_t antiAliasing = 0;   // 0..4
        int32_t mipMapping = 0;
        int32_t showPointers = 0;
        int32_t invertMouse = 0;
        int32_t mouseScrolling = 0;
        int32_t fullScreen = 0;
        int32_t cameraRocking = 0;
        ProfileOptions profile;  // without a current profile all 0
    };

    OptionsWindow() : GUIGameWindow(kKind) {}
    ~OptionsWindow() override { Reset(); }

    // Loads the layout, reads the current settings, binds the controls and builds the resolution list.
    int32_t Create() override;
    int32_t Show() override;
    int32_t IsExclusive() const override { return 0; }
    void Refresh() override {}
    void Reset() override;

    // The buttons' work. Volumes and sensitivities move by a step within their range and act at once;
    // detail, anti-aliasing and filtering move within theirs and wait for OK.
    void StepSoundVolume(int32_t up);
    void StepMusicVolume(int32_t up);
    void StepMouseSensitivity(int32_t up);
    void StepWheelSensitivity(int32_t up);
    void StepTextureDetail(int32_t towardsLow);
    void StepAntiAliasing(int32_t up);
    void StepFiltering(int32_t up);
    // The default settings (not the resolution); volumes and sensitivities act at once.
    void RestoreDefaults();
    // OK: applies everything and closes the window.
    void Apply();

    const Values& GetValues() const { return m_values; }
    // The modes offered: 32-bit modes of at least 1024 x 768, in the device's order.
    const std::vector<DisplayModeRecord>& GetModes() const { return m_modes; }
    int32_t HasProfile() const { return m_hasProfile; }

private:
    void ReadSettings();
    void BindControls();
    void ShowValues();
    void BuildResolutionList();
    // The checked resolution; the current mode when none is (an empty list).
    DisplayModeRecord ChosenMode() const;
    void ReadCheckBoxes();
    void ExecuteInputLines();
    void SetCheck(const char* name, int32_t checked);
    int32_t IsChecked(const char* name, int32_t fallback) const;
    void ShowPanels(const char* shown, const char* hidden);

    Values m_values;
    std::vector<DisplayModeRecord> m_modes;
    int32_t m_hasProfile = 0;
};
