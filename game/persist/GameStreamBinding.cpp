// What comes before and after a load of the game stream: the world and the managers the sections fill are
// emptied first; afterwards the counted pointers read as ids are bound, every loaded object and manager takes
// its after-load steps and the system's function script runs.
#include "core/FileStream.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/GameObjectWalk.h"
#include "game/persist/GameStream.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/QuestManager2.h"
#include "render/TextureManager.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "world/GamePointer.h"
#include "world/LocationManager.h"

namespace {

constexpr const char* kSelfTestFile = "test_save.stream";

GameManager* GameStreamBindingManager() {
    Game* game = Root::GetGame(Root::kOptional);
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
    if (TextureManager* textures = Root::GetTextureManager(Root::kOptional))
        textures->ReleaseUnusedTextures();
    if (SoundManager* sound = Root::GetSoundManager(Root::kOptional)) sound->DeleteAll3DSounds();
}

// The after-load steps of the loaded objects (all, or those of the location's classes), the music's between
// them; 0 at the first object that fails.
int BindObjects(StorageStatus& status, bool locationOnly) {
    MainINI* settings = Root::GetMainINI();
    TextureManager* textures = Root::GetTextureManager(Root::kOptional);
    if (!status.systemName.IsEmpty() && settings && !settings->CollectTextureCache && textures)
        textures->LoadPrecacheFile(status.systemName.Text());
    GamePointer::ResolvePending();
    // The map's markers point at the objects just bound, and at each other.
    if (InterfaceMap* map = status.game ? status.game->GetInterfaceMap() : nullptr) map->ResolveLinks();
    LocationManager* locations = Root::GetLocationManager(Root::kOptional);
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
    if (MusicManager* music = GameMusic()) music->OnLoadState();
    ForEachGameObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (bound(object)) ok = object.OnAfterMinimalLoad();
        return ok != 0;
    });
    return ok;
}

}  // namespace

void ResetWorldForLoad() {
    if (GameInterface* gameInterface = Root::GetGameInterface(Root::kOptional)) gameInterface->ReleaseWorld();
    if (g_World) g_World->ClearEnvironment();
    if (TeamManager* teams = Root::GetTeamManager(Root::kOptional)) teams->Clear();
    StopMusic(false);
    if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) scripts->ClearScriptState();
    if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional)) diplomacy->Clear();
    if (GameManager* manager = GameStreamBindingManager()) manager->DeleteAllGameObject(10);
    ReleaseUnused();
}

void ResetLocationForLoad() {
    // The objects go first: a hull holds its mesh until it is destroyed. The world's own nodes stay, since
    // the hulls of other classes are drawn in it too.
    if (GameManager* manager = GameStreamBindingManager()) manager->DeleteLocationObjects();
    if (g_World) g_World->ClearEnvironment();
    StopMusic(true);
    ReleaseUnused();
}

int BindAfterGameLoad(StorageStatus& status) {
    int ok = BindObjects(status, false);
    if (GameInterface* gameInterface = Root::GetGameInterface(Root::kOptional))
        ok = gameInterface->GetCameraSwitch().AfterLoad() && ok;
    if (!status.systemName.IsEmpty()) {
        String path;
        path.Format("%sfunctions.script", LocationManager::ScriptFolder(status.systemName.Text()).Text());
        // The name comes from the save: one that is no plain name finds no script.
        int ran = LocationManager::IsLocationName(status.systemName.Text()) && VFS::Exists(path.Text());
        ScriptDispatcher* scripts = Root::GetScriptDispatcher(Root::kOptional);
        if (ran && scripts && scripts->GetState()) ExecuteScriptFile(path.Text());
        if (!ran) status.errorText.Format("Error: no function script %s", path.Text());
        ok = ok && ran;
    }
    if (QuestManager2* quests = Root::GetQuestManager2(Root::kOptional)) quests->OnAfterLoad();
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
