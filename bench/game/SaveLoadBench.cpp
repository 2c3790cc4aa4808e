// A world of game objects stored and restored as a saved game does it, compression included, at 100 to
// 10,000 objects: per ten objects a team with a group, a flight and seven corvettes. Both directions should
// grow with the objects and no faster: loading 10,000 objects at most 10 times loading 1,000, and at most
// twice storing them (every lookup of an object by id, also for the pointers bound after the load, takes
// constant time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ai/AIClasses.h"
#include "bench/BenchSizes.h"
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
#include "script/ScriptDispatcher.h"
#include "world/ClassTable.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"
#include "world/ShipCarcass.h"

namespace {

class SavedWorld {
public:
    explicit SavedWorld(int objects) {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
        ClassTable::RegisterAIClasses();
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
        root.g_PortalManager = &m_portals;
        m_scripts.RegisterScriptInterface();
        root.g_ScriptDispatcher = &m_scripts;
        m_game = std::make_unique<Game>();
        root.g_Game = m_game.get();
        m_game->InitGame();
        // The player, then teams of ten objects: the team, its group, a flight and seven corvettes.
        for (int team = 0; team < objects / 10; ++team) {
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
        g_Root->g_PortalManager = nullptr;
        g_Root->g_ScriptDispatcher = nullptr;
        ShipFlight::ReleaseCachedNames();
    }

    GameManager& Manager() { return *m_game->GetGameManager(); }

private:
    HeadlessEngine m_engine;
    TeamManager m_teams;
    DiplomacyManager m_diplomacy;
    LocationManager m_locations;
    PortalManager m_portals;
    ScriptDispatcher m_scripts;
    std::unique_ptr<Game> m_game;
};

void Fail(benchmark::State& state, SavedWorld& world, const char* what) {
    state.SkipWithError((std::string(what) + ": " + world.Manager().GetLastError().Text()).c_str());
}

void BM_SaveWorld(benchmark::State& state) {
    SavedWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MemoryStream out;
        if (!world.Manager().StoreFullWorld(out)) Fail(state, world, "the store failed");
        state.counters["bytes"] = out.GetSize();
    }
}
BENCHMARK(BM_SaveWorld)
    ->Apply(benchsizes::Sizes<100, 1000, 3000, 10000>)
    ->Apply(benchsizes::WarmUp<1>)
    ->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    SavedWorld world(static_cast<int>(state.range(0)));
    MemoryStream stored;
    if (!world.Manager().StoreFullWorld(stored)) Fail(state, world, "the store failed");
    std::string bytes(static_cast<size_t>(stored.GetSize()), '\0');
    stored.Read(bytes.data(), stored.GetSize());
    for (auto _ : state) {
        MemoryStream in;
        in.Write(bytes.data(), static_cast<int>(bytes.size()));
        if (!world.Manager().RestoreFullWorld(in)) Fail(state, world, "the restore failed");
    }
}
BENCHMARK(BM_LoadWorld)
    ->Apply(benchsizes::Sizes<100, 1000, 3000, 10000>)
    ->Apply(benchsizes::WarmUp<1>)
    ->Unit(benchmark::kMillisecond);

}  // namespace
