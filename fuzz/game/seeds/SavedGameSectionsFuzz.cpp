// Writes the seed inputs of the saved-game sections' fuzz target into a folder: the sections of games as the
// game writes them (an empty game; one with teams, groups, flights and pilots, relations, shops with their
// goods and the location names) and those of the campaign saves, so the fuzzer starts inside the sections,
// past the compressed envelope.
// Usage: seeds_SavedGameSectionsFuzz <folder> (the fuzz build makes it; tools/fuzz runs it)
#include <cstdio>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "crew/GamePilot.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/game/CampaignSaves.h"
#include "fuzz/game/SavedGameWorld.h"
#include "game/persist/GameStream.h"

namespace {

bool WriteSections(fuzzsupport::SavedGameWorld& world, const std::string& path) {
    MemoryStream stream;
    StorageStatus status(world.game);
    if (WriteGameSections(status, stream)) return fuzzsupport::WriteFile(path, stream);
    std::fprintf(stderr, "seeds_SavedGameSectionsFuzz: %s\n", status.errorText.Text());
    return false;
}

// The teams of a game under way: two sides with a group each, flights with pilots, relations between them,
// a shop, and the systems the player was in.
void MakeGame(fuzzsupport::SavedGameWorld& world) {
    const char* const sides[][4] = {{"Player", "PlayerGroup", "Alpha", "Ace"},
                                    {"Pirates", "PirateGroup", "Raid", "Crow"}};
    for (const auto& side : sides) {
        ShipGroup* group = world.teams.CreateTeam(side[0])->CreateGroup(side[1]);
        ShipFlight* flight = group ? group->CreateFlight(side[2]) : nullptr;
        auto* pilot = new GamePilot(side[3]);
        pilot->SetName(side[3]);
        pilot->piloting.Set(12);
        pilot->points.Set(25.0f);
        pilot->GenerateUniqID();
        if (flight) flight->AddPilot(pilot);
    }
    world.diplomacy.SetRelation(InternedString("PirateGroup"), InternedString("PlayerGroup"), 1, 1, 1);
    world.trade->CreateShop("harbour");
    GoodsState goods;
    goods.price = 1200;
    goods.factor1 = goods.factor2 = 1.0f;
    for (int32_t kind : {0, 1})
        if (Market* market = world.trade->GetMarket("harbour", kind))
            market->SetGoodsState(goods, "demo_small_gun", 2);
    world.locations.currentSystemName = "demo_system";
    world.locations.lastSystemName = "demo_frontier";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_SavedGameSectionsFuzz <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Kept reachable to the end, as in the fuzz target, since the game it holds is never deleted.
    static auto* world = new fuzzsupport::SavedGameWorld();
    if (!WriteSections(*world, folder + "/empty_game")) return 1;
    MakeGame(*world);
    if (!WriteSections(*world, folder + "/teams_and_trade")) return 1;
    std::vector<fuzzsupport::CampaignSave> saves;
    if (!fuzzsupport::ReadCampaignSaves(ORVANE_CAMPAIGN_SAVES, saves)) {
        std::fprintf(stderr, "seeds_SavedGameSectionsFuzz: cannot read the campaign saves in %s\n",
                     ORVANE_CAMPAIGN_SAVES);
        return 1;
    }
    for (const fuzzsupport::CampaignSave& save : saves)
        if (!fuzzsupport::WriteFile(folder + "/" + save.name, save.sections.data(), save.sections.size()))
            return 1;
    return 0;
}
