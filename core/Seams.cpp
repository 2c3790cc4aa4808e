/*
 * Keeps a list of named checks that grows as seams are declared. A report runs each check at that
 * moment, not at declaration, so answers installed in between still count.
 */
#include "core/Seams.h"

#include <algorithm>

#include "core/Log.h"

namespace {

struct Seam {
    const char* name;
    Seams::InstalledCheck installed;
};

// Built on first use: seams declare themselves while the program's static objects are made.
std::vector<Seam>& Declared() {
    static std::vector<Seam> seams;
    return seams;
}

}  // namespace

bool Seams::Declare(const char* name, InstalledCheck installed) {
    Declared().push_back({name, installed});
    return true;
}

std::vector<std::string> Seams::Unanswered() {
    std::vector<std::string> names;
    for (const Seam& seam : Declared())
        if (!seam.installed()) names.emplace_back(seam.name);
    // Static objects in different sources are made in no fixed order, so sorting keeps the report
    // the same from build to build.
    std::sort(names.begin(), names.end());
    return names;
}

int Seams::ReportUnanswered() {
    const std::vector<std::string> names = Unanswered();
    for (const std::string& name : names) LogError("seam left on its default: %s\n", name.c_str());
    return static_cast<int>(names.size());
}
