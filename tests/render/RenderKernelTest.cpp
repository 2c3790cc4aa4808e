#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "render/RenderKernel.h"
#include "render/TextureManager.h"

namespace {

// The kernel's own rules, with the support flags set by hand.
class FlagKernel : public RenderKernel {
public:
    // The lookups search these preference lists, so they are built for every id before a test asks
    // for a format.
    FlagKernel() {
        for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id) m_preferences[id].Build(id);
    }
    // Texture and depth support are separate tables: an id flagged in one is still unsupported in
    // the other.
    void SupportTexture(int32_t id) { m_textureFormats[id] = 1; }
    void SupportDepth(int32_t id) { m_depthFormats[id] = 1; }
    // The overrides from here on only make the class complete. They touch no device, and the
    // factories hand out null, so a test may use nothing but the format lookups and the reference
    // count.
    int32_t Init(void*, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t ShowRenderedScene(int32_t&) override { return 0; }
    int32_t TestDevice(int32_t&) override { return 0; }
    int32_t InitDevice() override { return 0; }
    int32_t ReleaseDevice() override { return 1; }
    int32_t ResetDevice() override { return 0; }
    RenderGeometry* MakeGeometry(int32_t, int32_t) override { return nullptr; }
    DynamicVertexBuffer* MakeDynamicVertexBuffer() override { return nullptr; }
    VertexBuffer* MakeVertexBuffer(int32_t, int32_t) override { return nullptr; }
    IndexBuffer* MakeIndexBuffer(int32_t, int32_t) override { return nullptr; }
    TextureFactory* MakeTextureFactory() override { return nullptr; }
    RenderDevice* MakeRenderDevice() override { return nullptr; }
};

TEST(RenderKernelFormatsTest, SupportedIdsPassPreferenceListsAnswerTheRest) {
    FlagKernel kernel;
    kernel.SupportTexture(PIXELFORMAT_ARGB_8888);
    kernel.SupportTexture(PIXELFORMAT_RGB_565);
    kernel.SupportDepth(PIXELFORMAT_Z16);
    struct Case {
        int32_t id, preferFirst, texture, depth;
    };
    // RGB_888 is not flagged, so the first supported entry of a list answers, and preferFirst
    // decides which list is searched first: ARGB_8888 from one, RGB_565 from the other. A flagged
    // id answers for itself, as RGB_565 does. DXT1 finds no supported substitute, and the last
    // three ids get -1 from all the lookups.
    const Case cases[] = {
        {PIXELFORMAT_RGB_888, 1, PIXELFORMAT_ARGB_8888, -1},    // first list 3, 5, 0, 2
        {PIXELFORMAT_RGB_888, 0, PIXELFORMAT_RGB_565, -1},      // second list 3, 4, ...
        {PIXELFORMAT_ARGB_1555, 0, PIXELFORMAT_ARGB_8888, -1},  // second list empty: the first answers
        {PIXELFORMAT_RGB_565, 1, PIXELFORMAT_RGB_565, -1},
        {PIXELFORMAT_DXT1, 1, -1, -1},
        {PIXELFORMAT_Z24S8, 1, -1, PIXELFORMAT_Z16},  // no first list beyond itself: the second answers
        {16, 1, -1, -1},
        {-1, 1, -1, -1},
        {1000, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.texture, kernel.GetTextureFormat(c.id, c.preferFirst));
        EXPECT_EQ(c.depth, kernel.GetDepthFormat(c.id, c.preferFirst));
        // No display format was flagged, so neither the id nor its lists can produce one.
        EXPECT_EQ(-1, kernel.GetDisplayFormat(c.id, c.preferFirst));
    }
}

TEST(RenderKernelFormatsTest, DestructorWarnsAboutReferencesLeft) {
    // Declared outside the inner block so that it is still capturing when the kernel's destructor
    // writes its warning.
    testsupport::LogCapture log;
    {
        FlagKernel kernel;
        // No matching Release follows, so the count is still 1 when the block ends.
        kernel.AddRef();
    }
    EXPECT_NE(std::string::npos, log.Text().find("~RenderKernel: RefCount != 0"));
    EXPECT_NE(std::string::npos, log.Text().find("RefCount(1) != 0 (CRITICAL_ERROR)"));
}

using D3D9KernelTest = RenderFixture;

TEST_F(D3D9KernelTest, InitCreatesAMixedDeviceAndSetsItUp) {
    ASSERT_EQ(1, InitKernel());
    EXPECT_TRUE(Logged("<Used HAL device>"));
    ASSERT_EQ(1u, Commands("CreateDevice").size());
    // Position 0 means that the line starts with this text; whatever follows it in the command is
    // left open.
    EXPECT_EQ(0u,
              Commands("CreateDevice")[0].find("CreateDevice Hal Mixed 800x600 windowed X8R8G8B8 ms=0/0"));
    EXPECT_EQ(2, kernel->GetRefCount());  // the texture factory holds one
    EXPECT_EQ(800, kernel->GetBackBufferWidth());
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, kernel->GetBackBufferFormat());
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, kernel->GetPrimaryFormat());
    EXPECT_TRUE(Logged("Z-Buffer with PIXELFORMAT_Z16 created"));
    EXPECT_FALSE(Commands("SetDepthStencilSurface surf1").empty());
    EXPECT_FALSE(Commands("SetViewport 0 0 800 600 0 1").empty());
    // The default states: z test, specular and counter-clockwise culling differ from a new device's.
    const std::vector<std::string> states = Commands("SetRenderState");
    // The whole list is compared, so any further state sent during Init makes this fail.
    EXPECT_EQ((std::vector<std::string>{"SetRenderState ZEnable 1", "SetRenderState SpecularEnable 1"}),
              states);
    EXPECT_STREQ("D3D9_RenderDevice", Device()->GetName());
    EXPECT_EQ(8, Device()->GetMaxSimultaneousTextures());
    EXPECT_EQ(1, D3D9_RenderKernel::SupportsTableFog());
    // A screenshot needs a device that draws: the null device has no frame.
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    EXPECT_EQ(0, kernel->ReadBackBuffer(pixels, width, height));
}

TEST_F(D3D9KernelTest, ReleasingTheDeviceNamesTheResourcesStillHoldingIt) {
    // The first round keeps nothing and must stay silent; the second keeps two textures and must
    // name them by count.
    for (uint32_t kept : {0u, 2u}) {
        SCOPED_TRACE(kept);
        ASSERT_EQ(1, InitKernel());
        // The vector lives until the end of the round, past the kernel's destruction, so each
        // texture still holds a reference to the device when the kernel lets go of it.
        std::vector<std::unique_ptr<gfx::Texture>> textures(kept);
        for (std::unique_ptr<gfx::Texture>& texture : textures)
            ASSERT_TRUE(gfx::Succeeded(kernel->GetDevice()->CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8,
                                                                          gfx::Pool::Managed, texture)));
        // The captured log runs on through both rounds, so only the lines written after this point
        // belong to the coming destruction.
        const size_t before = log.Lines().size();
        // The device reports the references left after the release: 0 in the first round, 2 in the
        // second, one for each texture.
        kernel.reset();
        std::vector<std::string> held;
        for (size_t i = before; i < log.Lines().size(); ++i)
            if (log.Lines()[i].find("D3D9_RenderKernel::~D3D9_RenderKernel: after D3DDevice9->Release()") !=
                std::string::npos)
                held.push_back(log.Lines()[i]);
        if (kept == 0) {
            EXPECT_TRUE(held.empty());
        } else {
            ASSERT_EQ(1u, held.size());
            EXPECT_NE(std::string::npos, held[0].find("(INFO) D3D9_RenderKernel::~D3D9_RenderKernel: after "
                                                      "D3DDevice9->Release() refCount(2) > 0"))
                << held[0];
        }
    }
}

TEST_F(D3D9KernelTest, DeviceCreationFallsBackToSoftwareThenFails) {
    gfx::NullProfile profile = gfx::NullProfile::Default();
    auto system = std::make_unique<gfx::NullSystem>(profile);
    // The failure must be in place before Init runs, which is why the system is built here and not
    // by InitKernel. The last argument limits it to one call, so the second attempt succeeds.
    system->Control().FailCalls(gfx::NullCall::CreateDevice, gfx::kNotAvailable, 1);
    // Commands reads the log through this member, so it has to point at the system handed to the
    // kernel below.
    control = system->SharedControl();
    kernel = std::make_unique<D3D9_RenderKernel>(std::move(system));
    ASSERT_EQ(1, kernel->Init(nullptr, 0, 800, 600, 32));
    EXPECT_TRUE(
        Logged("probably Hardware or Mixed VertexProcessing is not supported, using Software emulation"));
    // The mixed attempt is logged even though it failed, which puts the software attempt at index
    // 1.
    ASSERT_EQ(2u, Commands("CreateDevice").size());
    EXPECT_EQ(0u, Commands("CreateDevice")[1].find("CreateDevice Hal Software"));

    settings->NeedRefDev = 1;
    auto failing = std::make_unique<gfx::NullSystem>(profile);
    // Two failures use up both attempts, so Init has nothing left to fall back on. The device's
    // own error code is kept in the engine, and no render device exists afterwards.
    failing->Control().FailCalls(gfx::NullCall::CreateDevice, gfx::kOutOfVideoMemory, 2);
    // A local kernel beside the fixture's one; control still belongs to the first system, so only
    // the text log and the engine are checked from here on.
    D3D9_RenderKernel refused(std::move(failing));
    EXPECT_EQ(0, refused.Init(nullptr, 0, 800, 600, 32));
    EXPECT_TRUE(Logged("<Used REFERENCE device>"));
    EXPECT_TRUE(Logged("D3D9_RenderKernel::Init: cant create Direct3DDevice9"));
    EXPECT_EQ(gfx::kOutOfVideoMemory, engine.m_lastDeviceResult);
    EXPECT_EQ(nullptr, refused.GetRenderDevice());
}

TEST_F(D3D9KernelTest, MultisamplingRoundsTiesToEven) {
    struct Case {
        int32_t fsaa;
        uint32_t levels;
        int32_t quality;  // 0: none
    };
    // The setting counts quarters of the device's levels: setting * levels / 4, rounded with ties
    // to even, less one gives the quality, and nothing above zero means no multisampling. For 3
    // and 10 that is 7.5, rounded to 8, quality 7; for 1 and 10 it is 2.5, rounded to 2, quality
    // 1; for 1 and 2 it is 0.5, rounded to 0, none.
    const Case cases[] = {{0, 4, 0}, {2, 4, 1}, {2, 1, 0}, {4, 4, 3},  {1, 4, 0},
                          {1, 2, 0}, {3, 2, 1}, {1, 6, 1}, {1, 10, 1}, {3, 10, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fsaa << " x " << c.levels);
        settings->FSAA = c.fsaa;
        gfx::NullProfile profile = gfx::NullProfile::Default();
        profile.multiSampleQualityLevels = c.levels;
        ASSERT_EQ(1, InitKernel(profile));
        // The first number is the multisample type, 1 when in use, and the second is the quality.
        const std::string expected =
            "ms=" + std::to_string(c.quality ? 1 : 0) + "/" + std::to_string(c.quality);
        EXPECT_NE(std::string::npos, Commands("CreateDevice")[0].find(expected))
            << Commands("CreateDevice")[0];
        // Direct3D 9 needs the depth buffer to have the same multisampling as the surface it is
        // used with, so both creation commands must carry the same pair.
        EXPECT_NE(std::string::npos, Commands("CreateDepthStencilSurface")[0].find(expected));
        EXPECT_TRUE(Logged(c.quality ? "MultiSampleQuality = " + std::to_string(c.quality)
                                     : std::string("MultiSampleType = NONE")));
    }
}

TEST_F(D3D9KernelTest, AnisotropyRoundsTiesToEven) {
    struct Case {
        int32_t setting;
        uint32_t maxAnisotropy;
        int32_t used;  // 0: not used
    };
    // Again quarters of the maximum with ties to even: setting 3 of 2 is 1.5 and becomes 2, 1 of
    // 10 is 2.5 and becomes 2, and 1 of 2 is 0.5 and becomes 0, which falls back to linear
    // filtering.
    const Case cases[] = {{4, 16, 16}, {1, 2, 0}, {1, 16, 4}, {3, 2, 2}, {1, 10, 2}, {0, 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " x " << c.maxAnisotropy);
        settings->TextureAnisotropy = c.setting;
        gfx::NullProfile profile = gfx::NullProfile::Default();
        profile.caps.maxAnisotropy = c.maxAnisotropy;
        // A capture for each case, so that a line written for an earlier case cannot satisfy the
        // check at the end.
        testsupport::LogCapture caseLog;
        ASSERT_EQ(1, InitKernel(profile));
        const std::vector<std::string> samplers = Commands("SetSamplerState");
        const std::string filter = c.used ? " 3" : " 2";  // anisotropic or linear
        for (int stage : {0, 1}) {
            const std::string prefix = "SetSamplerState " + std::to_string(stage) + " ";
            EXPECT_NE(samplers.end(),
                      std::find(samplers.begin(), samplers.end(), prefix + "MagFilter" + filter));
            EXPECT_NE(samplers.end(),
                      std::find(samplers.begin(), samplers.end(), prefix + "MinFilter" + filter));
            EXPECT_NE(samplers.end(), std::find(samplers.begin(), samplers.end(), prefix + "MipFilter 2"));
            EXPECT_NE(samplers.end(),
                      std::find(samplers.begin(), samplers.end(), prefix + "MipMapLodBias -1.4"));
            // For an unused case this looks for a maximum of 0, which must not be sent; otherwise
            // the rounded value must be there.
            const bool maxSet =
                std::find(samplers.begin(), samplers.end(),
                          prefix + "MaxAnisotropy " + std::to_string(c.used)) != samplers.end();
            EXPECT_EQ(c.used != 0, maxSet);
        }
        const std::string line =
            c.used ? "Used Anisotropy = " + std::to_string(c.used) : "Not used Anisotropy";
        EXPECT_NE(std::string::npos, caseLog.Text().find(line));
    }
}

TEST_F(D3D9KernelTest, LightLimitFallsBackToTheDefaultAbove64) {
    struct Case {
        uint32_t deviceLights;
        int32_t used;
    };
    // The limit is inclusive: 64 is kept as it is, while 65 and the largest unsigned value, which
    // would be -1 as a signed number, both become 8. Smaller counts such as 4 are used unchanged.
    const Case cases[] = {{0xffffffffu, 8}, {65, 8}, {64, 64}, {4, 4}};
    for (const Case& c : cases) {
        gfx::NullProfile profile = gfx::NullProfile::Default();
        profile.caps.maxActiveLights = c.deviceLights;
        ASSERT_EQ(1, InitKernel(profile));
        EXPECT_EQ(c.used, engine.m_usedLightLimit) << c.deviceLights;
    }
}

TEST_F(D3D9KernelTest, NullProfileIsARealisticCard) {
    ASSERT_EQ(1, InitKernel());
    EXPECT_EQ(0, kernel->IsTextureFormatSupported(PIXELFORMAT_RGB_888));
    // The card has no 24-bit texture format, so the lookup goes on through the first preference
    // list until it meets one that is supported.
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, kernel->GetTextureFormat(PIXELFORMAT_RGB_888, 1));
    for (int32_t id : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12})
        EXPECT_EQ(1, kernel->IsTextureFormatSupported(id)) << id;
    // Depth formats share the id range with the texture formats but are asked for through their
    // own table.
    for (int32_t id : {13, 14, 15}) EXPECT_EQ(1, kernel->IsDepthFormatSupported(id)) << id;
    EXPECT_TRUE(Logged("Hard MaxActiveLights = 8"));
    EXPECT_TRUE(Logged("Max Anisotropy = 16"));
    EXPECT_EQ(8, engine.m_usedLightLimit);
    EXPECT_EQ(1, D3D9_RenderKernel::SupportsTableFog());
    EXPECT_TRUE(Logged("Alpha-Testing State enabled"));
}

TEST_F(D3D9KernelTest, DisplayModesAreRecordedOncePerSizeAndFormat) {
    ASSERT_EQ(1, InitKernel());
    const auto& modes = kernel->GetDisplayModes();
    ASSERT_EQ(12u, modes.size());  // 6 sizes in 2 formats; the two refresh rates collapse
    EXPECT_EQ(PIXELFORMAT_XRGB_8888, modes[0].format);
    EXPECT_EQ(PIXELFORMAT_RGB_565, modes[11].format);
    // No recorded mode carries a refresh rate, so modes that differ only in their rate are the
    // same entry.
    for (const auto& mode : modes) EXPECT_EQ(0, mode.refreshRate);
    EXPECT_EQ(1, kernel->IsDisplayFormatSupported(PIXELFORMAT_RGB_565));
    EXPECT_EQ(0, kernel->IsDisplayFormatSupported(PIXELFORMAT_XRGB_1555));
    EXPECT_TRUE(Logged("\tMode  0:  640 x  480 Bpp=32, RefreshRate= 0, PIXELFORMAT_XRGB_8888"));
    EXPECT_TRUE(Logged("\t(+) PIXELFORMAT_Z24S8"));
}

TEST_F(D3D9KernelTest, FullScreenNeedsA16Or32BitDisplayFormat) {
    ASSERT_EQ(1, InitKernel(gfx::NullProfile::Default(), 1, 1024, 768, 16));
    EXPECT_EQ(PIXELFORMAT_RGB_565, kernel->GetBackBufferFormat());
    EXPECT_EQ(1, kernel->IsFullScreen());
    // 24 bits match no full-screen back buffer format, so the request is refused.
    EXPECT_EQ(0, kernel->PrepareNewDisplayParams(1, 1024, 768, 24));
    EXPECT_TRUE(Logged("invalid bpp value (24), cant get backbuffer compatable format"));
    // The same 24 bits are accepted for a window. The call succeeds and leaves the back buffer
    // format at -1, so a caller must not take success to mean that a format was found.
    EXPECT_EQ(1, kernel->PrepareNewDisplayParams(0, 640, 480, 24));
    EXPECT_EQ(-1, kernel->GetBackBufferFormat());
}

TEST_F(D3D9KernelTest, DefaultTextureFormatsFollowTheDisplayDepth) {
    struct Case {
        gfx::Format desktop;
        int32_t force16, opaque, alpha;
    };
    // InitKernel asks for 32 bits in every case, so it is the desktop's format that decides here.
    // A 16-bit desktop gives the same pair of formats as forcing 16-bit textures on a 32-bit one.
    const Case cases[] = {{gfx::Format::X8R8G8B8, 0, PIXELFORMAT_RGB_888, PIXELFORMAT_ARGB_8888},
                          {gfx::Format::X8R8G8B8, 1, PIXELFORMAT_RGB_565, PIXELFORMAT_ARGB_4444},
                          {gfx::Format::R5G6B5, 0, PIXELFORMAT_RGB_565, PIXELFORMAT_ARGB_4444}};
    for (const Case& c : cases) {
        settings->ForceTexture16 = c.force16;
        gfx::NullProfile profile = gfx::NullProfile::Default();
        profile.desktop.format = c.desktop;
        ASSERT_EQ(1, InitKernel(profile));
        // The defaults are static and each Init sets them again, so they are read before the next
        // case starts.
        EXPECT_EQ(c.opaque, TextureManager::GetDefaultFormat());
        EXPECT_EQ(c.alpha, TextureManager::GetDefaultAlphaFormat());
    }
}

TEST_F(D3D9KernelTest, WithoutADepthFormatInitFails) {
    gfx::NullProfile profile = gfx::NullProfile::Default();
    // Every depth format is taken away, so neither the wanted one nor a substitute can be found,
    // and Init must give up instead of going on without a depth buffer.
    profile.depthFormats.clear();
    EXPECT_EQ(0, InitKernel(profile));
    EXPECT_TRUE(Logged("D3D9_RenderKernel::Init: not found supported depth beffer format"));
}

TEST_F(D3D9KernelTest, ClearTouchesStencilOnlyWithAStencilFormat) {
    struct Case {
        int32_t zBufferBits;
        const char* clear;
        int32_t stencil;
    };
    // Only the 32-bit setting leads to a format with stencil bits. Direct3D 9 rejects a clear that
    // names the stencil when there is none, so the flag has to follow the format that was really
    // created.
    const Case cases[] = {{16, "Clear Target|ZBuffer 0xff0f0f0f 1 0", 0},
                          {24, "Clear Target|ZBuffer 0xff0f0f0f 1 0", 0},
                          {32, "Clear Target|ZBuffer|Stencil 0xff0f0f0f 1 0", 1}};
    for (const Case& c : cases) {
        settings->ZBufferBPP = c.zBufferBits;
        ASSERT_EQ(1, InitKernel());
        EXPECT_EQ(c.stencil, Device()->HasStencilBuffer());
        EXPECT_EQ(1, Device()->Clear(0xff0f0f0f));
        // Exactly one line is expected, so Init may not clear anything itself.
        EXPECT_EQ(std::vector<std::string>{c.clear}, Commands("Clear"));
    }
}

TEST_F(D3D9KernelTest, PresentReportsALostDeviceWithoutAMessage) {
    ASSERT_EQ(1, InitKernel());
    // Starts as 1 to prove that a successful present writes 0 and does not just leave the value
    // alone.
    int32_t lost = 1;
    EXPECT_EQ(1, kernel->ShowRenderedScene(lost));
    EXPECT_EQ(0, lost);
    // The second argument is how many times the device still answers as lost before it can be
    // reset: the first TestDevice below reports no reset, the second allows it.
    Control().SetDeviceState(gfx::NullDeviceState::Lost, 1);
    EXPECT_EQ(0, kernel->ShowRenderedScene(lost));
    EXPECT_EQ(1, lost);
    EXPECT_FALSE(Logged("DRIVER INTERNAL ERROR"));

    // Set to 1 beforehand, so the first call has to clear it.
    int32_t resettable = 1;
    EXPECT_EQ(1, kernel->TestDevice(resettable));  // still lost
    EXPECT_EQ(0, resettable);
    EXPECT_EQ(1, kernel->TestDevice(resettable));  // may be reset now
    EXPECT_EQ(1, resettable);

    // The loss sequence: release the depth buffer, reset, set up again.
    EXPECT_EQ(1, kernel->ReleaseDevice());
    EXPECT_EQ(1, kernel->ResetDevice());
    EXPECT_EQ(1, kernel->InitDevice());
    // 0 now means that nothing is wrong: TestDevice answers 1 only while the device needs
    // attention, the reverse of the other calls.
    EXPECT_EQ(0, kernel->TestDevice(resettable));
    EXPECT_EQ(1, kernel->ShowRenderedScene(lost));

    // A failure other than a lost device: the present still answers 0, but lost stays 0 and a
    // message is written, so the caller does not start a reset for it.
    Control().FailCalls(gfx::NullCall::Present, gfx::kInvalidCall);
    EXPECT_EQ(0, kernel->ShowRenderedScene(lost));
    EXPECT_EQ(0, lost);
    EXPECT_TRUE(Logged("D3D9_RenderKernel::ShowRenderedScene: DRIVER INTERNAL ERROR or D3DERR_INVALIDCALL"));
}

TEST_F(D3D9KernelTest, ResetFailsWhileTheDepthBufferIsHeld) {
    ASSERT_EQ(1, InitKernel());
    EXPECT_EQ(0, kernel->ResetDevice());  // default-pool depth buffer still alive
    EXPECT_EQ(1, kernel->ReleaseDevice());
    // The new size is only noted here; it takes effect with the reset that follows. The depth
    // buffer must be released before that, as the failed attempt above shows.
    EXPECT_EQ(1, kernel->PrepareNewDisplayParams(1, 1280, 1024, 32));
    EXPECT_EQ(1, kernel->ResetDevice());
    EXPECT_EQ(1280, kernel->GetBackBufferWidth());
    EXPECT_EQ(1, kernel->IsFullScreen());
}

}  // namespace
