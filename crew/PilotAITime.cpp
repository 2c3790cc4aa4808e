/*
 * Keeps a running total of seconds that starts at zero; the first Seconds call turns IsCounting on
 * for good.
 */
#include "crew/PilotAITime.h"

#include "core/HiResTimer.h"

namespace {

double g_seconds = 0.0;
bool g_counting = false;

}  // namespace

double PilotAITime::Seconds() {
    g_counting = true;
    return g_seconds;
}

bool PilotAITime::IsCounting() {
    return g_counting;
}

void PilotAITime::Add(double seconds) {
    g_seconds += seconds;
}

double PilotAITime::ThreadSeconds() {
    return HiResTimer::ThreadSeconds();
}
