#include "game/GameHosts.h"

#include <cstring>
#include <memory>

#include "core/Log.h"
#include "core/Root.h"
#include "core/ScriptQuestList.h"
#include "core/UniqID.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "fx/EffectSound.h"
#include "fx/FxEngineEffects.h"
#include "fx/ProjectileManager.h"
#include "fx/SpaceDust.h"
#include "game/CarrierHosts.h"
#include "game/Game.h"
#include "game/GameConsole.h"
#include "game/GameLocations.h"
#include "game/LocalizationManager.h"
#include "game/MovieHosts.h"
#include "game/SaveManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/CloudEditorState.h"
#include "game/states/GameState.h"
#include "game/states/StarEditorState.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/IState_Video.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/windows/MenuWindows.h"
#include "gui/GUIApplication.h"
#include "media/Input.h"
#include "media/MediaHost.h"
#include "media/MouseControl.h"
#include "media/MusicManager.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "media/VideoPlayer.h"
#include "mission/QuestManager2.h"
#include "modules/ModuleManager.h"
#include "render/CameraMotion.h"
#include "render/MeshObject.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/Inventory.h"
#include "world/LocationManager.h"
#include "world/NullCarcass.h"
#include "world/ShipCarcass.h"
#include "world/ShipShotWorld.h"
#include "world/WorldHooks.h"

namespace {

// The game state of a location: the music follows the current quest there.
constexpr int32_t kLocationState = 19;

// The sounds every game uses, loaded at start-up so that their first play does not wait for the file.
const char* const kPreloadedSounds[] = {
    "GUI\\PM.wav",       "GUI\\PM1.wav",        "GUI\\Touch.wav",
    "GUI\\Select.wav",   "s_fire_biggun1.wav",  "s_fire_smallgun1.wav",
    "s_hit_biggun1.wav", "s_hit_smallgun1.wav", "s_rocket_launch.wav",
};
const char* const kPreloadedVoices[] = {"s_ship_docked.wav", "s_ship_launched.wav"};

// The effects' sounds (explosions, shots): 3D sounds through the sound manager, none while a station or base
// window holds the game's sounds back.
int32_t PlayEffectSoundInGame(const char* name, const Vec3& position, float volume) {
    const SoundControlActive* control = Root::GetSoundControlActive();
    if (control && control->fields[0]) return 0;
    return PlaySound3DAt(name, position, volume);
}

class GameWorldHost final : public WorldHost {
public:
    void LoadSounds() override {
        SoundManager* sound = Root::GetSoundManager();
        if (!sound) return;
        sound->SetSoundLimits(8, 8);
        for (const char* name : kPreloadedSounds)
            if (SoundInstance* instance = sound->CreateSound(name, 1.0f))
                sound->AddPreloadedInstance(instance);
        for (const char* name : kPreloadedVoices)
            if (SoundInstance* instance = sound->CreateSound(VoiceFilePath(name).Text(), 1.0f))
                sound->AddPreloadedInstance(instance);
        sound->SetApplyMode(1);
        if (sound->GetDevice()) sound->SetDopplerFactor(0.0f);
    }
    int32_t InitGUI() override { return InitGUIApplication() ? 1 : 0; }
    void BindGlobalActions() override {
        if (GameInterface* gameInterface = Root::GetGameInterface()) gameInterface->BindGlobalActions();
    }
    void ApplyWindowMode() override {
        if (MouseControl* mouse = Root::GetMouseControl()) mouse->ApplyWindowMode();
    }
    int32_t GetStartMesh(String& name) override {
        Game* game = Root::GetGame(Root::kOptional);
        if (!game || !game->GetOptions().Has("-loadmesh")) return 0;
        name = game->GetOptions().GetValue("-loadmesh");
        return 1;
    }
    SceneNode* CreateSpaceDust() override {
        auto* dust = new SpaceDust();
        dust->Init(5.0f, 0.6f, 1.1f);
        return dust;
    }
    void UpdateGUI(float timeStep) override {
        if (GUIApplication* gui = Root::GetGUIApplication()) gui->Update(timeStep, -1.0f);
    }
    void ReadDebugKeys(int32_t& trace, int32_t& report) override {
        Input* input = Root::GetInput(Root::kOptional);
        if (!input) return;
        if (!input->IsKeyDown(platform::KEY_LCONTROL, 0) && !input->IsKeyDown(platform::KEY_RCONTROL, 0))
            return;
        trace = input->GetKeyState(platform::KEY_SUBTRACT) == KEY_RELEASED ? 1 : 0;
        report = input->GetKeyState(platform::KEY_MULTIPLY) == KEY_RELEASED ? 1 : 0;
    }
    int32_t CountSounds() override {
        SoundManager* sound = Root::GetSoundManager(Root::kOptional);
        return sound ? sound->CreatedCount2D() + sound->CreatedCount3D() + sound->PlayingCount2D() +
                           sound->PlayingCount3D()
                     : 0;
    }
    int32_t CountMusicStreams() override {
        SoundManager* sound = Root::GetSoundManager(Root::kOptional);
        MusicManager* music = sound ? sound->GetMusicManager() : nullptr;
        return music ? music->GetStreamCount() : -1;
    }
};

class GameMediaHost final : public MediaHost {
public:
    String MakeLocalizedPath() override {
        LocalizationManager* localization = Root::GetLocalizationManager();
        return localization ? localization->MakeLocalizedPath() : String();
    }
    int32_t GetMusicContext(String& name) override {
        Game* game = Root::GetGame(Root::kOptional);
        if (game && game->GetCurrentStateId() == kLocationState) {
            const QuestManager2* quests = Root::GetQuestManager2(Root::kOptional);
            name = quests ? quests->GetCurrentQuestName() : String();
            return 1;
        }
        name = game ? game->GetCurrentLevelName() : String();
        return 0;
    }
    VideoTitleWindow* PushVideoState() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        if (!gameInterface) return nullptr;
        gameInterface->GetStateStack().Push(VideoPlayer::kVideoInterfaceState);
        GUIGameWindow* top = gameInterface->GetWindowStack().Top();
        return top && top->GetKind() == GAMEWINDOW_VIDEO ? dynamic_cast<VideoTitleWindow*>(top) : nullptr;
    }
    void PopVideoState() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        if (gameInterface) gameInterface->GetStateStack().PopIfKind(VideoPlayer::kVideoInterfaceState);
    }
    int32_t IsTitleWindowOpen(VideoTitleWindow* window) override {
        GameInterface* gameInterface = Root::GetGameInterface();
        if (!gameInterface) return 0;
        const GameWindowStack& windows = gameInterface->GetWindowStack();
        for (int32_t i = 0; i < windows.GetCount(); ++i)
            if (window && dynamic_cast<VideoTitleWindow*>(windows.GetAt(i)) == window) return 1;
        return 0;
    }
    void LoadTitlePilots() override {
        if (PilotManager* pilots = Root::GetPilotManager()) pilots->LoadPilotXML();
    }
    int32_t CreateTitlePilot(const char* name, UniqID& id) override {
        PilotManager* pilots = Root::GetPilotManager(Root::kOptional);
        GamePilot* pilot = pilots ? pilots->CreatePilot(name) : nullptr;
        if (!pilot) return 0;
        id = pilot->GetUniqID();
        return 1;
    }
};

String LocalizedText(const char* key) {
    const LocalizationManager* localization = Root::GetLocalizationManager(Root::kOptional);
    return localization ? localization->GetString(String(key)) : String(key);
}

// The group of the pilot of a ship, or null.
ShipGroup* PilotGroupOf(GameObject* object) {
    auto* ship = RTTI_cast<ShipCarcass>(object);
    auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr;
    return pilot ? pilot->GetGroup() : nullptr;
}

// What the world's objects ask of the game: its texts and its pause, and the groups and relations of the
// crew. The interface's markers and camera targets and the module manager's databases answer here as they
// are built.
class GameWorldHooks final : public WorldHooks {
public:
    String Localize(const char* key) override { return LocalizedText(key); }
    int32_t IsPlayerMothershipGone() const override {
        TeamManager* teams = Root::GetTeamManager(Root::kOptional);
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        return player && !player->GetMothership() ? 1 : 0;
    }
    void ShowMothershipLoss(BaseCarcass& hull) override { ShowMothershipLossMovie(hull); }
    BaseCarcass* GetPlayerMothership() const override {
        TeamManager* teams = Root::GetTeamManager(Root::kOptional);
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        return player ? player->GetMothership() : nullptr;
    }
    void OnPlayerShipDestroyed() override {
        Game* game = Root::GetGame(Root::kOptional);
        UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
        const UserProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
        if (!profile || !profile->pauseMaster || !profile->player_ship_destroyed_pause) return;
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->AddGameLogMessage(LocalizedText("#UI_PlayerShipDestroyed").Text(), -1.0f);
        game->SetTimeMode(Game::kPaused);
    }
    void OnRocketLaunched(BaseCarcass& ship, GameObject& rocket) override {
        OnGameRocketLaunched(ship, rocket);
    }
    int32_t IsGamePaused() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game && game->GetTimeMode() == Game::kPaused ? 1 : 0;
    }
    InternedString GetAttackerGroup(GameObject* causer) override {
        ShipGroup* group = PilotGroupOf(causer);
        return group ? group->GetName() : InternedString();
    }
    int32_t GetRelation(const InternedString& a, const InternedString& b) override {
        DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional);
        return diplomacy ? diplomacy->GetRelation(a, b) : 0;
    }
    String GetPilotGroupName(BaseCarcass& ship) override {
        ShipGroup* group = PilotGroupOf(&ship);
        return group ? group->GetName().ToString() : String();
    }
    ShipCarcass* GetPilotShip(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        return crew ? crew->GetShip() : nullptr;
    }
    void AssignPilotShip(GameObject& pilot, ShipCarcass* ship) override {
        if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->AssignShip(ship);
    }
    String GetPilotCallsign(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        return crew ? crew->callsign.Get() : String();
    }
    void PlayPilotReplica(GameObject& pilot, int32_t speechEvent) override {
        if (auto* crew = RTTI_cast<GamePilot>(&pilot)) crew->PlayReplica(speechEvent);
    }
    XML::XMLElement* FindElementForObject(GameObject& object) override {
        ModuleManager* modules = Root::GetModuleManager(Root::kOptional);
        return modules ? modules->FindElementForObject(object) : nullptr;
    }
    BaseModule* CreateModule(const char* name) override {
        ModuleManager* modules = Modules();
        return modules ? modules->CreateModule(name) : nullptr;
    }
    BaseCarcass* CreateCarcassByDescName(const char* name) override {
        ModuleManager* modules = Modules();
        return modules ? modules->CreateCarcassByDescName(name) : nullptr;
    }
    BaseCarcass* CreateCarcass(const char* name) override {
        ModuleManager* modules = Modules();
        return modules ? modules->CreateCarcass(name) : nullptr;
    }
    AbstractModule* CreateModuleOrCarcass(const char* name) override {
        ModuleManager* modules = Modules();
        return modules ? modules->CreateModuleOrCarcass(name) : nullptr;
    }
    int RegisterNullCarcass(NullCarcass& container) override {
        ModuleManager* modules = Modules();
        return modules ? modules->RegisterNullCarcass(&container) : 0;
    }
    int UnregisterNullCarcass(NullCarcass& container) override {
        ModuleManager* modules = Modules();
        return modules ? modules->UnregisterNullCarcass(&container) : 0;
    }
    int IsNullCarcassRegistered(NullCarcass& container) override {
        ModuleManager* modules = Modules();
        return modules ? modules->IsNullCarcassRegistered(&container) : 0;
    }
    GameModules::Inventory* GetMothershipInventory() const override {
        TeamManager* teams = Root::GetTeamManager(Root::kOptional);
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        return player ? player->GetMothershipInventory() : nullptr;
    }
    void RemovePilotFromFlight(GameObject& pilot) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        if (ShipFlight* flight = crew ? ShipFlight::OfPilot(crew) : nullptr) flight->RemovePilot(crew);
    }
    int32_t CollectHostileShipsInRange(ShipCarcass& ship, EngineList& out, float range) override {
        ShipFlight* flight = ShipCarcass::GetFlight(ship);
        ShipGroup* group = flight ? flight->GetGroup() : nullptr;
        if (!group) return 0;
        out.Clear();
        GroupVisibility& sight = group->GetSight();
        sight.Rebuild();
        EngineList flights;
        sight.GetVisibleFlights(flights);
        const Vec3 centre = ship.GetPosition();
        for (int32_t i = 0; i < flights.Count(); ++i) {
            auto* seen = static_cast<ShipFlight*>(flights.GetAt(i));
            for (int32_t m = 0; m < seen->GetMemberCount(); ++m) {
                ShipCarcass* other = seen->GetMember(m)->GetShip();
                if (!other) continue;
                if (range != 0.0f && Vec3::LengthSquared(other->GetPosition() - centre) > range * range)
                    continue;
                out.Append(other);
            }
        }
        if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional))
            diplomacy->FilterHostile(group->GetName(), out);
        return 1;
    }
    void DeclareHostile(ShipCarcass& ship, BaseCarcass& target) override {
        ShipGroup* own = PilotGroupOf(&ship);
        ShipGroup* theirs = PilotGroupOf(&target);
        DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional);
        if (!own || !theirs || !diplomacy || own->GetName().IsNull() || theirs->GetName().IsNull()) return;
        if (own == theirs || diplomacy->GetRelation(own->GetName(), theirs->GetName()) == 1) return;
        diplomacy->SetRelation(own->GetName(), theirs->GetName(), 1, 1, 0);
        own->RefreshRelationToPlayer();
        theirs->RefreshRelationToPlayer();
    }
    void FilterHostileToPilot(GameObject& pilot, EngineList& objects) override {
        auto* crew = RTTI_cast<GamePilot>(&pilot);
        ShipGroup* group = crew ? crew->GetGroup() : nullptr;
        DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional);
        if (group && diplomacy) diplomacy->FilterHostile(group->GetName(), objects);
    }
    int32_t IsFlightCloaked(ShipCarcass& ship) override {
        ShipFlight* flight = ShipCarcass::GetFlight(ship);
        return flight ? flight->GetCloakFlag() : 0;
    }
    int32_t DoesFlightCoverMissile(ShipCarcass& ship, GameObject& missile) override {
        ShipFlight* flight = ShipCarcass::GetFlight(ship);
        return flight && flight->AnyFlightAMSCovers(missile) ? 1 : 0;
    }
    int32_t IsFlyingAlone(GameObject& pilot) override {
        ShipFlight* flight = ShipFlight::OfPilot(&pilot);
        if (!flight) return 0;
        flight->PurgeDeadMembers();
        return flight->GetMemberCount() == 1 ? 1 : 0;
    }
    // The attacker's group turns hostile to the attacked side, hostility spreads around the attacked
    // object and the group looks again at its relation to the player.
    int32_t ReactToAttack(BaseCarcass& attacked, const Command& command) override {
        const auto* shot = dynamic_cast<const CommandIShootYou*>(&command);
        auto* attacker = shot ? RTTI_cast<GamePilot>(FindGameObjectByUID(shot->GetPilotID())) : nullptr;
        const String display = attacked.GetDisplayName();
        ShipGroup* group = attacker ? attacker->GetGroup() : nullptr;
        DiplomacyManager* diplomacy = Root::GetDiplomacyManager(Root::kOptional);
        if (!group || !diplomacy) return 1;
        const InternedString victim(display.Text());
        if (!display.IsEmpty() && group->GetName() != victim &&
            diplomacy->GetRelation(victim, group->GetName()) != 1)
            diplomacy->SetRelation(victim, group->GetName(), 1, 1, 0);
        diplomacy->SpreadHostility(attacked.GetPosition(), victim, group->GetName());
        group->RefreshRelationToPlayer();
        return 1;
    }
    int32_t IsPilotInBase(GameObject& pilot) override { return GamePilot::IsInBaseOf(pilot); }
    // A kill by a pilot of the player's side.
    int32_t AwardKillExperience(ShipCarcass& victim, ShipCarcass& attacker) override {
        auto* killer = RTTI_cast<GamePilot>(attacker.GetPilot());
        auto* player = RTTI_cast<GamePlayer>(killer ? killer->GetTeam() : nullptr);
        if (!player || player->GetName() != InternedString("Player")) return 0;
        player->AwardKillExperience(&victim, killer);
        return 1;
    }
    float FilterDamageBySpecialAction(GameObject& pilot, float damage) override {
        return GamePilot::FilterDamageBySpecialAction(pilot, damage);
    }
    int32_t OfferCommandToPilot(GameObject& pilot, const Command& command) override {
        return GamePilot::OfferCommand(pilot, command);
    }

private:
    static ModuleManager* Modules() { return Root::GetModuleManager(Root::kOptional); }
};

// What teams, groups, diplomacy and pilots ask of the game: its level, its texts, the scripts and the
// in-flight game log.
// The game's new-start flag and its team storage answer here as they are built.
class GameCrewHooks final : public CrewHooks {
public:
    void EndMovie() override { EndGameMovie(); }
    void AbortMovie() override { AbortGameMovie(); }
    String GetCurrentLevelName() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetCurrentLevelName() : String();
    }
    String Localize(const char* key) override { return LocalizedText(key); }
    int32_t ExecuteScriptFile(const char* path) override { return ::ExecuteScriptFile(path); }
    TeamStorage* GetTeamStorage() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetTeamStorage() : nullptr;
    }
    void SetScriptPilotGlobal(const char* name, uint32_t id) override {
        ScriptDispatcher* scripts = Root::GetScriptDispatcher(Root::kOptional);
        if (lua_State* state = scripts ? scripts->GetState() : nullptr)
            ::SetScriptPilotGlobal(state, name, id);
    }
    int32_t IsShowInvisibleSet() const override { return g_ShowInvisible; }
    void AddGameLogMessage(const char* text) override {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->AddGameLogMessage(text, -1.0f);
    }
    int32_t IsTeleportPending() const override { return Field(&Game::teleportPending); }
    void RequestTeleport() override {
        if (Game* game = Root::GetGame()) game->RequestTeleport();
    }
    void ClearTeleportPending() override { SetField(&Game::teleportPending, 0); }
    int32_t IsGameEndPending() const override { return Field(&Game::gameEndPending); }
    void RequestGameEnd() override {
        if (Game* game = Root::GetGame()) game->RequestGameEnd();
    }
    void ClearGameEndPending() override { SetField(&Game::gameEndPending, 0); }
    void ClearLevelValue() override { SetField(&Game::loadedFromSave, 0); }
    int32_t GetGameStateId() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetCurrentStateId() : 0;
    }
    void SwitchGameState(int32_t id) override {
        if (Game* game = Root::GetGame()) game->SwitchState(id);
    }
    void SetIniName(const String& name) override {
        if (Game* game = Root::GetGame()) game->locationFile = name;
    }
    void SetGameEnded() override { SetField(&Game::endingFlag, 1); }
    int32_t GetTutorialLevel() const override {
        return Field(&Game::tutorialFlag) ? Field(&Game::tutorialNumber) : 0;
    }
    void MarkSecondTutorialDue() override { SetField(&Game::tutorialNumber, 2); }
    void ClearTutorialMarkers() override {
        SetField(&Game::tutorialFlag, 0);
        SetField(&Game::tutorialNumber, 0);
    }
    void SetLevelToLoad(const String& name) override {
        if (Game* game = Root::GetGame()) game->SetLevelToLoad(name, 0);
    }
    void MarkNoNextLocation() override { SetField(&Game::aftermathWindowRequest, 1); }
    void RequestEndingMovie(int32_t number) override {
        SetField(&Game::endingIndex, number);
        SetField(&Game::endingFlag, 1);
    }
    int32_t IsTradeStationDialogOpen() const override {
        GameInterface* gameInterface = Root::GetGameInterface();
        return gameInterface && gameInterface->GetWindowStack().FindKind(kTradeStationWindow) >= 0 ? 1 : 0;
    }
    void CloseTradeStationDialog() override {
        if (Game* game = Root::GetGame()) game->EndPause();
    }
    void OpenTradeStationDialog(const char*) override {
        Game* game = Root::GetGame();
        GameInterface* gameInterface = Root::GetGameInterface();
        if (!game || !gameInterface) return;
        game->BeginPause();
        game->SetTimeMode(Game::kPaused);
        gameInterface->GetWindowStack().Open(kTradeStationWindow, 0);
    }

private:
    static constexpr int32_t kTradeStationWindow = 6;

    static int32_t Field(int32_t Game::*field) {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->*field : 0;
    }
    static void SetField(int32_t Game::*field, int32_t value) {
        if (Game* game = Root::GetGame(Root::kOptional)) game->*field = value;
    }
};

// What the game's screens ask of the game: pause and time, states, texts, the current profile, the starts.
class GameScreensHost final : public GameUIHost {
public:
    void BeginPause() override {
        if (Game* game = Root::GetGame()) game->BeginPause();
    }
    void EndPause() override {
        if (Game* game = Root::GetGame()) game->EndPause();
    }
    void ResetPause() override {
        if (Game* game = Root::GetGame()) game->ResetPause();
    }
    void SetTimeMode(int32_t mode) override {
        if (Game* game = Root::GetGame()) game->SetTimeMode(mode);
    }
    int32_t GetCurrentStateId() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetCurrentStateId() : 0;
    }
    void SwitchState(int32_t id) override {
        if (Game* game = Root::GetGame()) game->SwitchState(id);
    }
    String GetSystemText(const char* key) override {
        static const char* const kKeys[] = {"MBT_APPLY", "MBT_CONFIRMATION", "MBT_EXIT", "MBT_ERROR",
                                            "GAME_MONEY_FORMAT"};
        const LocalizationManager* localization = Root::GetLocalizationManager(Root::kOptional);
        for (int32_t slot = 0; localization && slot < LocalizationManager::kSystemSlotCount; ++slot)
            if (std::strcmp(kKeys[slot], key) == 0) return localization->GetSystemString(slot);
        return String();
    }
    int32_t GetProfileOptions(ProfileOptions& options, String& name) override {
        const UserProfile* profile = CurrentProfile();
        if (!profile) return 0;
        options = *profile;
        name = profile->GetName().ToString();
        return 1;
    }
    int32_t SetProfileOptions(const ProfileOptions& options) override {
        UserProfile* profile = CurrentProfile();
        if (!profile) return 0;
        static_cast<ProfileOptions&>(*profile) = options;
        return profile->SaveInfo();
    }
    int32_t TakeHint(const char* key) override {
        UserProfile* profile = CurrentProfile();
        if (!profile || profile->no_hints || profile->WasHintShown(key)) return 0;
        profile->AddShownHint(key);
        return 1;
    }
    int32_t IsTutorial() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->tutorialFlag : 0;
    }
    int32_t CountSavedGames() override { return static_cast<int32_t>(ListSavedGames().size()); }
    int32_t ContinueNewestSave() override {
        const std::vector<SavedGameEntry> saves = ListSavedGames();
        if (saves.empty()) LogError("Game: no saved game to continue\n");
        return !saves.empty() && LoadSavedGame(saves.front().fileName);
    }
    std::vector<SavedGameEntry> ListSavedGames() override {
        std::vector<SavedGameEntry> list;
        SaveManager* saves = Root::GetSaveManager();
        if (!saves || !CurrentProfile()) return list;
        saves->GetSaveFileHeaders();
        for (int32_t i = 0; i < saves->GetHeaderCount(); ++i) {
            const SaveFileHeader* header = saves->GetHeader(i);
            list.push_back({header->saveName, header->fileName, header->placeTitle, header->GetDateText()});
        }
        return list;
    }
    int32_t SavedGameExists(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->SaveFileExists(name) : 0;
    }
    int32_t DeleteSavedGame(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->DeleteSaveFile(name) : 0;
    }
    int32_t SaveGame(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->SaveGame(name, 0) : 0;
    }
    int32_t LoadSavedGame(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        Game* game = Root::GetGame();
        if (!saves || !game || !saves->StartLoadGame(name)) return 0;
        // The current state hands the game over to the load state.
        game->loadRequested = 1;
        return 1;
    }
    void StartTutorial() override {
        Game* game = Root::GetGame();
        if (!game) return;
        game->tutorialFlag = 1;
        game->levelToLoad = "level_0_01";
        game->SwitchState(STATE_LOADLEVEL);
    }
    void StartNewGame(int32_t difficulty) override {
        Game* game = Root::GetGame();
        if (!game) return;
        game->tutorialFlag = 0;
        game->loadedFromSave = 0;
        GamePlayer::s_difficulty = difficulty;
        game->StartNewGame();
    }

private:
    static UserProfile* CurrentProfile() {
        const Game* game = Root::GetGame(Root::kOptional);
        UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
        return profiles ? profiles->GetCurrentProfile() : nullptr;
    }
};

GameWorldHost g_worldHost;
GameScreensHost g_screensHost;
GameWorldHooks g_worldHooks;
ShipShotWorld g_shotWorld;
GameCrewHooks g_crewHooks;
GameMediaHost g_mediaHost;

std::unique_ptr<IState> CreateEditorState(int32_t kind) {
    if (kind == StarEditorState::kKind) return std::make_unique<StarEditorState>();
    if (kind == CloudEditorState::kKind) return std::make_unique<CloudEditorState>();
    return nullptr;
}

}  // namespace

void InstallGameHosts() {
    World::SetHost(&g_worldHost);
    SetMediaHost(&g_mediaHost);
    UniqID::SetRemapTableSource([]() -> UniqIDRemapTable* { return Root::GetLocationManager(); });
    LocationHost::Install(&GetGameLocationHost());
    ScriptQuestList::SetCurrentQuestNameSource([] {
        QuestManager2* quests = Root::GetQuestManager2();
        return quests ? quests->GetCurrentQuestName() : String();
    });
    CameraMotion::SetMapCameraQuery([]() -> int32_t {
        const GameInterface* ui = Root::GetGameInterface();
        return ui && ui->GetCameraMode() == GameInterface::kMapCameraMode ? 1 : 0;
    });
    MeshObject::SetEngineEffects(GetFxEngineEffects());
    SetInterfaceStateCreator(&CreateEditorState);
    GameUIHost::Install(&g_screensHost);
    SetGameWindowCreator(&CreateMenuWindow);
    SetVideoPlayerSource([]() -> VideoPlayer* {
        Game* game = Root::GetGame();
        return game ? game->GetVideoPlayer() : nullptr;
    });
    SetInterfaceMapSource([]() -> InterfaceMap* {
        Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetInterfaceMap() : nullptr;
    });
    ShipCarcass::SetPilotFlightSource(&ShipFlight::OfPilot);
    WorldHooks::Install(&g_worldHooks);
    CrewHooks::Install(&g_crewHooks);
    InstallCarrierHosts();
    InstallMovieHosts();
    ProjectileManager::SetShotWorld(&g_shotWorld);
    SetEffectSoundPlayer(&PlayEffectSoundInGame);
}

void RemoveGameHosts() {
    World::SetHost(nullptr);
    SetMediaHost(nullptr);
    UniqID::SetRemapTableSource(nullptr);
    LocationHost::Install(nullptr);
    ScriptQuestList::SetCurrentQuestNameSource(nullptr);
    CameraMotion::SetMapCameraQuery(nullptr);
    MeshObject::SetEngineEffects(nullptr);
    SetInterfaceStateCreator(nullptr);
    GameUIHost::Install(nullptr);
    SetGameWindowCreator(nullptr);
    SetVideoPlayerSource(nullptr);
    SetInterfaceMapSource(nullptr);
    ShipCarcass::SetPilotFlightSource(nullptr);
    WorldHooks::Install(nullptr);
    CrewHooks::Install(nullptr);
    RemoveCarrierHosts();
    RemoveMovieHosts();
    ProjectileManager::SetShotWorld(nullptr);
    SetEffectSoundPlayer(nullptr);
}
