/*
 * Takes one source through a caller's conversion into one target, holding both whole in memory.
 */
#include "tools/mesh/ConvertFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace imd {

int ConvertFile(const char* tool, const char* source, const char* target,
                const std::function<bool(const std::string&, std::string&, std::string&)>& convert) {
    std::ifstream input(source, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, source);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    std::string bytes;
    std::string error;
    if (!convert(text.str(), bytes, error)) {
        std::fprintf(stderr, "%s: %s\n", source, error.c_str());
        return 1;
    }
    // Opened only once convert has accepted the text, so a refused source leaves an existing
    // target untouched.
    std::ofstream output(target, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so this one check covers both.
    if (!output.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, target);
        return 1;
    }
    return 0;
}

}  // namespace imd
