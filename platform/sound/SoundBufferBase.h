#pragma once
// Private to platform/sound: a buffer's state and rules, common to every back end. The back end adds
// the voice that makes the buffer heard and moves its play cursor; the hooks below run with the core's
// mutex held and, unless said otherwise, only while the buffer plays.
#include <cstdint>
#include <memory>

#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundCore.h"

namespace platform {

class SoundBufferBase : public SoundBuffer {
public:
    SoundBufferBase(std::shared_ptr<SoundCore> core, std::shared_ptr<SoundData> data, uint32_t flags);
    ~SoundBufferBase() override;

    const SoundFormat& Format() const override { return m_data->format; }
    uint32_t Size() const override { return static_cast<uint32_t>(m_data->bytes.size()); }
    uint32_t Flags() const override { return m_flags; }

    SoundResult Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions, uint32_t flags) override;
    SoundResult Unlock(const SoundLockRegions& regions) override;
    SoundResult Play(uint32_t flags) override;
    SoundResult Stop() override;
    SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write) override;
    SoundResult SetCurrentPosition(uint32_t offset) override;
    SoundResult GetStatus(uint32_t* status) override;
    SoundResult Restore() override { return SoundResult::Ok; }
    SoundResult SetVolume(int32_t volume) override;
    SoundResult GetVolume(int32_t* volume) override;
    SoundResult SetPan(int32_t pan) override;
    SoundResult GetPan(int32_t* pan) override;
    SoundResult SetFrequency(uint32_t frequency) override;
    SoundResult GetFrequency(uint32_t* frequency) override;
    SoundResult Get3DParameters(Sound3DParameters* parameters) override;
    SoundResult Set3DParameters(const Sound3DParameters& parameters, SoundApply apply) override;
    SoundResult Set3DPosition(const SoundVector& position, SoundApply apply) override;
    SoundResult Set3DVelocity(const SoundVector& velocity, SoundApply apply) override;
    SoundResult Set3DMinDistance(float distance, SoundApply apply) override;
    SoundResult Set3DMaxDistance(float distance, SoundApply apply) override;
    SoundResult Set3DMode(Sound3DMode mode, SoundApply apply) override;

    const std::shared_ptr<SoundData>& Data() const { return m_data; }
    const SoundCore* Core() const { return m_core.get(); }
    // Joins the end of the core's list; called once the back end's object is complete.
    void Register();
    // The next buffer of the core's list, or null; with the core's mutex held.
    SoundBufferBase* NextBuffer() const { return m_nextBuffer; }
    // A fresh duplicate takes its original's volume, pan, frequency and 3D settings.
    void CopySettingsFrom(const SoundBufferBase& original);

    // With the core's mutex held:
    // applies deferred 3D settings, and re-derives what depends on the listener when it changed.
    void CommitLocked(bool listenerChanged);
    // The listener's heard settings changed; deferred settings of the buffer keep waiting.
    void ListenerChangedLocked();
    // The application's focus changed.
    void FocusChangedLocked();
    // Stops a playing buffer where its cursor is.
    void StopLocked();
    // The feeder's periodic turn (back ends that need one).
    virtual void ServiceLocked() {}

protected:
    // Starts the voice at m_position with the current settings; m_playing is still false.
    virtual SoundResult StartVoice() = 0;
    // Stops and frees the voice; m_position already holds where it stopped.
    virtual void StopVoice() = 0;
    // Brings the voice up to the present; may find the end of a non-looping buffer (then FinishPlaying).
    virtual void UpdateVoice() = 0;
    // Cursors in frames, right after UpdateVoice.
    virtual uint32_t VoicePlayFrame() = 0;
    virtual uint32_t VoiceWriteFrame() = 0;
    // Continues from m_position (after a seek).
    virtual void VoiceRestart() = 0;
    // Gain, frequency, looping or 3D settings changed; the voice takes the new values.
    virtual void VoiceSettingsChanged() = 0;
    // The pan changed.
    virtual void VoicePanChanged() = 0;

    // Stops the voice and leaves the core's list; every back end's destructor calls it first.
    void Shutdown();
    // A non-looping buffer played to its end: stopped, back at 0.
    void FinishPlaying();

    bool Is3D() const { return (m_flags & kSoundCtrl3D) != 0; }
    // Volume, focus and distance mute together.
    float EffectiveGain() const;
    uint32_t PlaybackFrequency() const;

    std::shared_ptr<SoundCore> m_core;
    std::shared_ptr<SoundData> m_data;
    const uint32_t m_flags;
    int32_t m_volume = 0;
    int32_t m_pan = 0;
    uint32_t m_frequency = kSoundFrequencyOriginal;
    bool m_playing = false;
    bool m_looping = false;
    uint32_t m_position = 0;        // frame where a stopped buffer will start
    Sound3DParameters m_3dPending;  // the last values set
    Sound3DParameters m_3dApplied;  // the values heard
    bool m_3dDirty = false;
    bool m_distanceMuted = false;

private:
    template <typename Change>
    SoundResult Update3D(SoundApply apply, Change change);
    void Apply3DLocked();
    bool m_registered = false;
    SoundBufferBase* m_previousBuffer = nullptr;
    SoundBufferBase* m_nextBuffer = nullptr;
};

}  // namespace platform
