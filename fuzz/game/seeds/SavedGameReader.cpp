// Writes the seed inputs of the saved-game readers' fuzz target into a folder: each campaign save split as
// the target's selector byte picks its reader (the header, the stored world, the sections without the
// envelope). Usage: seeds_SavedGameReader <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/game/CampaignSaves.h"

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
    return 0;
}
