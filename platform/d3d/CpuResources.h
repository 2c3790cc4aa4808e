#pragma once
// Resources whose contents live in CPU memory: the null back end's only kind, and the shadow copy a
// drawing back end keeps of everything (so read-back locks work and nothing is lost with the device).
// They enforce the lock rules of Resource.h and report to the back end through ResourceHooks.
#include <memory>
#include <vector>

#include "platform/d3d/Resource.h"

namespace platform::gfx {

// What a back end hears from its CPU resources. All of it is optional.
class ResourceHooks {
public:
    struct LockInfo {
        uint32_t level = 0;   // texture level; 0 for buffers
        uint32_t offset = 0;  // buffers: first byte
        uint32_t size = 0;    // buffers: bytes locked (after resolving 0 = to the end)
        uint32_t flags = 0;
        const Rect* rect = nullptr;  // textures: the part locked, null = all
    };
    virtual ~ResourceHooks();
    // A lock was asked for; `result` is kOk when the lock rules allow it. The returned result is final
    // (a back end may refuse the lock).
    virtual Result OnLock(Resource& resource, const LockInfo& info, Result result) { return result; }
    // An unlock was asked for (`result` as above); `written` when the lock was not read-only.
    virtual Result OnUnlock(Resource& resource, uint32_t level, bool written, Result result) {
        return result;
    }
    virtual void OnPreLoad(Resource& resource) {}
    virtual void OnDestroy(Resource& resource) {}
};

class CpuSurface final : public Surface {
public:
    CpuSurface(uint32_t serial, const SurfaceDesc& desc, std::shared_ptr<ResourceHooks> hooks);
    ~CpuSurface() override;

    ResourceType Type() const override { return ResourceType::Surface; }
    Pool GetPool() const override { return m_desc.pool; }
    uint32_t GetUsage() const override { return m_desc.usage; }
    void PreLoad() override;
    Result GetDesc(SurfaceDesc& out) const override;

private:
    SurfaceDesc m_desc;
    std::shared_ptr<ResourceHooks> m_hooks;
};

class CpuTexture final : public Texture {
public:
    // `levels` must already be resolved (at least 1, at most the full chain).
    CpuTexture(uint32_t serial, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
               Format format, Pool pool, std::shared_ptr<ResourceHooks> hooks);
    ~CpuTexture() override;

    ResourceType Type() const override { return ResourceType::Texture; }
    Pool GetPool() const override { return m_pool; }
    uint32_t GetUsage() const override { return m_usage; }
    void PreLoad() override;
    uint32_t GetLevelCount() const override { return uint32_t(m_levels.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
    Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;

    // Direct access for the back end (uploads, copies): a level's bytes and row pitch.
    Format GetFormat() const { return m_format; }
    uint8_t* LevelBits(uint32_t level) { return m_levels[level].bytes.data(); }
    const uint8_t* LevelBits(uint32_t level) const { return m_levels[level].bytes.data(); }
    uint32_t LevelPitch(uint32_t level) const { return m_levels[level].pitch; }
    uint32_t LevelWidth(uint32_t level) const { return m_levels[level].width; }
    uint32_t LevelHeight(uint32_t level) const { return m_levels[level].height; }
    bool IsLocked(uint32_t level) const { return m_levels[level].lockFlags != kUnlocked; }

private:
    static constexpr uint32_t kUnlocked = 0xFFFFFFFFu;
    struct Level {
        uint32_t width, height, pitch;
        std::vector<uint8_t> bytes;
        uint32_t lockFlags = kUnlocked;
    };
    Result CheckLock(uint32_t level, const Rect* rect, uint32_t flags) const;

    uint32_t m_usage;
    Format m_format;
    Pool m_pool;
    std::vector<Level> m_levels;
    std::shared_ptr<ResourceHooks> m_hooks;
};

// Shared storage and lock logic of the two buffer kinds.
class CpuBufferStorage {
public:
    CpuBufferStorage(uint32_t bytes, uint32_t usage, Pool pool);
    Result CheckLock(uint32_t offset, uint32_t& size, uint32_t flags) const;
    // size as CheckLock resolved it.
    void* Lock(uint32_t offset, uint32_t size, uint32_t flags);
    void Unlock() { m_lockFlags = kUnlocked; }
    bool IsLocked() const { return m_lockFlags != kUnlocked; }
    bool LockWasReadOnly() const { return (m_lockFlags & LockFlags::ReadOnly) != 0; }

    uint32_t Size() const { return m_size; }
    uint32_t Usage() const { return m_usage; }
    Pool GetPool() const { return m_pool; }
    // A buffer never locked reads as zeros.
    const uint8_t* Bytes() const {
        if (!m_cleared) Clear();
        return m_bytes.get();
    }

    // Bytes that draws have read since the last discarding lock ([begin, end), empty when equal);
    // a no-overwrite lock must stay clear of them.
    void MarkDrawn(uint64_t begin, uint64_t end);
    bool OverlapsDrawn(uint32_t offset, uint32_t size) const;

private:
    static constexpr uint32_t kUnlocked = 0xFFFFFFFFu;
    void Clear() const;

    // Left as allocated until the first lock or read: a first lock that writes it all (LockFlags::WritesAll
    // over the whole buffer) spares the clear.
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_size;
    mutable bool m_cleared = false;
    uint32_t m_usage;
    Pool m_pool;
    uint32_t m_lockFlags = kUnlocked;
    uint64_t m_drawnBegin = 0, m_drawnEnd = 0;
};

class CpuVertexBuffer final : public VertexBuffer {
public:
    CpuVertexBuffer(uint32_t serial, uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                    std::shared_ptr<ResourceHooks> hooks);
    ~CpuVertexBuffer() override;

    ResourceType Type() const override { return ResourceType::VertexBuffer; }
    Pool GetPool() const override { return m_storage.GetPool(); }
    uint32_t GetUsage() const override { return m_storage.Usage(); }
    void PreLoad() override;
    Result GetDesc(VertexBufferDesc& out) const override;
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;

    CpuBufferStorage& Storage() { return m_storage; }
    const CpuBufferStorage& Storage() const { return m_storage; }

private:
    CpuBufferStorage m_storage;
    uint32_t m_fvf;
    std::shared_ptr<ResourceHooks> m_hooks;
};

class CpuIndexBuffer final : public IndexBuffer {
public:
    CpuIndexBuffer(uint32_t serial, uint32_t bytes, uint32_t usage, Format format, Pool pool,
                   std::shared_ptr<ResourceHooks> hooks);
    ~CpuIndexBuffer() override;

    ResourceType Type() const override { return ResourceType::IndexBuffer; }
    Pool GetPool() const override { return m_storage.GetPool(); }
    uint32_t GetUsage() const override { return m_storage.Usage(); }
    void PreLoad() override;
    Result GetDesc(IndexBufferDesc& out) const override;
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;

    Format GetFormat() const { return m_format; }
    CpuBufferStorage& Storage() { return m_storage; }
    const CpuBufferStorage& Storage() const { return m_storage; }

private:
    CpuBufferStorage m_storage;
    Format m_format;
    std::shared_ptr<ResourceHooks> m_hooks;
};

}  // namespace platform::gfx
