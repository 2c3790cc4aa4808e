#include "support/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

int RunProgramIn(const TempDir& folder, const std::string& program) {
    namespace fs = std::filesystem;
    const std::string copy = folder.File("orvane");
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    const pid_t child = fork();
    if (child == 0) {
        // A program that never ends is killed (the alarm outlives the exec) and reads as a failed run.
        alarm(120);
        if (chdir(folder.Path().c_str()) == 0) execl(copy.c_str(), "orvane", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
