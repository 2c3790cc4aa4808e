/*
 * Turns a description's text into colour stops and named word lists, then blends the stops into a
 * palette of 256 entries. Parse adds to the Description it is given and leaves the values as text,
 * so a statement name it does not know passes without an error. Palette works on a sorted copy, so
 * stops may stand in any order.
 */
#include "tools/sky/SkyDescription.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace skydata {

bool Parse(const std::string& text, Description& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        std::vector<std::string> values;
        for (std::string word; words >> word;) values.push_back(word);
        if (name == "stop") {
            if (values.size() != 4) {
                error = "line " + std::to_string(number) + ": stop needs index, red, green, blue";
                return false;
            }
            std::array<int, 4> stop;
            for (int i = 0; i < 4; ++i) stop[i] = std::clamp(std::atoi(values[i].c_str()), 0, 255);
            out.stops.push_back(stop);
        } else {
            // A repeated statement replaces the earlier one, while stops pile up.
            out.fields[name] = values;
        }
    }
    return true;
}

std::array<uint32_t, 256> Palette(const Description& description) {
    std::vector<std::array<int, 4>> stops = description.stops;
    if (stops.empty()) stops.push_back({0, 255, 255, 255});
    std::sort(stops.begin(), stops.end());
    std::array<uint32_t, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        // Ends at the first stop at or after i. Before the first stop and past the last one, a and
        // b are the same stop, so t is 1 and its colour holds. With red 0 at index 0 and 200 at
        // index 100, entry 25 has t 0.25 and red 50.
        size_t upper = 0;
        while (upper < stops.size() && stops[upper][0] < i) ++upper;
        const auto& b = stops[std::min(upper, stops.size() - 1)];
        const auto& a = stops[upper == 0 ? 0 : upper - 1];
        const float t = b[0] == a[0] ? 1.0f : static_cast<float>(i - a[0]) / static_cast<float>(b[0] - a[0]);
        uint32_t color = 0xff000000;
        for (int channel = 1; channel <= 3; ++channel) {
            const float value =
                static_cast<float>(a[channel]) + (b[channel] - a[channel]) * std::clamp(t, 0.0f, 1.0f);
            color |= static_cast<uint32_t>(std::lround(value)) << (8 * (3 - channel));
        }
        palette[static_cast<size_t>(i)] = color;
    }
    return palette;
}

}  // namespace skydata
