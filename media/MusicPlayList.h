#pragma once
// A named list of music tracks that the music manager steps through: once, or looping back to the first
// track. Saved with the game (see MusicManager::SaveState for the layout).
#include <cstdint>

#include "core/Arrays.h"
#include "core/Serializable.h"
#include "core/String.h"

class MusicPlayList : public Storable {
public:
    // Track index values besides 0 .. count - 1.
    static constexpr int32_t kBeforeFirst = -1;
    static constexpr int32_t kFinished = -2;

    // A list made for loading: "no_name", looping, before the first track.
    MusicPlayList();
    // A new list: not looping, before the first track.
    explicit MusicPlayList(const char* name);
    ~MusicPlayList() override;

    // Loop flag, name, current index, then the track names; 1 when every write succeeded.
    int SaveState(OutputStream& stream) override;
    // Reads what SaveState wrote; 0 at the first failure (what was read stays).
    int LoadState(InputStream& stream) override;

    // Moves to the next track and returns its name; the empty name when the list has ended or is empty.
    const String& NextTrack();
    // Puts the track names in a random order (the engine's generator); the index stays.
    void Shuffle();

    int32_t loop = 0;
    String name;
    int32_t currentTrack = kBeforeFirst;
    StringArray tracks;
};
