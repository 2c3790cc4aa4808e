#pragma once
// What the benchmarks that run the whole program share: its environment, its start in a folder, its end, and
// a temporary folder with the demo data, the program and its modules. The program's path, its modules' folder
// and the demo data come from ORVANE_PROGRAM and ORVANE_DEMO_DATA.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

#include "bench/BenchSizes.h"

namespace programrun {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process environment with some variables replaced (an empty value removes the variable).
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& changes) {
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (!changes.count(name)) m_texts.push_back(text);
        }
        for (const auto& [name, value] : changes)
            if (!value.empty()) m_texts.push_back(name + "=" + value);
        for (std::string& text : m_texts) m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    char** Get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;
};

// The updates a fight benchmark lets pass before it measures, and the updates it measures: a few of each in
// the smoke run (CI), a second and three seconds of game time otherwise.
struct FightStretch {
    int settle = 60;
    int measured = 90;
};
inline FightStretch FightStretchOfThisRun() {
    return benchsizes::Smoke() ? FightStretch{3, 3} : FightStretch{};
}

// The opening of a fight benchmark's automation: a new game on a fixed step of a thirtieth of a second and
// seed 1 skips its start (menu, difficulty, movie), and the demo mission's ambush is made neutral at frame 90
// so that no pause stops the clock. The hero's creation is put in by e2e::WithNewHero.
inline std::string NewGameWithoutTheAmbush() {
    return "1 !fixedstep 0.0333333\n1 !seed 1\n"
           "2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 210\n45 !click 340 364\n"
           "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
           "90 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
           "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n";
}

// The environment of a headless run of the automation in the folder's "automation.txt": no window, no sound.
inline Environment HeadlessRun(const std::string& folder) {
    return Environment({{"ORVANE_AUTOMATION", folder + "/automation.txt"},
                        {"ORVANE_RENDER", "null"},
                        {"SDL_VIDEODRIVER", "dummy"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"ALSOFT_DRIVERS", "null"}});
}

// Starts the program in the folder with its output to outputFd (or /dev/null when -1).
inline pid_t Start(const std::string& program, const std::string& folder, Environment& environment,
                   int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string name = std::filesystem::path(program).filename();
    char* argv[] = {name.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environment.Get()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the program; true when it exited with 0.
inline bool Finished(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The values that follow the marker on the log's lines that carry it, in the order logged.
inline std::vector<double> Readings(const std::string& logPath, const std::string& marker) {
    std::ifstream log(logPath);
    std::vector<double> values;
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find(marker);
        if (at != std::string::npos) values.push_back(std::atof(line.c_str() + at + marker.size()));
    }
    return values;
}

// The demo data, the program and its modules in a temporary folder named after the prefix, with an empty
// automation script; removed with everything in it.
class RunFolder {
public:
    explicit RunFolder(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        if (!made)
            throw std::filesystem::filesystem_error("mkdtemp",
                                                    std::error_code(errno, std::generic_category()));
        m_path = made;
        namespace fs = std::filesystem;
        fs::copy(ORVANE_DEMO_DATA, m_path, fs::copy_options::recursive);
        fs::copy_file(ORVANE_PROGRAM, m_path + "/orvane");
        fs::copy(fs::path(ORVANE_PROGRAM).parent_path() / "lib", m_path + "/lib",
                 fs::copy_options::recursive);
        std::ofstream(m_path + "/automation.txt");
    }
    ~RunFolder() { std::filesystem::remove_all(m_path); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& Path() const { return m_path; }

    // The profile has the game go on when an enemy is seen and when a ship of the team is lost, so that no
    // pause stops the frames; false when the profile has no such settings.
    bool KeepTheGameGoing() const {
        const std::string path = m_path + "/Profiles/Player/profile.info";
        std::ifstream in(path, std::ios::binary);
        std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string setting : {"ENEMY_DETECTED_PAUSE=", "PLAYER_SHIP_DESTROYED_PAUSE="}) {
            const size_t at = profile.find(setting);
            if (at == std::string::npos) return false;
            profile[at + setting.size()] = '0';
        }
        std::ofstream(path, std::ios::binary) << profile;
        return true;
    }

private:
    std::string m_path;
};

}  // namespace programrun
