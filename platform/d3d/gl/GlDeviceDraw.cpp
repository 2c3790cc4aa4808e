// The GL device: bringing GL up to the device state, resources on their way to GL, clearing and drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/PixelConvert.h"
#include "platform/d3d/gl/GlDeviceImpl.h"

namespace platform::gfx::gl {

namespace {

// Float-valued states travel through the device model as uint32_t, so they have to be
// reinterpreted, not converted: 0x3F800000 is 1.0f, where a cast would give 1065353216. memcpy
// does this without breaking the aliasing rules.
float FloatOf(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The i-th entry of a 16- or 32-bit index list.
uint32_t ReadIndex(const uint8_t* indices, uint32_t indexSize, uint32_t i) {
    // Any size other than 4 is read as 16 bits. memcpy keeps the read valid when a caller's index
    // memory isn't aligned for the index type.
    if (indexSize == 4) {
        uint32_t index;
        std::memcpy(&index, indices + size_t(i) * 4, 4);
        return index;
    }
    uint16_t small;
    std::memcpy(&small, indices + size_t(i) * 2, 2);
    return small;
}

// Row-vector product: a point goes through `a`, then `b`.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    // Matrices here are stored by rows for row vectors, with the translation in m[3]. That is the
    // same order of sixteen floats as GL's column-major matrices for column vectors, so they are
    // handed on as &m[0][0] without transposing.
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    return out;
}

void ToFloats(const Color4& c, GLfloat out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// How GL takes a plain format from memory as the CPU copy lays it out.
struct PixelTransfer {
    // internalFormat says how GL keeps the texels; format and type say how it reads them from
    // memory. Replacing a level that already has storage needs the last two alone.
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Returns false and leaves `out` untouched for a format that isn't listed, which includes the DXT
// ones; UploadLevel then decodes the level itself. The channel orders assume little-endian memory:
// an A8R8G8B8 texel lies there as b, g, r, a, hence GL_BGRA with bytes.
bool PlainTransfer(Format f, PixelTransfer& out) {
    switch (f) {
        case Format::A8R8G8B8:
            out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
            return true;
        case Format::X8R8G8B8:
            // The formats with an X get an internal format without alpha. GL drops the undefined X
            // bits and samples alpha as 1; keeping them would let stray bits show up in alpha
            // tests and blending.
            out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
            return true;
        case Format::R8G8B8:
            out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
            return true;
        case Format::R5G6B5:
            out = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case Format::X1R5G5B5:
            // The REV types put the first component in the lowest bits. With GL_BGRA that means
            // blue in bits 0 to 4, green in 5 to 9, red in 10 to 14 and alpha or X in bit 15.
            out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A1R5G5B5:
            out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case Format::A4R4G4B4:
            out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        case Format::X4R4G4B4:
            out = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        case Format::A8B8G8R8:
            out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
            return true;
        case Format::X8B8G8R8:
            out = {GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE};
            return true;
        case Format::A8:
            out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
            return true;
        case Format::L8:
            out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
            return true;
        case Format::A8L8:
            out = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
            return true;
        default:
            return false;
    }
}

// Premultiplied DXT2 and DXT4 share the block layout of DXT3 and DXT5.
GLenum CompressedFormat(Format f) {
    // 0 means that the format isn't block-compressed, and UploadLevel tests for it. DXT1 maps to
    // the RGBA variant so that its one-bit transparent texels stay transparent.
    switch (f) {
        case Format::DXT1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case Format::DXT2:
        case Format::DXT3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case Format::DXT4:
        case Format::DXT5:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        default:
            return 0;
    }
}

GLenum TexGenMode(uint32_t coordinateIndex) {
    // The upper half of TexCoordIndex selects generated coordinates and the lower half names a
    // stored set. A result of 0 means that nothing is generated and the stored set counts, which
    // ApplyStages and ApplyTextureMatrices both test.
    switch (coordinateIndex & 0xFFFF0000u) {
        case TexCoordGen::CameraSpaceNormal:
            return GL_NORMAL_MAP;
        case TexCoordGen::CameraSpacePosition:
            return GL_EYE_LINEAR;
        case TexCoordGen::CameraSpaceReflectionVector:
            return GL_REFLECTION_MAP;
        case TexCoordGen::SphereMap:
            return GL_SPHERE_MAP;
        default:
            return 0;
    }
}

// With a buffer bound, GL takes the pointer argument as a byte offset into it. The result is such
// a disguised number and must not be dereferenced.
const void* BufferOffset(uint64_t offset) {
    return reinterpret_cast<const void*>(uintptr_t(offset));
}

}  // namespace

// Each draw calls this before SetPointers, because ApplyStages fills m_unitTexCoordSet, from which
// SetPointers takes its texture coordinate arrays. Only groups marked in m_dirty are sent, so
// whatever changes device state must set the matching bit or GL keeps the old value.
void GlDeviceImpl::Prepare(uint32_t fvf) {
    const bool rhw = (fvf & Fvf::PositionMask) == Fvf::XyzRhw;
    if (int(rhw) != m_appliedRhw) {
        // Pre-transformed vertices skip the transforms, lighting and vertex fog.
        m_dirty |= kDirtyProjection | kDirtyWorld | kDirtyLights | kDirtyLighting | kDirtyFog;
        m_appliedRhw = int(rhw);
    }
    if (fvf != m_appliedFvf) {
        // The XOR leaves just the bits that differ. Colours and normals decide the colour source
        // and the white default in ApplyLighting; the number of coordinate sets decides in
        // ApplyStages which units can read a stored set.
        const uint32_t changed = fvf ^ m_appliedFvf;
        if (changed & (Fvf::Diffuse | Fvf::Specular | Fvf::Normal)) m_dirty |= kDirtyLighting;
        if (changed & Fvf::TexCountMask) m_dirty |= kDirtyStages;
        m_appliedFvf = fvf;
    }
    if (m_dirty & kDirtyStages) m_dirty |= kDirtyWorld;  // eye-linear coordinates load their own model-view
    if (m_dirty & kDirtyViewport) ApplyViewport();
    if (m_dirty & kDirtyRaster) ApplyRaster();
    if (m_dirty & kDirtyStages) {
        ApplyStages(fvf);
    } else {
        // The stages are unchanged, but a texture in use may have been written since the last
        // draw. Its dirty levels still have to reach GL before this one samples it.
        for (int unit = 0; unit < m_units; ++unit)
            if (m_unitTexture[unit] && m_unitTexture[unit]->dirtyLevels)
                EnsureTexture(unit, *m_unitTexture[unit]);
    }
    // This has to run before ApplyTransforms: it leaves the bare view in GL's model-view matrix,
    // and the next line, which tests the same two bits, puts world times view back.
    if (!rhw && (m_dirty & (kDirtyLights | kDirtyView))) ApplyLights();
    if (m_dirty & (kDirtyWorld | kDirtyView | kDirtyProjection | kDirtyLights)) ApplyTransforms(rhw);
    if (m_dirty & kDirtyLighting) ApplyLighting(fvf, rhw);
    if (m_dirty & kDirtyFog) ApplyFog(rhw);
    if (m_dirty & kDirtyTextureMatrices) ApplyTextureMatrices(rhw);
    // Lights skipped during a pre-transformed draw aren't lost when the bits are cleared here.
    // Going back to untransformed vertices changes m_appliedRhw, and that marks lights, world and
    // projection again.
    m_dirty = 0;
}

void GlDeviceImpl::ApplyViewport() {
    // For example, in a drawable 480 rows high, a viewport at y 100 with height 200 ends at row
    // 300 from the top, so GL's lower edge is 480 - 300 = 180.
    const Viewport& v = m_state.GetViewport();
    // The device model counts rows from the top, GL from the bottom.
    m_cache.Viewport(GLint(v.x), m_drawableHeight - GLint(v.y + v.height), GLsizei(v.width),
                     GLsizei(v.height));
    m_cache.DepthRange(v.minZ, v.maxZ);
}

void GlDeviceImpl::ApplyRaster() {
    auto rs = [this](RenderState s) {
        // Starting from 0 gives a defined value even if the query writes nothing.
        uint32_t v = 0;
        m_state.GetRenderState(s, v);
        return v;
    };
    const bool depth =
        rs(RenderState::ZEnable) != ZBuffer::Off && m_front->GetDepthStencilSurface() && m_api.depthBits > 0;
    m_cache.Enable(GlCache::DepthTest, depth);
    // Function and mask can keep stale values while the test is off, since GL neither tests nor
    // writes depth then.
    if (depth) {
        m_cache.DepthFunc(CompareFunc(rs(RenderState::ZFunc)));
        m_cache.DepthMask(rs(RenderState::ZWriteEnable) != 0);
    }

    const bool blend = rs(RenderState::AlphaBlendEnable) != 0;
    m_cache.Enable(GlCache::Blend, blend);
    if (blend) {
        const uint32_t source = rs(RenderState::SrcBlend);
        // The two "both" modes set source and destination factors from SrcBlend alone, so
        // DestBlend is ignored for them. The flag passed to BlendFactor asks for the source or the
        // destination half.
        const bool both = source == Blend::BothSrcAlpha || source == Blend::BothInvSrcAlpha;
        const GLenum s = BlendFactor(source, true);
        const GLenum d = both ? BlendFactor(source, false) : BlendFactor(rs(RenderState::DestBlend), false);
        m_cache.BlendFunc(s, d);
        m_cache.BlendEquation(BlendEquation(rs(RenderState::BlendOp)));
        if (s == GL_CONSTANT_COLOR || s == GL_ONE_MINUS_CONSTANT_COLOR || d == GL_CONSTANT_COLOR ||
            d == GL_ONE_MINUS_CONSTANT_COLOR)
            m_cache.BlendColor(rs(RenderState::BlendFactor));
    }

    // The reference is an 8-bit value in the device model and a fraction in GL. Only its low byte
    // counts, so 128 becomes 128 / 255, about 0.502.
    const bool alphaTest = rs(RenderState::AlphaTestEnable) != 0;
    m_cache.Enable(GlCache::AlphaTest, alphaTest);
    if (alphaTest)
        m_cache.AlphaFunc(CompareFunc(rs(RenderState::AlphaFunc)),
                          GLfloat(rs(RenderState::AlphaRef) & 0xFF) / 255.0f);

    // Front faces are clockwise on the screen (see StartContext); the device model culls the other ones by
    // default.
    const uint32_t cull = rs(RenderState::CullMode);
    m_cache.Enable(GlCache::CullFace, cull == Cull::Clockwise || cull == Cull::CounterClockwise);
    // The winding named by the state is the one thrown away. With clockwise as GL's front,
    // counter-clockwise triangles are the back faces.
    if (cull == Cull::CounterClockwise) m_cache.CullFaceSide(GL_BACK);
    if (cull == Cull::Clockwise) m_cache.CullFaceSide(GL_FRONT);

    m_cache.ColorMask(rs(RenderState::ColorWriteEnable));

    const bool stencil = rs(RenderState::StencilEnable) != 0 && m_api.stencilBits > 0;
    m_cache.Enable(GlCache::StencilTest, stencil);
    if (stencil) {
        m_cache.StencilFunc(CompareFunc(rs(RenderState::StencilFunc)), GLint(rs(RenderState::StencilRef)),
                            rs(RenderState::StencilMask));
        m_cache.StencilOp(StencilOperation(rs(RenderState::StencilFail)),
                          StencilOperation(rs(RenderState::StencilZFail)),
                          StencilOperation(rs(RenderState::StencilPass)));
        m_cache.StencilMask(rs(RenderState::StencilWriteMask));
    }

    const uint32_t fill = rs(RenderState::FillMode);
    m_cache.PolygonMode(fill == FillMode::Point ? GL_POINT : fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
    m_cache.ShadeModel(rs(RenderState::ShadeMode) == ShadeMode::Flat ? GL_FLAT : GL_SMOOTH);

    // The device model's bias is in depth-buffer units of 0..1; GL's in steps of the depth buffer.
    const float slope = FloatOf(rs(RenderState::SlopeScaleDepthBias));
    const float bias = FloatOf(rs(RenderState::DepthBias));
    const bool offset = slope != 0.0f || bias != 0.0f;
    m_cache.Enable(GlCache::PolygonOffsetFill, offset);
    // Multiplying by two to the number of depth bits turns the bias into GL's steps: with 24 bits,
    // 0.0001 becomes 0.0001 * 16777216, about 1678. The slope factor means the same on both sides
    // and passes unchanged.
    if (offset)
        m_cache.PolygonOffset(slope, bias * std::ldexp(1.0f, m_api.depthBits > 0 ? m_api.depthBits : 24));

    m_cache.Enable(GlCache::Dither, rs(RenderState::DitherEnable) != 0);
    m_cache.Enable(GlCache::ScissorTest, false);
}

void GlDeviceImpl::ApplyLights() {
    // Lights are given in world space; GL takes them through the model-view matrix in force, so they go
    // under the view alone, and again whenever the view changes.
    Matrix view;
    m_state.GetTransform(TransformKind::View, view);
    // This overwrites world times view, so ApplyTransforms must follow before anything is drawn.
    // GL transforms a light's position and spot direction at the moment of the glLight call, which
    // is why the matrix has to be in place first.
    m_cache.LoadMatrix(GlCache::ModelView, &view.m[0][0]);
    const int limit = std::min(m_api.maxLights, GlCache::kMaxLights);
    int used = 0;
    for (const auto& [index, slot] : m_lights) {
        // Enabled lights are packed into consecutive GL lights in the order of m_lights: device
        // lights 0, 5 and 9 become GL_LIGHT0, 1 and 2. Those past the limit are left out.
        if (!slot.enabled || used >= limit) continue;
        const Light& l = slot.light;
        const GLenum id = GL_LIGHT0 + GLenum(used);
        GLfloat color[4];
        ToFloats(l.ambient, color);
        glLightfv(id, GL_AMBIENT, color);
        ToFloats(l.diffuse, color);
        glLightfv(id, GL_DIFFUSE, color);
        ToFloats(l.specular, color);
        glLightfv(id, GL_SPECULAR, color);
        GLfloat position[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
        // A w of 0 makes GL treat the position as a direction pointing towards the light. The
        // device model stores the way the light travels, hence the signs.
        if (l.type == LightType::Directional) {
            position[0] = -l.direction.x;
            position[1] = -l.direction.y;
            position[2] = -l.direction.z;
            position[3] = 0.0f;
        }
        glLightfv(id, GL_POSITION, position);
        const GLfloat direction[3] = {l.direction.x, l.direction.y, l.direction.z};
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        // GL has no range or inner cone; the outer cone and the falloff are the nearest it has.
        const float cutoff =
            l.type == LightType::Spot ? std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f) : 180.0f;
        // phi is the whole cone in radians and GL wants half of it in degrees: 1.0472 * 0.5 *
        // 57.29578 is 30. GL accepts 0 to 90 or exactly 180, and 180 means no cone, so the spot
        // direction sent above has no effect on other light types.
        glLightf(id, GL_SPOT_CUTOFF, cutoff);
        glLightf(id, GL_SPOT_EXPONENT,
                 l.type == LightType::Spot ? std::clamp(l.falloff, 0.0f, 128.0f) : 0.0f);
        // With all three factors at 0, GL would divide by zero. Such a light, like a directional
        // one, gets a constant factor of 1 and so doesn't fade with distance.
        const bool attenuated = l.type != LightType::Directional &&
                                (l.attenuation0 != 0.0f || l.attenuation1 != 0.0f || l.attenuation2 != 0.0f);
        glLightf(id, GL_CONSTANT_ATTENUATION, attenuated ? l.attenuation0 : 1.0f);
        glLightf(id, GL_LINEAR_ATTENUATION, attenuated ? l.attenuation1 : 0.0f);
        glLightf(id, GL_QUADRATIC_ATTENUATION, attenuated ? l.attenuation2 : 0.0f);
        // One for each of the ten glLight calls above; keep the number in step with them.
        m_stats.stateCalls += 10;
        m_cache.EnableLight(used++, true);
    }
    // GL lights that an earlier state used would go on shining unless they are switched off here.
    for (int i = used; i < limit; ++i) m_cache.EnableLight(i, false);
}

// ApplyTransforms and CaptureDraw both take their matrices from here, so a captured draw is placed
// as the drawn one is. Keep half-pixel and depth corrections in this method, or the two drift
// apart.
void GlDeviceImpl::TransformsFor(bool rhw, Matrix& projection, Matrix& modelView) const {
    const Viewport& v = m_state.GetViewport();
    // An empty viewport counts as one pixel, which keeps the divisions below finite.
    const float width = float(std::max<uint32_t>(v.width, 1)),
                height = float(std::max<uint32_t>(v.height, 1));
    projection = Matrix::Identity();
    modelView = Matrix::Identity();
    if (rhw) {
        // Screen positions have their pixel centres on whole numbers, GL half a pixel further on; the
        // vertex carries w (see Convert), so the perspective of the texture coordinates survives.
        projection.m[0][0] = 2.0f / width;
        // Pre-transformed positions count from the target's corner, so the viewport's own origin
        // is taken off. With x 0 and width 640, position 0 maps to 1 / 640 - 1, the centre of the
        // first pixel. The y row does the same with its sign turned, as rows count downwards.
        projection.m[3][0] = 2.0f * (0.5f - float(v.x)) / width - 1.0f;
        projection.m[1][1] = -2.0f / height;
        projection.m[3][1] = 1.0f - 2.0f * (0.5f - float(v.y)) / height;
        projection.m[2][2] = 2.0f;
        projection.m[3][2] = -1.0f;
    } else {
        // Device depth 0..w becomes GL's -w..w, and the picture moves by the same half pixel.
        Matrix remap = Matrix::Identity();
        // These entries act on clip coordinates before the divide: z becomes 2z - w, and x gains w
        // / width. After dividing by w that is a shift of 1 / width, half a pixel when the whole
        // viewport is 2 wide.
        remap.m[2][2] = 2.0f;
        remap.m[3][2] = -1.0f;
        remap.m[3][0] = 1.0f / width;
        remap.m[3][1] = -1.0f / height;
        Matrix p, world, view;
        m_state.GetTransform(TransformKind::Projection, p);
        m_state.GetTransform(TransformKind::World, world);
        m_state.GetTransform(TransformKind::View, view);
        // The remap has to come last in the product because it works on the clip coordinates that
        // the projection yields.
        projection = Multiply(p, remap);
        modelView = Multiply(world, view);
    }
}

void GlDeviceImpl::ApplyTransforms(bool rhw) {
    Matrix projection, modelView;
    TransformsFor(rhw, projection, modelView);
    m_cache.LoadMatrix(GlCache::Projection, &projection.m[0][0]);
    m_cache.LoadMatrix(GlCache::ModelView, &modelView.m[0][0]);
}

void GlDeviceImpl::ApplyLighting(uint32_t fvf, bool rhw) {
    auto rs = [this](RenderState s) {
        uint32_t v = 0;
        m_state.GetRenderState(s, v);
        return v;
    };
    const bool lighting = rs(RenderState::Lighting) != 0 && !rhw;
    const bool specular = rs(RenderState::SpecularEnable) != 0;
    m_cache.Enable(GlCache::Lighting, lighting);
    if (!lighting) {
        // Colour tracking belongs to lighting and goes off with it. The vertex's second colour is
        // then added after the texture stages through the colour sum, if specular is enabled.
        m_cache.Enable(GlCache::ColorMaterial, false);
        if (!(fvf & Fvf::Diffuse)) m_cache.Color(0xFFFFFFFFu);  // unlit vertices without a colour are white
        m_cache.Enable(GlCache::ColorSum, (fvf & Fvf::Specular) && specular);
        return;
    }
    m_cache.Enable(GlCache::ColorSum, false);  // lighting adds its own specular after the stages
    if (!(fvf & Fvf::Normal)) m_cache.Normal(0.0f, 0.0f, 0.0f);  // then only ambient and emissive light
    m_cache.Enable(GlCache::Normalize, rs(RenderState::NormalizeNormals) != 0);
    m_cache.LightModel(rs(RenderState::Ambient), rs(RenderState::LocalViewer) != 0, true);

    // GL lets the vertex colour stand for one material colour (or ambient and diffuse together).
    const bool vertexColor = (fvf & Fvf::Diffuse) && rs(RenderState::ColorVertex) != 0;
    auto fromVertex = [&](RenderState s) { return vertexColor && rs(s) == MaterialSource::Color1; };
    const bool diffuse = fromVertex(RenderState::DiffuseMaterialSource);
    const bool ambient = fromVertex(RenderState::AmbientMaterialSource);
    // GL can track one choice, so the order here sets the priority: diffuse and ambient first,
    // then emissive, then specular. If diffuse and emissive both ask for the vertex colour,
    // diffuse gets it and emission stays the material's.
    const GLenum tracked = diffuse && ambient                                ? GL_AMBIENT_AND_DIFFUSE
                           : diffuse                                         ? GL_DIFFUSE
                           : ambient                                         ? GL_AMBIENT
                           : fromVertex(RenderState::EmissiveMaterialSource) ? GL_EMISSION
                           : specular && fromVertex(RenderState::SpecularMaterialSource) ? GL_SPECULAR
                                                                                         : 0;
    if (!tracked) m_cache.Enable(GlCache::ColorMaterial, false);
    if (tracked) m_cache.ColorMaterialMode(tracked);
    const Material& m = m_state.GetMaterial();
    GLfloat a[4], d[4], s[4] = {0, 0, 0, 0}, e[4];
    ToFloats(m.ambient, a);
    ToFloats(m.diffuse, d);
    // Without SpecularEnable the material's specular stays black, which removes highlights from
    // lit vertices.
    if (specular) ToFloats(m.specular, s);
    ToFloats(m.emissive, e);
    // GL rejects a shininess outside 0 to 128, so the power is clamped to that range.
    m_cache.Material(a, d, s, e, std::clamp(m.power, 0.0f, 128.0f));
    // Tracking comes on after its mode is chosen, because GL copies the current colour into the
    // tracked material colour as soon as it is enabled.
    if (tracked) m_cache.Enable(GlCache::ColorMaterial, true);
}

void GlDeviceImpl::ApplyFog(bool rhw) {
    auto rs = [this](RenderState s) {
        uint32_t v = 0;
        m_state.GetRenderState(s, v);
        return v;
    };
    const uint32_t table = rs(RenderState::FogTableMode), vertex = rs(RenderState::FogVertexMode);
    // Table fog takes precedence when both modes are set; vertex fog counts only while the table
    // mode is None.
    const uint32_t mode = table != FogMode::None ? table : vertex;
    // Pre-transformed vertices get table fog only.
    if (!rs(RenderState::FogEnable) || mode == FogMode::None || mode > FogMode::Linear ||
        (rhw && table == FogMode::None)) {
        m_cache.Enable(GlCache::Fog, false);
        return;
    }
    float start = FloatOf(rs(RenderState::FogStart)), end = FloatOf(rs(RenderState::FogEnd));
    float density = FloatOf(rs(RenderState::FogDensity));
    if (table != FogMode::None && !rhw) {
        // Table fog measures w under a perspective projection and the device depth otherwise; GL measures the
        // eye depth, which both are linear in.
        Matrix p;
        m_state.GetTransform(TransformKind::Projection, p);
        // A non-zero m[2][3] means that clip w depends on eye depth, as it does in a perspective
        // projection.
        const bool perspective = p.m[2][3] != 0.0f;
        const float scale = std::fabs(perspective ? p.m[2][3] : p.m[2][2]);
        const float offset = perspective ? p.m[3][3] : p.m[3][2];
        // Solves value = depth * scale + offset for the depth. With an orthographic m[2][2] of
        // 0.001 and m[3][2] of 0, a start of 0.25 becomes an eye depth of 250, and the density
        // shrinks by the same 0.001. The absolute value fits both view directions along z, and a
        // scale of 0 leaves the numbers as given.
        if (scale != 0.0f) {
            start = (start - offset) / scale;
            end = (end - offset) / scale;
            density *= scale;
        }
    }
    // Linear fog divides by end - start. Moving the end to the next float above makes a hard edge
    // at that depth and avoids the division by zero.
    if (mode == FogMode::Linear && end == start) end = std::nextafter(start, start + 1.0f);
    m_cache.Enable(GlCache::Fog, true);
    m_cache.FogMode(mode == FogMode::Linear ? GL_LINEAR : mode == FogMode::Exp ? GL_EXP : GL_EXP2);
    m_cache.FogRange(start, end);
    m_cache.FogDensity(density);
    m_cache.FogColor(rs(RenderState::FogColor));
    // Distance measured from the eye in all directions applies to vertex fog with range fog on.
    // Table fog keeps measuring depth along the view axis.
    if (m_api.fogDistance) m_cache.FogRadial(table == FogMode::None && rs(RenderState::RangeFogEnable) != 0);
}

void GlDeviceImpl::ApplyStages(uint32_t fvf) {
    uint32_t factor = 0;
    m_state.GetRenderState(RenderState::TextureFactor, factor);
    const uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    bool ended = false;
    for (int unit = 0; unit < m_units; ++unit) {
        auto ts = [&](TextureStageState s) {
            uint32_t v = 0;
            m_state.GetTextureStageState(uint32_t(unit), s, v);
            return v;
        };
        // Both are cleared before the unit is judged. A unit skipped below then gives SetPointers
        // no coordinate set and gives Prepare no texture to refresh.
        m_unitTexCoordSet[unit] = -1;
        m_unitTexture[unit] = nullptr;
        StageSetup setup;
        if (!ended)
            setup = TranslateStage(ts(TextureStageState::ColorOp), ts(TextureStageState::ColorArg1),
                                   ts(TextureStageState::ColorArg2), ts(TextureStageState::AlphaOp),
                                   ts(TextureStageState::AlphaArg1), ts(TextureStageState::AlphaArg2),
                                   m_textures[unit] != nullptr, m_api.combine3);
        // A disabled stage ends the cascade; a stage that passes its input on is a disabled GL unit.
        if (setup.kind == StageSetup::Kind::Off) ended = true;
        if (setup.kind != StageSetup::Kind::Combine) {
            m_cache.TextureEnabled(unit, false);
            m_cache.TexGen(unit, 0);
            continue;
        }
        m_cache.TextureEnabled(unit, true);
        // EnsureTexture must come before ApplySampler, since glTexParameter acts on the texture
        // bound at that moment. The dereference counts on TranslateStage reporting a texture read
        // only when it was told that one is set.
        if (setup.readsTexture) {
            m_unitTexture[unit] = m_textures[unit];
            EnsureTexture(unit, *m_textures[unit]);
            ApplySampler(unit, *m_textures[unit]);
        } else {
            // GL runs a unit's combiner only with a texture; white changes nothing the stage computes.
            m_cache.BindTexture(unit, m_white);
        }
        m_cache.Combiner(unit, setup.combiner);
        // The device model has a single texture factor, GL a constant colour per unit, so each
        // combining unit gets the same value.
        m_cache.TexEnvColor(unit, factor);
        uint32_t bias = 0;
        m_state.GetSamplerState(uint32_t(unit), SamplerState::MipMapLodBias, bias);
        m_cache.LodBias(unit, FloatOf(bias));
        const uint32_t index = ts(TextureStageState::TexCoordIndex);
        const GLenum generation = TexGenMode(index);
        m_cache.TexGen(unit, generation);
        // A stage may read any stored set: stage 1 with index 0 takes set 0 through unit 1. If the
        // vertex lacks the set named, the unit has no array, and (0, 0) is used for each vertex.
        if (!generation && (index & 0xFFFFu) < sets)
            m_unitTexCoordSet[unit] = int(index & 0xFFFFu);
        else
            m_cache.TexCoord(unit, 0.0f, 0.0f);
    }
}

void GlDeviceImpl::ApplyTextureMatrices(bool rhw) {
    for (int unit = 0; unit < m_units; ++unit) {
        uint32_t flags = 0, index = 0;
        m_state.GetTextureStageState(uint32_t(unit), TextureStageState::TextureTransformFlags, flags);
        m_state.GetTextureStageState(uint32_t(unit), TextureStageState::TexCoordIndex, index);
        const uint32_t count = flags & 0xFFu;
        Matrix g = Matrix::Identity();
        // The low byte is the number of coordinates the transform yields. With 0, or anything
        // above 4, the stage's matrix is ignored and an identity is loaded over whatever the unit
        // had before.
        if (count >= 1 && count <= 4) {
            m_state.GetTransform(TransformKind(uint32_t(TransformKind::Texture0) + uint32_t(unit)), g);
            if (TexGenMode(index) == 0) {
                // Stored coordinates are pairs: the device model reads them as (u, v, 1, 0), GL as (s, t, 0,
                // 1), so the device model's third row is GL's translation row.
                for (int c = 0; c < 4; ++c) {
                    // A scroll stored in m[2][0] ends up in m[3][0], where GL multiplies it by the
                    // 1 in (s, t, 0, 1) and so adds it to s. Generated coordinates bring a third
                    // component of their own and keep their rows.
                    g.m[3][c] = g.m[2][c];
                    g.m[2][c] = 0.0f;
                }
            }
            // GL divides by q: keep it 1, or make it the last counted coordinate for projected lookups.
            const bool projected = (flags & TextureTransform::Projected) != 0;
            // Column 3 produces q. With a projected count of 3 it copies column 2, so GL divides
            // by the third coordinate; with 4 it stays as it is. Otherwise the column becomes 0,
            // 0, 0, 1, which makes q equal to 1.
            for (int r = 0; r < 4; ++r) g.m[r][3] = projected ? g.m[r][count - 1] : (r == 3 ? 1.0f : 0.0f);
        }
        m_cache.LoadMatrix(GlCache::TextureMatrix0 + unit, &g.m[0][0]);
    }
    (void)rhw;
}

void GlDeviceImpl::Upload(GlTexture& texture) {
    // Unit 0 is borrowed simply because a texture must be bound somewhere to be filled.
    EnsureTexture(0, texture);
    m_dirty |= kDirtyStages;  // unit 0 may now hold another texture than its stage's
}

void GlDeviceImpl::EnsureTexture(int unit, GlTexture& texture) {
    // On return the texture is bound to `unit` and its dirty levels have been sent, apart from
    // locked ones. ApplySampler and UploadLevel rely on that binding.
    const uint32_t levels = texture.GetLevelCount();
    if (!texture.name) {
        glGenTextures(1, &texture.name);
        ++m_stats.liveTextures;
        m_cache.BindTexture(unit, texture.name);
        // A texture with fewer levels than a full chain stays complete under the mip filters.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
        std::memset(static_cast<void*>(&texture.sampler), 0xFF, sizeof texture.sampler);
        texture.allocatedLevels = 0;
        // Marks more levels than may exist. The loop below looks at real levels alone, and the
        // final assignment drops the surplus bits.
        texture.dirtyLevels = ~0u;
    } else {
        m_cache.BindTexture(unit, texture.name);
    }
    if (!texture.dirtyLevels) return;
    uint32_t pending = 0;
    // The dirty and allocated masks have 32 bits, and shifting by 32 or more would be undefined.
    for (uint32_t level = 0; level < levels && level < 32; ++level) {
        if (!(texture.dirtyLevels & (1u << level))) continue;
        if (texture.Cpu().IsLocked(level)) {
            pending |= 1u << level;  // still being written; sent once unlocked
            continue;
        }
        UploadLevel(texture, level);
    }
    // Levels that were locked keep their bit, so this method tries them again the next time it
    // runs for the texture.
    texture.dirtyLevels = pending;
}

void GlDeviceImpl::UploadLevel(GlTexture& texture, uint32_t level) {
    CpuTexture& cpu = texture.Cpu();
    const Format format = cpu.GetFormat();
    const GLsizei width = GLsizei(cpu.LevelWidth(level)), height = GLsizei(cpu.LevelHeight(level));
    const uint8_t* bits = cpu.LevelBits(level);
    // The first upload of a level uses the Image call, which creates its storage; later ones use
    // SubImage, which replaces the texels and keeps the storage.
    const bool allocated = (texture.allocatedLevels & (1u << level)) != 0;
    const GLint glLevel = GLint(level);
    PixelTransfer transfer{};
    const GLenum compressed = CompressedFormat(format);
    if (compressed && m_compressedTextures) {
        // GL refuses compressed data whose size isn't exactly that of the blocks. A 64 by 64 DXT1
        // level has 16 rows of blocks at 128 bytes each, 2048 in all.
        const GLsizei bytes = GLsizei(cpu.LevelPitch(level) * RowCount(format, cpu.LevelHeight(level)));
        if (allocated)
            m_api.CompressedTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, width, height, compressed, bytes,
                                          bits);
        else
            m_api.CompressedTexImage2D(GL_TEXTURE_2D, glLevel, compressed, width, height, 0, bytes, bits);
    } else if (PlainTransfer(format, transfer)) {
        // GL isn't told the pitch here, so the rows of the CPU copy must be padded just as the
        // unpack alignment in force expects. Under an alignment of 4, a row of three 16-bit texels
        // takes 8 bytes, not 6.
        if (allocated)
            glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, width, height, transfer.format, transfer.type,
                            bits);
        else
            glTexImage2D(GL_TEXTURE_2D, glLevel, transfer.internalFormat, width, height, 0, transfer.format,
                         transfer.type, bits);
    } else {
        // Compressed without S3TC: decode the blocks here.
        m_scratchTexels.resize(size_t(width) * size_t(height) * 4);
        // A level that can't be decoded becomes transparent black; otherwise the scratch buffer
        // would pass on texels from the level decoded before it.
        if (!DecodeToRgba(format, bits, cpu.LevelPitch(level), uint32_t(width), uint32_t(height),
                          m_scratchTexels.data()))
            std::fill(m_scratchTexels.begin(), m_scratchTexels.end(), uint8_t(0));
        if (allocated)
            glTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                            m_scratchTexels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, glLevel, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         m_scratchTexels.data());
    }
    texture.allocatedLevels |= 1u << level;
    ++m_stats.textureUploads;
}

void GlDeviceImpl::ApplySampler(int unit, GlTexture& texture) {
    // The device model keeps samplers per stage, GL per texture: the stage's go onto the texture it binds.
    auto ss = [&](SamplerState s) {
        uint32_t v = 0;
        m_state.GetSamplerState(uint32_t(unit), s, v);
        return v;
    };
    const uint32_t mag = ss(SamplerState::MagFilter), min = ss(SamplerState::MinFilter);
    const uint32_t mip = ss(SamplerState::MipFilter);
    // Every filter but None and Point counts as linear, including the anisotropic one, whose extra
    // samples are asked for separately below.
    const bool minLinear = min != Filter::None && min != Filter::Point;
    SamplerParams want{};
    // GL folds the device model's two choices, within a level and between levels, into one
    // minification filter. With no mip filter it gets a mode that samples the base level alone.
    want.magFilter = mag == Filter::None || mag == Filter::Point ? GL_NEAREST : GL_LINEAR;
    if (mip == Filter::None)
        want.minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (mip == Filter::Point)
        want.minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
        want.minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    want.wrapS = GLint(AddressMode(ss(SamplerState::AddressU), m_api.mirrorOnce));
    want.wrapT = GLint(AddressMode(ss(SamplerState::AddressV), m_api.mirrorOnce));
    want.border = ss(SamplerState::BorderColor);
    const bool anisotropic = min == Filter::Anisotropic || mag == Filter::Anisotropic;
    want.anisotropy = anisotropic && m_api.anisotropy
                          ? std::clamp(GLfloat(ss(SamplerState::MaxAnisotropy)), 1.0f, m_api.maxAnisotropy)
                          : 1.0f;
    // MaxMipLevel names the finest level that may be used, which is GL's base level. It is held to
    // the last level that exists: with 5 levels, a value of 9 becomes 4.
    want.baseLevel = GLint(std::min(ss(SamplerState::MaxMipLevel), texture.GetLevelCount() - 1));

    SamplerParams& had = texture.sampler;
    auto set = [&](GLint& cached, GLint wanted, GLenum name) {
        if (cached == wanted) return;
        cached = wanted;
        ++m_stats.stateCalls;
        glTexParameteri(GL_TEXTURE_2D, name, wanted);
    };
    set(had.minFilter, want.minFilter, GL_TEXTURE_MIN_FILTER);
    set(had.magFilter, want.magFilter, GL_TEXTURE_MAG_FILTER);
    set(had.wrapS, want.wrapS, GL_TEXTURE_WRAP_S);
    set(had.wrapT, want.wrapT, GL_TEXTURE_WRAP_T);
    set(had.baseLevel, want.baseLevel, GL_TEXTURE_BASE_LEVEL);
    if (had.border != want.border) {
        had.border = want.border;
        GLfloat color[4];
        ColorToFloats(want.border, color);
        ++m_stats.stateCalls;
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color);
    }
    // Comparing bytes makes the NaN left by EnsureTexture's 0xFF fill count as different, so the
    // first value is sent.
    if (m_api.anisotropy && std::memcmp(&had.anisotropy, &want.anisotropy, sizeof want.anisotropy) != 0) {
        had.anisotropy = want.anisotropy;
        ++m_stats.stateCalls;
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, want.anisotropy);
    }
}

void GlDeviceImpl::Upload(GlBufferSide& side, GLenum target, const CpuBufferStorage& storage) {
    auto bind = [&](GLuint name) {
        if (target == GL_ARRAY_BUFFER)
            m_cache.ArrayBuffer(name);
        else
            m_cache.ElementBuffer(name);
    };
    // Dynamic buffers are expected to be rewritten often, which is what the stream hint tells GL.
    const GLenum usage = (storage.Usage() & Usage::Dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // A new buffer takes the whole storage at once, whatever the dirty range says. Later calls
    // send the changed bytes, and a buffer with no changes returns early without being bound, so
    // callers bind it themselves.
    if (!side.name) {
        m_api.GenBuffers(1, &side.name);
        ++m_stats.liveBuffers;
        bind(side.name);
        m_api.BufferData(target, GLsizeiptr(storage.Size()), storage.Bytes(), usage);
    } else if (side.orphan || side.dirtyBegin != side.dirtyEnd) {
        bind(side.name);
        // After a discarding lock GL may hand out fresh storage, so draws still queued keep the old bytes.
        if (side.orphan) m_api.BufferData(target, GLsizeiptr(storage.Size()), nullptr, usage);
        // The range is half open: begin 64 and end 96 sends 32 bytes. Equal ends mean that nothing
        // was written.
        if (side.dirtyBegin != side.dirtyEnd)
            m_api.BufferSubData(target, GLintptr(side.dirtyBegin),
                                GLsizeiptr(side.dirtyEnd - side.dirtyBegin),
                                storage.Bytes() + side.dirtyBegin);
    } else {
        return;
    }
    side.dirtyBegin = side.dirtyEnd = 0;
    side.orphan = false;
    ++m_stats.bufferUploads;
}

Result GlDeviceImpl::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // The front checks the arguments first, and a refused clear leaves GL untouched.
    Result r = m_front->Clear(flags, color, z, stencil);
    if (Failed(r)) return r;
    ApplyViewport();
    // Clearing ignores the write masks; the next draw puts them back.
    GLbitfield mask = 0;
    if (flags & ClearFlags::Target) {
        m_cache.ClearColor(color);
        m_cache.ColorMask(ColorWrite::All);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // A plane that the context lacks is passed over without an error; the same goes for stencil
    // below.
    if ((flags & ClearFlags::ZBuffer) && m_api.depthBits > 0) {
        m_cache.ClearDepth(z);
        m_cache.DepthMask(true);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearFlags::Stencil) && m_api.stencilBits > 0) {
        m_cache.ClearStencil(GLint(stencil));
        m_cache.StencilMask(~0u);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The device model clears the viewport's rectangle only.
    const Viewport& v = m_state.GetViewport();
    const bool whole =
        v.x == 0 && v.y == 0 && int(v.width) >= m_drawableWidth && int(v.height) >= m_drawableHeight;
    // glClear ignores the viewport but obeys the scissor rectangle, so the viewport is repeated
    // there, with its rows flipped as in ApplyViewport. The scissor test goes off again
    // afterwards, or it would cut later draws.
    m_cache.Enable(GlCache::ScissorTest, !whole);
    if (!whole)
        m_cache.Scissor(GLint(v.x), m_drawableHeight - GLint(v.y + v.height), GLsizei(v.width),
                        GLsizei(v.height));
    if (mask) glClear(mask);
    m_cache.Enable(GlCache::ScissorTest, false);
    m_dirty |= kDirtyRaster;
    return r;
}

bool GlDeviceImpl::NeedsConversion(uint32_t fvf) const {
    // Pre-transformed positions need rewriting for any context. Colours need it only if GL can't
    // read them in b, g, r, a order. Vertices that need conversion are drawn from client memory,
    // not from a GL buffer.
    return (fvf & Fvf::PositionMask) == Fvf::XyzRhw ||
           ((fvf & (Fvf::Diffuse | Fvf::Specular)) && !m_api.vertexArrayBgra);
}

const uint8_t* GlDeviceImpl::Convert(const uint8_t* vertices, uint32_t count, uint32_t stride, uint32_t fvf) {
    const size_t bytes = size_t(count) * stride;
    // The work is done on a copy, since the source may be a buffer's CPU storage or the caller's
    // own memory. The result lives in a shared scratch buffer and lasts until the next conversion.
    m_scratchVertices.resize(bytes);
    std::memcpy(m_scratchVertices.data(), vertices, bytes);
    const bool rhw = (fvf & Fvf::PositionMask) == Fvf::XyzRhw;
    const bool swap = !m_api.vertexArrayBgra;
    // Finds the first colour by adding up what precedes it: 12 or 16 bytes of position, 12 of
    // normal, 4 of point size. The second colour, if there is one, follows 4 bytes later.
    uint32_t colors = rhw ? 16 : 12;
    if (fvf & Fvf::Normal) colors += 12;
    if (fvf & Fvf::PSize) colors += 4;
    const int colorCount = ((fvf & Fvf::Diffuse) ? 1 : 0) + ((fvf & Fvf::Specular) ? 1 : 0);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* v = m_scratchVertices.data() + size_t(i) * stride;
        if (rhw) {
            // (x, y, z, 1/w) becomes (x w, y w, z w, w): GL divides by w again after the projection.
            float p[4];
            std::memcpy(p, v, sizeof p);
            // With x 100 and a stored 1/w of 0.5, w is 2 and x becomes 200; GL's divide brings
            // back 100. Where 1/w is 0 or so small that its inverse overflows, w falls back to 1
            // and the position passes unchanged.
            const float w = p[3] != 0.0f && std::isfinite(1.0f / p[3]) ? 1.0f / p[3] : 1.0f;
            p[0] *= w;
            p[1] *= w;
            p[2] *= w;
            p[3] = w;
            std::memcpy(v, p, sizeof p);
        }
        // Exchanges bytes 0 and 2 of each colour, turning b, g, r, a into r, g, b, a.
        if (swap)
            for (int c = 0; c < colorCount; ++c) std::swap(v[colors + 4 * c], v[colors + 4 * c + 2]);
    }
    return m_scratchVertices.data();
}

void GlDeviceImpl::SetPointers(const VertexSource& source, uint32_t stride, uint32_t fvf) {
    // The pointer calls that follow refer to the buffer bound here. For client memory the name has
    // to be 0, or GL would take the addresses as offsets into a buffer.
    m_cache.ArrayBuffer(source.buffer);
    auto at = [&](uint32_t offset) -> const void* {
        return source.client ? static_cast<const void*>(source.client + offset)
                             : BufferOffset(source.offset + offset);
    };
    const GLsizei step = GLsizei(stride);
    const bool rhw = (fvf & Fvf::PositionMask) == Fvf::XyzRhw;
    m_cache.ArrayPointer(GlCache::VertexArray, rhw ? 4 : 3, GL_FLOAT, step, at(0));
    // From here on, offset walks through the vertex in its fixed order and must move past each
    // field that is present, used or not. Position, normal and diffuse put the normal at 12, the
    // colour at 24 and the first coordinate set at 28.
    uint32_t offset = rhw ? 16 : 12;
    m_cache.ClientState(GlCache::NormalArray, (fvf & Fvf::Normal) != 0);
    if (fvf & Fvf::Normal) {
        m_cache.ArrayPointer(GlCache::NormalArray, 3, GL_FLOAT, step, at(offset));
        offset += 12;
    }
    if (fvf & Fvf::PSize) offset += 4;
    // GL_BGRA in place of a size makes GL read the colour in the device model's byte order.
    // Without that support Convert has already swapped the bytes, so a plain 4 is right.
    const GLint colorSize = m_api.vertexArrayBgra ? GL_BGRA : 4;
    m_cache.ClientState(GlCache::ColorArray, (fvf & Fvf::Diffuse) != 0);
    if (fvf & Fvf::Diffuse) {
        m_cache.ArrayPointer(GlCache::ColorArray, colorSize, GL_UNSIGNED_BYTE, step, at(offset));
        offset += 4;
    }
    m_cache.ClientState(GlCache::SecondaryColorArray, (fvf & Fvf::Specular) != 0);
    if (fvf & Fvf::Specular) {
        m_cache.ArrayPointer(GlCache::SecondaryColorArray, m_api.vertexArrayBgra ? GL_BGRA : 3,
                             GL_UNSIGNED_BYTE, step, at(offset));
        offset += 4;
    }
    const uint32_t sets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    // Downwards, so that the client unit ends on 0, where the next draw most likely starts.
    for (int unit = m_units - 1; unit >= 0; --unit) {
        const int set = m_unitTexCoordSet[unit];
        const bool present = set >= 0 && uint32_t(set) < sets;
        m_cache.TexCoordArray(unit, present);
        // Each set is taken as two floats, 8 bytes. With the sets starting at 28, set 1 lies at
        // 36.
        if (present) m_cache.TexCoordPointer(unit, 2, step, at(offset + 8 * uint32_t(set)));
    }
}

void GlDeviceImpl::AfterDraw(uint32_t fvf) {
    ++m_stats.drawCalls;
    // GL leaves the current normal, colour and coordinates undefined after drawing with their
    // arrays on. Forgetting the cached values makes the next request for a constant reach GL and
    // not be dropped as already set.
    if (fvf & (Fvf::Normal | Fvf::Diffuse | Fvf::Specular | Fvf::TexCountMask))
        m_cache.ForgetCurrentAttributes();
}

void GlDeviceImpl::CaptureDraw(PrimitiveType type, const uint8_t* vertices, uint32_t stride, uint32_t count,
                               const uint8_t* indices, uint32_t indexSize) {
    // The capture holds separate triangles, so points and lines are left out.
    if (type != PrimitiveType::TriangleList && type != PrimitiveType::TriangleStrip &&
        type != PrimitiveType::TriangleFan)
        return;
    auto state = [this](RenderState s) {
        uint32_t v = 0;
        m_state.GetRenderState(s, v);
        return v;
    };
    const bool rhw = (m_fvf & Fvf::PositionMask) == Fvf::XyzRhw;
    // Where stage 0's coordinates lie in the vertex, as SetPointers finds them; generated ones are left out.
    uint32_t set = 0;
    m_state.GetTextureStageState(0, TextureStageState::TexCoordIndex, set);
    uint32_t uv = rhw ? 16 : 12;
    if (m_fvf & Fvf::Normal) uv += 12;
    if (m_fvf & Fvf::PSize) uv += 4;
    if (m_fvf & Fvf::Diffuse) uv += 4;
    if (m_fvf & Fvf::Specular) uv += 4;
    const uint32_t sets = (m_fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
    // Generated coordinates have bits in the upper half of the index, which makes the number
    // larger than any count of sets, so they fail this test too.
    const bool hasUv = set < sets;
    uv += 8 * set;
    uint32_t colour = rhw ? 16 : 12;
    if (m_fvf & Fvf::Normal) colour += 12;
    if (m_fvf & Fvf::PSize) colour += 4;
    const bool hasColour = (m_fvf & Fvf::Diffuse) != 0;
    // Appends one vertex as seven floats: four of position, two of texture coordinates and one
    // slot holding the colour. With an index list, `vertices` must point to where index 0 lies;
    // without one, to the first vertex drawn.
    auto corner = [&](uint32_t i, std::vector<float>& out) {
        if (indices) i = ReadIndex(indices, indexSize, i);
        const uint8_t* v = vertices + size_t(i) * stride;
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f}, t[2] = {0.0f, 0.0f};
        std::memcpy(p, v, rhw ? 16 : 12);
        if (rhw) {
            // The same rule as in Convert; keep the two alike so that the capture matches the
            // drawn picture.
            const float w = p[3] != 0.0f && std::isfinite(1.0f / p[3]) ? 1.0f / p[3] : 1.0f;
            p[0] *= w;
            p[1] *= w;
            p[2] *= w;
            p[3] = w;
        }
        if (hasUv) std::memcpy(t, v + uv, 8);
        // 0xAARRGGBB as the bytes r, g, b, a.
        uint32_t argb = 0xFFFFFFFFu;
        if (hasColour) std::memcpy(&argb, v + colour, 4);
        // For example 0xFF112233 becomes 0xFF332211, which lies in little-endian memory as 11, 22,
        // 33, FF. The bits then sit in a float slot unchanged and aren't a number to calculate
        // with.
        const uint32_t rgba =
            ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16) | (argb & 0xFF000000u);
        float bits;
        std::memcpy(&bits, &rgba, 4);
        out.insert(out.end(), {p[0], p[1], p[2], p[3], t[0], t[1], bits});
    };
    std::vector<float> corners;
    // Lists advance by three vertices, strips and fans by one. Fewer than three remaining vertices
    // end the loop, so an incomplete triangle is dropped.
    for (uint32_t k = 0; k + 2 < count;) {
        uint32_t a = k, b = k + 1, c = k + 2;
        if (type == PrimitiveType::TriangleFan) {
            a = 0;
            b = k + 1;
            c = k + 2;
        } else if (type == PrimitiveType::TriangleStrip && (k & 1)) {
            // Every other triangle of a strip winds the other way. Swapping two corners, so that
            // vertices 1, 2, 3 come out as 2, 1, 3, gives the whole list one winding and keeps
            // culling right.
            std::swap(a, b);
        }
        for (uint32_t i : {a, b, c}) corner(i, corners);
        k += type == PrimitiveType::TriangleList ? 3 : 1;
    }
    Matrix projection, modelView;
    TransformsFor(rhw, projection, modelView);
    const Matrix combined = Multiply(modelView, projection);
    float matrix[16];
    std::memcpy(matrix, &combined.m[0][0], sizeof matrix);
    GlFrameCapture::Raster raster;
    raster.blend = state(RenderState::AlphaBlendEnable);
    raster.sourceBlend = state(RenderState::SrcBlend);
    raster.destinationBlend = state(RenderState::DestBlend);
    raster.depth = state(RenderState::ZEnable);
    raster.depthWrite = state(RenderState::ZWriteEnable);
    raster.cull = state(RenderState::CullMode);
    raster.alphaTest = state(RenderState::AlphaTestEnable);
    raster.alphaReference = state(RenderState::AlphaRef);
    raster.alphaFunction = state(RenderState::AlphaFunc);
    m_capture->AddDraw(m_textures[0], raster, matrix, std::move(corners));
}

void GlDeviceImpl::DrawArrays(PrimitiveType type, const VertexSource& source, uint32_t first, uint32_t count,
                              uint32_t stride) {
    // SetPointers uses what Prepare has just set up, so callers run Prepare first. `first` counts
    // from the start of the source: converted and caller memory begin with the first vertex drawn
    // and pass 0.
    SetPointers(source, stride, m_fvf);
    glDrawArrays(PrimitiveMode(type), GLint(first), GLsizei(count));
    AfterDraw(m_fvf);
}

void GlDeviceImpl::DrawClientIndexed(PrimitiveType type, const uint8_t* vertices, uint32_t vertexCount,
                                     uint32_t stride, const uint8_t* indices, uint32_t indexSize,
                                     uint32_t count, uint32_t minIndex) {
    // `vertices` points at the vertex that minIndex names, not at index 0, so just the vertexCount
    // vertices in use are converted.
    const uint8_t* first = NeedsConversion(m_fvf) ? Convert(vertices, vertexCount, stride, m_fvf) : vertices;
    // The indices go to GL as they are, counted from where index 0 would lie. The front checked every one
    // against [minIndex, minIndex + vertexCount), and GL reads the vertices of that range only.
    VertexSource source;
    // With minIndex 100 and stride 32 the address moves back by 3200 bytes, and index 100 lands on
    // the first vertex again. The sum is done on integers because the result may lie outside the
    // array, where pointer arithmetic isn't defined.
    source.client = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(first) -
                                                     uintptr_t(minIndex) * uintptr_t(stride));
    SetPointers(source, stride, m_fvf);
    // With no element buffer bound, GL reads `indices` as an address in memory.
    m_cache.ElementBuffer(0);
    // The end of the range is inclusive, hence the - 1: minIndex 10 with 4 vertices gives 10 to
    // 13.
    m_api.DrawRangeElements(PrimitiveMode(type), minIndex, minIndex + vertexCount - 1, GLsizei(count),
                            indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
    AfterDraw(m_fvf);
}

void GlDeviceImpl::HideDraws(bool hidden) {
    // The front still gets and checks each hidden draw, and callers see its results; the draw
    // methods return just before Prepare.
    m_front->HideDraws(hidden);
    // A hidden draw reaches no GL call at all: a software rasteriser would compile the shader of a state
    // that nothing on the screen shows.
    m_drawsHidden = hidden;
}

Result GlDeviceImpl::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    // The front goes first, and its verdict is what the caller gets. After a failure, no GL state
    // is changed and nothing is drawn.
    Result r = m_front->DrawPrimitive(type, startVertex, primitiveCount);
    const uint32_t count = VerticesForPrimitives(type, primitiveCount);
    if (Failed(r) || count == 0 || !m_stream || m_drawsHidden) return r;
    Prepare(m_fvf);
    const CpuBufferStorage& storage = m_stream->Cpu().Storage();
    if (m_capture)
        CaptureDraw(type, storage.Bytes() + m_streamOffset + uint64_t(startVertex) * m_streamStride,
                    m_streamStride, count, nullptr, 0);
    VertexSource source;
    // A converted draw reads the CPU storage directly and doesn't upload the buffer. Its dirty
    // range stays marked until a draw needs the GL copy.
    if (NeedsConversion(m_fvf)) {
        const uint8_t* first = storage.Bytes() + m_streamOffset + uint64_t(startVertex) * m_streamStride;
        source.client = Convert(first, count, m_streamStride, m_fvf);
        DrawArrays(type, source, 0, count, m_streamStride);
    } else {
        Upload(m_stream->side, GL_ARRAY_BUFFER, storage);
        source.buffer = m_stream->side.name;
        source.offset = m_streamOffset;
        DrawArrays(type, source, startVertex, count, m_streamStride);
    }
    return r;
}

Result GlDeviceImpl::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                          uint32_t vertexCount, uint32_t startIndex,
                                          uint32_t primitiveCount) {
    Result r =
        m_front->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
    const uint32_t count = VerticesForPrimitives(type, primitiveCount);
    if (Failed(r) || count == 0 || !m_stream || !m_indices || m_drawsHidden) return r;
    Prepare(m_fvf);
    const CpuBufferStorage& vertices = m_stream->Cpu().Storage();
    const CpuBufferStorage& indices = m_indices->Cpu().Storage();
    const uint32_t indexSize = m_indices->Cpu().GetFormat() == Format::Index32 ? 4 : 2;
    // GL 2.1 has no base vertex: the vertex pointers start base vertices further on instead.
    const int64_t zero = int64_t(m_streamOffset) + int64_t(baseVertex) * int64_t(m_streamStride);
    // CaptureDraw counts from where index 0 lies, so it needs that place to be inside the storage.
    if (m_capture && zero >= 0)
        CaptureDraw(type, vertices.Bytes() + zero, m_streamStride, count,
                    indices.Bytes() + uint64_t(startIndex) * indexSize, indexSize);
    // A negative base vertex can put index 0 before the buffer, which a GL offset can't express.
    // With offset 0, base -10 and stride 32, zero is -320; minIndex 20 still starts at byte 320,
    // so the draw goes through client memory.
    if (NeedsConversion(m_fvf) || zero < 0) {
        // The front checked that the vertex the first index names lies in the buffer.
        const uint8_t* first = vertices.Bytes() + (zero + int64_t(minIndex) * int64_t(m_streamStride));
        DrawClientIndexed(type, first, vertexCount, m_streamStride,
                          indices.Bytes() + uint64_t(startIndex) * indexSize, indexSize, count, minIndex);
        return r;
    }
    Upload(m_stream->side, GL_ARRAY_BUFFER, vertices);
    Upload(m_indices->side, GL_ELEMENT_ARRAY_BUFFER, indices);
    VertexSource source;
    source.buffer = m_stream->side.name;
    source.offset = uint64_t(zero);
    SetPointers(source, m_streamStride, m_fvf);
    // Bound explicitly, as Upload returns without binding when the indices haven't changed.
    m_cache.ElementBuffer(m_indices->side.name);
    m_api.DrawRangeElements(PrimitiveMode(type), minIndex, minIndex + vertexCount - 1, GLsizei(count),
                            indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                            BufferOffset(uint64_t(startIndex) * indexSize));
    AfterDraw(m_fvf);
    return r;
}

Result GlDeviceImpl::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                     uint32_t stride) {
    Result r = m_front->DrawPrimitiveUP(type, primitiveCount, vertices, stride);
    if (Failed(r)) return r;
    // Drawing from caller memory leaves the stream unbound, as the front did.
    m_stream = nullptr;
    m_streamOffset = m_streamStride = 0;
    const uint32_t count = VerticesForPrimitives(type, primitiveCount);
    if (count == 0 || m_drawsHidden) return r;
    Prepare(m_fvf);
    VertexSource source;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    if (m_capture) CaptureDraw(type, bytes, stride, count, nullptr, 0);
    // GL reads client arrays during the draw call itself, so the caller's memory need only last
    // until this method returns.
    source.client = NeedsConversion(m_fvf) ? Convert(bytes, count, stride, m_fvf) : bytes;
    DrawArrays(type, source, 0, count, stride);
    return r;
}

Result GlDeviceImpl::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                            uint32_t primitiveCount, const void* indices, Format indexFormat,
                                            const void* vertices, uint32_t stride) {
    Result r = m_front->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices,
                                               indexFormat, vertices, stride);
    if (Failed(r)) return r;
    m_stream = nullptr;
    m_streamOffset = m_streamStride = 0;
    // The indexed form leaves the index buffer unbound as well as the stream. A later
    // DrawIndexedPrimitive then reaches GL only once both are set again.
    m_indices = nullptr;
    const uint32_t count = VerticesForPrimitives(type, primitiveCount);
    if (count == 0 || m_drawsHidden) return r;
    Prepare(m_fvf);
    if (m_capture)
        CaptureDraw(type, static_cast<const uint8_t*>(vertices), stride, count,
                    static_cast<const uint8_t*>(indices), indexFormat == Format::Index32 ? 4 : 2);
    // The caller's pointer is where index 0 lies, while DrawClientIndexed expects the first vertex
    // in use, so minIndex vertices are skipped here. CaptureDraw above takes the pointer as it
    // came.
    DrawClientIndexed(type, static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride, vertexCount,
                      stride, static_cast<const uint8_t*>(indices), indexFormat == Format::Index32 ? 4 : 2,
                      count, minIndex);
    return r;
}

}  // namespace platform::gfx::gl
