#pragma once
// Text effects animate the characters of a text plane: a highlight that runs along the text (FX_HILIGHT) or a
// flash of the whole text in "FX_Color" that fades back to the font's colour (FX_FLASH). A label makes one
// effect from its layout section ("FX_Type", "FX_Color" and the step timer's keys) and gives every line a
// clone bound to that line's plane. The plane and the font are not owned. Main thread only.
#include <cstdint>

#include "gui/GUIFXTimer.h"

class GUIFont;
class PlaneSymbol;

class GUITextFX : public GUIFXTimer {
public:
    enum Kind : int32_t { FX_NONE = 0, FX_HILIGHT = 1, FX_FLASH = 2 };

    GUITextFX(int32_t kind, const ColorValue& effectColor) : kind(kind), effectColor(effectColor) {}

    // "FX_Color" (default the current effect colour), then the timer's keys; 0 without a layout or section.
    int LoadFromINI(INIFile* ini, const char* section) override;
    // Non-null arguments replace the plane and the font; the repeat is scheduled afresh. Returns 1.
    virtual int SetOwner(PlaneSymbol* plane, GUIFont* font);
    // A new effect of the same kind, plane, font, colour and timer settings; the base answers null.
    virtual GUITextFX* Clone() const { return nullptr; }

    int32_t kind;
    PlaneSymbol* plane = nullptr;
    GUIFont* font = nullptr;
    ColorValue effectColor;

protected:
    // Every character, or character i, in one colour (all four corners).
    void ColorAll(const ColorValue& color);
    void ColorCharacter(int i, const ColorValue& color);
    int CharacterCount() const;
    void CopyTextFX(const GUITextFX& other);
};

class GUITextFX_HL : public GUITextFX {
public:
    GUITextFX_HL() : GUITextFX(FX_HILIGHT, ColorValue{0.0f, 0.0f, 0.0f, 1.0f}) {}

    int Update(float seconds) override;
    int SetOwner(PlaneSymbol* plane, GUIFont* font) override;
    GUITextFX* Clone() const override;

    int32_t position = 0;  // the character the highlight has reached
};

class GUITextFX_FL : public GUITextFX {
public:
    GUITextFX_FL() : GUITextFX(FX_FLASH, ColorValue{1.0f, 1.0f, 1.0f, 1.0f}) {}

    void Start() override;
    int Update(float seconds) override;
    GUITextFX* Clone() const override;

    // Set: fade from the font's colour to the effect colour first, then back (set from outside).
    int32_t fadeIn = 0;
    float stepR = 0.01f, stepG = 0.01f, stepB = 0.01f;
    int32_t doneR = 0, doneG = 0, doneB = 0;
    ColorValue moving{0.0f, 0.0f, 0.0f, 0.0f};
    ColorValue end{0.0f, 0.0f, 0.0f, 0.0f};
};

// The effect named by the section's "FX_Type": the first of FX_NONE, FX_HILIGHT, FX_FLASH it contains
// (letter case as written); 0 for none or a missing key.
int32_t ParseTextFXType(INIFile* ini, const char* section);
// A new highlight (1) or flash (2) bound to the font, owned by the caller; null for any other number.
GUITextFX* CreateTextFX(int32_t kind, GUIFont* font);
