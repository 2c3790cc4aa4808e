// Ships: the module arrays made from the slot counts, fitting rules, the energy pool and what the modules
// add to it, reference points with the system places, the pilot link, module extraction, the signature, the
// selection mark, the engine sound, the base name and the forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShipFixture.h"
#include "core/EngineList.h"
#include "core/MemoryStream.h"
#include "core/XML.h"
#include "fx/DustFX.h"
#include "fx/EffectGroup.h"
#include "media/SoundInstance.h"
#include "media/SoundManager.h"
#include "media/SoundObject.h"
#include "platform/sound/NullSoundDevice.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "tests/media/SoundFixtures.h"
#include "world/NullCarcass.h"

namespace {

using ShipCarcassTest = ShipFixture;

TEST_F(ShipCarcassTest, EveryShipHasSevenArraysAndAFullEnergyPool) {
    Corvette* ship = MakeShip(0, 0, 0, 0);
    ASSERT_EQ(ShipCarcass::kArrayKinds, ship->GetModuleArrayCount());
    // The class id expected at each array index. A ship with no slots still has all seven arrays,
    // with a maximum count of 0, so code that indexes them need not test for a missing one.
    const int32_t classes[] = {21, 17, 18, 26, 31, 22, 25};
    for (int32_t i = 0; i < ship->GetModuleArrayCount(); ++i) {
        EXPECT_EQ(classes[i], ship->GetModuleArrayAt(i)->GetClassId());
        EXPECT_EQ(0, ship->GetModuleArrayAt(i)->GetMaxCount());
    }
    EXPECT_EQ(40.0f, ship->energy.Get());
    // No slot: the fitting refuses silently.
    const size_t logged = log.Text().size();
    // Making the ship may have logged something already, so the test compares the log's size
    // before and after instead of expecting an empty log.
    EXPECT_EQ(0, ShipCarcass::AttachModule(MakeModule<SmallGunDouble>(), ship, "", 1, 1));
    EXPECT_EQ(logged, log.Text().size());
}

TEST_F(ShipCarcassTest, ShieldsRaiseTheMaximumAndTheEnergyFollowsItDown) {
    Corvette* ship = MakeShip();
    ShieldDouble* shield = MakeModule<ShieldDouble>();
    shield->shieldEnergy = 60.0f;
    shield->shieldRestore = 5.0f;
    ASSERT_EQ(1, ShipCarcass::AttachModule(shield, ship, "", 1, 1));
    // The shield's values add to the ship's own: 40 + 60 = 100 for the maximum and 5 + 5 = 10 for
    // the restore.
    EXPECT_EQ(100.0f, ship->GetMaxEnergy());
    EXPECT_EQ(10.0f, ship->GetEnergyRestore());
    // Energy regains one second's restore every full second, up to the maximum.
    for (int frame = 0; frame < 30; ++frame) Frame(0.1f);
    // Thirty frames of 0.1 make three full seconds, and 3 x 10 on top of the starting 40 gives 70,
    // still below the maximum of 100.
    EXPECT_EQ(70.0f, ship->energy.Get());
    ASSERT_EQ(1, ShipCarcass::DetachModule(ship, shield));
    // Without the shield the maximum drops back to 40, and the stored 70 has to be cut to it. The
    // detached module no longer belongs to the ship, so the test deletes it.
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
            // A fitted module is taken off again, so the next case finds the same free slots.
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
    // The lookup ignores case and the spaces around the name: " system2" finds the second system
    // place, and "  s1 " below finds S1.
    EXPECT_EQ(points[1], ship->FindRefpoint(" system2"));
    // The same vector is passed again and ends with 2 points, not 4, so a call replaces the
    // earlier contents instead of adding to them.
    ship->GetRefpoints(RefPointType::Get(RefPointType::SMALLGUN), points);
    EXPECT_EQ(2u, points.size());
    ASSERT_NE(nullptr, ship->FindRefpoint("  s1 "));
    EXPECT_STREQ("S1", ship->FindRefpoint("  s1 ")->m_name.Text());
    // Two system modules take the two system places.
    ShieldDouble* a = MakeModule<ShieldDouble>("a");
    ShieldDouble* b = MakeModule<ShieldDouble>("b");
    // An empty place name leaves the choice to the ship, which has to pick a free point. The
    // second shield must therefore land on a different point from the first.
    ASSERT_EQ(1, ShipCarcass::AttachModule(a, ship, "", 1, 0));
    ASSERT_EQ(1, ShipCarcass::AttachModule(b, ship, "", 1, 0));
    EXPECT_NE(a->GetAttachInfo()->GetRefPoint(), b->GetAttachInfo()->GetRefPoint());
    // A module's attach info is the slot itself, so looking the slot up by its reference point
    // must lead back to the same object.
    EXPECT_EQ(a->GetAttachInfo(), ShipCarcass::FindModuleSlot(*ship, a->GetAttachInfo()->GetRefPoint()));
    EngineList shields;
    // The return value says that the search succeeded; the number of modules found is the list's
    // count. One call collects both shields.
    EXPECT_EQ(1, ShipCarcass::GetModulesOfClass(*ship, shields, 35));
    EXPECT_EQ(2, shields.Count());
}

TEST_F(ShipCarcassTest, RemovingAModuleKeepsTheShipsOwnCommandKinds) {
    Corvette* ship = MakeShip();
    SmallGunDouble* gun = MakeModule<SmallGunDouble>();
    gun->SetAcceptMask(0x4);
    ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "", 1, 0));
    // Fitting ORs the module's mask into the ship's. Detaching has to leave the ship's own bits
    // set, or the ship would stop accepting its own commands once a module is removed.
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
    // A fitted launcher without rockets still counts as empty, so filling the slot does not change
    // the answer. Setting three rockets below does.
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
    // The game states load and unload the launchers of the rockets array.
    ShipCarcass::LoadRocketLaunchers(*ship);
    EXPECT_EQ(1, launcher->loaded);
    ShipCarcass::UnloadRocketLaunchers(*ship);
    EXPECT_EQ(0, launcher->loaded);
}

TEST_F(ShipCarcassTest, APilotLeavesItsFormerShip) {
    Corvette* first = MakeShip();
    Corvette* second = MakeShip();
    auto* pilot = new GameObject();
    first->SetPilot(pilot);
    EXPECT_EQ(pilot, first->GetPilot());
    // Giving the pilot to the second ship must also clear the first ship's link; otherwise both
    // would claim him, and deleting either one would take him along.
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
        // At 1 the gun stays fitted to the wreck and no container appears. At 0 it is detached and
        // placed in a NullCarcass on the game layer.
        parameters->m_percentToExclude = keep;
        Corvette* ship = MakeShip();
        SmallGunDouble* gun = MakeModule<SmallGunDouble>("gun");
        ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "", 1, 0));
        ship->OnDestroyed();
        NullCarcass* container = nullptr;
        // Members of this layer are cast to BaseCarcass first and then tested by RTTI. Comparing
        // the held object with the gun keeps a container made for something else from being taken
        // for this one.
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

TEST_F(ShipCarcassTest, AThrownOutModuleFliesOffAtTheWrecksSpeedInAScatteredDirection) {
    // With 0 the module is sure to be thrown out, so the test does not hang on chance.
    parameters->m_percentToExclude = 0.0f;
    Corvette* ship = MakeShip();
    ASSERT_EQ(1, ShipCarcass::AttachModule(MakeModule<SmallGunDouble>("gun", 2.0f), ship, "", 1, 0));
    ship->ApplyThrust({0.0f, 0.0f, 5000.0f});
    // Thrust shows in the velocity only after the body has been stepped. The velocity is read
    // before the ship is destroyed, because the expected push is worked out from it.
    ship->GetBody().Step(0.01f);
    const Vec3 velocity = ship->GetBodyVelocity();
    ASSERT_GT(velocity.z, 1.0f);
    ship->OnDestroyed();
    NullCarcass* container = nullptr;
    LayerIterator walk(layers.GetLayer(LAYER_GAMECARCAS));
    while (LayerObject* member = walk.Next())
        if (auto* found = RTTI_cast<NullCarcass>(static_cast<BaseCarcass*>(member))) container = found;
    ASSERT_NE(nullptr, container);
    // The push on the container's second point: three quarters of the wreck's momentum at its mass, turned.
    const Vec3 push = container->GetBody().GetImpulse(1).ToFloat();
    const Vec3 straight = velocity * (0.75f * container->GetMass());
    // Length and direction are checked apart, as the scatter turns the push but must not change
    // its strength. A dot product under 0.9999 means a turn of more than about 0.8 degrees.
    EXPECT_NEAR(Vec3::Length(straight), Vec3::Length(push), 1e-3f * Vec3::Length(straight));
    EXPECT_LT(Vec3::Dot(Vec3::Normalized(straight), Vec3::Normalized(push)), 0.9999f) << "not straight on";
}

TEST_F(ShipCarcassTest, TheSignatureGrowsWhenFastShrinksInACloudAndBehindACloak) {
    // With a base of 10, speed above 50 multiplies by 1.5 to give 15, a cloud divides by 4 to give
    // 2.5, and a cloak of 0.1 gives 1. All together: 10 x 1.5 / 4 x 0.1 = 0.375.
    parameters->m_eprVMin = 50.0f;
    parameters->m_eprN = 1.5f;
    parameters->m_eprCloud = 4.0f;
    auto* cloud = new DustFX();
    cloud->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    ASSERT_EQ(1, cloud->FillBox({40.0f, 40.0f, 40.0f}, 4));
    // The cloud lies far from the origin, so ships placed at x = 0 are outside it and those at x =
    // 1000 are inside.
    cloud->SetPosition({1000.0f, 0.0f, 0.0f});
    const struct Case {
        const char* what;
        bool fast, inCloud;
        float cloak, signature;
    } cases[] = {{"still", false, false, 1.0f, 10.0f},
                 {"fast", true, false, 1.0f, 15.0f},
                 {"in a cloud", false, true, 1.0f, 2.5f},
                 {"cloaked", false, false, 0.1f, 1.0f},
                 {"both", true, true, 0.1f, 0.375f}};
    for (const Case& c : cases) {
        Corvette* ship = MakeShip();
        ship->SetEPR(10.0f);
        ship->SetPosition({c.inCloud ? 1000.0f : 0.0f, 0.0f, 0.0f}, 1);
        if (c.fast) {
            ship->ApplyThrust({0.0f, 0.0f, 2.0e4f});
            ship->GetBody().Step(0.01f);
            ASSERT_GT(Vec3::Length(ship->GetBodyVelocity()), 50.0f) << c.what;
        }
        if (c.cloak != 1.0f) {
            auto* cloak = MakeModule<CloakDouble>("cloak");
            cloak->cloakRatio = c.cloak;
            ASSERT_EQ(1, ShipCarcass::AttachModule(cloak, ship, "", 1, 0));
        }
        EXPECT_FLOAT_EQ(c.signature, ship->GetEPR()) << c.what;
        // Asking twice catches a result written back over the base: the "fast" case would then
        // give 22.5 instead of 15 the second time.
        EXPECT_FLOAT_EQ(c.signature, ship->GetEPR()) << c.what << ": worked out from the base again";
        EXPECT_EQ(10.0f, ship->m_epr.GetStored()) << c.what;
        ship->DeleteThis();
    }
    // A hull without a mesh is tested against the clouds too, at the position it reads: the origin.
    auto* home = new DustFX();
    home->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    ASSERT_EQ(1, home->FillBox({40.0f, 40.0f, 40.0f}, 4));
    auto* bare = new Corvette();
    bare->SetName("bare");
    bare->SetEPR(10.0f);
    ASSERT_EQ(nullptr, bare->GetMesh());
    EXPECT_FLOAT_EQ(2.5f, bare->GetEPR());
    bare->DeleteThis();
    // Without rules only the cloak counts; a plain hull keeps what it is given.
    parameters->m_eprVMin = parameters->m_eprN = parameters->m_eprCloud = 0.0f;
    Corvette* ship = MakeShip();
    ship->SetEPR(8.0f);
    ship->SetPosition({1000.0f, 0.0f, 0.0f}, 1);
    EXPECT_EQ(8.0f, ship->GetEPR());
    // A hull that is not a ship applies none of these rules and gives back the value it was set
    // to.
    BaseCarcass* rock = MakeHull("rock");
    rock->SetEPR(3.0f);
    EXPECT_EQ(3.0f, rock->GetEPR());
}

TEST_F(ShipCarcassTest, ACloakedShipIsNotSeenWhereItWouldBeOtherwise) {
    Corvette* watcher = MakeShip();
    watcher->sensor_length.Set(1000.0f);
    watcher->sensor_resolution.Set(1.0f);
    Corvette* target = MakeShip();
    target->SetEPR(10.0f);
    // The distance stays the same through the three checks. Only the signature changes, from 10 to
    // 1 and back to 10, so the cloak alone decides the answer.
    target->SetPosition({0.0f, 0.0f, 500.0f}, 1);
    EXPECT_EQ(1, ShipCarcass::CanSeeTarget(target, *watcher));
    auto* cloak = MakeModule<CloakDouble>("cloak");
    cloak->cloakRatio = 0.1f;
    ASSERT_EQ(1, ShipCarcass::AttachModule(cloak, target, "", 1, 0));
    EXPECT_EQ(0, ShipCarcass::CanSeeTarget(target, *watcher));
    ASSERT_EQ(1, ShipCarcass::DetachModule(target, cloak));
    EXPECT_EQ(1, ShipCarcass::CanSeeTarget(target, *watcher));
    cloak->DeleteThis();
}

TEST_F(ShipCarcassTest, TheSelectionMarkIsAGreenRingUnderTheShip) {
    // The texture file has to exist before the mark is made, since the mark is expected to hold a
    // texture.
    WriteTexture("ship_selection.dds", 8, 8);
    Corvette* ship = MakeShip();
    ship->SetSelectionMark(1, 0);
    SelectionMark* mark = ship->GetSelectionMarkNode();
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(static_cast<SceneNode*>(ship->GetMesh()), mark->GetParent());
    EXPECT_STREQ("mark", mark->GetName().Text());
    // Both expectations describe one radius: the bounding radius is half the ship's size, so half
    // of it is a quarter of the size.
    EXPECT_FLOAT_EQ(0.5f * ship->GetBoundingRadius(), mark->GetRadius()) << "half the bounding radius";
    EXPECT_FLOAT_EQ(0.25f * ship->GetSize(), mark->GetRadius());
    EXPECT_EQ(3, mark->m_blendMode);
    EXPECT_NE(nullptr, mark->GetTexture());
    EXPECT_EQ(0xFF00A000u, mark->GetLineVertices()[0].colour);

    // The same kind again changes nothing unless forced; forced, the ring is made anew.
    ship->SetSelectionMark(1, 0);
    EXPECT_EQ(mark, ship->GetSelectionMarkNode());
    // The second argument forces a rebuild. The test asks only whether a mark exists, not whether
    // its address differs, because a new node may be given the old one's memory.
    ship->SetSelectionMark(1, 1);
    ASSERT_NE(nullptr, ship->GetSelectionMarkNode());
    ship->SetSelectionMark(0, 1);
    EXPECT_EQ(nullptr, ship->GetSelectionMarkNode());
    EXPECT_EQ(0, ship->GetSelectionMarkKind());

    // Switched off, the ship loses it; a full load shows the kept kind again.
    ship->SetSelectionMark(1, 0);
    ship->SetEnabled(0, 0);
    EXPECT_EQ(nullptr, ship->GetSelectionMarkNode());
    // Disabling resets the kind as well as removing the node, so enabling the ship again does not
    // bring the mark back.
    EXPECT_EQ(0, ship->GetSelectionMarkKind());
    ship->SetEnabled(1, 0);
    // Setting the field directly gives the state after a load: a kind is stored but no node exists
    // yet. OnAfterLoad has to build the node from it.
    ship->m_selectionMarkKind.Set(1);
    EXPECT_EQ(1, ship->OnAfterLoad());
    EXPECT_NE(nullptr, ship->GetSelectionMarkNode());
    // The short form leaves it out; exploding and deleting take it away.
    MemoryStream small;
    // Saving the short form changes the live ship: its mark is removed. It has to be set again
    // before the explosion can be seen to remove it.
    ship->MinimalSaveState(small);
    EXPECT_EQ(nullptr, ship->GetSelectionMarkNode());
    ship->SetSelectionMark(1, 0);
    ship->Explode();
    EXPECT_EQ(nullptr, ship->GetSelectionMarkNode());

    // Without a mesh the kind is kept and nothing shows.
    auto* bare = new Corvette();
    bare->SetName("bare");
    bare->SetSelectionMark(1, 0);
    EXPECT_EQ(1, bare->GetSelectionMarkKind());
    EXPECT_EQ(nullptr, bare->GetSelectionMarkNode());
}

TEST_F(ShipCarcassTest, TheEngineSoundFollowsTheEnginesPower) {
    WriteFile("data/sound/engine.wav", soundtest::Wav(1, 1024, 16, soundtest::Ramp(4096)));
    SoundManager& sound = root.Make(&Root::g_SoundManager);
    // The sound manager and the wave file must be in place before the ship's first step of time,
    // because the ship makes its sound then.
    sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
    parameters->m_engineSoundMinDistanceRatio = 2.0f;
    parameters->m_engineSoundMaxDistance = 30.0f;
    Corvette* ship = MakeShip();
    ship->engine_sound.Set("engine.wav");
    ship->Update2(0.0f);
    EXPECT_EQ(nullptr, ship->GetEngineSound()) << "made on the first step of time";
    ship->Update2(0.1f);
    ASSERT_NE(nullptr, ship->GetEngineSound());
    SoundInstance* instance = ship->GetEngineSound()->GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(static_cast<SceneNode*>(ship->GetMesh()), ship->GetEngineSound()->GetParent());
    // Scaled by the bounding radius, half the hull's size.
    EXPECT_FLOAT_EQ(2.0f * ship->GetBoundingRadius(), instance->GetMinDistance());
    EXPECT_FLOAT_EQ(15.0f * ship->GetSize(), instance->GetMaxDistance());
    EXPECT_EQ(0, instance->IsPlaying());

    // The level moves a share dt x rate of the way to the target each step; it plays while above 0.
    ship->SetEnginePower(1.0f);
    EXPECT_EQ(1.0f, ship->GetEngineSoundTarget());
    const struct Step {
        float target, level;
        int32_t playing;
    } steps[] = {
        {1.0f, 0.5f, 1}, {1.0f, 0.75f, 1}, {2.0f, 0.875f, 1}, {0.0f, 0.4375f, 1}, {0.0f, 0.21875f, 1}};
    for (const Step& step : steps) {
        ship->SetEngineSoundTarget(step.target);
        ship->Update2(0.5f);
        EXPECT_FLOAT_EQ(step.level, ship->GetEngineSoundLevel()) << step.target;
        EXPECT_FLOAT_EQ(step.level, instance->GetVolume());
        EXPECT_EQ(step.playing, instance->IsPlaying());
    }
    // A whole second's fall reaches 0: silent and stopped.
    ship->Update2(1.0f);
    EXPECT_EQ(0.0f, ship->GetEngineSoundLevel());
    EXPECT_EQ(0, instance->IsPlaying());
    // Short steps only creep towards 0: the loop plays on ever quieter and is never started over.
    ship->SetEngineSoundTarget(1.0f);
    ship->Update2(1.0f);
    EXPECT_EQ(1, instance->IsPlaying());
    ship->SetEngineSoundTarget(0.0f);
    float previous = ship->GetEngineSoundLevel();
    // Each step keeps nine tenths of the level, so after 100 steps about 0.00003 of the starting 1
    // is left. That is still above 0, and the loop must go on playing.
    for (int32_t step = 0; step < 100; ++step) {
        ship->Update2(0.1f);
        ASSERT_EQ(1, instance->IsPlaying()) << step;
        ASSERT_LT(ship->GetEngineSoundLevel(), previous) << step;
        previous = ship->GetEngineSoundLevel();
    }
    EXPECT_GT(previous, 0.0f);
    EXPECT_FLOAT_EQ(previous, instance->GetVolume());
    ship->SetEngineSoundTarget(1.0f);
    ship->Update2(0.1f);
    EXPECT_EQ(1, instance->IsPlaying());
    EXPECT_GT(ship->GetEngineSoundLevel(), previous);

    // Without a sound name the ship never makes one.
    Corvette* quiet = MakeShip();
    quiet->SetEnginePower(1.0f);
    for (int i = 0; i < 3; ++i) quiet->Update2(0.5f);
    EXPECT_EQ(nullptr, quiet->GetEngineSound());
    // The ship looks for a sound name once, on its first step of time. It has had three steps
    // without one, so a name set now comes too late.
    quiet->engine_sound.Set("engine.wav");
    quiet->Update2(0.5f);
    EXPECT_EQ(nullptr, quiet->GetEngineSound()) << "not later either";
    ship->DeleteThis();
    quiet->DeleteThis();
}

TEST_F(ShipCarcassTest, TheBaseNameIsTheMothershipsShortNameAndEveryShipCarriesIt) {
    XML::XMLDocument database;
    database.Parse("<BigShip name=\"carrier\"><short_name>#Avalon</short_name></BigShip>");
    Corvette* mothership = MakeShip();
    shipHooks.mothership = mothership;
    // The element belongs to the document, so database has to outlive each use of this pointer.
    shipHooks.mothershipElement = database.NextNamedChildElement(nullptr, "BigShip");
    ASSERT_NE(nullptr, shipHooks.mothershipElement);
    // The "#" that starts the short name in the database does not appear in the base name.
    EXPECT_STREQ("Avalon", ShipCarcass::GetBaseName().Text());
    shipHooks.mothershipElement = nullptr;
    EXPECT_STREQ("", ShipCarcass::GetBaseName().Text());
    EXPECT_NE(std::string::npos, log.Text().find("ShipCarcass::GetBaseName : carcass name not found"));

    // Saved with a ship's full form; after loads the name the last ship carried.
    ShipCarcass::SetCachedBaseName("Avalon");
    MemoryStream first;
    ASSERT_EQ(1, Serializable::SaveObject(first, mothership));
    ShipCarcass::SetCachedBaseName("Camelot");
    MemoryStream second;
    ASSERT_EQ(1, Serializable::SaveObject(second, MakeShip()));
    // Emptying the cache makes sure that the name read next comes from the stream. The last line
    // of the test empties it again, since it outlives the fixture's ships.
    ShipCarcass::SetCachedBaseName("");
    ASSERT_NE(nullptr, LoadSaved(Drain(second)));
    EXPECT_STREQ("Camelot", ShipCarcass::GetCachedBaseName().Text());
    ASSERT_NE(nullptr, LoadSaved(Drain(first)));
    EXPECT_STREQ("Avalon", ShipCarcass::GetCachedBaseName().Text());
    ShipCarcass::SetCachedBaseName("");
}

TEST_F(ShipCarcassTest, FullAndShortFormsRoundTripThroughAMemoryStream) {
    Corvette* ship = MakeShip();
    // The gun is made through the hooks, under a name they know, because the short form below
    // stores the name and has the module made again from it.
    SmallGunDouble* gun = static_cast<SmallGunDouble*>(shipHooks.CreateModule("gun"));
    ASSERT_EQ(1, ShipCarcass::AttachModule(gun, ship, "S2", 1, 0));
    ship->energy.Set(12.0f);
    ship->SetCurrentHitPoints(60.0f);

    MemoryStream full;
    ASSERT_EQ(1, Serializable::SaveObject(full, ship));
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    // The table must be in place before the load, which leaves pointers to other objects pending
    // in it. ResolvePending fills them in, and only then can OnAfterMinimalLoad use the modules.
    // The global is cleared because the table is a local.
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
    // The full form refers to the module instead of copying it, so the loaded ship ends up with
    // the very same gun.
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
    // The ship was saved with 60 hit points. The short form does not bring the damage back, so the
    // restored ship has its full 100.
    EXPECT_EQ(100.0f, restored->GetCurrentHitPoints());

    // A hull fitted since its description was read keeps its modules' mass through the short form.
    Corvette* fitted = MakeShip();
    const float bare = fitted->GetMass();
    BaseModule* extra = shipHooks.CreateModule("gun");
    ASSERT_EQ(1, ShipCarcass::AttachModule(extra, fitted, "S2", 1, 1));
    ASSERT_EQ(bare + extra->GetMass(), fitted->GetMass());
    MemoryStream fittedForm;
    ASSERT_EQ(1, fitted->MinimalSaveState(fittedForm));
    Corvette* refitted = MakeShip();
    ASSERT_EQ(1, refitted->MinimalLoadState(fittedForm));
    // The refitted ship starts bare and gains the gun during the load. Equal masses show that the
    // gun's mass is neither lost nor counted twice, as a total of bare + 2 x extra would be.
    EXPECT_EQ(fitted->GetMass(), refitted->GetMass());

    // A short form with another number of arrays is refused.
    MemoryStream other;
    // The qualified call writes just the base part, so the next value read is the number of
    // arrays. It says 3 where the ship has seven, and the load must return 0 instead of reading
    // modules into the wrong arrays.
    ASSERT_EQ(1, restored->BaseCarcass::MinimalSaveState(other));
    WriteInt32(other, 3);
    EXPECT_EQ(0, restored->MinimalLoadState(other));
}

}  // namespace
