#pragma once
// One playing copy of a cached sound file. Fire-and-forget instances (SoundManager::PlaySound,
// PlaySound3D) belong to the manager, which deletes them once they have finished; created instances
// (SoundManager::CreateSound, CreateSound3D) belong to their caller, who starts, stops and deletes them.
// The manager still deletes created instances at its release and, for 3D ones, in DeleteAll3DSounds: an
// owner that registers its pointer with SetOwnerSlot finds it cleared then. Main thread only.
#include <cstdint>
#include <memory>

#include "core/String.h"
#include "core/Vec3.h"
#include "media/SoundInstanceList.h"

namespace platform {
class SoundBuffer;
}

class SoundManager;
class SoundInstance;

// One cached file: the master buffer every instance duplicates.
struct SoundBufferEntry {
    SoundBufferEntry();
    ~SoundBufferEntry();

    String path;  // as found, "DATA\SOUND\" prefixed when needed
    std::unique_ptr<platform::SoundBuffer> master;
    uint32_t sampleRate = 0;
    uint32_t dataSize = 0;  // whole frames only
    float length = 0.0f;    // seconds (2D entries)
    int32_t instanceCount = 0;
    SoundInstanceList instances{SoundListKind::kFile};  // oldest first
};

// Creation flags of 3D instances.
enum : int32_t {
    kSoundFlagStickyFocus = 2,  // keeps sounding while the game's window is inactive
    kSoundFlagGlobalFocus = 4,  // likewise (2 wins)
    kSoundFlagLoop = 8,
};

class SoundInstance {
public:
    // Made by the manager only.
    SoundInstance(SoundManager* manager, bool is3D);
    // Leaves the entry and the manager's lists; the last instance of a file frees its cache entry.
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Plays from the saved position (looping when asked); while the manager is paused only marks the
    // instance as started. 1 on success.
    int Start(SoundManager* manager);
    // Saves the cursors and stops; 1 on success.
    int Stop();
    // Moves to fraction (0..1) of the sound; 1 on success.
    int Seek(float fraction);
    int IsPlaying() const;
    int SetVolume(float volume);
    // Stores volume and sets volume x the manager's sound volume on the buffer.
    int ApplyVolume(SoundManager* manager, float volume);

    // 3D instances: the position, applied as the manager's apply mode says.
    void SetPositionIfChanged(const Vec3& position);
    int SetPosition3D(const Vec3& position, SoundManager* manager);
    // 0 for a null instance, else 1.
    static int SetMaxDistance(SoundInstance* instance, float distance);
    static int SetMinDistance(SoundInstance* instance, float distance);

    // The owner's pointer to this instance; nulled when the manager deletes the instance.
    void SetOwnerSlot(SoundInstance** slot) { m_ownerSlot = slot; }

    bool Is3D() const { return m_is3D; }
    int32_t IsFireAndForget() const { return m_fireAndForget; }
    int32_t IsIdle() const { return m_idle; }
    int32_t IsLooping() const { return m_looping; }
    int32_t GetErrorCode() const { return m_errorCode; }
    float GetVolume() const { return m_volume; }
    float GetLength() const { return m_length; }
    const Vec3& GetPosition() const { return m_position; }
    float GetMinDistance() const { return m_minDistance; }
    float GetMaxDistance() const { return m_maxDistance; }
    SoundBufferEntry* GetEntry() const { return m_entry; }
    platform::SoundBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    friend class SoundManager;
    friend class SoundInstanceList;

    SoundManager* m_manager;
    SoundBufferEntry* m_entry = nullptr;
    int32_t m_fireAndForget = 0;
    std::unique_ptr<platform::SoundBuffer> m_buffer;
    uint32_t m_playCursor = 0;
    uint32_t m_writeCursor = 0;
    float m_volume = 1.0f;
    int32_t m_idle = 0;
    int32_t m_looping = 0;
    int32_t m_flags = 0;
    int32_t m_errorCode = 0;
    float m_length = 0.0f;
    bool m_is3D;
    // The 3D parameters as last read back from the buffer.
    Vec3 m_position;
    uint32_t m_insideConeAngle = 0;
    uint32_t m_outsideConeAngle = 0;
    Vec3 m_coneOrientation;
    float m_coneOutsideVolume = 1.0f;  // a factor: 1 - outside volume / 10000
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    Vec3 m_velocity;
    SoundInstance** m_ownerSlot = nullptr;
    // Its places in the lists, by SoundListKind.
    SoundListLink m_links[3];
};

// Stop, then back to the start; 0 for a null instance.
int StopSound(SoundInstance* instance);
