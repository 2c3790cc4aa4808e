/*
 * Holds what the listener and the buffers of a device have in common: checks on their parameters,
 * the walks over the core's buffer list, and the helpers that prepare memory and duplicates. A
 * listener setting goes through Update into the pending set and, if immediate, into the applied
 * set as well; a deferred one waits for CommitLocked, which also commits the 3D buffers. The walks
 * need the core's mutex held, because buffers join and leave the list under it.
 */
#include "platform/sound/SoundCore.h"

#include <cmath>
#include <new>

#include "platform/sound/SoundBufferBase.h"

namespace platform {

namespace {

bool IsFinite(float f) {
    return std::isfinite(f);
}

float Dot(const SoundVector& a, const SoundVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SoundVector Cross(const SoundVector& a, const SoundVector& b) {
    return SoundVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The finite test comes first because a NaN would slip through the <= 0 tests that follow. Vectors
// need not be unit length or perpendicular.
bool IsValidListener(const SoundListenerParameters& p) {
    if (!IsFiniteVector(p.position) || !IsFiniteVector(p.velocity) || !IsFiniteVector(p.front) ||
        !IsFiniteVector(p.top)) {
        return false;
    }
    // An orientation needs two directions that span a plane.
    if (Dot(p.front, p.front) <= 0.0f || Dot(p.top, p.top) <= 0.0f) return false;
    // The cross product is zero for parallel directions: front (0,0,1) with top (0,0,2) is
    // refused, while top (0,1,0) gives (-1,0,0) and passes.
    const SoundVector side = Cross(p.front, p.top);
    if (Dot(side, side) <= 0.0f) return false;
    // The rolloff and Doppler factors need no finite test, since a NaN or an infinity fails their
    // range checks; distanceFactor has no upper limit and does.
    return IsFinite(p.distanceFactor) && p.distanceFactor > 0.0f && p.rolloffFactor >= 0.0f &&
           p.rolloffFactor <= kSoundMaxRolloffFactor && p.dopplerFactor >= 0.0f &&
           p.dopplerFactor <= kSoundMaxDopplerFactor;
}

}  // namespace

bool IsFiniteVector(const SoundVector& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

// Each test looks at one field on its own, and minDistance is not compared with maxDistance.
// Update3D depends on this: it checks the pending set, yet applies the same change to the applied
// set, whose other fields may differ.
bool IsValid3DParameters(const Sound3DParameters& p) {
    return IsFiniteVector(p.position) && IsFiniteVector(p.velocity) && IsFiniteVector(p.coneOrientation) &&
           p.insideConeAngle <= 360 && p.outsideConeAngle <= 360 && p.coneOutsideVolume >= kSoundVolumeMin &&
           p.coneOutsideVolume <= kSoundVolumeMax && IsFinite(p.minDistance) && p.minDistance > 0.0f &&
           IsFinite(p.maxDistance) && p.maxDistance > 0.0f &&
           (p.mode == Sound3DMode::Normal || p.mode == Sound3DMode::HeadRelative ||
            p.mode == Sound3DMode::Disable);
}

void SoundCore::CommitLocked() {
    BeginBatch();
    // Remembered before the flag is cleared, because the buffers below still need to know.
    const bool listenerChanged = listenerDirty;
    if (listenerDirty) {
        listenerApplied = listenerPending;
        listenerDirty = false;
        // The listener goes first: the buffers work out their distance mute from listenerApplied.
        ApplyListener();
    }
    for (SoundBufferBase* buffer = firstBuffer; buffer; buffer = buffer->NextBuffer())
        buffer->CommitLocked(listenerChanged);
    EndBatch();
}

// Leaves listenerDirty as it is, so earlier deferred listener settings still wait for a commit.
void SoundCore::ListenerAppliedLocked() {
    BeginBatch();
    ApplyListener();
    for (SoundBufferBase* buffer = firstBuffer; buffer; buffer = buffer->NextBuffer())
        buffer->ListenerChangedLocked();
    EndBatch();
}

// Stopping does not unlink a buffer, so the walk can go on through it. Buffers that outlive the
// device stay listed until their own Shutdown, and closed makes their Play fail.
void SoundCore::CloseLocked() {
    for (SoundBufferBase* buffer = firstBuffer; buffer; buffer = buffer->NextBuffer()) buffer->StopLocked();
    closed = true;
}

void SoundCore::SetApplicationActiveLocked(bool active) {
    if (applicationActive == active) return;
    // Set before the walk, since the gain a buffer works out there depends on it.
    applicationActive = active;
    for (SoundBufferBase* buffer = firstBuffer; buffer; buffer = buffer->NextBuffer())
        buffer->FocusChangedLocked();
}

// The changes below are applied to the pending set; an immediate one is applied to the heard set too,
// leaving other deferred settings pending.
template <typename Change>
SoundResult SoundListenerImpl::Update(SoundApply apply, Change change) {
    std::lock_guard<std::mutex> lock(m_core.mutex);
    SoundListenerParameters pending = m_core.listenerPending;
    change(pending);
    if (!IsValidListener(pending)) return SoundResult::InvalidParam;
    m_core.listenerPending = pending;
    if (apply == SoundApply::Deferred) {
        m_core.listenerDirty = true;
        return SoundResult::Ok;
    }
    change(m_core.listenerApplied);
    m_core.ListenerAppliedLocked();
    return SoundResult::Ok;
}

SoundResult SoundListenerImpl::GetParameters(SoundListenerParameters* parameters) {
    if (!parameters) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(m_core.mutex);
    *parameters = m_core.listenerPending;
    return SoundResult::Ok;
}

SoundResult SoundListenerImpl::SetParameters(const SoundListenerParameters& parameters, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p = parameters; });
}

SoundResult SoundListenerImpl::SetPosition(const SoundVector& position, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p.position = position; });
}

SoundResult SoundListenerImpl::SetVelocity(const SoundVector& velocity, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p.velocity = velocity; });
}

SoundResult SoundListenerImpl::SetOrientation(const SoundVector& front, const SoundVector& top,
                                              SoundApply apply) {
    // Both directions change in one step so that the new pair is checked together. Turning from
    // front (0,0,1), top (0,1,0) to front (0,1,0), top (0,0,1) one vector at a time would pass
    // through a parallel pair and be refused.
    return Update(apply, [&](SoundListenerParameters& p) {
        p.front = front;
        p.top = top;
    });
}

SoundResult SoundListenerImpl::SetDistanceFactor(float factor, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p.distanceFactor = factor; });
}

SoundResult SoundListenerImpl::SetRolloffFactor(float factor, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p.rolloffFactor = factor; });
}

SoundResult SoundListenerImpl::SetDopplerFactor(float factor, SoundApply apply) {
    return Update(apply, [&](SoundListenerParameters& p) { p.dopplerFactor = factor; });
}

// Commits the deferred settings of the 3D buffers too, not just the listener's.
SoundResult SoundListenerImpl::CommitDeferredSettings() {
    std::lock_guard<std::mutex> lock(m_core.mutex);
    m_core.CommitLocked();
    return SoundResult::Ok;
}

SoundResult ValidateSoundBufferDesc(const SoundBufferDesc& desc) {
    if (!IsValidSoundFormat(desc.format)) return SoundResult::InvalidParam;
    if (desc.bytes < kSoundBufferMinBytes || desc.bytes > kSoundBufferMaxBytes)
        return SoundResult::InvalidParam;
    // Guarantees at least one whole frame, so that position 0 is valid in SetCurrentPosition.
    if (desc.bytes < desc.format.blockAlign) return SoundResult::InvalidParam;
    if (desc.flags & kSoundCtrl3D) {
        // Positioning needs one point source; panning makes no sense on top of it.
        if (desc.format.channels != 1 || (desc.flags & kSoundCtrlPan)) return SoundResult::InvalidParam;
    }
    return SoundResult::Ok;
}

std::shared_ptr<SoundData> NewSoundData(const SoundBufferDesc& desc) {
    auto data = std::make_shared<SoundData>();
    data->format = desc.format;
    try {
        // 8-bit samples are unsigned with their midpoint at 0x80, so zero bytes would not be
        // silence there.
        data->bytes.assign(desc.bytes, desc.format.bitsPerSample == 8 ? 0x80 : 0x00);
    } catch (const std::bad_alloc&) {
        // CreateBuffer turns this null into OutOfMemory.
        return nullptr;
    }
    // Rounds down: 1003 bytes with a blockAlign of 4 make 250 frames, and the last 3 bytes belong
    // to none.
    data->frames = desc.bytes / desc.format.blockAlign;
    return data;
}

// The cast gives null for a SoundBuffer that is not built on SoundBufferBase. The same core is
// required because CopySettingsFrom locks only one mutex for both buffers. On failure *base is not
// written.
SoundResult PrepareDuplicate(SoundCore& core, SoundBuffer& original, SoundBufferBase** base) {
    auto* source = dynamic_cast<SoundBufferBase*>(&original);
    if (!source || source->Core() != &core) return SoundResult::InvalidParam;
    *base = source;
    return SoundResult::Ok;
}

}  // namespace platform
