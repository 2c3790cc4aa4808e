/*
 * Opens, plays and fades music streams and walks through play lists, partly on a worker thread.
 * PlayTrack and the play list methods move streams between an incoming and an outgoing slot; the
 * worker calls Tick at short intervals to adjust fades, update the streams' buffers and start a
 * list's next track. One recursive lock guards this state, because methods call each other while
 * holding it. The worker must not ask the game for the track folder, so RefreshTrackContext copies
 * it in from the main thread. After LoadState, OnLoadState has to run before lists advance again.
 */
#include "media/MusicManager.h"

#include <chrono>
#include <system_error>

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "media/DS8_SoundStream.h"
#include "media/MediaHost.h"
#include "media/MusicPlayList.h"

namespace {

constexpr const char* kTrackExtension = "OGG";
// The location state, in which tracks are looked for in the current quest's folder.

MusicManager* g_musicManager = nullptr;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

using Lock = std::lock_guard<std::recursive_mutex>;

// The order matters: ReadTrackContext needs the folder paths, and the thread starts last because
// it works with everything set before it. The host must already be installed, or the localized
// prefix stays empty.
MusicManager::MusicManager(platform::SoundDevice* device, float streamSeconds)
    : m_device(device), m_streamLength(streamSeconds) {
    g_musicManager = this;
    String localized;
    if (MediaHost* host = GetMediaHost()) localized = host->MakeLocalizedPath();
    const char* subfolders[kFolderCount] = {nullptr, "Trade", "Levels", "Quests", "Voice"};
    for (int i = kTradeFolder; i < kFolderCount; ++i) {
        m_folders[i].path.Format("%s%s", localized.Text(), subfolders[i]);
        m_folders[i].extension = kTrackExtension;
    }
    SetMusicFolder();
    m_trackContext = ReadTrackContext();
    StartThread();
}

// The thread is stopped before the lock is taken, since joining a worker that waits for the same
// lock would never end.
MusicManager::~MusicManager() {
    StopThread();
    Lock lock(m_lock);
    m_incoming = nullptr;
    m_outgoing = nullptr;
    m_streams.DeleteAll();
    m_streamNames.Clear();
    m_playLists.DeleteAll();
    if (g_musicManager == this) g_musicManager = nullptr;
}

MusicManager* MusicManager::Instance() {
    return g_musicManager;
}

void MusicManager::SetMusicFolder() {
    Lock lock(m_lock);
    m_folders[kMusicFolder].path = "DATA\\MUSIC";
    m_folders[kMusicFolder].extension = kTrackExtension;
}

// Asks the host about the game, so it belongs on the main thread. A quest named Q1 gives the
// quests folder plus \Q1; without a host the name is empty and the path ends in a backslash.
String MusicManager::ReadTrackContext() {
    String context;
    String name;
    MediaHost* host = GetMediaHost();
    if (host && host->GetMusicContext(name))
        context.Format("%s\\%s", m_folders[kQuestsFolder].path.Text(), name.Text());
    else
        context.Format("%s\\%s", m_folders[kLevelsFolder].path.Text(), name.Text());
    return context;
}

void MusicManager::RefreshTrackContext() {
    // Read before locking, so the worker isn't held up while the host answers.
    const String context = ReadTrackContext();
    Lock lock(m_lock);
    if (!m_trackContext.Equals(context)) m_trackContext = context;
}

String MusicManager::GetTrackContext() {
    Lock lock(m_lock);
    return m_trackContext;
}

// Compares addresses without touching the stream, so a null or stale pointer is not dereferenced
// here. The caller holds the lock.
int MusicManager::IndexOfStream(DS8_SoundStream* stream) {
    if (!stream) return -1;
    for (int i = 0; i < m_streams.Count(); ++i) {
        if (m_streams.GetAt(i) == stream) return i;
    }
    return -1;
}

DS8_SoundStream* MusicManager::FindStream(const char* trackName) {
    Lock lock(m_lock);
    if (!trackName) return nullptr;
    for (int i = 0; i < m_streamNames.Count(); ++i) {
        if (m_streamNames[i].EqualsText(trackName)) return m_streams.GetAt(i);
    }
    return nullptr;
}

DS8_SoundStream* MusicManager::OpenStream(const char* trackName, int32_t speech) {
    Lock lock(m_lock);
    if (!trackName) return nullptr;
    if (DS8_SoundStream* open = FindStream(trackName)) return open;
    if (!m_device) return nullptr;
    // The worker reads the copy the main thread keeps up to date; the main thread reads the game itself.
    if (std::this_thread::get_id() != m_threadId) m_trackContext = ReadTrackContext();

    // Tried in this order, and the first file that loads wins: a track named "theme" is looked for
    // as DATA\MUSIC\theme.OGG, then theme.OGG, then in the quest or level folder, the voice folder
    // and the trade folder.
    String paths[5];
    paths[0].Format("%s\\%s.%s", m_folders[kMusicFolder].path.Text(), trackName,
                    m_folders[kMusicFolder].extension.Text());
    paths[1].Format("%s.%s", trackName, m_folders[kMusicFolder].extension.Text());
    paths[2].Format("%s\\%s.%s", m_trackContext.Text(), trackName, m_folders[kQuestsFolder].extension.Text());
    paths[3].Format("%s\\%s.%s", m_folders[kVoiceFolder].path.Text(), trackName,
                    m_folders[kVoiceFolder].extension.Text());
    paths[4].Format("%s\\%s.%s", m_folders[kTradeFolder].path.Text(), trackName,
                    m_folders[kTradeFolder].extension.Text());
    DS8_SoundStream* stream = nullptr;
    for (int i = 0; i < 5 && !stream; ++i) {
        stream = LoadOggFile(*m_device, m_streamLength, paths[i].Text(), trackName, i == 4);
    }
    if (!stream) return nullptr;
    // Both lists grow and shrink together, because FindStream uses a name's index to fetch its
    // stream.
    m_streams.Append(stream);
    m_streamNames.Append(String(trackName));
    stream->SetVolume(1.0f, m_volume);
    if (speech) stream->SetSpeech(1);
    return stream;
}

// A negative volume means full and a negative master means the music volume. Stopping first lets a
// stream that is already playing start anew.
int MusicManager::PlayStream(DS8_SoundStream* stream, float volume, float master) {
    Lock lock(m_lock);
    if (IndexOfStream(stream) < 0) return 0;
    if (volume < 0.0f) volume = 1.0f;
    if (master < 0.0f) master = m_volume;
    stream->SetVolume(volume, master);
    stream->Stop();
    return stream->Play();
}

int MusicManager::IsStreamPlaying(DS8_SoundStream* stream) {
    Lock lock(m_lock);
    return IndexOfStream(stream) >= 0 && stream->IsPlaying();
}

int MusicManager::StopStream(DS8_SoundStream* stream) {
    Lock lock(m_lock);
    return IndexOfStream(stream) >= 0 && stream->Stop();
}

int MusicManager::SetStreamVolume(DS8_SoundStream* stream, float volume) {
    Lock lock(m_lock);
    return IndexOfStream(stream) >= 0 && stream->SetVolume(Clamp01(volume), m_volume);
}

int MusicManager::CloseStream(DS8_SoundStream* stream) {
    Lock lock(m_lock);
    const int index = IndexOfStream(stream);
    if (index < 0) return 0;
    m_streams.RemoveAt(index);
    m_streamNames.RemoveAt(index);
    // The fade slots must not keep a deleted stream.
    if (m_incoming == stream) m_incoming = nullptr;
    if (m_outgoing == stream) m_outgoing = nullptr;
    delete stream;
    return 1;
}

void MusicManager::CloseAllStreams() {
    Lock lock(m_lock);
    m_incoming = nullptr;
    m_outgoing = nullptr;
    m_streams.DeleteAll();
    m_streamNames.Clear();
}

int MusicManager::GetStreamCount() {
    Lock lock(m_lock);
    return m_streams.Count();
}

DS8_SoundStream* MusicManager::GetCurrentStream() {
    Lock lock(m_lock);
    return m_incoming;
}

// Gives 0 for a stream that isn't open and for one of length 0, which StepPlayList takes as time
// for the next track.
float MusicManager::GetRemainingTime(DS8_SoundStream* stream) {
    Lock lock(m_lock);
    if (IndexOfStream(stream) < 0) return 0.0f;
    const float length = stream->GetLength();
    return length != 0.0f ? length - stream->GetPlayPosition() : 0.0f;
}

// Replaces the master volume and keeps each stream's own, so a fade in progress carries on from
// its level.
void MusicManager::SetVolume(float volume) {
    Lock lock(m_lock);
    m_volume = Clamp01(volume);
    for (int i = 0; i < m_streams.Count(); ++i) {
        DS8_SoundStream* stream = m_streams.GetAt(i);
        if (!stream->IsSpeech()) stream->SetVolume(stream->GetVolume(), m_volume);
    }
}

float MusicManager::GetVolume() {
    Lock lock(m_lock);
    return m_volume;
}

// A fade of 4 seconds with 1 left gives 0.75; a fade time of 0 counts as complete, which also
// avoids dividing by it.
float MusicManager::FadedInFraction() const {
    return m_fadeInTime == 0.0f ? 1.0f : 1.0f - m_fadeInRemaining / m_fadeInTime;
}

// The current track moves to the outgoing slot and the new one takes the incoming slot; an older
// outgoing track is stopped first, so a fade involves two at most. A fadeIn of 0 cuts the old
// track off at once. A negative fadeIn keeps the last fade-in time, as a fadeOut of 0 or less does
// for its own.
DS8_SoundStream* MusicManager::PlayTrack(const char* trackName, float fadeIn, float fadeOut) {
    Lock lock(m_lock);
    if (m_incoming) {
        if (m_outgoing) {
            StopStream(m_outgoing);
            m_outgoing = nullptr;
        }
        if (fadeIn == 0.0f) {
            StopStream(m_incoming);
        } else {
            m_outgoing = m_incoming;
            if (fadeOut > 0.0f) m_fadeOutTime = fadeOut;
            // A track still fading in fades out from where it got to.
            m_fadeOutRemaining = m_fadeOutTime * FadedInFraction();
        }
        m_incoming = nullptr;
    }
    DS8_SoundStream* stream = OpenStream(trackName, 0);
    m_fadeInRemaining = 0.0f;
    if (!stream) return nullptr;
    m_incoming = stream;
    if (fadeIn > 0.0f) m_fadeInTime = fadeIn;
    if (fadeIn != 0.0f) m_fadeInRemaining = m_fadeInTime;
    if (stream == m_outgoing) {
        // The same track again: it restarts at full volume.
        m_outgoing = nullptr;
        m_fadeInRemaining = 0.0f;
    }
    PlayStream(stream, m_fadeInRemaining > 0.0f ? 0.0f : 1.0f, -1.0f);
    return stream;
}

int MusicManager::FadeOutCurrent(float fadeOut) {
    Lock lock(m_lock);
    if (m_outgoing) {
        StopStream(m_outgoing);
        m_outgoing = nullptr;
    }
    if (!m_incoming) return 0;
    if (fadeOut == 0.0f) {
        StopStream(m_incoming);
    } else {
        m_outgoing = m_incoming;
        if (fadeOut > 0.0f) m_fadeOutTime = fadeOut;
        // A track only a quarter faded in gets a quarter of the fade-out time: 2 of 8 seconds.
        m_fadeOutRemaining = m_fadeOutTime * FadedInFraction();
        if (m_fadeOutRemaining == 0.0f) {
            StopStream(m_outgoing);
            m_outgoing = nullptr;
        }
    }
    m_fadeInRemaining = 0.0f;
    m_incoming = nullptr;
    return 1;
}

// Gives -1 for a null or unknown name. Callers pass that straight to GetAt and rely on getting
// null back.
int MusicManager::IndexOfPlayList(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < m_playLists.Count(); ++i) {
        if (m_playLists.GetAt(i)->name.EqualsText(name)) return i;
    }
    return -1;
}

MusicPlayList* MusicManager::FindPlayList(const char* name) {
    Lock lock(m_lock);
    return m_playLists.GetAt(IndexOfPlayList(name));
}

bool MusicManager::HasCurrentPlayList() const {
    return m_currentPlayList >= 0 && m_currentPlayList < m_playLists.Count();
}

int MusicManager::CreatePlayList(const char* name) {
    Lock lock(m_lock);
    if (!name || IndexOfPlayList(name) >= 0) return 0;
    m_playLists.Append(new MusicPlayList(name));
    return 1;
}

int MusicManager::SetPlayListFlag(const char* name) {
    Lock lock(m_lock);
    MusicPlayList* list = m_playLists.GetAt(IndexOfPlayList(name));
    if (!list) return 0;
    list->loop = 1;
    return 1;
}

int MusicManager::AddToPlayList(const char* listName, const char* trackName) {
    Lock lock(m_lock);
    MusicPlayList* list = m_playLists.GetAt(IndexOfPlayList(listName));
    if (!list || !trackName) return 0;
    list->tracks.Append(String(trackName));
    return 1;
}

// Selects and rewinds the list without playing it. An unknown name returns 0 and leaves no list
// selected.
int MusicManager::SetCurrentPlayList(const char* name) {
    Lock lock(m_lock);
    m_currentPlayList = IndexOfPlayList(name);
    MusicPlayList* list = m_playLists.GetAt(m_currentPlayList);
    if (!list) return 0;
    list->currentTrack = MusicPlayList::kBeforeFirst;
    return 1;
}

// Continues rather than rewinds: the track comes from NextTrack, which lets StepPlayList use this
// method to move on. An empty name means there is nothing to play, so FadeOutCurrent is called
// instead.
int MusicManager::StartPlayList(const char* name, float fadeIn, float fadeOut) {
    Lock lock(m_lock);
    m_currentPlayList = IndexOfPlayList(name);
    MusicPlayList* list = m_playLists.GetAt(m_currentPlayList);
    if (!list) return 0;
    // The list's own String: the track name must outlive PlayTrack, which does not change lists.
    const String track = list->NextTrack();
    if (track.IsEmpty()) return FadeOutCurrent(fadeOut);
    return PlayTrack(track.Text(), fadeIn, fadeOut) ? 1 : 0;
}

// Rewinds the list, which stays selected until StepPlayList next finds no incoming track and
// deselects it.
int MusicManager::StopPlayList(float fadeOut) {
    Lock lock(m_lock);
    if (!HasCurrentPlayList()) return 0;
    MusicPlayList* list = m_playLists.GetAt(m_currentPlayList);
    if (list->currentTrack >= 0 && list->currentTrack < list->tracks.Count())
        list->currentTrack = MusicPlayList::kBeforeFirst;
    return FadeOutCurrent(fadeOut);
}

String MusicManager::GetCurrentPlayListName() {
    Lock lock(m_lock);
    if (!HasCurrentPlayList()) return String::Empty();
    return m_playLists.GetAt(m_currentPlayList)->name;
}

void MusicManager::DeleteAllPlayLists() {
    Lock lock(m_lock);
    m_playLists.DeleteAll();
    m_currentPlayList = -1;
}

int MusicManager::DeleteCreditsPlayList() {
    Lock lock(m_lock);
    const int index = IndexOfPlayList("Credits");
    if (index < 0) return 0;
    delete m_playLists.RemoveAt(index);
    if (!HasCurrentPlayList()) m_currentPlayList = m_playLists.IsEmpty() ? -1 : 0;
    return 1;
}

int MusicManager::StartThread() {
    Lock lock(m_lock);
    if (m_thread.joinable()) return 0;
    m_stopRequest.store(0);
    try {
        m_thread = std::thread(&MusicManager::ThreadMain, this);
    } catch (const std::system_error&) {
        return 0;
    }
    // Set while the lock is held, so the worker can't reach OpenStream before its id is known.
    m_threadId = m_thread.get_id();
    return 1;
}

int MusicManager::StopThread() {
    std::thread worker;
    {
        Lock lock(m_lock);
        if (!m_thread.joinable()) return 0;
        {
            // The flag changes under the wake mutex, so the worker can't test it, miss the change
            // and then sleep through the notification.
            std::lock_guard<std::mutex> wake(m_wakeMutex);
            m_stopRequest.store(1);
        }
        worker = std::move(m_thread);
    }
    // The worker may be waiting for the lock: it is not held here.
    m_wake.notify_all();
    worker.join();
    Lock lock(m_lock);
    m_threadId = std::thread::id();
    return 1;
}

void MusicManager::ThreadMain() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> wake(m_wakeMutex);
            if (m_stopRequest.load()) return;
            m_wake.wait_for(wake, std::chrono::milliseconds(kTickMilliseconds),
                            [this] { return m_stopRequest.load() != 0; });
            if (m_stopRequest.load()) return;
        }
        // Real time is measured, so a late wake-up or a slow tick doesn't slow the fades down. The
        // clock moves on even while Tick ignores it, so inactive time isn't made up for in one
        // jump.
        const Clock::time_point now = Clock::now();
        const float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        Tick(elapsed);
    }
}

// While the application is inactive, fades, buffer updates and play lists all stand still.
void MusicManager::Tick(float seconds) {
    if (!m_applicationActive.load()) return;
    Lock lock(m_lock);
    if (m_fadeInRemaining > 0.0f) {
        m_fadeInRemaining = m_fadeInRemaining > seconds ? m_fadeInRemaining - seconds : 0.0f;
        m_fadeOutRemaining = m_fadeOutRemaining > seconds ? m_fadeOutRemaining - seconds : 0.0f;
        SetStreamVolume(m_incoming, FadedInFraction());
        if (m_outgoing) {
            if (m_fadeOutRemaining > 0.0f && m_fadeOutTime > 0.0f) {
                SetStreamVolume(m_outgoing, m_fadeOutRemaining / m_fadeOutTime);
            } else {
                StopStream(m_outgoing);
                m_outgoing = nullptr;
            }
        }
    }
    for (int i = 0; i < m_streams.Count(); ++i) m_streams.GetAt(i)->UpdateBuffer();
    if (m_playListStepping) StepPlayList(seconds);
}

// Checks only once per kPlayListCheckSeconds. With no incoming track, music was stopped or a track
// failed to open, and the list is given up.
void MusicManager::StepPlayList(float seconds) {
    m_playListTimer += seconds;
    if (m_playListTimer < kPlayListCheckSeconds) return;
    m_playListTimer = 0.0f;
    if (!HasCurrentPlayList()) return;
    if (!m_incoming) {
        m_currentPlayList = -1;
        return;
    }
    // The next track fades in over the current one's last seconds.
    if (GetRemainingTime(m_incoming) <= m_fadeOutTime) {
        // With a fade-out time of 5 seconds, a track of 180 seconds hands over at the first check
        // after 175 have played.
        const String name = m_playLists.GetAt(m_currentPlayList)->name;
        StartPlayList(name.Text(), m_fadeInTime, m_fadeOutTime);
    }
}

int MusicManager::SaveState(OutputStream& stream) {
    Lock lock(m_lock);
    int ok = WriteInt32(stream, m_playLists.Count());
    // The call stands before "&& ok", so an earlier failure doesn't skip the remaining lists.
    for (int i = 0; i < m_playLists.Count(); ++i) ok = m_playLists.GetAt(i)->SaveState(stream) && ok;
    ok = WriteInt32(stream, m_currentPlayList) && ok;
    return ok;
}

// Switches stepping off so that the worker can't start a track from half-loaded lists; OnLoadState
// turns it on again. Reads in the order SaveState writes: count, lists, current index.
int MusicManager::LoadState(InputStream& stream) {
    Lock lock(m_lock);
    m_playListStepping = 0;
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    m_playLists.DeleteAll();
    // Lists are appended as they are read, so a forged count allocates no more than the stream holds.
    for (int32_t i = 0; i < count; ++i) {
        auto* list = new MusicPlayList();
        const int loaded = list->LoadState(stream);
        // Appended before the result is checked, so a list that failed to load still has an owner.
        m_playLists.Append(list);
        if (!loaded) return 0;
    }
    return ReadInt32(stream, m_currentPlayList);
}

// Must follow LoadState. The current list is rewound before it starts, whatever position it was
// loaded with; without a current list only the stepping is turned back on.
int MusicManager::OnLoadState() {
    Lock lock(m_lock);
    if (HasCurrentPlayList()) {
        const String name = m_playLists.GetAt(m_currentPlayList)->name;
        SetCurrentPlayList(name.Text());
        StartPlayList(name.Text(), m_fadeInTime, m_fadeOutTime);
    }
    m_playListStepping = 1;
    return 1;
}

int MusicManager::GetPlayListCount() {
    Lock lock(m_lock);
    return m_playLists.Count();
}

int32_t MusicManager::GetCurrentPlayListIndex() {
    Lock lock(m_lock);
    return m_currentPlayList;
}

int32_t MusicManager::IsPlayListStepping() {
    Lock lock(m_lock);
    return m_playListStepping;
}

DS8_SoundStream* MusicManager::GetOutgoingStream() {
    Lock lock(m_lock);
    return m_outgoing;
}

float MusicManager::GetFadeInRemaining() {
    Lock lock(m_lock);
    return m_fadeInRemaining;
}

float MusicManager::GetFadeOutRemaining() {
    Lock lock(m_lock);
    return m_fadeOutRemaining;
}

float MusicManager::GetFadeOutTime() {
    Lock lock(m_lock);
    return m_fadeOutTime;
}

// Opens the file anew on each call; a missing key gives 0.
float ReadMusicParameter(const char* key) {
    INIFile settings("DATA\\MUSIC\\music.ini");
    return settings.GetFloat("GlobalParameters", key, 0.0f);
}
