#pragma once
// The silent device: real buffer memory, locks, duplicates, settings and play cursors that move with a
// clock as if the buffers were heard, but no output. It stands in when no output can be opened, and
// with a manual clock it is the fake that tests drive frame by frame.
#include <memory>

#include "platform/sound/SoundDevice.h"

namespace platform {

class NullSoundDevice : public SoundDevice {
public:
    // Cursors follow the steady clock.
    static std::unique_ptr<NullSoundDevice> Create();
    // Cursors move only through Advance.
    static std::unique_ptr<NullSoundDevice> CreateWithManualClock();

    // Moves the manual clock on; every playing cursor advances by seconds * its frequency (non-looping
    // buffers stop at their end). Does nothing on a device that follows the steady clock.
    virtual void Advance(double seconds) = 0;
};

}  // namespace platform
