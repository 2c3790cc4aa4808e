#pragma once
// The global map (window kind 35): a star icon and a caption per location of "DATA\GAME\GlobalMap.xml", a
// blinking marker on the location the fleet is in, and a waypoint on every other location of the route that
// the mission scripts lay out. Clicking a star opens its description (kind 36). The route is the program's
// own state: scripts append to it and clear it, a new game clears it, and it is saved with the game
// interface's section. The same action that opens the map closes it. Both windows stop the game's time while
// shown. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Serializable.h"
#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class GUIComponent;
class GUIVisual;

class GlobalMapWindow final : public GUIGameWindow, public Storable {
public:
    static constexpr int32_t kKind = 35;

    // Where a location's star and markers go, and the offset of its caption, in pixels of the layout.
    struct LocationRecord {
        int32_t markerX = 0, markerY = 0;
        int32_t captionX = 0, captionY = 0;
    };
    struct Point {
        int32_t x, y;
    };

    GlobalMapWindow() : GUIGameWindow(kKind) {}
    // The waypoints go with the window.
    ~GlobalMapWindow() override;

    // The layout, the location table on its first load, the stars and captions (once per GUI window), the
    // marker and this window's waypoints; 0 when a texture description or the layout cannot be loaded.
    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Refresh() override {}
    void Update(float dt) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The route: the count, then each name in the string form. 1 only when all of it was written.
    int SaveState(OutputStream& stream) override { return SaveRoute(stream); }
    // Replaces the route; a count the stream cannot hold fails the load and leaves the route empty.
    int LoadState(InputStream& stream) override { return LoadRoute(stream); }
    // The same without a window (the saved game's interface section).
    static int SaveRoute(OutputStream& stream);
    static int LoadRoute(InputStream& stream);

    // Reads the map file into the location table and the path list; 1 when the file was parsed.
    static int32_t LoadCoords();
    // Empties the waypoints and the route; 1.
    static int32_t ClearLocations();
    // Appends the location (lower-cased) to the route.
    static void AppendRoute(const String& name);
    static const std::vector<String>& GetRoute();
    // The marker (caption) point of the first location, in name order, whose name begins with the name
    // (lower-cased); (-200, -200) when none does.
    static Point GetMarkerPos(const String& name);
    static Point GetCaptionPos(const String& name);
    static const std::map<std::string, LocationRecord>& GetLocations();
    static const std::vector<std::pair<String, String>>& GetPaths();
    // The caption and description keys the last star click left for the description window.
    static const String& GetDescriptionCaption();
    static const String& GetDescriptionText();
    // Forgets the location table and the path list (a new data set is read at the next map).
    static void ForgetLocations();

    GUIVisual* GetMarker() const { return m_marker; }
    static void OnStarClick(void* window, GUIComponent* star);

private:
    static void OnReturn(void* window, GUIComponent*);

    GUIVisual* m_marker = nullptr;
    float m_blink = 0.0f;
    HardPause m_pause;
};

// The description of a star system (window kind 36): its caption and text in the perk information's box.
class StarSystemDescription final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 36;

    StarSystemDescription() : GUIGameWindow(kKind) {}

    int32_t Create() override;
    int32_t Show() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    static void OnOk(void* window, GUIComponent*);
};
