// The game's XML reader on generated databases (bench/core/XMLDatabase.h).
//
// BM_XMLParseDatabase parses a 5 MB database from memory; the reader should sustain 100 MB/s or more (the
// bytes-per-second counter).
//
// BM_XMLLoadAgainstPugixml (built when pugixml is installed) reads, parses and frees a 50 MB database file,
// with the game's reader through the virtual file system and with pugixml (keeping comments and the
// declaration, as the game's tree does), one after the other in every iteration, each going first in every
// other iteration. Counters: "game_ms" and "pugixml_ms" per iteration, "ratio" game / pugixml, and the same
// in processor time ("game_cpu_ms", "pugixml_cpu_ms", "cpu_ratio": less disturbed by a busy machine); and,
// from one load of each in a process of its own (bench_xml_peak), "game_peak_mb" and "pugixml_peak_mb", the
// growth of the peak resident set over the process's before the load, and "peak_ratio" game / pugixml.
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

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>

#include "platform/Memory.h"

extern char** environ;

namespace {

// The 50 MB database in a temporary program folder, mounted while the benchmark program runs.
class LargeDatabase {
public:
    LargeDatabase() {
        // The heap behaves as in the game, for both readers.
        platform::KeepFreedMemory();
        char pattern[] = "/tmp/orvane_xml_bench_XXXXXX";
        m_folder = mkdtemp(pattern);
        std::filesystem::create_directories(m_folder + "/DATA");
        std::ofstream(m_folder + "/" + benchxml::kDatabaseFile, std::ios::binary)
            << benchxml::MakeDatabase(50 * 1024 * 1024);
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

LargeDatabase& TheDatabase() {
    static LargeDatabase database;
    return database;
}

constexpr unsigned kPugixmlOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration;

// The peak resident growth in MB of one load by bench_xml_peak with that reader; negative on failure.
double PeakGrowthMb(const char* reader) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = ORVANE_XML_PEAK_PROGRAM;
    std::string name = reader;
    std::string folder = TheDatabase().Folder();
    char* argv[] = {program.data(), name.data(), folder.data(), nullptr};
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

void BM_XMLLoadAgainstPugixml(benchmark::State& state) {
    LargeDatabase& database = TheDatabase();
    const std::string path = database.FilePath();
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0, pugixmlSeconds = 0.0, gameCpu = 0.0, pugixmlCpu = 0.0;
    // Each load's wall and processor seconds.
    auto timed = [](auto load, double& seconds, double& cpu) {
        const double cpuStart = ProcessorSeconds();
        const auto start = Clock::now();
        load();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ProcessorSeconds() - cpuStart;
        seconds += wall;
        return wall;
    };
    auto loadGame = [&] {
        XML::XMLDocument document(benchxml::kDatabaseName);
        if (document.LoadFile() != 1) state.SkipWithError("the game's reader did not load the database");
    };
    auto loadPugixml = [&] {
        pugi::xml_document document;
        if (!document.load_file(path.c_str(), kPugixmlOptions))
            state.SkipWithError("pugixml did not load it");
    };
    // The readers take turns at going first: the memory one frees, the heap hands back to the system once
    // more than the game keeps lies free (platform::KeepFreedMemory), so whichever loads next pays for pages
    // faulted in afresh, and a fixed order charged that to the same reader every time.
    bool gameFirst = true;
    for (auto _ : state) {
        double gameTime = 0.0;
        if (gameFirst) {
            gameTime = timed(loadGame, gameSeconds, gameCpu);
            timed(loadPugixml, pugixmlSeconds, pugixmlCpu);
        } else {
            timed(loadPugixml, pugixmlSeconds, pugixmlCpu);
            gameTime = timed(loadGame, gameSeconds, gameCpu);
        }
        gameFirst = !gameFirst;
        state.SetIterationTime(gameTime);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["game_ms"] = 1000.0 * gameSeconds / iterations;
    state.counters["pugixml_ms"] = 1000.0 * pugixmlSeconds / iterations;
    state.counters["ratio"] = pugixmlSeconds > 0.0 ? gameSeconds / pugixmlSeconds : 0.0;
    state.counters["game_cpu_ms"] = 1000.0 * gameCpu / iterations;
    state.counters["pugixml_cpu_ms"] = 1000.0 * pugixmlCpu / iterations;
    state.counters["cpu_ratio"] = pugixmlCpu > 0.0 ? gameCpu / pugixmlCpu : 0.0;
    const double gamePeak = PeakGrowthMb("game");
    const double pugixmlPeak = PeakGrowthMb("pugixml");
    if (gamePeak < 0.0 || pugixmlPeak <= 0.0) state.SkipWithError("bench_xml_peak failed");
    state.counters["game_peak_mb"] = gamePeak;
    state.counters["pugixml_peak_mb"] = pugixmlPeak;
    state.counters["peak_ratio"] = pugixmlPeak > 0.0 ? gamePeak / pugixmlPeak : 0.0;
}
BENCHMARK(BM_XMLLoadAgainstPugixml)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(benchsizes::Repeats<6>);

}  // namespace
#endif
