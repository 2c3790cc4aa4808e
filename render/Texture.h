#pragma once
// The engine's handle of one device texture: its description (size, mip levels, format, pool), its memory
// size and the state of a lock of its top level. Made by the texture factory; the owner deletes it.
#include <cstdint>

// Six values; in a request -1 for width, height or mip levels means the image's size or the default, and
// -1 for the format the image's own.
struct TextureDesc {
    int32_t width;
    int32_t height;
    int32_t mipLevels;
    int32_t renderTarget;
    int32_t format;  // pixel format id
    int32_t pool;    // -1 the factory's choice (managed), 0 default, 1 system memory, 2 managed
};

enum TexturePool : int32_t {
    kTexturePoolAny = -1,
    kTexturePoolDefault = 0,
    kTexturePoolSystem = 1,
    kTexturePoolManaged = 2
};
enum TextureLockKind : int32_t { kTextureUnlocked = 0, kTextureLockWrite = 1, kTextureLockReadOnly = 2 };

class Texture {
public:
    Texture() = default;
    // Leaves the render device's bind memory.
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Locks the whole top level (kTextureLockReadOnly or a write lock); GetPitch and GetBits then describe
    // it. 0 without a device texture, when already locked or when the device refuses.
    virtual int32_t Lock(int32_t kind) = 0;
    // 0 when not locked or the device refuses.
    virtual int32_t Unlock() = 0;
    // Takes the description once: 0 (and memory size 0) when the texture already has a format. The memory
    // size is width x height x bytes per pixel plus a quarter of the previous amount for each further level.
    virtual int32_t Describe(const TextureDesc& desc);

    TextureDesc GetDesc() const { return {m_width, m_height, m_mipLevels, m_renderTarget, m_format, m_pool}; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetMipLevels() const { return m_mipLevels; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetPool() const { return m_pool; }
    int32_t GetMemorySize() const { return m_memorySize; }
    int32_t GetLockKind() const { return m_lockKind; }
    int32_t GetPitch() const { return m_pitch; }
    void* GetBits() const { return m_bits; }

    // The frame in which Engine3D last counted this texture.
    uint32_t m_lastUsedFrame = 0;

protected:
    int32_t m_memorySize = 0;
    int32_t m_width = -1;
    int32_t m_height = -1;
    int32_t m_mipLevels = 1;
    int32_t m_renderTarget = 0;
    int32_t m_format = -1;  // -1: not described yet
    int32_t m_pool = 2;
    int32_t m_lockKind = 0;
    int32_t m_pitch = 0;
    void* m_bits = nullptr;
};
