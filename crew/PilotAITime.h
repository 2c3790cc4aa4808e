#pragma once
// The time the pilots' AI updates have taken on the main thread since the start, so that a benchmark can
// tell the AI's share of an update. Main thread only.

namespace PilotAITime {

// Seconds of the main thread's processor time spent in the pilots' AI updates so far: what other programs
// on a busy machine take does not count.
double Seconds();
void Add(double seconds);
// The calling thread's processor time so far, in seconds.
double ThreadSeconds();

}  // namespace PilotAITime
