// The pilot list over the player's real team: where its items sit in each look, the selection and its
// events, and pilots put on hangar ships or taken back by clicks and drags.
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "crew/GamePilot.h"
#include "world/BigCarcass.h"

namespace {

class PilotsComponentTest : public StationFixture {
protected:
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

namespace {

// Outside the small look each pilot shows the picture of its rank and its points: what the last mission gave
// it ("+N", a plain 0 for none) while the list shows those, else its free points.
TEST_F(PilotsComponentTest, APilotShowsItsRanksPictureAndWhatTheLastMissionGaveIt) {
    ASSERT_EQ(1, guitest::ReadTextureSheet(
                     *gui->GetTextureManager(),
                     [this](const std::string& path, const std::string& bytes) { WriteFile(path, bytes); },
                     "ranks", {"None0", "Navy2"}));
    GamePilot* hero = PilotOf(SlotShip(0));
    hero->SetRank("Navy", 2);
    PilotsComponent::SetMissionPointsSource(
        [](GamePilot& pilot) { return std::string(pilot.GetNameText()) == "Hero" ? 4 : 0; });
    StationTestWindow team;
    GUIWindow* guiWindow = gui->CreateWindow("TeamTest");
    GUIComponent::CreateComponent(GUICLSID_PANEL, guiWindow, "pTeam");
    guiWindow->SetUserData(&team);
    team.SetGUIWindow(guiWindow);
    auto* list = static_cast<PilotsComponent*>(
        team.AddComponent(new PilotsComponent("pTeam", &team, "pPilotsMainPanelStd", 1)));
    ASSERT_EQ(1, list->Load());
    list->SetTeam(player);
    list->Refresh();
    struct Case {
        GamePilot* pilot;
        const char* rank;
        const char* missionPoints;
        const char* freePoints;
    };
    GamePilot* plain = PilotOf(SlotShip(1));
    plain->points.Set(0.0f);
    const Case cases[] = {{hero, "navy2", "+4", "+10"}, {plain, "none0", "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pilot->GetNameText());
        PilotsComponent::PilotItemDesc* item = nullptr;
        for (int32_t i = 0; i < PilotsComponent::kItemCount; ++i)
            if (list->GetItem(i)->pilot == c.pilot) item = list->GetItem(i);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.rank, TextureName(item->rankImage));
        ASSERT_NE(nullptr, item->addSkills);
        EXPECT_EQ(1, item->addSkills->GetVisibleFlag());
        EXPECT_STREQ(c.missionPoints, item->addSkills->caption.Text());
        list->showMissionPoints = 0;
        list->Refresh();
        EXPECT_STREQ(c.freePoints, item->addSkills->caption.Text());
        list->showMissionPoints = 1;
        list->Refresh();
    }
    PilotsComponent::SetMissionPointsSource(nullptr);
    // The small look of the base and station screens shows no rank.
    EXPECT_EQ(0, Pilots().GetItem(0)->rankImage->GetVisibleFlag());
}

}  // namespace
