#pragma once
// A secondary sound buffer: a block of PCM memory with its own play cursor, volume, pan, frequency and,
// for kSoundCtrl3D buffers, a position in the listener's world. Buffers come from a SoundDevice.
// A looping buffer is also a ring: the owner writes ahead of the play cursor with Lock/Unlock while it
// plays (music and voice streams do). Duplicates share the memory but nothing else.
// Every operation is safe from any thread; the device serialises them.
#include <cstdint>

#include "platform/sound/SoundTypes.h"

namespace platform {

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;

    // What the buffer was created with (a duplicate reports its original's).
    virtual const SoundFormat& Format() const = 0;
    virtual uint32_t Size() const = 0;
    virtual uint32_t Flags() const = 0;

    // Hands out the bytes [offset, offset + bytes) as one or two regions (two when the range wraps).
    // The regions are a copy of the buffer's memory; Unlock writes the counted bytes back.
    // InvalidParam for an offset or a size outside the buffer, InvalidCall while a lock is open.
    virtual SoundResult Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions,
                             uint32_t flags = 0) = 0;
    // Ends the open lock; regions as handed out, byte counts at most the locked ones.
    virtual SoundResult Unlock(const SoundLockRegions& regions) = 0;

    // Starts playing from the current position (kSoundPlayLooping to loop); on a playing buffer it only
    // changes the looping flag. A buffer played without looping stops at its end and goes back to 0.
    virtual SoundResult Play(uint32_t flags = 0) = 0;
    // Stops; the position stays where the play cursor was.
    virtual SoundResult Stop() = 0;
    // Play cursor (the byte being heard) and write cursor (the first byte it is still safe to write),
    // in bytes from the buffer's start. Either pointer may be null.
    virtual SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
    // Moves the play cursor (rounded down to a whole frame); works while playing.
    virtual SoundResult SetCurrentPosition(uint32_t offset) = 0;
    // kSoundStatus* bits.
    virtual SoundResult GetStatus(uint32_t* status) = 0;
    // Makes a lost buffer usable again (its contents must be written again).
    virtual SoundResult Restore() = 0;

    // Volume in hundredths of a decibel, kSoundVolumeMin..kSoundVolumeMax (kSoundCtrlVolume).
    virtual SoundResult SetVolume(int32_t volume) = 0;
    virtual SoundResult GetVolume(int32_t* volume) = 0;
    // Pan in hundredths of a decibel, kSoundPanLeft..kSoundPanRight (kSoundCtrlPan).
    virtual SoundResult SetPan(int32_t pan) = 0;
    virtual SoundResult GetPan(int32_t* pan) = 0;
    // Playback rate in Hz, kSoundFrequencyMin..kSoundFrequencyMax, or kSoundFrequencyOriginal
    // (kSoundCtrlFrequency). GetFrequency reports the rate in use.
    virtual SoundResult SetFrequency(uint32_t frequency) = 0;
    virtual SoundResult GetFrequency(uint32_t* frequency) = 0;

    // 3D settings (kSoundCtrl3D, else ControlUnavailable). Positions are in the left-handed game frame.
    // Deferred settings wait for SoundListener::CommitDeferredSettings; the getter reports the last set.
    virtual SoundResult Get3DParameters(Sound3DParameters* parameters) = 0;
    virtual SoundResult Set3DParameters(const Sound3DParameters& parameters, SoundApply apply) = 0;
    virtual SoundResult Set3DPosition(const SoundVector& position, SoundApply apply) = 0;
    virtual SoundResult Set3DVelocity(const SoundVector& velocity, SoundApply apply) = 0;
    virtual SoundResult Set3DMinDistance(float distance, SoundApply apply) = 0;
    virtual SoundResult Set3DMaxDistance(float distance, SoundApply apply) = 0;
    virtual SoundResult Set3DMode(Sound3DMode mode, SoundApply apply) = 0;
};

}  // namespace platform
