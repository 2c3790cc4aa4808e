#pragma once
// The data tools take any number of "<description> <output>" pairs after their options, so that the build
// starts a tool once for many files: starting a program of the sanitizer build costs more than converting a
// file.
#include <cstdio>
#include <functional>

namespace tools {

// Runs convert(description, output) for each pair of argv[first..argc) in order and stops at the first that
// fails. Returns 2 after printing `usage` when the arguments are not one or more pairs, else the failed
// pair's code (0 when every pair converted).
inline int ForEachPair(int argc, char** argv, int first, const char* usage,
                       const std::function<int(const char*, const char*)>& convert) {
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    for (int i = first; i < argc; i += 2)
        if (const int code = convert(argv[i], argv[i + 1]); code != 0) return code;
    return 0;
}

}  // namespace tools
