// One read + parse + free of the benchmark database, by the game's reader ("game") or by pugixml ("pugixml"),
// in a process of its own, so that its peak resident memory is the load's alone. Prints
// "base_kb <before> peak_kb <after>": the process's peak resident set before the load and after it.
// Usage: bench_xml_peak game|pugixml <program folder holding DATA/database.xml>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/core/XMLDatabase.h"
#include "core/XML.h"
#include "platform/Memory.h"
#ifdef ORVANE_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

long PeakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
    std::fclose(status);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // The heap behaves as in the game.
    platform::KeepFreedMemory();
    const std::string reader = argv[1];
    benchxml::DatabaseFolder folder(argv[2]);
    const long base = PeakResidentKb();
    bool loaded = false;
    if (reader == "game") {
        auto* document = new XML::XMLDocument(benchxml::kDatabaseName);
        loaded = document->LoadFile() == 1;
        delete document;
#ifdef ORVANE_HAVE_PUGIXML
    } else if (reader == "pugixml") {
        auto* document = new pugi::xml_document;
        loaded = document->load_file(folder.FilePath().c_str(),
                                     pugi::parse_default | pugi::parse_comments | pugi::parse_declaration);
        delete document;
#endif
    }
    if (!loaded) return 1;
    std::printf("base_kb %ld peak_kb %ld\n", base, PeakResidentKb());
    return 0;
}
