#pragma once
// The seams through which a lower library calls up into a higher one. Each seam declares itself once, by
// name, with a check of whether a higher library installed its answers; after start-up the program reports
// every seam still on its silent default, which would otherwise go unnoticed.
//
// Main thread only.
#include <string>
#include <vector>

namespace Seams {

using InstalledCheck = bool (*)();

// Records the seam; returns true, so that the seam's own source can declare it in a static initialiser.
bool Declare(const char* name, InstalledCheck installed);
// The names of the declared seams that have no answers installed, sorted.
std::vector<std::string> Unanswered();
// Logs "seam left on its default: <name>" as an error for each of them; returns how many there were.
int ReportUnanswered();

}  // namespace Seams
