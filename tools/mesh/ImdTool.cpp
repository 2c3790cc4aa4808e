// imdtool: writes an ".imd" mesh file from its text description.
// Usage: imdtool <description> <output.imd> [<description> <output.imd> ...]
#include "tools/EachPair.h"
#include "tools/mesh/ConvertFile.h"
#include "tools/mesh/ImdWriter.h"
#include "tools/mesh/MeshDescription.h"

// The code from ConvertFile goes back to ForEachPair for each pair it hands over.
int main(int argc, char** argv) {
    return tools::ForEachPair(argc, argv, 1, "usage: imdtool <description> <output.imd> [...]",
                              [](const char* description, const char* output) {
                                  return imd::ConvertFile(
                                      "imdtool", description, output,
                                      [](const std::string& text, std::string& bytes, std::string& error) {
                                          // A fresh Mesh for each conversion, so nothing of one
                                          // description reaches the next.
                                          imd::Mesh mesh;
                                          // On refusal error already holds the line number and
                                          // reason; ConvertFile prints them after the source name
                                          // and opens no output.
                                          if (!imd::ParseMeshText(text, mesh, error)) return false;
                                          bytes = imd::WriteImd(mesh);
                                          return true;
                                      });
                              });
}
