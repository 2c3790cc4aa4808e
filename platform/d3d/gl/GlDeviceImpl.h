#pragma once
// Private to the GL back end: the device. Every call goes first to the checking front (a null device over
// a profile of this GL context), which accepts or refuses it and records it; what it accepts is kept in a
// mirror of the device state and reaches GL at the next draw, through GlCache, only where it changes
// what GL holds.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/DeviceState.h"
#include "platform/d3d/gl/GlApi.h"
#include "platform/d3d/gl/GlDevice.h"
#include "platform/d3d/gl/GlFrameCapture.h"
#include "platform/d3d/gl/GlResources.h"
#include "platform/d3d/gl/GlState.h"

namespace platform::gfx::gl {

class GlDeviceImpl final : public GlDevice {
public:
    // Takes the context (current on `window`) and the front device made for the same parameters.
    GlDeviceImpl(SDL_Window* window, SDL_GLContext context, const GlApi& api, std::unique_ptr<Device> front,
                 const PresentParameters& params, bool compressedTextures);
    ~GlDeviceImpl() override;

    Result TestCooperativeLevel() override { return m_front->TestCooperativeLevel(); }
    Result Reset(PresentParameters& params) override;
    Result Present() override;
    Result GetDeviceCaps(Caps& out) const override { return m_front->GetDeviceCaps(out); }
    Result GetDisplayMode(DisplayMode& out) const override { return m_front->GetDisplayMode(out); }
    Result GetPresentParameters(PresentParameters& out) const override {
        return m_front->GetPresentParameters(out);
    }
    Result CheckDeviceFormat(uint32_t usage, ResourceType type, Format format) const override {
        return m_front->CheckDeviceFormat(usage, type, format);
    }

    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample type,
                                     uint32_t quality, bool discard, std::unique_ptr<Surface>& out) override {
        return m_front->CreateDepthStencilSurface(width, height, format, type, quality, discard, out);
    }
    Result SetDepthStencilSurface(Surface* surface) override;
    Surface* GetDepthStencilSurface() const override { return m_front->GetDepthStencilSurface(); }
    Result SetViewport(const Viewport& viewport) override;
    Result GetViewport(Viewport& out) const override { return m_front->GetViewport(out); }

    Result SetRenderState(RenderState state, uint32_t value) override;
    Result GetRenderState(RenderState state, uint32_t& out) const override {
        return m_front->GetRenderState(state, out);
    }
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) const override {
        return m_front->GetSamplerState(sampler, state, out);
    }
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) const override {
        return m_front->GetTextureStageState(stage, state, out);
    }

    Result SetLight(uint32_t index, const Light& light) override;
    Result GetLight(uint32_t index, Light& out) const override { return m_front->GetLight(index, out); }
    Result LightEnable(uint32_t index, bool enable) override;
    Result GetLightEnable(uint32_t index, bool& out) const override {
        return m_front->GetLightEnable(index, out);
    }
    Result SetMaterial(const Material& material) override;
    Result GetMaterial(Material& out) const override { return m_front->GetMaterial(out); }
    Result SetTransform(TransformKind kind, const Matrix& matrix) override;
    Result GetTransform(TransformKind kind, Matrix& out) const override {
        return m_front->GetTransform(kind, out);
    }

    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, std::unique_ptr<Texture>& out) override;
    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              std::unique_ptr<VertexBuffer>& out) override;
    Result CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                             std::unique_ptr<IndexBuffer>& out) override;
    uint32_t GetResourceCount() const override { return m_front->GetResourceCount(); }
    Result UpdateTexture(Texture& source, Texture& destination) override;

    Result SetTexture(uint32_t stage, Texture* texture) override;
    Texture* GetTexture(uint32_t stage) const override;
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result SetFVF(uint32_t fvf) override;
    Result SetIndices(IndexBuffer* buffer) override;

    Result BeginScene() override { return m_front->BeginScene(); }
    Result EndScene() override { return m_front->EndScene(); }
    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override;

    void HideDraws(bool hidden) override;

    Result ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override;
    const GlStats& Stats() const override { return m_stats; }
    void CaptureNextFrame(const std::string& path) override;

    // Windowed back buffers take the window's client size: full screen is left before the parameters are
    // resolved. Full screen itself is entered once they are accepted.
    static void PrepareWindow(SDL_Window* window, const PresentParameters& params);

    // From the resources.
    void Forget(GlTexture& texture);
    void Forget(const Resource& buffer, GlBufferSide& side);
    void Upload(GlTexture& texture);
    void Upload(GlBufferSide& side, GLenum target, const CpuBufferStorage& storage);

private:
    enum Dirty : uint32_t {
        kDirtyRaster = 1u << 0,
        kDirtyFog = 1u << 1,
        kDirtyLighting = 1u << 2,
        kDirtyLights = 1u << 3,
        kDirtyWorld = 1u << 4,
        kDirtyView = 1u << 5,
        kDirtyProjection = 1u << 6,
        kDirtyStages = 1u << 7,
        kDirtyTextureMatrices = 1u << 8,
        kDirtyViewport = 1u << 9,
        kDirtyAll = (1u << 10) - 1,
    };
    struct LightSlot {
        Light light;
        bool enabled = false;
    };
    // Vertices as GL will read them: a buffer object and an offset, or client memory.
    struct VertexSource {
        GLuint buffer = 0;
        const uint8_t* client = nullptr;
        uint64_t offset = 0;
    };

    void StartContext();  // GL state that never changes, and the white texture
    void ApplyPresentation(const PresentParameters& params);  // full screen and vertical sync
    void ResetMirror(const PresentParameters& params);
    static uint32_t DirtyFor(RenderState state);

    // Brings GL up to the mirror for a draw of the vertex format.
    void Prepare(uint32_t fvf);
    void ApplyViewport();
    void ApplyRaster();
    void ApplyLights();
    void ApplyTransforms(bool rhw);
    // GL's projection and model-view matrices for the mirror's transforms (row vectors).
    void TransformsFor(bool rhw, Matrix& projection, Matrix& modelView) const;
    void ApplyLighting(uint32_t fvf, bool rhw);
    void ApplyFog(bool rhw);
    void ApplyStages(uint32_t fvf);
    void ApplyTextureMatrices(bool rhw);
    void EnsureTexture(int unit, GlTexture& texture);  // binds it on the unit with every level sent
    void UploadLevel(GlTexture& texture, uint32_t level);
    void ApplySampler(int unit, GlTexture& texture);

    // Drawing. Vertices that GL cannot read as stored (pre-transformed positions, or colours without
    // BGRA arrays) go through a converted copy.
    bool NeedsConversion(uint32_t fvf) const;
    const uint8_t* Convert(const uint8_t* vertices, uint32_t count, uint32_t stride, uint32_t fvf);
    void SetPointers(const VertexSource& source, uint32_t stride, uint32_t fvf);
    void DrawArrays(PrimitiveType type, const VertexSource& source, uint32_t first, uint32_t count,
                    uint32_t stride);
    // Indexed vertices from client memory: `vertices` is the vertex that index `minIndex` names.
    void DrawClientIndexed(PrimitiveType type, const uint8_t* vertices, uint32_t vertexCount, uint32_t stride,
                           const uint8_t* indices, uint32_t indexSize, uint32_t count, uint32_t minIndex);
    void AfterDraw(uint32_t fvf);
    // While a frame is captured: the draw's triangles, read through the indices when given (relative to
    // `vertices`), as GL is about to draw them.
    void CaptureDraw(PrimitiveType type, const uint8_t* vertices, uint32_t stride, uint32_t count,
                     const uint8_t* indices, uint32_t indexSize);

    SDL_Window* m_window;
    SDL_GLContext m_context;
    bool m_videoHeld = false;
    bool m_drawsHidden = false;
    GlApi m_api;
    std::unique_ptr<Device> m_front;
    std::shared_ptr<GlShared> m_shared;
    bool m_compressedTextures;
    GlStats m_stats;
    GlCache m_cache;

    // The device state as the front accepted it.
    DeviceState m_state;
    std::map<uint32_t, LightSlot> m_lights;
    GlTexture* m_textures[kMaxTextureStages] = {};
    GlVertexBuffer* m_stream = nullptr;
    uint32_t m_streamOffset = 0, m_streamStride = 0;
    GlIndexBuffer* m_indices = nullptr;
    uint32_t m_fvf = 0;
    PresentParameters m_params;

    uint32_t m_dirty = kDirtyAll;
    uint32_t m_appliedFvf = ~0u;
    int m_appliedRhw = -1;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    int m_units = 1;                                    // texture stages GL can run
    int m_unitTexCoordSet[GlCache::kMaxUnits] = {};     // vertex coordinate set per unit, -1 for none
    GlTexture* m_unitTexture[GlCache::kMaxUnits] = {};  // the stage texture bound on each unit
    GLuint m_white = 0;                                 // 1 x 1 white texture for stages without their own
    std::vector<uint8_t> m_scratchVertices;
    std::vector<uint8_t> m_scratchTexels;
    std::string m_capturePath;                  // a capture asked for or running
    std::unique_ptr<GlFrameCapture> m_capture;  // the frame being captured
};

}  // namespace platform::gfx::gl
