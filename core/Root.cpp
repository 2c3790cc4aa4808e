/*
 * Holds the global pointer to Root and answers requests for its managers. A request goes through a
 * static accessor, which tests the global pointer, then reads one slot. Most accessors are stamped
 * from one macro and log what is missing, while two handwritten ones stay silent. Nothing here
 * creates or deletes a manager, so a slot stays null until other code fills it.
 */
#include "core/Root.h"

#include "core/Log.h"

// The constructor does not set this pointer; accessors return null until other code assigns it.
// Its null is a constant initialiser, so even code running during static initialisation reads
// null.
Root* g_Root = nullptr;

// The slots have no default initialisers in the class. One left out of this list would hold an
// indeterminate pointer, which could pass the accessors' null test. Keep the list in declaration
// order, the order in which members are initialised.
Root::Root()
    : g_Game(nullptr),
      g_GameInterface(nullptr),
      g_VFS(nullptr),
      g_ScreenLog(nullptr),
      g_Input(nullptr),
      g_MouseControl(nullptr),
      g_LayerManager(nullptr),
      g_MaterialManager(nullptr),
      g_MeshManager(nullptr),
      g_TextureManager(nullptr),
      g_AIParameters(nullptr),
      g_Console(nullptr),
      g_MainINI(nullptr),
      g_GUIApplication(nullptr),
      g_ModuleManager(nullptr),
      g_ScriptDispatcher(nullptr),
      g_KeyMapTable(nullptr),
      g_TimeManager(nullptr),
      g_CameraManager(nullptr),
      g_TeamManager(nullptr),
      g_SoundManager(nullptr),
      g_SoundControlActive(nullptr),
      g_BinkVideoCodec(nullptr),
      g_CollisionManager(nullptr),
      g_DiplomacyManager(nullptr),
      g_PilotManager(nullptr),
      g_ManagerDialog(nullptr),
      g_SaveManager(nullptr),
      g_SpecialsManager(nullptr),
      g_LocalizationManager(nullptr),
      g_LocationManager(nullptr),
      g_TradeSystem(nullptr),
      g_PortalManager(nullptr),
      g_QuestManager2(nullptr),
      g_RecruitManager(nullptr),
      g_Engine3D(nullptr) {}

namespace {

// This must not use LogErrorOnScreen: that calls Root::GetScreenLog, which reports here when the
// screen log is missing, and the two would call each other without end.
void ReportMissing(const char* expression) {
    LogError("class Root: error in expression: (%s) == FALSE\n", expression);
}

}  // namespace

// Each accessor checks g_Root, then the slot, logging the expression that failed; it returns the slot
// either way.
#define ROOT_ACCESSOR(Type, Member)                                        \
    Type* Root::Get##Member() {                                            \
        if (!g_Root) {                                                     \
            ReportMissing("(g_Root)");                                     \
            return nullptr;                                                \
        }                                                                  \
        if (!g_Root->g_##Member) ReportMissing("(g_Root->g_" #Member ")"); \
        return g_Root->g_##Member;                                         \
    }

// The second argument forms the accessor's name, the slot's name and the logged text, so it must
// match the slot without its g_ prefix. With an empty VFS slot, GetVFS logs "((g_Root->g_VFS)) ==
// FALSE" inside the message.
ROOT_ACCESSOR(Game, Game)
ROOT_ACCESSOR(GameInterface, GameInterface)
ROOT_ACCESSOR(VFS, VFS)
ROOT_ACCESSOR(ScreenLog, ScreenLog)
ROOT_ACCESSOR(Input, Input)
ROOT_ACCESSOR(MouseControl, MouseControl)
ROOT_ACCESSOR(LayerManager, LayerManager)
ROOT_ACCESSOR(MaterialManager, MaterialManager)
ROOT_ACCESSOR(MeshManager, MeshManager)
ROOT_ACCESSOR(TextureManager, TextureManager)
ROOT_ACCESSOR(Console, Console)
ROOT_ACCESSOR(MainINI, MainINI)
ROOT_ACCESSOR(GUIApplication, GUIApplication)
ROOT_ACCESSOR(ModuleManager, ModuleManager)
ROOT_ACCESSOR(ScriptDispatcher, ScriptDispatcher)
ROOT_ACCESSOR(KeyMapTable, KeyMapTable)
ROOT_ACCESSOR(TimeManager, TimeManager)
ROOT_ACCESSOR(CameraManager, CameraManager)
ROOT_ACCESSOR(TeamManager, TeamManager)
ROOT_ACCESSOR(SoundManager, SoundManager)
ROOT_ACCESSOR(SoundControlActive, SoundControlActive)
ROOT_ACCESSOR(BinkVideoCodec, BinkVideoCodec)
ROOT_ACCESSOR(CollisionManager, CollisionManager)
ROOT_ACCESSOR(DiplomacyManager, DiplomacyManager)
ROOT_ACCESSOR(PilotManager, PilotManager)
ROOT_ACCESSOR(ManagerDialog, ManagerDialog)
ROOT_ACCESSOR(SaveManager, SaveManager)
ROOT_ACCESSOR(SpecialsManager, SpecialsManager)
ROOT_ACCESSOR(LocalizationManager, LocalizationManager)
ROOT_ACCESSOR(LocationManager, LocationManager)
ROOT_ACCESSOR(TradeSystem, TradeSystem)
ROOT_ACCESSOR(PortalManager, PortalManager)
ROOT_ACCESSOR(QuestManager2, QuestManager2)
ROOT_ACCESSOR(RecruitManager, RecruitManager)

#undef ROOT_ACCESSOR

AIParameters* Root::GetAIParameters() {
    // Null means either no Root or an empty slot; the caller cannot tell which.
    return g_Root ? g_Root->g_AIParameters : nullptr;
}

Engine3D* Root::GetEngine3D() {
    return g_Root ? g_Root->g_Engine3D : nullptr;
}
