#pragma once
// Saved games: one ".sav" file per save in the current profile's "Save\" folder, a header that the load and
// save windows list (the text "SAV", the version, the save name, the date and time, the place, the game
// state and the save number) and the body that restores the game (the whole world for a flight, the team
// store for a save between missions). The save manager (Root's g_SaveManager) writes the files, lists their
// headers newest first, keeps the two newest numbered quick saves, and opens a save for loading in two steps
// so that the load state can show its screen between them.
//
// A save name becomes its file's name through one rule for every operation: the characters that no file name
// may hold are dropped and a ".sav" ending is left out; a name that is not a plain file name afterwards is
// refused. Files are written to a temporary file that replaces the old one only when everything was
// written. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/String.h"

class FileInputStream;
class InputStream;
class OutputStream;

class SaveFileHeader {
public:
    static constexpr int32_t kVersion = 7;

    // Writes the signature, the version and the fields; the AND of the writes.
    int SaveToStream(OutputStream& stream) const;
    // Reads a header; 0 for a bad signature, a version above 7, a game state that is not a flight or the
    // station, or a short read (logged, but a file too short for the signature). publish makes the version
    // the one section readers consult.
    int LoadFromStream(InputStream& stream, int32_t publish);
    // The listed file: its path and modification time (the whole seconds and the nanoseconds past them).
    void SetFile(const String& path);
    // The file time as the local date and time ("%x %X").
    String GetDateText() const;

    String saveName;
    String dateText;
    String placeTitle;
    int32_t saveNumber = 0;
    int64_t fileTime = -1;
    int32_t fileTimeNs = 0;
    int32_t gameStateId = 0;
    // The name that finds this file again (its file's own name, ".sav" included); set by listings.
    String fileName;
};

class SaveManager {
public:
    SaveManager();
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // Saves the running game under the name (a numbered save gets the suffix "-1" to "-100"). 1 when the
    // file was written completely; 0 without a profile, for a name that makes no file name, in a game state
    // that cannot be saved (5, 6 and 19 can), or when a write failed; the file that was there stays then.
    int SaveGame(const String& name, int32_t numbered);
    // Opens the save of that name and reads its header; 1 when the header is valid.
    int StartLoadGame(const String& name);
    // Reads the body of the opened save into the game; 0 (the load closed) on failure.
    int FinishLoadGame();
    // Forgets the opened save.
    void CloseLoadGame();
    // Refills the header list from the profile's Save folder, newest first to the file system's precision.
    SaveManager& GetSaveFileHeaders();
    // Whether the file that SaveGame writes for that name (an ordinary save's) exists.
    int SaveFileExists(const String& name) const;
    // Removes the file that SaveGame writes for that name; 1 when the file existed and was removed.
    int DeleteSaveFile(const String& name);
    // Removes the listed file of that own name (SaveFileHeader::fileName), whatever characters it holds; 1
    // when it existed and was removed.
    int DeleteListedSave(const String& fileName);
    // The save name of the numbered save with the largest number; empty when there is none.
    String GetLatestNumberedSaveName();

    int32_t GetHeaderCount() const { return static_cast<int32_t>(m_headers.size()); }
    const SaveFileHeader* GetHeader(int32_t index) const;
    // The header of the opened save, null when none is open.
    const SaveFileHeader* GetLoadHeader() const { return m_loadHeader.get(); }

    // Why the last SaveGame wrote no file: the system's reason it could not create or write the file ("No
    // space left on device"), or that the name left nothing to name a file by; empty after a save that was
    // written or that failed for another reason.
    const String& GetLastWriteError() const { return m_lastWriteError; }

    // The file of a save name: "<profile>\Save\<file name>.sav"; empty when there is no profile or the name
    // is empty.
    static String MakeSavePath(const String& name);
    // The file name of a save name: the text after its last '\' or '/' and before its last '.' (the save
    // Base.2 is the file Base.sav; a listed file's own name "Base.sav" finds it again).
    static String SaveFileNameOf(const String& name);
    // A name to save under: the name without the characters a file name cannot hold.
    static String MakeSaveFileName(const String& name);
    // The file an ordinary save of that name writes: MakeSavePath of MakeSaveFileName.
    static String SavePathOf(const String& name);

private:
    int32_t GetHighestSaveNumber();
    void PruneNumberedSaves();
    // The headers of the Save folder that read correctly, in listing order (unsorted); reportUnlisted logs
    // each file left out.
    std::vector<SaveFileHeader> ReadHeaders(bool reportUnlisted = false);

    std::vector<SaveFileHeader> m_headers;
    std::unique_ptr<SaveFileHeader> m_loadHeader;
    std::unique_ptr<FileInputStream> m_loadStream;
    String m_lastWriteError;
};

// The name given to the last StartLoadGame (the load state reopens it on a retry).
extern String LoadingSaveName;
// The version of the last header read for loading.
extern int32_t SaveFormatVersion;
