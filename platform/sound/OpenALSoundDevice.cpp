// The OpenAL Soft back end.
//
// OpenAL has no buffer the game can write into while it plays, so every buffer keeps its memory here and
// a playing buffer owns an OpenAL source fed with small queued chunks copied from that memory just ahead
// of the play cursor. The play cursor is the ring position of the first queued chunk plus the source's
// sample offset; the write cursor is where the next chunk will be copied from. A feeder thread tops the
// queues up (the loopback device does it between the slices it renders), so looping rings that the game
// refills behind the cursor play on without gaps.
//
// 2D buffers are fed as 16-bit stereo through direct channels, with the pan applied while copying, so
// they sound at full level and pan exactly. 3D buffers stay mono and are placed by OpenAL with the
// inverse-distance-clamped model; z is negated between our left-handed frame and OpenAL's right-handed
// one.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/sound/LoopbackSoundDevice.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SoundDevice.h"
#include "platform/sound/SoundDeviceBase.h"

namespace platform {

namespace {

constexpr uint32_t kQueuedChunks = 4;      // chunks kept queued ahead of the play cursor
constexpr uint32_t kChunksPerSecond = 20;  // a chunk lasts 50 ms at the playback rate
constexpr uint32_t kMinChunkFrames = 256;
constexpr auto kFeedPeriod = std::chrono::milliseconds(10);
constexpr uint32_t kRenderSlice = 256;  // loopback frames mixed between two feeds
constexpr uint32_t kOutputFrequency = 44100;
constexpr float kSpeedOfSound = 343.3f;  // metres per second

// ALSA's error messages (OpenAL's ALSA back end reports through it), in our log instead of on the
// terminal. ALSA may call it from OpenAL's mixing thread; the log takes its own lock.
void LogAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log(LogLevel::Info, "ALSA: %s%s%s (%s)\n", text, error ? ": " : "", error ? std::strerror(error) : "",
        function ? function : "");
    (void)file;
    (void)line;
}

// Keeps the sound libraries off the terminal, before the first output opens: OpenAL's own log stays quiet
// unless the user sets ALSOFT_LOGLEVEL, and ALSA's messages go to our log (ALSA is loaded only where it is
// installed, and stays loaded for its handler). The game logs the outcome of opening the output itself.
void QuietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) {
            setHandler(&LogAlsaMessage);
        } else {
            dlclose(alsa);
        }
    });
}

// A source's settings as last sent. A setting that did not change is not sent again: every call takes the
// context's lock, and a frame applies the settings of every sound whose volume or listener changed.
struct SentSettings {
    bool known = false;     // anything sent since the source came from the pool
    bool disabled = false;  // sent for a 3D sound without 3D, which sends only some of the settings
    float gain = 0.0f, pitch = 0.0f, referenceDistance = 0.0f, maxDistance = 0.0f, rolloff = 0.0f;
    float coneInner = 0.0f, coneOuter = 0.0f, coneOuterGain = 0.0f;
    ALint relative = 0;
    SoundVector position, velocity, direction;
};

void Send(ALuint source, ALenum parameter, float value, float& sent, bool known) {
    if (known && sent == value) return;
    alSourcef(source, parameter, value);
    sent = value;
}

void Send(ALuint source, ALenum parameter, ALint value, ALint& sent, bool known) {
    if (known && sent == value) return;
    alSourcei(source, parameter, value);
    sent = value;
}

// In our frame; OpenAL gets z negated.
void Send(ALuint source, ALenum parameter, const SoundVector& v, SoundVector& sent, bool known) {
    if (known && sent.x == v.x && sent.y == v.y && sent.z == v.z) return;
    alSource3f(source, parameter, v.x, v.y, -v.z);
    sent = v;
}

class OpenALCore : public SoundCore {
public:
    ~OpenALCore() override { ReleaseOutput(); }

    // Opens the default output, or a loopback device; false with *failure set when it cannot.
    bool Open(bool loopback, uint32_t frequency, std::string* failure);

    ALCdevice* Device() const { return m_device; }
    void MakeCurrent() {
        if (alcGetThreadContext() != m_context) alcSetThreadContext(m_context);
    }

    void BeginBatch() override {
        if (!m_context) return;
        MakeCurrent();
        alDeferUpdatesSOFT();
    }
    void EndBatch() override {
        if (m_context) alProcessUpdatesSOFT();
    }
    void ApplyListener() override;
    // Every buffer has stopped, so every source and chunk is back in the pools: the output can go.
    void CloseLocked() override {
        SoundCore::CloseLocked();
        ReleaseOutput();
    }

    bool AcquireSource(ALuint* source);
    void ReleaseSource(ALuint source);
    bool AcquireBuffer(ALuint* buffer);
    void ReleaseBuffer(ALuint buffer) { m_freeBuffers.push_back(buffer); }
    // Conversion memory for one chunk; reused, so feeding does not allocate once warmed up.
    uint8_t* Scratch(size_t bytes) {
        if (m_scratch.size() < bytes) m_scratch.resize(bytes);
        return m_scratch.data();
    }
    void ServiceAllLocked();

private:
    void ReleaseOutput();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::vector<ALuint> m_freeSources;
    std::vector<ALuint> m_freeBuffers;
    std::vector<uint8_t> m_scratch;
};

bool OpenALCore::Open(bool loopback, uint32_t frequency, std::string* failure) {
    m_device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
    if (!m_device) {
        *failure =
            loopback ? "OpenAL: cannot open a loopback device" : "OpenAL: cannot open the default output";
        return false;
    }
    if (!alcIsExtensionPresent(m_device, "ALC_EXT_thread_local_context")) {
        *failure = "OpenAL: thread-local contexts are not supported";
        return false;
    }
    if (loopback && !alcIsRenderFormatSupportedSOFT(m_device, static_cast<ALCsizei>(frequency),
                                                    ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        *failure = "OpenAL: the loopback device cannot render stereo floats";
        return false;
    }
    // Plain stereo panning as the game's mixer had it; more voices than the default, since every
    // playing buffer takes one.
    std::vector<ALCint> attributes = {ALC_FREQUENCY,      static_cast<ALCint>(frequency),
                                      ALC_HRTF_SOFT,      ALC_FALSE,
                                      ALC_MONO_SOURCES,   448,
                                      ALC_STEREO_SOURCES, 64};
    if (loopback) {
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    m_context = alcCreateContext(m_device, attributes.data());
    if (!m_context) {
        *failure = "OpenAL: cannot create a context";
        return false;
    }
    MakeCurrent();
    if (!alIsExtensionPresent("AL_SOFT_deferred_updates") ||
        !alIsExtensionPresent("AL_SOFT_direct_channels")) {
        *failure = "OpenAL: deferred updates or direct channels are not supported";
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ApplyListener();
    if (alGetError() != AL_NO_ERROR) {
        *failure = "OpenAL: the context refused its set-up";
        return false;
    }
    return true;
}

void OpenALCore::ReleaseOutput() {
    if (m_context) {
        MakeCurrent();
        if (!m_freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(m_freeSources.size()), m_freeSources.data());
        if (!m_freeBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_freeBuffers.size()), m_freeBuffers.data());
        m_freeSources.clear();
        m_freeBuffers.clear();
        alcSetThreadContext(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
}

void OpenALCore::ApplyListener() {
    if (!m_context) return;
    MakeCurrent();
    const SoundListenerParameters& p = listenerApplied;
    alListener3f(AL_POSITION, p.position.x, p.position.y, -p.position.z);
    alListener3f(AL_VELOCITY, p.velocity.x, p.velocity.y, -p.velocity.z);
    const ALfloat orientation[6] = {p.front.x, p.front.y, -p.front.z, p.top.x, p.top.y, -p.top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alDopplerFactor(p.dopplerFactor);
    alSpeedOfSound(kSpeedOfSound / p.distanceFactor);
    // The roll-off is per source in OpenAL: the buffers re-apply it when the core tells them.
}

bool OpenALCore::AcquireSource(ALuint* source) {
    if (!m_freeSources.empty()) {
        *source = m_freeSources.back();
        m_freeSources.pop_back();
        return true;
    }
    alGetError();
    alGenSources(1, source);
    return alGetError() == AL_NO_ERROR;
}

void OpenALCore::ReleaseSource(ALuint source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    m_freeSources.push_back(source);
}

bool OpenALCore::AcquireBuffer(ALuint* buffer) {
    if (!m_freeBuffers.empty()) {
        *buffer = m_freeBuffers.back();
        m_freeBuffers.pop_back();
        return true;
    }
    alGetError();
    alGenBuffers(1, buffer);
    return alGetError() == AL_NO_ERROR;
}

class OpenALBuffer final : public SoundBufferBase {
public:
    OpenALBuffer(std::shared_ptr<OpenALCore> core, std::shared_ptr<SoundData> data, uint32_t flags)
        : SoundBufferBase(core, std::move(data), flags), m_al(*core) {}
    ~OpenALBuffer() override { Shutdown(); }

    void ServiceLocked() override {
        if (m_playing) UpdateVoice();
    }

private:
    struct Chunk {
        ALuint buffer;
        uint32_t frame;  // ring position of the chunk's first frame
        uint32_t frames;
    };

    SoundResult StartVoice() override;
    void StopVoice() override;
    void UpdateVoice() override;
    uint32_t VoicePlayFrame() override;
    uint32_t VoiceWriteFrame() override { return m_feedFrame % m_data->frames; }
    void VoiceRestart() override;
    void VoiceSettingsChanged() override { ApplySettings(); }
    void VoicePanChanged() override {
        // The pan is baked into the queued chunks: queue them again from where the cursor is.
        m_position = VoicePlayFrame();
        VoiceRestart();
    }

    void ApplySettings();
    void Feed();
    void UnqueueProcessed();
    void ClearQueue();
    // Copies frames from the ring into the scratch memory in the format OpenAL gets; returns its size.
    uint32_t Convert(uint32_t frame, uint32_t frames, uint8_t* out) const;

    OpenALCore& m_al;
    ALuint m_source = 0;
    Chunk m_queue[kQueuedChunks] = {};
    uint32_t m_head = 0;  // oldest queued chunk
    uint32_t m_count = 0;
    uint32_t m_feedFrame = 0;  // ring position the next chunk is copied from
    bool m_feedEnded = false;  // a non-looping buffer has queued its last frame
    SentSettings m_sent;
};

SoundResult OpenALBuffer::StartVoice() {
    m_al.MakeCurrent();
    if (!m_al.AcquireSource(&m_source)) return SoundResult::NoVoice;
    m_sent.known = false;
    if (Is3D()) {
        alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    } else {
        // Heard at the listener, unattenuated, channels straight to the speakers.
        alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(m_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(m_source, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(m_source, AL_CONE_OUTER_ANGLE, 360.0f);
    }
    alSourcei(m_source, AL_LOOPING, AL_FALSE);
    ApplySettings();
    m_feedFrame = m_position;
    m_feedEnded = false;
    Feed();
    if (m_count == 0) {
        m_al.ReleaseSource(m_source);
        m_source = 0;
        return SoundResult::Failed;
    }
    alSourcePlay(m_source);
    return SoundResult::Ok;
}

void OpenALBuffer::ApplySettings() {
    m_al.MakeCurrent();
    SentSettings& sent = m_sent;
    const bool disabled = Is3D() && m_3dApplied.mode == Sound3DMode::Disable;
    const bool known = sent.known && sent.disabled == disabled;
    sent.known = true;
    sent.disabled = disabled;
    Send(m_source, AL_GAIN, EffectiveGain(), sent.gain, known);
    Send(m_source, AL_PITCH,
         static_cast<float>(PlaybackFrequency()) / static_cast<float>(m_data->format.samplesPerSecond),
         sent.pitch, known);
    if (!Is3D()) return;
    const Sound3DParameters& p = m_3dApplied;
    if (p.mode == Sound3DMode::Disable) {
        Send(m_source, AL_SOURCE_RELATIVE, ALint{AL_TRUE}, sent.relative, known);
        Send(m_source, AL_POSITION, SoundVector{}, sent.position, known);
        Send(m_source, AL_VELOCITY, SoundVector{}, sent.velocity, known);
        Send(m_source, AL_ROLLOFF_FACTOR, 0.0f, sent.rolloff, known);
        Send(m_source, AL_CONE_INNER_ANGLE, 360.0f, sent.coneInner, known);
        Send(m_source, AL_CONE_OUTER_ANGLE, 360.0f, sent.coneOuter, known);
        return;
    }
    Send(m_source, AL_SOURCE_RELATIVE, ALint{p.mode == Sound3DMode::HeadRelative ? AL_TRUE : AL_FALSE},
         sent.relative, known);
    Send(m_source, AL_POSITION, p.position, sent.position, known);
    Send(m_source, AL_VELOCITY, p.velocity, sent.velocity, known);
    Send(m_source, AL_DIRECTION, p.coneOrientation, sent.direction, known);
    Send(m_source, AL_REFERENCE_DISTANCE, p.minDistance, sent.referenceDistance, known);
    Send(m_source, AL_MAX_DISTANCE, p.maxDistance, sent.maxDistance, known);
    Send(m_source, AL_ROLLOFF_FACTOR, m_core->listenerApplied.rolloffFactor, sent.rolloff, known);
    Send(m_source, AL_CONE_INNER_ANGLE, static_cast<float>(p.insideConeAngle), sent.coneInner, known);
    Send(m_source, AL_CONE_OUTER_ANGLE, static_cast<float>(p.outsideConeAngle), sent.coneOuter, known);
    Send(m_source, AL_CONE_OUTER_GAIN, SoundVolumeToGain(p.coneOutsideVolume), sent.coneOuterGain, known);
}

uint32_t OpenALBuffer::Convert(uint32_t frame, uint32_t frames, uint8_t* out) const {
    const SoundFormat& format = m_data->format;
    const uint8_t* ring = m_data->bytes.data();
    const uint32_t total = m_data->frames;
    if (Is3D()) {
        // Mono in its own format; only the wrap needs care.
        uint32_t done = 0;
        while (done < frames) {
            const uint32_t at = (frame + done) % total;
            const uint32_t span = std::min(frames - done, total - at);
            std::memcpy(out + done * format.blockAlign, ring + at * format.blockAlign,
                        span * format.blockAlign);
            done += span;
        }
        return frames * format.blockAlign;
    }
    float left = 1.0f, right = 1.0f;
    SoundPanToGains(m_pan, &left, &right);
    const bool panned = left != 1.0f || right != 1.0f;
    int16_t* dst = reinterpret_cast<int16_t*>(out);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint8_t* src = ring + ((frame + i) % total) * format.blockAlign;
        int32_t l, r;
        if (format.bitsPerSample == 8) {
            l = (static_cast<int32_t>(src[0]) - 128) * 256;
            r = format.channels == 2 ? (static_cast<int32_t>(src[1]) - 128) * 256 : l;
        } else {
            int16_t s[2];
            std::memcpy(s, src, format.channels * sizeof(int16_t));
            l = s[0];
            r = format.channels == 2 ? s[1] : l;
        }
        if (panned) {
            l = static_cast<int32_t>(static_cast<float>(l) * left);
            r = static_cast<int32_t>(static_cast<float>(r) * right);
        }
        dst[2 * i] = static_cast<int16_t>(l);
        dst[2 * i + 1] = static_cast<int16_t>(r);
    }
    return frames * 4;
}

void OpenALBuffer::Feed() {
    const uint32_t total = m_data->frames;
    if (m_looping && m_feedEnded) {
        // Looping was switched on after the last frame was queued: go round again.
        m_feedEnded = false;
        m_feedFrame %= total;
    }
    const SoundFormat& format = m_data->format;
    const ALenum alFormat = !Is3D()                     ? AL_FORMAT_STEREO16
                            : format.bitsPerSample == 8 ? AL_FORMAT_MONO8
                                                        : AL_FORMAT_MONO16;
    const uint32_t outFrameBytes = Is3D() ? format.blockAlign : 4;
    const uint32_t chunkFrames = std::max(kMinChunkFrames, PlaybackFrequency() / kChunksPerSecond);
    while (m_count < kQueuedChunks && !m_feedEnded) {
        uint32_t frames = chunkFrames;
        if (!m_looping) {
            if (m_feedFrame >= total) {
                m_feedEnded = true;
                break;
            }
            frames = std::min(frames, total - m_feedFrame);
        }
        ALuint id = 0;
        if (!m_al.AcquireBuffer(&id)) break;
        uint8_t* scratch = m_al.Scratch(static_cast<size_t>(frames) * outFrameBytes);
        const uint32_t bytes = Convert(m_feedFrame % total, frames, scratch);
        alBufferData(id, alFormat, scratch, static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(format.samplesPerSecond));
        alSourceQueueBuffers(m_source, 1, &id);
        m_queue[(m_head + m_count) % kQueuedChunks] = Chunk{id, m_feedFrame % total, frames};
        ++m_count;
        m_feedFrame += frames;
        if (m_looping) m_feedFrame %= total;
    }
}

void OpenALBuffer::UnqueueProcessed() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && m_count > 0) {
        ALuint id = 0;
        alSourceUnqueueBuffers(m_source, 1, &id);
        m_al.ReleaseBuffer(id);
        m_head = (m_head + 1) % kQueuedChunks;
        --m_count;
    }
}

void OpenALBuffer::UpdateVoice() {
    m_al.MakeCurrent();
    UnqueueProcessed();
    Feed();
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    // The source ran dry (the end of a one-shot, or a feed that came late): a stopped source processes
    // nothing more, so its queue is now exact.
    UnqueueProcessed();
    Feed();
    if (m_count > 0) {
        alSourcePlay(m_source);
    } else if (m_feedEnded) {
        FinishPlaying();
    }
}

uint32_t OpenALBuffer::VoicePlayFrame() {
    const uint32_t total = m_data->frames;
    if (m_count == 0) return m_feedFrame % total;
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    uint32_t remaining = static_cast<uint32_t>(std::max(offset, 0));
    for (uint32_t i = 0; i < m_count; ++i) {
        const Chunk& chunk = m_queue[(m_head + i) % kQueuedChunks];
        if (remaining < chunk.frames) return (chunk.frame + remaining) % total;
        remaining -= chunk.frames;
    }
    return m_feedFrame % total;
}

void OpenALBuffer::ClearQueue() {
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    for (uint32_t i = 0; i < m_count; ++i) m_al.ReleaseBuffer(m_queue[(m_head + i) % kQueuedChunks].buffer);
    m_head = 0;
    m_count = 0;
}

void OpenALBuffer::VoiceRestart() {
    m_al.MakeCurrent();
    ClearQueue();
    m_feedFrame = m_position;
    m_feedEnded = false;
    Feed();
    if (m_count > 0) alSourcePlay(m_source);
}

void OpenALBuffer::StopVoice() {
    m_al.MakeCurrent();
    ClearQueue();
    m_al.ReleaseSource(m_source);
    m_source = 0;
}

void OpenALCore::ServiceAllLocked() {
    if (!m_context) return;
    MakeCurrent();
    for (SoundBufferBase* buffer = firstBuffer; buffer; buffer = buffer->NextBuffer())
        buffer->ServiceLocked();
}

std::unique_ptr<SoundBufferBase> MakeBuffer(const std::shared_ptr<OpenALCore>& core,
                                            std::shared_ptr<SoundData> data, uint32_t flags) {
    return std::make_unique<OpenALBuffer>(core, std::move(data), flags);
}

std::string DeviceName(ALCdevice* device) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL Soft (") + (name ? name : "unnamed output") + ")";
}

// The system's output, fed by a thread of its own.
class OpenALSoundDevice final : public SoundDeviceBase<SoundDevice> {
public:
    explicit OpenALSoundDevice(std::shared_ptr<OpenALCore> core)
        : SoundDeviceBase<SoundDevice>(core), m_al(std::move(core)), m_feeder([this] { Run(); }) {}
    ~OpenALSoundDevice() override {
        {
            std::lock_guard<std::mutex> lock(m_al->mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_feeder.join();
    }

    std::string Name() const override { return DeviceName(m_al->Device()); }

private:
    std::unique_ptr<SoundBufferBase> NewBuffer(std::shared_ptr<SoundData> data, uint32_t flags) override {
        return MakeBuffer(m_al, std::move(data), flags);
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_al->mutex);
        while (!m_wake.wait_for(lock, kFeedPeriod, [this] { return m_stopping; })) m_al->ServiceAllLocked();
        alcSetThreadContext(nullptr);
    }

    std::shared_ptr<OpenALCore> m_al;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_feeder;
};

class OpenALLoopbackDevice final : public SoundDeviceBase<LoopbackSoundDevice> {
public:
    OpenALLoopbackDevice(std::shared_ptr<OpenALCore> core, uint32_t frequency)
        : SoundDeviceBase<LoopbackSoundDevice>(core), m_al(std::move(core)), m_frequency(frequency) {}

    std::string Name() const override { return DeviceName(m_al->Device()) + " loopback"; }
    uint32_t Frequency() const override { return m_frequency; }
    void Render(float* stereo, uint32_t frames) override {
        std::lock_guard<std::mutex> lock(m_al->mutex);
        while (frames > 0) {
            const uint32_t slice = std::min(frames, kRenderSlice);
            m_al->ServiceAllLocked();
            alcRenderSamplesSOFT(m_al->Device(), stereo, static_cast<ALCsizei>(slice));
            stereo += 2 * slice;
            frames -= slice;
        }
        m_al->ServiceAllLocked();
    }

private:
    std::unique_ptr<SoundBufferBase> NewBuffer(std::shared_ptr<SoundData> data, uint32_t flags) override {
        return MakeBuffer(m_al, std::move(data), flags);
    }

    std::shared_ptr<OpenALCore> m_al;
    const uint32_t m_frequency;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSoundDevice(std::string* failure) {
    QuietSoundLibraries();
    auto core = std::make_shared<OpenALCore>();
    std::string why;
    if (core->Open(false, kOutputFrequency, &why))
        return std::make_unique<OpenALSoundDevice>(std::move(core));
    if (failure) *failure = why;
    return NullSoundDevice::Create();
}

std::unique_ptr<LoopbackSoundDevice> LoopbackSoundDevice::Create(uint32_t frequency, std::string* failure) {
    auto core = std::make_shared<OpenALCore>();
    std::string why;
    if (core->Open(true, frequency, &why))
        return std::make_unique<OpenALLoopbackDevice>(std::move(core), frequency);
    if (failure) *failure = why;
    return nullptr;
}

}  // namespace platform
