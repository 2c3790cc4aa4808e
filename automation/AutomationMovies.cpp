/*
 * Logs a snapshot of the camera movie state, from the movie manager through the camera to the bars
 * on the screen. One call writes the main line first, then a camera target line, a map line and a
 * line per letterbox effect, each only if its object is there. Without a game or its movie manager
 * a single line says so and the rest is left out, even the parts that do not need a movie.
 */
#include "automation/AutomationMovies.h"

#include "core/Log.h"
#include "core/Root.h"
#include "fx/FlashFX.h"
#include "game/Game.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "mission/CameraMovie.h"
#include "mission/MovieManager.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraTarget.h"
#include "render/LayerManager.h"

namespace GameAutomation {

void LogMovie() {
    Game* game = Root::GetGame();
    MovieManager* movies = game ? game->GetMovieManager() : nullptr;
    if (!movies) {
        LogInfo("Automation: movie manager none\n");
        return;
    }
    const CameraMovie* movie = movies->GetCurrentMovie();
    CameraManager* cameras = Root::GetCameraManager();
    const CameraMotion* motion = cameras ? cameras->GetMotion() : nullptr;
    GameInterface* ui = Root::GetGameInterface();
    // Missing parts still get a value, so the line keeps its shape: -1 for the movie id, camera
    // mode and motion kind, and 0 for the interface state.
    LogInfo(
        "Automation: movie playing %d running %d id %d elapsed %.2f camera mode %d motion %d time mode %d "
        "state %d\n",
        movies->IsPlaying(), movies->IsRunning(), movie ? movie->id : -1, movies->GetElapsed(),
        cameras ? cameras->GetMode() : -1, motion ? motion->GetKind() : -1, game->GetTimeMode(),
        ui ? ui->GetStateStack().GetTopKind() : 0);
    if (CameraTarget* target = cameras ? cameras->GetMotionTarget() : nullptr) {
        Vec3 eye;
        cameras->GetCameraPosition(eye);
        // The distance is the length from the camera's position to the target: an eye at (0, 0, 5)
        // and a target at (0, 0, 2) give 3.0.
        LogInfo("Automation: camera target kind %d at %.1f %.1f %.1f distance %.1f\n", target->GetKind(),
                target->position.x, target->position.y, target->position.z,
                Vec3::Length(eye - target->position));
    }
    // While the overlay map is open: whether the camera moves on the map's own motion, and where it stands.
    InterfaceMap* map = GetGameInterfaceMap();
    if (map && map->IsOpen() && cameras) {
        Vec3 eye;
        cameras->GetCameraPosition(eye);
        // The flag compares addresses: 1 means the camera manager's current motion is the very
        // object the map owns. The test for null keeps two missing motions from counting as a
        // match.
        LogInfo("Automation: map camera %d at %.1f %.1f %.1f\n",
                motion && motion == map->GetMapMotion() ? 1 : 0, eye.x, eye.y, eye.z);
    }
    LayerManager* layers = Root::GetLayerManager();
    Layer* flat = layers ? layers->GetLayer(LAYER_FLATSYM) : nullptr;
    if (!flat) return;
    LayerIterator walk(flat);
    while (LayerObject* member = walk.Next()) {
        auto* bars = dynamic_cast<ScreenPlaneFX*>(member);
        // The layer can hold other kinds of object, so members that fail the cast are passed over.
        if (!bars) continue;
        // The height is read from the symbol at index 1, which exists only with two or more
        // symbols; otherwise 0.0 is logged.
        LogInfo("Automation: letterbox state %d height %.1f\n", bars->m_state,
                bars->GetSymbolCount() > 1 ? bars->GetSymbol(1).height : 0.0f);
    }
}

}  // namespace GameAutomation
