#include "SourceTree.h"

std::string SourceTreePath(const std::string& relative) {
    return std::string(ORVANE_SOURCE_TREE) + "/" + relative;
}
