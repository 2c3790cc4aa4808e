// imagetool: draws a symbol image (a DDS file and the ".tuv" table of its symbols beside it) from its text
// description.
// Usage: imagetool <description> <output.dds>
#include <cstdio>

#include "tools/image/ImageDescription.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagetool <description> <output.dds>\n");
        return 2;
    }
    return symbols::ConvertToSymbolImage("imagetool", argv[1], argv[2], imagetool::DrawImageDescription);
}
