#pragma once
// Encodes small video clips in memory with FFmpeg's encoders, so the video tests never need a checked-in
// clip.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct VideoClipRecipe {
    int width = 32;
    int height = 24;
    int frameRate = 25;
    // One solid colour 0xRRGGBB per frame; none: the clip has no video stream.
    std::vector<uint32_t> frameColours;
    // Or whole frames, `width` x `height` pixels 0xRRGGBB row by row from the top; they take the place of
    // `frameColours` when given.
    std::vector<std::vector<uint32_t>> frames;
    std::string container = "avi";     // FFmpeg muxer name
    std::string videoCodec = "mpeg4";  // encoder name; RGB input is used when the encoder takes it (lossless)
    // Sound track: interleaved 16-bit samples at `audioRate`; a rate of 0 means no sound track.
    int audioRate = 0;
    int audioChannels = 1;
    std::string audioCodec = "pcm_s16le";  // an encoder taking packed 16-bit samples
    std::vector<int16_t> audioSamples;
};

// The clip's bytes; empty on failure, with the reason in `error` when given.
std::string EncodeVideoClip(const VideoClipRecipe& recipe, std::string* error = nullptr);

}  // namespace testsupport
