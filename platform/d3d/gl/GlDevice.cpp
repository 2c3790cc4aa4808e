// The GL device: construction, presentation, states and resources. Drawing is in GlDeviceDraw.cpp.
#include <algorithm>
#include <cstring>

#include "platform/PlatformLog.h"
#include "platform/d3d/gl/GlDeviceImpl.h"
#include "platform/window/SdlVideo.h"

namespace platform::gfx::gl {

// Takes over the context, which the destructor deletes, and the front device, which the setters
// below ask first. GL is called from here on, so the context must already be current. Compressed
// textures need both the caller's wish and the driver's extension.
GlDeviceImpl::GlDeviceImpl(SDL_Window* window, SDL_GLContext context, const GlApi& api,
                           std::unique_ptr<Device> front, const PresentParameters& params,
                           bool compressedTextures)
    : m_window(window),
      m_context(context),
      m_api(api),
      m_front(std::move(front)),
      m_shared(std::make_shared<GlShared>()),
      m_compressedTextures(compressedTextures && api.s3tc),
      m_cache(m_api, m_stats) {
    // The context lives on the video subsystem; keep it up as long as this device.
    m_videoHeld = platform::sdlvideo::Acquire();
    // Textures and buffers made by this device receive m_shared too. Its device pointer is cleared
    // on destruction, so a resource that lives longer can tell that the device is gone.
    m_shared->device = this;
    // At least one unit, and no more than the cache has room for.
    m_units = std::clamp(api.textureUnits, 1, GlCache::kMaxUnits);
    StartContext();
    ApplyPresentation(params);
    ResetMirror(params);
}

GlDeviceImpl::~GlDeviceImpl() {
    // Resources that outlive the device keep their data; their GL objects go with the context.
    m_shared->device = nullptr;
    // This needs the context, so it comes before the context is deleted.
    if (m_white) {
        glDeleteTextures(1, &m_white);
        --m_stats.liveTextures;
    }
    SDL_GL_DeleteContext(m_context);
    m_front.reset();
    // Released last, since the context depends on the video subsystem, and only if the
    // constructor's Acquire succeeded.
    if (m_videoHeld) platform::sdlvideo::Release();
}

// Gives a new context its fixed settings. The cache forgets first, because what it remembers need
// not match this context, and a setting it believed already made could be skipped.
void GlDeviceImpl::StartContext() {
    m_cache.Forget();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // the CPU copies keep rows on 4-byte boundaries
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glFrontFace(GL_CW);  // the device model's front faces run clockwise on the screen
    m_cache.ClientState(GlCache::VertexArray, true);

    // One opaque white texel; with all bits set, the byte order of the upload makes no difference.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_white);
    ++m_stats.liveTextures;
    // Bound through the cache rather than directly, so that its record of unit 0 stays true.
    m_cache.BindTexture(0, m_white);
    // GL's default minification filter expects a full mip chain. Limiting the texture to level 0
    // and using GL_NEAREST keeps this single level complete; an incomplete texture would act as if
    // texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
}

// Brings swap interval, display mode and window size in line with the parameters. Every interval
// other than Immediate becomes 1, and a refusal is logged only when synchronisation was wanted. It
// enters full screen but does not leave it; that is PrepareWindow's part.
void GlDeviceImpl::ApplyPresentation(const PresentParameters& params) {
    if (SDL_GL_SetSwapInterval(params.presentationInterval == PresentInterval::Immediate ? 0 : 1) != 0 &&
        params.presentationInterval != PresentInterval::Immediate)
        platform::Log(platform::LogLevel::Warning, "GL device: no vertical sync: %s\n", SDL_GetError());
    if (!params.windowed) {
        // The device owns the display mode in full screen, as the device model's devices do.
        SDL_DisplayMode wanted{}, closest{};
        wanted.w = int(params.backBufferWidth);
        wanted.h = int(params.backBufferHeight);
        wanted.refresh_rate = int(params.fullScreenRefreshRate);
        // SDL reports failure as a negative index; display 0 is used then.
        const int display = std::max(SDL_GetWindowDisplayIndex(m_window), 0);
        // When SDL finds no mode large enough it returns null. The window's display mode then
        // stays as it was, and full screen is still attempted.
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest))
            SDL_SetWindowDisplayMode(m_window, &closest);
        SDL_SetWindowSize(m_window, wanted.w, wanted.h);
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
            platform::Log(platform::LogLevel::Error, "GL device: cannot go full screen at %ix%i: %s\n",
                          wanted.w, wanted.h, SDL_GetError());
    }
    // In pixels, which can differ from the window's size on high-density displays. Reset and
    // Present compare against these values to notice a change.
    SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
}

// SDL's desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test catches both
// kinds of full screen. A window that is already windowed is left alone.
void GlDeviceImpl::PrepareWindow(SDL_Window* window, const PresentParameters& params) {
    if (params.windowed && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) &&
        SDL_SetWindowFullscreen(window, 0) != 0)
        platform::Log(platform::LogLevel::Error, "GL device: cannot leave full screen: %s\n", SDL_GetError());
}

// Puts the device's own copy of the state back to defaults and drops the bindings. The resource
// pointers are not owned, so clearing them destroys nothing. Everything is marked dirty because GL
// may still hold the values from before the reset.
void GlDeviceImpl::ResetMirror(const PresentParameters& params) {
    m_params = params;
    m_state.SetDefaults(params.enableAutoDepthStencil);
    m_state.SetViewport({0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f});
    m_lights.clear();
    for (GlTexture*& t : m_textures) t = nullptr;
    m_stream = nullptr;
    m_streamOffset = m_streamStride = 0;
    m_indices = nullptr;
    m_fvf = 0;
    m_dirty = kDirtyAll;
    // Neither value can pass for the current state: m_fvf has just become 0, and -1 is neither
    // true nor false.
    m_appliedFvf = ~0u;
    m_appliedRhw = -1;
}

// The window leaves full screen first, then the front device resets. If that fails, the
// presentation settings and the mirror stay as they were. The later steps read `params` after the
// front device, which gets it by non-const reference, has had its chance to change it.
Result GlDeviceImpl::Reset(PresentParameters& params) {
    PrepareWindow(m_window, params);
    Result r = m_front->Reset(params);
    if (Failed(r)) return r;
    const int oldWidth = m_drawableWidth, oldHeight = m_drawableHeight;
    ApplyPresentation(params);
    if (m_drawableWidth != oldWidth || m_drawableHeight != oldHeight) {
        // Drivers take a window's new size at a swap, not before: one black frame, and the reset back buffer
        // has its new size from the first frame on.
        m_cache.Enable(GlCache::ScissorTest, false);
        // glClear obeys the scissor and the colour mask, so both are opened first; otherwise parts
        // or channels of the old picture could stay.
        m_cache.ColorMask(ColorWrite::All);
        m_cache.ClearColor(0xFF000000u);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(m_window);
    }
    // Comes after the clear above, so the scissor and mask set there are covered by marking
    // everything dirty.
    ResetMirror(params);
    return r;
}

// Only notes the path; Present does the work. A call while a frame is being recorded discards that
// recording and starts over with the new path, and an empty path cancels the request.
void GlDeviceImpl::CaptureNextFrame(const std::string& path) {
    m_capturePath = path;
    m_capture.reset();
}

// When the front device refuses, nothing is swapped and a pending capture stays pending.
Result GlDeviceImpl::Present() {
    Result r = m_front->Present();
    if (Failed(r)) return r;
    // A capture asked for starts with the next frame and ends with it.
    if (m_capture) {
        // The two branches belong to different calls. With a request made during frame 5, the
        // Present of frame 5 creates the recorder and the Present of frame 6 writes the file. A
        // failed write is logged, does not change the result, and still ends the request.
        if (!m_capture->Write(m_capturePath))
            Log(LogLevel::Error, "GL device: cannot write the frame capture %s\n", m_capturePath.c_str());
        m_capture.reset();
        m_capturePath.clear();
    } else if (!m_capturePath.empty()) {
        const Viewport& v = m_state.GetViewport();
        m_capture = std::make_unique<GlFrameCapture>();
        m_capture->Reset(v.width, v.height);
    }
    SDL_GL_SwapWindow(m_window);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width != m_drawableWidth || height != m_drawableHeight) {
        // The window changed under us; the viewport is placed from the top again.
        m_drawableWidth = width;
        m_drawableHeight = height;
        // GL counts window rows from the bottom, so a viewport measured from the top moves when
        // the height changes.
        m_dirty |= kDirtyViewport | kDirtyProjection;
    }
    return r;
}

// Delivers the picture with its top row first. It has to run before Present, because a swap leaves
// the back buffer's contents undefined. With an empty drawable the outputs are left untouched.
Result GlDeviceImpl::ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) return kInvalidCall;
    pixels.assign(size_t(w) * size_t(h), 0);
    glReadBuffer(GL_BACK);
    // Bytes b, g, r, a are one little-endian 0xAARRGGBB.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // glReadPixels starts at the bottom row, so rows are exchanged from both ends inwards. With h
    // = 3, rows 0 and 2 swap and row 1 stays.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + ptrdiff_t(top) * w, pixels.begin() + ptrdiff_t(top + 1) * w,
                         pixels.begin() + ptrdiff_t(bottom) * w);
    width = uint32_t(w);
    height = uint32_t(h);
    return glGetError() == GL_NO_ERROR ? kOk : kFail;
}

// Sorts a render state into the group that must be set again. States not listed fall under raster,
// so a new state that affects fog, lighting or the texture stages needs its own case here.
uint32_t GlDeviceImpl::DirtyFor(RenderState state) {
    switch (state) {
        case RenderState::FogEnable:
        case RenderState::FogColor:
        case RenderState::FogTableMode:
        case RenderState::FogStart:
        case RenderState::FogEnd:
        case RenderState::FogDensity:
        case RenderState::RangeFogEnable:
        case RenderState::FogVertexMode:
            return kDirtyFog;
        case RenderState::Lighting:
        case RenderState::Ambient:
        case RenderState::SpecularEnable:
        case RenderState::ColorVertex:
        case RenderState::LocalViewer:
        case RenderState::NormalizeNormals:
        case RenderState::DiffuseMaterialSource:
        case RenderState::SpecularMaterialSource:
        case RenderState::AmbientMaterialSource:
        case RenderState::EmissiveMaterialSource:
            return kDirtyLighting;
        case RenderState::TextureFactor:
            return kDirtyStages;
        default:
            return kDirtyRaster;
    }
}

// The front device decides whether the call is valid, and its result is returned. The mirror and
// the dirty bits change only for a new value, so setting the same fog colour twice marks fog once.
Result GlDeviceImpl::SetRenderState(RenderState state, uint32_t value) {
    Result r = m_front->SetRenderState(state, value);
    uint32_t old = 0;
    if (Succeeded(r) && Succeeded(m_state.GetRenderState(state, old)) && old != value) {
        m_state.SetRenderState(state, value);
        m_dirty |= DirtyFor(state);
    }
    return r;
}

Result GlDeviceImpl::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    Result r = m_front->SetSamplerState(sampler, state, value);
    uint32_t old = 0;
    if (Succeeded(r) && Succeeded(m_state.GetSamplerState(sampler, state, old)) && old != value) {
        m_state.SetSamplerState(sampler, state, value);
        m_dirty |= kDirtyStages;
    }
    return r;
}

// Marks both groups for any stage state, without looking at which one changed.
Result GlDeviceImpl::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    Result r = m_front->SetTextureStageState(stage, state, value);
    uint32_t old = 0;
    if (Succeeded(r) && Succeeded(m_state.GetTextureStageState(stage, state, old)) && old != value) {
        m_state.SetTextureStageState(stage, state, value);
        m_dirty |= kDirtyStages | kDirtyTextureMatrices;
    }
    return r;
}

Result GlDeviceImpl::SetLight(uint32_t index, const Light& light) {
    Result r = m_front->SetLight(index, light);
    if (Succeeded(r)) {
        // try_emplace leaves an existing slot alone, so its enabled flag survives a change of the
        // light's values.
        auto [slot, added] = m_lights.try_emplace(index);
        if (added || std::memcmp(&slot->second.light, &light, sizeof light) != 0) {
            slot->second.light = light;
            // A disabled light is only stored; LightEnable marks the lights when it is switched
            // on.
            if (slot->second.enabled) m_dirty |= kDirtyLights;
        }
    }
    return r;
}

// An index that was not set before gets the default light, switched off. Enabling light 3 that way
// then differs from the stored false and marks the lights; disabling it only adds the slot.
Result GlDeviceImpl::LightEnable(uint32_t index, bool enable) {
    Result r = m_front->LightEnable(index, enable);
    if (Succeeded(r)) {
        auto it = m_lights.find(index);
        if (it == m_lights.end())
            it = m_lights.emplace(index, LightSlot{DeviceState::DefaultLight(), false}).first;
        if (it->second.enabled != enable) m_dirty |= kDirtyLights;
        it->second.enabled = enable;
    }
    return r;
}

Result GlDeviceImpl::SetMaterial(const Material& material) {
    Result r = m_front->SetMaterial(material);
    // A byte comparison: 0.0 and -0.0 count as different, which costs no more than an unneeded
    // update.
    if (Succeeded(r) && std::memcmp(&m_state.GetMaterial(), &material, sizeof material) != 0) {
        m_state.SetMaterial(material);
        m_dirty |= kDirtyLighting;
    }
    return r;
}

// Unlike the state setters this does not compare with the old value, so each accepted matrix marks
// its group.
Result GlDeviceImpl::SetTransform(TransformKind kind, const Matrix& matrix) {
    Result r = m_front->SetTransform(kind, matrix);
    if (Succeeded(r)) {
        m_state.SetTransform(kind, matrix);
        switch (kind) {
            case TransformKind::World:
                m_dirty |= kDirtyWorld;
                break;
            case TransformKind::View:
                m_dirty |= kDirtyView;
                break;
            // Table fog reads its distances through the projection.
            case TransformKind::Projection:
                m_dirty |= kDirtyProjection | kDirtyFog;
                break;
            default:
                m_dirty |= kDirtyTextureMatrices;
                break;
        }
    }
    return r;
}

Result GlDeviceImpl::SetViewport(const Viewport& viewport) {
    Result r = m_front->SetViewport(viewport);
    if (Succeeded(r)) {
        m_state.SetViewport(viewport);
        m_dirty |= kDirtyViewport | kDirtyProjection;
    }
    return r;
}

// The surface is not kept here; the front device gets it, and the raster states are marked to be
// set again.
Result GlDeviceImpl::SetDepthStencilSurface(Surface* surface) {
    Result r = m_front->SetDepthStencilSurface(surface);
    if (Succeeded(r)) m_dirty |= kDirtyRaster;
    return r;
}

// The front device makes the CPU texture, and a GlTexture takes ownership of it. `out` is emptied
// on both paths, so after a failure it is null and not the caller's earlier texture.
Result GlDeviceImpl::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                   Format format, Pool pool, std::unique_ptr<Texture>& out) {
    std::unique_ptr<Texture> cpu;
    Result r = m_front->CreateTexture(width, height, levels, usage, format, pool, cpu);
    out.reset();
    if (Succeeded(r)) out = std::make_unique<GlTexture>(std::move(cpu), m_shared);
    return r;
}

Result GlDeviceImpl::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                        std::unique_ptr<VertexBuffer>& out) {
    std::unique_ptr<VertexBuffer> cpu;
    Result r = m_front->CreateVertexBuffer(bytes, usage, fvf, pool, cpu);
    out.reset();
    if (Succeeded(r)) out = std::make_unique<GlVertexBuffer>(std::move(cpu), m_shared);
    return r;
}

Result GlDeviceImpl::CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                                       std::unique_ptr<IndexBuffer>& out) {
    std::unique_ptr<IndexBuffer> cpu;
    Result r = m_front->CreateIndexBuffer(bytes, usage, format, pool, cpu);
    out.reset();
    if (Succeeded(r)) out = std::make_unique<GlIndexBuffer>(std::move(cpu), m_shared);
    return r;
}

// The copy runs between the CPU textures behind the two wrappers. Setting all bits of dirtyLevels
// marks the destination's GL copy as outdated at each level.
Result GlDeviceImpl::UpdateTexture(Texture& source, Texture& destination) {
    auto* from = dynamic_cast<GlTexture*>(&source);
    auto* to = dynamic_cast<GlTexture*>(&destination);
    if (!from || !to) return kInvalidCall;  // not made by this back end
    Result r = m_front->UpdateTexture(from->Front(), to->Front());
    if (Succeeded(r)) to->dirtyLevels = ~0u;
    return r;
}

// A texture from another back end is refused before the front device hears of it, so both sides
// keep the same binding. m_textures is indexed only after the front device has accepted the stage.
// The pointer is not owned; Forget removes it.
Result GlDeviceImpl::SetTexture(uint32_t stage, Texture* texture) {
    GlTexture* gl = texture ? dynamic_cast<GlTexture*>(texture) : nullptr;
    if (texture && !gl) return kInvalidCall;
    Result r = m_front->SetTexture(stage, gl ? &gl->Front() : nullptr);
    if (Succeeded(r) && m_textures[stage] != gl) {
        m_textures[stage] = gl;
        m_dirty |= kDirtyStages;
    }
    return r;
}

// Returns the wrapper that was passed in, not the front device's CPU texture; a stage out of range
// gives null.
Texture* GlDeviceImpl::GetTexture(uint32_t stage) const {
    return stage < kMaxTextureStages ? m_textures[stage] : nullptr;
}

Result GlDeviceImpl::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                     uint32_t stride) {
    GlVertexBuffer* gl = buffer ? dynamic_cast<GlVertexBuffer*>(buffer) : nullptr;
    if (buffer && !gl) return kInvalidCall;
    Result r = m_front->SetStreamSource(stream, gl ? &gl->Front() : nullptr, offset, stride);
    if (Succeeded(r)) {
        m_stream = gl;
        m_streamOffset = offset;
        m_streamStride = stride;
    }
    return r;
}

// m_appliedFvf is left alone here, so it may differ from m_fvf after this call.
Result GlDeviceImpl::SetFVF(uint32_t fvf) {
    Result r = m_front->SetFVF(fvf);
    if (Succeeded(r)) m_fvf = fvf;
    return r;
}

Result GlDeviceImpl::SetIndices(IndexBuffer* buffer) {
    GlIndexBuffer* gl = buffer ? dynamic_cast<GlIndexBuffer*>(buffer) : nullptr;
    if (buffer && !gl) return kInvalidCall;
    Result r = m_front->SetIndices(gl ? &gl->Front() : nullptr);
    if (Succeeded(r)) m_indices = gl;
    return r;
}

// Removes every trace of a texture from the device: the bindings first, which would otherwise
// dangle, then the GL object.
void GlDeviceImpl::Forget(GlTexture& texture) {
    for (GlTexture*& bound : m_textures)
        if (bound == &texture) bound = nullptr;
    for (GlTexture*& bound : m_unitTexture)
        if (bound == &texture) bound = nullptr;
    if (texture.name) {
        // GL may hand out a deleted name again. If the cache still remembered it, a new texture
        // with that name could seem bound already.
        m_cache.ForgetTexture(texture.name);
        glDeleteTextures(1, &texture.name);
        --m_stats.liveTextures;
        texture.name = 0;
    }
}

// Serves vertex and index buffers alike, so the bindings are compared as Resource pointers.
// Zeroing the name lets a second call skip the deletion and keeps liveBuffers right.
void GlDeviceImpl::Forget(const Resource& buffer, GlBufferSide& side) {
    if (m_stream && static_cast<const Resource*>(m_stream) == &buffer) m_stream = nullptr;
    if (m_indices && static_cast<const Resource*>(m_indices) == &buffer) m_indices = nullptr;
    if (side.name) {
        m_cache.ForgetBuffer(side.name);
        m_api.DeleteBuffers(1, &side.name);
        --m_stats.liveBuffers;
        side.name = 0;
    }
}

}  // namespace platform::gfx::gl

namespace platform::gfx {

// Null means that the device belongs to another back end.
const GlStats* GetGlStats(const Device& device) {
    const auto* gl = dynamic_cast<const GlDevice*>(&device);
    return gl ? &gl->Stats() : nullptr;
}

// The result tells only whether this is a GL device. The file is written by a later Present, which
// reports failure in the log.
bool CaptureNextFrame(Device& device, const std::string& path) {
    auto* gl = dynamic_cast<GlDevice*>(&device);
    if (gl) gl->CaptureNextFrame(path);
    return gl != nullptr;
}

}  // namespace platform::gfx
