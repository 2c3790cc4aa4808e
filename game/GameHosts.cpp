/*
 * Answers what the world, media, crew and screen code ask upward about the running game, through
 * small objects installed as their hosts and hooks. A library makes a virtual call, the object
 * looks up the game or a manager through Root, then reads a field or forwards the call. When that
 * lookup gives null, the call is dropped or a neutral value such as 0 or an empty text goes back.
 * The infinite energy switch is shared state: the screens' host toggles it and the world's hooks
 * read it. InstallEveryAnswer and RemoveEveryAnswer run their steps in mirrored order.
 */
#include "game/GameHosts.h"

#include <cstring>
#include <memory>

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/CrewAnswers.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "fx/FxAnswers.h"
#include "fx/ProjectileManager.h"
#include "game/CarrierHosts.h"
#include "game/Game.h"
#include "game/GameConsole.h"
#include "game/GameLocations.h"
#include "game/LocalizationManager.h"
#include "game/MovieHosts.h"
#include "game/QuestHosts.h"
#include "game/SaveManager.h"
#include "game/persist/UserProfile.h"
#include "game/persist/UserProfileManager.h"
#include "game/states/CloudEditorState.h"
#include "game/states/GameState.h"
#include "game/states/StarEditorState.h"
#include "game/states/StateInterMission.h"
#include "game/states/StateLocation.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/IState_Video.h"
#include "gameui/hud/InterfaceAnswers.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/ScreenMarkers.h"
#include "gameui/windows/StationWindow.h"
#include "gameui/windows/UserProfileWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "media/MediaHost.h"
#include "media/VideoPlayer.h"
#include "mission/ManagerDialog.h"
#include "mission/MissionAnswers.h"
#include "mission/MissionList.h"
#include "mission/NewsJournal.h"
#include "mission/QuestManager2.h"
#include "modules/ModuleAnswers.h"
#include "modules/ModuleManager.h"
#include "render/World.h"
#include "script/ScriptAnswers.h"
#include "script/ScriptDispatcher.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/Inventory.h"
#include "world/LocationManager.h"
#include "world/NullCarcass.h"
#include "world/ShipCarcass.h"
#include "world/WorldAnswers.h"
#include "world/WorldHooks.h"

namespace {

// The cheat that keeps the player's ships from taking damage, for the whole run.
int32_t g_InfiniteEnergy = 0;

// The game state of a location: the music follows the current quest there.
constexpr int32_t kLocationState = 19;

// The shop ship of the station between missions (0 the normal shop's, 1 the black market's); null in any
// other state or when the script made none.
BigCarcass* StationTrader(int32_t market) {
    const Game* game = Root::GetGame();
    // The cast doubles as the state test: any current state other than StateInterMission, or none,
    // gives null, so callers need no check of the state id first.
    auto* station = game ? dynamic_cast<StateInterMission*>(game->GetCurrentState()) : nullptr;
    if (!station) return nullptr;
    // Only 1 selects the black market's ship; every other number falls to the normal shop's.
    return market == 1 ? station->GetBlackTrader() : station->GetNormalTrader();
}

// What the world asks of the game itself: the mesh its command line asks to show.
class GameWorldHost final : public InterfaceWorldAnswers {
public:
    // Returns 1 only when the option was given, and leaves name untouched on 0, so the caller must
    // look at the result before it uses the name.
    int32_t GetStartMesh(String& name) override {
        Game* game = Root::GetGame();
        if (!game || !game->GetOptions().Has("-loadmesh")) return 0;
        name = game->GetOptions().GetValue("-loadmesh");
        return 1;
    }
};

// What the media ask of the game itself: its language, its state and level; the crew, the missions and the
// interface answer the pilots, the quest and the video's state and window.
class GameMediaHost final : public InterfaceMediaAnswers {
public:
    String MakeLocalizedPath() override {
        LocalizationManager* localization = Root::GetLocalizationManager();
        return localization ? localization->MakeLocalizedPath() : String();
    }

protected:
    // Compares the id of the current state, so it turns to 0 as soon as the game moves to any
    // other state, even if a level name is still set.
    int32_t IsInLocation() const override {
        const Game* game = Root::GetGame();
        return game && game->GetCurrentStateId() == kLocationState ? 1 : 0;
    }
    String GetLevelName() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetCurrentLevelName() : String();
    }
};

// Without a localization manager the key itself comes back, so a message still shows something
// that can be traced to its entry instead of an empty line.
String LocalizedText(const char* key) {
    const LocalizationManager* localization = Root::GetLocalizationManager();
    return localization ? localization->GetString(String(key)) : String(key);
}

// The current player profile; null without a game or a profile.
UserProfile* CurrentPlayerProfile() {
    // The result belongs to the profile manager and is fetched anew for each question, because the
    // player can choose or delete profiles between two calls. Do not keep it.
    const Game* game = Root::GetGame();
    UserProfileManager* profiles = game ? game->GetProfiles() : nullptr;
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

// A warning of the in-flight game log that pauses the game.
void WarnAndPause(const char* key) {
    // The two halves are independent: without an interface the message is lost but the game still
    // pauses, and the pause is set even if the time mode is already paused.
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->AddGameLogMessage(LocalizedText(key).Text(), -1.0f);
    if (Game* game = Root::GetGame()) game->SetTimeMode(Game::kPaused);
}

// What the world's objects ask of the game itself: its texts, its pause and its movies; the crew and the
// module library answer the rest.
class GameWorldHooks final : public CrewWorldAnswers {
public:
    String Localize(const char* key) override { return LocalizedText(key); }
    void ShowMothershipLoss(BaseCarcass& hull) override {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->GetCameraSwitch().PlayDeathOrbit(hull);
    }
    void OnPlayerShipDestroyed() override {
        // Two switches must both be on: pauseMaster, which gates all the automatic pauses in this
        // class, and the event's own flag. SetAutoPauseEnabled in the screens' host changes the
        // first and leaves the single flags as they were.
        const UserProfile* profile = CurrentPlayerProfile();
        if (profile && profile->pauseMaster && profile->player_ship_destroyed_pause)
            WarnAndPause("#UI_PlayerShipDestroyed");
    }
    // A ship of the player's falls below half its hull, the mothership below a fifth: the profile's pauses.
    void OnPlayerShipDamaged(ShipCarcass& ship, int32_t wasAboveHalf, int32_t wasAboveFifth) override {
        const UserProfile* profile = CurrentPlayerProfile();
        if (!profile || !profile->pauseMaster) return;
        // GetHitPoints serves as the full value and GetCurrentHitPoints as what is left after the
        // hit.
        const float full = ship.GetHitPoints();
        const float now = ship.GetCurrentHitPoints();
        // The caller's flags tell where the hull stood before the hit, so a warning comes at the
        // crossing and not again with each further hit below it. With 200 full points, 90 left is
        // under 100 and warns if the hull was above half; exactly 100 left does not.
        if (profile->ship_armor_50_procent_pause && wasAboveHalf && now < 0.5f * full)
            WarnAndPause("#UI_ShipArmor50");
        // Tested apart from the half mark, not as an alternative to it. A mothership of 200 points
        // that drops from 150 to 30 in one hit passes both 100 and 40, and gives both warnings if
        // both options are on. Other ships never reach this message, since the pointer must equal
        // the player's mothership.
        if (profile->mothership_armor_20_procent_pause && wasAboveFifth && now < full / 5.0f &&
            GetPlayerMothership() == &ship)
            WarnAndPause("#UI_MotherShipArmor20");
    }
    void OnEnemyDestroyed() override {
        Game* game = Root::GetGame();
        const UserProfile* profile = CurrentPlayerProfile();
        if (!game || !profile || !profile->pauseMaster || !profile->enemy_destroyed_pause) return;
        // Unlike the other automatic pauses this one writes no log message, and it leaves a game
        // that is already paused alone.
        if (game->GetTimeMode() != Game::kPaused) game->SetTimeMode(Game::kPaused);
    }
    void OnRocketLaunched(BaseCarcass& ship, GameObject& rocket) override {
        OnGameRocketLaunched(ship, rocket);
    }
    int32_t IsGamePaused() const override {
        const Game* game = Root::GetGame();
        return game && game->GetTimeMode() == Game::kPaused ? 1 : 0;
    }
    // A damaged hull's marker time shows its marker once the pointer has rested long enough for the hover to
    // mark what lies under it.
    int32_t IsMarkerFlagSet() const override {
        GameInterface* gameInterface = Root::GetGameInterface();
        // Reads the hover's own flag rather than timing the pointer here, so hull markers and
        // hover marking follow one clock.
        return gameInterface && gameInterface->GetHover().markerShown ? 1 : 0;
    }
    // The hull's markers show while the interface's switch is on and the overlay map is closed.
    int32_t IsMarkerOptionOn() const override {
        const GameInterface* gameInterface = Root::GetGameInterface();
        return gameInterface && gameInterface->AreHudMarkersEnabled() && !gameInterface->IsMapShown() ? 1 : 0;
    }
    HudMarker* CreateHudMarker(BaseCarcass& hull) override {
        // The marker is created on the heap and handed out as a raw pointer. This class neither
        // keeps nor deletes it, so its release has to happen on the receiving side.
        auto* marker = new ScreenMarker();
        marker->Show(&hull);
        return marker;
    }
    HudMarker* CreateHudOverlay(BaseCarcass& hull) override {
        auto* overlay = new ScreenOverlayMarker();
        // The sprite is made before Show attaches the overlay to the hull; the plain marker above
        // has no such step. Keep this order when changing either one.
        overlay->CreateSprite();
        overlay->Show(&hull);
        return overlay;
    }
    void RemoveCameraTarget(BaseCarcass& hull) override {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->GetCameraSwitch().RemoveTarget(&hull);
    }
    int32_t IsInfiniteEnergyCheatOn() const override { return g_InfiniteEnergy; }
};

// What teams, groups, diplomacy and pilots ask of the game: its level and whether it starts anew, its texts,
// its team storage and the in-flight game log; the script bindings answer the scripts' part.
class GameCrewHooks final : public ScriptCrewAnswers {
public:
    // The flag questions of this class go through Field and the flag changes through SetField, so
    // a missing game reads as 0 and swallows the write.
    int32_t IsNewStart() const override { return Field(&Game::newStart); }
    void EndMovie() override { EndGameMovie(); }
    void AbortMovie() override { AbortGameMovie(); }
    String GetCurrentLevelName() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetCurrentLevelName() : String();
    }
    void ReadCurrentLOC() override {
        if (Game* game = Root::GetGame()) game->ReadCurrentLOC();
    }
    String Localize(const char* key) override { return LocalizedText(key); }
    // The crew code knows only the PlayerMissionList interface; the concrete list is chosen here.
    // The new object goes to the caller and no pointer to it stays behind.
    PlayerMissionList* CreateMissionList() override { return new MissionList(); }
    PlayerJournal* CreateJournal() override { return new NewsJournal(); }
    TeamStorage* GetTeamStorage() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetTeamStorage() : nullptr;
    }
    int32_t IsShowInvisibleSet() const override { return g_ShowInvisible; }
    void RemoveFlightFromSelection(ShipFlight& flight) override {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->GetSelection().RemoveFlight(&flight);
    }
    // Goes through the timed version below, so the check for an interface exists once and both
    // forms act alike.
    void AddGameLogMessage(const char* text) override { AddGameLogMessageFor(text, -1.0f); }
    void AddGameLogMessageFor(const char* text, float seconds) override {
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->AddGameLogMessage(text, seconds);
    }
    void FlagTopWindowForRedraw() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        // The null check on the interface sits inside the initializer, and an empty stack ends in
        // the same null test, so neither case reaches FlagForRedraw.
        if (GUIGameWindow* top = gameInterface ? gameInterface->GetWindowStack().Top() : nullptr)
            top->FlagForRedraw();
    }
    int32_t IsTeleportPending() const override { return Field(&Game::teleportPending); }
    void RequestTeleport() override {
        if (Game* game = Root::GetGame()) game->RequestTeleport();
    }
    void ClearTeleportPending() override { SetField(&Game::teleportPending, 0); }
    int32_t IsDialogRunning() const override {
        const ManagerDialog* dialogs = Root::GetManagerDialog();
        return dialogs && dialogs->GetCurrentDialog() ? 1 : 0;
    }
    void CloseRunningDialog() override {
        if (ManagerDialog* dialogs = Root::GetManagerDialog()) dialogs->CloseRunningDialog();
    }
    // The current quest action hears that the player leaves its location.
    void OnTeleportRequested() override {
        if (QuestManager2* quests = Root::GetQuestManager2()) quests->LeaveLocation();
    }
    int32_t IsGameEndPending() const override { return Field(&Game::gameEndPending); }
    void RequestGameEnd() override {
        if (Game* game = Root::GetGame()) game->RequestGameEnd();
    }
    void ClearGameEndPending() override { SetField(&Game::gameEndPending, 0); }
    // What gets cleared is the game's loadedFromSave mark, the same one StartNewGame resets; the
    // level name and the level to load stay as they are.
    void ClearLevelValue() override { SetField(&Game::loadedFromSave, 0); }
    int32_t GetGameStateId() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetCurrentStateId() : 0;
    }
    void SwitchGameState(int32_t id) override {
        if (Game* game = Root::GetGame()) game->SwitchState(id);
    }
    // The name is stored as the game's locationFile. Nothing is read at this point; ReadCurrentLOC
    // is a separate call.
    void SetIniName(const String& name) override {
        if (Game* game = Root::GetGame()) game->locationFile = name;
    }
    void SetGameEnded() override { SetField(&Game::gameEnded, 1); }
    int32_t GetTutorialLevel() const override {
        // The number counts only while the tutorial flag is set: with flag 0 and number 2 the
        // answer is 0, with flag 1 it is 2. GetTutorialNumber of the screens' host returns the
        // bare number instead, so the two can differ.
        return Field(&Game::tutorialFlag) ? Field(&Game::tutorialNumber) : 0;
    }
    // Sets the number alone. GetTutorialLevel reports the 2 only if the tutorial flag is set as
    // well.
    void MarkSecondTutorialDue() override { SetField(&Game::tutorialNumber, 2); }
    void ClearTutorialMarkers() override {
        // Both fields go together, because a number left behind would show up again as the
        // tutorial level the next time the flag is set.
        SetField(&Game::tutorialFlag, 0);
        SetField(&Game::tutorialNumber, 0);
    }
    void SetLevelToLoad(const String& name) override {
        if (Game* game = Root::GetGame()) game->SetLevelToLoad(name, 0);
    }
    void MarkNoNextLocation() override {
        // Three marks change together: the request for the aftermath window, the station after the
        // mission, and the aftermath's note that no level follows. The last lies in the aftermath
        // object and not in Game itself, so SetField cannot reach it.
        SetField(&Game::aftermathWindowRequest, 1);
        SetField(&Game::stationAfterMission, 1);
        if (Game* game = Root::GetGame()) game->aftermath.nextLevel = 0;
    }
    void RecordMissionEnd(int32_t exitCode, int32_t missionLevel, int32_t missionValue) override {
        Game* game = Root::GetGame();
        TeamManager* teams = Root::GetTeamManager();
        GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
        // Both the game and a player are needed; without either, nothing at all is recorded, so
        // the aftermath never holds half of a mission's end.
        if (!game || !player) return;
        // The mission is closed first, with the credits the player holds at that moment, and only
        // then is the pirates' bounty worked out. Swapping the two would let the bounty step run
        // on an aftermath whose mission has not ended yet.
        game->aftermath.EndMission(player, player->GetCredits(), exitCode, missionLevel, missionValue);
        game->aftermath.GetPiratesBounty(player);
    }
    void RecordCompletedMission(int32_t number) override { g_CompletedMissionNumber = number; }
    GameModules::Inventory* GetStationTraderCargo(int32_t which) const override {
        // The numbering here is the reverse of StationTrader's: which 0 asks for market 1, the
        // black market's ship, and any other value asks for market 0, the normal shop's. Pass the
        // script's number through this turn and never straight to StationTrader.
        BigCarcass* trader = StationTrader(which == 0 ? 1 : 0);
        return trader ? trader->GetCargo() : nullptr;
    }
    void TellStatisticsNextMission(int32_t exists) override {
        if (Game* game = Root::GetGame()) game->aftermath.nextLevel = exists;
    }
    // The mission ends without a next one: its figures are final and no level follows it.
    void FinaliseStatistics() override { TellStatisticsNextMission(0); }
    void RequestEndingMovie(int32_t number) override {
        SetField(&Game::endingIndex, number);
        SetField(&Game::endingFlag, 1);
        // The campaign's last mission leads to no level: the flag of the mission before it would otherwise
        // have a game loaded after the ending saved again at once, under the last mission's title.
        if (Game* game = Root::GetGame()) game->aftermath.nextLevel = 0;
    }
    int32_t IsTradeStationDialogOpen() const override {
        GameInterface* gameInterface = Root::GetGameInterface();
        // FindKind gives a position in the window stack, where 0 is a valid place, hence the test
        // for zero or more rather than for a non-zero result.
        return gameInterface && gameInterface->GetWindowStack().FindKind(kTradeStationWindow) >= 0 ? 1 : 0;
    }
    void CloseTradeStationDialog() override {
        GameInterface* gameInterface = Root::GetGameInterface();
        auto* station = gameInterface
                            ? dynamic_cast<StationWindow*>(
                                  gameInterface->GetWindowStack().FindWindowOfKind(kTradeStationWindow))
                            : nullptr;
        // Only the pause held by the visit ends here; this call does not itself take the window
        // off the stack, so IsTradeStationDialogOpen may still answer 1 afterwards.
        if (station) station->EndVisitPause();
    }
    void OpenTradeStationDialog(const char* shop) override {
        Game* game = Root::GetGame();
        GameInterface* gameInterface = Root::GetGameInterface();
        if (!game || !gameInterface) return;
        // The station screen holds the visit's pause until it closes or the dialog is called again.
        auto* station =
            dynamic_cast<StationWindow*>(gameInterface->GetWindowStack().Open(kTradeStationWindow, 0));
        // The shop is passed on only after the window has opened and proved to be a StationWindow.
        // If opening yields null or another type, no trade session begins.
        if (station) station->OpenTradeSession(shop);
    }

private:
    // The one window kind shared by the open, find and close calls above. It must stay the kind
    // under which the stack creates a StationWindow, or the casts give null and opening and
    // closing quietly do nothing.
    static constexpr int32_t kTradeStationWindow = 6;

    // Takes a pointer to a member, so one null check serves every int32_t flag of Game. A result
    // of 0 can mean a cleared flag or no game at all; callers cannot tell these apart.
    static int32_t Field(int32_t Game::*field) {
        const Game* game = Root::GetGame();
        return game ? game->*field : 0;
    }
    static void SetField(int32_t Game::*field, int32_t value) {
        if (Game* game = Root::GetGame()) game->*field = value;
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
    void SetUserPause(int32_t on) override {
        // Writes only the toggle field, whereas BeginPause, EndPause and ResetPause above go
        // through the game's own methods. The two ways are not interchangeable.
        if (Game* game = Root::GetGame()) game->pauseToggle = on;
    }
    int32_t GetTutorialNumber() const override {
        const Game* game = Root::GetGame();
        return game ? game->tutorialNumber : 0;
    }
    int32_t IsTutorialLevel() const override {
        const Game* game = Root::GetGame();
        return game ? game->tutorialFlag : 0;
    }
    int32_t GetCurrentStateId() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetCurrentStateId() : 0;
    }
    BigCarcass* GetStationTrader(int32_t market) const override { return StationTrader(market); }
    void SwitchState(int32_t id) override {
        if (Game* game = Root::GetGame()) game->SwitchState(id);
    }
    String GetSystemText(const char* key) override {
        // The position of a key in this table is its slot number in the localization manager:
        // MBT_EXIT stands third and so reads slot 2. A new system slot needs its key at the same
        // index, because the loop runs to kSystemSlotCount and would otherwise read past the end
        // of the table.
        static const char* const kKeys[] = {"MBT_APPLY", "MBT_CONFIRMATION", "MBT_EXIT", "MBT_ERROR",
                                            "GAME_MONEY_FORMAT"};
        const LocalizationManager* localization = Root::GetLocalizationManager();
        for (int32_t slot = 0; localization && slot < LocalizationManager::kSystemSlotCount; ++slot)
            if (std::strcmp(kKeys[slot], key) == 0) return localization->GetSystemString(slot);
        // Reached for a key that is not in the table as well as without a localization manager;
        // both give an empty text, not the key as LocalizedText does.
        return String();
    }
    int32_t GetProfileOptions(ProfileOptions& options, String& name) override {
        const UserProfile* profile = CurrentPlayerProfile();
        if (!profile) return 0;
        // Copies just the ProfileOptions part of the profile, so the screen edits its own copy and
        // the profile stays unchanged until SetProfileOptions is called. On a result of 0 neither
        // output is touched.
        options = *profile;
        name = profile->GetName().ToString();
        return 1;
    }
    int32_t SetProfileOptions(const ProfileOptions& options) override {
        UserProfile* profile = CurrentPlayerProfile();
        if (!profile) return 0;
        // The cast to the base limits the assignment to the options; the profile's name and its
        // other data survive. SaveInfo follows at once, and its result is what the screen gets, so
        // a 0 can also mean that saving failed after the options had already changed in memory.
        static_cast<ProfileOptions&>(*profile) = options;
        return profile->SaveInfo();
    }
    void SetAutoPauseEnabled(int32_t on) override {
        if (UserProfile* profile = CurrentPlayerProfile()) profile->pauseMaster = on;
    }
    int32_t TakeHint(const char* key) override {
        UserProfile* profile = CurrentPlayerProfile();
        // Asking and marking happen in one call: the first request for a key gives 1 and records
        // it, the next gives 0. While no_hints is set nothing is recorded, so a hint held back
        // that way can still appear once hints are on again. Call this only when the hint will
        // really be shown.
        if (!profile || profile->no_hints || profile->WasHintShown(key)) return 0;
        profile->AddShownHint(key);
        return 1;
    }
    int32_t IsTutorial() const override {
        const Game* game = Root::GetGame();
        return game ? game->tutorialFlag : 0;
    }
    int32_t AreCheatsOn() const override {
        const Game* game = Root::GetGame();
        return game ? game->cheats : 0;
    }
    int32_t ToggleInfiniteEnergy() override {
        // The logical not keeps the value at exactly 0 or 1. IsInfiniteEnergyCheatOn reads the
        // same variable, so the world sees the change with its next question. AreCheatsOn is not
        // consulted here; that check is left to the caller.
        g_InfiniteEnergy = !g_InfiniteEnergy;
        return g_InfiniteEnergy;
    }
    int32_t GetTimeMode() const override {
        const Game* game = Root::GetGame();
        // Without a game the answer is 1 and not the 0 its neighbours give.
        return game ? game->GetTimeMode() : 1;
    }
    void SetTutorial(int32_t on) override {
        Game* game = Root::GetGame();
        if (!game) return;
        // Any non-zero value is stored as 1, and the step goes back to 0 when switching off as
        // well as on, so no tutorial resumes midway. tutorialNumber is left alone.
        game->tutorialFlag = on ? 1 : 0;
        game->tutorialStep = 0;
    }
    ScriptQuestList* GetQuestList() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetQuestManager() : nullptr;
    }
    int32_t ShowMap(int32_t show) override {
        Game* game = Root::GetGame();
        // -1 stands for a missing game or map; any other value is the game's own answer.
        return game && game->GetInterfaceMap() ? game->ShowMap(show) : -1;
    }
    MothershipNameFlags GetMothershipNameFlags() override {
        MothershipNameFlags flags;
        // The struct carries addresses, not values, so the reader sees later changes of the flags
        // and the caption. The last three point into the script dispatcher: they must not be used
        // after it is gone, and they keep the struct's initial values if there is none now.
        flags.newGame = &NewGameFlag;
        flags.locationEntered = &g_RefreshMothershipInfo;
        if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) {
            flags.replaced = &scripts->MothershipReplaced;
            flags.captionChanged = &scripts->MothershipCaptionChanged;
            flags.caption = &scripts->MothershipCaption;
        }
        return flags;
    }
    ObjSelector* GetObjSelector() const override {
        Game* game = Root::GetGame();
        return game ? game->GetCurrentSelector() : nullptr;
    }
    int32_t CountSavedGames() override { return static_cast<int32_t>(ListSavedGames().size()); }
    int32_t ContinueNewestSave() override {
        const std::vector<SavedGameEntry> saves = ListSavedGames();
        if (saves.empty()) LogError("Game: no saved game to continue\n");
        // Takes the first entry as the newest, so it relies on the save manager listing its
        // headers newest first; a change of that order would continue the wrong game. The test for
        // an empty list comes first because front() on an empty vector is undefined.
        return !saves.empty() && LoadSavedGame(saves.front().fileName);
    }
    std::vector<SavedGameEntry> ListSavedGames() override {
        std::vector<SavedGameEntry> list;
        SaveManager* saves = Root::GetSaveManager();
        if (!saves || !CurrentPlayerProfile()) return list;
        // The headers are read before the count is taken, so a save made or deleted since the last
        // call is reflected. Without a current profile the list stays empty and no headers are
        // read.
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
    int32_t DeleteListedGame(const String& fileName) override {
        SaveManager* saves = Root::GetSaveManager();
        // Takes the file name from a SavedGameEntry, while DeleteSavedGame above goes by the
        // save's name. The two strings are not interchangeable.
        return saves ? saves->DeleteListedSave(fileName) : 0;
    }
    int32_t SaveGame(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->SaveGame(name, 0) : 0;
    }
    int32_t QuickSave(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        // Differs from SaveGame just in the last argument, which marks the save as a quick one.
        // LatestQuickSaveName finds its name through the manager's numbered saves.
        return saves ? saves->SaveGame(name, 1) : 0;
    }
    String LastSaveWriteError() override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->GetLastWriteError() : String();
    }
    String LatestQuickSaveName() override {
        SaveManager* saves = Root::GetSaveManager();
        return saves ? saves->GetLatestNumberedSaveName() : String();
    }
    int32_t LoadSavedGame(const String& name) override {
        SaveManager* saves = Root::GetSaveManager();
        Game* game = Root::GetGame();
        // StartLoadGame must succeed before loadRequested is raised below. A refused load returns
        // 0 with the request unset, so the running game simply goes on.
        if (!saves || !game || !saves->StartLoadGame(name)) return 0;
        // The current state hands the game over to the load state.
        game->loadRequested = 1;
        return 1;
    }
    // The first tutorial level starts as a level named from the menu does.
    void StartTutorial() override {
        Game* game = Root::GetGame();
        if (!game) return;
        game->levelGiven = 1;
        game->tutorialFlag = 1;
        game->tutorialStep = 0;
        game->SetLevelToLoad(String("level_0_01"), 1);
        // The flags and the level are set before the switch, so the load state finds them in place
        // when it is entered. If the game is already in that state no second switch is asked for.
        if (game->GetCurrentStateId() != STATE_LOADLEVEL) game->SwitchState(STATE_LOADLEVEL);
    }
    void StartNewGame(int32_t difficulty) override {
        Game* game = Root::GetGame();
        if (!game) return;
        // Leftovers of a tutorial or a loaded save are cleared and the difficulty is set before
        // the game's own start runs, so that whatever it reads from them belongs to the new game.
        // The difficulty is a static member of GamePlayer and needs no player to exist yet.
        game->tutorialFlag = 0;
        game->tutorialStep = 0;
        game->loadedFromSave = 0;
        GamePlayer::s_difficulty = difficulty;
        game->StartNewGame();
    }
};

// The libraries are given plain pointers to these objects. As namespace-scope objects they live
// until the program ends, so nobody may delete them.
GameWorldHost g_worldHost;
GameScreensHost g_screensHost;
GameWorldHooks g_worldHooks;
GameCrewHooks g_crewHooks;
GameMediaHost g_mediaHost;

std::unique_ptr<IState> CreateEditorState(int32_t kind) {
    // Kinds that belong to neither editor give null, which tells the caller that the game has no
    // state for that number.
    if (kind == StarEditorState::kKind) return std::make_unique<StarEditorState>();
    if (kind == CloudEditorState::kKind) return std::make_unique<CloudEditorState>();
    return nullptr;
}

// The profile window's book: the game's profile manager, and the console's g_current_profile for the choice.
class GameProfileBook final : public ProfileBook {
public:
    std::vector<String> Names() override {
        std::vector<String> names;
        UserProfileManager* profiles = Manager();
        // A missing manager ends the loop before its first pass and gives an empty list. Names
        // keep the manager's order.
        for (int i = 0; profiles && i < profiles->GetProfileCount(); ++i)
            names.push_back(profiles->GetProfile(i)->GetName().ToString());
        return names;
    }
    String CurrentName() override {
        UserProfileManager* profiles = Manager();
        const char* name = profiles ? profiles->CurrentProfileName() : nullptr;
        // With no current profile the name pointer may be null; it is turned into an empty text,
        // so the window never handles a null.
        return String(name ? name : "");
    }
    int32_t Exists(const String& name) override {
        UserProfileManager* profiles = Manager();
        return profiles && profiles->FindProfile(name.Text()) ? 1 : 0;
    }
    int32_t Create(const String& name) override {
        UserProfileManager* profiles = Manager();
        return profiles && profiles->CreateProfile(name.Text()) ? 1 : 0;
    }
    int32_t Delete(const String& name) override {
        UserProfileManager* profiles = Manager();
        return profiles ? profiles->DeleteProfile(name.Text()) : 0;
    }
    void Select(const String& name) override {
        Console* console = Root::GetConsole();
        // The name goes into a console line: only a name a profile can have, which holds no quote, separator
        // or control character, gets there.
        if (!console || (!name.IsEmpty() && !IsValidProfileName(name.Text()))) return;
        String line;
        // The quotes keep a name with spaces together as one argument: the name Red Fox gives the
        // line g_current_profile "Red Fox". An empty name skips the validity check above and is
        // sent as an empty pair of quotes.
        line.Format("g_current_profile \"%s\"", name.Text());
        console->Execute(line, 1, 0);
    }

private:
    static UserProfileManager* Manager() {
        Game* game = Root::GetGame();
        return game ? game->GetProfiles() : nullptr;
    }
};

GameProfileBook g_profileBook;

}  // namespace

void InstallGameHosts() {
    World::SetHost(&g_worldHost);
    SetMediaHost(&g_mediaHost);
    LocationHost::Install(&GetGameLocationHost());
    SetInterfaceStateCreator(&CreateEditorState);
    GameUIHost::Install(&g_screensHost);
    // A function is installed rather than the player itself, so each use asks the present game and
    // no pointer outlives it. The lambdas here capture nothing and depend only on Root.
    SetVideoPlayerSource([]() -> VideoPlayer* {
        Game* game = Root::GetGame();
        return game ? game->GetVideoPlayer() : nullptr;
    });
    SetInterfaceMapSource([]() -> InterfaceMap* {
        Game* game = Root::GetGame();
        return game ? game->GetInterfaceMap() : nullptr;
    });
    WorldHooks::Install(&g_worldHooks);
    CrewHooks::Install(&g_crewHooks);
    InstallCarrierHosts();
    InstallMovieHosts();
    InstallQuestHosts();
    ProfileBook::Install(&g_profileBook);
    ProjectileManager::SetInterpolationFlag([]() -> int32_t {
        Game* game = Root::GetGame();
        // With no game the answer is 1, so shots are still interpolated; with one, its setting is
        // read at each question and a change takes effect without installing again.
        return game ? game->interpolateShots : 1;
    });
}

void RemoveGameHosts() {
    // Every slot filled by InstallGameHosts is emptied here, and nothing puts back an answer that
    // stood there before. A host added to the one function needs its counterpart in the other, or
    // a library would go on calling into the game during shutdown.
    World::SetHost(nullptr);
    SetMediaHost(nullptr);
    LocationHost::Install(nullptr);
    SetInterfaceStateCreator(nullptr);
    GameUIHost::Install(nullptr);
    SetVideoPlayerSource(nullptr);
    SetInterfaceMapSource(nullptr);
    WorldHooks::Install(nullptr);
    CrewHooks::Install(nullptr);
    RemoveCarrierHosts();
    RemoveMovieHosts();
    RemoveQuestHosts();
    ProfileBook::Install(nullptr);
    ProjectileManager::SetInterpolationFlag(nullptr);
}

void InstallEveryAnswer() {
    // The lower layers come first and the game's hosts last. A new library's answers belong at its
    // layer's place in this list, before InstallGameHosts, and at the mirrored place in
    // RemoveEveryAnswer.
    InstallFxAnswers();
    InstallWorldAnswers();
    InstallModuleAnswers();
    InstallCrewAnswers();
    InstallMissionAnswers();
    InstallInterfaceAnswers();
    InstallWindowAnswers();
    InstallScriptAnswers();
    InstallGameHosts();
}

void RemoveEveryAnswer() {
    // The game's hosts go first because their classes build on the answers of the libraries below;
    // those are taken down only after nothing of the game is reachable through the hooks.
    RemoveGameHosts();
    RemoveScriptAnswers();
    RemoveWindowAnswers();
    RemoveInterfaceAnswers();
    RemoveMissionAnswers();
    RemoveCrewAnswers();
    RemoveModuleAnswers();
    RemoveWorldAnswers();
    RemoveFxAnswers();
}
