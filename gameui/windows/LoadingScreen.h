#pragma once
// The loading screen (window kind 32), shown while a level loads or a location is entered: the place's
// title, a "sector" caption, and up to 32 star-system captions placed on the loading picture as the place's
// splash description ("DATA\GUI\Splash\<place>.spl") says. The layout is drawn for 1024 x 768 and scaled to
// the screen. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class GUIVisual;

class LoadingScreen final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 32;
    static constexpr int32_t kSystems = 32;

    LoadingScreen() : GUIGameWindow(kKind) {}

    // The layout "Loading", its three captions scaled to the screen.
    int32_t Create() override;
    int32_t Show() override;
    // The captions' texts from the keys.
    void Refresh() override;
    // The loading states block the input under a state of their own, pushed after the window opened; a
    // state of the window's would stay behind it when the window closes.
    void OnActivate() override {}
    void OnDeactivate() override {}

    // The place whose title and star systems show (the level's or the location's name).
    void SetPlace(const String& name);
    // Places, fills and shows or hides the "system1".."system32" captions as the place's splash file says;
    // a missing file is logged and leaves them as they are.
    void BuildSystemsMapping(const String& name);
    const String& GetCaptionKey() const { return m_captionKey; }

    // The screen's size against the layout's 1024 x 768.
    static void ScreenScale(float& sx, float& sy);

private:
    void Scale(GUIVisual* control, float sx, float sy);

    String m_captionKey;
    String m_sectorKey;
};
