/*
 * Readies the GL entry points, feature flags and limits the back end works with. GlApi::Load asks
 * the context that is current on the calling thread, in stages: version, entry points, extensions,
 * then numeric limits. The first unmet requirement ends it with false and a text naming the
 * missing piece, so fields of later stages keep the values they had. Optional extensions only set
 * flags, and the renderer's name can veto one of them.
 */
#include "platform/d3d/gl/GlApi.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace platform::gfx::gl {

namespace {

// The cast takes its type from the field passed in, so a pointer cannot end up with another
// function's signature.
template <typename Function>
bool Fetch(Function& out, const char* name) {
    out = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return out != nullptr;
}

// Matches whole words in a space-separated list. A bare strstr would find GL_EXT_texture inside
// GL_EXT_texture3D; there the next character is '3', so `ends` is false and the search goes on
// behind the match. A null list has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

bool IsSoftwareRasteriser(const char* renderer) {
    if (!renderer) return false;
    // Substrings suffice because the renderer string can carry more than the name, such as a
    // version after llvmpipe.
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

bool GlApi::Load(const char*& missing) {
    missing = nullptr;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::sscanf(version, "%d.%d", &versionMajor, &versionMinor) != 2) {
        missing = "a readable GL version";
        return false;
    }
    // 1.4 stops here, 1.5 and 2.0 pass. This precedes the fetching because a non-null address
    // alone does not prove that the context supports the function.
    if (versionMajor < 2 && !(versionMajor == 1 && versionMinor >= 5)) {
        missing = "OpenGL 1.5";
        return false;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The Fetch calls all run while the array is initialised, so the loop below only reports the
    // first failure in list order.
    struct Entry {
        bool ok;
        const char* name;
    } const entries[] = {
        {Fetch(ActiveTexture, "glActiveTexture"), "glActiveTexture"},
        {Fetch(ClientActiveTexture, "glClientActiveTexture"), "glClientActiveTexture"},
        {Fetch(MultiTexCoord4f, "glMultiTexCoord4f"), "glMultiTexCoord4f"},
        {Fetch(CompressedTexImage2D, "glCompressedTexImage2D"), "glCompressedTexImage2D"},
        {Fetch(CompressedTexSubImage2D, "glCompressedTexSubImage2D"), "glCompressedTexSubImage2D"},
        {Fetch(BlendEquation, "glBlendEquation"), "glBlendEquation"},
        {Fetch(BlendColor, "glBlendColor"), "glBlendColor"},
        {Fetch(DrawRangeElements, "glDrawRangeElements"), "glDrawRangeElements"},
        {Fetch(SecondaryColorPointer, "glSecondaryColorPointer"), "glSecondaryColorPointer"},
        {Fetch(GenBuffers, "glGenBuffers"), "glGenBuffers"},
        {Fetch(DeleteBuffers, "glDeleteBuffers"), "glDeleteBuffers"},
        {Fetch(BindBuffer, "glBindBuffer"), "glBindBuffer"},
        {Fetch(BufferData, "glBufferData"), "glBufferData"},
        {Fetch(BufferSubData, "glBufferSubData"), "glBufferSubData"},
    };
    for (const Entry& e : entries) {
        if (!e.ok) {
            missing = e.name;
            return false;
        }
    }
    // The combiners are core since 1.3; older drivers name them as extensions.
    const bool core13 = versionMajor > 1 || versionMinor >= 3;
    if (!core13 && !HasExtension(extensions, "GL_ARB_texture_env_combine")) {
        missing = "GL_ARB_texture_env_combine";
        return false;
    }
    s3tc = HasExtension(extensions, "GL_EXT_texture_compression_s3tc");
    combine3 = HasExtension(extensions, "GL_ATI_texture_env_combine3");
    vertexArrayBgra = HasExtension(extensions, "GL_ARB_vertex_array_bgra") ||
                      HasExtension(extensions, "GL_EXT_vertex_array_bgra");
    anisotropy = HasExtension(extensions, "GL_EXT_texture_filter_anisotropic") ||
                 HasExtension(extensions, "GL_ARB_texture_filter_anisotropic");
    // Has to come after the extension test that may set the flag and before the query of the
    // maximum, which depends on it.
    if (IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))) anisotropy = false;
    fogDistance = HasExtension(extensions, "GL_NV_fog_distance");
    mirrorOnce = HasExtension(extensions, "GL_ATI_texture_mirror_once") ||
                 HasExtension(extensions, "GL_EXT_texture_mirror_clamp");

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &value);
    // A limit reported as zero falls back to the field's default in the header.
    textureUnits = value > 0 ? value : 1;
    glGetIntegerv(GL_MAX_LIGHTS, &value);
    maxLights = value > 0 ? value : 8;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize = value > 0 ? value : 64;
    glGetIntegerv(GL_DEPTH_BITS, &value);
    depthBits = value;
    glGetIntegerv(GL_STENCIL_BITS, &value);
    stencilBits = value;
    // The enum is valid only with the extension; asking without it would raise a GL error.
    if (anisotropy) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        maxAnisotropy = most >= 1.0f ? most : 1.0f;
    }
    return true;
}

}  // namespace platform::gfx::gl
