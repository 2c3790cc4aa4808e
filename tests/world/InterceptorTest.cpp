// Fighters and corvettes: docking into and out of a carrier, the launch guard, the pilotless sign, the
// fighter's forms, and the pilot's fate that the script decides when the ship is destroyed.
#include <gtest/gtest.h>

#include "HangarFixture.h"
#include "fx/AuraFX.h"
#include "fx/ParticleSystem.h"
#include "world/PilotlessSign.h"

namespace {

// The flight the ships' pilots fly in: only passed on to the hooks, never looked into.
alignas(16) char g_flight[64];

class InterceptorTest : public HangarFixture {
protected:
    void SetUp() override {
        HangarFixture::SetUp();
        ShipCarcass::SetPilotFlightSource(
            [](GameObject*) -> ShipFlight* { return reinterpret_cast<ShipFlight*>(g_flight); });
    }
    void TearDown() override {
        // The source is set through a static call and belongs to no single ship, so without this
        // reset later tests in the same process would still be handed the buffer.
        ShipCarcass::SetPilotFlightSource(nullptr);
        HangarFixture::TearDown();
    }

    // Replaces the script function with one that returns a single number. The answer is captured
    // by copy because the function is called long after this returns, and at(0) throws, failing
    // the test, if the game passes no argument.
    void AnswerEject(double answer) {
        scripts.functions["Case_Eject"] = [answer](const std::vector<ScriptParam::Value>& arguments) {
            EXPECT_EQ(ScriptParam::kPilotClass, arguments.at(0).scriptClass);
            return std::vector<ScriptParam::Value>{HangarScripts::Number(answer)};
        };
    }
};

TEST_F(InterceptorTest, DockingPutsTheFighterToRestAndLaunchingWakesIt) {
    SpaceCarcass* carrier = MakeCarrier();
    Interceptor* fighter = MakeFighter();
    auto* pilot = new GameObject();
    fighter->SetPilot(pilot);
    const float poison[3] = {0.0f, 5.0f, 10.0f};
    // Applied before docking, so that the zero time left checked below shows that docking itself
    // cures the ship.
    ShipCarcass::ApplyPoison(*fighter, poison);

    Interceptor::DockToCarrier(carrier, fighter);
    EXPECT_EQ(carrier, fighter->GetCarrier());
    EXPECT_EQ(0, fighter->IsEnabled());
    EXPECT_EQ(0.0f, fighter->GetPoisonTimeLeft());
    EXPECT_EQ(1, fighter->GetHullRegenerator().IsEnabled());
    EXPECT_EQ(1, carrierHooks.inBase[pilot]);
    EXPECT_EQ((std::vector<std::string>{"docked role", "fighter docked"}), carrierHooks.events);
    // Docked, the hull mends 5 points a second.
    fighter->SetCurrentHitPoints(50.0f);
    // Four steps of 0.5 s make 2 s, and 2 s at 5 points bring 50 to 60. The ship is disabled all
    // the while, so Update2 has to mend the hull even then.
    for (int i = 0; i < 4; ++i) fighter->Update2(0.5f);
    EXPECT_EQ(60.0f, fighter->GetCurrentHitPoints());

    // Emptied so that the comparison below sees only what launching reports.
    carrierHooks.events.clear();
    Interceptor::UndockFromCarrier(fighter);
    EXPECT_EQ(nullptr, fighter->GetCarrier());
    EXPECT_EQ(1, fighter->IsEnabled());
    EXPECT_EQ(0, fighter->GetHullRegenerator().IsEnabled());
    EXPECT_EQ(0, carrierHooks.inBase[pilot]);
    EXPECT_EQ((std::vector<std::string>{"role restored"}), carrierHooks.events);
}

// Docked, a fighter's auras and effect nodes are off; launched, they are on again, also those that the game's
// start switched off for every ship in the hangar.
TEST_F(InterceptorTest, DockingSwitchesTheFightersAurasAndEffectsOffAndLaunchingOn) {
    WriteFile("data/pfx/AuraFX/halo.afx", "[AURAFX]\ncount=1\n\n[AURAFX_1]\nminSizeFactor=1\n");
    WriteFile("data/pfx/particlesystem/Poisoned.pst", "[ParticleSystem]\nemitFrequency=10\n");
    SpaceCarcass* carrier = MakeCarrier();
    Interceptor* fighter = MakeFighter();
    ASSERT_EQ(1, ShipCarcass::ApplyAuraFX(*fighter, "halo.afx", 50.0f));
    const float poison[3] = {0.0f, 1.0f, 50.0f};
    ShipCarcass::ApplyPoison(*fighter, poison);
    std::vector<AuraFX*> auras;
    std::vector<ParticleSystem*> particles;
    fighter->CollectEffects(auras, particles);
    ASSERT_EQ(1u, auras.size());
    ASSERT_EQ(1u, particles.size());
    // Reads the two flags afresh at each call. The pointers were collected before docking, so the
    // test also relies on docking switching the same objects instead of replacing them.
    const auto enabled = [&] { return std::vector<int32_t>{auras[0]->m_enabled, particles[0]->m_enabled}; };

    Interceptor::DockToCarrier(carrier, fighter);
    EXPECT_EQ((std::vector<int32_t>{0, 0}), enabled());
    Interceptor::UndockFromCarrier(fighter);
    EXPECT_EQ((std::vector<int32_t>{1, 1}), enabled());

    Interceptor::DockToCarrier(carrier, fighter);
    // The reset falls between docking and launching, so the launch has to switch the effects on
    // whatever happened to them in the hangar.
    ShipCarcass::ResetMeshEffects(*fighter);
    Interceptor::UndockFromCarrier(fighter);
    EXPECT_EQ((std::vector<int32_t>{1, 1}), enabled());
}

TEST_F(InterceptorTest, ALaunchedFighterCollidesAgainOnlyAfterItsGuard) {
    Interceptor* fighter = MakeFighter();
    fighter->StartLaunchGuard();
    EXPECT_EQ(0, fighter->IsCollidable());
    // The guard lasts 1.5 s: 14 steps of 0.1 s reach 1.4 s and it still holds. The fifteenth step
    // lands on the limit, where float rounding could decide either way, so two steps are taken
    // before the ship must collide again.
    for (int i = 0; i < 14; ++i) fighter->Update2(0.1f);
    EXPECT_EQ(0, fighter->IsCollidable());
    EXPECT_EQ(1, fighter->IsLaunchGuardOn());
    fighter->Update2(0.1f);
    fighter->Update2(0.1f);
    EXPECT_EQ(1, fighter->IsCollidable());
    EXPECT_EQ(0, fighter->IsLaunchGuardOn());
}

TEST_F(InterceptorTest, AFighterWithoutPilotShowsItsSignWhileMarkersAreOn) {
    Interceptor* fighter = MakeFighter();
    fighter->Update2(0.1f);
    EXPECT_EQ(0, fighter->GetPilotlessSign().Exists());
    carrierHooks.markers = 1;
    fighter->Update2(0.1f);
    EXPECT_EQ(1, fighter->GetPilotlessSign().Exists());
    // A sign that is there stays, pilot or not.
    fighter->SetPilot(new GameObject());
    fighter->Update2(0.1f);
    EXPECT_EQ(1, fighter->GetPilotlessSign().Exists());
    // This one has its pilot before its first update, so with markers on no sign may be made,
    // unlike the first fighter, which merely keeps the one it had.
    Interceptor* flown = MakeFighter("flown");
    flown->SetPilot(new GameObject());
    flown->Update2(0.1f);
    EXPECT_EQ(0, flown->GetPilotlessSign().Exists());
}

TEST_F(InterceptorTest, TheFightersFormsRoundTripByteForByte) {
    SpaceCarcass* carrier = MakeCarrier();
    Interceptor* fighter = MakeFighter();
    Interceptor::DockToCarrier(carrier, fighter);
    fighter->StartLaunchGuard();
    fighter->Update2(0.25f);
    carrierHooks.markers = 1;
    // The sign is made directly because another Update2 would run the guard further down from the
    // 1.25 s expected below. The getter is const, hence the cast.
    Interceptor::ShowPilotlessSign(const_cast<PilotlessSign&>(fighter->GetPilotlessSign()),
                                   fighter->GetMesh());

    for (bool full : {true, false}) {
        MemoryStream stream;
        ASSERT_EQ(1, full ? fighter->SaveState(stream) : fighter->MinimalSaveState(stream));
        const std::vector<uint8_t> saved = Bytes(stream);
        MemoryStream input;
        input.Write(saved.data(), static_cast<int>(saved.size()));
        // Pointers read by the load wait in this table until ResolvePending binds them, so the
        // carrier can be compared only after that. The table is local to the pass, and the global
        // must be cleared before it goes out of scope.
        PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
        g_PendingPointerTable = &table;
        Interceptor* loaded = MakeFighter("loaded");
        ASSERT_EQ(1, full ? loaded->LoadState(input) : loaded->MinimalLoadState(input));
        GamePointer::ResolvePending();
        g_PendingPointerTable = nullptr;
        EXPECT_EQ(carrier, loaded->GetCarrier());
        // Only the full form is expected to bring back the guard and the sign. The guard started
        // at 1.5 s and ran 0.25 s, leaving 1.25.
        if (full) {
            EXPECT_EQ(1, loaded->IsLaunchGuardOn());
            EXPECT_FLOAT_EQ(1.25f, loaded->GetLaunchGuardTime());
            // The sign comes back at once, whatever the markers say.
            EXPECT_EQ(1, loaded->GetPilotlessSign().Exists());
        }
        MemoryStream again;
        ASSERT_EQ(1, full ? loaded->SaveState(again) : loaded->MinimalSaveState(again));
        EXPECT_EQ(saved, Bytes(again)) << (full ? "full" : "short");
    }
}

TEST_F(InterceptorTest, TheLevelOfAFighterHullComesFromItsElement) {
    // The two fallbacks differ: no hull at all gives 100 with a warning, while a fighter whose
    // name is not found gives 0 with an error.
    EXPECT_EQ(100, Interceptor::GetInterLevel(nullptr));
    EXPECT_NE(std::string::npos, Logged().find("(WARN) Interceptor::GetInterLevel : carcass is not an"));
    EXPECT_EQ(0, Interceptor::GetInterLevel(MakeFighter()));
    EXPECT_NE(std::string::npos,
              Logged().find("(ERROR) Interceptor::GetInterLevel : carcass name not found"));
}

// What "Case_Eject" answers decides the pilot's fate, for fighters and corvettes alike.
TEST_F(InterceptorTest, TheScriptDecidesThePilotsFate) {
    struct Case {
        double answer;
        bool fighter;
        bool podMade;
        std::vector<std::string> events;
        int32_t inBase;  // -1: not set
        bool pilotStays;
        bool pilotDeleted;
        bool shipLost;  // message 9 to the flight
    };
    // Answer 1 needs a pod: with one, the pilot moves into it with in-base value 2 and the flight
    // is told; without one, he stays in the ship. Answer 2 deletes him, and 3 sends him to the
    // pool with value 1, where only a fighter's pilot also gets the docked role. An unknown answer
    // such as 7 leaves him aboard. The lead is passed on first in every case.
    const Case cases[] = {
        {1, true, true, {"lead passed", "new flight", "into pod"}, 2, false, false, true},
        {1, false, false, {"lead passed"}, -1, true, false, false},
        {2, true, true, {"lead passed"}, -1, false, true, false},
        {3, true, true, {"lead passed", "to pool", "docked role"}, 1, false, false, false},
        {3, false, true, {"lead passed", "to pool"}, 1, false, false, false},
        {7, false, true, {"lead passed"}, -1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << (c.fighter ? " fighter" : " corvette"));
        // The hooks outlive each pass, so leftovers would spoil the comparisons. The in-base map
        // is keyed by pilot address, which a later pilot might get again.
        carrierHooks.events.clear();
        carrierHooks.inBase.clear();
        carrierHooks.flightMessages.clear();
        SpaceCarcass* pod = nullptr;
        // The lambda refers to this pass's case and pod, so each pass must install its own. The
        // pod is kept to check where it was placed.
        carrierHooks.podSource = [&]() -> BaseCarcass* {
            if (!c.podMade) return nullptr;
            pod = MakeHull("pod", "ball", 10.0f, 1.0f);
            return pod;
        };
        AnswerEject(c.answer);
        ShipCarcass* ship = c.fighter ? static_cast<ShipCarcass*>(MakeFighter()) : MakeShip();
        ship->SetPosition({0.0f, 0.0f, 50.0f}, 1);
        auto* pilot = new GameObject();
        ship->SetPilot(pilot);
        // Holds a reference so that the pilot can still be asked whether he is deleted once the
        // ship has let go of him.
        GamePointer hold(pilot);
        ClearLog();
        ship->OnDestroyed();
        EXPECT_EQ(c.events, carrierHooks.events);
        if (c.inBase >= 0) {
            EXPECT_EQ(c.inBase, carrierHooks.inBase[pilot]);
        } else {
            // Uses count because indexing the map would itself add the missing entry.
            EXPECT_EQ(0u, carrierHooks.inBase.count(pilot));
        }
        EXPECT_EQ(c.pilotStays ? pilot : nullptr, ship->GetPilot());
        EXPECT_EQ(c.pilotDeleted, pilot->IsDeleted() != 0);
        EXPECT_EQ(c.shipLost ? 1u : 0u, carrierHooks.flightMessages.size());
        if (c.shipLost) {
            EXPECT_EQ(9, carrierHooks.flightMessages[0].first);
            ASSERT_NE(nullptr, pod);
            // Behind the ship, half its bounding radius back along its forward direction, mended.
            EXPECT_NEAR(50.0f - 0.5f * ship->GetBoundingRadius(), pod->GetPosition().z, 1e-4f);
            // With a bounding radius of zero the check above would pass for a pod left inside the
            // ship; this one would not.
            EXPECT_LT(pod->GetPosition().z, 50.0f);
            EXPECT_EQ(100.0f, pod->GetCurrentHitPoints());
        }
        if (c.answer == 7) {
            EXPECT_NE(std::string::npos, Logged().find("(ERROR) "));
        }
    }
}

}  // namespace
