// The music manager with its worker stopped: the tests run its passes themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/MemoryStream.h"
#include "core/Root.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SoundBuffer.h"
#include "support/LogCapture.h"
#include "support/OggEncoder.h"
#include "support/TestFileSystem.h"
#include "tests/media/FakeMediaHost.h"
#include "tests/media/SoundFixtures.h"

using namespace soundtest;

namespace {

// Samples per second. One second of playing therefore adds 8000 to a stream's played total, which
// a test below relies on.
constexpr int kMusicRate = 8000;

// Encodes a tone of the given length in memory, so the tests need no sound files on disk.
std::string Track(double seconds) {
    return testsupport::EncodeOggVorbis(1, kMusicRate,
                                        testsupport::ToneSamples(1, kMusicRate, seconds, 400.0));
}

class MusicManagerTest : public testing::Test {
protected:
    // The files are written before the file system is mounted, and the manager is built last.
    // StopThread returns 1 because the worker was already running; from here on only the tests
    // call Tick, which makes the timing exact.
    void SetUp() override {
        const std::string second = Track(1.0);
        fs.Write("DATA/MUSIC/one.ogg", second);
        fs.Write("DATA/MUSIC/two.ogg", second);
        fs.Write("DATA/MUSIC/long.ogg", Track(10.0));
        fs.Write("loose/three.OGG", second);
        fs.Write("DATA/LocData/Voice/hello.ogg", second);
        fs.Write("DATA/LocData/Trade/offer.ogg", second);
        fs.Write("DATA/MUSIC/music.ini",
                 "[GlobalParameters]\npauseMainMusicVolume=0.25\nfadeTimeBattleEnd = 3\n");
        ASSERT_EQ(1, fs.Mount());
        device = platform::NullSoundDevice::CreateWithManualClock();
        music.reset(new MusicManager(device.get(), 3.0f));
        EXPECT_EQ(1, music->StopThread());
    }

    // The manager holds a plain pointer to the device, so it is destroyed here while the device
    // and the files still exist.
    void TearDown() override { music.reset(); }

    // Reads the attenuation in hundredths of a decibel, 0 being full volume. The tests expect 2000
    // x ln(volume), cut to a whole number: 0.5 gives -1386, 0.25 gives -2772 and 1/8 gives -4158.
    // The start value 1 lies outside the valid range, so a call that wrote nothing would show.
    static int32_t Attenuation(DS8_SoundStream* stream) {
        int32_t volume = 1;
        stream->GetBuffer()->GetVolume(&volume);
        return volume;
    }

    testsupport::TestFileSystem fs;
    testsupport::FakeMediaHost host;
    std::unique_ptr<platform::NullSoundDevice> device;
    std::unique_ptr<MusicManager> music;
};

TEST_F(MusicManagerTest, TracksAreSearchedInTheMusicVoiceAndTradeFoldersAndOnlyTheLastMissIsLogged) {
    testsupport::LogCapture log;
    DS8_SoundStream* one = music->OpenStream("one", 0);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(one, music->OpenStream("one", 0)) << "opened once, then reused";
    // A name with a folder is found at that path, and the capital letters of the .OGG extension do
    // not matter.
    EXPECT_NE(nullptr, music->OpenStream("loose\\three", 0));
    DS8_SoundStream* voice = music->OpenStream("hello", 1);
    ASSERT_NE(nullptr, voice);
    EXPECT_TRUE(voice->IsSpeech());
    EXPECT_NE(nullptr, music->OpenStream("offer", 0));
    // The four are one, three, hello and offer; the repeated request for "one" added nothing.
    EXPECT_EQ(4, music->GetStreamCount());
    // "hello" and "offer" are not in the music folder, yet the folders tried without success on
    // the way leave no log line.
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(nullptr, music->OpenStream("missing", 0));
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Text().find("LoadOggFile: Search complete: file 'missing.ogg' is not found.\n"));
    EXPECT_EQ(nullptr, music->FindStream("ONE")) << "names are case-sensitive";
    EXPECT_EQ(1, music->CloseStream(one));
    // The stream has already left the manager's list, so closing it again reports 0.
    EXPECT_EQ(0, music->CloseStream(one));
    EXPECT_EQ(nullptr, music->FindStream("one"));
}

TEST_F(MusicManagerTest, TheMusicVolumeIsTheMasterOfEveryStreamButSpeech) {
    DS8_SoundStream* song = music->OpenStream("one", 0);
    DS8_SoundStream* voice = music->OpenStream("hello", 1);
    ASSERT_EQ(1, music->SetStreamVolume(song, 0.5f));
    music->SetVolume(0.5f);
    // The stream's own volume times the music volume, 0.5 x 0.5 = 0.25. Speech keeps full volume.
    EXPECT_EQ(-2772, Attenuation(song));
    EXPECT_EQ(0, Attenuation(voice));
    // The stream still reports its own volume; the music volume is applied on top and not stored
    // in it.
    EXPECT_FLOAT_EQ(0.5f, song->GetVolume());
    // Values above 1 are cut to 1, which leaves the song at its own 0.5.
    music->SetVolume(7.0f);
    EXPECT_FLOAT_EQ(1.0f, music->GetVolume());
    EXPECT_EQ(-1386, Attenuation(song));
}

TEST_F(MusicManagerTest, ACrossFadeStartsTheOutgoingTrackFromWhereTheIncomingHadGot) {
    // The second argument is the new track's fade-in time, the third the fade-out time for the
    // track it replaces.
    DS8_SoundStream* one = music->PlayTrack("one", 2.0f, 2.0f);
    ASSERT_NE(nullptr, one);
    EXPECT_TRUE(one->IsPlaying());
    // A track that fades in starts at -8000, the value used for silence.
    EXPECT_EQ(-8000, Attenuation(one));
    music->Tick(1.0f);
    EXPECT_EQ(-1386, Attenuation(one));  // half-way in

    // The first track had no predecessor, so its fade-out time was not taken; this one's is.
    EXPECT_FLOAT_EQ(5.0f, music->GetFadeOutTime());
    DS8_SoundStream* two = music->PlayTrack("two", 4.0f, 2.0f);
    EXPECT_EQ(two, music->GetCurrentStream());
    EXPECT_EQ(one, music->GetOutgoingStream());
    EXPECT_FLOAT_EQ(1.0f, music->GetFadeOutRemaining());  // 2 s x half faded in
    EXPECT_FLOAT_EQ(4.0f, music->GetFadeInRemaining());
    music->Tick(0.5f);
    // 0.5 s of the 4 s fade-in have passed.
    EXPECT_EQ(-4158, Attenuation(two));  // 1/8 in
    // 0.5 s are left of the full 2 s, so the volume is 1/4. It had been 1/2 when the change began,
    // so the fade goes on from there without a jump.
    EXPECT_EQ(-2772, Attenuation(one));  // 1/4 left
    music->Tick(0.5f);
    // The fade-out's 1 s is used up: the old track is stopped and its slot emptied, while the new
    // one is still fading in.
    EXPECT_EQ(nullptr, music->GetOutgoingStream());
    EXPECT_FALSE(one->IsPlaying());
    EXPECT_TRUE(two->IsPlaying());
}

TEST_F(MusicManagerTest, TheSameTrackAgainRestartsAtFullVolumeAndAZeroFadeCuts) {
    DS8_SoundStream* one = music->PlayTrack("one", 2.0f, 2.0f);
    // Moves the play position off 0, so the check below can tell that the track was restarted.
    device->Advance(0.5);
    EXPECT_EQ(one, music->PlayTrack("one", 2.0f, 2.0f));
    EXPECT_EQ(nullptr, music->GetOutgoingStream());
    EXPECT_EQ(0.0f, music->GetFadeInRemaining());
    EXPECT_EQ(0, Attenuation(one));
    EXPECT_EQ(0.0f, one->GetPlayPosition());

    // A fade-in time of 0 cuts at once: the old track stops although 5 s were given for its
    // fade-out.
    DS8_SoundStream* two = music->PlayTrack("two", 0.0f, 5.0f);
    EXPECT_FALSE(one->IsPlaying());
    EXPECT_EQ(nullptr, music->GetOutgoingStream());
    EXPECT_EQ(0, Attenuation(two));

    EXPECT_EQ(1, music->FadeOutCurrent(0.0f));
    EXPECT_FALSE(two->IsPlaying());
    EXPECT_EQ(0, music->FadeOutCurrent(1.0f)) << "nothing playing";
}

TEST_F(MusicManagerTest, AFadeOutWaitsForTheNextTrackToStart) {
    DS8_SoundStream* one = music->PlayTrack("one", 0.0f, 0.0f);
    // The current track moves to the outgoing slot and keeps playing; the current slot is left
    // empty.
    EXPECT_EQ(1, music->FadeOutCurrent(3.0f));
    EXPECT_EQ(nullptr, music->GetCurrentStream());
    EXPECT_EQ(one, music->GetOutgoingStream());
    music->Tick(10.0f);
    EXPECT_EQ(0, Attenuation(one)) << "no fade-in runs, so nothing fades";
    EXPECT_TRUE(one->IsPlaying());
    // A fade-out time of -1 keeps the 3 s set by FadeOutCurrent, so after 1.5 s the old track is
    // at half volume.
    music->PlayTrack("two", 3.0f, -1.0f);
    music->Tick(1.5f);
    EXPECT_EQ(-1386, Attenuation(one));
    music->Tick(1.5f);
    EXPECT_FALSE(one->IsPlaying());
    EXPECT_EQ(nullptr, music->GetOutgoingStream());
}

TEST_F(MusicManagerTest, APlayListStepsEveryTwoSecondsAndEndsOrLoops) {
    // The first round runs a list to its end, the second sets the flag that makes it loop. Both
    // use the same two tracks.
    for (int loop = 0; loop < 2; ++loop) {
        const char* name = loop ? "Looping" : "Once";
        ASSERT_EQ(1, music->CreatePlayList(name));
        EXPECT_EQ(0, music->CreatePlayList(name));
        music->AddToPlayList(name, "one");
        music->AddToPlayList(name, "two");
        if (loop) music->SetPlayListFlag(name);
        ASSERT_EQ(1, music->StartPlayList(name, 1.0f, 1.0f));
        EXPECT_EQ(music->FindStream("one"), music->GetCurrentStream());
        // One-second tracks are always within the fade-out time of their end.
        music->Tick(1.0f);
        EXPECT_EQ(music->FindStream("one"), music->GetCurrentStream()) << "checked every 2 s only";
        music->Tick(1.0f);
        EXPECT_EQ(music->FindStream("two"), music->GetCurrentStream());
        // The list is on its last track here, so this step either goes back to the first or ends
        // the list.
        music->Tick(2.0f);
        if (loop) {
            EXPECT_EQ(music->FindStream("one"), music->GetCurrentStream());
            EXPECT_STREQ(name, music->GetCurrentPlayListName().Text());
        } else {
            EXPECT_EQ(nullptr, music->GetCurrentStream()) << "the list ended: the music fades out";
            EXPECT_STREQ(name, music->GetCurrentPlayListName().Text());
            // Ending only fades the music out. The next step finds no current track and then drops
            // the list, giving index -1.
            music->Tick(2.0f);
            EXPECT_EQ(-1, music->GetCurrentPlayListIndex()) << "forgotten without a playing track";
        }
        // Clears the lists and the music so that the second round starts without leftovers.
        music->DeleteAllPlayLists();
        music->FadeOutCurrent(0.0f);
    }
}

TEST_F(MusicManagerTest, AnEmptyListFadesOutAndStaysCurrentAndStopRewindsTheList) {
    music->PlayTrack("one", 0.0f, 0.0f);
    music->CreatePlayList("Empty");
    // Starting an empty list succeeds and makes it current, although there is nothing to play.
    EXPECT_EQ(1, music->StartPlayList("Empty", -1.0f, 2.0f));
    EXPECT_EQ(nullptr, music->GetCurrentStream());
    EXPECT_STREQ("Empty", music->GetCurrentPlayListName().Text());
    // An unknown name fails, and the list that was current before is dropped as well.
    EXPECT_EQ(0, music->StartPlayList("Nothing", -1.0f, -1.0f));
    EXPECT_EQ(-1, music->GetCurrentPlayListIndex());
    EXPECT_TRUE(music->GetCurrentPlayListName().IsEmpty());

    music->CreatePlayList("List");
    music->AddToPlayList("List", "one");
    music->AddToPlayList("List", "two");
    music->StartPlayList("List", 0.0f, 0.0f);
    // Starting a list again moves it on to its next track, hence index 1 below.
    music->StartPlayList("List", 0.0f, 0.0f);
    EXPECT_EQ(1, music->FindPlayList("List")->currentTrack);
    EXPECT_EQ(1, music->StopPlayList(0.0f));
    // -1 means no track yet, so a later start begins with the first.
    EXPECT_EQ(-1, music->FindPlayList("List")->currentTrack);
    EXPECT_EQ(nullptr, music->GetCurrentStream());
}

TEST_F(MusicManagerTest, NothingMovesWhileTheWindowIsInactive) {
    DS8_SoundStream* song = music->PlayTrack("long", 2.0f, 2.0f);
    music->CreatePlayList("List");
    music->AddToPlayList("List", "one");
    music->SetCurrentPlayList("List");
    // One second passes on the device, so there are 8000 played samples for a pass to count.
    device->Advance(1.0);
    music->SetApplicationActive(0);
    // Longer than both the 2 s fade and the 2 s step of the list, so either would show if it
    // moved.
    music->Tick(3.0f);
    EXPECT_FLOAT_EQ(2.0f, music->GetFadeInRemaining());
    EXPECT_EQ(0u, song->GetTotalPlayed()) << "not refilled";
    EXPECT_EQ(song, music->GetCurrentStream()) << "the list did not step";
    music->SetApplicationActive(1);
    music->Tick(1.0f);
    EXPECT_FLOAT_EQ(1.0f, music->GetFadeInRemaining());
    // The first active pass catches up on the second that was played before the window became
    // inactive.
    EXPECT_EQ(static_cast<uint32_t>(kMusicRate), song->GetTotalPlayed());
}

TEST_F(MusicManagerTest, ClosingTheCurrentStreamEmptiesItsSlot) {
    DS8_SoundStream* one = music->PlayTrack("one", 1.0f, 1.0f);
    music->PlayTrack("two", 1.0f, 1.0f);
    EXPECT_EQ(1, music->CloseStream(one));
    EXPECT_EQ(nullptr, music->GetOutgoingStream());
    // The closed stream must be gone from its slot, or this pass would work on a stream that no
    // longer exists. The Tick at the end checks the same with every stream closed.
    music->Tick(0.5f);
    music->CloseAllStreams();
    EXPECT_EQ(nullptr, music->GetCurrentStream());
    EXPECT_EQ(0, music->GetStreamCount());
    music->Tick(0.5f);
}

TEST_F(MusicManagerTest, TheSavedBodyHasTheGamesLayout) {
    music->CreatePlayList("Ambient");
    music->SetPlayListFlag("Ambient");
    music->AddToPlayList("Ambient", "a1");
    music->AddToPlayList("Ambient", "a2");
    music->FindPlayList("Ambient")->currentTrack = 0;
    music->CreatePlayList("Battle");
    music->SetCurrentPlayList("Ambient");
    music->FindPlayList("Ambient")->currentTrack = 0;

    MemoryStream stream;
    ASSERT_EQ(1, music->SaveState(stream));
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    ASSERT_EQ(1, stream.Read(bytes.data(), stream.GetSize()));
    // The layout is the number of lists; then for each list its flag, name, current track and
    // number of tracks, followed by the tracks; and last the index of the current list. Numbers
    // are 32-bit little-endian, and each string is preceded by its length, without a closing zero.
    const std::string expected = Le32(2) +                                            //
                                 Le32(1) + Le32(7) + "Ambient" + Le32(0) + Le32(2) +  //
                                 Le32(2) + "a1" + Le32(2) + "a2" +                    //
                                 Le32(0) + Le32(6) + "Battle" + Le32(static_cast<uint32_t>(-1)) +
                                 Le32(0) +  //
                                 Le32(0);
    EXPECT_EQ(expected, bytes);

    // Loading replaces the lists and keeps the stepping off until the load is complete.
    music->DeleteAllPlayLists();
    // A list that is not in the saved data, to show that loading replaces the lists instead of
    // adding to them.
    music->CreatePlayList("Other");
    // The body was read out above, so the same bytes are put back for LoadState.
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, music->LoadState(stream));
    EXPECT_EQ(2, music->GetPlayListCount());
    EXPECT_EQ(0, music->IsPlayListStepping());
    EXPECT_EQ(0, music->GetCurrentPlayListIndex());
    EXPECT_STREQ("a2", music->FindPlayList("Ambient")->tracks[1].Text());
    EXPECT_EQ(-1, music->FindPlayList("Battle")->currentTrack);

    music->AddToPlayList("Ambient", "one");
    // Completes the load: stepping is allowed again and the current list is started from its first
    // track.
    EXPECT_EQ(1, music->OnLoadState());
    EXPECT_EQ(1, music->IsPlayListStepping());
    EXPECT_EQ(0, music->FindPlayList("Ambient")->currentTrack) << "the list starts over";
}

TEST_F(MusicManagerTest, ABrokenSectionKeepsWhatItCanAndReportsIt) {
    music->CreatePlayList("Kept");
    MemoryStream empty;
    EXPECT_EQ(0, music->LoadState(empty));
    EXPECT_EQ(1, music->GetPlayListCount()) << "an unreadable count keeps the lists";
    EXPECT_EQ(0, music->IsPlayListStepping());

    // A forged count of lists and a forged track count: only what arrives is kept.
    MemoryStream forged;
    // Both counts claim 0x7fffffff entries, but the data ends after one list with one track.
    // LoadState has to stop at the end of the data and report 0. "Kept" is gone, because this time
    // the number of lists could be read.
    const std::string body =
        Le32(0x7fffffff) + Le32(0) + Le32(1) + "x" + Le32(0) + Le32(0x7fffffff) + Le32(2) + "t1";
    forged.Write(body.data(), static_cast<int>(body.size()));
    EXPECT_EQ(0, music->LoadState(forged));
    ASSERT_EQ(1, music->GetPlayListCount()) << "the failed list is kept";
    EXPECT_EQ(1, music->FindPlayList("x")->tracks.Count());

    // A name of 0x7fff characters is refused.
    MemoryStream longName;
    // One list, flag 0, then only the name's length.
    const std::string refused = Le32(1) + Le32(0) + Le32(0x7fff);
    longName.Write(refused.data(), static_cast<int>(refused.size()));
    EXPECT_EQ(0, music->LoadState(longName));
}

TEST_F(MusicManagerTest, OnlyTheCreditsListIsDeletedByName) {
    EXPECT_EQ(0, music->DeleteCreditsPlayList());
    music->CreatePlayList("Menu");
    music->CreatePlayList("Credits");
    music->SetCurrentPlayList("Credits");
    EXPECT_EQ(1, music->DeleteCreditsPlayList());
    EXPECT_EQ(1, music->GetPlayListCount());
    // "Credits" was current at index 1. After its removal the index must name a list that exists,
    // here "Menu" at 0.
    EXPECT_EQ(0, music->GetCurrentPlayListIndex());
    EXPECT_STREQ("Menu", music->GetCurrentPlayListName().Text());
}

TEST_F(MusicManagerTest, ShuffleKeepsTheTracksAndTheIndex) {
    music->CreatePlayList("Battle");
    for (const char* track : {"b1", "b2", "b3", "b4", "b5", "b6"}) music->AddToPlayList("Battle", track);
    MusicPlayList* list = music->FindPlayList("Battle");
    list->currentTrack = 3;
    list->Shuffle();
    EXPECT_EQ(3, list->currentTrack);
    std::string seen;
    for (int i = 0; i < list->tracks.Count(); ++i) seen += list->tracks[i].Text();
    // Sorting the characters makes the check independent of the shuffled order; digits sort before
    // letters. The order itself is not checked, since a shuffle may also leave it unchanged.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ("123456bbbbbb", seen);
}

TEST_F(MusicManagerTest, TheWorkerRunsTheTickAndStopsOnRequest) {
    EXPECT_EQ(0, music->StopThread()) << "stopped in SetUp";
    // A fade of 100 s is far too long to finish during the test, so any drop in the remaining time
    // comes from the worker.
    ASSERT_NE(nullptr, music->PlayTrack("long", 100.0f, 1.0f));
    EXPECT_EQ(1, music->StartThread());
    // The worker is already running, so a second start is refused with 0.
    EXPECT_EQ(0, music->StartThread());
    // The worker's passes move the fade on; wait for the first one.
    for (int i = 0; i < 500 && music->GetFadeInRemaining() == 100.0f; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LT(music->GetFadeInRemaining(), 100.0f);
    EXPECT_EQ(1, music->StopThread());
    EXPECT_EQ(0, music->StopThread());
}

TEST(MusicParametersTest, MusicIniValuesAreFloatsAndMissingOnesAreZero) {
    testsupport::TestFileSystem fs;
    fs.Write("DATA/MUSIC/music.ini",
             "[GlobalParameters]\npauseMainMusicVolume=0.25\nfadeTimeBattleEnd = 3\n");
    ASSERT_EQ(1, fs.Mount());
    EXPECT_FLOAT_EQ(0.25f, ReadMusicParameter("pauseMainMusicVolume"));
    // Keys are matched without regard to case.
    EXPECT_FLOAT_EQ(3.0f, ReadMusicParameter("FADETIMEBATTLEEND"));
    EXPECT_FLOAT_EQ(0.0f, ReadMusicParameter("fadeTimeAmbientBegin"));
    fs.Write("DATA/MUSIC/music.ini", "");
    // The value was 0.25 before the file was emptied, so it is read from the file each time and
    // not remembered.
    EXPECT_FLOAT_EQ(0.0f, ReadMusicParameter("pauseMainMusicVolume"));
}

}  // namespace
