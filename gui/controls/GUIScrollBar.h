#pragma once
// The vertical scroll bar: a track with a slider, an up and a down button, an integer position between a
// minimum and a maximum, a step and a change callback. The scroll panels and the rich text drive one each.
// Main thread only.
#include <cstdint>

#include "gui/GUIVisual.h"

class GUIButton;
class GUIScrollBar;

// Called after every change made through SetPosition or the buttons.
using GUIScrollCallback = void (*)(GUIScrollBar* bar);

class GUIScrollBar : public GUIVisual {
public:
    explicit GUIScrollBar(const char* name);
    ~GUIScrollBar() override;  // deletes the slider (the buttons go with the children)

    // The visual's Init; the first time also the slider, the track and the two buttons (width 20); then
    // "Min_Value", "Max_Value", "Position", "Step". 1, or the visual's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    // A bar without its parts yet: its first Init makes them.
    GUIComponent* CreateNew(const char* name) const override;
    // The wheel and dragging the slider, before the visual's handling.
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;

    // The position clamped to minimum..maximum, then the change callback (also when nothing changed).
    void SetPosition(int32_t value);
    // The maximum; the position is clamped, no callback.
    void SetMax(int32_t value);
    // Minimum 0; the position is clamped, no callback.
    void ResetMin();
    void ClampPosition();
    // One step up or down (ignored while the pointer is on the slider), then the callback.
    void StepUp();
    void StepDown();
    // A click on the track at a screen y jumps there.
    void ClickTrack(float y);

    // The heights of the buttons (0 without them) and the track between them.
    int32_t UpHeight() const;
    int32_t DownHeight() const;
    int32_t TrackLength() const { return m_height - UpHeight() - DownHeight(); }
    // The slider's offset from the top of the track.
    int32_t SliderOffset();
    GUITextureRect* GetSlider() const { return m_slider; }
    GUIButton* GetUpButton() const { return m_up; }
    GUIButton* GetDownButton() const { return m_down; }

    GUIScrollCallback changeCallback = nullptr;
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t position = 0;
    int32_t step = 1;
    float pixelsPerUnit = 0.0f;
    int32_t dragStartPosition = 0;
    float dragStartY = 0.0f;
    int32_t dragging = 0;
    int32_t overSlider = 0;

private:
    GUITextureRect* m_slider = nullptr;
    GUIButton* m_up = nullptr;
    GUIButton* m_down = nullptr;
};
