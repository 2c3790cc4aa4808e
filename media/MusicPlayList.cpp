/*
 * Steps an index through a list of track names, shuffles the names and carries the whole list to
 * and from a stream. The index rests on the track last handed out, because NextTrack moves it
 * before reading. SaveState and LoadState must keep the same field order.
 */
#include "media/MusicPlayList.h"

#include "core/Random.h"
#include "core/Stream.h"

MusicPlayList::MusicPlayList() : loop(1), name("no_name") {}

MusicPlayList::MusicPlayList(const char* listName) : name(listName) {}

MusicPlayList::~MusicPlayList() = default;

int MusicPlayList::SaveState(OutputStream& stream) {
    int ok = WriteInt32(stream, loop);
    // The write stands left of && so that it still runs after an earlier failure.
    ok = name.WriteToStream(stream) && ok;
    ok = WriteInt32(stream, currentTrack) && ok;
    ok = WriteInt32(stream, tracks.Count()) && ok;
    for (int i = 0; i < tracks.Count(); ++i) ok = tracks[i].WriteToStream(stream) && ok;
    return ok;
}

int MusicPlayList::LoadState(InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, loop) || !name.ReadFromStream(stream) || !ReadInt32(stream, currentTrack) ||
        !ReadInt32(stream, count)) {
        return 0;
    }
    // Names are appended as they arrive, so a forged count cannot allocate more than the stream holds.
    tracks.Clear();
    for (int32_t i = 0; i < count; ++i) {
        String track;
        if (!track.ReadFromStream(stream)) return 0;
        tracks.Append(track);
    }
    return 1;
}

const String& MusicPlayList::NextTrack() {
    if (currentTrack == kFinished) {
        if (!loop) return String::Empty();
        currentTrack = kBeforeFirst;
    }
    // A loaded index outside the list moves past its end like any other (without overflowing).
    if (currentTrack < kBeforeFirst || currentTrack >= tracks.Count()) currentTrack = tracks.Count();
    ++currentTrack;
    // With three tracks, index 2 has become 3 here: a looping list wraps to 0, another is marked
    // finished. An empty looping list also gets 0, which the next check turns into the empty name.
    if (currentTrack < 0 || currentTrack >= tracks.Count()) currentTrack = loop ? 0 : kFinished;
    if (currentTrack < 0 || currentTrack >= tracks.Count()) return String::Empty();
    return tracks[currentTrack];
}

void MusicPlayList::Shuffle() {
    for (int i = tracks.Count() - 1; i > 0; --i) {
        const int j = Random::Next() % (i + 1);
        if (j != i) {
            const String held = tracks[i];
            tracks[i] = tracks[j];
            tracks[j] = held;
        }
    }
}
