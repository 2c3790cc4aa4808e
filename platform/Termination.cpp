#include "platform/Termination.h"

#include <signal.h>

#include <atomic>

namespace platform {
namespace {

const int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct sigaction g_previous[kSignalCount];
bool g_installed = false;
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

// A second request while the first is still unanswered (the game stuck outside any loop that reads it) ends
// the program at once, as the signal would have without a handler.
void Handler(int signal) {
    if (!g_requested.exchange(true)) return;
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void InstallTerminationHandlers() {
    if (g_installed) return;
    g_installed = true;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction action {};
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls go on: the request is read from the loop, not from a failed call.
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

void UninstallTerminationHandlers() {
    if (g_installed)
        for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
    g_requested = false;
}

bool TerminationRequested() {
    return g_requested.load(std::memory_order_relaxed);
}

void RequestTermination() {
    g_requested = true;
}

}  // namespace platform
