/*
 * Plays camera movies: it moves the camera along keyed paths, fires scripts at their times and
 * gives the game its camera back afterwards. PlayMovie saves the camera and time mode and starts a
 * controller; Update2 then advances the movie until the path, a followed rocket or a stop request
 * ends it; EndMovie undoes the set-up and runs the closing script. m_playing, m_running and
 * m_ending separate these stages. A script may delete the manager while it runs, so callers of
 * RunScript must check its result before they touch a member again.
 */
#include "mission/MovieManager.h"

#include "core/ColorValue.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/TimeManager.h"
#include "fx/FlashFX.h"
#include "mission/CameraMovie.h"
#include "mission/MovieHost.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/CameraPath.h"
#include "render/CameraTarget.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "world/BaseCarcass.h"

namespace {

constexpr const char* kNoController = "MovieManager::PlayMovie::Can'not create camera controller\n";

// How long the followed rocket has been gone; one timer for every movie.
float g_lostRocketTimer = 0.0f;

CameraManager* Cameras() {
    return Root::GetCameraManager();
}

ColorValue NearBlack(float alpha) {
    return {5.0f / 255.0f, 5.0f / 255.0f, 5.0f / 255.0f, alpha};
}

// The path starts from the movie's settings: running, its passes, cyclic flag, length and interpolation.
void SetUpPath(CameraPath& path, const CameraMovie& movie) {
    path.time = 0.0f;
    path.repeatCount = movie.passes;
    path.loop = movie.cyclic;
    path.duration = movie.length;
    path.interpolation = movie.interpolation;
}

// The fraction of the path at which a key of that time goes: a key past the end stretches the path to it,
// the earlier keys keeping their times in seconds. A path of no length places its keys at 0.
float PlaceKey(CameraPath& path, float time) {
    // With a path of 10 seconds and a key at 12.5, earlier fractions shrink by 10 / 12.5 = 0.8: a
    // key at 0.5 moves to 0.4, which is still second 5. The new key then lands at 1.
    if (time > path.duration) {
        path.ScaleKeyTimes(path.duration / time);
        path.duration = time;
    }
    return path.duration == 0.0f ? 0.0f : time / path.duration;
}

void AddPoseKeys(PoseCameraPath& path, const CameraMovie& movie) {
    for (int32_t i = 0; i < movie.positionKeys.Count(); ++i) {
        const CameraMovie::PositionKey& key = movie.positionKeys[i];
        // The fraction has to be worked out before the key is added, because PlaceKey may lengthen
        // the path and rescale the keys already on it.
        const float at = PlaceKey(path, key.time);
        path.positions.AddKey(at, key.position);
    }
    for (int32_t i = 0; i < movie.orientationKeys.Count(); ++i) {
        const CameraMovie::OrientationKey& key = movie.orientationKeys[i];
        const float at = PlaceKey(path, key.time);
        path.rotations.AddKey(at, key.orientation);
    }
}

void AddAsimuthKeys(OrbitCameraPath& path, const CameraMovie& movie) {
    for (int32_t i = 0; i < movie.asimuthKeys.Count(); ++i) {
        const CameraMovie::AsimuthKey& key = movie.asimuthKeys[i];
        const float at = PlaceKey(path, key.time);
        // These tracks take the value first and the time second, the reverse of the position and
        // rotation tracks.
        path.azimuth.AddKey(key.azimuth, at);
        path.elevation.AddKey(key.elevation, at);
        path.distance.AddKey(key.distance, at);
    }
}

}  // namespace

MovieManager::MovieManager() : LayerObject(LAYER_OBJECTS) {
    // One fade serves every movie. It runs from clear to opaque and back to clear, and stays
    // hidden here until Update2 sets it going for a cut.
    m_fade = new FlashFX(1);
    FlashFX::Start(m_fade, NearBlack(0.0f), NearBlack(1.0f), NearBlack(0.0f), 0.4f, 0.4f, 0.4f, 0);
    m_fade->Hide();
}

MovieManager::~MovieManager() {
    // A script of this manager that deleted it (the mission's end leaves the location) hears of it.
    if (m_deletedWatch) *m_deletedWatch = 1;
    // A movie cut off with its world must not leave the camera on a motion that follows the world's objects.
    RestoreGameCamera();
    m_movies.clear();
    delete m_letterbox;
    delete m_fade;
    // RestoreGameCamera has already handed over a held motion and cleared this pointer, so the
    // motion is not deleted twice.
    delete m_savedCamera;
    m_followedRocket.Release();
}

// On 1 the manager owns the movie. On 0 it has taken nothing new: the movie is null or already
// held, and holding it twice would delete it twice.
int32_t MovieManager::AddMovie(CameraMovie* movie) {
    if (!movie) return 0;
    if (movie->mothershipDead) {
        // Resetting the pointer to the movie it already holds would delete that movie, hence the
        // test. A different one replaces and deletes the former. This movie stays out of m_movies,
        // so FindMovie does not see it.
        if (m_mothershipDeadMovie.get() != movie) m_mothershipDeadMovie.reset(movie);
        return 1;
    }
    for (const auto& held : m_movies)
        if (held.get() == movie) return 0;
    m_movies.emplace_back(movie);
    return 1;
}

// Of movies with the same id, the one added first is found.
CameraMovie* MovieManager::FindMovie(int32_t id) const {
    for (const auto& movie : m_movies)
        if (movie->id == id) return movie.get();
    return nullptr;
}

int32_t MovieManager::PlayMovie(int32_t id) {
    if (m_playing) return 0;
    CameraMovie* movie = FindMovie(id);
    if (!movie) return 0;
    m_currentMovie = movie;
    MovieHost& host = MovieHost::Get();
    if (host.IsMapShown()) host.ShowMap(0);
    m_elapsed = 0.0f;
    m_playing = 1;
    m_running = 1;
    stopRequested = 0;
    movie->rocketFollowed = 0;
    // A start that fails below ends the movie later; it then leaves the time mode as it is now.
    m_savedTimeMode = host.GetTimeMode();
    CameraManager* cameras = Cameras();
    // A map movie uses the map's own camera, so the game's motion stays where it is. For the
    // others the manager takes the motion over; m_holdingCamera is kept apart from the pointer so
    // that even a null motion is put back.
    if (movie->cameraType != kMovieMapCamera && cinematicMode && cameras) {
        delete m_savedCamera;
        m_savedCamera = cameras->DetachMotion();
        m_holdingCamera = 1;
    }
    if (!StartCameraController(*movie)) {
        LogError("%s", kNoController);
        if (cinematicMode) RestoreGameCamera();
        return 0;
    }
    if (letterboxEnabled) StartLetterbox();
    if (cinematicMode) host.PushInterfaceState(kMovieInterfaceState);
    const int32_t mode = host.GetTimeMode();
    // A game at mode 2 plays the movie at 1 and returns to 2. A paused game stays paused here but
    // is saved as 1, so it runs at normal speed once the movie has ended.
    m_savedTimeMode = mode == 0 ? 1 : mode;
    if (mode != 0) host.SetTimeMode(1);
    return 1;
}

// Serves both PlayMovie and the change to a chained movie in Update2, which is why it hides the
// map itself. It builds the motion, fills its path and only then installs and plays it. The result
// is 0 without a camera manager, without a map camera for a map movie, without keys for an orbit,
// or for an unknown camera type.
int32_t MovieManager::StartCameraController(CameraMovie& movie) {
    MovieHost& host = MovieHost::Get();
    if (host.IsMapShown()) host.ShowMap(0);
    CameraManager* cameras = Cameras();
    if (!cameras) return 0;
    Vec3 position = Vec3::Zero;
    Quaternion rotation = Quaternion::Identity;
    // A new motion begins where the camera stands now; without a camera node it begins at the
    // origin, unrotated.
    if (SceneNode* node = cameras->GetCameraNode()) {
        position = node->GetWorldPosition();
        rotation = node->GetWorldRotation();
    }
    CameraMotion* motion = nullptr;
    switch (movie.cameraType) {
        case kMovieFreeCamera: {
            motion = cameras->CreateFixedMotion(position, rotation);
            auto* path = static_cast<PoseCameraPath*>(motion->GetFixedPosePath(1));
            SetUpPath(*path, movie);
            AddPoseKeys(*path, movie);
            break;
        }
        case kMovieMapCamera: {
            // This motion already exists and is not created here. Its kind decides which getter
            // yields the pose path.
            motion = host.GetMapCameraMotion();
            if (!motion) return 0;
            auto* path = static_cast<PoseCameraPath*>(motion->GetKind() == CameraMotion::kFree
                                                          ? motion->GetFreePosePath(1)
                                                          : motion->GetFixedPosePath(1));
            SetUpPath(*path, movie);
            AddPoseKeys(*path, movie);
            break;
        }
        case kMovieTargetCamera: {
            // Only the position keys count here: the view direction comes from the target, so
            // orientation keys have no effect.
            motion = cameras->CreateLookAtMotion(CreateTarget(movie), position);
            auto* path = static_cast<PositionCameraPath*>(motion->GetPositionPath(1));
            SetUpPath(*path, movie);
            for (int32_t i = 0; i < movie.positionKeys.Count(); ++i) {
                const CameraMovie::PositionKey& key = movie.positionKeys[i];
                const float at = PlaceKey(*path, key.time);
                path->positions.AddKey(at, key.position);
            }
            break;
        }
        case kMovieAsimuthCamera:
            // Without keys there is no orbit to start from.
            if (movie.asimuthKeys.Count() == 0) return 0;
            motion = CreateOrbitMotion(movie, CreateTarget(movie));
            break;
        default:
            return 0;
    }
    // In a chain the game camera may still be held from the movie before, so it is put back before
    // the map opens. The map comes with its own camera, which is why its motion is not passed to
    // SetMotion.
    if (movie.cameraType == kMovieMapCamera) {
        if (cinematicMode) RestoreGameCamera();
        host.ShowMap(1);
    } else {
        cameras->SetMotion(motion, 0.0f);
    }
    cameras->PlayMotionPath(movie.blendTime);
    return 1;
}

CameraTarget* MovieManager::CreateTarget(const CameraMovie& movie) {
    CameraManager* cameras = Cameras();
    std::vector<BaseCarcass*> hulls;
    for (int32_t i = 0; i < movie.targets.Count(); ++i)
        hulls.push_back(RTTI_cast<BaseCarcass>(FindGameObjectByUID(movie.targets[i])));
    // One listed target gets a target of its own. None or several make a group, from which ids
    // that lead to no hull are left out.
    if (hulls.size() == 1) return cameras->CreateObjectTarget(hulls[0]);
    EngineListOf<CameraSubject> objects;
    for (BaseCarcass* hull : hulls)
        if (hull) objects.Append(hull);
    CameraTarget* target = cameras->CreateGroupTarget(objects);
    return target;
}

// Needs a camera manager and at least one asimuth key, since the first key gives the orbit's
// start. Both callers check this beforehand.
CameraMotion* MovieManager::CreateOrbitMotion(const CameraMovie& movie, CameraTarget* target) {
    CameraManager* cameras = Cameras();
    const CameraMovie::AsimuthKey& first = movie.asimuthKeys[0];
    CameraMotion* motion = cameras->CreateOrbitMotion(target, first.azimuth, first.elevation, first.distance);
    auto* path = static_cast<OrbitCameraPath*>(motion->GetOrbitPath(1));
    SetUpPath(*path, movie);
    AddAsimuthKeys(*path, movie);
    return motion;
}

void MovieManager::StartLetterbox() {
    // Bars still held from an earlier start are dropped before new ones are made.
    delete m_letterbox;
    m_letterbox = new ScreenPlaneFX();
    ScreenPlaneFX::Start(m_letterbox, NearBlack(15.0f / 255.0f), NearBlack(1.0f), NearBlack(15.0f / 255.0f),
                         1.4f, 1.4f, -1.0f, 0.3f);
    m_letterbox->m_state = ScreenPlaneFX::kFadingIn;
    m_letterbox->m_timer = 0.0f;
    // The bars open from nothing.
    m_letterbox->ScaleSizes(1.0f, 0.0f);
}

void MovieManager::RestoreGameCamera() {
    // Repeated calls do nothing once the camera is back, so a failed start, a stop, the movie's
    // end and the destructor can each call this without knowing about the others.
    if (!m_holdingCamera) return;
    CameraMotion* camera = m_savedCamera;
    m_savedCamera = nullptr;
    m_holdingCamera = 0;
    // The camera manager takes the motion back; when there is none, it is deleted here because
    // nothing else holds it.
    if (CameraManager* cameras = Cameras())
        cameras->SetMotion(camera, 0.0f);
    else
        delete camera;
}

void MovieManager::Update2(float frameTime) {
    // After the movie has ended, this hides what is left of the fade on the next update.
    if (!m_running) {
        m_fade->Hide();
        return;
    }
    if (!m_currentMovie) {
        m_running = 0;
        m_playing = 0;
        return;
    }
    // A stop request skips this whole block: it takes effect even while paused, and no more script
    // keys fire.
    if (!stopRequested) {
        if (m_paused) return;
        TimeManager* time = Root::GetTimeManager();
        // The movie's clock follows the game step when there is a time manager, while the wait for
        // a lost rocket below counts frameTime.
        m_elapsed += time ? time->GetGameStep() : frameTime;
        if (!RunScriptKeys()) return;  // a script key deleted the manager
        if (!m_running) return;        // or ended the movie
        CameraMovie& movie = *m_currentMovie;
        // The rocket is gone but m_following stays set until the movie's wait has passed, which
        // keeps the movie running on the place where the rocket was lost.
        if (m_following && !m_followedRocket.Get()) {
            g_lostRocketTimer += frameTime;
            if (g_lostRocketTimer > movie.lostRocketWait) {
                m_following = 0;
                g_lostRocketTimer = 0.0f;
            }
        }
        CameraManager* cameras = Cameras();
        const int32_t mode = cameras ? cameras->GetMode() : CameraManager::kModeNone;
        // On the map the elapsed time decides, up to and including the movie's length. Elsewhere
        // the movie lasts while the camera blends, runs its path or follows a rocket, whatever its
        // length says.
        const bool stillRuns =
            MovieHost::Get().IsMapShown()
                ? m_elapsed <= movie.length
                : mode == CameraManager::kModeBlend || mode == CameraManager::kModePath || m_following;
        if (stillRuns) return;
        // A chained movie starts without EndMovie: this movie's action script does not run, and
        // the letterbox, interface state and saved time mode carry over. If the next one cannot
        // start, the movie ends in the normal way.
        if (CameraMovie* next = movie.nextMovie) {
            if (StartCameraController(*next)) {
                // The link is used up, so this movie played again would not lead on. A held movie
                // with the linked id is preferred to the linked object itself.
                movie.nextMovie = nullptr;
                CameraMovie* found = FindMovie(next->id);
                m_currentMovie = found ? found : next;
                m_elapsed = 0.0f;
            } else {
                LogError("%s", kNoController);
                EndMovie();
            }
            return;
        }
    }
    // The cut takes several updates: the first starts the fade and returns, later ones return
    // while it rises, and the first to find it past that phase goes on to EndMovie. Outside
    // cinematic mode the movie ends at once.
    if (cinematicMode) {
        if (m_fade->m_phase == FlashFX::kIdle || m_fade->m_phase == FlashFX::kFinished) {
            m_fade->m_phase = FlashFX::kRising;
            m_fade->m_elapsed = 0.0f;
            m_fade->m_startDelay = 0.0f;
            m_fade->Hide();
        }
        // The cut back to the game camera waits for the screen to be black.
        if (m_fade->m_phase == FlashFX::kRising) return;
    }
    EndMovie();
}

// Returns 0 when the script has deleted this manager. The destructor writes to the flag on this
// stack frame through m_deletedWatch, so the answer can be read without touching the object.
int32_t MovieManager::RunScript(const String& script) {
    if (script.IsEmpty()) return 1;
    int32_t deleted = 0;
    int32_t* outer = m_deletedWatch;
    m_deletedWatch = &deleted;
    MovieHost::Get().RunScriptText(script.Text());
    if (deleted) {
        // The destructor knew only the innermost flag, so with nested scripts each level passes
        // the news to the one around it.
        if (outer) *outer = 1;
        return 0;
    }
    m_deletedWatch = outer;
    return 1;
}

// Returns 0 only when the manager is gone. A script that ended or replaced the movie gives 1,
// which is why Update2 tests m_running afterwards.
int32_t MovieManager::RunScriptKeys() {
    CameraMovie* movie = m_currentMovie;
    // By index and with the text copied: a key's script may add keys to this movie.
    for (int32_t i = 0; i < movie->scriptKeys.Count(); ++i) {
        CameraMovie::ScriptKey& key = movie->scriptKeys[i];
        if (m_elapsed < key.time || key.fired) continue;
        // Marked before the script runs, because afterwards the key may have moved or been
        // deleted. The mark also keeps it from firing at the next update.
        key.fired = 1;
        const String script = key.script;
        if (!RunScript(script)) return 0;
        if (!m_running || m_currentMovie != movie) return 1;
    }
    return 1;
}

void MovieManager::EndMovie() {
    // A movie that already ended keeps its place as current: it must not end (and run its script) again; nor
    // does its end script end it a second time (the mission's exit ends the movie that plays).
    if (!m_currentMovie || !m_running || m_ending) return;
    CameraMovie& movie = *m_currentMovie;
    MovieHost& host = MovieHost::Get();
    // A map movie closes the map and stops the path on the map's own motion, which lives on after
    // the movie. The others return the held game camera.
    if (movie.cameraType == kMovieMapCamera) {
        host.ShowMap(0);
        if (CameraMotion* map = host.GetMapCameraMotion())
            if (CameraPath* path = map->GetPath()) path->Stop();
    } else if (cinematicMode) {
        RestoreGameCamera();
    }
    if (m_letterbox) {
        // It closes by itself and is deleted with the tagged objects.
        m_letterbox->m_state = ScreenPlaneFX::kFadingOut;
        m_letterbox->m_timer = 0.0f;
        m_letterbox = nullptr;
    }
    if (cinematicMode) {
        // The console may lie on top of the movie's state. It is lifted, the movie's state is
        // popped from under it, and it is pushed back. The second test keeps a state that is not
        // the movie's from being popped.
        const bool console = host.GetTopInterfaceState() == kConsoleInterfaceState;
        if (console) host.PopInterfaceState();
        if (host.GetTopInterfaceState() == kMovieInterfaceState) host.PopInterfaceState();
        if (console) host.PushInterfaceState(kConsoleInterfaceState);
    }
    host.SetTimeMode(m_savedTimeMode);
    // The script runs while the movie still plays; it may leave the mission, which deletes this manager.
    const String script = stopRequested ? movie.escapeScript : movie.actionScript;
    m_ending = 1;
    // When the script has deleted the manager, the resets below would write to freed memory, so
    // this must return first.
    if (!RunScript(script)) return;
    m_ending = 0;
    m_playing = 0;
    m_running = 0;
    m_following = 0;
    m_followedRocket.Release();
}

// Gives back the camera and clears m_playing, but leaves m_running set: Update2 keeps handling the
// movie, and the rest of the clean-up is left to EndMovie. Map movies are refused because their
// camera was not taken from the game.
void MovieManager::StopMovie() {
    if (!m_playing || !m_currentMovie) return;
    if (m_currentMovie->cameraType == kMovieMapCamera) {
        LogError("MovieManager::StopMovie():Invalid camera control type!\n");
        return;
    }
    if (cinematicMode) RestoreGameCamera();
    m_playing = 0;
}

// In cinematic mode this only leaves a request. Update2 then fades to black and ends the movie
// with its escape script in place of the action script.
void MovieManager::StopCurrentMovie() {
    if (cinematicMode)
        stopRequested = 1;
    else
        StopMovie();
}

void MovieManager::AbortMovie() {
    // The end script may itself lead here. Returning while m_ending is set keeps the console from
    // being popped during an end already under way.
    if (!m_playing || m_ending) return;
    MovieHost& host = MovieHost::Get();
    // EndMovie would push the console back after removing the movie's state, so it is popped
    // beforehand and stays closed. The movie ends without a fade.
    if (host.GetTopInterfaceState() == kConsoleInterfaceState) host.PopInterfaceState();
    EndMovie();
}

// The movie's clock and the camera stop together; otherwise the path would run on while the script
// keys wait.
void MovieManager::SetPaused(int32_t paused) {
    m_paused = paused;
    if (CameraManager* cameras = Cameras()) cameras->SetPaused(paused);
}

// Accepts one rocket per playing: FollowRocket sets rocketFollowed, and PlayMovie clears it.
int32_t MovieManager::WantsRocketFrom(uint32_t shipId) const {
    const CameraMovie* movie = m_currentMovie;
    return m_playing && movie && !movie->rocketFollowed && movie->followRockets && movie->HasTarget(shipId)
               ? 1
               : 0;
}

void MovieManager::FollowRocket(GameObject* rocket) {
    if (!m_currentMovie || !rocket) return;
    CameraMovie& movie = *m_currentMovie;
    movie.rocketFollowed = 1;
    m_followedRocket.Set(rocket);
    CameraManager* cameras = Cameras();
    if (!cameras) return;
    CameraTarget* target = cameras->CreateObjectTarget(rocket);
    // The cast relies on CreateFollowMotion returning an orbit motion, which is what takes the
    // distance.
    auto* follow = static_cast<OrbitCameraMotion*>(cameras->CreateFollowMotion(
        target, movie.followAzimuth, movie.followElevation, movie.followThirdValue));
    follow->SetDistance(movie.followDistance);
    cameras->SetMotion(follow, movie.followBlendTime);
    // The camera has left the movie's path, so from now on this flag keeps Update2 from taking the
    // movie as finished.
    m_following = 1;
}

int32_t MovieManager::PlayMothershipDeadOrbit(CameraTarget* target) {
    // Takes the target over at once, so an early return deletes it; it is released only when
    // handed to the motion. The orbit runs outside the normal course: m_currentMovie and m_playing
    // stay untouched, so neither script keys nor EndMovie apply to it.
    std::unique_ptr<CameraTarget> owned(target);
    CameraMovie* movie = m_mothershipDeadMovie.get();
    CameraManager* cameras = Cameras();
    if (!movie || movie->asimuthKeys.Count() == 0 || !cameras || !target) return 0;
    cameras->StopMotion(0.0f);
    cameras->SetMotion(CreateOrbitMotion(*movie, owned.release()), 0.0f);
    cameras->PlayMotionPath(movie->blendTime);
    return 1;
}
