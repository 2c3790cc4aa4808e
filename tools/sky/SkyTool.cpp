// skytool <description> <output> [<description> <output> ...]: writes the demo sky file that each description
// gives (see SkyData.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/EachPair.h"
#include "tools/sky/SkyData.h"

namespace {

// Converts one pair: the whole description is read into memory, built into bytes, then written. It
// answers 0 on success and 1 after naming the failure on stderr.
int ConvertSkyFile(const char* description, const char* output) {
    std::ifstream in(description, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skytool: cannot read %s\n", description);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    const std::string path = output;
    const size_t dot = path.rfind('.');
    // Keeps the dot, as in ".dds", the form BuildFile takes; a name without a dot gives an empty
    // extension.
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!skydata::BuildFile(text.str(), extension, bytes, error)) {
        std::fprintf(stderr, "skytool: %s: %s\n", description, error.c_str());
        return 1;
    }
    // Opened only once the bytes are built, since trunc empties an existing file: a bad
    // description leaves the old output untouched.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "skytool: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::ForEachPair(argc, argv, 1, "usage: skytool <description> <output> [...]", ConvertSkyFile);
}
