#pragma once
// A value between a minimum and a maximum shown as a horizontal bar of three texture rects side by side:
// the filled part, a narrow slider at its end, and the background for the rest. It keeps the panel's class
// id; its own texture and caption are not drawn. The stepped bar draws equal cells instead. Main thread
// only.
#include <cstdint>

#include "gui/controls/GUIPanel.h"

class GUIProgressBar : public GUIPanel {
public:
    explicit GUIProgressBar(const char* name);
    ~GUIProgressBar() override;  // deletes the three texture rects

    // "active_tex", "slider_tex", "fon_tex" with their colours and "value", "minvalue", "maxvalue", then the
    // panel's Init, whose result it returns.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // Clamps the value into [minimum, maximum] (stored), then draws the three parts.
    void Render() override;

    int32_t value = 0;
    int32_t minValue = 0;
    int32_t maxValue = 100;
    GUITextureRect* activeTexture = nullptr;
    GUITextureRect* sliderTexture = nullptr;
    GUITextureRect* backgroundTexture = nullptr;

protected:
    void ClampValue();
};

// A progress bar drawn as a row of cells as wide as its slider texture.
class GUIStepProgressBar : public GUIProgressBar {
public:
    explicit GUIStepProgressBar(const char* name);

    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    // Nothing moves on its own.
    void Update(float) override {}
};
