// Starting a game: the objects a game needs, the start names of a new game, the level to load and the
// localised texts of a mission, a location and the trade.
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/VFS.h"
#include "core/XML.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/windows/GlobalMapWindow.h"
#include "gui/LoadingBar.h"
#include "media/VideoPlayer.h"
#include "mission/MovieManager.h"
#include "mission/NewsJournal.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/ModuleManager.h"
#include "render/SceneNode.h"
#include "render/TextureManager.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"
#include "world/ScriptParam.h"

namespace {

constexpr const char* kStartupFile = "DATA\\GAME\\CustomInit.xml";
// The loading bar of a level's load ("LoadingWindow2").
constexpr int32_t kLevelLoadingBar = 2;
constexpr const char* kMissionsFile = "DATA\\GAME\\Missions.xml";

// The text of the root's child element of that name, lower-cased; empty when it is missing or has none.
String StartName(XML::XMLElement* root, const char* name) {
    // A null root, as an empty document gives, leads to the empty text and not to a crash, so
    // LoadStartupFile can pass on what it gets.
    XML::XMLElement* element = root ? root->NextNamedChildElement(nullptr, name, 1) : nullptr;
    String text;
    // The first text node wins and the search stops there. Children of other types before it are
    // passed over: a comment followed by the text "Alpha" gives "alpha".
    for (int i = 0; element && i < element->GetChildCount(); ++i) {
        XML::XMLNode* child = element->GetChild(i);
        if (child->GetType() == XML::XMLNode::TEXT) {
            text = child->GetValue();
            break;
        }
    }
    text.MakeLower();
    return text;
}

// Reads the *.loc files of one folder, given relative to the language's folder. A failure is only
// logged, under the name of the calling method, and the game goes on with the texts it has. A
// missing manager is reported in the same way.
void ReadTexts(const String& folder, const char* caller) {
    LocalizationManager* localization = Root::GetLocalizationManager();
    if (!localization || !localization->ReadLOCFiles(folder.Text()))
        LogError("Game::%s(): Error reading locale files from folder: '%s'\n", caller, folder.Text());
}

}  // namespace

// Stands at 1 before any game has started, and StartNewGame sets it to 1 again for each new one.
int32_t NewGameFlag = 1;

// Calls the script function LoadLevel with the path and returns its number cut to an int. The
// result 0 also stands for missing scripts, a null path, a missing function and a number out of
// range, so a caller cannot tell these from a script that answered 0.
int RunLevelScript(const char* path) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (!scripts || !scripts->GetState() || !path) return 0;
    if (!scripts->IsScriptFunction("LoadLevel")) {
        LogError("[ScriptSystem] Error LoadLevel! level %s not exist!!!\n", path);
        return 0;
    }
    ScriptParam call(1, "LoadLevel", 1);
    call.PushString(path);
    call.Execute();
    // A number an int cannot hold counts as none.
    const float result = call.GetNumber(1);
    // The range is tested before the cast, because casting a float that an int cannot hold is
    // undefined. 2147483648 is 2 to the power 31, the first float too large. A NaN fails both
    // comparisons: 3.7 gives 3, while 3e9 and NaN give 0.
    return result > -2147483648.0f && result < 2147483648.0f ? static_cast<int>(result) : 0;
}

// Builds the objects once: while a game manager exists, a further call returns 1 and changes
// nothing. Only a failed GameManager::Init gives 0. Databases or a startup file that cannot be
// read are logged, and the call still returns 1.
int Game::InitGame() {
    if (m_gameManager) return 1;
    // Held locally until Init succeeds. A failed manager is destroyed on return and m_gameManager
    // stays null, so the next call tries again from the start.
    auto manager = std::make_unique<GameManager>(this);
    if (!manager->Init()) return 0;
    m_gameManager = std::move(manager);
    if (!m_questManager) m_questManager = std::make_unique<ScriptQuestList>();
    SceneNode* camera = m_world ? m_world->GetCamera() : nullptr;
    m_gameSelector.camera = camera;
    m_currentSelector = &m_gameSelector;
    // The map outlives a single call and is made only when there is none. The camera is set
    // outside this block, so a kept map also gets the world's present camera.
    if (!m_interfaceMap) {
        m_interfaceMap = new InterfaceMap();
        m_interfaceMap->AttachCamera(Root::GetCameraManager());
        m_interfaceMap->Init(InterfaceMap::Parameters{});
    }
    m_interfaceMap->SetCamera(camera);
    m_mapSelector.map = m_interfaceMap;
    m_mapSelector.camera = camera;
    if (GameInterface* gameInterface = Root::GetGameInterface()) {
        gameInterface->GetSelection().Clear();
        gameInterface->GetWindowStack().ResetAll();
    }
    TeamManager* teams = Root::GetTeamManager();
    // The player has to exist before the mission list is read, since GetPlayer below asks for the
    // one made here.
    if (teams) teams->CreatePlayer();
    m_movieManager = std::make_unique<MovieManager>();
    MainINI* settings = Root::GetMainINI();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    // The list is read when a start has marked missions as pending, or when the StartGame setting
    // is off. Without settings the pending mark alone decides.
    if (player && (missionsPending || (settings && !settings->StartGame))) {
        player->LoadMissionList(kMissionsFile);
        // A new game plays the first mission its start names.
        PlayerMissionList* missions = player->GetMissionList();
        // A current mission the list already has is kept. The name used is the one set before this
        // call, because LoadStartupFile reads the names afresh only at the end.
        if (missions && !missions->GetCurrentMission() && !firstMission.IsEmpty())
            missions->SetCurrentMission(firstMission.Text());
    }
    LoadDatabases();
    // The windows that show what the databases describe build it now (the in-flight screen's flights).
    if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->GetWindowStack().ReloadAll();
    if (!LoadStartupFile()) LogError("Game::InitGame(): error in LoadStartupFile!\n");
    return 1;
}

// Reads only what the managers lack, so a second game does not parse the files again. Each failure
// is logged by itself and the remaining files are still tried.
void Game::LoadDatabases() {
    if (ModuleManager* modules = Root::GetModuleManager()) {
        // The four databases are treated as one group: if only the rockets are missing, all four
        // files are read again.
        if (!modules->GetCarcassDatabase() || !modules->GetModuleDatabase() ||
            !modules->GetRocketDatabase() || !modules->GetShipDescriptionDatabase()) {
            if (!modules->LoadCarcassXML()) LogError("Game::InitGame(): error in LoadCarcassXML!\n");
            if (!modules->LoadModuleXML()) LogError("Game::InitGame(): error in LoadModuleXML!\n");
            if (!modules->LoadRocketXML()) LogError("Game::InitGame(): error in LoadRocketXML!\n");
            if (!modules->LoadShipDescriptionsXML())
                LogError("Game::InitGame(): error in LoadShipDescriptionsXML!\n");
        }
    }
    if (PilotManager* pilots = Root::GetPilotManager()) {
        if (!pilots->HasPilotDatabase() || !pilots->HasPerkDatabase()) {
            if (!pilots->LoadPilotXML())
                LogError("Game::InitGame(): error in GetPilotManager().LoadPilotXML!\n");
            if (!pilots->LoadPerkXML())
                LogError("Game::InitGame(): error in GetPilotManager().LoadPerkXML!\n");
        }
    }
    // The specials are read with the first game of the process; later games reuse them.
    static bool specialsRead = false;
    SpecialsManager* specials = Root::GetSpecialsManager();
    if (specials && !specialsRead) {
        // Set before the reading, so a failed read is not tried again in this process. With no
        // manager the flag stays false, and a later game gets its chance.
        specialsRead = true;
        if (!specials->LoadXMLDocuments(SpecialsManager::kSpecialsFile,
                                        SpecialsManager::kSpecializationsFile))
            LogError("Game::InitGame(): error in GetSpecialsManager().LoadXMLDocuments!\n");
    }
}

// Gives both switches of the movie manager the same value. Before InitGame has made the manager
// the call does nothing.
void Game::SetMovieModes(int32_t on) {
    if (!m_movieManager) return;
    m_movieManager->cinematicMode = on;
    m_movieManager->letterboxEnabled = on;
}

// The names are emptied first, so after a failed read they are blank and not left over from an
// earlier one. On success the parsed document stays in m_startupDocument.
int Game::LoadStartupFile() {
    currentSystem = String();
    lastSystem = String();
    firstMission = String();
    m_startupDocument = std::make_unique<XML::XMLDocument>(kStartupFile);
    if (!m_startupDocument->LoadFile()) {
        LogError("Game::LoadStartupFile: FAILED to load start_file '%s' - XML reports: '%s'\n", kStartupFile,
                 XML::XMLErrorText[m_startupDocument->GetError()]);
        // Dropped only after the log line above, which still takes the error code from the
        // document.
        m_startupDocument.reset();
        return 0;
    }
    XML::XMLElement* root = m_startupDocument->NextChildElement(nullptr);
    // A missing element leaves its name empty and is no error: the method still returns 1.
    currentSystem = StartName(root, "CurrentSystem");
    lastSystem = StartName(root, "LastSystem");
    firstMission = StartName(root, "FirstMissionName");
    return 1;
}

// Resets the flags, empties the managers, fills in the start names and then moves through the
// states. The names come from LoadStartupFile, which must have run before; otherwise the quest and
// the systems start with empty names.
void Game::StartNewGame() {
    // The scripts' base pilot name is this one value too.
    GamePlayer::BaseAIName() = String();
    quitRequested = 0;
    loading = 0;
    loadRequested = 0;
    for (int32_t& flag : newGameFlags) flag = 1;
    NewGameFlag = 1;
    // A level left for the menu keeps its managers as they were: a new game must not inherit the recruits
    // hired or the mail waiting in the game before it.
    if (RecruitManager* recruits = Root::GetRecruitManager()) recruits->Clear();
    NewsJournal::newMailFlag = 0;
    if (LocationManager* locations = Root::GetLocationManager()) {
        // Cleared before the names are set, so that the clearing cannot wipe them. The quests
        // below keep the same order: Clear first, then StartQuest.
        locations->Clear();
        locations->lastSystemName = lastSystem;
        locations->lastSystemName.MakeLower();
        locations->currentSystemName = currentSystem;
        locations->currentSystemName.MakeLower();
    }
    if (PortalManager* portals = Root::GetPortalManager()) portals->Clear();
    GlobalMapWindow::ClearLocations();
    if (QuestManager2* quests = Root::GetQuestManager2()) {
        quests->Clear();
        quests->StartQuest(firstMission.Text());
    }
    // The game passes through the menu's return state first and then enters the location movie.
    // Each switch is skipped when the game is already in that state. The location file is set
    // between the two, so it is in place before the movie state is asked for.
    if (GetCurrentStateId() != STATE_RETURNTOMENU) SwitchState(STATE_RETURNTOMENU);
    locationFile = String("test.ini");
    if (GetCurrentStateId() != STATE_LOCATIONMOVIE) SwitchState(STATE_LOCATIONMOVIE);
    // Makes an InitGame that builds the game read the mission list, whatever the StartGame setting
    // says.
    missionsPending = 1;
}

// Only notes the level and its flags; LoadLevel does the loading later. An empty name changes
// nothing, so an earlier choice stands.
void Game::SetLevelToLoad(const String& name, int32_t flag) {
    if (name.IsEmpty()) return;
    loadedFromSave = 0;
    TeamManager* teams = Root::GetTeamManager();
    if (GamePlayer* player = teams ? teams->GetPlayer() : nullptr)
        aftermath.BeginLevel(player, player->GetCredits());
    levelToLoad = name;
    // The two tutorial levels get their number: "level_0_02" gives tutorialNumber 2 and
    // tutorialFlag 1. Another name clears the flag but leaves the number as it was, so the number
    // means something only while the flag is set.
    if (name.EqualsText("level_0_01") || name.EqualsText("level_0_02")) {
        tutorialNumber = name.EqualsText("level_0_01") ? 1 : 2;
        tutorialFlag = 1;
    } else {
        tutorialFlag = 0;
    }
    tutorialStep = 0;
    // A pending mark is never taken back here, while newStart follows the flag each time. After
    // StartNewGame, a call with flag 0 leaves missionsPending at 1 and sets newStart to 0.
    if (missionsPending == 0) missionsPending = flag;
    newStart = flag ? 1 : 0;
    // Stays set until LoadLevel has run through; a level without a list file leaves it standing.
    levelChangePending = 1;
}

namespace {

// The player's current mission; the missing tree or mission is logged when asked.
const PlayerMissionList::Mission* CurrentMission(bool logMissing) {
    // Asked every frame (the music's context): a player deleted by the developer's commands is no error here.
    TeamManager* teams = Root::GetTeamManager();
    auto* player = teams ? RTTI_cast<GamePlayer>(teams->FindTeam(InternedString("Player"))) : nullptr;
    if (player && player->IsDeleted()) player = nullptr;
    PlayerMissionList* missions = player ? player->GetMissionList() : nullptr;
    // No team manager, no player, a deleted player and a player without a list all end here, and
    // share one message.
    if (!missions) {
        if (logMissing)
            LogError("Game::ReadCurrentLOC(): Mission tree not exists - cannot load locale file!\n");
        return nullptr;
    }
    const PlayerMissionList::Mission* mission = missions->GetCurrentMission();
    if (!mission && logMissing)
        LogError("Game::ReadCurrentLOC(): Current mission not set - cannot load locale file!\n");
    return mission;
}

}  // namespace

// A level chosen by SetLevelToLoad goes before the mission's path. With neither the name is empty,
// and nothing is logged.
String Game::GetCurrentLevelName() const {
    if (!levelToLoad.IsEmpty()) return levelToLoad;
    const PlayerMissionList::Mission* mission = CurrentMission(false);
    return mission ? mission->missionPath : String();
}

void Game::ReadCurrentLOC() {
    String folder("Levels\\");
    // With levelGiven the chosen level names the folder; otherwise the current mission's path
    // does, even when levelToLoad is filled. Without a mission no texts are read, and
    // CurrentMission has logged why.
    if (levelGiven) {
        GetCurrentLevelName().AppendTo(folder);
    } else {
        const PlayerMissionList::Mission* mission = CurrentMission(true);
        if (!mission) return;
        LogInfo("*************** mission name=%s\n", mission->shortName.Text());
        mission->missionPath.AppendTo(folder);
    }
    ReadTexts(folder, "ReadCurrentLOC");
}

// Returns 0 when the level has no list file, before the textures or the script are touched. Each
// progress step is drawn by hand, since the whole load runs inside this one call.
int Game::LoadLevel() {
    LoadingBar bar(kLevelLoadingBar);
    bar.SetProgress(0.3f);
    RenderLoadingFrame();
    // For the level "level_0_01" the path becomes DATA\Scripts\level_0_01\level.lst.
    String path("DATA\\Scripts\\");
    GetCurrentLevelName().AppendTo(path);
    String("\\level.lst").AppendTo(path);
    if (!VFS::Exists(path.Text())) return 0;
    MainINI* settings = Root::GetMainINI();
    TextureManager* textures = Root::GetTextureManager();
    // The precache list is left alone while the setting for collecting the texture cache is on.
    // With no settings at all it is loaded.
    if (textures && !(settings && settings->CollectTextureCache))
        textures->LoadPrecacheFile(GetCurrentLevelName().Text());
    bar.SetProgress(0.6f);
    RenderLoadingFrame();
    // The script's number is not used: a level whose list file exists counts as loaded, also when
    // this gives 0.
    RunLevelScript(path.Text());
    bar.SetProgress(1.0f);
    RenderLoadingFrame();
    levelChangePending = 0;
    return 1;
}

// Returns 1 only when the map really had to change. Any non-zero show counts as 1, so asking for
// an open map twice gives 0 the second time.
int Game::ShowMap(int32_t show) {
    if (!m_interfaceMap || m_interfaceMap->IsOpen() == (show ? 1 : 0)) return 0;
    if (show)
        m_interfaceMap->Open();
    else
        m_interfaceMap->Close();
    GameInterface* gameInterface = Root::GetGameInterface();
    // The map is asked again instead of relying on show, so the selector and the camera mode
    // follow the state the map is really in.
    if (m_interfaceMap->IsOpen()) {
        m_currentSelector = &m_mapSelector;
        if (gameInterface) {
            // Saved before the map's own mode is set. The check at the top keeps a second opening
            // from getting here and saving the map's mode as the one to go back to.
            m_modeBeforeMap = gameInterface->GetCameraMode();
            gameInterface->SetCameraMode(GameInterface::kMapCameraMode);
        }
    } else {
        m_currentSelector = &m_gameSelector;
        if (gameInterface) gameInterface->SetCameraMode(m_modeBeforeMap);
    }
    if (SceneNode* camera = m_world ? m_world->GetCamera() : nullptr) SceneNode::SetStaticRecursive(camera);
    return 1;
}

void Game::PlayEndingVideo() {
    const String video = endings.Select(endingIndex);
    if (m_videoPlayer && !video.IsEmpty()) m_videoPlayer->Play(video.Text());
}

void Game::ReadLocationLOC() {
    String folder("Locations\\");
    // Without a location manager the folder is plain Locations\; with the current system "alpha"
    // it is Locations\alpha.
    if (LocationManager* locations = Root::GetLocationManager())
        locations->currentSystemName.AppendTo(folder);
    ReadTexts(folder, "ReadLocationLOC");
}

void Game::ReadTradeLOC() {
    ReadTexts(String("Trade\\"), "ReadTradeLOC");
}

void Game::DeleteInterfaceMap() {
    // The selector only borrows the map, so its pointer goes first and never points at a deleted
    // object. With no map the whole call is harmless, as deleting null does nothing.
    m_mapSelector.map = nullptr;
    delete m_interfaceMap;
    m_interfaceMap = nullptr;
}

void Game::CleanupGameLocation() {
    CleanupWorld(false);
}
