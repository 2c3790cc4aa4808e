#pragma once
// The input fixture inside a Root that holds it, with the managers the key map and the mouse control reach:
// the console, the main settings, the engine's device settings (an 800 x 600 window), the layers and the
// texture manager. The slots are emptied again before the Root goes.
#include "InputFixture.h"
#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"

namespace testsupport {

class RootFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        g_Root = new Root();
        g_Root->g_Input = &input;
        g_Root->g_Console = new Console();
        g_Root->g_MainINI = new MainINI();
        g_Root->g_Engine3D = new Engine3D();
        g_Root->g_Engine3D->deviceSettings.backBufferWidth = 800;
        g_Root->g_Engine3D->deviceSettings.backBufferHeight = 600;
        g_Root->g_LayerManager = new LayerManager();
        g_Root->g_TextureManager = new TextureManager();
    }

    void TearDown() override {
        ReleaseManagers();
        // The texture manager is a layer: deleting the layers deletes it.
        delete g_Root->g_LayerManager;
        delete g_Root->g_Engine3D;
        delete g_Root->g_MainINI;
        delete g_Root->g_Console;
        delete g_Root;
        g_Root = nullptr;
        InputFixture::TearDown();
    }

    // Deletes what the test made on top of the Root (key map, mouse control) while the Root still exists.
    virtual void ReleaseManagers() {}

    Engine3D::DeviceSettings& Device() { return g_Root->g_Engine3D->deviceSettings; }
};

}  // namespace testsupport
