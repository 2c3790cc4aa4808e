// Auras around a node, and dust clouds with their ".cld" files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FxFixture.h"
#include "core/MemoryStream.h"
#include "fx/AuraFX.h"
#include "fx/DustFX.h"

namespace {

// Load writes both text files and parses them back, and Make turns the result into a live aura, so
// a test states only the entry lines it cares about and still runs the path from text to vertices.
class AuraTest : public FxFixture {
protected:
    // One quad entry with the section's text; the ".tuv" file has two rectangles.
    AuraFXProperties Load(const std::string& entry,
                          const std::string& head = "count=1\ntuvFileName=aura.tuv\n") {
        // On the 64 by 32 base the first rectangle ends at u 32/64 = 0.5 and the second at 64/64 =
        // 1.0, so the right edge alone tells which one a quad took.
        WriteFile("data/texture/aura.tuv", "TUVTXT\nTUVCOUNT 2\nTUVBASE 64 32\n0 0 32 32\n32 0 64 32\n");
        WritePfx("AuraFX", "a.afx", "[AURAFX]\n" + head + "[AURAFX_1]\n" + entry);
        // Each call rewrites the same a.afx, so the aura cache is emptied first; properties kept
        // from an earlier call could otherwise stand in for the new text.
        EffectCache::Clear(EFFECT_AURA);
        AuraFXProperties p;
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(1, AuraFXProperties::Load(p, "a.afx"));
        return p;
    }
    AuraFX* Make(const AuraFXProperties& p, float size = 2.0f) {
        auto* aura = new AuraFX();
        aura->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        // Init's result goes into a member because Make already returns the aura; each further
        // Make overwrites it.
        lastInit = AuraFX::Init(aura, p, size);
        return aura;
    }
    // Starts at -1, which matches neither of the results the tests expect, 1 and 0, so a check
    // made before Make fails.
    int32_t lastInit = -1;
};

// Indices 5 and -1 lie outside the two rectangles and must give 0.5, the first rectangle's edge.
TEST_F(AuraTest, QuadsTakeTheirRectanglesAndAWholeTextureWithoutATuvFile) {
    const struct {
        const char* entry;
        float u;  // of the quad's top right corner
    } cases[] = {
        {"tuvIndex=1\n", 1.0f}, {"tuvIndex=0\n", 0.5f}, {"tuvIndex=5\n", 0.5f}, {"tuvIndex=-1\n", 0.5f}};
    for (const auto& c : cases) {
        AuraFX* aura = Make(Load(c.entry));
        EXPECT_EQ(1, lastInit);
        EXPECT_EQ(c.u, aura->GetVertices()[1].u) << c.entry;
    }
    AuraFXProperties missing = Load("tuvIndex=1\n", "count=1\ntuvFileName=none.tuv\n");
    EXPECT_TRUE(
        Logged("AuraFXProperties(data/pfx/AuraFX/a.afx) init: error load tuv file: DATA\\TEXTURE\\none.tuv"));
    // Without a readable file a single rectangle over the whole texture is left, so tuvIndex=1 is
    // out of range here and the right edge is at u 1.
    ASSERT_EQ(1u, missing.rects.size());
    EXPECT_EQ(1.0f, Make(missing)->GetVertices()[3].u);
    Make(Load("", "count=0\ntuvFileName=aura.tuv\n"));
    EXPECT_EQ(0, lastInit);  // no quads: no aura
}

// With size 2 and factors 1 to 3 the quad runs from 2 to 6 and back within the period of 2
// seconds. The colours list alpha first: alpha stays 255 while the other channels, half way from 0
// to 255, are cut from 127.5 to 127, or 0x7f.
TEST_F(AuraTest, PhasesSizesAndLife) {
    AuraFX* aura =
        Make(Load("sizePeriod=2\nanimSizeType=2\nminSizeFactor=1\nmaxSizeFactor=3\n"
                  "offsetColorAnumation=0.5\ncolorPeriod=1\nanimColorType=0\n"
                  "startColor=255 0 0 0\nendColor=255 255 255 255\nrotateSpeed=90\n"));
    EXPECT_NEAR(0.5f, aura->GetState(0).colourPhase, 1e-6f);  // the colour curve starts half way
    EXPECT_EQ(0xff7f7f7fu, aura->GetState(0).currentColour);
    const struct {
        float time, size;
    } sizes[] = {{0.5f, 4.0f}, {1.0f, 6.0f}, {1.5f, 4.0f}, {2.0f, 2.0f}};  // grows for a second, then shrinks
    float time = 0.0f;
    for (const auto& s : sizes) {
        // Time carries over from row to row, so the table must stay in ascending order. The small
        // margin keeps rounding from adding a step.
        while (time < s.time - 1e-4f) {
            aura->Update2(0.25f);
            time += 0.25f;
        }
        EXPECT_NEAR(s.size, aura->GetState(0).currentSize, 1e-4f) << s.time;
    }
    EXPECT_NEAR(2.0f * 1.57079637f, aura->GetState(0).angle.value, 1e-4f);  // 90 degrees a second, wrapped
    EXPECT_EQ(0, aura->GetTag());  // life 0: until its owner removes it

    Layer* particles = layers.GetLayer(LAYER_PARTICLES);
    AuraFX* timed = Make(Load("sizePeriod=1\n"));
    timed->m_remainingLife = 3.0f;
    // Counted after Make, so the timed aura is included. Twelve steps of 0.25 sum to its life of 3
    // seconds, and the other aura, with life 0, must still be there.
    const int32_t members = particles->GetObjectCount();
    for (int i = 0; i < 12; ++i) Update(0.25f);
    EXPECT_EQ(members - 1, particles->GetObjectCount());  // its first update past three seconds
}

TEST_F(AuraTest, FlatQuadsLieAtTheirHeightAndCameraQuadsFaceTheCamera) {
    // Equal lower and upper factors leave one possible height.
    AuraFXProperties p = Load("minHeightFactor=0.5\nmaxHeightFactor=0.5\n");
    AuraFX* flat = Make(p, 2.0f);
    ASSERT_EQ(1, flat->BuildGeometry(Matrix4{}));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(1.0f, flat->GetVertices()[k].y);  // height 0.5 x size 2
    EXPECT_FLOAT_EQ(-2.0f, flat->GetVertices()[0].x);                             // corner (-a - c, h, a - c)
    EXPECT_FLOAT_EQ(2.0f, flat->GetVertices()[0].z);

    AuraFX* facing = Make(Load("isCameraOriented=1\n"), 2.0f);
    Matrix4 at;
    // Element 14 is the z translation, so a quad facing the camera must have all four corners at
    // that depth.
    at.m[14] = 10.0f;
    ASSERT_EQ(1, facing->BuildGeometry(at));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(10.0f, facing->GetVertices()[k].z);
    EXPECT_FLOAT_EQ(-1.0f, facing->GetVertices()[0].x);  // a square of side 2
    EXPECT_FLOAT_EQ(1.0f, facing->GetVertices()[0].y);
}

class DustTest : public FxFixture {
protected:
    DustFX* MakeCloud() {
        auto* cloud = new DustFX();
        cloud->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        return cloud;
    }
};

// The name comes from SaveToFile, which therefore runs before SaveState; the loaded cloud must
// report it along with the particles, texture and settings.
TEST_F(DustTest, CloudFilesAndTheSavedGameFormRoundTrip) {
    WriteTexture("dust.dds", 8, 8);
    DustFX* cloud = MakeCloud();
    ASSERT_EQ(1, cloud->FillBox({4.0f, 2.0f, 6.0f}, 5));
    cloud->SetSizes(1.0f, 0.5f);
    cloud->SetAngles(0.0f, 3.0f);
    cloud->SetTexture(FxNode::LoadTexture("dust.dds"));
    const float rect[4] = {0.5f, 0.0f, 1.0f, 0.5f};
    cloud->SetParticle(3, rect);
    cloud->SetParticleColour(2, 0x80102030);
    cloud->m_rotateStep = 3;
    cloud->m_rotateSpeed = 0.25f;
    cloud->m_glowStep = 2;
    cloud->m_glowFactor = 0.1f;
    cloud->m_hardwareFog = 1;
    cloud->SetDistanceFactors(10.0f, 100.0f, 50.0f);
    cloud->SetPosition({1.0f, 2.0f, 3.0f});
    ASSERT_EQ(1, cloud->SaveToFile("round.cld"));

    MemoryStream stream;
    ASSERT_EQ(1, cloud->SaveState(stream));
    DustFX* loaded = MakeCloud();
    ASSERT_EQ(1, loaded->LoadState(stream));
    EXPECT_STREQ("round.cld", loaded->GetFileName().Text());
    EXPECT_EQ(1.0f, loaded->GetLocal().position.x);
    ASSERT_EQ(5, loaded->GetParticleCount());
    // Compared with the source cloud and without tolerance: the floats must survive saving and
    // loading unchanged.
    for (int32_t i = 0; i < 5; ++i) {
        const CloudParticle& a = cloud->GetParticle(i);
        const CloudParticle& b = loaded->GetParticle(i);
        EXPECT_EQ(a.position.z, b.position.z);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(cloud->GetParticleColour(i), loaded->GetParticleColour(i));
        // Particle i owns vertices 4i to 4i + 3, so the rectangle given to particle 3 shows up
        // from vertex 12 on.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cloud->GetVertices()[i * 4 + k].u, loaded->GetVertices()[i * 4 + k].u);
            EXPECT_EQ(cloud->GetVertices()[i * 4 + k].v, loaded->GetVertices()[i * 4 + k].v);
        }
    }
    EXPECT_EQ(0x80102030u, loaded->GetParticleColour(2));
    EXPECT_EQ(0.5f, loaded->GetVertices()[3 * 4].u);
    EXPECT_EQ(3, loaded->m_rotateStep);
    EXPECT_EQ(0.1f, loaded->m_glowFactor);
    EXPECT_EQ(1, loaded->m_hardwareFog);
    EXPECT_EQ(100.0f, loaded->m_fadeFar);
    ASSERT_NE(nullptr, loaded->GetTexture());
    EXPECT_STREQ("dust.dds", loaded->GetTexture()->m_name.Text());
    EXPECT_EQ(scene->GetWorldNode(), loaded->GetParent());  // no camera factor in the file
}

TEST_F(DustTest, BrokenCloudFilesAreRefusedAndTheCloudStaysUnnamed) {
    // The explicit lengths matter: these bytes contain zeros, which would end a plain C string.
    // Numbers are little-endian, here a tag length of 6.
    std::string counted = std::string("\x06\x00\x00\x00", 4) + "DustFX" + std::string(32, '\0');
    counted += std::string("\x00\x00\x00\x00", 4);  // no texture
    counted += std::string("\x00\x00\x80\xbf", 4);  // position factor -1
    // Announces 16 particles but supplies 44 bytes, less than 3 for each, so the data runs out
    // while loading.
    const std::string tooMany = counted + std::string("\x10\x00\x00\x00", 4) + std::string(44, '\0');
    // Read as a signed number, this count is -1.
    const std::string negative = counted + std::string("\xff\xff\xff\xff", 4);
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"tag.cld", std::string("\x04\x00\x00\x00", 4) + "Dust", "Bad dustFx id in stream"},
        {"many.cld", tooMany, "DustFX::InitFromFile: error while load file DATA\\PFX\\DustFX\\many.cld"},
        {"negative.cld", negative,
         "DustFX::InitFromFile: error while load file DATA\\PFX\\DustFX\\negative.cld"},
        {"missing.cld", "", "DustFX::InitFromFile: cant open file DATA\\PFX\\DustFX\\missing.cld"},
        {"..\\escape.cld", "", "DustFX::InitFromFile: cant open file DATA\\PFX\\DustFX\\..\\escape.cld"},
    };
    for (const auto& c : cases) {
        // Empty bytes mean that no file is written, which leads to the "cant open" message.
        if (!c.bytes.empty()) WriteFile(std::string("DATA/PFX/DustFX/") + c.name, c.bytes);
        DustFX* cloud = MakeCloud();
        EXPECT_EQ(0, cloud->InitFromFile(c.name)) << c.name;
        EXPECT_TRUE(cloud->GetFileName().IsEmpty()) << c.name;
        EXPECT_TRUE(Logged(c.logged)) << c.name;
    }
    EXPECT_EQ(nullptr, CreateDustCloud("missing.cld"));
    EXPECT_EQ(0, MakeCloud()->SaveToFile("../escape.cld"));
}

TEST_F(DustTest, ACloudFollowsTheCameraByItsFactor) {
    DustFX* cloud = MakeCloud();
    cloud->FillBox({1.0f, 1.0f, 1.0f}, 3);
    // Moves the cloud from the world node, where MakeCloud put it, to the camera; the factor then
    // scales how much of the camera's movement it takes over.
    cloud->AttachTo(camera, Transform::InheritScaledPosition);
    cloud->SetInheritFactor(0.5f);
    ASSERT_EQ(1, cloud->SaveToFile("near.cld"));
    DustFX* still = MakeCloud();
    still->FillBox({1.0f, 1.0f, 1.0f}, 3);
    ASSERT_EQ(1, still->SaveToFile("far.cld"));

    DustFX* following = CreateDustCloud("near.cld");
    DustFX* staying = CreateDustCloud("far.cld");
    ASSERT_NE(nullptr, following);
    ASSERT_NE(nullptr, staying);
    // Gives both first readings a known camera position; the later move of 10 times the factor 0.5
    // yields 5.
    PlaceCamera(Vec3::Zero);
    const Vec3 before = following->GetWorldPosition(), fixed = staying->GetWorldPosition();
    PlaceCamera({10.0f, 0.0f, 0.0f});
    EXPECT_NEAR(5.0f, following->GetWorldPosition().x - before.x, 1e-5f);
    EXPECT_EQ(fixed.x, staying->GetWorldPosition().x);
}

TEST_F(DustTest, ParticlesFadeWithDepthAndEveryNthTurnsOrGlows) {
    DustFX* cloud = MakeCloud();
    cloud->SetParticleCount(4, 0);
    const float depths[4] = {50.0f, 500.0f, 1250.0f, 1600.0f};
    // Nearer than 100 alpha rises with depth: 50/100 of 255 is 127. It is full up to 1000, then
    // falls over the next 500: 1250 is half way, and 1600 lies past the end at 1500.
    const uint32_t alphas[4] = {127, 255, 127, 0};
    for (int32_t i = 0; i < 4; ++i) {
        cloud->GetParticle(i).position = {0.0f, 0.0f, depths[i]};
        cloud->GetParticle(i).width = cloud->GetParticle(i).height = 1.0f;
        // The stored alpha 0x40 appears in none of the expected values, which shows that fading
        // replaces it instead of scaling it.
        cloud->SetParticleColour(i, 0x40112233);
    }
    cloud->SetDistanceFactors(100.0f, 1000.0f, 500.0f);
    cloud->BuildGeometry(Matrix4{});
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(alphas[i], cloud->GetParticleColour(i) >> 24) << depths[i];
        EXPECT_EQ(0x112233u, cloud->GetParticleColour(i) & 0xFFFFFFu);
    }
    cloud->SetDistanceFactors(-1.0f, 0.0f, 0.0f);  // fading off: full alpha, colour kept
    // Set again because the previous build overwrote the stored alpha.
    cloud->SetParticleColour(1, 0x40112233);
    cloud->BuildGeometry(Matrix4{});
    EXPECT_EQ(0x40112233u, cloud->GetParticleColour(1));  // and stored alphas stay
    // Glow: every second particle grows with depth; behind the camera by more than its width: no size.
    cloud->m_glowStep = 2;
    cloud->m_glowFactor = 0.01f;
    cloud->GetParticle(3).position.z = -2.0f;
    cloud->BuildGeometry(Matrix4{});
    EXPECT_NEAR(1.0f + 0.5f, cloud->GetVertices()[1].x - cloud->GetVertices()[0].x, 1e-4f);  // 1 + 50 x 0.01
    // Particle 1 is skipped by the step of 2 and keeps its width.
    EXPECT_NEAR(1.0f, cloud->GetVertices()[5].x - cloud->GetVertices()[4].x, 1e-4f);
    // Vertices 12 and 13 belong to particle 3, at depth -2 with width 1; equal x means its quad
    // has collapsed.
    EXPECT_EQ(cloud->GetVertices()[12].x, cloud->GetVertices()[13].x);

    // Turning: particles 0, 3, 6 alternately, and only while the cloud is drawn.
    DustFX* turning = MakeCloud();
    turning->SetParticleCount(7, 0);
    turning->m_rotateStep = 3;
    turning->m_rotateSpeed = 1.0f;
    turning->Update2(1.0f);
    EXPECT_EQ(0.0f, turning->GetParticle(0).angle);  // not drawn in the last frame
    PlaceCamera({0.0f, 0.0f, -5.0f});
    // The cloud has not been drawn yet, so this update must not turn it either; the angles are
    // still 0 when the measured step begins.
    Update(0.1f);
    Draw();
    ASSERT_EQ(1, turning->WasDrawnLastFrame());
    turning->Update2(1.0f);
    // Speed 1 for one second, scaled by 1 + 0.1 x the step of 3, gives 1.3; the sign flips from
    // one turning particle to the next.
    const float step = 1.0f * (1.0f + 0.1f * 3.0f);
    const float expected[7] = {step, 0, 0, -step, 0, 0, step};
    for (int32_t i = 0; i < 7; ++i) EXPECT_NEAR(expected[i], turning->GetParticle(i).angle, 1e-5f) << i;
}

TEST_F(DustTest, AddingRemovingAndContaining) {
    DustFX* cloud = MakeCloud();
    cloud->FillBox({10.0f, 4.0f, 2.0f}, 3);
    cloud->SetParticleColour(1, 0x11223344);
    EXPECT_EQ(3, ParticleCloud::AddParticles(cloud, 2));  // the first new one
    EXPECT_EQ(5, cloud->GetParticleCount());
    EXPECT_EQ(0x11223344u, cloud->GetParticleColour(1));  // kept
    EXPECT_EQ(0xFFFFFFFFu, cloud->GetParticleColour(4));  // a new one: opaque white
    // A negative number removes particles: 5 - 1 leaves 4. Taking 9 more would give -5, so that
    // call returns 0 and the count stays.
    EXPECT_EQ(4, ParticleCloud::AddParticles(cloud, -1));
    EXPECT_EQ(0, ParticleCloud::AddParticles(cloud, -9));  // below zero: nothing changes
    EXPECT_EQ(4, cloud->GetParticleCount());

    // The sizes are full extents, so the box reaches 5, 2 and 1 from its centre, now at x 100. The
    // first point is 4, 1 and -1 away and counts as inside although z lies on the face; the others
    // miss by 6 > 5 and 2.5 > 2.
    cloud->SetPosition({100.0f, 0.0f, 0.0f});
    const struct {
        Vec3 point;
        int32_t inside;
    } points[] = {{{104.0f, 1.0f, -1.0f}, 1}, {{106.0f, 0.0f, 0.0f}, 0}, {{100.0f, 2.5f, 0.0f}, 0}};
    for (const auto& p : points) {
        EXPECT_EQ(p.inside, cloud->ContainsWorldPoint(p.point)) << p.point.x << " " << p.point.y;
        // Can agree with the single cloud's answer because this test creates just one.
        EXPECT_EQ(p.inside, DustFX::IsInsideAnyCloud(p.point));
    }
}

}  // namespace
