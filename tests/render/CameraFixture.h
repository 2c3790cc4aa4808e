#pragma once
// Root with main settings, a console, an Engine3D whose projection is set (60 degrees wide, no device) and a
// game interface whose camera mode the camera reads.
#include <gtest/gtest.h>

#include <memory>

#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "render/Engine3D.h"
#include "support/LogCapture.h"

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_Root = &root;
        root.g_MainINI = &settings;
        root.g_Console = &console;
        root.g_Engine3D = &engine;
        root.g_GameInterface = &ui;
        engine.SetProjection(60.0f, 0.1f, 1000.0f);
    }
    void TearDown() override { g_Root = nullptr; }

    testsupport::LogCapture log;
    Root root;
    MainINI settings;
    Console console;
    Engine3D engine;
    GameInterface ui;
};

inline bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    return Vec3::NearlyEqual(a, b, tolerance) != 0;
}
