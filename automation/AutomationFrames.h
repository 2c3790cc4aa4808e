#pragma once
// The test automation's lines for the cost of drawing (see GameAutomation.h), for the benchmarks:
// "<frame> !frametimes" logs how many frames were presented since the last such line (or the start) and the
// median time between two of them (of the latest 16,384 at most); "<frame> !memory" logs the program's
// resident memory and, on GL, the GL textures and buffers the device holds; "<frame> !capture <file>" has the
// GL device write the triangles of the next whole frame, with their textures, to the file in the run folder.
// Main thread only.
#include <string>

namespace GameAutomation {

// Called after every presented frame.
void CountFrame();
void LogFrameTimes();
void LogMemory();
void CaptureFrame(const std::string& name);

}  // namespace GameAutomation
