#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FxFixture.h"
#include "core/Quaternion.h"
#include "core/TimeManager.h"
#include "fx/EngineFX.h"
#include "fx/ParticleSystem.h"
#include "fx/TailFX.h"

namespace {

class TailFXTest : public FxFixture {
protected:
    // A trail with the parameters on a ship node in the world.
    TailFX* MakeTrail(const TailParams& params) {
        ship = new SceneNode();
        ship->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        auto* trail = new TailFX();
        trail->AttachTo(ship, Transform::InheritFull);
        TailFX::Init(params, trail);
        return trail;
    }
    static TailParams Params(int32_t segments, float life) {
        TailParams p;
        p.maxSegmentsCount = segments;
        p.segmentLiveTime = life;
        p.segmentLength = 0.25f;  // squared: half a unit of motion lays a segment
        p.segmentWidth = 1.0f;
        p.segmentColor = 0xff80c0ff;
        return p;
    }
    static std::vector<float> Xs(const TailFX& trail) {
        std::vector<float> xs;
        for (const TailFX::Segment* s = trail.GetFirstSegment(); s; s = s->next) xs.push_back(s->position.x);
        return xs;
    }

    SceneNode* ship = nullptr;
};

TEST_F(TailFXTest, SegmentsAreLaidOnlyByMotionAndTheOldestIsReused) {
    TailFX* trail = MakeTrail(Params(3, 2.0f));
    TailFX::Start(trail);
    for (int i = 0; i < 5; ++i) Update(0.1f);
    EXPECT_EQ(0, trail->GetSegmentCount());  // running, but standing still
    for (int i = 1; i <= 4; ++i) {
        trail->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        Update(0.1f);
    }
    // Four segments laid, three in the pool: the fourth took the oldest.
    EXPECT_EQ((std::vector<float>{4.0f, 3.0f, 2.0f}), Xs(*trail));
    trail->SetPosition({4.4f, 0.0f, 0.0f});  // 0.16 squared is not above 0.25
    Update(0.1f);
    EXPECT_EQ(3, trail->GetSegmentCount());
    EXPECT_EQ(4.0f, trail->GetFirstSegment()->position.x);
}

TEST_F(TailFXTest, AfterAStopTheTrailFadesOutAndAnOrphanedOneDeletesItself) {
    TailParams p = Params(10, 1.0f);
    p.sizeGrowSpeed = 2.0f;
    TailFX* trail = MakeTrail(p);
    TailFX::Start(trail);
    EXPECT_FLOAT_EQ(0.2f, trail->m_strength);  // raised to a fifth of the life at the start
    for (int i = 1; i <= 4; ++i) {
        trail->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        Update(0.1f);
    }
    ASSERT_EQ(4, trail->GetSegmentCount());
    EXPECT_NEAR(1.0f + 2.0f * 0.1f, trail->GetFirstSegment()->width, 1e-5f);  // widened once
    // Stopped, it still moves but lays no more once its strength is spent, at most a life after the stop.
    TailFX::Stop(trail, 0);
    for (int i = 5; i <= 14; ++i) {
        trail->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        Update(0.1f);
    }
    EXPECT_EQ(0.0f, trail->m_strength);
    const int32_t left = trail->GetSegmentCount();
    trail->SetPosition({20.0f, 0.0f, 0.0f});
    Update(0.1f);
    EXPECT_GE(left, trail->GetSegmentCount());
    // The ship is destroyed: the trail stays in the world where it was, fades out and goes.
    delete ship;
    EXPECT_EQ(scene->GetWorldNode(), trail->GetParent());
    EXPECT_EQ(20.0f, trail->GetWorldPosition().x);
    Layer* particles = layers.GetLayer(LAYER_PARTICLES);
    const int32_t members = particles->GetObjectCount();
    for (int i = 0; i < 10; ++i) Update(0.1f);
    EXPECT_EQ(members - 1, particles->GetObjectCount());
}

TEST_F(TailFXTest, InitTakesNegativeWidthAndLifeAsMultiplesAndColoursFadeByTheBlendMode) {
    TailParams p = Params(5, 2.0f);
    p.segmentWidth = -2.0f;
    TailFX* trail = MakeTrail(p);
    EXPECT_EQ(2.0f, trail->GetParams().segmentWidth);  // times the new trail's width 1
    p.segmentWidth = 3.0f;
    p.segmentLiveTime = -0.5f;
    EXPECT_EQ(1, TailFX::Init(p, trail));
    EXPECT_EQ(1.0f, trail->GetParams().segmentLiveTime);  // half the previous 2
    p.maxSegmentsCount = 0;
    EXPECT_EQ(0, TailFX::Init(p, trail));

    const struct {
        int32_t blendMode;
        uint32_t colour;
    } cases[] = {{3, 0x7f40607fu}, {8, 0x7f40607fu}, {6, 0x7f80c0ffu}};
    for (const auto& c : cases) {
        TailFX* faded = MakeTrail(Params(5, 1.0f));
        faded->m_blendMode = c.blendMode;
        TailFX::Start(faded);
        for (int i = 0; i < 3; ++i) Update(0.1f);  // strength 0.5
        faded->SetPosition({1.0f, 0.0f, 0.0f});
        Update(0.1f);  // laid at 0.6 and aged by 0.1: half its life left
        ASSERT_EQ(1, faded->GetSegmentCount());
        EXPECT_EQ(c.colour, faded->GetFirstSegment()->colour) << c.blendMode;
    }
}

TEST_F(TailFXTest, TheRibbonStartsAtTheEngineAndItsPiecesJoin) {
    PlaceCamera({0.0f, 0.0f, -20.0f});
    TailFX* trail = MakeTrail(Params(10, 5.0f));
    TailFX::Start(trail);
    for (int i = 1; i <= 3; ++i) {
        trail->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        Update(0.1f);
    }
    trail->SetPosition({3.5f, 0.0f, 0.0f});  // not far enough for a segment
    Update(0.1f);
    Commands().Clear();
    Draw();
    // Three segments: two pieces in one draw, the head moved to the engine.
    const auto draws = Matching("DrawIndexedPrimitive");
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" 8 0 4 ")) << draws[0];
    EXPECT_EQ(3.5f, trail->GetFirstSegment()->position.x);
}

class EngineFXTest : public FxFixture {
protected:
    EngineFX* MakeEngine(const EngineFXProperties& properties, const Vec3& size = {1.0f, 1.0f, 2.0f}) {
        auto* engine = new EngineFX();
        engine->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        EngineFX::Init(engine, properties, size);
        return engine;
    }
    void Frame(float step) {
        s_now += step;
        time->Update();
        Update(step);
    }
};

TEST_F(EngineFXTest, PowerIsHeldToItsRangeAndFollowedAtItsSpeed) {
    EngineFXProperties p;
    p.powerChangeSpeed = 0.5f;
    EngineFX* engine = MakeEngine(p);
    const struct { float asked, held; } powers[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : powers) {
        EngineFX::SetPower(engine, c.asked);
        EXPECT_EQ(c.held, engine->GetPower()) << c.asked;
    }
    EngineFX::SetPower(engine, 1.0f);
    const struct { float after, shown; } ramp[] = {{1.0f, 0.5f}, {2.0f, 1.0f}, {3.0f, 1.0f}};
    float elapsed = 0.0f;
    for (const auto& step : ramp) {
        while (elapsed < step.after - 1e-4f) {
            engine->Update2(0.25f);
            elapsed += 0.25f;
        }
        EXPECT_NEAR(step.shown, engine->GetShownPower(), 1e-5f) << step.after;
    }
    EXPECT_NEAR(2.0f, engine->GetFlameLength(), 1e-5f);  // the depth at full power
}

TEST_F(EngineFXTest, TheExhaustFollowsThePowerAndAnIdleEngineIsNotDrawn) {
    WritePfx("particlesystem", "exhaust.pst",
             "[ParticleSystem]\nparticleLiveTime=1\nemitFrequency=20\nemiterLiveTime=-1\nstartSpeed=4\n"
             "startSize=0.5\nstartSizeSpread=0.1\nspawnArea=1 0 0\n");
    EngineFXProperties plain;
    EXPECT_EQ(nullptr, MakeEngine(plain)->GetExhaust());

    EngineFXProperties p;
    p.partSystemName = "exhaust.pst";
    EngineFX* engine = MakeEngine(p, {2.0f, 1.0f, 2.0f});
    ParticleSystem* exhaust = engine->GetExhaust();
    ASSERT_NE(nullptr, exhaust);
    EXPECT_EQ(engine, exhaust->GetParent());
    EXPECT_EQ(1.0f, exhaust->GetParams().startSize);  // times the glow size 2
    EXPECT_EQ(2.0f, exhaust->GetParams().spawnArea.x);
    EXPECT_EQ(0.0f, exhaust->GetParams().particleLiveTime);

    EngineFX::SetPower(engine, 1.0f);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_NEAR(0.5f, exhaust->GetParams().particleLiveTime, 1e-5f);  // depth 2 / speed 4, at power 1
    EXPECT_GT(exhaust->GetActiveCount(), 0);
    EXPECT_EQ(1, engine->m_enabled);

    engine->m_effectsOn = 0;  // the mesh's switch hides the engine and empties the exhaust
    Frame(0.1f);
    EXPECT_EQ(0, engine->m_enabled);
    EXPECT_EQ(0, exhaust->GetActiveCount());
    engine->m_effectsOn = 1;
    EngineFX::SetPower(engine, 0.0f);
    for (int i = 0; i < 12; ++i) Frame(0.1f);
    EXPECT_EQ(1, engine->IsIdle());
    Commands().Clear();
    Draw();
    EXPECT_EQ(0, engine->WasDrawnLastFrame());
    EXPECT_EQ(0, exhaust->GetActiveCount());
}

TEST_F(EngineFXTest, TheGlareFlaresWhenTheCameraLooksIntoTheNozzle) {
    EngineFXProperties p;
    p.strickFadeK = 2.0f;
    // The nozzle points along -z, towards the camera at -10 looking along +z.
    PlaceCamera({0.0f, 0.0f, -10.0f});
    EngineFX* engine = MakeEngine(p);
    engine->SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, 3.14159265f));
    EngineFX::SetPower(engine, 1.0f);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_NEAR(1.0f, engine->GetStreakIntensity(), 1e-5f);  // rising at twice the fade rate: 0.4 a frame
    EXPECT_GT(engine->GetStreakSize(), 0.0f);
    Commands().Clear();
    Draw();
    // The streak without the depth test, then the flame with it.
    const auto lines = Matching("");
    const auto off = std::find(lines.begin(), lines.end(), "SetRenderState ZEnable 0");
    ASSERT_NE(lines.end(), off);
    const auto on = std::find(off, lines.end(), "SetRenderState ZEnable 1");
    ASSERT_NE(lines.end(), on);
    const auto drawn = [](const std::string& line) { return line.rfind("DrawIndexedPrimitive", 0) == 0; };
    EXPECT_EQ(1, std::count_if(off, on, drawn));
    EXPECT_EQ(1, std::count_if(on, lines.end(), drawn));

    engine->SetRotation(Quaternion::Identity);  // the nozzle turned away
    for (int i = 0; i < 2; ++i) Frame(0.1f);
    EXPECT_NEAR(0.6f, engine->GetStreakIntensity(), 1e-5f);
}

TEST_F(EngineFXTest, ReplacedParametersAreKeptAsideOnce) {
    EngineFXProperties first;
    first.powerChangeSpeed = 3.0f;
    EngineFX* engine = MakeEngine(first);
    EngineFXProperties boost;
    boost.powerChangeSpeed = 9.0f;
    EXPECT_EQ(1, EngineFX::SetProperties(engine, boost));
    EXPECT_EQ(1, EngineFX::SetProperties(engine, boost));
    ASSERT_NE(nullptr, engine->GetPending());
    EXPECT_EQ(3.0f, engine->GetPending()->powerChangeSpeed);
    EXPECT_EQ(9.0f, engine->GetProperties().powerChangeSpeed);
    EXPECT_EQ(2.0f, engine->GetSize().z);
}

}  // namespace
