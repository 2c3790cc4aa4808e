#pragma once
// The render kernel over the graphics layer (platform/d3d): creates the device for the game window with its
// fall-backs, chooses the formats, makes the depth buffer itself, sets the default sampler and render
// states, presents, tests and resets the device. The set-up is written once against the layer's system and
// capabilities; the back end beneath (GL, or the null one with ORVANE_RENDER=null) is the layer's choice.
#include <memory>

#include "platform/d3d/GfxTypes.h"
#include "render/RenderKernel.h"

namespace platform::gfx {
class Device;
class Surface;
class System;
}  // namespace platform::gfx

class D3D9_RenderKernel : public RenderKernel {
public:
    // With a system (tests pass the null one), Init uses it; without, Init makes the environment's.
    explicit D3D9_RenderKernel(std::unique_ptr<platform::gfx::System> system = nullptr);
    ~D3D9_RenderKernel() override;

    int32_t Init(void* window, int32_t fullScreen, int32_t width, int32_t height,
                 int32_t bitsPerPixel) override;
    int32_t PrepareNewDisplayParams(int32_t fullScreen, int32_t width, int32_t height,
                                    int32_t bitsPerPixel) override;
    int32_t ShowRenderedScene(int32_t& deviceLost) override;
    int32_t ReadBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    void HideDraws(int32_t hidden) override;
    int32_t TestDevice(int32_t& resettable) override;
    int32_t InitDevice() override;
    int32_t ReleaseDevice() override;
    int32_t ResetDevice() override;

    RenderGeometry* MakeGeometry(int32_t dynamic, int32_t writeOnly) override;
    DynamicVertexBuffer* MakeDynamicVertexBuffer() override;
    VertexBuffer* MakeVertexBuffer(int32_t dynamic, int32_t writeOnly) override;
    IndexBuffer* MakeIndexBuffer(int32_t dynamic, int32_t writeOnly) override;
    TextureFactory* MakeTextureFactory() override;
    RenderDevice* MakeRenderDevice() override;

    platform::gfx::System* GetSystem() const { return m_system.get(); }
    platform::gfx::Device* GetDevice() const { return m_device.get(); }
    const platform::gfx::PresentParameters& GetPresentParameters() const { return m_present; }

    // Whether the device has table fog (read at creation); the dynamic buffers' fog request needs it.
    static int32_t SupportsTableFog() { return s_tableFog; }
    // Hardware, or the reference rasteriser when the main settings ask for it; used for every call.
    static platform::gfx::DeviceType GetDeviceType() { return s_deviceType; }

private:
    // Present parameters for the stored display values; quality receives the multisample quality, -1 for
    // none.
    void BuildPresentParameters(int32_t& quality);
    // The multisample quality the FSAA setting gives for a surface format: round(FSAA x levels / 4) - 1,
    // -1 for no multisampling. maxQuality receives levels - 1.
    int32_t MultiSampleQuality(platform::gfx::Format format, bool windowed, int32_t& maxQuality) const;
    void FillDisplayModes();

    std::unique_ptr<platform::gfx::System> m_system;
    std::unique_ptr<platform::gfx::Device> m_device;
    std::unique_ptr<platform::gfx::Surface> m_depthStencil;
    platform::gfx::PresentParameters m_present;
    void* m_window = nullptr;

    static platform::gfx::DeviceType s_deviceType;
    static int32_t s_tableFog;
};
