// imagetool: draws a symbol image (a DDS file and the ".tuv" table of its symbols beside it) from its text
// description.
// Usage: imagetool <description> <output.dds> [<description> <output.dds> ...]
#include "tools/EachPair.h"
#include "tools/image/ImageDescription.h"

int main(int argc, char** argv) {
    return tools::ForEachPair(argc, argv, 1, "usage: imagetool <description> <output.dds> [...]",
                              [](const char* description, const char* output) {
                                  return symbols::ConvertToSymbolImage("imagetool", description, output,
                                                                       imagetool::DrawImageDescription);
                              });
}
