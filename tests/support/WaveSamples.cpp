/*
 * Walks the chunks of a RIFF/WAVE byte string, remembers the sample format from the "fmt " chunk
 * and decodes the first "data" chunk into floats, which MeasureWave can then reduce to a peak and
 * a count. The format has to come before the data, because the samples are decoded as soon as
 * their chunk is met and nothing after it is read.
 */
#include "support/WaveSamples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace testsupport {

namespace {

// Low byte first, as RIFF stores its numbers: 10 01 00 00 in hex gives 0x110. The caller checks
// that all four bytes lie inside the string.
uint32_t U32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

uint16_t U16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

std::vector<float> ReadWaveSamples(const std::string& file) {
    std::vector<float> samples;
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
        return samples;
    bool isFloat = false;
    uint16_t bits = 0;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        uint32_t size = U32(file, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= file.size()) {
            uint16_t tag = U16(file, body);
            bits = U16(file, body + 14);
            // The extensible form keeps the real tag at the start of its sub-format.
            if (tag == 0xFFFE && body + 26 <= file.size()) tag = U16(file, body + 24);
            isFloat = tag == 3;
        } else if (id == "data") {
            // The writer patches the size when it closes; take the rest of the file if it did not.
            if (size == 0 || body + size > file.size()) size = static_cast<uint32_t>(file.size() - body);
            for (size_t i = body; i + bits / 8 <= body + size; i += bits / 8) {
                if (isFloat && bits == 32) {
                    float f;
                    std::memcpy(&f, file.data() + i, 4);
                    samples.push_back(f);
                } else if (!isFloat && bits == 16) {
                    // -32768 becomes -1.0 and 16384 becomes 0.5; 32767 stays just below 1.
                    samples.push_back(static_cast<int16_t>(U16(file, i)) / 32768.0f);
                }
            }
            return samples;
        }
        // Chunks are padded to an even length that the size leaves out: a body of 5 bytes at 20
        // puts the next header at 26.
        at = body + size + (size & 1);
    }
    return samples;
}

WaveLevels MeasureWave(const std::vector<float>& samples, float loudThreshold) {
    WaveLevels levels;
    for (float s : samples) {
        levels.peak = std::max(levels.peak, std::fabs(s));
        if (std::fabs(s) > loudThreshold) ++levels.loud;
    }
    return levels;
}

}  // namespace testsupport
