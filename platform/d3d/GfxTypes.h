#pragma once
// Enumerations and records of the graphics device layer: the fixed-function device model the renderer
// was written against (formats, states, transforms, lights, capabilities, presentation), in our own names.
// Numeric values follow that device model's published numbering where callers or logs depend on them
// (state values, vertex format bits, result codes); state identifiers are our own dense indices.
#include <cstdint>

namespace platform::gfx {

// 0 is success; failures are negative 32-bit codes, reported to the log by name and number.
using Result = int32_t;
constexpr Result kOk = 0;
constexpr Result kFail = int32_t(0x80004005);
constexpr Result kOutOfMemory = int32_t(0x8007000E);
constexpr Result kInvalidArgument = int32_t(0x80070057);
constexpr Result kOutOfVideoMemory = int32_t(0x8876017C);
constexpr Result kDeviceLost = int32_t(0x88760868);
constexpr Result kDeviceNotReset = int32_t(0x88760869);
constexpr Result kNotAvailable = int32_t(0x8876086A);
constexpr Result kInvalidCall = int32_t(0x8876086C);
constexpr Result kInvalidData = int32_t(0x88760B59);  // an image file that cannot be decoded
inline bool Succeeded(Result r) {
    return r >= 0;
}
inline bool Failed(Result r) {
    return r < 0;
}
// Short name of a result ("Ok", "DeviceLost", ...); "0x%08X" text for unknown codes is the caller's.
const char* ResultName(Result r);

// Channel order is from the most significant bit down, as the bits sit in a little-endian texel.
enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    X4R4G4B4,
    A8B8G8R8,
    X8B8G8R8,
    A8,
    L8,
    A8L8,
    DXT1,
    DXT2,
    DXT3,
    DXT4,
    DXT5,
    D16,
    D24X8,
    D24S8,
    Index16,
    Index32,
    Count
};
const char* FormatName(Format f);
uint32_t FormatBitsPerPixel(Format f);  // 0 for the block-compressed and unknown formats
bool IsCompressed(Format f);            // DXT1..DXT5: 4x4 blocks
uint32_t BlockBytes(Format f);          // 8 for DXT1, 16 for DXT2..5, 0 otherwise
bool IsDepthFormat(Format f);
bool HasAlpha(Format f);
bool HasStencil(Format f);
// Bytes of one row of texels (of 4x4 blocks for the compressed formats), and of a whole level.
uint32_t RowBytes(Format f, uint32_t width);
uint32_t RowCount(Format f, uint32_t height);  // rows of blocks for compressed formats
uint64_t LevelBytes(Format f, uint32_t width, uint32_t height);
// Levels of a full mip chain down to 1x1.
uint32_t MipChainLength(uint32_t width, uint32_t height);

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };
const char* PoolName(Pool p);

namespace Usage {
enum : uint32_t {
    RenderTarget = 0x1,
    DepthStencil = 0x2,
    WriteOnly = 0x8,
    SoftwareProcessing = 0x10,
    Dynamic = 0x200,
};
}

namespace LockFlags {
enum : uint32_t {
    ReadOnly = 0x10,
    NoSysLock = 0x800,
    NoOverwrite = 0x1000,
    Discard = 0x2000,
    // Not the device model's: the caller writes every byte of the range before it unlocks, so a buffer's
    // first lock need not clear what the range held. Allowed on any buffer, ignored with ReadOnly.
    WritesAll = 0x40000000,
};
}

enum class ResourceType : uint32_t {
    Surface = 1,
    Volume = 2,
    Texture = 3,
    VolumeTexture = 4,
    CubeTexture = 5,
    VertexBuffer = 6,
    IndexBuffer = 7
};

enum class MultiSample : uint32_t { None = 0, NonMaskable = 1 };  // counted sample types are not offered

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    uint32_t usage = 0;
    Pool pool = Pool::Managed;
    MultiSample multiSample = MultiSample::None;
    uint32_t multiSampleQuality = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct VertexBufferDesc {
    uint32_t usage = 0;
    Pool pool = Pool::Managed;
    uint32_t size = 0;
    uint32_t fvf = 0;
};

struct IndexBufferDesc {
    Format format = Format::Index16;
    uint32_t usage = 0;
    Pool pool = Pool::Managed;
    uint32_t size = 0;
};

namespace Fvf {
enum : uint32_t {
    Xyz = 0x002,
    XyzRhw = 0x004,
    PositionMask = 0x00E,
    Normal = 0x010,
    PSize = 0x020,
    Diffuse = 0x040,
    Specular = 0x080,
    TexCountMask = 0xF00,
    TexCountShift = 8,
    Tex1 = 0x100,
    Tex2 = 0x200,
};
}
// Bytes of one vertex of the format (2 floats per texture set); 0 for a format without a position.
uint32_t FvfStride(uint32_t fvf);

enum class PrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};
const char* PrimitiveTypeName(PrimitiveType t);
// Vertices (or indices) that `primitives` primitives of the type use; 0 for an unknown type.
uint32_t VerticesForPrimitives(PrimitiveType t, uint32_t primitives);

// Our own dense identifiers; the values each one takes follow the value enumerations below.
enum class RenderState : uint32_t {
    ZEnable,
    FillMode,
    ShadeMode,
    ZWriteEnable,
    AlphaTestEnable,
    LastPixel,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    DitherEnable,
    AlphaBlendEnable,
    FogEnable,
    SpecularEnable,
    FogColor,
    FogTableMode,
    FogStart,    // float bits
    FogEnd,      // float bits
    FogDensity,  // float bits
    RangeFogEnable,
    StencilEnable,
    StencilFail,
    StencilZFail,
    StencilPass,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    TextureFactor,
    Wrap0,
    Wrap1,
    Wrap2,
    Wrap3,
    Wrap4,
    Wrap5,
    Wrap6,
    Wrap7,
    Clipping,
    Lighting,
    Ambient,
    FogVertexMode,
    ColorVertex,
    LocalViewer,
    NormalizeNormals,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    ClipPlaneEnable,
    ColorWriteEnable,
    BlendOp,
    SlopeScaleDepthBias,  // float bits
    DepthBias,            // float bits
    BlendFactor,
    Count
};
const char* RenderStateName(RenderState s);

namespace Compare {
enum : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
}
namespace Blend {
enum : uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BothSrcAlpha,
    BothInvSrcAlpha,
    BlendFactor,
    InvBlendFactor
};
}
namespace BlendOp {
enum : uint32_t { Add = 1, Subtract, RevSubtract, Min, Max };
}
namespace StencilOp {
enum : uint32_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
}
namespace FillMode {
enum : uint32_t { Point = 1, Wireframe, Solid };
}
namespace ShadeMode {
enum : uint32_t { Flat = 1, Gouraud, Phong };
}
namespace Cull {
enum : uint32_t { None = 1, Clockwise, CounterClockwise };
}
namespace ZBuffer {
enum : uint32_t { Off = 0, On = 1, WBuffer = 2 };
}
namespace FogMode {
enum : uint32_t { None = 0, Exp, Exp2, Linear };
}
namespace MaterialSource {
enum : uint32_t { Material = 0, Color1, Color2 };
}
namespace ColorWrite {
enum : uint32_t { Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15 };
}

enum class SamplerState : uint32_t {
    AddressU,
    AddressV,
    AddressW,
    BorderColor,
    MagFilter,
    MinFilter,
    MipFilter,
    MipMapLodBias,  // float bits
    MaxMipLevel,
    MaxAnisotropy,
    Count
};
const char* SamplerStateName(SamplerState s);

namespace Address {
enum : uint32_t { Wrap = 1, Mirror, Clamp, Border, MirrorOnce };
}
namespace Filter {
enum : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3, PyramidalQuad = 6, GaussianQuad = 7 };
}

enum class TextureStageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    TextureTransformFlags,
    Count
};
const char* TextureStageStateName(TextureStageState s);

namespace TextureOp {
enum : uint32_t {
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendTextureAlphaPm,
    BlendCurrentAlpha,
    PreModulate,
    ModulateAlphaAddColor,
    ModulateColorAddAlpha,
    ModulateInvAlphaAddColor,
    ModulateInvColorAddAlpha,
};
}
// Arguments: one source, optionally with the modifier bits.
namespace TextureArg {
enum : uint32_t {
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    TFactor = 3,
    Specular = 4,
    SelectMask = 0xF,
    Complement = 0x10,
    AlphaReplicate = 0x20,
};
}
// Coordinate index: the set number in the low bits combined with one generation mode.
namespace TexCoordGen {
enum : uint32_t {
    PassThru = 0,
    CameraSpaceNormal = 0x10000,
    CameraSpacePosition = 0x20000,
    CameraSpaceReflectionVector = 0x30000,
    SphereMap = 0x40000,
};
}
namespace TextureTransform {
enum : uint32_t { Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256 };
}

constexpr uint32_t kMaxTextureStages = 8;  // also the number of samplers
constexpr uint32_t kMaxStreams = 1;        // the renderer draws from stream 0 only

enum class TransformKind : uint32_t {
    World,
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
    Texture4,
    Texture5,
    Texture6,
    Texture7,
    Count
};
const char* TransformKindName(TransformKind k);

// Row-vector convention: a point p transforms as p * M, translation in m[3][0..2].
struct Matrix {
    float m[4][4];
    static Matrix Identity();
};

struct Color4 {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType type = LightType::Directional;
    Color4 diffuse;
    Color4 specular;
    Color4 ambient;
    Vector3 position;
    Vector3 direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;  // inner cone angle
    float phi = 0;    // outer cone angle
};

struct Material {
    Color4 diffuse;
    Color4 ambient;
    Color4 specular;
    Color4 emissive;
    float power = 0;
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

namespace ClearFlags {
enum : uint32_t { Target = 1, ZBuffer = 2, Stencil = 4 };
}

enum class DeviceType : uint32_t { Hal = 1, Reference = 2 };
const char* DeviceTypeName(DeviceType t);

namespace CreateFlags {
enum : uint32_t {
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40,
    MixedVertexProcessing = 0x80,
};
}

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };

namespace PresentInterval {
enum : uint32_t { Default = 0, One = 1, Immediate = 0x80000000u };
}

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

// What the caller asks of the back buffer. Windowed sizes of 0 take the window's client size; the
// device writes the sizes, format and count it actually used back into the record.
struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 0;
    MultiSample multiSampleType = MultiSample::None;
    uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    void* deviceWindow = nullptr;  // the platform window's opaque handle
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = PresentInterval::Default;
};

namespace RasterCaps {
enum : uint32_t {
    FogVertex = 0x80,
    FogTable = 0x100,
    MipMapLodBias = 0x2000,
    FogRange = 0x10000,
    Anisotropy = 0x20000,
    WFog = 0x100000,
    ZFog = 0x200000,
};
}
namespace TextureCaps {
enum : uint32_t {
    Perspective = 0x1,
    Pow2 = 0x2,
    Alpha = 0x4,
    SquareOnly = 0x20,
    NonPow2Conditional = 0x100,
    Projected = 0x400,
    MipMap = 0x4000,
};
}
namespace FilterCaps {
enum : uint32_t {
    MinPoint = 0x100,
    MinLinear = 0x200,
    MinAnisotropic = 0x400,
    MipPoint = 0x10000,
    MipLinear = 0x20000,
    MagPoint = 0x1000000,
    MagLinear = 0x2000000,
    MagAnisotropic = 0x4000000,
};
}
// Comparison and blend capabilities carry one bit per value: bit (value - 1).
constexpr uint32_t CapBit(uint32_t value) {
    return 1u << (value - 1);
}

struct Caps {
    DeviceType deviceType = DeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t rasterCaps = 0;
    uint32_t zCmpCaps = 0;
    uint32_t srcBlendCaps = 0;
    uint32_t destBlendCaps = 0;
    uint32_t alphaCmpCaps = 0;
    uint32_t textureCaps = 0;
    uint32_t textureFilterCaps = 0;
    uint32_t textureAddressCaps = 0;
    uint32_t stencilCaps = 0;
    uint32_t textureOpCaps = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxTextureAspectRatio = 0;
    uint32_t maxAnisotropy = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxUserClipPlanes = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxVertexIndex = 0;
    uint32_t maxStreams = 0;
    uint32_t maxStreamStride = 0;
};

}  // namespace platform::gfx
