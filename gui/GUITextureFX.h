#pragma once
// Texture effects animate a visual's texture: a cross-fade to another texture (CROSSFADE), a window moving
// across the texture (HILIGHT), the texture revealed from one edge (LINEARSHOW), a blink of the whole visual
// (BLINK) and a colour flash (FLASH). A panel names its effect with "TextureFX", the name of another section
// of its layout describing the effect ("class", "FX_Delay", ...); the panel owns it, feeds it the frame time
// and lets it draw after its own texture. Game code starts and stops effects, or the repeat rule restarts
// them.
//
// The target visual is not owned; an effect whose target is missing does nothing. Main thread only.
#include <cstdint>

#include "gui/GUIFXTimer.h"

class GUITextureRect;
class GUIVisual;

class GUITextureFX : public GUIFXTimer {
public:
    enum Kind : int32_t { kNone = 0, kCrossFade = 1, kHilight = 2, kLinearShow = 3, kBlink = 4, kFlash = 5 };

    explicit GUITextureFX(GUIVisual* target) : m_target(target) {}

    // The timer's keys, then FX_Delta and the target named by FX_ComponentWnd and FX_Component; 1, or the
    // timer's 0.
    int LoadFromINI(INIFile* ini, const char* section) override;
    // Binds the effect to a visual.
    virtual void SetOwner(GUIVisual* visual) { m_target = visual; }

    // A new effect of the section's "class" (owned by the caller), loaded from the section; null for no
    // layout, no section, no or an unknown class, or a failed load.
    static GUITextureFX* CreateFromINI(const char* section, GUIVisual* owner, INIFile* ini);
    // The first of NONE, CROSSFADE, HILIGHT, LINEARSHOW, BLINK, FLASH contained in the value (letter case as
    // written); 0 for none.
    static int32_t ParseKind(const char* value);

    GUIVisual* GetTarget() const { return m_target; }
    float delta = 0.1f;  // change per step of the cross-fade

protected:
    // The target's current texture, or null.
    GUITextureRect* TargetTexture() const;

    GUIVisual* m_target;
};

// Fades its own texture in over the target's; at the end the target takes it as its own.
class GUITextureFX_CF : public GUITextureFX {
public:
    explicit GUITextureFX_CF(GUIVisual* target) : GUITextureFX(target) {}
    ~GUITextureFX_CF() override;

    int LoadFromINI(INIFile* ini, const char* section) override;
    void Start() override;
    void Stop() override;
    int Update(float seconds) override;
    void Render(GUIPoint position) override;
    // Replaces its texture (taking ownership), then Reset.
    void SetTexture(GUITextureRect* texture);
    // Its texture by name, then Reset.
    void Init(const char* textureName);

    GUITextureRect* GetTexture() const { return m_texture; }

private:
    GUITextureRect* m_texture = nullptr;
};

// Shows only the part of the target's texture inside a window that moves in steps.
class GUITextureFX_HL : public GUITextureFX {
public:
    explicit GUITextureFX_HL(GUIVisual* target) : GUITextureFX(target) {}

    void SetOwner(GUIVisual* visual) override;
    int LoadFromINI(INIFile* ini, const char* section) override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    int Update(float seconds) override;
    void Render(GUIPoint position) override;

    GUIPoint startPos, endPos, step;
    int32_t randomPos = 0, randomSize = 0;
    GUIRect sizeRange;      // min w, min h, max w, max h (as x, y, w, h)
    GUIRect positionRange;  // min x, min y, max x, max y (as x, y, w, h)
    GUIPoint position;
    GUISize size;
    int32_t doneX = 0, doneY = 0;
};

// Shows the target's texture from one edge up to a moving position; in reverse it hides the target at the
// end.
class GUITextureFX_LS : public GUITextureFX {
public:
    explicit GUITextureFX_LS(GUIVisual* target) : GUITextureFX(target) {}

    void SetOwner(GUIVisual* visual) override;
    int LoadFromINI(INIFile* ini, const char* section) override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    int Update(float seconds) override;
    void Render(GUIPoint position) override;

    GUIPoint startPos, endPos, step;
    int32_t reverse = 0;  // set by code
    GUIPoint position, from, to, signedStep;
    int32_t doneX = 0, doneY = 0;
};

// Toggles the target's visibility once per start.
class GUITextureFX_BL : public GUITextureFX {
public:
    explicit GUITextureFX_BL(GUIVisual* target) : GUITextureFX(target) {}

    void SetOwner(GUIVisual* visual) override;
    void Start() override;
    void Stop() override;
    void Finish() override;
    int Update(float seconds) override;
};

// Brings the target texture's colour up to "end_color" in the first quarter of "play_time" and back.
class GUITextureFX_FL : public GUITextureFX {
public:
    explicit GUITextureFX_FL(GUIVisual* target) : GUITextureFX(target) {}

    int LoadFromINI(INIFile* ini, const char* section) override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    void Finish() override;
    int Update(float seconds) override;

    ColorValue startColor{};
    ColorValue endColor{1.0f, 1.0f, 1.0f, 1.0f};
    float playTime = 0.0f;
    int32_t secondHalf = 0;

private:
    void RestoreStartColor();
    int32_t m_hasStartColor = 0;  // the start colour was taken from the texture
};
