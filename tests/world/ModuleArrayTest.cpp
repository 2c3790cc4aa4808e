// Module arrays: which modules an array takes and where they sit, capacity changes, removal and mass, the
// class walks, and the full and short forms.
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "core/MemoryStream.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"

namespace {

using ModuleArrayTest = ShipFixture;

TEST_F(ModuleArrayTest, AnArrayTakesModulesOfItsClassWhileAPlaceIsFree) {
    Corvette* ship = MakeShip();
    struct Case {
        int32_t arrayClass;
        BaseModule* module;
        int32_t accepted;
    } cases[] = {
        {16, MakeModule<LauncherDouble>(), 0},  // guns refuse a launcher
        {16, MakeModule<SmallGunDouble>(), 1},
        {31, MakeModule<ShieldDouble>(), 1},  // a shield is a system module
        {31, nullptr, 0},
    };
    for (const Case& c : cases) {
        // A new, empty array of one place for each case, so a refusal here comes from the module
        // and not from a lack of room. CanAccept attaches nothing, so the array has no module to
        // delete when it goes.
        ModuleArray array(c.arrayClass, 1, ship);
        EXPECT_EQ(c.accepted, array.CanAccept(c.module)) << c.arrayClass;
    }
    ModuleArray guns(16, 1, ship);
    SmallGunDouble* gun = MakeModule<SmallGunDouble>();
    EXPECT_EQ(1, guns.AttachModule(gun, "", 0));
    EXPECT_EQ(0, guns.AttachModule(gun, "", 0));                 // the same module twice
    EXPECT_EQ(0, guns.CanAccept(MakeModule<SmallGunDouble>()));  // full
}

TEST_F(ModuleArrayTest, APlaceIsFoundByItsNameAndTakenOnce) {
    Corvette* ship = MakeShip(3, 0, 0, 0);
    ModuleArray& guns = *ship->GetModuleArray(ShipCarcass::kSmallGuns);
    SmallGunDouble* first = MakeModule<SmallGunDouble>("a");
    // Spaces around the name are dropped and its case is ignored: "  s2 " finds the place S2.
    ASSERT_EQ(1, guns.AttachModule(first, "  s2 ", 0));
    ASSERT_NE(nullptr, first->GetAttachInfo());
    EXPECT_STREQ("S2", first->GetAttachInfo()->GetRefPoint()->m_name.Text());
    // The named place is taken now; an empty name takes the first free one; then none is left.
    EXPECT_EQ(0, guns.AttachModule(MakeModule<SmallGunDouble>("b"), "S2", 0));
    SmallGunDouble* second = MakeModule<SmallGunDouble>("c");
    ASSERT_EQ(1, guns.AttachModule(second, "", 0));
    EXPECT_STREQ("S1", second->GetAttachInfo()->GetRefPoint()->m_name.Text());
    EXPECT_EQ(0, guns.AttachModule(MakeModule<SmallGunDouble>("d"), "", 0));

    // A module of no slot kind needs no place.
    ModuleArray any(14, 1, ship);
    // It still gets an attach record, but one whose reference point is null, so code that walks
    // the records has to check for that.
    auto* quest = MakeModule<TestModule<48>>();
    EXPECT_EQ(1, any.AttachModule(quest, "", 0));
    EXPECT_EQ(nullptr, quest->GetAttachInfo()->GetRefPoint());
}

TEST_F(ModuleArrayTest, OwnMeshesHangAtTheirPlaceAndGoWithTheRecord) {
    Corvette* ship = MakeShip(0, 0, 0, 0);
    ModuleArray big(17, 1, ship);
    BigGunDouble* gun = MakeModule<BigGunDouble>();
    // Both settings have to be made before attaching, because the mesh is already expected to
    // exist and hang on the ship's mesh when AttachModule returns.
    gun->ownMesh = 1;
    gun->SetMeshName("barrel");
    ASSERT_EQ(1, big.AttachModule(gun, "", 0));
    MeshObject* mesh = gun->GetAttachInfo()->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(ship->GetMesh(), mesh->GetParent());
    EXPECT_STREQ("BIGGUN:B1", mesh->GetAttachmentName().Text());
    EXPECT_EQ(1, big.RemoveModule(gun));
    // Removing the module also takes its mesh off the ship and drops the record, so the mesh and
    // record pointers fetched earlier must not be used from here on.
    EXPECT_EQ(0, ship->GetMesh()->GetChildCount());
    EXPECT_EQ(nullptr, gun->GetAttachInfo());
}

TEST_F(ModuleArrayTest, CapacityShrinksOnlyOverEmptyPlaces) {
    Corvette* ship = MakeShip(0, 3, 0, 0);
    ModuleArray& systems = *ship->GetModuleArray(ShipCarcass::kSystems);
    ASSERT_EQ(1, systems.AttachModule(MakeModule<ShieldDouble>("a"), "", 0));
    ASSERT_EQ(1, systems.AttachModule(MakeModule<ShieldDouble>("b"), "", 0));
    // Two modules are held, so 2 is the smallest capacity accepted. A limit of 1 would leave a
    // module without room, and it is refused like the negative one, with a log line and the old
    // value kept.
    systems.SetMaxCount(2);
    EXPECT_EQ(2, systems.GetMaxCount());
    for (int32_t refused : {1, -1}) {
        systems.SetMaxCount(refused);
        EXPECT_EQ(2, systems.GetMaxCount()) << refused;
    }
    EXPECT_NE(std::string::npos, log.Text().find("ModuleArray::SetMaxCount - "));
    systems.SetMaxCount(5);
    EXPECT_EQ(5, systems.GetMaxCount());
}

TEST_F(ModuleArrayTest, RemovalTakesTheModulesMassWhateverTheFittingAdded) {
    Corvette* ship = MakeShip(0, 2, 0, 0);
    const float mass = ship->m_mass.Get();
    ModuleArray& systems = *ship->GetModuleArray(ShipCarcass::kSystems);
    ShieldDouble* shield = MakeModule<ShieldDouble>("s", 5.0f);
    ASSERT_EQ(1, systems.AttachModule(shield, "", 0));
    // Attaching this way leaves the ship's mass as it was, yet removal subtracts the module's full
    // 5, so the ship ends up 5 lighter than it began.
    EXPECT_EQ(mass, ship->m_mass.Get());
    EXPECT_EQ(1, systems.RemoveModule(shield));
    EXPECT_EQ(mass - 5.0f, ship->m_mass.Get());
    EXPECT_FALSE(shield->IsDeleted());  // the caller's now
    // The record went with the first removal, so a second one finds nothing, returns 0 and leaves
    // a log line.
    EXPECT_EQ(0, systems.RemoveModule(shield));
    EXPECT_NE(std::string::npos, log.Text().find("ModuleArray::RemoveModule - module not found or NULL!"));
    // RemoveModule hands the module back without deleting it, which leaves that to the caller.
    shield->DeleteThis();
}

TEST_F(ModuleArrayTest, ClassWalksSkipDeletedModulesAndTheArrayDeletesWhatItHolds) {
    Corvette* ship = MakeShip(0, 3, 0, 0);
    // Made with new so that the test can choose when it is destroyed and look at the modules
    // afterwards.
    auto* systems = new ModuleArray(31, 3, ship);
    ShieldDouble* a = MakeModule<ShieldDouble>("a");
    SystemDouble* b = MakeModule<SystemDouble>("b");
    ShieldDouble* c = MakeModule<ShieldDouble>("c");
    // The casts give the list one common element type, which the compiler cannot deduce from two
    // different classes.
    for (BaseModule* m :
         {static_cast<BaseModule*>(a), static_cast<BaseModule*>(b), static_cast<BaseModule*>(c)})
        ASSERT_EQ(1, systems->AttachModule(m, "", 0));
    // The array still holds the record of this module, so the walk itself has to pass over it.
    a->DeleteThis();
    // Of the three, a is deleted and b is not of class 35, so the walk starts at c. Going back
    // from c passes both of them and ends before the first entry.
    ModuleClassIterator walk = systems->GetClassIterator(35);
    EXPECT_EQ(c, walk.GetModule());
    ++walk;
    EXPECT_TRUE(walk.AtEnd());
    --walk;
    EXPECT_EQ(c, walk.GetModule());
    --walk;
    EXPECT_EQ(ModuleClassIterator::kBefore, walk.GetPosition());
    EXPECT_EQ(1, systems->HasModuleOfClass(31));
    EXPECT_EQ(0, systems->HasModuleOfClass(26));
    delete systems;
    // The modules are still read after the array has deleted them, so this relies on a deleted
    // module staying in memory, marked, for a while.
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_TRUE(c->IsDeleted());
}

TEST_F(ModuleArrayTest, TheFullFormKeepsModulesByIdAndPlacesByName) {
    Corvette* ship = MakeShip();
    ModuleArray guns(18, 2, ship);
    SmallGunDouble* gun = MakeModule<SmallGunDouble>();
    ASSERT_EQ(1, guns.AttachModule(gun, "S2", 0));
    MemoryStream stream;
    ASSERT_EQ(1, guns.Save(stream));

    // The order matters: the table is in place before Load, the ids are resolved into pointers
    // next, and RelinkModules then ties modules and places together. The global pointer is cleared
    // because the table lives on this function's stack.
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    g_PendingPointerTable = &table;
    // Starts with class 0, so the 18 found below must have come from the stream.
    ModuleArray loaded(0, 2, ship);
    ASSERT_EQ(1, loaded.Load(stream));
    GamePointer::ResolvePending();
    g_PendingPointerTable = nullptr;
    ASSERT_EQ(1, loaded.RelinkModules());
    EXPECT_EQ(18, loaded.GetClassId());
    ASSERT_EQ(1, loaded.GetCount());
    EXPECT_EQ(gun, loaded.GetEntry(0)->GetModule());
    // The module's own record now belongs to the loaded array, although the first array also still
    // has one for it.
    EXPECT_EQ(loaded.GetEntry(0), gun->GetAttachInfo());
    ASSERT_NE(nullptr, loaded.GetEntry(0)->GetRefPoint());
    EXPECT_STREQ("S2", loaded.GetEntry(0)->GetRefPoint()->m_name.Text());
    // The first array's record lets the module go without deleting it: the loaded one holds it.
    guns.GetEntry(0)->Detach();

    // A broken stream: a count the stream cannot back fails.
    MemoryStream broken;
    for (int32_t value : {21, 18, 5}) WriteInt32(broken, value);
    EXPECT_EQ(0, loaded.Load(broken));
}

TEST_F(ModuleArrayTest, TheShortFormRebuildsModulesAndBoundsALaunchersRockets) {
    Corvette* ship = MakeShip(0, 0, 1, 0);
    ModuleArray* launchers = ship->GetModuleArray(ShipCarcass::kRockets);
    ASSERT_NE(nullptr, launchers);
    // Created by name through the hooks, because the short form makes the module anew from its
    // name when loading.
    auto* launcher = static_cast<LauncherDouble*>(shipHooks.CreateModule("launcher"));
    launcher->rockets = 9;  // more than the 4 it holds
    ASSERT_EQ(1, launchers->AttachModule(launcher, "", 0));
    MemoryStream stream;
    ASSERT_EQ(1, launchers->MinimalSaveState(stream));
    // Loads into the array that was saved. The old launcher is deleted and replaced, so the count
    // stays 1, and the 9 rockets are cut to the 4 that a launcher holds.
    ASSERT_EQ(1, launchers->MinimalLoadState(stream));
    ASSERT_EQ(1, launchers->GetCount());
    auto* rebuilt = static_cast<LauncherDouble*>(launchers->GetEntry(0)->GetModule());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_NE(launcher, rebuilt);
    EXPECT_TRUE(launcher->IsDeleted());
    EXPECT_STREQ("launcher", rebuilt->GetNameText());
    EXPECT_EQ(4, rebuilt->rockets);
    EXPECT_STREQ("R1", rebuilt->GetAttachInfo()->GetRefPoint()->m_name.Text());

    // A module the databases cannot make ends the load.
    MemoryStream unknown;
    WriteInt32(unknown, 26);
    WriteInt32(unknown, 1);
    String("nothing").WriteToStream(unknown);
    String("").WriteToStream(unknown);
    EXPECT_EQ(0, launchers->MinimalLoadState(unknown));
}

}  // namespace
