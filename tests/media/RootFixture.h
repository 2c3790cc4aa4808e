#pragma once
// The input fixture inside a Root that holds it, with the managers the key map and the mouse control reach:
// the console, the main settings, the engine's device settings (an 800 x 600 window), the layers and the
// texture manager. The slots are emptied again before the Root goes.
#include <memory>

#include "InputFixture.h"
#include "core/Console.h"
#include "core/MainINI.h"
#include "core/Root.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/TextureManager.h"
#include "support/TestRoot.h"

namespace testsupport {

class RootFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        root = std::make_unique<TestRoot>();
        root->Set(&Root::g_Input, &input);
        root->Make(&Root::g_Console);
        root->Make(&Root::g_MainINI);
        Engine3D& engine = root->Make(&Root::g_Engine3D);
        engine.deviceSettings.backBufferWidth = 800;
        engine.deviceSettings.backBufferHeight = 600;
        // The texture manager is a layer: the layers delete it, and its slot is emptied after them.
        root->Set(&Root::g_TextureManager, nullptr);
        root->Make(&Root::g_LayerManager);
        root->Get().g_TextureManager = new TextureManager();
    }

    void TearDown() override {
        ReleaseManagers();
        root.reset();
        InputFixture::TearDown();
    }

    // Deletes what the test made on top of the Root (key map, mouse control) while the Root still exists.
    virtual void ReleaseManagers() {}

    Engine3D::DeviceSettings& Device() { return Root::GetEngine3D()->deviceSettings; }

    std::unique_ptr<TestRoot> root;
};

}  // namespace testsupport
