#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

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
    int errorPipe[2] = {-1, -1};
    if (options.standardError && pipe(errorPipe) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        // A program that never ends is killed (the alarm outlives the exec) and reads as a failed run.
        alarm(120);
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
        if (chdir(folder.Path().c_str()) == 0) execv(copy.c_str(), argv.data());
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
    if (child < 0) return -1;
    if (!options.signalOnFile.empty()) {
        const std::string watched = folder.File(options.signalOnFile);
        bool sent = false;
        for (;;) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (done < 0) return -1;
            if (!sent && fs::exists(watched)) sent = kill(child, options.signalNumber) == 0;
            usleep(20000);
        }
    }
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
