#pragma once
// The sound stream over a looping buffer of the sound device: a few seconds of audio in a ring that is
// refilled from the source behind the play cursor (UpdateBuffer). A stream stops itself, rewound and
// prefilled, once everything in the source has been played. No lock of its own: the owner serialises calls.
#include <cstdint>
#include <memory>

#include "media/SoundStream.h"

namespace platform {
class SoundBuffer;
class SoundDevice;
}  // namespace platform

class DS8_SoundStream : public SoundStream {
public:
    // A refill waits until a third of the buffer, but at most this many frames, has been played.
    static constexpr uint32_t kMaxRefillThreshold = 10000;

    // Takes the buffer (looping, volume control) that holds lengthFrames frames.
    DS8_SoundStream(std::unique_ptr<platform::SoundBuffer> buffer, uint32_t lengthFrames);
    ~DS8_SoundStream() override;

    bool SetSource(SampleSource* source) override;
    bool Play() override;
    bool Stop() override;
    bool IsPlaying() const override;
    bool Pause() override;
    bool IsPaused() const override;
    bool Reset() override;
    // volume x master becomes an attenuation of -2000 x ln(1 / product) hundredths of a decibel (-8000 for
    // 0); false when the device refuses it (below -10000), keeping the previous one.
    bool SetVolume(float volume, float master) override;
    float GetVolume() override;
    bool UpdateBuffer() override;
    float GetPlayPosition() const override;
    float GetLength() const override;

    // Reads the whole buffer from the source's current position, padding with silence past its end.
    bool FillEntireBufferFromStreamCurrentPos();

    uint32_t GetBufferLength() const { return m_bufferLength; }
    uint32_t GetTotalPlayed() const { return m_totalPlayed; }
    uint32_t GetNextBufferFillPos() const { return m_nextBufferFillPos; }
    uint32_t GetLastPlayPos() const { return m_lastPlayPos; }
    uint32_t GetRefillThreshold() const { return m_refillThreshold; }
    platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    void Trace(const char* operation) const;
    // Silence for the source's sample width.
    void Pad(void* bytes, uint32_t count) const;

    std::unique_ptr<platform::SoundBuffer> m_buffer;
    uint32_t m_bufferLength;
    uint32_t m_totalPlayed = 0;
    uint32_t m_nextBufferFillPos = 0;
    uint32_t m_lastPlayPos = 0;
    uint32_t m_refillThreshold;
};

// Opens an Ogg Vorbis track as a stream with a buffer of streamSeconds on device. Null when the file is
// missing or no Ogg stream, or the buffer cannot be made; only with report set are the first two logged
// ("LoadOggFile: ...", naming trackName or path).
DS8_SoundStream* LoadOggFile(platform::SoundDevice& device, float streamSeconds, const char* path,
                             const char* trackName, int report);
