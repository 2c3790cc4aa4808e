/*
 * Each call switches HUD overlays on for the ships framed by the whole screen and off for those
 * that have dropped out. The framed ships are filtered first, then compared with m_overlayShips
 * from the previous call, which is rebuilt last.
 */
#include <algorithm>

#include "core/EngineList.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/ObjSelector.h"
#include "gameui/hud/ScreenMarkers.h"
#include "world/BaseCarcass.h"
#include "world/BigCarcass.h"
#include "world/ShipCarcass.h"

void GameInterface::UpdateHudOverlays() {
    ObjSelector* selector = GetObjSelector();
    if (!selector) return;
    EngineList onScreen;
    const float topLeft[2] = {-1.0f, 1.0f};
    const float bottomRight[2] = {1.0f, -1.0f};
    selector->FrameSelect(onScreen, topLeft, bottomRight, 0, 0.0f);
    // Runs from the back, so that removing entry i cannot make the loop skip one.
    for (int32_t i = onScreen.Count() - 1; i >= 0; --i) {
        auto* hull = static_cast<BaseCarcass*>(onScreen.GetAt(i));
        auto* ship = hull ? RTTI_cast<ShipCarcass>(hull) : nullptr;
        if (!ship) {
            onScreen.RemoveAt(i);
            continue;
        }
        float size = selector->ScreenWidthOf(*ship);
        // A big hull's overlay fades out only when it fills far more of the screen.
        if (RTTI_cast<BigCarcass>(ship)) size *= 0.3f;
        if (HudMarker* overlay = ship->GetHudOverlay())
            overlay->SetAlpha(OverlayAlphaForSize(size, diameterVisibleMin, diameterVisibleMax));
        if (size > diameterVisibleMax) onScreen.RemoveAt(i);
    }
    auto listed = [&onScreen](BaseCarcass* hull) {
        for (int32_t i = 0; i < onScreen.Count(); ++i)
            if (static_cast<BaseCarcass*>(onScreen.GetAt(i)) == hull) return true;
        return false;
    };
    // Must run before the list is cleared: a hull shown last time that is now off screen or too
    // large is switched off here, while deleted hulls are left alone.
    for (GamePointer& kept : m_overlayShips) {
        auto* hull = RTTI_cast<BaseCarcass>(kept.Get());
        if (hull && !hull->IsDeleted() && !listed(hull)) hull->ShowHudOverlay(0);
    }
    m_overlayShips.clear();
    for (int32_t i = 0; i < onScreen.Count(); ++i) {
        auto* hull = static_cast<BaseCarcass*>(onScreen.GetAt(i));
        hull->ShowHudOverlay(1);
        m_overlayShips.emplace_back(hull);
    }
}
