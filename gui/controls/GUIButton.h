#pragma once
// The clickable control of the layouts: a panel with a texture, a caption colour and caption font flags per
// state (normal, hi-light, down, gray) and for the checked state, an image drawn on top, an optional hot key,
// auto-repeat while it is held and two optional sounds. A press held longer than "press_delay_before" gives
// repeat calls and no click. Check boxes toggle a checked flag; radio buttons clear the other radio buttons
// of their group under the same parent. Main thread only.
#include <cstdint>

#include "gui/controls/GUIPanel.h"

class GUIButton : public GUIPanel {
public:
    enum State : int32_t { kNormal = 0, kHiLight = 1, kDown = 2, kGray = 3 };

    explicit GUIButton(const char* name);
    ~GUIButton() override;  // deletes the state textures and the image

    // The panel's Init, then the hot key, the state textures and colours, the image and the repeat timings.
    // 0, or the panel's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    // Plays the select sound and reports the click, unless a long press used it up.
    void OnClick() override;
    void Render() override;
    void Update(float seconds) override;

    // The normal texture, and new hi-light, down and gray textures, of one name.
    void SetTextures(const char* name);
    void SetImage(const char* name);
    // The texture and caption colour of the current state (run before drawing).
    void SelectStateTexture();
    // Ends a timed press; a press that lasted the first delay gives no click.
    void StopRepeat();
    // The texture the button draws now.
    GUITextureRect* StateTexture() const;

    GUITextureRect* hiLightTexture = nullptr;
    GUITextureRect* downTexture = nullptr;
    GUITextureRect* grayTexture = nullptr;
    GUITextureRect* checkTexture = nullptr;
    int32_t imageStretch = 0;
    int32_t imageDX = 0, imageDY = 0;
    int32_t state = kNormal;
    ColorValue fontColor{0.1f, 0.8f, 0.1f, 1.0f};
    ColorValue hiLightFColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue downFColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue grayFColor{0.5f, 0.5f, 0.5f, 1.0f};
    ColorValue checkFColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fFlags = 0, hiLightFFlags = 0, downFFlags = 0, grayFFlags = 0, checkFFlags = 0;
    int32_t key = -1;  // hot key; -1 none
    int32_t result = 0;
    int32_t checked = 0;
    int32_t touchSound = -1;   // above 0: "GUI\Touch.wav" when the pointer enters
    int32_t selectSound = -1;  // above 0: "GUI\Select.wav" on a click
    GUIClickCallback onRepeat = nullptr;
    float pressDelayBefore = 0.5f;
    float pressInterval = 0.1f;
    GUITextureRect* image = nullptr;
    int32_t repeating = 0;
    float repeatDelayLeft = 0.0f;
    float repeatIntervalLeft = 0.0f;
    int32_t clickAllowed = 1;

protected:
    // The caption in a state's colour and flags (only while its effect is not playing, unless forced).
    void StyleCaption(const ColorValue& color, int32_t flags, bool force);
    // Draws a texture rect sized to (w, h) when asked, at a point.
    static void DrawTexture(GUITextureRect* texture, GUIPoint at, int32_t w, int32_t h, bool resize);
};

class GUICheckBox : public GUIButton {
public:
    explicit GUICheckBox(const char* name);

    // The button's Init, then "text_aligment", "h_spacing" and "w_spacing".
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // Flips the checked flag, then clicks as a button.
    void OnClick() override;
    // The box (normal texture, with the check mark when checked) beside the caption.
    void Render() override;

    int32_t textAlignment = 1;  // 0: caption left of the box; 1: right of it
    int32_t hSpacing = 0;
    int32_t wSpacing = 5;
};

class GUIRadioButton : public GUICheckBox {
public:
    explicit GUIRadioButton(const char* name);

    // The check box's Init, then "radio_group".
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // Clears the siblings of its group, checks itself, then clicks as a button.
    void OnClick() override;

    int32_t radioGroup = -1;  // negative: no group
};
