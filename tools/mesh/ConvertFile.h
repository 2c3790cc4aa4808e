#pragma once
// The frame of every data tool: read a text source, turn it into bytes, write them. Errors go to standard
// error as "<source>: <message>"; the result is the tool's exit code (0, or 1 on any failure).
#include <functional>
#include <string>

namespace imd {

// convert(text, bytes, error) -> false with a message when the text is refused.
int ConvertFile(const char* tool, const char* source, const char* target,
                const std::function<bool(const std::string&, std::string&, std::string&)>& convert);

}  // namespace imd
