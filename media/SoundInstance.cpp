/*
 * Plays one sound through a platform buffer, while the instance itself keeps the cursor, volume,
 * position and distances, so these can be set even when there is no buffer. Stop saves the play
 * cursor and Start resumes from it, so the pair works as a pause; StopSound adds a Seek to rewind.
 * Failed cursor, play, stop and volume calls return 0 and leave a code in m_errorCode.
 */
#include "media/SoundInstance.h"

#include "media/SoundManager.h"
#include "platform/sound/SoundBuffer.h"

using platform::SoundResult;

namespace {

platform::SoundVector ToSoundVector(const Vec3& v) {
    return {v.x, v.y, v.z};
}

platform::SoundApply ApplyOf(const SoundManager* manager) {
    return manager ? manager->GetApply() : platform::SoundApply::Immediate;
}

}  // namespace

SoundBufferEntry::SoundBufferEntry() = default;
SoundBufferEntry::~SoundBufferEntry() = default;

SoundInstance::SoundInstance(SoundManager* manager, bool is3D) : m_manager(manager), m_is3D(is3D) {}

SoundInstance::~SoundInstance() {
    // The slot is cleared only while it still points here; it may hold another instance by now.
    if (m_ownerSlot && *m_ownerSlot == this) *m_ownerSlot = nullptr;
    // Releasing the buffer silences it.
    m_buffer.reset();
    if (m_manager) m_manager->Forget(this);
    for (SoundListLink& link : m_links)
        if (link.list) link.list->Remove(this);
}

int SoundInstance::Start(SoundManager* manager) {
    // The newest instance of its file from now on (a created 3D instance joins the list here).
    if (m_entry) m_entry->instances.Append(this);
    m_idle = 0;
    // A paused manager or a missing buffer counts as success: the instance has joined its list,
    // but nothing plays.
    if ((manager && manager->IsPaused()) || !m_buffer) return 1;
    if (m_buffer->SetCurrentPosition(m_playCursor) != SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorSetPosition;
        return 0;
    }
    if (m_buffer->Play(m_looping ? static_cast<uint32_t>(platform::kSoundPlayLooping) : 0u) !=
        SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorPlay;
        return 0;
    }
    return 1;
}

int SoundInstance::Stop() {
    if (!m_buffer) {
        m_errorCode = SoundManager::kErrorNoBuffer;
        return 0;
    }
    // A failed cursor read does not prevent the stop. If both calls fail, m_errorCode keeps the
    // later code.
    int ok = 1;
    if (m_buffer->GetCurrentPosition(&m_playCursor, &m_writeCursor) != SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorGetPosition;
        ok = 0;
    }
    if (m_buffer->Stop() != SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorStop;
        ok = 0;
    }
    return ok;
}

int SoundInstance::Seek(float fraction) {
    const uint32_t size = m_entry ? m_entry->dataSize : 0;
    // A fraction of 0.25 in 88200 bytes gives byte 22050. The cursor is stored even when the
    // missing buffer makes the call return 0.
    m_playCursor = static_cast<uint32_t>(static_cast<int64_t>(static_cast<float>(size) * fraction));
    if (!m_buffer) return 0;
    if (m_buffer->SetCurrentPosition(m_playCursor) != SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorSetPosition;
        return 0;
    }
    return 1;
}

int SoundInstance::IsPlaying() const {
    uint32_t status = 0;
    return m_buffer && m_buffer->GetStatus(&status) == SoundResult::Ok &&
           (status & platform::kSoundStatusPlaying);
}

int SoundInstance::SetVolume(float volume) {
    return ApplyVolume(m_manager, volume);
}

int SoundInstance::ApplyVolume(SoundManager* manager, float volume) {
    // The volume is kept without the master, so applying it again never compounds: 0.5 under a
    // master of 0.8 sends 0.4.
    m_volume = volume;
    if (!m_buffer) return 1;
    const float master = manager ? manager->GetSoundVolume() : 1.0f;
    if (m_buffer->SetVolume(VolumeToAttenuation(volume * master)) != SoundResult::Ok) {
        m_errorCode = SoundManager::kErrorVolume;
        return 0;
    }
    return 1;
}

void SoundInstance::SetPositionIfChanged(const Vec3& position) {
    if (position.x != m_position.x || position.y != m_position.y || position.z != m_position.z)
        SetPosition3D(position, m_manager);
}

int SoundInstance::SetPosition3D(const Vec3& position, SoundManager* manager) {
    m_position = position;
    // The position is remembered even for a sound that is not 3D, though the result is then 0.
    if (!m_is3D || !m_buffer) return 0;
    return m_buffer->Set3DPosition(ToSoundVector(position), ApplyOf(manager)) == SoundResult::Ok;
}

int SoundInstance::SetMaxDistance(SoundInstance* instance, float distance) {
    if (!instance) return 0;
    instance->m_maxDistance = distance;
    if (instance->m_is3D && instance->m_buffer)
        instance->m_buffer->Set3DMaxDistance(distance, ApplyOf(instance->m_manager));
    // The result says that the distance was stored; a refusal by the buffer is not reported.
    return 1;
}

int SoundInstance::SetMinDistance(SoundInstance* instance, float distance) {
    if (!instance) return 0;
    instance->m_minDistance = distance;
    if (instance->m_is3D && instance->m_buffer)
        instance->m_buffer->Set3DMinDistance(distance, ApplyOf(instance->m_manager));
    return 1;
}

int StopSound(SoundInstance* instance) {
    if (!instance) return 0;
    const int stopped = instance->Stop();
    // Seek must follow Stop, which overwrites the cursor with the current position. It stands
    // first in the && so that it runs even when Stop failed.
    return instance->Seek(0.0f) && stopped;
}
