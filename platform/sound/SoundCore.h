#pragma once
// Private to platform/sound: what every back end shares. The device, its listener and its buffers hold
// one SoundCore; its mutex serialises every call, so callers may use any thread, and the back end's
// hooks always run with it held.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/SoundDevice.h"

namespace platform {

class SoundBufferBase;

// Sample memory shared by a buffer and its duplicates, with the one lock they may have open.
struct SoundData {
    SoundFormat format;
    std::vector<uint8_t> bytes;
    uint32_t frames = 0;  // whole frames in bytes
    bool locked = false;
    uint32_t lockOffset = 0;
    std::vector<uint8_t> staging;  // the locked range's copy handed to the caller
};

class SoundCore {
public:
    virtual ~SoundCore() = default;

    std::mutex mutex;
    // Every live buffer of the device, oldest first, linked through the buffers so that one leaves at
    // once however many the device holds (SoundBufferBase::NextBuffer walks on).
    SoundBufferBase* firstBuffer = nullptr;
    SoundBufferBase* lastBuffer = nullptr;
    bool applicationActive = true;
    SoundListenerParameters listenerPending;
    SoundListenerParameters listenerApplied;
    bool listenerDirty = false;
    bool closed = false;  // the device object is gone: buffers keep their memory but no longer play

    // Back-end hooks.
    // Brackets a group of changes that must be heard together.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // listenerApplied changed.
    virtual void ApplyListener() {}

    // Applies the deferred settings of the listener and of every 3D buffer.
    void CommitLocked();
    // The listener's applied settings changed by themselves (an immediate setting).
    void ListenerAppliedLocked();
    void SetApplicationActiveLocked(bool active);
    // The device object is going: stops every buffer; back ends also let go of their output.
    virtual void CloseLocked();
};

// The listener face of a SoundCore.
class SoundListenerImpl : public SoundListener {
public:
    explicit SoundListenerImpl(SoundCore& core) : m_core(core) {}

    SoundResult GetParameters(SoundListenerParameters* parameters) override;
    SoundResult SetParameters(const SoundListenerParameters& parameters, SoundApply apply) override;
    SoundResult SetPosition(const SoundVector& position, SoundApply apply) override;
    SoundResult SetVelocity(const SoundVector& velocity, SoundApply apply) override;
    SoundResult SetOrientation(const SoundVector& front, const SoundVector& top, SoundApply apply) override;
    SoundResult SetDistanceFactor(float factor, SoundApply apply) override;
    SoundResult SetRolloffFactor(float factor, SoundApply apply) override;
    SoundResult SetDopplerFactor(float factor, SoundApply apply) override;
    SoundResult CommitDeferredSettings() override;

private:
    template <typename Change>
    SoundResult Update(SoundApply apply, Change change);

    SoundCore& m_core;
};

bool IsFiniteVector(const SoundVector& v);
bool IsValid3DParameters(const Sound3DParameters& parameters);

}  // namespace platform
