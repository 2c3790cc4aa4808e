// Writes a short demo sound as a 16-bit mono PCM ".wav", or as an Ogg Vorbis track when the output ends in
// ".ogg" (the music), from a text description, so the demo data's sounds are made at build time rather than
// stored. Usage: wavtool <description> <output.wav|output.ogg> [<description> <output> ...]
//
// Description lines (blank lines and lines beginning with ';' are ignored):
//   rate <hz>                                  sample rate, default 22050
//   tone <start hz> <end hz> <ms> <volume 0..1> a sine sweep with a short fade in and out
//   noise <ms> <volume 0..1>                   white noise decaying to silence
//   silence <ms>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/OggEncoder.h"
#include "tools/EachPair.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds up the phase sample by sample, so the pitch glides from one frequency to the other without
// a jump in the wave. Taking the sine of frequency times time would bend the sweep, as the
// frequency changes with time.
void AppendTone(std::vector<int16_t>& out, int rate, double from, double to, double ms, double volume) {
    const int count = static_cast<int>(rate * ms / 1000.0);
    // An eighth of the tone, capped at 5 ms (rate / 200); the floor of 1 keeps the divisions below
    // from dividing by zero. At 22050 Hz a tone of 100 ms has 2205 samples: 275 against 110, so it
    // fades over 110.
    const int fade = std::max(1, std::min(count / 8, rate / 200));
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        phase += 2.0 * kPi * (from + (to - from) * t) / rate;
        double gain = volume;
        if (i < fade) gain *= static_cast<double>(i) / fade;
        // The last sample gets a factor of 0, as the first one does, so that neighbouring sounds
        // join without a click.
        if (count - 1 - i < fade) gain *= static_cast<double>(count - 1 - i) / fade;
        out.push_back(static_cast<int16_t>(std::lround(32767.0 * gain * std::sin(phase))));
    }
}

void AppendNoise(std::vector<int16_t>& out, int rate, double ms, double volume) {
    const int count = static_cast<int>(rate * ms / 1000.0);
    // The seed is fixed, so the same description gives the same samples in every build.
    uint32_t state = 22695477u;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, spread over -1 to 1.
        const double sample = (static_cast<double>(state >> 8) / 16777215.0) * 2.0 - 1.0;
        // Squared below, so the noise is down to a quarter of its volume halfway through.
        const double decay = 1.0 - static_cast<double>(i) / count;
        out.push_back(static_cast<int16_t>(std::lround(32767.0 * volume * decay * decay * sample)));
    }
}

// Shifts put the low byte first, as WAV wants, whatever the machine's own byte order.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

std::string EncodeWav(const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data chunk's
    // header, then the samples.
    PutU32(s, 36 + dataSize);
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, 1);  // PCM
    PutU16(s, 1);  // mono
    PutU32(s, static_cast<uint32_t>(rate));
    // Bytes a second; the two fields after it are the bytes of one sample frame and the bits of
    // one sample.
    PutU32(s, static_cast<uint32_t>(rate) * 2);
    PutU16(s, 2);
    PutU16(s, 16);
    s += "data";
    PutU32(s, dataSize);
    for (int16_t v : samples) PutU16(s, static_cast<uint16_t>(v));
    return s;
}

// Statements take effect in order. A rate line belongs before the sounds, because each sound's
// length in samples comes from the rate in force at its line, while the file is encoded with the
// last one.
int ConvertSound(const char* description, const char* output) {
    std::ifstream in(description);
    if (!in) {
        std::fprintf(stderr, "wavtool: cannot read '%s'\n", description);
        return 1;
    }
    int rate = 22050;
    std::vector<int16_t> samples;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == ';') continue;
        double a = 0, b = 0, c = 0, d = 0;
        // Stays false for an unknown word, which then fails like a bad number.
        bool ok = false;
        if (word == "rate") {
            ok = static_cast<bool>(words >> a) && a >= 8000 && a <= 96000;
            if (ok) rate = static_cast<int>(a);
        } else if (word == "tone") {
            ok = static_cast<bool>(words >> a >> b >> c >> d) && a > 0 && b > 0 && c > 0 && c <= 60000 &&
                 d >= 0 && d <= 1;
            if (ok) AppendTone(samples, rate, a, b, c, d);
        } else if (word == "noise") {
            ok = static_cast<bool>(words >> a >> b) && a > 0 && a <= 60000 && b >= 0 && b <= 1;
            if (ok) AppendNoise(samples, rate, a, b);
        } else if (word == "silence") {
            ok = static_cast<bool>(words >> a) && a >= 0 && a <= 60000;
            if (ok) samples.insert(samples.end(), static_cast<size_t>(rate * a / 1000.0), 0);
        }
        if (!ok) {
            std::fprintf(stderr, "wavtool: %s:%d: cannot read '%s'\n", description, number, line.c_str());
            return 1;
        }
    }
    if (samples.empty()) {
        std::fprintf(stderr, "wavtool: %s: no sound described\n", description);
        return 1;
    }
    const std::string path = output;
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    const std::string bytes = ogg ? testsupport::EncodeOggVorbis(1, rate, samples) : EncodeWav(samples, rate);
    if (bytes.empty()) {
        std::fprintf(stderr, "wavtool: cannot encode '%s'\n", output);
        return 1;
    }
    // Written under another name and renamed at the end, so an interrupted write does not leave
    // half a file under the output's name. The block around the stream closes it before the
    // rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "wavtool: cannot write '%s'\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output) != 0) {
        std::fprintf(stderr, "wavtool: cannot write '%s'\n", output);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::ForEachPair(argc, argv, 1, "usage: wavtool <description> <output.wav|output.ogg> [...]",
                              ConvertSound);
}
