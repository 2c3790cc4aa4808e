#pragma once
// Root with main settings, a console and an Engine3D whose projection is set (60 degrees wide, no device);
// the camera reads whether the overlay map shows from `mapShown`, as it reads the game interface's camera
// mode.
#include <gtest/gtest.h>

#include <memory>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "render/CameraMotion.h"
#include "render/Engine3D.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root.Set(&Root::g_MainINI, &settings);
        root.Set(&Root::g_Console, &console);
        root.Set(&Root::g_Engine3D, &engine);
        s_mapShown = 0;
        CameraMotion::SetMapCameraQuery([] { return s_mapShown; });
        engine.SetProjection(60.0f, 0.1f, 1000.0f);
    }
    void TearDown() override {
        CameraMotion::SetMapCameraQuery(nullptr);
        root.End();
    }

    // Shows or hides the overlay map for the camera.
    static void ShowMap(int32_t shown) { s_mapShown = shown; }
    static inline int32_t s_mapShown = 0;

    testsupport::LogCapture log;
    testsupport::TestRoot root;
    MainINI settings;
    Console console;
    Engine3D engine;
};

inline bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    return Vec3::NearlyEqual(a, b, tolerance) != 0;
}
