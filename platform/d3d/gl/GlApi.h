#pragma once
// Private to the GL back end: the entry points beyond OpenGL 1.1 that it calls, fetched from the current
// context, and the extensions it looks for. GL 1.1 functions are called directly.
#include <GL/gl.h>
#include <GL/glext.h>

namespace platform::gfx::gl {

struct GlApi {
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    void(APIENTRYP ClientActiveTexture)(GLenum unit) = nullptr;
    void(APIENTRYP MultiTexCoord4f)(GLenum unit, GLfloat s, GLfloat t, GLfloat r, GLfloat q) = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC CompressedTexSubImage2D = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    PFNGLBLENDCOLORPROC BlendColor = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;

    int versionMajor = 0, versionMinor = 0;
    bool s3tc = false;             // DXT1..5 upload compressed
    bool combine3 = false;         // MODULATE_ADD for the multiply-add stage operations
    bool vertexArrayBgra = false;  // vertex colours read in their stored byte order
    bool anisotropy = false;       // never on a software rasteriser (see IsSoftwareRasteriser)
    bool fogDistance = false;      // radial (range) fog
    bool mirrorOnce = false;
    float maxAnisotropy = 1.0f;
    int textureUnits = 1;
    int maxLights = 8;
    int maxTextureSize = 64;
    int depthBits = 0;
    int stencilBits = 0;

    // Fetches everything from the current context. False, with the missing piece in `missing`, when
    // the context lacks what the back end cannot do without (GL 1.5 buffers, multitexture, combiners).
    bool Load(const char*& missing);
};

// Whether GL_RENDERER names one of Mesa's software rasterisers. Their anisotropic filter has no bound on its
// work: a thin triangle seen edge-on can take seconds to minutes, which stops the picture.
bool IsSoftwareRasteriser(const char* renderer);

}  // namespace platform::gfx::gl
