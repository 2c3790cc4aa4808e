#pragma once
// The time the pilots' AI updates have taken on the main thread since the start, so that a benchmark can
// tell the AI's share of an update. Main thread only.

namespace PilotAITime {

// Seconds of the main thread's processor time spent in the pilots' AI updates since this was first asked
// (0 then): what other programs on a busy machine take does not count. Until asked, the updates are not
// timed, since reading the clock is a call into the system.
double Seconds();
// Whether the updates are timed.
bool IsCounting();
void Add(double seconds);
// The calling thread's processor time so far, in seconds.
double ThreadSeconds();

}  // namespace PilotAITime
