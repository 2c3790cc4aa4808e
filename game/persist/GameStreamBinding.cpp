// What comes before and after a load of the game stream: the world and the managers the sections fill are
// emptied first; afterwards the counted pointers read as ids are bound, every loaded object and manager takes
// its after-load steps and the system's function script runs.
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/VFS.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "fx/DustFX.h"
#include "fx/FxNode.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/GameObjectWalk.h"
#include "game/persist/GameSections.h"
#include "game/persist/GameStream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/windows/RecruitOffers.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/QuestManager2.h"
#include "modules/ModuleManager.h"
#include "render/TextureManager.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "world/GamePointer.h"
#include "world/LocationManager.h"

namespace {

constexpr const char* kSelfTestFile = "test_save.stream";

GameManager* GameStreamBindingManager() {
    Game* game = Root::GetGame();
    return game ? game->GetGameManager() : nullptr;
}

void StopMusic(bool deletePlayLists) {
    MusicManager* music = GameMusic();
    if (!music) return;
    music->StopPlayList(-1.0f);
    music->FadeOutCurrent(-1.0f);
    if (deletePlayLists) music->DeleteAllPlayLists();
}

void ReleaseUnused() {
    ReleaseUnusedRenderResources();
    if (SoundManager* sound = Root::GetSoundManager()) sound->DeleteAll3DSounds();
}

// What the scene holds for the world's effects: every effect hung in the world (particle systems,
// explosions, dust clouds) and the dust clouds that follow the camera. The hulls' meshes stay for their
// objects, which go later.
std::vector<SceneNode*> CollectSceneStuff() {
    std::vector<SceneNode*> stuff;
    SceneNode* worldNode = g_World ? g_World->GetWorldNode() : nullptr;
    for (int32_t i = 0; worldNode && i < worldNode->GetChildCount(); ++i)
        if (dynamic_cast<FxNode*>(worldNode->GetChild(i))) stuff.push_back(worldNode->GetChild(i));
    for (DustFX* dust : CollectSceneDust())
        if (dust->GetParent() != worldNode) stuff.push_back(dust);
    return stuff;
}

// The scene's effects go with the world pointer cleared: a node going must not reach into the world it
// leaves.
void ReleaseSceneStuff() {
    const std::vector<SceneNode*> stuff = CollectSceneStuff();
    World* world = g_World;
    g_World = nullptr;
    for (SceneNode* node : stuff) delete node;
    g_World = world;
}

// The map as a new game has it: its markers point at objects about to go.
void ResetInterfaceMap() {
    Game* game = Root::GetGame();
    InterfaceMap* map = game ? game->GetInterfaceMap() : nullptr;
    if (!map) return;
    map->AttachCamera(Root::GetCameraManager());
    map->Init(InterfaceMap::Parameters{});
}

// The binding's steps up to the objects' second after-load (all objects, or those of the location's
// classes); 0 at the first object that fails.
int BindObjects(StorageStatus& status, bool locationOnly) {
    MainINI* settings = Root::GetMainINI();
    TextureManager* textures = Root::GetTextureManager();
    if (!status.systemName.IsEmpty() && settings && !settings->CollectTextureCache && textures)
        textures->LoadPrecacheFile(status.systemName.Text());
    GamePointer::ResolvePending();
    LocationManager* locations = Root::GetLocationManager();
    auto bound = [&](GameObject& object) {
        if (object.IsDeleted()) return false;
        return !locationOnly || (locations && locations->IsLocationClass(*object.GetClassID()));
    };
    int ok = 1;
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (bound(object)) ok = object.OnAfterLoad();
        return ok != 0;
    });
    if (!ok) return 0;
    if (GameInterface* gameInterface = locationOnly ? nullptr : Root::GetGameInterface())
        ok = gameInterface->GetCameraSwitch().AfterLoad();
    if (InterfaceMap* map = status.game ? status.game->GetInterfaceMap() : nullptr)
        ok = map->ResolveLinks() && ok;
    if (MusicManager* music = GameMusic()) ok = music->OnLoadState() && ok;
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (bound(object) && !object.OnAfterMinimalLoad()) {
            ok = 0;
            return false;
        }
        return true;
    });
    return ok;
}

}  // namespace

void ResetWorldForLoad() {
    if (g_World) g_World->ClearEnvironment();
    if (TeamManager* teams = Root::GetTeamManager()) teams->Clear();
    ReleaseSceneStuff();
    ResetInterfaceMap();
    StopMusic(false);
    if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) scripts->ClearScriptState();
    if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager()) diplomacy->Clear();
    Game* game = Root::GetGame();
    if (ScriptQuestList* quests = game ? game->GetQuestManager() : nullptr) quests->ClearOpen();
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->ReleaseCameraTargets();
    if (ModuleManager* modules = Root::GetModuleManager()) modules->ReleaseNullCarcasses();
    if (GameManager* manager = GameStreamBindingManager()) manager->DeleteAllGameObject(10);
    ReleaseUnused();
}

void ResetLocationForLoad() {
    RecruitOffers::ClearForReload();
    if (g_World) g_World->ClearEnvironment();
    ReleaseSceneStuff();
    // The world's other nodes stay: the hulls of the objects outside the location's classes are drawn in it
    // and stay with their objects.
    ResetInterfaceMap();
    StopMusic(true);
    if (GameManager* manager = GameStreamBindingManager()) manager->DeleteLocationObjects();
    ReleaseUnused();
}

int BindAfterGameLoad(StorageStatus& status) {
    int ok = BindObjects(status, false);
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetWindowStack().ResetAll();
    if (ModuleManager* modules = Root::GetModuleManager()) ok = modules->OnAfterLoad() && ok;
    if (!status.systemName.IsEmpty()) {
        String path;
        path.Format("%sfunctions.script", LocationManager::ScriptFolder(status.systemName.Text()).Text());
        // The name comes from the save: one that is no plain name finds no script.
        int ran = LocationManager::IsLocationName(status.systemName.Text()) && VFS::Exists(path.Text());
        ScriptDispatcher* scripts = Root::GetScriptDispatcher();
        if (ran && scripts && scripts->GetState()) ExecuteScriptFile(path.Text());
        if (!ran) status.errorText.Format("Error: no function script %s", path.Text());
        ok = ok && ran;
    }
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->OnAfterLoad();
    return ok;
}

int BindAfterLocationLoad(StorageStatus& status) {
    return BindObjects(status, true);
}

void SaveLoadSelfTest(StorageStatus& status) {
    FileOutputStream out;
    int saved = out.Open(kSelfTestFile) && SaveGameToStream(status, out);
    if (!saved) {
        LogError("%s\n", status.errorText.Text());
        out.Discard();
    }
    saved = out.Close() && saved;
    // A failed save leaves the world as it was: resetting it would lose the game.
    if (!saved) return;
    ResetWorldForLoad();
    FileInputStream in;
    if (!in.Open(kSelfTestFile) || !LoadGameFromStream(in, status)) LogError("%s\n", status.errorText.Text());
}
