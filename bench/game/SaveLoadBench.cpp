// A world of 1,000 game objects stored and restored as a saved game does it, compression included: 700
// corvettes and 100 teams, each with a group and a flight. The target is 100 ms or less for each direction on
// one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HeadlessEngine.h"
#include "core/MemoryStream.h"
#include "core/UniqID.h"
#include "crew/CrewClasses.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "modules/ModuleClasses.h"
#include "world/ClassTable.h"
#include "world/LocationManager.h"
#include "world/ShipCarcass.h"

namespace {

constexpr int kObjects = 1000;

class SavedWorld {
public:
    SavedWorld() {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
        ShipFlight::InitCachedNames();
        LayerManager& layers = m_engine.Layers();
        layers.CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 0);
        for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS, LAYER_SHIPFLIGHTS,
                           LAYER_SHIPGROUPS, LAYER_GAMETEAMS})
            layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
        Root& root = *g_Root;
        root.g_TeamManager = &m_teams;
        root.g_DiplomacyManager = &m_diplomacy;
        root.g_LocationManager = &m_locations;
        m_game = std::make_unique<Game>();
        root.g_Game = m_game.get();
        m_game->InitGame();
        // The player, then teams of ten objects: the team, its group, a flight and seven corvettes.
        for (int team = 0; team < kObjects / 10; ++team) {
            String name;
            name.Format("Team%d", team);
            m_teams.CreateTeam(name.Text())->CreateGroup(name.Text())->CreateFlight("");
            for (int ship = 0; ship < 7; ++ship) {
                auto* corvette = new Corvette();
                corvette->SetMeshName("corvette");
                corvette->InitInstance();
            }
        }
    }
    ~SavedWorld() {
        m_game.reset();
        g_Root->g_Game = nullptr;
        m_teams.Clear();
        g_Root->g_TeamManager = nullptr;
        g_Root->g_DiplomacyManager = nullptr;
        g_Root->g_LocationManager = nullptr;
        ShipFlight::ReleaseCachedNames();
    }

    GameManager& Manager() { return *m_game->GetGameManager(); }

private:
    HeadlessEngine m_engine;
    TeamManager m_teams;
    DiplomacyManager m_diplomacy;
    LocationManager m_locations;
    std::unique_ptr<Game> m_game;
};

void BM_SaveWorld(benchmark::State& state) {
    SavedWorld world;
    for (auto _ : state) {
        MemoryStream out;
        if (!world.Manager().StoreFullWorld(out)) state.SkipWithError("the store failed");
        state.counters["bytes"] = out.GetSize();
    }
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    SavedWorld world;
    MemoryStream stored;
    world.Manager().StoreFullWorld(stored);
    std::string bytes(static_cast<size_t>(stored.GetSize()), '\0');
    stored.Read(bytes.data(), stored.GetSize());
    for (auto _ : state) {
        MemoryStream in;
        in.Write(bytes.data(), static_cast<int>(bytes.size()));
        if (!world.Manager().RestoreFullWorld(in)) state.SkipWithError("the restore failed");
    }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

}  // namespace
