// The hangar panel over the real GUI and a real mothership: where the items sit and which are shown, the
// selection and its events, and what clicks and drags do to the hangar's ships and pilots.
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

namespace {

class HangarComponentTest : public StationFixture {};

TEST_F(HangarComponentTest, ItemsSitInTwoColumnsAndSlotsBeyondTheHangarAreHidden) {
    struct Case {
        int32_t index, x, y, shown;
    };
    // Three slots in use: the mothership and items 1 to 3 show, 4 to 8 exist hidden.
    const Case cases[] = {{0, 0, 0, 1},     {1, 0, 134, 1},   {2, 130, 134, 1},
                          {3, 0, 204, 1},   {4, 130, 204, 0}, {5, 0, 274, 0},
                          {6, 130, 274, 0}, {7, 0, 344, 0},   {8, 130, 344, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        HangarComponent::HangarItemDesc* item = Hangar().GetItem(c.index);
        ASSERT_NE(nullptr, item);
        auto* panel = static_cast<GUIVisual*>(item->panel);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(c.x, panel->GetLeft());
        EXPECT_EQ(c.y, panel->GetTop());
        EXPECT_EQ(c.shown, panel->GetVisibleFlag());
    }
    EXPECT_EQ(mothership, Hangar().GetItem(0)->GetShip());
    EXPECT_EQ(SlotShip(1), Hangar().GetItem(2)->GetShip());
    EXPECT_EQ(1, Hangar().IsSlotEmpty(3));
    EXPECT_EQ("cs_Hero", std::string(Control(1, "PilotImage")->hint.Text()));
    // A ship's image tells the player its tooltip text, not the data's object name.
    SlotShip(0)->m_hint.Set(String("Fighter"));
    Hangar().GetItem(1)->Update();
    EXPECT_STREQ("Fighter", Control(1, "Image")->hint.Text());
    EXPECT_EQ(nullptr, window->GetGUIWindow()->FindComponent("HangarItemDesc_8"));
    EXPECT_NE(nullptr, window->GetGUIWindow()->FindComponent("HangarItemDesc_7"));
}

TEST_F(HangarComponentTest, AClickSelectsAShipWithItsEventsAndEmptyOrHiddenSlotsKeepTheSelection) {
    Hangar().GetItem(1)->image->clickCallback(window.get(), Control(1, "Image"));
    ASSERT_EQ(1, Hangar().GetSelected());
    EXPECT_EQ(SlotShip(0), Hangar().GetSelectedShip());
    ASSERT_GE(window->events.size(), 2u);
    EXPECT_EQ(WCEVENT_CONTENTS_CHANGED, window->events[0].code);
    EXPECT_EQ(WCEVENT_OBJECT_SELECTED, window->events.back().code);
    EXPECT_EQ(SlotShip(0), window->events.back().object);

    for (int32_t index : {3, 5, 1}) {
        window->events.clear();
        Control(index, "Image")->clickCallback(window.get(), Control(index, "Image"));
        EXPECT_EQ(1, Hangar().GetSelected()) << index;
        EXPECT_TRUE(window->events.empty()) << index;
    }
    Hangar().ClearSelection();
    EXPECT_EQ(-1, Hangar().GetSelected());
    EXPECT_EQ(nullptr, window->events.back().object);
}

TEST_F(HangarComponentTest, DraggingAShipOntoAnotherSlotSwapsThemAndTheMothershipImageNeverDrags) {
    ShipCarcass* first = SlotShip(0);
    ASSERT_TRUE(Drag(Control(1, "Image"), Control(3, "Image")));
    EXPECT_EQ(nullptr, SlotShip(0));
    EXPECT_EQ(first, SlotShip(2));
    EXPECT_EQ(first, Hangar().GetItem(3)->GetShip());
    EXPECT_EQ(-1, Hangar().GetSelected()) << "the source's slot, empty now, cannot be selected";

    // An empty slot starts no drag; the mothership's own image has no drag at all.
    EXPECT_FALSE(Drag(Control(1, "Image"), Control(2, "Image")));
    EXPECT_FALSE(Drag(Control(0, "Image"), Control(2, "Image")));
    // Dropped back on itself or on nothing: nothing moves.
    EXPECT_TRUE(Drag(Control(3, "Image"), Control(3, "Image")));
    EXPECT_TRUE(Drag(Control(3, "Image"), nullptr));
    EXPECT_EQ(first, SlotShip(2));
}

TEST_F(HangarComponentTest, APilotDraggedOntoAnotherShipMovesOrSwapsWithinWhatEachMayFly) {
    struct Case {
        const char* name;
        bool targetHasPilot;
        int allowHeroOnTarget, allowOtherOnSource;
        bool heroMoves;
        int otherEnds;  // 0 on its ship, 1 on the hero's, 2 on none
    };
    const Case cases[] = {
        {"both allowed: swap", true, 1, 1, true, 1},
        {"other refused: the hero moves, the other leaves its ship", true, 1, 0, true, 2},
        {"hero refused: nothing moves", true, 0, 1, false, 0},
        {"to a ship without pilot", false, 1, 1, true, 0},
        {"to a ship without pilot, refused", false, 0, 1, false, 0},
    };
    ShipCarcass* source = SlotShip(0);
    ShipCarcass* target = SlotShip(1);
    GamePilot* const hero = PilotOf(source);
    GamePilot* const plain = PilotOf(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->SetPilot(hero);
        target->SetPilot(c.targetHasPilot ? plain : nullptr);
        Hangar().Refresh();
        GamePilot* other = c.targetHasPilot ? plain : nullptr;
        scripts.functions["IsCanMountPilot"] = [&](const std::vector<ScriptParam::Value>& in) {
            return std::vector<double>{in[1].id == hero->GetObjectUniqID() ? double(c.allowHeroOnTarget)
                                                                           : double(c.allowOtherOnSource)};
        };
        ASSERT_TRUE(Drag(Control(1, "PilotImage"), Control(2, "PilotImage")));
        EXPECT_EQ(c.heroMoves ? target : source, hero->GetShip());
        const ShipCarcass* ends[] = {target, source, nullptr};
        if (other) {
            EXPECT_EQ(ends[c.otherEnds], other->GetShip());
        }
        EXPECT_EQ(2, Hangar().GetSelected());
    }
}

TEST_F(HangarComponentTest, TheMothershipsPilotTradesPlacesWithAShipsPilotEvenWhenRefusedByDrag) {
    GamePilot* ace = PilotOf(mothership);
    GamePilot* hero = PilotOf(SlotShip(0));
    scripts.Answer("IsCanMountPilot", 0);
    // From the mothership pilot onto a ship: refused, nothing changes.
    ASSERT_TRUE(Drag(Control(0, "PilotImage"), Control(1, "PilotImage")));
    EXPECT_EQ(ace, PilotOf(mothership));
    // From the ship onto the mothership pilot: made anyway.
    ASSERT_TRUE(Drag(Control(1, "PilotImage"), Control(0, "PilotImage")));
    EXPECT_EQ(hero, PilotOf(mothership));
    EXPECT_EQ(ace, PilotOf(SlotShip(0)));
    EXPECT_EQ(0, Hangar().GetSelected());
}

// A drag begins only in a window whose hangar and pilots' list both answer; the mothership's base pilot is
// chosen by the gesture but stays where it is.
TEST_F(HangarComponentTest, ADragNeedsTheWindowsPilotsAndTheBasePilotIsChosenButNotCarried) {
    PilotsComponent* list = window->pilots;
    window->pilots = nullptr;
    EXPECT_FALSE(Drag(Control(1, "Image"), Control(3, "Image")));
    EXPECT_FALSE(Drag(Control(1, "PilotImage"), Control(2, "PilotImage")));
    EXPECT_EQ(SlotShip(0), Hangar().GetItem(1)->GetShip()) << "nothing moved";
    window->pilots = list;

    WritePilots(DefaultPilots() +
                pilotdata::PilotElement("BasePilot7", pilotdata::Skills(1, 1, 1, 1).c_str(), ""));
    ASSERT_EQ(1, pilots->LoadPilotXML());
    ASSERT_EQ(1, player->SetMothershipPilot(mothership, MakePilot("BasePilot7")));
    Hangar().Refresh();
    EXPECT_FALSE(Drag(Control(0, "PilotImage"), Control(1, "PilotImage")));
    EXPECT_EQ(0, Hangar().GetSelected());
    EXPECT_TRUE(HangarComponent::IsBasePilot(PilotOf(mothership)));
}

// The mothership's base pilot gives its seat to a ship's pilot dropped on it, and the name it leaves names
// the next base pilot; a base pilot dropped on a ship without pilot flies it for the team while a new base
// pilot takes the mothership.
TEST_F(HangarComponentTest, TheBasePilotGivesItsSeatToAShipsPilotOrFliesAnEmptyShipForTheTeam) {
    using pilotdata::PilotElement;
    const std::string skills = pilotdata::Skills(1, 1, 1, 1);
    WritePilots(DefaultPilots() + PilotElement("BasePilot7", skills.c_str(), ""));
    ASSERT_EQ(1, pilots->LoadPilotXML());
    GamePilot* base = MakePilot("BasePilot7");
    ASSERT_EQ(1, player->SetMothershipPilot(mothership, base));
    GamePilot* hero = PilotOf(SlotShip(0));
    Hangar().Refresh();

    // The hero's pilot image dropped on the mothership's pilot: the hero flies the mothership, the base pilot
    // is gone and its name's rest is remembered.
    ASSERT_TRUE(Drag(Control(1, "PilotImage"), Control(0, "PilotImage")));
    EXPECT_EQ(hero, PilotOf(mothership));
    EXPECT_TRUE(base->IsDeleted());
    EXPECT_EQ(nullptr, PilotOf(SlotShip(0)));
    EXPECT_STREQ("7", GamePlayer::BaseAIName().Text());

    // The hero back to the team gives the mothership a new base pilot of the remembered name, which the empty
    // fighter then takes for the team, another base pilot of that name taking its seat.
    PilotsComponent::MovePilotFromBase();
    GamePilot* second = PilotOf(mothership);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("BasePilot7", second->GetNameText());
    Hangar().Refresh();
    Hangar().ExchangePilots(1, 0);
    EXPECT_EQ(second, PilotOf(SlotShip(0)));
    EXPECT_NE(second, PilotOf(mothership));
    ASSERT_NE(nullptr, PilotOf(mothership));
    EXPECT_STREQ("BasePilot7", PilotOf(mothership)->GetNameText());
    EXPECT_TRUE(GamePilot::IsInTeam(second, *player));
    EXPECT_NE(PilotOf(mothership)->GetFlight(), second->GetFlight()) << "in a flight of its own";
    EXPECT_EQ(1, Hangar().GetSelected());
}

TEST_F(HangarComponentTest, MovingShipsToTheInventoryEmptiesTheHangarAndFreesThePilots) {
    GameModules::Inventory inventory;
    GamePilot* hero = PilotOf(SlotShip(0));
    ASSERT_EQ(1, HangarComponent::MoveShipsToInventory(&inventory));
    EXPECT_EQ(nullptr, SlotShip(0));
    EXPECT_EQ(nullptr, SlotShip(1));
    EXPECT_EQ(nullptr, hero->GetShip());
    const int32_t at = inventory.FindItemIndex("interceptor");
    ASSERT_GE(at, 0);
    EXPECT_EQ(2, inventory.GetItemAt(at)->GetCount()) << "both fighters, as new ships of their name";
    // Nothing docked: nothing added, still done.
    ASSERT_EQ(1, HangarComponent::MoveShipsToInventory(&inventory));
    EXPECT_EQ(2, inventory.GetItemAt(at)->GetCount());
}

}  // namespace
