#pragma once
// Reads back what OpenAL Soft's wave back end wrote, for end-to-end sound checks.
#include <string>
#include <vector>

namespace testsupport {

// The samples of a RIFF/WAVE file's bytes as floats (16-bit integer or 32-bit float data, the extensible
// form included); empty when unreadable. A data size the writer never patched means the rest of the file.
std::vector<float> ReadWaveSamples(const std::string& file);

// The largest magnitude, and how many samples are louder than the threshold.
struct WaveLevels {
    float peak = 0.0f;
    size_t loud = 0;
};
WaveLevels MeasureWave(const std::vector<float>& samples, float loudThreshold);

}  // namespace testsupport
