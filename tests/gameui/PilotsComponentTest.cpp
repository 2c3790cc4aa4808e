// The pilot list over the player's real team: where its items sit in each look, the selection and its
// events, and pilots put on hangar ships or taken back by clicks and drags.
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "crew/GamePilot.h"
#include "world/BigCarcass.h"

namespace {

class PilotsComponentTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        WriteFile("DATA/GUI/Dynamic/Pilots.scr", SourceText("data/DATA/GUI/Dynamic/Pilots.scr"));
        WriteFile("DATA/GUI/Dynamic/Pilots.def", "[FileHeader]\nFileDesc=TextureFile\n");
        window->pilots = static_cast<PilotsComponent*>(window->AddComponent(new PilotsComponent(
            "pHangarPanel", window.get(), "pPilotsMainPanelStd", PilotsComponent::kSmallMode)));
        ASSERT_EQ(1, Pilots().Load());
        Pilots().SetTeam(player);
        Pilots().Refresh();
    }
    PilotsComponent& Pilots() { return *window->pilots; }
    // The list's item of the pilot; -1 when it is not listed.
    int32_t ItemOf(GamePilot* pilot) {
        for (int32_t i = 0; i < PilotsComponent::kItemCount; ++i)
            if (Pilots().GetItem(i)->pilot == pilot) return i;
        return -1;
    }
    GUIVisual* PilotImage(GamePilot* pilot) { return Pilots().GetItem(ItemOf(pilot))->image; }
};

TEST_F(PilotsComponentTest, ItemsSitInTheGridOfTheirLook) {
    struct Case {
        int32_t mode, index, x, y;
    };
    const Case cases[] = {{0, 0, 24, 35},  {0, 1, 99, 35},  {4, 5, 20, 35}, {4, 4, 68, 35},
                          {4, 0, 68, 131}, {1, 0, 399, 35}, {2, 5, 20, 35}, {2, 0, 170, 148}};
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        PilotsComponent::ItemPosition(c.mode, c.index, x, y);
        EXPECT_EQ(c.x, x) << c.mode << "/" << c.index;
        EXPECT_EQ(c.y, y) << c.mode << "/" << c.index;
    }
    // The small look: six 32-pixel items, the team's pilots first, the rest empty.
    EXPECT_EQ(32, Pilots().GetItem(0)->panel->GetWidth());
    EXPECT_EQ(20, Pilots().GetItem(5)->panel->GetLeft());
    EXPECT_NE(-1, ItemOf(PilotOf(SlotShip(0))));
    EXPECT_EQ(nullptr, Pilots().GetItem(5)->pilot);
}

TEST_F(PilotsComponentTest, AClickSelectsAPilotAndShowsItAndASecondClickUnselects) {
    GamePilot* hero = PilotOf(SlotShip(0));
    Click(PilotImage(hero));
    EXPECT_EQ(hero, Pilots().GetSelectedPilot());
    bool shown = false;
    for (const auto& posted : window->events)
        shown |= posted.code == WCEVENT_SHOW_PILOT && posted.object == hero;
    EXPECT_TRUE(shown);
    Click(PilotImage(hero));
    EXPECT_EQ(nullptr, Pilots().GetSelectedPilot());
}

TEST_F(PilotsComponentTest, ASelectedPilotGoesOntoTheClickedShipWithinWhatItMayFly) {
    struct Case {
        const char* name;
        int32_t bay;
        int allowed;
        bool moves;
        const char* message;
    };
    const Case cases[] = {
        {"onto the other fighter", 2, 1, true, ""},
        {"refused by the script", 2, 0, false, "#UI_HDialogPilotCantMount"},
        {"onto an empty bay", 3, 1, false, "#UI_HDialogErrorFree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePilot* hero = PilotOf(SlotShip(0));
        ASSERT_NE(nullptr, hero);
        CloseMessages();
        scripts.Answer("IsCanMountPilot", c.allowed);
        Pilots().ClearSelection();
        Pilots().Refresh();
        Click(PilotImage(hero));
        Click(Control(c.bay, "Image"));
        EXPECT_EQ(c.message, Message());
        EXPECT_EQ(c.moves ? SlotShip(c.bay - 1) : SlotShip(0), hero->GetShip());
        if (c.moves) {
            SlotShip(0)->SetPilot(hero);
        }
    }
}

TEST_F(PilotsComponentTest, AFighterDroppedOnTheListLeavesItsPilotWithoutShipAndSpaceOrPodPilotsDoNotDrag) {
    GamePilot* hero = PilotOf(SlotShip(0));
    ASSERT_TRUE(Drag(Control(1, "PilotImage"), PilotImage(hero)));
    EXPECT_EQ(nullptr, SlotShip(0)->GetPilot());
    EXPECT_EQ(nullptr, hero->GetShip());
    // A pilot whose ship flies (not docked) is in space: selected, not dragged.
    GamePilot* beta = PilotOf(SlotShip(1));
    MakeShip()->SetPilot(beta);
    Pilots().Refresh();
    GUIDragInfo info;
    EXPECT_EQ(0, PilotImage(beta)->BeginDrag(GUIPoint{0, 0}, &info));
    EXPECT_EQ(beta, Pilots().GetSelectedPilot());
}

TEST_F(PilotsComponentTest, TheMothershipsPilotDroppedOnAnEmptyBayIsRefused) {
    GamePilot* ace = PilotOf(mothership);
    ASSERT_TRUE(Drag(PilotImage(ace), Control(3, "Image")));
    EXPECT_EQ("#UI_HDialogErrorFree", Message());
    EXPECT_EQ(ace, PilotOf(mothership));
}

}  // namespace
