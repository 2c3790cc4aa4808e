// Writes the seed inputs of the saved-game readers' fuzz target into a folder: each campaign save split as
// the target's selector byte picks its reader (the header, the stored world, the sections without the
// envelope), and the location's part of each save framed as the game stores a location it leaves, for the
// stored location's reader. Usage: seeds_SavedGameReader <folder> (the fuzz build makes it; tools/fuzz runs
// it)
#include <cstdio>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/String.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/game/CampaignSaves.h"
#include "game/persist/GameStream.h"

namespace {

// The section of that name in a game stream, marker and name included, up to the next section's marker; empty
// when the stream has none.
std::vector<uint8_t> Section(const std::vector<uint8_t>& stream, const std::string& name) {
    const auto starts = [&](size_t at) {
        for (size_t i = 0; i < 4; ++i)
            if (at + i >= stream.size() || stream[at + i] != 0xAB) return false;
        return at + 8 + 9 <= stream.size() &&
               std::string(stream.begin() + at + 8, stream.begin() + at + 17) == "STREAMID_";
    };
    for (size_t at = 0; at < stream.size(); ++at) {
        if (!starts(at)) continue;
        const size_t length = stream[at + 4] | stream[at + 5] << 8 | stream[at + 6] << 16;
        if (at + 8 + length > stream.size() ||
            std::string(stream.begin() + at + 8, stream.begin() + at + 8 + length) != name)
            continue;
        size_t end = at + 8 + length;
        while (end < stream.size() && !starts(end)) ++end;
        return std::vector<uint8_t>(stream.begin() + at, stream.begin() + end);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_SavedGameReader <folder>\n");
        return 2;
    }
    std::vector<fuzzsupport::CampaignSave> saves;
    if (!fuzzsupport::ReadCampaignSaves(ORVANE_CAMPAIGN_SAVES, saves)) {
        std::fprintf(stderr, "seeds_SavedGameReader: cannot read the campaign saves in %s\n",
                     ORVANE_CAMPAIGN_SAVES);
        return 1;
    }
    for (const fuzzsupport::CampaignSave& save : saves) {
        const std::vector<uint8_t>* parts[] = {&save.header, &save.world, &save.sections};
        for (uint8_t selector = 0; selector < 3; ++selector) {
            std::vector<uint8_t> seed(1, selector);
            seed.insert(seed.end(), parts[selector]->begin(), parts[selector]->end());
            const std::string path = std::string(argv[1]) + "/" + save.name + "_" + std::to_string(selector);
            if (!fuzzsupport::WriteFile(path, seed.data(), seed.size())) return 1;
        }
    }
    // A stored location holds the sections of the location's own part of the game stream: those of each save,
    // framed as a location store (the tag, then the envelope).
    for (const fuzzsupport::CampaignSave& save : saves) {
        std::vector<uint8_t> sections;
        for (const char* name : {"STREAMID_Environment", "STREAMID_Map", "STREAMID_MapSelector",
                                 "STREAMID_GameObjects", "STREAMID_SceneStuff", "STREAMID_MusicPlayList"}) {
            const std::vector<uint8_t> section = Section(save.sections, name);
            if (section.empty()) {
                std::fprintf(stderr, "seeds_SavedGameReader: %s has no section %s\n", save.name.c_str(),
                             name);
                return 1;
            }
            sections.insert(sections.end(), section.begin(), section.end());
        }
        MemoryStream location;
        const uint8_t selector = 3;
        location.Write(&selector, 1);
        if (!String("LocationManager").WriteToStream(location) ||
            !WriteEnvelope(sections.data(), static_cast<int32_t>(sections.size()), location) ||
            !fuzzsupport::WriteFile(std::string(argv[1]) + "/" + save.name + "_3", location))
            return 1;
    }
    return 0;
}
