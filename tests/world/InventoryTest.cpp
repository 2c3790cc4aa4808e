// Inventories: stacks by name, rocket stacks counted in rockets, the order by class and attach type, the
// filter, bare hulls with their modules in stacks of their own, rescue pods, and the three saved forms.
#include <gtest/gtest.h>

#include <vector>

#include "HangarFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "world/Inventory.h"
#include "world/NullCarcass.h"

namespace {

using GameModules::Inventory;
using GameModules::InventoryItem;

// A rescue pod and the pilot it carries.
class PodDouble : public BaseModule, public PodPassenger {
public:
    static constexpr int32_t kClassID = 49;
    const int32_t* GetClassID() const override { return &ClassIdStorage<kClassID>::value; }
    PodPassenger* GetPodPassenger() override { return this; }
    GameObject* GetPilot() const override { return pilot.Read(); }
    void ClearPilot() override { pilot.Release(); }
    const String& GetPilotName() const override { return pilotName; }
    const String& GetPilotCallsign() const override { return callsign; }
    void SetPilotNames(const String& name, const String& sign) override {
        pilotName = name;
        callsign = sign;
    }

    GamePointer pilot;
    String pilotName;
    String callsign;
};

class InventoryPilot : public GameObject {};

class InventoryHooks : public ShipHooks {
public:
    AbstractModule* CreateModuleOrCarcass(const char* name) override { return CreateModule(name); }
};

// Only the one pilot is of the player's side.
class SideHooks : public RecordingCarrierHooks {
public:
    int32_t IsPlayerSide(GameObject& pilot) override { return &pilot == playerPilot ? 1 : 0; }

    GameObject* playerPilot = nullptr;
};

class InventoryTest : public ShipFixture {
protected:
    void SetUp() override {
        ShipFixture::SetUp();
        WorldHooks::Install(&hooks);
        CarrierHooks::Install(&carrier);
        // Launchers of eight rockets, full when made.
        hooks.moduleSource = [this](const char* name) -> BaseModule* {
            const std::string text(name ? name : "");
            if (text.rfind("launcher", 0) == 0) {
                auto* launcher = new LauncherDouble();
                launcher->capacity = launcherCapacity;
                launcher->rockets = launcherCapacity;
                return ShipHooks::Make(launcher, text);
            }
            if (text.rfind("gun", 0) == 0) return ShipHooks::Make(new SmallGunDouble(), text);
            if (text.rfind("system", 0) == 0) return ShipHooks::Make(new SystemDouble(), text);
            if (text.rfind("pod", 0) == 0) return ShipHooks::Make(new PodDouble(), text);
            return nullptr;
        };
    }

    void TearDown() override {
        CarrierHooks::Install(nullptr);
        ShipFixture::TearDown();
    }

    LauncherDouble* Launcher(int32_t rockets) {
        auto* launcher = static_cast<LauncherDouble*>(hooks.CreateModule("launcher"));
        launcher->rockets = rockets;
        return launcher;
    }

    InventoryHooks hooks;
    SideHooks carrier;
    int32_t launcherCapacity = 8;
};

TEST_F(InventoryTest, ModulesOfOneNameStackOnTheFirstOfThem) {
    Inventory cargo;
    std::vector<BaseModule*> lasers;
    for (int i = 0; i < 3; ++i) {
        lasers.push_back(hooks.CreateModule("gun_laser"));
        ASSERT_EQ(1, cargo.AddObject(lasers.back(), 1));
    }
    ASSERT_EQ(1, cargo.GetTotalItemCount());
    EXPECT_EQ(3, cargo.GetItemAt(0)->GetCount());
    EXPECT_EQ(lasers[0], cargo.GetItemAt(0)->GetObject());
    EXPECT_EQ(0, lasers[0]->IsDeleted());
    EXPECT_EQ(1, lasers[1]->IsDeleted());
    EXPECT_EQ(1, lasers[2]->IsDeleted());
    EXPECT_EQ(0, cargo.AddObject(nullptr, 1));
    EXPECT_EQ(0, cargo.AddObject(hooks.CreateModule("gun_laser"), 0));

    // Taking one makes a new laser; the last one out is the stack's own and the stack goes.
    AbstractModule* first = cargo.RemoveModuleWithName("GUN_LASER");
    ASSERT_NE(nullptr, first);
    EXPECT_NE(lasers[0], first);
    EXPECT_EQ(2, cargo.GetItemAt(0)->GetCount());
    EXPECT_EQ(lasers[0], cargo.TakeObject(lasers[0], 2));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
    EXPECT_EQ(nullptr, cargo.RemoveModuleWithName("gun_laser"));
    EXPECT_NE(std::string::npos,
              log.Text().find("Inventory::RemoveModuleWithName: module with name 'gun_laser' not found!"));
}

TEST_F(InventoryTest, LauncherStacksCountRockets) {
    Inventory cargo;
    // 5 rockets and one more full launcher of 8.
    ASSERT_EQ(1, cargo.AddObject(Launcher(5), 2));
    ASSERT_EQ(1, cargo.GetTotalItemCount());
    InventoryItem* stack = cargo.GetItemAt(0);
    EXPECT_EQ(13, stack->GetCount());
    AbstractModule* own = stack->GetObject();

    // One launcher out is a full new one; then the last five go with the stack's own launcher.
    auto* full = static_cast<LauncherDouble*>(cargo.TakeObjectFromItem(stack, 1));
    ASSERT_NE(nullptr, full);
    EXPECT_NE(own, full);
    EXPECT_EQ(8, full->rockets);
    EXPECT_EQ(5, stack->GetCount());
    EXPECT_EQ(own, cargo.TakeObjectFromItem(stack, 1));
    EXPECT_EQ(5, static_cast<LauncherDouble*>(own)->rockets);
    EXPECT_EQ(0, cargo.GetTotalItemCount());

    // 20 rockets: two full launchers by name and the rest in the given one, all in one stack.
    LauncherDouble* given = Launcher(1);
    ASSERT_EQ(1, cargo.AddRockets(given, 20));
    ASSERT_EQ(1, cargo.GetTotalItemCount());
    EXPECT_EQ(20, cargo.GetItemAt(0)->GetCount());
    EXPECT_EQ(1, given->IsDeleted());
    // Rockets removed from the stack; the last one takes the launcher with it.
    EXPECT_EQ(15, cargo.RemoveRocketsWithName("launcher", 15));
    EXPECT_EQ(5, cargo.RemoveObject(cargo.GetItemAt(0)->GetObject(), 9));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
    EXPECT_EQ(0, cargo.AddRocketsWithName("gun", 4));
}

// A rocket count from the data or a script times a magazine, or added to a stack, that passes the 32-bit
// range stops at its end, with a line naming the call and the module: a magazine of 2147483647 taken three
// times, and a thousand million launchers of eight; taking as many out hands the whole stack over.
TEST_F(InventoryTest, RocketCountsPastTheRangeStopAtItsEnd) {
    const struct {
        int32_t capacity;
        int32_t launchers;
        const char* said;
    } cases[] = {
        {INT32_MAX, 3,
         "(ERROR) Inventory::AddModuleWithName('launcher'): the count: 3 times 2147483647 make 6442450941, "
         "outside the 32-bit integers; 2147483647 is taken\n"},
        {8, 1000000000,
         "(ERROR) Inventory::AddModuleWithName('launcher'): the count: 1000000000 times 8 make 8000000000, "
         "outside the 32-bit integers; 2147483647 is taken\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        launcherCapacity = c.capacity;
        Inventory cargo;
        ASSERT_EQ(1, cargo.AddModuleWithName("launcher", c.launchers));
        InventoryItem* stack = cargo.GetItemAt(0);
        ASSERT_NE(nullptr, stack);
        EXPECT_EQ(INT32_MAX, stack->GetCount());
        EXPECT_NE(std::string::npos, log.Text().find(c.said)) << log.Text();
        ASSERT_EQ(1, cargo.AddObject(Launcher(1), c.launchers));
        EXPECT_EQ(INT32_MAX, stack->GetCount());
        AbstractModule* own = stack->GetObject();
        EXPECT_EQ(own, cargo.TakeObjectFromItem(stack, c.launchers));
        EXPECT_EQ(0, cargo.GetTotalItemCount());
        own->DeleteThis();
    }
    // The launchers added to each full stack stopped at the end too, once a case.
    const std::string added = "(ERROR) InventoryItem::AddCount('launcher'): the count: 2147483647 and ";
    const std::string text = log.Text();
    size_t said = 0;
    for (size_t at = text.find(added); at != std::string::npos; at = text.find(added, at + 1)) ++said;
    EXPECT_EQ(2u, said) << text;
}

// A stack handed out whole leaves its launcher the rockets it counted, kept between 0 and the magazine on
// whichever side of 0 the magazine lies: a negative size read from data leaves the launcher empty.
TEST_F(InventoryTest, AStackHandedOutWholeKeepsItsRocketsWithinTheMagazine) {
    const struct { int32_t capacity, rockets, left; } cases[] = {{8, 5, 5}, {8, 12, 8}, {-3, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity * 100 + c.rockets);
        launcherCapacity = c.capacity;
        Inventory cargo;
        LauncherDouble* launcher = Launcher(c.rockets);
        ASSERT_EQ(1, cargo.AddObject(launcher, 1));
        ASSERT_EQ(1, cargo.GetTotalItemCount());
        EXPECT_EQ(launcher, cargo.TakeStack(cargo.GetItemAt(0)));
        EXPECT_EQ(c.left, launcher->rockets);
        launcher->DeleteThis();
    }
}

TEST_F(InventoryTest, ALauncherThatHoldsNoRocketsIsRefused) {
    launcherCapacity = 0;
    Inventory cargo;
    LauncherDouble* empty = Launcher(0);
    EXPECT_EQ(0, cargo.AddRockets(empty, 20));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
    EXPECT_NE(std::string::npos, log.Text().find("the launcher holds no rockets"));
    empty->DeleteThis();
}

TEST_F(InventoryTest, ItemsRunByClassAndTheFilterChoosesWhatIsSeen) {
    Inventory cargo;
    auto system = [&](const char* name, int32_t attachType) {
        BaseModule* module = hooks.CreateModule(name);
        module->SetAttachType(attachType);
        return module;
    };
    cargo.AddObject(Launcher(8), 1);
    cargo.AddObject(system("system_b", BaseModule::ONLY_BIGSHIP), 1);
    cargo.AddObject(hooks.CreateModule("gun"), 1);
    cargo.AddObject(system("system_a", BaseModule::ALL_SHIPS), 1);
    cargo.AddObject(system("system_c", BaseModule::ONLY_BIGSHIP), 1);
    cargo.AddObject(hooks.CreateModule("pod"), 1);
    const char* order[] = {"gun", "launcher", "system_a", "system_b", "system_c", "pod"};
    ASSERT_EQ(6, cargo.GetTotalItemCount());
    for (int32_t i = 0; i < 6; ++i) EXPECT_STREQ(order[i], cargo.GetItemAt(i)->GetObject()->GetNameText());

    struct Case {
        int32_t filter;
        int32_t count;
        const char* first;
    } cases[] = {{0, 6, "gun"},      {2, 1, "gun"}, {3, 1, "launcher"},
                 {4, 3, "system_a"}, {5, 1, "pod"}, {7, 0, ""}};
    for (const Case& c : cases) {
        cargo.SetFilter(c.filter);
        EXPECT_EQ(c.count, cargo.GetItemCount()) << c.filter;
        Inventory::Iterator walk = cargo.GetIterator();
        EXPECT_STREQ(c.first, walk.AtEnd() ? "" : walk.GetItem()->GetObject()->GetNameText()) << c.filter;
    }
    // An item whose object was deleted elsewhere passes no filter.
    cargo.SetFilter(0);
    cargo.GetItemAt(0)->GetObject()->DeleteThis();
    EXPECT_EQ(5, cargo.GetItemCount());
    EXPECT_STREQ("launcher", cargo.GetIterator().GetItem()->GetObject()->GetNameText());
}

TEST_F(InventoryTest, AShipEntersBareWithItsModulesStackedApart) {
    Inventory cargo;
    cargo.AddObject(hooks.CreateModule("gun"), 2);
    Corvette* ship = MakeShip();
    InventoryPilot* pilot = new InventoryPilot();
    ship->SetPilot(pilot);
    ASSERT_EQ(1, ShipCarcass::AttachModule(hooks.CreateModule("gun"), ship, "S1", 1, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(hooks.CreateModule("gun"), ship, "S2", 1, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(hooks.CreateModule("system_x"), ship, "", 1, 0));
    LauncherDouble* empty = Launcher(0);
    ASSERT_EQ(1, ShipCarcass::AttachModule(empty, ship, "R1", 1, 0));

    ASSERT_EQ(1, cargo.AddObject(ship, 1));
    EXPECT_EQ(nullptr, ship->GetPilot());
    EXPECT_EQ(0, ship->IsEnabled());
    // The guns joined the stack already there; the launcher without rockets is gone.
    ASSERT_EQ(3, cargo.GetTotalItemCount());
    EXPECT_EQ(ship, cargo.GetItemAt(0)->GetObject());
    EXPECT_EQ(4, cargo.GetItemAt(1)->GetCount());
    EXPECT_STREQ("system_x", cargo.GetItemAt(2)->GetObject()->GetNameText());
    EXPECT_EQ(1, empty->IsDeleted());

    // A second ship of the name only raises the count: it does not stay behind in the world.
    Corvette* second = MakeShip();
    ASSERT_EQ(1, cargo.PlaceCarcass(second, 1));
    EXPECT_EQ(2, cargo.GetItemAt(0)->GetCount());
    EXPECT_EQ(1, second->IsDeleted());
    EXPECT_EQ(0, ship->IsDeleted());
    pilot->DeleteThis();
}

TEST_F(InventoryTest, PodsOfThePlayersPilotsBringThemHomeOthersStackByPilot) {
    Inventory cargo;
    InventoryPilot* ours = new InventoryPilot();
    InventoryPilot* theirs = new InventoryPilot();
    theirs->SetName("enemy_ace");
    carrier.playerPilot = ours;
    auto* homecoming = static_cast<PodDouble*>(hooks.CreateModule("pod"));
    homecoming->pilot.Set(ours);
    ASSERT_EQ(1, cargo.AddObject(homecoming, 1));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
    EXPECT_EQ(1, homecoming->IsDeleted());
    EXPECT_EQ(nullptr, homecoming->GetPilot());
    EXPECT_EQ(1, carrier.inBase[ours]);
    EXPECT_EQ(std::vector<std::string>{"docked role"}, carrier.events);

    auto* captured = static_cast<PodDouble*>(hooks.CreateModule("pod"));
    captured->pilot.Set(theirs);
    auto* again = static_cast<PodDouble*>(hooks.CreateModule("pod"));
    again->pilot.Set(theirs);
    ASSERT_EQ(1, cargo.AddObject(captured, 1));
    ASSERT_EQ(1, cargo.AddObject(again, 1));
    ASSERT_EQ(1, cargo.GetTotalItemCount());
    EXPECT_EQ(2, cargo.GetItemAt(0)->GetCount());
    EXPECT_EQ(1, again->IsDeleted());
    captured->ClearPilot();
    again->ClearPilot();
    ours->DeleteThis();
    theirs->DeleteThis();
}

TEST_F(InventoryTest, AFloatingContainerIsPickedUpAndGoes) {
    Inventory cargo;
    BaseModule* gun = hooks.CreateModule("gun");
    auto* container = new NullCarcass();
    ASSERT_EQ(1, container->SetObject(gun));
    ASSERT_EQ(1, cargo.PickUpNullCarcass(container));
    EXPECT_EQ(1, container->IsDeleted());
    EXPECT_EQ(0, gun->IsDeleted());
    EXPECT_EQ(gun, cargo.GetItemAt(0)->GetObject());
    EXPECT_EQ(0, cargo.PickUpNullCarcass(nullptr));
}

TEST_F(InventoryTest, EveryFormRoundTripsByteForByte) {
    ClassRegistry::RegisterCreator(SmallGunDouble::kClassID, &CreateGameObject<SmallGunDouble>);
    ClassRegistry::RegisterCreator(LauncherDouble::kClassID, &CreateGameObject<LauncherDouble>);
    ClassRegistry::RegisterCreator(PodDouble::kClassID, &CreateGameObject<PodDouble>);
    Inventory cargo;
    cargo.AddObject(hooks.CreateModule("gun"), 3);
    cargo.AddObject(Launcher(5), 2);
    auto* pod = static_cast<PodDouble*>(hooks.CreateModule("pod"));
    pod->SetPilotNames(String("pilot_7"), String("Seven"));
    cargo.AddObject(pod, 1);
    cargo.SetFilter(4);

    for (int32_t withObjects : {0, 1}) {
        MemoryStream first;
        ASSERT_EQ(1, cargo.Save(first, withObjects));
        const std::vector<uint8_t> saved = Drain(first);
        MemoryStream copy;
        Fill(copy, saved);
        Inventory loaded;
        ASSERT_EQ(1, LoadBinding([&] { return loaded.Load(copy, withObjects); }));
        EXPECT_EQ(4, loaded.GetFilter());
        ASSERT_EQ(3, loaded.GetTotalItemCount());
        EXPECT_EQ(13, loaded.GetItemAt(1)->GetCount());
        MemoryStream again;
        ASSERT_EQ(1, loaded.Save(again, withObjects));
        EXPECT_EQ(saved, Drain(again)) << withObjects;
    }

    MemoryStream minimal;
    ASSERT_EQ(1, cargo.MinimalSaveState(minimal));
    std::vector<uint8_t> saved = Drain(minimal);
    MemoryStream copy;
    Fill(copy, saved);
    Inventory restored;
    ASSERT_EQ(1, restored.MinimalLoadState(copy));
    ASSERT_EQ(3, restored.GetTotalItemCount());
    auto* restoredPod = static_cast<PodDouble*>(restored.GetItemAt(2)->GetObject());
    EXPECT_STREQ("Seven", restoredPod->GetPilotCallsign().Text());
    MemoryStream again;
    ASSERT_EQ(1, restored.MinimalSaveState(again));
    EXPECT_EQ(saved, Drain(again));

    // A stack whose object went elsewhere has no short form: the count says so and the rest still reads.
    restored.GetItemAt(0)->GetObject()->DeleteThis();
    MemoryStream fewer;
    ASSERT_EQ(1, restored.MinimalSaveState(fewer));
    Inventory reread;
    ASSERT_EQ(1, reread.MinimalLoadState(fewer));
    ASSERT_EQ(2, reread.GetTotalItemCount());
    EXPECT_EQ(13, reread.GetItemAt(0)->GetCount());
    EXPECT_EQ(0, fewer.GetSize());
}

TEST_F(InventoryTest, ADamagedStreamEndsTheLoadWithoutMakingItsCount) {
    MemoryStream stream;
    WriteInt32(stream, 0);           // filter
    WriteInt32(stream, 0x7fffffff);  // items
    Inventory cargo;
    EXPECT_EQ(0, cargo.Load(stream, 1));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
    MemoryStream minimal;
    WriteInt32(minimal, 0);
    WriteInt32(minimal, 0x7fffffff);
    EXPECT_EQ(1, cargo.MinimalLoadState(minimal));
    EXPECT_EQ(0, cargo.GetTotalItemCount());
}

}  // namespace
