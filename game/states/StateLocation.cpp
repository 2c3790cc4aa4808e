/*
 * Runs one flight from entry to exit. Entering prepares ships, camera, windows, time and music;
 * each frame then renews the mothership's death trigger when it is missing, moves the hangar
 * doors, runs the enemy watch and the battle music, and last tests the two flags that lead out.
 * Those flags live in Game, as does quitRequested, which is set before the switch and tells
 * OnLeave how much of the world to take down. The trigger pair and the hinge pointers belong to
 * one mothership, so both are renewed when the scripts replace it.
 */
#include "game/states/StateLocation.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "mission/MovieManager.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "mission/Trigger.h"
#include "mission/TriggerLife.h"
#include "modules/TradeSystem.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/MeshObject.h"
#include "render/RefPoint.h"
#include "script/ScriptDispatcher.h"
#include "world/BigCarcass.h"
#include "world/Hangar.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

int32_t g_RefreshMothershipInfo = 0;

namespace {

void StartAmbientMusic() {
    MusicManager* music = GameMusic();
    if (!music) return;
    for (const char* name : {"Battle", "Ambient"})
        if (MusicPlayList* list = music->FindPlayList(name)) list->Shuffle();
    if (!music->GetCurrentPlayListName().EqualsText("Ambient")) music->StartPlayList("Ambient", -1.0f, -1.0f);
}

BigShip* Mothership() {
    GamePlayer* player = flight::Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    return mothership && !mothership->IsDeleted() ? mothership : nullptr;
}

void SetEngineScreenText(int32_t on) {
    if (Engine3D* engine = Root::GetEngine3D()) engine->m_showDebugText = on;
}

void PlayDoorSound(const char* name, BigShip& mothership, bool voice) {
    SoundManager* sound = Root::GetSoundManager();
    if (!sound) return;
    const Vec3 position = mothership.GetPosition();
    if (voice)
        sound->PlayVoice3D(name, position, 1.0f);
    else
        sound->PlaySound3D(name, position, 1.0f);
}

}  // namespace

void StateLocation::OnEnter() {
    Game* game = Root::GetGame();
    if (!game) return;
    SetEngineScreenText(1);
    flight::StartPlayersFighters(game->loadRequested);
    game->SetMovieModes(1);
    flight::SetSoundsAudible(1);
    flight::RefreshDockedShips();
    flight::SwitchRocketLaunchers();
    if (!game->loadedFromSave) flight::SplitPlayerFlights();
    game->SwitchToFlightCamera(0.8f);
    // StateMenu::OnEnter goes straight to loading a level while this flag is set; cleared here,
    // the next return to the menu stays in the menu.
    game->levelGiven = 0;
    ShowCursorWhereItWas();
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0);
    flight::FadeOutSplash();
    // Time is set running before the character choice below may pause it; the other way round this
    // line would undo that pause.
    game->SetTimeMode(Game::kNormal);
    if (CameraManager* cameras = Root::GetCameraManager()) cameras->SetPaused(0);
    if (MovieManager* movies = game->GetMovieManager()) movies->SetPaused(0);
    game->ClearPauseDepth();
    if (game->newGameFlags[0]) {
        GameInterface* gameInterface = Root::GetGameInterface();
        game->newGameFlags[0] = 0;
        // The game waits for the player's choice only while there is a window to choose in.
        if (gameInterface && gameInterface->GetWindowStack().Open(GAMEWINDOW_CHARACTERSELECT, 0))
            game->SetTimeMode(Game::kPaused);
    }
    StartAmbientMusic();
    // A loaded game is in play from here: the next location entered moves the shops' prices on again.
    game->loading = 0;
    g_RefreshMothershipInfo = 1;
}

void StateLocation::OnProcessState(float dt) {
    Game* game = Root::GetGame();
    if (!game) return;
    // Without a mothership nothing is made and the next frame tries again.
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    const bool replaced = scripts && scripts->MothershipReplaced;
    // A replacement forces a new pair even while the old one is still ready, and the old mesh's
    // hinges are dropped first.
    if (!m_triggerReady || replaced) {
        if (replaced) ForgetHinges();
        InitMothershipDeadTrigger();
        if (replaced) scripts->MothershipReplaced = 0;
    }
    UpdateHangarDoors(dt);
    m_enemies.Update();
    m_music.Update(dt, false);
    if (!game->returnToMenu && !game->loadRequested) return;
    if (PortalManager* portals = Root::GetPortalManager()) portals->Clear();
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->Clear();
    if (LocationManager* locations = Root::GetLocationManager()) locations->Clear();
    if (TradeSystem* trade = Root::GetTradeSystem()) trade->Clear();
    if (RecruitManager* recruits = Root::GetRecruitManager()) recruits->Clear();
    // OnLeave reads this to choose CleanupGameWorld, so it has to be set before the switch.
    game->quitRequested = 1;
    // Switching deletes this state.
    game->SwitchState(STATE_RETURNTOMENU);
}

void StateLocation::OnBeforeSave() {
    RemoveMothershipDeadTrigger();
}

void StateLocation::OnLeave() {
    // The trigger goes before either cleanup below, so it is no longer watching when the world's
    // objects are taken down.
    RemoveMothershipDeadTrigger();
    SetEngineScreenText(0);
    flight::SetSoundsAudible(0);
    if (MusicManager* music = GameMusic()) music->FadeOutCurrent(-1.0f);
    HideCursor();
    flight::CloseFlightWindows();
    Game* game = Root::GetGame();
    if (!game) return;
    // A teleport to another location keeps the player's world.
    if (game->quitRequested)
        game->CleanupGameWorld();
    else
        game->CleanupGameLocation();
}

void StateLocation::ForgetHinges() {
    // The stored positions need no reset: a closed one is rewritten when its hinge is found, and
    // the open ones are read only while m_openKnown is true. m_doorPosition stays, so the new
    // hinges take up the fraction the old ones had reached.
    m_hinges[0] = m_hinges[1] = nullptr;
    m_openKnown = false;
}

// Looks through the mesh's direct children for the two named hinges. A hinge already found is
// passed over, so the first child with a name wins and a repeated search fills just the gap.
void StateLocation::FindHinges() {
    BigShip* mothership = Mothership();
    MeshObject* mesh = mothership ? mothership->GetMesh() : nullptr;
    if (!mesh) return;
    const char* const names[2] = {"MODULE:HINGE1", "MODULE:HINGE2"};
    for (int32_t i = 0; i < mesh->GetChildCount(); ++i) {
        SceneNode* child = mesh->GetChild(i);
        if (!child || child->GetKind() != SceneNode::kKindMesh) continue;
        for (int32_t h = 0; h < 2; ++h) {
            if (m_hinges[h] || !child->GetName().EqualsText(names[h])) continue;
            m_hinges[h] = child;
            // Where the hinge stands when it is found counts as closed. SetHangarDoorPosition
            // moves nothing until both hinges are known, so one found alone has not been shifted
            // when the other turns up.
            m_hingeClosed[h] = child->GetLocal().position;
        }
    }
    RefPoint* open1 = mesh->FindRefPoint("HINGE1_OPENED");
    RefPoint* open2 = mesh->FindRefPoint("HINGE2_OPENED");
    // Both open points are needed; with one missing m_openKnown stays false and the doors keep
    // their closed position, while timer and sounds run on.
    if (open1 && open2) {
        m_hingeOpen[0] = open1->GetPosition();
        m_hingeOpen[1] = open2->GetPosition();
        m_openKnown = true;
    }
}

// Turns requests and gate traffic into m_doorsOpening, then moves m_doorPosition between 0
// (closed) and 1 (open) and places the hinges. A request restarts the hold timer; without one the
// timer runs while the gate is free and holds its value while the gate is busy.
void StateLocation::UpdateHangarDoors(float dt) {
    TimeManager* time = Root::GetTimeManager();
    Game* game = Root::GetGame();
    // At time speed 2 a frame of 0.02 seconds gives a step of 0.04; at speed 0 neither the doors
    // nor the timer move.
    const float step = (time ? time->GetSpeed() : 1.0f) * dt;
    BigShip* mothership = Mothership();
    if (!mothership || !game) return;
    if (!m_hinges[0] || !m_hinges[1]) FindHinges();
    if (game->hangarDoorsOpenRequest) {
        m_doorTimer = 0.0f;
        m_doorsOpening = 1;
        game->hangarDoorsOpenRequest = 0;
        // The sound belongs to doors that start fully closed. A request that catches them partly
        // closed turns them round silently.
        if (m_lastDoorSound != 1 && m_doorPosition == 0.0f) {
            PlayDoorSound("hangar_open.wav", *mothership, false);
            m_lastDoorSound = 1;
        }
    } else {
        HangarImplementation* traffic = mothership->GetHangar().GetImplementation();
        if (!traffic || !traffic->IsGateBusy()) {
            // Opening takes 1 / 0.5 = 2 seconds, so the timer counts while it is below 4 - 2 = 2.
            // Closing then starts and takes 2 more seconds, which shuts the doors about 4 seconds
            // after the last request if the gate stayed free.
            if (kDoorHoldSeconds > 1.0f / kDoorSpeed + m_doorTimer) {
                m_doorTimer += step;
            } else {
                m_doorsOpening = 0;
                if (m_lastDoorSound != 2 && m_doorPosition == 1.0f) {
                    PlayDoorSound("hangar_close.wav", *mothership, true);
                    m_lastDoorSound = 2;
                }
            }
        }
    }
    if (!m_doorsOpening && m_doorPosition > 0.0f) {
        m_doorPosition -= step * kDoorSpeed;
        // Stopping at exactly 0 here and exactly 1 below is what lets the sound tests compare
        // m_doorPosition with ==.
        if (m_doorPosition < 0.0f) m_doorPosition = 0.0f;
    } else if (m_doorsOpening && m_doorPosition < 1.0f) {
        m_doorPosition += step * kDoorSpeed;
        if (m_doorPosition >= 1.0f) {
            m_doorPosition = 1.0f;
            SetHangarDoorPosition(1.0f);
            return;
        }
    }
    SetHangarDoorPosition(m_doorPosition);
}

void StateLocation::SetHangarDoorPosition(float position) {
    if (!m_hinges[0] || !m_hinges[1]) return;
    for (int32_t h = 0; h < 2; ++h) {
        const Vec3& closed = m_hingeClosed[h];
        const Vec3 open = m_openKnown ? m_hingeOpen[h] : closed;
        // At position 0.25 a hinge closed at x 10 and open at x 14 stands at x 11.
        m_hinges[h]->SetPosition(Vec3{closed.x + (open.x - closed.x) * position,
                                      closed.y + (open.y - closed.y) * position,
                                      closed.z + (open.z - closed.z) * position});
    }
}

namespace {

// A new game object of the class with a fresh id; null when it cannot be made.
template <class T>
T* CreateWithId() {
    Serializable* instance = ClassRegistry::CreateInstance(T::kClassID);
    auto* object = dynamic_cast<GameObject*>(instance);
    T* made = RTTI_cast<T>(object);
    if (!made) {
        delete instance;
        return nullptr;
    }
    made->GenerateUniqID();
    return made;
}

}  // namespace

int32_t StateLocation::InitMothershipDeadTrigger() {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!mothership) return 1;
    RemoveMothershipDeadTrigger();
    auto* trigger = CreateWithId<TriggerObjectDied>();
    if (!trigger || trigger->IsDeleted()) {
        LogError("StateLocation::InitMothershipDeadTrigger : unable to create TriggerObjectDied");
        // A rejected trigger is handed to the pointer so that the removal on the next line deletes
        // it.
        m_mothershipTrigger.Set(trigger);
        RemoveMothershipDeadTrigger();
        return 0;
    }
    trigger->target.Set(mothership);
    m_mothershipTrigger.Set(trigger);
    auto* handler = CreateWithId<MothershipDeadHandler>();
    m_mothershipHandler.Set(handler);
    if (!handler || handler->IsDeleted()) {
        LogError("StateLocation::InitMothershipDeadTrigger : unable to create MothershipDeadHandler");
        RemoveMothershipDeadTrigger();
        return 0;
    }
    // The trigger is switched on after its target and handler are in place, and the ready flag is
    // set last, so a failure above leaves it 0 and OnProcessState tries again.
    trigger->AttachHandler(handler);
    trigger->SetInactive(0);
    m_triggerReady = 1;
    return 1;
}

void StateLocation::RemoveMothershipDeadTrigger() {
    if (auto* trigger = m_mothershipTrigger.GetAs<Trigger>()) trigger->SetInactive(1);
    m_mothershipTrigger.DeleteObject();
    m_mothershipHandler.DeleteObject();
    m_triggerReady = 0;
}
