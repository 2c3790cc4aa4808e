#pragma once
// An X display for the programs that draw with GL (the GL tests and benchmarks): the one DISPLAY names when
// its server is there, or else a private Xvfb started for this process. Xvfb picks a free display number
// itself, and it ends with the process, however the process ends. Header-only, so that the benchmarks, which
// do not link the test support library, share it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// A local display (":N" or ":N.M") is there when its socket is; other kinds are taken on trust.
inline bool Reachable(const char* display) {
    if (display[0] != ':') return true;
    std::string number;
    for (const char* p = display + 1; *p >= '0' && *p <= '9'; ++p) number += *p;
    return number.empty() || access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0;
}

}  // namespace xdisplay

// True when DISPLAY names a display (already, or now a private Xvfb); otherwise false with the reason.
inline bool EnsureXDisplay(std::string& why) {
    pid_t& server = xdisplay::ServerPid();
    if (server > 0 && waitpid(server, nullptr, WNOHANG) == 0) return true;
    server = 0;
    const char* display = std::getenv("DISPLAY");
    if (display && *display && xdisplay::Reachable(display)) return true;

    int fds[2];
    if (pipe(fds) != 0) {
        why = "cannot make a pipe for Xvfb";
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // Everything the child needs is made before the fork. Without a reset the server takes new clients at
    // once after the last one left (tests run one after another in one process).
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1024x768x24",
                                     "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server goes when this process goes, even when it crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, 0);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "cannot start a process for Xvfb";
        return false;
    }
    server = pid;
    static const bool registered = std::atexit(xdisplay::StopServer) == 0;
    (void)registered;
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
        int status = 0;
        const bool exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited) xdisplay::StopServer();
        server = 0;
        why = exited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                  ? "Xvfb is not installed (tools/setup installs it)"
                  : "Xvfb did not report a display";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace testsupport
