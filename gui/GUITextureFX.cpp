/*
 * Runs the texture effects of GUI visuals on top of GUIFXTimer. An effect is made from a layout
 * section, bound to a target and started; each Update first asks the timer whether a step is due,
 * then advances the state and calls Stop when the run is over. The cross-fade draws a texture of
 * its own and hands it to the target at the end. The moving window and the reveal draw nothing:
 * Render sets clip flags on the target's texture, which take effect at its next draw. Blink and
 * flash change the target directly from Start, Update and Finish.
 */
#include "gui/GUITextureFX.h"

#include <cstdlib>

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIKeywords.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIWindow.h"

namespace {

GUITextureManager* GUITextures() {
    GUIApplication* application = Root::GetGUIApplication();
    return application ? application->GetTextureManager() : nullptr;
}

// The current value goes in as the fallback, so a key that is absent leaves the setting as it was.
// The result is dereferenced unchecked and relies on GetPoint returning the fallback, not null.
GUIPoint ReadPoint(INIFile& ini, const char* section, const char* key, GUIPoint current) {
    const IntPoint fallback{current.x, current.y};
    const IntPoint* point = ini.GetPoint(section, key, &fallback);
    return {point->x, point->y};
}

// The four numbers are copied straight across without subtracting: "10,20,30,40" gives w=30 and
// h=40. The range fields depend on this, as they keep their maxima in w and h.
GUIRect ReadRect(INIFile& ini, const char* section, const char* key, const GUIRect& current) {
    const IntRect fallback{current.x, current.y, current.w, current.h};
    const IntRect* rect = ini.GetRect(section, key, &fallback);
    return {rect->x1, rect->y1, rect->x2, rect->y2};
}

// One axis of a stepped movement: moves by the step and reports arrival at the end.
void StepAxis(int32_t& position, int32_t step, int32_t end, int32_t& done) {
    // A finished axis stays at its end while the other one is still moving.
    if (done) return;
    position += step;
    // Overshoot is clamped: position 90, step 20, end 100 goes to 110 and is set back to 100. A
    // step of 0 matches neither case, so the callers must mark such an axis done beforehand or the
    // run would not end.
    if ((step > 0 && position >= end) || (step < 0 && position <= end)) {
        position = end;
        done = 1;
    }
}

// min + rand() mod (max - min), or min for an empty range.
int32_t RandomIn(int32_t low, int32_t high) {
    // The early return also keeps the modulo below from dividing by zero. The upper bound itself
    // is not reached: low 10, high 15 and a draw of 7 give 10 + 7 % 5 = 12.
    if (low == high) return low;
    return low + Random::Next() % (high - low);
}

// The clip window of a texture becomes the rectangle; a change or a clip not yet enabled is applied at the
// next draw.
void RequestClip(GUITextureRect* texture, const GUIRect& clip) {
    if (!texture) return;
    const bool changed = !(texture->GetClipRect() == clip);
    texture->SetClipRect(clip);
    if (texture->GetFlags() & GUITextureRect::kClipEnabled) {
        // An unchanged rectangle on an enabled clip needs no new request, so calling this every
        // frame costs little.
        if (changed) texture->SetFlags(GUITextureRect::kClipPending, 0);
    } else {
        // The pending unclip is cleared together with setting the clip, since Start may have asked
        // for an unclip just before the first Render and the two requests would otherwise both be
        // waiting.
        texture->SetFlags(GUITextureRect::kClipEnabled | GUITextureRect::kClipPending,
                          GUITextureRect::kUnclipPending);
    }
}

// Switches an enabled clip off; the whole texture shows at the next draw.
void RequestUnclip(GUITextureRect* texture) {
    // Clearing the enabled flag makes a second call do nothing, and makes the next RequestClip
    // take its enabling branch.
    if (texture && (texture->GetFlags() & GUITextureRect::kClipEnabled))
        texture->SetFlags(GUITextureRect::kUnclipPending,
                          GUITextureRect::kClipEnabled | GUITextureRect::kClipPending);
}

ColorValue WithAlpha(const ColorValue& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

}  // namespace

int32_t GUITextureFX::ParseKind(const char* value) {
    static const GUIKeyword kNames[] = {{"NONE", kNone},       {"CROSSFADE", kCrossFade},
                                        {"HILIGHT", kHilight}, {"LINEARSHOW", kLinearShow},
                                        {"BLINK", kBlink},     {"FLASH", kFlash}};
    return ParseKeywordChoice(value, kNames, 0, kNone);
}

GUITextureFX* GUITextureFX::CreateFromINI(const char* section, GUIVisual* owner, INIFile* ini) {
    if (!ini || !section || !*section) return nullptr;
    const String* className = ini->GetString(section, "class", nullptr);
    if (!className || className->IsEmpty()) return nullptr;
    GUITextureFX* effect = nullptr;
    switch (ParseKind(className->Text())) {
        case kCrossFade:
            effect = new GUITextureFX_CF(owner);
            break;
        case kHilight:
            effect = new GUITextureFX_HL(owner);
            break;
        case kLinearShow:
            effect = new GUITextureFX_LS(owner);
            break;
        case kBlink:
            effect = new GUITextureFX_BL(owner);
            break;
        case kFlash:
            effect = new GUITextureFX_FL(owner);
            break;
        default:
            return nullptr;
    }
    // The constructor has already stored the owner; SetOwner additionally resets the effects that
    // override it. It has to come before the load, because the section may name another target
    // that replaces the owner.
    if (ParseKind(className->Text()) != kCrossFade) effect->SetOwner(owner);
    if (!effect->LoadFromINI(ini, section)) {
        delete effect;
        return nullptr;
    }
    return effect;
}

int GUITextureFX::LoadFromINI(INIFile* ini, const char* section) {
    if (!GUIFXTimer::LoadFromINI(ini, section)) return 0;
    delta = ini->GetFloat(section, "FX_Delta", delta);
    const String windowName = *ini->GetString(section, "FX_ComponentWnd", &String::Empty());
    const String componentName = *ini->GetString(section, "FX_Component", &String::Empty());
    // Both names are needed to redirect the effect; with one missing the owner stays the target.
    // Once both are given, a window or component that is not found, or is no visual, sets the
    // target to null instead of falling back to the owner.
    if (!windowName.IsEmpty() && !componentName.IsEmpty()) {
        GUIApplication* application = Root::GetGUIApplication();
        GUIWindow* window = application ? application->FindWindow(windowName.Text()) : nullptr;
        GUIComponent* found = window ? window->FindComponent(componentName.Text()) : nullptr;
        m_target = found && found->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(found) : nullptr;
    }
    return 1;
}

// Fetched anew on each use and not cached, because a finished cross-fade gives the target a
// different texture.
GUITextureRect* GUITextureFX::TargetTexture() const {
    return m_target ? m_target->GetTextureRect() : nullptr;
}

// Cross-fade.

GUITextureFX_CF::~GUITextureFX_CF() {
    // Deletes a texture that was not handed over; after a handover Stop has set the pointer to
    // null.
    delete m_texture;
}

int GUITextureFX_CF::LoadFromINI(INIFile* ini, const char* section) {
    const String name = ini && section ? *ini->GetString(section, "FX_Texture", &String::Empty()) : String();
    if (!name.IsEmpty()) {
        GUITextureManager* textures = GUITextures();
        GUITextureRect* texture = textures ? textures->CreateTextureRect(name.Text()) : nullptr;
        // The old texture is replaced only once the new one exists. A failed load is logged but
        // does not fail the section; if there was no earlier texture either, Start will simply do
        // nothing.
        if (texture) {
            delete m_texture;
            m_texture = texture;
        } else {
            LogError("GUITextureFX_CF::LoadFromINI(file='%s' section='%s'): cannot load texture: '%s'\n",
                     ini->GetFileName().Text(), section, name.Text());
        }
    }
    return GUITextureFX::LoadFromINI(ini, section);
}

void GUITextureFX_CF::Start() {
    // Nothing to fade in (handed over already, or never loaded), or nobody to fade over.
    if (!m_texture || !m_target) return;
    GUIFXTimer::Start();
    // The new texture begins fully transparent and the old one fully opaque, so the first frame
    // looks unchanged. Both keep their red, green and blue.
    m_texture->SetColor(WithAlpha(m_texture->GetColor(), 0.0f));
    if (GUITextureRect* own = TargetTexture()) own->SetColor(WithAlpha(own->GetColor(), 1.0f));
}

int GUITextureFX_CF::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    if (!m_texture) return 1;
    // The progress of the fade is kept in the alpha of the texture itself. From 0, the default
    // delta of 0.1 takes about ten steps.
    float alpha = m_texture->GetColor().a + delta;
    const bool complete = alpha >= 1.0f;
    if (alpha < 0.0f) alpha = 0.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    m_texture->SetColor(WithAlpha(m_texture->GetColor(), alpha));
    // Must come last: Stop gives the texture away and sets m_texture to null.
    if (complete) Stop();
    return 1;
}

// Also completes the fade when called midway: the new texture jumps to full alpha and goes to the
// target. Further calls find no texture and only stop the timer. Without a target the texture
// stays with the effect.
void GUITextureFX_CF::Stop() {
    GUIFXTimer::Stop();
    if (!m_texture || !m_target) return;
    m_texture->SetColor(WithAlpha(m_texture->GetColor(), 1.0f));
    m_target->SetTextureRect(m_texture);
    // Ownership has passed to the target, so the pointer is dropped; otherwise the destructor or
    // SetTexture would delete a texture the target is using.
    m_texture = nullptr;
}

void GUITextureFX_CF::Render(GUIPoint position) {
    if (!IsRunning() || !m_texture) return;
    m_texture->SetPosition(position);
    m_texture->Render();
}

void GUITextureFX_CF::SetTexture(GUITextureRect* texture) {
    // Passing the texture already held must not delete it. Null is accepted and leaves the effect
    // with nothing to fade in.
    if (texture != m_texture) delete m_texture;
    m_texture = texture;
    Reset();
}

void GUITextureFX_CF::Init(const char* textureName) {
    GUITextureManager* textures = GUITextures();
    GUITextureRect* texture = textures ? textures->CreateTextureRect(textureName) : nullptr;
    if (!texture)
        LogError("GUITextureFX_CF::Init: cannot load texture: '%s'\n", textureName ? textureName : "");
    // Called after a failed load too, so the previous texture is deleted then, unlike in
    // LoadFromINI, which keeps it.
    SetTexture(texture);
}

// Moving window.

void GUITextureFX_HL::SetOwner(GUIVisual* visual) {
    // Set before Reset, which works on the texture of the current target.
    m_target = visual;
    Reset();
}

int GUITextureFX_HL::LoadFromINI(INIFile* ini, const char* section) {
    if (!GUITextureFX::LoadFromINI(ini, section)) return 0;
    startPos = ReadPoint(*ini, section, "StartPos", startPos);
    endPos = ReadPoint(*ini, section, "EndPos", endPos);
    step = ReadPoint(*ini, section, "Offset", step);
    sizeRange = ReadRect(*ini, section, "RectSize", sizeRange);
    positionRange = ReadRect(*ini, section, "RectPos", positionRange);
    randomPos = ini->GetBool(section, "RandomPos", randomPos);
    randomSize = ini->GetBool(section, "RandomSize", randomSize);
    // Comes after the keys are read, so that position takes the newly loaded startPos.
    if (m_target) Reset();
    return 1;
}

void GUITextureFX_HL::Reset() {
    GUIFXTimer::Reset();
    position = startPos;
    RequestUnclip(TargetTexture());
    doneX = doneY = 0;
}

void GUITextureFX_HL::Start() {
    Reset();
    GUIFXTimer::Start();
    position = startPos;
    doneX = doneY = 0;
    // Only the starting place is random; the movement still runs towards endPos. With
    // positionRange 0,0,50,20, x starts below 50 and y below 20.
    if (randomPos) {
        position.x = RandomIn(positionRange.x, positionRange.w);
        position.y = RandomIn(positionRange.y, positionRange.h);
    }
    // Without randomSize, size keeps the value it already has; the section does not set it.
    if (randomSize) {
        size.w = RandomIn(sizeRange.x, sizeRange.w);
        size.h = RandomIn(sizeRange.y, sizeRange.h);
    }
    // An axis without movement counts as arrived but keeps its position, so a random or configured
    // place on it is preserved. With both steps 0 the first due step ends the run.
    if (step.x == 0) doneX = 1;
    if (step.y == 0) doneY = 1;
}

int GUITextureFX_HL::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    StepAxis(position.x, step.x, endPos.x, doneX);
    StepAxis(position.y, step.y, endPos.y, doneY);
    if (doneX && doneY) Stop();
    return 1;
}

void GUITextureFX_HL::Render(GUIPoint) {
    if (!IsRunning()) return;
    // Asks for the clip on the target's texture and ignores the drawing position passed in.
    RequestClip(TargetTexture(), GUIRect{position.x, position.y, size.w, size.h});
}

void GUITextureFX_HL::Stop() {
    GUIFXTimer::Stop();
    RequestUnclip(TargetTexture());
}

// Reveal.

void GUITextureFX_LS::SetOwner(GUIVisual* visual) {
    m_target = visual;
    Reset();
}

int GUITextureFX_LS::LoadFromINI(INIFile* ini, const char* section) {
    if (!GUITextureFX::LoadFromINI(ini, section)) return 0;
    startPos = ReadPoint(*ini, section, "StartPos", startPos);
    endPos = ReadPoint(*ini, section, "EndPos", endPos);
    step = ReadPoint(*ini, section, "Offset", step);
    if (m_target) Reset();
    return 1;
}

void GUITextureFX_LS::Reset() {
    GUIFXTimer::Reset();
    // Uses the starting point chosen by the last Start, which depends on the direction of that
    // run.
    position = from;
    doneX = doneY = 0;
}

void GUITextureFX_LS::Start() {
    Reset();
    GUIFXTimer::Start();
    // Reverse swaps the ends and negates the step: start 0, end 100, step 10 runs from 100 to 0 by
    // -10.
    if (!reverse) {
        from = startPos;
        to = endPos;
        signedStep = step;
    } else {
        from = endPos;
        to = startPos;
        signedStep = {-step.x, -step.y};
    }
    // Set again because Reset, called above, still used the previous run's starting point.
    position = from;
    doneX = doneY = 0;
    // An axis without a step goes straight to its end. A forward reveal with x from 0 to 200 and
    // step 0 thus has the full width from its first frame while y grows.
    if (signedStep.x == 0) {
        position.x = to.x;
        doneX = 1;
    }
    if (signedStep.y == 0) {
        position.y = to.y;
        doneY = 1;
    }
    // Makes a target visible again that an earlier reverse run has hidden.
    if (m_target) m_target->Show();
}

int GUITextureFX_LS::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    StepAxis(position.x, signedStep.x, to.x, doneX);
    StepAxis(position.y, signedStep.y, to.y, doneY);
    if (doneX && doneY) Stop();
    return 1;
}

void GUITextureFX_LS::Render(GUIPoint) {
    if (!IsRunning()) return;
    // Per axis: where the shown part starts and how far it reaches.
    auto axis = [](int32_t s, int32_t e, int32_t p, int32_t k, int32_t& start, int32_t& extent) {
        // Start beyond end: the shown part begins at the moving position and reaches the far edge.
        // With s=100, e=0 and p=60 it starts at 60 and is 40 long; at p=0 it is 100 long.
        if (s > e) {
            start = p;
            extent = (s - e) - p;
        } else if (k >= 0) {
            // Forward from the near edge: s=0, e=100, p=30 shows 30 from 0.
            start = s;
            extent = std::abs(p - s);
        } else {
            // Reverse towards the near edge: with s=0 and p=70 the shown part is 70 long and
            // shrinks as p falls.
            start = s;
            extent = p + s;
        }
    };
    GUIRect clip;
    axis(startPos.x, endPos.x, position.x, signedStep.x, clip.x, clip.w);
    axis(startPos.y, endPos.y, position.y, signedStep.y, clip.y, clip.h);
    RequestClip(TargetTexture(), clip);
}

void GUITextureFX_LS::Stop() {
    GUIFXTimer::Stop();
    // Also applies when a reverse run is stopped early.
    if (reverse && m_target) m_target->Hide();
}

// Blink.

void GUITextureFX_BL::SetOwner(GUIVisual* visual) {
    m_target = visual;
    Reset();
}

void GUITextureFX_BL::Start() {
    Reset();
    GUIFXTimer::Start();
    // Flips the current state, so two starts in a row bring back the original visibility.
    if (m_target) m_target->SetVisible(!m_target->GetVisibleFlag());
}

int GUITextureFX_BL::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    // The first due step ends the run without touching visibility; the target stays flipped until
    // another Start or Finish.
    Stop();
    return 1;
}

void GUITextureFX_BL::Stop() {
    Reset();
    GUIFXTimer::Stop();
}

void GUITextureFX_BL::Finish() {
    GUIFXTimer::Finish();
    // Leaves the target visible whatever number of flips came before.
    if (m_target) m_target->SetVisible(1);
}

// Flash.

int GUITextureFX_FL::LoadFromINI(INIFile* ini, const char* section) {
    if (!GUITextureFX::LoadFromINI(ini, section)) return 0;
    static const ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    endColor = *ini->GetColor(section, "end_color", &kWhite);
    // Without a play time the flash ends at its first due step, before any colour is computed.
    playTime = ini->GetFloat(section, "play_time", 0.0f);
    return 1;
}

void GUITextureFX_FL::RestoreStartColor() {
    // Before the first start there is no colour to go back to.
    if (!m_hasStartColor) return;
    if (GUITextureRect* texture = TargetTexture()) texture->SetColor(startColor);
}

void GUITextureFX_FL::Reset() {
    GUIFXTimer::Reset();
    RestoreStartColor();
}

void GUITextureFX_FL::Start() {
    secondHalf = 0;
    // On a restart in mid-flash the original colour has to go back first, or the half-blended
    // colour would be saved as the start colour. When not running, the texture's present colour is
    // taken, including changes made since the last run.
    if (IsRunning()) RestoreStartColor();
    GUITextureRect* texture = TargetTexture();
    if (texture) {
        startColor = texture->GetColor();
        m_hasStartColor = 1;
    }
    GUIFXTimer::Start();
}

int GUITextureFX_FL::Update(float seconds) {
    if (!GUIFXTimer::Update(seconds)) return 0;
    // Also keeps a play time of 0 away from the divisions below.
    if (runTime >= playTime) {
        Stop();
        return 1;
    }
    // With playTime 2 the rise takes 0.5 and the fall 1.5. At runTime 0.25 t is 0.5, at 0.5 it is
    // 1, and at 1.25 it is 1 - 0.75 / 1.5 = 0.5 again.
    const float rise = playTime * 0.25f;
    const float fall = playTime - rise;
    if (runTime >= rise) secondHalf = 1;
    const float t = secondHalf ? 1.0f - (runTime - rise) / fall : runTime / rise;
    // Blended from the saved start colour, not from the texture's current one, so steps do not
    // build on each other.
    const ColorValue color{
        startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
        startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
    if (GUITextureRect* texture = TargetTexture()) texture->SetColor(color);
    return 1;
}

void GUITextureFX_FL::Stop() {
    // Reset puts the start colour back, so ending a flash by time or by hand leaves no tint.
    Reset();
    GUIFXTimer::Stop();
}

void GUITextureFX_FL::Finish() {
    GUIFXTimer::Finish();
    RestoreStartColor();
}
