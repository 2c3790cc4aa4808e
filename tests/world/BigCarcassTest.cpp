// Floating containers, big hulls with their cargo, carriers with their hangar slots, and trade stations with
// their docking points.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "HangarFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/XML.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/NullCarcass.h"

namespace {

using GameModules::Inventory;

// An object that is neither a module nor a hull.
class TrinketDouble : public AbstractModule {
public:
    static constexpr int32_t kClassID = 1;
};

// An empty game object is enough for a pilot, since these tests depend on whether a ship has one
// and not on what it does.
class PilotDouble : public GameObject {};

// Answers the world's questions from plain fields that a test sets, and records what the world
// reports, so that a test can check containers and losses without a running game.
class CargoHooks : public ShipHooks {
public:
    AbstractModule* CreateModuleOrCarcass(const char* name) override { return CreateModule(name); }
    // The counter goes up on each call while the set ignores duplicates, so a container that
    // registered itself twice would show in registrations although listed looked right.
    int RegisterNullCarcass(NullCarcass& container) override {
        ++registrations;
        listed.insert(&container);
        return 1;
    }
    int UnregisterNullCarcass(NullCarcass& container) override { return listed.erase(&container) ? 1 : 0; }
    int IsNullCarcassRegistered(NullCarcass& container) override { return listed.count(&container) ? 1 : 0; }
    GameModules::Inventory* GetMothershipInventory() const override { return mothershipHold; }
    BaseCarcass* GetPlayerMothership() const override { return mothership; }
    void ShowMothershipLoss(BaseCarcass& hull) override { losses.push_back(&hull); }

    std::set<NullCarcass*> listed;
    BaseCarcass* mothership = nullptr;
    std::vector<BaseCarcass*> losses;
    int32_t registrations = 0;
    // Null means that the mothership has no hold. A full hangar then has nowhere to put a
    // displaced ship and refuses the exchange.
    GameModules::Inventory* mothershipHold = nullptr;
};

class BigCarcassTest : public ShipFixture {
protected:
    // The base fixture is set up first, so nothing it installs can replace the hooks set here.
    // With markers at 1 a container gets its sign, and with the exclusion share at 0 a dying
    // hull's modules and ships survive; tests that need the opposite change these values.
    void SetUp() override {
        ShipFixture::SetUp();
        WorldHooks::Install(&hooks);
        CarrierHooks::Install(&carrierHooks);
        carrierHooks.markers = 1;
        parameters->m_percentToExcludeInventory = 0.0f;
        imd::Mesh station = Ball(3.0f);
        station.refPoints.push_back(Point("UNKNOWN:DOCKPOS", {0.0f, 0.0f, 5.0f}));
        station.refPoints.push_back(Point("UNKNOWN:PREDOCKPOS", {0.0f, 0.0f, 10.0f}));
        WriteMesh("station", station);
        WriteMesh("crate", Ball(0.5f));
    }

    void TearDown() override {
        // The installed hooks are a member of this fixture, so the pointer has to be cleared
        // before the fixture object goes away.
        CarrierHooks::Install(nullptr);
        ShipFixture::TearDown();
    }

    // Builds a hull with 1000 hit points and a hold of 100. Here slots becomes max_hangar_count,
    // the slots that exist, and inUse becomes hangar_count, the slots that may take ships. The
    // caller gets a raw pointer and ends the hull with DeleteThis.
    template <class T>
    T* MakeBig(const char* mesh = "ship", int32_t slots = 0, int32_t inUse = 0) {
        auto* hull = new T();
        hull->SetName("big");
        hull->SetMeshName(mesh);
        hull->SetHitPoints(1000.0f);
        hull->SetMass(500.0f);
        hull->cargoCapacity.Set(100.0f);
        hull->m_holderProperties.systems.Set(2);
        hull->m_holderProperties.rockets.Set(1);
        // The branch is compiled for BigShip alone, so the station types need no GetHangar. The
        // hangar is read before InitInstance, as part of the hull's properties.
        if constexpr (std::is_same_v<T, BigShip>) {
            const std::string text = "<BigShip><BigShipHangar><hangar_count>" + std::to_string(inUse) +
                                     "</hangar_count><max_hangar_count>" + std::to_string(slots) +
                                     "</max_hangar_count></BigShipHangar></BigShip>";
            XML::XMLDocument document;
            document.Parse(text.c_str());
            EXPECT_EQ(1, hull->GetHangar().LoadFromXML(document.NextChildElement(nullptr)));
        }
        EXPECT_EQ(1, hull->InitInstance());
        return hull;
    }

    NullCarcass* Container(AbstractModule* object) {
        auto* container = new NullCarcass();
        EXPECT_EQ(1, container->SetObject(object));
        return container;
    }

    // The layer also holds ordinary hulls, which the cast filters out. Deleted containers are
    // skipped because DeleteThis marks an object, and a marked one may still be met in the walk.
    std::vector<NullCarcass*> Containers() {
        std::vector<NullCarcass*> found;
        LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
        while (LayerObject* member = walk.Next())
            if (auto* container = RTTI_cast<NullCarcass>(static_cast<BaseCarcass*>(member));
                container && !container->IsDeleted())
                found.push_back(container);
        return found;
    }

    CargoHooks hooks;
    RecordingCarrierHooks carrierHooks;
};

TEST_F(BigCarcassTest, AContainerTakesItsObjectsLookAndGivesItBack) {
    BaseModule* gun = MakeModule<SmallGunDouble>("gun", 3.0f);
    gun->SetMeshName("crate");
    gun->SetShortName("Laser");
    NullCarcass* container = Container(gun);
    EXPECT_STREQ("crate", container->GetMeshName().Text());
    EXPECT_STREQ("Laser", container->GetShortName().Text());
    EXPECT_EQ(3.0f, container->m_mass.Get());
    // The test has not called Register yet, so this one registration comes from SetObject itself.
    EXPECT_EQ(1, hooks.registrations);
    EXPECT_EQ(1, container->HasMarker());
    EXPECT_EQ(0, container->PostCommand(nullptr));

    // Full: nothing changes, not even the sign. Registering again lists it once and keeps its one sign.
    EXPECT_EQ(0, container->SetObject(MakeModule<SmallGunDouble>("other")));
    EXPECT_EQ(0, container->SetObject(nullptr));
    container->Register();
    EXPECT_EQ(1, hooks.registrations);
    EXPECT_EQ(1, container->HasMarker());
    container->RemoveMarker();
    EXPECT_EQ(0, container->HasMarker());
    EXPECT_EQ(gun, container->GetObject());

    // Taking the object hands it back to the caller and clears the container's mass and mesh.
    // Deleting the container afterwards therefore leaves the gun alive, whereas a container that
    // is still full deletes its object.
    EXPECT_EQ(gun, container->TakeObject());
    EXPECT_EQ(0.0f, container->m_mass.Get());
    EXPECT_EQ(nullptr, container->GetMesh());
    container->DeleteThis();
    EXPECT_EQ(0, gun->IsDeleted());
    EXPECT_EQ(0u, hooks.listed.size());
    auto* empty = new NullCarcass();
    EXPECT_EQ(nullptr, empty->TakeObject());
    empty->DeleteThis();
}

TEST_F(BigCarcassTest, AContainerKeepsAMeshOfTheSameNameAndDeletesWhatItHolds) {
    carrierHooks.markers = 0;
    BaseModule* first = MakeModule<SmallGunDouble>("gun");
    first->SetMeshName("crate");
    NullCarcass* container = Container(first);
    EXPECT_EQ(0, container->HasMarker());
    // The pointer is kept to prove identity: after the exchange the container must still have this
    // very mesh object, not a new one loaded under the same name.
    MeshObject* mesh = container->GetMesh();
    // Deleting the gun empties the container. Without this step SetObject would refuse the second
    // gun, because a full container takes nothing.
    first->DeleteThis();
    // The deleted object is let go; one of the same mesh keeps the mesh.
    BaseModule* second = MakeModule<SmallGunDouble>("gun");
    second->SetMeshName("crate");
    EXPECT_EQ(1, container->SetObject(second));
    EXPECT_EQ(mesh, container->GetMesh());
    // Without a mesh name the container falls back on "empty_mesh".
    NullCarcass* bare = Container(MakeModule<SmallGunDouble>("nameless"));
    EXPECT_STREQ("empty_mesh", bare->GetMeshName().Text());
    container->DeleteThis();
    EXPECT_EQ(1, second->IsDeleted());
}

TEST_F(BigCarcassTest, AContainerRoundTripsWithTheIdOfItsObject) {
    BaseModule* gun = MakeModule<SmallGunDouble>("gun");
    gun->SetMeshName("crate");
    NullCarcass* container = Container(gun);
    container->InitInstance();
    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, container));
    const std::vector<uint8_t> saved = Drain(stream);
    auto* loaded = static_cast<NullCarcass*>(LoadSaved(saved));
    ASSERT_NE(nullptr, loaded);
    // The loaded container points to the same live gun, not to a copy, since the stream names the
    // object by its id.
    EXPECT_EQ(gun, loaded->GetObject());
    EXPECT_EQ(1, hooks.IsNullCarcassRegistered(*loaded));
    MemoryStream again;
    ASSERT_EQ(1, Serializable::SaveObject(again, loaded));
    EXPECT_EQ(saved, Drain(again));
    // Both containers now refer to one gun. It is taken out first because deleting a full
    // container would delete the gun that the first container still holds.
    loaded->TakeObject();
    loaded->DeleteThis();
}

TEST_F(BigCarcassTest, CargoCapacityFollowsTheExpanders) {
    BigShip* ship = MakeBig<BigShip>();
    EXPECT_STREQ("ship_destroyed", ship->GetDestroyedMeshName().Text());
    Inventory* cargo = ship->GetCargo();
    EXPECT_EQ(100.0f, cargo->GetCapacityLimit());
    // A double of the expander's class with a 50% bonus.
    class Expander : public TestModule<47> {
    public:
        // The bonus is a percentage of the hull's own capacity: 100 plus 50% of 100 gives the 150
        // expected below.
        float GetCapacityBonus() const override { return 50.0f; }
    };
    auto* expander = MakeModule<Expander>("expander", 150.0f);
    ASSERT_EQ(1, ShipCarcass::AttachModule(expander, ship, "", 0, 0));
    EXPECT_EQ(150.0f, cargo->GetCapacity());
    // Without it the capacity would be 100: a mass of 100 is refused, a mass below it allowed.
    expander->SetMass(100.0f);
    EXPECT_EQ(0, ship->CanRemoveModule(expander));
    expander->SetMass(99.0f);
    EXPECT_EQ(1, ship->CanRemoveModule(expander));
    EXPECT_EQ(1, ship->CanRemoveModule(MakeModule<SmallGunDouble>()));
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, expander));
    EXPECT_EQ(100.0f, cargo->GetCapacity());
}

TEST_F(BigCarcassTest, ADyingBigHullSpillsItsCargo) {
    // The two ends of the share make the outcome certain: at 0 the gun and the ship both survive,
    // at 1 neither does. The trinket is deleted in both runs, being neither a module nor a hull.
    for (float lost : {0.0f, 1.0f}) {
        parameters->m_percentToExcludeInventory = lost;
        Station* station = MakeBig<Station>("station");
        Inventory* cargo = station->GetCargo();
        BaseModule* gun = shipHooks.CreateModule("gun");
        cargo->AddObject(gun, 3);
        Corvette* spare = MakeShip();
        cargo->AddObject(spare, 1);
        auto* trinket = new TrinketDouble();
        trinket->SetName("trinket");
        cargo->AddObject(trinket, 1);
        // The count is of entries, not of units: three guns, one ship and one trinket make 3, not
        // 5.
        ASSERT_EQ(3, cargo->GetTotalItemCount());
        EXPECT_EQ(0, spare->IsEnabled());

        station->OnDestroyed();
        EXPECT_EQ(0, cargo->GetTotalItemCount());
        EXPECT_EQ(1, trinket->IsDeleted());
        std::vector<NullCarcass*> containers = Containers();
        if (lost == 0.0f) {
            // The three guns share one entry and so leave in a single container. The ship needs
            // none, as it is put into space itself and enabled again.
            ASSERT_EQ(1u, containers.size());
            EXPECT_EQ(gun, containers[0]->GetObject());
            EXPECT_EQ(0, spare->IsDeleted());
            EXPECT_EQ(1, spare->IsEnabled());
            // The ship must come out at a distance of the station's size from its centre, in
            // whatever direction.
            const Vec3 offset = spare->GetPosition() - station->GetPosition();
            EXPECT_NEAR(station->GetSize(), std::sqrt(Vec3::LengthSquared(offset)), 1e-3f);
            // What was spilled is removed before the next run, which expects to find no container
            // at all.
            containers[0]->DeleteThis();
            spare->DeleteThis();
        } else {
            EXPECT_TRUE(containers.empty());
            EXPECT_EQ(1, gun->IsDeleted());
            EXPECT_EQ(1, spare->IsDeleted());
        }
        station->DeleteThis();
    }
}

// A big ship that burns once the player has no mothership shows the loss once while it burns out, whether
// or not it was the mothership; the burning mothership still named by the fleet counts as lost; nothing shows
// while another carrier is the mothership, and a station never shows it.
TEST_F(BigCarcassTest, ABigShipBurningWithoutAMothershipShowsTheLossOnce) {
    // Tells whom the fleet names as mothership once the explosion is running: the burning hull,
    // nobody, or the other carrier.
    enum class Afterwards { kStillNamed, kForgotten, kReplaced };
    const struct {
        bool mothership;
        Afterwards afterwards;
        size_t losses;
    } cases[] = {
        {true, Afterwards::kStillNamed, 1}, {true, Afterwards::kForgotten, 1},
        {true, Afterwards::kReplaced, 0},   {false, Afterwards::kForgotten, 1},
        {false, Afterwards::kReplaced, 0},
    };
    // Half a second of fire with no random addition keeps the burn short and of fixed length, so
    // it ends within the 30 frames that burnOut allows.
    WriteScript("burn.esc", "fire_time_lenght = 0.5\nfire_time_rand_time_add = 0\nfire_flame_count = 0\n");
    // Runs frames until the hull deletes itself at the end of its explosion. The limit turns a
    // hull that never finishes into a failed check instead of an endless loop.
    const auto burnOut = [&](BigCarcass* hull) {
        for (int frame = 0; frame < 30 && !hull->IsDeleted(); ++frame) Frame();
        EXPECT_EQ(1, hull->IsDeleted());
    };
    for (const auto& c : cases) {
        // The trace number names the failing case: the units give the Afterwards value and 10 is
        // added when the hull was not the mothership, so 11 is another hull with the mothership
        // forgotten.
        SCOPED_TRACE(static_cast<int>(c.afterwards) + (c.mothership ? 0 : 10));
        hooks.losses.clear();
        BigShip* hull = MakeBig<BigShip>();
        BigShip* other = MakeBig<BigShip>();
        hooks.mothership = c.mothership ? hull : other;
        hull->m_explosionScript.Set(String("burn.esc"));
        // The damage of 5000 exceeds the 1000 hit points from MakeBig, so one blow starts the
        // explosion.
        hull->ApplyDamage(5000.0f, 1, Vec3::AxisZ, nullptr, nullptr);
        ASSERT_EQ(1, hull->IsExplosionRunning());
        // The mothership changes after the blow and before the frames run. The expected counts
        // thus show that the loss is judged while the hull burns, not when it is hit.
        hooks.mothership = c.afterwards == Afterwards::kStillNamed ? hull
                           : c.afterwards == Afterwards::kReplaced ? other
                                                                   : nullptr;
        burnOut(hull);
        EXPECT_EQ(c.losses, hooks.losses.size());
        if (c.losses) {
            EXPECT_EQ(hull, hooks.losses.front());
        }
        other->DeleteThis();
        hooks.mothership = nullptr;
    }
    // No mothership is named at this point, the very state in which a big ship reports a loss. The
    // station's silence therefore comes from its type.
    hooks.losses.clear();
    Station* station = MakeBig<Station>("station");
    station->m_explosionScript.Set(String("burn.esc"));
    station->ApplyDamage(5000.0f, 1, Vec3::AxisZ, nullptr, nullptr);
    ASSERT_EQ(1, station->IsExplosionRunning());
    burnOut(station);
    EXPECT_TRUE(hooks.losses.empty());
}

TEST_F(BigCarcassTest, ADeletedBigHullTakesItsCargoAlong) {
    Station* station = MakeBig<Station>("station");
    BaseModule* gun = shipHooks.CreateModule("gun");
    station->GetCargo()->AddObject(gun, 1);
    // DeleteThis marks the station and leaves the object readable, which the checks after it rely
    // on. The hold goes at once and its contents are deleted with it.
    station->DeleteThis();
    EXPECT_EQ(1, gun->IsDeleted());
    EXPECT_EQ(nullptr, station->GetCargo());
}

TEST_F(BigCarcassTest, HangarSlotsTakeShipsUntilTheyAreFull) {
    // Every slot is made when the hull is read: more than any carrier has are capped, and the hull is kept.
    EXPECT_EQ(1008, MakeBig<BigShip>("ship", 1000, 0)->GetHangar().GetSlotCapacity());
    // The value 2000000000 still fits a signed 32-bit integer, so it is the limit that is tested
    // here and not a failed number conversion.
    auto* huge = new BigShip();
    XML::XMLDocument document;
    document.Parse(
        "<BigShip><BigShipHangar><hangar_count>3</hangar_count><max_hangar_count>2000000000</"
        "max_hangar_count>"
        "</BigShipHangar></BigShip>");
    EXPECT_EQ(1, huge->GetHangar().LoadFromXML(document.NextChildElement(nullptr)));
    EXPECT_EQ(1008, huge->GetHangar().GetSlotCapacity());
    EXPECT_EQ(3, huge->GetHangar().GetSlotCount());
    EXPECT_NE(
        std::string::npos,
        log.Text().find("BigShipHangar: <max_hangar_count> 2000000000 is above 1000; 1000 slots are made"));
    huge->DeleteThis();

    BigShip* empty = MakeBig<BigShip>();
    EXPECT_EQ(0, empty->GetHangar().HasFreeSlot());
    EXPECT_EQ(0, empty->GetHangar().PlaceShip(0, MakeShip(), 1));

    // Room exists for 16 ships, but the hangar count of 2 decides what can be used: slots 0 and 1
    // take ships and slot 2 is refused.
    BigShip* carrier = MakeBig<BigShip>("ship", 3, 2);
    BigShipHangar& hangar = carrier->GetHangar();
    EXPECT_EQ(16, hangar.GetSlotCapacity());
    auto* pilot = new PilotDouble();
    Corvette* piloted = MakeShip();
    piloted->SetPilot(pilot);
    piloted->SetName("piloted");
    Corvette* pilotless = MakeShip();
    ASSERT_EQ(1, hangar.PlaceShip(0, piloted, 1));
    EXPECT_EQ(0, hangar.PlaceShip(0, pilotless, 1));
    // Slot 1 is free, yet the call fails because the ship is already docked in slot 0. A ship may
    // stand in one slot at a time.
    EXPECT_EQ(0, hangar.PlaceShip(1, piloted, 1));
    EXPECT_EQ(0, hangar.PlaceShip(2, pilotless, 1));
    EXPECT_EQ(1, hangar.HasShipNamed(InternedString("piloted")));
    // A free slot takes the ship without touching the docked one.
    ASSERT_EQ(1, hangar.ReplacePilotlessShip(pilotless, 1));
    EXPECT_EQ(pilotless, hangar.GetShip(1));
    EXPECT_EQ(0, hangar.HasFreeSlot());

    // Full: the pilotless ship makes room only when the mothership has a hold for it.
    Corvette* newcomer = MakeShip();
    EXPECT_EQ(0, hangar.ReplacePilotlessShip(newcomer, 1));
    EXPECT_EQ(pilotless, hangar.GetShip(1));
    Inventory hold;
    hooks.mothershipHold = &hold;
    ASSERT_EQ(1, hangar.ReplacePilotlessShip(newcomer, 1));
    EXPECT_EQ(newcomer, hangar.GetShip(1));
    EXPECT_EQ(pilotless, hold.GetItemAt(0)->GetObject());
    newcomer->SetPilot(new PilotDouble());
    // Both slots now hold ships with pilots. Such ships are not displaced, so the exchange fails
    // even though the mothership has a hold.
    EXPECT_EQ(0, hangar.ReplacePilotlessShip(MakeShip(), 1));

    // A ship taken out no longer belongs to the carrier. That is why it outlives the carrier
    // below, while the newcomer, still docked, is deleted along with it.
    EXPECT_EQ(piloted, hangar.TakeShip(0));
    EXPECT_EQ(-1, hangar.FindShip(piloted));
    EXPECT_EQ(1, hangar.FindShip(newcomer));
    carrier->DeleteThis();
    EXPECT_EQ(1, newcomer->IsDeleted());
    EXPECT_EQ(0, piloted->IsDeleted());
}

TEST_F(BigCarcassTest, ALaunchedShipLeavesItsSlotForTheHangarsLaunchList) {
    BigShip* carrier = MakeBig<BigShip>("ship", 2, 2);
    Corvette* ship = MakeShip();
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(0, ship, 1));
    EXPECT_EQ(0, carrier->GetHangar().LaunchShip(0)) << "no pilot";
    ship->SetPilot(new PilotDouble());
    EXPECT_EQ(0, carrier->GetHangar().LaunchShip(1)) << "an empty slot";
    // The slot is emptied as soon as the launch is accepted. From then on the ship waits in the
    // launch list of the hangar's implementation, so it is never in both places.
    ASSERT_EQ(1, carrier->GetHangar().LaunchShip(0));
    EXPECT_EQ(nullptr, carrier->GetHangar().GetShip(0));
    EXPECT_EQ(std::vector<GameObject*>{ship}, carrier->GetHangar().GetImplementation()->GetLaunchList());
}

TEST_F(BigCarcassTest, ADockedShipIsReArmedFromTheCarriersCargo) {
    BigShip* carrier = MakeBig<BigShip>("ship", 2, 2);
    carrier->SetPilot(new PilotDouble());
    // All launchers share a name and a capacity of 8 and differ in the rockets loaded, which lets
    // the one in the hold supply the one on the ship.
    auto make = [&](int32_t rockets) {
        auto* launcher = MakeModule<LauncherDouble>("launcher");
        launcher->capacity = 8;
        launcher->rockets = rockets;
        return launcher;
    };
    carrier->GetCargo()->AddObject(make(8), 1);
    Corvette* ship = MakeShip();
    LauncherDouble* fitted = make(2);
    ASSERT_EQ(1, ShipCarcass::AttachModule(fitted, ship, "R1", 1, 0));
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(0, ship, 0));
    // The fitted launcher arrives with 2 of 8 rockets and is filled up by 6 when the ship docks.
    // It stays the same object on its mount.
    EXPECT_EQ(8, fitted->rockets);
    EXPECT_EQ(2, carrier->GetCargo()->GetItemAt(0)->GetCount());

    // Nothing left in the hold: an empty launcher comes off.
    carrier->GetCargo()->RemoveObject(fitted, 2);
    Corvette* other = MakeShip();
    LauncherDouble* dry = make(0);
    ASSERT_EQ(1, ShipCarcass::AttachModule(dry, other, "R1", 1, 0));
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(1, other, 1));
    EXPECT_EQ(nullptr, dry->GetAttachInfo());
    EXPECT_EQ(1, dry->IsDeleted());
}

TEST_F(BigCarcassTest, ACarrierRoundTripsWithItsCargoAndDockedShips) {
    // The gun in the cargo is created again from its class id when the carrier is loaded, and that
    // needs a creator registered for the id.
    ClassRegistry::RegisterCreator(SmallGunDouble::kClassID, &CreateGameObject<SmallGunDouble>);
    BigShip* carrier = MakeBig<BigShip>("ship", 4, 3);
    carrier->GetCargo()->AddObject(shipHooks.CreateModule("gun"), 2);
    Corvette* docked = MakeShip();
    docked->SetPilot(new PilotDouble());
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(1, docked, 1));

    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, carrier));
    const std::vector<uint8_t> saved = Drain(stream);
    auto* loaded = static_cast<BigShip*>(LoadSaved(saved));
    ASSERT_NE(nullptr, loaded);
    // The docked ship is the same live object, bound again through its id rather than copied.
    EXPECT_EQ(docked, loaded->GetHangar().GetShip(1));
    EXPECT_EQ(3, loaded->GetHangar().GetSlotCount());
    EXPECT_EQ(2, loaded->GetCargo()->GetItemAt(0)->GetCount());
    EXPECT_EQ(100.0f, loaded->GetCargo()->GetCapacityLimit());
    MemoryStream again;
    ASSERT_EQ(1, Serializable::SaveObject(again, loaded));
    // Saving the loaded carrier must give the same bytes, which also catches a saved field that
    // loading drops and that no check above looks at.
    EXPECT_EQ(saved, Drain(again));

    // The short form keeps a pilotless docked ship whole and the cargo by name.
    Corvette* spare = MakeShip();
    ASSERT_EQ(1, carrier->GetHangar().PlaceShip(2, spare, 1));
    MemoryStream small;
    ASSERT_EQ(1, carrier->MinimalSaveState(small));
    const std::vector<uint8_t> minimal = Drain(small);
    // The new carrier starts with no usable slot, so the count of 3 checked below can have come
    // from the stream alone.
    BigShip* restored = MakeBig<BigShip>("ship", 4, 0);
    MemoryStream minimalCopy;
    Fill(minimalCopy, minimal);
    // The pilotless ship is made by name: a corvette again.
    struct : CargoHooks {
        // Keeps the ship it makes, so that the test can compare it with the one found in slot 2.
        BaseCarcass* CreateCarcass(const char*) override { return made = maker(); }
        // MakeShip belongs to the fixture, which this local type cannot reach, so the call is
        // handed in as a function.
        std::function<Corvette*()> maker;
        BaseCarcass* made = nullptr;
    } restoring;
    restoring.maker = [&] { return MakeShip(); };
    WorldHooks::Install(&restoring);
    ASSERT_EQ(1, LoadBinding([&] { return restored->MinimalLoadState(minimalCopy); }));
    EXPECT_EQ(docked, restored->GetHangar().GetShip(1));
    EXPECT_EQ(3, restored->GetHangar().GetSlotCount());
    EXPECT_EQ(restoring.made, restored->GetHangar().GetShip(2));
    EXPECT_EQ(2, restored->GetCargo()->GetItemAt(0)->GetCount());
    // The fixture's hooks are put back before the local restoring object is destroyed, or the
    // world would keep a pointer to it.
    WorldHooks::Install(&hooks);
}

TEST_F(BigCarcassTest, ATradeStationFindsItsDockingPointsOnItsMesh) {
    TradeStation* station = MakeBig<TradeStation>("station");
    // The mesh has its points at z 5 and z 10. With the station moved to x 10 they must be found
    // at (10, 0, 5) and (10, 0, 10), so the position is added to the mesh's own coordinates.
    station->SetPosition({10.0f, 0.0f, 0.0f}, 1);
    Vec3 dock, preDock;
    station->GetDockPosPoint(dock);
    station->GetPreDockPosPoint(preDock);
    EXPECT_EQ(0, station->ArePointsStale());
    EXPECT_NEAR(10.0f, dock.x, 1e-4f);
    EXPECT_NEAR(5.0f, dock.z, 1e-4f);
    EXPECT_NEAR(10.0f, preDock.z, 1e-4f);

    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, station));
    const std::vector<uint8_t> saved = Drain(stream);
    auto* loaded = static_cast<TradeStation*>(LoadSaved(saved));
    ASSERT_NE(nullptr, loaded);
    MemoryStream again;
    ASSERT_EQ(1, Serializable::SaveObject(again, loaded));
    EXPECT_EQ(saved, Drain(again));

    // Without the points both stay at the mesh's position, and they are not looked for again.
    TradeStation* bare = MakeBig<TradeStation>("ship");
    bare->SetPosition({0.0f, 7.0f, 0.0f}, 1);
    // The failed search returns 0 but still clears the stale flag; otherwise a mesh without points
    // would be searched again on each request.
    EXPECT_EQ(0, bare->LoadDockPoints());
    bare->GetDockPosPoint(dock);
    EXPECT_NEAR(7.0f, dock.y, 1e-4f);
    EXPECT_EQ(0, bare->ArePointsStale());
}

}  // namespace
