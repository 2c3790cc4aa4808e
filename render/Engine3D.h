#pragma once
// The renderer's front object: the display settings, the main window, the render kernel with its device, and
// the device objects every drawing class shares (three dynamic vertex buffers, the quad index buffer, two
// quad batches, the frames-per-second label). It renders one frame on request, rebuilds its device objects
// after a lost device, and offers the small drawing services of the engine: texture binding with per-frame
// statistics, numbered blend modes, the view matrix with an optional offset, the projection, screen text and
// debug lines.
//
// There is one, in Root's g_Engine3D slot (Root::GetEngine3D). The game sets the
// instance handle and the display settings, calls Init once, RenderFrame every pass of its loop,
// RestoreDevice while the device is lost and Release at the end. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/GrowableBuffer.h"
#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "render/ViewFrustum.h"

class RenderKernel;
class RenderDevice;
class DynamicVertexBuffer;
class IndexBuffer;
class PlaneSymbol;
class QuadBatch;
class Texture;

namespace platform {
class Window;
}

// One end of a debug line: the vertex layout of dynamic buffer B.
struct DebugLineVertex {
    Vec3 position;
    uint32_t color;
};

class Engine3D {
public:
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);
    static constexpr int32_t kQuadIndexCount = 50000;
    static constexpr int32_t kQuadBatchCapacity = 1000;

    // What the device was created with, for the input code: the back buffer and the full-screen flag.
    struct DeviceSettings {
        uint32_t backBufferWidth = 0;
        uint32_t backBufferHeight = 0;
        int32_t fullScreen = 0;
    };

    Engine3D();
    virtual ~Engine3D();
    Engine3D(const Engine3D&) = delete;
    Engine3D& operator=(const Engine3D&) = delete;

    // Creates the window (unless one exists), the kernel and the device objects. 0, or a failure code: kFail
    // for missing display settings, else the kernel's last device result.
    int32_t Init();
    // One frame: clear, the layers, the fps line and the screen log, present. Returns 1.
    int32_t RenderFrame(float frameFraction);
    // 1 when the device is not lost or was restored (device objects released, device reset and set up again,
    // device objects made again); 0 when a step failed.
    int32_t RestoreDevice();
    // The same sequence without the lost test.
    int32_t ResetDevice();
    int32_t ReleaseDeviceObjects();
    int32_t CreateDeviceObjects();
    // Deletes the device objects and the kernel (and the window when asked). 0, or kFail when a release is
    // already running.
    int32_t Release(int32_t destroyWindow);
    // The window's size may have changed: resets the device while a scene exists (a failure closes the
    // window).
    void HandleResize();
    // New display settings through a reset; 0 (and the window closed) when it fails.
    int32_t ChangeDisplayMode(int32_t fullScreen, int32_t width, int32_t height, int32_t bitsPerPixel);

    // Field of view in degrees (horizontal), near and far planes.
    void SetProjection(float fieldOfView, float nearPlane, float farPlane);
    // Binds a texture (null unbinds the stage) and counts it in the frame's statistics; nothing while
    // texturing is switched off.
    void SetTexture(Texture* texture, int32_t stage);
    // While the developer's hold switch 3 is down nothing binds or unbinds a texture.
    static bool TexturingSwitchedOff();
    // Blend modes 0..9; 5..9 repeat 0..4 with the texture's alpha modulated by the vertex alpha.
    void SetBlendMode(int32_t mode);
    // The device's view matrix, shifted by the view offset while its flag is set; the device's result.
    int32_t SetViewMatrix(const Matrix4& matrix);
    // Appends a line to the debug line list; the index of its second entry.
    int32_t AddDebugLine(const Vec3& from, const Vec3& to, uint32_t colorFrom, uint32_t colorTo);
    // Draws the debug lines (as many as buffer B holds) and empties the list; the draw's result.
    int32_t DrawDebugLines();
    // Draws one line of text with the frames-per-second label and its font "int02" at pixel (x, y); the
    // label, or null without one. Nothing is drawn while the font has no texture.
    PlaneSymbol* DrawScreenText(const char* text, uint32_t color, int32_t x, int32_t y);

    // Settings and handles the game sets before Init. The game keeps its window procedure on the window.
    void SetInstance(void* instance) { m_instance = instance; }
    void SetWindow(std::unique_ptr<platform::Window> window);
    platform::Window* GetWindow() const { return m_window.get(); }
    // What makes the kernel in Init; by default the device layer the environment selects.
    void SetKernelFactory(std::function<RenderKernel*()> factory) { m_kernelFactory = std::move(factory); }
    // Called after every device creation or reset so the mouse follows the display mode.
    void SetWindowModeHook(std::function<void()> hook) { m_windowModeHook = std::move(hook); }
    // Gives up the processor after a fast frame; tests record it instead.
    void SetSleep(std::function<void(uint32_t)> sleep) { m_sleep = std::move(sleep); }
    // The clock of the frames-per-second measurement (seconds); HiResTimer by default.
    void SetClock(float (*clock)()) { m_clock = clock; }

    RenderKernel* GetKernel() const { return m_kernel.get(); }
    // The kernel's render device; null before Init.
    RenderDevice* GetRenderDevice() const;
    DynamicVertexBuffer* GetBufferA() const { return m_bufferA.get(); }
    DynamicVertexBuffer* GetBufferB() const { return m_bufferB.get(); }
    DynamicVertexBuffer* GetBufferC() const { return m_bufferC.get(); }
    IndexBuffer* GetQuadIndexBuffer() const { return m_quadIndexBuffer.get(); }
    QuadBatch* GetQuadBatch() const { return m_quadBatch.get(); }
    QuadBatch* GetScreenQuadBatch() const { return m_screenQuadBatch.get(); }
    PlaneSymbol* GetFpsLabel() const { return m_fpsLabel; }

    const Matrix4& GetProjection() const { return m_projection; }
    const ViewFrustum& GetViewFrustum() const { return m_viewFrustum; }
    float GetFarPlane() const { return m_farPlane; }
    float GetNearPlane() const { return m_nearPlane; }
    float GetHalfFovX() const { return m_halfFovX; }
    float GetHalfFovY() const { return m_halfFovY; }
    float GetAspect() const { return m_aspect; }
    float GetFramesPerSecond() const { return m_framesPerSecond; }
    int32_t GetBlendMode() const { return m_blendMode; }
    int32_t GetDebugLineEntryCount() const { return m_debugLineCount; }
    int32_t GetDebugLineCapacity() const { return m_debugLines.Capacity(); }
    const DebugLineVertex& GetDebugLineEntry(int32_t i) const { return m_debugLines.Data()[i]; }

    // The device-lost flag: set by a failed present and by the game when the application is deactivated,
    // cleared by the next successful present.
    int32_t IsDeviceLost() const { return m_deviceLost; }
    void SetDeviceLost(int32_t lost) { m_deviceLost = lost; }
    // While the flag is set, SetViewMatrix adds the offset to the view's translation.
    void SetViewOffset(const Vec3& offset, int32_t enabled);
    int32_t IsViewOffsetEnabled() const { return m_viewOffsetEnabled; }

    // The game's console variables write these before Init.
    int32_t Xres = 800;
    int32_t Yres = 600;
    int32_t BPP = 16;
    int32_t FullScr = 0;
    int32_t m_showFps = 0;
    int32_t m_showDebugText = 0;
    String m_debugText[5];  // the frame draws the first four
    // Refreshed from the kernel whenever the device objects are made.
    DeviceSettings deviceSettings;
    // The last value the sub-mesh drawing gave the device's normalise-normals state.
    int32_t m_normalizeNormals = 0;
    // Raised by every drawing code that changes render states; cleared each frame.
    int32_t m_stateChanges = 0;
    // Lights the device may have on at once: the device's own limit, or the default when it reports more
    // than 64 (written by the kernel's set-up).
    int32_t m_lightLimitDefault = 8;
    int32_t m_usedLightLimit = 8;
    // The result of the kernel's last device call during its initialisation.
    int32_t m_lastDeviceResult = 0;

    // Process-wide frame statistics, cleared at the start of every frame.
    static uint32_t s_frameCounter;
    static int32_t s_textureBinds;
    static int32_t s_texturesUsed;
    static int32_t s_textureBytes;

private:
    void CreateMainWindow();
    void DeleteDeviceObjects();
    void CountFrame();
    void DrawFpsLine();
    void DrawDebugText();
    void DrawScreenLog();
    // The debug line list's storage: doubles as it grows, kept when the list is emptied.
    void ResizeDebugLines(int32_t count);

    Matrix4 m_projection;
    float m_framesPerSecond = 0.0f;
    ViewFrustum m_viewFrustum;
    float m_farPlane = 0.0f;
    float m_nearPlane = 0.0f;
    float m_halfFovX = 0.0f;
    float m_halfFovY = 0.0f;
    float m_aspect = 0.0f;
    int32_t m_deviceLost = 0;
    std::unique_ptr<RenderKernel> m_kernel;
    std::unique_ptr<DynamicVertexBuffer> m_bufferA;
    std::unique_ptr<DynamicVertexBuffer> m_bufferB;
    std::unique_ptr<DynamicVertexBuffer> m_bufferC;
    std::unique_ptr<IndexBuffer> m_quadIndexBuffer;
    std::unique_ptr<QuadBatch> m_quadBatch;
    std::unique_ptr<QuadBatch> m_screenQuadBatch;
    std::unique_ptr<platform::Window> m_window;
    void* m_instance = nullptr;
    // Made with the device objects and deleted with them. Being a plane symbol it is also a member of layer
    // 29; should the layers be deleted first, the label clears this pointer as it goes.
    PlaneSymbol* m_fpsLabel = nullptr;
    int32_t m_releasing = 0;
    BufferStorage<DebugLineVertex> m_debugLines;
    int32_t m_debugLineCount = 0;
    int32_t m_blendMode = -1;
    Vec3 m_viewOffset;
    int32_t m_viewOffsetEnabled = 0;
    // Frames-per-second measurement.
    int32_t m_framesCounted = 0;
    float m_measureStart = 0.0f;

    std::function<RenderKernel*()> m_kernelFactory;
    std::function<void()> m_windowModeHook;
    std::function<void(uint32_t)> m_sleep;
    float (*m_clock)();
};

// Texture stage 0's second argument and operation; 1 when both calls succeed.
int32_t SetStage0ColorOp(int32_t colorArg2, int32_t colorOp);
int32_t SetStage0AlphaOp(int32_t alphaArg2, int32_t alphaOp);
