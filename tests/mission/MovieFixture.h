#pragma once
// The camera movies' fixture: Root with a layer manager and a camera manager moving a camera node, a game
// host that records the time modes and the interface state stack, and scripts that record the functions
// called and the texts the movies run. Frame runs one game frame: the three layer passes, then the camera
// manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/UniqID.h"
#include "mission/CameraMovie.h"
#include "mission/MovieHost.h"
#include "mission/MovieManager.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/LayerManager.h"
#include "render/SceneNode.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/ScriptParam.h"

// The scripts as the tests see them: every function exists, and each call by name and each text the movies
// run is recorded, in order.
class RecordingScripts final : public ScriptParam::Backend {
public:
    int32_t HasFunction(const char*) override { return 1; }
    int32_t Call(const char* name, const ScriptParam::ValueList&, ScriptParam::ValueList&,
                 std::string&) override {
        Run(name);
        return 1;
    }
    void Run(const char* text) {
        calls.emplace_back(text);
        if (onCall) onCall(text);
    }

    std::vector<std::string> calls;
    void (*onCall)(const std::string&) = nullptr;
};

class RecordingMovieHost final : public MovieHost {
public:
    MovieManager* GetMovieManager() const override { return manager; }
    int32_t GetTimeMode() const override { return timeMode; }
    void SetTimeMode(int32_t mode) override { timeMode = mode; }
    int32_t IsMapShown() const override { return mapShown; }
    void ShowMap(int32_t show) override { mapShown = show; }
    int32_t GetTopInterfaceState() const override { return states.empty() ? 0 : states.back(); }
    void PushInterfaceState(int32_t kind) override { states.push_back(kind); }
    void PopInterfaceState() override {
        if (!states.empty()) states.pop_back();
    }
    void RunScriptText(const char* text) override {
        if (scripts) scripts->Run(text);
    }

    MovieManager* manager = nullptr;
    RecordingScripts* scripts = nullptr;
    int32_t timeMode = 1;
    int32_t mapShown = 0;
    std::vector<int32_t> states;
};

class MovieFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root.Set(&Root::g_LayerManager, &layers);
        UniqID::SetNextValueForTests(1);
        cameras = &root.Make(&Root::g_CameraManager);
        cameras->SetCameraNode(&cameraNode);
        host.scripts = &scripts;
        MovieHost::Install(&host);
        ScriptParam::SetBackend(&scripts);
        manager = std::make_unique<MovieManager>();
        host.manager = manager.get();
    }

    void TearDown() override {
        host.manager = nullptr;
        manager.reset();
        ScriptParam::SetBackend(nullptr);
        MovieHost::Install(nullptr);
        root.Release();
        layers.DeleteAllLayers();
        root.End();
    }

    // A movie of the type in the manager's list.
    CameraMovie* Add(int32_t type = kMovieFreeCamera) {
        auto* movie = new CameraMovie(type);
        manager->AddMovie(movie);
        return movie;
    }
    static void AddPosition(CameraMovie& movie, float x, float time) {
        CameraMovie::PositionKey key;
        key.position = {x, 0.0f, 0.0f};
        key.time = time;
        movie.positionKeys.Add(key);
    }
    // One game frame.
    void Frame(float dt) {
        layers.UpdatePass1(dt);
        layers.UpdatePass2(dt);
        layers.UpdatePass3(dt);
        cameras->Update(dt);
    }
    // Frames of dt until the time has passed.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
    int32_t Count(const std::string& call) const {
        int32_t n = 0;
        for (const std::string& name : scripts.calls) n += name == call ? 1 : 0;
        return n;
    }
    int32_t InLayer(int32_t id) const {
        const Layer* layer = layers.GetLayer(id);
        return layer ? layer->GetObjectCount() : 0;
    }

    testsupport::LogCapture log;
    LayerManager layers;
    testsupport::TestRoot root;
    SceneNode cameraNode;
    CameraManager* cameras = nullptr;
    RecordingMovieHost host;
    RecordingScripts scripts;
    std::unique_ptr<MovieManager> manager;
};
