// The inventory strip over the mothership's real cargo: where its eight slots sit and how it scrolls, the
// selection, the category tabs, and what clicks, double clicks and drags between the strip and the hangar do
// to the cargo, the bays and the ships' modules.
#include <gtest/gtest.h>

#include <algorithm>

#include "StationFixture.h"
#include "crew/GamePilot.h"
#include "gui/GUIKeywords.h"
#include "gui/controls/GUIButton.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"

namespace {

class InventoryStripTest : public StationFixture {
protected:
    // Fills the cargo with the modules by name (one each unless a count follows in counts) and shows it.
    void Stock(std::initializer_list<const char*> names, int32_t count = 1) {
        for (const char* name : names) ASSERT_EQ(1, cargo->AddModuleWithName(name, count));
        Strip().Refresh();
    }
    void StockShip() {
        ASSERT_EQ(1, cargo->AddCarcassWithName("interceptor", 1));
        Strip().Refresh();
    }
    // The strip's position that shows the object of the name; -1 when none does.
    int32_t PositionOf(const char* name) {
        for (int32_t k = 0; Strip().GetItem(k); ++k)
            if (AbstractModule* object = Strip().GetObjectAt(k);
                object && std::string(object->GetNameText()) == name)
                return k;
        return -1;
    }
    // The whole gesture as the GUI runs it (see StationFixture::Drag).
    void DragTo(GUIVisual* source, GUIVisual* target) { ASSERT_TRUE(Drag(source, target)); }
    static int32_t Systems(ShipCarcass* ship) {
        return ship ? ship->GetModuleArray(ShipCarcass::kSystems)->GetCount() : -1;
    }
};

TEST_F(InventoryStripTest, EightSlotsSitInARowAndTheButtonsScrollWhileEntriesAreHidden) {
    struct Case {
        int32_t entries, clicksRight, first;
        bool leftEnabled, rightEnabled;
    };
    const char* const names[] = {"radar",   "angor_radar", "big_radar", "radar_a", "radar_b",
                                 "radar_c", "radar_d",     "radar_e",   "radar_f", "radar_g"};
    // A click past the end leaves the strip where it is.
    const Case cases[] = {
        {3, 0, 0, false, false}, {10, 0, 0, false, true}, {10, 2, 2, true, false}, {10, 3, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries * 10 + c.clicksRight);
        while (cargo->GetTotalItemCount() > 0)
            if (AbstractModule* taken = cargo->TakeStack(cargo->GetItemAt(0))) taken->DeleteThis();
        for (int32_t i = 0; i < c.entries; ++i) cargo->AddModuleWithName(names[i], 1);
        Strip().SetFirst(0);
        Strip().Refresh();
        for (int32_t i = 0; i < c.clicksRight; ++i) Click(Strip().GetRightButton());
        ASSERT_EQ(c.first, Strip().GetFirst());
        for (int32_t k = 0; k < std::max(c.entries, 8); ++k) {
            InventoryStripComponent::InventoryItemDesc* item = Strip().GetItem(k);
            ASSERT_NE(nullptr, item) << k;
            const bool shown = k >= c.first && k < c.first + 8;
            EXPECT_EQ(shown, item->panel->GetVisibleFlag() != 0) << k;
            if (shown) {
                EXPECT_EQ(51 + 88 * (k - c.first), item->panel->GetLeft()) << k;
            }
            EXPECT_EQ(k < c.entries, Strip().GetObjectAt(k) != nullptr) << k;
        }
        EXPECT_EQ(c.leftEnabled, Strip().GetLeftButton()->IsMouseInputEnabled() != 0);
        EXPECT_EQ(c.rightEnabled, Strip().GetRightButton()->IsMouseInputEnabled() != 0);
    }
    // A stack of one shows no count, of two its count.
    cargo->AddModuleWithName("radar", 1);
    Strip().Refresh();
    auto count = [this](const char* name) {
        auto* frame = static_cast<GUIPanel*>(Strip().GetItem(PositionOf(name))->ramka);
        return std::string(frame->GetCaption()->caption.Text());
    };
    EXPECT_EQ("2", count("radar"));
    EXPECT_EQ("", count("radar_a"));
    // A price ends inside its plate, right-aligned: what overhung would lie under the next plate.
    InventoryStripComponent::InventoryItemDesc* first = Strip().GetItem(0);
    EXPECT_TRUE(first->cost->alignment & ALH_RIGHT);
    EXPECT_LE(first->cost->GetLeft() + first->cost->GetWidth(), first->panel->GetWidth());
}

TEST_F(InventoryStripTest, AClickSelectsOrUnselectsAnItemAndTheTabsShowOneCategory) {
    Stock({"radar"});
    StockShip();
    const int32_t radar = PositionOf("radar");
    Click(StripImage(radar));
    EXPECT_EQ(radar, Strip().GetSelected());
    EXPECT_EQ(WCEVENT_INVENTORY_SELECTED, window->events.back().code);
    EXPECT_EQ(Strip().GetObjectAt(radar), window->events.back().object);
    Click(StripImage(radar));
    EXPECT_EQ(-1, Strip().GetSelected());
    // Beyond the shown slots nothing can be selected.
    Strip().SelectItem(9);
    EXPECT_EQ(-1, Strip().GetSelected());

    struct Case {
        int32_t tab;
        const char* shown;
    };
    for (const Case& c : {Case{1, "interceptor"}, Case{4, "radar"}, Case{2, nullptr}}) {
        SCOPED_TRACE(c.tab);
        Strip().SetFirst(1);
        Click(provider->GetTab(c.tab));
        EXPECT_EQ(0, Strip().GetFirst());
        EXPECT_EQ(c.tab, cargo->GetFilter());
        AbstractModule* first = Strip().GetObjectAt(0);
        EXPECT_EQ(c.shown ? std::string(c.shown) : "", first ? std::string(first->GetNameText()) : "");
        EXPECT_EQ(WCEVENT_CATEGORY_CHANGED, window->events.back().code);
    }
}

TEST_F(InventoryStripTest, AShipOfTheStripGoesIntoAnEmptyBayAndBackToTheCargoWhenTheBayRefusesIt) {
    struct Case {
        const char* name;
        int32_t bay;
        bool placed;
        const char* message;
    };
    const Case cases[] = {
        {"an empty bay takes it", 3, true, ""},
        {"a full bay", 1, false, "#UI_HDialogErrorFull"},
        {"a bay past the hangar's slots", 4, false, "#UI_HDialogErrorFull"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockShip();
        CloseMessages();
        const int32_t before = CargoCount("interceptor");
        ShipCarcass* held = SlotShip(c.bay - 1);
        Click(StripImage(PositionOf("interceptor")));
        Click(Control(c.bay, "Image"));
        EXPECT_EQ(c.message, Message());
        EXPECT_EQ(before - (c.placed ? 1 : 0), CargoCount("interceptor"));
        if (c.placed) {
            ASSERT_NE(nullptr, SlotShip(c.bay - 1));
            EXPECT_EQ(c.bay, Hangar().GetSelected());
        } else {
            EXPECT_EQ(held, SlotShip(c.bay - 1));
        }
        if (c.placed) hangar->TakeShip(c.bay - 1)->DeleteThis();
    }
    // A ship the script calls alien stays in the cargo when dragged onto a bay.
    scripts.Answer("IsAlienShip", 1);
    DragTo(StripImage(PositionOf("interceptor")), Control(3, "Image"));
    EXPECT_EQ(nullptr, SlotShip(2));
}

TEST_F(InventoryStripTest, AModuleDraggedOntoAShipIsFittedWithinTheTechnologyItsPilotsMaster) {
    struct Case {
        const char* module;
        bool angorPerk;
        bool fitted;
        const char* message;
    };
    const Case cases[] = {
        {"radar", false, true, ""},
        {"angor_radar", false, false, "#UI_HDialogErrorAttachAngor"},
        {"angor_radar", true, true, ""},
        // The fighter's hull refuses a module for big ships: the module goes back to the cargo.
        {"big_radar", false, false, ""},
    };
    GamePilot* hero = PilotOf(SlotShip(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.angorPerk ? " with the perk" : ""));
        ShipCarcass* ship = SlotShip(0);
        while (Systems(ship) > 0)
            ShipCarcass::DetachModule(ship,
                                      ship->GetModuleArray(ShipCarcass::kSystems)->GetEntry(0)->GetModule());
        if (c.angorPerk) hero->AddPerk("Tech_Adaptation_Angor");
        CloseMessages();
        Stock({c.module});
        const int32_t before = CargoCount(c.module);
        DragTo(StripImage(PositionOf(c.module)), Control(1, "Image"));
        EXPECT_EQ(c.fitted ? 1 : 0, Systems(ship));
        EXPECT_EQ(before - (c.fitted ? 1 : 0), CargoCount(c.module));
        EXPECT_EQ(c.message, Message());
    }
}

TEST_F(InventoryStripTest, AFighterDraggedOntoTheStripLeavesItsBayForTheCargo) {
    ShipCarcass* fighter = SlotShip(1);
    DragTo(Control(2, "Image"), StripImage(0));
    EXPECT_EQ(nullptr, SlotShip(1));
    EXPECT_EQ(1, CargoCount("interceptor"));
    EXPECT_EQ(nullptr, fighter->GetPilot()) << "its pilot stays behind";
    EXPECT_EQ(-1, Hangar().GetSelected());
    // The mothership is no fighter: it stays.
    DragTo(Control(0, "PilotImage"), StripImage(0));
    EXPECT_EQ(mothership, player->GetMothership());
}

TEST_F(InventoryStripTest, ADoubleClickFitsTheModuleToTheSelectedShipButNotToTheMothershipOutsideAStation) {
    Stock({"radar"}, 2);
    Hangar().SelectItem(1);
    GUIVisual* image = StripImage(PositionOf("radar"));
    image->doubleClickCallback(window.get(), image);
    EXPECT_EQ(1, Systems(SlotShip(0)));
    EXPECT_EQ(1, CargoCount("radar"));

    Hangar().SelectItem(0);
    image = StripImage(PositionOf("radar"));
    image->doubleClickCallback(window.get(), image);
    EXPECT_EQ(0, Systems(mothership));
    EXPECT_EQ(1, CargoCount("radar"));
    EXPECT_EQ("#UI_HDialogErrorMissionMotherShipMount", Message());
}

}  // namespace
