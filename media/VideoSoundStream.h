#pragma once
// A movie's sound on the sound device: a one-second looping buffer kept filled just ahead of its play
// cursor with the samples the movie hands over. What the cursor has already played is cleared to silence,
// so a late movie is heard as a gap, never as an echo of old sound. The buffer starts playing with the
// first samples. Main thread only; the movie's codec calls Service once per rendered frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/video/VideoAudioSink.h"

namespace platform {
class SoundBuffer;
class SoundDevice;
}  // namespace platform

class VideoSoundStream final : public platform::VideoAudioSink {
public:
    // `device` outlives the stream.
    explicit VideoSoundStream(platform::SoundDevice* device);
    ~VideoSoundStream() override;
    VideoSoundStream(const VideoSoundStream&) = delete;
    VideoSoundStream& operator=(const VideoSoundStream&) = delete;

    // Makes the buffer; false (the movie then plays silently) when the device refuses it.
    bool Begin(int sampleRate, int channels) override;
    // Queues the samples and services the buffer.
    void Write(const int16_t* samples, int frames) override;
    // Stops and frees the buffer.
    void End() override;
    // Follows the play cursor: clears what it played and moves queued samples in ahead of it.
    void Service();

    // Bytes written ahead of the play cursor and bytes still queued; for tests.
    uint32_t GetBytesAhead() const { return m_ahead; }
    size_t GetQueuedBytes() const { return m_queued.size(); }
    platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    // Writes `bytes` bytes at `offset` (wrapping), from `source`, or zeros when it is null.
    bool WriteRing(uint32_t offset, uint32_t bytes, const uint8_t* source);

    platform::SoundDevice* m_device;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    std::vector<uint8_t> m_queued;  // samples not yet in the buffer, oldest first
    uint32_t m_size = 0;
    uint32_t m_blockAlign = 0;
    uint32_t m_queueLimit = 0;
    uint32_t m_writeOffset = 0;  // where the next samples go
    uint32_t m_lastPlay = 0;     // the play cursor at the last service
    uint32_t m_ahead = 0;        // unplayed bytes from the play cursor on
    bool m_playing = false;
};
