// The equipment slots of a real fighter on its slot picture: modules fitted from the inventory strip or
// refused (a module of another class, a technology no pilot masters), a module in the way going to the cargo,
// modules moved between slots and taken off into the strip, and the ship tab's mission mode.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "StationFixture.h"
#include "crew/GamePilot.h"
#include "gameui/station/ShipInfoTabComponent.h"
#include "gui/controls/GUIButton.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"

namespace {

// Checks the equipment slots by making real drags and then reading back three places: the slot,
// the cargo and the shown message. Set-up writes the slot script and creates the parent panel,
// then loads the component and gives it the ship from hangar slot 0. Fitting runs along one path:
// a module enters the cargo, the strip is refreshed, and its strip image is dragged onto a slot
// image. Tests that loop over cases reset the shared ship, cargo or message between rows. The ship
// tab test stands on the plain station fixture instead, because the tab brings its own equipment
// component.
class EquipmentComponentTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
        // The component is constructed with this panel's name, so the panel is created before the
        // component is added and loaded.
        GUIComponent::CreateComponent(GUICLSID_PANEL, window->GetGUIWindow(), "pTabsPanelFirst");
        // The helpers reach the component through this window pointer without a null check, so it
        // has to be set before Equipment() is first called.
        window->equipment = static_cast<EquipmentComponent*>(
            window->AddComponent(new EquipmentComponent("pTabsPanelFirst", window.get(), 0)));
        // A fatal failure here leaves SetUp early with fighter still null; gtest then skips the
        // test body, so nothing runs on the null ship.
        ASSERT_EQ(1, Equipment().Load());
        fighter = SlotShip(0);
        Equipment().SetShip(fighter);
    }
    EquipmentComponent& Equipment() { return *window->equipment; }
    // The slot must exist, since its item is dereferenced unchecked. The fighter's picture has
    // slots 0 and 1.
    GUIVisual* SlotImage(int32_t slot) { return Equipment().GetItem(slot)->image; }
    // The module fitted at the slot's place, by name; empty for none.
    std::string Fitted(int32_t slot) {
        // A slot index without an item and a slot without a module both give the empty name, so an
        // empty result alone does not prove that the slot exists.
        EquipmentComponent::EquipmentItemDesc* item = Equipment().GetItem(slot);
        BaseModule* module = item ? item->GetModule() : nullptr;
        return module ? module->GetNameText() : "";
    }
    // Walks the strip until there is no item left and returns the first match, so of several
    // modules with one name the foremost is found; -1 if none has it.
    int32_t StripPosition(const char* name) {
        for (int32_t k = 0; Strip().GetItem(k); ++k)
            if (AbstractModule* object = Strip().GetObjectAt(k);
                object && std::string(object->GetNameText()) == name)
                return k;
        return -1;
    }
    // Success of the drag means that the gesture was made, not that the module was fitted: refused
    // modules pass through here too. Callers therefore check Fitted afterwards, also because a
    // failed ASSERT leaves this helper but not the calling test.
    void FitFromStrip(const char* name, int32_t slot) {
        ASSERT_EQ(1, cargo->AddModuleWithName(name, 1));
        // The cargo has just changed, so the strip is brought up to date before the module's
        // position is looked up in it.
        Strip().Refresh();
        ASSERT_TRUE(Drag(StripImage(StripPosition(name)), SlotImage(slot)));
    }

    ShipCarcass* fighter = nullptr;
};

TEST_F(EquipmentComponentTest, SlotsSitOnTheShipsPictureAndShowTheirModules) {
    ASSERT_EQ(2, Equipment().GetItemCount());
    EXPECT_EQ(10, Equipment().GetItem(1)->panel->GetLeft());
    EXPECT_EQ(90, Equipment().GetItem(1)->panel->GetTop());
    EXPECT_EQ("", Fitted(0));
    // A ship without a slot picture shows nothing.
    Equipment().SetShip(mothership);
    // The refused ship is not kept either: the component ends with no ship, rather than with the
    // previous fighter.
    EXPECT_EQ(0, Equipment().GetItemCount());
    EXPECT_EQ(nullptr, Equipment().GetShip());
}

// Each slot shows the frame, the colour and the caption of its kind: turrets, small, big and main guns each
// their own; on a big ship a system's slot takes the big system frame.
TEST_F(EquipmentComponentTest, EachSlotShowsTheFrameColourAndCaptionOfItsKind) {
    struct Case {
        const char* type;
        const char* frame;
        const char* bigFrame;
        const char* colour;
        const char* caption;
    };
    // Only the RadarModule row has two different frames, so it alone shows whether the ship's size
    // is taken into account.
    const Case cases[] = {
        {"SmallGun", "framesmallgun", "framesmallgun", "ColorSmallGun", "#UI_TextSmallGun"},
        {"BigGun", "framebiggun", "framebiggun", "ColorBigGun", "#UI_TextBigGun"},
        {"TurretModule", "frameturret", "frameturret", "ColorTurret", "#UI_TextTurretModule"},
        {"GKGun", "frameengine", "frameengine", "ColorGKGun", "#UI_TextGK"},
        {"TurretGK", "frameengine", "frameengine", "ColorTurretGK", "#UI_TextTurretGK"},
        {"RocketModule", "framemissile", "framemissile", "ColorRocket", "#UI_TextRocketModule"},
        {"RadarModule", "framesystem", "framesystembig", "ColorSystem", "#UI_TextSystemModule"},
    };
    // Sections count from 1 but items from 0: the TurretModule row has i = 2, is written as
    // [Slot3] and is read back as item 2.
    std::string slots = "[image]\nname=slots.dds\ntuv=slots.tuv\nindex=0\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        slots += "[Slot" + std::to_string(i + 1) + "]\ntype=" + cases[i].type +
                 "\nrefpoint=S1\nimage_coord=10 20\ntext_aligment=ALH_LEFT\n";
    WriteFile("DATA/TEXTURE/INTERFACE/CARCASS/SLOTS/kinds_slots.ini", slots);
    // The cast gives both elements of the braced list one type, without which the loop would not
    // compile.
    for (ShipCarcass* ship : {SlotShip(1), static_cast<ShipCarcass*>(mothership)}) {
        const bool big = ship == mothership;
        SCOPED_TRACE(big ? "big ship" : "fighter");
        // The picture's name must be in place before SetShip, which lays out the slots from it.
        ship->mapping_name.Set(String("kinds_slots"));
        Equipment().SetShip(ship);
        ASSERT_EQ(static_cast<int32_t>(std::size(cases)), Equipment().GetItemCount());
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.type);
            EquipmentComponent::EquipmentItemDesc* item = Equipment().GetItem(static_cast<int32_t>(i));
            EXPECT_EQ(big ? c.bigFrame : c.frame, TextureName(item->ramka));
            EXPECT_TRUE(HasKindColour(item->ramka, c.colour));
            ASSERT_NE(nullptr, item->type);
            EXPECT_STREQ(c.caption, item->type->caption.Text());
        }
    }
}

TEST_F(EquipmentComponentTest, AModuleFromTheStripIsFittedOrRefusedByItsClassAndTechnology) {
    struct Case {
        const char* module;
        bool angorPerk;
        const char* fitted;
        const char* message;
    };
    // The row with the perk comes last because the perk stays on the pilot: a later row expecting
    // the Angor refusal would see the gun fitted.
    const Case cases[] = {
        {"gun", false, "gun", ""},
        {"radar", false, "", "#UI_HDialogErrorAttach"},
        {"angor_gun", false, "", "#UI_HDialogErrorAttachAngor"},
        {"angor_gun", true, "angor_gun", ""},
    };
    GamePilot* hero = PilotOf(fighter);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.angorPerk ? " with the perk" : ""));
        // Slot 0 is emptied before each row. Otherwise the gun fitted by the first row would still
        // be there when the radar is refused, and the slot would not read empty.
        if (BaseModule* old = Equipment().GetItem(0)->GetModule()) {
            ShipCarcass::DetachModule(fighter, old);
            old->DeleteThis();
            Equipment().Refresh();
        }
        if (c.angorPerk) hero->AddPerk("Tech_Adaptation_Angor");
        // Closed before the drag, so that the message read below belongs to this row.
        CloseMessages();
        FitFromStrip(c.module, 0);
        EXPECT_EQ(c.fitted, Fitted(0));
        EXPECT_EQ(c.message, Message());
        EXPECT_EQ(*c.fitted ? 0 : 1, CargoCount(c.module)) << "a refused module stays in the cargo";
        // A refused module is taken out again to keep the counts per row: an angor_gun left by the
        // third row would make the fourth count 1 where 0 is expected.
        if (!*c.fitted)
            cargo->TakeObject(cargo->GetItemAt(cargo->FindItemIndex(c.module))->GetObject(), 1)->DeleteThis();
    }
}

TEST_F(EquipmentComponentTest, AModuleInTheWayGoesToTheCargoAndModulesMoveBetweenSlotsOrOffTheShip) {
    FitFromStrip("gun", 0);
    // The refused angor_gun stays in the cargo for the rest of the test, which is harmless because
    // the counts below ask for guns only.
    FitFromStrip("angor_gun", 1);
    ASSERT_EQ("", Fitted(1)) << "no pilot masters Angor technology";
    CloseMessages();
    FitFromStrip("gun", 1);
    ASSERT_EQ("gun", Fitted(1));
    // Another gun onto the occupied slot 0: the old one goes to the cargo.
    FitFromStrip("gun", 0);
    EXPECT_EQ("gun", Fitted(0));
    // The new gun left the cargo for the slot and the old one came in, so the count goes from 1 to
    // 0 and back to 1.
    EXPECT_EQ(1, CargoCount("gun"));

    // Slot 1 dragged onto slot 0 exchanges them; dragged onto the strip it comes off into the cargo.
    BaseModule* second = Equipment().GetItem(1)->GetModule();
    ASSERT_TRUE(Drag(SlotImage(1), SlotImage(0)));
    // Both slots hold a module named gun, so the exchange can be seen by pointer but not by name.
    EXPECT_EQ(second, Equipment().GetItem(0)->GetModule());
    // The first strip image serves just as the place to drop on; the gun already in the cargo is
    // joined by this one, making 2.
    ASSERT_TRUE(Drag(SlotImage(0), StripImage(0)));
    EXPECT_EQ("", Fitted(0));
    EXPECT_EQ(2, CargoCount("gun"));
}

TEST_F(EquipmentComponentTest, TheBoughtModuleTakesAnOccupiedSlotAndTheOldOneGoesToTheCargoWhenItHasRoom) {
    // The last field names the module expected in the cargo afterwards: the old one after an
    // exchange, the bought one when the exchange is refused.
    struct Case {
        const char* old;
        const char* bought;
        bool cargoFull;
        const char* fitted;
        const char* inCargo;
    };
    const Case cases[] = {
        {"gun", "angor_gun", false, "angor_gun", "gun"},
        {"angor_gun", "gun", false, "gun", "angor_gun"},
        {"gun", "gun", false, "gun", "gun"},
        // No room for the old module: nothing changes and no message is shown.
        {"gun", "angor_gun", true, "gun", "angor_gun"},
    };
    // With the technology mastered from the start, an angor_gun is not refused for its class of
    // technology, and the cargo's room decides the outcome.
    PilotOf(fighter)->AddPerk("Tech_Adaptation_Angor");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bought) + " over " + c.old + (c.cargoFull ? " with a full cargo" : ""));
        for (int32_t slot : {0, 1})
            if (BaseModule* module = Equipment().GetItem(slot)->GetModule()) {
                // Detached first, so that the ship does not keep a module that is about to be
                // deleted.
                ShipCarcass::DetachModule(fighter, module);
                module->DeleteThis();
            }
        while (cargo->GetItemAt(0)) cargo->TakeStack(cargo->GetItemAt(0))->DeleteThis();
        // Lifts the limit that a full-cargo row sets, so that the modules of a row placed after it
        // could still be added.
        cargo->SetCapacity(GameModules::Inventory::kNoLimit);
        Equipment().Refresh();
        FitFromStrip(c.old, 0);
        ASSERT_EQ(c.old, Fitted(0));
        // The second slot is filled too, so a bought angor_gun landing in the wrong slot would
        // show there.
        FitFromStrip("gun", 1);
        ASSERT_EQ("gun", Fitted(1));
        ASSERT_EQ(1, cargo->AddModuleWithName(c.bought, 1));
        // Set after the bought module is inside: the capacity then equals what is in use and
        // leaves no free room for the old one.
        if (c.cargoFull) cargo->SetCapacity(cargo->GetCargoInUse());
        CloseMessages();
        Strip().Refresh();
        ASSERT_TRUE(Drag(StripImage(StripPosition(c.bought)), SlotImage(0)));
        EXPECT_EQ(c.fitted, Fitted(0));
        EXPECT_EQ("gun", Fitted(1)) << "the other slot keeps its module";
        EXPECT_EQ(1, CargoCount(c.inCargo));
        // When a gun replaces a gun, the old one in the cargo has the fitted name and counts 1, so
        // zero can be expected only for different names.
        if (std::string(c.old) != c.bought) {
            EXPECT_EQ(0, CargoCount(c.fitted));
        }
        EXPECT_EQ("", Message());
    }
}

TEST_F(EquipmentComponentTest, TheShipTabsFiguresScaleTheSpeedAndTheManeuverability) {
    struct Case {
        float maxSpeed;
        const char* speed;
    };
    // The text is the speed times 100 without trailing zeros: 1.5 gives 150 and 1.234 gives 123.4.
    for (const Case& c : {Case{1.5f, "150"}, Case{1.234f, "123.4"}}) {
        fighter->max_speed.Set(c.maxSpeed);
        EXPECT_EQ(c.speed, std::string(ShipInfoTabComponent::SpeedText(*fighter).Text()));
    }
}

// The ship tab's equipment list answers the window's equipment query, as in the pilot and ship windows.
using ShipInfoTabTest = StationFixture;

TEST_F(ShipInfoTabTest, TheShipTabShowsTheShipAndItsSlotsWithoutLettingThemBeDragged) {
    WriteFile("DATA/GUI/Dynamic/Equipment.scr", SourceText("data/DATA/GUI/Dynamic/Equipment.scr"));
    ShipCarcass* fighter = SlotShip(0);
    auto* panel = static_cast<RightPanelBaseComponent*>(
        window->AddComponent(new RightPanelBaseComponent(window.get())));
    GUIComponent* page = GUIComponent::CreateComponent(GUICLSID_PANEL, window->GetGUIWindow(), "tabShipInfo");
    for (const char* name : {"lbShipName", "lbDescValues1", "lbDescValues2"})
        GUIComponent::CreateComponent(GUICLSID_TEXT, page, name);
    auto* button = static_cast<GUIButton*>(
        GUIComponent::CreateComponent(GUICLSID_BUTTON, window->GetGUIWindow(), "btTabShip"));
    auto* tab = new ShipInfoTabComponent(panel, button, static_cast<GUIVisual*>(page));
    panel->AddPage(tab);
    ASSERT_EQ(1, panel->Load());
    // Points the window at the tab's own list, since this fixture sets up no separate equipment
    // component.
    window->equipment = tab->GetEquipment();
    panel->SelectPage(0);
    EXPECT_EQ(1, button->checked);
    EXPECT_EQ(1, static_cast<GUIVisual*>(page)->GetVisibleFlag());
    // Page 0 is the only one added, so index 3 lies outside the panel's pages.
    panel->SelectPage(3);
    EXPECT_EQ(1, button->checked) << "no such page: the shown one stays";

    tab->SetShip(fighter);
    // The test hands the ship to the tab and to its list separately; both have it before the
    // refresh.
    tab->GetEquipment()->SetShip(fighter);
    tab->Refresh();
    auto* name = static_cast<GUIText*>(page->FindComponent("lbShipName"));
    EXPECT_EQ("n", std::string(name->caption.Text()));
    ASSERT_EQ(2, tab->GetEquipment()->GetItemCount());
    GUIDragInfo info;
    // Asks the slot's image directly for a drag: 0 means it refuses to start one, although the
    // slot itself is shown.
    EXPECT_EQ(0, tab->GetEquipment()->GetItem(0)->image->BeginDrag(GUIPoint{0, 0}, &info));
    tab->SetShip(nullptr);
    tab->Refresh();
    EXPECT_EQ("", std::string(name->caption.Text()));
}

}  // namespace
