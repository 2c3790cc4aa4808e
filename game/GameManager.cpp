#include "game/GameManager.h"

#include <cstdlib>

#include "core/ClassRegistry.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "game/ShipSpawn.h"
#include "render/LayerManager.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

namespace {

constexpr const char* kDumpCommand = "g_dump";
constexpr const char* kDeleteCommand = "g_delete";

Layer* FindLayer(int32_t id) {
    LayerManager* layers = g_Root ? g_Root->g_LayerManager : nullptr;
    return layers ? layers->GetLayer(id) : nullptr;
}

// The game objects of a layer, newest first.
template <class Visit>
void ForEachObject(int32_t layerId, Visit visit) {
    Layer* layer = FindLayer(layerId);
    if (!layer) return;
    LayerIterator walk(layer);
    while (LayerObject* member = walk.Next())
        if (auto* object = dynamic_cast<GameObject*>(member)) {
            if (!visit(*object)) return;
        }
}

void PrintObject(Console& console, const char* prefix, GameObject& object, const char* deleted,
                 const char* alive) {
    console.Print("%s:UID(%04u), %20s (State: %s, RefCount: %i).", prefix, object.GetObjectUniqID(),
                  object.GetClassName().Text(), object.IsDeleted() ? deleted : alive, object.GetRefCount());
}

// g_dump [classname]: the game objects of the class and its subclasses.
int32_t DumpObjects(Console& console, ConsoleValueList& args) {
    String name("GameObject");
    if (args.Count() > 0 && args.GetAt(0)->type != CONSOLE_UNASSIGNED) name = args.GetAt(0)->AsString();
    const int32_t classId = ClassRegistry::FindClassID(name.Text());
    if (classId < 0) {
        console.Print(" Error: wrong class name '%s'", name.Text());
        return 0;
    }
    console.Print(" DUMP objects derived from %s:", name.Text());
    int32_t count = 0;
    ForEachObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (!object.Is_A(classId)) return true;
        PrintObject(console, "  Object", object, "deleted", "alive");
        const String text = object.GetInfoText();
        if (!text.IsEmpty()) console.Print("    : %s", text.Text());
        ++count;
        return true;
    });
    console.Print(" %i objects dumped.", count);
    return 1;
}

// g_delete objectUID|all: deletes one object, or every object.
int32_t DeleteObjects(Console& console, ConsoleValueList& args) {
    const String text = args.Count() > 0 ? args.GetAt(0)->AsString() : String();
    const uint32_t id = static_cast<uint32_t>(std::strtol(text.Text(), nullptr, 0));
    const bool all = text.EqualsText("all");
    if (all) {
        console.Print("  Deleting ALL objects!");
    } else if (id == 0) {
        console.Print(" Error: wrong UID(%s).", text.Text());
        return 0;
    }
    bool found = false;
    ForEachObject(LAYER_GAMEOBJECT_SEARCH, [&](GameObject& object) {
        if (!all && object.GetObjectUniqID() != id) return true;
        PrintObject(console, "  Delete object", object, "DELETED", "Alive");
        if (!object.IsDeleted()) object.DeleteThis();
        found = true;
        return all;
    });
    if (!all && !found) console.Print(" Error: object with UID(%04u) not found.", id);
    return 1;
}

}  // namespace

GameManager::GameManager() {
    Console* console = g_Root ? g_Root->g_Console : nullptr;
    if (!console) return;
    console->RegisterCommand(kDumpCommand, &DumpObjects,
                             ConsoleArgList().Add(CONSOLE_STRING, "classname", 0));
    console->RegisterCommand(kDeleteCommand, &DeleteObjects,
                             ConsoleArgList().Add(CONSOLE_STRING, "objectUID|all", 1));
    ShipSpawn::RegisterCommand(*console);
}

GameManager::~GameManager() {
    if (Console* console = g_Root ? g_Root->g_Console : nullptr) {
        console->Unregister(kDumpCommand);
        console->Unregister(kDeleteCommand);
        ShipSpawn::UnregisterCommand(*console);
    }
    DeleteAllGameObject(3);
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
}

int GameManager::Init() {
    delete g_PendingPointerTable;
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    return 1;
}

void GameManager::Update(float) {
    GamePointer::ResolvePending();
}

int32_t GameManager::PurgeDeletedObjects() {
    Layer* trash = FindLayer(LAYER_GAMETRASH);
    if (!trash) return 0;
    int32_t count = 0;
    ForEachObject(LAYER_GAMETRASH, [&](GameObject& object) {
        if (object.IsDeleted() && object.GetRefCount() == 0) {
            object.SetTag(1);
            ++count;
        }
        return true;
    });
    if (count) trash->DeleteMarkedObjects();
    return count;
}

int32_t GameManager::DeleteAllGameObject(int32_t rounds) {
    ForEachObject(LAYER_GAMEOBJECT, [](GameObject& object) {
        if (!object.IsDeleted()) object.DeleteThis();
        return true;
    });
    for (int32_t round = 0; round < rounds; ++round) PurgeDeletedObjects();
    int32_t result = 1;
    ForEachObject(LAYER_GAMETRASH, [&](GameObject& object) {
        if (object.GetTag() == 1) return true;
        LogInfo(
            "GameManager::DeleteAllGameObject: Object(%s) name = \"%s\" UID(%i) RefCount(%i) not deleted\n",
            object.GetClassName().Text(), object.GetNameText(), static_cast<int>(object.GetObjectUniqID()),
            object.GetRefCount());
        result = 0;
        return true;
    });
    return result;
}
