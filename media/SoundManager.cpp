/*
 * Plays sounds through a platform sound device, either flat (2D) or placed in the world (3D). A
 * play or create request goes through PrepareInstance, which finds or loads the file's shared
 * master buffer and duplicates it for the new instance; the instance then joins a playing list
 * (fire-and-forget) or a created list (held by its caller). Requests fail until initialisation has
 * succeeded. Update, called regularly with the elapsed seconds, moves the listener with the
 * camera, commits deferred settings and deletes finished fire-and-forget instances. Forget undoes
 * PrepareInstance's bookkeeping and frees a file's cache entry with its last instance.
 */
#include "media/SoundManager.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "core/Console.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "media/Input.h"
#include "media/MediaHost.h"
#include "media/MusicManager.h"
#include "media/SoundControlActive.h"
#include "media/SoundInstance.h"
#include "media/SoundTrace.h"
#include "media/WAV_SampleSource.h"
#include "platform/sound/SoundDevice.h"
#include "render/SceneNode.h"
#include "render/World.h"

using platform::SoundResult;

namespace {

constexpr float kStreamSeconds = 3.0f;
constexpr float kCleanupPeriod = 0.5f;
constexpr int kF12 = 0x58;
// A lost buffer is restored at most this many times before the sound is given up.
constexpr int kMaxRestoreTries = 100;

platform::SoundVector SoundManagerToSoundVector(const Vec3& v) {
    return {v.x, v.y, v.z};
}

Vec3 ToVec3(const platform::SoundVector& v) {
    return {v.x, v.y, v.z};
}

float SoundManagerClamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The first value of a volume variable, clamped to 0..1 and written back when it was outside.
float ClampedVolumeOf(ConsoleVariable& variable) {
    ConsoleValue* value = variable.values.GetAt(0);
    if (!value) return 1.0f;
    const float volume = value->AsFloat();
    const float clamped = SoundManagerClamp01(volume);
    // Writing back only on a difference leaves a valid value untouched: 0.5 stays as it is, 1.5 is
    // stored as 1.
    if (clamped != volume) value->SetFloat(clamped);
    return clamped;
}

int32_t OnVolumeSound(Console&, ConsoleVariable& variable) {
    const float volume = ClampedVolumeOf(variable);
    if (SoundManager* sound = Root::GetSoundManager()) sound->SetSoundVolume(volume);
    return 1;
}

int32_t OnVolumeMusic(Console&, ConsoleVariable& variable) {
    const float volume = ClampedVolumeOf(variable);
    if (SoundManager* sound = Root::GetSoundManager()) {
        if (MusicManager* music = sound->GetMusicManager()) music->SetVolume(volume);
    }
    return 1;
}

}  // namespace

// Uses the natural logarithm, so the result is 2000 x ln(volume): 1 gives 0 and 0.5 gives -1386.
// The volume must be above 0, since 0 would divide by zero; VolumeToAttenuation filters such
// values out first.
int32_t LogAttenuation(float volume) {
    return static_cast<int32_t>(-2000.0f * std::log(1.0f / volume));
}

int32_t VolumeToAttenuation(float volume) {
    volume = SoundManagerClamp01(volume);
    // The floor is a jump: 0.011 gives -9019, 0.01 gives -8000.
    if (volume <= 0.01f) return kSilentAttenuation;
    return LogAttenuation(volume);
}

// The result refers to one static string that the next call overwrites, so use it or copy it
// before asking for another path.
const String& VoiceFilePath(const char* name) {
    static String path;
    String folder;
    if (MediaHost* host = GetMediaHost()) folder = host->MakeLocalizedPath();
    path.Format("%sVoice\\%s", folder.Text(), name ? name : "");
    return path;
}

// Null without a sound manager, and also while that manager has no music manager, as after a
// failed initialisation or a Release.
MusicManager* GameMusic() {
    SoundManager* sound = Root::GetSoundManager();
    return sound ? sound->GetMusicManager() : nullptr;
}

SoundInstance* CreateSoundByName(const char* name, float volume) {
    SoundManager* sound = Root::GetSoundManager();
    return sound ? sound->CreateSound(name, volume) : nullptr;
}

int PlaySound3DAt(const char* name, const Vec3& position, float volume) {
    SoundManager* sound = Root::GetSoundManager();
    if (!sound) return 0;
    // Outside a flight and while a station screen is shown, the world's sounds are held back.
    const SoundControlActive* control = Root::GetSoundControlActive();
    if (control && control->fields[0]) return 0;
    return sound->PlaySound3D(name, position, volume);
}

int PlayVoice(const char* name, float volume) {
    SoundManager* sound = Root::GetSoundManager();
    return sound ? sound->PlaySound(VoiceFilePath(name).Text(), volume) : 0;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
    delete m_musicManager;
    m_musicManager = nullptr;
}

// A failure is only logged, and whatever device came back is passed on. A null one is dealt with
// in InitWithDevice, which leaves the manager uninitialised.
void SoundManager::Init(void* window) {
    (void)window;  // the output needs no window
    std::string failure;
    std::unique_ptr<platform::SoundDevice> device = platform::OpenSoundDevice(&failure);
    if (!failure.empty())
        LogWarning("SoundManager::Init: no sound output (%s); sounds are silent\n", failure.c_str());
    InitWithDevice(std::move(device));
}

// On an early return m_initialised stays 0, which makes the play, create and listener methods give
// up before they touch the device; m_errorCode tells which step failed.
void SoundManager::InitWithDevice(std::unique_ptr<platform::SoundDevice> device) {
    // Must come before m_device is replaced: the old music manager was built on the old device,
    // and the old instances hold buffers made by it.
    if (m_initialised) Release();
    m_soundVolume = 1.0f;
    m_initialised = 0;
    m_paused = 0;
    m_cap2D = m_cap3D = m_limit2D = m_limit3D = 0;
    m_applyMode = 1;
    m_device = std::move(device);
    if (!m_device) {
        m_errorCode = kErrorCreateDevice;
        return;
    }
    platform::SoundListenerParameters listener;
    if (m_device->Listener().GetParameters(&listener) != SoundResult::Ok) {
        m_errorCode = kErrorListener;
        return;
    }
    // The listener fields start as copies of the device's own settings; the setters below then
    // change them only when the device accepts a new value.
    m_listenerPosition = ToVec3(listener.position);
    m_listenerVelocity = ToVec3(listener.velocity);
    m_listenerFront = ToVec3(listener.front);
    m_listenerTop = ToVec3(listener.top);
    m_distanceFactor = listener.distanceFactor;
    m_rolloffFactor = listener.rolloffFactor;
    m_dopplerFactor = listener.dopplerFactor;
    // Set before the steps below because SetSoundVolume and SetRolloffFactor do nothing while it
    // is 0. The music manager likewise has to exist before the console variables are registered,
    // or a stored music volume would find nothing to act on.
    m_initialised = 1;

    m_musicManager = new MusicManager(m_device.get(), kStreamSeconds);
    m_musicManager->SetMusicFolder();
    RegisterConsoleVariables();

    const MainINI* settings = Root::GetMainINI();
    SetRolloffFactor(settings ? settings->rollofFactor : 1.0f);
    m_cleanupTimer = 0.0f;
}

void SoundManager::RegisterConsoleVariables() {
    Console* console = Root::GetConsole();
    if (!console) return;
    ConsoleArgList args;
    args.Add(CONSOLE_FLOAT, "volume", 1);
    // Registration hands the stored value to the handler, and a name never set would read as 0: a first
    // start without a configuration file keeps full volume instead.
    const float full = 1.0f;
    for (const char* name : {"volume_sound", "volume_music"}) console->SeedVariable(name, args, &full, 1);
    console->RegisterVariable("volume_sound", OnVolumeSound, args, 1);
    console->RegisterVariable("volume_music", OnVolumeMusic, args, 1);
}

// Works from the users of the device down to the device itself: first the console handlers, then
// the instances with their buffers, then the music manager, which was given the device's pointer,
// and the device last. The loops end because a deleted instance leaves its list.
void SoundManager::Release() {
    if (Console* console = Root::GetConsole()) {
        console->Unregister("volume");
        console->Unregister("volume_sound");
        console->Unregister("volume_music");
    }
    while (!m_created2D.IsEmpty()) delete m_created2D.First();
    while (!m_playing2D.IsEmpty()) delete m_playing2D.First();
    while (!m_created3D.IsEmpty()) delete m_created3D.First();
    while (!m_playing3D.IsEmpty()) delete m_playing3D.First();
    // Only unlinks what is left, as this list owns nothing.
    m_preloaded.Clear();
    delete m_musicManager;
    m_musicManager = nullptr;
    m_device.reset();
    m_initialised = 0;
}

void SoundManager::SetApplicationActive(int32_t active) {
    if (m_device) m_device->SetApplicationActive(active != 0);
    if (m_musicManager) m_musicManager->SetApplicationActive(active);
}

// Returns 0 while uninitialised, else 1, even when a commit fails; that shows only in m_errorCode.
int SoundManager::Update(float seconds) {
    Input* input = Root::GetInput();
    SoundTrace::Set(input && input->IsKeyDown(kF12, 0));
    if (!m_initialised) return 0;
    // Leaving here also keeps CollectFinished from running: a pause stops the buffers, so
    // fire-and-forget sounds would look finished and be deleted instead of resuming.
    if (m_paused) return 1;
    if (m_musicManager) m_musicManager->RefreshTrackContext();
    // Comes before the commit so that the camera's new position and direction take effect together
    // in this same update.
    FollowCamera();
    if (m_applyMode == 1 && m_device->Listener().CommitDeferredSettings() != SoundResult::Ok)
        m_errorCode = kErrorCommit;
    m_cleanupTimer += seconds;
    if (m_cleanupTimer > kCleanupPeriod) {
        // Subtracting keeps the remainder: at 0.62 the pass runs and 0.12 carries over. After a
        // long frame of 2 seconds one pass runs now, and the 1.5 left over triggers passes in the
        // next updates.
        m_cleanupTimer -= kCleanupPeriod;
        CollectFinished();
    }
    return 1;
}

void SoundManager::FollowCamera() {
    if (!g_World || !g_World->IsCameraActive()) return;
    SceneNode* camera = g_World->GetCamera();
    SetListenerPosition(camera->GetWorldPosition());
    const Vec3 front = Quaternion::GetDirection(camera->GetWorldRotation());
    // The position is sent at each call, but the direction only when it differs from the one sent
    // last.
    if (front.x != m_sentFront.x || front.y != m_sentFront.y || front.z != m_sentFront.z) {
        SetListenerOrientation(front);
        m_sentFront = front;
    }
}

void SoundManager::CollectFinished() {
    for (SoundInstanceList* list : {&m_playing2D, &m_playing3D}) {
        for (SoundInstance* instance = list->First(); instance;) {
            // Fetched first, because the deletion below destroys the link that leads onward.
            SoundInstance* next = list->Next(instance);
            if (!instance->IsPlaying() && !instance->IsIdle()) delete instance;  // leaves the list
            instance = next;
        }
    }
    // Created instances that have finished stop counting toward the per-sound limit but stay alive.
    for (SoundInstanceList* list : {&m_created2D, &m_created3D}) {
        for (SoundInstance* instance = list->First(); instance; instance = list->Next(instance)) {
            // Removing here does not disturb the walk, since the file's list and the manager's
            // list use different links of the instance. The entry's instanceCount is unchanged, so
            // the cached file stays alive for the owner to play again.
            if (instance->m_entry && !instance->IsPlaying() && !instance->IsIdle())
                instance->m_entry->instances.Remove(instance);
        }
    }
}

// Returns 1 once the sound plays or, during a pause, waits to be played. The caller gets no
// pointer, so the sound can't be stopped one by one.
int SoundManager::PlaySound(const char* name, float volume) {
    if (!name || !*name) return 0;
    volume = SoundManagerClamp01(volume);
    if (!m_initialised) return 0;
    auto* instance = new SoundInstance(this, false);
    instance->m_fireAndForget = 1;
    if (!PrepareInstance(instance, name, volume, 1)) {
        // Deleting is also right after a partial preparation: if the instance already counts
        // toward a cache entry, that count is given back.
        delete instance;
        return 0;
    }
    return StartFireAndForget(instance, m_playing2D, m_cap2D);
}

int SoundManager::PlaySound3D(const char* name, const Vec3& position, float volume) {
    if (!m_initialised) return 0;
    volume = SoundManagerClamp01(volume);
    if (!name || !*name) {
        m_errorCode = kErrorEmptyName;
        return 0;
    }
    auto* instance = new SoundInstance(this, true);
    instance->m_fireAndForget = 1;
    if (!PrepareInstance(instance, name, volume, 1)) {
        delete instance;
        return 0;
    }
    instance->SetPosition3D(position, this);
    return StartFireAndForget(instance, m_playing3D, m_cap3D);
}

// Takes over the instance: it is either in the playing list on return or already deleted. The cap
// counts the new sound too, so with a cap of 8 and 8 playing the count reaches 9 and the oldest is
// deleted. A cap of 0 or less means no cap.
int SoundManager::StartFireAndForget(SoundInstance* instance, SoundInstanceList& playing, int32_t cap) {
    playing.Append(instance);
    // The newest is last, so a positive cap never reaches it.
    if (cap > 0) {
        while (playing.Count() > cap) delete playing.First();
    }
    // PrepareInstance only stores the volume; this puts it on the buffer, scaled by the manager's
    // sound volume, before the first sample is heard.
    instance->ApplyVolume(this, instance->m_volume);
    // The sound stays listed without playing. As it is not idle, SetPaused(0) starts it later.
    if (m_paused) return 1;
    if (instance->m_buffer->Play(0) != SoundResult::Ok) {
        delete instance;
        m_errorCode = kErrorPlay;
        return 0;
    }
    return 1;
}

int SoundManager::PlayVoice(const char* name, float volume) {
    return PlaySound(VoiceFilePath(name).Text(), volume);
}

int SoundManager::PlayVoice3D(const char* name, const Vec3& position, float volume) {
    return PlaySound3D(VoiceFilePath(name).Text(), position, volume);
}

SoundInstance* SoundManager::CreateSound(const char* name, float volume) {
    if (!m_initialised) return nullptr;
    auto* instance = new SoundInstance(this, false);
    // Idle marks a sound its owner has not started: CollectFinished leaves it in its file's list,
    // and the end of a pause does not set it playing.
    instance->m_idle = 1;
    if (!PrepareInstance(instance, name, volume, 1)) {
        delete instance;
        return nullptr;
    }
    m_created2D.Append(instance);
    instance->ApplyVolume(this, volume);
    return instance;
}

// The flags choose looping and, when this request is the one that loads the file, the focus
// behaviour of the master buffer. The sound does not play until its owner starts it.
SoundInstance* SoundManager::CreateSound3D(const char* name, const Vec3& position, float volume,
                                           int32_t flags) {
    if (!m_initialised) return nullptr;
    auto* instance = new SoundInstance(this, true);
    instance->m_idle = 1;
    if (!PrepareInstance(instance, name, volume, flags)) {
        delete instance;
        return nullptr;
    }
    m_created3D.Append(instance);
    instance->ApplyVolume(this, volume);
    instance->SetPosition3D(position, this);
    return instance;
}

// Compares the resolved path, so a name given with or without the folder prefix can reach the same
// entry.
SoundBufferEntry* SoundManager::FindEntry(EngineListOf<SoundBufferEntry>& cache, const String& path) {
    for (int i = 0; i < cache.Count(); ++i) {
        SoundBufferEntry* entry = cache.GetAt(i);
        if (entry->path.Equals(path)) return entry;
    }
    return nullptr;
}

// Tries the name as given, then inside the sound folder: "boom.wav" becomes "DATA\SOUND\boom.wav"
// if no file of the plain name exists. On failure 0 is returned and path holds the second attempt.
int SoundManager::ResolvePath(const char* name, String& path) {
    // Asked at every play: a file that appears (or goes) while the game runs is seen at once.
    if (name && VFS::Exists(name)) {
        path = name;
        return 1;
    }
    path.Format("DATA\\SOUND\\%s", name ? name : "");
    return VFS::Exists(path.Text());
}

// Gives the instance its buffer, entry and starting values, loading the file if it is not cached.
// Returns 0 on failure, in most cases with m_errorCode set; a file that is not found is only
// logged. The caller must then delete the instance, which also releases any entry it was tied to.
// Neither the volume nor the sound is started here.
int SoundManager::PrepareInstance(SoundInstance* instance, const char* name, float volume, int32_t flags) {
    const bool is3D = instance->m_is3D;
    String path;
    if (!ResolvePath(name, path)) {
        LogWarning(is3D ? "Sound3D file not found: '%s'\n" : "Sound file not found: '%s'\n",
                   name ? name : "");
        return 0;
    }
    instance->m_volume = volume;
    instance->m_manager = this;
    instance->m_looping = is3D && (flags & kSoundFlagLoop) ? 1 : 0;
    instance->m_flags = is3D ? flags : 1;
    // A created 3D instance joins its file's list when it is first started.
    const bool listed = !is3D || instance->m_fireAndForget;

    // 2D and 3D keep separate caches because their master buffers are created with different
    // control flags; a file used both ways is loaded twice.
    EngineListOf<SoundBufferEntry>& cache = is3D ? m_cache3D : m_cache2D;
    // Stays null for a cached file; further down a non-null source means that the new master still
    // needs its samples.
    std::unique_ptr<WAV_SampleSource> source;
    SoundBufferEntry* entry = FindEntry(cache, path);
    if (entry) {
        if (m_device->DuplicateBuffer(*entry->master, &instance->m_buffer) != SoundResult::Ok) {
            m_errorCode = kErrorDuplicate;
            return 0;
        }
        // instanceCount covers every instance of the file, while the instances list holds only
        // those that count toward the limit; a created 3D sound starts out in the first but not
        // the second.
        ++entry->instanceCount;
        instance->m_entry = entry;
        instance->m_length = entry->length;
        if (listed) entry->instances.Append(instance);
        // Runs after the count was raised, so deleting older instances can't free the entry in
        // use. With one old instance and a limit of 1, the count goes from 2 back to 1.
        ApplySoundLimit(entry, is3D ? m_limit3D : m_limit2D);
    } else {
        // Held by a unique_ptr until the first duplicate exists, so each early return below frees
        // the unfinished entry.
        std::unique_ptr<SoundBufferEntry> created(new SoundBufferEntry());
        created->path = path;
        if (path.IsEmpty()) {
            m_errorCode = kErrorEmptyName;
            return 0;
        }
        if (is3D && !VFS::Exists(path.Text())) {
            m_errorCode = kErrorMissingPath;
            return 0;
        }
        File* file = VFS::OpenRead(path.Text());
        if (!file) {
            LogError(is3D ? "SoundManager::GetBufForPlay3D:  cant open file '%s'\n"
                          : "SoundManager::GetBufForPlay:  cant open file '%s'\n",
                     path.Text());
            m_errorCode = kErrorOpenFile;
            return 0;
        }
        source.reset(new WAV_SampleSource(file));
        if (!source->Open()) {
            LogError(is3D ? "SoundManager::GetBufForPlay3D:  cant read file '%s', wrong format\n"
                          : "SoundManager::GetBufForPlay:  cant read file '%s', wrong format\n",
                     path.Text());
            m_errorCode = kErrorOpenFile;
            return 0;
        }
        created->sampleRate = source->GetSampleRate();
        // Frames times bytes per frame: 1000 frames of 16-bit stereo make 1000 x 4 = 4000 bytes. A
        // trailing partial frame is left out.
        created->dataSize = source->GetFrameCount() * source->GetBlockAlign();
        if (created->dataSize == 0) {
            m_errorCode = kErrorNoData;
            return 0;
        }
        if (!m_device) {
            m_errorCode = kErrorNoDevice;
            return 0;
        }
        platform::SoundBufferDesc desc;
        desc.bytes = created->dataSize;
        desc.format =
            platform::MakeSoundFormat(static_cast<uint16_t>(source->GetChannels()), source->GetSampleRate(),
                                      static_cast<uint16_t>(source->GetBitsPerSample()));
        if (is3D) {
            desc.flags =
                platform::kSoundCtrl3D | platform::kSoundCtrlVolume | platform::kSoundMute3DAtMaxDistance;
            // The focus flags go into the master buffer, so the request that loads a 3D file
            // settles them; later requests duplicate that master without looking at them.
            if (flags & kSoundFlagStickyFocus) {
                desc.flags |= platform::kSoundStickyFocus;
            } else if (flags & kSoundFlagGlobalFocus) {
                desc.flags |= platform::kSoundGlobalFocus;
            }
        } else {
            desc.flags = platform::kSoundCtrlFrequency | platform::kSoundCtrlPan | platform::kSoundCtrlVolume;
        }
        if (m_device->CreateBuffer(desc, &created->master) != SoundResult::Ok) {
            m_errorCode = kErrorCreateBuffer;
            return 0;
        }
        if (m_device->DuplicateBuffer(*created->master, &instance->m_buffer) != SoundResult::Ok) {
            m_errorCode = kErrorDuplicate;
            return 0;
        }
        if (!is3D && created->sampleRate) {
            // 44100 frames at 22050 Hz give 2.0 seconds. The check above avoids a division by
            // zero, and a 3D entry keeps length 0.
            created->length =
                static_cast<float>(source->GetFrameCount()) / static_cast<float>(created->sampleRate);
        }
        entry = created.release();
        entry->instanceCount = 1;
        instance->m_entry = entry;
        instance->m_length = entry->length;
        if (listed) entry->instances.Append(instance);
        // The entry is cached before its samples are read. If a later step fails, the caller
        // deletes the instance, the count drops to 0 and Forget takes the entry out again, so no
        // unfilled entry is left for the next request.
        cache.Append(entry);
    }

    platform::SoundBuffer& buffer = *instance->m_buffer;
    uint32_t status = 0;
    if (buffer.GetStatus(&status) != SoundResult::Ok) {
        m_errorCode = kErrorStatus;
        return 0;
    }
    // Waits 10 ms after each restore that still reports a lost buffer, so a buffer that never
    // comes back holds up the calling thread for about a second (100 x 10 ms) before the request
    // fails.
    for (int tries = 0; status & platform::kSoundStatusBufferLost; ++tries) {
        if (tries == kMaxRestoreTries) {
            m_errorCode = kErrorStatus;
            return 0;
        }
        if (buffer.Restore() == SoundResult::BufferLost)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (buffer.GetStatus(&status) != SoundResult::Ok) {
            m_errorCode = kErrorStatus;
            return 0;
        }
    }

    // The samples go into the master after the instance's duplicate was made, so this order relies
    // on duplicates sharing the master's sample memory.
    if (source) {
        platform::SoundLockRegions regions;
        if (entry->master->Lock(0, 0, &regions, platform::kSoundLockEntireBuffer) != SoundResult::Ok) {
            m_errorCode = kErrorLock;
            return 0;
        }
        source->Rewind();
        const uint32_t got = source->Read(regions.first, regions.firstBytes);
        // Unlocked before the length is checked, so a short read does not leave the master locked.
        entry->master->Unlock(regions);
        if (got < regions.firstBytes) {
            m_errorCode = kErrorShortRead;
            return 0;
        }
    }

    if (is3D) {
        platform::Sound3DParameters parameters;
        if (buffer.Get3DParameters(&parameters) != SoundResult::Ok) {
            m_errorCode = kError3DInterface;
            return 0;
        }
        parameters.minDistance = platform::kSoundDefaultMinDistance;
        parameters.maxDistance = platform::kSoundDefaultMaxDistance;
        parameters.mode = platform::Sound3DMode::Normal;
        parameters.coneOutsideVolume = 0;
        // Applied at once, whatever the manager's apply mode, and then read back so that the
        // instance's fields hold what the buffer really uses. The outside volume of 0 set above
        // becomes a factor of 1 - 0 / 10000 = 1.
        buffer.Set3DParameters(parameters, platform::SoundApply::Immediate);
        buffer.Get3DParameters(&parameters);
        instance->m_position = ToVec3(parameters.position);
        instance->m_velocity = ToVec3(parameters.velocity);
        instance->m_insideConeAngle = parameters.insideConeAngle;
        instance->m_outsideConeAngle = parameters.outsideConeAngle;
        instance->m_coneOrientation = ToVec3(parameters.coneOrientation);
        instance->m_coneOutsideVolume = 1.0f - static_cast<float>(parameters.coneOutsideVolume) / 10000.0f;
        instance->m_minDistance = parameters.minDistance;
        instance->m_maxDistance = parameters.maxDistance;
    }
    buffer.SetCurrentPosition(0);
    return 1;
}

// The limit is not strict, as created instances use up steps without being deleted. With 6 listed
// and a limit of 4, the two oldest are looked at; if one of them is a created instance, only the
// other goes and 5 remain. A limit of 0 or less means no limit.
void SoundManager::ApplySoundLimit(SoundBufferEntry* entry, int32_t limit) {
    if (limit <= 0 || entry->instances.Count() <= limit) return;
    // From the oldest: fire-and-forget instances go, created ones are stepped over. The newest is last and
    // fewer steps are taken than there are instances, so the one being made is never reached.
    const int steps = entry->instances.Count() - limit;
    SoundInstance* instance = entry->instances.First();
    for (int step = 0; step < steps && instance; ++step) {
        SoundInstance* next = entry->instances.Next(instance);
        if (instance->m_fireAndForget) delete instance;
        instance = next;
    }
}

// Takes the instance out of all the manager's bookkeeping. Remove returns 0 for a list the
// instance is not in, so each list can simply be tried.
void SoundManager::Forget(SoundInstance* instance) {
    m_created2D.Remove(instance);
    m_created3D.Remove(instance);
    m_playing2D.Remove(instance);
    m_playing3D.Remove(instance);
    m_preloaded.Remove(instance);
    SoundBufferEntry* entry = instance->m_entry;
    // Cleared so that a second call could not lower the entry's count again.
    instance->m_entry = nullptr;
    if (!entry) return;
    entry->instances.Remove(instance);
    // The count decides, not the file's list: that list can be empty while created instances still
    // use the entry. Going from 3 to 2 keeps it, from 1 to 0 frees it with its master buffer.
    if (--entry->instanceCount > 0) return;
    (instance->m_is3D ? m_cache3D : m_cache2D).Remove(entry);
    delete entry;
}

// Asks for the first instance anew each round, since each deletion unlinks it. This includes
// sounds held by callers, whose pointers are cleared only if they were registered with
// SetOwnerSlot.
void SoundManager::DeleteAll3DSounds() {
    while (!m_created3D.IsEmpty() || !m_playing3D.IsEmpty()) {
        delete (m_created3D.IsEmpty() ? m_playing3D.First() : m_created3D.First());
    }
}

int SoundManager::SetSoundVolume(float volume) {
    if (!m_initialised) return 0;
    // Stored before the loop because ApplyVolume scales by it. Each instance keeps its own volume:
    // one at 0.5 under a sound volume of 0.4 is played at 0.2, and returns to 0.5 when the sound
    // volume goes back to 1.
    m_soundVolume = SoundManagerClamp01(volume);
    for (SoundInstanceList* list : {&m_created2D, &m_playing2D, &m_created3D, &m_playing3D}) {
        for (SoundInstance* instance = list->First(); instance; instance = list->Next(instance))
            instance->ApplyVolume(this, instance->m_volume);
    }
    return 1;
}

void SoundManager::SetPaused(int32_t paused) {
    // Has to change before the loops: Start only marks an instance as started while the manager is
    // paused, so resuming with the old value would leave the sounds silent.
    m_paused = paused;
    if (paused) {
        for (SoundInstanceList* list : {&m_created2D, &m_playing2D, &m_created3D, &m_playing3D}) {
            for (SoundInstance* instance = list->First(); instance; instance = list->Next(instance))
                if (instance->m_buffer) instance->Stop();
        }
        return;
    }
    // Created 2D instances are left for their owners to restart.
    for (SoundInstanceList* list : {&m_playing2D, &m_created3D, &m_playing3D}) {
        for (SoundInstance* instance = list->First(); instance; instance = list->Next(instance))
            if (!instance->IsIdle()) instance->Start(this);
    }
}

// Lets the setters below share one pattern: on failure the error code is stored and the cached
// field keeps its old value.
int SoundManager::ListenerResult(SoundResult result, int32_t error) {
    if (result == SoundResult::Ok) return 1;
    m_errorCode = error;
    return 0;
}

int SoundManager::SetListenerPosition(const Vec3& position) {
    // m_initialised is tested first so that the device is not used before it exists.
    if (!m_initialised ||
        !ListenerResult(m_device->Listener().SetPosition(SoundManagerToSoundVector(position), GetApply()),
                        kErrorListenerPosition))
        return 0;
    m_listenerPosition = position;
    return 1;
}

int SoundManager::SetListenerOrientation(const Vec3& front) {
    // Up is fixed to the world's vertical, so a camera that rolls does not tilt the listener.
    const Vec3 top{0.0f, 1.0f, 0.0f};
    if (!m_initialised ||
        !ListenerResult(m_device->Listener().SetOrientation(SoundManagerToSoundVector(front),
                                                            SoundManagerToSoundVector(top), GetApply()),
                        kErrorListenerOrientation))
        return 0;
    m_listenerFront = front;
    m_listenerTop = top;
    return 1;
}

int SoundManager::SetRolloffFactor(float factor) {
    // In the deferred mode the new factor is heard only after the next commit in Update, which
    // does not take place during a pause.
    if (!m_initialised ||
        !ListenerResult(m_device->Listener().SetRolloffFactor(factor, GetApply()), kErrorRolloffFactor))
        return 0;
    m_rolloffFactor = factor;
    return 1;
}

int SoundManager::SetDopplerFactor(float factor) {
    if (!m_initialised ||
        !ListenerResult(m_device->Listener().SetDopplerFactor(factor, GetApply()), kErrorDopplerFactor))
        return 0;
    m_dopplerFactor = factor;
    return 1;
}

// Goes together with Update, which commits only in mode 1; with any other value the settings take
// effect at once and need no commit.
platform::SoundApply SoundManager::GetApply() const {
    return m_applyMode == 1 ? platform::SoundApply::Deferred : platform::SoundApply::Immediate;
}

// These limits count instances of one file. They are checked when a cached file is requested
// again, so lowering one does not cut sounds at once. InitWithDevice resets them to 0, meaning
// none.
void SoundManager::SetSoundLimits(int32_t limit2D, int32_t limit3D) {
    m_limit2D = limit2D;
    m_limit3D = limit3D;
}

// Unlike the limits, a cap counts the whole playing list across all files, and is enforced when
// the next fire-and-forget sound starts. InitWithDevice resets the caps too.
void SoundManager::SetSoundCaps(int32_t cap2D, int32_t cap3D) {
    m_cap2D = cap2D;
    m_cap3D = cap3D;
}

// Ownership does not change. Adding an instance again moves it to the end, and Forget removes it
// from this list.
void SoundManager::AddPreloadedInstance(SoundInstance* instance) {
    if (instance) m_preloaded.Append(instance);
}
