#pragma once
// Private to the GL back end: the triangles of one whole frame as the device drew them, each draw with its
// stage 0 texture, its combined transformation into GL's clip space and the few raster states that decide
// what it costs (blending, depth test and writes, culling), written to a file that a plain GL program draws
// again to compare frame times (bench/startup/MinimalGlProgram.cpp reads it). Main thread only.
//
// File, little-endian: "ORVFRAME", version 1, the viewport's width and height; the texture count and per
// texture its width, height and RGBA8 texels; the draw count and per draw: texture index (~0 for none),
// blend enable, source and destination blend (device values), depth enable, depth write, cull mode, alpha
// test enable, its reference and comparison (device values), 16 floats of the matrix (row vectors: clip =
// (x y z w) x M), the vertex count and per vertex x y z w u v as floats and its colour as r g b a bytes (a
// triangle list).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::gfx::gl {

class GlTexture;

class GlFrameCapture {
public:
    struct Raster {
        uint32_t blend = 0, sourceBlend = 0, destinationBlend = 0, depth = 0, depthWrite = 0, cull = 0;
        uint32_t alphaTest = 0, alphaReference = 0, alphaFunction = 0;
    };

    void Reset(uint32_t width, uint32_t height);
    // A draw of triangles: `corners` holds three corners a triangle, each x y z w u v and the colour's bits.
    void AddDraw(GlTexture* texture, const Raster& raster, const float (&matrix)[16],
                 std::vector<float>&& corners);
    // False when the file cannot be written.
    bool Write(const std::string& path) const;

    size_t TriangleCount() const;

private:
    struct Draw {
        uint32_t texture;
        Raster raster;
        float matrix[16];
        std::vector<float> corners;
    };
    struct Picture {
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };

    uint32_t m_width = 0, m_height = 0;
    std::map<GlTexture*, uint32_t> m_textureIndex;
    std::vector<Picture> m_textures;
    std::vector<Draw> m_draws;
};

}  // namespace platform::gfx::gl
