// Writes seed inputs made of the demo data's own files into a folder, so a reader's fuzz target starts from
// what the game really reads. ORVANE_DEMO_SEEDS lists the seeds, separated by '|': "<selector>:<file>", the
// file under the demo data folder and the selector a byte put in front of it (the target's first byte picks
// its reader), or "-" for none.
// Usage: seeds_<Name> <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::istringstream seeds(ORVANE_DEMO_SEEDS);
    int made = 0;
    for (std::string seed; std::getline(seeds, seed, '|');) {
        const size_t colon = seed.find(':');
        if (colon == std::string::npos) continue;
        const std::string selector = seed.substr(0, colon);
        const std::string file = seed.substr(colon + 1);
        std::ifstream in(std::string(ORVANE_DEMO_DATA) + "/" + file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
            return 1;
        }
        std::ofstream out(std::string(argv[1]) + "/demo_" + std::to_string(made++), std::ios::binary);
        if (selector != "-") out.put(static_cast<char>(std::stoi(selector)));
        out << bytes;
        if (!out) {
            std::fprintf(stderr, "%s: cannot write a seed into %s\n", argv[0], argv[1]);
            return 1;
        }
    }
    return made > 0 ? 0 : 1;
}
