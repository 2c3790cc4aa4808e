#pragma once
// The engine's own values for the render interface: comparisons, blends, stencil and texture-stage
// operations, primitive kinds, vertex formats, and the light and material records. The device
// implementation maps them to the graphics layer; nothing outside render/ sees that layer's values.
#include <cstdint>

enum RenderCompare : int32_t {
    kCompareNever = 0,
    kCompareLess,
    kCompareEqual,
    kCompareLessEqual,
    kCompareGreater,
    kCompareNotEqual,
    kCompareGreaterEqual,
    kCompareAlways,
};

enum RenderBlend : int32_t {
    kBlendZero = 0,
    kBlendOne,
    kBlendSrcColor,
    kBlendInvSrcColor,
    kBlendSrcAlpha,
    kBlendInvSrcAlpha,
    kBlendDestAlpha,
    kBlendInvDestAlpha,
    kBlendDestColor,
    kBlendInvDestColor,
    kBlendSrcAlphaSat,
    kBlendBothSrcAlpha,
    kBlendBothInvSrcAlpha,
    kBlendFactor,
    kBlendInvFactor,
};

enum RenderStencilOp : int32_t {
    kStencilKeep = 0,
    kStencilZero,
    kStencilReplace,
    kStencilIncrSat,
    kStencilDecrSat,
    kStencilInvert,
    kStencilIncr,
    kStencilDecr,
};

enum RenderTextureOp : int32_t {
    kTexOpDisable = 0,
    kTexOpSelectArg1,
    kTexOpSelectArg2,
    kTexOpModulate,
    kTexOpModulateColorAddAlpha,
    kTexOpModulateAlphaAddColor,
    kTexOpModulate2x,
    kTexOpModulate4x,
    kTexOpAdd,
    kTexOpAddSigned,
    kTexOpAddSmooth,
    kTexOpSubtract,
    kTexOpBlendDiffuseAlpha,
    kTexOpBlendTextureAlpha,
    kTexOpBlendCurrentAlpha,
    kTexOpBlendFactorAlpha,
};

// Sources 0..4; add kTexArgComplement or kTexArgAlphaReplicate for the modified forms (5..9, 10..14).
enum RenderTextureArg : int32_t {
    kTexArgCurrent = 0,
    kTexArgTexture,
    kTexArgDiffuse,
    kTexArgSpecular,
    kTexArgTFactor,
    kTexArgComplement = 5,
    kTexArgAlphaReplicate = 10,
};

enum RenderTexCoordGen : int32_t {
    kTexGenNone = 0,
    kTexGenCameraSpaceNormal,
    kTexGenCameraSpacePosition,
    kTexGenCameraSpaceReflection,
    kTexGenSphereMap,
};

enum RenderFilter : int32_t {
    kFilterNone = 0,
    kFilterPoint,
    kFilterLinear,
    kFilterAnisotropic,
    kFilterPyramidalQuad
};
enum RenderAddress : int32_t { kAddressWrap = 0, kAddressMirror, kAddressClamp, kAddressBorder };
enum RenderFogMode : int32_t { kFogNone = 0, kFogLinear, kFogExp, kFogExp2 };
enum RenderCull : int32_t { kCullNone = 0, kCullClockwise, kCullCounterClockwise };
enum RenderFill : int32_t { kFillPoint = 0, kFillWireframe, kFillSolid };
enum RenderShade : int32_t { kShadeFlat = 0, kShadeGouraud, kShadePhong };
enum RenderMaterialSource : int32_t {
    kMaterialSourceMaterial = 0,
    kMaterialSourceColor1,
    kMaterialSourceColor2
};

enum RenderPrimitive : int32_t {
    kPrimitivePointList = 1,
    kPrimitiveLineList,
    kPrimitiveLineStrip,
    kPrimitiveTriangleList,
    kPrimitiveTriangleStrip,
    kPrimitiveTriangleFan,
};

// Primitives that n vertices (or indices) of the kind make: n, n/2, n-1, n/3, n-2, n-2; 0 for any other
// kind (and never below 0).
int32_t PrimitiveCount(int32_t kind, int32_t n);

// Vertex formats: the index fixes stride and layout of every buffer.
enum VertexFormat : int32_t {
    kVertexNone = 0,
    kVertexXyzTex = 1,        // position, u v                            20 bytes
    kVertexXyzColor = 2,      // position, ARGB colour                    16 bytes
    kVertexXyzColorTex = 3,   // position, colour, u v                    24 bytes
    kVertexXyzNormalTex = 4,  // position, normal, u v                    32 bytes
    kVertexRhwColorTex = 5,   // screen x y z rhw, colour, u v            28 bytes
    kVertexFormatCount = 6,
};
// Bytes of one vertex; 0 for kVertexNone and unknown indices.
int32_t VertexFormatStride(int32_t format);
// The graphics layer's flexible vertex format bits (0x102, 0x42, 0x142, 0x112, 0x144); 0 when unknown.
uint32_t VertexFormatFVF(int32_t format);

struct RenderColor {
    float r, g, b, a;
};

struct RenderVector {
    float x, y, z;
};

// The engine's light description: 26 32-bit values, copied as a whole.
struct LightRecord {
    int32_t type;  // 0 point, 1 spot, 2 directional
    RenderVector position;
    RenderVector direction;
    RenderColor diffuse;
    RenderColor specular;
    RenderColor ambient;
    float range;
    float falloff;
    float innerCone;
    float outerCone;
    float attenuation0;
    float attenuation1;
    float attenuation2;
};
static_assert(sizeof(LightRecord) == 26 * 4);

// The engine's material: 17 floats.
struct MaterialRecord {
    RenderColor ambient;
    RenderColor diffuse;
    RenderColor specular;
    RenderColor emissive;
    float power;
};
static_assert(sizeof(MaterialRecord) == 17 * 4);
