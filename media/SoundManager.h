#pragma once
// The sound manager (Root's g_SoundManager): the sound device and its listener, one cached buffer per sound
// file, every sound instance, and the music manager. Sounds are WAV files read whole once per file and kept
// while any instance of them exists; each instance plays a duplicate of the cached buffer. The listener
// follows the world's camera every frame.
//
// Until Init has succeeded every operation does nothing and answers 0 or null, so callers never check.
// Failures set the error code (GetErrorCode) and answer 0 or null; only missing files and unreadable ones are
// logged. Main thread only; the music thread never calls it.
#include <cstdint>
#include <memory>
#include <string>

#include "core/EngineList.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "media/SoundInstanceList.h"

namespace platform {
class SoundDevice;
enum class SoundApply;
enum class SoundResult : int32_t;
}  // namespace platform

class MusicManager;
class SoundInstance;
struct SoundBufferEntry;

// Attenuations in hundredths of a decibel.
constexpr int32_t kSilentAttenuation = -8000;
// -2000 x ln(1 / volume), truncated toward zero; volume above 0.
int32_t LogAttenuation(float volume);
// volume clamped to 0..1; 0.01 or less is silence (-8000), above it LogAttenuation.
int32_t VolumeToAttenuation(float volume);

class SoundManager {
public:
    // Error codes (GetErrorCode; the instance's own failures go to SoundInstance::GetErrorCode).
    enum Error : int32_t {
        kErrorNone = 0,
        kErrorCreateDevice = 2,
        kErrorNoDevice = 3,
        kErrorCooperativeLevel = 4,
        kErrorCreateBuffer = 5,
        kErrorDuplicate = 6,
        kErrorPrimaryFormat = 7,
        kErrorListener = 8,
        kErrorNoBuffer = 9,
        kErrorStatus = 10,
        kErrorLock = 11,
        kError3DInterface = 12,
        kErrorPlay = 13,
        kErrorSetPosition = 14,
        kErrorGetPosition = 15,
        kErrorStop = 16,
        kErrorVolume = 17,
        kErrorListenerPosition = 18,
        kErrorDopplerFactor = 20,
        kErrorListenerOrientation = 21,
        kErrorRolloffFactor = 22,
        kErrorCommit = 24,
        kErrorEmptyName = 25,
        kErrorMissingPath = 26,
        kErrorOpenFile = 27,
        kErrorShortRead = 28,
        kErrorNoData = 29,
    };

    SoundManager();
    // Frees the lists and a music manager that Release did not delete.
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Start-up with the game's window: opens the default output (a silent device when there is none) and
    // continues as InitWithDevice.
    void Init(void* window);
    // Start-up on a given device: listener, music manager, the console variables "volume_sound" and
    // "volume_music", and the roll-off factor of "main.ini".
    void InitWithDevice(std::unique_ptr<platform::SoundDevice> device);
    // Shutdown: unregisters the console variables, deletes every instance and the music manager, and lets the
    // device go.
    void Release();
    // Once per frame: the listener follows the camera, deferred 3D settings are committed, finished
    // fire-and-forget instances are collected twice a second. 0 when not initialised.
    int Update(float seconds);

    // Fire-and-forget: 1 when the sound plays (or waits for the end of a pause).
    int PlaySound(const char* name, float volume);
    int PlaySound3D(const char* name, const Vec3& position, float volume);
    // The same with the path of a localised voice file (VoiceFilePath).
    int PlayVoice(const char* name, float volume);
    int PlayVoice3D(const char* name, const Vec3& position, float volume);
    // Created instances, silent until started; owned by the caller. flags: kSoundFlag*.
    SoundInstance* CreateSound(const char* name, float volume);
    SoundInstance* CreateSound3D(const char* name, const Vec3& position, float volume, int32_t flags);
    // Deletes every 3D instance, created ones included (their registered owners' pointers are cleared).
    void DeleteAll3DSounds();

    // The volume every instance is multiplied by; 1, or 0 when not initialised.
    int SetSoundVolume(float volume);
    float GetSoundVolume() const { return m_soundVolume; }
    // Pausing stops every instance where it is; resuming restarts the started ones (created 2D ones stay
    // stopped).
    void SetPaused(int32_t paused);
    int32_t IsPaused() const { return m_paused; }

    // Listener settings; 0 when not initialised or refused.
    int SetListenerPosition(const Vec3& position);
    int SetListenerOrientation(const Vec3& front);
    int SetRolloffFactor(float factor);
    int SetDopplerFactor(float factor);

    // Set by the world's start-up.
    void SetSoundLimits(int32_t limit2D, int32_t limit3D);
    void SetSoundCaps(int32_t cap2D, int32_t cap3D);
    // 1: 3D settings wait for the frame's commit; 0: they apply at once.
    void SetApplyMode(int32_t mode) { m_applyMode = mode; }
    int32_t GetApplyMode() const { return m_applyMode; }
    // When the device applies a 3D setting under the current mode.
    platform::SoundApply GetApply() const;
    // Keeps a created instance so that its file stays cached; the manager deletes it at its release.
    void AddPreloadedInstance(SoundInstance* instance);

    // The window became active or inactive: sounds without global focus fall silent, music stops refilling.
    void SetApplicationActive(int32_t active);

    int32_t IsInitialised() const { return m_initialised; }
    int32_t GetErrorCode() const { return m_errorCode; }
    // Null when the set-up failed.
    MusicManager* GetMusicManager() const { return m_musicManager; }
    // The output, for the music streams and the video sound; null before Init.
    platform::SoundDevice* GetDevice() const { return m_device.get(); }

    int CacheEntryCount2D() const { return m_cache2D.Count(); }
    int CacheEntryCount3D() const { return m_cache3D.Count(); }
    int CreatedCount2D() const { return m_created2D.Count(); }
    int CreatedCount3D() const { return m_created3D.Count(); }
    int PlayingCount2D() const { return m_playing2D.Count(); }
    int PlayingCount3D() const { return m_playing3D.Count(); }

private:
    friend class SoundInstance;

    // Finds the file, takes or makes its cache entry and gives the instance its buffer; 0 on failure (the
    // caller deletes the instance).
    int PrepareInstance(SoundInstance* instance, const char* name, float volume, int32_t flags);
    SoundBufferEntry* FindEntry(EngineListOf<SoundBufferEntry>& cache, const String& path);
    // The file a sound name stands for: the name itself when it exists, else "DATA\\SOUND\\" and the name; 0
    // when neither exists.
    int ResolvePath(const char* name, String& path);
    SoundBufferEntry* LoadEntry(SoundInstance* instance, const String& path, int32_t flags);
    void ApplySoundLimit(SoundBufferEntry* entry, int32_t limit);
    int StartFireAndForget(SoundInstance* instance, SoundInstanceList& playing, int32_t cap);
    // Called by a dying instance: it leaves every list it is in.
    void Forget(SoundInstance* instance);
    void CollectFinished();
    void FollowCamera();
    void RegisterConsoleVariables();
    // 1 for an accepted listener setting; else records error and answers 0.
    int ListenerResult(platform::SoundResult result, int32_t error);

    MusicManager* m_musicManager = nullptr;
    int32_t m_initialised = 0;
    std::unique_ptr<platform::SoundDevice> m_device;
    Vec3 m_listenerPosition;
    float m_distanceFactor = 1.0f;
    float m_dopplerFactor = 1.0f;
    Vec3 m_listenerFront;
    Vec3 m_listenerTop;
    float m_rolloffFactor = 1.0f;
    Vec3 m_listenerVelocity;
    int32_t m_applyMode = 1;
    int32_t m_paused = 0;
    float m_soundVolume = 1.0f;
    EngineListOf<SoundBufferEntry> m_cache2D;
    EngineListOf<SoundBufferEntry> m_cache3D;
    SoundInstanceList m_created2D{SoundListKind::kOwner};
    SoundInstanceList m_created3D{SoundListKind::kOwner};
    SoundInstanceList m_playing2D{SoundListKind::kOwner};
    SoundInstanceList m_playing3D{SoundListKind::kOwner};
    SoundInstanceList m_preloaded{SoundListKind::kPreloaded};
    int32_t m_cap2D = 0;
    int32_t m_cap3D = 0;
    int32_t m_limit2D = 0;
    int32_t m_limit3D = 0;
    float m_cleanupTimer = 0.0f;
    int32_t m_errorCode = 0;
    // The listener front last sent; the orientation is sent only when it changes.
    Vec3 m_sentFront;
};

// Shortcuts through Root's sound manager.
// Its music manager; null without a sound manager or when the music could not be set up. Main thread.
MusicManager* GameMusic();
SoundInstance* CreateSoundByName(const char* name, float volume);
// Plays the sound once at the position; 0 without a sound manager, while the active-sound control holds the
// world's sounds back, or when it cannot play.
int PlaySound3DAt(const char* name, const Vec3& position, float volume);
int PlayVoice(const char* name, float volume);

// The path of a localised voice file: the language's folder, "Voice\" and the name. The text lives in one
// shared String that the next call overwrites.
const String& VoiceFilePath(const char* name);
