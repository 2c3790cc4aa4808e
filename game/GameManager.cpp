#include "game/GameManager.h"

#include "core/Console.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/String.h"
#include "fx/PortalGlow.h"
#include "fx/ProjectileManager.h"
#include "game/Game.h"
#include "game/GameObjectWalk.h"
#include "game/persist/GameStream.h"
#include "media/Input.h"
#include "render/LayerManager.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"
#include "world/LocationManager.h"

namespace {

constexpr const char* kWorldTag = "FullStorage";
constexpr const char* kLocationTag = "LocationManager";
constexpr int32_t kLeftControl = 29;
constexpr int32_t kKeyM = 50;

// Reads a String and compares it with the tag byte for byte; nothing else is read.
int ReadTag(InputStream& stream, const char* tag) {
    String text;
    return text.ReadFromStream(stream) && text.EqualsText(tag);
}

LocationManager* Locations() {
    return Root::GetLocationManager();
}

// The world as it was before a load, kept in memory while the load runs. Its memory is kept from one load to
// the next, as a save's is: a large world's copy written into fresh memory every time cost more than the
// copy itself.
StreamOut& KeptWorld() {
    static StreamOut* stream = new StreamOut(0);
    return *stream;
}
bool g_keepingWorld = false;

}  // namespace

GameManager::GameManager(Game* game) : m_game(game), m_lastError("All OK") {
    if (Console* console = Root::GetConsole()) RegisterGameManagerCommands(*console);
}

GameManager::~GameManager() {
    if (Console* console = Root::GetConsole()) UnregisterGameManagerCommands(*console);
    DeleteAllGameObject(3);
    delete g_PendingPointerTable;
    g_PendingPointerTable = nullptr;
    m_projectiles.reset();
}

int GameManager::Init() {
    if (!m_projectiles) m_projectiles = std::make_unique<ProjectileManager>();
    m_projectiles->Init();
    delete g_PendingPointerTable;
    g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH);
    return 1;
}

void GameManager::Update(float) {
    GamePointer::ResolvePending();
    // Left Ctrl with M: the whole world is written to "test_save.stream" and read back from it.
    Input* input = Root::GetInput();
    if (!input) return;
    const int32_t control = input->GetKeyState(kLeftControl);
    if ((control == KEY_PRESSED || control == KEY_HELD) && input->GetKeyState(kKeyM) == KEY_RELEASED) {
        StorageStatus status(m_game);
        SaveLoadSelfTest(status);
    }
}

int GameManager::StoreFullWorld(OutputStream& stream) {
    StorageStatus status(m_game);
    const int ok = String(kWorldTag).WriteToStream(stream) && SaveGameToStream(status, stream);
    m_lastError = status.errorText;
    return ok;
}

int GameManager::RestoreFullWorld(InputStream& stream) {
    if (!ReadTag(stream, kWorldTag)) {
        m_lastError = "Error: the stream is no stored world";
        return 0;
    }
    StorageStatus status(m_game);
    if (m_game) m_game->loading = 1;
    StreamIn in;
    if (!ReadEnvelope(stream, in, status)) {
        m_lastError = status.errorText;
        return 0;
    }
    // The world as it is, kept in memory: a stream that fails in a section brings it back. A load that a
    // load's own scripts start keeps its copy apart.
    StreamOut nested(0);
    StreamOut& kept = g_keepingWorld ? nested : KeptWorld();
    const bool outer = !g_keepingWorld;
    g_keepingWorld = true;
    kept.Rewind();
    StorageStatus keepStatus(m_game);
    const int keptOk = WriteGameSections(keepStatus, kept);
    ResetWorldForLoad();
    const int ok = ReadGameSections(in, status);
    m_lastError = status.errorText;
    if (!ok && keptOk) {
        ResetWorldForLoad();
        StreamIn back(kept.GetBytes(), kept.GetSize());
        StorageStatus backStatus(m_game);
        if (!ReadGameSections(back, backStatus))
            LogError("GameManager::RestoreFullWorld: the world could not be brought back: %s\n",
                     backStatus.errorText.Text());
    }
    if (outer) g_keepingWorld = false;
    return ok;
}

int GameManager::StoreLocation(OutputStream& stream) {
    StorageStatus status(m_game);
    const int ok = String(kLocationTag).WriteToStream(stream) && SaveLocationToStream(status, stream);
    m_lastError = status.errorText;
    return ok;
}

int GameManager::RestoreLocation(InputStream& stream) {
    if (!ReadTag(stream, kLocationTag)) {
        m_lastError = "Error: the stream is no stored location";
        return 0;
    }
    StorageStatus status(m_game);
    ResetLocationForLoad();
    LocationManager* locations = Locations();
    if (locations) {
        locations->m_remapTable.clear();
        locations->m_remapSwitch = 1;
    }
    const int ok = LoadLocationFromStream(stream, status);
    if (locations) {
        locations->m_remapSwitch = 0;
        locations->m_remapTable.clear();
    }
    m_lastError = status.errorText;
    return ok;
}

int32_t GameManager::PurgeDeletedObjects() {
    Layer* trash = FindGameLayer(LAYER_GAMETRASH);
    if (!trash) return 0;
    int32_t count = 0;
    ForEachGameObject(LAYER_GAMETRASH, [&](GameObject& object) {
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
    return DeleteObjects(rounds, false);
}

int32_t GameManager::DeleteLocationObjects() {
    return DeleteObjects(10, true);
}

int32_t GameManager::DeleteObjects(int32_t rounds, bool locationOnly) {
    LocationManager* locations = Locations();
    ForEachGameObject(LAYER_GAMEOBJECT, [&](GameObject& object) {
        if (locationOnly && !(locations && locations->IsLocationClass(*object.GetClassID()))) return true;
        if (!object.IsDeleted()) object.DeleteThis();
        return true;
    });
    // The glows of deleted portals hold them until their next update, which a clean-up does not wait for.
    PortalGlow::ReleaseGoneOwners();
    for (int32_t round = 0; round < rounds; ++round) PurgeDeletedObjects();
    int32_t result = 1;
    ForEachGameObject(LAYER_GAMETRASH, [&](GameObject& object) {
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
