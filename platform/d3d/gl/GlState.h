#pragma once
// Private to the GL back end. GlCache keeps what the GL context currently holds and lets a request reach
// GL only when it changes something, so states the device model sets again and again cost nothing.
// The free functions translate the device model's values into GL's.
#include <cstdint>

#include "platform/d3d/GfxTypes.h"
#include "platform/d3d/gl/GlApi.h"

namespace platform::gfx {
struct GlStats;
}

namespace platform::gfx::gl {

// One half (colour or alpha) of a texture unit's combiner as GL_COMBINE takes it.
struct CombinerHalf {
    GLenum mode = GL_MODULATE;
    GLenum source[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    GLenum operand[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
    GLfloat scale = 1.0f;
};

struct UnitCombiner {
    CombinerHalf rgb;
    CombinerHalf alpha;
};

// What one texture stage asks of its GL unit.
struct StageSetup {
    enum class Kind { Off, PassThrough, Combine };
    Kind kind = Kind::Off;
    bool readsTexture = false;  // samples its own texture (else a white texel stands in)
    UnitCombiner combiner;
};

// The stage's colour and alpha operations and arguments. A stage that reads a texture it does not have
// passes the current colour on, as the device model's drivers do; `combine3` tells whether the
// multiply-add operations are available (otherwise they are approximated by an addition).
StageSetup TranslateStage(uint32_t colorOp, uint32_t colorArg1, uint32_t colorArg2, uint32_t alphaOp,
                          uint32_t alphaArg1, uint32_t alphaArg2, bool hasTexture, bool combine3);

GLenum CompareFunc(uint32_t compare);
GLenum BlendFactor(uint32_t blend, bool source);
GLenum BlendEquation(uint32_t op);
GLenum StencilOperation(uint32_t op);
GLenum PrimitiveMode(PrimitiveType type);
GLenum AddressMode(uint32_t address, bool mirrorOnce);
void ColorToFloats(uint32_t argb, GLfloat out[4]);  // 0xAARRGGBB -> r, g, b, a

class GlCache {
public:
    enum Cap {
        DepthTest,
        Blend,
        AlphaTest,
        CullFace,
        Fog,
        Lighting,
        Normalize,
        ColorMaterial,
        StencilTest,
        Dither,
        PolygonOffsetFill,
        ColorSum,
        ScissorTest,
        CapCount
    };
    enum Array { VertexArray, NormalArray, ColorArray, SecondaryColorArray, ArrayCount };
    enum MatrixSlot { ModelView, Projection, TextureMatrix0 };  // TextureMatrix0 + unit
    static constexpr int kMaxUnits = 8;
    static constexpr int kMaxLights = 8;

    GlCache(const GlApi& api, GlStats& stats) : m_api(api), m_stats(stats) { Forget(); }

    // Nothing is known about the context any more: the next request of every kind reaches GL.
    void Forget();
    // After a draw the current colour, normal and coordinates that arrays fed are undefined.
    void ForgetCurrentAttributes();

    void Enable(Cap cap, bool on);
    void EnableLight(int index, bool on);
    void BlendFunc(GLenum source, GLenum destination);
    void BlendEquation(GLenum equation);
    void BlendColor(uint32_t argb);
    void DepthFunc(GLenum func);
    void DepthMask(bool write);
    void AlphaFunc(GLenum func, GLfloat reference);
    void CullFaceSide(GLenum face);
    void ColorMask(uint32_t channels);  // ColorWrite bits
    void StencilFunc(GLenum func, GLint reference, GLuint mask);
    void StencilOp(GLenum fail, GLenum depthFail, GLenum pass);
    void StencilMask(GLuint mask);
    void PolygonMode(GLenum mode);
    void ShadeModel(GLenum mode);
    void PolygonOffset(GLfloat factor, GLfloat units);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(GLfloat nearZ, GLfloat farZ);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void ClearColor(uint32_t argb);
    void ClearDepth(GLfloat depth);
    void ClearStencil(GLint stencil);

    void FogMode(GLenum mode);
    void FogRange(GLfloat start, GLfloat end);
    void FogDensity(GLfloat density);
    void FogColor(uint32_t argb);
    void FogRadial(bool radial);  // needs GL_NV_fog_distance

    void LightModel(uint32_t ambientArgb, bool localViewer, bool separateSpecular);
    void Material(const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat specular[4],
                  const GLfloat emissive[4], GLfloat shininess);
    void ColorMaterialMode(GLenum mode);

    // Row-vector matrices as the device model keeps them; GL's column order reads them transposed, which is
    // exactly the column-vector form of the same transform.
    void LoadMatrix(int slot, const GLfloat m[16]);
    void ForgetMatrix(int slot);

    void ActiveTexture(int unit);
    void ClientActiveTexture(int unit);
    void TextureEnabled(int unit, bool on);
    void BindTexture(int unit, GLuint name);
    void ForgetTexture(GLuint name);  // the name was deleted
    void Combiner(int unit, const UnitCombiner& combiner);
    void TexEnvColor(int unit, uint32_t argb);
    void LodBias(int unit, GLfloat bias);
    // 0 for none, else GL_NORMAL_MAP, GL_REFLECTION_MAP, GL_SPHERE_MAP or GL_EYE_LINEAR.
    void TexGen(int unit, GLenum mode);

    void ArrayBuffer(GLuint name);
    void ElementBuffer(GLuint name);
    void ForgetBuffer(GLuint name);  // the name was deleted
    void ClientState(Array array, bool on);
    void TexCoordArray(int unit, bool on);
    // Where an array reads its elements: an offset into the array buffer bound now, or client memory when
    // none is. GL keeps the buffer with the pointer, so the same offset into another buffer is a change.
    void ArrayPointer(Array array, GLint size, GLenum type, GLsizei stride, const void* at);
    void TexCoordPointer(int unit, GLint size, GLsizei stride, const void* at);

    // Current values for what the vertices do not carry.
    void Color(uint32_t argb);
    void Normal(GLfloat x, GLfloat y, GLfloat z);
    void TexCoord(int unit, GLfloat s, GLfloat t);

private:
    struct Pointer {
        GLuint buffer;
        GLint size;
        GLenum type;
        GLsizei stride;
        const void* at;
    };

    void Count();
    void SelectMatrix(int slot);
    // False when the array already reads from there; else records it.
    bool UpdatePointer(Pointer& cached, GLint size, GLenum type, GLsizei stride, const void* at);

    const GlApi& m_api;
    GlStats& m_stats;

    // Every member below starts unknown; Forget makes it unknown again.
    struct Shadow {
        uint8_t caps[CapCount];
        uint8_t lights[kMaxLights];
        GLenum blendSource, blendDestination, blendEquation;
        uint32_t blendColor;
        GLenum depthFunc;
        uint8_t depthMask;
        GLenum alphaFunc;
        GLfloat alphaRef;
        GLenum cullFace;
        uint32_t colorMask;
        GLenum stencilFunc;
        GLint stencilRef;
        GLuint stencilFuncMask;
        GLenum stencilFail, stencilDepthFail, stencilPass;
        GLuint stencilMask;
        GLenum polygonMode, shadeModel;
        GLfloat offsetFactor, offsetUnits;
        GLint viewport[4];
        GLfloat depthRange[2];
        GLint scissor[4];
        uint32_t clearColor;
        GLfloat clearDepth;
        GLint clearStencil;
        GLenum fogMode;
        GLfloat fogStart, fogEnd, fogDensity;
        uint32_t fogColor;
        uint8_t fogRadial;
        uint32_t ambient;
        uint8_t localViewer, separateSpecular;
        GLfloat material[17];
        GLenum colorMaterial;
        GLfloat matrices[2 + kMaxUnits][16];
        int matrixMode;
        int activeUnit, clientUnit;
        uint8_t textureEnabled[kMaxUnits];
        GLuint boundTexture[kMaxUnits];
        UnitCombiner combiner[kMaxUnits];
        uint32_t envColor[kMaxUnits];
        GLfloat lodBias[kMaxUnits];
        GLenum texGen[kMaxUnits];
        GLuint arrayBuffer, elementBuffer;
        uint8_t arrays[ArrayCount];
        uint8_t texCoordArrays[kMaxUnits];
        Pointer pointers[ArrayCount];
        Pointer texCoordPointers[kMaxUnits];
        uint32_t color;
        GLfloat normal[3];
        GLfloat texCoord[kMaxUnits][2];
    } m_shadow;
};

}  // namespace platform::gfx::gl
