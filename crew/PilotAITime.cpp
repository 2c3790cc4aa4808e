#include "crew/PilotAITime.h"

#include "core/HiResTimer.h"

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
    return HiResTimer::ThreadSeconds();
}
