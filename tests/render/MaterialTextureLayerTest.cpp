/*
 * Checks what a material's texture layer tells the device to do, by reading the commands that the
 * null device logs instead of any drawn picture. The fixture starts the engine and writes three
 * small textures. Each test then makes a layer, from a material record or directly, and passes its
 * BeginPass and EndPasses through a helper that clears the log first, so that an expectation sees
 * the commands of a single call. Binds are compared with device names looked up beforehand, as the
 * device numbers its textures itself. Reflections also take a texture from the scene root, which
 * therefore has to be set up before their pass begins.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "core/MainINI.h"
#include "render/MaterialTextureLayer.h"
#include "render/MeshMaterialRecord.h"
#include "render/SceneRoot.h"

namespace {

namespace Op = gfx::TextureOp;
namespace Arg = gfx::TextureArg;
using States = std::map<std::string, uint32_t>;
using Lines = std::vector<std::string>;

// TexCoordIndex expected on stage 1 while a reflection is drawn: the coordinates are generated
// from the reflection vector and not read from the vertices. EndPasses has to put back 0, or the
// next user of the stage would inherit the generated ones.
constexpr uint32_t kReflect = gfx::TexCoordGen::CameraSpaceReflectionVector;

class MaterialTextureLayerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A failed assertion in SetUp makes gtest skip the test body, so no test runs with an
        // engine that did not start.
        ASSERT_EQ(0, InitEngine());
        WriteTexture("hull.dds", 32, 32);
        WriteTexture("sky.dds", 32, 32);
        WriteTexture("scroll.dds", 32, 32);
    }
    void TearDown() override {
        // The switch is global and outlives the fixture. Clearing it here, where gtest comes even
        // after a failed assertion, keeps one test's setting out of the next.
        DebugKeys::Hold[3] = 0;
        // As a member, the scene root would live on until the fixture's destructor, which runs
        // after TearDown. It is destroyed here while the base fixture is still set up.
        scene.reset();
        SceneFixture::TearDown();
    }

    // A scene root whose environment texture is "sky.dds".
    void MakeSceneWithEnvironment() {
        scene = std::make_unique<SceneRoot>();
        TextureResource* sky = textures->GetTexture("sky.dds", 1, -1, 1);
        scene->SetEnvironmentTexture(sky);
        // Gives back the reference that GetTexture took for the caller; the scene root goes on
        // supplying the texture to stage 1.
        sky->Release();
    }

    // The device name of a texture's image ("tex3").
    std::string DeviceName(const char* name) {
        TextureResource* texture = textures->GetTexture(name, 1, -1, 1);
        texture->Release();
        // Binding it once makes the null device name it in the log.
        Commands().Clear();
        // Stage 7 is one that no expectation looks at, and it is emptied again below.
        engine->SetTexture(texture->GetDeviceTexture(), 7);
        // Read before the unbinding, which would log a "SetTexture 7" line of its own.
        const Lines binds = Matching("SetTexture 7 ");
        engine->SetTexture(nullptr, 7);
        // The prefix "SetTexture 7 " has 13 characters, so "SetTexture 7 tex3" leaves "tex3". With
        // nothing logged, "?" makes the later comparison fail without indexing an empty list.
        return binds.empty() ? "?" : binds[0].substr(13);
    }

    // What one call sent to the device. States are keyed by stage and name, as in "1 ColorOp", and
    // a key holds one value, so neither the order nor a repeated set shows; the binds keep their
    // order.
    struct Pass {
        States states;
        Lines binds;
    };
    // The log is cleared before the call but not after it, so a test can still use Matching()
    // afterwards to look for other commands of the same call, such as the texture factor.
    Pass Run(const std::function<void()>& call) {
        Commands().Clear();
        call();
        return {StageStates(), Matching("SetTexture ")};
    }

    std::unique_ptr<SceneRoot> scene;
};

// Builds a record from pairs of slot number and texture name; slots not listed keep the record's
// default.
MeshMaterialRecord Material(std::initializer_list<std::pair<int, const char*>> slots, int32_t blendKind = 0) {
    MeshMaterialRecord material;
    for (const auto& [slot, name] : slots) material.textureNames[slot] = name;
    material.blendKind = blendKind;
    return material;
}

// Slot 1 gives the base texture, while slots 5, 6 and 9 decide the kind by being named at all: no
// files are written for the names used there. Slot 6 wins over slot 5, slot 9 gives a reflection
// even without a base texture, and slot 3 has no influence.
TEST_F(MaterialTextureLayerTest, TheNamedSlotsChooseTheKind) {
    const struct {
        MeshMaterialRecord material;
        const char* kind;
        bool textured;
        int32_t alphaStage;
    } cases[] = {
        {Material({{1, "hull.dds"}, {9, "env"}}), "reflection", true, 1},
        {Material({{1, "hull.dds"}, {5, "glow"}, {6, "alpha"}}), "transparent", true, 0},
        {Material({{9, "env"}}), "reflection", false, 1},
        {Material({{1, "hull.dds"}, {5, "glow"}}), "glow", true, 1},
        {Material({{1, "hull.dds"}}), "plain", true, 0},
        {Material({{3, "unused"}}), "none", false, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MaterialTextureLayer> layer(MaterialTextureLayer::Create(c.material));
        // The first cast that succeeds names the kind, so a class that derives from another one in
        // this chain must be asked for before its base.
        const std::string kind = dynamic_cast<TransparentTextureLayer*>(layer.get())  ? "transparent"
                                 : dynamic_cast<GlowTextureLayer*>(layer.get())       ? "glow"
                                 : dynamic_cast<ReflectionTextureLayer*>(layer.get()) ? "reflection"
                                 : dynamic_cast<PlainTextureLayer*>(layer.get())      ? "plain"
                                 : dynamic_cast<NoTextureLayer*>(layer.get())         ? "none"
                                                                                      : "?";
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(c.textured, layer->GetTexture() != nullptr) << c.kind;
        if (layer->GetTexture()) {
            EXPECT_STREQ("hull.dds", layer->GetTexture()->m_name.Text());
        }
        EXPECT_EQ(c.alphaStage, layer->m_alphaStage) << c.kind;
        EXPECT_EQ(1, layer->GetPassCount());
    }
    std::unique_ptr<MaterialTextureLayer> blended(
        MaterialTextureLayer::Create(Material({{1, "hull.dds"}}, 2)));
    EXPECT_EQ(2, blended->m_blendKind);
    // The layers hold their base texture: released with them.
    TextureResource* hull = blended->GetTexture();
    // One reference, the layer's own: the layers of the loop above used the same texture and have
    // given theirs back.
    EXPECT_EQ(1, hull->GetRefCount());
    blended.reset();
    EXPECT_EQ(0, hull->GetRefCount());
}

TEST_F(MaterialTextureLayerTest, StagesOfTheMaterialKinds) {
    MakeSceneWithEnvironment();
    const std::string hull = DeviceName("hull.dds");
    const std::string sky = DeviceName("sky.dds");
    // What EndPasses restores for the kinds that use two stages: stage 0 multiplies the texture by
    // the diffuse colour, stage 1 is off and reads coordinate set 0 again.
    const States defaults = {{"0 ColorArg1", Arg::Texture},
                             {"0 ColorArg2", Arg::Diffuse},
                             {"0 ColorOp", Op::Modulate},
                             {"1 ColorOp", Op::Disable},
                             {"1 TexCoordIndex", 0}};
    // Glow adds the texture's alpha to the light before multiplying by the texture: diffuse 0.3
    // and alpha 0.5 give 0.8, and a texel of 0.6 then gives 0.48. Reflection adds the sky,
    // weighted by the hull's alpha, to the lit hull: 0.4 + 0.25 * 0.8 = 0.6. The other kinds leave
    // the stages as they are, so their state maps are empty.
    const struct {
        const char* kind;
        MeshMaterialRecord material;
        States begin;
        Lines beginBinds;
        States end;
        Lines endBinds;
    } cases[] = {
        {"plain", Material({{1, "hull.dds"}}), {}, {"SetTexture 0 " + hull}, {}, {"SetTexture 0 null"}},
        {"none", Material({}), {}, {}, {}, {}},
        {"transparent",
         Material({{1, "hull.dds"}, {6, "a"}}),
         {},
         {"SetTexture 0 " + hull},
         {},
         {"SetTexture 0 null"}},
        {"glow",
         Material({{1, "hull.dds"}, {5, "g"}}),
         {{"0 ColorOp", Op::Add},
          {"0 ColorArg1", Arg::Texture | Arg::AlphaReplicate},
          {"0 ColorArg2", Arg::Diffuse},
          {"1 ColorOp", Op::Modulate},
          {"1 ColorArg1", Arg::Texture},
          {"1 ColorArg2", Arg::Current},
          {"1 TexCoordIndex", 0}},
         {"SetTexture 0 " + hull, "SetTexture 1 " + hull},
         defaults,
         {"SetTexture 0 null"}},
        {"reflection",
         Material({{1, "hull.dds"}, {9, "e"}}),
         {{"0 ColorOp", Op::Modulate},
          {"0 ColorArg1", Arg::Texture},
          {"0 ColorArg2", Arg::Diffuse},
          {"0 AlphaOp", Op::SelectArg1},
          {"0 AlphaArg1", Arg::Texture},
          {"1 ColorOp", Op::ModulateAlphaAddColor},
          {"1 ColorArg1", Arg::Current},
          {"1 ColorArg2", Arg::Texture},
          {"1 TexCoordIndex", kReflect}},
         {"SetTexture 0 " + hull, "SetTexture 1 " + sky},
         defaults,
         {"SetTexture 0 null", "SetTexture 1 null"}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MaterialTextureLayer> layer(MaterialTextureLayer::Create(c.material));
        const Pass begin = Run([&] { EXPECT_EQ(1, layer->BeginPass(0)); });
        // Whole maps are compared, so a state set in addition fails the case just as a missing one
        // does.
        EXPECT_EQ(c.begin, begin.states) << c.kind;
        EXPECT_EQ(c.beginBinds, begin.binds) << c.kind;
        const Pass end = Run([&] { EXPECT_EQ(1, layer->EndPasses()); });
        EXPECT_EQ(c.end, end.states) << c.kind;
        EXPECT_EQ(c.endBinds, end.binds) << c.kind;
    }

    // The transparent kind draws its base texture with blend mode 0.
    std::unique_ptr<MaterialTextureLayer> transparent(
        MaterialTextureLayer::Create(Material({{1, "hull.dds"}, {6, "a"}})));
    // Starts from another mode, so that the 0 below must come from BindBaseTexture.
    engine->SetBlendMode(1);
    transparent->BindBaseTexture();
    EXPECT_EQ(0, engine->GetBlendMode());
    EXPECT_EQ(1, transparent->IsTransparent());
}

TEST_F(MaterialTextureLayerTest, StagesOfTheEffectKinds) {
    MakeSceneWithEnvironment();
    const std::string hull = DeviceName("hull.dds");
    const std::string sky = DeviceName("sky.dds");
    const std::string scroll = DeviceName("scroll.dds");

    ReflectionFxTextureLayer additive("hull.dds", 0.5f, 1, 0);
    Pass pass = Run([&] { additive.BeginPass(0); });
    // Stage 0's alpha is the constant texture factor here, where the material kind takes the
    // hull's alpha, so the sky is added with the same strength everywhere. Stage 1 then takes its
    // alpha from the diffuse colour, as the factor has used up the alpha of stage 0. Disabling
    // stage 2 ends the chain.
    EXPECT_EQ((States{{"0 ColorOp", Op::Modulate},
                      {"0 ColorArg1", Arg::Texture},
                      {"0 ColorArg2", Arg::Diffuse},
                      {"0 AlphaOp", Op::SelectArg1},
                      {"0 AlphaArg1", Arg::TFactor},
                      {"1 ColorOp", Op::ModulateAlphaAddColor},
                      {"1 ColorArg1", Arg::Current},
                      {"1 ColorArg2", Arg::Texture},
                      {"1 AlphaOp", Op::SelectArg1},
                      {"1 AlphaArg1", Arg::Diffuse},
                      {"2 ColorOp", Op::Disable},
                      {"1 TexCoordIndex", kReflect}}),
              pass.states);
    EXPECT_EQ((Lines{"SetTexture 0 " + hull, "SetTexture 1 " + sky}), pass.binds);
    // The strength fills the alpha byte, scaled by 255 and cut off: 0.5 * 255 = 127.5 gives 127,
    // or 0x7f. The fade layer scales differently and gets 0x80 for the same 0.5.
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0x7f000000"}, Matching("SetRenderState TextureFactor"));
    EXPECT_EQ(2, additive.m_alphaStage);
    pass = Run([&] { additive.EndPasses(); });
    EXPECT_EQ((States{{"0 AlphaArg1", Arg::Texture},
                      {"0 AlphaArg2", Arg::Current},
                      {"0 AlphaOp", Op::SelectArg1},
                      {"0 ColorArg1", Arg::Texture},
                      {"0 ColorArg2", Arg::Diffuse},
                      {"0 ColorOp", Op::Modulate},
                      {"1 ColorOp", Op::Disable},
                      {"1 TexCoordIndex", 0}}),
              pass.states);

    ReflectionFxTextureLayer blended("hull.dds", 2.0f, 0, 1);
    pass = Run([&] { blended.BeginPass(0); });
    // Single keys are looked up from here on, and [] yields 0 for a state that was not set.
    EXPECT_EQ(Op::SelectArg1, pass.states["0 ColorOp"]);  // the texture alone
    EXPECT_EQ(Arg::Texture, pass.states["0 AlphaArg1"]);
    // Mixes sky and hull by the factor: sky * f + hull * (1 - f). With the full factor below, the
    // sky covers the hull completely.
    EXPECT_EQ(Op::BlendFactorAlpha, pass.states["1 ColorOp"]);
    EXPECT_EQ(Arg::Texture, pass.states["1 ColorArg1"]);
    EXPECT_EQ(Arg::Current, pass.states["1 ColorArg2"]);
    EXPECT_EQ(Arg::Current, pass.states["1 AlphaArg1"]);
    // A strength of 2.0 ends as 255, the most the alpha byte can hold; unlimited, 510 would not
    // fit.
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0xff000000"}, Matching("SetRenderState TextureFactor"));
    blended.EndPasses();

    OverlayFxTextureLayer overlay("hull.dds", "scroll.dds", 0.2f, 0);
    // Coordinates of two components are extended by a 1 that multiplies the third row, so element
    // 8 shifts u by 0.25.
    overlay.m_textureMatrix.m[8] = 0.25f;
    pass = Run([&] { overlay.BeginPass(0); });
    // The combination is that of the additive reflection, but stage 1 keeps its own coordinates,
    // moved by the texture matrix: no TexCoordIndex is set, and Count2 turns the transform on for
    // two components.
    EXPECT_EQ((States{{"1 TextureTransformFlags", gfx::TextureTransform::Count2},
                      {"0 ColorOp", Op::Modulate},
                      {"0 ColorArg1", Arg::Texture},
                      {"0 ColorArg2", Arg::Diffuse},
                      {"0 AlphaOp", Op::SelectArg1},
                      {"0 AlphaArg1", Arg::TFactor},
                      {"1 ColorOp", Op::ModulateAlphaAddColor},
                      {"1 ColorArg1", Arg::Current},
                      {"1 ColorArg2", Arg::Texture},
                      {"1 AlphaOp", Op::SelectArg1},
                      {"1 AlphaArg1", Arg::Diffuse},
                      {"2 ColorOp", Op::Disable}}),
              pass.states);
    EXPECT_EQ((Lines{"SetTexture 0 " + hull, "SetTexture 1 " + scroll}), pass.binds);
    EXPECT_EQ(1u, Matching("SetTransform Texture1").size());
    // 0x33 is 51, and 51 / 255 = 0.2.
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0x33000000"}, Matching("SetRenderState TextureFactor"));
    pass = Run([&] { overlay.EndPasses(); });
    // Left on, the transform would also move the coordinates of whatever uses stage 1 next.
    EXPECT_EQ(gfx::TextureTransform::Disable, pass.states["1 TextureTransformFlags"]);
    EXPECT_EQ(Op::Disable, pass.states["1 ColorOp"]);
    EXPECT_EQ(Arg::Texture, pass.states["0 AlphaArg1"]);
    EXPECT_EQ(Op::Modulate, pass.states["0 ColorOp"]);
    EXPECT_EQ((Lines{"SetTexture 0 null", "SetTexture 1 null"}), pass.binds);
}

TEST_F(MaterialTextureLayerTest, FadeLayerFactorAndTransparency) {
    FadeTextureLayer fade("hull.dds", 0.5f);
    EXPECT_EQ(1, fade.IsTransparent());
    Pass pass = Run([&] { fade.BeginPass(0); });
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0x80000000"}, Matching("SetRenderState TextureFactor"));
    // Just the alpha of stage 0 is redirected to the factor; the colour states stay untouched, so
    // the map has no entry for them.
    EXPECT_EQ((States{{"0 AlphaArg1", Arg::TFactor | Arg::AlphaReplicate},
                      {"0 AlphaArg2", Arg::Current},
                      {"0 AlphaOp", Op::SelectArg1}}),
              pass.states);
    // BeginPass changes m_alpha, so the number of calls matters and a pass cannot be begun twice
    // for the same result.
    EXPECT_FLOAT_EQ(0.5f, fade.m_alpha);
    // Already faded: the alpha drops by 1 - opacity each pass, down to 0.
    fade.BeginPass(0);
    // 0.5 - (1 - 0.5) = 0.
    EXPECT_FLOAT_EQ(0.0f, fade.m_alpha);
    pass = Run([&] { fade.EndPasses(); });
    EXPECT_EQ(
        (States{{"0 AlphaArg1", Arg::Texture}, {"0 AlphaArg2", Arg::Current}, {"0 AlphaOp", Op::SelectArg1}}),
        pass.states);

    // Full opacity is opaque, and its factor is 0: the opacity's fraction bits, of which 1.0 has none.
    fade.SetOpacity(7.0f);
    // The 7.0 is limited to 1.0.
    EXPECT_EQ(1.0f, fade.GetOpacity());
    EXPECT_EQ(0, fade.IsTransparent());
    // The passes above ran the alpha down to 0, which could explain a factor of 0 as well.
    // Starting from 1.0 ties the result to full opacity.
    fade.m_alpha = 1.0f;
    Run([&] { fade.BeginPass(0); });
    EXPECT_EQ(Lines{"SetRenderState TextureFactor 0x00000000"}, Matching("SetRenderState TextureFactor"));
    // The fraction is scaled by 256 and cut off: 0.025 * 256 = 6.4 gives 6, and 0.999 * 256 =
    // 255.7 gives 0xff. At 1.0 the product is 256, whose low byte is 0.
    const struct {
        float alpha;
        uint32_t factor;
    } factors[] = {
        {1.0f, 0u}, {0.5f, 0x80000000u}, {0.025f, 0x06000000u}, {0.999f, 0xff000000u}, {-1.0f, 0u}};
    for (const auto& c : factors) EXPECT_EQ(c.factor, AlphaTextureFactor(c.alpha)) << c.alpha;
}

TEST_F(MaterialTextureLayerTest, HoldSwitch3KeepsTexturesButSetsStages) {
    MakeSceneWithEnvironment();
    std::unique_ptr<MaterialTextureLayer> layer(
        MaterialTextureLayer::Create(Material({{1, "hull.dds"}, {9, "e"}})));
    // Stops the binds at both ends of the pass, so the textures bound earlier stay in place while
    // the stage states still change.
    DebugKeys::Hold[3] = 1;
    Pass pass = Run([&] { layer->BeginPass(0); });
    EXPECT_TRUE(pass.binds.empty());
    EXPECT_EQ(Op::ModulateAlphaAddColor, pass.states["1 ColorOp"]);
    pass = Run([&] { layer->EndPasses(); });
    EXPECT_TRUE(pass.binds.empty());
    EXPECT_EQ(Op::Disable, pass.states["1 ColorOp"]);
}

TEST_F(MaterialTextureLayerTest, ReflectionWithoutEnvironmentUnbindsStage1) {
    scene = std::make_unique<SceneRoot>();
    std::unique_ptr<MaterialTextureLayer> layer(
        MaterialTextureLayer::Create(Material({{1, "hull.dds"}, {9, "e"}})));
    // Puts a texture on stage 1 first, so that the layer has something to take off.
    engine->SetTexture(textures->GetTexture("sky.dds", 1, -1, 1)->GetDeviceTexture(), 1);
    Pass pass = Run([&] { layer->BeginPass(0); });
    EXPECT_EQ("SetTexture 1 null", pass.binds.back());
    // The operation stays that of a reflection although there is no sky to add.
    EXPECT_EQ(Op::ModulateAlphaAddColor, pass.states["1 ColorOp"]);
}

}  // namespace
