#pragma once
// The time the pilots' AI updates have taken on the main thread since the start, so that a benchmark can
// tell the AI's share of an update. Main thread only.

namespace PilotAITime {

// Seconds of wall-clock time spent in the pilots' AI updates so far.
double Seconds();
void Add(double seconds);

}  // namespace PilotAITime
