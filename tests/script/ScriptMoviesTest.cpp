// The scripts' camera movies: the classes CreateMovie gives, what each method stores, the targets, the
// checks of the arguments and of the movie's id, and the chains of PlayList.
#include <gtest/gtest.h>

#include <cmath>
#include <lua.hpp>
#include <memory>
#include <string>

#include "mission/CameraMovie.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "render/CameraManager.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"

namespace {

// The pointer is borrowed: the fixture owns the manager and sets this field before installing the
// host, and until then GetMovieManager gives null.
class OneManagerHost final : public MovieHost {
public:
    MovieManager* GetMovieManager() const override { return manager; }
    MovieManager* manager = nullptr;
};

// Gives each test a fresh script state, with its interface registered, and a movie manager reached
// through the installed host. Tests drive movies through Lua text and then look at the C++ movie
// behind a script global.
class ScriptMoviesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Set(&Root::g_LayerManager, &layers);
        root.Make(&Root::g_CameraManager).SetCameraNode(&cameraNode);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
        manager = std::make_unique<MovieManager>();
        // The host is given its manager before it is installed, so code that asks an installed
        // host does not get null.
        host.manager = manager.get();
        MovieHost::Install(&host);
    }
    void TearDown() override {
        // The host is withdrawn before the manager goes, because its field keeps the old address
        // after the reset. The movies are thus destroyed while the root's script dispatcher and
        // camera manager are still in place.
        MovieHost::Install(nullptr);
        manager.reset();
        root.Release();
        layers.DeleteAllLayers();
        root.End();
    }

    int32_t Run(const std::string& text) { return scripts->ExecuteScriptString(text.c_str()); }
    // The movie the script's global of the name holds.
    CameraMovie* Movie(const char* global) {
        // The global is pushed, its id read and the value popped, which leaves the Lua stack as it
        // was. The mothership-dead movie is compared by id first because FindMovie does not cover
        // it. An id that neither holds gives null, which the tests use to see that a movie is
        // gone.
        lua_State* L = scripts->GetState();
        lua_getglobal(L, global);
        const auto id = static_cast<int32_t>(ScriptBase::ObjectId(L, -1));
        lua_pop(L, 1);
        CameraMovie* apart = manager->GetMothershipDeadMovie();
        return apart && apart->id == id ? apart : manager->FindMovie(id);
    }

    // Members are destroyed in reverse order, so the manager goes first and the log last. The
    // layers are declared before the root that is handed their address, and so outlive it.
    testsupport::LogCapture log;
    LayerManager layers;
    testsupport::TestRoot root;
    SceneNode cameraNode;
    ScriptDispatcher* scripts = nullptr;
    OneManagerHost host;
    std::unique_ptr<MovieManager> manager;
};

TEST_F(ScriptMoviesTest, CreateMovieGivesAnObjectOfItsKindsClassOrNothing) {
    struct Case {
        const char* kind;
        const char* method;  // one its class has, or nil when no movie is made
        const char* missing;
    } cases[] = {{"_FREECAM", "AddOrientVectorKey", "SetTarget"},
                 {"_MAPCAM", "AddOrientKey", "AddKeys"},
                 {"_TARGETCAM", "SetFollowRocketParam", "AddOrientKey"},
                 {"_ASIMUTHCAM", "AddKeys", "AddPosKey"},
                 {"_MOTHERSHIPDEAD", "AddKeys", "AddPosKey"},
                 {"_HERMIT", nullptr, nullptr},
                 {"7", nullptr, nullptr}};
    for (const Case& c : cases) {
        // The kind is pasted in without quotes, so Lua reads _FREECAM as a global and 7 as a
        // number.
        const std::string make = std::string("m = CreateMovie(") + c.kind + ") ";
        if (!c.method) {
            EXPECT_EQ(1, Run(make + "return m == nil")) << c.kind;
            continue;
        }
        // A true result comes back from Run as 1, so both halves must hold: the class has the one
        // method and lacks the other.
        EXPECT_EQ(1, Run(make + "return m." + c.method + " ~= nil and m." + c.missing + " == nil")) << c.kind;
    }
    // Of seven cases two give nil, and one of the five movies made is not counted, which leaves 4.
    // Overwriting m in each round does not remove the earlier movies from the manager.
    EXPECT_EQ(4, manager->GetMovieCount());  // the mothership-dead movie is kept apart

    // There is one place for this kind, so the second movie replaces the first, and the first
    // one's id then finds nothing.
    Run("first = CreateMovie(_MOTHERSHIPDEAD) second = CreateMovie(_MOTHERSHIPDEAD)");
    CameraMovie* second = Movie("second");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, manager->GetMothershipDeadMovie());
    EXPECT_EQ(kMovieAsimuthCamera, second->cameraType);
    EXPECT_EQ(nullptr, Movie("first"));
    Run("second:AddKeys(10, 20, 30, 1)");  // the methods reach the movie kept apart
    EXPECT_EQ(1, second->asimuthKeys.Count());
}

TEST_F(ScriptMoviesTest, MethodsStoreTheirKeysAndSettings) {
    Run("free = CreateMovie(_FREECAM) orbit = CreateMovie(_ASIMUTHCAM) look = CreateMovie(_TARGETCAM)");
    // Angles go in as degrees and are stored as radians: 90 becomes 1.5708 and 30 becomes 0.5236.
    // A colon call passes the movie itself as the first argument, so InitMovie(3, 0, 1.5) counts
    // as four.
    Run("orbit:AddKeys(90, 45, 200, 2.5) orbit:SetInterpolate(7) orbit:InitMovie(3, 0, 1.5) "
        "orbit:SetFollowRocketParam(180, 30, 12)");
    CameraMovie* orbit = Movie("orbit");
    ASSERT_EQ(1, orbit->asimuthKeys.Count());
    EXPECT_NEAR(1.5708f, orbit->asimuthKeys[0].azimuth, 1e-4f);
    EXPECT_NEAR(0.7854f, orbit->asimuthKeys[0].elevation, 1e-4f);
    EXPECT_EQ(200.0f, orbit->asimuthKeys[0].distance);
    EXPECT_EQ(2.5f, orbit->asimuthKeys[0].time);
    EXPECT_EQ(4, orbit->interpolation);  // 7 is no kind
    EXPECT_EQ(3, orbit->passes);
    EXPECT_EQ(1, orbit->cyclic);  // four arguments set the blend time instead
    EXPECT_EQ(1.5f, orbit->blendTime);
    EXPECT_NEAR(3.14159f, orbit->followAzimuth, 1e-4f);
    EXPECT_NEAR(0.5236f, orbit->followElevation, 1e-4f);
    EXPECT_EQ(12.0f, orbit->followDistance);
    EXPECT_EQ(0.5f, orbit->lostRocketWait);  // not given: as it was

    // AddPosKey takes a table or three numbers, each with an optional time after it. AddOrientKey
    // takes four quaternion parts and then the time: (0, 0, 0, 2) has length 2, so its w is stored
    // as 2 / 2 = 1.
    Run("free:AddPosKey({x = 1, y = 2, z = 3}, 4) free:AddPosKey(5, 6, 7) free:InitMovie(2, 0) "
        "free:SetInterpolate(_SINE) free:SetLength(9) free:AddOrientKey(0, 0, 0, 2, 1) "
        "free:AddOrientVectorKey({x = 0, y = 0, z = 5}, 2) free:AddScriptKey('Halfway', 4.5) "
        "free:AttachAction('Done') free:AttachEscapeScript('Skipped') free:AttachAction('Other', 1)");
    CameraMovie* free = Movie("free");
    ASSERT_EQ(2, free->positionKeys.Count());
    EXPECT_EQ(3.0f, free->positionKeys[0].position.z);
    EXPECT_EQ(4.0f, free->positionKeys[0].time);
    EXPECT_EQ(7.0f, free->positionKeys[1].position.z);
    EXPECT_EQ(0.0f, free->positionKeys[1].time);  // four arguments: no time
    EXPECT_EQ(2, free->passes);
    EXPECT_EQ(0, free->cyclic);
    EXPECT_EQ(3, free->interpolation);
    EXPECT_EQ(9.0f, free->length);
    ASSERT_EQ(2, free->orientationKeys.Count());
    EXPECT_EQ(1.0f, free->orientationKeys[0].orientation.w);           // normalised
    EXPECT_NEAR(1.0f, free->orientationKeys[1].orientation.w, 1e-6f);  // looking along +z
    EXPECT_EQ(2.0f, free->orientationKeys[1].time);
    ASSERT_EQ(1, free->scriptKeys.Count());
    // The function's name is stored as the text of a call, with brackets and semicolon added.
    EXPECT_EQ("Halfway();", std::string(free->scriptKeys[0].script.Text()));
    EXPECT_EQ(4.5f, free->scriptKeys[0].time);
    EXPECT_EQ("Done();", std::string(free->GetActionScript().Text()));  // three arguments change nothing
    EXPECT_EQ("Skipped();", std::string(free->GetEscapeScript().Text()));
}

TEST_F(ScriptMoviesTest, TargetsAreObjectsOrTablesOfThemInOrder) {
    lua_State* L = scripts->GetState();
    // The objects are only tagged ids, as no carcass is created for them; SetTarget is checked for
    // the ids it stores. Setting the global pops the pushed object, so the stack does not grow
    // from round to round.
    for (uint32_t id : {11u, 12u, 13u}) {
        ScriptBase::PushScriptObject(L, kScriptClassCarcass, id);
        lua_setglobal(L, ("hull" + std::to_string(id)).c_str());
    }
    ScriptBase::PushScriptObject(L, kScriptClassPortal, 20u);
    lua_setglobal(L, "gate");
    // The ids are listed out of numeric order to show that the table's order is kept. The second
    // call adds to the targets, 3 + 1 = 4, and its last argument turns on followRockets.
    Run("look = CreateMovie(_TARGETCAM) look:SetTarget({hull12, hull11, hull13}) look:SetTarget(gate, 1)");
    CameraMovie* look = Movie("look");
    ASSERT_EQ(4, look->targets.Count());
    EXPECT_EQ(12u, look->targets[0]);
    EXPECT_EQ(11u, look->targets[1]);
    EXPECT_EQ(13u, look->targets[2]);
    EXPECT_EQ(20u, look->targets[3]);
    EXPECT_EQ(1, look->followRockets);
    EXPECT_EQ(0, manager->WantsRocketFrom(12));  // not playing: no rocket is wanted yet
}

TEST_F(ScriptMoviesTest, MissingArgumentsAndMoviesAreLogged) {
    // The table gone has an id but no methods, so the cases below take the method from m with a
    // dot and pass gone as the movie.
    Run("m = CreateMovie(_FREECAM) gone = {id = 999}");
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"m:InitMovie()", "Warning! InitMovie has no params!"},
        {"m:AddPosKey(1)", "Warning! AddPosKey has no params!"},
        {"m:AddOrientVectorKey({x = 1, y = 0, z = 0}, 1, 2)",
         "Warning! AddOrientVectorKey has no or many params!"},
        {"m:SetLength()", "Warning! SetLength has no params!"},
        {"CreateMovie(_TARGETCAM):SetTarget()", "Warning! SetTarget has no params!"},
        {"m:AddScriptKey('f')", "Warning! AddScriptKey has no params!"},
        {"m.InitMovie(gone, 1)", "ScriptServicesMovie::InitMovie() : movie by id = 999 not found!"},
        {"m.AttachAction(gone, 'f')", "ScriptServicesMovie::AttachAction() : movie by id = 999 not found!"},
        {"PlayList({gone})", "ScriptServicesMovie::PlayList() : movie by id = 999 not found!"}};
    for (const auto& c : cases) {
        Run(c.call);
        // The log gathers over all the cases, so each line is searched for in the whole text so
        // far.
        EXPECT_NE(std::string::npos, log.Text().find(c.line)) << c.call << "\n" << log.Text();
    }
    // The refused AddPosKey(1) must not leave a partly filled key behind.
    EXPECT_EQ(0, Movie("m")->positionKeys.Count());
}

TEST_F(ScriptMoviesTest, PlayListChainsTheMoviesAndPlaysTheFirst) {
    Run("a = CreateMovie(_FREECAM) b = CreateMovie(_FREECAM) a:AddPosKey(0, 0, 0, 1) b:AddPosKey(0, 0, 0, "
        "1)");
    EXPECT_EQ(1, Run("return MovieIsPlaying() == 0"));
    Run("PlayList({})");
    EXPECT_EQ(0, manager->IsPlaying());
    // The chain closes over the gap: a is linked straight to b.
    Run("PlayList({a, {id = 999}, b})");  // an element that names no movie is left out
    EXPECT_EQ(1, Run("return MovieIsPlaying() == 1"));
    EXPECT_EQ(Movie("a"), manager->GetCurrentMovie());
    EXPECT_EQ(Movie("b"), Movie("a")->nextMovie);
    // The stop is checked as a request noted in the manager, not as the end of the movie.
    Run("StopCurrentMovie()");
    EXPECT_EQ(1, manager->stopRequested);
}

}  // namespace
