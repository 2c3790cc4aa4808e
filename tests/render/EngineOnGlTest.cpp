// Engine3D on the GL back end under X (a private Xvfb with Mesa's software rasteriser when DISPLAY is unset):
// the window it opens, the display modes it reaches, and what its drawing services put on the screen.
// Pixels are probed with a tolerance, never compared as whole images.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "platform/PlatformLog.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/GlStats.h"
#include "platform/d3d/NullDevice.h"
#include "platform/d3d/System.h"
#include "platform/window/NullWindow.h"
#include "platform/window/Window.h"
#include "render/D3D9_RenderKernel.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/QuadBatch.h"
#include "render/QuadBuilders.h"
#include "render/RenderDevice.h"
#include "render/RenderGeometry.h"
#include "render/SceneRoot.h"
#include "render/Texture.h"
#include "render/TextureFactory.h"
#include "render/VertexBuffer.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "support/ThirdPartyLeaks.h"
#include "support/XDisplay.h"

namespace gfx = platform::gfx;

namespace {

// The client size Start uses when a test passes none; the pixel positions in the tests are worked
// out from it.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

int Channel(uint32_t argb, int shift) {
    return int((argb >> shift) & 0xFF);
}
int Red(uint32_t argb) {
    return Channel(argb, 16);
}
int Green(uint32_t argb) {
    return Channel(argb, 8);
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    // Compares red, green and blue one by one and leaves alpha out. A difference equal to the
    // tolerance still passes: with a tolerance of 3, 0x83 is near 0x80 and 0x84 is not.
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

struct ColorVertex {  // kVertexXyzColor
    float x, y, z;
    uint32_t color;
};

// Eight packed floats, 32 bytes, copied into the vertex buffer with memcpy by MakeTwoFaces, so the
// order and size of the fields must match the vertex format.
struct LitVertex {  // kVertexXyzNormalTex
    float x, y, z, nx, ny, nz, u, v;
};

// SetUp prepares an engine but does not start it, so a test can change the settings first. The
// usual course is then Start, Begin, drawing, End, and Pixel on the frame that End read back. A
// test that needs a second engine calls ReleaseEngine and NewEngine, and then Start again.
class EngineOnGlTest : public ::testing::Test {
protected:
    // The environment variables have to be in place before an engine starts. When there is no X
    // server the skip leaves SetUp at once, yet TearDown still runs, so it has to cope with an
    // engine and settings that were never made.
    void SetUp() override {
        std::string why;
        if (!testsupport::EnsureXDisplay(why)) GTEST_SKIP() << "the GL tests need an X server: " << why;
        // The test environment asks every test for the dummy driver and the null device; these need X and GL.
        m_videoDriver = std::make_unique<testsupport::ScopedEnv>("SDL_VIDEODRIVER", "x11");
        m_renderBackend = std::make_unique<testsupport::ScopedEnv>("ORVANE_RENDER", nullptr);
        // The platform layers' lines reach the engine's log, as in the program.
        platform::SetLogSink([](platform::LogLevel level, const char* line) {
            if (level == platform::LogLevel::Error)
                LogError("%s", line);
            else if (level == platform::LogLevel::Warning)
                LogWarning("%s", line);
            else
                LogInfo("%s", line);
        });
        ASSERT_EQ(1, files.Mount());
        settings = std::make_unique<MainINI>();
        // The plus turns the lambda into a plain function pointer. This clock stands still at
        // zero, so no result depends on how long a test takes.
        time = std::make_unique<TimeManager>(+[] { return 0.0f; });
        screenLog = std::make_unique<ScreenLog>();
        root.Set(&Root::g_MainINI, settings.get());
        root.Set(&Root::g_LayerManager, &layers);
        root.Set(&Root::g_TimeManager, time.get());
        root.Set(&Root::g_ScreenLog, screenLog.get());
        NewEngine();
    }

    // Takes things down in the reverse of their dependence: the scene root before the engine, the
    // engine before the layers and the root. The log sink stays until the engine is gone so that
    // its last lines still arrive, and the environment is restored at the end.
    void TearDown() override {
        testsupport::KeepLibrariesLoaded();
        sceneRoot.reset();
        ReleaseEngine();
        layers.DeleteAllLayers();
        root.End();
        platform::SetLogSink(nullptr);
        m_renderBackend.reset();
        m_videoDriver.reset();
    }

    // Expects the previous engine to have gone through ReleaseEngine. The new one is only
    // registered and given an instance; Start must follow before the kernel, device or window
    // helpers are used. Sleeps do nothing, so waits in the engine cost the tests no time.
    void NewEngine() {
        engine = std::make_unique<Engine3D>();
        root.Set(&Root::g_Engine3D, engine.get());
        engine->SetInstance(&instance);
        engine->SetSleep([](uint32_t) {});
    }

    // Releases explicitly before destroying, then clears the root's pointer so that nothing finds
    // the dead engine through it. A second call returns early, which lets TearDown call this after
    // a test already has.
    void ReleaseEngine() {
        if (!engine) return;
        engine->Release(1);
        engine.reset();
        root->g_Engine3D = nullptr;
    }

    // Init at the size in 32 bits; its result.
    int32_t Start(int32_t width = kWidth, int32_t height = kHeight, int32_t fullScreen = 0) {
        engine->Xres = width;
        engine->Yres = height;
        engine->BPP = 32;
        engine->FullScr = fullScreen;
        const int32_t result = engine->Init();
        // Mesa's driver is unloaded with the last context; its allocations must keep a name for the leak
        // report.
        testsupport::KeepLibrariesLoaded();
        return result;
    }

    // The cast is unchecked and the pointer is dereferenced at once, so this and the helpers built
    // on it need a successful Start.
    D3D9_RenderKernel& Kernel() { return *static_cast<D3D9_RenderKernel*>(engine->GetKernel()); }
    RenderDevice& Device() { return *engine->GetRenderDevice(); }
    // The GL device's statistics; null on the null device.
    const gfx::GlStats* Gl() { return gfx::GetGlStats(*Kernel().GetDevice()); }
    SDL_Window* SdlWindow() { return static_cast<SDL_Window*>(engine->GetWindow()->NativeHandle()); }
    // The command log of either back end.
    gfx::CommandLog& Commands() { return Kernel().GetSystem()->GetCommandLog(); }

    // A failed ASSERT in a helper such as this one leaves only the helper; the test is marked as
    // failed but goes on after the call.
    void Begin(uint32_t background) {
        ASSERT_EQ(1, Device().Clear(background));
        ASSERT_EQ(1, Device().BeginScene());
    }
    // Ends the scene, reads the frame back and presents it.
    void End() {
        // The read-back has to stand between the end of the scene and the present, since the
        // contents of a back buffer are not dependable after it has been presented. The size comes
        // from the device, not from what the test asked for, so tests can check it through
        // frameWidth and frameHeight.
        ASSERT_EQ(1, Device().EndScene());
        uint32_t w = 0, h = 0;
        ASSERT_EQ(gfx::kOk, Kernel().GetDevice()->ReadBackBuffer(frame, w, h));
        frameWidth = int32_t(w);
        frameHeight = int32_t(h);
        int32_t lost = 0;
        ASSERT_EQ(1, Kernel().ShowRenderedScene(lost));
    }
    // Reads the frame kept by the last read-back, row by row from the top: in a frame 320 wide,
    // pixel (10, 20) is element 20 * 320 + 10 = 6410. A position outside fails the test, and the
    // clamping then keeps the index inside the frame; the frame must not be empty.
    uint32_t Pixel(int x, int y) const {
        EXPECT_TRUE(x >= 0 && y >= 0 && x < frameWidth && y < frameHeight) << x << "," << y;
        return frame[size_t(std::clamp(y, 0, frameHeight - 1)) * size_t(frameWidth) +
                     size_t(std::clamp(x, 0, frameWidth - 1))];
    }

    // A texture of the engine's factory holding the texels (rows top first).
    std::unique_ptr<Texture> MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
        // The caller owns the texture and must pass at least width * height texels. Failures are
        // recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
        std::unique_ptr<Texture> texture(
            engine->GetKernel()->GetTextureFactory()->CraeteTexture(width, height, PIXELFORMAT_ARGB_8888));
        EXPECT_TRUE(texture);
        if (!texture) return texture;
        EXPECT_EQ(PIXELFORMAT_ARGB_8888, texture->GetFormat());
        EXPECT_EQ(1, texture->Lock(kTextureLockWrite));
        // Goes row by row because the texture's pitch may be larger than the four bytes per texel
        // of a row.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(texture->GetBits()) + size_t(y) * size_t(texture->GetPitch()),
                        &argb[size_t(y) * size_t(width)], size_t(width) * 4);
        EXPECT_EQ(1, texture->Unlock());
        return texture;
    }

    // One quad of the screen quad batch, covering the pixels from (left, top) up to but not including
    // (right, bottom): pixel centres sit on whole numbers, so the edges lie half a pixel before them.
    VertexRhwColorTex* ScreenQuad(float left, float top, float right, float bottom, uint32_t color) {
        // Takes the corners as top left, top right, bottom left, bottom right. With left 10 and
        // right 30 the edges lie at 9.5 and 29.5, so the columns 10 to 29 are covered, twenty in
        // all. The returned vertices are still in the batch and may be changed until
        // FlushScreenQuads draws them.
        auto* v = static_cast<VertexRhwColorTex*>(engine->GetScreenQuadBatch()->TakeQuad());
        left -= 0.5f, top -= 0.5f, right -= 0.5f, bottom -= 0.5f;
        v[0] = {left, top, 0.5f, 1.0f, color, 0, 0};
        v[1] = {right, top, 0.5f, 1.0f, color, 1, 0};
        v[2] = {left, bottom, 0.5f, 1.0f, color, 0, 1};
        v[3] = {right, bottom, 0.5f, 1.0f, color, 1, 1};
        return v;
    }
    void FlushScreenQuads() { ASSERT_EQ(1, engine->GetScreenQuadBatch()->Flush()); }

    // Where a view-space point lands on the screen through the engine's projection.
    void Project(float x, float y, float z, int& px, int& py) const {
        // Multiplies the point as a row vector with the projection alone, so world and view must
        // be the identity for the result to fit a drawn mesh. The frame size is that of the last
        // read-back, so End has to come first.
        const Matrix4& p = engine->GetProjection();
        const float in[4] = {x, y, z, 1.0f};
        float clip[4];
        for (int c = 0; c < 4; ++c) {
            clip[c] = 0;
            for (int k = 0; k < 4; ++k) clip[c] += in[k] * p.At(k, c);
        }
        // The division by w gives -1 to 1 across the screen, which is mapped to pixels: in a frame
        // 320 wide, 0 gives 160 and -0.5 gives 80. For y the sign is turned round, as rows count
        // downwards.
        px = int((clip[0] / clip[3] + 1.0f) * 0.5f * float(frameWidth));
        py = int((1.0f - clip[1] / clip[3]) * 0.5f * float(frameHeight));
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
    std::unique_ptr<SceneRoot> sceneRoot;
    // Pixels as 0xAARRGGBB with their size, filled by End or by a test's own read-back; the size
    // stays 0 x 0 until then.
    std::vector<uint32_t> frame;
    int32_t frameWidth = 0, frameHeight = 0;

private:
    // Held for the whole test, so engines started later in a test see the same environment.
    std::unique_ptr<testsupport::ScopedEnv> m_videoDriver;
    std::unique_ptr<testsupport::ScopedEnv> m_renderBackend;
};

TEST_F(EngineOnGlTest, InitOpensTheGameWindowWithAGlContextCentredInTheWorkArea) {
    ASSERT_EQ(0, Start());
    platform::Window* window = engine->GetWindow();
    ASSERT_TRUE(window && window->Exists());
    ASSERT_NE(nullptr, Gl());
    EXPECT_STREQ("Orvane", SDL_GetWindowTitle(SdlWindow()));
    EXPECT_STREQ("Engine_window", SDL_getenv("SDL_VIDEO_X11_WMCLASS"));
    EXPECT_TRUE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_OPENGL);
    // The context the device made is current: "major.minor ..." of at least 2.1.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(nullptr, version);
    int major = 0, minor = 0;
    ASSERT_EQ(2, std::sscanf(version, "%d.%d", &major, &minor)) << version;
    // Folds the version into one number, so 2.1 gives 21 and 4.5 gives 45.
    EXPECT_GE(major * 10 + minor, 21) << version;

    EXPECT_EQ(kWidth, window->ClientRect().width);
    EXPECT_EQ(kHeight, window->ClientRect().height);
    // Centred with the frame the desktop gave it (none on a display without a window manager).
    const platform::WindowRect work = window->WorkArea();
    int top = -1, left = -1, bottom = -1, right = -1;
    ASSERT_EQ(0, SDL_GetWindowBordersSize(SdlWindow(), &top, &left, &bottom, &right));
    // The frame as a whole is centred, then the left and top borders are added to reach the
    // client. On a work area 1024 high with borders of 24 above and 4 below, the outer height is
    // 268, the frame starts at (1024 - 268) >> 1 = 378 and the client at 402.
    const int32_t outerWidth = kWidth + left + right, outerHeight = kHeight + top + bottom;
    int32_t x = 0, y = 0;
    window->ClientToScreen(x, y);
    EXPECT_EQ(work.x + ((work.width - outerWidth) >> 1) + left, x);
    EXPECT_EQ(work.y + ((work.height - outerHeight) >> 1) + top, y);

    EXPECT_EQ(kWidth, Kernel().GetBackBufferWidth());
    EXPECT_EQ(kHeight, Kernel().GetBackBufferHeight());
    EXPECT_EQ(0, Kernel().IsFullScreen());
    EXPECT_TRUE(log.Text().find("COMPLETE 3D System INIT") != std::string::npos);
}

// A window as large as the work area lies whole on it, its client at the work area's top left, whatever frame
// the desktop gives it: at the start, and after a change of mode from a smaller one.
TEST_F(EngineOnGlTest, AWindowAsLargeAsTheWorkAreaLiesWholeOnItAtTheStartAndAfterAChangeOfMode) {
    // Video is started here because the work area is needed before any engine exists. SDL counts
    // these starts, so releasing an engine inside the loop does not shut video down under the
    // test; the quit at the end gives this one back.
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO));
    SDL_Rect work{};
    ASSERT_EQ(0, SDL_GetDisplayUsableBounds(0, &work));
    struct Case {
        int32_t startWidth, startHeight;
        const char* what;
    };
    const Case cases[] = {{work.w, work.h, "started at the work area's size"},
                          {400, 300, "changed from a smaller window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, Start(c.startWidth, c.startHeight));
        // The first case already has the wanted size and checks the start alone; the second one
        // goes through the change of mode.
        if (c.startWidth != work.w) {
            ASSERT_EQ(1, engine->ChangeDisplayMode(0, work.w, work.h, 32));
        }
        EXPECT_EQ(work.w, engine->GetWindow()->ClientRect().width);
        EXPECT_EQ(work.h, engine->GetWindow()->ClientRect().height);
        int x = -1, y = -1;
        SDL_GetWindowPosition(SdlWindow(), &x, &y);
        EXPECT_EQ(work.x, x);
        EXPECT_EQ(work.y, y);
        // Each case needs an engine that has never been started. The one made after the last case
        // is never started and is left to TearDown.
        ReleaseEngine();
        NewEngine();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(EngineOnGlTest, DisplayModesOfTheScreenReachTheKernel) {
    ASSERT_EQ(0, Start());
    SDL_DisplayMode desktop{};
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
    const std::vector<DisplayModeRecord>& modes = Kernel().GetDisplayModes();
    // The list may hold many modes, so it is enough that one of them has the desktop's size in
    // this format.
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const DisplayModeRecord& m) {
        return m.width == desktop.w && m.height == desktop.h && m.format == PIXELFORMAT_XRGB_8888;
    }));
    EXPECT_EQ(1, Kernel().IsDisplayFormatSupported(PIXELFORMAT_XRGB_8888));
    EXPECT_EQ(desktop.w, Kernel().GetDisplayModes().front().width);
}

TEST_F(EngineOnGlTest, VerticalSyncFollowsTheSetting) {
    // The pass without sync comes first on purpose: the log is searched as a whole, and a refusal
    // logged by the pass with sync could otherwise be found in the pass without it.
    for (int32_t sync : {0, 1}) {
        SCOPED_TRACE(sync ? "with vertical sync" : "without vertical sync");
        settings->SyncVRefresh = sync;
        ASSERT_EQ(0, Start());
        EXPECT_EQ(sync ? gfx::PresentInterval::One : gfx::PresentInterval::Immediate,
                  Kernel().GetPresentParameters().presentationInterval);
        // A display without swap control (Xvfb has none) says so in the log.
        const bool refused = log.Text().find("GL device: no vertical sync") != std::string::npos;
        // Accepts the interval that was asked for, or any interval if sync was asked for and the
        // log says it was refused. Without sync a refusal must not appear at all.
        EXPECT_TRUE(SDL_GL_GetSwapInterval() == sync || (sync && refused)) << SDL_GL_GetSwapInterval();
        EXPECT_FALSE(!sync && refused);
        ReleaseEngine();
        NewEngine();
    }
}

TEST_F(EngineOnGlTest, FullScreenAndBackToAWindow) {
    SDL_DisplayMode desktop{};
    // The desktop's size is needed for Start, so video has to be running before the engine opens
    // its window.
    ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO));
    ASSERT_EQ(0, SDL_GetDesktopDisplayMode(0, &desktop));
    ASSERT_EQ(0, Start(desktop.w, desktop.h, 1));
    EXPECT_TRUE(engine->GetWindow()->IsFullScreen());
    EXPECT_EQ(1, Kernel().IsFullScreen());
    EXPECT_EQ(1, engine->deviceSettings.fullScreen);
    EXPECT_EQ(desktop.w, Kernel().GetBackBufferWidth());
    Begin(0xFF336699u);
    End();
    EXPECT_EQ(desktop.w, frameWidth);
    EXPECT_EQ(desktop.h, frameHeight);
    // The last pixel of the last row shows that the clear reached the whole back buffer and not
    // just a smaller part of it.
    EXPECT_TRUE(Near(Pixel(desktop.w - 1, desktop.h - 1), 0xFF336699u, 1));

    EXPECT_EQ(1, engine->ChangeDisplayMode(0, 400, 300, 32));
    EXPECT_FALSE(engine->GetWindow()->IsFullScreen());
    EXPECT_EQ(0, Kernel().IsFullScreen());
    EXPECT_EQ(400, Kernel().GetBackBufferWidth());
    EXPECT_EQ(300, Kernel().GetBackBufferHeight());
    EXPECT_EQ(400, engine->GetWindow()->ClientRect().width);
    // A colour different from the full-screen frame, so pixels left over from before the change
    // would not pass.
    Begin(0xFF996633u);
    End();
    EXPECT_EQ(400, frameWidth);
    EXPECT_TRUE(Near(Pixel(399, 299), 0xFF996633u, 1));

    // Goes back to full screen on the same engine, to show that the change works in both
    // directions after a start.
    EXPECT_EQ(1, engine->ChangeDisplayMode(1, desktop.w, desktop.h, 32));
    EXPECT_TRUE(engine->GetWindow()->IsFullScreen());
    EXPECT_EQ(1, Kernel().IsFullScreen());
    Begin(0xFF336699u);
    End();
    EXPECT_EQ(desktop.w, frameWidth);
    EXPECT_TRUE(Near(Pixel(desktop.w - 1, desktop.h - 1), 0xFF336699u, 1));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(EngineOnGlTest, AResizedWindowGetsABackBufferOfItsSize) {
    ASSERT_EQ(0, Start());
    sceneRoot = std::make_unique<SceneRoot>();
    // Changes the window directly, without the engine taking part, so the back buffer keeps its
    // old size until HandleResize looks at the window.
    ASSERT_TRUE(engine->GetWindow()->SetFullScreen(false, 400, 280));
    engine->HandleResize();
    EXPECT_TRUE(log.Text().find("Engine3D: handle possible change window size\n") != std::string::npos);
    ASSERT_TRUE(engine->GetWindow()->Exists());
    EXPECT_EQ(400, Kernel().GetBackBufferWidth());
    EXPECT_EQ(280, Kernel().GetBackBufferHeight());
    Begin(0xFF203040u);
    engine->SetBlendMode(0);
    // Lies wholly outside the old 320 x 240 area, so it can be seen only if the drawing area has
    // grown as well. It covers columns 390 to 399 and rows 270 to 279; (389, 269) is its diagonal
    // neighbour and keeps the background.
    ScreenQuad(390, 270, 400, 280, 0xFFFFFFFFu);
    FlushScreenQuads();
    End();
    EXPECT_EQ(400, frameWidth);
    EXPECT_EQ(280, frameHeight);
    EXPECT_TRUE(Near(Pixel(399, 279), 0xFFFFFFFFu, 1));
    EXPECT_TRUE(Near(Pixel(389, 269), 0xFF203040u, 1));
}

TEST_F(EngineOnGlTest, AntialiasingSettingGivesAMultisampledWindow) {
    // Two samples per step of the setting; a display without such a pixel format gives the window fewer, or
    // none, and says so (Xvfb has no 8-sample format).
    for (int32_t fsaa : {0, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "FSAA " << fsaa);
        // Set before Start because the window's pixel format is chosen when the window is made,
        // which is also why each pass gets a new engine.
        settings->FSAA = fsaa;
        ASSERT_EQ(0, Start());
        int buffers = 0, samples = 0;
        ASSERT_EQ(0, SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers));
        ASSERT_EQ(0, SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples));
        // Settings 2 and 4 ask for 4 and 8 samples. The count is part of the text searched for, so
        // a refusal logged in the pass for 4 samples does not excuse the pass for 8.
        const std::string fewer = "Window: no pixel format with " + std::to_string(2 * fsaa) + " samples";
        if (fsaa == 0)
            EXPECT_EQ(0, buffers);
        else
            EXPECT_TRUE((buffers == 1 && samples >= 2 * fsaa) || log.Text().find(fewer) != std::string::npos)
                << buffers << " " << samples;
        ReleaseEngine();
        NewEngine();
    }
}

// The blend factor of the device model's blend values for one channel.
float BlendFactor(int32_t blend, float sourceAlpha) {
    switch (blend) {
        case kBlendOne:
            return 1.0f;
        case kBlendSrcAlpha:
            return sourceAlpha;
        case kBlendInvSrcAlpha:
            return 1.0f - sourceAlpha;
        // Stands for kBlendZero, the one other value the table of cases uses with blending on.
        default:
            return 0.0f;
    }
}

TEST_F(EngineOnGlTest, EachBlendModeGivesItsColourOverAKnownBackground) {
    ASSERT_EQ(0, Start());
    const uint32_t background = 0xFF4080C0u;
    // Texel and vertex colours modulate to 0xff8000; alpha is the texel's 0x80 in modes 0..4 and the texel's
    // times the vertex's in modes 6..9. Mode 5 sets nothing and keeps what mode 9 set.
    auto texture = MakeTexture(1, 1, {0x80FFFFFFu});
    const uint32_t diffuse = 0x80FF8000u;
    // The source and destination factors count only where blend is true; mode 0 writes the source
    // colour as it is.
    struct Case {
        int32_t mode;
        bool blend;
        int32_t source, destination;
        bool modulatedAlpha;
    } const cases[] = {
        {0, false, 0, 0, false},
        {1, true, kBlendSrcAlpha, kBlendInvSrcAlpha, false},
        {2, true, kBlendSrcAlpha, kBlendInvSrcAlpha, false},
        {3, true, kBlendOne, kBlendOne, false},
        {4, true, kBlendZero, kBlendInvSrcAlpha, false},
        {6, true, kBlendSrcAlpha, kBlendInvSrcAlpha, true},
        {7, true, kBlendSrcAlpha, kBlendInvSrcAlpha, true},
        {8, true, kBlendOne, kBlendOne, true},
        {9, true, kBlendZero, kBlendInvSrcAlpha, true},
        {5, true, kBlendZero, kBlendInvSrcAlpha, true},
    };
    // The order of the table matters, because mode 5 is judged by the state its predecessor left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        Begin(background);
        engine->SetBlendMode(c.mode);
        engine->SetTexture(texture.get(), 0);
        ScreenQuad(0, 0, kWidth, kHeight, diffuse);
        FlushScreenQuads();
        End();
        const float texelAlpha = 128.0f / 255.0f;
        // Two alphas of 128 / 255 multiply to about 0.252, which is what tells modes 6 to 9 apart
        // from modes 1 to 4.
        const float alpha = c.modulatedAlpha ? texelAlpha * texelAlpha : texelAlpha;
        uint32_t expected = 0xFF000000u;
        for (int shift : {16, 8, 0}) {
            const float source = float(Channel(diffuse, shift)) / 255.0f;
            const float destination = float(Channel(background, shift)) / 255.0f;
            // For mode 1 in red, the source is 1.0, the background 64 / 255 and alpha about 0.502,
            // so the result is 0.502 + 0.498 * 0.251 = 0.627, or 160. With green and blue the
            // whole pixel becomes 0xFFA08060.
            const float out = c.blend ? source * BlendFactor(c.source, alpha) +
                                            destination * BlendFactor(c.destination, alpha)
                                      : source;
            // Additive blending can pass 1.0 and saturates as on the device: in mode 3 the green
            // channels 0x80 and 0x80 add up to 256 and give 255.
            expected |= uint32_t(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f)) << shift;
        }
        EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), expected, 3));
    }
}

TEST_F(EngineOnGlTest, ScreenQuadsOfTheQuadBatchLandOnWholePixels) {
    ASSERT_EQ(0, Start());
    // A 2 x 2 texture over 2 x 2 pixels under the kernel's linear filtering gives every pixel exactly one
    // texel, which only happens when texel and pixel centres meet.
    auto white = MakeTexture(1, 1, {0xFFFFFFFFu});
    auto texture = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    Begin(0xFF000000u);
    engine->SetBlendMode(0);
    engine->SetTexture(white.get(), 0);
    ScreenQuad(10, 20, 30, 40, 0xFFFFFFFFu);
    ScreenQuad(kWidth - 4, kHeight - 3, kWidth, kHeight, 0xFFFFFFFFu);
    // The batch draws with the state that holds at the flush, so the white quads must go out
    // before the texture changes.
    FlushScreenQuads();
    engine->SetTexture(texture.get(), 0);
    ScreenQuad(50, 60, 52, 62, 0xFFFFFFFFu);
    FlushScreenQuads();
    End();

    // The corner pixels of both white quads (the second one in the screen's corner), and their neighbours.
    const int right = kWidth - 1, bottom = kHeight - 1;
    // The first quad covers columns 10 to 29 and rows 20 to 39, the second one columns 316 to 319
    // and rows 237 to 239. The positions outside are one pixel beyond an edge, so an error of a
    // single pixel in either direction is caught.
    const std::pair<int, int> inside[] = {
        {10, 20}, {29, 20}, {10, 39}, {29, 39}, {right - 3, bottom - 2}, {right, bottom}};
    const std::pair<int, int> outside[] = {
        {9, 20}, {30, 20}, {10, 19}, {10, 40}, {30, 40}, {right - 4, bottom}, {right, bottom - 3}};
    for (auto [x, y] : inside) EXPECT_TRUE(Near(Pixel(x, y), 0xFFFFFFFFu, 2)) << x << "," << y;
    for (auto [x, y] : outside) EXPECT_TRUE(Near(Pixel(x, y), 0xFF000000u, 2)) << x << "," << y;
    // The quad's left edge is at 49.5, so the centre of pixel 50 has u = 0.5 / 2 = 0.25, the
    // centre of the first texel, and pixel 51 has 0.75, the centre of the second. Any shift would
    // mix neighbouring colours under linear filtering.
    EXPECT_TRUE(Near(Pixel(50, 60), 0xFFFF0000u, 3));
    EXPECT_TRUE(Near(Pixel(51, 60), 0xFF00FF00u, 3));
    EXPECT_TRUE(Near(Pixel(50, 61), 0xFF0000FFu, 3));
    EXPECT_TRUE(Near(Pixel(51, 61), 0xFFFFFFFFu, 3));
    EXPECT_TRUE(Near(Pixel(52, 60), 0xFF000000u, 2));
}

// Two faces of one geometry side by side at depth 10, both facing the camera, the left one turned towards
// a light that shines along +x and the right one away from it; the left face shows the texture's red
// texel, the right one its green texel.
std::unique_ptr<RenderGeometry> MakeTwoFaces(RenderKernel& kernel) {
    // The caller owns the mesh. Every failure returns null, and the half-built mesh is then freed
    // by its pointer.
    std::unique_ptr<RenderGeometry> mesh(kernel.MakeGeometry(0, 1));
    if (!mesh || !mesh->CreateForFormat(kVertexXyzNormalTex, kPrimitiveTriangleList, 8, 12)) return nullptr;
    // The sine and cosine of 45 degrees, which keeps the normals at unit length. Against light
    // travelling along +x, the left normal gives a diffuse share of 0.707, while the right one
    // gives -0.707, which counts as no light.
    const float s = 0.70710678f;
    // The two vertices on the shared edge at x = 0 are there twice, because each face needs its
    // own normal at them.
    const LitVertex vertices[8] = {
        {-4, 2, 10, -s, 0, -s, 0.0f, 0}, {0, 2, 10, -s, 0, -s, 0.5f, 0}, {-4, -2, 10, -s, 0, -s, 0.0f, 1},
        {0, -2, 10, -s, 0, -s, 0.5f, 1}, {0, 2, 10, s, 0, -s, 0.5f, 0},  {4, 2, 10, s, 0, -s, 1.0f, 0},
        {0, -2, 10, s, 0, -s, 0.5f, 1},  {4, -2, 10, s, 0, -s, 1.0f, 1},
    };
    // All four triangles wind clockwise as the camera sees them, which is the side Direct3D's
    // default culling keeps.
    const uint16_t indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    VertexBuffer* vb = mesh->GetVertexBuffer();
    IndexBuffer* ib = mesh->GetIndexBuffer();
    if (!vb || !ib || !vb->Lock(kLockWrite, 0, 8)) return nullptr;
    std::memcpy(vb->GetLockedData(), vertices, sizeof vertices);
    vb->Unlock();
    if (!ib->Lock(kLockWrite, 0, 12)) return nullptr;
    std::memcpy(ib->GetLockedData(), indices, sizeof indices);
    ib->Unlock();
    return mesh;
}

TEST_F(EngineOnGlTest, LitTexturedGeometryThroughTheRenderDevice) {
    ASSERT_EQ(0, Start());
    auto texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    std::unique_ptr<RenderGeometry> mesh = MakeTwoFaces(*engine->GetKernel());
    ASSERT_TRUE(mesh);
    LightRecord sun{};
    sun.type = 2;
    sun.direction = {1, 0, 0};
    sun.diffuse = {1, 1, 1, 1};
    // White for both parts, so the light and the ambient colour reach the texture unchanged.
    MaterialRecord material{};
    material.ambient = material.diffuse = {1, 1, 1, 1};

    Begin(0xFF000000u);
    engine->SetBlendMode(0);
    // With world and view as the identity, the mesh's coordinates are view-space coordinates,
    // which is what Project expects.
    ASSERT_EQ(1, engine->SetViewMatrix(Matrix4{}));
    ASSERT_EQ(1, Device().SetWorldMatrix(Matrix4{}));
    ASSERT_EQ(1, Device().SetLighting(1));
    ASSERT_EQ(1, Device().SetAmbient(0xFF202020u));
    ASSERT_EQ(1, Device().SetMaterial(material));
    ASSERT_EQ(1, Device().SetLight(0, sun));
    ASSERT_EQ(1, Device().EnableLight(0, 1));
    engine->SetTexture(texture.get(), 0);
    ASSERT_EQ(1, Device().Render(mesh.get()));
    End();

    int lx, ly, rx, ry;
    // The middles of the two faces have u = 0.25 and 0.75, the centres of the two texels, so
    // filtering does not mix red and green there.
    Project(-2, 0, 10, lx, ly);
    Project(2, 0, 10, rx, ry);
    // Lit: ambient 0x20 plus the diffuse light at 45 degrees; unlit: the ambient alone.
    const int lit = int(std::lround((32.0f / 255.0f + 0.70710678f) * 255.0f));
    EXPECT_TRUE(Near(Pixel(lx, ly), 0xFF000000u | uint32_t(lit) << 16, 6));
    EXPECT_TRUE(Near(Pixel(rx, ry), 0xFF002000u, 6));
    // About 212 against 32, so this fails clearly if both faces were lit alike, whatever the
    // tolerance above lets through.
    EXPECT_GT(Red(Pixel(lx, ly)), Green(Pixel(rx, ry)) + 120);
}

TEST_F(EngineOnGlTest, LinearFogDarkensWithDistance) {
    ASSERT_EQ(0, Start());
    // White quads at depths 10 and 90 in black fog from 0 to 100, by vertex and by table.
    const uint32_t white = 0xFFFFFFFFu;
    // The far quad is nine times as large at nine times the depth, so both have the same size on
    // the screen, one left and one right of the centre. What differs between them is the fog.
    const ColorVertex quads[12] = {
        {-3, 1, 10, white}, {-1, 1, 10, white},  {-3, -1, 10, white}, {-3, -1, 10, white},
        {-1, 1, 10, white}, {-1, -1, 10, white}, {9, 9, 90, white},   {27, 9, 90, white},
        {9, -9, 90, white}, {9, -9, 90, white},  {27, 9, 90, white},  {27, -9, 90, white},
    };
    for (bool table : {false, true}) {
        SCOPED_TRACE(table ? "table fog" : "vertex fog");
        Begin(0xFF000000u);
        engine->SetBlendMode(0);
        // Takes the vertex colour alone, so no texture has a part in the brightness that is
        // measured.
        ASSERT_EQ(1, SetStage0ColorOp(kTexArgDiffuse, kTexOpSelectArg2));
        ASSERT_EQ(1, engine->SetViewMatrix(Matrix4{}));
        ASSERT_EQ(1, Device().SetWorldMatrix(Matrix4{}));
        ASSERT_EQ(1, Device().SetLighting(0));
        ASSERT_EQ(1, Device().SetFogEnable(1));
        ASSERT_EQ(1, Device().SetFogColor(0xFF000000u));
        ASSERT_EQ(1, Device().SetFogStart(0.0f));
        ASSERT_EQ(1, Device().SetFogEnd(100.0f));
        // One of the two modes is on in each pass and the other is switched off, so the passes
        // cannot help each other or add up.
        ASSERT_EQ(1, Device().SetFogTableMode(table ? kFogLinear : kFogNone));
        ASSERT_EQ(1, Device().SetFogVertexMode(table ? kFogNone : kFogLinear));
        DynamicVertexBuffer* lines = engine->GetBufferB();
        ASSERT_EQ(1, lines->AddVertices(kPrimitiveTriangleList, quads, 12));
        ASSERT_EQ(1, lines->RenderPrepairedVertexes());
        lines->ResetBatch();
        End();
        int nx, ny, fx, fy;
        Project(-2, 0, 10, nx, ny);
        Project(18, 0, 90, fx, fy);
        // The fog leaves (100 - 10) / 100 = 0.9 of the white at depth 10 and (100 - 90) / 100 =
        // 0.1 at depth 90, about 230 and 26. As the fog is black, the rest adds nothing.
        EXPECT_NEAR(Red(Pixel(nx, ny)), 255.0f * 0.9f, 12);
        EXPECT_NEAR(Red(Pixel(fx, fy)), 255.0f * 0.1f, 12);
    }
}

TEST_F(EngineOnGlTest, AlphaTestCutsAtItsReference) {
    ASSERT_EQ(0, Start());
    auto white = MakeTexture(1, 1, {0xFFFFFFFFu});
    struct Case {
        int32_t reference, function;
        // The reference divided by 255: 128 gives about 0.50 and 192 about 0.75.
        float cut;  // fraction of the width where the gradient crosses the reference
        bool drawnRightOfCut;
    } const cases[] = {
        {128, kCompareGreaterEqual, 0.5f, true},
        {192, kCompareLess, 0.75f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference);
        Begin(0xFF000000u);
        engine->SetBlendMode(0);
        engine->SetTexture(white.get(), 0);
        // The alpha of the vertices alone: 0 at the left edge to 255 at the right edge.
        ASSERT_EQ(1, SetStage0AlphaOp(kTexArgDiffuse, kTexOpSelectArg2));
        ASSERT_EQ(1, Device().SetAlphaTestEnable(1));
        ASSERT_EQ(1, Device().SetAlphaRef(c.reference));
        ASSERT_EQ(1, Device().SetAlphaFunc(c.function));
        VertexRhwColorTex* quad = ScreenQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu);
        // Changes the two left corners while the quad is still waiting in the batch; after the
        // flush it would be too late.
        quad[0].color = quad[2].color = 0x00FFFFFFu;
        FlushScreenQuads();
        End();
        // Keeps 8 percent of the width away from the cut, so rounding at the edge does not matter.
        // For a cut at 0.5 the columns are 134 and 185, where alpha is about 107 and 148, on
        // either side of 128.
        const int before = int((c.cut - 0.08f) * kWidth), after = int((c.cut + 0.08f) * kWidth);
        // Blending is off in mode 0, so a pixel is either the white quad or the black background
        // and a threshold of 128 tells them apart.
        EXPECT_EQ(Red(Pixel(before, kHeight / 2)) > 128, !c.drawnRightOfCut);
        EXPECT_EQ(Red(Pixel(after, kHeight / 2)) > 128, c.drawnRightOfCut);
    }
}

TEST_F(EngineOnGlTest, StateChangesTheCacheFindsRedundantNeverReachGl) {
    ASSERT_EQ(0, Start());
    auto texture = MakeTexture(1, 1, {0xFF808080u});
    Matrix4 view;
    view.At(3, 2) = 5.0f;
    // One round sets the same states again and ends in one draw, so each call after the first
    // should add a draw and nothing else.
    auto frameStates = [&] {
        engine->SetBlendMode(1);
        engine->SetTexture(texture.get(), 0);
        engine->SetViewMatrix(view);
        // What blend mode 1 and the kernel's set-up already gave the device.
        Device().SetZWriteEnable(0);
        Device().SetSrcBlend(kBlendSrcAlpha);
        Device().SetMagFilter(0, kFilterLinear);
        Device().SetColorOp(0, kTexOpModulate);
        Device().SetWorldMatrix(Matrix4{});
        ScreenQuad(0, 0, 40, 40, 0xFFFFFFFFu);
        FlushScreenQuads();
    };
    Begin(0xFF000000u);
    frameStates();
    // The first round may really change states; the counts are taken after it, so only what the
    // repeats add is judged.
    const uint64_t afterFirst = Gl()->stateCalls;
    const uint64_t drawsAfterFirst = Gl()->drawCalls;
    frameStates();
    frameStates();
    EXPECT_EQ(afterFirst, Gl()->stateCalls);
    EXPECT_EQ(drawsAfterFirst + 2, Gl()->drawCalls);
    engine->SetBlendMode(3);  // one, one: the two blend factors change
    ScreenQuad(0, 0, 40, 40, 0xFFFFFFFFu);
    FlushScreenQuads();
    // Going from mode 1 to mode 3 changes both blend factors, yet the count rises by one, since GL
    // takes the pair in a single call.
    EXPECT_EQ(afterFirst + 1, Gl()->stateCalls);
    End();
}

// A layer object that runs a function when its layer is drawn.
class DrawHook : public LayerObject {
public:
    // The layer number goes to the base class, which ties the object to its layer; the caller
    // keeps no pointer and must not delete it.
    DrawHook(int32_t layer, std::function<void()> draw) : LayerObject(layer), m_draw(std::move(draw)) {}
    void Render(float) override { m_draw(); }

private:
    std::function<void()> m_draw;
};

TEST_F(EngineOnGlTest, RenderFrameClearsToTheBackgroundDrawsTheLayersAndPresents) {
    ASSERT_EQ(0, Start());
    sceneRoot = std::make_unique<SceneRoot>();
    sceneRoot->m_backgroundColor = 0xFF102030u;
    // Owned by their layers.
    new DrawHook(LAYER_PLAINFX, [this] {
        engine->SetBlendMode(0);
        ScreenQuad(100, 100, 110, 110, 0xFFFFFF00u);
        FlushScreenQuads();
    });
    // Reads the frame from inside the frame, because RenderFrame presents before it returns. This
    // depends on LAYER_MARKETS being drawn after LAYER_PLAINFX; otherwise the yellow quad would
    // not be in the picture yet.
    new DrawHook(LAYER_MARKETS, [this] {
        uint32_t w = 0, h = 0;
        ASSERT_EQ(gfx::kOk, Kernel().GetDevice()->ReadBackBuffer(frame, w, h));
        frameWidth = int32_t(w);
        frameHeight = int32_t(h);
    });
    // The count before the frame is the base, so the check below holds for exactly one present by
    // RenderFrame, whatever the start has logged.
    const uint64_t presents = Commands().Matching("Present").size();
    Commands().SetEnabled(true);
    EXPECT_EQ(1, engine->RenderFrame(1.0f));
    EXPECT_EQ(0, engine->IsDeviceLost());
    EXPECT_EQ(presents + 1, Commands().Matching("Present").size());
    // The width is still 0 if the reading hook never ran, and then the pixel checks would mean
    // nothing.
    ASSERT_EQ(kWidth, frameWidth);
    EXPECT_TRUE(Near(Pixel(105, 105), 0xFFFFFF00u, 1));
    EXPECT_TRUE(Near(Pixel(99, 105), 0xFF102030u, 1));
    EXPECT_TRUE(Near(Pixel(kWidth - 1, 0), 0xFF102030u, 1));
}

// What a frame of the engine asks of the device: textures, geometry, blend modes, quads of both batches,
// fog, a light, debug lines.
void DrawScene(Engine3D& engine) {
    RenderKernel& kernel = *engine.GetKernel();
    RenderDevice& device = *engine.GetRenderDevice();
    std::unique_ptr<Texture> texture(kernel.GetTextureFactory()->CraeteTexture(4, 4, PIXELFORMAT_ARGB_8888));
    if (texture && texture->Lock(kTextureLockWrite)) {
        // Every byte gets the same value, so the whole of the four rows can be filled at once
        // without regard to the pitch.
        std::memset(texture->GetBits(), 0x7F, size_t(texture->GetPitch()) * 4);
        texture->Unlock();
    }
    std::unique_ptr<RenderGeometry> mesh = MakeTwoFaces(kernel);
    device.Clear(0xFF102030u);
    device.BeginScene();
    Matrix4 view;
    // The last row of the matrix holds the translation, so this moves the scene 2 further from the
    // camera and the mesh from depth 10 to 12.
    view.At(3, 2) = 2.0f;
    engine.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4{});
    LightRecord sun{};
    sun.type = 2;
    sun.direction = {1, 0, 0};
    sun.diffuse = {1, 1, 1, 1};
    device.SetLighting(1);
    device.SetLight(0, sun);
    device.EnableLight(0, 1);
    engine.SetBlendMode(0);
    engine.SetTexture(texture.get(), 0);
    device.Render(mesh.get());
    device.SetLighting(0);
    device.SetFogEnable(1);
    device.SetFogTableMode(kFogLinear);
    device.SetFogStart(5.0f);
    device.SetFogEnd(50.0f);
    engine.SetBlendMode(6);
    const TexCoord corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* q = static_cast<VertexXyzColorTex*>(engine.GetQuadBatch()->TakeQuad());
        BuildBillboardQuad(q, Vec3{float(i), 0.0f, 10.0f}, 1.0f, 1.0f, 0.3f * float(i), 0x80FFFFFFu, corners);
    }
    // Has to come before fog is switched off and the blend mode changes, as the waiting quads are
    // drawn with the state of the flush.
    engine.GetQuadBatch()->Flush();
    device.SetFogEnable(0);
    engine.SetBlendMode(3);
    for (int i = 0; i < 2; ++i) {
        auto* q = static_cast<VertexRhwColorTex*>(engine.GetScreenQuadBatch()->TakeQuad());
        const float x = 20.0f * float(i);
        // Placed without the half-pixel shift of ScreenQuad, which does no harm here: the scene is
        // judged by its commands and no pixel is read.
        q[0] = {x, 0, 0.5f, 1, 0xFFFF0000u, 0, 0};
        q[1] = {x + 10, 0, 0.5f, 1, 0xFFFF0000u, 1, 0};
        q[2] = {x, 10, 0.5f, 1, 0xFFFF0000u, 0, 1};
        q[3] = {x + 10, 10, 0.5f, 1, 0xFFFF0000u, 1, 1};
    }
    engine.GetScreenQuadBatch()->Flush();
    engine.AddDebugLine(Vec3{0, 0, 5}, Vec3{1, 1, 5}, 0xFFFF0000u, 0xFF00FF00u);
    engine.DrawDebugLines();
    engine.SetBlendMode(5);
    device.EndScene();
    int32_t lost = 0;
    kernel.ShowRenderedScene(lost);
}

TEST_F(EngineOnGlTest, SameSceneGivesTheNullDevicesCommandLog) {
    ASSERT_EQ(0, Start());
    Commands().SetEnabled(true);
    // Drops what the start logged, so both recordings begin with the first command of DrawScene.
    Commands().Clear();
    DrawScene(*engine);
    // A copy, taken before the release, because the log belongs to the system that goes away with
    // the engine.
    const std::vector<std::string> glLines = Commands().Lines();
    ReleaseEngine();

    // Overrides the value SetUp chose until the end of this test, and must be set before the
    // second Start.
    testsupport::ScopedEnv nullDevice("ORVANE_RENDER", "null");
    NewEngine();
    engine->SetWindow(std::make_unique<platform::NullWindow>());
    ASSERT_EQ(0, Start());
    // Makes sure the second run really is on the null device; otherwise the GL log would be
    // compared with another GL log.
    ASSERT_EQ(nullptr, Gl());
    Commands().SetEnabled(true);
    Commands().Clear();
    DrawScene(*engine);
    EXPECT_EQ(glLines, Commands().Lines());
    // Two logs that are empty or nearly so would also be equal, so a least length is asked for.
    EXPECT_GT(glLines.size(), 40u);
    // Three billboards make one draw and two screen quads another, so the count also shows that
    // the batches join their quads.
    EXPECT_EQ(4u, Commands().Matching("Draw").size());  // mesh, quads, screen quads, lines
}

}  // namespace
