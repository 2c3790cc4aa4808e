/*
 * Resolves names against the source folder compiled in as ORVANE_SOURCE_TREE and reads files there
 * unchanged, in binary mode.
 */
#include "SourceTree.h"

#include <fstream>
#include <sstream>

std::string SourceTreePath(const std::string& relative) {
    return std::string(ORVANE_SOURCE_TREE) + "/" + relative;
}

std::string SourceTreeText(const std::string& relative) {
    std::ifstream in(SourceTreePath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
