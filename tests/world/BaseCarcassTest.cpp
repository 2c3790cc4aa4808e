// Hulls: moving under the body, resting, damage, explosion scripts with splinters and wreck, the repair of a
// broken transformation, the reduced rate out of view, reference points and the saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "HullFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "world/CollisionInfo.h"
#include "world/KinematicCarcass.h"

namespace {

using BaseCarcassTest = HullFixture;

std::vector<uint8_t> SaveBytes(GameObject& object) {
    MemoryStream stream;
    EXPECT_EQ(1, Serializable::SaveObject(stream, &object));
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

GameObject* LoadBytes(const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    return static_cast<GameObject*>(Serializable::LoadObject(stream));
}

TEST_F(BaseCarcassTest, SetUpTakesTheMeshSizeAndLayers) {
    SpaceCarcass* hull = MakeHull();
    ASSERT_NE(nullptr, hull->GetMesh());
    EXPECT_EQ(2.0f, hull->GetSize());
    EXPECT_EQ(2.0f, hull->GetBody().GetSizeZ());
    EXPECT_EQ(100.0f, hull->GetCurrentHitPoints());
    EXPECT_NE(0u, hull->GetObjectUniqID());
    EXPECT_TRUE(hull->IsInLayer(layers.GetLayer(LAYER_GAMECARCAS)));
    EXPECT_EQ(hull->GetMesh(), hull->GetSubjectNode());

    // Without a mesh name the fallback mesh is used and the set-up reports it.
    auto* nameless = new SpaceCarcass();
    EXPECT_EQ(0, nameless->InitInstance());
    EXPECT_NE(std::string::npos,
              log.Text().find("InitCarcass(SpaceCarcass): MeshName not set! Used 'empty_mesh'"));
    EXPECT_STREQ("empty_mesh", nameless->GetMeshName().Text());
}

// A pushed hull moves its mesh through the collision pass, slows down and comes to rest; with the fixed step
// the path is the same every time.
TEST_F(BaseCarcassTest, AHullMovesAndComesToRest) {
    SpaceCarcass* hull = MakeHull();
    Push(*hull, {0.0f, 0.0f, 2.0f});
    Frame();
    EXPECT_EQ(0, hull->HasPendingDisplacement());  // the collision pass applied it
    const float first = hull->GetPosition().z;
    EXPECT_NEAR(2.0f / 30.0f, first, 0.001f);
    float previous = first;
    int frames = 1;
    for (; frames < 1200 && hull->GetBodyVelocity().z != 0.0f; ++frames) {
        Frame();
        EXPECT_GE(hull->GetPosition().z, previous);
        previous = hull->GetPosition().z;
    }
    for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
        EXPECT_EQ(0.0f, hull->GetPointVelocity(point).z) << point;
    // Pinned with the step of 1/30 s: damping 0.35 per second, stopped once the averages settle.
    EXPECT_NEAR(5.6303f, hull->GetPosition().z, 0.001f);
    EXPECT_EQ(493, frames);
    const Vec3 rest = hull->GetPosition();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(rest.z, hull->GetPosition().z);
    EXPECT_EQ(hull->GetBody().GetPosition().ToFloat().z, hull->GetMesh()->GetWorldPosition().z);
}

TEST_F(BaseCarcassTest, DamageLowersHitPointsUntilTheHullExplodes) {
    struct Case {
        float before, amount;
        int32_t invulnerable;
        float after;
        std::vector<int32_t> speech;
    };
    const Case cases[] = {
        {100.0f, 30.0f, 0, 70.0f, {14}},                                // below 90%: "ship_damaged"
        {60.0f, 20.0f, 0, 40.0f, {15}},                                 // below half: "i'm_hit"
        {95.0f, 1.0f, 0, 94.0f, {}},     {80.0f, 50.0f, 1, 80.0f, {}},  // invulnerable: no loss, no speech
        {30.0f, 500.0f, 0, 0.0f, {}},  // cut to the hit points left: explodes
    };
    for (const Case& c : cases) {
        SpaceCarcass* hull = MakeHull();
        auto* pilot = new GameObject();
        hull->SetCurrentHitPoints(c.before);
        hull->SetInvulnerable(c.invulnerable);
        hooks.speech.clear();
        EXPECT_EQ(c.after, hull->ApplyDamage(c.amount, 1, Vec3::AxisZ, nullptr, pilot)) << c.before;
        EXPECT_EQ(c.after, hull->GetCurrentHitPoints());
        EXPECT_EQ(c.speech, hooks.speech) << c.before;
        EXPECT_EQ(c.after == 0.0f, hull->IsDeleted() != 0);
    }
}

// A hull that counts its heavy-damage effects.
class CountingHull : public SpaceCarcass {
public:
    int SpawnHeavyDamageFX(int32_t kind, const Vec3& argument, const CollisionInfo* hit) override {
        ++spawned;
        return SpaceCarcass::SpawnHeavyDamageFX(kind, argument, hit);
    }
    int spawned = 0;
};

TEST_F(BaseCarcassTest, EachFivePercentBelowHalfStrengthShowsOneMoreDamageEffect) {
    const struct {
        float before, amount;
        bool hitNode;
        int spawned;
    } cases[] = {
        {40.0f, 6.0f, true, 1},     // steps 8 -> 6
        {42.0f, 0.5f, true, 0},     // the same step
        {60.0f, 30.0f, true, 0},    // from above half strength
        {40.0f, 6.0f, false, 0},    // no hit node
        {100.0f, 100.0f, true, 0},  // one blow from full strength to nothing: none at all
    };
    for (const auto& c : cases) {
        auto* hull = new CountingHull();
        hull->SetName("counted");
        hull->SetMeshName("ball");
        hull->SetHitPoints(100.0f);
        hull->InitInstance();
        hull->SetCurrentHitPoints(c.before);
        CollisionInfo hit;
        hit.hitNode = c.hitNode ? hull->GetMesh() : nullptr;
        hull->ApplyDamage(c.amount, 1, Vec3::AxisZ, &hit, nullptr);
        EXPECT_EQ(c.spawned, hull->spawned) << c.before << " " << c.amount;
    }
}

TEST_F(BaseCarcassTest, AttackersOfAWatchedHullAreRecordedOnce) {
    SpaceCarcass* hull = MakeHull();
    auto* rocket = new GameObject();
    hooks.attacker = InternedString("Pirates");
    CollisionInfo hit;
    hit.source = rocket;
    hull->ApplyDamage(1.0f, 1, Vec3::AxisZ, &hit, nullptr);
    EXPECT_TRUE(hull->GetAttackingGroups().empty());  // nobody watches
    hull->SetAttackWatchCount(1);
    hull->ApplyDamage(1.0f, 1, Vec3::AxisZ, &hit, nullptr);
    hull->ApplyDamageSimple(1.0f, Vec3::AxisZ, rocket);
    ASSERT_EQ(1u, hull->GetAttackingGroups().size());
    EXPECT_STREQ("Pirates", hull->GetAttackingGroups()[0].Text());
    // A hull with a display name records only hostile groups.
    hull->AttackingGroups().clear();
    hull->m_displayName.Set(String("Traders"));
    hooks.relation = 0;
    hull->ApplyDamage(1.0f, 1, Vec3::AxisZ, &hit, nullptr);
    EXPECT_TRUE(hull->GetAttackingGroups().empty());
}

TEST_F(BaseCarcassTest, ScriptsWithoutAFireStageDeleteTheHullAtOnce) {
    WriteScript("flash.esc", "start_exp_name = bang.exp\n");
    const struct {
        const char* script;
        const char* explosion;  // recorded explosion, null for none
        bool logged;            // the missing-file line
    } cases[] = {
        {"", nullptr, false},
        {"Boom.EXP", "boom.exp", false},
        {"missing.esc", nullptr, true},
        {"flash", "bang.exp", false},  // ".esc" completed by the set-up
    };
    for (const auto& c : cases) {
        EffectCache::ResetRequests();
        const size_t logged = log.Text().size();
        SpaceCarcass* hull = MakeHull("h", "ball", 100.0f, 10.0f, c.script);
        hull->ApplyDamage(1000.0f, 1, Vec3::AxisZ, nullptr, nullptr);
        EXPECT_EQ(1, hull->IsDeleted()) << c.script;
        EXPECT_EQ(nullptr, hull->GetMesh());
        EXPECT_TRUE(hull->IsInLayer(layers.GetLayer(LAYER_GAMETRASH)));
        const auto& requests = EffectCache::Requests();
        if (c.explosion) {
            ASSERT_EQ(1u, requests.size()) << c.script;
            EXPECT_STREQ(c.explosion, requests[0].file.Text());
        } else {
            EXPECT_TRUE(requests.empty()) << c.script;
        }
        EXPECT_EQ(c.logged, log.Text().find("CarcassExplosionParams init fail: error open file: "
                                            "data/pfx/explosionscript/missing.esc",
                                            logged) != std::string::npos);
        EXPECT_EQ(0, hull->Explode());  // once only
    }
}

// A burning hull throws splinters, burns for its time, leaves its wreck in pieces and goes; the splinters
// burn out after their life time. The seed and the step fix every draw.
TEST_F(BaseCarcassTest, AScriptWithAFireStageThrowsSplintersAndLeavesAWreck) {
    WriteScript(
        "burn.esc",
        "start_splinter_mesh_count = 2\nstart_splinter_max_trow_count = 20\n"
        "start_splinter_mesh_name_suffix = chip\nfire_time_lenght = 0.5\nfire_time_rand_time_add = 0\n"
        "end_splinter_mesh_count = 2\nend_splinter_max_trow_count = 20\nend_splinter_max_life_time = 1\n"
        "end_splinter_mesh_name_suffix = chip\nend_exp_name = last.exp\nend_trash_mesh_fire_lenght = 2\n");
    SpaceCarcass* hull = MakeHull("hull", "ball", 100.0f, 10.0f, "burn");
    Random::Seed(12345);
    Push(*hull, {1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(1, hull->ApplyDamage(100.0f, 1, Vec3::AxisZ, nullptr, nullptr) == 0.0f);
    EXPECT_EQ(1, hull->IsExplosionRunning());
    EXPECT_EQ(0, hull->IsDeleted());
    EXPECT_FLOAT_EQ(0.5f, hull->GetExplosionTimer());
    const int32_t start = CountHulls("Garbage");
    EXPECT_EQ(4, start);  // pinned for the seed: 20 x rand / 32767 of them, each mesh existing
    EXPECT_EQ(0, hull->ApplyDamage(5.0f, 1, Vec3::AxisZ, nullptr, nullptr));

    int frames = 0;
    while (!hull->IsDeleted() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(16, frames);  // 0.5 s of burning at 1/30 s, summed in floats
    // The wreck: no mesh of the script's name exists, so one piece of the "NULL" mesh, which lives three
    // times the wreck's burning time.
    EXPECT_EQ(1, CountHulls("hull_garbage"));
    EXPECT_EQ(start + 1, CountHulls("Garbage"));  // one end splinter for the seed
    bool ended = false;
    for (const auto& request : EffectCache::Requests()) ended = ended || request.file.EqualsText("last.exp");
    EXPECT_TRUE(ended);
    // Splinters last at most 1 + their life time: after three seconds only the wreck piece is left.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(0, CountHulls("Garbage"));
}

TEST_F(BaseCarcassTest, AWreckMeshSplitsIntoItsPartsUnlessTheHullKeepsItWhole) {
    // The wreck's mesh is named after the script.
    WriteScript("wreck.esc", "fire_time_lenght = 0\nfire_time_rand_time_add = 0\n");
    WriteMesh("wreck.esc", Wreck());
    SpaceCarcass* hull = MakeHull("ship", "ball", 100.0f, 10.0f, "wreck");
    hull->Explode();
    Frame();
    EXPECT_EQ(1, hull->IsDeleted());
    EXPECT_EQ(2, CountHulls("ship_garbage"));  // the wreck mesh's two parts
}

TEST_F(BaseCarcassTest, ABrokenTransformationIsRepaired) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Broken before the step: placed at the origin, or the first free place along +Z.
    struct Case {
        float blockerRadius;
        float expectedZ;
        bool deleted;
        const char* message;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false, "(corrected pos name='broken' pos=(0.00, 0.00, 0.00))"},
        {3.0f, 6.0f, false, "\xEF\xE5\xF0\xE5\xEC\xE5\xF9\xE5\xED"},             // "moved"
        {5000.0f, 0.0f, true, "\xEC\xE5\xF1\xF2\xEE \xE7\xE0\xED\xFF\xF2\xEE"},  // "place taken"
    };
    for (const Case& c : cases) {
        ResetLayers();
        if (c.blockerRadius > 0.0f) {
            WriteMesh("blocker", Ball(c.blockerRadius));
            MakeHull("blocker", "blocker");
        }
        SpaceCarcass* hull = MakeHull("broken");
        hull->GetBody().Place({nan, 0.0, 0.0}, Quaternion::Identity);
        Frame();
        EXPECT_EQ(c.deleted, hull->IsDeleted() != 0) << c.blockerRadius;
        EXPECT_NE(std::string::npos, log.Text().find(c.message)) << c.blockerRadius;
        if (!c.deleted) {
            EXPECT_FLOAT_EQ(c.expectedZ, hull->GetPosition().z) << c.blockerRadius;
        }
    }

    // Broken by the step: back where it was.
    SpaceCarcass* hull = MakeHull("stepped");
    hull->SetPosition({1.0f, 2.0f, 3.0f}, 1);
    hull->GetBody().AddImpulseToPoint(0, {nan, 0.0, 0.0});
    Frame();
    EXPECT_NE(std::string::npos, log.Text().find("Transformation of stepped ["));
    EXPECT_NE(std::string::npos, log.Text().find("previousTransformIsGood, newTransformIsNotGood"));
    EXPECT_EQ(Vec3({1.0f, 2.0f, 3.0f}).z, hull->GetBody().GetPosition().ToFloat().z);
    EXPECT_FALSE(hull->GetBody().GetPosition().HasNaN());
}

TEST_F(BaseCarcassTest, HullsOutOfViewStepOnOneFrameInThreeWithThreeTimesTheStep) {
    SpaceCarcass* hulls[3];
    for (auto& hull : hulls) {
        hull = MakeHull();
        hull->Hide();
        // They share one place: out of the collisions, they just follow their bodies.
        hull->SetCollidable(0);
        Push(*hull, {0.0f, 0.0f, 3.0f});
    }
    for (int frame = 1; frame <= 3; ++frame) {
        time->Update();  // the frame number
        Frame(0.01f);
        for (int i = 0; i < 3; ++i) {
            // Slots go 0, 1, 2 in update order, newest hull first.
            EXPECT_EQ(2 - i, hulls[i]->GetUpdateSlot());
            const bool stepped = (time->GetFrameCount() + hulls[i]->GetUpdateSlot()) % 3 == 0;
            EXPECT_NEAR(stepped ? 0.09f : 0.0f, hulls[i]->GetPosition().z, 0.001f) << frame << " " << i;
        }
        for (auto& hull : hulls) hull->SetPosition({}, 1);
    }
}

TEST_F(BaseCarcassTest, ReferencePointsAreFoundByTrimmedUpperCaseName) {
    imd::Mesh mesh = Ball(1.0f);
    mesh.refPoints.push_back(Point("SMALLGUN:left", {1.0f, 0.0f, 0.0f}));
    mesh.refPoints.push_back(Point("SMALLGUN:right", {-1.0f, 0.0f, 0.0f}));
    mesh.refPoints.push_back(Point("DOCKPOS:dock"));
    WriteMesh("armed", mesh);
    SpaceCarcass* hull = MakeHull("armed", "armed");
    RefPoint* left = hull->FindRefpoint("  left ");
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(1.0f, left->GetPosition().x);
    EXPECT_EQ(nullptr, hull->FindRefpoint(""));
    EXPECT_EQ(nullptr, hull->FindRefpoint("middle"));
    std::vector<RefPoint*> guns;
    EXPECT_EQ(1, hull->GetRefpoints(RefPointType::Get(RefPointType::SMALLGUN), guns));
    EXPECT_EQ(2u, guns.size());
}

TEST_F(BaseCarcassTest, ExplosionScriptsGetTheirExtensionAfterALoad) {
    const struct {
        const char* script;
        const char* completed;
    } cases[] = {{"fire", "fire.esc"},
                 {"fire.", "fire..esc"},
                 {"a.b\\fire", "a.b\\fire"},
                 {"fire.esc", "fire.esc"},
                 {"", ""}};
    for (const auto& c : cases) {
        SpaceCarcass hull;
        hull.m_explosionScript.Set(String(c.script));
        hull.OnAfterLoad();
        EXPECT_STREQ(c.completed, hull.GetExplosionScriptText().Text()) << c.script;
        hull.RemoveFromAllLayers();
    }
}

TEST_F(BaseCarcassTest, FullFormRoundTripsAndAnExplodingHullExplodesAgain) {
    WriteScript("long.esc", "fire_time_lenght = 10\nfire_time_rand_time_add = 0\n");
    SpaceCarcass* hull = MakeHull("saved", "ball", 100.0f, 10.0f, "long");
    hull->SetPosition({4.0f, 5.0f, 6.0f}, 1);
    hull->SetOrientation(Quaternion::FromAxisAngle(Vec3::AxisY, 0.5f), 1);
    hull->SetInvulnerable(1);
    hull->SetAttackWatchCount(2);
    hull->AttackingGroups().push_back(InternedString("Pirates"));
    hull->AttachEffect("BOUNDELLIPSEFX", "shield.bef", {0.0f, 1.0f, 0.0f});
    hull->SetAcceptMask(0x10);
    const std::vector<uint8_t> calm = SaveBytes(*hull);
    GameObject* loaded = LoadBytes(calm);
    ASSERT_NE(nullptr, loaded);
    const std::vector<uint8_t> again = SaveBytes(*loaded);
    ASSERT_EQ(calm.size(), again.size());
    for (size_t i = 0; i < calm.size(); ++i)
        ASSERT_EQ(calm[i], again[i]) << "byte " << i << " of " << calm.size();
    auto* copy = static_cast<SpaceCarcass*>(loaded);
    EXPECT_NEAR(5.0f, copy->GetPosition().y, 1e-6f);
    EXPECT_EQ(1, copy->IsInvulnerable());
    EXPECT_EQ(0x10u, copy->GetAcceptMask());

    hull->SetInvulnerable(0);
    hull->ApplyDamage(200.0f, 1, Vec3::AxisZ, nullptr, nullptr);
    ASSERT_EQ(1, hull->IsExplosionRunning());
    auto* burning = static_cast<BaseCarcass*>(LoadBytes(SaveBytes(*hull)));
    ASSERT_NE(nullptr, burning);
    EXPECT_EQ(1, burning->IsExplosionRunning());
    EXPECT_FLOAT_EQ(10.0f, burning->GetExplosionTimer());
}

// A full form cut short still gives the hull its mesh and restarts a destruction that was running; the load
// fails at the shader's flag.
TEST_F(BaseCarcassTest, ALoadCutShortTakesTheMeshAndRestartsTheDestruction) {
    WriteScript("long.esc", "fire_time_lenght = 10\nfire_time_rand_time_add = 0\n");
    SpaceCarcass* hull = MakeHull("saved", "ball", 100.0f, 10.0f, "long");
    auto state = [](BaseCarcass& from, size_t dropped) {
        MemoryStream out;
        EXPECT_EQ(1, from.SaveState(out));
        std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
        out.Read(bytes.data(), static_cast<int>(bytes.size()));
        auto in = std::make_unique<MemoryStream>();
        in->Write(bytes.data(), static_cast<int>(bytes.size() - dropped));
        return in;
    };
    // After the pending move: the explosion's timer, flag and (empty) script, the shader flag, the effect
    // count, the mask, the marker, invulnerable, the watch count and the group count; and the move's last
    // integer.
    auto calm = state(*hull, 10 * 4 + 4);
    auto* cut = new SpaceCarcass();
    EXPECT_EQ(0, cut->LoadState(*calm));
    EXPECT_NE(nullptr, cut->GetMesh());
    EXPECT_EQ(0, cut->IsExplosionRunning());

    hull->ApplyDamage(200.0f, 1, Vec3::AxisZ, nullptr, nullptr);
    ASSERT_EQ(1, hull->IsExplosionRunning());
    // Everything behind the script's name: from the shader flag on, seven integers.
    auto burning = state(*hull, 7 * 4);
    auto* loaded = new SpaceCarcass();
    EXPECT_EQ(0, loaded->LoadState(*burning));
    EXPECT_EQ(1, loaded->IsExplosionRunning());
    EXPECT_FLOAT_EQ(10.0f, loaded->GetExplosionTimer());
}

TEST_F(BaseCarcassTest, AFormWithoutTheMarkerReadsTheWatchCount) {
    SpaceCarcass* hull = MakeHull();
    hull->SetAttackWatchCount(3);
    std::vector<uint8_t> bytes = SaveBytes(*hull);
    // The end of the form: marker -1, invulnerable, watch count, no group names.
    ASSERT_GE(bytes.size(), 16u);
    bytes.resize(bytes.size() - 16);
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    WriteInt32(stream, 7);
    WriteInt32(stream, 0);
    auto* loaded = static_cast<BaseCarcass*>(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, loaded);
    MemoryStream again;
    loaded->SaveState(again);
    std::vector<uint8_t> tail(static_cast<size_t>(again.GetSize()));
    again.Read(tail.data(), static_cast<int>(tail.size()));
    EXPECT_EQ(7, tail[tail.size() - 8]);  // the watch count written back in the marked form
}

// Every cut of a saved hull, and counts and ids that name what the stream does not hold, fail the load
// without a crash.
TEST_F(BaseCarcassTest, DamagedFormsFailTheLoad) {
    SpaceCarcass* hull = MakeHull();
    hull->AttachEffect("BOUNDELLIPSEFX", "shield.bef", {});
    hull->AttackingGroups().push_back(InternedString("A"));
    const std::vector<uint8_t> good = SaveBytes(*hull);
    for (size_t cut = 0; cut < good.size(); cut += cut < 200 || cut + 200 > good.size() ? 1 : 37) {
        GameObject* loaded =
            LoadBytes(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        EXPECT_EQ(nullptr, loaded) << cut;
    }
    // The group name count far beyond the stream.
    std::vector<uint8_t> count = good;
    count[count.size() - 5 - 1] = 0x7f;  // the high byte of the count, before the name "A"
    EXPECT_EQ(nullptr, LoadBytes(count));
    EXPECT_NE(nullptr, LoadBytes(good));
}

TEST_F(BaseCarcassTest, ShortFormStoresTheHullRepairedWithItsEnabledState) {
    SpaceCarcass* hull = MakeHull();
    hull->SetCurrentHitPoints(12.0f);
    hull->SetEnabled(0, 0);
    MemoryStream stream;
    ASSERT_EQ(1, hull->MinimalSaveState(stream));
    EXPECT_EQ(100.0f, hull->GetCurrentHitPoints());
    auto* loaded = new SpaceCarcass();
    ASSERT_EQ(1, loaded->MinimalLoadState(stream));
    EXPECT_EQ(100.0f, loaded->GetCurrentHitPoints());
    EXPECT_EQ(0, loaded->IsEnabled());
    EXPECT_EQ(0, loaded->IsCollidable());
    EXPECT_EQ(hull->GetObjectUniqID(), loaded->GetObjectUniqID());
}

TEST_F(BaseCarcassTest, SpaceObjectsBurnOutAndReactToAttacks) {
    SpaceCarcass* splinter = MakeHull("Garbage");
    splinter->SetLifeTime(0.05f);
    SpaceCarcass* idle = MakeHull("Garbage");
    idle->SetLifeTime(0.05f);
    idle->SetEnabled(0, 0);
    Frame();
    EXPECT_EQ(0, splinter->IsDeleted());
    Frame();
    EXPECT_EQ(1, splinter->IsDeleted());
    EXPECT_EQ(SpaceCarcass::kNoLifeTime, splinter->GetLifeTime());
    EXPECT_EQ(0.05f, idle->GetLifeTime());  // a disabled object keeps its time

    const CommandIShootYou shot;
    const CommandIBombardYou bombs;
    const CommandCollide other;
    EXPECT_EQ(1, idle->PostCommand(nullptr));
    EXPECT_EQ(1, idle->PostCommand(&shot));
    EXPECT_EQ(1, idle->PostCommand(&bombs));
    EXPECT_EQ(0, idle->PostCommand(&other));
    EXPECT_EQ((std::vector<uint32_t>{CommandIShootYou::kKind, CommandIBombardYou::kKind}), hooks.reactions);
    EXPECT_EQ(CommandIShootYou::kKind | CommandIBombardYou::kKind, idle->GetAcceptMask());
}

}  // namespace
