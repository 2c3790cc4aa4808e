/*
 * Records a texture's description once, derives its memory size from it, and makes the render
 * device forget a texture being destroyed.
 */
#include "render/Texture.h"

#include "render/PixelFormat.h"
#include "render/RenderDevice.h"
#include "render/TextureFactory.h"

Texture::~Texture() {
    RenderDevice::ForgetBinding(this);
}

int32_t Texture::Describe(const TextureDesc& desc) {
    if (m_format != -1) {
        m_memorySize = 0;
        return 0;
    }
    m_width = desc.width;
    m_height = desc.height;
    m_mipLevels = desc.mipLevels;
    m_renderTarget = desc.renderTarget;
    m_format = desc.format;
    m_pool = desc.pool;
    int64_t level = int64_t(m_width) * m_height * (GetPixelFormatInfo(m_format).bitsPerPixel / 8);
    int64_t total = level;
    for (int32_t i = 1; i < m_mipLevels; ++i) {
        // 256 x 256 at 32 bits with three levels: 262144 + 65536 + 16384 = 344064 bytes.
        level >>= 2;
        total += level;
    }
    m_memorySize = int32_t(total);
    return 1;
}

TextureFactory::~TextureFactory() = default;
