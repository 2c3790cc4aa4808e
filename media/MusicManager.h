#pragma once
// The music manager: music and long speech as Ogg Vorbis streams opened by track name, a cross-fade from the
// playing track to the next, named play lists stepped through automatically, the music volume, and the play
// lists' part of the saved game. The sound manager owns it; it is also reachable as Instance().
//
// Threading: a worker thread of its own refills the streams, runs the fades and steps the play lists every
// 200 ms. One re-entrant lock guards everything; every public operation holds it for its whole run, so any
// operation may be called from the main thread at any time. StopThread (and the destructor) must be called
// without the lock held.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/Arrays.h"
#include "core/EngineList.h"
#include "core/Serializable.h"
#include "core/String.h"

namespace platform {
class SoundDevice;
}

class DS8_SoundStream;
class MusicPlayList;

class MusicManager : public Storable {
public:
    static constexpr float kDefaultFadeTime = 5.0f;
    // The worker's pause between passes, in milliseconds.
    static constexpr int kTickMilliseconds = 200;
    // Play lists are examined this often, in seconds.
    static constexpr float kPlayListCheckSeconds = 2.0f;

    // Streams are made on device (may be null: nothing opens), each buffer holding streamSeconds. Starts
    // the worker thread.
    MusicManager(platform::SoundDevice* device, float streamSeconds);
    // Stops the thread, then deletes every stream and play list.
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The one music manager; null when none exists.
    static MusicManager* Instance();

    // Streams, by track name. The open stream of that name, else one opened from the music folder, the
    // track name as a path, the current level's or quest's folder, the voice folder or the trade folder.
    DS8_SoundStream* OpenStream(const char* trackName, int32_t speech);
    DS8_SoundStream* FindStream(const char* trackName);
    // Restarts a held stream from the beginning; a negative volume is 1, a negative master the music volume.
    int PlayStream(DS8_SoundStream* stream, float volume, float master);
    int IsStreamPlaying(DS8_SoundStream* stream);
    int StopStream(DS8_SoundStream* stream);
    int SetStreamVolume(DS8_SoundStream* stream, float volume);
    // Deletes a held stream; 1 when it was held.
    int CloseStream(DS8_SoundStream* stream);
    void CloseAllStreams();
    int GetStreamCount();
    // The playing (or fading-in) track.
    DS8_SoundStream* GetCurrentStream();
    // Seconds left of a held stream; 0 for others.
    float GetRemainingTime(DS8_SoundStream* stream);

    // The music volume, applied as the master of every stream that is not speech.
    void SetVolume(float volume);
    float GetVolume();

    // Cross-fades to the track: fadeIn 0 cuts at once, a negative time keeps the stored one. The new
    // current stream, or null when the track cannot be opened.
    DS8_SoundStream* PlayTrack(const char* trackName, float fadeIn, float fadeOut);
    // Fades the current track out; 0 when nothing was playing.
    int FadeOutCurrent(float fadeOut);

    // Play lists, by exact name.
    int CreatePlayList(const char* name);
    int SetPlayListFlag(const char* name);
    int AddToPlayList(const char* listName, const char* trackName);
    int SetCurrentPlayList(const char* name);
    // Makes the list current and plays its next track (or fades out when it has ended).
    int StartPlayList(const char* name, float fadeIn, float fadeOut);
    int StopPlayList(float fadeOut);
    String GetCurrentPlayListName();
    void DeleteAllPlayLists();
    int DeleteCreditsPlayList();
    // The list of that name, for shuffling; null when none. Use it under no other thread's nose: only the
    // main thread changes lists.
    MusicPlayList* FindPlayList(const char* name);

    // The music folder, "DATA\MUSIC" with extension "OGG".
    void SetMusicFolder();
    // Main thread, once per frame: takes the current level's or quest's folder for the worker's own track
    // searches (the game's state is not read from the worker).
    void RefreshTrackContext();
    // The folder those searches use, as last refreshed.
    String GetTrackContext();

    // The worker: 0 when one already runs / none runs.
    int StartThread();
    int StopThread();
    // One pass of the worker with the seconds since the previous one: fades, refills, play lists. Nothing
    // happens while the application is inactive.
    void Tick(float seconds);
    // The game's window became active or inactive.
    void SetApplicationActive(int32_t active) { m_applicationActive.store(active); }

    // The body of the saved-game section "STREAMID_MusicPlayList"; the AND of every transfer.
    int SaveState(OutputStream& stream) override;
    int LoadState(InputStream& stream) override;
    // After a whole load: restarts the current play list and turns play-list stepping back on. 1.
    int OnLoadState();
    int OnAfterLoad() override { return OnLoadState(); }

    int GetPlayListCount();
    int32_t GetCurrentPlayListIndex();
    int32_t IsPlayListStepping();
    DS8_SoundStream* GetOutgoingStream();
    float GetFadeInRemaining();
    float GetFadeOutRemaining();
    float GetFadeOutTime();

private:
    // A folder of tracks and their extension.
    struct Folder {
        String path;
        String extension;
    };
    enum FolderIndex { kMusicFolder, kTradeFolder, kLevelsFolder, kQuestsFolder, kVoiceFolder, kFolderCount };

    int IndexOfStream(DS8_SoundStream* stream);
    int IndexOfPlayList(const char* name);
    bool HasCurrentPlayList() const;
    // How far the current track had faded in: 1 when fully.
    float FadedInFraction() const;
    void StepPlayList(float seconds);
    void ThreadMain();
    // The folder of the third search path, from the game's current state.
    String ReadTrackContext();

    platform::SoundDevice* m_device;
    EngineListOf<DS8_SoundStream> m_streams;
    StringArray m_streamNames;
    float m_streamLength;
    float m_volume = 1.0f;
    DS8_SoundStream* m_incoming = nullptr;
    DS8_SoundStream* m_outgoing = nullptr;
    float m_fadeInTime = kDefaultFadeTime;
    float m_fadeOutTime = kDefaultFadeTime;
    float m_fadeInRemaining = 0.0f;
    float m_fadeOutRemaining = 0.0f;
    Folder m_folders[kFolderCount];
    EngineListOf<MusicPlayList> m_playLists;
    int32_t m_currentPlayList = -1;
    int32_t m_playListStepping = 1;
    float m_playListTimer = 0.0f;
    String m_trackContext;

    std::recursive_mutex m_lock;
    std::thread m_thread;
    std::thread::id m_threadId;
    std::atomic<int32_t> m_stopRequest{0};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<int32_t> m_applicationActive{1};
};

// A value of "DATA\MUSIC\music.ini", section "GlobalParameters", read as "%f"; 0 when the file, section or
// key is missing.
float ReadMusicParameter(const char* key);
