#pragma once
// An OpenAL Soft device that mixes only when asked, into the caller's memory: time passes exactly as
// far as Render goes. Used to check what the OpenAL back end really plays, and for offline rendering.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/SoundDevice.h"

namespace platform {

class LoopbackSoundDevice : public SoundDevice {
public:
    // Null when OpenAL cannot make a loopback device; then *failure (when given) says why.
    static std::unique_ptr<LoopbackSoundDevice> Create(uint32_t frequency = 44100,
                                                       std::string* failure = nullptr);

    virtual uint32_t Frequency() const = 0;
    // Mixes the next frames as interleaved left/right floats (1.0 is full scale) and moves every play
    // cursor on by as much, feeding the queued buffers on the way.
    virtual void Render(float* stereo, uint32_t frames) = 0;
};

}  // namespace platform
