#pragma once
// The sky descriptions' text: one statement a line, '#' starts a comment; "stop" lines gather the colour
// stops, every other statement keeps its words by name (the statements: SkyData.h). Shared by the sky tool
// and the intro movie's tool, which draws with the same colours.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace skydata {

struct Description {
    std::map<std::string, std::vector<std::string>> fields;
    std::vector<std::array<int, 4>> stops;  // index, red, green, blue

    const std::vector<std::string>* Find(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
    std::string Text(const std::string& name, const std::string& fallback) const {
        const auto* values = Find(name);
        return values && !values->empty() ? (*values)[0] : fallback;
    }
    double Number(const std::string& name, size_t index, double fallback) const {
        const auto* values = Find(name);
        return values && values->size() > index ? std::atof((*values)[index].c_str()) : fallback;
    }
};

// False, with the line named in `error`, when a stop lacks one of its four numbers.
bool Parse(const std::string& text, Description& out, std::string& error);

// 256 colours blended between the stops, as 0xAARRGGBB with alpha 255 (one white stop when none is given).
std::array<uint32_t, 256> Palette(const Description& description);

}  // namespace skydata
