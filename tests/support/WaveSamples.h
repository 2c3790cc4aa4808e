#pragma once
// Reads back what OpenAL Soft's wave back end wrote, for end-to-end sound checks.
#include <string>
#include <vector>

namespace testsupport {

// The samples of a RIFF/WAVE file's bytes as floats (16-bit integer or 32-bit float data, the extensible
// form included); empty when unreadable. A data size the writer never patched means the rest of the file.
std::vector<float> ReadWaveSamples(const std::string& file);

}  // namespace testsupport
