#pragma once
// Where a movie's sound goes. The caller supplies a sink (the sound layer's stream, or a test's recorder);
// the movie decodes its audio track to interleaved signed 16-bit samples and hands them over as it reads the
// file, a little ahead of the picture. A movie without a sink, or whose sink refuses the format, plays
// silently. Main thread only; the movie never keeps the sink past its own lifetime.
#include <cstdint>

namespace platform {

class VideoAudioSink {
public:
    virtual ~VideoAudioSink() = default;
    // Called once when the movie opens, before any samples. Returns false to refuse the track, and then
    // nothing else is called. `channels` is 1 or 2 (wider tracks are mixed down to stereo).
    virtual bool Begin(int sampleRate, int channels) = 0;
    // Interleaved samples: `frames` sample frames of `channels` values each.
    virtual void Write(const int16_t* samples, int frames) = 0;
    // Called once when the movie closes (only after a Begin that returned true).
    virtual void End() = 0;
};

}  // namespace platform
