// imdtool: writes an ".imd" mesh file from its text description.
// Usage: imdtool <description> <output.imd>
#include <cstdio>

#include "tools/mesh/ConvertFile.h"
#include "tools/mesh/ImdWriter.h"
#include "tools/mesh/MeshDescription.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imdtool <description> <output.imd>\n");
        return 2;
    }
    return imd::ConvertFile("imdtool", argv[1], argv[2],
                            [](const std::string& text, std::string& bytes, std::string& error) {
                                imd::Mesh mesh;
                                if (!imd::ParseMeshText(text, mesh, error)) return false;
                                bytes = imd::WriteImd(mesh);
                                return true;
                            });
}
