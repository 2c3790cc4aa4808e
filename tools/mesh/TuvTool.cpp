// tuvtool: writes a ".tuv" texture coordinate set from its text description.
// Usage: tuvtool [--text] <description> <output.tuv>   (binary form unless --text)
#include <cstdio>
#include <cstring>

#include "tools/mesh/ConvertFile.h"
#include "tools/mesh/TuvWriter.h"

int main(int argc, char** argv) {
    const bool textForm = argc == 4 && std::strcmp(argv[1], "--text") == 0;
    if (argc != 3 && !textForm) {
        std::fprintf(stderr, "usage: tuvtool [--text] <description> <output.tuv>\n");
        return 2;
    }
    return imd::ConvertFile("tuvtool", argv[argc - 2], argv[argc - 1],
                            [textForm](const std::string& text, std::string& bytes, std::string& error) {
                                imd::TuvDescription tuv;
                                if (!imd::ParseTuvText(text, tuv, error)) return false;
                                bytes = textForm ? imd::WriteTuvText(tuv) : imd::WriteTuvBinary(tuv);
                                return true;
                            });
}
