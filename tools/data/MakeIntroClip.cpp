// Makes the demo intro movie: three seconds of 640 x 480 at 25 frames a second that fade from black through
// deep blue and amber back to black, with a soft chord that swells and dies away under it. Written as MPEG-4
// in AVI, which the game's video layer plays like its own format.
//
// Usage: make_intro_clip <output file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/VideoClipEncoder.h"

namespace {

constexpr int kFrameRate = 25;
constexpr int kFrames = 75;
constexpr int kSampleRate = 22050;

struct Rgb {
    double r, g, b;
};

uint32_t Pack(const Rgb& c) {
    auto byte = [](double v) {
        return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 255.0)));
    };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Black, deep blue, amber, black, evenly over the clip.
std::vector<uint32_t> FadeColours() {
    const Rgb keys[] = {{0, 0, 0}, {16, 40, 140}, {230, 150, 40}, {0, 0, 0}};
    std::vector<uint32_t> colours;
    for (int frame = 0; frame < kFrames; ++frame) {
        const double position = 3.0 * frame / (kFrames - 1);
        const int key = std::min(static_cast<int>(position), 2);
        colours.push_back(Pack(Mix(keys[key], keys[key + 1], position - key)));
    }
    return colours;
}

// A quiet major chord under a sine envelope that is silent at both ends.
std::vector<int16_t> Chord() {
    const int count = kSampleRate * kFrames / kFrameRate;
    const double pi = std::acos(-1.0);
    const double notes[] = {220.0, 277.18, 329.63};
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double envelope = std::sin(pi * i / count);
        double value = 0.0;
        for (double note : notes) value += std::sin(2.0 * pi * note * t);
        samples.push_back(static_cast<int16_t>(std::lround(value / 3.0 * envelope * 6000.0)));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_intro_clip <output file>\n");
        return 2;
    }
    testsupport::VideoClipRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.frameRate = kFrameRate;
    recipe.frameColours = FadeColours();
    recipe.container = "avi";
    recipe.videoCodec = "mpeg4";
    recipe.audioRate = kSampleRate;
    recipe.audioChannels = 1;
    recipe.audioSamples = Chord();
    std::string error;
    const std::string bytes = testsupport::EncodeVideoClip(recipe, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "make_intro_clip: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_intro_clip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
