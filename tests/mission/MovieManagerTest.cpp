/*
 * Plays camera movies through MovieManager frame by frame and checks what they do to the rest of
 * the game: the camera manager's motion, the time mode, the interface states, the letterbox bars,
 * the fade and the recorded script texts. A test usually fills a CameraMovie with keys, lists it
 * with Add, starts it by id with PlayMovie and advances the clock with Run before it reads the
 * manager and the host. Time moves only through Frame, so the moment an assertion describes is the
 * sum of the Run calls since the start. The manager refuses a movie while another plays, so tests
 * that play several let each end first.
 */
#include <cmath>

#include "MovieFixture.h"
#include "fx/FlashFX.h"
#include "render/CameraPath.h"
#include "render/CameraTarget.h"
#include "world/GameObject.h"

namespace {

// The x of the movie's camera at a fraction of its key path.
float XAt(CameraManager& cameras, float fraction) {
    // Apply writes the interpolated position into the motion itself, so sampling moves the live
    // camera. Neither the motion nor its path is checked for null: a movie with a camera must be
    // playing.
    CameraMotion* motion = cameras.GetMotion();
    motion->GetPath()->Apply(*motion, fraction);
    return motion->position.x;
}

}  // namespace

class MovieManagerTest : public MovieFixture {};

TEST_F(MovieManagerTest, MoviesJoinTheListOnceAndTheMothershipDeadMovieStaysApart) {
    CameraMovie* first = Add();
    CameraMovie* second = Add(kMovieTargetCamera);
    // Ids are handed out in the order of construction, so two movies made back to back differ by
    // exactly one.
    EXPECT_EQ(first->id + 1, second->id);
    EXPECT_EQ(0, manager->AddMovie(first));  // already in the list
    EXPECT_EQ(2, manager->GetMovieCount());
    EXPECT_EQ(second, manager->FindMovie(second->id));
    EXPECT_EQ(nullptr, manager->FindMovie(second->id + 100));

    auto* dead = new CameraMovie(kMovieAsimuthCamera);
    dead->mothershipDead = 1;
    EXPECT_EQ(1, manager->AddMovie(dead));
    // After the replacement is added, the pointer dead refers to a deleted movie and must not be
    // used again.
    auto* replacement = new CameraMovie(kMovieAsimuthCamera);
    replacement->mothershipDead = 1;
    EXPECT_EQ(1, manager->AddMovie(replacement));  // the first is deleted
    EXPECT_EQ(replacement, manager->GetMothershipDeadMovie());
    EXPECT_EQ(2, manager->GetMovieCount());
    EXPECT_EQ(nullptr, manager->FindMovie(replacement->id));
    // The mothership dead movie has an id like the others, but neither FindMovie nor PlayMovie
    // looks at it, and it is not counted. It is reached through GetMothershipDeadMovie.
    EXPECT_EQ(0, manager->PlayMovie(replacement->id));  // never played as a movie
}

TEST_F(MovieManagerTest, KeyArraysGrowInStepsOf32) {
    CameraMovie movie(kMovieFreeCamera);
    // The 33rd key no longer fits into the first 32 places, so a second step brings the capacity
    // to 64 while the count stays at 33.
    for (int i = 0; i < 33; ++i) AddPosition(movie, static_cast<float>(i), static_cast<float>(i));
    EXPECT_EQ(33, movie.positionKeys.Count());
    EXPECT_EQ(64, movie.positionKeys.Capacity());
    EXPECT_EQ(32.0f, movie.positionKeys[32].position.x);  // kept in the order added
    // The key stores the text of a call, not the bare name: "Intro" becomes "Intro();". The
    // recorded calls in the other tests are therefore compared with the parentheses and the
    // semicolon.
    movie.AddScriptKey("Intro", 1.5f);
    EXPECT_EQ("Intro();", std::string(movie.scriptKeys[0].script.Text()));
}

TEST_F(MovieManagerTest, TheKeyPathInterpolatesByTheMovieKindCyclicOrNot) {
    // Keys at 0, 1, 2 and 3 s of a 4 s movie with the values 0, 10, 30 and 60.
    const float pi = 3.14159265f;
    // A fraction of 0.375 is 1.5 s of the 4 s, halfway between the keys 10 and 30; 0.875 is 3.5 s,
    // past the last key. Halfway between b and c, Catmull-Rom gives (9(b + c) - a - d) / 16, here
    // (360 - 0 - 60) / 16 = 18.75. At 0.125, between 0 and 10, the cyclic path takes 60 as the key
    // before: (90 - 60 - 30) / 16 = 0. Without the cycle the first key, 0, serves twice: (90 - 0 -
    // 30) / 16 = 3.75.
    struct Case {
        int32_t kind;
        int32_t cyclic;
        float fraction;
        float expected;
    } cases[] = {
        {1, 0, 0.375f, 20.0f},                                      // linear, halfway from 10 to 30
        {2, 0, 0.375f, 10.0f + (1.0f - std::cos(pi / 4)) * 20.0f},  // cosine: slow start
        {3, 0, 0.375f, 10.0f + std::sin(pi / 4) * 20.0f},           // sine: slow end
        {4, 0, 0.375f, 18.75f},                                     // Catmull-Rom through 0, 10, 30, 60
        {0, 0, 0.375f, 10.0f},                                      // step: the key before
        {1, 0, 0.875f, 60.0f},                                      // holds at the last key
        {1, 1, 0.875f, 30.0f},  // runs from the last key back to the first
        {1, 1, 1.0f, 60.0f},    // at exactly 1 the wrap has not begun
        {4, 1, 0.125f, 0.0f},   // Catmull-Rom: the key before the first is the last
        {4, 0, 0.125f, 3.75f},  // Catmull-Rom: the first key stands in for the one before it
    };
    for (const Case& c : cases) {
        CameraMovie* movie = Add();
        movie->length = 4.0f;
        movie->interpolation = c.kind;
        movie->cyclic = c.cyclic;
        AddPosition(*movie, 0.0f, 0.0f);
        AddPosition(*movie, 10.0f, 1.0f);
        AddPosition(*movie, 30.0f, 2.0f);
        AddPosition(*movie, 60.0f, 3.0f);
        ASSERT_EQ(1, manager->PlayMovie(movie->id));
        EXPECT_NEAR(c.expected, XAt(*cameras, c.fraction), 1e-3f)
            << "kind " << c.kind << " cyclic " << c.cyclic << " at " << c.fraction;
        // Without this the next case's PlayMovie would return 0, since the movie of this one would
        // still be playing.
        manager->EndMovie();
    }
}

TEST_F(MovieManagerTest, KeysBeyondTheLengthStretchThePath) {
    // The path lasts as long as the greater of the movie's length and its last key's time: 2 s
    // with a key at 5 s gives 5 s, a length of 0 gives the last key's 3 s, and 8 s stays 8 s
    // although the keys stop at 3 s.
    struct Case {
        float length;
        float times[3];
        float duration;
    } cases[] = {
        {2.0f, {1.0f, 1.5f, 5.0f}, 5.0f}, {0.0f, {1.0f, 2.0f, 3.0f}, 3.0f}, {8.0f, {1.0f, 2.0f, 3.0f}, 8.0f}};
    for (const Case& c : cases) {
        CameraMovie* movie = Add();
        movie->length = c.length;
        movie->interpolation = 1;
        movie->cyclic = 0;
        for (int i = 0; i < 3; ++i) AddPosition(*movie, 10.0f * static_cast<float>(i + 1), c.times[i]);
        ASSERT_EQ(1, manager->PlayMovie(movie->id));
        CameraPath* path = cameras->GetMotion()->GetPath();
        EXPECT_FLOAT_EQ(c.duration, path->duration);
        // The earlier keys keep their times in seconds.
        EXPECT_NEAR(10.0f, XAt(*cameras, c.times[0] / c.duration), 1e-4f);
        // Dividing by the real duration turns seconds into the fraction XAt expects. In the first
        // case the key at 1.5 s lies at 1.5 / 5 = 0.3 and must still give 20; had the keys been
        // squeezed into the 2 s length, another value would come out.
        EXPECT_NEAR(20.0f, XAt(*cameras, c.times[1] / c.duration), 1e-4f);
        manager->EndMovie();
    }
}

TEST_F(MovieManagerTest, APlayedMovieTakesTheCameraShowsTheBarsAndGivesEverythingBack) {
    // The game's own motion has to be in place before the movie starts, as it is what the manager
    // must put back at the end.
    CameraMotion* gameCamera = cameras->CreateFixedMotion({1.0f, 2.0f, 3.0f}, Quaternion::Identity);
    cameras->SetMotion(gameCamera, 0.0f);
    host.timeMode = 3;
    // The state below the movie's own. It must survive the whole play, so the final stack is
    // expected to begin with it.
    host.states = {1};
    CameraMovie* movie = Add();
    movie->length = 2.0f;
    movie->passes = 1;
    AddPosition(*movie, 0.0f, 0.0f);
    AddPosition(*movie, 50.0f, 2.0f);
    movie->AddScriptKey("Halfway", 1.0f);
    movie->SetActionScript("Finished");
    movie->SetEscapeScript("Skipped");

    ASSERT_EQ(1, manager->PlayMovie(movie->id));
    EXPECT_EQ(0, manager->PlayMovie(movie->id));  // one at a time
    EXPECT_NE(gameCamera, cameras->GetMotion());
    EXPECT_EQ(CameraManager::kModePath, cameras->GetMode());
    EXPECT_EQ(1, host.timeMode);
    EXPECT_EQ(MovieManager::kMovieInterfaceState, host.states.back());
    // With the console on top, the movie's state is no longer the last one when the movie ends.
    // The end has to take out its own state from beneath and leave the console, hence {1, console}
    // below.
    host.states.push_back(MovieManager::kConsoleInterfaceState);  // the console opened over the movie
    ScreenPlaneFX* bars = manager->GetLetterbox();
    ASSERT_NE(nullptr, bars);
    // The bars exist from the first moment but start with no height; they are at 90 once they have
    // reached the holding state.
    EXPECT_EQ(0.0f, bars->GetSymbol(0).height);

    // At 1.6 s the script key of 1 s has run, while the path of 2 s has not ended, so the action
    // script must not have run yet.
    Run(1.6f);
    EXPECT_EQ(ScreenPlaneFX::kHolding, bars->m_state);
    EXPECT_FLOAT_EQ(90.0f, bars->GetSymbol(1).height);
    EXPECT_FLOAT_EQ(510.0f, bars->GetSymbol(0).y);
    EXPECT_EQ(1, Count("Halfway();"));
    EXPECT_EQ(0, Count("Finished();"));

    // The path ends at 2 s; the screen then darkens for 0.4 s before the cut back.
    Run(0.65f);
    EXPECT_EQ(1, manager->IsPlaying());
    EXPECT_EQ(FlashFX::kRising, manager->GetFade()->m_phase);
    // 1.6 + 0.65 + 0.45 = 2.7 s, beyond the 2.4 s at which path and darkening are over.
    Run(0.45f);
    EXPECT_EQ(0, manager->IsPlaying());
    EXPECT_EQ(gameCamera, cameras->GetMotion());
    EXPECT_EQ(3, host.timeMode);
    EXPECT_EQ((std::vector<int32_t>{1, MovieManager::kConsoleInterfaceState}), host.states);
    EXPECT_EQ(1, Count("Finished();"));
    EXPECT_EQ(0, Count("Skipped();"));
    // The manager lets go of the bars before they are finished. The object lives on in the layer
    // while it fades out, which is why its state can still be read through the local pointer;
    // after the next Run that pointer is dead.
    EXPECT_EQ(nullptr, manager->GetLetterbox());
    EXPECT_EQ(ScreenPlaneFX::kFadingOut, bars->m_state);
    EXPECT_EQ(2, InLayer(LAYER_FLATSYM));  // the fade and the closing bars
    Run(1.5f);
    EXPECT_EQ(1, InLayer(LAYER_FLATSYM));  // the bars deleted themselves

    // A second play runs the script key no more; the end is not repeated by a later EndMovie.
    ASSERT_EQ(1, manager->PlayMovie(movie->id));
    Run(3.2f);
    EXPECT_EQ(0, manager->IsRunning());
    EXPECT_EQ(1, Count("Halfway();"));
    EXPECT_EQ(2, Count("Finished();"));
    // A time mode the movie did not set. If EndMovie on an idle manager restored anything, this 2
    // would be overwritten, and the action script would be counted a third time.
    host.timeMode = 2;
    manager->EndMovie();
    EXPECT_EQ(2, Count("Finished();"));
    EXPECT_EQ(2, host.timeMode);
}

TEST_F(MovieManagerTest, AStopEndsWithTheEscapeScriptOrLetsThePathFinish) {
    // In cinematic mode a stop darkens the screen and ends with the escape script. Without it the
    // movie stops counting as playing at once, but the camera runs to the end of its path and the
    // action script is the one that runs.
    for (int32_t cinematic : {1, 0}) {
        scripts.calls.clear();
        manager->cinematicMode = cinematic;
        CameraMovie* movie = Add();
        movie->length = 3.0f;
        movie->passes = cinematic ? 0 : 1;  // 0: the path repeats until the movie is stopped
        AddPosition(*movie, 0.0f, 0.0f);
        movie->SetActionScript("Finished");
        movie->SetEscapeScript("Skipped");
        ASSERT_EQ(1, manager->PlayMovie(movie->id));
        // Seven seconds is more than two rounds of the 3 s path, which shows that a movie with 0
        // passes does not end by itself. The other case stops at 0.5 s, well inside its single
        // pass.
        Run(cinematic ? 7.0f : 0.5f);
        EXPECT_EQ(1, manager->IsPlaying());
        manager->StopCurrentMovie();
        if (cinematic) {
            EXPECT_EQ(1, manager->IsPlaying());
            Run(0.5f);
            EXPECT_EQ(0, manager->IsRunning());
            EXPECT_EQ((std::vector<std::string>{"Skipped();"}), scripts.calls);
        } else {
            EXPECT_EQ(0, manager->IsPlaying());  // reported at once...
            Run(1.0f);
            EXPECT_EQ(1, manager->IsRunning());  // ...while the camera finishes the path
            // 0.5 + 1.0 + 1.8 = 3.3 s, just past the end of the 3 s path.
            Run(1.8f);
            EXPECT_EQ(0, manager->IsRunning());
            EXPECT_EQ((std::vector<std::string>{"Finished();"}), scripts.calls);
        }
    }
}

TEST_F(MovieManagerTest, AChainPlaysBackToBackUnderOneLetterboxWithOneFade) {
    CameraMovie* first = Add();
    CameraMovie* second = Add();
    for (CameraMovie* movie : {first, second}) {
        movie->length = 1.0f;
        movie->passes = 1;
        AddPosition(*movie, 0.0f, 0.0f);
    }
    first->SetActionScript("FirstDone");
    second->SetActionScript("SecondDone");
    // The link is used up: when the second movie takes over, the first one's nextMovie is null
    // again, so playing the first movie later would not repeat the chain.
    first->nextMovie = second;
    ASSERT_EQ(1, manager->PlayMovie(first->id));
    ScreenPlaneFX* bars = manager->GetLetterbox();
    // At 1.2 s the first movie's 1 s is over and the second has been running for about 0.2 s. The
    // change keeps the same bars, starts no fade and skips the first movie's action script; only
    // the last movie of the chain runs its own.
    Run(1.2f);
    EXPECT_EQ(second, manager->GetCurrentMovie());
    EXPECT_EQ(nullptr, first->nextMovie);
    EXPECT_EQ(bars, manager->GetLetterbox());
    EXPECT_EQ(FlashFX::kIdle, manager->GetFade()->m_phase);
    EXPECT_TRUE(scripts.calls.empty());
    Run(2.0f);
    EXPECT_EQ(0, manager->IsRunning());
    EXPECT_EQ((std::vector<std::string>{"SecondDone();"}), scripts.calls);
}

TEST_F(MovieManagerTest, PausingHaltsTheClockAndTheScriptKeysFireAfter) {
    CameraMovie* movie = Add();
    movie->length = 4.0f;
    AddPosition(*movie, 0.0f, 0.0f);
    movie->AddScriptKey("Due", 0.5f);
    ASSERT_EQ(1, manager->PlayMovie(movie->id));
    Run(0.3f);
    manager->SetPaused(1);
    EXPECT_EQ(1, cameras->IsPaused());
    // A second of frames while paused adds nothing to the elapsed time. The key at 0.5 s falls due
    // only on the movie's own clock, 0.3 + 0.25 = 0.55 s after the pause is lifted.
    Run(1.0f);
    EXPECT_NEAR(0.3f, manager->GetElapsed(), 1e-4f);
    EXPECT_EQ(0, Count("Due();"));
    manager->SetPaused(0);
    EXPECT_EQ(0, cameras->IsPaused());
    Run(0.25f);
    EXPECT_EQ(1, Count("Due();"));
}

TEST_F(MovieManagerTest, AMovieWithoutACameraEndsWithoutTakingTheGameCamera) {
    CameraMotion* gameCamera = cameras->CreateFixedMotion(Vec3::Zero, Quaternion::Identity);
    cameras->SetMotion(gameCamera, 0.0f);
    for (int32_t type : {kMovieAsimuthCamera, kMovieMapCamera}) {
        scripts.calls.clear();
        CameraMovie* movie = Add(type);  // no azimuth keys; no map camera
        movie->SetActionScript("Done");
        // A result of 0 does not mean that nothing happened here: the movie goes on without a
        // camera or bars, and its action script still runs within the next 0.7 s. Scripts waiting
        // for the end of such a movie are thus not left hanging.
        EXPECT_EQ(0, manager->PlayMovie(movie->id));
        EXPECT_NE(std::string::npos,
                  log.Text().find("MovieManager::PlayMovie::Can'not create camera controller"));
        EXPECT_EQ(gameCamera, cameras->GetMotion());
        EXPECT_EQ(nullptr, manager->GetLetterbox());
        Run(0.7f);
        EXPECT_EQ(0, manager->IsRunning());
        EXPECT_EQ(gameCamera, cameras->GetMotion());  // still the game's after the end
        EXPECT_EQ((std::vector<std::string>{"Done();"}), scripts.calls);
    }
}

TEST_F(MovieManagerTest, TargetAndAsimuthCamerasLookAtTheirLiveTargets) {
    auto* hull = new GameObject();  // no hull: resolves to nothing
    hull->GenerateUniqID();
    CameraMovie* target = Add(kMovieTargetCamera);
    // Targets are held as unique ids, not pointers. A single id makes an object target, two or
    // more a group, and the group is built even though no object here has the ids 1000 and 1001.
    target->targets.Add(hull->GetObjectUniqID());
    AddPosition(*target, 5.0f, 1.0f);
    ASSERT_EQ(1, manager->PlayMovie(target->id));
    auto* lookAt = static_cast<LookAtCameraMotion*>(cameras->GetMotion());
    // The kind is what justifies the cast above it; a camera of another kind would make the later
    // reads through lookAt meaningless.
    EXPECT_EQ(CameraMotion::kLookAt, lookAt->GetKind());
    EXPECT_EQ(CameraTarget::kObject, lookAt->GetTarget()->GetKind());
    manager->EndMovie();

    CameraMovie* orbit = Add(kMovieAsimuthCamera);
    orbit->targets.Add(1000);
    orbit->targets.Add(1001);
    CameraMovie::AsimuthKey key;
    key.azimuth = 1.0f;
    key.elevation = 0.5f;
    key.distance = 40.0f;
    orbit->asimuthKeys.Add(key);
    ASSERT_EQ(1, manager->PlayMovie(orbit->id));
    auto* motion = static_cast<OrbitCameraMotion*>(cameras->GetMotion());
    EXPECT_EQ(CameraMotion::kOrbit, motion->GetKind());
    EXPECT_EQ(CameraTarget::kGroup, motion->GetTarget()->GetKind());
    EXPECT_FLOAT_EQ(40.0f, motion->distance.value);
    manager->EndMovie();
    hull->DeleteThis();
}

TEST_F(MovieManagerTest, AFollowedRocketKeepsTheMovieUntilItIsGoneAndTheWaitHasPassed) {
    auto* ship = new GameObject();
    ship->GenerateUniqID();
    CameraMovie* movie = Add(kMovieTargetCamera);
    movie->targets.Add(ship->GetObjectUniqID());
    movie->followRockets = 1;
    movie->length = 0.5f;
    movie->passes = 1;
    AddPosition(*movie, 0.0f, 0.0f);
    ASSERT_EQ(1, manager->PlayMovie(movie->id));
    // Only a rocket fired by one of the movie's targets is wanted, so an id one higher is turned
    // down.
    EXPECT_EQ(0, manager->WantsRocketFrom(ship->GetObjectUniqID() + 1));
    ASSERT_EQ(1, manager->WantsRocketFrom(ship->GetObjectUniqID()));
    auto* rocket = new GameObject();
    rocket->GenerateUniqID();
    manager->FollowRocket(rocket);
    EXPECT_EQ(0, manager->WantsRocketFrom(ship->GetObjectUniqID()));  // one rocket per play
    EXPECT_EQ(CameraMotion::kFollow, cameras->GetMotion()->GetKind());
    // On its own the movie would be over after 0.5 s of path and 0.4 s of darkening. At 2 s it
    // still plays because the rocket exists.
    Run(2.0f);
    EXPECT_EQ(1, manager->IsPlaying());  // the rocket still flies
    // Nobody tells the manager that the rocket is gone; it finds out itself. It still follows 0.4
    // s later and has stopped by 0.7 s, and the remaining 0.6 s leaves room for the movie's usual
    // end.
    rocket->DeleteThis();
    Run(0.4f);
    EXPECT_EQ(1, manager->IsFollowing());
    Run(0.3f);
    EXPECT_EQ(0, manager->IsFollowing());
    Run(0.6f);
    EXPECT_EQ(0, manager->IsRunning());
    ship->DeleteThis();
}

TEST_F(MovieManagerTest, TheMothershipsWreckIsOrbitedAlongTheMothershipDeadMovie) {
    const Vec3 wreck{10.0f, 0.0f, -40.0f};
    EXPECT_EQ(0, manager->PlayMothershipDeadOrbit(new PointTarget(wreck)));  // no such movie
    auto* dead = new CameraMovie(kMovieAsimuthCamera);
    dead->mothershipDead = 1;
    dead->length = 6.0f;
    dead->passes = 1;
    for (float azimuth : {0.5f, 2.5f}) {
        CameraMovie::AsimuthKey key;
        key.azimuth = azimuth;
        key.elevation = 1.0f;
        key.distance = 300.0f;
        // Azimuths 0.5 and 2.5 give key times of 0 and 2 s. The movie's length of 6 s is greater,
        // so the orbit's path lasts 6 s.
        key.time = azimuth - 0.5f;
        dead->asimuthKeys.Add(key);
    }
    manager->AddMovie(dead);
    ASSERT_EQ(1, manager->PlayMothershipDeadOrbit(new PointTarget(wreck)));
    auto* orbit = static_cast<OrbitCameraMotion*>(cameras->GetMotion());
    EXPECT_EQ(CameraMotion::kOrbit, orbit->GetKind());
    EXPECT_EQ(CameraManager::kModePath, cameras->GetMode());
    EXPECT_FLOAT_EQ(6.0f, orbit->GetPath()->duration);
    EXPECT_EQ(0, manager->IsPlaying());  // not a movie of the list
    ASSERT_NE(nullptr, cameras->GetMotionTarget());
    EXPECT_EQ(CameraTarget::kPoint, cameras->GetMotionTarget()->GetKind());
}

TEST_F(MovieManagerTest, AManagerDeletedWhileAMoviePlaysGivesTheGameCameraBack) {
    CameraMotion* gameCamera = cameras->CreateFixedMotion(Vec3::Zero, Quaternion::Identity);
    cameras->SetMotion(gameCamera, 0.0f);
    CameraMovie* movie = Add(kMovieTargetCamera);
    AddPosition(*movie, 5.0f, 2.0f);
    ASSERT_EQ(1, manager->PlayMovie(movie->id));
    EXPECT_NE(gameCamera, cameras->GetMotion());
    // The host must not hand out a manager that is being destroyed, so its pointer goes first, in
    // the same order as in TearDown.
    host.manager = nullptr;
    manager.reset();
    EXPECT_EQ(gameCamera, cameras->GetMotion());
}

namespace {

// The recorder's onCall is a plain function pointer, so its lambdas cannot capture anything and
// reach the test through these globals. The results start at -1, which neither IsPlaying nor
// PlayMovie is expected to return, so a callback that did not run shows up as a failure.
MovieManager* g_playing = nullptr;
int32_t g_nextId = -1;
int32_t g_playedFromTheEnd = -1;
int32_t g_playingDuringTheEnd = -1;
std::unique_ptr<MovieManager>* g_owner = nullptr;

}  // namespace

// The end script runs while the movie still counts as playing, then the manager goes idle: the script cannot
// start another movie, and the mission's exit it calls does not end the movie a second time.
TEST_F(MovieManagerTest, TheEndScriptRunsWhileTheMoviePlaysAndEndsItOnce) {
    CameraMovie* first = Add();
    CameraMovie* second = Add();
    for (CameraMovie* movie : {first, second}) {
        movie->length = 0.5f;
        movie->passes = 1;
        AddPosition(*movie, 0.0f, 0.0f);
    }
    first->SetActionScript("PlayNext");
    g_playing = manager.get();
    g_nextId = second->id;
    scripts.onCall = [](const std::string& text) {
        g_playingDuringTheEnd = g_playing->IsPlaying();
        g_playedFromTheEnd = g_playing->PlayMovie(g_nextId);
        g_playing->EndMovie();  // as the mission's exit does
    };
    ASSERT_EQ(1, manager->PlayMovie(first->id));
    // The end comes at about 0.9 s, 0.5 s of path plus 0.4 s of darkening, so 1.2 s also covers
    // frames after it in which a second end would be recorded.
    Run(1.2f);
    EXPECT_EQ((std::vector<std::string>{"PlayNext();"}), scripts.calls);
    EXPECT_EQ(1, g_playingDuringTheEnd);
    EXPECT_EQ(0, g_playedFromTheEnd);
    EXPECT_EQ(first, manager->GetCurrentMovie());
    EXPECT_EQ(0, manager->IsPlaying());
    EXPECT_EQ(0, manager->IsRunning());
    scripts.onCall = nullptr;
}

// A script of the movie may leave the location, which deletes the manager while the script runs: nothing
// of the manager is touched afterwards.
TEST_F(MovieManagerTest, AScriptThatDeletesTheManagerEndsItsWorkThere) {
    // "key" deletes the manager from a script key at 0.1 s, in the middle of the play; "end" does
    // so from the action script, during the movie's end.
    for (const char* where : {"key", "end"}) {
        SCOPED_TRACE(where);
        // The previous round destroyed the manager, so a new one is needed here, and the host has
        // to learn its address.
        if (!manager) {
            manager = std::make_unique<MovieManager>();
            host.manager = manager.get();
        }
        scripts.calls.clear();
        CameraMovie* movie = Add();
        movie->length = 0.5f;
        movie->passes = 1;
        AddPosition(*movie, 0.0f, 0.0f);
        if (where[0] == 'k')
            movie->AddScriptKey("Leave", 0.1f);
        else
            movie->SetActionScript("Leave");
        g_owner = &manager;
        scripts.onCall = [](const std::string&) { g_owner->reset(); };
        ASSERT_EQ(1, manager->PlayMovie(movie->id));
        // The frames continue well past the deletion. Layers and camera manager are still updated,
        // so anything the manager had left behind in them would be touched here.
        Run(1.2f);
        EXPECT_EQ((std::vector<std::string>{"Leave();"}), scripts.calls);
        EXPECT_EQ(nullptr, manager);
        host.manager = nullptr;
        scripts.onCall = nullptr;
    }
}
