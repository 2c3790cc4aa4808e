/*
 * Wraps the null device so that tests can make its buffers fail on demand. The device passes each
 * buffer it creates or duplicates through Wrap, which puts a FaultyBuffer around it, and that
 * buffer forwards its calls except where a fault is armed. Device and buffers share one
 * SoundFaults: a test sets counts in the device's public field, the buffers use them up and count
 * restores there. The buffers refer to that field, so the device must outlive them.
 */
#pragma once
// A sound device that passes everything to the null device with a manual clock, except the faults a test
// arms: buffers that report themselves lost, and locks that fail.
#include <memory>
#include <string>

#include "platform/sound/NullSoundDevice.h"

namespace soundtest {

// A positive count goes down with each failing call and ends at 0, where things work again; a
// negative one is not counted down and lasts until the test changes it.
struct SoundFaults {
    int lostStatuses = 0;  // GetStatus calls that still report a lost buffer (-1: always)
    int failedLocks = 0;   // Lock calls that fail before locks work again (-1: always)
    int restores = 0;      // Restore calls seen
};

// Takes over the real buffer and stands in its place. Locking, status and restoring can be made to
// fail; the other calls go straight through.
class FaultyBuffer : public platform::SoundBuffer {
public:
    FaultyBuffer(std::unique_ptr<platform::SoundBuffer> inner, SoundFaults& faults)
        : inner(std::move(inner)), m_faults(faults) {}

    const platform::SoundFormat& Format() const override { return inner->Format(); }
    uint32_t Size() const override { return inner->Size(); }
    uint32_t Flags() const override { return inner->Flags(); }
    platform::SoundResult Lock(uint32_t offset, uint32_t bytes, platform::SoundLockRegions* regions,
                               uint32_t flags) override {
        // A failing lock leaves the regions unset and the inner buffer unlocked, so the caller
        // must not unlock. With failedLocks at 2, two calls fail and the third gets through.
        if (m_faults.failedLocks != 0) {
            if (m_faults.failedLocks > 0) --m_faults.failedLocks;
            return platform::SoundResult::BufferLost;
        }
        return inner->Lock(offset, bytes, regions, flags);
    }
    platform::SoundResult Unlock(const platform::SoundLockRegions& regions) override {
        return inner->Unlock(regions);
    }
    platform::SoundResult Play(uint32_t flags) override { return inner->Play(flags); }
    platform::SoundResult Stop() override { return inner->Stop(); }
    platform::SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        return inner->GetCurrentPosition(play, write);
    }
    platform::SoundResult SetCurrentPosition(uint32_t offset) override {
        return inner->SetCurrentPosition(offset);
    }
    platform::SoundResult GetStatus(uint32_t* status) override {
        // The real status is read first and the lost flag added to it, so a buffer can report
        // itself playing and lost at once.
        const platform::SoundResult result = inner->GetStatus(status);
        if (m_faults.lostStatuses != 0) {
            if (m_faults.lostStatuses > 0) --m_faults.lostStatuses;
            *status |= platform::kSoundStatusBufferLost;
        }
        return result;
    }
    platform::SoundResult Restore() override {
        // Counted before the outcome is known, so failed attempts are included.
        ++m_faults.restores;
        // Fails as long as lost statuses remain but does not use them up; only GetStatus does.
        // With lostStatuses at 2, Restore keeps failing until the status has been asked for twice.
        // Armed lock failures do not affect it.
        return m_faults.lostStatuses != 0 ? platform::SoundResult::BufferLost : platform::SoundResult::Ok;
    }
    platform::SoundResult SetVolume(int32_t volume) override { return inner->SetVolume(volume); }
    platform::SoundResult GetVolume(int32_t* volume) override { return inner->GetVolume(volume); }
    platform::SoundResult SetPan(int32_t pan) override { return inner->SetPan(pan); }
    platform::SoundResult GetPan(int32_t* pan) override { return inner->GetPan(pan); }
    platform::SoundResult SetFrequency(uint32_t frequency) override { return inner->SetFrequency(frequency); }
    platform::SoundResult GetFrequency(uint32_t* frequency) override {
        return inner->GetFrequency(frequency);
    }
    platform::SoundResult Get3DParameters(platform::Sound3DParameters* parameters) override {
        return inner->Get3DParameters(parameters);
    }
    platform::SoundResult Set3DParameters(const platform::Sound3DParameters& parameters,
                                          platform::SoundApply apply) override {
        return inner->Set3DParameters(parameters, apply);
    }
    platform::SoundResult Set3DPosition(const platform::SoundVector& position,
                                        platform::SoundApply apply) override {
        return inner->Set3DPosition(position, apply);
    }
    platform::SoundResult Set3DVelocity(const platform::SoundVector& velocity,
                                        platform::SoundApply apply) override {
        return inner->Set3DVelocity(velocity, apply);
    }
    platform::SoundResult Set3DMinDistance(float distance, platform::SoundApply apply) override {
        return inner->Set3DMinDistance(distance, apply);
    }
    platform::SoundResult Set3DMaxDistance(float distance, platform::SoundApply apply) override {
        return inner->Set3DMaxDistance(distance, apply);
    }
    platform::SoundResult Set3DMode(platform::Sound3DMode mode, platform::SoundApply apply) override {
        return inner->Set3DMode(mode, apply);
    }

    // Public because DuplicateBuffer has to reach the buffer inside.
    std::unique_ptr<platform::SoundBuffer> inner;

private:
    SoundFaults& m_faults;
};

class FaultySoundDevice : public platform::SoundDevice {
public:
    FaultySoundDevice() : m_inner(platform::NullSoundDevice::CreateWithManualClock()) {}

    std::string Name() const override { return "faulty"; }
    platform::SoundResult CreateBuffer(const platform::SoundBufferDesc& desc,
                                       std::unique_ptr<platform::SoundBuffer>* buffer) override {
        // The inner device first stores its plain buffer in the caller's pointer, then Wrap
        // replaces it there.
        return Wrap(m_inner->CreateBuffer(desc, buffer), buffer);
    }
    platform::SoundResult DuplicateBuffer(platform::SoundBuffer& original,
                                          std::unique_ptr<platform::SoundBuffer>* duplicate) override {
        // The null device is given its own buffer and not the wrapper around it. The cast is
        // unchecked, so the original must be a buffer that this device made.
        return Wrap(m_inner->DuplicateBuffer(*static_cast<FaultyBuffer&>(original).inner, duplicate),
                    duplicate);
    }
    platform::SoundListener& Listener() override { return m_inner->Listener(); }
    void SetApplicationActive(bool active) override { m_inner->SetApplicationActive(active); }

    // Moves the inner device's clock, the only thing that drives the play cursors.
    void Advance(double seconds) { m_inner->Advance(seconds); }

    // One set for all buffers of the device: an armed fault strikes whichever buffer makes the
    // matching call first.
    SoundFaults faults;

private:
    platform::SoundResult Wrap(platform::SoundResult result, std::unique_ptr<platform::SoundBuffer>* buffer) {
        // The plain buffer is moved into the wrapper before reset stores the wrapper, so the
        // pointer is empty by then and reset deletes nothing. On failure the caller's pointer
        // stays as the inner device left it.
        if (result == platform::SoundResult::Ok) buffer->reset(new FaultyBuffer(std::move(*buffer), faults));
        return result;
    }

    std::unique_ptr<platform::NullSoundDevice> m_inner;
};

}  // namespace soundtest
