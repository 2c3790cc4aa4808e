/*
 * Runs the stop at the station, from setting up its scene to leaving it. Entering clears an old
 * menu request, then has the scripts build the two trader ships before the first window opens and
 * the music starts. After that each frame only looks at request flags on the game object: a
 * pending level change, then a menu or load request, and failing those the one automatic save owed
 * for a completed mission. Leaving closes windows and resets the camera before the world, which
 * owns the trader ships, is cleaned up.
 */
#include "game/states/StateInterMission.h"

#include <cstdlib>

#include "core/Log.h"
#include "core/Root.h"
#include "core/UniqID.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "game/SaveManager.h"
#include "game/states/FlightSteps.h"
#include "game/states/StateLevel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/station/WindowTargets.h"
#include "gui/GUIApplication.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "render/CameraManager.h"
#include "render/World.h"
#include "script/ScriptDispatcher.h"
#include "world/BigCarcass.h"
#include "world/GameObject.h"
#include "world/Inventory.h"
#include "world/ScriptParam.h"

int32_t g_CompletedMissionNumber = -1;

namespace {

constexpr const char* kEmptyStartFunction = "function OnStartGame() end;";
constexpr const char* kStationMusic = "InterMission";

// Redefines the global OnStartGame with an empty body, so a later call by that name does nothing
// instead of running what an earlier level script defined. Running it again changes nothing more.
// It is skipped while there is no script state to execute in.
void ReplaceStartFunction() {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (scripts && scripts->GetState()) scripts->ExecuteScriptString(kEmptyStartFunction);
}

// The ship the script function makes for the mission level; null (logged) when it is no big hull.
BigCarcass* MakeTrader(const char* function, int32_t missionLevel, const char* error) {
    ScriptParam call(1, function, 1);
    call.PushNumber(static_cast<float>(missionLevel));
    call.Execute();
    // The range test below comes before the cast because converting a float outside the range of
    // uint32_t is undefined. 0, -1 and NaN all fail it and give id 0, while 17.0 gives id 17.
    const float number = call.GetNumber(1);
    // A number that is no id of this run counts as none.
    const uint32_t id = number >= 1.0f && number < 4294967296.0f ? static_cast<uint32_t>(number) : 0;
    BigCarcass* trader = nullptr;
    if (id != 0) {
        UniqID uid;
        uid.InitFromExistUniqID(id);
        trader = RTTI_cast<BigCarcass>(FindGameObjectByUID(id));
    }
    // One test covers both ways to end up without a ship: a number that gave no id, and an id
    // whose object is not a BigCarcass. Callers must accept the null.
    if (!trader) LogError("%s", error);
    return trader;
}

void StartStationMusic() {
    MusicManager* music = GameMusic();
    if (!music) return;
    // Old streams are closed first, then the list is created and filled before it is made current
    // and started; these calls share nothing but the list's name.
    music->CloseAllStreams();
    music->CreatePlayList(kStationMusic);
    music->AddToPlayList(kStationMusic, "InterMission2");
    music->AddToPlayList(kStationMusic, "InterMission1");
    music->SetPlayListFlag(kStationMusic);
    music->SetCurrentPlayList(kStationMusic);
    music->StartPlayList(kStationMusic, -1.0f, -1.0f);
    // An even draw moves on to the second track.
    if ((std::rand() & 1) == 0) music->StartPlayList(kStationMusic, -1.0f, -1.0f);
}

void DropSplash() {
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->DeleteSplashScreen();
}

}  // namespace

void StateInterMission::OnEnter() {
    // A request still set here would make the first OnProcessState switch straight back to the
    // menu.
    if (Game* game = Root::GetGame()) game->returnToMenu = 0;
    EnterStation();
}

void StateInterMission::EnterStation() {
    Game* game = Root::GetGame();
    GameInterface* gameInterface = Root::GetGameInterface();
    // Only the top entry is tested, so a no-input state lying under another one stays on the
    // stack.
    if (gameInterface && gameInterface->GetStateStack().GetTopKind() == ISTATE_NOINPUT)
        gameInterface->GetStateStack().Pop();
    if (MusicManager* music = GameMusic()) music->FadeOutCurrent(0.0f);
    if (gameInterface) gameInterface->SwitchCamera(1, 0.0f);
    GamePlayer* player = flight::Player();
    if (BigShip* mothership = player ? player->GetMothership() : nullptr)
        mothership->SetPosition(Vec3{-100.0f, -100.0f, -100.0f}, 1);
    CreateShops();
    DropSplash();
    if (GUIApplication* gui = Root::GetGUIApplication()) gui->CloseAllMessageBoxes();
    // Has to come before the Open call below, or it would close the station's own first window
    // too.
    if (gameInterface) gameInterface->GetWindowStack().CloseAll();
    ReplaceStartFunction();
    if (game) {
        game->SetTimeMode(Game::kNormal);
        game->SwitchToFlightCamera(0.8f);
    }
    if (g_World) g_World->InitSky("default.env");
    ReplaceStartFunction();
    if (gameInterface) {
        GameWindowStack& windows = gameInterface->GetWindowStack();
        // Without a game object this is 0, which selects the level-up window.
        const int32_t aftermath = game && game->aftermathWindowRequest;
        GUIGameWindow* first = windows.Open(aftermath ? GAMEWINDOW_AFTERMATH : GAMEWINDOW_LEVELUP, 0);
        // In the aftermath case the pointer is null, so no pilot is selected there.
        if (ItemSelectionTarget* levelUp = aftermath ? nullptr : ItemSelectionTarget::Of(first))
            levelUp->SelectItem(FindPilotByName("Hero"));
    }
    StartStationMusic();
    ShowCursorWhereItWas();
}

void StateInterMission::CreateShops() {
    Game* game = Root::GetGame();
    const int32_t level = game ? game->aftermath.block[AftermathInfo::kHighestMissionValue] : 0;
    m_normalTrader =
        MakeTrader("NormalTraider", level, "StateInterMission::CreateShops(): NormalTraider not created!\n");
    m_blackTrader =
        MakeTrader("BlackTraider", level, "StateInterMission::CreateShops(): BlackTraider not created!\n");
    // The stocks a save made here kept replace what the scripts stocked; a stock without its ship is dropped.
    GamePlayer* player = flight::Player();
    // The order matters: index 0 is the black trader and 1 the normal one, the same numbers
    // TakeStoredShop is asked for below. Swapping the entries would exchange the two stocks.
    BigCarcass* const traders[2] = {m_blackTrader, m_normalTrader};
    for (int32_t which = 0; which < 2; ++which) {
        std::unique_ptr<GameModules::Inventory> stock = player ? player->TakeStoredShop(which) : nullptr;
        if (stock && traders[which]) traders[which]->ReplaceCargo(std::move(stock));
    }
}

void StateInterMission::OnProcessState(float) {
    Game* game = Root::GetGame();
    if (!game) return;
    // Either switch deletes this state.
    if (game->levelChangePending) {
        // A level change wins when a menu or load request is set in the same frame. Both branches
        // return at once, as no member may be touched after the switch, and so neither reaches the
        // save below.
        game->SwitchState(STATE_LOADLEVEL);
        return;
    }
    if (game->returnToMenu || game->loadRequested) {
        game->SwitchState(STATE_RETURNTOMENU);
        return;
    }
    if (g_CompletedMissionNumber != -1) {
        // One attempt is made: the number goes back to -1 whatever SaveGame did, otherwise the
        // game would be saved again every frame.
        if (SaveManager* saves = Root::GetSaveManager()) saves->SaveGame(AutosaveName(), 0);
        g_CompletedMissionNumber = -1;
    }
}

void StateInterMission::OnLeave() {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (gameInterface) gameInterface->SetHudMarkersEnabled(1);
    if (LocalizationManager* localization = Root::GetLocalizationManager()) localization->ClearLevelTables();
    if (MusicManager* music = GameMusic()) music->StopPlayList(0.0f);
    DropSplash();
    Game* game = Root::GetGame();
    // The map is closed while the camera mode still tells that it is open; after SetCameraMode(0)
    // below this test could no longer find it.
    if (game && gameInterface && gameInterface->GetCameraMode() == GameInterface::kMapCameraMode)
        game->ShowMap(0);
    if (CameraManager* cameras = Root::GetCameraManager()) cameras->StopMotion(0.0f);
    if (gameInterface) {
        gameInterface->SetCameraMode(0);
        gameInterface->GetWindowStack().CloseAll();
    }
    flight::CloseFlightWindows();
    HideCursor();
    if (game) game->CleanupGameWorld();
}
