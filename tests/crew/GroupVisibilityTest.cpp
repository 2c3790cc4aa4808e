// What groups see: their ships' own sensors, map radars (range and angular resolution against a ship's
// signature), radars bound to a ship, the period of the stale mark, and the group's saved form with radars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "CrewSceneFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "crew/CrewClasses.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GroupVisibility.h"
#include "render/MeshFixture.h"
#include "world/WorldHooks.h"

namespace {

class GroupVisibilityTest : public CrewSceneFixture {
protected:
    void SetUp() override {
        CrewSceneFixture::SetUp();
        WriteBall("ball", 5.0f);
        own = teams->CreateTeam("Own")->CreateGroup("Watchers");
        other = teams->CreateTeam("Other")->CreateGroup("Targets");
    }

    // A ship of the signature at the position, with a pilot in the group's flight of the name.
    static ShipCarcass* MakeShip(ShipGroup* group, const char* flight, const Vec3& at, float epr = 10.0f) {
        return MakePilotedShip(group, flight, at, epr);
    }

    // A ship of the own group whose sensor reaches 1000 and resolves 1 degree.
    ShipCarcass* MakeWatcher(const char* flight, const Vec3& at) {
        ShipCarcass* watcher = MakeShip(own, flight, at);
        watcher->sensor_length.Set(1000.0f);
        watcher->sensor_resolution.Set(1.0f);
        return watcher;
    }

    bool Sees(ShipGroup* group, ShipFlight* flight) {
        group->GetSight().dirty.Set(1);
        return group->GetSight().IsVisible(flight);
    }

    ShipGroup* own = nullptr;
    ShipGroup* other = nullptr;
};

// Notes the messages of a kind a host hears.
class CountingObserver : public ObserverLink {
public:
    explicit CountingObserver(int32_t kind) : m_kind(kind) {}
    void OnMessage(ComponentMessage& message) override { count += message.kind == m_kind ? 1 : 0; }
    void OnHostGone() override {}
    int32_t count = 0;

private:
    int32_t m_kind;
};

TEST_F(GroupVisibilityTest, AMapRadarResolvesASignatureWithinItsRange) {
    // 2 * d * sin(0.5 degrees) is about 8.73 at 500 and 10.47 at 600.
    struct Case {
        float distance, range, angle, epr;
        bool seen;
    } cases[] = {{500.0f, 1000.0f, 1.0f, 10.0f, true},   {600.0f, 1000.0f, 1.0f, 10.0f, false},
                 {1000.0f, 1000.0f, 1.0f, 100.0f, true}, {1001.0f, 1000.0f, 1.0f, 100.0f, false},
                 {600.0f, 1000.0f, 1.0f, 10.5f, true},   {0.0f, 10.0f, 90.0f, 0.0f, true}};
    for (const Case& c : cases) {
        MapRadar radar({0.0f, 0.0f, 0.0f}, c.range, c.angle);
        ShipCarcass* ship = MakeShip(other, "", {c.distance, 0.0f, 0.0f}, c.epr);
        EXPECT_EQ(c.seen, radar.Detects(ship)) << c.distance << " " << c.epr;
        ship->SetPosition({c.distance, 0.0f, 0.0f}, 1);
        EngineList found;
        radar.Collect(found);
        EXPECT_EQ(c.seen ? 1 : 0, found.Count()) << c.distance << " " << c.epr;
        ship->DeleteThis();
    }
    EXPECT_FALSE(MapRadar().Detects(nullptr));
    EXPECT_TRUE(IsWithinApparentSize(1.0f * 0.017453292f, 500.0f, 8.73f));
    EXPECT_FALSE(IsWithinApparentSize(1.0f * 0.017453292f, 600.0f, 10.4f));
}

TEST_F(GroupVisibilityTest, SensorsAndRadarsMakeWholeFlightsVisibleOnce) {
    ShipCarcass* watcher = MakeWatcher("Eyes", {0.0f, 0.0f, 0.0f});
    ShipCarcass* near = MakeShip(other, "Near", {500.0f, 0.0f, 0.0f});
    ShipCarcass* wing = MakeShip(other, "Near", {5000.0f, 0.0f, 0.0f});
    ShipCarcass* far = MakeShip(other, "Far", {600.0f, 0.0f, 0.0f});
    ShipFlight* nearFlight = ShipCarcass::GetFlight(*near);
    ShipFlight* farFlight = ShipCarcass::GetFlight(*far);
    ASSERT_EQ(nearFlight, ShipCarcass::GetFlight(*wing));

    EXPECT_FALSE(own->GetSight().IsVisible(nullptr));
    EXPECT_EQ(1, own->GetSight().dirty.Get()) << "no rebuild for a null flight";
    EXPECT_TRUE(own->GetSight().IsVisible(nearFlight)) << "the sensor sees one ship of the flight";
    EXPECT_FALSE(own->GetSight().IsVisible(farFlight)) << "too small for the sensor at 600";

    // Two radars over the two ships of one flight that the sensor sees as well: one entry, after the
    // watcher's own flight (a ship's sensor sees the ship itself).
    own->AddSightEntry(new MapRadar({5000.0f, 0.0f, 0.0f}, 100.0f, 1.0f));
    own->AddSightEntry(new MapRadar({500.0f, 0.0f, 0.0f}, 50.0f, 1.0f));
    EngineList seen;
    own->GetSight().dirty.Set(1);
    own->GetSight().GetVisibleFlights(seen);
    ASSERT_EQ(2, seen.Count());
    EXPECT_EQ(1, seen.Contains(ShipCarcass::GetFlight(*watcher)));
    EXPECT_EQ(1, seen.Contains(nearFlight));

    // A beacon on the far ship shows its flight wherever it is, until the ship is gone.
    const uint32_t beacon = own->AddSightEntry(new ShipAttachedRadar(far));
    EXPECT_TRUE(Sees(own, farFlight));
    EXPECT_TRUE(ShipCarcass::GetFlight(*far)->IsVisibleToTeam(InternedString("Own")));
    own->GetSight().DeleteRadar(beacon);
    own->GetSight().DeleteRadar(beacon);
    EXPECT_FALSE(Sees(own, farFlight));
    auto* lost = new ShipAttachedRadar(far);
    own->AddSightEntry(lost);
    far->DeleteThis();
    EngineList none;
    EXPECT_EQ(0, lost->Collect(none));

    // A pilot in base sees nothing with its ship.
    own->GetSight().ClearRadars();
    EXPECT_EQ(0, own->GetSight().GetRadarCount());
    watcher->SetEnabled(0, 1);
    EXPECT_FALSE(Sees(own, nearFlight)) << "a disabled ship sees nothing";
}

// Each flight takes the place of its first sighting, whichever of the group's ships makes it; a ship that
// sees only flights already in sight adds nothing, and one that sees an old and a new flight adds the new.
TEST_F(GroupVisibilityTest, EachFlightTakesThePlaceOfItsFirstSighting) {
    ShipCarcass* first = MakeWatcher("One", {0.0f, 0.0f, 0.0f});
    ShipCarcass* second = MakeWatcher("Two", {10000.0f, 0.0f, 0.0f});
    ShipCarcass* third = MakeWatcher("Three", {20000.0f, 0.0f, 0.0f});
    ShipFlight* alpha = ShipCarcass::GetFlight(*MakeShip(other, "Alpha", {300.0f, 0.0f, 0.0f}));
    MakeShip(other, "Alpha", {10300.0f, 0.0f, 0.0f});
    ShipFlight* beta = ShipCarcass::GetFlight(*MakeShip(other, "Beta", {10500.0f, 0.0f, 0.0f}));
    MakeShip(other, "Alpha", {20300.0f, 0.0f, 0.0f});
    MakeShip(other, "Beta", {20400.0f, 0.0f, 0.0f});

    // Within one ship's sight the order is the collision world's; the watchers' order decides the rest.
    EngineList seen;
    own->GetSight().GetVisibleFlights(seen);
    ASSERT_EQ(5, seen.Count());
    const std::set<void*> byPlace[] = {
        {seen.GetAt(0), seen.GetAt(1)}, {seen.GetAt(2), seen.GetAt(3)}, {seen.GetAt(4)}};
    EXPECT_EQ((std::set<void*>{ShipCarcass::GetFlight(*first), alpha}), byPlace[0]);
    EXPECT_EQ((std::set<void*>{ShipCarcass::GetFlight(*second), beta}), byPlace[1]);
    EXPECT_EQ((std::set<void*>{ShipCarcass::GetFlight(*third)}), byPlace[2]);
}

// A pilot's search for enemies: the hostile ships within the range (0: any) of the flights the group sees,
// flight by flight in the sight's order and ship by ship in the flight's; a ship lost since the sight was
// made is left out at once, and without diplomacy every ship in range counts.
TEST_F(GroupVisibilityTest, TheHostileSearchTakesTheShipsInRangeOfTheFlightsInSight) {
    ShipCarcass* watcher = MakeWatcher("Eyes", {0.0f, 0.0f, 0.0f});
    ShipCarcass* friendly = MakeShip(own, "Friends", {200.0f, 0.0f, 0.0f});
    ShipCarcass* close = MakeShip(other, "Raid", {300.0f, 0.0f, 0.0f});
    ShipCarcass* wide = MakeShip(other, "Raid", {0.0f, 0.0f, 900.0f});
    ShipCarcass* lone = MakeShip(other, "Lone", {-400.0f, 0.0f, 0.0f});
    MakeShip(other, "Hidden", {5000.0f, 0.0f, 0.0f});
    DiplomacyManager& diplomacy = root.Make(&Root::g_DiplomacyManager);
    diplomacy.SetTeamRelation(InternedString("Own"), InternedString("Other"), kRelationHostile, 1,
                              kPowerFixed);

    // The sight's order within one ship's sensor is the collision world's: the flights are taken in it.
    EngineList flights;
    own->GetSight().GetVisibleFlights(flights);
    std::vector<ShipCarcass*> walk;
    for (int32_t i = 0; i < flights.Count(); ++i) {
        auto* flight = static_cast<ShipFlight*>(flights.GetAt(i));
        for (int32_t m = 0; m < flight->GetMemberCount(); ++m)
            walk.push_back(flight->GetMember(m)->GetShip());
    }
    const auto inWalkOrder = [&walk](std::vector<ShipCarcass*> ships) {
        std::vector<ShipCarcass*> ordered;
        for (ShipCarcass* ship : walk)
            if (std::find(ships.begin(), ships.end(), ship) != ships.end()) ordered.push_back(ship);
        return ordered;
    };
    const auto search = [this, watcher](float range) {
        EngineList found;
        EXPECT_EQ(1, WorldHooks::Get().CollectHostileShipsInRange(*watcher, found, range));
        std::vector<ShipCarcass*> ships;
        for (int32_t i = 0; i < found.Count(); ++i)
            ships.push_back(static_cast<ShipCarcass*>(found.GetAt(i)));
        return ships;
    };
    struct Case {
        float range;
        std::vector<ShipCarcass*> hostile;
    } cases[] = {{0.0f, {close, wide, lone}}, {500.0f, {close, lone}}, {350.0f, {close}}, {100.0f, {}}};
    for (const Case& c : cases) EXPECT_EQ(inWalkOrder(c.hostile), search(c.range)) << c.range;

    close->DeleteThis();
    EXPECT_EQ(inWalkOrder({wide, lone}), search(0.0f)) << "a lost ship before the sight is made anew";
    root->g_DiplomacyManager = nullptr;
    EXPECT_EQ(inWalkOrder({watcher, friendly, lone}), search(500.0f)) << "without diplomacy";
}

TEST_F(GroupVisibilityTest, TheListGoesStaleOnItsPeriod) {
    parameters->m_groupVisibleUpdatePeriod = 2.0f;
    GroupVisibility& sight = own->GetSight();
    CountingObserver stale(kMessageVisibility);
    own->AddObserver(stale);
    sight.Rebuild();
    EXPECT_EQ(0, sight.dirty.Get());
    sight.Update(1.5f);
    EXPECT_EQ(0, sight.dirty.Get());
    sight.Update(0.5f);
    EXPECT_EQ(1, sight.dirty.Get());
    EXPECT_EQ(1, stale.count);
    sight.Update(5.0f);
    EXPECT_EQ(1, stale.count) << "a stale list is not marked again";
}

TEST_F(GroupVisibilityTest, TheGroupsFormCarriesTheSightAndItsRadars) {
    ShipCarcass* target = MakeShip(other, "T", {100.0f, 0.0f, 0.0f});
    own->AddSightEntry(new MapRadar({1.0f, 2.0f, 3.0f}, 400.0f, 2.0f));
    const uint32_t beaconKey = own->AddSightEntry(new ShipAttachedRadar(target));
    own->GetSight().Rebuild();
    ASSERT_EQ(1, own->GetSight().GetVisibleList().Count());
    MemoryStream stream;
    ASSERT_EQ(1, own->SaveState(stream));
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));

    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    MemoryStream good;
    good.Write(bytes.data(), static_cast<int>(bytes.size()));
    auto* loaded = new ShipGroup();
    ASSERT_EQ(1, loaded->LoadState(good));
    EXPECT_EQ(0, good.GetSize());
    GamePointer::ResolvePending();
    GroupVisibility& sight = loaded->GetSight();
    ASSERT_EQ(2, sight.GetRadarCount());
    auto* beacon = dynamic_cast<ShipAttachedRadar*>(sight.FindRadar(beaconKey));
    ASSERT_NE(nullptr, beacon);
    EXPECT_EQ(target, beacon->ship.Get());
    EngineList seen;
    sight.GetVisibleFlights(seen);
    EXPECT_EQ(ShipCarcass::GetFlight(*target), seen.GetAt(0)) << "the list as saved: not stale";
    loaded->DeleteThis();
}

TEST_F(GroupVisibilityTest, DamagedSightFormsFail) {
    GroupVisibility sight;
    const uint32_t key = sight.AddRadar(new MapRadar({1.0f, 2.0f, 3.0f}, 400.0f, 2.0f));
    MemoryStream stream;
    ASSERT_EQ(1, sight.GetSavedVars().Save(stream));
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    // The radar's class id stands before its 20 bytes and the closing separator.
    const size_t classAt = bytes.size() - 4 - 20 - 4;
    ASSERT_EQ(MapRadar::kClassID, bytes[classAt]);

    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        int32_t loaded;
    } cases[] = {{"as saved", 0, 0xF0, 1},
                 {"first separator", 0, 0x00, 0},
                 {"closing separator", bytes.size() - 4, 0x00, 0},
                 {"unknown radar class", classAt, 198, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> changed = bytes;
        changed[c.at] = c.value;
        MemoryStream in;
        in.Write(changed.data(), static_cast<int>(changed.size()));
        GroupVisibility back;
        EXPECT_EQ(c.loaded, back.GetSavedVars().Load(in)) << c.what;
        if (c.loaded) {
            auto* radar = dynamic_cast<MapRadar*>(back.FindRadar(key));
            ASSERT_NE(nullptr, radar);
            EXPECT_EQ(400.0f, radar->range);
            EXPECT_EQ(2.0f, radar->angle);
            EXPECT_EQ(3.0f, radar->position.z);
        }
    }
}

TEST_F(GroupVisibilityTest, RadarsGoWithTheirComponent) {
    // Leak-checked: radars never cleared are deleted with the sight.
    auto sight = std::make_unique<GroupVisibility>();
    sight->AddRadar(new MapRadar({0.0f, 0.0f, 0.0f}, 1.0f, 1.0f));
    sight->AddRadar(new ShipAttachedRadar(nullptr));
    EXPECT_EQ(2, sight->GetRadarCount());
    sight.reset();

    // The saved radar classes are made by the registry and answer as radars.
    for (int32_t id : {MapRadar::kClassID, ShipAttachedRadar::kClassID}) {
        std::unique_ptr<Serializable> made(ClassRegistry::CreateInstance(id));
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(made->Is_A(MapRadarInterface::kClassID));
        EXPECT_FALSE(made->Is_A(0));
    }
}

}  // namespace
