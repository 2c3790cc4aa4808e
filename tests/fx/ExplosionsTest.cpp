// Explosions and their flash sets, screen flashes, the screen plane's bands, rays and tractor beams, space
// dust, shield hits and explosion scripts, on the null device with the engine generator seeded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FxFixture.h"
#include "fx/CarcassExplosionParams.h"
#include "fx/EffectCache.h"
#include "fx/ExplosionFX.h"
#include "fx/FlashFX.h"
#include "fx/ParticleSystem.h"
#include "fx/PortalGlow.h"
#include "fx/RayFX.h"
#include "fx/Shield.h"
#include "fx/SpaceDust.h"
#include "render/MeshObject.h"

namespace {

class ExplosionsTest : public FxFixture {
protected:
    template <class T>
    std::vector<T*> Nodes() {
        std::vector<SceneNode*> all;
        scene->CollectByNamePrefix("", all);
        std::vector<T*> out;
        for (SceneNode* node : all)
            if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
        return out;
    }
    template <class T>
    std::vector<T*> LayerMembers(int32_t layer) {
        std::vector<T*> out;
        for (LayerIterator it(layers.GetLayer(layer)); LayerObject* o = it.Next();)
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    static uint32_t Alpha(uint32_t argb) { return argb >> 24; }
};

TEST_F(ExplosionsTest, AnExplosionFileTakesItsSetsOverridesParticlesAndFlash) {
    WritePfx("explosion", "one.efl", "[ExplosionFlashes]\nflashCount=2\nbaseFlashSize=3\n");
    WritePfx(
        "explosion", "blast.exp",
        "[ExplosionFX]\nFLASHFX=bang.flsh\nFX1=\nPARTSYS1=ignored.pst\nFX2=one.efl\nPARTSYS2=sparks.pst\n"
        "FX2_flashCount=5\nFX3=missing.efl\nFX3_flashCount=9\nFX4=one.efl\nFX4_Planar=1\n");
    WritePfx("particlesystem", "sparks.pst", "[ParticleSystem]\nemiterLiveTime=-1\nframeCountToSelect=1\n");
    PlaceCamera({0.0f, 0.0f, -20.0f});
    Update(0.0f);
    EXPECT_EQ(1, CreateExplosion("blast.exp", {0.0f, 0.0f, 5.0f}, nullptr, 1, 0.0f, 0));

    const auto sets = Nodes<ExplosionFX>();
    ASSERT_EQ(2u, sets.size());
    int32_t planar = 0, five = 0;
    for (ExplosionFX* set : sets) {
        planar += dynamic_cast<PlanarExplosionFX*>(set) != nullptr;
        five += set->GetProperties().flashCount == 5;
        EXPECT_EQ(3.0f, set->GetProperties().baseFlashSize);  // the file's value where no override
        EXPECT_EQ(scene->GetWorldNode(), set->GetParent());
    }
    EXPECT_EQ(1, planar);
    EXPECT_EQ(1, five);
    EXPECT_EQ(1u, Nodes<ParticleSystem>().size());  // only number 2's system: number 1 named no set
    EXPECT_EQ(1u, LayerMembers<FlashFX>(LAYER_FLATSYM).size());
    EXPECT_NE(std::string::npos, log.Text().find("ExplosionFXProperties init fail: error open file: "
                                                 "data/pfx/explosion/missing.efl"));

    // Read once: the description stays cached although the file changes.
    WritePfx("explosion", "blast.exp", "[ExplosionFX]\n");
    EXPECT_EQ(1, CreateExplosion("blast.exp", Vec3::Zero, nullptr, 1, 0.0f, 0));
    EXPECT_EQ(4u, Nodes<ExplosionFX>().size());

    EXPECT_EQ(0, CreateExplosion("none.exp", Vec3::Zero, nullptr, 1, 0.0f, 0));
    EXPECT_NE(std::string::npos,
              log.Text().find("CreateExplosion fail: error open file: data/pfx/explosion/none.exp"));
}

TEST_F(ExplosionsTest, FlashesAreBornAgainWhileTheGlobalLifeLastsThenTheSetEnds) {
    struct Case {
        const char* keys;
        int32_t frames;  // updates of 0.1 s until the set is tagged
    } cases[] = {
        // Five steps of 0.1 leave a sliver of life: a sixth ends it, the seventh finds it over.
        {"flashLiveTime=0.5\nexplosionGlobalLiveTime=0\n", 7},
        // Born again at steps 7 and 14; at step 21 the global life is over too.
        {"flashLiveTime=0.5\nexplosionGlobalLiveTime=2\n", 21},
        {"flashLiveTime=0.5\nexplosionGlobalLiveTime=0\nexplosionGlobalDelay=1\n", 16},
    };
    for (const Case& c : cases) {
        EffectCache::ClearAll();
        WritePfx("explosion", "f.efl", std::string("[ExplosionFlashes]\nflashCount=3\n") + c.keys);
        ExplosionFXProperties p;
        ASSERT_EQ(1, ExplosionFXProperties::Load(p, "f.efl"));
        ExplosionFX set;
        set.Init(p);
        int32_t frames = 0;
        while (!set.GetTag() && frames < 100) {
            set.Update2(0.1f);
            ++frames;
        }
        EXPECT_EQ(c.frames, frames) << c.keys;
        for (const auto& flash : set.GetFlashes()) EXPECT_EQ(0.0f, flash.size);
    }
}

TEST_F(ExplosionsTest, DelayStepsAnglesGrowthAndBoundedCounts) {
    ExplosionFXProperties p;
    p.flashCount = 6;
    p.startFlashDelayChangeStep = 2;
    p.maxStartFlashDelay = 1.0f;
    p.rotateAngle = 45.0f;
    p.baseFlashSize = 2.0f;
    p.flashGrowSizeFactor = 3.0f;
    p.minPositionRadius = 1.0f;
    p.positionRadiusSpread = 0.0f;
    ExplosionFX set;
    set.Init(p);
    for (size_t i = 0; i < set.GetFlashes().size(); ++i) {
        const auto& f = set.GetFlashes()[i];
        EXPECT_EQ(i % 2 == 1, f.delay > 0.0f) << i;  // 1, 3, 5
        EXPECT_FLOAT_EQ(0.785398f, f.angle);
        EXPECT_NEAR(1.0f, Vec3::Length(f.offset), 1e-5f);
        EXPECT_EQ(6.0f, f.endSize);
    }
    set.Update2(0.5f);
    EXPECT_FLOAT_EQ(4.0f, set.GetFlashes()[0].size);  // half way from 2 to 6
    // Step 1 delays none; a flash count past the cap is cut to it.
    p.startFlashDelayChangeStep = 1;
    p.flashCount = 1 << 30;
    p.frameCountInOneFlame = -3;
    ExplosionFX big;
    big.Init(p);
    EXPECT_EQ(ExplosionFX::kMaxFlashes, big.GetQuadCount());
    EXPECT_EQ(1, big.GetFrameCount());
    for (const auto& f : big.GetFlashes()) ASSERT_EQ(0.0f, f.delay);
    EXPECT_NE(std::string::npos, log.Text().find("ExplosionFX::Init: flashCount 1073741824 taken as 4096"));
}

TEST_F(ExplosionsTest, FlashesSkipWhatIsOutOfViewAndDimWithDistance) {
    PlaceCamera(Vec3::Zero);
    Update(0.0f);
    WritePfx("FlashFX", "far.flsh", "[FLASHFX]\nmiddleColor=255 200 100 40\nmaxDistance=100\n");
    EXPECT_EQ(0, CreateFlashFX({0.0f, 0.0f, -50.0f}, "far.flsh", 5.0f));  // behind the camera
    EXPECT_EQ(0u, LayerMembers<FlashFX>(LAYER_FLATSYM).size());
    EXPECT_EQ(1, CreateFlashFX({0.0f, 0.0f, -50.0f}, "far.flsh", -1.0f));
    ASSERT_EQ(1, CreateFlashFX({0.0f, 0.0f, 400.0f}, "far.flsh", 0.0f));
    FlashFX* far = LayerMembers<FlashFX>(LAYER_FLATSYM)[0];
    EXPECT_NEAR(0.25f * 200 / 255.0f, far->m_middleColour.r, 1e-5f);
    EXPECT_NEAR(0.25f * 40 / 255.0f, far->m_middleColour.b, 1e-5f);
    EXPECT_NEAR(1.0f, far->m_middleColour.a, 1e-5f);  // towards opaque black
    EXPECT_EQ(3, far->GetBlendMode());

    // Without its file: a one-second rise from transparent black to white, no hold, a one-second fall.
    for (LayerObject* o : LayerMembers<FlashFX>(LAYER_FLATSYM)) delete o;
    ASSERT_EQ(1, CreateFlashFX(Vec3::Zero, "missing.flsh", -1.0f));
    FlashFX* flash = LayerMembers<FlashFX>(LAYER_FLATSYM)[0];
    std::vector<int32_t> phases;
    std::vector<uint32_t> colours;
    for (int i = 0; i < 23 && !flash->GetTag(); ++i) {
        flash->Update2(0.1f);
        phases.push_back(flash->m_phase);
        colours.push_back(flash->GetSymbol(0).colors[0]);
    }
    EXPECT_EQ(0x7F7F7F7Fu, colours[5]);  // half way up
    EXPECT_EQ(0, phases[9]);
    EXPECT_EQ(1, phases[10]);  // the middle colour reached once a second has passed...
    EXPECT_EQ(2, phases[11]);  // ...and left at once
    EXPECT_EQ(4, phases.back());
    flash->Update2(0.1f);
    EXPECT_EQ(1, flash->GetTag());
}

TEST_F(ExplosionsTest, TheMovieBandsGrowHoldAndFadeOut) {
    const ColorValue dim = {5 / 255.0f, 5 / 255.0f, 5 / 255.0f, 15 / 255.0f};
    const ColorValue hold = {5 / 255.0f, 5 / 255.0f, 5 / 255.0f, 1.0f};
    for (float holdTime : {-1.0f, 2.0f}) {
        auto* bands = new ScreenPlaneFX();
        ASSERT_EQ(1, ScreenPlaneFX::Start(bands, dim, hold, dim, 1.4f, 1.4f, holdTime, 0.3f));
        bands->m_state = ScreenPlaneFX::kFadingIn;
        int32_t frame = 0;
        for (; frame < 45; ++frame) bands->Update2(1.0f / 30.0f);
        EXPECT_EQ(ScreenPlaneFX::kHolding, bands->m_state);
        EXPECT_FLOAT_EQ(90.0f, bands->GetSymbol(0).height);
        EXPECT_FLOAT_EQ(510.0f, bands->GetSymbol(0).y);  // the bottom band
        EXPECT_FLOAT_EQ(0.0f, bands->GetSymbol(1).y);
        EXPECT_EQ(0xFF050505u, bands->GetSymbol(1).colors[2]);
        for (; frame < 45 + 62; ++frame) bands->Update2(1.0f / 30.0f);
        EXPECT_EQ(holdTime > 0.0f ? ScreenPlaneFX::kFadingOut : ScreenPlaneFX::kHolding, bands->m_state);
        for (; frame < 200; ++frame) bands->Update2(1.0f / 30.0f);
        EXPECT_EQ(holdTime > 0.0f, bands->GetTag() != 0);
        if (!bands->GetTag()) delete bands;
    }
    Update(0.1f);  // the finished bands are deleted with the tagged objects
    EXPECT_EQ(0u, LayerMembers<ScreenPlaneFX>(LAYER_FLATSYM).size());
}

TEST_F(ExplosionsTest, RaysCountTheirFileCycleTheirColoursAndEnd) {
    for (int count : {0, 11}) {
        EffectCache::ClearAll();
        WritePfx("RayFX", "test.rfx", "[RAYFX]\nCount=" + std::to_string(count) + "\n");
        EXPECT_EQ(0, LoadRayFx({0.0f, 0.0f, 30.0f}));
        EXPECT_NE(std::string::npos,
                  log.Text().find("LoadRayFx fail: bad Count lines = " + std::to_string(count)));
    }
    EffectCache::ClearAll();
    WritePfx(
        "RayFX", "test.rfx",
        "[RAYFX]\nCount=3\n[RAYFX_1]\nLifeTime=5\nAnimationPeriod=1\nStartColor=255 0 0 0\n"
        "MiddleColor=255 255 255 255\nEndColor=255 0 0 255\n[RAYFX_2]\nLifeTime=2\n[RAYFX_3]\nLifeTime=0\n");
    ASSERT_EQ(1, LoadRayFx({0.0f, 0.0f, 30.0f}));
    auto rays = LayerMembers<RayFX>(LAYER_PARTICLES);
    ASSERT_EQ(3u, rays.size());
    RayFX* pulsing = nullptr;
    for (RayFX* ray : rays)
        if (ray->m_lifeTime == 5.0f) pulsing = ray;
    ASSERT_NE(nullptr, pulsing);
    EXPECT_EQ(30.0f, pulsing->GetEnd(1.0f).z);
    // The end hangs under the start, so moving the start moves the whole ray.
    EXPECT_EQ(pulsing->GetStartNode(), pulsing->GetEndNode()->GetParent());
    pulsing->GetStartNode()->SetPosition({5.0f, 0.0f, 0.0f});
    Update(0.0f);
    EXPECT_EQ(5.0f, pulsing->GetEnd(1.0f).x);
    pulsing->GetStartNode()->SetPosition(Vec3::Zero);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 10; ++i) {
        Update(0.1f);
        colours.push_back(pulsing->GetColor());
    }
    EXPECT_EQ(0xFF333333u, colours[0]);  // start to middle in the first half second
    EXPECT_EQ(0xFF999999u, colours[2]);
    EXPECT_NEAR(102.0, static_cast<double>((colours[7] >> 16) & 0xFF), 1.0);  // middle to end in the second
    EXPECT_EQ(0xFFu, colours[7] & 0xFF);
    EXPECT_NEAR(51.0, static_cast<double>((colours[8] >> 16) & 0xFF),
                1.0);  // just before it jumps back to the start
    EXPECT_EQ(3u, LayerMembers<RayFX>(LAYER_PARTICLES).size());
    for (int i = 0; i < 11; ++i) Update(0.1f);
    EXPECT_EQ(2u, LayerMembers<RayFX>(LAYER_PARTICLES).size());  // the 2 s ray is over; the endless one stays
    pulsing->SetColor(0xFF102030);
    Update(0.3f);
    EXPECT_EQ(0xFF102030u, pulsing->GetColor());  // a colour set stops the cycle

    AnimatedLine* beam = CreateTractorBeam();
    EXPECT_EQ(3, beam->m_blendMode);
    EXPECT_EQ(2u, beam->GetTexEntries().size());
    Update(0.1f);
    EXPECT_NEAR(0.7f, beam->GetTextureShift(), 1e-5f);  // -0.3 brought into 0..1
    EXPECT_EQ(0, beam->GetTag());
    delete beam;
}

TEST_F(ExplosionsTest, SpaceDustStreaksOnlyWhileTheCameraTravelsWithoutTurning) {
    auto* dust = new SpaceDust();
    layers.GetLayer(LAYER_OBJECTS)->m_gameTimeFlag = 0;
    dust->AttachTo(camera, Transform::InheritFull);
    dust->Init(5.0f, 0.6f, 1.1f);
    struct Case {
        Vec3 move;  // per 1/30 s
        bool turn;
        float strength;
        int32_t moving;
    } cases[] = {
        {{0.0f, 0.0f, 0.5f / 30.0f}, false, 0.0f, 0},   // 0.5 units a second: nothing
        {{0.0f, 0.0f, 1.51f / 30.0f}, false, 1.0f, 1},  // fast enough for full strength
        {{0.0f, 0.0f, 1.0f / 30.0f}, false, 0.44f, 1},
        {{0.0f, 0.0f, 2.0f / 30.0f}, true, 0.44f, 0},  // turning hides it, strength kept
    };
    for (const Case& c : cases) {
        camera->Translate(c.move);
        if (c.turn) camera->SetRotation(Quaternion::FromAxisAngle(Vec3::AxisY, 0.3f));
        Update(1.0f / 30.0f);
        Draw();
        EXPECT_NEAR(c.strength, dust->GetStrength(), 1e-3f);
        EXPECT_EQ(c.moving, dust->IsMoving());
    }
    for (int32_t k = 0; k < SpaceDust::kSegments; ++k)
        EXPECT_EQ(0u, Alpha(dust->GetVertices()[2 * k + 1].colour));
}

TEST_F(ExplosionsTest, AShieldHitFlaresWhereTheShotMeetsTheEllipsoidAndFades) {
    WriteMeshText("hull", "bound 0 0 0 2\nellipsoid 0 0 0 2 1 4\n");
    WriteMeshText("ShieldPlaine",
                  "material \"m\" blend 3\nsubmesh material 0\nvertex 0 0 1 -1 1\nvertex 1 0 1 1 1\n"
                  "vertex 0 1 1 0 -1\nface 0 1 2\n");
    auto* hull = new MeshObject("hull");
    hull->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    hull->SetPosition({10.0f, 0.0f, 0.0f});
    ASSERT_EQ(1, hull->HasEllipsoid());

    layers.GetLayer(LAYER_TEXTURETRASNFORM)->m_gameTimeFlag = 0;
    auto* miss = new Shield();
    EXPECT_EQ(0, Shield::ShowHit(hull, miss, {10.0f, 3.0f, -20.0f}, Vec3::AxisZ, 1.0f));  // passes above
    auto* hit = new Shield();
    ASSERT_EQ(1, Shield::ShowHit(hull, hit, {10.0f, 0.0f, -20.0f}, Vec3::AxisZ, 1.0f));
    EXPECT_EQ(hull, hit->GetParent());
    const Matrix4& m = hit->GetMeshMatrix();  // the piece faces -z, stretched to the ellipsoid, at its front
    EXPECT_NEAR(-4.0f, m.m[10], 1e-4f);
    std::vector<uint32_t> reds;
    for (int i = 0; i < 9; ++i) {
        Update(0.1f);
        if (i == 0) {  // the miss went
            EXPECT_EQ(1u, LayerMembers<Shield>(LAYER_TEXTURETRASNFORM).size());
        }
        reds.push_back((hit->GetColour1() >> 16) & 0xFF);
    }
    EXPECT_EQ(131u, reds[1]);  // full strength from 20 %...
    EXPECT_EQ(131u, reds[4]);  // ...to 50 %
    EXPECT_LT(reds[7], reds[4]);
    Update(0.2f);
    EXPECT_EQ(0u, LayerMembers<Shield>(LAYER_TEXTURETRASNFORM).size());  // over at its end
    delete hull;
}

TEST_F(ExplosionsTest, ExplosionScriptsAreReadOnceAndKeepTheirFixedSplinterLife) {
    WritePfx("explosionscript", "s.esc", "[ExplosionScript]\nstart_exp_name=a.exp\nfire_time_lenght=0\n");
    CarcassExplosionParams a;
    ASSERT_EQ(1, a.Load("s.esc"));
    EXPECT_STREQ("a.exp", a.start_exp_name.Text());
    EXPECT_EQ(0.0f, a.fire_time_lenght);
    EXPECT_EQ(1.0f, a.fire_time_rand_time_add);  // absent
    EXPECT_EQ(-1.0f, a.end_splinter_max_life_time);
    EXPECT_EQ(1.0f, a.start_splinter_life_time);
    WritePfx("explosionscript", "s.esc", "[ExplosionScript]\nstart_exp_name=b.exp\n");
    CarcassExplosionParams b;
    ASSERT_EQ(1, b.Load("s.esc"));
    EXPECT_STREQ("a.exp", b.start_exp_name.Text());  // the file is read once
    CarcassExplosionParams c;
    EXPECT_EQ(0, c.Load("gone.esc"));
    EXPECT_NE(std::string::npos, log.Text().find("CarcassExplosionParams init fail: error open file: "
                                                 "data/pfx/explosionscript/gone.esc"));
    EXPECT_EQ(-1.0f, c.fire_time_lenght);
}

class FakePortal : public PortalGlowOwner {
public:
    explicit FakePortal(SceneNode* mesh, const char* name) : mesh(mesh), name(name) {}
    int32_t IsGone() const override { return gone || flagged; }
    SceneNode* GetMeshNode() const override { return mesh; }
    const char* GetOwnerName() const override { return name; }
    void FlagDeleted() override { flagged = 1; }
    void Release() override { ++released; }
    SceneNode* mesh;
    const char* name;
    int32_t gone = 0, flagged = 0, released = 0;
};

TEST_F(ExplosionsTest, APortalGlowWaitsOpensClosesAndLetsItsPortalGo) {
    layers.GetLayer(LAYER_OBJECTS)->m_gameTimeFlag = 0;
    for (const char* kind : {"portalglow1", "portalglow2", "portalglow3"})
        WriteMeshText(kind, "bound 0 0 0 1\n");
    for (const char* name : {"NULL", "Gate"}) {
        auto* node = new SceneNode();
        node->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        FakePortal portal(node, name);
        auto* glow = new PortalGlow(&portal, 3.0f, "none.pst", "none.pst", 2.0f);
        int32_t frames[4] = {0, 0, 0, 0};  // updates after which the glow was in each phase
        for (int i = 0; i < 80 && !LayerMembers<PortalGlow>(LAYER_OBJECTS).empty(); ++i) {
            Update(0.1f);
            if (LayerMembers<PortalGlow>(LAYER_OBJECTS).empty()) break;
            ++frames[glow->GetPhase()];
            if (glow->GetPhase() == PortalGlow::kOpen) {
                EXPECT_NE(nullptr, glow->GetGlow(0));
                EXPECT_EQ(node, glow->GetGlow(1)->GetParent());
            }
            if (glow->GetPhase() == PortalGlow::kClosing && frames[2] == 5) {
                EXPECT_EQ(nullptr, glow->GetGlow(0));  // the outer glow goes when the portal closes...
                EXPECT_LT(glow->GetGlow(1)->GetLocal().scale.x, 1.0f);  // ...the others shrink
            }
        }
        // About 2 s waiting, 3 s open, 1 s closing, in steps of a tenth.
        EXPECT_NEAR(20, frames[0], 1);
        EXPECT_NEAR(30, frames[1], 1);
        EXPECT_NEAR(10, frames[2], 1);
        EXPECT_EQ(name[0] == 'N', portal.flagged == 1);  // only the placeholder goes with its glow
        EXPECT_EQ(1, portal.released);
        delete node;
    }
    // A portal deleted while its glow runs ends the glow at its next update, making nothing more.
    auto* node = new SceneNode();
    node->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    FakePortal portal(node, "Gate");
    auto* glow = new PortalGlow(&portal, 3.0f, "none.pst", "none.pst", 0.5f);
    portal.gone = 1;
    Update(1.0f);
    EXPECT_EQ(1, portal.released);
    EXPECT_EQ(0u, LayerMembers<PortalGlow>(LAYER_OBJECTS).size());
    (void)glow;
    delete node;
}

}  // namespace
