// Saved games from any bytes: the first byte picks the reader (a saved game's header, a stored world with
// its tag and compressed envelope, the sections without the envelope, a stored location), the rest is the
// stream. Nothing may crash, hang or allocate beyond what the stream holds; the world a failed load leaves
// must save again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/MemoryStream.h"
#include "core/Root.h"
#include "crew/CrewClasses.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "game/persist/GameStream.h"
#include "modules/ModuleClasses.h"
#include "render/LayerManager.h"
#include "world/ClassTable.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

struct Setting {
    Setting() {
        ClassTable::RegisterWorldClasses();
        ClassTable::RegisterModuleClasses();
        ClassTable::RegisterCrewClasses();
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
    Game* game;  // lives to the end of the process
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setting* setting = new Setting();
    if (size < 1) return 0;
    MemoryStream stream;
    stream.Write(data + 1, static_cast<int>(size - 1));
    GameManager& manager = *setting->game->GetGameManager();
    switch (data[0] % 4) {
        case 0: {
            SaveFileHeader header;
            header.LoadFromStream(stream, 0);
            break;
        }
        case 1:
            manager.RestoreFullWorld(stream);
            break;
        case 2: {
            StorageStatus status(setting->game);
            ResetWorldForLoad();
            ReadGameSections(stream, status);
            break;
        }
        default:
            manager.RestoreLocation(stream);
            break;
    }
    MemoryStream out;
    manager.StoreFullWorld(out);
    return 0;
}
