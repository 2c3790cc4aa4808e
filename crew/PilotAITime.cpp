#include "crew/PilotAITime.h"

#include <ctime>

namespace {

double g_seconds = 0.0;

}  // namespace

double PilotAITime::Seconds() {
    return g_seconds;
}

void PilotAITime::Add(double seconds) {
    g_seconds += seconds;
}

double PilotAITime::ThreadSeconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}
