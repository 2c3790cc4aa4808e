#pragma once
// The device's one listener: where the player hears from, and the settings every 3D buffer shares.
// Deferred settings (of the listener and of every 3D buffer) take effect together at
// CommitDeferredSettings, so a frame's moves are heard at once. Safe from any thread.
#include "platform/sound/SoundTypes.h"

namespace platform {

class SoundListener {
public:
    virtual ~SoundListener() = default;

    // The last values set, deferred or not.
    virtual SoundResult GetParameters(SoundListenerParameters* parameters) = 0;
    virtual SoundResult SetParameters(const SoundListenerParameters& parameters, SoundApply apply) = 0;
    virtual SoundResult SetPosition(const SoundVector& position, SoundApply apply) = 0;
    virtual SoundResult SetVelocity(const SoundVector& velocity, SoundApply apply) = 0;
    // front and top must be non-zero and not parallel.
    virtual SoundResult SetOrientation(const SoundVector& front, const SoundVector& top,
                                       SoundApply apply) = 0;
    virtual SoundResult SetDistanceFactor(float factor, SoundApply apply) = 0;
    virtual SoundResult SetRolloffFactor(float factor, SoundApply apply) = 0;
    virtual SoundResult SetDopplerFactor(float factor, SoundApply apply) = 0;
    // Applies every deferred setting of the listener and of the device's 3D buffers.
    virtual SoundResult CommitDeferredSettings() = 0;
};

}  // namespace platform
