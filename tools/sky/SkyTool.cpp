// skytool <description> <output>: writes the demo sky file that the description gives (see SkyData.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sky/SkyData.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skytool <description> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skytool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    const std::string output = argv[2];
    const size_t dot = output.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : output.substr(dot);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!skydata::BuildFile(text.str(), extension, bytes, error)) {
        std::fprintf(stderr, "skytool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "skytool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
