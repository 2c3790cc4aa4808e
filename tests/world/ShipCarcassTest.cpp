// Ships: the module arrays made from the slot counts, fitting rules, the energy pool and what the modules
// add to it, reference points with the system places, the pilot link, module extraction and the forms.
#include <gtest/gtest.h>

#include "ShipFixture.h"
#include "core/EngineList.h"
#include "core/MemoryStream.h"
#include "render/RefPoint.h"
#include "world/NullCarcass.h"

namespace {

using ShipCarcassTest = ShipFixture;

TEST_F(ShipCarcassTest, EveryShipHasSevenArraysAndAFullEnergyPool) {
    Corvette* ship = MakeShip(0, 0, 0, 0);
    ASSERT_EQ(ShipCarcass::kArrayKinds, ship->GetModuleArrayCount());
    const int32_t classes[] = {21, 17, 18, 26, 31, 22, 25};
    for (int32_t i = 0; i < ship->GetModuleArrayCount(); ++i) {
        EXPECT_EQ(classes[i], ship->GetModuleArrayAt(i)->GetClassId());
        EXPECT_EQ(0, ship->GetModuleArrayAt(i)->GetMaxCount());
    }
    EXPECT_EQ(40.0f, ship->energy.Get());
    // No slot: the fitting refuses silently.
    const size_t logged = log.Text().size();
    EXPECT_EQ(0, ShipCarcass::AttachModule(MakeModule<SmallGunDouble>(), ship, "", 1, 1));
    EXPECT_EQ(logged, log.Text().size());
}

TEST_F(ShipCarcassTest, ShieldsRaiseTheMaximumAndTheEnergyFollowsItDown) {
    Corvette* ship = MakeShip();
    ShieldDouble* shield = MakeModule<ShieldDouble>();
    shield->shieldEnergy = 60.0f;
    shield->shieldRestore = 5.0f;
    ASSERT_EQ(1, ShipCarcass::AttachModule(shield, ship, "", 1, 1));
    EXPECT_EQ(100.0f, ship->GetMaxEnergy());
    EXPECT_EQ(10.0f, ship->GetEnergyRestore());
    // Energy regains one second's restore every full second, up to the maximum.
    for (int frame = 0; frame < 30; ++frame) Frame(0.1f);
    EXPECT_EQ(70.0f, ship->energy.Get());
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, shield));
    EXPECT_EQ(40.0f, ship->GetMaxEnergy());
    EXPECT_EQ(40.0f, ship->GetEnergy());
    shield->DeleteThis();
}

TEST_F(ShipCarcassTest, AttachTypesDecideOnlyWhenAsked) {
    Corvette* ship = MakeShip();
    struct Case {
        int32_t attachType;
        int32_t check;
        int32_t fitted;
    } cases[] = {
        {BaseModule::ONLY_BIGSHIP, 0, 1},
        {BaseModule::ONLY_BIGSHIP, 1, 0},
        {BaseModule::ONLY_FIGHTER, 1, 1},
        {BaseModule::NOT_ALLOWED, 1, 0},
    };
    for (const Case& c : cases) {
        SystemDouble* module = MakeModule<SystemDouble>("sys");
        module->SetAttachType(c.attachType);
        EXPECT_EQ(c.fitted, ShipCarcass::AttachModule(module, ship, "", c.check, 0)) << c.attachType;
        if (c.fitted) {
            ASSERT_EQ(1, ShipCarcass::DetachModule(ship, module));
        }
    }
    EXPECT_NE(std::string::npos,
              log.Text().find(
                  "ShipCarcass('corvette')::AttachModule('sys') - attach not allowed by module attachType!"));
    // Detaching or throwing out what is not fitted does nothing.
    SmallGunDouble* loose = MakeModule<SmallGunDouble>("loose");
    EXPECT_EQ(0, ShipCarcass::DetachModule(ship, loose));
    EXPECT_EQ(nullptr, ShipCarcass::ExcludeModuleToSpace(loose, *ship));
    EXPECT_NE(
        std::string::npos,
        log.Text().find("ShipCarcass('corvette')::ExcludeModuleToSpace('loose') - module not detached!"));
}

TEST_F(ShipCarcassTest, SystemPlacesAreListedAndFoundByName) {
    Corvette* ship = MakeShip(2, 2);
    std::vector<RefPoint*> points;
    ship->GetRefpoints(RefPointType::Get(RefPointType::SYSTEM), points);
    ASSERT_EQ(2u, points.size());
    EXPECT_STREQ("SYSTEM1", points[0]->m_name.Text());
    EXPECT_EQ(points[1], ship->FindRefpoint(" system2"));
    ship->GetRefpoints(RefPointType::Get(RefPointType::SMALLGUN), points);
    EXPECT_EQ(2u, points.size());
    ASSERT_NE(nullptr, ship->FindRefpoint("  s1 "));
    EXPECT_STREQ("S1", ship->FindRefpoint("  s1 ")->m_name.Text());
    // Two system modules take the two system places.
    ShieldDouble* a = MakeModule<ShieldDouble>("a");
    ShieldDouble* b = MakeModule<ShieldDouble>("b");
    ASSERT_EQ(1, ShipCarcass::AttachModule(a, ship, "", 1, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(b, ship, "", 1, 0));
    EXPECT_NE(a->GetAttachInfo()->GetRefPoint(), b->GetAttachInfo()->GetRefPoint());
    EXPECT_EQ(a->GetAttachInfo(), ShipCarcass::FindModuleSlot(*ship, a->GetAttachInfo()->GetRefPoint()));
    EngineList shields;
    EXPECT_EQ(1, ShipCarcass::GetModulesOfClass(*ship, shields, 35));
    EXPECT_EQ(2, shields.Count());
}

TEST_F(ShipCarcassTest, RemovingAModuleKeepsTheShipsOwnCommandKinds) {
    Corvette* ship = MakeShip();
    SmallGunDouble* gun = MakeModule<SmallGunDouble>();
    gun->SetAcceptMask(0x4);
    ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "", 1, 0));
    EXPECT_EQ(ShipCarcass::kOwnCommandKinds | 0x4, ship->GetAcceptMask());
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, gun));
    EXPECT_EQ(ShipCarcass::kOwnCommandKinds, ship->GetAcceptMask());
    gun->DeleteThis();
}

TEST_F(ShipCarcassTest, WeaponAndLauncherQueries) {
    Corvette* ship = MakeShip(1, 0, 2, 0);
    EXPECT_EQ(1, ship->HasEmptyWeaponArrays());
    EXPECT_EQ(1, ShipCarcass::HasEmptyRocketLaunchers(*ship));
    ASSERT_EQ(1, ShipCarcass::AttachModule(MakeModule<SmallGunDouble>(), ship, "", 1, 0));
    EXPECT_EQ(0, ship->HasEmptyWeaponArrays());
    LauncherDouble* launcher = MakeModule<LauncherDouble>();
    ASSERT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 1, 0));
    EXPECT_EQ(1, ShipCarcass::HasEmptyRocketLaunchers(*ship));
    launcher->rockets = 3;
    EXPECT_EQ(0, ShipCarcass::HasEmptyRocketLaunchers(*ship));
    EXPECT_EQ(3, ShipCarcass::CountRockets(*ship));
    // A guided launcher ready to launch, and its range.
    EXPECT_EQ(0, ship->HasReadyRocketLauncher());
    EXPECT_EQ(0.0f, ship->GetMaxRocketRange());
    launcher->guidedRange = 300.0f;
    EXPECT_EQ(1, ship->HasReadyRocketLauncher());
    EXPECT_EQ(300.0f, ship->GetMaxRocketRange());
}

TEST_F(ShipCarcassTest, APilotLeavesItsFormerShip) {
    Corvette* first = MakeShip();
    Corvette* second = MakeShip();
    auto* pilot = new GameObject();
    first->SetPilot(pilot);
    EXPECT_EQ(pilot, first->GetPilot());
    second->SetPilot(pilot);
    EXPECT_EQ(nullptr, first->GetPilot());
    EXPECT_EQ(pilot, second->GetPilot());
    EXPECT_EQ(second, shipHooks.ships[pilot]);
    // A deleted ship takes its pilot along.
    second->DeleteThis();
    EXPECT_TRUE(pilot->IsDeleted());
}

TEST_F(ShipCarcassTest, ADestroyedShipThrowsOutModulesUnlessTheWreckKeepsThem) {
    for (float keep : {1.0f, 0.0f}) {
        shipHooks.percentToExclude = keep;
        Corvette* ship = MakeShip();
        SmallGunDouble* gun = MakeModule<SmallGunDouble>("gun");
        ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "", 1, 0));
        ship->OnDestroyed();
        NullCarcass* container = nullptr;
        LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
        while (LayerObject* member = walk.Next())
            if (auto* found = RTTI_cast<NullCarcass>(static_cast<BaseCarcass*>(member));
                found && found->GetObject() == gun)
                container = found;
        if (keep == 0.0f) {
            EXPECT_EQ(nullptr, gun->GetAttachInfo());
            ASSERT_NE(nullptr, container);
            EXPECT_EQ(100.0f, container->GetCurrentHitPoints());
        } else {
            EXPECT_NE(nullptr, gun->GetAttachInfo());
            EXPECT_EQ(nullptr, container);
        }
    }
}

TEST_F(ShipCarcassTest, FullAndShortFormsRoundTripThroughAMemoryStream) {
    Corvette* ship = MakeShip();
    SmallGunDouble* gun = static_cast<SmallGunDouble*>(shipHooks.CreateModule("gun"));
    ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "S2", 1, 0));
    ship->energy.Set(12.0f);
    ship->SetCurrentHitPoints(60.0f);

    MemoryStream full;
    ASSERT_EQ(1, Serializable::SaveObject(full, ship));
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    g_PendingPointerTable = &table;
    auto* loaded = static_cast<Corvette*>(Serializable::LoadObject(full));
    ASSERT_NE(nullptr, loaded);
    GamePointer::ResolvePending();
    g_PendingPointerTable = nullptr;
    ASSERT_EQ(1, loaded->OnAfterMinimalLoad());
    EXPECT_EQ(12.0f, loaded->energy.Get());
    EXPECT_EQ(60.0f, loaded->GetCurrentHitPoints());
    ModuleArray* guns = loaded->GetModuleArray(ShipCarcass::kSmallGuns);
    ASSERT_EQ(1, guns->GetCount());
    EXPECT_EQ(gun, guns->GetEntry(0)->GetModule());
    EXPECT_STREQ("S2", guns->GetEntry(0)->GetRefPoint()->m_name.Text());
    // The original lets its module go: the loaded ship holds it now.
    ship->GetModuleArray(ShipCarcass::kSmallGuns)->GetEntry(0)->Detach();

    // The short form rebuilds the modules by name and comes back repaired.
    MemoryStream small;
    ASSERT_EQ(1, loaded->MinimalSaveState(small));
    Corvette* restored = MakeShip();
    ASSERT_EQ(1, restored->MinimalLoadState(small));
    ModuleArray* restoredGuns = restored->GetModuleArray(ShipCarcass::kSmallGuns);
    ASSERT_EQ(1, restoredGuns->GetCount());
    EXPECT_STREQ("gun", restoredGuns->GetEntry(0)->GetModule()->GetNameText());
    EXPECT_STREQ("S2", restoredGuns->GetEntry(0)->GetRefPoint()->m_name.Text());
    EXPECT_EQ(100.0f, restored->GetCurrentHitPoints());

    // A short form with another number of arrays is refused.
    MemoryStream other;
    ASSERT_EQ(1, restored->BaseCarcass::MinimalSaveState(other));
    WriteInt32(other, 3);
    EXPECT_EQ(0, restored->MinimalLoadState(other));
}

}  // namespace
