// tuvtool: writes a ".tuv" texture coordinate set from its text description.
// Usage: tuvtool [--text] <description> <output.tuv> [<description> <output.tuv> ...]   (binary form unless
// --text)
#include <cstring>

#include "tools/EachPair.h"
#include "tools/mesh/ConvertFile.h"
#include "tools/mesh/TuvWriter.h"

int main(int argc, char** argv) {
    const bool textForm = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    return tools::ForEachPair(
        argc, argv, textForm ? 2 : 1, "usage: tuvtool [--text] <description> <output.tuv> [...]",
        [textForm](const char* description, const char* output) {
            return imd::ConvertFile(
                "tuvtool", description, output,
                [textForm](const std::string& text, std::string& bytes, std::string& error) {
                    imd::TuvDescription tuv;
                    if (!imd::ParseTuvText(text, tuv, error)) return false;
                    bytes = textForm ? imd::WriteTuvText(tuv) : imd::WriteTuvBinary(tuv);
                    return true;
                });
        });
}
