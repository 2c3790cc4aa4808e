/*
 * Spreads the symbols of one texture along a line across the screen and dims them through their
 * colour. The constructor turns the element count into symbol text and works out each element's
 * relative place once; after that the update steps change only brightness, colour and visibility.
 * Update has to run before Update3 within a step, because it saves the colour that Render blends
 * from. An empty m_positions marks a flare without elements, for which Render does nothing.
 */
#include "render/LensFlare.h"

#include <string>

#include "core/ColorValue.h"
#include "core/Log.h"
#include "core/Matrix4.h"
#include "core/Root.h"
#include "render/Camera.h"
#include "render/LayerManager.h"
#include "render/SceneRoot.h"
#include "render/TuvSet.h"

namespace {

constexpr float kVirtualWidth = 800.0f;
constexpr float kVirtualHeight = 600.0f;
// Elements a flare may have: each is one byte of the symbol text.
constexpr int32_t kMaxElements = 255;

// Blending a colour with itself at factor 0 leaves it unchanged; the call serves only to pack four
// floats into one ARGB value.
uint32_t PackColor(const float c[4]) {
    const ColorValue color{c[0], c[1], c[2], c[3]};
    return ColorLerpARGB(color, color, 0.0f);
}

}  // namespace

LensFlare::LensFlare(TuvSet* texture, int32_t count) : PlaneSymbol(1) {
    SetKind(kKindLensFlare);
    SetTexture(texture);
    SetBlendMode(3);
    Hide();
    const int32_t symbols = texture ? texture->GetRectCount() : 0;
    if (count == -1) count = symbols;
    // The -1 is resolved before this test, so a missing texture with -1 gives an empty flare
    // without a log entry, while other negative counts are refused.
    if (count > symbols || count > kMaxElements || count < 0) {
        LogError("LensFlare not created, LesnsCount too big\n");
    } else {
        std::string text;
        // The codes start at 1 because a zero byte would end the C string given to SetText.
        for (int32_t i = 1; i <= count; ++i) text.push_back(static_cast<char>(i));
        SetText(text.c_str(), 1, 1);
        ComputePositions();
    }
    // Drawn with the lens flares, not with the other plane symbols.
    if (LayerManager* layers = Root::GetLayerManager()) {
        if (Layer* planes = layers->GetLayer(LAYER_PLANESYM)) planes->RemoveObject(this);
        Layer* flares = layers->GetLayer(LAYER_LENSFLARE);
        if (!flares) flares = layers->CreateLayer(LAYER_LENSFLARE, nullptr, nullptr, 1, 1, 0);
        if (flares) flares->AddObject(this);
    }
    m_brightness = 0.0f;
}

LensFlare::~LensFlare() = default;

// An element's size is the mean of its width and height. Sizes 100, 50 and 20 give centres at 0,
// 75 and 110, which divided by the last become 0, 0.68 and 1.
void LensFlare::ComputePositions() {
    const int32_t n = GetSymbolCount();
    m_positions.assign(static_cast<size_t>(n), 0.0f);
    if (n == 0) return;
    std::vector<float> sizes(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const PlaneSymbolItem& item = GetSymbol(i);
        sizes[static_cast<size_t>(i)] = (item.width + item.height) * 0.5f;
    }
    // Centre distances from element 0 with the elements laid edge to edge.
    float run = sizes[0] * 0.5f;
    for (int32_t i = 1; i < n; ++i) {
        m_positions[static_cast<size_t>(i)] = run + sizes[static_cast<size_t>(i)] * 0.5f;
        run += sizes[static_cast<size_t>(i)];
    }
    const float last = m_positions.back();
    // A single element has its centre at 0, and dividing by that would give NaN.
    if (last == 0.0f) return;
    for (float& position : m_positions) position /= last;
}

int32_t LensFlare::TestVisibility() {
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    if (!camera) return 0;
    const Vec3 sun = GetWorldPosition();
    Vec3 screen;
    const int32_t onScreen = Camera::WorldToScreen(sun, *camera, screen);
    m_screen[0] = screen.x * kVirtualWidth;
    m_screen[1] = screen.y * kVirtualHeight;
    m_screen[2] = screen.z;
    return onScreen && Camera::IsPointInSight(sun);
}

void LensFlare::Update(float timeStep) {
    for (int32_t i = 0; i < 4; ++i) m_previousColor[i] = m_currentColor[i];
}

void LensFlare::Update3(float timeStep) {
    // With a time step of 0.03 the brightness rises by 0.2 or falls by 0.125 before it is clamped
    // to 0..1.
    m_brightness += (TestVisibility() ? kFadeInSpeed : -kFadeOutSpeed) * timeStep;
    if (m_brightness < 0.0f) m_brightness = 0.0f;
    if (m_brightness > 1.0f) m_brightness = 1.0f;
    if (m_brightness > 0.0f)
        Show();
    else
        Hide();
    // The fade darkens red, green and blue together; alpha stays at 1.
    m_currentColor[0] = m_currentColor[1] = m_currentColor[2] = m_brightness;
    m_currentColor[3] = 1.0f;
}

void LensFlare::Render(float frameFraction) {
    if (m_positions.empty()) return;
    SceneRoot* root = SceneRoot::Current();
    Camera* camera = root ? root->GetActiveCamera() : nullptr;
    if (!camera) return;
    // The position is projected anew from the interpolated matrix, since m_screen holds the place
    // at the last visibility test and would make the flare jerk between updates.
    const Matrix4& matrix = GetInterpolatedWorldMatrix(frameFraction);
    Vec3 screen;
    Camera::WorldToScreen({matrix.m[12], matrix.m[13], matrix.m[14]}, *camera, screen);
    const float x = screen.x * kVirtualWidth;
    const float y = screen.y * kVirtualHeight;
    for (int32_t i = 0; i < GetElementCount(); ++i) {
        const PlaneSymbolItem& item = GetSymbol(i);
        const float position = m_positions[static_cast<size_t>(i)];
        // With the sun at x = 200, position 0 gives 200, 0.5 gives the centre 400 and 1 gives 600.
        const float cx = x + (kVirtualWidth * 0.5f - x) * 2.0f * position;
        const float cy = y + (kVirtualHeight * 0.5f - y) * 2.0f * position;
        PlaneSymbol::SetPosition(i, cx - item.width * 0.5f, cy - item.height * 0.5f);
    }
    float color[4];
    for (int32_t i = 0; i < 4; ++i)
        color[i] = m_previousColor[i] + (m_currentColor[i] - m_previousColor[i]) * frameFraction;
    SetColor(-1, PackColor(color));
    // Raised only around the base class drawing and lowered right after, so that later plane
    // symbols do not find it set.
    s_lensFlareDrawing = 1;
    PlaneSymbol::Render(frameFraction);
    s_lensFlareDrawing = 0;
}
