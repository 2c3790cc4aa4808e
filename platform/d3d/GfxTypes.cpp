/*
 * Answers questions about the device layer's enumerations: names for logging, and the sizes that
 * formats, mip chains, vertex layouts and primitive counts imply. Format queries all go through
 * one table by way of Info, and most name functions go through NameFrom; both check the index, so
 * a value outside the enumeration gets a harmless answer instead of reading past an array. The
 * tables are matched to their enumerations by position alone, so an enumerator and its table entry
 * must be added at the same place. Apart from constant tables there is no shared state, and the
 * functions can be called in any order.
 */
#include "platform/d3d/GfxTypes.h"

#include <algorithm>

namespace platform::gfx {

namespace {

// A non-zero blockBytes is what marks a format as compressed. Such rows keep bits at 0, because
// their size is counted per 4x4 block and not per texel.
struct FormatInfo {
    const char* name;
    uint32_t bits;
    uint32_t blockBytes;
    bool alpha;
    bool depth;
    bool stencil;
};

// Indexed by Format.
constexpr FormatInfo kFormats[] = {
    {"Unknown", 0, 0, false, false, false},   {"R8G8B8", 24, 0, false, false, false},
    {"A8R8G8B8", 32, 0, true, false, false},  {"X8R8G8B8", 32, 0, false, false, false},
    {"R5G6B5", 16, 0, false, false, false},   {"X1R5G5B5", 16, 0, false, false, false},
    {"A1R5G5B5", 16, 0, true, false, false},  {"A4R4G4B4", 16, 0, true, false, false},
    {"X4R4G4B4", 16, 0, false, false, false}, {"A8B8G8R8", 32, 0, true, false, false},
    {"X8B8G8R8", 32, 0, false, false, false}, {"A8", 8, 0, true, false, false},
    {"L8", 8, 0, false, false, false},        {"A8L8", 16, 0, true, false, false},
    {"DXT1", 0, 8, true, false, false},       {"DXT2", 0, 16, true, false, false},
    {"DXT3", 0, 16, true, false, false},      {"DXT4", 0, 16, true, false, false},
    {"DXT5", 0, 16, true, false, false},      {"D16", 16, 0, false, true, false},
    {"D24X8", 32, 0, false, true, false},     {"D24S8", 32, 0, false, true, true},
    {"Index16", 16, 0, false, false, false},  {"Index32", 32, 0, false, false, false},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == size_t(Format::Count));

// Anything out of range, Count included, is answered with row 0, "Unknown", whose sizes are 0 and
// whose flags are false.
const FormatInfo& Info(Format f) {
    size_t i = size_t(f);
    return kFormats[i < size_t(Format::Count) ? i : 0];
}

// N is deduced from the array, so the bound follows the table when names are added.
template <size_t N>
const char* NameFrom(const char* const (&names)[N], uint32_t index) {
    return index < N ? names[index] : "?";
}

}  // namespace

const char* ResultName(Result r) {
    switch (r) {
        case kOk:
            return "Ok";
        case kFail:
            return "Fail";
        case kOutOfMemory:
            return "OutOfMemory";
        case kInvalidArgument:
            return "InvalidArgument";
        case kOutOfVideoMemory:
            return "OutOfVideoMemory";
        case kDeviceLost:
            return "DeviceLost";
        case kDeviceNotReset:
            return "DeviceNotReset";
        case kNotAvailable:
            return "NotAvailable";
        case kInvalidCall:
            return "InvalidCall";
        case kInvalidData:
            return "InvalidData";
        default:
            // Any other non-negative code still counts as success, in line with Succeeded; only
            // unlisted negative codes are unknown.
            return r >= 0 ? "Ok" : "Unknown";
    }
}

const char* FormatName(Format f) {
    return Info(f).name;
}
uint32_t FormatBitsPerPixel(Format f) {
    return Info(f).bits;
}
bool IsCompressed(Format f) {
    return Info(f).blockBytes != 0;
}
uint32_t BlockBytes(Format f) {
    return Info(f).blockBytes;
}
bool IsDepthFormat(Format f) {
    return Info(f).depth;
}
bool HasAlpha(Format f) {
    return Info(f).alpha;
}
bool HasStencil(Format f) {
    return Info(f).stencil;
}

uint32_t RowBytes(Format f, uint32_t width) {
    const FormatInfo& info = Info(f);
    // Partly covered blocks are stored whole: a DXT1 row 5 texels wide takes (5 + 3) / 4 = 2
    // blocks, or 16 bytes. The minimum of 1 means that even width 0 yields one block.
    if (info.blockBytes) return std::max<uint32_t>(1, (width + 3) / 4) * info.blockBytes;
    // Rounds bits up to whole bytes and adds no row alignment: 3 texels of R8G8B8 are 72 bits, so
    // 9 bytes. A locked surface's pitch may be larger.
    return (width * info.bits + 7) / 8;
}

// Counts rows of blocks for compressed formats, so a height of 6 gives 2. Pair it with RowBytes
// when copying; looping over texel rows would run four times too far.
uint32_t RowCount(Format f, uint32_t height) {
    return IsCompressed(f) ? std::max<uint32_t>(1, (height + 3) / 4) : height;
}

uint64_t LevelBytes(Format f, uint32_t width, uint32_t height) {
    // Widening one factor first makes the multiplication 64-bit. For 256x256 DXT5 it is 1024 bytes
    // * 64 block rows = 65536.
    return uint64_t(RowBytes(f, width)) * RowCount(f, height);
}

uint32_t MipChainLength(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    // The larger side decides, halved and rounded down until it reaches 1: 256x64 takes 8 halvings
    // and gives 9 levels, while 5x3 goes 5, 2, 1 and gives 3. A size of 0x0 still reports 1.
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

const char* PoolName(Pool p) {
    static const char* const names[] = {"Default", "Managed", "SystemMem", "Scratch"};
    return NameFrom(names, uint32_t(p));
}

uint32_t FvfStride(uint32_t fvf) {
    uint32_t size = 0;
    // The whole position field is compared, so a layout with any other position code has no known
    // stride and returns 0.
    switch (fvf & Fvf::PositionMask) {
        case Fvf::Xyz:
            size = 12;
            break;
        case Fvf::XyzRhw:
            size = 16;
            break;
        default:
            return 0;
    }
    if (fvf & Fvf::Normal) size += 12;
    if (fvf & Fvf::PSize) size += 4;
    if (fvf & Fvf::Diffuse) size += 4;
    if (fvf & Fvf::Specular) size += 4;
    // The field holds a count, not flags, and each set adds two floats. For Xyz | Normal | Tex1
    // (0x112) the total is 12 + 12 + 1 * 8 = 32 bytes.
    size += ((fvf & Fvf::TexCountMask) >> Fvf::TexCountShift) * 8;
    return size;
}

const char* PrimitiveTypeName(PrimitiveType t) {
    // The enumeration starts at 1, so the first entry fills the unused slot 0 and keeps the rest
    // aligned.
    static const char* const names[] = {
        "?", "PointList", "LineList", "LineStrip", "TriangleList", "TriangleStrip", "TriangleFan"};
    return NameFrom(names, uint32_t(t));
}

uint32_t VerticesForPrimitives(PrimitiveType t, uint32_t primitives) {
    // Has to come before the switch, since the strip and fan formulas would give 1 or 2 vertices
    // for nothing to draw.
    if (primitives == 0) return 0;
    switch (t) {
        case PrimitiveType::PointList:
            return primitives;
        case PrimitiveType::LineList:
            return primitives * 2;
        case PrimitiveType::LineStrip:
            return primitives + 1;
        case PrimitiveType::TriangleList:
            return primitives * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            // The first triangle takes three vertices and each further one adds a single vertex,
            // so 4 triangles need 6.
            return primitives + 2;
    }
    // Reached only by values that match no enumerator.
    return 0;
}

const char* RenderStateName(RenderState s) {
    static const char* const names[] = {
        "ZEnable",
        "FillMode",
        "ShadeMode",
        "ZWriteEnable",
        "AlphaTestEnable",
        "LastPixel",
        "SrcBlend",
        "DestBlend",
        "CullMode",
        "ZFunc",
        "AlphaRef",
        "AlphaFunc",
        "DitherEnable",
        "AlphaBlendEnable",
        "FogEnable",
        "SpecularEnable",
        "FogColor",
        "FogTableMode",
        "FogStart",
        "FogEnd",
        "FogDensity",
        "RangeFogEnable",
        "StencilEnable",
        "StencilFail",
        "StencilZFail",
        "StencilPass",
        "StencilFunc",
        "StencilRef",
        "StencilMask",
        "StencilWriteMask",
        "TextureFactor",
        "Wrap0",
        "Wrap1",
        "Wrap2",
        "Wrap3",
        "Wrap4",
        "Wrap5",
        "Wrap6",
        "Wrap7",
        "Clipping",
        "Lighting",
        "Ambient",
        "FogVertexMode",
        "ColorVertex",
        "LocalViewer",
        "NormalizeNormals",
        "DiffuseMaterialSource",
        "SpecularMaterialSource",
        "AmbientMaterialSource",
        "EmissiveMaterialSource",
        "ClipPlaneEnable",
        "ColorWriteEnable",
        "BlendOp",
        "SlopeScaleDepthBias",
        "DepthBias",
        "BlendFactor",
    };
    // Fails the build when a state is added without its name; the order still has to be kept by
    // hand.
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(RenderState::Count));
    return NameFrom(names, uint32_t(s));
}

const char* SamplerStateName(SamplerState s) {
    static const char* const names[] = {"AddressU",    "AddressV",     "AddressW",  "BorderColor",
                                        "MagFilter",   "MinFilter",    "MipFilter", "MipMapLodBias",
                                        "MaxMipLevel", "MaxAnisotropy"};
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(SamplerState::Count));
    return NameFrom(names, uint32_t(s));
}

const char* TextureStageStateName(TextureStageState s) {
    static const char* const names[] = {"ColorOp",   "ColorArg1", "ColorArg2",     "AlphaOp",
                                        "AlphaArg1", "AlphaArg2", "TexCoordIndex", "TextureTransformFlags"};
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(TextureStageState::Count));
    return NameFrom(names, uint32_t(s));
}

const char* TransformKindName(TransformKind k) {
    static const char* const names[] = {"World",    "View",     "Projection", "Texture0",
                                        "Texture1", "Texture2", "Texture3",   "Texture4",
                                        "Texture5", "Texture6", "Texture7"};
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(TransformKind::Count));
    return NameFrom(names, uint32_t(k));
}

const char* DeviceTypeName(DeviceType t) {
    // Slot 0 is a filler here too. DeviceType has no Count to assert against, so a new type
    // without a name would show as "?".
    static const char* const names[] = {"?", "Hal", "Reference"};
    return NameFrom(names, uint32_t(t));
}

Matrix Matrix::Identity() {
    // The braces zero all sixteen elements, which matters because the loop writes only the
    // diagonal.
    Matrix r{};
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

}  // namespace platform::gfx
