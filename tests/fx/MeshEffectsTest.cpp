// Effects that work on meshes: shader effects on their materials and the bound ellipse bubbles around them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "FxFixture.h"
#include "core/MemoryStream.h"
#include "fx/BoundEllipseFX.h"
#include "fx/ShaderFX.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshObject.h"
#include "render/SubMesh.h"

namespace {

constexpr float kDegreeInRadians = 0.017453292f;

const char kTriangle[] =
    "submesh material 0\nvertex 0 0 0 0 0\nvertex 0 1 0 0 1\nvertex 1 0 0 1 0\nface 0 1 2\n";

class MeshEffectsTest : public FxFixture {
protected:
    void TearDown() override {
        hull.reset();  // before the layers go with their members
        FxFixture::TearDown();
    }
    // A hull of two sub-meshes (textured "hull.dds" and untextured) carrying a module of one sub-mesh.
    MeshObject* MakeHull() {
        WriteMeshText("module", std::string("material \"m\"\nlayer 1 \"module.dds\"\n") + kTriangle);
        WriteMeshText("hull", std::string("material \"h\"\nlayer 1 \"hull.dds\"\nmaterial \"bare\"\n") +
                                  kTriangle +
                                  "submesh material 1\nvertex 0 0 1 0 0\nvertex 0 1 1 0 1\nvertex 1 0 1 1 0\n"
                                  "face 0 1 2\nrefpoint \"MODULE:module\" position 0 2 0\n");
        hull.reset(new MeshObject("hull"));
        return hull.get();
    }
    // The sub-meshes of the hull and its module, hull first.
    std::vector<SubMesh*> Slots() {
        std::vector<SubMesh*> slots;
        for (int32_t i = 0; i < hull->GetSubMeshCount(); ++i) slots.push_back(hull->GetSubMesh(i));
        auto* module = dynamic_cast<MeshObject*>(hull->GetChild(0));
        for (int32_t i = 0; module && i < module->GetSubMeshCount(); ++i)
            slots.push_back(module->GetSubMesh(i));
        return slots;
    }
    ShaderFX* Play(const ShaderFXProperties& p) {
        auto* effect = new ShaderFX(hull.get());
        const int32_t applied = ShaderFX::Apply(effect, p);
        hull->AddFX(effect);
        lastApplied = applied;
        return effect;
    }

    std::unique_ptr<MeshObject> hull;
    int32_t lastApplied = -1;
};

TEST_F(MeshEffectsTest, ShaderLayersReplaceEverySubMeshsLayerUntilTheEffectGoes) {
    MakeHull();
    const std::vector<SubMesh*> slots = Slots();
    ASSERT_EQ(3u, slots.size());
    std::vector<MaterialTextureLayer*> own;
    for (SubMesh* slot : slots) own.push_back(slot->m_textureLayer);

    const struct {
        int32_t kind;
        const char* base;  // the first slot's new layer keeps its texture
    } kinds[] = {{0, "hull.dds"}, {1, "hull.dds"}, {2, "hull.dds"}};
    for (const auto& k : kinds) {
        ShaderFXProperties p;
        p.effectType = k.kind;
        p.texture = "scan.dds";
        p.lifeTimeAfterStart = -1.0f;
        ShaderFX* effect = Play(p);  // a second effect takes the first one's place
        EXPECT_EQ(1, lastApplied) << k.kind;
        EXPECT_EQ(1, hull->GetFXCount());
        EXPECT_EQ(3, effect->CountLayers());
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(effect, slots[i]->m_textureLayer->m_effectOwner) << k.kind;
            EXPECT_EQ(own[i], slots[i]->m_overrideTextureLayer) << k.kind;  // the material's own, kept aside
        }
        const bool kindMatches =
            k.kind == 0   ? dynamic_cast<FadeTextureLayer*>(slots[0]->m_textureLayer) != nullptr
            : k.kind == 1 ? dynamic_cast<ReflectionFxTextureLayer*>(slots[0]->m_textureLayer) != nullptr
                          : dynamic_cast<OverlayFxTextureLayer*>(slots[0]->m_textureLayer) != nullptr;
        EXPECT_TRUE(kindMatches) << k.kind;
        ASSERT_NE(nullptr, slots[0]->m_textureLayer->GetTexture());
        EXPECT_STREQ(k.base, slots[0]->m_textureLayer->GetTexture()->m_name.Text());
    }
    // Removed early: the list's owner deletes it and every slot shows its own layer again.
    hull->DeleteAllFX();
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(own[i], slots[i]->m_textureLayer);
        EXPECT_EQ(nullptr, slots[i]->m_overrideTextureLayer);
    }
    // An effect still running when its mesh goes takes its layers back first.
    ShaderFXProperties p;
    p.lifeTimeAfterStart = -1.0f;
    Play(p);
    hull.reset();
}

TEST_F(MeshEffectsTest, TheStrengthFollowsItsCurveAfterTheWaitForTheEffectsLife) {
    MakeHull();
    ShaderFXProperties p;
    p.startFase = 2.25f;
    p.animationType = 2;
    p.startAnimFactor = 0.0f;
    p.endAnimFactor = 1.0f;
    p.animationPeriod = 1.0f;
    p.startDelay = 0.5f;
    p.lifeTimeAfterStart = 1.0f;
    ShaderFX* effect = Play(p);
    EXPECT_FLOAT_EQ(0.25f, effect->GetPhase());  // only the fractional part counts
    EXPECT_FLOAT_EQ(0.5f, effect->GetFactor());
    const struct {
        float step;
        int32_t running;
        float phase, factor;
    } steps[] = {
        {0.25f, 1, 0.25f, 0.5f},  // waiting
        {0.25f, 1, 0.5f, 1.0f},   // the wait is over: up to 1 at phase 0.5
        {0.5f, 1, 1.0f, 0.0f},    // and back to 0 at phase 1
        {0.25f, 1, 0.25f, 0.5f},  // the phase starts over; lived 1.0, its whole life...
        {0.25f, 0, 0.0f, 0.0f},   // ...and past it: over
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.running, effect->Update(s.step)) << s.step;
        if (!s.running) break;
        EXPECT_NEAR(s.phase, effect->GetPhase(), 1e-5f);
        EXPECT_NEAR(s.factor, effect->GetFactor(), 1e-5f);
        auto* layer = dynamic_cast<FadeTextureLayer*>(hull->GetSubMesh(0)->m_textureLayer);
        ASSERT_NE(nullptr, layer);
        EXPECT_NEAR(s.factor, layer->GetOpacity(), 1e-5f);
    }
    // Through the mesh's list: the ended effect is deleted and the material shows again.
    hull->UpdateFX(0.1f);
    EXPECT_EQ(0, hull->GetFXCount());
    EXPECT_EQ(nullptr, hull->GetSubMesh(0)->m_textureLayer->m_effectOwner);

    ShaderFXProperties unknown;
    unknown.effectType = 3;
    Play(unknown);
    EXPECT_EQ(0, lastApplied);
    hull->UpdateFX(0.1f);  // it ends on its first update
    EXPECT_EQ(0, hull->GetFXCount());
}

TEST_F(MeshEffectsTest, SavedEffectsContinueWhereTheyWere) {
    MakeHull();
    ShaderFXProperties p;
    p.effectType = 2;
    p.texture = "scan.dds";
    p.ignoreLight = 1;
    p.lifeTimeAfterStart = -1.0f;
    p.animationType = 0;
    p.animationPeriod = 4.0f;
    p.transformVector = {0.5f, -0.25f, 0.0f};
    p.name = "scan.shfx";
    ShaderFX* effect = Play(p);
    for (int i = 0; i < 3; ++i) effect->Update(0.1f);
    // The scroll on the translation row of the 2-D transform, which every layer gets a copy of.
    EXPECT_NEAR(0.15f, effect->GetTextureMatrix().m[8], 1e-5f);
    EXPECT_NEAR(-0.075f, effect->GetTextureMatrix().m[9], 1e-5f);
    auto* overlay = dynamic_cast<OverlayFxTextureLayer*>(hull->GetSubMesh(0)->m_textureLayer);
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(effect->GetTextureMatrix().m[8], overlay->m_textureMatrix.m[8]);
    EXPECT_EQ(1.0f, overlay->m_textureMatrix.m[0]);

    MemoryStream stream;
    ASSERT_EQ(1, effect->SaveState(stream));
    auto* loaded = new ShaderFX(hull.get());
    ASSERT_EQ(1, loaded->LoadState(stream));
    hull->AddFX(loaded);
    EXPECT_EQ(1, hull->GetFXCount());  // it replaced the saved one on the mesh
    EXPECT_EQ(2, loaded->GetKind());
    EXPECT_STREQ("scan.shfx", loaded->GetProperties().name.Text());
    EXPECT_EQ(p.transformVector.z, loaded->GetProperties().transformVector.z);
    EXPECT_FLOAT_EQ(0.3f, loaded->GetLived());
    EXPECT_FLOAT_EQ(0.075f, loaded->GetPhase());
    EXPECT_FLOAT_EQ(0.15f, loaded->GetTextureMatrix().m[8]);

    // The turn: 90 degrees a second in the texture plane.
    ShaderFXProperties turning = p;
    turning.transformVector = {0.0f, 0.0f, 90.0f * kDegreeInRadians};
    ShaderFX* turned = Play(turning);
    turned->Update(0.5f);
    EXPECT_NEAR(std::cos(45.0f * kDegreeInRadians), turned->GetTextureMatrix().m[0], 1e-5f);
    EXPECT_NEAR(std::sin(45.0f * kDegreeInRadians), std::fabs(turned->GetTextureMatrix().m[1]), 1e-5f);

    // A cut stream fails the load.
    MemoryStream full, cut;
    ShaderFXProperties params = p;
    ASSERT_EQ(1, params.SaveState(full));
    std::string bytes(static_cast<size_t>(full.GetSize()), '\0');
    ASSERT_EQ(1, full.Read(bytes.data(), full.GetSize()));
    cut.Write(bytes.data(), static_cast<int>(bytes.size()) - 2);
    ShaderFXProperties partial;
    EXPECT_EQ(0, partial.LoadState(cut));
}

TEST_F(MeshEffectsTest, TheSavedRecordsAreLaidOutFieldByField) {
    ShaderFXProperties p;
    p.effectType = 1;
    p.texture = "glow.dds";
    p.ignoreLight = 1;
    p.needAddReflection = 1;
    p.startDelay = 0.5f;
    p.lifeTimeAfterStart = 3.0f;
    p.startFase = 0.25f;
    p.animationPeriod = 2.0f;
    p.animationType = 3;
    p.startAnimFactor = 0.125f;
    p.endAnimFactor = 0.75f;
    p.transformVector = {1.5f, -2.5f, 4.0f};
    p.name = "x.shfx";
    // Little-endian int32 and float32 fields, strings as their length and characters, in this order.
    std::string expected;
    auto put = [&expected](auto value) {
        static_assert(sizeof(value) == 4);
        expected.append(reinterpret_cast<const char*>(&value), 4);
    };
    auto putText = [&](const char* text) {
        put(static_cast<int32_t>(std::strlen(text)));
        expected += text;
    };
    put(int32_t{1});
    putText("glow.dds");
    put(int32_t{1});
    put(int32_t{1});
    for (float value : {0.5f, 3.0f, 0.25f, 2.0f}) put(value);
    put(int32_t{3});
    for (float value : {0.125f, 0.75f, 1.5f, -2.5f, 4.0f}) put(value);
    putText("x.shfx");
    auto drain = [](MemoryStream& stream) {
        std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
        if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    };

    MemoryStream stream;
    ASSERT_EQ(1, p.SaveState(stream));
    const std::string written = drain(stream);
    EXPECT_EQ(expected, written);
    MemoryStream in;
    in.Write(written.data(), static_cast<int>(written.size()));
    ShaderFXProperties loaded;
    ASSERT_EQ(1, loaded.LoadState(in));
    MemoryStream again;
    ASSERT_EQ(1, loaded.SaveState(again));
    EXPECT_EQ(written, drain(again));  // every field came back

    // The effect: its parameters, then the four timers and the 64 bytes of its texture matrix.
    MakeHull();
    ShaderFX* effect = Play(p);
    effect->Update(1.0f);
    MemoryStream record;
    ASSERT_EQ(1, effect->SaveState(record));
    const std::string saved = drain(record);
    ASSERT_EQ(written.size() + 80, saved.size());
    EXPECT_EQ(written, saved.substr(0, written.size()));
    float lived = 0.0f;
    std::memcpy(&lived, saved.data() + written.size() + 4, 4);
    EXPECT_EQ(effect->GetLived(), lived);
}

class BoundEllipseTest : public MeshEffectsTest {
protected:
    void WriteSphere() {
        // An octahedron is sphere enough: the bubble only needs some geometry.
        WriteMeshText("sphere1",
                      "material \"s\"\nsubmesh material 0\nvertex 1 0 0 0 0\nvertex -1 0 0 -1 0\n"
                      "vertex 0 1 0 0 -1\nvertex 0 -1 0 1 1\nvertex 0 0 1 0.5 0.5\nvertex 0 0 -1 0.5 0.5\n"
                      "face 0 2 4\nface 2 1 4\nface 1 3 4\nface 3 0 4\nface 2 0 5\nface 1 2 5\n"
                      "face 3 1 5\nface 0 3 5\n");
    }
    BoundEllipseFX* MakeBubble(const BoundEllipseFXProperties& p, const Vec3& radii,
                               int32_t* result = nullptr) {
        auto* bubble = new BoundEllipseFX();
        bubble->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        const int32_t initialised = BoundEllipseFX::Init(bubble, p, radii);
        if (result) *result = initialised;
        return bubble;
    }
};

TEST_F(BoundEllipseTest, WithoutTheSphereMeshEveryBubbleRemovesItself) {
    int32_t result = -1;
    BoundEllipseFX* bubble = MakeBubble(BoundEllipseFXProperties{}, {1.0f, 1.0f, 1.0f}, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, bubble->GetTag());
    EXPECT_EQ(0.0f, bubble->GetCullSize());
}

TEST_F(BoundEllipseTest, TheBubblePulsesAndLivesItsLife) {
    WriteSphere();
    BoundEllipseFXProperties p;
    p.maxSizeFactor = 1.2f;
    p.minSizeFactor = 0.8f;
    p.animSizeType = 0;
    p.sizePeriod = 2.0f;
    p.lifeTime = 2.0f;
    p.transformVector1 = {0.0f, 0.0f, 90.0f * kDegreeInRadians};
    int32_t result = 0;
    BoundEllipseFX* bubble = MakeBubble(p, {10.0f, -4.0f, 3.0f}, &result);
    EXPECT_EQ(1, result);
    EXPECT_FLOAT_EQ(12.0f, bubble->GetCullSize());
    EXPECT_EQ(3, bubble->GetBlendMode());  // additive without a loaded texture
    Layer* particles = layers.GetLayer(LAYER_PARTICLES);
    const int32_t members = particles->GetObjectCount();
    for (int i = 0; i < 4; ++i) Update(0.25f);
    EXPECT_NEAR(0.8f + 0.4f * 0.5f, bubble->GetSizeFactor(), 1e-5f);       // half way through its period
    EXPECT_NEAR(90.0f * kDegreeInRadians, bubble->GetOffset(0).z, 1e-5f);  // a quarter turn a second
    for (int i = 0; i < 4; ++i) Update(0.25f);
    EXPECT_EQ(members, particles->GetObjectCount());  // at 2 seconds, not past them
    Update(0.25f);
    EXPECT_EQ(members - 1, particles->GetObjectCount());

    BoundEllipseFXProperties forever = p;
    forever.lifeTime = 0.0f;
    BoundEllipseFX* kept = MakeBubble(forever, {1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 50; ++i) Update(0.1f);
    EXPECT_EQ(0, kept->GetTag());
}

TEST_F(BoundEllipseTest, PassesDrawTheSphereOncePerTextureLayerWanted) {
    WriteSphere();
    WriteTexture("skin.dds", 8, 8);
    const struct {
        int32_t second, third;
        size_t draws;
    } cases[] = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 2}};
    PlaceCamera({0.0f, 0.0f, -20.0f});
    for (const auto& c : cases) {
        BoundEllipseFXProperties p;
        p.textureName = "skin.dds";
        p.textureName2 = "skin.dds";
        p.lifeTime = 0.0f;
        p.needSecondTextureLayer = c.second;
        p.needThirdTextureLayer = c.third;
        BoundEllipseFX* bubble = MakeBubble(p, {1.0f, 2.0f, 3.0f});
        EXPECT_EQ(8, bubble->GetBlendMode());  // additive with a loaded texture
        Update(0.1f);
        Commands().Clear();
        Draw();
        EXPECT_EQ(c.draws, Matching("DrawIndexedPrimitive").size()) << c.second << c.third;
        delete bubble;
    }
}

}  // namespace
