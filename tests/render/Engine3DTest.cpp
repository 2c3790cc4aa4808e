/*
 * Runs the 3D engine on a null graphics system that records device commands as text lines, and
 * checks the engine's own state together with those lines. A test that needs a running engine
 * calls InitEngine first, then often clears the record, performs a step and reads back all lines
 * or those that match a text. The control object makes device calls fail or puts the device in a
 * lost state, and s_now moves the clock. Because the device leaves out texture and state changes
 * that have no effect, expected lines depend on what ran before in the same test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "EngineFixture.h"
#include "core/MainINI.h"
#include "render/DynamicVertexBuffer.h"
#include "render/Engine3D.h"
#include "render/PlaneSymbol.h"
#include "render/QuadBatch.h"
#include "render/RenderDevice.h"
#include "render/RenderTypes.h"
#include "render/SceneRoot.h"
#include "render/Texture.h"
#include "render/TextureFactory.h"
#include "render/VertexBuffer.h"

namespace {

using Lines = std::vector<std::string>;

class Engine3DTest : public EngineFixture {};

// Index of the first command line that starts with the text; -1 when none.
int IndexOf(const Lines& lines, const std::string& start) {
    // rfind with position 0 tries only the start of the line, so a text further inside does not
    // count.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
    return -1;
}

TEST_F(Engine3DTest, InitSetsUpWindowDeviceAndSharedObjects) {
    ASSERT_EQ(0, InitEngine());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(800, window->ClientRect().width);
    EXPECT_EQ(600, window->ClientRect().height);
    EXPECT_TRUE(Logged("STARTED 3D system INIT\n"));
    EXPECT_TRUE(Logged("COMPLETE 3D System INIT\n\n"));

    struct Buffer {
        DynamicVertexBuffer* buffer;
        int32_t format, stride, vertices;
    };
    // The strides follow from the formats: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates make 24, without the coordinates 16, and with a fourth position value 28. 24 *
    // 20000 is the 480000 bytes of vb1 below.
    const Buffer buffers[] = {{engine->GetBufferA(), kVertexXyzColorTex, 24, 20000},
                              {engine->GetBufferB(), kVertexXyzColor, 16, 20000},
                              {engine->GetBufferC(), kVertexRhwColorTex, 28, 10000}};
    for (const Buffer& b : buffers) {
        ASSERT_NE(nullptr, b.buffer);
        EXPECT_EQ(b.format, b.buffer->GetVertexFormat());
        EXPECT_EQ(b.stride, b.buffer->GetStride());
        EXPECT_EQ(b.vertices, b.buffer->GetCapacityVertices());
        EXPECT_EQ(b.stride * b.vertices, b.buffer->GetCapacityBytes());
    }
    IndexBuffer* quads = engine->GetQuadIndexBuffer();
    ASSERT_NE(nullptr, quads);
    EXPECT_EQ(50000, quads->GetCount());
    EXPECT_EQ(2, quads->GetElementSize());
    ASSERT_NE(nullptr, engine->GetQuadBatch());
    EXPECT_EQ(1000, engine->GetQuadBatch()->GetCapacity());
    EXPECT_EQ(4 * 24, engine->GetQuadBatch()->GetQuadBytes());
    EXPECT_EQ(4 * 28, engine->GetScreenQuadBatch()->GetQuadBytes());
    ASSERT_NE(nullptr, engine->GetFpsLabel());
    EXPECT_EQ(0, engine->GetFpsLabel()->IsShown());
    EXPECT_EQ(800u, engine->deviceSettings.backBufferWidth);
    EXPECT_FLOAT_EQ(1.0f, g_ScreenScaleX);

    // The projection, then the clear, then the buffers.
    const Lines lines = Commands().Lines();
    const int projection = IndexOf(lines, "SetTransform Projection");
    const int clear = IndexOf(lines, "Clear Target|ZBuffer 0xff0f0f0f");
    const int bufferA = IndexOf(lines, "CreateVertexBuffer vb1 480000 fvf=0x142");
    // A missing line gives -1, so this check together with the two rising comparisons also proves
    // that all three lines are there.
    ASSERT_GE(projection, 0);
    EXPECT_LT(projection, clear);
    EXPECT_LT(clear, bufferA);
    EXPECT_GE(IndexOf(lines, "CreateVertexBuffer vb2 320000 fvf=0x42"), 0);
    EXPECT_GE(IndexOf(lines, "CreateVertexBuffer vb3 280000 fvf=0x144"), 0);
    EXPECT_GE(IndexOf(lines, "CreateIndexBuffer ib1 100000 Index16"), 0);
}

TEST_F(Engine3DTest, InitRefusesMissingSettingsBeforeMakingAnything) {
    // A width of 0 counts as not set. Init gives up before it creates a window or kernel, so
    // nothing has to be undone.
    engine->Xres = 0;
    EXPECT_EQ(Engine3D::kFail, engine->Init());
    EXPECT_TRUE(Logged("Engine: error init parameters (Xres=0 Yres=600 BPP=16 FullScr=0)\n"));
    EXPECT_FALSE(window->Exists());
    EXPECT_EQ(nullptr, engine->GetKernel());

    engine->Xres = 800;
    engine->SetInstance(nullptr);
    EXPECT_EQ(Engine3D::kFail, engine->Init());
}

TEST_F(Engine3DTest, WithoutAWindowInitFailsBeforeTheDevice) {
    // A size no window can have: the window says so, and nothing is drawn into no window.
    engine->Xres = -800;
    // Neither number is 0, so both get past the settings check and the failure comes from creating
    // the window.
    engine->Yres = 99999999;
    EXPECT_EQ(Engine3D::kFail, engine->Init());
    EXPECT_FALSE(window->Exists());
    EXPECT_TRUE(Logged("Engine: no window to draw in\n"));
    EXPECT_EQ(nullptr, engine->GetKernel());
}

TEST_F(Engine3DTest, InitUsesAWindowThatAlreadyExists) {
    platform::WindowCreateParams params;
    params.width = 300;
    params.height = 200;
    ASSERT_TRUE(window->Create(params));
    ASSERT_EQ(0, InitEngine());
    EXPECT_EQ(window, engine->GetWindow());
    EXPECT_FALSE(window->IsVisible());  // not shown again: it is the game's
}

TEST_F(Engine3DTest, AFailingKernelReportsAFailure) {
    engine->SetKernelFactory([this]() -> RenderKernel* {
        auto system = std::make_unique<gfx::NullSystem>(gfx::NullProfile::Default());
        // The control must be taken before the system is moved into the kernel; afterwards the
        // local pointer is empty.
        control = system->SharedControl();
        control->FailCalls(gfx::NullCall::CreateDevice, gfx::kNotAvailable, 2);
        return new D3D9_RenderKernel(std::move(system));
    });
    // Init hands back the device's own error code, and Release after such a half-finished start
    // still returns 0.
    EXPECT_EQ(gfx::kNotAvailable, InitEngine());
    EXPECT_FALSE(Logged("COMPLETE 3D System INIT"));
    EXPECT_EQ(0, engine->Release(1));
}

TEST_F(Engine3DTest, BlendModesFollowTheTable) {
    ASSERT_EQ(0, InitEngine());
    struct Case {
        int32_t mode;
        Lines renderStates;
        int stageStates;  // texture stage 0 reconfigured
        int32_t changes;
    };
    // The cases run in this order on one engine, and each expects only the difference from the
    // mode before it, so moving a case changes what its neighbours should list. Setting mode 1
    // again does nothing the second time. The last number counts the states the engine asks for,
    // not those the device needs: mode 8 counts 7 while only 2 reach the device.
    const Case cases[] = {
        {1,
         {"SetRenderState SrcBlend 5", "SetRenderState DestBlend 6", "SetRenderState BlendFactor 0x00000000",
          "SetRenderState AlphaBlendEnable 1", "SetRenderState ZWriteEnable 0"},
         0,
         7},
        {1, {}, 0, 0},
        // The same blending with the vertex alpha: only the stage changes on the device.
        {6, {}, 6, 7},
        {8, {"SetRenderState SrcBlend 2", "SetRenderState DestBlend 2"}, 0, 7},
        {3, {}, 6, 7},
        {0, {"SetRenderState AlphaBlendEnable 0", "SetRenderState ZWriteEnable 1"}, 0, 7},
        {5, {}, 0, 6},
        {4,
         {"SetRenderState SrcBlend 1", "SetRenderState DestBlend 6", "SetRenderState AlphaBlendEnable 1",
          "SetRenderState ZWriteEnable 0"},
         0,
         7},
        {10, {}, 6, 6},
        {-3, {}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Commands().Clear();
        engine->m_stateChanges = 0;
        engine->SetBlendMode(c.mode);
        EXPECT_EQ(c.renderStates, Matching("SetRenderState"));
        EXPECT_EQ(static_cast<size_t>(c.stageStates), Matching("SetTextureStageState 0").size());
        EXPECT_EQ(c.changes, engine->m_stateChanges);
        EXPECT_EQ(c.mode, engine->GetBlendMode());
    }
}

TEST_F(Engine3DTest, TextureStatisticsCountBindsAndDistinctTextures) {
    ASSERT_EQ(0, InitEngine());
    TextureFactory* factory = engine->GetKernel()->GetTextureFactory();
    std::unique_ptr<Texture> a(factory->CraeteTexture(64, 64, PIXELFORMAT_ARGB_8888));
    std::unique_ptr<Texture> b(factory->CraeteTexture(32, 32, PIXELFORMAT_ARGB_8888));
    ASSERT_TRUE(a && b);
    engine->RenderFrame(1.0f);
    Commands().Clear();
    for (int i = 0; i < 3; ++i) engine->SetTexture(a.get(), 0);
    engine->SetTexture(b.get(), 1);
    // Three binds of a and one of b make 4 binds but 2 textures, and each texture's bytes are
    // added once.
    EXPECT_EQ(4, Engine3D::s_textureBinds);
    EXPECT_EQ(2, Engine3D::s_texturesUsed);
    EXPECT_EQ(a->GetMemorySize() + b->GetMemorySize(), Engine3D::s_textureBytes);
    EXPECT_EQ(2u, Matching("SetTexture ").size());  // the device skips a stage that already holds it
    engine->SetTexture(nullptr, 0);
    EXPECT_EQ(3u, Matching("SetTexture ").size());

    // A new frame counts afresh; the debug hold switch 3 stops binding altogether.
    engine->RenderFrame(1.0f);
    DebugKeys::Hold[3] = 1;
    engine->SetTexture(a.get(), 0);
    // Hold is shared by the whole program, so the switch has to go back to 0 or later binds would
    // stay off.
    DebugKeys::Hold[3] = 0;
    EXPECT_EQ(0, Engine3D::s_textureBinds);
    engine->SetTexture(a.get(), 0);
    EXPECT_EQ(1, Engine3D::s_texturesUsed);
}

TEST_F(Engine3DTest, ProjectionAndViewMatrix) {
    ASSERT_EQ(0, InitEngine());
    engine->SetProjection(90.0f, 1.0f, 101.0f);
    const Matrix4& p = engine->GetProjection();
    // The vertical angle is the horizontal one times the aspect of 600 / 800: 0.75 * 90 = 67.5
    // degrees, in radians here.
    const float v = 0.75f * 90.0f * 0.017453292f;
    EXPECT_FLOAT_EQ(1.0f / std::tan(v * 0.5f), p.At(1, 1));
    EXPECT_FLOAT_EQ(0.75f * p.At(1, 1), p.At(0, 0));
    // With near 1 and far 101 the depth scale is far / (far - near) = 1.01, and the offset is
    // minus near times that, so near maps to 0 and far to 1.
    EXPECT_FLOAT_EQ(101.0f / 100.0f, p.At(2, 2));
    EXPECT_FLOAT_EQ(1.0f, p.At(2, 3));
    EXPECT_FLOAT_EQ(-1.01f, p.At(3, 2));
    EXPECT_FLOAT_EQ(0.0f, p.At(3, 3));
    EXPECT_FLOAT_EQ(0.7853982f, engine->GetHalfFovX());
    EXPECT_FLOAT_EQ(0.75f * 0.7853982f, engine->GetHalfFovY());
    EXPECT_EQ(6, engine->GetViewFrustum().GetPlaneCount());
    EXPECT_EQ(1, engine->GetViewFrustum().IsPointOutside({0.0f, 0.0f, 102.0f}));

    Matrix4 view;
    view.m[12] = 1.0f;
    Commands().Clear();
    engine->SetViewMatrix(view);
    // The view offset is added to the translation of the matrix: 1 0 0 becomes 1 10 0 with the
    // offset of 10 in y.
    engine->SetViewOffset({0.0f, 10.0f, 0.0f}, 1);
    engine->SetViewMatrix(view);
    const Lines views = Matching("SetTransform View");
    ASSERT_EQ(2u, views.size());
    EXPECT_NE(views[0].find("0 0 1 0 1 0 0 1"), std::string::npos) << views[0];
    EXPECT_NE(views[1].find("0 0 1 0 1 10 0 1"), std::string::npos) << views[1];
}

TEST_F(Engine3DTest, RenderFrameDrawsBetweenBeginAndEndAndSleepsAfterAFastFrame) {
    ASSERT_EQ(0, InitEngine());
    SceneRoot scene;
    scene.m_backgroundColor = 0xff102030;
    struct Case {
        float frameTime;
        size_t sleeps;
    };
    // Frames of 5 ms sleep 1 ms before presenting, frames of 10 ms do not.
    for (const Case c : {Case{0.005f, 1}, Case{0.010f, 0}, Case{0.5f, 0}}) {
        SCOPED_TRACE(c.frameTime);
        // One update before and one after moving the clock make the measured frame time the step
        // of this case.
        time->Update();
        s_now += c.frameTime;
        time->Update();
        sleeps.clear();
        Commands().Clear();
        EXPECT_EQ(1, engine->RenderFrame(0.5f));
        EXPECT_EQ(c.sleeps, sleeps.size());
        const Lines lines = Commands().Lines();
        ASSERT_GE(lines.size(), 4u);
        // Nothing hands the scene to the engine; that it exists is enough for its background
        // colour to be used in the clear.
        EXPECT_EQ("Clear Target|ZBuffer 0xff102030 1 0", lines.front());
        EXPECT_EQ("BeginScene", lines[1]);
        EXPECT_EQ("EndScene", lines[lines.size() - 2]);
        EXPECT_EQ("Present", lines.back());
    }
}

TEST_F(Engine3DTest, FramesPerSecondLineAndScreenLogUseTheLabel) {
    ASSERT_EQ(0, InitEngine());
    engine->m_showFps = 1;
    for (int i = 0; i < 30; ++i) {
        s_now += 0.05f;
        engine->RenderFrame(1.0f);
    }
    EXPECT_NEAR(20.0f, engine->GetFramesPerSecond(), 0.5f);
    PlaneSymbol* label = engine->GetFpsLabel();
    // The screen log draws last: its line and its shadow.
    screenLog->AddLine("hello", 0xff00ff00);
    engine->RenderFrame(1.0f);
    // The frame rate line and the log share one label, so after a frame it holds the text drawn
    // last: the 5 letters of hello.
    EXPECT_EQ(5, label->GetSymbolCount());
    EXPECT_EQ(0xff00ff00u, label->GetSymbol(0).colors[3]);
    EXPECT_EQ(0, label->IsShown());

    EXPECT_EQ(label, engine->DrawScreenText("AB", 0xff123456, 7, 9));
    ASSERT_EQ(2, label->GetSymbolCount());
    // Symbols are numbered from the space character, code 32, so B is 66 - 32 = 34.
    EXPECT_EQ('B' - 32, label->GetSymbol(1).index);
    EXPECT_FLOAT_EQ(7.0f, label->GetX());
    EXPECT_FLOAT_EQ(9.0f, label->GetY());
    EXPECT_EQ(0xff123456u, label->GetSymbol(1).colors[0]);
    EXPECT_EQ(0, label->IsShown());

    engine->ReleaseDeviceObjects();
    // The label goes with the device objects, so there is nothing to write with and the call
    // returns null.
    EXPECT_EQ(nullptr, engine->DrawScreenText("x", 0, 0, 0));
}

TEST_F(Engine3DTest, DebugLinesAreDrawnOnceAndTheListEmptied) {
    ASSERT_EQ(0, InitEngine());
    // The returned number is the index of the line's second entry: a line takes two, so the first
    // ends at 1, the next at 3.
    EXPECT_EQ(1, engine->AddDebugLine({0, 0, 0}, {1, 0, 0}, 0xff0000ff, 0xff00ff00));
    EXPECT_EQ(3, engine->AddDebugLine({0, 0, 0}, {0, 1, 0}, 0xffffffff, 0xffffffff));
    EXPECT_EQ(0xff00ff00u, engine->GetDebugLineEntry(1).color);
    EXPECT_EQ(32, engine->GetDebugLineCapacity());
    std::unique_ptr<Texture> texture(engine->GetKernel()->GetTextureFactory()->CraeteTexture(8, 8, 0));
    engine->SetTexture(texture.get(), 0);
    RenderDevice* device = engine->GetRenderDevice();
    device->BeginScene();
    Commands().Clear();
    EXPECT_EQ(1, engine->DrawDebugLines());
    EXPECT_EQ(0, engine->GetDebugLineEntryCount());
    const Lines draws = Matching("DrawPrimitive");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(0u, draws[0].rfind("DrawPrimitive LineList 0 2", 0)) << draws[0];
    EXPECT_GE(IndexOf(Commands().Lines(), "SetTexture 0 null"), 0);
    EXPECT_EQ(1, engine->GetBlendMode());
    // An empty list draws nothing.
    EXPECT_EQ(0, engine->DrawDebugLines());
    device->EndScene();
}

TEST_F(Engine3DTest, MoreDebugLinesThanBufferBHoldsAreCut) {
    ASSERT_EQ(0, InitEngine());
    // 10001 lines need 20002 vertices, 2 more than buffer B holds, so the last line is dropped and
    // 10000 are drawn. The list grows by doubling from 32, and 32768 is the first size that fits.
    for (int i = 0; i < 10001; ++i) engine->AddDebugLine({0, 0, 0}, {1, 1, 1}, 0, 0);
    EXPECT_EQ(20002, engine->GetDebugLineEntryCount());
    EXPECT_EQ(32768, engine->GetDebugLineCapacity());
    Commands().Clear();
    engine->GetRenderDevice()->BeginScene();
    engine->DrawDebugLines();
    engine->GetRenderDevice()->EndScene();
    const Lines draws = Matching("DrawPrimitive");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(0u, draws[0].rfind("DrawPrimitive LineList 0 10000", 0)) << draws[0];
    EXPECT_EQ(0, engine->GetDebugLineEntryCount());
    // The block stays for the next frame's lines.
    EXPECT_EQ(32768, engine->GetDebugLineCapacity());
}

TEST_F(Engine3DTest, FailedPresentMarksTheDeviceLostAndRestoreRebuilds) {
    ASSERT_EQ(0, InitEngine());
    Commands().Clear();
    EXPECT_EQ(1, engine->RestoreDevice());  // not lost: nothing happens
    EXPECT_EQ(0u, Commands().Size());

    control->SetDeviceState(gfx::NullDeviceState::Lost);
    engine->RenderFrame(1.0f);
    EXPECT_EQ(1, engine->IsDeviceLost());
    EXPECT_EQ(0, engine->RestoreDevice());  // still lost: the reset is refused
    // A lost device cannot be reset until it reports that it is ready for it, which is what
    // NotReset stands for.
    control->SetDeviceState(gfx::NullDeviceState::NotReset);
    Commands().Clear();
    EXPECT_EQ(1, engine->RestoreDevice());
    const Lines lines = Commands().Lines();
    const int reset = IndexOf(lines, "Reset");
    ASSERT_GE(reset, 0);
    EXPECT_LT(reset, IndexOf(lines, "CreateVertexBuffer"));
    EXPECT_NE(nullptr, engine->GetBufferA());
    engine->RenderFrame(1.0f);
    EXPECT_EQ(0, engine->IsDeviceLost());
}

TEST_F(Engine3DTest, ReleaseTearsDownOnceAndRefusesReentry) {
    ASSERT_EQ(0, InitEngine());
    int32_t nested = 1;
    // Destroying the window sends Destroy from inside Release, and the handler calls Release
    // again. The inner call gets kFail and leaves the work to the outer one, which ends with 0.
    window->SetWindowProc([&](platform::Window&, const platform::WindowMessage& message) -> int64_t {
        if (message.kind == platform::WindowMessageKind::Destroy) nested = engine->Release(1);
        return 0;
    });
    EXPECT_EQ(0, engine->Release(1));
    EXPECT_EQ(Engine3D::kFail, nested);
    EXPECT_FALSE(window->Exists());
    EXPECT_EQ(nullptr, engine->GetKernel());
    EXPECT_EQ(nullptr, engine->GetBufferA());
    EXPECT_TRUE(Logged("STARTED 3D System RELEASE\n"));
    EXPECT_TRUE(Logged("COMPLETE 3D System RELEASE\n\n"));
    EXPECT_EQ(1, engine->RenderFrame(1.0f));  // nothing to draw with: no crash
}

TEST_F(Engine3DTest, ChangeDisplayModeResetsWithTheNewSize) {
    ASSERT_EQ(0, InitEngine());
    EXPECT_EQ(1, engine->ChangeDisplayMode(1, 1280, 720, 32));
    EXPECT_EQ(1280, engine->GetKernel()->GetBackBufferWidth());
    // 720 / 1280 = 0.5625 is height over width; the screen scale is the width over 800, so 1.6.
    EXPECT_FLOAT_EQ(0.5625f, engine->GetAspect());
    EXPECT_FLOAT_EQ(1.6f, g_ScreenScaleX);
    EXPECT_EQ(1, engine->deviceSettings.fullScreen);

    control->FailCalls(gfx::NullCall::Reset, gfx::kInvalidCall);
    EXPECT_EQ(0, engine->ChangeDisplayMode(0, 640, 480, 32));
    // When the reset fails the engine does not go on in the old mode: even its window is gone.
    EXPECT_FALSE(window->Exists());
}

}  // namespace
