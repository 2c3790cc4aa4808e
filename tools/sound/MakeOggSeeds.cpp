// Writes the seed inputs of the Ogg reader's fuzz target into a folder: small valid Ogg Vorbis files of the
// shapes the decoder handles differently (channel counts and their coupling, sample rates and the block sizes
// they bring, qualities with their codebooks, a file of one sample, noise and silence, two chained streams).
// The system's decoder is not instrumented, so only valid inputs lead the fuzzer into it.
// Usage: seeds_OggSampleSourceFuzz <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/OggEncoder.h"

namespace {

// Deterministic noise at a quarter of full scale.
std::vector<int16_t> NoiseSamples(int channels, int rate, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels));
    uint32_t state = 77;
    for (int16_t& sample : samples)
        sample = static_cast<int16_t>(
            static_cast<int32_t>((state = state * 1103515245u + 12345u) >> 16) % 16384 - 8192);
    return samples;
}

bool Write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written && !bytes.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_OggSampleSourceFuzz <folder>\n");
        return 2;
    }
    using testsupport::EncodeOggVorbis;
    using testsupport::ToneSamples;
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {
        {"mono_8000_tone", EncodeOggVorbis(1, 8000, ToneSamples(1, 8000, 0.25, 440.0))},
        {"stereo_22050_tone", EncodeOggVorbis(2, 22050, ToneSamples(2, 22050, 0.2, 1000.0), 0.1f)},
        {"stereo_44100_noise_low", EncodeOggVorbis(2, 44100, NoiseSamples(2, 44100, 0.1), -0.1f)},
        {"stereo_48000_noise_high", EncodeOggVorbis(2, 48000, NoiseSamples(2, 48000, 0.05), 1.0f)},
        {"surround_6_44100", EncodeOggVorbis(6, 44100, NoiseSamples(6, 44100, 0.05))},
        {"three_channels_11025", EncodeOggVorbis(3, 11025, ToneSamples(3, 11025, 0.1, 300.0))},
        {"one_sample", EncodeOggVorbis(1, 22050, std::vector<int16_t>(1, 1000))},
        {"silence", EncodeOggVorbis(2, 11025, std::vector<int16_t>(2 * 4000, 0))},
        {"chained", EncodeOggVorbis(1, 8000, ToneSamples(1, 8000, 0.1, 500.0), 0.4f, 1) +
                        EncodeOggVorbis(2, 22050, NoiseSamples(2, 22050, 0.05), 0.4f, 2)},
    };
    for (const auto& seed : seeds) {
        if (!Write(std::string(argv[1]) + "/" + seed.name, seed.bytes)) {
            std::fprintf(stderr, "seeds_OggSampleSourceFuzz: cannot write %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
