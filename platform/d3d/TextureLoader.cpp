/*
 * Turns image files in memory into device textures and reads textures back into images or files.
 * Loading decodes the bytes, resolves the request against the file, lets CheckTextureRequirements
 * adjust size, level count and format to the device, and then converts or rebuilds the levels
 * before filling the texture. Saving runs the other way: ReadTexture locks and copies each level,
 * and the image is then encoded. Steps report a Result, the first failure is returned, and the
 * loaded texture reaches the caller after everything has succeeded.
 */
#include "platform/d3d/TextureLoader.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/Device.h"
#include "platform/d3d/Resource.h"

namespace platform::gfx {

namespace {

// Gives 1 for 0, and 512 for 300. The loop stops at 0x80000000 because one more shift would make p
// zero and it would not end.
uint32_t NextPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

// Formats to try when the wanted one is not offered, nearest in channels and precision first.
void FallbackFormats(Format wanted, std::vector<Format>& out) {
    // The wanted format comes first, so it is kept whenever the device offers it. Repeats further
    // down the list just repeat a check that has already failed.
    out.assign(1, wanted);
    switch (wanted) {
        case Format::A4R4G4B4:
        case Format::A1R5G5B5:
            out.insert(out.end(), {Format::A4R4G4B4, Format::A1R5G5B5, Format::A8R8G8B8});
            break;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::X4R4G4B4:
            out.insert(out.end(), {Format::R5G6B5, Format::X1R5G5B5, Format::X8R8G8B8, Format::A8R8G8B8,
                                   Format::A1R5G5B5, Format::A4R4G4B4});
            break;
        case Format::R8G8B8:
        case Format::X8R8G8B8:
        case Format::X8B8G8R8:
        case Format::L8:
            out.insert(out.end(), {Format::X8R8G8B8, Format::A8R8G8B8, Format::R5G6B5, Format::X1R5G5B5});
            break;
        case Format::DXT2:
            out.insert(out.end(), {Format::DXT3, Format::A8R8G8B8, Format::A4R4G4B4});
            break;
        case Format::DXT4:
            out.insert(out.end(), {Format::DXT5, Format::A8R8G8B8, Format::A4R4G4B4});
            break;
        default:  // formats with alpha
            out.insert(out.end(), {Format::A8R8G8B8, Format::A4R4G4B4, Format::A1R5G5B5, Format::X8R8G8B8});
            break;
    }
}

// The requested size for one axis, from the file's size when the request leaves it open.
uint32_t RequestedSize(uint32_t request, uint32_t fileSize) {
    // A file width of 300 becomes 512 here and stays 300 on the next line.
    // CheckTextureRequirements may still change either result.
    if (request == kDefault || request == 0) return NextPow2(fileSize);
    if (request == kDefaultNonPow2 || request == kFromFile) return fileSize;
    return request;
}

// The key is compared as ARGB with alpha included: 0xFF000000 matches opaque black but not
// half-transparent black. Matches become transparent black, all four bytes zero.
void ApplyColorKey(std::vector<uint8_t>& rgba, uint32_t key) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint32_t argb =
            uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
        if (argb == key) std::memset(&rgba[i], 0, 4);
    }
}

// Level 0 resampled to the size, with the lower levels made by halving.
Result BuildChain(const Image& source, uint32_t width, uint32_t height, uint32_t levels, Format format,
                  const TextureRequest& request, Image& out) {
    std::vector<uint8_t> rgba, next;
    Result r = ImageToRgba(source, 0, rgba);
    if (Failed(r)) return r;
    // Keying must come before resampling: the match is exact, and filtering would blend
    // key-coloured texels with their neighbours. A key of 0 means no keying.
    if (request.colorKey) ApplyColorKey(rgba, request.colorKey);
    const ImageFilter filter =
        request.filter == ImageFilter::Default ? ImageFilter::Triangle : request.filter;
    const ImageFilter mipFilter =
        request.mipFilter == ImageFilter::Default ? ImageFilter::Box : request.mipFilter;
    r = ResizeRgba(rgba.data(), source.Width(), source.Height(), width, height, filter, next);
    if (Failed(r)) return r;
    rgba.swap(next);

    Image chain;
    chain.format = format;
    // The levels are halved from the RGBA texels of the level above, not from converted bytes, so
    // the rounding or compression loss of the target format does not build up down the chain.
    for (uint32_t i = 0; i < levels; ++i) {
        // The shorter side stays at 1 once it runs out: level 7 of 256x64 is 2x1.
        const uint32_t w = std::max<uint32_t>(1, width >> i), h = std::max<uint32_t>(1, height >> i);
        if (i > 0) {
            // The size that rgba holds at this point, that of the previous level.
            const uint32_t pw = std::max<uint32_t>(1, width >> (i - 1)),
                           ph = std::max<uint32_t>(1, height >> (i - 1));
            r = ResizeRgba(rgba.data(), pw, ph, w, h, mipFilter, next);
            if (Failed(r)) return r;
            rgba.swap(next);
        }
        ImageLevel& level = chain.AddLevel(w, h);
        Image one;
        r = ImageFromRgba(rgba.data(), w, h, format, one);
        if (Failed(r)) return r;
        // Only the bytes move over; the pitch stays the one AddLevel set, so both images must lay
        // out their rows alike for the same size and format.
        level.bytes = std::move(one.levels[0].bytes);
    }
    out = std::move(chain);
    return kOk;
}

// The image must already be in the texture's format, since rows are copied as raw bytes. Levels
// beyond the shorter of the two chains are left alone.
Result FillTexture(Texture& texture, const Image& image) {
    for (uint32_t i = 0; i < image.levels.size() && i < texture.GetLevelCount(); ++i) {
        const ImageLevel& level = image.levels[i];
        LockedRect locked;
        Result r = texture.LockRect(i, locked, nullptr, 0);
        if (Failed(r)) return r;
        const uint32_t row = RowBytes(image.format, level.width);
        // Copied row by row because the locked pitch may differ from the image's.
        for (uint32_t y = 0; y < RowCount(image.format, level.height); ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch),
                        level.bytes.data() + size_t(y) * level.pitch, row);
        r = texture.UnlockRect(i);
        if (Failed(r)) return r;
    }
    return kOk;
}

}  // namespace

// Width, height, levels and format are read as wishes and overwritten with what the device can
// take. Both failures return before the first write, so a failed call leaves them as they were.
Result CheckTextureRequirements(const Device& device, uint32_t& width, uint32_t& height, uint32_t& levels,
                                uint32_t usage, Format& format, Pool pool) {
    Caps caps;
    Result r = device.GetDeviceCaps(caps);
    if (Failed(r)) return r;

    std::vector<Format> candidates;
    FallbackFormats(format == Format::Unknown ? Format::A8R8G8B8 : format, candidates);
    // Other usage bits, such as Dynamic, do not take part in the format check.
    const uint32_t checkUsage = usage & (Usage::RenderTarget | Usage::DepthStencil);
    auto supported = std::find_if(candidates.begin(), candidates.end(), [&](Format f) {
        // Scratch textures skip the device check, so the first candidate, the wanted format, is
        // taken.
        return pool == Pool::Scratch ||
               Succeeded(device.CheckDeviceFormat(checkUsage, ResourceType::Texture, f));
    });
    if (supported == candidates.end()) return kNotAvailable;
    format = *supported;

    uint32_t w = width == kDefault || width == 0 ? 256 : width;
    uint32_t h = height == kDefault || height == 0 ? 256 : height;
    w = std::min(w, kMaxImageDimension);
    h = std::min(h, kMaxImageDimension);
    // Levels of 0 or kDefault ask for a full chain and so do not count as one level, unless the
    // device has no mipmaps at all.
    const bool oneLevel = levels == 1 || !(caps.textureCaps & TextureCaps::MipMap);
    // The conditional capability allows other sizes for single-level textures alone: 300x200 with
    // a full chain becomes 512x256, while with one level it stays.
    if ((caps.textureCaps & TextureCaps::Pow2) &&
        !((caps.textureCaps & TextureCaps::NonPow2Conditional) && oneLevel)) {
        w = NextPow2(w);
        h = NextPow2(h);
    }
    // Done after the rounding, so a power-of-two device still gets powers of two: 512x256 becomes
    // 512x512.
    if (caps.textureCaps & TextureCaps::SquareOnly) w = h = std::max(w, h);
    // A limit of 0 in the caps is taken as no limit.
    if (caps.maxTextureWidth && w > caps.maxTextureWidth) w = caps.maxTextureWidth;
    if (caps.maxTextureHeight && h > caps.maxTextureHeight) h = caps.maxTextureHeight;
    if (IsCompressed(format)) {
        // Rounds up to whole 4x4 blocks: 6 becomes 8.
        w = (w + 3) & ~3u;
        h = (h + 3) & ~3u;
    }
    // Computed from the final size, so a request for more levels than that size has is cut down.
    const uint32_t chain = (caps.textureCaps & TextureCaps::MipMap) ? MipChainLength(w, h) : 1;
    levels = levels == 0 || levels == kDefault ? chain : std::min(levels, chain);
    width = w;
    height = h;
    return kOk;
}

// The adjusted values stay in the by-value parameters; a caller that needs the real size, format
// or level count must ask the texture.
Result CreateTexture(Device& device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool, std::unique_ptr<Texture>& out) {
    Result r = CheckTextureRequirements(device, width, height, levels, usage, format, pool);
    if (Failed(r)) return r;
    return device.CreateTexture(width, height, levels, usage, format, pool, out);
}

Result CreateTextureFromFileInMemory(Device& device, const void* data, size_t size,
                                     const TextureRequest& request, std::unique_ptr<Texture>& out,
                                     ImageInfo* info) {
    if (!data || size == 0) return kInvalidCall;
    Image image;
    ImageInfo facts;
    Result r = DecodeImage(static_cast<const uint8_t*>(data), size, image, &facts);
    if (Failed(r)) return r;

    uint32_t width = RequestedSize(request.width, image.Width());
    uint32_t height = RequestedSize(request.height, image.Height());
    // A level count of 0 or kDefault passes through and becomes the full chain in
    // CheckTextureRequirements.
    uint32_t levels = request.mipLevels == kFromFile ? uint32_t(image.levels.size()) : request.mipLevels;
    Format format = request.format == Format::Unknown ? image.format : request.format;
    r = CheckTextureRequirements(device, width, height, levels, request.usage, format, request.pool);
    if (Failed(r)) return r;

    // The file's own levels serve as they are when nothing about them has to change.
    Image levelsToLoad;
    // This uses the adjusted size: a 300x200 file on a power-of-two device fails the test and is
    // resampled. A file with fewer levels than needed is rebuilt from its level 0, and its own
    // lower levels are dropped.
    if (!request.colorKey && width == image.Width() && height == image.Height() &&
        image.levels.size() >= levels) {
        image.levels.resize(levels);
        r = ConvertImage(image, format, levelsToLoad);
    } else {
        r = BuildChain(image, width, height, levels, format, request, levelsToLoad);
    }
    if (Failed(r)) return r;

    std::unique_ptr<Texture> texture;
    if (request.pool == Pool::Default && !(request.usage & Usage::Dynamic)) {
        // Default-pool textures cannot be locked: fill a system-memory copy and let the device copy it.
        std::unique_ptr<Texture> staging;
        // The staging copy takes the same adjusted size, level count and format as the final
        // texture, so that UpdateTexture can copy level for level.
        r = device.CreateTexture(width, height, levels, 0, format, Pool::SystemMem, staging);
        if (Succeeded(r)) r = FillTexture(*staging, levelsToLoad);
        // From here r carries the first failure past the remaining steps to the check after the
        // branches.
        if (Succeeded(r))
            r = device.CreateTexture(width, height, levels, request.usage, format, request.pool, texture);
        if (Succeeded(r)) r = device.UpdateTexture(*staging, *texture);
    } else {
        r = device.CreateTexture(width, height, levels, request.usage, format, request.pool, texture);
        if (Succeeded(r)) r = FillTexture(*texture, levelsToLoad);
    }
    if (Failed(r)) return r;
    // Both outputs are written after the last step that can fail, so until then the caller keeps
    // any texture already in out.
    if (info) *info = facts;
    out = std::move(texture);
    return kOk;
}

Result GetImageInfoFromFile(const std::string& path, ImageInfo& out) {
    std::vector<uint8_t> bytes;
    Result r = ReadFileBytes(path, bytes);
    if (Failed(r)) return r;
    return GetImageInfo(bytes.data(), bytes.size(), out);
}

// Needs a texture that can be locked; for a default-pool one without Dynamic the failure of
// LockRect is returned. Level 0 supplies the format for the whole image.
Result ReadTexture(Texture& texture, Image& out) {
    SurfaceDesc desc;
    Result r = texture.GetLevelDesc(0, desc);
    if (Failed(r)) return r;
    Image image;
    image.format = desc.format;
    for (uint32_t i = 0; i < texture.GetLevelCount(); ++i) {
        if (Failed(r = texture.GetLevelDesc(i, desc))) return r;
        LockedRect locked;
        if (Failed(r = texture.LockRect(i, locked, nullptr, LockFlags::ReadOnly))) return r;
        ImageLevel& level = image.AddLevel(desc.width, desc.height);
        // Rows go from the texture's pitch to the image's own, which is also the number of bytes
        // copied per row.
        for (uint32_t y = 0; y < RowCount(image.format, level.height); ++y)
            std::memcpy(level.bytes.data() + size_t(y) * level.pitch,
                        static_cast<const uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch),
                        level.pitch);
        if (Failed(r = texture.UnlockRect(i))) return r;
    }
    out = std::move(image);
    return kOk;
}

Result SaveTextureToMemory(Texture& texture, ImageFileFormat fileFormat, std::vector<uint8_t>& out) {
    Image image;
    Result r = ReadTexture(texture, image);
    if (Failed(r)) return r;
    return EncodeImage(image, fileFormat, out);
}

// The file is encoded completely in memory first, so a failed read or encode leaves the one at
// path untouched.
Result SaveTextureToFile(Texture& texture, ImageFileFormat fileFormat, const std::string& path) {
    std::vector<uint8_t> bytes;
    Result r = SaveTextureToMemory(texture, fileFormat, bytes);
    if (Failed(r)) return r;
    return WriteFileAtomically(path, bytes);
}

}  // namespace platform::gfx
