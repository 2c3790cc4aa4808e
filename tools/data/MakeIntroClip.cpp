// Makes the demo intro movie: three seconds of 640 x 480 at 25 frames a second, a slow flight through the
// demo system's sky toward its portal. Stars drift past, a nebula glows behind them in the sky's tint and the
// portal's ring grows as the camera closes in; the clip fades in from black and out to black, with a soft
// chord that swells and dies away under it. The star colours and seed come from the demo's stars
// description, the glow's tint from a face of its sky box. Written as MPEG-4 in AVI, which the game's video
// layer plays like its own format.
//
// Usage: make_intro_clip <stars description> <sky face description> <output file>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/VideoClipEncoder.h"
#include "tools/sky/SkyDescription.h"

namespace {

constexpr int kFrameRate = 25;
constexpr int kFrames = 75;
constexpr int kSampleRate = 22050;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kFocal = 520.0;  // pixels

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Scaled(const Rgb& c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

// What the clip takes from the demo's data: the stars' seed and colours, the sky face's tint.
struct SkyLook {
    uint32_t seed = 1;
    std::array<uint32_t, 256> palette{};
    Rgb tint;
};

bool ReadDescription(const char* path, skydata::Description& description, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = std::string("cannot read ") + path, false;
    std::ostringstream text;
    text << in.rdbuf();
    if (!skydata::Parse(text.str(), description, error))
        return error = std::string(path) + ": " + error, false;
    return true;
}

// A star's colour at a place 0..255 along the stars' palette, light 0..1.
Rgb StarColour(const SkyLook& look, double place) {
    const uint32_t c = look.palette[static_cast<size_t>(std::clamp(std::lround(place), 0L, 255L))];
    return {(c >> 16 & 0xff) / 255.0, (c >> 8 & 0xff) / 255.0, (c & 0xff) / 255.0};
}

// A small deterministic generator, so the clip is the same on every build.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    double Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return (m_state >> 8) / 16777216.0;
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    uint32_t m_state;
};

struct Star {
    double x, y, z;  // the far stars keep z at 0 and x, y in pixels
    Rgb colour;
};

class Canvas {
public:
    Canvas() : m_pixels(static_cast<size_t>(kWidth) * kHeight) {}
    Rgb& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; }
    void Add(int x, int y, const Rgb& c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        Rgb& p = At(x, y);
        p.r += c.r, p.g += c.g, p.b += c.b;
    }
    // A point of light spread over the four pixels round it, so that slow drift stays smooth.
    void Splat(double x, double y, const Rgb& c) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        Add(x0, y0, Scaled(c, (1 - fx) * (1 - fy)));
        Add(x0 + 1, y0, Scaled(c, fx * (1 - fy)));
        Add(x0, y0 + 1, Scaled(c, (1 - fx) * fy));
        Add(x0 + 1, y0 + 1, Scaled(c, fx * fy));
    }
    std::vector<uint32_t> Packed(double light) const {
        auto byte = [light](double v) {
            return static_cast<uint32_t>(std::clamp(v * light, 0.0, 1.0) * 255.0 + 0.5);
        };
        std::vector<uint32_t> out;
        out.reserve(m_pixels.size());
        for (const Rgb& p : m_pixels) out.push_back(byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b));
        return out;
    }

private:
    std::vector<Rgb> m_pixels;
};

// The nebula: a few soft blobs at half size, sampled with the camera's drift and approach.
std::vector<double> Nebula(Dice& dice) {
    constexpr int w = kWidth / 2, h = kHeight / 2;
    struct Blob {
        double x, y, radius, weight;
    };
    std::vector<Blob> blobs;
    for (int i = 0; i < 6; ++i)
        blobs.push_back(
            {dice.Between(0, w), dice.Between(0, h), dice.Between(30, 90), dice.Between(0.3, 1.0)});
    std::vector<double> field(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (const Blob& b : blobs) {
                const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.radius * b.radius);
                sum += b.weight * std::exp(-d2);
            }
            field[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = std::min(sum, 1.2);
        }
    return field;
}

class Flight {
public:
    explicit Flight(const SkyLook& look) : m_dice(look.seed), m_nebula(Nebula(m_dice)) {
        const double strongest = std::max({look.tint.r, look.tint.g, look.tint.b, 1e-6});
        m_glow = Scaled(look.tint, 0.2 / strongest);
        m_glow.b += 0.03;
        for (int i = 0; i < 1400; ++i) {
            const double light = std::pow(m_dice.Next(), 3.0) * 0.9 + 0.05;
            m_far.push_back({m_dice.Between(-40, kWidth + 40), m_dice.Between(0, kHeight), 0,
                             Scaled(StarColour(look, m_dice.Between(0, 255)), light)});
        }
        for (int i = 0; i < 220; ++i)
            m_near.push_back({m_dice.Between(-3, 3), m_dice.Between(-2.2, 2.2), m_dice.Between(0.6, 8),
                              StarColour(look, m_dice.Between(0, 255))});
    }

    // Every pixel is drawn afresh: the nebula covers the whole canvas first.
    const Canvas& Frame(int frame) {
        const double t = static_cast<double>(frame) / (kFrames - 1);
        Canvas& canvas = m_canvas;
        DrawNebula(canvas, t);
        for (const Star& s : m_far) canvas.Splat(s.x - 30.0 * t, s.y + 6.0 * t, s.colour);
        DrawNearStars(canvas, t);
        DrawPortal(canvas, t);
        return canvas;
    }

private:
    void DrawNebula(Canvas& canvas, double t) {
        constexpr int w = kWidth / 2, h = kHeight / 2;
        const double zoom = 1.0 + 0.12 * t;
        std::array<int, kWidth> columns;
        for (int x = 0; x < kWidth; ++x)
            columns[x] =
                std::clamp(static_cast<int>(((x - kWidth / 2) / zoom + kWidth / 2 - 30 * t) / 2), 0, w - 1);
        for (int y = 0; y < kHeight; ++y) {
            const int row =
                std::clamp(static_cast<int>(((y - kHeight / 2) / zoom + kHeight / 2 + 6 * t) / 2), 0, h - 1);
            const double* field = &m_nebula[static_cast<size_t>(row) * w];
            for (int x = 0; x < kWidth; ++x) canvas.At(x, y) = Scaled(m_glow, field[columns[x]]);
        }
    }

    // Stars near the path stream outward as the camera flies forward; one passed comes back far ahead.
    void DrawNearStars(Canvas& canvas, double t) {
        const double travelled = 2.4 * t;
        for (const Star& s : m_near) {
            double z = s.z - travelled;
            while (z < 0.4) z += 7.6;
            const double light = std::min(1.0, 1.6 / z);
            canvas.Splat(kWidth / 2 + kFocal * s.x / z / 3, kHeight / 2 + kFocal * s.y / z / 3,
                         Scaled(s.colour, light));
        }
    }

    // The portal ahead: a pale blue glow across its opening inside a steel ring with a lit inner edge and
    // twelve beacons, growing as the distance shrinks.
    void DrawPortal(Canvas& canvas, double t) {
        const double distance = 40.0 - 35.0 * t;
        const double radius = kFocal * 1.4 / distance;
        const double cx = kWidth / 2 + 70 * (1 - t), cy = kHeight / 2 - 30 * (1 - t);
        const double width = std::max(1.2, radius * 0.07);
        const Rgb steel{0x6a / 255.0, 0x78 / 255.0, 0x90 / 255.0};
        const Rgb edge{0x60 / 255.0, 0xc8 / 255.0, 1.0};
        const Rgb opening{0.65, 0.88, 1.0};
        const Rgb beacon{0xe0 / 255.0, 0xf4 / 255.0, 1.0};
        const int reach = static_cast<int>(radius + 3 * width);
        for (int y = std::max(0, static_cast<int>(cy) - reach);
             y < std::min(kHeight, static_cast<int>(cy) + reach); ++y)
            for (int x = std::max(0, static_cast<int>(cx) - reach);
                 x < std::min(kWidth, static_cast<int>(cx) + reach); ++x) {
                const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const double across = (d - radius) / width;  // -1 inner edge, +1 outer edge
                if (across > 1.0) continue;
                Rgb& p = canvas.At(x, y);
                if (across > -1.0) p = Scaled(steel, 0.3 + 0.35 * std::cos(across * 1.5));
                // The lit edge inside the steel, and the opening's glow brightest in the middle.
                const double fromEdge = (across + 1) * (across + 1) * 6;
                const double rim = fromEdge < 9 ? std::exp(-fromEdge) : 0.0;
                const double q = 1.0 - d * d / (radius * radius);
                const double inside = q > 0 ? 0.35 * q * q : 0.0;
                p.r += edge.r * rim + opening.r * inside;
                p.g += edge.g * rim + opening.g * inside;
                p.b += edge.b * rim + opening.b * inside;
            }
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 12; ++i) {
            const double angle = 2 * pi * i / 12 + 0.3 * t;
            const double bx = cx + std::cos(angle) * radius, by = cy + std::sin(angle) * radius;
            const double spread = std::max(0.7, width * 0.3);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    canvas.Splat(bx + dx * spread, by + dy * spread,
                                 Scaled(beacon, dx == 0 && dy == 0 ? 1.4 : 0.35));
        }
    }

    Dice m_dice;
    std::vector<double> m_nebula;
    Rgb m_glow;
    std::vector<Star> m_far;
    std::vector<Star> m_near;
    Canvas m_canvas;
};

// Light rises from black over the first 0.6 s and sinks back over the last.
double Fade(int frame) {
    constexpr double span = 15.0;
    const double edge = std::min(frame, kFrames - 1 - frame) / span;
    const double t = std::clamp(edge, 0.0, 1.0);
    return t * t * (3 - 2 * t);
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
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_intro_clip <stars description> <sky face description> <output file>\n");
        return 2;
    }
    skydata::Description stars, face;
    std::string error;
    if (!ReadDescription(argv[1], stars, error) || !ReadDescription(argv[2], face, error)) {
        std::fprintf(stderr, "make_intro_clip: %s\n", error.c_str());
        return 1;
    }
    SkyLook look;
    look.seed = static_cast<uint32_t>(stars.Number("seed", 0, 1));
    look.palette = skydata::Palette(stars);
    look.tint = {face.Number("tint", 0, 1.0), face.Number("tint", 1, 1.0), face.Number("tint", 2, 1.0)};
    testsupport::VideoClipRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.frameRate = kFrameRate;
    Flight flight(look);
    for (int frame = 0; frame < kFrames; ++frame)
        recipe.frames.push_back(flight.Frame(frame).Packed(Fade(frame)));
    recipe.container = "avi";
    recipe.videoCodec = "mpeg4";
    recipe.audioRate = kSampleRate;
    recipe.audioChannels = 1;
    recipe.audioSamples = Chord();
    const std::string bytes = testsupport::EncodeVideoClip(recipe, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "make_intro_clip: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_intro_clip: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
