#pragma once
// The render kernel owns the graphics device: it creates it for a window, keeps the display parameters and
// the supported formats, presents frames, tests and resets the device, and makes every other device object
// (render device, texture factory, buffers, geometry). Engine3D creates one and reaches the render device
// through it. Main thread only.
//
// The kernel is reference counted: 1 from construction, plus 1 while its texture factory exists.
#include <cstdint>
#include <functional>
#include <vector>

#include "render/PixelFormat.h"

class RenderDevice;
class TextureFactory;
class RenderGeometry;
class DynamicVertexBuffer;
class VertexBuffer;
class IndexBuffer;

struct DisplayModeRecord {
    int32_t width;
    int32_t height;
    int32_t format;  // pixel format id
    int32_t refreshRate;
};

class RenderKernel {
public:
    RenderKernel();
    // Deletes the texture factory, then the render device; warns when references remain.
    virtual ~RenderKernel();
    RenderKernel(const RenderKernel&) = delete;
    RenderKernel& operator=(const RenderKernel&) = delete;

    // Creates the device for the window (an opaque platform handle); 1 or 0.
    virtual int32_t Init(void* window, int32_t fullScreen, int32_t width, int32_t height,
                         int32_t bitsPerPixel) = 0;
    // Stores new display parameters for the next reset; the base stores the four values and returns 1.
    virtual int32_t PrepareNewDisplayParams(int32_t fullScreen, int32_t width, int32_t height,
                                            int32_t bitsPerPixel);
    // Presents the frame; deviceLost is set when the device was lost (then 0 is returned).
    virtual int32_t ShowRenderedScene(int32_t& deviceLost) = 0;
    // 1 when the device is lost; resettable is set when it may be reset now.
    virtual int32_t TestDevice(int32_t& resettable) = 0;
    // Sets a freshly created or reset device up: formats, depth buffer, viewport, default states.
    virtual int32_t InitDevice() = 0;
    // Releases what the kernel itself holds on the device (the depth buffer); returns 1.
    virtual int32_t ReleaseDevice() = 0;
    // Resets the device with the current display parameters; 1 or 0.
    virtual int32_t ResetDevice() = 0;

    // A supported format for the id: the id itself when supported, else its preference lists (the first
    // list when preferFirst is set, then the other); -1 for ids outside 0..15 or when none is supported.
    virtual int32_t GetTextureFormat(int32_t id, int32_t preferFirst) const;
    virtual int32_t GetDepthFormat(int32_t id, int32_t preferFirst) const;
    virtual int32_t GetDisplayFormat(int32_t id, int32_t preferFirst) const;

    // Factories; the caller owns the result. Null when the object cannot be made.
    virtual RenderGeometry* MakeGeometry(int32_t dynamic, int32_t writeOnly) = 0;
    virtual DynamicVertexBuffer* MakeDynamicVertexBuffer() = 0;
    virtual VertexBuffer* MakeVertexBuffer(int32_t dynamic, int32_t writeOnly) = 0;
    virtual IndexBuffer* MakeIndexBuffer(int32_t dynamic, int32_t writeOnly) = 0;
    virtual TextureFactory* MakeTextureFactory() = 0;
    virtual RenderDevice* MakeRenderDevice() = 0;

    // The frame drawn since the last present, `width` x `height` pixels 0xAARRGGBB, top row first; 1, or 0
    // when the device cannot read it back (the base). Only meaningful before the frame is presented: call it
    // from the before-present hook.
    virtual int32_t ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    // Nonzero: the draws from now on put nothing on the back buffer (they are checked and change states as
    // drawn ones do), as something opaque will cover them all later in the frame; 0 draws again. The base
    // draws them all.
    virtual void HideDraws(int32_t hidden) {}
    // Runs once, in the next ShowRenderedScene just before the frame is presented, then is dropped.
    void SetBeforePresent(std::function<void(RenderKernel&)> hook) { m_beforePresent = std::move(hook); }

    // The display modes and the display, depth and texture formats, as info lines.
    void LogSupportedFormats() const;

    RenderDevice* GetRenderDevice() const { return m_renderDevice; }
    TextureFactory* GetTextureFactory() const { return m_textureFactory; }
    const std::vector<DisplayModeRecord>& GetDisplayModes() const { return m_displayModes; }
    int32_t IsDisplayFormatSupported(int32_t id) const;
    int32_t IsDepthFormatSupported(int32_t id) const;
    int32_t IsTextureFormatSupported(int32_t id) const;
    int32_t GetPrimaryWidth() const { return m_primaryWidth; }
    int32_t GetPrimaryHeight() const { return m_primaryHeight; }
    int32_t GetPrimaryFormat() const { return m_primaryFormat; }
    int32_t GetBackBufferWidth() const { return m_backBufferWidth; }
    int32_t GetBackBufferHeight() const { return m_backBufferHeight; }
    int32_t GetBackBufferFormat() const { return m_backBufferFormat; }
    int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    int32_t IsFullScreen() const { return m_fullScreen; }

    // The reference count.
    int32_t AddRef() { return ++m_refCount; }
    int32_t Release() { return --m_refCount; }
    int32_t GetRefCount() const { return m_refCount; }

protected:
    // After the device exists: builds the 16 preference records, then makes the render device and the
    // texture factory and keeps them. 1 when both were made.
    int32_t CommonSetUp();
    // Records one adapter mode (refresh rate 0) unless an equal one is recorded; sets its display flag.
    void AddDisplayMode(int32_t width, int32_t height, int32_t format);
    // Runs and drops the before-present hook; the kernels call it before they present.
    void RunBeforePresent();

    int32_t m_refCount = 1;
    int32_t m_displayFormats[PIXELFORMAT_COUNT] = {};
    std::vector<DisplayModeRecord> m_displayModes;
    int32_t m_depthFormats[PIXELFORMAT_COUNT] = {};
    int32_t m_textureFormats[PIXELFORMAT_COUNT] = {};
    FormatPreference m_preferences[PIXELFORMAT_COUNT];
    int32_t m_primaryWidth = 0;
    int32_t m_primaryHeight = 0;
    int32_t m_primaryFormat = -1;
    int32_t m_refreshRate = 0;
    int32_t m_backBufferWidth = 0;
    int32_t m_backBufferHeight = 0;
    int32_t m_backBufferFormat = -1;
    int32_t m_bitsPerPixel = 0;
    int32_t m_fullScreen = 0;
    TextureFactory* m_textureFactory = nullptr;  // owned
    RenderDevice* m_renderDevice = nullptr;      // owned
    std::function<void(RenderKernel&)> m_beforePresent;

private:
    int32_t PickFormat(const int32_t supported[PIXELFORMAT_COUNT], int32_t id, int32_t preferFirst) const;
};
