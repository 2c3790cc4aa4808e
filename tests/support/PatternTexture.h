#pragma once
// Texture files for the tests that need a picture of some size whatever it shows.
#include <cstdint>
#include <string>

namespace testsupport {

// An ARGB_8888 DDS file of the size, its bytes a fixed pattern; empty when it cannot be made.
std::string PatternDds(uint32_t width, uint32_t height);

}  // namespace testsupport
