#pragma once
// The sound output: makes buffers, owns the listener, and mixes at 44100 Hz stereo.
// OpenSoundDevice opens the system's default output through OpenAL Soft; when that fails it hands out
// the null device, which accepts every call and plays silently, so callers never check which they got.
// Buffers may outlive the device object: they keep their memory and settings, but stop, and Play then
// fails. Safe from any thread.
#include <memory>
#include <string>

#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundListener.h"
#include "platform/sound/SoundTypes.h"

namespace platform {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Back end and output, for the log.
    virtual std::string Name() const = 0;
    // A new buffer: stopped at 0, filled with silence, volume 0, pan 0, the format's own rate, and for
    // 3D buffers the default Sound3DParameters. InvalidParam for a bad format or size, a stereo 3D
    // buffer, or 3D together with pan.
    virtual SoundResult CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) = 0;
    // A buffer sharing the original's memory, with a copy of its volume, pan, frequency and 3D settings,
    // stopped at 0. InvalidParam when the original belongs to another device.
    virtual SoundResult DuplicateBuffer(SoundBuffer& original, std::unique_ptr<SoundBuffer>* duplicate) = 0;
    virtual SoundListener& Listener() = 0;
    // Whether the game's window is active; buffers without kSoundGlobalFocus or kSoundStickyFocus are
    // silent while it is not (their cursors keep moving).
    virtual void SetApplicationActive(bool active) = 0;
};

// The default output through OpenAL Soft, or the null device when that cannot open; then *failure (when
// given) says why. Never null.
std::unique_ptr<SoundDevice> OpenSoundDevice(std::string* failure = nullptr);

}  // namespace platform
