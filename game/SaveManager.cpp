/*
 * Writes, lists, prunes and loads the saved games of the current profile. A save is a header
 * followed by a body chosen by the game's state: team and aftermath between missions, the full
 * world in a level or location. SaveGame does its work in one call, while loading takes two:
 * StartLoadGame opens the file, reads the header and keeps both, then FinishLoadGame reads the
 * body from where that stream stands. CloseLoadGame drops the pair before a new save is written or
 * a new load begins. Listing, numbering and pruning go through ReadHeaders, which reads the folder
 * anew.
 */
#include "game/SaveManager.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/Arrays.h"
#include "core/CodePage1251.h"
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/VFS.h"
#include "crew/CrewHooks.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/GameState.h"
#include "world/LocationManager.h"

// Set by StartLoadGame before it looks for the file, so it also names a save that could not be
// loaded.
String LoadingSaveName;
// Starts as the version that SaveToStream writes. Loading a game replaces it with the version of
// that file; listing the saves leaves it alone.
int32_t SaveFormatVersion = SaveFileHeader::kVersion;

namespace {

constexpr const char* kSignature = "SAV";
constexpr const char* kExtension = ".sav";
constexpr const char* kIntermissionTitle = "<intermission>";
constexpr int32_t kMaxNameLength = 4095;
constexpr int32_t kQuickSaveSlots = 100;
constexpr int32_t kKeptQuickSaves = 2;

Game* TheGame() {
    return Root::GetGame();
}

UserProfile* CurrentProfile() {
    Game* game = TheGame();
    UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// The Save folder of the current profile, made when missing; empty without a profile.
String SaveFolder() {
    UserProfile* profile = CurrentProfile();
    return profile ? profile->MakeSaveFolder() : String();
}

// Tested both before writing and after reading a header, so a state added here also needs a body
// that SaveGame writes and FinishLoadGame reads.
bool IsSavedState(int32_t id) {
    return id == STATE_LEVEL || id == STATE_INTERMISSION || id == STATE_LOCATION;
}

// Only the text is folded, so kExtension must stay lower case: "A.SAV" matches ".sav".
bool EndsWithExtension(const char* text) {
    const size_t length = std::strlen(text);
    const size_t extension = std::strlen(kExtension);
    if (length < extension) return false;
    for (size_t i = 0; i < extension; ++i)
        if (CP1251::ToLower(text[length - extension + i]) != kExtension[i]) return false;
    return true;
}

// The text after the last separator.
const char* AfterLastSeparator(const char* text) {
    const char* slash = std::max(std::strrchr(text, '/'), std::strrchr(text, '\\'));
    // Without a separator of either kind the whole text is already a file name.
    return slash ? slash + 1 : text;
}

// The newest first; equal times keep their order. Saves a moment apart often share their whole second.
void SortNewestFirst(std::vector<SaveFileHeader>& headers) {
    std::stable_sort(headers.begin(), headers.end(), [](const SaveFileHeader& a, const SaveFileHeader& b) {
        // The nanoseconds decide only between files of the same whole second.
        return a.fileTime != b.fileTime ? a.fileTime > b.fileTime : a.fileTimeNs > b.fileTimeNs;
    });
}

// The format gives 17 characters, which fit the buffer with their terminator.
String DateTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%m/%d/%y %H:%M:%S", &local);
    return String(text);
}

// Only the location branch depends on the location manager; without one the title is empty.
String PlaceTitle(int32_t stateId, Game& game) {
    if (stateId == STATE_LEVEL) return game.GetCurrentLevelName();
    if (stateId == STATE_INTERMISSION) return String(kIntermissionTitle);
    LocationManager* locations = Root::GetLocationManager();
    return locations ? locations->currentSystemName : String();
}

// The body of a save between missions: the team stored anew with its byte count and bytes, then the aftermath
// record; 1 only when every part was written.
int SaveIntermissionBody(OutputStream& stream, Game& game) {
    TeamStorage* storage = game.GetTeamStorage();
    if (!storage) return 0;
    // The aftermath is written even when the team failed, but the result stays 0.
    // LoadIntermissionBody reads the two parts in this same order.
    const int ok = storage->SaveToStream(stream);
    return game.aftermath.SaveState(stream) && ok;
}

// Reads the block back and rebuilds the player's team from it. The storage takes the team's bytes only when
// the count fits what the stream holds.
int LoadIntermissionBody(InputStream& stream, Game& game) {
    TeamStorage* storage = game.GetTeamStorage();
    // The chain stops at the first part that cannot be read, so the team is rebuilt only after
    // both parts were read.
    if (!storage || !storage->LoadFromStream(stream) || !game.aftermath.LoadState(stream)) return 0;
    return storage->RestoreTeam();
}

// 1 when the file existed and was removed.
int RemoveSaveFile(const String& path) {
    // An empty path, as MakeSavePath gives without a profile or name, ends here before the file
    // system is asked.
    return !path.IsEmpty() && VFS::Exists(path.Text()) && VFS::Delete(path.Text());
}

}  // namespace

// The order of the writes is the file format and must match LoadFromStream. With "&& ok" on the
// right each write still runs after a failure, while the result stays 0.
int SaveFileHeader::SaveToStream(OutputStream& stream) const {
    int ok = String(kSignature).WriteToStream(stream);
    ok = WriteInt32(stream, kVersion) && ok;
    ok = saveName.WriteToStream(stream) && ok;
    ok = dateText.WriteToStream(stream) && ok;
    ok = placeTitle.WriteToStream(stream) && ok;
    ok = WriteInt32(stream, gameStateId) && ok;
    ok = WriteInt32(stream, saveNumber) && ok;
    return ok;
}

// Fills the header and leaves the stream at the first byte of the body, where FinishLoadGame goes
// on. A non-zero publish makes the file's version the global one; ReadHeaders passes 0, because
// looking through old saves must not change the format of the game in play.
int SaveFileHeader::LoadFromStream(InputStream& stream, int32_t publish) {
    String signature;
    if (!signature.ReadFromStream(stream)) return 0;
    if (!signature.EqualsText(kSignature)) {
        LogError("SaveFileHeader::LoadFromStream() - illegal file signature: '%s'\n", signature.Text());
        return 0;
    }
    int32_t version = 0;
    if (!ReadInt32(stream, version)) return 0;
    // The unsigned comparison refuses negative versions together with too new ones: -1 becomes
    // 4294967295, which is above kVersion.
    if (static_cast<uint32_t>(version) > static_cast<uint32_t>(kVersion)) {
        LogError("SaveFileHeader::LoadFromStream() - illegal file version '%d' but required '%d'\n", version,
                 kVersion);
        return 0;
    }
    // Published only after the range check, so a refused version never reaches the global.
    if (publish) SaveFormatVersion = version;
    int ok = saveName.ReadFromStream(stream) && dateText.ReadFromStream(stream) &&
             placeTitle.ReadFromStream(stream) && ReadInt32(stream, gameStateId);
    saveNumber = 0;
    // Files before version 4 hold no number. Theirs stays 0, which marks a save that pruning
    // leaves alone.
    if (ok && version >= 4) ok = ReadInt32(stream, saveNumber);
    if (!ok) return 0;
    // Only a flight or the station can be entered from a save.
    if (!IsSavedState(gameStateId)) {
        LogError("SaveFileHeader::LoadFromStream() - illegal game state '%d'\n", gameStateId);
        return 0;
    }
    return 1;
}

// Takes time and name from the file itself, not from what its header says, so the listing sorts by
// the real file time and deletion finds the real file.
void SaveFileHeader::SetFile(const String& path) {
    constexpr int64_t kPerSecond = 1000000000;
    const int64_t time = VFS::GetLastModTimeNs(path.Text());
    // Whole seconds rounded down, so that the nanoseconds past them are never negative.
    fileTime = time == -1 ? -1 : (time >= 0 ? time : time - (kPerSecond - 1)) / kPerSecond;
    // For -1500000000 ns the line above gives -2 seconds, which leaves 500000000 ns here; plain
    // division would give -1 and a negative rest.
    fileTimeNs = time == -1 ? 0 : static_cast<int32_t>(time - fileTime * kPerSecond);
    fileName = AfterLastSeparator(path.Text());
}

String SaveFileHeader::GetDateText() const {
    const std::time_t time = static_cast<std::time_t>(fileTime);
    std::tm local{};
    localtime_r(&time, &local);
    char text[51];
    // strftime returns 0 when the text does not fit and leaves the buffer's content unspecified,
    // so it is emptied.
    if (std::strftime(text, sizeof(text), "%x %X", &local) == 0) text[0] = '\0';
    return String(text);
}

SaveManager::SaveManager() = default;

SaveManager::~SaveManager() {
    CloseLoadGame();
}

// Drops the characters listed below instead of replacing them, so "a:b" and "ab" become the same
// file. The result is empty when nothing else was in the name. The length limit counts the dropped
// characters too.
String SaveManager::MakeSaveFileName(const String& name) {
    String cleaned;
    const char* text = name.Text();
    for (int32_t i = 0; text[i] && i < kMaxNameLength; ++i) {
        const char c = text[i];
        if (std::strchr("\"*/:<>?\\|", c)) continue;
        cleaned.AppendFormat("%c", c);
    }
    return cleaned;
}

// Cuts the folder first, then the last extension: "Save/Patrol.old.sav" gives "Patrol.old".
// Searching the dot only after the last separator keeps a dot in a folder's name from cutting the
// path.
String SaveManager::SaveFileNameOf(const String& name) {
    const char* file = AfterLastSeparator(name.Text());
    const char* dot = std::strrchr(file, '.');
    return String(file).Left(static_cast<int>(dot ? dot - file : std::strlen(file)));
}

// Empty without a profile or a name, and callers treat that as no file. The parts are joined as
// they are, so the profile's folder must end in a separator.
String SaveManager::MakeSavePath(const String& name) {
    UserProfile* profile = CurrentProfile();
    if (!profile || name.IsEmpty()) return String();
    // The file name has no separator left, so even "." or an empty stem makes a plain file of the Save
    // folder ("..sav", ".sav").
    String path = profile->GetSaveFolder();
    SaveFileNameOf(name).AppendTo(path);
    String(kExtension).AppendTo(path);
    return path;
}

// Opens every save of the folder at each call; nothing is cached, so a file added or removed
// meanwhile is seen. A file whose header cannot be read is left out, and logged only when
// reportUnlisted is set.
std::vector<SaveFileHeader> SaveManager::ReadHeaders(bool reportUnlisted) {
    std::vector<SaveFileHeader> headers;
    const String folder = SaveFolder();
    if (folder.IsEmpty()) return headers;
    // Something else in the Save folder's place would list as an empty folder, the player left guessing.
    if (VFS::Exists(folder.Text()) && !VFS::IsDirectory(folder.Text())) {
        LogError("SaveManager::GetSaveFileHeaders: %s is no folder; no saved game is listed\n",
                 folder.Text());
        return headers;
    }
    StringArray files;
    VFS::Enumerate(folder.Text(), files, "sav");
    for (int32_t i = 0; i < files.Count(); ++i) {
        const String& path = files[i];
        // Checks the ending again, so whatever the enumeration returns, only names ending in
        // ".sav" in any case are opened.
        if (!EndsWithExtension(path.Text())) continue;
        SaveFileHeader header;
        header.SetFile(path);
        FileInputStream stream;
        if (stream.Open(path.Text()) && header.LoadFromStream(stream, 0))
            headers.push_back(header);
        else if (reportUnlisted)
            LogError("SaveManager::GetSaveFileHeaders: %s holds no saved game's header and is not listed\n",
                     path.Text());
    }
    return headers;
}

// 0 when no numbered save is there, so the first one gets number 1.
int32_t SaveManager::GetHighestSaveNumber() {
    int32_t highest = 0;
    for (const SaveFileHeader& header : ReadHeaders()) highest = std::max(highest, header.saveNumber);
    return highest;
}

// Returns 1 only when header and body were written and the file closed. Everything that can refuse
// the save, such as the state, the profile or an unusable name, is tested before the file is
// opened.
int SaveManager::SaveGame(const String& name, int32_t numbered) {
    Game* game = TheGame();
    // Nothing is touched in a state that cannot be saved.
    const int32_t stateId = game ? game->GetCurrentStateId() : STATE_NONE;
    // Cleared before the first return, so a refused save does not show the error of an earlier
    // one.
    m_lastWriteError = String();
    if (!IsSavedState(stateId) || !CurrentProfile()) return 0;
    try {
        String base = MakeSaveFileName(name);
        const int32_t number = GetHighestSaveNumber() + 1;
        if (numbered) {
            // The number keeps growing while the slot in the file name runs from 1 to 100: number
            // 100 gives "-100", 101 gives "-1" and 250 gives "-50".
            const int32_t slot = number % kQuickSaveSlots == 0 ? kQuickSaveSlots : number % kQuickSaveSlots;
            base.AppendFormat("-%i", static_cast<int>(slot));
        }
        // Reached only by saves that are not numbered, since the suffix has already filled an
        // empty base.
        if (base.IsEmpty()) {
            LogError("SaveManager::SaveGame: the save name '%s' holds no character a file name may hold\n",
                     name.Text());
            m_lastWriteError = CrewHooks::Get().Localize("#UI_SaveNameNoFile");
            return 0;
        }
        const String path = SavePathOf(base);
        // A load may still hold a save open, perhaps the very file written next.
        CloseLoadGame();

        SaveFileHeader header;
        header.saveName = base;
        // The 0 keeps a save the player named out of the pruning and out of
        // GetLatestNumberedSaveName.
        header.saveNumber = numbered ? number : 0;
        header.gameStateId = stateId;
        header.placeTitle = PlaceTitle(stateId, *game);
        header.dateText = DateTimeNow();

        FileOutputStream out;
        if (!out.Open(path.Text())) {
            m_lastWriteError = VFS::LastErrorText();
            LogError("SaveManager::SaveGame: cannot create %s (%s)\n", path.Text(), m_lastWriteError.Text());
            return 0;
        }
        int ok = header.SaveToStream(out);
        // The body's own failure is said by the body; a failed write of the file (a full disk) by the file.
        bool said = false;
        if (ok && stateId == STATE_INTERMISSION) {
            ok = SaveIntermissionBody(out, *game);
        } else if (ok) {
            GameManager* manager = game->GetGameManager();
            ok = manager && manager->StoreFullWorld(out);
            // The world's own message counts only when the stream had no write error. After a
            // failed write the file's error is reported below instead.
            said = !ok && manager && !out.WriteFailed();
            if (said) LogError("SaveManager::SaveGame: %s\n", manager->GetLastError().Text());
        }
        // Must come before Close, so that a half-written body does not take the place of an
        // earlier save.
        if (!ok) out.Discard();
        const std::string writeError = out.WriteErrorText();
        const int closed = out.Close();
        if ((!ok || !closed) && !said) {
            // An empty text means that the stream recorded no write error, for instance when only
            // closing failed; the file system's last error then stands in.
            m_lastWriteError = writeError.empty() ? VFS::LastErrorText() : writeError.c_str();
            LogError("SaveManager::SaveGame: cannot write %s (%s)\n", path.Text(), m_lastWriteError.Text());
        }
        ok = closed && ok;
        // Runs only after the new save is complete. It then counts among the kept ones, and a
        // failed save costs no older one.
        if (ok && numbered) PruneNumberedSaves();
        return ok;
    } catch (...) {
        // The file being written was dropped on the way out: the save that was there stays.
        LogError("SaveManager::SaveGame: CRITICAL_ERROR, GameCrash\n");
        return 0;
    }
}

// First half of a load. On success the open stream and the header stay in the members for
// FinishLoadGame; on failure both are empty.
int SaveManager::StartLoadGame(const String& name) {
    CloseLoadGame();
    LoadingSaveName = name;
    const String path = MakeSavePath(name);
    if (path.IsEmpty() || !VFS::Exists(path.Text())) {
        LogError("SaveManager::StartLoadGame: not found file for load: %s\n",
                 path.IsEmpty() ? (CurrentProfile() ? "(no save name)" : "(no profile)") : path.Text());
        return 0;
    }
    m_loadStream = std::make_unique<FileInputStream>();
    m_loadHeader = std::make_unique<SaveFileHeader>();
    if (!m_loadStream->Open(path.Text())) {
        LogError("SaveManager::StartLoadGame: cannot open %s (%s)\n", path.Text(), VFS::LastErrorText());
        CloseLoadGame();
        return 0;
    }
    // The 1 publishes the file's version before the body is read, so code that reads the body can
    // go by SaveFormatVersion.
    if (!m_loadHeader->LoadFromStream(*m_loadStream, 1)) {
        LogError("SaveManager::StartLoadGame: %s holds no saved game's header\n", path.Text());
        CloseLoadGame();
        return 0;
    }
    if (Game* game = TheGame()) game->loadedPlace = m_loadHeader->placeTitle;
    return 1;
}

// Second half of a load, needing a StartLoadGame that succeeded; otherwise it returns 0. On
// success the stream and header stay until the next CloseLoadGame, on failure they are dropped
// here.
int SaveManager::FinishLoadGame() {
    Game* game = TheGame();
    if (!m_loadHeader || !m_loadStream || !game) {
        CloseLoadGame();
        return 0;
    }
    int ok = 0;
    const int32_t stateId = m_loadHeader->gameStateId;
    if (stateId == STATE_INTERMISSION) {
        ok = LoadIntermissionBody(*m_loadStream, *game);
    } else {
        GameManager* manager = game->GetGameManager();
        // Already set while the world is being restored, not only afterwards.
        game->loadedFromSave = 1;
        ok = manager && manager->RestoreFullWorld(*m_loadStream);
        if (!ok && manager) LogError("SaveManager::FinishLoadGame: %s\n", manager->GetLastError().Text());
        // The texts follow only a successful restore: one read for a level, two for a location.
        if (ok && stateId == STATE_LEVEL) game->ReadCurrentLOC();
        if (ok && stateId == STATE_LOCATION) {
            game->ReadLocationLOC();
            game->ReadTradeLOC();
        }
    }
    if (!ok) CloseLoadGame();
    return ok;
}

// Also fits when nothing is open, as resetting an empty pointer does nothing.
void SaveManager::CloseLoadGame() {
    m_loadStream.reset();
    m_loadHeader.reset();
}

// Replaces the stored list, so pointers from an earlier GetHeader are no longer valid. Returns the
// manager itself so that calls can be chained.
SaveManager& SaveManager::GetSaveFileHeaders() {
    m_headers = ReadHeaders(true);
    SortNewestFirst(m_headers);
    return *this;
}

// Null outside the list. The pointer leads into m_headers and lasts only until the list is read
// again.
const SaveFileHeader* SaveManager::GetHeader(int32_t index) const {
    return index >= 0 && index < GetHeaderCount() ? &m_headers[static_cast<size_t>(index)] : nullptr;
}

// For names as the player types them: "a/b" is cleaned to "ab" and gives "ab.sav", where
// MakeSavePath alone would take the part after the separator and give "b.sav".
String SaveManager::SavePathOf(const String& name) {
    return MakeSavePath(MakeSaveFileName(name));
}

int SaveManager::SaveFileExists(const String& name) const {
    const String path = SavePathOf(name);
    return !path.IsEmpty() && VFS::Exists(path.Text());
}

int SaveManager::DeleteSaveFile(const String& name) {
    return RemoveSaveFile(SavePathOf(name));
}

// Takes the name as the listing found it, without cleaning. Cleaning would turn a listed "a:b.sav"
// into "ab.sav" and remove another file.
int SaveManager::DeleteListedSave(const String& fileName) {
    return RemoveSaveFile(MakeSavePath(fileName));
}

// Keeps the two highest numbers: of saves 5, 6, 7 and an unnumbered one, only 5 is removed.
void SaveManager::PruneNumberedSaves() {
    std::vector<SaveFileHeader> numbered;
    for (const SaveFileHeader& header : ReadHeaders())
        if (header.saveNumber > 0) numbered.push_back(header);
    // The highest numbers are the newest (file times are too coarse for saves made within a second).
    std::stable_sort(numbered.begin(), numbered.end(), [](const SaveFileHeader& a, const SaveFileHeader& b) {
        // Descending, so the oldest stands at the back, where the loop takes it.
        return a.saveNumber > b.saveNumber;
    });
    // The file found by listing is the one removed, whatever name its header holds.
    while (numbered.size() > static_cast<size_t>(kKeptQuickSaves)) {
        DeleteListedSave(numbered.back().fileName);
        // Dropped from the list whether or not the file could be removed, so the loop always ends.
        numbered.pop_back();
    }
}

// Gives the name stored in the header, not the file's name. Starting from 0 passes over unnumbered
// saves, and the result is empty when there are no others.
String SaveManager::GetLatestNumberedSaveName() {
    String name;
    int32_t highest = 0;
    for (const SaveFileHeader& header : ReadHeaders())
        if (header.saveNumber > highest) {
            highest = header.saveNumber;
            name = header.saveName;
        }
    return name;
}
