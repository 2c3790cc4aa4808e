/*
 * Plays a sample source through a looping device buffer, and builds streams of this kind from Ogg
 * files. LoadOggFile opens the source, makes the buffer and joins them in a DS8_SoundStream, whose
 * SetSource prefills the ring before Play starts the device. From then on UpdateBuffer has to be
 * called regularly: it compares the play cursor with the one it last acted on and writes as many
 * new frames as were played. The stream's own positions count frames while device cursors and
 * locks count bytes, so the source's block align converts between them.
 */
#include "media/DS8_SoundStream.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/OggSampleSource.h"
#include "media/SampleSource.h"
#include "media/SoundManager.h"
#include "media/SoundTrace.h"
#include "platform/sound/SoundDevice.h"

using platform::SoundLockRegions;
using platform::SoundResult;

namespace {

// Relaxed order is enough because the switch guards no other data; a thread may just see a change
// a little late.
std::atomic<bool> g_traceOn{false};

unsigned ResultCode(SoundResult result) {
    return static_cast<unsigned>(result);
}

}  // namespace

namespace SoundTrace {

bool IsOn() {
    return g_traceOn.load(std::memory_order_relaxed);
}

void Set(bool on) {
    g_traceOn.store(on, std::memory_order_relaxed);
}

}  // namespace SoundTrace

// The stream owns its source, so whoever passes one to SetSource must not delete it.
SoundStream::~SoundStream() {
    delete m_source;
}

// The length is in frames, not bytes. With 22050 frames the threshold is 7350; with 88200 a third
// would be 29400, so the cap of 10000 applies.
DS8_SoundStream::DS8_SoundStream(std::unique_ptr<platform::SoundBuffer> buffer, uint32_t lengthFrames)
    : m_buffer(std::move(buffer)),
      m_bufferLength(lengthFrames),
      m_refillThreshold(lengthFrames / 3 < kMaxRefillThreshold ? lengthFrames / 3 : kMaxRefillThreshold) {
    Trace("Constructor");
}

DS8_SoundStream::~DS8_SoundStream() {
    Trace("Destructor");
}

void DS8_SoundStream::Trace(const char* operation) const {
    if (SoundTrace::IsOn()) {
        LogWrite("DS8_SoundStream[0x%p]::%s(), is_play = %i, is_pause = %i\n", static_cast<const void*>(this),
                 operation, m_isPlay, m_isPause);
    }
}

// 8-bit samples are unsigned with their midpoint at 0x80, so zero bytes would be a full negative
// swing there, not silence. A count of 0 leaves the pointer untouched.
void DS8_SoundStream::Pad(void* bytes, uint32_t count) const {
    if (count) std::memset(bytes, m_source && m_source->GetBitsPerSample() == 8 ? 0x80 : 0, count);
}

// Takes ownership of the source and deletes the previous one, unless the same pointer is passed
// again. Prefilling starts wherever the source stands, since Reset rewinds it only for a playing
// stream.
bool DS8_SoundStream::SetSource(SampleSource* source) {
    if (source != m_source) {
        delete m_source;
        m_source = source;
    }
    if (!Reset()) return false;
    return FillEntireBufferFromStreamCurrentPos();
}

bool DS8_SoundStream::FillEntireBufferFromStreamCurrentPos() {
    Trace("FillEntireBufferFromStreamCurrentPos");
    if (!m_buffer || !m_source || m_source->GetBlockAlign() == 0) return false;
    SoundLockRegions regions;
    if (m_buffer->Lock(0, 0, &regions, platform::kSoundLockEntireBuffer) != SoundResult::Ok) return false;
    const uint32_t got = m_source->Read(regions.first, regions.firstBytes);
    if (got < regions.firstBytes) {
        Pad(static_cast<uint8_t*>(regions.first) + got, regions.firstBytes - got);
        // A source shorter than the ring leaves the fill position just after its last frame: 40000
        // bytes at 4 bytes a frame give 10000.
        m_nextBufferFillPos = got / m_source->GetBlockAlign();
    } else {
        // A full ring puts the next write back at the start, the part that is played first.
        m_nextBufferFillPos = 0;
    }
    return m_buffer->Unlock(regions) == SoundResult::Ok;
}

bool DS8_SoundStream::Play() {
    Trace("Play");
    if (m_isPlay && !m_isPause) return true;
    m_isPlay = 1;
    m_isPause = 0;
    return m_buffer && m_buffer->Play(platform::kSoundPlayLooping) == SoundResult::Ok;
}

// Every step runs even after an earlier one failed, as each call stands before "&& ok"; the result
// is true only if all succeeded. The counters are cleared before the refill because the refill may
// set a fill position other than 0.
bool DS8_SoundStream::Stop() {
    Trace("Stop");
    m_isPause = 0;
    m_isPlay = 0;
    if (!m_buffer) return false;
    bool ok = m_buffer->Stop() == SoundResult::Ok;
    ok = m_buffer->SetCurrentPosition(0) == SoundResult::Ok && ok;
    if (m_source) ok = m_source->Rewind() && ok;
    m_totalPlayed = 0;
    m_nextBufferFillPos = 0;
    m_lastPlayPos = 0;
    return FillEntireBufferFromStreamCurrentPos() && ok;
}

bool DS8_SoundStream::IsPlaying() const {
    return m_isPlay && !m_isPause;
}

// Leaves the counters and the source alone and keeps m_isPlay set, so Play can resume. False when
// the stream is stopped or already paused.
bool DS8_SoundStream::Pause() {
    Trace("Pause");
    if (!m_isPlay || m_isPause) return false;
    m_isPause = 1;
    return m_buffer && m_buffer->Stop() == SoundResult::Ok;
}

bool DS8_SoundStream::IsPaused() const {
    return m_isPause != 0;
}

bool DS8_SoundStream::Reset() {
    Trace("Reset");
    if (!IsPlaying()) return true;
    Stop();
    if (m_buffer) m_buffer->SetCurrentPosition(0);
    return m_source && m_source->Rewind();
}

bool DS8_SoundStream::SetVolume(float volume, float master) {
    // Stored without master: for volume 0.8 and master 0.5 the device gets the attenuation for
    // 0.4, while GetVolume still returns 0.8.
    m_volume = volume;
    const float product = volume * master;
    // Unlike the sound manager's conversion there is no floor at 0.01 here.
    const int32_t attenuation = product <= 0.0f ? kSilentAttenuation : LogAttenuation(product);
    return m_buffer && m_buffer->SetVolume(attenuation) == SoundResult::Ok;
}

float DS8_SoundStream::GetVolume() {
    return m_volume;
}

float DS8_SoundStream::GetPlayPosition() const {
    if (!m_buffer || !m_source || m_source->GetBlockAlign() == 0 || m_source->GetSampleRate() == 0)
        return 0.0f;
    uint32_t play = 0;
    if (m_buffer->GetCurrentPosition(&play, nullptr) != SoundResult::Ok) return 0.0f;
    const uint32_t frames = play / m_source->GetBlockAlign() + m_totalPlayed;
    return static_cast<float>(frames) / static_cast<float>(m_source->GetSampleRate());
}

float DS8_SoundStream::GetLength() const {
    if (!m_source || m_source->GetSampleRate() == 0) return 0.0f;
    return static_cast<float>(m_source->GetFrameCount()) / static_cast<float>(m_source->GetSampleRate());
}

bool DS8_SoundStream::UpdateBuffer() {
    Trace("UpdateBuffer-1-");
    if (!IsPlaying()) return true;
    if (!m_buffer || !m_source || m_bufferLength == 0) return false;
    const uint32_t blockAlign = m_source->GetBlockAlign();
    if (blockAlign == 0) return false;

    uint32_t playCursor = 0;
    uint32_t writeCursor = 0;
    if (m_buffer->GetCurrentPosition(&playCursor, &writeCursor) != SoundResult::Ok) return false;
    const bool trace = SoundTrace::IsOn();
    if (trace) {
        LogWrite("DS8_SoundStream[0x%p]::UpdateBuffer-2-(), current_pos = %i, current_write_pos = %i\n",
                 static_cast<void*>(this), static_cast<int>(playCursor), static_cast<int>(writeCursor));
    }
    const uint32_t currentPos = playCursor / blockAlign;
    int64_t played = static_cast<int64_t>(currentPos) - m_lastPlayPos;
    // The cursor has wrapped: with 30000 frames, a last position of 28000 and a current one of
    // 9000, -19000 becomes 11000. A whole lap between two calls cannot be seen, so calls must come
    // more often than that.
    if (played < 0) played += m_bufferLength;
    if (played < m_refillThreshold) return true;
    if (trace) {
        LogWrite("DS8_SoundStream[0x%p]::UpdateBuffer-3-(), start updating buffer from stream\n",
                 static_cast<void*>(this));
    }

    // While the source delivers in full, the fill position equals the last play position, so the
    // frames replaced are those already heard.
    const uint32_t lockOffset = m_nextBufferFillPos * blockAlign;
    const uint32_t lockSize = static_cast<uint32_t>(played) * blockAlign;
    SoundLockRegions regions;
    SoundResult result = m_buffer->Lock(lockOffset, lockSize, &regions);
    if (result != SoundResult::Ok) {
        if (trace)
            LogWrite("DS8_SoundStream[0x%p]::UpdateBuffer() WARNING, Lock FAILED BUFFER\n",
                     static_cast<void*>(this));
        LogWarning(
            "DS8_SoundStream[0x%p]::UpdateBuffer: lock failed hr = %#x, params: play_pos %i, write_pos %i, "
            "lock_offset %i, lock_size %i\n",
            static_cast<void*>(this), ResultCode(result), static_cast<int>(playCursor),
            static_cast<int>(writeCursor), static_cast<int>(lockOffset), static_cast<int>(lockSize));
        // A lost buffer must be restored before it can be locked again. There is one retry; if
        // that fails too, the counters stay as they were and the next call tries the same stretch
        // again.
        m_buffer->Restore();
        uint32_t status = 0;
        const SoundResult statusResult = m_buffer->GetStatus(&status);
        LogInfo("DS8_SoundStream[0x%p]::UpdateBuffer: status after Restore(): %#x, hr = %#x\n",
                static_cast<void*>(this), status, ResultCode(statusResult));
        result = m_buffer->Lock(lockOffset, lockSize, &regions);
        if (result != SoundResult::Ok) {
            LogError("DS8_SoundStream[0x%p]::UpdateBuffer: ERROR while Lock and Restore buffer, hr = %#x\n",
                     static_cast<void*>(this), ResultCode(result));
            return false;
        }
    }

    uint32_t fromSource = m_source->Read(regions.first, regions.firstBytes);
    if (trace) {
        LogWrite("DS8_SoundStream[0x%p]::UpdateBuffer-4-(), readed from stream = %i, need = %i\n",
                 static_cast<void*>(this), static_cast<int>(fromSource),
                 static_cast<int>(regions.firstBytes));
    }
    Pad(static_cast<uint8_t*>(regions.first) + fromSource, regions.firstBytes - fromSource);
    // A lock that runs past the ring's end comes in two parts. At 4 bytes a frame, 11000 frames
    // from position 28000 of 30000 give 8000 bytes, then 36000 at the start.
    if (regions.second) {
        uint32_t second = 0;
        // A short first read means the source has ended, so the second part is all silence.
        if (fromSource == regions.firstBytes) {
            second = m_source->Read(regions.second, regions.secondBytes);
            if (trace) {
                LogWrite("DS8_SoundStream[0x%p]::UpdateBuffer-5-(), readed from stream = %i, need = %i\n",
                         static_cast<void*>(this), static_cast<int>(second),
                         static_cast<int>(regions.secondBytes));
            }
        }
        Pad(static_cast<uint8_t*>(regions.second) + second, regions.secondBytes - second);
        fromSource += second;
    }
    result = m_buffer->Unlock(regions);
    if (result != SoundResult::Ok) {
        LogError("DS8_SoundStream[0x%p]::UpdateBuffer: ERROR Unlock buffer, hr = %#x\n",
                 static_cast<void*>(this), ResultCode(result));
    }

    // Counts silence as well, which is how the total can pass the source's frame count and end the
    // stream below.
    m_totalPlayed += static_cast<uint32_t>(played);
    m_lastPlayPos = currentPos;
    // Silence written past the source's end does not move the fill position.
    m_nextBufferFillPos = (m_nextBufferFillPos + fromSource / blockAlign) % m_bufferLength;
    if (trace) {
        LogWrite(
            "DS8_SoundStream[0x%p]::UpdateBuffer-6-(), next_buffer_fill_pos = %i, total_played = %i, "
            "last_play_pos = %i\n",
            static_cast<void*>(this), static_cast<int>(m_nextBufferFillPos), static_cast<int>(m_totalPlayed),
            static_cast<int>(m_lastPlayPos));
    }
    // The test is on frames played, not on a short read, because the ring still holds unheard
    // audio when the source runs out.
    if (m_source->GetFrameCount() < m_totalPlayed) Stop();
    return true;
}

DS8_SoundStream* LoadOggFile(platform::SoundDevice& device, float streamSeconds, const char* path,
                             const char* trackName, int report) {
    File* file = VFS::OpenRead(path);
    if (!file) {
        if (report) LogWarning("LoadOggFile: Search complete: file '%s.ogg' is not found.\n", trackName);
        return nullptr;
    }
    auto* source = new OggSampleSource(file);
    if (!source->Open()) {
        if (report) LogError("LoadOggFile: cannot init OGG stream from: %s\n", path);
        delete source;
        return nullptr;
    }

    const auto length = static_cast<uint32_t>(streamSeconds * static_cast<float>(source->GetSampleRate()));
    platform::SoundBufferDesc desc;
    desc.flags = platform::kSoundCtrlVolume;
    desc.format =
        platform::MakeSoundFormat(static_cast<uint16_t>(source->GetChannels()), source->GetSampleRate(),
                                  static_cast<uint16_t>(source->GetBitsPerSample()));
    // The product is taken in 64 bits, and a size too large for the field becomes 0, which the
    // check below rejects along with an empty buffer. Two seconds of 16-bit stereo at 44100 Hz
    // make 88200 frames, or 352800 bytes.
    const uint64_t bytes = static_cast<uint64_t>(source->GetBlockAlign()) * length;
    desc.bytes = bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);
    std::unique_ptr<platform::SoundBuffer> buffer;
    if (source->GetChannels() < 1 || source->GetChannels() > 2 || desc.bytes == 0 ||
        device.CreateBuffer(desc, &buffer) != SoundResult::Ok) {
        delete source;
        return nullptr;
    }
    auto* stream = new DS8_SoundStream(std::move(buffer), length);
    // The stream owns the source from here on, so deleting the stream is enough; the earlier
    // failures delete the source themselves.
    if (!stream->SetSource(source)) {
        delete stream;
        return nullptr;
    }
    return stream;
}
