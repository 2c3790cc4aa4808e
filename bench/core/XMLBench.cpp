// The game's XML reader on generated databases (bench/core/XMLDatabase.h).
//
// BM_XMLParseDatabase parses a 5 MB database from memory; the reader should sustain 100 MB/s or more (the
// bytes-per-second counter).
//
// BM_XMLLoadAgainstPugixml (built when pugixml is installed) reads, parses and frees a database file of 0.5,
// 2, 10 and 50 MB (the argument, in KB), with the game's reader through the virtual file system and with
// pugixml (keeping comments and the declaration, as the game's tree does), one after the other in every
// iteration, each going first in every other iteration; each iteration loads about 50 MB with each reader,
// a smaller database as many times. Before the timed iterations each reader loads it once untimed. Counters:
// "game_ms" and "pugixml_ms" per load, "ratio" game / pugixml over all iterations and "median_ratio" the
// median of the iterations' ratios (steadier on a busy machine), and the same in processor time
// ("game_cpu_ms", "pugixml_cpu_ms", "cpu_ratio", "median_cpu_ratio"); and, from one load of each in a
// process of its own (bench_xml_peak), "game_peak_mb" and "pugixml_peak_mb", the growth of the peak resident
// set over the process's before the load, and "peak_ratio" game / pugixml.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSizes.h"
#include "bench/core/XMLDatabase.h"
#include "core/XML.h"

static void BM_XMLParseDatabase(benchmark::State& state) {
    static const std::string xml = benchxml::MakeDatabase(5 * 1024 * 1024);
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
BENCHMARK(BM_XMLParseDatabase)->Unit(benchmark::kMillisecond)->Apply(benchsizes::MinSeconds<3>);

#ifdef ORVANE_HAVE_PUGIXML
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "platform/Memory.h"

extern char** environ;

namespace {

// A generated database of some size in a temporary program folder, mounted while the object lives.
class LargeDatabase {
public:
    explicit LargeDatabase(size_t bytes) {
        // The heap behaves as in the game, for both readers.
        platform::KeepFreedMemory();
        char pattern[] = "/tmp/orvane_xml_bench_XXXXXX";
        m_folder = mkdtemp(pattern);
        std::filesystem::create_directories(m_folder + "/DATA");
        std::ofstream(m_folder + "/" + benchxml::kDatabaseFile, std::ios::binary)
            << benchxml::MakeDatabase(bytes);
        m_mount = std::make_unique<benchxml::DatabaseFolder>(m_folder);
    }
    ~LargeDatabase() {
        m_mount.reset();
        std::filesystem::remove_all(m_folder);
    }

    const std::string& Folder() const { return m_folder; }
    std::string FilePath() const { return m_mount->FilePath(); }

private:
    std::string m_folder;
    std::unique_ptr<benchxml::DatabaseFolder> m_mount;
};

constexpr int64_t kLargestKilobytes = 50 * 1024;

constexpr unsigned kPugixmlOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration;

// The peak resident growth in MB of one load by bench_xml_peak with that reader; negative on failure.
double PeakGrowthMb(const char* reader, const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = ORVANE_XML_PEAK_PROGRAM;
    std::string name = reader;
    std::string folderArgument = folder;
    char* argv[] = {program.data(), name.data(), folderArgument.data(), nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; started && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    long base = 0, peak = 0;
    if (std::sscanf(output.c_str(), "base_kb %ld peak_kb %ld", &base, &peak) != 2) return -1.0;
    return static_cast<double>(peak - base) / 1024.0;
}

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

void BM_XMLLoadAgainstPugixml(benchmark::State& state) {
    const int64_t kilobytes = state.range(0);
    const LargeDatabase database(static_cast<size_t>(kilobytes) * 1024);
    const std::string path = database.FilePath();
    const int64_t loads = benchsizes::Smoke() ? 1 : std::max<int64_t>(1, kLargestKilobytes / kilobytes);
    using Clock = std::chrono::steady_clock;
    struct Times {
        double wall = 0.0;
        double cpu = 0.0;
    };
    // Each reader's seconds over the loads of one iteration.
    auto timed = [](auto load) {
        const double cpuStart = ProcessorSeconds();
        const auto start = Clock::now();
        load();
        return Times{std::chrono::duration<double>(Clock::now() - start).count(),
                     ProcessorSeconds() - cpuStart};
    };
    auto loadGame = [&] {
        for (int64_t i = 0; i < loads; ++i) {
            XML::XMLDocument document(benchxml::kDatabaseName);
            if (document.LoadFile() != 1) state.SkipWithError("the game's reader did not load the database");
        }
    };
    auto loadPugixml = [&] {
        for (int64_t i = 0; i < loads; ++i) {
            pugi::xml_document document;
            if (!document.load_file(path.c_str(), kPugixmlOptions))
                state.SkipWithError("pugixml did not load it");
        }
    };
    // The first load in the process grows the heap, faulting in each of its pages (in a virtual machine
    // several times the load itself), and the next reader is given those pages as they are freed: timed,
    // it would charge one reader's figure with the heap's growth.
    loadGame();
    loadPugixml();
    // The readers take turns at going first: the memory one frees, the heap hands back to the system once
    // more than the game keeps lies free (platform::KeepFreedMemory), so whichever loads next pays for pages
    // faulted in afresh, and a fixed order charged that to the same reader every time.
    bool gameFirst = true;
    Times game, pugixml;
    std::vector<double> ratios, cpuRatios;
    for (auto _ : state) {
        Times gameTimes, pugixmlTimes;
        if (gameFirst) {
            gameTimes = timed(loadGame);
            pugixmlTimes = timed(loadPugixml);
        } else {
            pugixmlTimes = timed(loadPugixml);
            gameTimes = timed(loadGame);
        }
        gameFirst = !gameFirst;
        state.SetIterationTime(gameTimes.wall);
        game.wall += gameTimes.wall;
        game.cpu += gameTimes.cpu;
        pugixml.wall += pugixmlTimes.wall;
        pugixml.cpu += pugixmlTimes.cpu;
        if (pugixmlTimes.wall > 0.0) ratios.push_back(gameTimes.wall / pugixmlTimes.wall);
        if (pugixmlTimes.cpu > 0.0) cpuRatios.push_back(gameTimes.cpu / pugixmlTimes.cpu);
    }
    const double perLoad = 1000.0 / static_cast<double>(state.iterations() * loads);
    state.counters["game_ms"] = game.wall * perLoad;
    state.counters["pugixml_ms"] = pugixml.wall * perLoad;
    state.counters["ratio"] = pugixml.wall > 0.0 ? game.wall / pugixml.wall : 0.0;
    state.counters["median_ratio"] = Median(ratios);
    state.counters["game_cpu_ms"] = game.cpu * perLoad;
    state.counters["pugixml_cpu_ms"] = pugixml.cpu * perLoad;
    state.counters["cpu_ratio"] = pugixml.cpu > 0.0 ? game.cpu / pugixml.cpu : 0.0;
    state.counters["median_cpu_ratio"] = Median(cpuRatios);
    const double gamePeak = PeakGrowthMb("game", database.Folder());
    const double pugixmlPeak = PeakGrowthMb("pugixml", database.Folder());
    if (gamePeak < 0.0 || pugixmlPeak <= 0.0) state.SkipWithError("bench_xml_peak failed");
    state.counters["game_peak_mb"] = gamePeak;
    state.counters["pugixml_peak_mb"] = pugixmlPeak;
    state.counters["peak_ratio"] = pugixmlPeak > 0.0 ? gamePeak / pugixmlPeak : 0.0;
}
BENCHMARK(BM_XMLLoadAgainstPugixml)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchsizes::Sizes<512, 2048, 10240, kLargestKilobytes>)
    ->Apply(benchsizes::Repeats<9>);

}  // namespace
#endif
