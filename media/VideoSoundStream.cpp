#include "media/VideoSoundStream.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/SoundDevice.h"

namespace {
// Sound queued beyond this many seconds is dropped (oldest first), so a device whose cursor does not move
// cannot make the queue grow for the whole movie.
constexpr uint32_t kQueueSeconds = 4;
}  // namespace

VideoSoundStream::VideoSoundStream(platform::SoundDevice* device) : m_device(device) {}

VideoSoundStream::~VideoSoundStream() {
    End();
}

bool VideoSoundStream::Begin(int sampleRate, int channels) {
    End();
    if (!m_device || channels < 1 || channels > 2) return false;
    platform::SoundBufferDesc desc;
    desc.format =
        platform::MakeSoundFormat(static_cast<uint16_t>(channels), static_cast<uint32_t>(sampleRate), 16);
    if (!platform::IsValidSoundFormat(desc.format)) return false;
    m_blockAlign = desc.format.blockAlign;
    m_size = desc.format.samplesPerSecond * m_blockAlign;
    desc.bytes = m_size;
    if (m_device->CreateBuffer(desc, &m_buffer) != platform::SoundResult::Ok || !m_buffer) {
        m_buffer.reset();
        return false;
    }
    m_queueLimit = m_size * kQueueSeconds;
    m_queued.clear();
    m_writeOffset = 0;
    m_lastPlay = 0;
    m_ahead = 0;
    m_playing = false;
    return true;
}

void VideoSoundStream::Write(const int16_t* samples, int frames) {
    if (!m_buffer || !samples || frames <= 0) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    const size_t count = static_cast<size_t>(frames) * m_blockAlign;
    m_queued.insert(m_queued.end(), bytes, bytes + count);
    if (m_queued.size() > m_queueLimit) {
        const size_t drop = (m_queued.size() - m_queueLimit + m_blockAlign - 1) / m_blockAlign * m_blockAlign;
        m_queued.erase(m_queued.begin(), m_queued.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    Service();
}

void VideoSoundStream::End() {
    if (m_buffer) m_buffer->Stop();
    m_buffer.reset();
    m_queued.clear();
    m_playing = false;
    m_ahead = 0;
}

void VideoSoundStream::Service() {
    if (!m_buffer) return;
    if (m_playing) {
        uint32_t play = 0;
        uint32_t write = 0;
        if (m_buffer->GetCurrentPosition(&play, &write) != platform::SoundResult::Ok) return;
        const uint32_t consumed = (play + m_size - m_lastPlay) % m_size;
        // What was played is cleared, so that the cursor finds silence there if the movie falls behind.
        WriteRing(m_lastPlay, consumed, nullptr);
        m_lastPlay = play;
        if (consumed >= m_ahead) {
            // The cursor ran past the last samples: continue where it is still safe to write.
            m_writeOffset = write % m_size;
            m_ahead = (m_writeOffset + m_size - play) % m_size;
        } else {
            m_ahead -= consumed;
        }
    }
    // One block stays free, so a full ring is never mistaken for an empty one.
    const uint32_t room = m_size - m_blockAlign > m_ahead ? m_size - m_blockAlign - m_ahead : 0;
    const auto bytes = static_cast<uint32_t>(std::min<size_t>(room, m_queued.size()));
    if (bytes == 0) return;
    if (!WriteRing(m_writeOffset, bytes, m_queued.data())) return;
    m_queued.erase(m_queued.begin(), m_queued.begin() + bytes);
    m_writeOffset = (m_writeOffset + bytes) % m_size;
    m_ahead += bytes;
    if (!m_playing && m_buffer->Play(platform::kSoundPlayLooping) == platform::SoundResult::Ok)
        m_playing = true;
}

bool VideoSoundStream::WriteRing(uint32_t offset, uint32_t bytes, const uint8_t* source) {
    if (bytes == 0) return true;
    platform::SoundLockRegions regions;
    if (m_buffer->Lock(offset, bytes, &regions) != platform::SoundResult::Ok) return false;
    if (source) {
        std::memcpy(regions.first, source, regions.firstBytes);
        if (regions.second) std::memcpy(regions.second, source + regions.firstBytes, regions.secondBytes);
    } else {
        std::memset(regions.first, 0, regions.firstBytes);
        if (regions.second) std::memset(regions.second, 0, regions.secondBytes);
    }
    return m_buffer->Unlock(regions) == platform::SoundResult::Ok;
}
