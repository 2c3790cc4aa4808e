#include "render/Engine3D.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/TimeManager.h"
#include "platform/d3d/System.h"
#include "platform/window/Clock.h"
#include "platform/window/Window.h"
#include "render/D3D9_RenderKernel.h"
#include "render/DynamicVertexBuffer.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"
#include "render/QuadBatch.h"
#include "render/QuadBuilders.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "render/VertexBuffer.h"

uint32_t Engine3D::s_frameCounter = 0;
int32_t Engine3D::s_textureBinds = 0;
int32_t Engine3D::s_texturesUsed = 0;
int32_t Engine3D::s_textureBytes = 0;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr int32_t kDebugLineGrowStep = 32;
constexpr uint32_t kClearColorAfterReset = 0xff0f0f0f;
constexpr const char* kScreenTextFont = "int02";

// One blending case of the blend modes: source, destination, alpha blending, z writes.
struct BlendCase {
    int32_t alphaBlend;
    int32_t source;
    int32_t destination;
    int32_t zWrite;
};
constexpr BlendCase kBlendCases[5] = {
    {0, 0, 0, 1},
    {1, kBlendSrcAlpha, kBlendInvSrcAlpha, 0},
    {1, kBlendSrcAlpha, kBlendInvSrcAlpha, 1},
    {1, kBlendOne, kBlendOne, 0},
    {1, kBlendZero, kBlendInvSrcAlpha, 0},
};

// The debug hold switch that keeps the debug lines from unbinding the texture.
constexpr int kHoldDebugLinesKeepTexture = 7;
constexpr int kHoldTexturingOff = 3;

LayerManager* Layers() {
    return Root::GetLayerManager();
}

// The screen log draws its lines through the engine's screen text.
class ScreenLogText : public ScreenTextDrawer {
public:
    explicit ScreenLogText(Engine3D& engine) : m_engine(engine) {}
    void DrawScreenText(const char* text, uint32_t color, int x, int y) override {
        m_engine.DrawScreenText(text, color, x, y);
    }

private:
    Engine3D& m_engine;
};

int32_t SetStageColorOp(RenderDevice* device, int32_t colorArg2, int32_t colorOp) {
    return device && device->SetColorArg2(0, colorArg2) && device->SetColorOp(0, colorOp);
}

int32_t SetStageAlphaOp(RenderDevice* device, int32_t alphaArg2, int32_t alphaOp) {
    return device && device->SetAlphaArg2(0, alphaArg2) && device->SetAlphaOp(0, alphaOp);
}

RenderDevice* EngineDevice() {
    Engine3D* engine = Root::GetEngine3D();
    return engine ? engine->GetRenderDevice() : nullptr;
}

// A dynamic vertex buffer of the format and size from the kernel; the object stays even when the device
// buffer could not be made (it then refuses every addition).
std::unique_ptr<DynamicVertexBuffer> MakeDynamicBuffer(RenderKernel& kernel, int32_t format,
                                                       int32_t vertices) {
    std::unique_ptr<DynamicVertexBuffer> buffer(kernel.MakeDynamicVertexBuffer());
    if (buffer) buffer->CreateBuffer(format, vertices);
    return buffer;
}

// The frames-per-second label. The engine deletes it with its device objects, but the label is also a member
// of layer 29, and Root's shutdown deletes the layers before the engine: when that comes first the label
// clears the engine's pointer, so it is deleted exactly once. Layer 29 goes before the texture layer, so
// the label's font reference is returned while the font still exists.
class FpsLabel final : public PlaneSymbol {
public:
    explicit FpsLabel(PlaneSymbol*& owner) : m_owner(owner) {}
    ~FpsLabel() override {
        if (m_owner == this) m_owner = nullptr;
    }

private:
    PlaneSymbol*& m_owner;
};

}  // namespace

Engine3D::Engine3D() : m_sleep(platform::SleepMilliseconds), m_clock(HiResTimer::Elapsed) {}

Engine3D::~Engine3D() {
    // The device objects go before the kernel that made them.
    DeleteDeviceObjects();
    m_kernel.reset();
}

RenderDevice* Engine3D::GetRenderDevice() const {
    return m_kernel ? m_kernel->GetRenderDevice() : nullptr;
}

void Engine3D::SetWindow(std::unique_ptr<platform::Window> window) {
    m_window = std::move(window);
}

void Engine3D::SetViewOffset(const Vec3& offset, int32_t enabled) {
    m_viewOffset = offset;
    m_viewOffsetEnabled = enabled;
}

int32_t Engine3D::Init() {
    m_releasing = 0;
    m_viewOffset = Vec3::Zero;
    m_viewOffsetEnabled = 0;
    m_deviceLost = 0;
    LogInfo("STARTED 3D system INIT\n");
    if (!m_instance || !Xres || !Yres || !BPP) {
        LogError("Engine: error init parameters (Xres=%i Yres=%i BPP=%i FullScr=%i)\n", Xres, Yres, BPP,
                 FullScr);
        return kFail;
    }
    if (!m_window || !m_window->Exists()) CreateMainWindow();
    if (!m_window->Exists()) {
        // The window's own line says why; without a window no frame could ever be shown.
        LogError("Engine: no window to draw in\n");
        return kFail;
    }

    m_framesPerSecond = 0.0f;
    DeleteDeviceObjects();
    m_kernel.reset(m_kernelFactory ? m_kernelFactory() : new (std::nothrow) D3D9_RenderKernel());
    if (!m_kernel ||
        !m_kernel->Init(m_window ? m_window->NativeHandle() : nullptr, FullScr, Xres, Yres, BPP)) {
        // A set-up step that failed after a successful device call must not read as success.
        return m_lastDeviceResult < 0 ? m_lastDeviceResult : kFail;
    }
    CreateDeviceObjects();
    LogInfo("COMPLETE 3D System INIT\n\n");
    return 0;
}

void Engine3D::CreateMainWindow() {
    if (!m_window) m_window = platform::NewSdlWindow();
    platform::Window& window = *m_window;
    const int32_t outerWidth = Xres + 2 * window.GetSystemMetric(platform::SystemMetric::DialogFrameX);
    const int32_t outerHeight = Yres + 2 * window.GetSystemMetric(platform::SystemMetric::DialogFrameY) +
                                window.GetSystemMetric(platform::SystemMetric::CaptionHeight);
    platform::WindowCreateParams params;
    params.width = outerWidth;
    params.height = outerHeight;
    params.fullScreen = FullScr != 0;
    params.openGL = platform::gfx::RenderBackendFromEnvironment() == platform::gfx::RenderBackend::Gl;
    // On GL the window's pixel format carries the antialiasing; the device cannot choose it afterwards.
    const MainINI* settings = Root::GetMainINI();
    if (params.openGL && settings) params.multisamples = 2 * settings->FSAA;
    if (!FullScr) platform::Window::CentreInWorkArea(window.WorkArea(), params);
    if (!window.Create(params)) return;
    window.Show(true);
    // The desktop's own frame is known once the window is shown: placed by it, as a change of mode places it.
    window.CentreOnDisplay();
}

int32_t Engine3D::CreateDeviceObjects() {
    if (!m_kernel) return 0;
    deviceSettings.backBufferWidth = static_cast<uint32_t>(m_kernel->GetBackBufferWidth());
    deviceSettings.backBufferHeight = static_cast<uint32_t>(m_kernel->GetBackBufferHeight());
    deviceSettings.fullScreen = m_kernel->IsFullScreen();
    UpdateScreenScale(m_kernel->GetBackBufferWidth(), m_kernel->GetBackBufferHeight());
    if (m_windowModeHook) m_windowModeHook();
    if (LayerManager* layers = Layers()) layers->DeviceResetPass();

    if (const MainINI* settings = Root::GetMainINI())
        SetProjection(settings->FOV, settings->ZNearPlane, settings->ZFarPlane);
    if (RenderDevice* device = GetRenderDevice()) device->Clear(kClearColorAfterReset);

    delete std::exchange(m_fpsLabel, nullptr);
    m_fpsLabel = new (std::nothrow) FpsLabel(m_fpsLabel);
    if (m_fpsLabel) {
        TextureManager* textures = Root::GetTextureManager();
        if (textures) m_fpsLabel->SetTexture(textures->GetFontTexture(kScreenTextFont));
        // The font's glyphs are its alpha: drawn opaque, every character would be a box.
        m_fpsLabel->SetBlendMode(1);
        m_fpsLabel->Hide();
    }

    m_bufferA = MakeDynamicBuffer(*m_kernel, kVertexXyzColorTex, 20000);
    m_bufferB = MakeDynamicBuffer(*m_kernel, kVertexXyzColor, 20000);
    m_bufferC = MakeDynamicBuffer(*m_kernel, kVertexRhwColorTex, 10000);

    m_quadIndexBuffer.reset(m_kernel->MakeIndexBuffer(0, 1));
    if (m_quadIndexBuffer && m_quadIndexBuffer->CreateIndexBuffer(kQuadIndexCount, 0)) {
        static const int32_t kQuadPattern[6] = {0, 1, 2, 2, 1, 3};
        m_quadIndexBuffer->FillQuadPattern(kQuadPattern, 6);
    }

    m_quadBatch.reset(new (std::nothrow) QuadBatch(m_bufferA.get(), m_quadIndexBuffer.get(),
                                                   sizeof(VertexXyzColorTex), kQuadBatchCapacity));
    m_screenQuadBatch.reset(new (std::nothrow) QuadBatch(m_bufferC.get(), m_quadIndexBuffer.get(),
                                                         sizeof(VertexRhwColorTex), kQuadBatchCapacity));

    if (SceneRoot* root = SceneRoot::Current()) root->OnDeviceRestored();
    return 1;
}

void Engine3D::DeleteDeviceObjects() {
    delete std::exchange(m_fpsLabel, nullptr);
    m_quadBatch.reset();
    m_screenQuadBatch.reset();
    m_bufferA.reset();
    m_bufferB.reset();
    m_bufferC.reset();
    m_quadIndexBuffer.reset();
}

int32_t Engine3D::ReleaseDeviceObjects() {
    DeleteDeviceObjects();
    if (SceneRoot* root = SceneRoot::Current()) root->OnDeviceLost();
    if (LayerManager* layers = Layers()) layers->DeviceLostPass();
    return 1;
}

int32_t Engine3D::RestoreDevice() {
    if (!m_deviceLost) return 1;
    return ResetDevice();
}

int32_t Engine3D::ResetDevice() {
    // Every step runs whatever the others gave, so a half-failed attempt leaves nothing stale behind.
    int32_t result = ReleaseDeviceObjects();
    result &= m_kernel ? m_kernel->ReleaseDevice() : 0;
    result &= m_kernel ? m_kernel->ResetDevice() : 0;
    result &= m_kernel ? m_kernel->InitDevice() : 0;
    result &= CreateDeviceObjects();
    return result;
}

int32_t Engine3D::Release(int32_t destroyWindow) {
    if (m_releasing) return kFail;
    LogInfo("STARTED 3D System RELEASE\n");
    ReleaseDeviceObjects();
    m_releasing = 1;
    if (RenderDevice* device = GetRenderDevice())
        if (!TexturingSwitchedOff()) device->SetTexture(0, nullptr);
    if (LayerManager* layers = Layers()) layers->DeviceLostPass();
    if (m_kernel) {
        m_kernel->ReleaseDevice();
        m_kernel.reset();
    }
    if (destroyWindow && m_window) m_window->Destroy();
    m_releasing = 0;
    LogInfo("COMPLETE 3D System RELEASE\n\n");
    return 0;
}

void Engine3D::HandleResize() {
    if (m_releasing || !SceneRoot::Current()) return;
    LogInfo("Engine3D: handle possible change window size\n");
    if (!ResetDevice() && m_window) m_window->Destroy();
}

int32_t Engine3D::ChangeDisplayMode(int32_t fullScreen, int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!m_kernel) return 0;
    // The stored settings describe the display from now on: the projection's aspect is taken from them.
    FullScr = fullScreen;
    Xres = width;
    Yres = height;
    BPP = bitsPerPixel;
    m_kernel->PrepareNewDisplayParams(fullScreen, width, height, bitsPerPixel);
    // A window's back buffer is its client area: the window takes the chosen size, placed again in its
    // display's work area (the device itself changes the display for full screen).
    if (!fullScreen && m_window && m_window->Exists()) m_window->SetFullScreen(false, width, height);
    if (!ResetDevice()) {
        if (m_window) m_window->Destroy();
        return 0;
    }
    return 1;
}

int32_t Engine3D::RenderFrame(float frameFraction) {
    ++s_frameCounter;
    m_stateChanges = 0;
    s_textureBinds = 0;
    s_texturesUsed = 0;
    s_textureBytes = 0;
    RenderDevice* device = GetRenderDevice();
    if (!device) return 1;

    const SceneRoot* root = SceneRoot::Current();
    device->Clear(root ? root->m_backgroundColor : 0);
    device->BeginScene();
    if (LayerManager* layers = Layers()) layers->RenderPass(frameFraction);
    CountFrame();
    if (m_showFps) DrawFpsLine();
    if (m_showDebugText) DrawDebugText();
    DrawScreenLog();
    device->EndScene();

    const TimeManager* time = Root::GetTimeManager();
    if (time && time->GetFrameTime() < 0.01f && m_sleep) m_sleep(1);
    m_kernel->ShowRenderedScene(m_deviceLost);
    return 1;
}

void Engine3D::CountFrame() {
    ++m_framesCounted;
    const float now = m_clock ? m_clock() : 0.0f;
    const float passed = now - m_measureStart;
    if (passed > 1.0f) {
        m_framesPerSecond = static_cast<float>(m_framesCounted) / passed;
        m_framesCounted = 0;
        m_measureStart = now;
    }
}

void Engine3D::DrawFpsLine() {
    String line;
    line.Format("%7.02f fps (%i, %.2fMb(%i)", m_framesPerSecond, s_textureBinds,
                static_cast<float>(s_textureBytes) / 1048576.0f, s_texturesUsed);
    DrawScreenText(line.Text(), 0xffa0a0ff, m_kernel->GetBackBufferWidth() - 196, 0);
}

void Engine3D::DrawDebugText() {
    int32_t y = 10;
    for (int i = 0; i < 4; ++i) {
        if (m_debugText[i].IsEmpty()) continue;
        DrawScreenText(m_debugText[i].Text(), 0xffffffff, 10, y);
        y += 16;
    }
}

void Engine3D::DrawScreenLog() {
    if (ScreenLog* log = Root::GetScreenLog()) {
        ScreenLogText text(*this);
        log->Draw(text);
    }
}

PlaneSymbol* Engine3D::DrawScreenText(const char* text, uint32_t color, int32_t x, int32_t y) {
    if (!m_fpsLabel) return nullptr;
    m_fpsLabel->SetText(text, 32, 1);
    m_fpsLabel->SetPosition(-1, static_cast<float>(x), static_cast<float>(y));
    m_fpsLabel->SetColor(-1, color);
    // Without its font every character would be a blank quad the size of the screen.
    const TuvSet* font = m_fpsLabel->GetTexture();
    if (!font || !font->GetDeviceTexture()) return m_fpsLabel;
    m_fpsLabel->Show();
    m_fpsLabel->Render(1.0f);
    m_fpsLabel->Hide();
    return m_fpsLabel;
}

void Engine3D::SetProjection(float fieldOfView, float nearPlane, float farPlane) {
    const float aspect = static_cast<float>(Yres) / static_cast<float>(Xres);
    const float horizontal = fieldOfView * kDegreesToRadians;
    const float vertical = aspect * horizontal;
    Matrix4 p;
    for (float& element : p.m) element = 0.0f;
    p.At(1, 1) = 1.0f / std::tan(vertical * 0.5f);
    p.At(0, 0) = aspect * p.At(1, 1);
    p.At(2, 2) = farPlane / (farPlane - nearPlane);
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -nearPlane * farPlane / (farPlane - nearPlane);
    m_projection = p;
    ViewFrustum::FromMatrix(m_projection, m_viewFrustum);
    if (RenderDevice* device = GetRenderDevice()) device->SetProjectionMatrix(m_projection);
    m_farPlane = farPlane;
    m_nearPlane = nearPlane;
    m_halfFovX = horizontal * 0.5f;
    m_halfFovY = vertical * 0.5f;
    m_aspect = aspect;
}

bool Engine3D::TexturingSwitchedOff() {
    return DebugKeys::Hold[kHoldTexturingOff] != 0;
}

void Engine3D::SetTexture(Texture* texture, int32_t stage) {
    if (TexturingSwitchedOff()) return;
    RenderDevice* device = GetRenderDevice();
    if (!device) return;
    if (!texture) {
        device->SetTexture(stage, nullptr);
        return;
    }
    if (texture->m_lastUsedFrame != s_frameCounter) {
        s_textureBytes += texture->GetMemorySize();
        ++s_texturesUsed;
        texture->m_lastUsedFrame = s_frameCounter;
    }
    ++s_textureBinds;
    device->SetTexture(stage, texture);
}

void Engine3D::SetBlendMode(int32_t mode) {
    if (mode == m_blendMode) return;
    m_stateChanges += 6;
    RenderDevice* device = GetRenderDevice();
    if (device && (mode - 5) * (m_blendMode - 5) < 0) {
        if (device->SetColorArg1(0, kTexArgTexture)) SetStageColorOp(device, kTexArgDiffuse, kTexOpModulate);
        if (mode < 5) {
            if (device->SetAlphaArg1(0, kTexArgTexture))
                SetStageAlphaOp(device, kTexArgCurrent, kTexOpSelectArg1);
        } else if (device->SetAlphaArg1(0, kTexArgTexture + kTexArgAlphaReplicate)) {
            SetStageAlphaOp(device, kTexArgDiffuse + kTexArgAlphaReplicate, kTexOpModulate);
        }
    }
    const int32_t blendCase = mode >= 0 && mode <= 4 ? mode : mode >= 6 && mode <= 9 ? mode - 5 : -1;
    if (device && blendCase >= 0) {
        const BlendCase& c = kBlendCases[blendCase];
        if (c.alphaBlend) device->SetBlend(c.source, c.destination, 0);
        device->SetAlphaBlendEnable(c.alphaBlend);
        device->SetZWriteEnable(c.zWrite);
        m_stateChanges += 1;
    }
    m_blendMode = mode;
}

int32_t Engine3D::SetViewMatrix(const Matrix4& matrix) {
    RenderDevice* device = GetRenderDevice();
    if (!device) return 0;
    if (!m_viewOffsetEnabled) return device->SetViewMatrix(matrix);
    Matrix4 shifted = matrix;
    shifted.m[12] += m_viewOffset.x;
    shifted.m[13] += m_viewOffset.y;
    shifted.m[14] += m_viewOffset.z;
    return device->SetViewMatrix(shifted);
}

void Engine3D::ResizeDebugLines(int32_t count) {
    // The list is filled and emptied every frame: its block doubles as it grows and is kept when emptied, so
    // a frame's lines cost no reallocation once an earlier frame has drawn as many.
    const int32_t capacity = m_debugLines.Capacity();
    if (count > capacity)
        m_debugLines.Reallocate(
            std::max(2 * capacity, (count / kDebugLineGrowStep + 1) * kDebugLineGrowStep));
    m_debugLineCount = count;
}

int32_t Engine3D::AddDebugLine(const Vec3& from, const Vec3& to, uint32_t colorFrom, uint32_t colorTo) {
    const int32_t first = m_debugLineCount;
    ResizeDebugLines(first + 2);
    m_debugLines.Data()[first] = {from, colorFrom};
    m_debugLines.Data()[first + 1] = {to, colorTo};
    return first + 1;
}

int32_t Engine3D::DrawDebugLines() {
    int32_t result = 0;
    RenderDevice* device = GetRenderDevice();
    if (device) {
        if (!TexturingSwitchedOff() && !DebugKeys::Hold[kHoldDebugLinesKeepTexture])
            device->SetTexture(0, nullptr);
        SetBlendMode(1);
        device->SetWorldMatrix(Matrix4{});
    }
    if (device && m_bufferB) {
        const int32_t n = std::min(m_debugLineCount, m_bufferB->GetCapacityVertices());
        if (m_bufferB->AddVertices(kPrimitiveLineList, m_debugLines.Data(), n) &&
            m_bufferB->GetPendingCount() > 0) {
            result = m_bufferB->RenderPrepairedVertexes();
            m_bufferB->ResetBatch();
        }
    }
    ResizeDebugLines(0);
    return result;
}

int32_t SetStage0ColorOp(int32_t colorArg2, int32_t colorOp) {
    return SetStageColorOp(EngineDevice(), colorArg2, colorOp);
}

int32_t SetStage0AlphaOp(int32_t alphaArg2, int32_t alphaOp) {
    return SetStageAlphaOp(EngineDevice(), alphaArg2, alphaOp);
}
