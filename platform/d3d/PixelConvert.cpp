/*
 * Converts whole levels between the device formats and packed RGBA bytes, with no state kept
 * between calls. Both public functions first ask PlainLayout for the format's bit masks; when it
 * has some, a generic loop moves the texels through 8-bit channels. Compressed formats go block by
 * block through a 64-byte scratch of 4x4 RGBA texels, clipped when decoding and padded when
 * encoding at the level's edges. The pitch applies to the device side alone; the RGBA side has
 * width * 4 bytes per row.
 */
#include "platform/d3d/PixelConvert.h"

#include <stb_dxt.h>

#include <algorithm>
#include <cstring>

namespace platform::gfx {

namespace {

// A plain format as bit masks within a little-endian texel of `bytes` bytes.
struct Layout {
    uint32_t bytes;
    uint32_t a, r, g, b, l;  // l: luminance, copied to r, g and b
};

// False tells the callers that masks cannot describe the format, and they go on to the block path.
// A nonzero l makes the loops ignore r, g and b.
bool PlainLayout(Format f, Layout& out) {
    switch (f) {
        case Format::R8G8B8:
            out = {3, 0, 0xFF0000, 0xFF00, 0xFF, 0};
            return true;
        case Format::A8R8G8B8:
            out = {4, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, 0};
            return true;
        case Format::X8R8G8B8:
            out = {4, 0, 0xFF0000, 0xFF00, 0xFF, 0};
            return true;
        case Format::R5G6B5:
            out = {2, 0, 0xF800, 0x7E0, 0x1F, 0};
            return true;
        case Format::X1R5G5B5:
            out = {2, 0, 0x7C00, 0x3E0, 0x1F, 0};
            return true;
        case Format::A1R5G5B5:
            out = {2, 0x8000, 0x7C00, 0x3E0, 0x1F, 0};
            return true;
        case Format::A4R4G4B4:
            out = {2, 0xF000, 0xF00, 0xF0, 0xF, 0};
            return true;
        case Format::X4R4G4B4:
            out = {2, 0, 0xF00, 0xF0, 0xF, 0};
            return true;
        case Format::A8B8G8R8:
            out = {4, 0xFF000000, 0xFF, 0xFF00, 0xFF0000, 0};
            return true;
        case Format::X8B8G8R8:
            out = {4, 0, 0xFF, 0xFF00, 0xFF0000, 0};
            return true;
        case Format::A8:
            out = {1, 0xFF, 0, 0, 0, 0};
            return true;
        case Format::L8:
            out = {1, 0, 0, 0, 0, 0xFF};
            return true;
        case Format::A8L8:
            out = {2, 0xFF00, 0, 0, 0, 0xFF};
            return true;
        default:
            return false;
    }
}

// The zero test is needed because __builtin_ctz(0) is undefined.
uint32_t Shift(uint32_t mask) {
    return mask ? uint32_t(__builtin_ctz(mask)) : 0;
}

// Channel value to 8 bits and back, rounded, so that n-bit -> 8-bit -> n-bit is exact.
uint8_t Expand(uint32_t texel, uint32_t mask) {
    if (!mask) return 0;
    const uint32_t max = mask >> Shift(mask);
    // Adding half of max rounds to nearest: red 16 of 31 gives (4080 + 15) / 31 = 132, and
    // Compress takes 132 back to (4092 + 127) / 255 = 16.
    return uint8_t((((texel & mask) >> Shift(mask)) * 255 + max / 2) / max);
}

uint32_t Compress(uint8_t value, uint32_t mask) {
    if (!mask) return 0;
    const uint32_t max = mask >> Shift(mask);
    // For one-bit alpha max is 1, so the rounding acts as a threshold: 127 gives 254 / 255 = 0 and
    // 128 gives 255 / 255 = 1.
    return ((uint32_t(value) * max + 127) / 255) << Shift(mask);
}

// Joining the bytes one by one makes the result independent of the alignment of p and of the
// host's byte order.
uint32_t ReadTexel(const uint8_t* p, uint32_t bytes) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

void WriteTexel(uint8_t* p, uint32_t bytes, uint32_t v) {
    for (uint32_t i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

void DecodePlain(const Layout& f, const uint8_t* src, uint32_t pitch, uint32_t width, uint32_t height,
                 uint8_t* rgba) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = src + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x, rgba += 4) {
            const uint32_t t = ReadTexel(row + size_t(x) * f.bytes, f.bytes);
            if (f.l) {
                rgba[0] = rgba[1] = rgba[2] = Expand(t, f.l);
            } else {
                rgba[0] = Expand(t, f.r);
                rgba[1] = Expand(t, f.g);
                rgba[2] = Expand(t, f.b);
            }
            // Expand returns 0 for a missing mask, which would turn formats without alpha fully
            // transparent.
            rgba[3] = f.a ? Expand(t, f.a) : 255;
        }
    }
}

void EncodePlain(const Layout& f, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* dst,
                 uint32_t pitch) {
    // Four-byte texels need their own case, since shifting a 32-bit value by 32 is undefined.
    const uint32_t all = f.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * f.bytes)) - 1;
    // For X1R5G5B5 this is 0xFFFF & ~0x7FFF = 0x8000.
    const uint32_t unused = all & ~(f.a | f.r | f.g | f.b | f.l);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = dst + size_t(y) * pitch;
        for (uint32_t x = 0; x < width; ++x, rgba += 4) {
            uint32_t t = unused | Compress(rgba[3], f.a);
            if (f.l) {
                // The weights add up to 256, so a grey texel keeps its value: (v * 256 + 128) >> 8
                // = v.
                const uint8_t luma = uint8_t((rgba[0] * 77u + rgba[1] * 150u + rgba[2] * 29u + 128u) >> 8);
                t |= Compress(luma, f.l);
            } else {
                t |= Compress(rgba[0], f.r) | Compress(rgba[1], f.g) | Compress(rgba[2], f.b);
            }
            WriteTexel(row + size_t(x) * f.bytes, f.bytes, t);
        }
    }
}

void Color565(uint16_t c, uint8_t* rgb) {
    rgb[0] = Expand(c, 0xF800);
    rgb[1] = Expand(c, 0x7E0);
    rgb[2] = Expand(c, 0x1F);
}

uint16_t To565(const uint8_t* rgb) {
    return uint16_t(Compress(rgb[0], 0xF800) | Compress(rgb[1], 0x7E0) | Compress(rgb[2], 0x1F));
}

// Writes the 16 texels of a colour block into `out` (rgba, 4x4 row-major). DXT1 blocks whose first
// colour is not above the second have three colours and transparent black; the others always four.
void DecodeColorBlock(const uint8_t* block, bool dxt1, uint8_t out[64]) {
    const uint16_t c0 = uint16_t(block[0] | block[1] << 8), c1 = uint16_t(block[2] | block[3] << 8);
    uint8_t palette[4][4];
    Color565(c0, palette[0]);
    Color565(c1, palette[1]);
    palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
    for (int i = 0; i < 3; ++i) {
        if (!dxt1 || c0 > c1) {
            // Rounded thirds between the end points: 255 and 0 give 511 / 3 = 170 here and 256 / 3
            // = 85 below.
            palette[2][i] = uint8_t((2 * palette[0][i] + palette[1][i] + 1) / 3);
            palette[3][i] = uint8_t((palette[0][i] + 2 * palette[1][i] + 1) / 3);
        } else {
            palette[2][i] = uint8_t((palette[0][i] + palette[1][i] + 1) / 2);
            palette[3][i] = 0;
        }
    }
    if (dxt1 && c0 <= c1) palette[3][3] = 0;
    const uint32_t indices = ReadTexel(block + 4, 4);
    // Texel 0 has the lowest two bits. The copy sets alpha as well, so the alpha decoders must run
    // after this function and overwrite it.
    for (int t = 0; t < 16; ++t) std::memcpy(out + t * 4, palette[(indices >> (2 * t)) & 3], 4);
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t out[64]) {
    for (int t = 0; t < 16; ++t) {
        // Two texels share a byte, the even one in the low nibble.
        const uint8_t nibble = (block[t / 2] >> ((t & 1) * 4)) & 0xF;
        // 17 is 255 / 15, so nibble 15 becomes 255 and nibble 8 becomes 136.
        out[t * 4 + 3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t out[64]) {
    uint32_t a[8] = {block[0], block[1]};
    // The order of the two end values selects the table. A larger first value gives six steps
    // between them (255 and 0 start with 1533 / 7 = 219); otherwise there are four steps, and the
    // last two entries are exactly 0 and 255.
    if (a[0] > a[1]) {
        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1] + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1] + 2) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // Sixteen 3-bit indices take 48 bits and straddle byte borders, hence the 64-bit word; texel
    // 15 starts at bit 45.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int t = 0; t < 16; ++t) out[t * 4 + 3] = uint8_t(a[(bits >> (3 * t)) & 7]);
}

void DecodeBlock(Format f, const uint8_t* block, uint8_t out[64]) {
    switch (f) {
        case Format::DXT1:
            DecodeColorBlock(block, true, out);
            break;
        case Format::DXT2:
        case Format::DXT3:
            // The colour half follows the 8 alpha bytes and has four colours whatever the order of
            // its end points, so dxt1 is false.
            DecodeColorBlock(block + 8, false, out);
            DecodeExplicitAlpha(block, out);
            break;
        default:
            DecodeColorBlock(block + 8, false, out);
            DecodeInterpolatedAlpha(block, out);
            break;
    }
}

// A three-colour block for DXT1 with transparent texels (alpha below 128), which the block
// compressor does not make: the end points span the opaque texels, index 3 marks the holes.
void EncodePunchThroughBlock(const uint8_t in[64], uint8_t* block) {
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int t = 0; t < 16; ++t) {
        if (in[t * 4 + 3] < 128) continue;
        any = true;
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], in[t * 4 + i]);
            hi[i] = std::max(hi[i], in[t * 4 + i]);
        }
    }
    // With no opaque texel lo and hi still hold their start values, so both end points become 0.
    // Equal end points still select three colours in DecodeColorBlock, as c0 below c1 does.
    uint16_t c0 = any ? To565(lo) : 0, c1 = any ? To565(hi) : 0;
    if (c0 > c1) std::swap(c0, c1);
    uint8_t palette[3][3];
    Color565(c0, palette[0]);
    Color565(c1, palette[1]);
    // Mixed from the expanded end points just as DecodeColorBlock does it, so the distances below
    // are measured to the colours that will be decoded.
    for (int i = 0; i < 3; ++i) palette[2][i] = uint8_t((palette[0][i] + palette[1][i] + 1) / 2);
    uint32_t indices = 0;
    for (int t = 0; t < 16; ++t) {
        uint32_t index = 3;
        if (in[t * 4 + 3] >= 128) {
            int best = 1 << 30;
            for (uint32_t p = 0; p < 3; ++p) {
                int d = 0;
                for (int i = 0; i < 3; ++i)
                    d += (in[t * 4 + i] - palette[p][i]) * (in[t * 4 + i] - palette[p][i]);
                // The strict comparison keeps the lowest index on a tie. The largest distance, 3 *
                // 255 * 255 = 195075, is far below the start value.
                if (d < best) best = d, index = p;
            }
        }
        indices |= index << (2 * t);
    }
    WriteTexel(block, 2, c0);
    WriteTexel(block + 2, 2, c1);
    WriteTexel(block + 4, 4, indices);
}

void EncodeBlock(Format f, const uint8_t in[64], uint8_t* block) {
    switch (f) {
        case Format::DXT1: {
            bool holes = false;
            // A single texel below 128 switches the whole block to the three-colour kind.
            for (int t = 0; t < 16; ++t) holes |= in[t * 4 + 3] < 128;
            if (holes)
                EncodePunchThroughBlock(in, block);
            else
                stb_compress_dxt_block(block, in, 0, STB_DXT_HIGHQUAL);
            break;
        }
        case Format::DXT2:
        case Format::DXT3:
            for (int t = 0; t < 16; t += 2) {
                // Rounds to 4 bits: alpha 128 gives (1920 + 127) / 255 = 8, which decodes to 136.
                // Offset 7 is the alpha of the next texel.
                const uint32_t a0 = (in[t * 4 + 3] * 15u + 127) / 255, a1 = (in[t * 4 + 7] * 15u + 127) / 255;
                block[t / 2] = uint8_t(a0 | a1 << 4);
            }
            stb_compress_dxt_block(block + 8, in, 0, STB_DXT_HIGHQUAL);
            break;
        default:
            // With alpha set to 1 the compressor writes 16 bytes, the alpha block before the
            // colour block, which is the order DecodeBlock reads. With 0 it writes the 8 colour
            // bytes alone.
            stb_compress_dxt_block(block, in, 1, STB_DXT_HIGHQUAL);
            break;
    }
}

}  // namespace

bool DecodeToRgba(Format format, const uint8_t* src, uint32_t pitch, uint32_t width, uint32_t height,
                  uint8_t* rgba) {
    Layout layout;
    if (PlainLayout(format, layout)) {
        DecodePlain(layout, src, pitch, width, height, rgba);
        return true;
    }
    // Refused formats return before rgba is touched.
    if (!IsCompressed(format)) return false;
    const uint32_t blockBytes = BlockBytes(format);
    uint8_t texels[64];
    for (uint32_t by = 0; by < height; by += 4) {
        const uint8_t* row = src + size_t(by / 4) * pitch;
        for (uint32_t bx = 0; bx < width; bx += 4) {
            DecodeBlock(format, row + size_t(bx / 4) * blockBytes, texels);
            // Texels beyond the level are dropped: at width 6 the second block supplies columns 4
            // and 5.
            for (uint32_t y = by; y < std::min(by + 4, height); ++y)
                for (uint32_t x = bx; x < std::min(bx + 4, width); ++x)
                    std::memcpy(rgba + (size_t(y) * width + x) * 4, texels + ((y - by) * 4 + (x - bx)) * 4,
                                4);
        }
    }
    return true;
}

bool EncodeFromRgba(Format format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* dst,
                    uint32_t pitch) {
    Layout layout;
    if (PlainLayout(format, layout)) {
        EncodePlain(layout, rgba, width, height, dst, pitch);
        return true;
    }
    // A zero size would make width - 1 or height - 1 wrap in the clamp below. Plain formats accept
    // it and write nothing.
    if (!IsCompressed(format) || width == 0 || height == 0) return false;
    const uint32_t blockBytes = BlockBytes(format);
    uint8_t texels[64];
    for (uint32_t by = 0; by < height; by += 4) {
        uint8_t* row = dst + size_t(by / 4) * pitch;
        for (uint32_t bx = 0; bx < width; bx += 4) {
            // Blocks past the edge of small levels repeat the last row and column.
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x) {
                    // At width 2 the block's columns read source columns 0, 1, 1, 1.
                    const uint32_t sx = std::min(bx + x, width - 1), sy = std::min(by + y, height - 1);
                    std::memcpy(texels + (y * 4 + x) * 4, rgba + (size_t(sy) * width + sx) * 4, 4);
                }
            // A full block is written even for a 1x1 level, so dst needs room for sizes rounded up
            // to 4.
            EncodeBlock(format, texels, row + size_t(bx / 4) * blockBytes);
        }
    }
    return true;
}

}  // namespace platform::gfx
