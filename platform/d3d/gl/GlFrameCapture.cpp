/*
 * Accumulates one frame's draws in memory and serialises them in a single pass. Reset sets the
 * size and drops earlier contents, AddDraw appends draws in call order, and Write builds the whole
 * byte buffer before handing it to the file writer. Draws refer to pictures by position in
 * m_textures, so the lists are cleared together and written in stored order.
 */
#include "platform/d3d/gl/GlFrameCapture.h"

#include <cstring>

#include "platform/d3d/ImageCodec.h"
#include "platform/d3d/PixelConvert.h"
#include "platform/d3d/gl/GlResources.h"

namespace platform::gfx::gl {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first whatever the host's order: 0x11223344 becomes 44 33 22 11.
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(value >> (8 * b)));
}

void PutFloats(std::vector<uint8_t>& out, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        // Copying the bits instead of converting the value keeps a colour packed in a float slot
        // intact.
        std::memcpy(&bits, &values[i], 4);
        Put32(out, bits);
    }
}

}  // namespace

void GlFrameCapture::Reset(uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
    m_textureIndex.clear();
    m_textures.clear();
    m_draws.clear();
}

void GlFrameCapture::AddDraw(GlTexture* texture, const Raster& raster, const float (&matrix)[16],
                             std::vector<float>&& corners) {
    Draw draw{~0u, raster, {}, std::move(corners)};
    std::memcpy(draw.matrix, matrix, sizeof draw.matrix);
    if (texture) {
        // The size before the push is the new picture's index: 0 for the first texture, 1 for the
        // next. A texture already in the map keeps its index and the texels copied at its first
        // draw.
        auto [at, added] = m_textureIndex.emplace(texture, uint32_t(m_textures.size()));
        if (added) {
            // The largest level as the device holds it; a format that does not decode shows white.
            CpuTexture& cpu = texture->Cpu();
            Picture picture;
            picture.width = cpu.LevelWidth(0);
            picture.height = cpu.LevelHeight(0);
            picture.rgba.assign(size_t(picture.width) * picture.height * 4, 255);
            DecodeToRgba(cpu.GetFormat(), cpu.LevelBits(0), cpu.LevelPitch(0), picture.width, picture.height,
                         picture.rgba.data());
            m_textures.push_back(std::move(picture));
        }
        draw.texture = at->second;
    }
    m_draws.push_back(std::move(draw));
}

size_t GlFrameCapture::TriangleCount() const {
    size_t triangles = 0;
    // Three corners of seven floats make 21 a triangle, so 42 floats count as 2.
    for (const Draw& draw : m_draws) triangles += draw.corners.size() / 21;
    return triangles;
}

bool GlFrameCapture::Write(const std::string& path) const {
    const char magic[] = "ORVFRAME";
    // Takes eight characters, leaving out the literal's terminating zero.
    std::vector<uint8_t> out(magic, magic + 8);
    Put32(out, 1);
    Put32(out, m_width);
    Put32(out, m_height);
    Put32(out, uint32_t(m_textures.size()));
    for (const Picture& picture : m_textures) {
        Put32(out, picture.width);
        Put32(out, picture.height);
        out.insert(out.end(), picture.rgba.begin(), picture.rgba.end());
    }
    Put32(out, uint32_t(m_draws.size()));
    for (const Draw& draw : m_draws) {
        Put32(out, draw.texture);
        for (uint32_t value : {draw.raster.blend, draw.raster.sourceBlend, draw.raster.destinationBlend,
                               draw.raster.depth, draw.raster.depthWrite, draw.raster.cull,
                               draw.raster.alphaTest, draw.raster.alphaReference, draw.raster.alphaFunction})
            Put32(out, value);
        PutFloats(out, draw.matrix, 16);
        // Counts vertices, not floats: one triangle's 21 floats give 3.
        Put32(out, uint32_t(draw.corners.size() / 7));
        PutFloats(out, draw.corners.data(), draw.corners.size());
    }
    return Succeeded(WriteFileAtomically(path, out));
}

}  // namespace platform::gfx::gl
