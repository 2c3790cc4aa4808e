#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// A run is bounded by the processor time it uses: a program that hangs busy uses it up, however busy or slow
// the machine, while an honest run of the longest test uses a fraction of it. The wall clock only catches a
// program that hangs waiting, so its limit lies far above what any run takes on a machine loaded many times
// over.
constexpr rlim_t kProcessorSeconds = 300;
constexpr unsigned kWallClockSeconds = 1200;

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// The exit code of a finished child, or -1 (said on the standard error, naming the limit when one ended it).
int ExitCodeOf(int status, const rusage& used, unsigned wallClockSeconds) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    const double processor = Seconds(used.ru_utime) + Seconds(used.ru_stime);
    if (!WIFSIGNALED(status)) {
        std::fprintf(stderr, "RunProgramIn: the program did not exit normally\n");
        return -1;
    }
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || (signal == SIGKILL && processor >= static_cast<double>(kProcessorSeconds)))
        std::fprintf(stderr, "RunProgramIn: the program was ended by its limit of %u s of processor time\n",
                     static_cast<unsigned>(kProcessorSeconds));
    else if (signal == SIGALRM)
        std::fprintf(
            stderr,
            "RunProgramIn: the program was ended by its wall-clock limit of %u s, having used %.1f s of "
            "processor time\n",
            wallClockSeconds, processor);
    else
        std::fprintf(stderr,
                     "RunProgramIn: the program was ended by signal %d (%s) after %.1f s of processor time\n",
                     signal, strsignal(signal), processor);
    return -1;
}

// The environment the program starts with: the caller's, with the third-party leak suppressions added to the
// leak checker's options. Headless runs load the video decoders too, whose secure-transport library leaves an
// allocation of its own at exit when the machine is busy.
std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> environment;
    bool leakOptions = false;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry(*variable);
        if (entry.rfind("LSAN_OPTIONS=", 0) == 0) {
            leakOptions = true;
            if (entry.find("suppressions=") == std::string::npos)
                entry +=
                    (entry.size() > 13 ? ":" : "") + std::string("suppressions=" ORVANE_LSAN_SUPPRESSIONS);
        }
        environment.push_back(std::move(entry));
    }
    if (!leakOptions) environment.push_back("LSAN_OPTIONS=suppressions=" ORVANE_LSAN_SUPPRESSIONS);
    return environment;
}

}  // namespace

int RunProgramIn(const TempDir& folder, const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramRunOptions& options) {
    namespace fs = std::filesystem;
    const std::string copy = folder.File("orvane");
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    // The modules the program loads come from the "lib" folder beside it.
    const fs::path modules = fs::path(program).parent_path() / "lib";
    if (options.withModules && fs::exists(modules))
        fs::copy(modules, folder.File("lib"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::vector<char*> argv;
    std::string name = "orvane";
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ProgramEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int errorPipe[2] = {-1, -1};
    if (options.standardError && pipe(errorPipe) != 0) return -1;
    const unsigned wall = options.wallClockSeconds > 0 ? options.wallClockSeconds : kWallClockSeconds;
    const pid_t child = fork();
    if (child == 0) {
        // A program that never ends is ended by one of its limits (both outlive the exec) and reads as a
        // failed run: the processor time it uses (SIGXCPU, then SIGKILL a little later), or the wall clock
        // (SIGALRM).
        const rlimit processor{kProcessorSeconds, kProcessorSeconds + 10};
        setrlimit(RLIMIT_CPU, &processor);
        alarm(wall);
        if (!options.outputName.empty()) {
            const int output =
                open(folder.File(options.outputName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(output, STDERR_FILENO) < 0) _exit(126);
        }
        if (errorPipe[1] >= 0) {
            dup2(errorPipe[1], STDERR_FILENO);
            close(errorPipe[0]);
            close(errorPipe[1]);
        }
        if (options.fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across the exec
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (chdir(folder.Path().c_str()) == 0) execve(copy.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (errorPipe[1] >= 0) {
        close(errorPipe[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(errorPipe[0], buffer, sizeof buffer)) > 0;)
            options.standardError->append(buffer, static_cast<size_t>(got));
        close(errorPipe[0]);
    }
    int status = 0;
    rusage used{};
    if (child < 0) return -1;
    if (!options.signalOnFile.empty()) {
        const std::string watched = folder.File(options.signalOnFile);
        bool sent = false;
        for (;;) {
            const pid_t done = wait4(child, &status, WNOHANG, &used);
            if (done == child) return ExitCodeOf(status, used, wall);
            if (done < 0) return -1;
            if (!sent && fs::exists(watched)) sent = kill(child, options.signalNumber) == 0;
            usleep(20000);
        }
    }
    if (wait4(child, &status, 0, &used) != child) return -1;
    return ExitCodeOf(status, used, wall);
}

}  // namespace testsupport
