// The stream's ring arithmetic on the null device, whose play cursor the test moves frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "media/DS8_SoundStream.h"
#include "media/SoundManager.h"
#include "media/SoundTrace.h"
#include "platform/sound/NullSoundDevice.h"
#include "support/LogCapture.h"
#include "support/OggEncoder.h"
#include "support/TestFileSystem.h"
#include "tests/media/FaultySoundDevice.h"
#include "tests/media/SoundFixtures.h"

using namespace soundtest;
using platform::SoundResult;

namespace {

// Rates whose frames are exact binary fractions of a second, so the manual clock lands on whole frames.
constexpr uint32_t kStreamRate = 1024;

// Holds a stream over a null device and a source in memory, so that a test can compare the ring
// byte by byte. Make builds buffer, stream and source and leaves the ring prefilled; a test then
// calls Play, moves the cursor with Advance and calls UpdateBuffer, which does the refilling. Ring
// and Attenuation read the result back from the device buffer and not from the stream's own
// records. Streams with armed device faults and the trace lines are tested further down without
// this fixture.
class StreamTest : public testing::Test {
protected:
    void SetUp() override { m_device = platform::NullSoundDevice::CreateWithManualClock(); }

    // A stream of lengthFrames frames over a memory source.
    DS8_SoundStream* Make(uint32_t lengthFrames, const std::string& pcm, int32_t channels, int32_t bits) {
        // Made with a bare new because SetSource hands it to the stream. The pointer kept here is
        // only good while that stream lives.
        m_source = new MemorySource(pcm, channels, kStreamRate, bits);
        platform::SoundBufferDesc desc;
        desc.flags = platform::kSoundCtrlVolume;
        desc.format = platform::MakeSoundFormat(static_cast<uint16_t>(channels), kStreamRate,
                                                static_cast<uint16_t>(bits));
        // The stream counts in frames and the device in bytes: 10 frames of 16-bit mono are 20
        // bytes, 30 frames of 8-bit mono are 30.
        desc.bytes = lengthFrames * desc.format.blockAlign;
        std::unique_ptr<platform::SoundBuffer> buffer;
        EXPECT_EQ(SoundResult::Ok, m_device->CreateBuffer(desc, &buffer));
        // A second Make in the same test destroys the first stream, so a pointer from the earlier
        // call must not be used again.
        m_stream.reset(new DS8_SoundStream(std::move(buffer), lengthFrames));
        // SetSource also does the prefill; the tests find source data in the ring before they call
        // Play.
        EXPECT_TRUE(m_stream->SetSource(m_source));
        return m_stream.get();
    }

    void Advance(uint32_t frames) { m_device->Advance(static_cast<double>(frames) / kStreamRate); }

    // The ring's bytes as they stand.
    std::string Ring() {
        platform::SoundLockRegions regions;
        // The lock starts at offset 0 and spans the whole buffer, so the first region is the
        // entire ring and the second is not needed.
        EXPECT_EQ(SoundResult::Ok,
                  m_stream->GetBuffer()->Lock(0, 0, &regions, platform::kSoundLockEntireBuffer));
        std::string bytes(static_cast<const char*>(regions.first), regions.firstBytes);
        // Tells Unlock that no bytes were written, as this was only a look at the ring.
        regions.firstBytes = 0;
        m_stream->GetBuffer()->Unlock(regions);
        return bytes;
    }

    int32_t Attenuation() {
        // Starts at 1, which no case expects, so a GetVolume that sets nothing fails the
        // comparison.
        int32_t volume = 1;
        m_stream->GetBuffer()->GetVolume(&volume);
        return volume;
    }

    // Declared before the stream so that it is destroyed after it; the stream's buffer came from
    // this device.
    std::unique_ptr<platform::NullSoundDevice> m_device;
    std::unique_ptr<DS8_SoundStream> m_stream;
    MemorySource* m_source = nullptr;  // owned by the stream
};

TEST_F(StreamTest, RefillThresholdIsAThirdOfTheBufferButAtMost10000Frames) {
    const struct {
        uint32_t length;
        // The division drops the remainder before the cap applies: 29999 / 3 gives 9999, 30002 / 3
        // gives 10000, and 132300 / 3 = 44100 is cut to 10000. A ring of 2 frames gets 0.
        uint32_t threshold;
    } cases[] = {{132300, 10000}, {30000, 10000}, {30002, 10000}, {29999, 9999}, {300, 100}, {2, 0}};
    for (const auto& c : cases) {
        // The threshold comes from the length alone, so no buffer is needed here.
        DS8_SoundStream stream(nullptr, c.length);
        EXPECT_EQ(c.threshold, stream.GetRefillThreshold()) << c.length;
    }
}

TEST_F(StreamTest, RefillsThePlayedPartOnlyPastTheThresholdAndWrapsInTwoRegions) {
    const std::string pcm = Ramp(100);
    DS8_SoundStream* stream = Make(30, pcm, 1, 8);
    EXPECT_EQ(pcm.substr(0, 30), Ring());
    // The prefill took 30 frames in a ring of 30, so the fill position has wrapped to the start.
    EXPECT_EQ(0u, stream->GetNextBufferFillPos());
    ASSERT_TRUE(stream->Play());

    Advance(9);  // below the threshold of 10: nothing happens
    EXPECT_TRUE(stream->UpdateBuffer());
    // The 9 frames are not lost: neither the total nor the last position moved, so the next update
    // counts all 25 from frame 0.
    EXPECT_EQ(0u, stream->GetTotalPlayed());
    EXPECT_EQ(pcm.substr(0, 30), Ring());

    Advance(16);  // cursor 25: frames 0..24 are refilled with source bytes 30..54
    EXPECT_TRUE(stream->UpdateBuffer());
    EXPECT_EQ(25u, stream->GetTotalPlayed());
    EXPECT_EQ(25u, stream->GetLastPlayPos());
    EXPECT_EQ(25u, stream->GetNextBufferFillPos());
    EXPECT_EQ(pcm.substr(30, 25) + pcm.substr(25, 5), Ring());

    Advance(15);  // cursor wraps to 10: 25..29 and 0..9 take source bytes 55..69
    EXPECT_TRUE(stream->UpdateBuffer());
    EXPECT_EQ(40u, stream->GetTotalPlayed());
    // 25 + 15 = 40, less the 30 frames of the ring, is 10. The 15 new frames are counted across
    // the wrap.
    EXPECT_EQ(10u, stream->GetLastPlayPos());
    EXPECT_EQ(10u, stream->GetNextBufferFillPos());
    // In ring order: frames 0..9 hold the newest bytes 60..69, frames 10..24 still hold 40..54
    // from the refill before, and frames 25..29 hold 55..59.
    EXPECT_EQ(pcm.substr(60, 10) + pcm.substr(40, 15) + pcm.substr(55, 5), Ring());
    EXPECT_FLOAT_EQ(50.0f / kStreamRate, stream->GetPlayPosition());
}

TEST_F(StreamTest, ShortReadsArePaddedWithTheSilenceOfTheSampleWidth) {
    // 16-bit: 6 frames of source in a 10-frame ring; the prefill pads with 0.
    DS8_SoundStream* wide = Make(10, Ramp(12), 1, 16);
    // 12 bytes of source and 8 of padding make the 20 bytes of the ring.
    EXPECT_EQ(Ramp(12) + std::string(8, '\0'), Ring());
    // The padding is not counted, so the position stands behind the last real frame.
    EXPECT_EQ(6u, wide->GetNextBufferFillPos());

    // 8-bit: 12 frames in a 10-frame ring; the first refill gets the last 2 and pads with 0x80.
    DS8_SoundStream* narrow = Make(10, Ramp(12), 1, 8);
    ASSERT_TRUE(narrow->Play());
    // 5 frames are past this ring's threshold of 10 / 3 = 3, so the update does refill.
    Advance(5);
    EXPECT_TRUE(narrow->UpdateBuffer());
    // 8-bit samples are unsigned with their middle at 0x80, so zero bytes would not be silence.
    // Frames 0..4 take the last 2 source bytes and 3 of padding; frames 5..9 are still the
    // prefill.
    EXPECT_EQ(Ramp(12).substr(10) + std::string(3, '\x80') + Ramp(12).substr(5, 5), Ring());
    // Silence does not move the fill position: only the 2 real frames did.
    EXPECT_EQ(2u, narrow->GetNextBufferFillPos());
}

TEST_F(StreamTest, ASourceShorterThanTheRingStopsItselfOncePlayedThrough) {
    const std::string pcm = Ramp(24);  // 12 frames of 16-bit mono in a 30-frame ring
    DS8_SoundStream* stream = Make(30, pcm, 1, 16);
    EXPECT_EQ(pcm + std::string(36, '\0'), Ring());
    EXPECT_EQ(12u, stream->GetNextBufferFillPos());
    ASSERT_TRUE(stream->Play());

    Advance(12);  // exactly the source's frames played: not yet past them
    // 12 frames are over the threshold of 10, so this update does run and finds the source at its
    // end. The stream stops only when the total played is greater than the source's 12 frames.
    EXPECT_TRUE(stream->UpdateBuffer());
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(12u, stream->GetNextBufferFillPos());

    // Another 10 frames just reach the threshold again. The total becomes 22, more than 12, and
    // the update stops the stream.
    Advance(10);
    EXPECT_TRUE(stream->UpdateBuffer());
    EXPECT_FALSE(stream->IsPlaying());
    // Stopped means rewound and prefilled, ready to start again.
    EXPECT_EQ(0u, stream->GetTotalPlayed());
    EXPECT_EQ(0u, stream->GetLastPlayPos());
    EXPECT_EQ(12u, stream->GetNextBufferFillPos());
    // The played frames had been overwritten with silence, so finding the source here again shows
    // that it was rewound and read anew.
    EXPECT_EQ(pcm + std::string(36, '\0'), Ring());
    EXPECT_EQ(0.0f, stream->GetPlayPosition());
    uint32_t status = 0;
    // Asks the device buffer as well, since IsPlaying gives only the stream's own view.
    stream->GetBuffer()->GetStatus(&status);
    EXPECT_EQ(0u, status & platform::kSoundStatusPlaying);
}

TEST_F(StreamTest, PlayPauseAndStopFollowTheirRules) {
    DS8_SoundStream* stream = Make(30, Ramp(200), 1, 8);
    EXPECT_FALSE(stream->Pause()) << "a stopped stream cannot pause";
    EXPECT_TRUE(stream->Play());
    Advance(7);
    EXPECT_TRUE(stream->Play()) << "playing already";
    uint32_t cursor = 0;
    stream->GetBuffer()->GetCurrentPosition(&cursor, nullptr);
    // With 8-bit mono a byte is a frame, so the cursor's byte offset can be compared with the
    // frames advanced.
    EXPECT_EQ(7u, cursor) << "a second Play does not restart";

    EXPECT_TRUE(stream->Pause());
    EXPECT_TRUE(stream->IsPaused());
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FALSE(stream->Pause()) << "paused already";
    // Time passes for the device, but a paused buffer keeps its cursor; the check for 7 after
    // resuming depends on it.
    Advance(5);
    EXPECT_TRUE(stream->UpdateBuffer());  // a paused stream is left alone
    EXPECT_EQ(0u, stream->GetTotalPlayed());
    EXPECT_TRUE(stream->Play());
    EXPECT_FALSE(stream->IsPaused());
    stream->GetBuffer()->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(7u, cursor) << "resumed where it paused";

    // The cursor goes from 7 to 27, past the threshold, so the update replaces ring data. Without
    // that, the last check could not tell whether Stop prefills again.
    Advance(20);
    stream->UpdateBuffer();
    EXPECT_TRUE(stream->Stop());
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(0.0f, stream->GetPlayPosition());
    EXPECT_EQ(Ramp(200).substr(0, 30), Ring());
}

TEST_F(StreamTest, VolumeBecomesANaturalLogAttenuationAndTheDeviceRangeIsKept) {
    DS8_SoundStream* stream = Make(30, Ramp(60), 1, 8);
    const struct {
        float volume, master;
        bool accepted;
        int32_t attenuation;
    } cases[] = {
        {1.0f, 1.0f, true, 0},        {0.5f, 1.0f, true, -1386}, {1.0f, 0.5f, true, -1386},
        {0.0f, 1.0f, true, -8000},    {0.5f, 0.0f, true, -8000}, {-1.0f, 1.0f, true, -8000},
        {0.005f, 1.0f, false, -8000},  // -10596 is below the device's range: refused, the last one stays
        {0.011f, 1.0f, true, -9019},   // no floor at 0.01 for streams
    };
    // All cases share one stream and their order matters: the refused one expects the -8000 that
    // the case before it left behind.
    for (const auto& c : cases) {
        EXPECT_EQ(c.accepted, stream->SetVolume(c.volume, c.master)) << c.volume << " x " << c.master;
        EXPECT_EQ(c.attenuation, Attenuation()) << c.volume << " x " << c.master;
        // The stream keeps the volume asked for, without the master and even when the device
        // refused it.
        EXPECT_EQ(c.volume, stream->GetVolume());
    }
}

TEST_F(StreamTest, LengthOfAnOggTrackOpenedThroughTheFileSystem) {
    testsupport::TestFileSystem fs;
    fs.Write("DATA/MUSIC/second.ogg",
             testsupport::EncodeOggVorbis(2, 44100, testsupport::ToneSamples(2, 44100, 1.0, 441.0)));
    fs.Write("DATA/MUSIC/broken.ogg", Ramp(3000));
    ASSERT_EQ(1, fs.Mount());

    std::unique_ptr<DS8_SoundStream> stream(
        LoadOggFile(*m_device, 3.0f, "DATA\\MUSIC\\second.OGG", "second", 1));
    ASSERT_TRUE(stream);
    EXPECT_FLOAT_EQ(1.0f, stream->GetLength());
    // The ring is sized in seconds, here 3 * 44100 frames, whatever the length of the track;
    // GetLength above gives the track's own second.
    EXPECT_EQ(132300u, stream->GetBufferLength());
    EXPECT_EQ(10000u, stream->GetRefillThreshold());
    // A frame of 16-bit stereo takes 4 bytes.
    EXPECT_EQ(132300u * 4, stream->GetBuffer()->Size());
    // The whole second is in the ring, then silence.
    EXPECT_EQ(44100u, stream->GetNextBufferFillPos());

    testsupport::LogCapture quiet;
    // The last argument decides whether a failure is logged: 0 keeps the same two failures silent
    // that 1 reports further down.
    EXPECT_EQ(nullptr, LoadOggFile(*m_device, 3.0f, "DATA\\MUSIC\\none.OGG", "none", 0));
    EXPECT_EQ(nullptr, LoadOggFile(*m_device, 3.0f, "DATA\\MUSIC\\broken.OGG", "broken", 0));
    EXPECT_TRUE(quiet.Lines().empty());

    testsupport::LogCapture log;
    EXPECT_EQ(nullptr, LoadOggFile(*m_device, 3.0f, "DATA\\MUSIC\\none.OGG", "none", 1));
    EXPECT_EQ(nullptr, LoadOggFile(*m_device, 3.0f, "DATA\\MUSIC\\broken.OGG", "broken", 1));
    EXPECT_NE(std::string::npos,
              log.Text().find("LoadOggFile: Search complete: file 'none.ogg' is not found.\n"));
    EXPECT_NE(std::string::npos,
              log.Text().find("LoadOggFile: cannot init OGG stream from: DATA\\MUSIC\\broken.OGG\n"));
}

TEST(StreamFaultTest, AFailedLockIsRestoredAndTriedOnceMore) {
    FaultySoundDevice device;
    platform::SoundBufferDesc desc;
    desc.flags = platform::kSoundCtrlVolume;
    desc.format = platform::MakeSoundFormat(1, kStreamRate, 8);
    desc.bytes = 30;
    std::unique_ptr<platform::SoundBuffer> buffer;
    ASSERT_EQ(SoundResult::Ok, device.CreateBuffer(desc, &buffer));
    DS8_SoundStream stream(std::move(buffer), 30);
    ASSERT_TRUE(stream.SetSource(new MemorySource(Ramp(200), 1, kStreamRate, 8)));
    ASSERT_TRUE(stream.Play());

    testsupport::LogCapture log;
    // Armed only now, because the prefill in SetSource locks the buffer too and would have used up
    // the fault.
    device.faults.failedLocks = 1;
    device.Advance(20.0 / kStreamRate);
    EXPECT_TRUE(stream.UpdateBuffer());
    EXPECT_EQ(20u, stream.GetTotalPlayed());
    // The single failure hits the first lock; after one Restore the second attempt succeeds and
    // the 20 frames are refilled.
    EXPECT_EQ(1, device.faults.restores);
    EXPECT_NE(std::string::npos, log.Text().find("::UpdateBuffer: lock failed hr = 0x6, params: play_pos 20, "
                                                 "write_pos 20, lock_offset 0, lock_size 20\n"));
    EXPECT_NE(std::string::npos, log.Text().find("::UpdateBuffer: status after Restore(): 0x5, hr = 0\n"));

    // Two failures cover the first lock and its only retry, so this update has to give up.
    device.faults.failedLocks = 2;
    device.Advance(20.0 / kStreamRate);
    EXPECT_FALSE(stream.UpdateBuffer());
    EXPECT_EQ(20u, stream.GetTotalPlayed()) << "nothing was refilled";
    EXPECT_NE(std::string::npos,
              log.Text().find("::UpdateBuffer: ERROR while Lock and Restore buffer, hr = 0x6\n"));
}

TEST(StreamTraceTest, TracesAreWrittenOnlyWhileAsked) {
    testsupport::LogCapture log;
    { DS8_SoundStream quiet(nullptr, 30); }
    EXPECT_TRUE(log.Lines().empty());
    SoundTrace::Set(true);
    { DS8_SoundStream traced(nullptr, 30); }
    // Switched off before the assertions: the switch is shared, and an ASSERT that left the test
    // early would keep tracing on for later tests.
    SoundTrace::Set(false);
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].find("]::Constructor(), is_play = 0, is_pause = 0\n"));
    EXPECT_NE(std::string::npos, log.Lines()[1].find("]::Destructor(), is_play = 0, is_pause = 0\n"));
}

}  // namespace
