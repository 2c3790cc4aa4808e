// The video codec over the FFmpeg back end, on clips each test encodes and puts into its own program folder,
// and the movie's sound stream on the silent sound device with a hand-moved clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/BinkVideoCodec.h"
#include "media/VideoSoundStream.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoMovie.h"
#include "render/PixelFormat.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/VideoClipEncoder.h"

namespace {

// Checks opening, timing, decoding, looping, closing and sound of the codec, then the sound stream
// by itself. EncodeClip makes a three-frame clip, the CodecTest fixture stores and mounts it, and
// each fixture test drives one codec whose time comes from FakeClock. DecodeRed decodes a frame
// into a fresh buffer and hands back one red byte, which is enough to tell the first frame from
// the two after it. Time stands still unless a test moves the clock by hand, so the results do not
// depend on the speed of the machine.
class FakeClock final : public platform::VideoClock {
public:
    double Seconds() const override { return now; }
    double now = 10.0;
};

// Only the first colour has any red, so a high DecodeRed value means frame 1 and a low one means
// frame 2 or 3.
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF};

// AVI records the frame count; NUT leaves it to be found at the end of the stream.
std::string EncodeClip(int audioRate = 0, const char* container = "avi") {
    // Size and frame rate are left at the recipe's defaults; the tests count on 32 x 24 pixels and
    // 25 frames a second.
    testsupport::VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    recipe.videoCodec = "ffv1";
    recipe.container = container;
    if (audioRate) {
        recipe.audioRate = audioRate;
        recipe.audioChannels = 1;
        // Sound as long as the picture: three frames at 25 a second. At 8000 Hz that is 8000 * 3 /
        // 25 = 960 samples, and multiplying first keeps the integer division exact.
        recipe.audioSamples.assign(static_cast<size_t>(audioRate) * 3 / 25, 1000);
    }
    std::string error;
    std::string bytes = testsupport::EncodeVideoClip(recipe, &error);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; after a failure the caller gets the empty string.
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

class CodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.Write("DATA/Video/clip.avi", EncodeClip());
        // Mounting follows the write, and tests that add a clip to play mount again. A failure
        // here is fatal, so the test body does not run without its clip.
        ASSERT_EQ(files.Mount(), 1);
        codec.SetClock(&clock);
    }

    // The red channel of the centre pixel after decoding the current frame as XRGB 8888.
    int DecodeRed(BinkMovie* movie, int32_t loop, int32_t& result) {
        // A new zeroed buffer for each call: a decode that copies nothing returns 0 and cannot
        // show the pixel of an earlier frame.
        std::vector<uint8_t> pixels(32 * 24 * 4, 0);
        result = codec.DecodeFrame(movie, PIXELFORMAT_XRGB_8888, pixels.data(), 32 * 4, 24, loop);
        // Row 12, column 16 is pixel 12 * 32 + 16 = 400, at byte 1600. XRGB 8888 lies in memory as
        // blue, green, red, unused, so red is byte 1602.
        return pixels[(12 * 32 + 16) * 4 + 2];
    }

    // Members are destroyed in reverse order, so the codec goes before the clock it was given a
    // pointer to, and before the files.
    testsupport::TestFileSystem files;
    FakeClock clock;
    BinkVideoCodec codec;
};

TEST_F(CodecTest, OpensThroughTheFileSystemAndStopsAtTheLastFrame) {
    // The file was written as DATA/Video/clip.avi; the other slashes and the other letter case
    // must still find it.
    BinkMovie* movie = codec.Open("data\\VIDEO\\Clip.avi");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetWidth(), 32u);
    EXPECT_EQ(movie->GetHeight(), 24u);
    EXPECT_EQ(movie->GetFrames(), 3u);
    // Frame numbers start at 1, and the number names the frame that the next DecodeFrame will
    // deliver.
    EXPECT_EQ(movie->GetFrameNum(), 1u);
    EXPECT_EQ(codec.GetOpenCount(), 1);

    EXPECT_EQ(codec.Wait(movie), 0) << "the first frame is due at once";
    int32_t result = 0;
    EXPECT_GT(DecodeRed(movie, 0, result), 240);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(movie->GetFrameNum(), 2u);
    EXPECT_NE(codec.Wait(movie), 0) << "frame 2 is due a 25th of a second later";
    // One frame at 25 a second lasts 0.04 seconds, so this step makes frame 2 due.
    clock.now += 0.04;
    EXPECT_EQ(codec.Wait(movie), 0);

    EXPECT_LT(DecodeRed(movie, 0, result), 16);
    EXPECT_EQ(result, 1);
    // The clock has not moved since frame 2, yet frame 3 is decoded: DecodeFrame does not wait for
    // the due time, that is left to callers of Wait.
    DecodeRed(movie, 0, result);
    EXPECT_EQ(result, 0) << "the last frame of a movie that does not loop";
    EXPECT_EQ(movie->GetFrameNum(), 3u) << "the last frame stays current";

    EXPECT_EQ(codec.Close(movie), 1);
    EXPECT_EQ(codec.GetOpenCount(), 0);
}

TEST_F(CodecTest, AMovieWithoutAFrameCountEndsAllTheSame) {
    files.Write("DATA/Video/uncounted.nut", EncodeClip(0, "nut"));
    ASSERT_EQ(files.Mount(), 1);
    BinkMovie* movie = codec.Open("DATA\\Video\\uncounted.nut");
    ASSERT_NE(movie, nullptr);
    int32_t result = 1;
    int decodes = 0;
    // The limit of 10 keeps the test from hanging if the end is not recognised. Three frames plus
    // one further call that finds the end give the 4 allowed below.
    while (result && decodes < 10) {
        DecodeRed(movie, 0, result);
        ++decodes;
    }
    EXPECT_EQ(result, 0);
    EXPECT_LE(decodes, 4) << "the end of the stream settles the count";
    EXPECT_EQ(movie->GetFrames(), 3u);
}

TEST_F(CodecTest, ALoopingMovieWrapsToItsFirstFrame) {
    BinkMovie* movie = codec.Open("DATA\\Video\\clip.avi");
    ASSERT_NE(movie, nullptr);
    int32_t result = 0;
    // The current frame goes 1, 2, 3 and back to 1. With the loop flag set the result stays 1 even
    // for the last frame.
    for (int i = 0; i < 3; ++i) DecodeRed(movie, 1, result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(movie->GetFrameNum(), 1u);
    EXPECT_GT(DecodeRed(movie, 1, result), 240) << "the first frame again";
    // The decode above moved on to frame 2, so GoToStart has a step to undo.
    EXPECT_EQ(codec.GoToStart(movie), 1);
    EXPECT_EQ(movie->GetFrameNum(), 1u);
}

TEST_F(CodecTest, AFormatWithoutMappingCopiesNothing) {
    BinkMovie* movie = codec.Open("DATA\\Video\\clip.avi");
    ASSERT_NE(movie, nullptr);
    for (int32_t format : {int32_t{PIXELFORMAT_ARGB_1555}, int32_t{PIXELFORMAT_XRGB_4444},
                           int32_t{PIXELFORMAT_DXT1}, int32_t{PIXELFORMAT_Z16}, int32_t{99}}) {
        // The filler 0x5A makes even a single written byte show up in the comparison.
        std::vector<uint8_t> pixels(32 * 24 * 4, 0x5A);
        // The loop flag is 1, so the 0 returned here cannot be mistaken for the end of the movie.
        EXPECT_EQ(codec.DecodeFrame(movie, format, pixels.data(), 32 * 4, 24, 1), 0) << format;
        EXPECT_EQ(pixels, std::vector<uint8_t>(32 * 24 * 4, 0x5A)) << format;
    }
}

TEST_F(CodecTest, FailuresAreLoggedWithTheFileName) {
    testsupport::LogCapture log;
    EXPECT_EQ(codec.Open("DATA\\Video\\missing.bik"), nullptr);
    files.Write("DATA/Video/broken.bik", std::string(4096, 'x'));
    EXPECT_EQ(codec.Open("DATA\\Video\\broken.bik"), nullptr);
    EXPECT_EQ(codec.Open("DATA\\Video\\"), nullptr) << "an empty movie name leaves the folder alone";
    EXPECT_NE(log.Text().find("DATA\\Video\\missing.bik"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("DATA\\Video\\broken.bik"), std::string::npos) << log.Text();
    EXPECT_EQ(codec.GetOpenCount(), 0);

    // An address the codec never handed out. Close has to look it up among its own movies and must
    // not read through it first.
    int32_t stranger = 0;
    EXPECT_EQ(codec.Close(reinterpret_cast<BinkMovie*>(&stranger)), 0);
    EXPECT_EQ(codec.Close(nullptr), 0);
}

TEST_F(CodecTest, AMovieCutShortPlaysWhatItHasWithoutALogLine) {
    testsupport::VideoClipRecipe recipe;
    recipe.videoCodec = "ffv1";
    // Sixty greys from black upwards; the brightest is 59 * 4 = 236 in each channel, so no channel
    // carries into the next.
    for (uint32_t i = 0; i < 60; ++i) recipe.frameColours.push_back(0x040404u * i);
    std::string clip = testsupport::EncodeVideoClip(recipe);
    clip.resize(clip.size() * 3 / 4);
    files.Write("DATA/Video/cut.avi", clip);
    ASSERT_EQ(files.Mount(), 1);
    BinkMovie* movie = codec.Open("DATA\\Video\\cut.avi");
    ASSERT_NE(movie, nullptr);
    // Capturing starts after Open, so only what decoding logs is counted.
    testsupport::LogCapture log;
    int32_t result = 1;
    // A hundred decodes are more than the 60 frames encoded, so playing must run into the cut end
    // and go round.
    for (int decodes = 0; decodes < 100; ++decodes)
        DecodeRed(movie, 1, result);  // looping: the end comes round
    EXPECT_EQ("", log.Text());
}

// The codec is ready only once a sound device is set; decoding itself does not ask.
TEST_F(CodecTest, SoundSystemIsSetOnceAndMakesTheCodecReady) {
    EXPECT_FALSE(codec.IsReady());
    testsupport::LogCapture log;
    EXPECT_EQ(codec.InitSoundSystem(nullptr), 0);
    EXPECT_NE(log.Text().find("BinkVideoCodec: canntot init sound system"), std::string::npos);
    EXPECT_FALSE(codec.IsReady()) << "no sound device";
    BinkMovie* movie = codec.Open("DATA\\Video\\clip.avi");
    ASSERT_NE(movie, nullptr);
    int32_t result = 0;
    EXPECT_GT(DecodeRed(movie, 0, result), 240);

    auto device = platform::NullSoundDevice::CreateWithManualClock();
    EXPECT_EQ(codec.InitSoundSystem(device.get()), 1);
    EXPECT_TRUE(codec.IsReady());
    EXPECT_EQ(codec.InitSoundSystem(device.get()), 0) << "set before";
    // Closes the movie still open and gives up the sound device too, which is why the codec is no
    // longer ready afterwards.
    EXPECT_EQ(codec.CloseAll(), 1);
    EXPECT_EQ(codec.GetOpenCount(), 0);
    EXPECT_FALSE(codec.IsReady());
    EXPECT_EQ(codec.CloseAll(), 0);
}

TEST_F(CodecTest, TheMovieSoundReachesTheDevice) {
    files.Write("DATA/Video/talk.avi", EncodeClip(8000));
    ASSERT_EQ(files.Mount(), 1);
    auto device = platform::NullSoundDevice::CreateWithManualClock();
    ASSERT_EQ(codec.InitSoundSystem(device.get()), 1);
    BinkMovie* movie = codec.Open("DATA\\Video\\talk.avi");
    ASSERT_NE(movie, nullptr);
    int32_t result = 1;
    for (int i = 0; i < 3 && result; ++i) DecodeRed(movie, 0, result);
    EXPECT_EQ(result, 0);
    codec.Wait(movie);
    ASSERT_NE(movie->GetSound(), nullptr);
    platform::SoundBuffer* buffer = movie->GetSound()->GetBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Format().samplesPerSecond, 8000u);
    uint32_t status = 0;
    buffer->GetStatus(&status);
    EXPECT_NE(status & platform::kSoundStatusPlaying, 0u);
    platform::SoundLockRegions regions;
    // Four bytes from offset 0 are two 16-bit samples. They cannot wrap round the end, so the
    // first region holds both.
    ASSERT_EQ(buffer->Lock(0, 4, &regions), platform::SoundResult::Ok);
    int16_t first[2];
    std::memcpy(first, regions.first, 4);
    buffer->Unlock(regions);
    EXPECT_EQ(first[0], 1000);
    EXPECT_EQ(first[1], 1000);
    EXPECT_EQ(codec.Close(movie), 1);
}

// The stream on its own: samples go in just ahead of the cursor, what was played becomes silence, and a
// movie that falls behind continues where it is safe to write.
TEST(VideoSoundStream, FollowsThePlayCursor) {
    auto device = platform::NullSoundDevice::CreateWithManualClock();
    VideoSoundStream stream(device.get());
    // At 1000 Hz mono one sample lasts a millisecond and takes 2 bytes, which makes the offsets
    // below easy to follow.
    ASSERT_TRUE(stream.Begin(1000, 1));
    platform::SoundBuffer* buffer = stream.GetBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Size(), 2000u) << "one second of 16-bit mono";

    auto read = [&](uint32_t offset, uint32_t bytes) {
        platform::SoundLockRegions regions;
        EXPECT_EQ(buffer->Lock(offset, bytes, &regions), platform::SoundResult::Ok);
        std::vector<int16_t> samples(bytes / 2);
        // A range that runs past the end of the ring comes back as two regions, joined here in
        // playing order.
        std::memcpy(samples.data(), regions.first, regions.firstBytes);
        if (regions.second)
            std::memcpy(reinterpret_cast<uint8_t*>(samples.data()) + regions.firstBytes, regions.second,
                        regions.secondBytes);
        buffer->Unlock(regions);
        return samples;
    };
    auto playing = [&] {
        uint32_t status = 0;
        buffer->GetStatus(&status);
        return (status & platform::kSoundStatusPlaying) != 0;
    };

    EXPECT_FALSE(playing()) << "nothing to play yet";
    std::vector<int16_t> first(300, 7);
    // Write counts samples while GetBytesAhead counts bytes: 300 samples give 600.
    stream.Write(first.data(), 300);
    EXPECT_TRUE(playing());
    EXPECT_EQ(stream.GetBytesAhead(), 600u);
    EXPECT_EQ(read(0, 4), std::vector<int16_t>({7, 7}));

    device->Advance(0.2);  // 200 samples played
    stream.Service();
    // The cursor stands at byte 400, and 600 - 400 leaves 200 still to play.
    EXPECT_EQ(stream.GetBytesAhead(), 200u);
    EXPECT_EQ(read(0, 400), std::vector<int16_t>(200, 0)) << "played samples are cleared";

    device->Advance(0.5);  // past the last sample
    stream.Service();
    // The cursor is now at byte 1400 and the sound ended at byte 600. The range covers the last
    // 100 samples played and the unwritten part behind them.
    EXPECT_EQ(read(400, 1000), std::vector<int16_t>(500, 0)) << "the cursor found silence, not old sound";
    // Measured and not fixed, since it depends on how far the device's write cursor runs ahead of
    // its play cursor.
    const uint32_t gap = stream.GetBytesAhead();
    EXPECT_LT(gap, 200u) << "writing goes on from the write cursor";

    // More than the ring holds waits in the queue.
    std::vector<int16_t> burst(1500, 9);
    stream.Write(burst.data(), 1500);
    // The ring has 2000 bytes and a block 2. Filled completely, the write position would meet the
    // play cursor and look the same as an empty ring.
    EXPECT_EQ(stream.GetBytesAhead(), 1998u) << "one block stays free";
    // The gap was already counted as ahead, so the ring took only 1998 - gap of the burst's 3000
    // bytes.
    EXPECT_EQ(stream.GetQueuedBytes(), 3000u - (1998u - gap));
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(read((play + gap) % 2000, 2), std::vector<int16_t>({9}));
    stream.End();
    EXPECT_EQ(stream.GetBuffer(), nullptr);
}

}  // namespace
