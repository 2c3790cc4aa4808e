// The video layer over FFmpeg and its null twin, on clips each test encodes for itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoAudioSink.h"
#include "platform/video/VideoBackend.h"
#include "platform/video/VideoReader.h"
#include "support/TempDir.h"
#include "support/VideoClipEncoder.h"

using platform::VideoMovie;
using platform::VideoPixelFormat;
using testsupport::EncodeVideoClip;
using testsupport::VideoClipRecipe;

namespace {

// Time moves only when a test changes `now`, so due times can be checked to a tenth of a
// millisecond without sleeping. Starting at 100 instead of 0 exposes code that takes the clock's
// value for the time since opening.
class FakeClock final : public platform::VideoClock {
public:
    double Seconds() const override { return now; }
    double now = 100.0;
};

// Keeps the PCM it is given and counts the calls to Begin and End, so a test can check both the
// sound and the pairing of the two calls.
class RecordingSink final : public platform::VideoAudioSink {
public:
    bool Begin(int sampleRate, int channelCount) override {
        // The call is counted and its format kept even when the sink is about to refuse. Write
        // needs the channel count to work out how much data it was handed.
        ++begins;
        rate = sampleRate;
        channels = channelCount;
        return accept;
    }
    void Write(const int16_t* data, int frames) override {
        // A frame holds one sample for each channel, so 10 stereo frames are 20 values. The cast
        // widens before multiplying, which keeps the product from overflowing an int.
        samples.insert(samples.end(), data, data + static_cast<ptrdiff_t>(frames) * channels);
    }
    void End() override { ++ends; }

    // What Begin answers. It has to be set before the movie is opened, because Begin is called
    // during the open.
    bool accept = true;
    int begins = 0;
    int ends = 0;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

std::string Encode(const VideoClipRecipe& recipe) {
    std::string error;
    std::string bytes = EncodeVideoClip(recipe, &error);
    // A failed encode is reported here but still returns the empty string; the caller goes on with
    // it, so callers check what they open from it.
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// The backend is local and is destroyed on return, so every movie made here has to outlive the
// backend that opened it. A sink or clock in the options is held by pointer and must outlive the
// movie, which is why the tests declare them first.
std::unique_ptr<VideoMovie> OpenBytes(std::string bytes, const platform::VideoOpenOptions& options = {},
                                      std::string* error = nullptr) {
    auto backend = platform::CreateFfmpegVideoBackend();
    std::string message;
    auto movie =
        backend->Open(std::make_unique<platform::VideoMemoryReader>(std::move(bytes)), options, message);
    if (error) *error = message;
    return movie;
}

struct Rgb {
    int r, g, b;
};

// Splits 0xRRGGBB into 8-bit channels: 0xC86432 gives 200, 100, 50.
Rgb Channels(uint32_t colour) {
    return {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
            static_cast<int>(colour & 0xFF)};
}

// Where each channel sits in a pixel of a layout; the alpha or X bits must always read as all ones here.
struct Layout {
    VideoPixelFormat format;
    int bytes;
    // Shifts count from the lowest bit of the pixel once its bytes are joined low byte first. An
    // aBits of 0 marks a layout without alpha or X bits, and the opacity check is then skipped.
    int rShift, rBits, gShift, gBits, bShift, bBits, aShift, aBits;
};

// Because the low byte comes first, RGB888 holds blue in byte 0 and red in byte 2.
const Layout kLayouts[] = {
    {VideoPixelFormat::XRGB8888, 4, 16, 8, 8, 8, 0, 8, 24, 8},
    {VideoPixelFormat::ARGB8888, 4, 16, 8, 8, 8, 0, 8, 24, 8},
    {VideoPixelFormat::RGB888, 3, 16, 8, 8, 8, 0, 8, 0, 0},
    {VideoPixelFormat::RGB565, 2, 11, 5, 5, 6, 0, 5, 0, 0},
    {VideoPixelFormat::XRGB1555, 2, 10, 5, 5, 5, 0, 5, 15, 1},
    {VideoPixelFormat::ARGB4444, 2, 8, 4, 4, 4, 0, 4, 12, 4},
};

const Layout& LayoutOf(VideoPixelFormat format) {
    for (const Layout& layout : kLayouts)
        if (layout.format == format) return layout;
    // A format absent from the table is a mistake in the tests, and there is no layout to return
    // for it.
    std::abort();
}

// Checks one pixel against a colour, each channel within half a step of its precision (plus `slack` in 8-bit
// units for lossy codecs).
void ExpectPixel(const uint8_t* pixel, const Layout& layout, Rgb expected, int slack,
                 const std::string& where) {
    uint32_t word = 0;
    // Joining single bytes handles 3-byte pixels and odd addresses, and reads nothing beyond the
    // pixel.
    for (int i = 0; i < layout.bytes; ++i) word |= static_cast<uint32_t>(pixel[i]) << (8 * i);
    auto channel = [&](int shift, int bits) { return static_cast<int>(word >> shift & ((1u << bits) - 1)); };
    auto check = [&](const char* name, int shift, int bits, int want) {
        const int top = (1 << bits) - 1;
        const int got = channel(shift, bits) * 255 / top;
        // For a 5-bit channel the step is 255 / 31 = 8, so the allowance is 4 + 1 = 5: a wanted
        // 200 stored as 24 reads back as 197 and passes. For 8 bits the allowance is 1.
        EXPECT_NEAR(got, want, 255 / top / 2 + 1 + slack) << name << " at " << where;
    };
    check("red", layout.rShift, layout.rBits, expected.r);
    check("green", layout.gShift, layout.gBits, expected.g);
    check("blue", layout.bShift, layout.bBits, expected.b);
    if (layout.aBits) {
        // Compared exactly, with no slack, because even a lossy codec must not make a picture
        // slightly transparent.
        EXPECT_EQ(channel(layout.aShift, layout.aBits), (1 << layout.aBits) - 1) << "alpha at " << where;
    }
}

// The centre pixel of the movie's current picture as XRGB8888.
void ExpectCentre(VideoMovie& movie, uint32_t colour, int slack, const std::string& where) {
    // A failed ASSERT in this helper returns from the helper only; the calling test carries on.
    std::vector<uint8_t> buffer(static_cast<size_t>(movie.Width()) * movie.Height() * 4);
    ASSERT_TRUE(
        movie.CopyToBuffer(buffer.data(), movie.Width() * 4, movie.Height(), VideoPixelFormat::XRGB8888))
        << movie.Error();
    // For a 32x24 movie this is (12 * 32 + 16) * 4 = byte 1600. The rows are packed, so the width
    // also serves as the row length.
    const size_t centre = (static_cast<size_t>(movie.Height() / 2) * movie.Width() + movie.Width() / 2) * 4;
    ExpectPixel(buffer.data() + centre, LayoutOf(VideoPixelFormat::XRGB8888), Channels(colour), slack, where);
}

// Plays to the end the way a player does (decode, stop at the last frame, else step on); returns the red
// value at the centre of each picture shown.
std::vector<int> PlayToEnd(VideoMovie& movie) {
    std::vector<int> reds;
    std::vector<uint8_t> buffer(static_cast<size_t>(movie.Width()) * movie.Height() * 4);
    const size_t centre = (static_cast<size_t>(movie.Height() / 2) * movie.Width() + movie.Width() / 2) * 4;
    // The bound keeps a movie whose frame number never reaches its count from hanging the test
    // run.
    for (int guard = 0; guard < 1000; ++guard) {
        EXPECT_TRUE(movie.DecodeFrame()) << movie.Error();
        EXPECT_TRUE(
            movie.CopyToBuffer(buffer.data(), movie.Width() * 4, movie.Height(), VideoPixelFormat::XRGB8888));
        // XRGB8888 is stored low byte first, so red is the third byte of the pixel.
        reds.push_back(buffer[centre + 2]);
        // Checked after decoding, because the count can change during play, as it does for a file
        // that ends early. Stopping before NextFrame leaves the movie on its last frame, which
        // callers go on to check; a further step would wrap to the first.
        if (movie.FrameNumber() == movie.FrameCount()) break;
        movie.NextFrame();
    }
    return reds;
}

const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
// Allowed error for each channel, in 8-bit units, for pictures that went through a lossy codec.
constexpr int kLossySlack = 12;

}  // namespace

TEST(FfmpegVideo, PlaysFramesInOrderAndLoopsBackToTheFirst) {
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    auto movie = OpenBytes(Encode(recipe));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Width(), 32);
    EXPECT_EQ(movie->Height(), 24);
    EXPECT_DOUBLE_EQ(movie->FrameRate(), 25.0);
    EXPECT_EQ(movie->FrameCount(), 5);
    EXPECT_EQ(movie->FrameNumber(), 1);

    // Nothing rewinds between the passes: the second one starts purely because NextFrame after
    // frame 5 leads back to frame 1.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < kColours.size(); ++i) {
            const std::string where = "pass " + std::to_string(pass) + " frame " + std::to_string(i + 1);
            EXPECT_EQ(movie->FrameNumber(), static_cast<int>(i + 1)) << where;
            ASSERT_TRUE(movie->DecodeFrame()) << movie->Error();
            ExpectCentre(*movie, kColours[i], kLossySlack, where);
            ASSERT_TRUE(movie->NextFrame()) << movie->Error();
        }
        // The number is back at 1 before anything is decoded again; the next pass then shows that
        // the picture follows it.
        EXPECT_EQ(movie->FrameNumber(), 1) << "after the last frame the movie is back at the first";
    }
}

// The decoders loaded ahead, on their own thread, play what loading them at the first open plays; asking
// again, before or after, changes nothing.
TEST(FfmpegVideo, DecodersLoadedAheadPlayTheSameMovie) {
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    auto backend = platform::CreateFfmpegVideoBackend();
    backend->StartLoading();
    // The repeat may arrive while the first request is still running.
    backend->StartLoading();
    std::string error;
    // Both opens use the same backend. The StartLoading at the end of the first round puts a
    // request on already loaded decoders ahead of the second open.
    for (int open = 0; open < 2; ++open) {
        auto movie = backend->Open(std::make_unique<platform::VideoMemoryReader>(Encode(recipe)), {}, error);
        ASSERT_TRUE(movie) << error;
        EXPECT_EQ(movie->FrameCount(), 5);
        for (size_t i = 0; i < kColours.size(); ++i) {
            ASSERT_TRUE(movie->DecodeFrame()) << movie->Error();
            ExpectCentre(*movie, kColours[i], kLossySlack, "open " + std::to_string(open));
            ASSERT_TRUE(movie->NextFrame()) << movie->Error();
        }
        backend->StartLoading();
    }
}

// Only decoders loading ahead are ever "loading": without StartLoading the first Open loads them itself.
TEST(FfmpegVideo, IsLoadingOnlyWhileTheDecodersLoadAhead) {
    auto backend = platform::CreateFfmpegVideoBackend();
    EXPECT_FALSE(backend->IsLoading());
    backend->StartLoading();
    // With an argument the call waits for the loading to finish, up to that limit, so false here
    // means loaded and not merely that loading has yet to begin.
    EXPECT_FALSE(backend->IsLoading(60000)) << "the wait ends when they have loaded";
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    std::string error;
    EXPECT_TRUE(backend->Open(std::make_unique<platform::VideoMemoryReader>(Encode(recipe)), {}, error))
        << error;
    // Opening a movie must not put the backend back into the loading state.
    EXPECT_FALSE(backend->IsLoading());
}

TEST(FfmpegVideo, DecodingFramesPassedOverKeepsThePictureInStep) {
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    auto movie = OpenBytes(Encode(recipe));
    ASSERT_TRUE(movie);
    // Two steps with no decode in between move to frame 3. The decode that follows has to get past
    // frames 1 and 2 by itself; showing the next undecoded picture would give frame 1's colour.
    ASSERT_TRUE(movie->NextFrame());
    ASSERT_TRUE(movie->NextFrame());
    ASSERT_TRUE(movie->DecodeFrame());
    ASSERT_TRUE(movie->DecodeFrame()) << "a second decode of the same frame changes nothing";
    ExpectCentre(*movie, kColours[2], kLossySlack, "frame 3");
    ASSERT_TRUE(movie->GoToStart());
    ASSERT_TRUE(movie->DecodeFrame());
    // The movie still held frame 3's picture, so this fails if going back changes only the number.
    ExpectCentre(*movie, kColours[0], kLossySlack, "frame 1 after going back");
}

TEST(FfmpegVideo, CopiesIntoEveryLayoutWithPitchAndRowLimit) {
    // Lossless RGB, where each layout's rounding is all that separates a pixel from the colour, and the usual
    // lossy YUV, where the alpha must still come out opaque.
    const uint32_t colour = 0xC86432;
    const struct {
        const char* codec;
        int slack;
    } codecs[] = {{"ffv1", 0}, {"mpeg4", kLossySlack}};
    for (const auto& codec : codecs) {
        VideoClipRecipe recipe;
        recipe.width = 20;
        recipe.height = 10;
        recipe.videoCodec = codec.codec;
        recipe.frameColours = {colour};
        auto movie = OpenBytes(Encode(recipe));
        ASSERT_TRUE(movie) << codec.codec;
        ASSERT_TRUE(movie->DecodeFrame()) << movie->Error();

        constexpr uint8_t kUntouched = 0xAB;
        // Three rows fewer than the picture has, so the row limit and not the movie's height must
        // end the copy.
        const int rows = recipe.height - 3;
        for (const Layout& layout : kLayouts) {
            const std::string name =
                std::string(codec.codec) + " layout " + std::to_string(static_cast<int>(layout.format));
            // The 7 spare bytes make the pitch differ from the packed row length: RGB565 has 40
            // bytes of pixels in a 47-byte row. A copy that ignored the pitch would drift from the
            // second row on.
            const int pitch = recipe.width * layout.bytes + 7;
            // One row more than the picture, all set to the marker, to catch a write past the end.
            std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * (recipe.height + 1), kUntouched);
            ASSERT_TRUE(movie->CopyToBuffer(buffer.data(), pitch, rows, layout.format)) << movie->Error();
            for (int y = 0; y < recipe.height + 1; ++y) {
                const uint8_t* row = buffer.data() + static_cast<size_t>(y) * pitch;
                // Rows at or beyond the limit count as having no written bytes, so the marker
                // check below covers them whole; in the copied rows it covers only the spare bytes
                // at the end.
                const int written = y < rows ? recipe.width * layout.bytes : 0;
                for (int x = 0; x < recipe.width && y < rows; ++x)
                    ExpectPixel(row + x * layout.bytes, layout, Channels(colour), codec.slack,
                                name + " pixel " + std::to_string(x) + "," + std::to_string(y));
                for (int i = written; i < pitch; ++i)
                    ASSERT_EQ(row[i], kUntouched)
                        << name << " wrote past its pixels at row " << y << " byte " << i;
            }
        }
    }
}

TEST(FfmpegVideo, RefusesBadDestinations) {
    VideoClipRecipe recipe;
    recipe.frameColours = {0x102030};
    auto movie = OpenBytes(Encode(recipe));
    ASSERT_TRUE(movie);
    // Sized for the recipe's default 32x24 picture at 4 bytes a pixel, with a marker that shows
    // any write by a refused copy.
    std::vector<uint8_t> buffer(32 * 24 * 4, 0x5A);
    EXPECT_FALSE(movie->CopyToBuffer(buffer.data(), 32 * 4, 24, VideoPixelFormat::XRGB8888))
        << "nothing decoded yet";
    ASSERT_TRUE(movie->DecodeFrame());
    EXPECT_FALSE(movie->CopyToBuffer(nullptr, 32 * 4, 24, VideoPixelFormat::XRGB8888));
    // One byte short of a row: 127 where 128 are needed. The next call does the same for 3-byte
    // pixels, 95 against 96, so the minimum has to come from the layout.
    EXPECT_FALSE(movie->CopyToBuffer(buffer.data(), 32 * 4 - 1, 24, VideoPixelFormat::XRGB8888));
    EXPECT_FALSE(movie->CopyToBuffer(buffer.data(), 32 * 3 - 1, 24, VideoPixelFormat::RGB888));
    EXPECT_FALSE(movie->Error().empty());
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0x5A)) << "a refused copy writes nothing";
    // 64 bytes a row is enough for a 2-byte layout, and the success shows that earlier refusals do
    // not stick to the movie.
    EXPECT_TRUE(movie->CopyToBuffer(buffer.data(), 32 * 2, 24, VideoPixelFormat::RGB565));
}

TEST(FfmpegVideo, HandsTheSoundTrackToTheSinkAsPcm) {
    struct Case {
        int channels;
        int sinkChannels;
    };
    // Mono and stereo keep their channels; six channels reach the sink mixed down to two.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{6, 2}}) {
        SCOPED_TRACE("channels " + std::to_string(c.channels));
        VideoClipRecipe recipe;
        recipe.frameColours = kColours;
        recipe.audioRate = 8000;
        recipe.audioChannels = c.channels;
        // As long as the five pictures at 25 a second: 8000 * 5 / 25 = 1600 frames of sound.
        const int frames = 8000 * 5 / 25;
        // Channels are interleaved and set 1000 apart, so swapped or shifted channels would not
        // match. The remainder keeps the values below 20000, within 16 bits.
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                recipe.audioSamples.push_back(static_cast<int16_t>((i * 7 + ch * 1000) % 20000));

        // Lives outside the block below, because closing the movie there calls End on it.
        RecordingSink sink;
        {
            platform::VideoOpenOptions options;
            options.audio = &sink;
            auto movie = OpenBytes(Encode(recipe), options);
            ASSERT_TRUE(movie);
            EXPECT_EQ(sink.begins, 1);
            EXPECT_EQ(sink.rate, 8000);
            EXPECT_EQ(sink.channels, c.sinkChannels);
            EXPECT_EQ(PlayToEnd(*movie).size(), kColours.size());
            // By the last picture the whole track has been delivered, so a movie that stops there keeps its
            // end.
            ASSERT_EQ(sink.samples.size(), static_cast<size_t>(frames) * c.sinkChannels);
            // Reaching the last picture does not end the sink; only closing the movie does.
            EXPECT_EQ(sink.ends, 0);
        }
        EXPECT_EQ(sink.ends, 1) << "closing the movie ends the sink";
        // The six-channel track is mixed, so its values have no direct counterpart in the recipe
        // and only their number is checked above.
        if (c.channels <= 2) {
            EXPECT_EQ(sink.samples, recipe.audioSamples) << "PCM passes through unchanged";
        }
    }
}

TEST(FfmpegVideo, PlaysTheSamePicturesWithoutSound) {
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    recipe.audioRate = 8000;
    recipe.audioSamples.assign(8000, 1234);
    const std::string clip = Encode(recipe);

    RecordingSink refusing;
    refusing.accept = false;
    platform::VideoOpenOptions refused;
    refused.audio = &refusing;
    // Covers two ways of having no sound from the same clip: no sink at all, and a sink that turns
    // the track down in Begin.
    for (const platform::VideoOpenOptions& options : {platform::VideoOpenOptions{}, refused}) {
        auto movie = OpenBytes(clip, options);
        ASSERT_TRUE(movie);
        // With no sound being taken, the pictures still have to keep their own timing.
        EXPECT_FALSE(movie->Wait()) << "the first frame is due at once, sound or not";
        for (size_t i = 0; i < kColours.size(); ++i) {
            ASSERT_TRUE(movie->DecodeFrame());
            ExpectCentre(*movie, kColours[i], kLossySlack, "frame " + std::to_string(i + 1));
            movie->NextFrame();
        }
    }
    // Only the second movie was given this sink, so it is asked once and never gets a sample.
    EXPECT_EQ(refusing.begins, 1);
    EXPECT_TRUE(refusing.samples.empty());
    EXPECT_EQ(refusing.ends, 0) << "a sink that refused is not ended";
}

TEST(FfmpegVideo, WaitsForEachFrameByTheClock) {
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    FakeClock clock;
    platform::VideoOpenOptions options;
    options.clock = &clock;
    auto movie = OpenBytes(Encode(recipe), options);
    ASSERT_TRUE(movie);
    // Due times are counted from here, the moment of opening.
    const double open = clock.now;

    EXPECT_FALSE(movie->Wait());
    ASSERT_TRUE(movie->DecodeFrame());
    movie->NextFrame();
    // Frame 1 was due at once, but frame 2 is not due until 0.04 s later and the clock has not
    // moved.
    EXPECT_TRUE(movie->Wait());
    // A tenth of a millisecond either side of 1/25 s = 0.04, which avoids depending on an exact
    // comparison of floating-point times.
    clock.now = open + 0.0399;
    EXPECT_TRUE(movie->Wait());
    clock.now = open + 0.0401;
    EXPECT_FALSE(movie->Wait()) << "frame 2 is due 1/25 s after the start";
    ASSERT_TRUE(movie->DecodeFrame());
    movie->NextFrame();
    // Frame 3 is due at about 0.08 s, and the clock stands at 0.0401.
    EXPECT_TRUE(movie->Wait());

    // A long stall: frame 3 is taken at once, and the frames after it keep their spacing from then on.
    clock.now = open + 10.0;
    EXPECT_FALSE(movie->Wait());
    ASSERT_TRUE(movie->DecodeFrame());
    movie->NextFrame();
    // Had the first schedule been kept, frame 4 would have been due at 0.12 s and shown
    // immediately. Frame 3 was taken at 10.0, so frame 4 is due at 10.04.
    clock.now = open + 10.0399;
    EXPECT_TRUE(movie->Wait()) << "frame 4 does not race to catch up";
    clock.now = open + 10.0401;
    EXPECT_FALSE(movie->Wait());

    // Going back to the start restarts the schedule.
    ASSERT_TRUE(movie->GoToStart());
    // The first frame is due at once again, and frame 2 has to wait its 1/25 s from this point, as
    // after opening.
    EXPECT_FALSE(movie->Wait());
    ASSERT_TRUE(movie->DecodeFrame());
    movie->NextFrame();
    EXPECT_TRUE(movie->Wait());
}

TEST(FfmpegVideo, CountsTheFramesOfContainersThatDoNotRecordThem) {
    // Each frame has its own red value, so the list of reds shows the order as well as any repeat.
    const std::vector<uint32_t> colours = {0x100000, 0x200000, 0x300000, 0x400000,
                                           0x500000, 0x600000, 0x700000};
    VideoClipRecipe recipe;
    recipe.container = "matroska";
    // Lossless, so the reds can be compared exactly.
    recipe.videoCodec = "ffv1";
    recipe.frameColours = colours;
    auto movie = OpenBytes(Encode(recipe));
    ASSERT_TRUE(movie);
    const std::vector<int> reds = PlayToEnd(*movie);
    // Eight pictures come from seven frames. At the first 0x70 the count is not yet settled, so
    // PlayToEnd steps on; the next decode finds no frame, keeps the picture, and the count becomes
    // 7, which stops the loop.
    EXPECT_EQ(reds, (std::vector<int>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x70}))
        << "the last frame shows once more while the end of the stream is found";
    EXPECT_EQ(movie->FrameCount(), 7);
    EXPECT_EQ(movie->FrameNumber(), 7);
    // Once the end has been found, stepping on wraps to frame 1 as it does in a container that
    // records its count.
    ASSERT_TRUE(movie->NextFrame());
    EXPECT_EQ(movie->FrameNumber(), 1);
    ASSERT_TRUE(movie->DecodeFrame());
    ExpectCentre(*movie, colours.front(), 0, "first frame again");
}

TEST(FfmpegVideo, AFileCutShortEndsAtItsLastWholeFrame) {
    VideoClipRecipe recipe;
    recipe.videoCodec = "ffv1";
    // Frame i is a grey of 4 * i in each channel. The last is 4 * 59 = 236, which still fits a
    // byte, so nothing carries into the next channel.
    for (uint32_t i = 0; i < 60; ++i) recipe.frameColours.push_back(0x040404u * i);
    std::string clip = Encode(recipe);
    // Cuts off the last quarter of the bytes and leaves the header whole, so the file opens and
    // the loss is met only during play.
    clip.resize(clip.size() * 3 / 4);
    std::string error;
    auto movie = OpenBytes(clip, {}, &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->FrameCount(), 60) << "the header still promises every frame";
    // Stays 0 until play shows that the file holds fewer frames than it declared; from then on it
    // gives the declared 60 while FrameCount gives what was found.
    EXPECT_EQ(movie->PromisedFrameCount(), 0);
    const std::vector<int> reds = PlayToEnd(*movie);
    EXPECT_LT(movie->FrameCount(), 60);
    EXPECT_EQ(movie->PromisedFrameCount(), 60) << "what the file promised stays known";
    EXPECT_GE(movie->FrameCount(), 10);
    // The movie stops on the last frame it could decode, with the number and the lowered count in
    // agreement.
    EXPECT_EQ(movie->FrameNumber(), movie->FrameCount());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reds[i], 4 * i) << "frame " << i + 1;
}

TEST(FfmpegVideo, FailsToOpenWhatIsNotAVideo) {
    // A well-formed clip with no pictures: it has to be refused for lacking video, not for being
    // unreadable.
    VideoClipRecipe soundOnly;
    soundOnly.audioRate = 8000;
    soundOnly.audioSamples.assign(800, 0);
    std::string garbage(4096, '\0');
    uint32_t state = 12345;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The shift takes
    // higher bits of the state, because the lowest bits of such a generator repeat in short
    // cycles.
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);

    // The still-image bytes contain zeros, so that string is built with an explicit length;
    // without it the string would end at the first zero.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"text", "[Description]\nvideo=intro.bik\n"},
        {"sound only", Encode(soundOnly)},
        // A still-image codestream whose decoder library crashed on it: such decoders are never run.
        {"still image", std::string("\xff\xda\x29\x45\x42\x56\x54\x54\x00\x00\x00\x3d\x00\xff\xfb\x8a\x00\x00"
                                    "\x00\x45\x42\x00\x54\xff\x21\x54\x56\x00\x00\x3d\x00\x00\x00\x00\x00",
                                    35)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(OpenBytes(c.bytes, {}, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    // A null reader gets a message of its own instead of one about unreadable data.
    EXPECT_FALSE(platform::CreateFfmpegVideoBackend()->Open(nullptr, {}, error)) << "missing file";
    EXPECT_EQ(error, "no video file");
}

namespace {

// A reader that fails after a number of bytes, and cannot seek back past what it has read.
class FailingReader final : public platform::VideoReader {
public:
    // Takes its own copy of the clip. `failAt` is the offset of the first byte that cannot be
    // read.
    FailingReader(std::string bytes, int64_t failAt) : m_inner(std::move(bytes)), m_failAt(failAt) {}
    int64_t Read(void* buffer, int64_t size) override {
        // Once the limit is reached each read reports an error, not an end of file; a read works
        // again only after a seek below the limit.
        if (m_position >= m_failAt) return -1;
        // A read that crosses the limit is shortened to stop at it: with the limit at 100, asking
        // for 64 bytes at 90 gives 10, and the read after that fails.
        const int64_t count = m_inner.Read(buffer, std::min(size, m_failAt - m_position));
        // Only bytes really delivered move the position, so an error or an end from the inner
        // reader leaves it as it was.
        if (count > 0) m_position += count;
        return count;
    }
    bool Seek(int64_t position) override {
        // Any target below the limit is passed on to the inner reader, forward or back. One at or
        // past it is refused before the inner reader is moved, so the two positions stay equal.
        if (position >= m_failAt || !m_inner.Seek(position)) return false;
        m_position = position;
        return true;
    }
    // Reports the full length, including the part that cannot be read, so the size gives no
    // warning of the failure.
    int64_t Size() const override { return m_inner.Size(); }

private:
    platform::VideoMemoryReader m_inner;
    int64_t m_failAt;
    int64_t m_position = 0;
};

}  // namespace

TEST(FfmpegVideo, AReaderFailingMidwayEndsTheMovieCleanly) {
    VideoClipRecipe recipe;
    recipe.videoCodec = "ffv1";
    recipe.frameColours.assign(60, 0x336699);
    std::string clip = Encode(recipe);
    // At three quarters of the clip, the same point as the cut file above, but here the size still
    // promises the rest and reading it gives an error instead of an end.
    const auto failAt = static_cast<int64_t>(clip.size() * 3 / 4);
    std::string error;
    auto movie =
        platform::CreateFfmpegVideoBackend()->Open(std::make_unique<FailingReader>(clip, failAt), {}, error);
    ASSERT_TRUE(movie) << error;
    // The pictures all have one colour, so the returned list says nothing; what counts is that
    // play ends and where.
    PlayToEnd(*movie);
    EXPECT_LT(movie->FrameCount(), 60);
    EXPECT_EQ(movie->FrameNumber(), movie->FrameCount());
}

TEST(FfmpegVideo, NeverOpensFilesNamedInsideTheData) {
    // A concatenation list naming a real clip beside it: the movie is only ever the bytes its reader gives.
    testsupport::TempDir dir;
    VideoClipRecipe recipe;
    recipe.frameColours = kColours;
    dir.Write("clip.avi", Encode(recipe));
    // The list names its clip by a relative path, so the test moves to the directory holding it.
    // Otherwise the open could fail merely because the clip was not found, and would prove
    // nothing.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::string error;
    const bool opened = OpenBytes("ffconcat version 1.0\nfile clip.avi\n", {}, &error) != nullptr;
    // The directory belongs to the whole process, so it is put back before any check, and before
    // the temporary directory goes away.
    std::filesystem::current_path(previous);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
}

TEST(NullVideo, PlaysOpaqueBlackFramesOfItsGeometry) {
    platform::NullVideoFormat geometry;
    geometry.width = 64;
    geometry.height = 48;
    geometry.frameCount = 3;
    auto backend = platform::CreateNullVideoBackend(geometry);
    std::string error;
    EXPECT_FALSE(backend->Open(nullptr, {}, error)) << "a missing file fails here too";
    EXPECT_FALSE(error.empty());

    FakeClock clock;
    platform::VideoOpenOptions options;
    options.clock = &clock;
    // The bytes are not a video; the null backend needs only that a reader is present and takes
    // its geometry from the format it was given.
    auto movie = backend->Open(std::make_unique<platform::VideoMemoryReader>("anything"), options, error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->Width(), 64);
    EXPECT_EQ(movie->Height(), 48);
    EXPECT_EQ(movie->FrameCount(), 3);
    std::vector<uint8_t> buffer(64 * 48 * 2);
    // Four rounds over three frames, so that the last one shows the return to frame 1.
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_EQ(movie->FrameNumber(), frame <= 3 ? frame : 1);
        EXPECT_FALSE(movie->Wait());
        ASSERT_TRUE(movie->DecodeFrame());
        ASSERT_TRUE(movie->CopyToBuffer(buffer.data(), 64 * 2, 48, VideoPixelFormat::ARGB4444));
        // Byte 100 is pixel 50 of the first row at 2 bytes each. Opaque black is 0xF000 in this
        // layout, so a buffer left zeroed would fail the alpha check.
        ExpectPixel(buffer.data() + 100, LayoutOf(VideoPixelFormat::ARGB4444), {0, 0, 0}, 0, "null frame");
        ASSERT_TRUE(movie->NextFrame());
        // Moves on by one frame's time, so that the next frame is due and Wait answers false in
        // each round.
        clock.now += 1.0 / 25;
    }
}
