// Writes the seed inputs of the movie fuzz target into a folder: small clips encoded here in the containers
// and codecs the video layer meets (MPEG-4 and lossless FFV1 in AVI and Matroska, with and without a sound
// track of one or two channels, one frame and several), since random bytes rarely get past a container's
// header into the decoders.
// Usage: seeds_VideoMovieFuzz <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/VideoClipEncoder.h"

namespace {

bool Write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written && !bytes.empty();
}

// A short rising tone, interleaved for the channels.
std::vector<int16_t> Tone(int rate, int channels, int frames, int frameRate) {
    const int count = rate * frames / frameRate;
    std::vector<int16_t> samples;
    for (int i = 0; i < count; ++i)
        for (int channel = 0; channel < channels; ++channel)
            samples.push_back(static_cast<int16_t>(8000.0 * std::sin(0.05 * i * (1 + channel))));
    return samples;
}

testsupport::VideoClipRecipe Clip(const char* container, const char* codec, int frames, int audioChannels) {
    testsupport::VideoClipRecipe recipe;
    recipe.width = 16;
    recipe.height = 12;
    recipe.container = container;
    recipe.videoCodec = codec;
    for (int i = 0; i < frames; ++i) recipe.frameColours.push_back(0x102030u * static_cast<uint32_t>(i + 1));
    if (audioChannels > 0) {
        recipe.audioRate = 8000;
        recipe.audioChannels = audioChannels;
        recipe.audioSamples = Tone(recipe.audioRate, audioChannels, frames, recipe.frameRate);
    }
    return recipe;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_VideoMovieFuzz <folder>\n");
        return 2;
    }
    const struct {
        const char* name;
        testsupport::VideoClipRecipe recipe;
    } seeds[] = {
        {"avi_mpeg4_one_frame", Clip("avi", "mpeg4", 1, 0)},
        {"avi_mpeg4_mono", Clip("avi", "mpeg4", 4, 1)},
        {"avi_ffv1_stereo", Clip("avi", "ffv1", 3, 2)},
        {"matroska_ffv1", Clip("matroska", "ffv1", 3, 0)},
        {"matroska_mpeg4_stereo", Clip("matroska", "mpeg4", 2, 2)},
    };
    for (const auto& seed : seeds) {
        std::string error;
        const std::string bytes = testsupport::EncodeVideoClip(seed.recipe, &error);
        if (!Write(std::string(argv[1]) + "/" + seed.name, bytes)) {
            std::fprintf(stderr, "seeds_VideoMovieFuzz: %s: %s\n", seed.name, error.c_str());
            return 1;
        }
    }
    return 0;
}
