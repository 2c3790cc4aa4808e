// The label over a ship: frame, name, pilot and bars.
#include <gtest/gtest.h>

#include <memory>

#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "gameui/hud/ObjectTextLabel.h"
#include "render/ScreenSymbolFixture.h"
#include "support/CrewDoubles.h"
#include "world/ShipCarcass.h"

namespace {

class ShipLabelTest : public ScreenSymbolFixture {
protected:
    void SetUp() override {
        ScreenSymbolFixture::SetUp();
        ShipCarcass::SetPilotFlightSource(&ShipFlight::OfPilot);
        // Game objects join the layers when they are made, so after the fixture's Root exists.
        shipOwner = std::make_unique<ShipCarcass>();
        ship = shipOwner.get();
        ship->name = "SHIP";  // four 10-pixel glyphs without a font image
        ship->max_energy.Set(100.0f);
        ship->energy.Set(150.0f);
        ship->SetHitPoints(40.0f);
        ship->SetCurrentHitPoints(10.0f);
    }
    void TearDown() override {
        // Game objects live in layers: they go before the layers do.
        shipOwner.reset();
        ShipCarcass::SetPilotFlightSource(nullptr);
        ScreenSymbolFixture::TearDown();
    }
    std::unique_ptr<ShipCarcass> shipOwner;
    ShipCarcass* ship = nullptr;
};

TEST_F(ShipLabelTest, LayoutFramesTheShipAndKeepsTheTextsOnTheScreen) {
    ObjectTextLabel label(ship);
    EXPECT_EQ(2, ship->GetRefCount());  // its own reference and the label's
    struct Case {
        float px, py, nameX, nameY;
    };
    const Case cases[] = {
        {100.0f, 100.0f, 122.0f, 82.0f},
        {780.0f, 100.0f, 758.0f, 82.0f},  // near the right border: moved left
        {799.0f, 100.0f, 758.0f, 82.0f},  // still past it: against the border
        {100.0f, 5.0f, 122.0f, 2.0f},     // near the top
    };
    for (const Case& c : cases) {
        label.Layout(c.px, c.py);
        ASSERT_NE(nullptr, label.GetNameText());
        EXPECT_EQ(c.nameX, label.GetNameText()->GetX()) << c.px << " " << c.py;
        EXPECT_EQ(c.nameY, label.GetNameText()->GetY()) << c.px << " " << c.py;
    }
    EXPECT_EQ(nullptr, label.GetPilotText());
    // Frame: the top edge's left half fades towards the middle.
    const PlaneSymbolItem& top = label.GetSymbol(0);
    EXPECT_EQ(80.0f, top.x);
    EXPECT_EQ(20.0f, top.width);
    EXPECT_EQ(0xFFFFFFFFu, top.colors[0]);
    EXPECT_EQ(0x00FFFFFFu, top.colors[1]);
    // Bars: energy clamped to its maximum (full), hit points a quarter.
    PlaneSymbol* bars = label.GetBars();
    ASSERT_NE(nullptr, bars);
    EXPECT_EQ(40.0f, bars->GetSymbol(1).width);
    EXPECT_EQ(10.0f, bars->GetSymbol(3).width);
    EXPECT_EQ(14.0f, bars->GetSymbol(0).y);  // below the 10-pixel text
    EXPECT_EQ(17.0f, bars->GetSymbol(2).y);
    EXPECT_EQ(0xFF0032E0u, bars->GetSymbol(1).colors[0]);
    EXPECT_EQ(100.0f, ship->energy.Get());
}

TEST_F(ShipLabelTest, APilotWithAFlightAddsItsNameAndColour) {
    DiplomacyManager& diplomacy = root.Make(&Root::g_DiplomacyManager);
    diplomacy.SetRelation(InternedString("PlayerGroup"), InternedString("PirateGroup"), 1, 1, 1);
    testsupport::TestSide side("Pirates", "PirateGroup", ship);
    GamePilot& pilot = side.pilot;
    ShipFlight& flight = side.flight;
    pilot.callsign.Set(String("ACE"));
    ObjectTextLabel label(ship);
    label.Layout(100.0f, 100.0f);
    ASSERT_NE(nullptr, label.GetPilotText());
    EXPECT_EQ(62.0f, label.GetPilotText()->GetY());
    EXPECT_EQ(3, label.GetPilotText()->GetSymbolCount());
    EXPECT_EQ(0xFFFF0000u, label.GetSymbol(4).colors[0]);
    flight.DeleteThis();
    label.Layout(100.0f, 100.0f);
    EXPECT_EQ(0xFFFFFFFFu, label.GetSymbol(4).colors[0]);
    ship->pilot.Set(nullptr);
}

TEST_F(ShipLabelTest, RenderDropsTheDeletedShipAndThePartsOutOfView) {
    SceneCamera();
    SceneNode mesh;
    ObjectTextLabel label(ship);
    label.GetNode()->AttachTo(&mesh, 1);
    label.Render(1.0f);
    EXPECT_NE(nullptr, label.GetBars());
    mesh.SetPosition({0.0f, 0.0f, -20.0f});
    label.Render(1.0f);
    EXPECT_EQ(nullptr, label.GetBars());
    EXPECT_EQ(nullptr, label.GetNameText());
    ship->DeleteThis();
    label.Render(1.0f);
    EXPECT_EQ(nullptr, label.GetShip());
    EXPECT_EQ(0, ship->GetRefCount());
}

}  // namespace
