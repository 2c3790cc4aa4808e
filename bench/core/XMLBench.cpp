// Parsing a generated 5 MB XML database (the shape of the game's ship, module and pilot files: records with
// attributes, nested elements with short texts, comments, entities and indentation) from memory. The reader
// should sustain 100 MB/s or more; the bytes-per-second counter reports it.
#include <benchmark/benchmark.h>

#include <string>

#include "core/XML.h"

namespace {

std::string MakeDatabase(size_t targetBytes) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!-- generated database -->\n<Database>\n";
    for (int i = 0; xml.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        xml +=
            "  <Ship name=\"SHIP_" + n + "\" class='Interceptor' team=\"T" + std::to_string(i % 7) + "\">\n";
        xml += "    <hit_points>" + std::to_string(100 + i % 900) + "</hit_points>\n";
        xml += "    <max_energy>" + std::to_string(i % 50) + ".5</max_energy>\n";
        xml += "    <mesh>DATA\\OBJECT\\ship_" + std::to_string(i % 40) + ".imd</mesh>\n";
        xml += "    <description>A fast &amp; light ship of the\n      outer belt, number " + n +
               " &lt;mk II&gt;</description>\n";
        xml += "    <color r=\"0.5\" g=\"0.25\" b=\"1\" a=\"1\"/>\n";
        xml += "    <position x=\"" + n + ".0\" y=\"-12.5\" z=\"300\">p</position>\n";
        xml += "    <Modules>\n";
        for (int m = 0; m < 3; ++m) {
            xml += "      <Module slot=\"" + std::to_string(m) + "\" name=\"GUN_" +
                   std::to_string((i + m) % 30) + "\"/>\n";
        }
        xml += "    </Modules>\n    <!-- ship " + n + " -->\n  </Ship>\n";
    }
    xml += "</Database>\n";
    return xml;
}

}  // namespace

static void BM_XMLParseDatabase(benchmark::State& state) {
    static const std::string xml = MakeDatabase(5 * 1024 * 1024);
    for (auto _ : state) {
        auto* document = new XML::XMLDocument;
        document->Parse(xml.c_str());
        benchmark::DoNotOptimize(document->GetChildCount());
        // Deleting the tree is not part of parsing.
        state.PauseTiming();
        if (document->GetError() != 0) state.SkipWithError("the database did not parse");
        delete document;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_XMLParseDatabase)->Unit(benchmark::kMillisecond)->MinTime(3.0);
