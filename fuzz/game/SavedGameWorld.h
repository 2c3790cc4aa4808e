#pragma once
// The game a saved-game fuzz target reads into: the classes of every saved object, the game with its world
// manager, and the managers whose sections a saved game holds (layers, teams, diplomacy, locations, portals,
// trade, the scripts with their whole interface). One per process; it lives to the end.
#include <memory>

#include "ai/AIClasses.h"
#include "core/Root.h"
#include "crew/CrewClasses.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "modules/ModuleClasses.h"
#include "modules/TradeSystem.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "world/ClassTable.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace fuzzsupport {

struct SavedGameWorld {
    SavedGameWorld() {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
        ClassTable::RegisterAIClasses();
        ShipFlight::InitCachedNames();
        g_Root = &root;
        root.g_LayerManager = &layers;
        layers.CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 0);
        for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS, LAYER_SHIPFLIGHTS,
                           LAYER_SHIPGROUPS, LAYER_GAMETEAMS})
            layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
        root.g_TeamManager = &teams;
        root.g_DiplomacyManager = &diplomacy;
        root.g_LocationManager = &locations;
        root.g_PortalManager = &portals;
        trade = new TradeSystem();
        root.g_TradeSystem = trade;
        scripts = std::make_unique<ScriptDispatcher>();
        scripts->RegisterScriptInterface();
        root.g_ScriptDispatcher = scripts.get();
        game = new Game();
        root.g_Game = game;
        game->InitGame();
    }

    Root root;
    LayerManager layers;
    TeamManager teams;
    DiplomacyManager diplomacy;
    LocationManager locations;
    PortalManager portals;
    TradeSystem* trade;  // made once the layers exist
    std::unique_ptr<ScriptDispatcher> scripts;
    Game* game;
};

}  // namespace fuzzsupport
