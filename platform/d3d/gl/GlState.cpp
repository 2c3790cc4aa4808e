/*
 * Turns Direct3D-style render and texture stage settings into fixed-function OpenGL values, and
 * passes state to GL when it differs from what GL was last given. The free functions only
 * translate; TranslateStage builds the combiner setup in the form that GlCache::Combiner compares
 * field by field. GlCache setters check a request against m_shadow, record it and then call GL, so
 * state that changes behind the cache has to be dropped with the matching Forget method. Texture
 * environment setters select their unit first, and array pointers depend on the array buffer bound
 * before them.
 */
#include "platform/d3d/gl/GlState.h"

#include <cstring>

#include "platform/d3d/gl/GlDevice.h"

namespace platform::gfx::gl {

// GL uses the same enumerants for the depth, alpha and stencil tests, so the result suits
// DepthFunc, AlphaFunc and StencilFunc. A value outside the listed ones lets everything pass.
GLenum CompareFunc(uint32_t compare) {
    switch (compare) {
        case Compare::Never:
            return GL_NEVER;
        case Compare::Less:
            return GL_LESS;
        case Compare::Equal:
            return GL_EQUAL;
        case Compare::LessEqual:
            return GL_LEQUAL;
        case Compare::Greater:
            return GL_GREATER;
        case Compare::NotEqual:
            return GL_NOTEQUAL;
        case Compare::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// The source flag tells which side of the blend is asked for. It matters for the two "both"
// factors, where the caller passes the same value for each side, and for an unlisted value, which
// gives ONE and ZERO so that the new pixel simply replaces the old one.
GLenum BlendFactor(uint32_t blend, bool source) {
    switch (blend) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        // The "both" factors set the destination from the source: (a, 1 - a) or (1 - a, a).
        case Blend::BothSrcAlpha:
            return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
        case Blend::BothInvSrcAlpha:
            return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        // The constant is the colour given to GlCache::BlendColor, so these two factors depend on
        // that call as well.
        case Blend::BlendFactor:
            return GL_CONSTANT_COLOR;
        case Blend::InvBlendFactor:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        default:
            return source ? GL_ONE : GL_ZERO;
    }
}

// GL ignores the blend factors for MIN and MAX. Unlisted values add, which is also GL's initial
// equation.
GLenum BlendEquation(uint32_t op) {
    switch (op) {
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

GLenum StencilOperation(uint32_t op) {
    switch (op) {
        case StencilOp::Zero:
            return GL_ZERO;
        case StencilOp::Replace:
            return GL_REPLACE;
        // The names cross over here: GL_INCR clamps, so it is the saturating form, while plain
        // Incr needs GL_INCR_WRAP. In an 8-bit stencil buffer, 255 stays 255 with the first and
        // becomes 0 with the second.
        case StencilOp::IncrSat:
            return GL_INCR;
        case StencilOp::DecrSat:
            return GL_DECR;
        case StencilOp::Invert:
            return GL_INVERT;
        case StencilOp::Incr:
            return GL_INCR_WRAP;
        case StencilOp::Decr:
            return GL_DECR_WRAP;
        default:
            return GL_KEEP;
    }
}

GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
        // Unlisted types are drawn as separate triangles, three vertices each.
        default:
            return GL_TRIANGLES;
    }
}

GLenum AddressMode(uint32_t address, bool mirrorOnce) {
    switch (address) {
        case Address::Mirror:
            return GL_MIRRORED_REPEAT;
        case Address::Clamp:
            return GL_CLAMP_TO_EDGE;
        case Address::Border:
            return GL_CLAMP_TO_BORDER;
        case Address::MirrorOnce:
            // Without the extension the mirrored half is lost: a coordinate of -0.25 samples at
            // 0.25 when mirrored once, but at the edge when clamped. Coordinates from 0 up give
            // the same result either way.
            return mirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE_EXT : GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

// Reorders packed ARGB into the RGBA floats GL takes, each in 0 to 1. For example 0x80FF4000 gives
// 1.0, about 0.251, 0.0 and about 0.502.
void ColorToFloats(uint32_t argb, GLfloat out[4]) {
    out[0] = GLfloat((argb >> 16) & 0xFF) / 255.0f;
    out[1] = GLfloat((argb >> 8) & 0xFF) / 255.0f;
    out[2] = GLfloat(argb & 0xFF) / 255.0f;
    // The shift leaves just the top eight bits of the unsigned value, so no mask is needed.
    out[3] = GLfloat(argb >> 24) / 255.0f;
}

namespace {

// One combiner input as GL wants it: the source register and the operand that picks its colour or
// alpha, plain or complemented.
struct Source {
    GLenum source;
    GLenum operand;
};

// One argument of a stage: where it comes from and which part (colour, alpha, complemented) it gives.
Source Argument(uint32_t arg, bool alpha, bool wantAlpha = false) {
    GLenum source;
    // The mask strips the Complement and AlphaReplicate modifiers, which are handled through the
    // operand below.
    switch (arg & TextureArg::SelectMask) {
        case TextureArg::Diffuse:
            source = GL_PRIMARY_COLOR;
            break;
        case TextureArg::Texture:
            source = GL_TEXTURE;
            break;
        case TextureArg::TFactor:
            source = GL_CONSTANT;
            break;
        // The combiners cannot see the specular colour; it is added after the stages instead.
        case TextureArg::Specular:
            source = GL_PRIMARY_COLOR;
            break;
        default:
            // On unit 0 GL defines PREVIOUS as the primary colour, so the first stage starts from
            // the diffuse colour without a special case.
            source = GL_PREVIOUS;
            break;
    }
    const bool complement = (arg & TextureArg::Complement) != 0;
    // Alpha is taken for the alpha half, when the operation itself wants an argument's alpha
    // (wantAlpha), or when the argument asks for its alpha to be replicated into the colour
    // channels.
    const bool useAlpha = alpha || wantAlpha || (arg & TextureArg::AlphaReplicate) != 0;
    GLenum operand;
    if (useAlpha)
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    // A complemented texture argument in the colour half gives {GL_TEXTURE,
    // GL_ONE_MINUS_SRC_COLOR}; with AlphaReplicate added, the operand becomes
    // GL_ONE_MINUS_SRC_ALPHA.
    return {source, operand};
}

// Swaps an operand with its one-minus partner, so an argument that was already complemented
// becomes plain again. The default case takes GL_ONE_MINUS_SRC_ALPHA, the one remaining operand
// that Argument can produce.
Source Complemented(Source s) {
    switch (s.operand) {
        case GL_SRC_COLOR:
            s.operand = GL_ONE_MINUS_SRC_COLOR;
            break;
        case GL_ONE_MINUS_SRC_COLOR:
            s.operand = GL_SRC_COLOR;
            break;
        case GL_SRC_ALPHA:
            s.operand = GL_ONE_MINUS_SRC_ALPHA;
            break;
        default:
            s.operand = GL_SRC_ALPHA;
            break;
    }
    return s;
}

// An argument counts only if the operation uses it: SelectArg1 with a texture in arg2 does not
// read the texture. The two texture-alpha blends read it whatever their arguments are, because it
// supplies their weight.
bool ReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2) {
    const bool first = (arg1 & TextureArg::SelectMask) == TextureArg::Texture && op != TextureOp::SelectArg2;
    const bool second = (arg2 & TextureArg::SelectMask) == TextureArg::Texture && op != TextureOp::SelectArg1;
    return first || second || op == TextureOp::BlendTextureAlpha || op == TextureOp::BlendTextureAlphaPm;
}

// Fills every slot, with fixed values for the inputs a mode does not use. Equal stages thus give
// equal setups, and GlCache::Combiner does not see a difference in slots that have no effect.
void Set(CombinerHalf& half, GLenum mode, Source a, Source b = {GL_PREVIOUS, GL_SRC_COLOR},
         Source c = {GL_CONSTANT, GL_SRC_ALPHA}, GLfloat scale = 1.0f) {
    half.mode = mode;
    half.source[0] = a.source;
    half.operand[0] = a.operand;
    half.source[1] = b.source;
    half.operand[1] = b.operand;
    half.source[2] = c.source;
    half.operand[2] = c.operand;
    half.scale = scale;
}

// One half of a stage; the alpha half reads alpha operands only.
void Translate(CombinerHalf& half, uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha, bool combine3) {
    // For the alpha half both arguments already carry alpha operands here. Several operations
    // below ask for arg1 a second time with wantAlpha, to get its alpha next to its colour.
    const Source a1 = Argument(arg1, alpha), a2 = Argument(arg2, alpha);
    const GLenum alphaOperand = GL_SRC_ALPHA;
    const GLenum multiplyAdd = GL_MODULATE_ADD_ATI;
    switch (op) {
        case TextureOp::SelectArg1:
            Set(half, GL_REPLACE, a1);
            break;
        case TextureOp::SelectArg2:
            Set(half, GL_REPLACE, a2);
            break;
        case TextureOp::Modulate:
            Set(half, GL_MODULATE, a1, a2);
            break;
        case TextureOp::Modulate2x:
            // GL applies the scale after combining and then clamps to 0..1: 0.5 * 0.75 * 2 gives
            // 0.75, while 0.75 * 0.75 * 2 ends at 1.
            Set(half, GL_MODULATE, a1, a2, {GL_CONSTANT, alphaOperand}, 2.0f);
            break;
        case TextureOp::Modulate4x:
            Set(half, GL_MODULATE, a1, a2, {GL_CONSTANT, alphaOperand}, 4.0f);
            break;
        case TextureOp::Add:
            Set(half, GL_ADD, a1, a2);
            break;
        case TextureOp::AddSigned:
            // ADD_SIGNED computes s0 + s1 - 0.5, so an input of 0.5 leaves the other unchanged.
            // The 2x form doubles the result after the offset: 0.5 + 0.625 - 0.5 gives 1.25,
            // clamped to 1.
            Set(half, GL_ADD_SIGNED, a1, a2);
            break;
        case TextureOp::AddSigned2x:
            Set(half, GL_ADD_SIGNED, a1, a2, {GL_CONSTANT, alphaOperand}, 2.0f);
            break;
        case TextureOp::Subtract:
            // Order matters: this is a1 - a2, and GL clamps negative results to 0.
            Set(half, GL_SUBTRACT, a1, a2);
            break;
        // GL's INTERPOLATE is s0 * s2 + s1 * (1 - s2).
        case TextureOp::BlendDiffuseAlpha:
            // The weight is the alpha of the third source. With a diffuse alpha of 0.25, the
            // result is a quarter of a1 and three quarters of a2; the next three cases change only
            // where the weight comes from.
            Set(half, GL_INTERPOLATE, a1, a2, {GL_PRIMARY_COLOR, alphaOperand});
            break;
        case TextureOp::BlendTextureAlpha:
            Set(half, GL_INTERPOLATE, a1, a2, {GL_TEXTURE, alphaOperand});
            break;
        case TextureOp::BlendFactorAlpha:
            // GL_CONSTANT is the unit's environment colour, set by GlCache::TexEnvColor, and it is
            // the same register that the TFactor argument reads.
            Set(half, GL_INTERPOLATE, a1, a2, {GL_CONSTANT, alphaOperand});
            break;
        case TextureOp::BlendCurrentAlpha:
            Set(half, GL_INTERPOLATE, a1, a2, {GL_PREVIOUS, alphaOperand});
            break;
        // MODULATE_ADD is s0 * s2 + s1. a1 + a2 - a1 * a2 = a2 * (1 - a1) + a1.
        case TextureOp::AddSmooth:
            // With a1 and a2 both 0.5 this gives 0.5 * 0.5 + 0.5 = 0.75, where a plain add would
            // already reach 1.
            Set(half, multiplyAdd, a2, a1, Complemented(a1));
            break;
        // a1 + a2 * (1 - texture alpha).
        case TextureOp::BlendTextureAlphaPm:
            // With a1 = 0.2, a2 = 0.8 and a texture alpha of 0.75, the result is 0.8 * 0.25 + 0.2
            // = 0.4. Here a1 is not weighted, as its colour is expected to be multiplied by alpha
            // already.
            Set(half, multiplyAdd, a2, a1, {GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA});
            break;
        // a1.rgb + a1.a * a2.rgb
        case TextureOp::ModulateAlphaAddColor:
            // The product takes slots 0 and 2 and the added term is slot 1, so a1 appears twice:
            // as alpha in the product and as colour in the sum.
            Set(half, multiplyAdd, Argument(arg1, alpha, true), a1, a2);
            break;
        // a1.rgb * a2.rgb + a1.a
        case TextureOp::ModulateColorAddAlpha:
            Set(half, multiplyAdd, a1, Argument(arg1, alpha, true), a2);
            break;
        // (1 - a1.a) * a2.rgb + a1.rgb
        case TextureOp::ModulateInvAlphaAddColor:
            // Complementing comes after the alpha has been selected, so a Complement modifier on
            // arg1 cancels out here and the plain alpha is used.
            Set(half, multiplyAdd, Complemented(Argument(arg1, alpha, true)), a1, a2);
            break;
        // (1 - a1.rgb) * a2.rgb + a1.a
        case TextureOp::ModulateInvColorAddAlpha:
            Set(half, multiplyAdd, Complemented(a1), Argument(arg1, alpha, true), a2);
            break;
        // Premodulation has no fixed-function form here; the stage modulates.
        default:
            Set(half, GL_MODULATE, a1, a2);
            break;
    }
    // The test is on the mode that was set, so other operations keep their form. For
    // ModulateAlphaAddColor, a1.a * a2 + a1 becomes a1 + a2.
    if (half.mode == multiplyAdd && !combine3) {
        half.mode = GL_ADD;
        // Without MODULATE_ADD the product s0 * s2 becomes s2 alone: s1 + s2 remains.
        half.source[0] = half.source[1];
        // Slot 1 has to move down to slot 0 before slot 2 overwrites it; in the other order the
        // added term would be lost.
        half.operand[0] = half.operand[1];
        half.source[1] = half.source[2];
        half.operand[1] = half.operand[2];
    }
    if (alpha) {
        // Alpha operands take alpha only, also for the arguments the operation leaves unused.
        for (GLenum& operand : half.operand) {
            // GL rejects colour operands for the alpha combiner. SelectArg1, for instance, leaves
            // slot 1 at the default GL_SRC_COLOR from Set, which would raise an error even though
            // REPLACE never reads it.
            if (operand == GL_SRC_COLOR) operand = GL_SRC_ALPHA;
            if (operand == GL_ONE_MINUS_SRC_COLOR) operand = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

}  // namespace

// Sorts a stage into one of three outcomes: a disabled one, a pass-through that leaves the current
// value as it is, or a combine with both halves filled in. Arguments are simplified first, so a
// stage that loses its texture can turn into a pass-through.
StageSetup TranslateStage(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
                          uint32_t alphaArg1, uint32_t alphaArg2, bool hasTexture, bool combine3) {
    StageSetup setup;
    // The colour operation alone decides whether the stage is disabled; the alpha operation is not
    // looked at, and the caller gets a default StageSetup.
    if (colorOp == TextureOp::Disable) return setup;
    // Reading a missing texture, or leaving alpha without an operation, passes the current value on.
    const uint32_t current = TextureArg::Current;
    if (!hasTexture && ReadsTexture(colorOp, colorArg1, colorArg2))
        colorOp = TextureOp::SelectArg1, colorArg1 = current;
    // Each half is replaced on its own. Without a texture, Modulate(Texture, Diffuse) for colour
    // becomes "select current", while an alpha half that selects Diffuse keeps its operation.
    if (alphaOp == TextureOp::Disable || (!hasTexture && ReadsTexture(alphaOp, alphaArg1, alphaArg2)))
        alphaOp = TextureOp::SelectArg1, alphaArg1 = current;
    // Arguments are compared whole, modifiers included: a complemented Current changes the value
    // and therefore still needs a combiner.
    auto passes = [](uint32_t op, uint32_t arg1, uint32_t arg2) {
        return (op == TextureOp::SelectArg1 && arg1 == TextureArg::Current) ||
               (op == TextureOp::SelectArg2 && arg2 == TextureArg::Current);
    };
    if (passes(colorOp, colorArg1, colorArg2) && passes(alphaOp, alphaArg1, alphaArg2)) {
        setup.kind = StageSetup::Kind::PassThrough;
        return setup;
    }
    setup.kind = StageSetup::Kind::Combine;
    // Worked out after the replacements above, so it is false whenever hasTexture is false.
    setup.readsTexture =
        ReadsTexture(colorOp, colorArg1, colorArg2) || ReadsTexture(alphaOp, alphaArg1, alphaArg2);
    Translate(setup.combiner.rgb, colorOp, colorArg1, colorArg2, false, combine3);
    Translate(setup.combiner.alpha, alphaOp, alphaArg1, alphaArg2, true, combine3);
    return setup;
}

namespace {

// Indexed by GlCache::Cap, so the order here must follow that enum; a new capability needs its
// entry in the same position.
constexpr GLenum kCapNames[GlCache::CapCount] = {
    GL_DEPTH_TEST,   GL_BLEND,    GL_ALPHA_TEST,          GL_CULL_FACE,
    GL_FOG,          GL_LIGHTING, GL_NORMALIZE,           GL_COLOR_MATERIAL,
    GL_STENCIL_TEST, GL_DITHER,   GL_POLYGON_OFFSET_FILL, GL_COLOR_SUM,
    GL_SCISSOR_TEST,
};
// Indexed by GlCache::Array. Texture coordinate arrays are absent because they exist once per unit
// and go through TexCoordArray.
constexpr GLenum kArrayNames[GlCache::ArrayCount] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                                     GL_SECONDARY_COLOR_ARRAY};

// Stores the wanted value and tells whether it was new. The comparison is on bytes, which lets
// whole arrays be checked at once; for floats it means that 0.0 and -0.0 differ, and that two NaNs
// with the same bits are equal.
template <typename T>
bool Update(T& cached, const T& wanted) {
    if (std::memcmp(&cached, &wanted, sizeof(T)) == 0) return false;
    std::memcpy(&cached, &wanted, sizeof(T));
    return true;
}

}  // namespace

// Marks the whole shadow as unknown without calling GL, for when the context's real state no
// longer matches it, such as after a new context is made.
void GlCache::Forget() {
    // All ones is never a value the device asks for (a NaN in the float fields).
    std::memset(static_cast<void*>(&m_shadow), 0xFF, sizeof m_shadow);
}

// Drawing from an enabled array leaves the matching current colour, normal or coordinate undefined
// in GL, so the shadow of these values cannot be kept across such a draw. The rest of the shadow
// stays valid.
void GlCache::ForgetCurrentAttributes() {
    std::memset(&m_shadow.color, 0xFF, sizeof m_shadow.color);
    std::memset(m_shadow.normal, 0xFF, sizeof m_shadow.normal);
    std::memset(m_shadow.texCoord, 0xFF, sizeof m_shadow.texCoord);
}

// Counts requests that got past their shadow check, so the total shows what the cache let through
// and not what was asked for.
void GlCache::Count() {
    ++m_stats.stateCalls;
}

void GlCache::Enable(Cap cap, bool on) {
    const uint8_t value = on ? 1 : 0;
    // Caps are kept as bytes of 0 or 1, so a forgotten one (255) matches neither and the next
    // request reaches GL.
    if (!Update(m_shadow.caps[cap], value)) return;
    Count();
    on ? glEnable(kCapNames[cap]) : glDisable(kCapNames[cap]);
    // The property the colour tracked keeps the last colour, not what was last set for it.
    if (cap == ColorMaterial && !on) std::memset(m_shadow.material, 0xFF, sizeof m_shadow.material);
}

void GlCache::EnableLight(int index, bool on) {
    const uint8_t value = on ? 1 : 0;
    // The range test comes before Update in the condition, so a bad index never touches the
    // shadow. Light enumerants are consecutive, which makes GL_LIGHT0 + index valid.
    if (index < 0 || index >= kMaxLights || !Update(m_shadow.lights[index], value)) return;
    Count();
    on ? glEnable(GL_LIGHT0 + index) : glDisable(GL_LIGHT0 + index);
}

void GlCache::BlendFunc(GLenum source, GLenum destination) {
    // GL sets both factors in one call, so a change in either one sends the pair.
    if (m_shadow.blendSource == source && m_shadow.blendDestination == destination) return;
    m_shadow.blendSource = source;
    m_shadow.blendDestination = destination;
    Count();
    glBlendFunc(source, destination);
}

void GlCache::BlendEquation(GLenum equation) {
    if (!Update(m_shadow.blendEquation, equation)) return;
    Count();
    // Entry points newer than GL 1.1 are called through m_api; the older ones are called directly.
    m_api.BlendEquation(equation);
}

void GlCache::BlendColor(uint32_t argb) {
    if (!Update(m_shadow.blendColor, argb)) return;
    Count();
    GLfloat c[4];
    ColorToFloats(argb, c);
    m_api.BlendColor(c[0], c[1], c[2], c[3]);
}

void GlCache::DepthFunc(GLenum func) {
    if (!Update(m_shadow.depthFunc, func)) return;
    Count();
    glDepthFunc(func);
}

void GlCache::DepthMask(bool write) {
    const uint8_t value = write ? 1 : 0;
    if (!Update(m_shadow.depthMask, value)) return;
    Count();
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlCache::AlphaFunc(GLenum func, GLfloat reference) {
    // Function and reference travel together in glAlphaFunc. The reference is compared by its
    // bytes, as Update does.
    if (m_shadow.alphaFunc == func && std::memcmp(&m_shadow.alphaRef, &reference, sizeof reference) == 0)
        return;
    m_shadow.alphaFunc = func;
    m_shadow.alphaRef = reference;
    Count();
    glAlphaFunc(func, reference);
}

void GlCache::CullFaceSide(GLenum face) {
    if (!Update(m_shadow.cullFace, face)) return;
    Count();
    glCullFace(face);
}

void GlCache::ColorMask(uint32_t channels) {
    if (!Update(m_shadow.colorMask, channels)) return;
    Count();
    // GL takes one flag per channel in the order red, green, blue, alpha, whatever the order of
    // the bits in the mask.
    glColorMask((channels & ColorWrite::Red) ? GL_TRUE : GL_FALSE,
                (channels & ColorWrite::Green) ? GL_TRUE : GL_FALSE,
                (channels & ColorWrite::Blue) ? GL_TRUE : GL_FALSE,
                (channels & ColorWrite::Alpha) ? GL_TRUE : GL_FALSE);
}

void GlCache::StencilFunc(GLenum func, GLint reference, GLuint mask) {
    // All three values belong to one GL call, so a new reference alone also sends the function and
    // the mask again.
    if (m_shadow.stencilFunc == func && m_shadow.stencilRef == reference && m_shadow.stencilFuncMask == mask)
        return;
    m_shadow.stencilFunc = func;
    m_shadow.stencilRef = reference;
    m_shadow.stencilFuncMask = mask;
    Count();
    glStencilFunc(func, reference, mask);
}

void GlCache::StencilOp(GLenum fail, GLenum depthFail, GLenum pass) {
    if (m_shadow.stencilFail == fail && m_shadow.stencilDepthFail == depthFail &&
        m_shadow.stencilPass == pass)
        return;
    m_shadow.stencilFail = fail;
    m_shadow.stencilDepthFail = depthFail;
    m_shadow.stencilPass = pass;
    Count();
    glStencilOp(fail, depthFail, pass);
}

void GlCache::StencilMask(GLuint mask) {
    if (!Update(m_shadow.stencilMask, mask)) return;
    Count();
    glStencilMask(mask);
}

void GlCache::PolygonMode(GLenum mode) {
    if (!Update(m_shadow.polygonMode, mode)) return;
    Count();
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlCache::ShadeModel(GLenum mode) {
    if (!Update(m_shadow.shadeModel, mode)) return;
    Count();
    glShadeModel(mode);
}

void GlCache::PolygonOffset(GLfloat factor, GLfloat units) {
    const GLfloat wanted[2] = {factor, units};
    GLfloat cached[2] = {m_shadow.offsetFactor, m_shadow.offsetUnits};
    // Update changes just the local copy here, because the shadow keeps the two values in separate
    // fields. They have to be written back below, or the same offset would be sent again each
    // time.
    if (!Update(cached, wanted)) return;
    m_shadow.offsetFactor = factor;
    m_shadow.offsetUnits = units;
    Count();
    glPolygonOffset(factor, units);
}

void GlCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    const GLint wanted[4] = {x, y, width, height};
    if (!Update(m_shadow.viewport, wanted)) return;
    Count();
    glViewport(x, y, width, height);
}

void GlCache::DepthRange(GLfloat nearZ, GLfloat farZ) {
    const GLfloat wanted[2] = {nearZ, farZ};
    if (!Update(m_shadow.depthRange, wanted)) return;
    Count();
    glDepthRange(nearZ, farZ);
}

void GlCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    const GLint wanted[4] = {x, y, width, height};
    if (!Update(m_shadow.scissor, wanted)) return;
    Count();
    glScissor(x, y, width, height);
}

void GlCache::ClearColor(uint32_t argb) {
    if (!Update(m_shadow.clearColor, argb)) return;
    Count();
    GLfloat c[4];
    ColorToFloats(argb, c);
    glClearColor(c[0], c[1], c[2], c[3]);
}

void GlCache::ClearDepth(GLfloat depth) {
    if (!Update(m_shadow.clearDepth, depth)) return;
    Count();
    glClearDepth(depth);
}

void GlCache::ClearStencil(GLint stencil) {
    if (!Update(m_shadow.clearStencil, stencil)) return;
    Count();
    glClearStencil(stencil);
}

void GlCache::FogMode(GLenum mode) {
    if (!Update(m_shadow.fogMode, mode)) return;
    Count();
    glFogi(GL_FOG_MODE, GLint(mode));
}

void GlCache::FogRange(GLfloat start, GLfloat end) {
    // GL takes start and end in separate calls, so each is checked and counted by itself; moving
    // only the end costs one call.
    if (Update(m_shadow.fogStart, start)) {
        Count();
        glFogf(GL_FOG_START, start);
    }
    if (Update(m_shadow.fogEnd, end)) {
        Count();
        glFogf(GL_FOG_END, end);
    }
}

void GlCache::FogDensity(GLfloat density) {
    if (!Update(m_shadow.fogDensity, density)) return;
    Count();
    glFogf(GL_FOG_DENSITY, density);
}

void GlCache::FogColor(uint32_t argb) {
    if (!Update(m_shadow.fogColor, argb)) return;
    Count();
    GLfloat c[4];
    ColorToFloats(argb, c);
    glFogfv(GL_FOG_COLOR, c);
}

void GlCache::FogRadial(bool radial) {
    const uint8_t value = radial ? 1 : 0;
    if (!Update(m_shadow.fogRadial, value)) return;
    Count();
    // This parameter belongs to the NV_fog_distance extension; a context without it answers with
    // GL_INVALID_ENUM. Radial uses the true distance from the eye, the other mode the absolute
    // eye-space depth.
    glFogi(GL_FOG_DISTANCE_MODE_NV, radial ? GL_EYE_RADIAL_NV : GL_EYE_PLANE_ABSOLUTE_NV);
}

void GlCache::LightModel(uint32_t ambientArgb, bool localViewer, bool separateSpecular) {
    // Three independent GL parameters are handled here, each with its own shadow field, so
    // changing one does not resend the others.
    if (Update(m_shadow.ambient, ambientArgb)) {
        Count();
        GLfloat c[4];
        ColorToFloats(ambientArgb, c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }
    const uint8_t local = localViewer ? 1 : 0, separate = separateSpecular ? 1 : 0;
    if (Update(m_shadow.localViewer, local)) {
        Count();
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, local);
    }
    if (Update(m_shadow.separateSpecular, separate)) {
        Count();
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, separate ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    }
}

// While ColorMaterial is on, GL ignores values given for the tracked property, yet the shadow
// records them. That is why Enable forgets the material when tracking ends, and why tracking
// should be switched off before a material that must take full effect.
void GlCache::Material(const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat specular[4],
                       const GLfloat emissive[4], GLfloat shininess) {
    // Layout shared with m_shadow.material: ambient at 0, diffuse at 4, specular at 8, emissive at
    // 12 and shininess at 16. The copies are 16 bytes, which is four floats.
    GLfloat wanted[17];
    std::memcpy(wanted, ambient, 16);
    std::memcpy(wanted + 4, diffuse, 16);
    std::memcpy(wanted + 8, specular, 16);
    std::memcpy(wanted + 12, emissive, 16);
    wanted[16] = shininess;
    GLfloat* cached = m_shadow.material;
    const GLenum names[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    for (int i = 0; i < 4; ++i) {
        // Each colour is compared separately, so a material that differs only in diffuse costs a
        // single call.
        if (std::memcmp(cached + 4 * i, wanted + 4 * i, 16) == 0) continue;
        std::memcpy(cached + 4 * i, wanted + 4 * i, 16);
        Count();
        glMaterialfv(GL_FRONT_AND_BACK, names[i], wanted + 4 * i);
    }
    if (std::memcmp(cached + 16, &shininess, sizeof shininess) != 0) {
        cached[16] = shininess;
        Count();
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    }
}

// Choose the mode before enabling ColorMaterial: enabling it at once copies the current colour
// into whichever properties are tracked at that moment.
void GlCache::ColorMaterialMode(GLenum mode) {
    if (!Update(m_shadow.colorMaterial, mode)) return;
    Count();
    glColorMaterial(GL_FRONT_AND_BACK, mode);
    // The tracked material property now follows the colour; what was set for it is gone.
    std::memset(m_shadow.material, 0xFF, sizeof m_shadow.material);
}

void GlCache::SelectMatrix(int slot) {
    const int mode = slot == ModelView ? 0 : slot == Projection ? 1 : 2;
    // GL keeps one texture matrix per unit but a single matrix mode for all of them. The unit must
    // therefore be selected before the early return: going from TextureMatrix0 to the next slot
    // leaves the mode at 2 and changes only the unit.
    if (mode == 2) ActiveTexture(slot - TextureMatrix0);
    if (!Update(m_shadow.matrixMode, mode)) return;
    Count();
    glMatrixMode(mode == 0 ? GL_MODELVIEW : mode == 1 ? GL_PROJECTION : GL_TEXTURE);
}

void GlCache::LoadMatrix(int slot, const GLfloat m[16]) {
    if (slot < 0 || slot >= TextureMatrix0 + kMaxUnits) return;
    // Each slot has its own shadow, so an unchanged matrix returns before the matrix mode or the
    // active unit is touched.
    if (std::memcmp(m_shadow.matrices[slot], m, 16 * sizeof(GLfloat)) == 0) return;
    std::memcpy(m_shadow.matrices[slot], m, 16 * sizeof(GLfloat));
    SelectMatrix(slot);
    Count();
    glLoadMatrixf(m);
}

// Makes the next LoadMatrix of this slot reach GL even with the same values, for when GL's matrix
// was changed by other means. A slot out of range is ignored, as in LoadMatrix.
void GlCache::ForgetMatrix(int slot) {
    if (slot >= 0 && slot < TextureMatrix0 + kMaxUnits)
        std::memset(m_shadow.matrices[slot], 0xFF, sizeof m_shadow.matrices[slot]);
}

void GlCache::ActiveTexture(int unit) {
    if (!Update(m_shadow.activeUnit, unit)) return;
    Count();
    m_api.ActiveTexture(GL_TEXTURE0 + unit);
}

// The client selector is separate from ActiveTexture: this one steers texture coordinate arrays,
// the other one bindings, environment and texture matrices. Setting one does not move the other.
void GlCache::ClientActiveTexture(int unit) {
    if (!Update(m_shadow.clientUnit, unit)) return;
    Count();
    m_api.ClientActiveTexture(GL_TEXTURE0 + unit);
}

void GlCache::TextureEnabled(int unit, bool on) {
    const uint8_t value = on ? 1 : 0;
    // Checked before the unit is selected, so an unchanged unit does not cause a switch. The unit
    // is used as an index without a range check and must be a valid one.
    if (m_shadow.textureEnabled[unit] == value) return;
    m_shadow.textureEnabled[unit] = value;
    ActiveTexture(unit);
    Count();
    on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
}

void GlCache::BindTexture(int unit, GLuint name) {
    if (m_shadow.boundTexture[unit] == name) {
        ActiveTexture(unit);  // callers go on to set parameters of the bound texture
        return;
    }
    m_shadow.boundTexture[unit] = name;
    ActiveTexture(unit);
    Count();
    glBindTexture(GL_TEXTURE_2D, name);
}

// Deleting a texture unbinds it in GL, and glGenTextures may hand the same name out again. Every
// unit that held it gets a name no texture has, so a later bind is not skipped.
void GlCache::ForgetTexture(GLuint name) {
    for (GLuint& bound : m_shadow.boundTexture)
        if (bound == name) bound = ~0u;
}

void GlCache::Combiner(int unit, const UnitCombiner& combiner) {
    if (std::memcmp(&m_shadow.combiner[unit], &combiner, sizeof combiner) == 0) return;
    // The old setup is copied before the shadow is overwritten, because the comparisons below
    // still need it.
    const UnitCombiner old = m_shadow.combiner[unit];
    m_shadow.combiner[unit] = combiner;
    ActiveTexture(unit);
    // An all-ones mode means the unit was forgotten. COMBINE is set just then, since no other
    // environment mode is chosen here; the first setup of a unit thus takes 17 calls (1, plus 8
    // for each half), apart from selecting the unit.
    if (old.rgb.mode == ~GLenum(0)) {
        Count();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    }
    static const GLenum kSource[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static const GLenum kOperand[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum kSourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static const GLenum kOperandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    // Sends one half field by field, so two stages that differ only in their second colour source
    // cost one call. The names are passed in because GL has separate enumerants for the colour and
    // alpha halves.
    auto apply = [&](const CombinerHalf& want, const CombinerHalf& had, GLenum modeName, GLenum scaleName,
                     const GLenum* sources, const GLenum* operands) {
        if (want.mode != had.mode) {
            Count();
            glTexEnvi(GL_TEXTURE_ENV, modeName, GLint(want.mode));
        }
        for (int i = 0; i < 3; ++i) {
            if (want.source[i] != had.source[i]) {
                Count();
                glTexEnvi(GL_TEXTURE_ENV, sources[i], GLint(want.source[i]));
            }
            if (want.operand[i] != had.operand[i]) {
                Count();
                glTexEnvi(GL_TEXTURE_ENV, operands[i], GLint(want.operand[i]));
            }
        }
        if (std::memcmp(&want.scale, &had.scale, sizeof want.scale) != 0) {
            Count();
            glTexEnvf(GL_TEXTURE_ENV, scaleName, want.scale);
        }
    };
    apply(combiner.rgb, old.rgb, GL_COMBINE_RGB, GL_RGB_SCALE, kSource, kOperand);
    apply(combiner.alpha, old.alpha, GL_COMBINE_ALPHA, GL_ALPHA_SCALE, kSourceAlpha, kOperandAlpha);
}

// The constant colour is held per unit, so a texture factor has to be given to each unit whose
// combiner reads GL_CONSTANT.
void GlCache::TexEnvColor(int unit, uint32_t argb) {
    if (!Update(m_shadow.envColor[unit], argb)) return;
    ActiveTexture(unit);
    Count();
    GLfloat c[4];
    ColorToFloats(argb, c);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

// This bias belongs to the texture unit and not to the texture object, so it stays in force when
// another texture is bound.
void GlCache::LodBias(int unit, GLfloat bias) {
    if (!Update(m_shadow.lodBias[unit], bias)) return;
    ActiveTexture(unit);
    Count();
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
}

// Mode 0 switches generation off for all three coordinates. When the mode is unchanged nothing is
// sent, including the eye planes, which GL keeps per unit.
void GlCache::TexGen(int unit, GLenum mode) {
    if (!Update(m_shadow.texGen[unit], mode)) return;
    ActiveTexture(unit);
    static const GLenum kCoords[3] = {GL_S, GL_T, GL_R};
    static const GLenum kEnables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    // Sphere maps generate two coordinates; the other modes three.
    const int used = mode == 0 ? 0 : mode == GL_SPHERE_MAP ? 2 : 3;
    for (int i = 0; i < 3; ++i) {
        Count();
        if (i < used) {
            glTexGeni(kCoords[i], GL_TEXTURE_GEN_MODE, GLint(mode));
            glEnable(kEnables[i]);
        } else {
            glDisable(kEnables[i]);
        }
    }
    if (mode == GL_EYE_LINEAR) {
        // Eye planes are taken through the inverse of the model-view matrix in force: give them under
        // identity.
        static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Going through LoadMatrix keeps the shadow right, but the model-view slot now holds
        // identity: the caller's matrix must be loaded again before drawing. Selecting this slot
        // does not change the active unit, so the planes still go to the unit chosen above.
        LoadMatrix(ModelView, kIdentity);
        static const GLfloat kPlanes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        for (int i = 0; i < 3; ++i) {
            Count();
            glTexGenfv(kCoords[i], GL_EYE_PLANE, kPlanes[i]);
        }
    }
}

// GL ties an array to the buffer that is bound when its pointer is set, so this has to come before
// ArrayPointer or TexCoordPointer. Name 0 selects client memory.
void GlCache::ArrayBuffer(GLuint name) {
    if (!Update(m_shadow.arrayBuffer, name)) return;
    Count();
    m_api.BindBuffer(GL_ARRAY_BUFFER, name);
}

void GlCache::ElementBuffer(GLuint name) {
    if (!Update(m_shadow.elementBuffer, name)) return;
    Count();
    m_api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

void GlCache::ForgetBuffer(GLuint name) {
    // GL unbinds a deleted buffer; the next request for it must bind again. Arrays that read from it fall
    // back to client memory at the same offset, and the name may come back for another buffer: they must
    // be pointed again.
    if (m_shadow.arrayBuffer == name) m_shadow.arrayBuffer = 0;
    if (m_shadow.elementBuffer == name) m_shadow.elementBuffer = 0;
    // This sets the recorded buffer to ~0u, which UpdatePointer never accepts as a match, so the
    // next pointer call gets through even with identical arguments.
    for (Pointer& p : m_shadow.pointers)
        if (p.buffer == name) std::memset(static_cast<void*>(&p), 0xFF, sizeof p);
    for (Pointer& p : m_shadow.texCoordPointers)
        if (p.buffer == name) std::memset(static_cast<void*>(&p), 0xFF, sizeof p);
}

void GlCache::ClientState(Array array, bool on) {
    const uint8_t value = on ? 1 : 0;
    if (!Update(m_shadow.arrays[array], value)) return;
    Count();
    on ? glEnableClientState(kArrayNames[array]) : glDisableClientState(kArrayNames[array]);
}

void GlCache::TexCoordArray(int unit, bool on) {
    const uint8_t value = on ? 1 : 0;
    // The coordinate array switch exists per client unit, so the unit is selected once a change is
    // known to be needed.
    if (m_shadow.texCoordArrays[unit] == value) return;
    m_shadow.texCoordArrays[unit] = value;
    ClientActiveTexture(unit);
    Count();
    on ? glEnableClientState(GL_TEXTURE_COORD_ARRAY) : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Tells whether a pointer call is needed, and records it if so. The bound buffer is part of the
// comparison: offset 0 in buffer 3 and offset 0 in buffer 5 look the same to glVertexPointer but
// read different data.
bool GlCache::UpdatePointer(Pointer& cached, GLint size, GLenum type, GLsizei stride, const void* at) {
    const GLuint buffer = m_shadow.arrayBuffer;
    // An unknown binding never matches: the call must reach GL.
    if (buffer != ~0u && cached.buffer == buffer && cached.size == size && cached.type == type &&
        cached.stride == stride && cached.at == at)
        return false;
    cached = {buffer, size, type, stride, at};
    return true;
}

void GlCache::ArrayPointer(Array array, GLint size, GLenum type, GLsizei stride, const void* at) {
    if (!UpdatePointer(m_shadow.pointers[array], size, type, stride, at)) return;
    switch (array) {
        case VertexArray:
            glVertexPointer(size, type, stride, at);
            break;
        case NormalArray:
            // GL takes no size for normals, which have three components by definition; the size
            // still takes part in the comparison above.
            glNormalPointer(type, stride, at);
            break;
        case ColorArray:
            glColorPointer(size, type, stride, at);
            break;
        default:
            m_api.SecondaryColorPointer(size, type, stride, at);
            break;
    }
}

void GlCache::TexCoordPointer(int unit, GLint size, GLsizei stride, const void* at) {
    // Coordinates are float in this path, so the type is fixed and only the component count
    // varies.
    if (!UpdatePointer(m_shadow.texCoordPointers[unit], size, GL_FLOAT, stride, at)) return;
    ClientActiveTexture(unit);
    glTexCoordPointer(size, GL_FLOAT, stride, at);
}

void GlCache::Color(uint32_t argb) {
    if (!Update(m_shadow.color, argb)) return;
    Count();
    // The casts keep the low eight bits of each shifted value, which reorders ARGB to RGBA:
    // 0x80FF4020 becomes 255, 64, 32, 128.
    glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
}

void GlCache::Normal(GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat wanted[3] = {x, y, z};
    if (!Update(m_shadow.normal, wanted)) return;
    Count();
    glNormal3f(x, y, z);
}

void GlCache::TexCoord(int unit, GLfloat s, GLfloat t) {
    const GLfloat wanted[2] = {s, t};
    if (!Update(m_shadow.texCoord[unit], wanted)) return;
    Count();
    // The unit is named in the call itself, so the active unit is neither needed nor changed. The
    // remaining coordinates are filled with r = 0 and q = 1, so the projective divide has no
    // effect.
    m_api.MultiTexCoord4f(GL_TEXTURE0 + unit, s, t, 0.0f, 1.0f);
}

}  // namespace platform::gfx::gl
