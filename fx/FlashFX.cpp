/*
 * Runs timed colour fades on flat symbols over the virtual screen. CreateFlashFX reads a parameter
 * file, tests the view, dims the colours and starts a flash that tags itself when done. FlashFX
 * and ScreenPlaneFX are both small state machines: Start stores the values and leaves the object
 * idle, the caller sets the first running state, and Update2 picks the colour and advances one
 * timer. That timer restarts at each change of stage, so the times are lengths of single stages,
 * not moments from the start.
 */
#include "fx/FlashFX.h"

#include "fx/EffectFile.h"
#include "fx/FxNode.h"
#include "render/Camera.h"
#include "render/LayerManager.h"

namespace {

constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;

// Fallbacks come from a fresh FlashFXProperties, not from p, so values p held before do not
// survive a key that the file lacks.
void ReadFlash(FlashFXProperties& p, EffectFileReader& in) {
    const FlashFXProperties d;
    p.isAdditive = in.Bool("isAdditive", d.isAdditive);
    p.startColor = in.Color("startColor", d.startColor);
    p.middleColor = in.Color("middleColor", d.middleColor);
    p.endColor = in.Color("endColor", d.endColor);
    p.startDelay = in.Float("startDelay", d.startDelay);
    p.startTime = in.Float("startTime", d.startTime);
    p.middleTime = in.Float("middleTime", d.middleTime);
    p.endTime = in.Float("endTime", d.endTime);
    p.visibleRadius = in.Float("visibleRadius", d.visibleRadius);
    p.maxDistance = in.Float("maxDistance", d.maxDistance);
}

// Opaque black blended towards the colour by k, channel by channel.
ColorValue Dimmed(const ColorValue& c, float k) {
    // With k 0.5, (0.8, 0.4, 0, 0.6) becomes (0.4, 0.2, 0, 0.8): the alpha moves towards 1, not
    // towards 0.
    return {c.r * k, c.g * k, c.b * k, 1.0f + (c.a - 1.0f) * k};
}

}  // namespace

int32_t FlashFXProperties::Load(FlashFXProperties& properties, const char* file) {
    return LoadEffectParameters<FlashFXProperties, EFFECT_FLASH>(properties, file, "data/pfx/FlashFX/",
                                                                 "FlashFXProperties", "FLASHFX", &ReadFlash);
}

FlashFX::FlashFX(int32_t mode) : PlaneSymbol(1) {
    SetBlendMode(mode);
    ReserveBlankText(1);
    RemoveFromAllLayers();
    JoinLayer(LAYER_FLATSYM);
}

int32_t FlashFX::Start(FlashFX* flash, const ColorValue& endColour, const ColorValue& middleColour,
                       const ColorValue& startColour, float startTime, float endTime, float middleTime,
                       int32_t removeWhenDone) {
    flash->m_endColour = endColour;
    flash->m_middleColour = middleColour;
    flash->m_startColour = startColour;
    flash->m_startTime = startTime;
    flash->m_endTime = endTime;
    flash->m_middleTime = middleTime;
    flash->m_removeWhenDone = removeWhenDone;
    flash->m_phase = kIdle;
    flash->m_elapsed = 0.0f;
    return 1;
}

void FlashFX::Update2(float timeStep) {
    if (m_phase == kIdle) return;
    if (m_phase == kFinished) {
        SetTag(m_removeWhenDone);
        return;
    }
    // Checked once per update: a delay of 0.05 with steps of 0.03 hides two updates (0.02, then
    // -0.01 left) and shows the flash in the third. m_elapsed does not advance meanwhile, so the
    // rise starts from its first colour.
    if (m_startDelay > 0.0f) {
        Hide();
        m_startDelay -= timeStep;
        return;
    }
    Show();
    uint32_t colour = 0;
    switch (m_phase) {
        case kRising:
            if (m_startTime < m_elapsed) {
                // The overshoot is dropped. With startTime 1 and steps of 0.4 the rise draws at 0,
                // 0.4 and 0.8; at 1.2 the hold begins, and the addition at the end of the update
                // leaves m_elapsed at 0.4.
                m_elapsed = 0.0f;
                m_phase = kHolding;
                colour = ColorValueToARGB(m_middleColour);
            } else {
                colour = ColorLerpARGB(m_startColour, m_middleColour, m_elapsed / m_startTime);
            }
            break;
        case kHolding:
            colour = ColorValueToARGB(m_middleColour);
            if (m_middleTime < m_elapsed) {
                m_phase = kFalling;
                m_elapsed = 0.0f;
            }
            break;
        case kFalling:
            if (m_elapsed > m_endTime) {
                m_elapsed = 0.0f;
                m_phase = kFinished;
                colour = ColorValueToARGB(m_endColour);
            } else {
                colour = ColorLerpARGB(m_middleColour, m_endColour, m_elapsed / m_endTime);
            }
            break;
        default:
            break;
    }
    SetAllColors(colour);
    m_elapsed += timeStep;
}

int32_t CreateFlashFX(const Vec3& position, const char* name, float radius) {
    EffectCache::Note(EFFECT_FLASH, name);
    FlashFXProperties p;
    FlashFXProperties::Load(p, name);
    Camera* camera = FxNode::CurrentCamera();
    if (radius >= 0.0f) {
        if (radius == 0.0f) radius = p.visibleRadius;
        if (camera && !Camera::IsSphereInView(*camera, position, radius)) return 0;
    }
    auto* flash = new FlashFX(p.isAdditive ? 3 : 1);
    float k = 1.0f;
    if (p.maxDistance != 0.0f && camera) {
        const float distance = Vec3::Length(camera->GetWorldPosition() - position);
        // Beyond the limit k falls as maxDistance / distance: with 200 and a distance of 800 it is
        // 0.25; up to 200 it stays 1.
        if (distance > p.maxDistance) k = p.maxDistance / distance;
    }
    FlashFX::Start(flash, Dimmed(p.endColor, k), Dimmed(p.middleColor, k), Dimmed(p.startColor, k),
                   p.startTime, p.endTime, p.middleTime, 1);
    // Must come after Start, which sets kIdle, a phase in which Update2 does nothing. The flash
    // was started with removeWhenDone 1 because its pointer is not handed to the caller.
    flash->m_phase = FlashFX::kRising;
    flash->m_elapsed = 0.0f;
    flash->Hide();
    flash->m_startDelay = p.startDelay;
    return 1;
}

ScreenPlaneFX::ScreenPlaneFX() : PlaneSymbol(1) {
    ReserveBlankText(2);
    RemoveFromAllLayers();
    JoinLayer(LAYER_FLATSYM);
}

int32_t ScreenPlaneFX::Start(ScreenPlaneFX* plane, const ColorValue& endColour, const ColorValue& holdColour,
                             const ColorValue& startColour, float fadeInTime, float fadeOutTime,
                             float holdTime, float heightScale) {
    plane->m_endColour = endColour;
    plane->m_holdColour = holdColour;
    plane->m_startColour = startColour;
    plane->m_fadeInTime = fadeInTime;
    plane->m_fadeOutTime = fadeOutTime;
    plane->m_holdTime = holdTime;
    plane->m_heightScale = heightScale;
    plane->m_state = kIdle;
    plane->m_endTag = 1;
    plane->m_timer = 0.0f;
    return 1;
}

// band is the share of heightScale x 600 that the height takes: it grows from 0 to 0.5 while
// fading in, stays there and shrinks back to 0. kIdle and kFinished return early and leave colour,
// size and timer alone.
void ScreenPlaneFX::Update2(float timeStep) {
    uint32_t colour = 0;
    float band = 0.0f;
    switch (m_state) {
        case kFadingIn:
            if (m_timer > m_fadeInTime) {
                m_timer = 0.0f;
                m_state = kHolding;
                colour = ColorValueToARGB(m_holdColour);
                band = 0.5f;
            } else {
                const float d = m_timer / m_fadeInTime;
                colour = ColorLerpARGB(m_startColour, m_holdColour, d);
                band = d * 0.5f;
            }
            break;
        case kHolding:
            colour = ColorValueToARGB(m_holdColour);
            band = 0.5f;
            // The timer keeps growing during an endless hold, so code that ends it by setting
            // kFadingOut must zero m_timer too, or the fade may count as over at once.
            if (m_holdTime > 0.0f && m_timer > m_holdTime) {
                m_timer = 0.0f;
                m_state = kFadingOut;
            }
            break;
        case kFadingOut:
            if (m_timer > m_fadeOutTime) {
                m_timer = 0.0f;
                m_state = kFinished;
                colour = ColorValueToARGB(m_endColour);
            } else {
                const float d = m_timer / m_fadeOutTime;
                colour = ColorLerpARGB(m_holdColour, m_endColour, d);
                band = 0.5f - d * 0.5f;
            }
            break;
        case kIdle:
            return;
        case kFinished:
            SetTag(m_endTag);
            return;
        default:
            break;
    }
    SetAllColors(colour);
    // heightScale 0.2 at a band of 0.5 gives 0.2 x 0.5 x 600 = 60. Symbol 0 has to move with the
    // height to keep its far edge at 600: here it goes to 540.
    const float height = m_heightScale * band * kScreenHeight;
    SetSize(-1, kScreenWidth, height);
    SetPosition(0, 0.0f, kScreenHeight - height);
    m_timer += timeStep;
}
