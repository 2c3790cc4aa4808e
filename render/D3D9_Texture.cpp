/*
 * Wraps device textures in engine handles and creates them from plain sizes, from descriptions or
 * from image files. The creators end in Wrap, which reads the finished texture's real properties
 * back from the device and passes them to Describe, so the handle reports what was made and not
 * what was asked for. A handle allows one lock at a time on its top level, and the lock kind,
 * pitch and pointer it keeps are valid only until Unlock. The factory also saves textures, reads
 * image headers and answers questions about size limits from the device capabilities. Failures are
 * reported as null or 0, and the creators and the saver log them as well.
 */
#include "render/D3D9_Texture.h"

#include <string>

#include "core/CodePage1251.h"
#include "core/Log.h"
#include "core/PathResolver.h"
#include "core/VFS.h"
#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"
#include "platform/d3d/TextureLoader.h"
#include "render/D3D9_Formats.h"
#include "render/PixelFormat.h"
#include "render/RenderKernel.h"

namespace gfx = platform::gfx;

namespace {

// Both -1 and 2 select the managed pool. An unknown number returns false and leaves out untouched,
// so the result must be checked before out is used.
bool PoolFromDesc(int32_t pool, gfx::Pool& out) {
    switch (pool) {
        case -1:
        case 2:
            out = gfx::Pool::Managed;
            return true;
        case 0:
            out = gfx::Pool::Default;
            return true;
        case 1:
            out = gfx::Pool::SystemMem;
            return true;
        default:
            return false;
    }
}

// The reverse of PoolFromDesc for the three known pools. Another pool gives -1, which PoolFromDesc
// would read back as managed.
int32_t PoolToDesc(gfx::Pool pool) {
    switch (pool) {
        case gfx::Pool::Default:
            return 0;
        case gfx::Pool::Managed:
            return 2;
        case gfx::Pool::SystemMem:
            return 1;
        default:
            return -1;
    }
}

// Only -1 hands the choice to the loader; another value is cast as it stands, so 256 stays 256.
uint32_t SizeRequest(int32_t value) {
    return value == -1 ? gfx::kDefault : uint32_t(value);
}

// The common tail of every creator: the engine handle with the device texture's description.
Texture* Wrap(std::unique_ptr<gfx::Texture> deviceTexture) {
    // The raw pointer is taken first because deviceTexture is empty once it has been moved into
    // the handle, and the device texture is still needed after that.
    gfx::Texture* device = deviceTexture.get();
    gfx::SurfaceDesc level;
    // On failure the parameter still owns the device texture, so returning destroys it.
    if (gfx::Failed(device->GetLevelDesc(0, level))) return nullptr;
    auto* texture = new D3D9_Texture(std::move(deviceTexture));
    // The render target field receives the masked usage bit, so test it for non-zero and not for
    // 1.
    const TextureDesc desc = {int32_t(level.width),
                              int32_t(level.height),
                              int32_t(device->GetLevelCount()),
                              int32_t(level.usage & gfx::Usage::RenderTarget),
                              PixelFormatFromD3DFormat(level.format),
                              PoolToDesc(device->GetPool())};
    // Must follow construction: the override of Describe walks the levels of m_texture to size
    // compressed formats.
    texture->Describe(desc);
    device->PreLoad();
    return texture;
}

// The whole file through the virtual file system.
bool ReadFile(const char* path, ByteBuffer& out) {
    return path && VFS::ReadWholeFile(out, path) == 1;
}

}  // namespace

// Takes sole ownership; the device texture lives exactly as long as this handle.
D3D9_Texture::D3D9_Texture(std::unique_ptr<gfx::Texture> texture) : m_texture(std::move(texture)) {}

D3D9_Texture::~D3D9_Texture() = default;

// Locks the whole of level 0. A second lock before Unlock is refused with 0, and a kind other than
// read-only counts as a write.
int32_t D3D9_Texture::Lock(int32_t kind) {
    if (!m_texture || m_lockKind != kTextureUnlocked) return 0;
    gfx::LockedRect locked;
    const uint32_t flags = kind == kTextureLockReadOnly ? uint32_t(gfx::LockFlags::ReadOnly) : 0u;
    if (gfx::Failed(m_texture->LockRect(0, locked, nullptr, flags))) return 0;
    // The state changes only after the device lock succeeded, so a failed attempt leaves the
    // texture unlocked and ready for another try.
    m_lockKind = kind == kTextureLockReadOnly ? kTextureLockReadOnly : kTextureLockWrite;
    m_pitch = locked.pitch;
    m_bits = locked.bits;
    return 1;
}

// The lock state is cleared even when the device reports a failure; the return value is then 0,
// but the texture can be locked again.
int32_t D3D9_Texture::Unlock() {
    if (!m_texture || m_lockKind == kTextureUnlocked) return 0;
    const gfx::Result result = m_texture->UnlockRect(0);
    // Only a write changes the pixels, so a read-only lock skips the new preload. The kind has to
    // be tested before it is reset below.
    if (m_lockKind != kTextureLockReadOnly) m_texture->PreLoad();
    m_lockKind = kTextureUnlocked;
    m_pitch = 0;
    m_bits = nullptr;
    return gfx::Succeeded(result) ? 1 : 0;
}

int32_t D3D9_Texture::Describe(const TextureDesc& desc) {
    if (!Texture::Describe(desc)) return 0;
    // The range test relies on the DXT formats being consecutive in the enumeration. Other formats
    // keep the size the base class gave them.
    if (m_format >= PIXELFORMAT_DXT1 && m_format <= PIXELFORMAT_DXT5 && m_texture) {
        int64_t total = 0;
        for (uint32_t i = 0; i < m_texture->GetLevelCount(); ++i) {
            gfx::SurfaceDesc level;
            // A level that cannot be described adds nothing to the sum.
            if (gfx::Succeeded(m_texture->GetLevelDesc(i, level)))
                total += int64_t(level.width) * level.height;
        }
        // DXT1 takes half a byte per pixel, the other DXT formats one. Levels of 256x256 and
        // 128x128 sum to 65536 + 16384 = 81920 bytes, or 40960 for DXT1.
        if (m_format == PIXELFORMAT_DXT1) total /= 2;
        m_memorySize = int32_t(total);
    }
    return 1;
}

// The device is a plain pointer that is not owned, so it must stay valid while the factory is in
// use.
D3D9_TextureFactory::D3D9_TextureFactory(RenderKernel* kernel, gfx::Device* device)
    : m_kernel(kernel), m_device(device) {
    if (m_kernel) m_kernel->AddRef();
}

D3D9_TextureFactory::~D3D9_TextureFactory() {
    if (m_kernel) m_kernel->Release();
}

// Makes a managed texture with a single level. The kernel may replace the requested format by
// another one, and -1 from it means that none will do.
Texture* D3D9_TextureFactory::CraeteTexture(int32_t width, int32_t height, int32_t format) {
    const int32_t chosen = m_kernel->GetTextureFormat(format, 1);
    if (chosen == -1) {
        LogError("CraeteTexture: can`t create texture with %s\n", PixelFormatName(format));
        return nullptr;
    }
    std::unique_ptr<gfx::Texture> texture;
    // The sizes are checked before the casts, since a negative value would turn into a huge
    // unsigned one. So -1 is an error here, while CraeteTextureEx takes it as a request for the
    // default.
    if (!m_device || width <= 0 || height <= 0 ||
        gfx::Failed(m_device->CreateTexture(uint32_t(width), uint32_t(height), 1, 0,
                                            D3DFormatFromPixelFormat(chosen), gfx::Pool::Managed, texture))) {
        LogError("CraeteTexture: can`t create texture %ix%i, %s\n", width, height, PixelFormatName(format));
        return nullptr;
    }
    return Wrap(std::move(texture));
}

// Goes through the loader's CreateTexture and not the device's own, passing kDefault for a width,
// height or level count of -1.
Texture* D3D9_TextureFactory::CraeteTextureEx(const TextureDesc& desc) {
    const int32_t chosen = m_kernel->GetTextureFormat(desc.format, 1);
    if (chosen == -1) {
        LogError("CraeteTextureEx: can`t create texture with %s\n", PixelFormatName(desc.format));
        return nullptr;
    }
    gfx::Pool pool;
    if (!PoolFromDesc(desc.pool, pool)) {
        LogError("CraeteTextureEx: can`t find D3DPOOL format for %s\n", PixelFormatName(desc.format));
        return nullptr;
    }
    std::unique_ptr<gfx::Texture> texture;
    const uint32_t usage = desc.renderTarget ? uint32_t(gfx::Usage::RenderTarget) : 0u;
    if (!m_device ||
        gfx::Failed(gfx::CreateTexture(*m_device, SizeRequest(desc.width), SizeRequest(desc.height),
                                       SizeRequest(desc.mipLevels), usage, D3DFormatFromPixelFormat(chosen),
                                       pool, texture))) {
        LogError("CraeteTextureEx: can`t create texture %ix%i, %s\n", desc.width, desc.height,
                 PixelFormatName(desc.format));
        return nullptr;
    }
    return Wrap(std::move(texture));
}

Texture* D3D9_TextureFactory::LoadTexure(const char* path) {
    ByteBuffer file;
    if (!ReadFile(path, file)) {
        LogError("LoadTexure: can`t load texture file: %s\n", path ? path : "");
        return nullptr;
    }
    gfx::TextureRequest request;
    request.mipLevels = 1;  // the file's own format: the request's default
    request.pool = gfx::Pool::Managed;
    std::unique_ptr<gfx::Texture> texture;
    if (!m_device || gfx::Failed(gfx::CreateTextureFromFileInMemory(*m_device, file.data.get(),
                                                                    size_t(file.size), request, texture))) {
        // The path cannot be null here, because ReadFile has already refused a null one.
        LogError("LoadTexure: can`t load texture %s\n", path);
        return nullptr;
    }
    return Wrap(std::move(texture));
}

// Works as LoadTexure does, but the description steers the result: -1 for a size, level count or
// format leaves the choice to the loader, and -1 for the pool means managed.
Texture* D3D9_TextureFactory::LoadTexureEx(const char* path, const TextureDesc& desc) {
    ByteBuffer file;
    if (!ReadFile(path, file)) {
        LogError("LoadTexureEx: can`t load texture file: %s\n", path ? path : "");
        return nullptr;
    }
    gfx::TextureRequest request;
    request.width = SizeRequest(desc.width);
    request.height = SizeRequest(desc.height);
    request.mipLevels = SizeRequest(desc.mipLevels);
    request.usage = desc.renderTarget ? uint32_t(gfx::Usage::RenderTarget) : 0u;
    // Without a format, or without a supported one, the file keeps its own.
    const int32_t chosen = desc.format == -1 ? -1 : m_kernel->GetTextureFormat(desc.format, 1);
    if (chosen != -1) request.format = D3DFormatFromPixelFormat(chosen);
    if (!PoolFromDesc(desc.pool, request.pool)) {
        LogError("LoadTexureEx: can`t find D3DPOOL format for %s (%s)\n", PixelFormatName(desc.format), path);
        return nullptr;
    }
    std::unique_ptr<gfx::Texture> texture;
    if (!m_device || gfx::Failed(gfx::CreateTextureFromFileInMemory(*m_device, file.data.get(),
                                                                    size_t(file.size), request, texture))) {
        LogError("LoadTexureEx: can`t load texture %s (%ix%i, %s)\n", path, desc.width, desc.height,
                 PixelFormatName(desc.format));
        return nullptr;
    }
    return Wrap(std::move(texture));
}

// The format comes from the extension argument alone; the ending of fileName is not looked at.
int32_t D3D9_TextureFactory::SaveTextureToFile(Texture* texture, const char* fileName,
                                               const char* extension) {
    static const struct {
        const char* name;
        gfx::ImageFileFormat format;
    } kFileFormats[] = {{"BMP", gfx::ImageFileFormat::Bmp},
                        {"JPG", gfx::ImageFileFormat::Jpg},
                        {"PNG", gfx::ImageFileFormat::Png},
                        {"DDS", gfx::ImageFileFormat::Dds}};
    std::string upper = extension ? extension : "";
    // The table is in upper case, so "png" becomes "PNG" and matches. A leading dot is not
    // stripped, so ".png" is refused.
    for (char& c : upper) c = CP1251::ToUpper(c);
    const char* name = fileName ? fileName : "";
    gfx::ImageFileFormat fileFormat = gfx::ImageFileFormat::Unknown;
    for (const auto& entry : kFileFormats)
        if (upper == entry.name) fileFormat = entry.format;
    if (fileFormat == gfx::ImageFileFormat::Unknown) {
        LogError("D3D9_TextureFactory::SaveTextureToFile: for file %s not supported format %s\n", name,
                 extension ? extension : "");
        return 0;
    }
    // The disk path itself, not the write folder; it still cannot leave the program's folder.
    gfx::Texture* device = texture ? static_cast<D3D9_Texture*>(texture)->GetDeviceTexture() : nullptr;
    std::string diskPath;
    // The chain stops at the first failure, so a null texture, an unresolved path and a failed
    // save all end in the same message below.
    const bool saved = device && PathResolver::ResolveDiskPath(name, diskPath) &&
                       gfx::Succeeded(gfx::SaveTextureToFile(*device, fileFormat, diskPath));
    PathResolver::ForgetListings();
    if (!saved) {
        LogError("D3D9_TextureFactory::SaveTextureToFile: error while save %s\n", name);
        return 0;
    }
    return 1;
}

// When the capabilities cannot be read the answer is 1, as if there were no restriction.
int32_t D3D9_TextureFactory::CanBeNonSquare() const {
    gfx::Caps caps;
    if (!m_device || gfx::Failed(m_device->GetDeviceCaps(caps))) return 1;
    return (caps.textureCaps & gfx::TextureCaps::SquareOnly) ? 0 : 1;
}

// When the capabilities cannot be read the answer is 0, the opposite default to CanBeNonSquare.
int32_t D3D9_TextureFactory::NonPow2Conditional() const {
    gfx::Caps caps;
    if (!m_device || gfx::Failed(m_device->GetDeviceCaps(caps))) return 0;
    return (caps.textureCaps & gfx::TextureCaps::NonPow2Conditional) ? 1 : 0;
}

int32_t D3D9_TextureFactory::GetImageInfo(const char* fileName, TextureDesc& desc) {
    // The file on the disk, not through the virtual file system.
    std::string diskPath;
    gfx::ImageInfo info;
    if (!fileName || !PathResolver::ResolveDiskPath(fileName, diskPath) ||
        gfx::Failed(gfx::GetImageInfoFromFile(diskPath, info)) ||
        info.resourceType != gfx::ResourceType::Texture)
        return 0;
    // The pool 2 is managed, as in PoolFromDesc. The description is already overwritten when the
    // format test below returns 0, whereas the earlier failures leave it untouched.
    desc = {int32_t(info.width),
            int32_t(info.height),
            int32_t(info.mipLevels),
            0,
            PixelFormatFromD3DFormat(info.format),
            2};
    return desc.format >= 0 && desc.format < PIXELFORMAT_COUNT ? 1 : 0;
}
