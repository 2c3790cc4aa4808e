#pragma once
// Private to the GL back end: its textures and buffers. Each wraps the CPU resource that the checking
// front made, which keeps the data (read-back locks work, and nothing is lost with the context), and
// remembers what GL has not seen yet; the device sends that before a draw uses it.
#include <memory>
#include <vector>

#include "platform/d3d/CpuResources.h"
#include "platform/d3d/gl/GlApi.h"

namespace platform::gfx::gl {

class GlDeviceImpl;

// What a device's resources share with it; they may outlive the device and its context.
struct GlShared {
    GlDeviceImpl* device = nullptr;  // null once the device is gone
};

// A texture object's sampling parameters, as GL holds them.
struct SamplerParams {
    GLint minFilter, magFilter, wrapS, wrapT;
    uint32_t border;
    GLfloat anisotropy;
    GLint baseLevel;
};

class GlTexture final : public Texture {
public:
    GlTexture(std::unique_ptr<Texture> cpu, std::shared_ptr<GlShared> shared);
    ~GlTexture() override;

    ResourceType Type() const override { return ResourceType::Texture; }
    Pool GetPool() const override { return m_cpu->GetPool(); }
    uint32_t GetUsage() const override { return m_cpu->GetUsage(); }
    void PreLoad() override;
    uint32_t GetLevelCount() const override { return m_cpu->GetLevelCount(); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override {
        return m_cpu->GetLevelDesc(level, out);
    }
    Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;

    Texture& Front() { return *m_cpu; }
    CpuTexture& Cpu() { return static_cast<CpuTexture&>(*m_cpu); }
    // GL loses (or never had) every level.
    void Invalidate();

    GLuint name = 0;
    uint32_t dirtyLevels = 0;      // bit per level written since GL last saw it
    uint32_t allocatedLevels = 0;  // bit per level GL holds storage for
    SamplerParams sampler{};       // what the GL texture object holds

private:
    std::unique_ptr<Texture> m_cpu;
    std::vector<uint32_t> m_lockFlags;
    std::shared_ptr<GlShared> m_shared;
};

// GL's side of a vertex or index buffer.
struct GlBufferSide {
    GLuint name = 0;
    uint32_t dirtyBegin = 0, dirtyEnd = 0;  // bytes written since GL last saw them
    bool orphan = false;                    // a discarding lock came: GL may drop the old contents
    uint32_t lockOffset = 0, lockSize = 0, lockFlags = 0;

    void Locked(uint32_t offset, uint32_t size, uint32_t flags, uint32_t total);
    void Unlocked();
};

template <typename Base, typename CpuType, typename Desc>
class GlBuffer final : public Base {
public:
    GlBuffer(std::unique_ptr<Base> cpu, std::shared_ptr<GlShared> shared)
        : Base(cpu->Serial()), m_cpu(std::move(cpu)), m_shared(std::move(shared)) {}
    ~GlBuffer() override;

    ResourceType Type() const override { return m_cpu->Type(); }
    Pool GetPool() const override { return m_cpu->GetPool(); }
    uint32_t GetUsage() const override { return m_cpu->GetUsage(); }
    void PreLoad() override;
    Result GetDesc(Desc& out) const override { return m_cpu->GetDesc(out); }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        Result r = m_cpu->Lock(offset, size, data, flags);
        if (Succeeded(r)) side.Locked(offset, size, flags, Cpu().Storage().Size());
        return r;
    }
    Result Unlock() override {
        Result r = m_cpu->Unlock();
        if (Succeeded(r)) side.Unlocked();
        return r;
    }

    Base& Front() { return *m_cpu; }
    CpuType& Cpu() { return static_cast<CpuType&>(*m_cpu); }
    const CpuType& Cpu() const { return static_cast<const CpuType&>(*m_cpu); }

    GlBufferSide side;

private:
    std::unique_ptr<Base> m_cpu;
    std::shared_ptr<GlShared> m_shared;
};

using GlVertexBuffer = GlBuffer<VertexBuffer, CpuVertexBuffer, VertexBufferDesc>;
using GlIndexBuffer = GlBuffer<IndexBuffer, CpuIndexBuffer, IndexBufferDesc>;

}  // namespace platform::gfx::gl
