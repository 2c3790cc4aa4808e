#include "support/ProgramRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

int RunProgramIn(const TempDir& folder, const std::string& program,
                 const std::vector<std::string>& arguments) {
    namespace fs = std::filesystem;
    const std::string copy = folder.File("orvane");
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    std::vector<char*> argv;
    std::string name = "orvane";
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A program that never ends is killed (the alarm outlives the exec) and reads as a failed run.
        alarm(120);
        if (chdir(folder.Path().c_str()) == 0) execv(copy.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
