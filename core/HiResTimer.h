#pragma once
// The program's clock: seconds since Start as a float, from the monotonic clock. Start runs once at start-up,
// before other threads exist; Elapsed may then be called from any thread.
namespace HiResTimer {

void Start();
// Seconds since Start (since an arbitrary fixed moment when Start was never called).
float Elapsed();
// The calling thread's processor time so far, in seconds: what other programs on a busy machine take does not
// count.
double ThreadSeconds();

}  // namespace HiResTimer
