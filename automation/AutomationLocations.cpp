/*
 * Reports on the current location, the scene graph and the music in the log, and can move the
 * player through a portal. The managers are fetched through Root on each call, and nothing is kept
 * between calls. The logging functions read the live objects, while EnterPortal rewrites the
 * location manager's names and switches the game's state. A missing manager ends a call early,
 * silently for locations and with a log line for music.
 */
#include "automation/AutomationLocations.h"

#include "core/Log.h"
#include "core/Root.h"
#include "fx/DustFX.h"
#include "game/Game.h"
#include "game/GameObjectWalk.h"
#include "game/states/GameState.h"
#include "media/MusicManager.h"
#include "media/MusicPlayList.h"
#include "media/SoundManager.h"
#include "render/Camera.h"
#include "render/World.h"
#include "world/LocationManager.h"
#include "world/Portal.h"
#include "world/PortalManager.h"

namespace GameAutomation {

void LogLocation() {
    LocationManager* locations = Root::GetLocationManager();
    if (!locations) return;
    LogInfo("Automation: location '%s', last '%s'\n", locations->currentSystemName.Text(),
            locations->lastSystemName.Text());
    // The callback's result steers the walk: true goes on to the next object, false stops it.
    // Returning true for a skipped object is what keeps the rest of the list in the report.
    ForEachGameObject(LAYER_GAMEOBJECT, [&](GameObject& object) {
        if (object.IsDeleted() || !locations->IsLocationClass(*object.GetClassID())) return true;
        auto* hull = RTTI_cast<BaseCarcass>(&object);
        // An object that is no BaseCarcass, or has no mesh, is logged at (0.0, 0.0, 0.0), so that
        // position may mean "none".
        const Vec3 at = hull && hull->GetMesh() ? hull->GetPosition() : Vec3::Zero;
        auto* portal = RTTI_cast<Portal>(&object);
        // The three strings after the name are filled only for a portal: one named Gate leading to
        // beta gives 'Gate' to 'beta', while another object gives just its quoted name.
        LogInfo("Automation: %s UID#%u '%s'%s%s%s at (%.1f, %.1f, %.1f)\n", object.GetClassName().Text(),
                object.GetObjectUniqID(), object.GetNameText(), portal ? " to '" : "",
                portal ? portal->GetDestination().Text() : "", portal ? "'" : "", at.x, at.y, at.z);
        return true;
    });
}

// Nothing is changed until both checks have passed: a portal to the destination stands in the
// location, and the portal manager reports the connection as enabled. A refusal leaves the names
// and the game state as they were.
void EnterPortal(const std::string& destination) {
    LocationManager* locations = Root::GetLocationManager();
    PortalManager* portals = Root::GetPortalManager();
    Game* game = Root::GetGame();
    if (!locations || !portals || !game) return;
    // Both sides are compared in lower case, so "Beta" finds a portal to "beta". The lower-case
    // form also becomes the current location's name below.
    String wanted(destination.c_str());
    wanted.MakeLower();
    Portal* gate = nullptr;
    ForEachGameObject(LAYER_GAMEOBJECT, [&](GameObject& object) {
        auto* portal = RTTI_cast<Portal>(&object);
        String to = portal && !portal->IsDeleted() ? portal->GetDestination() : String();
        if (to.MakeLower().Equals(wanted)) gate = portal;
        return gate == nullptr;
    });
    // A copy, because currentSystemName is overwritten below while the old name is still needed.
    const String from = locations->currentSystemName;
    if (!gate || !portals->IsPortalEnabled(from.Text(), wanted.Text())) {
        LogError("Automation: no enabled portal of '%s' leads to '%s'\n", from.Text(), wanted.Text());
        return;
    }
    LogInfo("Automation: through portal UID#%u of '%s' to '%s'\n", gate->GetObjectUniqID(), from.Text(),
            wanted.Text());
    // StoreLocation gets a string of its own, so whatever it does to its argument cannot reach the
    // name saved as the last location.
    String leaving(from);
    // The order matters: the location is stored while currentSystemName still names it, then the
    // names move on, and only then do the states switch, so they see the destination as current.
    locations->StoreLocation(leaving);
    locations->lastSystemName = from;
    locations->currentSystemName = wanted;
    game->SwitchState(STATE_LEAVELOCATION);
    game->SwitchState(STATE_PRESPLASHLOCATION);
}

namespace {

// Counts the node itself plus everything below it, so a leaf gives 1. A root with two children,
// one of which has a child, gives 4, and callers subtract 1 to report the 3 below it. The node
// must not be null.
int32_t CountSceneNodes(const SceneNode* node) {
    int32_t count = 1;
    for (int32_t i = 0; i < node->GetChildCount(); ++i) count += CountSceneNodes(node->GetChild(i));
    return count;
}

}  // namespace

void LogScene() {
    if (!g_World) return;
    const SceneNode* worldNode = g_World->GetWorldNode();
    const SceneNode* camera = g_World->GetActiveCamera();
    LogInfo("Automation: scene: %d nodes, %d under the world node, %d under the camera\n",
            CountSceneNodes(g_World) - 1, worldNode ? CountSceneNodes(worldNode) - 1 : 0,
            camera ? CountSceneNodes(camera) - 1 : 0);
    for (const DustFX* dust : DustFX::GetAll()) {
        const SceneNode* parent = dust->GetParent();
        // The parent is compared by address, so only a direct child of one of these nodes is
        // named; a cloud hanging deeper is reported as "elsewhere".
        const char* where = parent == worldNode ? "the world node"
                            : parent == camera  ? "the camera"
                            : parent == g_World ? "the scene root"
                                                : "elsewhere";
        LogInfo("Automation: dust cloud '%s' of %d particles under %s\n", dust->GetFileName().Text(),
                dust->GetParticleCount(), where);
    }
}

void LogMusic() {
    SoundManager* sound = Root::GetSoundManager();
    MusicManager* music = sound ? sound->GetMusicManager() : nullptr;
    if (!music) {
        LogInfo("Automation: no music\n");
        return;
    }
    const String current = music->GetCurrentPlayListName();
    MusicPlayList* list = music->FindPlayList(current.Text());
    String tracks;
    // The list may be null when no play list has the current name. The loop is then skipped and
    // the line below shows loops 0 and no tracks.
    for (int32_t i = 0; list && i < list->tracks.Count(); ++i) {
        // Only tracks after the first get a leading blank: a and b become "a b".
        tracks.AppendFormat(i ? " %s" : "%s", list->tracks[i].Text());
    }
    LogInfo("Automation: music list '%s', loops %d, playing %d: %s\n", current.Text(), list ? list->loop : 0,
            music->GetCurrentStream() ? 1 : 0, tracks.Text());
}

}  // namespace GameAutomation
