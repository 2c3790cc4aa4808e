#pragma once
// A streamed sound: a source too long to hold in memory, played through a short looping buffer that is
// refilled as it plays. Music and long speech use it (see MusicManager, which owns every stream and calls
// them only under its lock). A stream owns its source.
#include <cstdint>

class SampleSource;

class SoundStream {
public:
    SoundStream() = default;
    virtual ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Takes ownership of source and prefills the buffer from its current position.
    virtual bool SetSource(SampleSource* source) = 0;
    // Starts a stopped stream, resumes a paused one; true at once for one already playing.
    virtual bool Play() = 0;
    // Stops, rewinds and prefills, so the next Play starts from the beginning.
    virtual bool Stop() = 0;
    // Playing and not paused.
    virtual bool IsPlaying() const = 0;
    // False unless playing and not paused; the buffer keeps its position.
    virtual bool Pause() = 0;
    virtual bool IsPaused() const = 0;
    // Stops a playing stream and rewinds its source.
    virtual bool Reset() = 0;
    // Stores volume (0..1) and sets volume x master on the output.
    virtual bool SetVolume(float volume, float master) = 0;
    virtual float GetVolume() = 0;
    // Refills the part of the buffer that has been played; call regularly while the stream plays.
    virtual bool UpdateBuffer() = 0;
    // Seconds played since the last stop.
    virtual float GetPlayPosition() const = 0;
    // Seconds of audio in the source; 0 without one.
    virtual float GetLength() const = 0;

    // Speech streams do not take the music volume.
    int32_t IsSpeech() const { return m_speech; }
    void SetSpeech(int32_t speech) { m_speech = speech; }

protected:
    int32_t m_isPlay = 0;
    int32_t m_speech = 0;
    int32_t m_isPause = 0;
    float m_volume = 1.0f;
    SampleSource* m_source = nullptr;
};
