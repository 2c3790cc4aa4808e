#pragma once
// Root: the one object that owns a pointer to every manager of every subsystem, and the way all code reaches
// them. The program's entry creates it, fills it with Root::InitObjects, empties it with Root::ReleaseObjects
// and deletes it; g_Root is null before and after.
//
// Every accessor checks g_Root and its slot: a missing one logs "class Root: error in expression: (%s) ==
// FALSE" and the accessor returns null. Callers do not check again. A caller to whom a missing manager is no
// error (it may not exist yet, or any more) asks for it as optional: nothing is logged. The engine and the AI
// parameters are always asked for quietly.
//
// InitObjects and ReleaseObjects create and delete the managers of every library, so they are defined with
// the program (app/RootObjects.cpp), not here: the core library links without the libraries built on it.
// Tests that need a manager set the public slot themselves.
//
// Main thread; the music thread also calls accessors. Nothing here is locked.

class Game;
class GameInterface;
class VFS;
class ScreenLog;
class Input;
class MouseControl;
class LayerManager;
class MaterialManager;
class MeshManager;
class TextureManager;
class AIParameters;
class Console;
class MainINI;
class GUIApplication;
class ModuleManager;
class ScriptDispatcher;
class KeyMapTable;
class TimeManager;
class CameraManager;
class TeamManager;
class SoundManager;
struct SoundControlActive;
class BinkVideoCodec;
class CollisionManager;
class DiplomacyManager;
class PilotManager;
class ManagerDialog;
class SaveManager;
class SpecialsManager;
class LocalizationManager;
class LocationManager;
class TradeSystem;
class PortalManager;
class QuestManager2;
class RecruitManager;
class Engine3D;

class Root {
public:
    Root();  // every slot null
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

    // Creates every manager in the fixed order of the program's start-up; a failed allocation leaves its slot
    // null.
    void InitObjects();
    // Deletes every manager in the fixed shutdown order and nulls its slot.
    void ReleaseObjects();

    // Whether a missing manager is an error the accessor logs.
    enum Need { kRequired, kOptional };

    // Accessors: the slot's manager, or null with the error line logged unless it is optional.
    static Game* GetGame(Need need = kRequired);
    static GameInterface* GetGameInterface(Need need = kRequired);
    static VFS* GetVFS(Need need = kRequired);
    static ScreenLog* GetScreenLog(Need need = kRequired);
    static Input* GetInput(Need need = kRequired);
    static MouseControl* GetMouseControl(Need need = kRequired);
    static LayerManager* GetLayerManager(Need need = kRequired);
    static MaterialManager* GetMaterialManager(Need need = kRequired);
    static MeshManager* GetMeshManager(Need need = kRequired);
    static TextureManager* GetTextureManager(Need need = kRequired);
    static Console* GetConsole(Need need = kRequired);
    static MainINI* GetMainINI(Need need = kRequired);
    static GUIApplication* GetGUIApplication(Need need = kRequired);
    static ModuleManager* GetModuleManager(Need need = kRequired);
    static ScriptDispatcher* GetScriptDispatcher(Need need = kRequired);
    static KeyMapTable* GetKeyMapTable(Need need = kRequired);
    static TimeManager* GetTimeManager(Need need = kRequired);
    static CameraManager* GetCameraManager(Need need = kRequired);
    static TeamManager* GetTeamManager(Need need = kRequired);
    static SoundManager* GetSoundManager(Need need = kRequired);
    static SoundControlActive* GetSoundControlActive(Need need = kRequired);
    static BinkVideoCodec* GetBinkVideoCodec(Need need = kRequired);
    static CollisionManager* GetCollisionManager(Need need = kRequired);
    static DiplomacyManager* GetDiplomacyManager(Need need = kRequired);
    static PilotManager* GetPilotManager(Need need = kRequired);
    static ManagerDialog* GetManagerDialog(Need need = kRequired);
    static SaveManager* GetSaveManager(Need need = kRequired);
    static SpecialsManager* GetSpecialsManager(Need need = kRequired);
    static LocalizationManager* GetLocalizationManager(Need need = kRequired);
    static LocationManager* GetLocationManager(Need need = kRequired);
    static TradeSystem* GetTradeSystem(Need need = kRequired);
    static PortalManager* GetPortalManager(Need need = kRequired);
    static QuestManager2* GetQuestManager2(Need need = kRequired);
    static RecruitManager* GetRecruitManager(Need need = kRequired);
    // The AI parameters and the engine: the slot, null without a log line.
    static AIParameters* GetAIParameters();
    static Engine3D* GetEngine3D();

    // The 36 slots, in slot order. Root owns every manager except the file system (g_VFS).
    Game* g_Game;
    GameInterface* g_GameInterface;
    VFS* g_VFS;
    ScreenLog* g_ScreenLog;
    Input* g_Input;
    MouseControl* g_MouseControl;
    LayerManager* g_LayerManager;
    MaterialManager* g_MaterialManager;
    MeshManager* g_MeshManager;
    TextureManager* g_TextureManager;
    AIParameters* g_AIParameters;
    Console* g_Console;
    MainINI* g_MainINI;
    GUIApplication* g_GUIApplication;
    ModuleManager* g_ModuleManager;
    ScriptDispatcher* g_ScriptDispatcher;
    KeyMapTable* g_KeyMapTable;
    TimeManager* g_TimeManager;
    CameraManager* g_CameraManager;
    TeamManager* g_TeamManager;
    SoundManager* g_SoundManager;
    SoundControlActive* g_SoundControlActive;
    BinkVideoCodec* g_BinkVideoCodec;
    CollisionManager* g_CollisionManager;
    DiplomacyManager* g_DiplomacyManager;
    PilotManager* g_PilotManager;
    ManagerDialog* g_ManagerDialog;
    SaveManager* g_SaveManager;
    SpecialsManager* g_SpecialsManager;
    LocalizationManager* g_LocalizationManager;
    LocationManager* g_LocationManager;
    TradeSystem* g_TradeSystem;
    PortalManager* g_PortalManager;
    QuestManager2* g_QuestManager2;
    RecruitManager* g_RecruitManager;
    Engine3D* g_Engine3D;
};

extern Root* g_Root;
