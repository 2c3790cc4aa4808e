#pragma once
// An X display for the programs that draw with GL (the GL tests and benchmarks): the one DISPLAY names, or
// else a private Xvfb started for this process (it picks a free display number itself) and stopped when the
// process exits. Header-only, so that the benchmarks, which do not link the test support library, share it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

namespace xdisplay {

inline pid_t& ServerPid() {
    static pid_t pid = 0;
    return pid;
}

inline void StopServer() {
    pid_t& pid = ServerPid();
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

}  // namespace xdisplay

// True when DISPLAY names a display (already, or now a private Xvfb); otherwise false with the reason.
inline bool EnsureXDisplay(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    int fds[2];
    if (pipe(fds) != 0) {
        why = "cannot make a pipe for Xvfb";
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        why = "Xvfb cannot be started (is the xvfb package installed?)";
        return false;
    }
    xdisplay::ServerPid() = pid;
    std::atexit(xdisplay::StopServer);
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, 15000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        xdisplay::StopServer();
        why = "Xvfb did not report a display";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace testsupport
