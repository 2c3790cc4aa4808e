// The ship information window over the real GUI and a real player: the list the in-flight query hands over,
// stepping through it with wrap-around, and the fighter's level line.
#include <gtest/gtest.h>

#include "GameWindowsFixture.h"
#include "RecordingGameHost.h"
#include "StationFixture.h"
#include "core/EngineList.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gameui/windows/ShipInfo.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/controls/GUIButton.h"

namespace {

// Opens the ship information window through the game's window stack, gives it a list of game
// objects and steps through it with the window's own buttons. StationFixture supplies the ships,
// the host and the interface, while GameWindowsFixture readies the windows. The layouts come from
// the source tree and must be written before Open, and ShowList must follow Open before a shown
// ship can be checked. The results are read from the shown ship, the visible flags of the controls
// and the host's pause depth.
class ShipInfoTest : public StationFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        WriteFile("DATA/GUI/ShipInfo.scr", SourceText("data/DATA/GUI/ShipInfo.scr"));
        // Header-only stubs stand in for the texture definitions, since the tests look at no
        // pictures.
        for (const char* file : {"common", "panels", "levelup2"})
            WriteFile(std::string("DATA/GUI/") + file + ".def", "[FileHeader]\nFileDesc=TextureFile\n");
        WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
        StartWindows(root);
    }
    void TearDown() override {
        // Takes down what this class added before the station beneath it, the reverse of SetUp.
        StopWindows(root);
        StationFixture::TearDown();
    }
    ShipInfo* Open() {
        GUIGameWindow* window = gameInterface->GetWindowStack().Open(ShipInfo::kKind, 0);
        // The window is asked whether it is a ship information window before the static cast,
        // which checks nothing itself. Null covers both a failed open and another kind of window.
        return window && window->QueryShipInfo() ? static_cast<ShipInfo*>(window) : nullptr;
    }
    template <class T = GUIVisual>
    T* Find(ShipInfo* window, const char* name) {
        return dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name));
    }
    // A missing control reads as 0, the same as a hidden one.
    static int32_t Shown(GUIVisual* control) { return control && control->GetVisibleFlag(); }
};

TEST_F(ShipInfoTest, TheListIsSteppedThroughWithWrapAndOnlyAFighterShowsItsLevel) {
    ShipInfo* window = Open();
    ASSERT_NE(nullptr, window);
    EngineList ships;
    // The casts bring fighters and mothership to one pointer type, which the braced list needs to
    // have a single element type.
    for (GameObject* ship : {static_cast<GameObject*>(SlotShip(0)), static_cast<GameObject*>(SlotShip(1)),
                             static_cast<GameObject*>(mothership)})
        ships.Append(ship);
    window->ShowList(ships);
    EXPECT_EQ(SlotShip(0), window->GetShownShip());
    EXPECT_EQ(1, Shown(Find(window, "btNextShip")));
    EXPECT_EQ(1, Shown(Find(window, "lbLevelDesc"))) << "a fighter";
    // Previous from index 0 has to land on index 2, the mothership, and next from there on index 0
    // again.
    Click(Find(window, "btPrevShip"));
    EXPECT_EQ(mothership, window->GetShownShip()) << "before the first comes the last";
    EXPECT_EQ(0, Shown(Find(window, "lbLevelDesc"))) << "a carrier";
    Click(Find(window, "btNextShip"));
    EXPECT_EQ(SlotShip(0), window->GetShownShip());
    // The key is 15 characters long. Comparing that much checks which text is used and leaves the
    // rest of the caption open.
    EXPECT_EQ("#UI_I_ShipIndex",
              std::string(Find<GUIText>(window, "lbShipNum")->caption.Text()).substr(0, 15));
    EXPECT_GT(game.pauseDepth, 0);
}

TEST_F(ShipInfoTest, AListOfOneShipHidesTheStepsAndAnEntryThatIsNoShipIsSkipped) {
    ShipInfo* window = Open();
    ASSERT_NE(nullptr, window);
    EngineList one;
    one.Append(SlotShip(1));
    window->ShowList(one);
    EXPECT_EQ(SlotShip(1), window->GetShownShip());
    // With one ship there is nowhere to step to, so both buttons and the ship number are expected
    // to be hidden.
    for (const char* name : {"btPrevShip", "btNextShip", "lbShipNum"})
        EXPECT_EQ(0, Shown(Find(window, name))) << name;
    gameInterface->GetWindowStack().CloseAll();
    EXPECT_EQ(0, game.pauseDepth);

    // Closing the stack ended the first window, so the pointer is taken anew before it is used
    // again.
    window = Open();
    ASSERT_NE(nullptr, window);
    EngineList mixed;
    mixed.Append(SlotShip(0));
    // The list holds two entries but one ship. Next passes over the pilot at index 1 and comes
    // round to the ship at index 0.
    mixed.Append(PilotOf(SlotShip(0)));
    window->ShowList(mixed);
    Click(Find(window, "btNextShip"));
    EXPECT_EQ(SlotShip(0), window->GetShownShip()) << "the pilot is no ship";
}

}  // namespace
