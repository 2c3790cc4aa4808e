// Starting a game: the objects a game needs, the start names of a new game, the level to load and the
// localised texts of a mission, a location and the trade.
#include "core/Log.h"
#include "core/Root.h"
#include "core/XML.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/LocalizationManager.h"
#include "game/states/GameState.h"
#include "gameui/hud/InterfaceMap.h"
#include "mission/MovieManager.h"
#include "render/World.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

constexpr const char* kStartupFile = "DATA\\GAME\\CustomInit.xml";

// The text of the root's child element of that name, lower-cased; empty when it is missing or has none.
String StartName(XML::XMLElement* root, const char* name) {
    XML::XMLElement* element = root ? root->NextNamedChildElement(nullptr, name, 1) : nullptr;
    String text;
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

void ReadTexts(const String& folder, const char* caller) {
    LocalizationManager* localization = Root::GetLocalizationManager();
    if (!localization || !localization->ReadLOCFiles(folder.Text()))
        LogError("Game::%s(): Error reading locale files from folder: '%s'\n", caller, folder.Text());
}

}  // namespace

int Game::InitGame() {
    if (m_gameManager) return 1;
    auto manager = std::make_unique<GameManager>(this);
    if (!manager->Init()) return 0;
    m_gameManager = std::move(manager);
    m_movieManager = std::make_unique<MovieManager>();
    SceneNode* camera = m_world ? m_world->GetCamera() : nullptr;
    m_gameSelector.camera = camera;
    m_currentSelector = &m_gameSelector;
    if (!m_interfaceMap) m_interfaceMap = new InterfaceMap();
    m_mapSelector.map = m_interfaceMap;
    m_mapSelector.camera = camera;
    if (TeamManager* teams = Root::GetTeamManager(Root::kOptional)) teams->CreatePlayer();
    if (!LoadStartupFile()) LogError("Game::InitGame(): error in LoadStartupFile!\n");
    // The specials are read with the first game; later games reuse them.
    SpecialsManager* specials = Root::GetSpecialsManager();
    if (specials && specials->GetSpecialActionCount() == 0) {
        if (!specials->LoadXMLDocuments(SpecialsManager::kSpecialsFile,
                                        SpecialsManager::kSpecializationsFile))
            LogError("Game::InitGame(): error in GetSpecialsManager().LoadXMLDocuments!\n");
    }
    return 1;
}

void Game::SetMovieModes(int32_t on) {
    if (!m_movieManager) return;
    m_movieManager->cinematicMode = on;
    m_movieManager->letterboxEnabled = on;
}

int Game::LoadStartupFile() {
    currentSystem = String();
    lastSystem = String();
    firstMission = String();
    m_startupDocument = std::make_unique<XML::XMLDocument>(kStartupFile);
    if (!m_startupDocument->LoadFile()) {
        LogError("Game::LoadStartupFile: FAILED to load start_file '%s' - XML reports: '%s'\n", kStartupFile,
                 XML::XMLErrorText[m_startupDocument->GetError()]);
        m_startupDocument.reset();
        return 0;
    }
    XML::XMLElement* root = m_startupDocument->NextChildElement(nullptr);
    currentSystem = StartName(root, "CurrentSystem");
    lastSystem = StartName(root, "LastSystem");
    firstMission = StartName(root, "FirstMissionName");
    return 1;
}

void Game::StartNewGame() {
    quitRequested = 0;
    loading = 0;
    loadRequested = 0;
    for (int32_t& flag : newGameFlags) flag = 1;
    if (LocationManager* locations = Root::GetLocationManager(Root::kOptional)) {
        locations->Clear();
        locations->lastSystemName = lastSystem;
        locations->lastSystemName.MakeLower();
        locations->currentSystemName = currentSystem;
        locations->currentSystemName.MakeLower();
    }
    if (PortalManager* portals = Root::GetPortalManager(Root::kOptional)) portals->Clear();
    if (GetCurrentStateId() != STATE_RETURNTOMENU) SwitchState(STATE_RETURNTOMENU);
    locationFile = String("test.ini");
    if (GetCurrentStateId() != STATE_LOCATIONMOVIE) SwitchState(STATE_LOCATIONMOVIE);
    missionsPending = 1;
}

void Game::SetLevelToLoad(const String& name, int32_t flag) {
    if (name.IsEmpty()) return;
    loadedFromSave = 0;
    levelToLoad = name;
    if (name.EqualsText("level_0_01") || name.EqualsText("level_0_02")) {
        tutorialNumber = name.EqualsText("level_0_01") ? 1 : 2;
        tutorialFlag = 1;
    } else {
        tutorialFlag = 0;
    }
    tutorialStep = 0;
    if (missionsPending == 0) missionsPending = flag;
    levelChangePending = 1;
}

void Game::ReadCurrentLOC() {
    // Without missions only a given level has texts to read.
    if (!levelGiven) {
        LogError("Game::ReadCurrentLOC(): Mission tree not exists - cannot load locale file!\n");
        return;
    }
    String folder("Levels\\");
    GetCurrentLevelName().AppendTo(folder);
    ReadTexts(folder, "ReadCurrentLOC");
}

void Game::ReadLocationLOC() {
    String folder("Locations\\");
    if (LocationManager* locations = Root::GetLocationManager(Root::kOptional))
        locations->currentSystemName.AppendTo(folder);
    ReadTexts(folder, "ReadLocationLOC");
}

void Game::ReadTradeLOC() {
    ReadTexts(String("Trade\\"), "ReadTradeLOC");
}

void Game::DeleteInterfaceMap() {
    m_mapSelector.map = nullptr;
    delete m_interfaceMap;
    m_interfaceMap = nullptr;
}

void Game::CleanupGameLocation() {
    CleanupWorld(false);
}
