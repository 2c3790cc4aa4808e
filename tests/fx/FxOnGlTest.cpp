// The effects drawn on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY
// is unset), on the demo data: each frame is drawn once with the effect and once with the developer's switch
// that hides it, and the pixels it lights are counted where the effect stands. Never an exact image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "fx/DustFX.h"
#include "fx/ExplosionFX.h"
#include "fx/FlashFX.h"
#include "fx/FxEngineEffects.h"
#include "fx/ParticleSystem.h"
#include "fx/Shield.h"
#include "render/Camera.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/MeshObject.h"
#include "render/RenderDevice.h"
#include "render/RenderKernel.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr float kStep = 1.0f / 30.0f;

struct Box {
    int32_t left, top, right, bottom;
};

class FxOnGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL tests need an X server: " << why;
        videoDriver = std::make_unique<testsupport::ScopedEnv>("SDL_VIDEODRIVER", "x11");
        renderBackend = std::make_unique<testsupport::ScopedEnv>("ORVANE_RENDER", nullptr);
        // The demo data's textures, meshes and effect files.
        std::filesystem::copy(std::string(ORVANE_DEMO_DATA) + "/DATA", files.Folder().Path() + "/DATA",
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(1, files.Mount());
        settings = std::make_unique<MainINI>();
        time = std::make_unique<TimeManager>(+[] { return 0.0f; });
        screenLog = std::make_unique<ScreenLog>();
        root.Set(&Root::g_MainINI, settings.get());
        root.Set(&Root::g_LayerManager, &layers);
        root.Set(&Root::g_TimeManager, time.get());
        root.Set(&Root::g_ScreenLog, screenLog.get());
        engine = std::make_unique<Engine3D>();
        root.Set(&Root::g_Engine3D, engine.get());
        engine->SetInstance(&instance);
        engine->SetSleep([](uint32_t) {});
        engine->Xres = kWidth;
        engine->Yres = kHeight;
        engine->BPP = 32;
        ASSERT_EQ(0, engine->Init());
        testsupport::KeepLibrariesLoaded();
        root.Set(&Root::g_TextureManager, new TextureManager());
        root.Set(&Root::g_MeshManager, new MeshManager());
        root.Set(&Root::g_MaterialManager, new MaterialManager());
        MeshObject::SetEngineEffects(GetFxEngineEffects());
        scene = std::make_unique<SceneRoot>();
        layers.GetLayer(LAYER_PARTICLES)->m_gameTimeFlag = 0;
        camera = scene->GetActiveCamera();
        Random::SeedEffects(3);
    }

    void TearDown() override {
        testsupport::KeepLibrariesLoaded();
        for (int32_t& hold : DebugKeys::Hold) hold = 0;
        MeshObject::SetEngineEffects(nullptr);
        scene.reset();
        if (engine) engine->ReleaseDeviceObjects();
        layers.DeleteAllLayers();
        if (engine) engine->Release(1);
        engine.reset();
        root.End();
        renderBackend.reset();
        videoDriver.reset();
    }

    void Update(float step) {
        layers.UpdatePass1(step);
        layers.UpdatePass2(step);
        layers.UpdatePass3(step);
    }
    // The frame on black, read back before it is shown.
    std::vector<uint32_t> Frame() {
        RenderDevice& device = *engine->GetRenderDevice();
        EXPECT_EQ(1, device.Clear(0xff000000));
        EXPECT_EQ(1, device.BeginScene());
        layers.RenderPass(1.0f);
        EXPECT_EQ(1, device.EndScene());
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        EXPECT_EQ(1, engine->GetKernel()->ReadBackBuffer(pixels, width, height));
        EXPECT_EQ(kWidth, width);
        EXPECT_EQ(kHeight, height);
        int32_t lost = 0;
        engine->GetKernel()->ShowRenderedScene(lost);
        return pixels;
    }
    // Pixels of the box that the hold switch's effect makes brighter, and those of the whole frame.
    std::pair<int32_t, int32_t> LitBy(int32_t hold, const Box& box) {
        const std::vector<uint32_t> with = Frame();
        DebugKeys::Hold[hold] = 1;
        const std::vector<uint32_t> without = Frame();
        DebugKeys::Hold[hold] = 0;
        int32_t inside = 0, total = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y * kWidth + x);
                if (Brightness(with[i]) <= Brightness(without[i]) + 24) continue;
                ++total;
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) ++inside;
            }
        return {inside, total};
    }
    static int32_t Brightness(uint32_t argb) {
        return static_cast<int32_t>(((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff));
    }
    // Where a world point lands on the screen.
    void Project(const Vec3& point, int32_t& x, int32_t& y) {
        const Vec3 view =
            Vec3TransformCoord(point, Matrix4::InverseRigid(camera->GetInterpolatedWorldMatrix(1.0f)));
        const Matrix4& p = engine->GetProjection();
        const float in[4] = {view.x, view.y, view.z, 1.0f};
        float clip[4];
        for (int c = 0; c < 4; ++c) {
            clip[c] = 0.0f;
            for (int k = 0; k < 4; ++k) clip[c] += in[k] * p.At(k, c);
        }
        x = static_cast<int32_t>((clip[0] / clip[3] + 1.0f) * 0.5f * kWidth);
        y = static_cast<int32_t>((1.0f - clip[1] / clip[3]) * 0.5f * kHeight);
    }
    void LookFrom(const Vec3& eye, const Vec3& at) {
        camera->SetPosition(eye);
        camera->SetRotation(Quaternion::FromDirection(Vec3::Normalized(at - eye)));
    }

    testsupport::LogCapture log;
    testsupport::TestFileSystem files;
    int instance = 0;
    std::unique_ptr<MainINI> settings;
    std::unique_ptr<TimeManager> time;
    std::unique_ptr<ScreenLog> screenLog;
    LayerManager layers;
    testsupport::TestRoot root;
    std::unique_ptr<Engine3D> engine;
    std::unique_ptr<SceneRoot> scene;
    Camera* camera = nullptr;
    std::unique_ptr<testsupport::ScopedEnv> videoDriver;
    std::unique_ptr<testsupport::ScopedEnv> renderBackend;
};

TEST_F(FxOnGlTest, AParticleSystemLightsPixelsWhereItStands) {
    ParticleSystem* system =
        CreateParticleSystem({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, "test.pst", nullptr, 1);
    ASSERT_NE(nullptr, system);
    for (int i = 0; i < 45; ++i) Update(kStep);
    // The camera takes its view in the frame after it moved.
    LookFrom({0.0f, 0.0f, -12.0f}, Vec3::Zero);
    Update(kStep);
    int32_t x = 0, y = 0;
    Project(Vec3::Zero, x, y);
    const auto [inside, total] = LitBy(0, {x - 100, y - 110, x + 100, y + 40});
    EXPECT_GT(inside, 300) << "of " << total;
    EXPECT_GE(inside, total * 9 / 10);  // the fountain, and nothing far from it
}

TEST_F(FxOnGlTest, TheDemoShipLeavesATrailBehindItsEngine) {
    auto ship = std::make_unique<MeshObject>("demo_ship");
    ship->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    ship->SetEnginePower(1.0f);
    // Two seconds at 10 units a second along +z, the camera alongside.
    for (int i = 0; i < 60; ++i) {
        ship->Translate({0.0f, 0.0f, 10.0f * kStep});
        Update(kStep);
    }
    const Vec3 at = ship->GetWorldPosition();
    LookFrom(at + Vec3{25.0f, 8.0f, -10.0f}, at + Vec3{0.0f, 0.0f, -10.0f});
    Update(kStep);
    // Behind the ship: from its engine back along the way it came.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Project(at + Vec3{0.0f, 0.0f, -5.0f}, x0, y0);
    Project(at + Vec3{0.0f, 0.0f, -18.0f}, x1, y1);
    const Box wake{std::min(x0, x1) - 10, std::min(y0, y1) - 12, std::max(x0, x1) + 10,
                   std::max(y0, y1) + 12};
    const auto [inside, total] = LitBy(0, wake);
    EXPECT_GT(inside, 150) << "of " << total << " in " << wake.left << "," << wake.top << " " << wake.right
                           << "," << wake.bottom;
    ship.reset();
}

TEST_F(FxOnGlTest, ADustCloudFillsTheViewAroundTheCamera) {
    DustFX* cloud = CreateDustCloud("demo_nebula.cld");
    ASSERT_NE(nullptr, cloud);
    LookFrom({0.0f, 0.0f, -30.0f}, Vec3::Zero);
    Update(kStep);
    int32_t x = 0, y = 0;
    Project(Vec3::Zero, x, y);
    const auto [inside, total] = LitBy(4, {x - 120, y - 90, x + 120, y + 90});
    EXPECT_GT(inside, kWidth * kHeight / 8) << "of " << total;
}

TEST_F(FxOnGlTest, AnExplosionBurstsWhereItStandsAndItsFlashLightsTheScreen) {
    LookFrom({0.0f, 0.0f, -40.0f}, Vec3::Zero);
    Update(kStep);
    ASSERT_EQ(1, CreateExplosion("test.exp", Vec3::Zero, nullptr, 1, 0.0f, 1));
    for (int i = 0; i < 4; ++i) Update(kStep);
    int32_t x = 0, y = 0;
    Project(Vec3::Zero, x, y);
    // Switch 0 hides the effect nodes: the fireballs and the ring, around the explosion's centre.
    const auto [inside, total] = LitBy(0, {x - 70, y - 70, x + 70, y + 70});
    EXPECT_GT(inside, 140 * 140 * 8 / 10) << "of " << total;  // the fireballs fill the middle
    // Switch 8 hides the screen symbols: the flash lights the whole frame.
    const auto [lit, all] = LitBy(8, {0, 0, kWidth, kHeight});
    EXPECT_GT(lit, kWidth * kHeight * 9 / 10) << "of " << all;
}

// Draws nothing; leaves the alpha test on for what its layer draws after it.
class AlphaTestLeftOn : public LayerObject {
public:
    AlphaTestLeftOn() : LayerObject(LAYER_TEXTURETRASNFORM) {}
    ~AlphaTestLeftOn() override { RemoveFromAllLayers(); }
    void Render(float) override {
        RenderDevice& device = *Root::GetEngine3D()->GetRenderDevice();
        device.SetAlphaTestEnable(1);
        device.SetAlphaRef(10);
        device.SetAlphaFunc(kCompareGreater);
    }
};

// The shot comes from the camera's side; its flare shows there, over the hull, and not through it.
TEST_F(FxOnGlTest, AShieldHitFlaresOnTheSideOfTheShipThatTheShotStruck) {
    auto ship = std::make_unique<MeshObject>("demo_ship");
    ship->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
    layers.GetLayer(LAYER_TEXTURETRASNFORM)->m_gameTimeFlag = 0;
    LookFrom({30.0f, 10.0f, 0.0f}, Vec3::Zero);
    Update(kStep);
    const std::vector<uint32_t> before = Frame();
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0.0f ? "near side" : "far side");
        // A shot along x striking the hull: from the camera's side first, then from the other side.
        auto* shield = new Shield();
        ASSERT_EQ(1, Shield::ShowHit(ship.get(), shield, {side, 0.0f, 0.0f}, {-side, 0.0f, 0.0f}, 1.0f));
        // An alpha test left on by what was drawn before keeps the flare, whose factor colours' alpha is 0
        // (a layer draws its newest objects first).
        AlphaTestLeftOn alphaTest;
        int32_t x = 0, y = 0;
        Project(Vec3TransformCoord({0.0f, 0.0f, 0.95f}, shield->GetMeshMatrix()), x, y);
        // A third of the way through the hit: at full strength.
        for (int i = 0; i < 10; ++i) Update(kStep);
        const std::vector<uint32_t> after = Frame();
        int32_t inside = 0, total = 0;
        for (int32_t py = 0; py < kHeight; ++py)
            for (int32_t px = 0; px < kWidth; ++px) {
                const size_t i = static_cast<size_t>(py * kWidth + px);
                if (Brightness(after[i]) <= Brightness(before[i]) + 24) continue;
                ++total;
                if (std::abs(px - x) < 80 && std::abs(py - y) < 60) ++inside;
            }
        if (side > 0.0f) {
            EXPECT_GT(inside, 1500) << "of " << total;
            EXPECT_GE(inside, total * 9 / 10);
        } else {
            EXPECT_EQ(0, total) << "seen from inside the shield";
        }
        // Past its duration the hit ends.
        for (int i = 0; i < 25; ++i) Update(kStep);
    }
    ship.reset();
}
}  // namespace
