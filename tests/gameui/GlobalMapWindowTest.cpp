// The global map over the real GUI: the map file's location table and paths, the prefix lookups, the stars,
// captions and waypoints the map places, the star click's description, the action that closes the map, and
// the route's stream form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameWindowsFixture.h"
#include "RecordingGameHost.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/KeyMapTable.h"
#include "support/SourceTree.h"
#include "world/LocationManager.h"

namespace {

// Runs the global map on small XML maps that the tests write themselves, with window layouts
// copied from the source tree. A test builds its map from records, then either loads the table
// directly or opens the window through the game interface's stack and looks up the resulting
// controls by name. Locations, paths and route are static state of the window class and outlive a
// window, so they are cleared both before and after a test. The route test needs no window and
// works on memory streams.
std::string SourceText(const char* relative) {
    std::ifstream in(SourceTreePath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Coordinates are passed as text, so a test can also write hexadecimal, octal or unreadable values
// into the map file.
std::string Record(const char* name, const char* mx, const char* my, const char* cx = "0",
                   const char* cy = "0") {
    return std::string("<LocationRecord><name>") + name + "</name><markerpos_x>" + mx +
           "</markerpos_x><markerpos_y>" + my + "</markerpos_y><captionpos_x>" + cx +
           "</captionpos_x><captionpos_y>" + cy + "</captionpos_y></LocationRecord>";
}

// The second base is a plain class that gtest does not know, so its start and stop steps are
// called by hand from SetUp and TearDown.
class GlobalMapWindowTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        WriteFile("DATA/GUI/GlobalMapWindow.scr", SourceText("data/DATA/GUI/GlobalMapWindow.scr"));
        WriteFile("DATA/GUI/PerkInfo.scr", SourceText("data/DATA/GUI/PerkInfo.scr"));
        // These texture definitions hold just a header, so the files exist but define no textures.
        for (const char* file : {"common", "panels", "levelup2", "ingamemenu"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        locations = std::make_unique<LocationManager>();
        root.Set(&Root::g_LocationManager, locations.get());
        keys = std::make_unique<KeyMapTable>();
        root.Set(&Root::g_KeyMapTable, keys.get());
        StartWindows(root);
        GlobalMapWindow::ForgetLocations();
        GlobalMapWindow::ClearLocations();
    }
    void TearDown() override {
        // The interface and its windows go first, while the location manager and key table they
        // may use still exist.
        StopWindows(root);
        GlobalMapWindow::ForgetLocations();
        GlobalMapWindow::ClearLocations();
        // Root holds a plain pointer to an object owned here, so it is cleared before the object
        // is freed; the same goes for the location manager.
        root->g_KeyMapTable = nullptr;
        keys.reset();
        root->g_LocationManager = nullptr;
        locations.reset();
        GUIFixture::TearDown();
    }
    void WriteMap(const std::string& body) {
        WriteFile("DATA/GAME/GlobalMap.xml", "<Map>" + body + "</Map>");
    }
    GlobalMapWindow* Open() {
        // Gives null if the stack opens nothing or a window of another type, so callers check the
        // result before using it.
        return dynamic_cast<GlobalMapWindow*>(
            gameInterface->GetWindowStack().Open(GlobalMapWindow::kKind, 0));
    }
    // The named controls under the map's parent panel.
    int Count(const char* name) {
        // Looks at direct children only. Without the window or its panel the count is 0, so a zero
        // can also mean that the map is closed.
        GUIWindow* window = gui->FindWindow("GlobalMapWindow");
        GUIComponent* parent = window ? window->FindComponent("pGlobalMapWindow") : nullptr;
        int count = 0;
        for (int i = 0; parent && i < parent->GetChildCount(); ++i)
            if (parent->GetChild(i)->GetName().EqualsText(name)) ++count;
        return count;
    }
    GUIVisual* Child(const char* name) {
        GUIWindow* window = gui->FindWindow("GlobalMapWindow");
        return window ? dynamic_cast<GUIVisual*>(window->FindComponent(name)) : nullptr;
    }

    std::unique_ptr<LocationManager> locations;
    std::unique_ptr<KeyMapTable> keys;
};

TEST_F(GlobalMapWindowTest, TheMapFileFillsTheTableAndLookupsTakeTheFirstNameWithTheBeginning) {
    // Number texts follow C notation: 0x20 is 32, 010 is octal 8, and abc gives 0. Names are
    // compared without case, so the four records make three entries.
    WriteMap(Record("Alpha2", "0x20", "010") + Record("alpha2", "1", "1") + Record("beta", "abc", "7") +
             "<locationpath><way_a>Alpha2</way_a><WAY_B></WAY_B></locationpath><Other/>" +
             "<LocationRecord><name>gamma</name><markerpos_x>5</markerpos_x></LocationRecord>");
    ASSERT_EQ(1, GlobalMapWindow::LoadCoords());
    const auto& table = GlobalMapWindow::GetLocations();
    ASSERT_EQ(3u, table.size());
    EXPECT_EQ(32, table.at("alpha2").markerX) << "the first of two equal names";
    EXPECT_EQ(8, table.at("alpha2").markerY);
    // An unreadable value counts as present and gives 0; it does not fall back to the previous
    // record as a missing one does.
    EXPECT_EQ(0, table.at("beta").markerX);
    EXPECT_EQ(5, table.at("gamma").markerX);
    EXPECT_EQ(7, table.at("gamma").markerY) << "a missing value keeps the previous record's";
    // The path is kept although its second end is empty; the gap is just logged.
    ASSERT_EQ(1u, GlobalMapWindow::GetPaths().size());
    EXPECT_EQ("alpha2", std::string(GlobalMapWindow::GetPaths()[0].first.Text()));
    EXPECT_TRUE(Logged("xml parametr <way_b> is empty"));
    struct Case {
        const char* name;
        int32_t x, y;
    };
    // Alpha is the beginning of alpha2 and finds 32, 8. The empty name begins any name and finds
    // the same entry, while delta matches nothing and gets -200, -200.
    for (const Case& c :
         {Case{"Alpha", 32, 8}, Case{"beta", 0, 7}, Case{"", 32, 8}, Case{"delta", -200, -200}}) {
        SCOPED_TRACE(c.name);
        const GlobalMapWindow::Point point = GlobalMapWindow::GetMarkerPos(String(c.name));
        EXPECT_EQ(c.x, point.x);
        EXPECT_EQ(c.y, point.y);
    }
}

TEST_F(GlobalMapWindowTest, TheMapPlacesItsStarsOnceAndWaypointsForTheRouteBeyondTheCurrentLocation) {
    WriteMap(Record("beta", "100", "200", "10", "20") + Record("gamma", "300", "400"));
    locations->currentSystemName = "Beta";
    // The current location is in the route twice, in two spellings, and neither may produce a
    // waypoint.
    for (const char* name : {"Beta", "gamma", "beta"}) GlobalMapWindow::AppendRoute(String(name));
    // The second opening shows that stars and captions are not added again: the counts must be the
    // same both times.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        GlobalMapWindow* map = Open();
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(1, Count("beta"));
        EXPECT_EQ(1, Count("gamma"));
        // One caption for each of the two stars.
        EXPECT_EQ(2, Count("pDesc"));
        EXPECT_EQ(1, Count("w_gamma"));
        EXPECT_EQ(0, Count("w_beta")) << "the current location has no waypoint";
        EXPECT_EQ(0, Count("pWayPoint")) << "the template goes";
        ASSERT_NE(nullptr, map->GetMarker());
        // The marker sits 20 left of and 21 above the star's map position: 100 - 20 = 80 and 200 -
        // 21 = 179. The waypoint has the same horizontal shift, 300 - 20 = 280.
        EXPECT_EQ(80, map->GetMarker()->GetLeft());
        EXPECT_EQ(179, map->GetMarker()->GetTop());
        EXPECT_EQ(280, Child("w_gamma")->GetLeft());
        EXPECT_GT(game.pauseDepth, 0);
        gameInterface->GetWindowStack().CloseAll();
        EXPECT_EQ(0, Count("w_gamma")) << "the waypoints go with the window";
    }
    // The pause taken by each opening has been given back, so nothing is left after two rounds.
    EXPECT_EQ(0, game.pauseDepth);
}

TEST_F(GlobalMapWindowTest, AStarOpensItsDescriptionAndTheMapsActionClosesOnlyTheMapOnTop) {
    WriteMap(Record("alpha", "100", "200"));
    ASSERT_NE(nullptr, Open());
    GUIVisual* star = Child("alpha");
    ASSERT_NE(nullptr, star);
    ASSERT_NE(nullptr, star->clickCallback);
    // Calls the star's click handler directly with its own user data, in place of a mouse click.
    star->clickCallback(star->GetUserData(), star);
    GameWindowStack& stack = gameInterface->GetWindowStack();
    ASSERT_EQ(StarSystemDescription::kKind, stack.TopKind());
    // The text keys are a fixed beginning followed by the location's lower-case name.
    EXPECT_EQ("#M_location_alpha", std::string(GlobalMapWindow::GetDescriptionCaption().Text()));
    EXPECT_EQ("#M_location_desc_alpha", std::string(GlobalMapWindow::GetDescriptionText().Text()));
    ASSERT_EQ(1, keys->AddAction("GlobalMap", "", KEYMAP_SCOPE_GUI));
    keys->RaiseScope(KEYMAP_SCOPE_GUI);
    keys->ExecAction("GlobalMap");
    // Index 0 is the map, underneath the description. It is updated with the action raised and
    // must still stay open.
    stack.GetAt(0)->Update(0.03f);
    EXPECT_EQ(2, stack.GetCount()) << "the description is on top";
    stack.CloseTop(0);
    // The action is raised afresh, now that the map is on top; its next update closes it and
    // empties the stack.
    keys->RaiseScope(KEYMAP_SCOPE_GUI);
    keys->ExecAction("GlobalMap");
    stack.Top()->Update(0.03f);
    EXPECT_EQ(0, stack.GetCount());
}

TEST_F(GlobalMapWindowTest, TheRouteComesBackByteForByteAndADamagedOneIsRefused) {
    MemoryStream empty;
    ASSERT_EQ(1, GlobalMapWindow::SaveRoute(empty));
    // An empty route is just its 4-byte count.
    EXPECT_EQ(4, empty.GetSize());
    for (const char* name : {"Alpha", "beta"}) GlobalMapWindow::AppendRoute(String(name));
    MemoryStream stream;
    ASSERT_EQ(1, GlobalMapWindow::SaveRoute(stream));
    const int size = stream.GetSize();
    // The count takes 4 bytes, then each name has a 4-byte length before its letters: 4 + (4 + 5)
    // + (4 + 4) = 21.
    EXPECT_EQ(4 + 4 + 5 + 4 + 4, size);
    std::string bytes(static_cast<size_t>(size), '\0');
    stream.Read(bytes.data(), size);
    // Cleared first, so that the two names found below can come only from the stream.
    GlobalMapWindow::ClearLocations();
    MemoryStream in;
    in.Write(bytes.data(), size);
    ASSERT_EQ(1, GlobalMapWindow::LoadRoute(in));
    ASSERT_EQ(2u, GlobalMapWindow::GetRoute().size());
    EXPECT_EQ("alpha", std::string(GlobalMapWindow::GetRoute()[0].Text()));
    MemoryStream again;
    GlobalMapWindow::SaveRoute(again);
    std::string rewritten(static_cast<size_t>(again.GetSize()), '\0');
    again.Read(rewritten.data(), again.GetSize());
    EXPECT_EQ(bytes, rewritten);

    MemoryStream forged;
    // Claims 2147483647 names with just four more bytes behind the count. Loading must fail and
    // also drop the two names loaded before.
    WriteInt32(forged, 0x7fffffff);
    WriteInt32(forged, 1);
    EXPECT_EQ(0, GlobalMapWindow::LoadRoute(forged));
    EXPECT_TRUE(GlobalMapWindow::GetRoute().empty());
    // The stream saved at the start has not been read yet; its count of 0 is a valid route.
    EXPECT_EQ(1, GlobalMapWindow::LoadRoute(empty));
}

}  // namespace
