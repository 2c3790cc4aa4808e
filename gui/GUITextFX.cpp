/*
 * Recolours the characters of a text plane step by step. SetOwner binds an effect to its plane and
 * font, and each Update first asks the timer base whether a step is due. The highlight keeps its
 * place in the text between steps, the flash a moving colour. With a font bound, a finished run
 * leaves the text in the font's colour and stops the timer.
 */
#include "gui/GUITextFX.h"

#include "core/INIFile.h"
#include "gui/GUIFont.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITypes.h"
#include "render/PlaneSymbol.h"

namespace {

// The change of a colour channel per step: a full way from 0 to 1 takes about 20 steps.
constexpr float kFlashStep = 0.05f;

// One channel of the flash: a step towards the end; 1 once it got there.
void StepChannel(float& value, float step, float end, int32_t& done) {
    // A channel that has arrived waits at its end value while the others go on.
    if (done) return;
    value += step;
    // The sign of the step tells from which side the end is reached, and an overshoot is cut back:
    // 0.98 + 0.05 = 1.03 becomes 1.0.
    if ((step > 0.0f && value >= end) || (step <= 0.0f && value <= end)) {
        value = end;
        done = 1;
    }
}

}  // namespace

int32_t ParseTextFXType(INIFile* ini, const char* section) {
    if (!ini || !section) return GUITextFX::FX_NONE;
    static const GUIKeyword kNames[] = {{"FX_NONE", GUITextFX::FX_NONE},
                                        {"FX_HILIGHT", GUITextFX::FX_HILIGHT},
                                        {"FX_FLASH", GUITextFX::FX_FLASH}};
    return ParseKeywordChoice(ini->GetString(section, "FX_Type", &String::Empty())->Text(), kNames, 0,
                              GUITextFX::FX_NONE);
}

GUITextFX* CreateTextFX(int32_t kind, GUIFont* font) {
    GUITextFX* effect = nullptr;
    if (kind == GUITextFX::FX_HILIGHT)
        effect = new GUITextFX_HL();
    else if (kind == GUITextFX::FX_FLASH)
        effect = new GUITextFX_FL();
    if (effect) effect->font = font;
    return effect;
}

int GUITextFX::LoadFromINI(INIFile* ini, const char* section) {
    if (!ini || !section || !*section) return 0;
    effectColor = *ini->GetColor(section, "FX_Color", &effectColor);
    return GUIFXTimer::LoadFromINI(ini, section);
}

int GUITextFX::SetOwner(PlaneSymbol* newPlane, GUIFont* newFont) {
    if (newPlane) plane = newPlane;
    if (newFont) font = newFont;
    ScheduleRepeat();
    stepElapsed = 0.0f;
    return 1;
}

int GUITextFX::CharacterCount() const {
    return plane ? plane->GetSymbolCount() : 0;
}

void GUITextFX::ColorAll(const ColorValue& color) {
    if (plane) plane->SetColor(-1, GUIColorToARGB(color));
}

void GUITextFX::ColorCharacter(int i, const ColorValue& color) {
    // -1 would address every character.
    if (plane && i >= 0 && i < CharacterCount()) plane->SetColor(i, GUIColorToARGB(color));
}

void GUITextFX::CopyTextFX(const GUITextFX& other) {
    plane = other.plane;
    font = other.font;
    effectColor = other.effectColor;
    CopyTimerSettings(other);
}

int GUITextFX_HL::SetOwner(PlaneSymbol* newPlane, GUIFont* newFont) {
    GUITextFX::SetOwner(newPlane, newFont);
    position = 0;
    return 1;
}

// Only the settings are copied; position stays 0, so the copy runs from the beginning.
GUITextFX* GUITextFX_HL::Clone() const {
    GUITextFX_HL* copy = new GUITextFX_HL();
    copy->CopyTextFX(*this);
    return copy;
}

// One step restores the character behind the highlight, moves on and paints the new place with a
// half-tone on either side. Only that one character needs restoring, because the step repaints the
// others itself. With 3 characters position goes 1, 2, 3, 4 and then 0, which ends the run.
int GUITextFX_HL::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    if (!plane || !font) return 1;
    const int n = CharacterCount();
    const ColorValue& text = font->color;
    if (position - 1 >= 0 && position - 1 < n)
        ColorCharacter(position - 1, text);
    else
        ColorCharacter(n - 1, text);
    ++position;
    // Running on to n + 1 lets the highlight leave the text: at n only the half-tone on the last
    // character is left, at n + 1 nothing.
    if (position > n + 1) position = 0;
    if (position < n) ColorCharacter(position, effectColor);
    // The mean of both colours, but with the effect's alpha: red 0.2 and 0.8 give 0.5.
    const ColorValue half{(text.r + effectColor.r) / 2.0f, (text.g + effectColor.g) / 2.0f,
                          (text.b + effectColor.b) / 2.0f, effectColor.a};
    if (position - 1 >= 0 && position - 1 < n) ColorCharacter(position - 1, half);
    if (position + 1 < n) ColorCharacter(position + 1, half);
    if (position == 0) {
        // Also wipes out what this same step has just painted at the start of the text.
        ColorAll(text);
        Stop();
    }
    return 1;
}

// Without fadeIn the text jumps to the effect colour and fades to the font's. With it the way
// there comes first, and Update then clears fadeIn and calls Start again for the way back.
void GUITextFX_FL::Start() {
    GUIFXTimer::Start();
    const ColorValue fontColor = font ? font->color : ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    if (!fadeIn) {
        end = fontColor;
        moving = effectColor;
    } else {
        moving = fontColor;
        end = effectColor;
    }
    // A channel that already equals its end gets the negative step; the first StepChannel call
    // then passes the end and sets it back, so it is done at once.
    stepR = moving.r < end.r ? kFlashStep : -kFlashStep;
    stepG = moving.g < end.g ? kFlashStep : -kFlashStep;
    stepB = moving.b < end.b ? kFlashStep : -kFlashStep;
    doneR = doneG = doneB = 0;
    ColorAll(moving);
}

int GUITextFX_FL::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    StepChannel(moving.r, stepR, end.r, doneR);
    StepChannel(moving.g, stepG, end.g, doneG);
    StepChannel(moving.b, stepB, end.b, doneB);
    // The channels have different distances to go, so the fade is over only when the slowest has
    // arrived.
    if (doneR && doneG && doneB) {
        ColorAll(end);
        if (fadeIn) {
            fadeIn = 0;
            Start();
        } else {
            Stop();
        }
        return 0;
    }
    // Alpha is not stepped: it keeps the starting colour's value until the end colour is set.
    ColorAll(moving);
    return 1;
}

GUITextFX* GUITextFX_FL::Clone() const {
    GUITextFX_FL* copy = new GUITextFX_FL();
    copy->CopyTextFX(*this);
    return copy;
}
