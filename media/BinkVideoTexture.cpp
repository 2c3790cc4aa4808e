#include "media/BinkVideoTexture.h"

#include <algorithm>

#include "core/Root.h"
#include "core/TimeManager.h"
#include "media/BinkVideoCodec.h"
#include "render/Engine3D.h"
#include "render/RenderKernel.h"
#include "render/Texture.h"
#include "render/TextureFactory.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"

namespace {

constexpr int kPendingFrameWaitMs = 10;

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

int32_t BinkVideoTexture::OpenMovieWhenReady(const char* path, std::function<void()> opened) {
    BinkVideoCodec* codec = BinkVideoCodec::GetInstance();
    if (!codec || !codec->IsLoadingDecoders()) return OpenMovie(path);
    CloseMovie();
    SetSingleImage(nullptr);
    m_playing = 0;
    if (!codec->CanOpen(path)) return 0;
    m_width = m_height = 0;
    m_pending = true;
    m_pendingFrames = 0;
    m_pendingPath = path ? path : "";
    m_opened = std::move(opened);
    return 1;
}

bool BinkVideoTexture::FinishOpening(int milliseconds) {
    if (!m_pending) return m_movie != nullptr;
    BinkVideoCodec* codec = BinkVideoCodec::GetInstance();
    // A run on a fixed step shows the same frames however fast the decoders load: there the movie waits for
    // them as if it had opened at once.
    const TimeManager* time = Root::GetTimeManager();
    if (time && time->GetFixedStep() > 0.0f) {
        while (codec && codec->IsLoadingDecoders(1000)) {
        }
    }
    if (codec && codec->IsLoadingDecoders(milliseconds)) return false;
    m_pending = false;
    const bool playing = m_playing != 0;
    if (!OpenMovie(m_pendingPath.c_str())) return false;
    // Started as a movie opened at once is started by its player.
    if (playing) {
        codec->GoToStart(m_movie);
        m_playing = 1;
    }
    if (m_opened) m_opened();
    return true;
}

void BinkVideoTexture::Render(float frameFraction) {
    // After the first frame, frames drawn while the decoders load leave the loading thread most of the time:
    // the movie's first picture must not come later than it would had the first frame waited for them.
    if (m_pending && !FinishOpening(m_pendingFrames++ > 0 ? kPendingFrameWaitMs : 0)) return;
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
