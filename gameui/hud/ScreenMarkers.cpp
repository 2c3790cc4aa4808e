/*
 * Keeps a label or a sprite attached to a hull's mesh and sized to the hull's extent on the
 * screen. Show binds a hull and runs Update once; later calls come through Upkeep. Update resolves
 * the hull again, hides the marker if the hull no longer qualifies, projects it to pixels,
 * steadies the result in a ScreenMarkerPlace and sets the side from the limited size.
 */
#include "gameui/hud/ScreenMarkers.h"

#include <cmath>

#include "core/Root.h"
#include "crew/ShipFlight.h"
#include "gameui/hud/ObjectTextLabel.h"
#include "render/Camera.h"
#include "render/ColorBytes.h"
#include "render/Engine3D.h"
#include "render/MeshObject.h"
#include "render/RenderKernel.h"
#include "render/ScreenSprite.h"
#include "render/World.h"
#include "world/AIParameters.h"
#include "world/BaseCarcass.h"
#include "world/ShipCarcass.h"

namespace {

float ScreenHeight() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    return kernel ? static_cast<float>(kernel->GetBackBufferHeight()) : 0.0f;
}

float ScreenMarkersScreenWidth() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    return kernel ? static_cast<float>(kernel->GetBackBufferWidth()) : 0.0f;
}

// An object can still resolve while already marked deleted, so the flag is tested too; anything
// that is not a BaseCarcass also gives null.
BaseCarcass* ScreenMarkersLive(GamePointer& pointer) {
    GameObject* object = pointer.Get();
    return object && !object->IsDeleted() ? RTTI_cast<BaseCarcass>(object) : nullptr;
}

}  // namespace

// Changes are measured against the stored value, not the last frame, so a slow drift gets through
// once it adds up to a pixel. From (100, 50), the point (100.6, 50.4) changes nothing, while
// (101.2, 50.4) moves both coordinates.
void ScreenMarkerPlace::Accept(float px, float py, float radius) {
    if (!(std::fabs(x - px) < 1.0f && std::fabs(y - py) < 1.0f)) {
        x = px;
        y = py;
    }
    const float s = std::fabs(radius);
    if (std::fabs(size - s) > 1.0f) size = s;
}

// On a screen 1080 high, 5 becomes 20 and 500 becomes 432. The upper limit is applied last, so it
// wins on a screen less than 50 high.
float ClampMarkerSize(float size, float screenHeight) {
    if (size < 20.0f) size = 20.0f;
    const float largest = screenHeight / 2.5f;
    if (size > largest) size = largest;
    return size;
}

int32_t ProjectHullOnScreen(BaseCarcass& hull, float& x, float& y, float& radius) {
    auto* camera = g_World ? dynamic_cast<Camera*>(g_World->GetCamera()) : nullptr;
    if (!camera) return 0;
    const Matrix4& view = camera->GetWorldMatrix();
    const Vec3 right{view.m[0], view.m[1], view.m[2]};
    const Vec3 p = hull.GetPosition();
    // Offset by half the hull's radius along the camera's right axis, so the two points differ
    // sideways on the screen and comparing x is enough.
    const Vec3 e = p + right * (hull.GetRadius() * 0.5f);
    Vec3 ps, es;
    Camera::WorldToScreen(p, *camera, ps);
    Camera::WorldToScreen(e, *camera, es);
    x = ps.x * ScreenMarkersScreenWidth();
    y = ps.y * ScreenHeight();
    // WorldToScreen gives fractions of the screen. At a width of 1920, 0.50 and 0.52 become 960
    // and 998.4, a radius of 38.4 pixels.
    radius = std::fabs(ScreenMarkersScreenWidth() * es.x - x);
    return 1;
}

float OverlayAlphaForSize(float size, float smallest, float largest) {
    if (size < smallest) return 1.0f;
    if (size > largest) return 0.0f;
    // Reached only when size equals both limits; returning here avoids dividing zero by zero.
    if (largest <= smallest) return 1.0f;
    // A quarter sine wave: with limits 20 and 60, size 40 gives sin(45 degrees), about 0.71, and
    // size 50 about 0.38.
    return std::sin((largest - size) / (largest - smallest) * 1.5707964f);
}

// ScreenMarker

ScreenMarker::ScreenMarker() = default;

ScreenMarker::~ScreenMarker() {
    Release();
}

void ScreenMarker::Show(BaseCarcass* carcass) {
    if (!carcass || (m_shown && m_carcass.Read() == carcass)) return;
    // The old label was built for the previous hull and attached to its mesh; Update makes a new
    // one.
    m_label.reset();
    m_carcass.Set(carcass);
    m_shown = 1;
    Update();
}

void ScreenMarker::Update() {
    BaseCarcass* hull = ScreenMarkersLive(m_carcass);
    if (!hull || !hull->GetMesh()) {
        if (m_shown) Hide();
        return;
    }
    // The open overlay map (or the switched-off option) takes the label away until it closes.
    if (!WorldHooks::Get().IsMarkerOptionOn()) {
        m_label.reset();
        return;
    }
    // Also rebuilds the label after the option was off, since the hull stayed bound meanwhile.
    if (!m_label) {
        m_label = std::make_unique<ObjectTextLabel>(hull);
        if (SceneNode* node = m_label->GetNode()) node->AttachTo(hull->GetMesh(), 1);
    }
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    if (!ProjectHullOnScreen(*hull, x, y, radius)) return;
    m_place.Accept(x, y, radius);
    const float size = ClampMarkerSize(m_place.size, ScreenHeight());
    // Truncating before doubling keeps the side a whole, even number: 33.7 gives 66.
    if (m_label) m_label->side = 2.0f * std::trunc(size);
}

void ScreenMarker::Hide() {
    m_label.reset();
    GamePointer::Release(m_carcass);
    m_shown = 0;
}

void ScreenMarker::HideIfShown() {
    if (m_shown) Hide();
}

void ScreenMarker::Release() {
    Hide();
}

// ScreenOverlayMarker

float ScreenOverlayMarker::s_minSize = -1.0f;

ScreenOverlayMarker::ScreenOverlayMarker() {
    // A negative value means not read yet; the result is shared by all overlays.
    if (s_minSize < 0.0f) s_minSize = AIParameters::Current().m_frameWidthMin;
}

ScreenOverlayMarker::~ScreenOverlayMarker() {
    Release();
}

void ScreenOverlayMarker::CreateSprite() {
    m_sprite = std::make_unique<WorldSprite>();
    m_sprite->Hide();
}

void ScreenOverlayMarker::Show(BaseCarcass* carcass) {
    if (!carcass || (m_shown && m_carcass.Read() == carcass)) return;
    m_carcass.Set(carcass);
    m_shown = 1;
    if (!m_sprite) CreateSprite();
    m_sprite->Show();
    if (MeshObject* mesh = carcass->GetMesh())
        if (SceneNode* node = m_sprite->GetNode()) node->AttachTo(mesh, 1);
    Update();
}

void ScreenOverlayMarker::Update() {
    BaseCarcass* hull = ScreenMarkersLive(m_carcass);
    auto* ship = hull ? RTTI_cast<ShipCarcass>(hull) : nullptr;
    // Only a live piloted ship keeps its ring.
    if (!ship || !hull->GetMesh() || !hull->IsEnabled() || !ship->GetPilot()) {
        // Drops the hull but keeps the sprite. The ring does not return by itself when a pilot
        // does; Show must bind the ship again.
        if (m_shown) HideIfShown();
        return;
    }
    if (m_sprite) {
        if (WorldHooks::Get().IsMarkerOptionOn())
            m_sprite->Show();
        else
            m_sprite->Hide();
    }
    float x = 0.0f, y = 0.0f, radius = 0.0f;
    if (!ProjectHullOnScreen(*hull, x, y, radius)) return;
    m_place.Accept(x, y, radius);
    float size = m_place.size;
    if (size < s_minSize) size = s_minSize;
    const float height = ScreenHeight();
    // The test is on the full side, twice the size: at height 1080, size 600 would need 1200
    // pixels and becomes 432.
    if (2.0f * size > height) size = height / 2.5f;
    screenPosition = Vec3{std::round(m_place.x), std::round(m_place.y), 0.0f};
    drawnSize = std::trunc(size);
    ColorValue colour{1.0f, 1.0f, 1.0f, 1.0f};
    if (ShipFlight* flight = ShipCarcass::GetFlight(*ship)) colour = flight->GetRelationColour();
    // Replaces the relation colour's own alpha with the last SetAlpha value, which starts at 0, so
    // the ring is transparent until one is set.
    colour.a = alpha;
    if (m_sprite) {
        m_sprite->side = 2.0f * drawnSize;
        m_sprite->SetAllColors(ColorValueToARGB(colour));
    }
}

// Destroys the sprite as well, so the next Show has to create one; HideIfShown leaves it for
// reuse.
void ScreenOverlayMarker::Hide() {
    GamePointer::Release(m_carcass);
    m_shown = 0;
    m_sprite.reset();
}

void ScreenOverlayMarker::HideIfShown() {
    if (!m_shown) return;
    GamePointer::Release(m_carcass);
    m_shown = 0;
    if (m_sprite) m_sprite->Hide();
}

void ScreenOverlayMarker::Release() {
    Hide();
}
