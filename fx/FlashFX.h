#pragma once
// The screen effects: plane symbols covering the virtual 800 x 600 screen, drawn in LAYER_FLATSYM.
//
// A flash (FlashFX) lights the whole screen for a moment: its colour rises from a start colour to a middle
// colour, holds it and falls to an end colour; its parameters are read from "data/pfx/FlashFX/" (section
// "FLASHFX"). CreateFlashFX starts one for an event at a world position, skipped when that place is out of
// view and darkened with its distance from the camera.
//
// The screen plane (ScreenPlaneFX) draws two full-width bands at the top and bottom of the screen that fade
// in, stay and fade out: the bars shown while a camera movie plays.
//
// Neither is saved. Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "core/Vec3.h"
#include "render/PlaneSymbol.h"

struct FlashFXProperties {
    int32_t isAdditive = 1;
    ColorValue startColor = {};
    ColorValue middleColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ColorValue endColor = {};
    float startDelay = 0.0f;
    float startTime = 1.0f;
    float middleTime = 0.0f;
    float endTime = 1.0f;
    float visibleRadius = 0.0f;
    float maxDistance = 0.0f;  // beyond it the flash is dimmed; 0 never

    virtual ~FlashFXProperties() = default;
    // "data/pfx/FlashFX/<file>" through the kind's cache; an absent key takes the value above. 0 with
    // "FlashFXProperties init fail: error open file: <path>" (the values unchanged).
    static int32_t Load(FlashFXProperties& properties, const char* file);
};

class FlashFX : public PlaneSymbol {
public:
    enum Phase : int32_t { kRising = 0, kHolding, kFalling, kIdle, kFinished };

    // One blank symbol over the virtual screen, the drawing mode given; in LAYER_FLATSYM, idle.
    explicit FlashFX(int32_t mode);
    // Stores the colours (end first) and the times; idle, elapsed 0. Set the phase to kRising to run it.
    static int32_t Start(FlashFX* flash, const ColorValue& endColour, const ColorValue& middleColour,
                         const ColorValue& startColour, float startTime, float endTime, float middleTime,
                         int32_t removeWhenDone);
    // Runs the phases and colours the rectangle; a finished flash tags itself with removeWhenDone.
    void Update2(float timeStep) override;

    int32_t m_phase = kIdle;
    float m_elapsed = 0.0f;
    int32_t m_removeWhenDone = 0;
    ColorValue m_startColour, m_middleColour, m_endColour;
    float m_startDelay = 0.0f;
    float m_startTime = 0.0f, m_endTime = 0.0f, m_middleTime = 0.0f;
};

// The flash "data/pfx/FlashFX/<name>" for an event at the world position (a file that cannot be read leaves
// the defaults). radius >= 0 (0: the file's visibleRadius) skips the flash, returning 0, when that sphere is
// wholly out of the current camera's view; a negative radius shows it anyway. 1 when made.
int32_t CreateFlashFX(const Vec3& position, const char* name, float radius);

class ScreenPlaneFX : public PlaneSymbol {
public:
    enum State : int32_t { kFadingIn = 0, kHolding, kFadingOut, kIdle, kFinished };

    // Two blank symbols over the virtual screen; in LAYER_FLATSYM, idle.
    ScreenPlaneFX();
    // Stores the values (end colour first); idle, endTag 1, timer 0. The caller then sets kFadingIn.
    static int32_t Start(ScreenPlaneFX* plane, const ColorValue& endColour, const ColorValue& holdColour,
                         const ColorValue& startColour, float fadeInTime, float fadeOutTime, float holdTime,
                         float heightScale);
    // Fades the bands in, holds them (holdTime <= 0: until the state is changed from outside), fades them
    // out and tags itself.
    void Update2(float timeStep) override;

    int32_t m_state = kIdle;
    float m_timer = 0.0f;
    int32_t m_endTag = 0;
    ColorValue m_startColour, m_holdColour, m_endColour;
    float m_fadeInTime = 0.0f, m_fadeOutTime = 0.0f, m_holdTime = 0.0f;
    float m_heightScale = 0.0f;
};
