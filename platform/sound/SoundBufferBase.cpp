/*
 * Keeps the state of a sound buffer (cursor, settings, list links) and turns calls on it into
 * calls to the voice hooks a back end supplies. A setter checks its arguments, takes the core's
 * mutex, stores the value and, while the buffer plays, tells the voice. The mutex is not
 * recursive, so the methods ending in Locked and the hooks run with it held and must not call back
 * into the public ones. Sample memory and its open lock sit in SoundData, shared with duplicates,
 * while cursor and settings belong to the buffer alone. Register comes after construction,
 * Shutdown before destruction.
 */
#include "platform/sound/SoundBufferBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

float Length(const SoundVector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

SoundBufferBase::SoundBufferBase(std::shared_ptr<SoundCore> core, std::shared_ptr<SoundData> data,
                                 uint32_t flags)
    : m_core(std::move(core)), m_data(std::move(data)), m_flags(flags) {}

SoundBufferBase::~SoundBufferBase() = default;

// Only from here on do the core's walks (commit, listener, focus, close) reach the buffer, so a
// duplicate copies its settings before it joins.
void SoundBufferBase::Register() {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_previousBuffer = m_core->lastBuffer;
    m_nextBuffer = nullptr;
    (m_previousBuffer ? m_previousBuffer->m_nextBuffer : m_core->firstBuffer) = this;
    m_core->lastBuffer = this;
    // Shutdown relies on this flag: unlinking a buffer that never joined, with both links null,
    // would set firstBuffer and lastBuffer to null and lose the whole list.
    m_registered = true;
}

// Has to run from the back end's destructor, because StopVoice is pure virtual here and no longer
// reaches the back end once the base destructor runs. A second call finds both flags cleared and
// does nothing.
void SoundBufferBase::Shutdown() {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Where a buffer that goes stopped is of no use: the voice stops without being asked (a back end may
    // wait for its mixer to answer).
    if (m_playing) {
        StopVoice();
        m_playing = false;
    }
    if (m_registered) {
        (m_previousBuffer ? m_previousBuffer->m_nextBuffer : m_core->firstBuffer) = m_nextBuffer;
        (m_nextBuffer ? m_nextBuffer->m_previousBuffer : m_core->lastBuffer) = m_previousBuffer;
        m_previousBuffer = m_nextBuffer = nullptr;
        m_registered = false;
    }
}

// One mutex covers both buffers, since PrepareDuplicate has checked that they share a core.
// Cursor, playing and looping state are left out, so the duplicate stays stopped at 0. Pending and
// applied 3D settings are copied with the dirty flag, so a change deferred on the original also
// waits on the duplicate.
void SoundBufferBase::CopySettingsFrom(const SoundBufferBase& original) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_volume = original.m_volume;
    m_pan = original.m_pan;
    m_frequency = original.m_frequency;
    m_3dPending = original.m_3dPending;
    m_3dApplied = original.m_3dApplied;
    m_3dDirty = original.m_3dDirty;
    m_distanceMuted = original.m_distanceMuted;
}

// Hands out a contiguous copy of the range, not the sample memory itself; the caller's changes
// reach the samples only through Unlock. The regions are cleared first, so a failed call leaves
// them empty.
SoundResult SoundBufferBase::Lock(uint32_t offset, uint32_t bytes, SoundLockRegions* regions,
                                  uint32_t flags) {
    if (!regions) return SoundResult::InvalidParam;
    *regions = SoundLockRegions{};
    std::lock_guard<std::mutex> lock(m_core->mutex);
    SoundData& data = *m_data;
    const uint32_t size = static_cast<uint32_t>(data.bytes.size());
    if (flags & kSoundLockFromWriteCursor) {
        uint32_t frame = m_position;
        if (m_playing) {
            UpdateVoice();
            if (m_playing) frame = VoiceWriteFrame();
        }
        // The write cursor replaces the offset the caller passed.
        offset = frame * data.format.blockAlign;
    }
    // This sets only the length. The offset still counts, so a whole-buffer lock from the middle
    // wraps round to the start.
    if (flags & kSoundLockEntireBuffer) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return SoundResult::InvalidParam;
    // The flag lives in the shared data, so a lock opened through one duplicate refuses a lock
    // through another.
    if (data.locked) return SoundResult::InvalidCall;

    // A range past the end wraps to the start. With size 1000, offset 900 and bytes 300, first is
    // 100 (bytes 900 to 999) and second is 200 (bytes 0 to 199).
    const uint32_t first = std::min(bytes, size - offset);
    const uint32_t second = bytes - first;
    // The staging size doubles as the record of the locked length, which Unlock reads back, so
    // nothing may resize it while the lock is open.
    data.staging.resize(bytes);
    std::memcpy(data.staging.data(), data.bytes.data() + offset, first);
    if (second) std::memcpy(data.staging.data() + first, data.bytes.data(), second);
    data.locked = true;
    data.lockOffset = offset;
    regions->first = data.staging.data();
    regions->firstBytes = first;
    regions->second = second ? data.staging.data() + first : nullptr;
    regions->secondBytes = second;
    return SoundResult::Ok;
}

// Copies the staged bytes back and closes the lock. The caller may report fewer bytes than were
// locked, and only those are written, but the pointers must be the ones Lock gave. An InvalidParam
// result leaves the lock open, so the call can be repeated.
SoundResult SoundBufferBase::Unlock(const SoundLockRegions& regions) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    SoundData& data = *m_data;
    if (!data.locked) return SoundResult::InvalidCall;
    const uint32_t size = static_cast<uint32_t>(data.bytes.size());
    const uint32_t locked = static_cast<uint32_t>(data.staging.size());
    // Rebuilds the split Lock made: 300 bytes staged at offset 900 of 1000 give 100 and 200 again.
    const uint32_t first = std::min(locked, size - data.lockOffset);
    const uint32_t second = locked - first;
    uint8_t* staging = data.staging.data();
    if (regions.first != staging || regions.firstBytes > first) return SoundResult::InvalidParam;
    // With secondBytes 0 the second pointer is not looked at, so a caller that filled only the
    // first part may pass null.
    if (regions.secondBytes > 0 && (regions.second != staging + first || regions.secondBytes > second)) {
        return SoundResult::InvalidParam;
    }
    std::memcpy(data.bytes.data() + data.lockOffset, staging, regions.firstBytes);
    if (regions.secondBytes) std::memcpy(data.bytes.data(), staging + first, regions.secondBytes);
    data.locked = false;
    // A ring that is refilled piece by piece keeps its staging memory so refills do not allocate;
    // a buffer filled in one go (a static sound) gives it back.
    if (locked == size) std::vector<uint8_t>().swap(data.staging);
    return SoundResult::Ok;
}

// On a buffer that still plays, this changes only the looping flag and does not restart the sound.
// Otherwise the voice starts at m_position, which is where Stop left it, or 0 after a natural end.
SoundResult SoundBufferBase::Play(uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (m_core->closed) return SoundResult::Failed;
    const bool looping = (flags & kSoundPlayLooping) != 0;
    if (m_playing) {
        // The sound may have ended since the last call. UpdateVoice then clears m_playing through
        // FinishPlaying, and the code below starts it afresh.
        UpdateVoice();
        if (m_playing) {
            m_looping = looping;
            VoiceSettingsChanged();
            return SoundResult::Ok;
        }
    }
    m_looping = looping;
    SoundResult result = StartVoice();
    // Set only on success, so a voice that failed to start leaves the buffer stopped and a later
    // Play tries again.
    if (result == SoundResult::Ok) m_playing = true;
    return result;
}

SoundResult SoundBufferBase::Stop() {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    StopLocked();
    return SoundResult::Ok;
}

// Reached from a back end's UpdateVoice, with the mutex held. This is why callers test m_playing
// again after UpdateVoice before they use the voice.
void SoundBufferBase::FinishPlaying() {
    StopVoice();
    m_playing = false;
    m_position = 0;
}

// Either pointer may be null. A stopped buffer reports the same place for both cursors. Frames
// become bytes on the way out: frame 100 with a blockAlign of 4 is byte 400.
SoundResult SoundBufferBase::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    uint32_t playFrame = m_position;
    uint32_t writeFrame = m_position;
    if (m_playing) {
        UpdateVoice();
        if (m_playing) {
            playFrame = VoicePlayFrame();
            writeFrame = VoiceWriteFrame();
        } else {
            // The end was just found, so m_position has gone back to 0 and the values read above
            // are stale.
            playFrame = writeFrame = m_position;
        }
    }
    if (play) *play = playFrame * m_data->format.blockAlign;
    if (write) *write = writeFrame * m_data->format.blockAlign;
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::SetCurrentPosition(uint32_t offset) {
    // An offset inside a frame rounds down to its start: byte 10 with a blockAlign of 4 gives
    // frame 2.
    const uint32_t frame = offset / m_data->format.blockAlign;
    if (frame >= m_data->frames) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Must come before m_position is set: if the sound turns out to have ended, FinishPlaying
    // resets the position to 0 and would wipe out the seek.
    if (m_playing) UpdateVoice();
    m_position = frame;
    if (m_playing) VoiceRestart();
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::GetStatus(uint32_t* status) {
    if (!status) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Without this a sound that has run out would still be reported as playing.
    if (m_playing) UpdateVoice();
    *status = m_playing ? (kSoundStatusPlaying | (m_looping ? kSoundStatusLooping : 0u)) : 0u;
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::SetVolume(int32_t volume) {
    if (!(m_flags & kSoundCtrlVolume)) return SoundResult::ControlUnavailable;
    if (volume < kSoundVolumeMin || volume > kSoundVolumeMax) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_volume = volume;
    if (m_playing) VoiceSettingsChanged();
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::GetVolume(int32_t* volume) {
    if (!(m_flags & kSoundCtrlVolume)) return SoundResult::ControlUnavailable;
    if (!volume) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    *volume = m_volume;
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::SetPan(int32_t pan) {
    if (!(m_flags & kSoundCtrlPan)) return SoundResult::ControlUnavailable;
    if (pan < kSoundPanLeft || pan > kSoundPanRight) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    if (m_playing) UpdateVoice();
    m_pan = pan;
    if (m_playing) VoicePanChanged();
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::GetPan(int32_t* pan) {
    if (!(m_flags & kSoundCtrlPan)) return SoundResult::ControlUnavailable;
    if (!pan) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    *pan = m_pan;
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::SetFrequency(uint32_t frequency) {
    if (!(m_flags & kSoundCtrlFrequency)) return SoundResult::ControlUnavailable;
    if (frequency != kSoundFrequencyOriginal &&
        (frequency < kSoundFrequencyMin || frequency > kSoundFrequencyMax)) {
        return SoundResult::InvalidParam;
    }
    std::lock_guard<std::mutex> lock(m_core->mutex);
    // Brings the cursor up to the present while the old frequency is still in force, so the new
    // one applies only from here on.
    if (m_playing) UpdateVoice();
    m_frequency = frequency;
    if (m_playing) VoiceSettingsChanged();
    return SoundResult::Ok;
}

// Gives a real rate even when the original one is selected: a 22050 Hz buffer left at
// kSoundFrequencyOriginal reports 22050.
SoundResult SoundBufferBase::GetFrequency(uint32_t* frequency) {
    if (!(m_flags & kSoundCtrlFrequency)) return SoundResult::ControlUnavailable;
    if (!frequency) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    *frequency = PlaybackFrequency();
    return SoundResult::Ok;
}

uint32_t SoundBufferBase::PlaybackFrequency() const {
    return m_frequency != kSoundFrequencyOriginal ? m_frequency : m_data->format.samplesPerSecond;
}

// Muting leaves m_volume alone, so the set volume returns by itself when the focus comes back or
// the distance shrinks. Either focus flag is enough to stay audible in the background.
float SoundBufferBase::EffectiveGain() const {
    if (m_distanceMuted) return 0.0f;
    if (!m_core->applicationActive && !(m_flags & (kSoundGlobalFocus | kSoundStickyFocus))) return 0.0f;
    return SoundVolumeToGain(m_volume);
}

// Reports the last values set, which may include deferred ones not heard yet.
SoundResult SoundBufferBase::Get3DParameters(Sound3DParameters* parameters) {
    if (!Is3D()) return SoundResult::ControlUnavailable;
    if (!parameters) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    *parameters = m_3dPending;
    return SoundResult::Ok;
}

// Runs the change on a copy of the pending settings and stores it only if the result is valid, so
// a refused call alters nothing. The change may run a second time, on the applied settings, so it
// must do nothing but assign fields. Example: a deferred position followed by an immediate minimum
// distance makes the new distance heard with the old position, and the commit then brings in the
// position.
template <typename Change>
SoundResult SoundBufferBase::Update3D(SoundApply apply, Change change) {
    if (!Is3D()) return SoundResult::ControlUnavailable;
    std::lock_guard<std::mutex> lock(m_core->mutex);
    Sound3DParameters pending = m_3dPending;
    change(pending);
    if (!IsValid3DParameters(pending)) return SoundResult::InvalidParam;
    m_3dPending = pending;
    if (apply == SoundApply::Deferred) {
        m_3dDirty = true;
        return SoundResult::Ok;
    }
    // Only this setting is heard now; other deferred ones still wait for the commit.
    change(m_3dApplied);
    Apply3DLocked();
    return SoundResult::Ok;
}

SoundResult SoundBufferBase::Set3DParameters(const Sound3DParameters& parameters, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p = parameters; });
}

SoundResult SoundBufferBase::Set3DPosition(const SoundVector& position, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p.position = position; });
}

SoundResult SoundBufferBase::Set3DVelocity(const SoundVector& velocity, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p.velocity = velocity; });
}

SoundResult SoundBufferBase::Set3DMinDistance(float distance, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p.minDistance = distance; });
}

SoundResult SoundBufferBase::Set3DMaxDistance(float distance, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p.maxDistance = distance; });
}

SoundResult SoundBufferBase::Set3DMode(Sound3DMode mode, SoundApply apply) {
    return Update3D(apply, [&](Sound3DParameters& p) { p.mode = mode; });
}

// Derives the distance mute from the applied settings, then passes them to a playing voice. With
// the ear at (1,0,0) and the buffer at (4,4,0) the distance is 5: a maxDistance of 4 mutes it,
// while exactly 5 is still heard. Other modes keep distance 0, which does not exceed a valid
// maxDistance.
void SoundBufferBase::Apply3DLocked() {
    bool muted = false;
    if (m_flags & kSoundMute3DAtMaxDistance) {
        float distance = 0.0f;
        const SoundVector& at = m_3dApplied.position;
        if (m_3dApplied.mode == Sound3DMode::HeadRelative) {
            // The position is already measured from the head, so the listener's place is not
            // subtracted.
            distance = Length(at);
        } else if (m_3dApplied.mode == Sound3DMode::Normal) {
            const SoundVector& ear = m_core->listenerApplied.position;
            distance = Length(SoundVector{at.x - ear.x, at.y - ear.y, at.z - ear.z});
        }
        muted = distance > m_3dApplied.maxDistance;
    }
    m_distanceMuted = muted;
    if (m_playing) VoiceSettingsChanged();
}

void SoundBufferBase::CommitLocked(bool listenerChanged) {
    if (!Is3D()) return;
    // A moved listener can change the distance mute even when the buffer itself has nothing
    // deferred.
    bool changed = listenerChanged;
    if (m_3dDirty) {
        m_3dApplied = m_3dPending;
        m_3dDirty = false;
        changed = true;
    }
    if (changed) Apply3DLocked();
}

void SoundBufferBase::ListenerChangedLocked() {
    if (Is3D()) Apply3DLocked();
}

// If UpdateVoice finds that the sound has already ended, the position stays at 0 and there is no
// voice left to stop. Otherwise the cursor must be read before StopVoice frees the voice.
void SoundBufferBase::StopLocked() {
    if (!m_playing) return;
    UpdateVoice();
    if (!m_playing) return;
    m_position = VoicePlayFrame();
    StopVoice();
    m_playing = false;
}

// A buffer with either focus flag keeps its gain, so its voice needs no news. A stopped one takes
// the current gain when it starts.
void SoundBufferBase::FocusChangedLocked() {
    if (m_playing && !(m_flags & (kSoundGlobalFocus | kSoundStickyFocus))) VoiceSettingsChanged();
}

}  // namespace platform
