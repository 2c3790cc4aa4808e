#pragma once
// What a new profile's first-run probe asks of the 3D engine: the frame rate measured over its last full
// second, and a device reset after the anti-aliasing settings changed. Tests replace both.
namespace ProfileFrameRate {

float Measured();
void ResetDevice();

using MeasuredSource = float (*)();
using ResetHook = void (*)();
// Null restores the engine's own.
void SetSources(MeasuredSource measured, ResetHook reset);

}  // namespace ProfileFrameRate
