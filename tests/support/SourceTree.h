#pragma once
// Files of the source tree (the demo data's text sources, the tools' inputs) for tests that read them.
#include <string>

// The path of `relative` (e.g. "data/DATA/GUI/Options.scr") inside the source tree.
std::string SourceTreePath(const std::string& relative);
// The bytes of that file; empty when it cannot be read.
std::string SourceTreeText(const std::string& relative);
