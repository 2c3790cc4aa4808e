// Root's creation and deletion of every manager, in the program's fixed orders. It lives with the program
// because it reaches every library; the libraries themselves only know Root's slots and accessors.
#include <new>

#include "automation/GameAutomation.h"
#include "core/Console.h"
#include "core/HashStringCache.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "core/ScreenLog.h"
#include "core/Seams.h"
#include "core/String.h"
#include "core/TimeManager.h"
#include "core/VFS.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Catalog.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/TeamManager.h"
#include "game/Game.h"
#include "game/GameHosts.h"
#include "game/LocalizationManager.h"
#include "game/SaveManager.h"
#include "gameui/hud/GameInterface.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "media/BinkVideoCodec.h"
#include "media/Input.h"
#include "media/KeyMapTable.h"
#include "media/MouseControl.h"
#include "media/SoundControlActive.h"
#include "media/SoundManager.h"
#include "mission/ManagerDialog.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "modules/ModuleManager.h"
#include "modules/TradeSystem.h"
#include "render/CameraManager.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "script/ScriptDispatcher.h"
#include "world/AIParameters.h"
#include "world/CollisionManager.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

// A failed allocation leaves the slot null; later accessor calls report it.
template <class T>
T* Create() {
    // The nothrow form covers only the memory for the object itself: an exception thrown inside
    // T's constructor would still leave InitObjects.
    return new (std::nothrow) T();
}

// The slot comes by reference so that it can be cleared. It still holds the old address while the
// destructor runs and turns null only afterwards. A null slot is accepted, since deleting null
// does nothing, so managers that were never created need no check.
template <class T>
void Delete(T*& slot) {
    delete slot;
    slot = nullptr;
}

// The time manager's view of the engine and the game, through Root's slots at the moment it asks.
class ProgramTimeHost : public TimeManagerHost {
public:
    // With no engine the device counts as present, not lost.
    bool IsDeviceLost() const override {
        const Engine3D* engine = Root::GetEngine3D();
        return engine && engine->IsDeviceLost();
    }
    // The time mode is changed first and does not depend on the message. Without a localization
    // manager the raw key is shown as the hint, and without a game interface the hint is dropped.
    void FallBackFromSpeed8() override {
        if (Game* game = Root::GetGame()) game->SetTimeMode(3);
        const String key("#UI_HintGameError8X");
        LocalizationManager* localization = Root::GetLocalizationManager();
        const String hint = localization ? localization->GetString(key) : key;
        if (GameInterface* gameInterface = Root::GetGameInterface())
            gameInterface->AddGameLogMessage(hint.Text(), -1.0f);
    }
};

// Static lifetime matters here: SetHost receives this object's address, which must stay valid
// until ReleaseObjects has deleted the time manager.
ProgramTimeHost g_timeHost;

// The GUI's view of the game: texts, the counted pause and the interface's input states.
class ProgramGUIHost : public GUIHost {
public:
    // The text comes back unchanged while there is no localization manager. That happens at both
    // ends of the run, because the GUI application is created before that manager and deleted
    // after it.
    String GetLocalizedString(const String& text) override {
        LocalizationManager* localization = Root::GetLocalizationManager();
        return localization ? localization->GetString(text) : text;
    }
    String MakeLocalizedPath() override {
        LocalizationManager* localization = Root::GetLocalizationManager();
        return localization ? localization->MakeLocalizedPath() : String();
    }
    // A pause call made while no game exists is dropped, not remembered. The game is created after
    // the GUI application and deleted before it, so both calls must cope with a null game.
    void BeginPause() override {
        if (Game* game = Root::GetGame()) game->BeginPause();
    }
    void EndPause() override {
        if (Game* game = Root::GetGame()) game->EndPause();
    }
    void PushInterfaceState(int32_t kind) override {
        if (InterfaceStateStack* states = States()) states->Push(kind);
    }
    void PopInterfaceStateThrough(int32_t kind) override {
        if (InterfaceStateStack* states = States()) states->PopThrough(kind);
    }
    // 0 stands for "no interface" here, so a caller cannot tell that case from a top state of kind
    // 0.
    int32_t GetTopInterfaceState() const override {
        InterfaceStateStack* states = States();
        return states ? states->GetTopKind() : 0;
    }
    void PopInterfaceState() override {
        if (InterfaceStateStack* states = States()) states->Pop();
    }

private:
    // The stack belongs to the game interface and dies with it. Each call therefore looks it up
    // again instead of keeping the pointer.
    static InterfaceStateStack* States() {
        GameInterface* gameInterface = Root::GetGameInterface();
        return gameInterface ? &gameInterface->GetStateStack() : nullptr;
    }
};

ProgramGUIHost g_guiHost;

}  // namespace

// Fills Root's slots one by one. A manager's constructor can reach only the slots filled before
// it, so moving a line changes what the constructors after it find. The hosts and the window mode
// hook look up their targets when called, which is why they may be connected before those targets
// exist.
void Root::InitObjects() {
    LogInfo("Root::InitObjects()\n");
    HiResTimer::Start();
    // This slot is borrowed: ReleaseObjects clears it without deleting, and RunProgram deletes the
    // file system it made after Root is gone.
    g_VFS = VFS::Instance();
    ShipFlight::InitCachedNames();
    // Installed ahead of the first manager and removed after the last one is deleted, so the
    // answers are in place while constructors and destructors run.
    InstallEveryAnswer();
    GameAutomation::Install();

    g_Console = Create<Console>();
    if (g_Console) g_Console->RegisterBuiltins();
    g_MainINI = Create<MainINI>();
    g_TimeManager = Create<TimeManager>();
    if (g_TimeManager) g_TimeManager->SetHost(&g_timeHost);
    g_LayerManager = Create<LayerManager>();
    g_Engine3D = Create<Engine3D>();
    // The engine sits below the input: the mouse follows each new display mode through this hook.
    if (g_Engine3D)
        g_Engine3D->SetWindowModeHook([] {
            // The mouse control is created after the engine and deleted before it, so the hook
            // asks for it on each call and does nothing while the slot is null.
            if (MouseControl* mouse = Root::GetMouseControl()) mouse->ApplyWindowMode();
        });
    // The resource managers are layers: they need the layer manager made above.
    g_TextureManager = Create<TextureManager>();
    g_AIParameters = Create<AIParameters>();
    g_MeshManager = Create<MeshManager>();
    g_MaterialManager = Create<MaterialManager>();
    g_ScreenLog = Create<ScreenLog>();
    g_Input = Create<Input>();
    g_KeyMapTable = Create<KeyMapTable>();
    g_MouseControl = Create<MouseControl>();
    g_GUIApplication = Create<GUIApplication>();
    // The localization manager, game interface and game do not exist yet at this point. Until
    // their slots are filled the host answers with its fallbacks.
    if (g_GUIApplication) g_GUIApplication->SetHost(&g_guiHost);
    g_CameraManager = Create<CameraManager>();
    if (g_CameraManager) g_CameraManager->RegisterConsoleVars();
    g_DiplomacyManager = Create<DiplomacyManager>();
    g_GameInterface = Create<GameInterface>();
    g_Game = Create<Game>();
    g_CollisionManager = Create<CollisionManager>();
    g_SoundManager = Create<SoundManager>();
    g_SoundControlActive = Create<SoundControlActive>();
    g_BinkVideoCodec = Create<BinkVideoCodec>();
    g_TeamManager = Create<TeamManager>();
    // Init is a separate step after the assignment, so the team manager's slot is already filled
    // while Init runs.
    if (g_TeamManager) g_TeamManager->Init();
    g_ModuleManager = Create<ModuleManager>();
    g_PilotManager = Create<PilotManager>();
    g_ScriptDispatcher = Create<ScriptDispatcher>();
    if (g_ScriptDispatcher) g_ScriptDispatcher->RegisterScriptInterface();
    g_ManagerDialog = Create<ManagerDialog>();
    g_SaveManager = Create<SaveManager>();
    g_SpecialsManager = Create<SpecialsManager>();
    g_LocalizationManager = Create<LocalizationManager>();
    g_LocationManager = Create<LocationManager>();
    g_TradeSystem = Create<TradeSystem>();
    g_PortalManager = Create<PortalManager>();
    g_QuestManager2 = Create<QuestManager2>();
    g_RecruitManager = Create<RecruitManager>();

    // A seam without answers would answer every question with its silent default.
    Seams::ReportUnanswered();
    LogInfo("Root::InitObjects() OK\n");
}

// The order is not the reverse of InitObjects: the game interface goes before the game although it
// was created first, and the script dispatcher stays until nearly the end. A destructor finds null
// in the slots already cleared above it, so check what the destructors use before moving a line.
void Root::ReleaseObjects() {
    LogInfo("Root::ReleaseObjects()\n");

    Delete(g_SpecialsManager);
    Delete(g_LocalizationManager);
    Delete(g_SaveManager);
    Delete(g_ManagerDialog);
    Delete(g_PilotManager);
    Delete(g_ModuleManager);
    Delete(g_TeamManager);
    Delete(g_BinkVideoCodec);
    Delete(g_SoundControlActive);
    if (g_SoundManager) {
        // Release runs while the slot is still filled, so code it reaches can still find the sound
        // manager through Root.
        if (SoundManager* sound = GetSoundManager()) sound->Release();
        Delete(g_SoundManager);
    }
    Delete(g_GameInterface);
    Delete(g_DiplomacyManager);
    Delete(g_CameraManager);
    Delete(g_CollisionManager);
    // From here until the GUI application is deleted on the next line, the GUI host's pause calls
    // find no game and do nothing.
    Delete(g_Game);
    Delete(g_GUIApplication);
    Delete(g_MouseControl);
    Delete(g_KeyMapTable);
    Delete(g_Input);
    Delete(g_ScreenLog);
    Delete(g_AIParameters);
    Delete(g_MainINI);
    Delete(g_LocationManager);
    Delete(g_TradeSystem);
    Delete(g_PortalManager);
    Delete(g_QuestManager2);
    Delete(g_RecruitManager);

    if (g_LayerManager) {
        // Deleting the layers deletes the texture, mesh and material managers, which are layers; their slots
        // must not point at them for the rest of the shutdown.
        g_LayerManager->DeleteAllLayers();
        g_TextureManager = nullptr;
        g_MeshManager = nullptr;
        g_MaterialManager = nullptr;
    } else {
        // Without a layer manager nothing else deletes these three, so it is done directly. In the
        // branch above, a Delete would free them a second time.
        Delete(g_MaterialManager);
        Delete(g_MeshManager);
        Delete(g_TextureManager);
    }
    // The engine goes only after the texture, mesh and material managers are gone. The layer
    // manager object itself outlasts the engine, but its layers were deleted above.
    Delete(g_Engine3D);
    Delete(g_LayerManager);
    Delete(g_TimeManager);
    Delete(g_Console);
    Delete(g_ScriptDispatcher);

    g_VFS = nullptr;
    GameAutomation::Remove();
    // With the managers gone, the remaining steps undo the setup that InitObjects did before
    // creating the first of them.
    RemoveEveryAnswer();
    ShipFlight::ReleaseCachedNames();
    HashStringCache::ReleaseWhenEmpty();

    LogInfo("Root::ReleaseObjects() OK\n");
}
