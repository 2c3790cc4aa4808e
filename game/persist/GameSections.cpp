// The sections of the game stream and their bodies. A section whose owner keeps nothing yet (the map's own
// records)
// has an empty body: its name and framing stay, so the stream's order holds, and the owner
// fills the body in its entry when it has state to keep.
#include "game/persist/GameSections.h"

#include <vector>

#include "core/MemoryStream.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/Stream.h"
#include "core/String.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "fx/DustFX.h"
#include "game/Game.h"
#include "game/persist/GameStream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/ModuleManager.h"
#include "modules/TradeSystem.h"
#include "render/Camera.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

int Nothing(StorageStatus&, OutputStream&) {
    return 1;
}

int NothingToRead(StorageStatus&, InputStream&) {
    return 1;
}

int SaveEnvironment(StorageStatus&, OutputStream& stream) {
    return g_World ? g_World->SaveEnvironmentToStream(stream) : String().WriteToStream(stream);
}

int LoadEnvironment(StorageStatus&, InputStream& stream) {
    if (g_World) return g_World->LoadEnvironmentFromStream(stream);
    String name;
    return name.ReadFromStream(stream);
}

// A game without its overlay map cannot be saved or loaded.
int SaveMap(StorageStatus& status, OutputStream& stream) {
    InterfaceMap* map = status.game ? status.game->GetInterfaceMap() : nullptr;
    return map ? map->Save(stream) : 0;
}

int LoadMap(StorageStatus& status, InputStream& stream) {
    InterfaceMap* map = status.game ? status.game->GetInterfaceMap() : nullptr;
    return map ? map->Load(stream) : 0;
}

int SaveObjects(StorageStatus& status, OutputStream& stream) {
    return SaveObjectsBody(status, stream, false);
}

int LoadObjects(StorageStatus& status, InputStream& stream) {
    return LoadObjectsBody(status, stream, "GameObjects");
}

int SaveLocationObjects(StorageStatus& status, OutputStream& stream) {
    return SaveObjectsBody(status, stream, true);
}

int LoadLocationObjects(StorageStatus& status, InputStream& stream) {
    return LoadObjectsBody(status, stream, "LocationGameObjects");
}

TeamManager* Teams() {
    return Root::GetTeamManager();
}

int SaveTeams(StorageStatus&, OutputStream& stream) {
    TeamManager* teams = Teams();
    return teams ? teams->SaveState(stream) : 0;
}

int LoadTeams(StorageStatus&, InputStream& stream) {
    TeamManager* teams = Teams();
    return teams ? teams->LoadState(stream) : 0;
}

}  // namespace

std::vector<DustFX*> CollectSceneDust() {
    std::vector<DustFX*> clouds;
    SceneNode* worldNode = g_World ? g_World->GetWorldNode() : nullptr;
    for (SceneNode* parent :
         {worldNode, g_World ? static_cast<SceneNode*>(g_World->GetActiveCamera()) : nullptr})
        for (int32_t i = 0; parent && i < parent->GetChildCount(); ++i)
            if (auto* dust = dynamic_cast<DustFX*>(parent->GetChild(i))) clouds.push_back(dust);
    return clouds;
}

namespace {

// Clouds a script built in play have no file to be read again from: a save holding one could never be
// loaded, so they are left out.
std::vector<DustFX*> SavedSceneDust() {
    std::vector<DustFX*> clouds = CollectSceneDust();
    std::erase_if(clouds, [](const DustFX* dust) { return dust->GetFileName().IsEmpty(); });
    return clouds;
}

int SaveSceneStuff(StorageStatus&, OutputStream& stream) {
    const std::vector<DustFX*> clouds = SavedSceneDust();
    int ok = WriteInt32(stream, static_cast<int32_t>(clouds.size()));
    for (DustFX* dust : clouds) ok = ok && dust->SaveState(stream);
    return ok;
}

int LoadSceneStuff(StorageStatus&, InputStream& stream) {
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    // Every record takes bytes: a count beyond what is left cannot be whole.
    if (count > StreamBytesLeft(stream)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* dust = new DustFX();
        SceneNode* worldNode = g_World ? g_World->GetWorldNode() : nullptr;
        if (!dust->LoadState(stream) || !worldNode) {
            delete dust;
            return 0;
        }
        // A cloud whose file has it follow the camera keeps following it: in the world its place, saved
        // relative to the camera, would be wrong.
        if (dust->GetParent() != g_World->GetActiveCamera()) dust->AttachTo(worldNode, 1);
    }
    return 1;
}

LocationManager* GameSectionsLocations() {
    return Root::GetLocationManager();
}

// The level and the system the game was in, then the script state's saved globals.
int SaveScript(StorageStatus& status, OutputStream& stream) {
    const String level = status.game ? status.game->GetCurrentLevelName() : String();
    LocationManager* locations = GameSectionsLocations();
    const String system = locations ? locations->currentSystemName : String();
    int ok = level.WriteToStream(stream);
    ok = system.WriteToStream(stream) && ok;
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    return scripts && scripts->OnSaveState(stream) && ok;
}

int LoadScript(StorageStatus& status, InputStream& stream) {
    if (!status.levelName.ReadFromStream(stream) || !status.systemName.ReadFromStream(stream)) return 0;
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    return scripts && scripts->OnLoadState(stream);
}

int SaveLocations(StorageStatus&, OutputStream& stream) {
    LocationManager* locations = GameSectionsLocations();
    return locations ? locations->Save(stream) : 0;
}

int LoadLocations(StorageStatus&, InputStream& stream) {
    LocationManager* locations = GameSectionsLocations();
    return locations ? locations->Load(stream) : 0;
}

PortalManager* Portals() {
    return Root::GetPortalManager();
}

int SavePortals(StorageStatus&, OutputStream& stream) {
    PortalManager* portals = Portals();
    return portals ? portals->Save(stream) : 0;
}

int LoadPortals(StorageStatus&, InputStream& stream) {
    PortalManager* portals = Portals();
    return portals ? portals->Load(stream) : 0;
}

DiplomacyManager* Diplomacy() {
    return Root::GetDiplomacyManager();
}

int SaveDiplomacy(StorageStatus&, OutputStream& stream) {
    DiplomacyManager* diplomacy = Diplomacy();
    return diplomacy ? diplomacy->Save(stream) : 0;
}

int LoadDiplomacy(StorageStatus&, InputStream& stream) {
    DiplomacyManager* diplomacy = Diplomacy();
    return diplomacy ? diplomacy->Load(stream) : 0;
}

// Without music the body is that of no play lists and none current, and a body read is passed over.
int SaveMusic(StorageStatus&, OutputStream& stream) {
    if (MusicManager* music = GameMusic()) return music->SaveState(stream);
    return WriteInt32(stream, 0) && WriteInt32(stream, -1);
}

int LoadMusic(StorageStatus&, InputStream& stream) {
    if (MusicManager* music = GameMusic()) return music->LoadState(stream);
    int32_t count = 0;
    if (!ReadInt32(stream, count)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        MusicPlayList list;
        if (!list.LoadState(stream)) return 0;
    }
    int32_t current = 0;
    return ReadInt32(stream, current);
}

GameInterface* Interface() {
    return Root::GetGameInterface();
}

// Without a camera motion there is nothing to keep, and the section cannot be written.
// A world without the game's interface (tools, benchmarks) still stores and reads the section, as a camera
// with no mode and no targets.
int SaveCamera(StorageStatus&, OutputStream& stream) {
    GameInterface* gameInterface = Interface();
    if (gameInterface) return gameInterface->GetCameraSwitch().Save(stream);
    CameraSwitch none;
    return none.Save(stream);
}

int LoadCamera(StorageStatus&, InputStream& stream) {
    GameInterface* gameInterface = Interface();
    if (gameInterface) return gameInterface->GetCameraSwitch().Load(stream);
    CameraSwitch ignored;
    return ignored.Load(stream);
}

// The section ends with the aftermath record, the object databases' markers switch and the global map's
// route. Without the game's interface it holds an empty selection and no tutorial, and is read past.
int SaveInterface(StorageStatus&, OutputStream& stream) {
    GameInterface* gameInterface = Interface();
    int ok = 0;
    if (gameInterface) {
        ok = gameInterface->SaveToStream(stream);
    } else {
        const ShipSelection none;
        ok = none.Save(stream) && WriteInt32(stream, 0);
    }
    Game* game = Root::GetGame();
    AftermathInfo empty;
    ok = (game ? game->aftermath : empty).SaveState(stream) && ok;
    ModuleManager noModules;
    ModuleManager* modules = Root::GetModuleManager();
    ok = (modules ? *modules : noModules).SaveState(stream) && ok;
    return GlobalMapWindow::SaveRoute(stream) && ok;
}

// Every part is read whatever became of the one before, so a part that fails leaves the others loaded.
int LoadInterface(StorageStatus&, InputStream& stream) {
    GameInterface* gameInterface = Interface();
    int ok = 0;
    if (gameInterface) {
        ok = gameInterface->LoadFromStream(stream);
    } else {
        ShipSelection ignored;
        int32_t tutorial = 0;
        const int selection = ignored.Load(stream);
        ok = ReadInt32(stream, tutorial) && selection;
    }
    Game* game = Root::GetGame();
    AftermathInfo ignored;
    ok = (game ? game->aftermath : ignored).LoadState(stream) && ok;
    ModuleManager noModules;
    ModuleManager* modules = Root::GetModuleManager();
    ok = (modules ? *modules : noModules).LoadState(stream) && ok;
    return GlobalMapWindow::LoadRoute(stream) && ok;
}

TradeSystem* Trade() {
    return Root::GetTradeSystem();
}

// Without a trade system the body is that of no shops, and a body read is passed over.
int SaveTrade(StorageStatus&, OutputStream& stream) {
    TradeSystem* trade = Trade();
    return trade ? trade->SaveState(stream) : WriteInt32(stream, 0);
}

int LoadTrade(StorageStatus&, InputStream& stream) {
    if (TradeSystem* trade = Trade()) return trade->LoadState(stream);
    return TradeSystem().LoadState(stream);
}

// The quest log's entries: the game's list, or (without a game) an empty list written and a body passed over.
int SaveQuestLog(StorageStatus& status, OutputStream& stream) {
    if (ScriptQuestList* list = status.game ? status.game->GetQuestManager() : nullptr)
        return list->SaveState(stream);
    return ScriptQuestList().SaveState(stream);
}

int LoadQuestLog(StorageStatus& status, InputStream& stream) {
    if (ScriptQuestList* list = status.game ? status.game->GetQuestManager() : nullptr)
        return list->LoadState(stream);
    return ScriptQuestList().LoadState(stream);
}

// Without a quest manager (the data tools' and the benchmarks' worlds) the body is that of an empty manager,
// and a body read is passed over.
int SaveQuests(StorageStatus&, OutputStream& stream) {
    if (QuestManager2* quests = Root::GetQuestManager2()) return quests->SaveState(stream);
    int ok = 1;
    for (int i = 0; i < 4; ++i) ok = WriteInt32(stream, 0) && ok;
    return ok;
}

int LoadQuests(StorageStatus&, InputStream& stream) {
    if (QuestManager2* quests = Root::GetQuestManager2()) return quests->LoadState(stream);
    return QuestManager2().LoadState(stream);
}

// Without a recruit manager the body is that of an empty one, and a body read is passed over.
int SaveRecruits(StorageStatus&, OutputStream& stream) {
    if (RecruitManager* recruits = Root::GetRecruitManager()) return recruits->SaveState(stream);
    return RecruitManager().SaveState(stream);
}

int LoadRecruits(StorageStatus&, InputStream& stream) {
    if (RecruitManager* recruits = Root::GetRecruitManager()) return recruits->LoadState(stream);
    return RecruitManager().LoadState(stream);
}

const GameSection kGameSections[] = {
    {"STREAMID_Environment", "Enviroment", SaveEnvironment, LoadEnvironment, 0.0f},
    {"STREAMID_CameraParams", "CameraParams", SaveCamera, LoadCamera, 0.0f},
    {"STREAMID_Map", "Map", SaveMap, LoadMap, 0.0f},
    {"STREAMID_MapSelector", "MapSelector", Nothing, NothingToRead, 0.6f},
    {"STREAMID_GameObjects", "GameObjects", SaveObjects, LoadObjects, 0.65f},
    {"STREAMID_TeamManager", "TeamManager", SaveTeams, LoadTeams, 0.7f},
    {"STREAMID_SceneStuff", "SceneStuff", SaveSceneStuff, LoadSceneStuff, 0.0f},
    {"STREAMID_Script", "Script", SaveScript, LoadScript, 0.0f},
    {"STREAMID_Diplomacy", "Diplomacy", SaveDiplomacy, LoadDiplomacy, 0.75f},
    {"STREAMID_QuestManager", "QuestManager", SaveQuestLog, LoadQuestLog, 0.0f},
    {"STREAMID_GameInterface", "GameInterface", SaveInterface, LoadInterface, 0.8f},
    {"STREAMID_MusicPlayList", "MusicPlayList", SaveMusic, LoadMusic, 0.0f},
    {"STREAMID_LocationManager", "LocationManager", SaveLocations, LoadLocations, 0.0f},
    {"STREAMID_TradeSystem", "TradeSystem", SaveTrade, LoadTrade, 0.85f},
    {"STREAMID_QuestManager2", "QuestManager2", SaveQuests, LoadQuests, 0.0f},
    {"STREAMID_PortalManager", "PortalManager", SavePortals, LoadPortals, 0.9f},
    {"STREAMID_RecruitManager", "RecruitManager", SaveRecruits, LoadRecruits, 0.0f},
};

const GameSection kLocationSections[] = {
    {"STREAMID_Environment", "Enviroment", SaveEnvironment, LoadEnvironment, 0.0f},
    {"STREAMID_Map", "Map", SaveMap, LoadMap, 0.0f},
    {"STREAMID_MapSelector", "MapSelector", Nothing, NothingToRead, 0.0f},
    {"STREAMID_GameObjects", "LocationGameObjects", SaveLocationObjects, LoadLocationObjects, 0.0f},
    {"STREAMID_SceneStuff", "SceneStuff", SaveSceneStuff, LoadSceneStuff, 0.0f},
    {"STREAMID_MusicPlayList", "MusicPlayList", SaveMusic, LoadMusic, 0.0f},
};

}  // namespace

const GameSection* GetGameSections(int32_t& count) {
    count = static_cast<int32_t>(sizeof(kGameSections) / sizeof(kGameSections[0]));
    return kGameSections;
}

const GameSection* GetLocationSections(int32_t& count) {
    count = static_cast<int32_t>(sizeof(kLocationSections) / sizeof(kLocationSections[0]));
    return kLocationSections;
}
