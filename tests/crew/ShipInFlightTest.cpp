// A ship among flights: what it tells its flight (its fitting changed, a ship lost), the loss of the player's
// ship, whether the player sees it, whether its group sees another ship, and the cloak before a radar.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CrewSceneFixture.h"
#include "modules/ModuleClasses.h"
#include "modules/SystemModule.h"
#include "world/FlightLink.h"

namespace {

// The kinds and values of the messages a flight hears.
class MessageLog : public ObserverLink {
public:
    // Messages of other kinds are dropped, so the tests can compare the whole list exactly, order
    // and count included.
    void OnMessage(ComponentMessage& message) override {
        if (message.kind == kMessageArmament || message.kind == kMessageShipLost)
            heard.emplace_back(message.kind, message.value);
    }
    void OnHostGone() override {}
    std::vector<std::pair<int32_t, intptr_t>> heard;
};

// The crew's answers to the world, with the speech and the loss of the player's ship noted.
class LossHooks : public CrewWorldAnswers {
public:
    // The speaker is ignored; the event's number alone is kept.
    void PlayPilotReplica(GameObject&, int32_t speechEvent) override { speech.push_back(speechEvent); }
    void OnPlayerShipDestroyed() override { ++losses; }
    std::vector<int32_t> speech;
    int32_t losses = 0;
};

class ShipInFlightTest : public CrewSceneFixture {
protected:
    // The base runs first, so that lossHooks is the last set of hooks installed when the test body
    // begins.
    void SetUp() override {
        CrewSceneFixture::SetUp();
        WorldHooks::Install(&lossHooks);
        ClassTable::RegisterModuleClasses();
        WriteBall("ball", 5.0f);
        // This is a plain team made by CreateTeam, not by CreatePlayer. The names alone are enough
        // for the ships of this group to count as the player's in the tests below.
        player = teams->CreateTeam("Player")->CreateGroup("PlayerGroup");
        pirates = teams->CreateTeam("Pirates")->CreateGroup("Raiders");
    }

    // A ship with one systems slot and a sensor at the position, its pilot in the group's flight of the name.
    static ShipCarcass* MakeShip(ShipGroup* group, const char* flight, const Vec3& at) {
        ShipCarcass* ship = MakePilotedShip(group, flight, at, 10.0f, 1);
        // The distances in the tests are chosen around this length: a ship 500 away is seen by
        // another ship's sensor, one 3000 away is not.
        ship->sensor_length.Set(1000.0f);
        ship->sensor_resolution.Set(1.0f);
        return ship;
    }

    // Name, mass and ratio are set before InitInstance. A cloak taken off its ship again belongs
    // to the test, which ends it with DeleteThis.
    static CloakingModule* MakeCloak(float ratio) {
        auto* cloak = new CloakingModule();
        cloak->SetName("cloak");
        cloak->SetMass(1.0f);
        cloak->cloaking_ratio.Set(ratio);
        cloak->InitInstance();
        return cloak;
    }

    // Marks the group's list stale, as its period does.
    static void Refresh(ShipGroup* group) { group->GetSight().dirty.Set(1); }

    // Installed by address in SetUp, so it is a member that lives as long as the test, not a local
    // of SetUp.
    LossHooks lossHooks;
    ShipGroup* player = nullptr;
    ShipGroup* pirates = nullptr;
};

TEST_F(ShipInFlightTest, TheFlightHearsOfEveryFittingChangeAndOfItsLostShips) {
    ShipCarcass* ship = MakeShip(pirates, "Wing", {0.0f, 0.0f, 0.0f});
    ShipFlight* flight = ShipCarcass::GetFlight(*ship);
    MessageLog log;
    flight->AddObserver(log);
    // A fitting message carries the ship's address as its value, so the expected pairs need it as
    // an integer.
    const auto ofShip = reinterpret_cast<intptr_t>(ship);

    CloakingModule* cloak = MakeCloak(0.5f);
    ASSERT_EQ(1, ShipCarcass::AttachModule(cloak, ship, "", 1, 0));
    EXPECT_EQ(0, ShipCarcass::AttachModule(MakeCloak(0.5f), ship, "", 1, 0)) << "no room";
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, cloak));
    EXPECT_EQ(0, ShipCarcass::DetachModule(ship, cloak)) << "not fitted";
    // Four calls give two messages: the refused attach and the refused detach tell the flight
    // nothing. Kind 8 is the fitting change, kind 9 below the loss.
    EXPECT_EQ((std::vector<std::pair<int32_t, intptr_t>>{{8, ofShip}, {8, ofShip}}), log.heard);

    // An explosion tells of the loss; so does the deletion that ends it, while the ship still has its pilot.
    log.heard.clear();
    EXPECT_EQ(0, ship->Explode()) << "no explosion script: the ship goes at once";
    // Both messages come within the one Explode call, since without a script the deletion follows
    // at once. A loss carries 0, not the ship's address.
    EXPECT_EQ((std::vector<std::pair<int32_t, intptr_t>>{{9, 0}, {9, 0}}), log.heard);
    EXPECT_TRUE(ship->IsDeleted());
    // The first call returned 0 as well, so the result can't tell the two apart; the count that
    // stays at 2 does.
    EXPECT_EQ(0, ship->Explode()) << "once";
    EXPECT_EQ(2u, log.heard.size());
    EXPECT_TRUE(lossHooks.speech.empty()) << "not the player's";
    EXPECT_EQ(0, lossHooks.losses);
    cloak->DeleteThis();
}

TEST_F(ShipInFlightTest, ThePlayersPilotSpeaksAndTheGameHearsWhenThePlayersShipIsLost) {
    ShipCarcass* ship = MakeShip(player, "Hero", {0.0f, 0.0f, 0.0f});
    ShipCarcass* drifter = MakeShip(nullptr, "", {0.0f, 0.0f, 50.0f});
    EXPECT_EQ(1, ShipCarcass::IsPlayerShip(*ship));
    EXPECT_EQ(0, ShipCarcass::IsPlayerShip(*drifter));
    // Set only so that the check after the explosion can show that losing the ship clears the
    // mark.
    ship->SetSelectionMark(1, 0);
    ship->Explode();
    EXPECT_EQ(std::vector<int32_t>{16}, lossHooks.speech);
    EXPECT_EQ(1, lossHooks.losses);
    EXPECT_EQ(0, ship->GetSelectionMarkKind());
    drifter->Explode();
    EXPECT_EQ(1, lossHooks.losses);
}

TEST_F(ShipInFlightTest, ThePlayerSeesItsOwnShipsAndThoseItsGroupsSee) {
    ShipCarcass* own = MakeShip(player, "Hero", {0.0f, 0.0f, 0.0f});
    // With its own sensor at zero the ship adds no sight, so what the group sees comes from the
    // radar at the origin: 400 lies within its 1000, 5000 beyond.
    own->sensor_length.Set(0.0f);
    ShipCarcass* near = MakeShip(pirates, "Near", {0.0f, 0.0f, 400.0f});
    ShipCarcass* far = MakeShip(pirates, "Far", {0.0f, 0.0f, 5000.0f});
    ShipCarcass* drifter = MakeShip(nullptr, "", {0.0f, 0.0f, 300.0f});
    player->AddSightEntry(new MapRadar({0.0f, 0.0f, 0.0f}, 1000.0f, 1.0f));
    Refresh(player);
    const struct {
        ShipCarcass* ship;
        // The qualified call skips the override and takes the base class's answer. A ship without
        // a flight has to give that same answer, whatever it is.
        int32_t shown;
    } cases[] = {{own, 1}, {near, 1}, {far, 0}, {drifter, drifter->BaseCarcass::IsMeshShown()}};
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.ship->IsMeshShown()) << c.ship->GetPosition().z;
    crewHooks.showInvisible = 1;
    EXPECT_EQ(1, far->IsMeshShown()) << "every flight while the console shows them all";
    // Switched off again, so that the next check passes by the ship's own mark and not by the
    // console's setting.
    crewHooks.showInvisible = 0;
    far->m_alwaysVisible.Set(1);
    EXPECT_EQ(1, far->IsMeshShown()) << "a ship marked always visible";
    near->SetEnabled(0, 1);
    EXPECT_EQ(0, near->IsMeshShown());
}

TEST_F(ShipInFlightTest, AShipSeesATargetWhenItsGroupDoes) {
    ShipCarcass* hunter = MakeShip(player, "Hunters", {0.0f, 0.0f, 0.0f});
    ShipCarcass* seen = MakeShip(pirates, "Seen", {0.0f, 0.0f, 500.0f});
    ShipCarcass* unseen = MakeShip(pirates, "Unseen", {0.0f, 0.0f, 3000.0f});
    ShipCarcass* drifter = MakeShip(nullptr, "", {0.0f, 0.0f, 3000.0f});
    ShipCarcass* loner = MakeShip(nullptr, "", {0.0f, 0.0f, 100.0f});
    Refresh(player);
    // A range of 0 sets no limit. The seen ship is 500 away, so it passes with 0 and 600 and fails
    // with 400. The drifter is as far off as the unseen ship, yet counts as visible because it has
    // no flight to look up. The loner is only 400 from its target, within its own sensor's length,
    // but without a flight it has no group to see for it.
    const struct {
        const char* what;
        ShipCarcass* ship;
        ShipCarcass* target;
        float range;
        int32_t visible;
    } cases[] = {{"seen", hunter, seen, 0.0f, 1},
                 {"seen within the range", hunter, seen, 600.0f, 1},
                 {"beyond the range", hunter, seen, 400.0f, 0},
                 {"not seen", hunter, unseen, 0.0f, 0},
                 {"a target without a flight", hunter, drifter, 0.0f, 1},
                 {"no target", hunter, nullptr, 0.0f, 0},
                 {"a ship without a flight", loner, seen, 0.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, ShipCarcass::IsTargetVisible(*c.ship, c.target, c.range)) << c.what;
    seen->SetEnabled(0, 1);
    EXPECT_EQ(0, ShipCarcass::IsTargetVisible(*hunter, seen, 0.0f)) << "a disabled target";
    // Enabled again, so that the last 0 can come only from the pilot being in base.
    seen->SetEnabled(1, 1);
    RTTI_cast<GamePilot>(hunter->GetPilot())->SetInBase(1);
    EXPECT_EQ(0, ShipCarcass::IsTargetVisible(*hunter, seen, 0.0f)) << "a pilot in base";
}

TEST_F(ShipInFlightTest, ARadarMissesACloakedShipUntilTheCloakComesOff) {
    ShipCarcass* raider = MakeShip(pirates, "Raiders", {0.0f, 0.0f, 500.0f});
    ShipFlight* raiders = ShipCarcass::GetFlight(*raider);
    player->AddSightEntry(new MapRadar({0.0f, 0.0f, 0.0f}, 1000.0f, 1.0f));
    Refresh(player);
    EXPECT_TRUE(player->GetSight().IsVisible(raiders));
    CloakingModule* cloak = MakeCloak(0.1f);
    ASSERT_EQ(1, ShipCarcass::AttachModule(cloak, raider, "", 1, 0));
    // The group answers from a kept list, so each change of the cloak needs a Refresh before sight
    // is asked again. At a ratio of 0.1 the ship 500 away drops out of a radar that reaches 1000.
    Refresh(player);
    EXPECT_FALSE(player->GetSight().IsVisible(raiders));
    EXPECT_FALSE(raiders->IsVisibleToPlayer());
    EXPECT_EQ(0, raider->IsMeshShown());
    ASSERT_EQ(1, ShipCarcass::DetachModule(raider, cloak));
    Refresh(player);
    EXPECT_TRUE(player->GetSight().IsVisible(raiders));
    EXPECT_EQ(1, raider->IsMeshShown());
    cloak->DeleteThis();
}

}  // namespace
