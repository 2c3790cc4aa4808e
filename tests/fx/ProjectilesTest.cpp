// Shot visuals against a scripted world: configurations, flight, hits and their damage, the kinds' own
// lives, effects and sounds. The world's side is a fake that answers casts from a list of planes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FxFixture.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "fx/EffectSound.h"
#include "fx/ExplosionFX.h"
#include "fx/ParticleSystem.h"
#include "fx/ProjectileManager.h"

namespace {

// Ships are planes z = wall across the whole space; casts meet the nearest one ahead.
class FakeShotWorld : public ShotWorld {
public:
    int32_t CastShot(const Vec3& from, const Vec3& to, float radius, const UniqID& excluded,
                     ShotHit& hit) override {
        ++casts;
        for (float wall : walls) {
            if (from.z > wall || to.z < wall || to.z == from.z) continue;
            hit.fraction = (wall - from.z) / (to.z - from.z);
            hit.worldHitPoint = from + (to - from) * hit.fraction;
            hit.distance = Vec3::Length(hit.worldHitPoint - from);
            hit.hitNode = node;
            hit.hasLocalHitPoint = node != nullptr;
            hit.localHitPoint = hit.worldHitPoint;
            return 1;
        }
        return 0;
    }
    void Damage(ShotHit& hit, const UniqID& attacker, float damage, int32_t owner,
                const Vec3& direction) override {
        damages.push_back(damage);
        attackers.push_back(attacker.Get());
        owners.push_back(owner);
    }
    std::vector<float> walls;
    SceneNode* node = nullptr;
    int32_t casts = 0;
    std::vector<float> damages;
    std::vector<uint32_t> attackers;
    std::vector<int32_t> owners;
};

std::vector<std::string>& Sounds() {
    static std::vector<std::string> sounds;
    return sounds;
}

int32_t RecordSound(const char* name, const Vec3&, float volume) {
    Sounds().push_back(std::string(name) + "@" + std::to_string(volume).substr(0, 3));
    return 1;
}

class ProjectilesTest : public FxFixture {
protected:
    static inline float s_now = 0.0f;

    void SetUp() override {
        FxFixture::SetUp();
        time = std::make_unique<TimeManager>(+[] { return s_now; });
        root.Set(&Root::g_TimeManager, time.get());
        ProjectileManager::SetShotWorld(&world);
        SetEffectSoundPlayer(&RecordSound);
        Sounds().clear();
        UniqID::SetNextValueForTests(100);
    }
    void TearDown() override {
        manager.reset();
        ProjectileManager::SetShotWorld(nullptr);
        ProjectileManager::SetInterpolationFlag(nullptr);
        SetEffectSoundPlayer(nullptr);
        FxFixture::TearDown();
    }
    void Configure(const std::string& keys) {
        WriteFile("data/pfx/projectiles.sfx", "[PROJECTILE_SFX_CFG]\n" + keys);
        manager = std::make_unique<ProjectileManager>();
        manager->Init();
    }
    int32_t Fire(int32_t kind, int32_t config = 0, float speed = 10.0f, float range = 20.0f,
                 uint32_t ownerId = 7) {
        UniqID id;
        id.InitFromExistUniqID(ownerId);
        return manager->CreateSFX(id, mount, Vec3::AxisZ, 4, 100.0f, kind, config, speed, range);
    }
    // Game time passes in steps of a tenth of a second.
    void Advance(float seconds) {
        for (float t = 0.0f; t < seconds - 0.05f; t += 0.1f) {
            s_now += 0.1f;
            time->Update();
        }
    }
    template <class T>
    int32_t CountNodes() {
        std::vector<SceneNode*> all;
        scene->CollectByNamePrefix("", all);
        int32_t n = 0;
        for (SceneNode* node : all) n += dynamic_cast<T*>(node) != nullptr;
        return n;
    }

    std::unique_ptr<TimeManager> time;
    FakeShotWorld world;
    std::unique_ptr<ProjectileManager> manager;
    ShotPlacement mount;
};

TEST_F(ProjectilesTest, ConfigurationsFallBackToTheFirstAndBadKindsMakeNothing) {
    Configure(
        "TracerSFXCount=2\nTracerSFX_2_Width=5\nBigGunSFXCount=0\nLaserSFXCount=99999\n"
        "LaserSFX_1_LifeTime=3\n");
    EXPECT_EQ(2, manager->tracerConfigs.count);
    EXPECT_EQ(1, manager->bigGunConfigs.count);  // taken as 1: element 0 is every kind's fallback
    EXPECT_EQ(ProjectileManager::kMaxConfigs, manager->laserConfigs.count);
    EXPECT_EQ(3.0f, manager->laserConfigs.elements[0].glowLifeTime);  // defaults to the life time
    EXPECT_STREQ("test.pst", manager->plasmaConfigs.elements[0].particleSystem.Text());
    ASSERT_EQ(1, Fire(1, 1));
    EXPECT_EQ(5.0f, static_cast<const TracerSFXConfig*>(manager->GetShots()->config)->width);
    ASSERT_EQ(1, Fire(1, 7));  // beyond the count: configuration 1
    EXPECT_EQ(1.0f, static_cast<const TracerSFXConfig*>(manager->GetShots()->config)->width);
    EXPECT_EQ(0, Fire(5));
    EXPECT_EQ(0, Fire(-1));
    EXPECT_EQ(2, manager->CountShots());

    ProjectileManager unread;  // no file read: no configuration to fall back on
    EXPECT_EQ(0, unread.CreateSFX(UniqID(), mount, Vec3::AxisZ, 0, 1.0f, 1, 0, 1.0f, 1.0f));
}

TEST_F(ProjectilesTest, AShotFliesItsRangeOrStopsOnTheFirstHitWithItsDamageKindAndOwnerId) {
    Configure(
        "TracerSFX_1_HitSFX=spark.EFL\nTracerSFX_1_HitSoundName=hit.wav\nTracerSFX_1_HitSoundVolume=0.7\n");
    WritePfx("explosion", "spark.EFL", "[ExplosionFlashes]\nflashCount=2\n");
    world.walls = {12.0f};
    world.node = scene->GetWorldNode();
    ASSERT_EQ(1, Fire(0, 0, 10.0f, 20.0f, 42));
    ASSERT_EQ(1, Fire(0, 0, 10.0f, 5.0f));
    EXPECT_EQ(42u, manager->GetShots()->next->ownerId.Get());
    for (int i = 0; i < 15; ++i) Update(0.1f);
    // The short one ran out at 5 units without effect; the other met the wall at 12 in its 13th frame.
    EXPECT_EQ(0, manager->CountShots());
    ASSERT_EQ(1u, world.damages.size());
    EXPECT_EQ(100.0f, world.damages[0]);
    EXPECT_EQ(4, world.owners[0]);       // the damage kind rides in the owner slot
    EXPECT_EQ(42u, world.attackers[0]);  // the firer is named by id only, never held
    EXPECT_EQ(1, CountNodes<ExplosionFX>());
    EXPECT_EQ((std::vector<std::string>{"hit.wav@0.7"}), Sounds());
}

TEST_F(ProjectilesTest, ExpiryEffectsOnlyWhenAsked) {
    Configure("TracerSFX_1_HitSFX=spark.EFL\nTracerSFX_1_HitSoundName=end.wav\n");
    WritePfx("explosion", "spark.EFL", "[ExplosionFlashes]\n");
    Fire(1, 0, 10.0f, 1.0f);
    for (int i = 0; i < 3; ++i) Update(0.1f);
    EXPECT_EQ(0, manager->CountShots());
    EXPECT_EQ(0, CountNodes<ExplosionFX>());
    EXPECT_TRUE(Sounds().empty());
    manager->showExpiryEffects = 1;
    Fire(1, 0, 10.0f, 1.0f);
    for (int i = 0; i < 3; ++i) Update(0.1f);
    EXPECT_EQ(1, CountNodes<ExplosionFX>());
    EXPECT_EQ((std::vector<std::string>{"end.wav@0.5"}), Sounds());
}

TEST_F(ProjectilesTest, FireSoundsWaitForTheirPeriodOnOneMount) {
    Configure(
        "TracerSFXCount=2\nTracerSFX_1_FireSoundName=bang.wav\nTracerSFX_1_PlaySoundPeriod=0.5\n"
        "TracerSFX_2_FireSoundName=pop.wav\n");
    Advance(1.0f);
    for (int i = 0; i < 3; ++i) Fire(1);
    EXPECT_EQ(1u, Sounds().size());
    EXPECT_EQ(time->GetGameTotal(), mount.time);
    Advance(0.3f);
    Fire(1);
    EXPECT_EQ(1u, Sounds().size());  // within the period
    Advance(0.3f);
    Fire(1);
    EXPECT_EQ(2u, Sounds().size());
    // Period 0: of shots fired at the same moment only the first sounds.
    Advance(0.1f);
    for (int i = 0; i < 3; ++i) Fire(1, 1);
    EXPECT_EQ((std::vector<std::string>{"bang.wav@1.0", "bang.wav@1.0", "pop.wav@1.0"}), Sounds());
}

TEST_F(ProjectilesTest, EffectNamesChooseByTheirUpperCaseEnding) {
    Configure("");
    WritePfx("explosion", "x.EFL", "[ExplosionFlashes]\n");
    WritePfx("explosion", "x.efl", "[ExplosionFlashes]\n");
    Fire(0);
    const ProjectileSFX& shot = *manager->GetShots();
    EXPECT_NE(nullptr, manager->CreateShotEffect(shot, "x.EFL"));
    EXPECT_EQ(nullptr, manager->CreateShotEffect(shot, "x.efl"));
    EXPECT_NE(nullptr, dynamic_cast<ParticleSystem*>(manager->CreateShotEffect(shot, "none.PST")));
    EXPECT_EQ(nullptr, manager->CreateShotEffect(shot, "EFL"));
}

TEST_F(ProjectilesTest, TracersBlinkInPlaceOrShowContinuously) {
    Configure(
        "TracerSFXCount=2\nTracerSFX_1_ShowTime=0\nTracerSFX_1_Lenght=3\n"
        "TracerSFX_2_ShowTime=0.2\nTracerSFX_2_HideTime=0.2\nTracerSFX_2_Lenght=1\n");
    Fire(1, 0, 10.0f, 100.0f);
    auto* steady = static_cast<TracerSFX*>(manager->GetShots());
    Fire(1, 1, 10.0f, 100.0f);
    auto* blinking = static_cast<TracerSFX*>(manager->GetShots());
    std::vector<int32_t> shown;
    float start = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Update(0.1f);
        if (i <= 1 || i >= 3) {  // once its own length is flown
            EXPECT_EQ(i >= 3, steady->visible != 0) << i;
        }
        // While shown, a blink's streak stays where it began.
        if (blinking->visible && !shown.empty() && shown.back()) {
            EXPECT_EQ(start, blinking->segStart.z) << i;
        }
        start = blinking->segStart.z;
        shown.push_back(blinking->visible);
    }
    int32_t changes = 0;
    for (size_t i = 1; i < shown.size(); ++i) changes += shown[i] != shown[i - 1];
    EXPECT_GE(changes, 6);
    Draw();
}

int32_t g_interpolateShots = 1;

// While the game's flag is 0 shots are drawn where their last update left them, whatever the frame's
// fraction; while it is 1, and without the game's answer, between their last two updates.
TEST_F(ProjectilesTest, TheGamesFlagDecidesWhetherShotsAreDrawnBetweenUpdates) {
    Configure("TracerSFX_1_ShowTime=0\nTracerSFX_1_Lenght=3\n");
    Fire(1, 0, 10.0f, 100.0f);
    for (int i = 0; i < 5; ++i) Update(0.1f);
    ASSERT_NE(0, manager->GetShots()->visible);
    auto drawnAt = [this](float fraction) {
        Draw(fraction);
        std::vector<float> depths;
        for (const VertexXyzColorTex& v : manager->GetFrameQuads()) depths.push_back(v.z);
        return depths;
    };
    const std::vector<float> whole = drawnAt(1.0f);
    ASSERT_FALSE(whole.empty());
    const std::vector<float> half = drawnAt(0.5f);
    EXPECT_NE(whole, half);
    ProjectileManager::SetInterpolationFlag(+[] { return g_interpolateShots; });
    for (int32_t flag : {1, 0}) {
        g_interpolateShots = flag;
        EXPECT_EQ(flag ? half : whole, drawnAt(0.5f)) << flag;
    }
}

TEST_F(ProjectilesTest, ABigGunTailOutlivesItsHitUntilItHasFaded) {
    Configure("BigGunSFX_1_TailLifeTime=1\n");
    world.walls = {3.0f};
    Fire(2, 0, 10.0f, 50.0f);
    auto* shot = static_cast<BigGunSFX*>(manager->GetShots());
    Update(0.4f);
    EXPECT_EQ(0, shot->active);
    EXPECT_EQ(1u, world.damages.size());
    int32_t frames = 1;
    while (manager->CountShots() && frames < 100) {
        Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(7, frames);  // the tail fades 1 s after firing
}

TEST_F(ProjectilesTest, ALaserHitsEveryFrameAtFullDamageOnceThenAHundredth) {
    Configure("LaserSFX_1_LifeTime=0.5\nLaserSFX_1_GlowLifeTime=1\n");
    world.walls = {8.0f};
    Fire(4, 0, 0.0f, 30.0f);
    auto* laser = static_cast<LaserSFX*>(manager->GetShots());
    EXPECT_EQ(30.0f, laser->position.z);
    for (int i = 0; i < 3; ++i) Update(0.1f);
    ASSERT_EQ(3u, world.damages.size());
    EXPECT_EQ(100.0f, world.damages[0]);
    EXPECT_FLOAT_EQ(1.0f, world.damages[1]);
    EXPECT_FLOAT_EQ(1.0f, world.damages[2]);
    EXPECT_EQ(8.0f, laser->travelled);
    int32_t frames = 3;
    while (manager->CountShots() && frames < 100) {
        Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(11, frames);                 // ray and glow both faded after a second
    EXPECT_EQ(11u, world.damages.size());  // a hit in every frame the laser lasts
}

TEST_F(ProjectilesTest, PlasmaBallsCarryTheirParticleSystemsAndLasersTheirAnchors) {
    WritePfx("particlesystem", "ball.pst", "[ParticleSystem]\nemiterLiveTime=-1\nframeCountToSelect=1\n");
    Configure(
        "PlasmaSFXCount=2\nPlasmaSFX_1_ParticleSystem=ball.pst\nPlasmaSFX_2_ParticleSystem=ball.pst\n"
        "PlasmaSFX_2_TailParticleSystem=ball.pst\n");
    Fire(3, 0);
    EXPECT_EQ(1, CountNodes<ParticleSystem>());
    Fire(3, 1);
    EXPECT_EQ(3, CountNodes<ParticleSystem>());
    Update(0.1f);
    EXPECT_NEAR(1.0f, static_cast<PlasmaSFX*>(manager->GetShots())->head->GetLocal().position.z, 1e-5f);
    // A ship that carried the mount goes: the laser ends; the world cleared under the shots leaves them safe.
    auto* ship = new SceneNode();
    ship->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    mount.target = ship;
    Fire(4, 0, 0.0f, 30.0f);
    delete ship;
    Update(0.1f);
    EXPECT_EQ(2, manager->CountShots());
    scene.reset();
    Update(0.1f);
    manager.reset();
}

}  // namespace
