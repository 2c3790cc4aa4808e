/*
 * Converts between the bytes of a DDS file and an Image. Reading goes through ReadDdsInfo, which
 * validates the header and maps its pixel format to a Format, after which ReadDds checks the
 * payload length and copies the levels. WriteDds runs the other way, validating the whole image
 * before it builds the file. Both directions share the same two format tables, so a format written
 * from a table row is recognised again on reading. Output arguments are assigned only on success.
 */
#include "platform/d3d/DdsFile.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

namespace {

constexpr size_t kHeaderBytes = 128;  // magic + 124-byte description

// Description flags, pixel-format flags and capability bits of the file format.
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8,
                   kFlagPixelFormat = 0x1000, kFlagMipMapCount = 0x20000, kFlagLinearSize = 0x80000,
                   kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40,
                   kPfLuminance = 0x20000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

// Packs the first character into the lowest byte, matching what Read32 gets from the file: DXT1
// becomes 0x31545844. The casts through uint8_t prevent sign extension of a negative char.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// Describes one uncompressed format as the header states it. FormatOf searches these rows and
// WriteDds copies them out, so a new row extends both.
struct PixelLayout {
    Format format;
    uint32_t flags;  // kPfRgb, kPfLuminance or kPfAlpha, plus kPfAlphaPixels when there is an alpha mask
    uint32_t bits, r, g, b, a;
};

constexpr PixelLayout kLayouts[] = {
    {Format::A8R8G8B8, kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {Format::X8R8G8B8, kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {Format::A8B8G8R8, kPfRgb | kPfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {Format::X8B8G8R8, kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {Format::R8G8B8, kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {Format::R5G6B5, kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0},
    {Format::A1R5G5B5, kPfRgb | kPfAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {Format::X1R5G5B5, kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {Format::A4R4G4B4, kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {Format::X4R4G4B4, kPfRgb, 16, 0xF00, 0xF0, 0xF, 0},
    {Format::L8, kPfLuminance, 8, 0xFF, 0, 0, 0},
    {Format::A8L8, kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00},
    {Format::A8, kPfAlpha, 8, 0, 0, 0, 0xFF},
};

struct FourCCFormat {
    Format format;
    uint32_t code;
};
constexpr FourCCFormat kFourCCs[] = {
    {Format::DXT1, FourCC('D', 'X', 'T', '1')}, {Format::DXT2, FourCC('D', 'X', 'T', '2')},
    {Format::DXT3, FourCC('D', 'X', 'T', '3')}, {Format::DXT4, FourCC('D', 'X', 'T', '4')},
    {Format::DXT5, FourCC('D', 'X', 'T', '5')},
};

// Assembles the value byte by byte, so neither the alignment of the pointer nor the host's byte
// order matters.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Overwrites in place and does not grow the vector: at + 4 must not exceed its size.
void Write32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Expects the start of the 32-byte pixel format block: flags at 4, code at 8, bit count at 12,
// then the four masks from 16.
Format FormatOf(const uint8_t* pf) {
    const uint32_t flags = Read32(pf + 4);
    // A four-character code decides alone; bit count and masks are then ignored.
    if (flags & kPfFourCC) {
        const uint32_t code = Read32(pf + 8);
        for (const FourCCFormat& f : kFourCCs)
            if (f.code == code) return f.format;
        return Format::Unknown;
    }
    const uint32_t bits = Read32(pf + 12), r = Read32(pf + 16), g = Read32(pf + 20), b = Read32(pf + 24);
    const uint32_t kind = flags & (kPfRgb | kPfLuminance | kPfAlpha);
    // The alpha mask counts only if the flags announce alpha, so a leftover mask does not stop an
    // X8R8G8B8 file from matching.
    const uint32_t a = (flags & (kPfAlphaPixels | kPfAlpha)) ? Read32(pf + 28) : 0;
    for (const PixelLayout& l : kLayouts) {
        const uint32_t lkind = l.flags & (kPfRgb | kPfLuminance | kPfAlpha);
        // Only masks that matter for the kind are compared. Luminance looks at red alone, so a
        // file repeating 0xFF in all three colour masks still matches L8; alpha-only files skip
        // colour masks altogether.
        if (lkind == kind && l.bits == bits && l.a == a &&
            (kind == kPfAlpha || (l.r == r && (kind == kPfLuminance || (l.g == g && l.b == b)))))
            return l.format;
    }
    return Format::Unknown;
}

}  // namespace

bool IsDdsFile(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

Result ReadDdsInfo(const uint8_t* data, size_t size, ImageInfo& out) {
    // The length test comes first because all the fixed offsets read below lie within these 128
    // bytes.
    if (!data || size < kHeaderBytes || !IsDdsFile(data, size)) return kInvalidData;
    const uint8_t* h = data + 4;
    if (Read32(h) != 124) return kInvalidData;
    const uint32_t flags = Read32(h + 4), height = Read32(h + 8), width = Read32(h + 12),
                   depth = Read32(h + 20);
    const uint32_t mipCount = Read32(h + 24), caps = Read32(h + 104), caps2 = Read32(h + 108);
    // The product is taken in 64 bits so that large sides cannot wrap below the pixel limit.
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        uint64_t(width) * height > kMaxImagePixels)
        return kInvalidData;
    const Format format = FormatOf(h + 72);
    if (format == Format::Unknown) return kInvalidData;

    ImageInfo info;
    info.width = width;
    info.height = height;
    info.format = format;
    info.fileFormat = ImageFileFormat::Dds;
    info.resourceType = ResourceType::Texture;
    // The cube map bit wins over the volume bits. A depth field of 1 without the volume bit is
    // still a plain 2D texture.
    if (caps2 & kCaps2CubeMap) {
        info.resourceType = ResourceType::CubeTexture;
    } else if ((caps2 & kCaps2Volume) || ((flags & kFlagDepth) && depth > 1)) {
        info.resourceType = ResourceType::VolumeTexture;
        info.depth = std::max<uint32_t>(depth, 1);
    }
    const bool hasMips = (flags & kFlagMipMapCount) || (caps & kCapsMipMap);
    // The count is trusted only within the possible chain: 0 becomes 1, and 20 for a 256x256 image
    // becomes 9.
    info.mipLevels = hasMips ? std::clamp<uint32_t>(mipCount, 1, MipChainLength(width, height)) : 1;
    out = info;
    return kOk;
}

Result ReadDds(const uint8_t* data, size_t size, Image& out) {
    ImageInfo info;
    Result r = ReadDdsInfo(data, size, info);
    if (Failed(r)) return r;
    // Cube maps pass: their first face with its mip chain comes first in the file, so it reads
    // like a 2D texture.
    if (info.resourceType == ResourceType::VolumeTexture) return kInvalidData;

    // The levels must all be present before anything is allocated.
    uint64_t needed = 0;
    for (uint32_t i = 0; i < info.mipLevels; ++i)
        needed += LevelBytes(info.format, std::max<uint32_t>(1, info.width >> i),
                             std::max<uint32_t>(1, info.height >> i));
    // ReadDdsInfo has ensured size is at least the header, so this cannot wrap. An 8x8 DXT1 chain
    // of 4 levels needs 32 + 8 + 8 + 8 = 56 bytes; surplus bytes, such as further cube faces, are
    // ignored.
    if (needed > size - kHeaderBytes) return kInvalidData;

    Image image;
    image.format = info.format;
    const uint8_t* p = data + kHeaderBytes;
    for (uint32_t i = 0; i < info.mipLevels; ++i) {
        ImageLevel& level =
            image.AddLevel(std::max<uint32_t>(1, info.width >> i), std::max<uint32_t>(1, info.height >> i));
        // The length comes from the level's own buffer, so AddLevel must size it exactly as
        // LevelBytes counted above, or the copy would leave the range just checked.
        std::memcpy(level.bytes.data(), p, level.bytes.size());
        p += level.bytes.size();
    }
    out = std::move(image);
    return kOk;
}

Result WriteDds(const Image& image, std::vector<uint8_t>& out) {
    const Format f = image.format;
    const PixelLayout* layout = nullptr;
    for (const PixelLayout& l : kLayouts)
        if (l.format == f) layout = &l;
    uint32_t fourCC = 0;
    for (const FourCCFormat& c : kFourCCs)
        if (c.format == f) fourCC = c.code;
    // A format found in neither table cannot be expressed in the header; past this point exactly
    // one of the two descriptions is used.
    if (image.levels.empty() || (!layout && !fourCC)) return kInvalidCall;
    const uint32_t width = image.Width(), height = image.Height();
    const uint32_t levels = uint32_t(image.levels.size());
    if (width == 0 || height == 0 || levels > MipChainLength(width, height)) return kInvalidCall;

    uint64_t total = kHeaderBytes;
    for (uint32_t i = 0; i < levels; ++i) {
        const ImageLevel& l = image.levels[i];
        // Readers derive level sizes by halving, so each level must match that exactly. The pitch
        // may exceed the row, but the buffer has to hold the full pitch for every row.
        if (l.width != std::max<uint32_t>(1, width >> i) || l.height != std::max<uint32_t>(1, height >> i) ||
            l.pitch < RowBytes(f, l.width) || uint64_t(l.pitch) * RowCount(f, l.height) > l.bytes.size())
            return kInvalidCall;
        total += LevelBytes(f, l.width, l.height);
    }

    std::vector<uint8_t> file(size_t(total), 0);
    std::memcpy(file.data(), "DDS ", 4);
    // Offsets below count from after the magic, as in ReadDdsInfo; fields not written keep the
    // zeros of the fresh vector.
    const size_t h = 4;
    const bool compressed = fourCC != 0;
    uint32_t flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    flags |= compressed ? kFlagLinearSize : kFlagPitch;
    if (levels > 1) flags |= kFlagMipMapCount;
    Write32(file, h, 124);
    Write32(file, h + 4, flags);
    Write32(file, h + 8, height);
    Write32(file, h + 12, width);
    // Compressed files give the byte size of the top level here, others its row length: 5000 for
    // 100x100 DXT1, 400 for A8R8G8B8 of width 100.
    Write32(file, h + 16, compressed ? uint32_t(LevelBytes(f, width, height)) : RowBytes(f, width));
    Write32(file, h + 24, levels);
    Write32(file, h + 72, 32);
    if (compressed) {
        Write32(file, h + 76, kPfFourCC);
        Write32(file, h + 80, fourCC);
    } else {
        Write32(file, h + 76, layout->flags);
        Write32(file, h + 84, layout->bits);
        Write32(file, h + 88, layout->r);
        Write32(file, h + 92, layout->g);
        Write32(file, h + 96, layout->b);
        Write32(file, h + 100, layout->a);
    }
    // The mipmap bits are set only for a real chain, in step with the flag above, since
    // ReadDdsInfo accepts either as a sign of one.
    Write32(file, h + 104, kCapsTexture | (levels > 1 ? kCapsComplex | kCapsMipMap : 0));

    size_t at = kHeaderBytes;
    for (const ImageLevel& l : image.levels) {
        const uint32_t row = RowBytes(f, l.width);
        // Copying row by row drops pitch padding: a 15-byte row with a pitch of 16 takes 15 bytes
        // in the file, which is the tight size added to the total.
        for (uint32_t y = 0; y < RowCount(f, l.height); ++y, at += row)
            std::memcpy(file.data() + at, l.bytes.data() + size_t(y) * l.pitch, row);
    }
    out = std::move(file);
    return kOk;
}

}  // namespace platform::gfx
