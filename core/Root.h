#pragma once
// Root: the one object that owns a pointer to every manager of every subsystem, and the way all code reaches
// them. The program's entry creates it, fills it with Root::InitObjects, empties it with Root::ReleaseObjects
// and deletes it; g_Root is null before and after.
//
// Every accessor checks g_Root and its slot: a missing one logs "class Root: error in expression: (%s) ==
// FALSE" and the accessor returns null. Callers do not check again. The engine and the AI parameters are read
// without the check.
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

    // Accessors: the slot's manager, or null with the error line logged.
    static Game* GetGame();
    static GameInterface* GetGameInterface();
    static VFS* GetVFS();
    static ScreenLog* GetScreenLog();
    static Input* GetInput();
    static MouseControl* GetMouseControl();
    static LayerManager* GetLayerManager();
    static MaterialManager* GetMaterialManager();
    static MeshManager* GetMeshManager();
    static TextureManager* GetTextureManager();
    static Console* GetConsole();
    static MainINI* GetMainINI();
    static GUIApplication* GetGUIApplication();
    static ModuleManager* GetModuleManager();
    static ScriptDispatcher* GetScriptDispatcher();
    static KeyMapTable* GetKeyMapTable();
    static TimeManager* GetTimeManager();
    static CameraManager* GetCameraManager();
    static TeamManager* GetTeamManager();
    static SoundManager* GetSoundManager();
    static SoundControlActive* GetSoundControlActive();
    static BinkVideoCodec* GetBinkVideoCodec();
    static CollisionManager* GetCollisionManager();
    static DiplomacyManager* GetDiplomacyManager();
    static PilotManager* GetPilotManager();
    static ManagerDialog* GetManagerDialog();
    static SaveManager* GetSaveManager();
    static SpecialsManager* GetSpecialsManager();
    static LocalizationManager* GetLocalizationManager();
    static LocationManager* GetLocationManager();
    static TradeSystem* GetTradeSystem();
    static PortalManager* GetPortalManager();
    static QuestManager2* GetQuestManager2();
    static RecruitManager* GetRecruitManager();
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
