/*
 * Plays sound buffers against a clock alone, producing no output. The factories choose a steady or
 * a manual clock, and the device hands that one clock to each buffer it makes. Starting or
 * restarting a voice records the time and frame, and UpdateVoice later turns the elapsed time into
 * a new frame. The cursor getters return the frame stored by the last of these steps and do not
 * read the clock.
 */
#include "platform/sound/NullSoundDevice.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/sound/SoundDeviceBase.h"

namespace platform {

namespace {

class NullCore : public SoundCore {
public:
    explicit NullCore(bool manualClock) : m_manualClock(manualClock) {}

    double Now() const {
        if (m_manualClock) return m_manualTime;
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Advance(double seconds) {
        // Zero and negative steps are dropped, so manual time cannot run backwards and the elapsed
        // time in UpdateVoice cannot go negative before its unsigned cast.
        if (m_manualClock && seconds > 0.0) m_manualTime += seconds;
    }

private:
    const bool m_manualClock;
    double m_manualTime = 0.0;
};

// A voice is a start time and the frame it started from; the cursor is where the clock says it is.
class NullBuffer final : public SoundBufferBase {
public:
    NullBuffer(std::shared_ptr<NullCore> core, std::shared_ptr<SoundData> data, uint32_t flags)
        : SoundBufferBase(core, std::move(data), flags), m_clock(*core) {}
    // Shutdown is called here because virtual calls made from the base destructor would no longer
    // reach this class's overrides.
    ~NullBuffer() override { Shutdown(); }

private:
    SoundResult StartVoice() override {
        VoiceRestart();
        return SoundResult::Ok;
    }
    void StopVoice() override {}
    void UpdateVoice() override {
        const double frequency = PlaybackFrequency();
        const double now = m_clock.Now();
        const uint64_t advanced = static_cast<uint64_t>((now - m_startTime) * frequency);
        uint64_t frame = m_startFrame + advanced;
        if (frame >= m_data->frames) {
            if (!m_looping) {
                FinishPlaying();
                return;
            }
            // Several loops may pass between updates: frame 250 in a 100-frame buffer becomes 50.
            frame %= m_data->frames;
        }
        // Rebase on the whole frames passed, keeping the fraction, so later changes of rate or
        // looping count from here.
        m_startFrame = static_cast<uint32_t>(frame);
        // At 1000 Hz, 2.7 ms advances 2 frames and moves the start time by 2 ms; the remaining 0.7
        // ms counts in the next update.
        m_startTime += static_cast<double>(advanced) / frequency;
    }
    uint32_t VoicePlayFrame() override { return m_startFrame; }
    uint32_t VoiceWriteFrame() override { return m_startFrame; }
    void VoiceRestart() override {
        m_startFrame = m_position;
        m_startTime = m_clock.Now();
    }
    // Nothing to push: UpdateVoice asks for the frequency and looping state each time.
    void VoiceSettingsChanged() override {}
    void VoicePanChanged() override {}

    const NullCore& m_clock;
    double m_startTime = 0.0;
    uint32_t m_startFrame = 0;
};

class NullSoundDeviceImpl final : public SoundDeviceBase<NullSoundDevice> {
public:
    explicit NullSoundDeviceImpl(std::shared_ptr<NullCore> core)
        : SoundDeviceBase<NullSoundDevice>(core), m_null(std::move(core)) {}

    std::string Name() const override { return "null"; }
    void Advance(double seconds) override {
        // The clock has no lock of its own, so the core's mutex guards this write.
        std::lock_guard<std::mutex> lock(m_null->mutex);
        m_null->Advance(seconds);
    }

private:
    std::unique_ptr<SoundBufferBase> NewBuffer(std::shared_ptr<SoundData> data, uint32_t flags) override {
        return std::make_unique<NullBuffer>(m_null, std::move(data), flags);
    }

    std::shared_ptr<NullCore> m_null;
};

}  // namespace

std::unique_ptr<NullSoundDevice> NullSoundDevice::Create() {
    return std::make_unique<NullSoundDeviceImpl>(std::make_shared<NullCore>(false));
}

std::unique_ptr<NullSoundDevice> NullSoundDevice::CreateWithManualClock() {
    return std::make_unique<NullSoundDeviceImpl>(std::make_shared<NullCore>(true));
}

}  // namespace platform
