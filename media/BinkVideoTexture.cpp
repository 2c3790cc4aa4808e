#include "media/BinkVideoTexture.h"

#include <algorithm>

#include "core/Root.h"
#include "media/BinkVideoCodec.h"
#include "render/Engine3D.h"
#include "render/RenderKernel.h"
#include "render/Texture.h"
#include "render/TextureFactory.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

// 1 unless the render device takes square textures only (or there is no device yet).
bool DeviceTakesNonSquare() {
    Engine3D* engine = Root::GetEngine3D();
    RenderKernel* kernel = engine ? engine->GetKernel() : nullptr;
    TextureFactory* factory = kernel ? kernel->GetTextureFactory() : nullptr;
    return !factory || factory->CanBeNonSquare() != 0;
}

}  // namespace

uint32_t NextPowerOfTwo(uint32_t size) {
    uint32_t power = 1;
    while (power < size && power < 0x80000000u) power <<= 1;
    return power;
}

void VideoTextureSize(uint32_t width, uint32_t height, bool nonSquare, uint32_t& textureWidth,
                      uint32_t& textureHeight) {
    textureWidth = NextPowerOfTwo(width);
    textureHeight = NextPowerOfTwo(height);
    if (textureWidth != textureHeight && !nonSquare) {
        const uint32_t side = textureWidth > textureHeight ? textureWidth : textureHeight;
        textureWidth = side;
        textureHeight = side;
    }
}

BinkVideoTexture::BinkVideoTexture() = default;

BinkVideoTexture::~BinkVideoTexture() {
    CloseMovie();
}

void BinkVideoTexture::CloseMovie() {
    if (m_movie) {
        // At shutdown the codec may have gone first, closing every movie itself.
        if (BinkVideoCodec* codec = BinkVideoCodec::GetInstance()) codec->Close(m_movie);
        m_movie = nullptr;
    }
}

int32_t BinkVideoTexture::OpenMovie(const char* path) {
    CloseMovie();
    SetSingleImage(nullptr);
    m_playing = 0;

    BinkVideoCodec* codec = BinkVideoCodec::GetInstance();
    if (!codec) return 0;
    m_movie = codec->Open(path);
    if (!m_movie) return 0;
    m_width = m_movie->GetWidth();
    m_height = m_movie->GetHeight();

    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    VideoTextureSize(m_width, m_height, DeviceTakesNonSquare(), textureWidth, textureHeight);
    TextureManager* textures = Root::GetTextureManager();
    TuvSet* texture = textures
                          ? textures->GetBlankSymbolTexture(textureWidth, static_cast<int32_t>(textureHeight))
                          : nullptr;
    if (!texture) return 0;
    if (!texture->GetDeviceTexture()) {
        texture->Release();
        return 0;
    }
    // Only the movie's rectangle at the top left of the texture is shown.
    TuvSet::BuildGrid(texture, 1, static_cast<int32_t>(m_width), static_cast<int32_t>(m_height));
    SetSingleImage(texture);
    SetSize(0, static_cast<float>(m_width), static_cast<float>(m_height));
    return 1;
}

void BinkVideoTexture::Render(float frameFraction) {
    if (m_movie && m_playing) {
        BinkVideoCodec* codec = BinkVideoCodec::GetInstance();
        TuvSet* set = GetTexture();
        Texture* texture = set ? set->GetDeviceTexture() : nullptr;
        if (codec && codec->IsReady() && !codec->Wait(m_movie) && texture &&
            texture->Lock(kTextureLockWrite)) {
            // A device that made the texture smaller than asked must not be written past its last row.
            const int32_t rows = std::min(static_cast<int32_t>(m_height), texture->GetHeight());
            m_playing = codec->DecodeFrame(m_movie, texture->GetFormat(), texture->GetBits(),
                                           texture->GetPitch(), rows, m_loop);
            texture->Unlock();
        }
    }
    PlaneSymbol::Render(frameFraction);
}
