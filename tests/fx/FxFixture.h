#pragma once
// The scene fixture with the engine on the null device, a scene root and its camera, the engine generator
// seeded, helpers that write effect files under "data/pfx/" and run the game's update and render passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../render/SceneFixture.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "fx/EffectCache.h"
#include "render/Camera.h"
#include "render/LayerManager.h"
#include "render/RenderDevice.h"
#include "render/SceneRoot.h"
#include "tools/mesh/MeshDescription.h"

class FxFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        scene = std::make_unique<SceneRoot>();
        camera = scene->GetActiveCamera();
        // The passes give the effects the step they are called with.
        layers.GetLayer(LAYER_PARTICLES)->m_gameTimeFlag = 0;
        Random::SeedEffects(1);
        EffectCache::ClearAll();
    }
    void TearDown() override {
        scene.reset();
        EffectCache::ClearAll();
        SceneFixture::TearDown();
    }

    // "data/pfx/<folder>/<name>".
    void WritePfx(const std::string& folder, const std::string& name, const std::string& text) {
        WriteFile("data/pfx/" + folder + "/" + name, text);
    }
    // "data/object/<name>.imd" from the data tools' text form.
    void WriteMeshText(const std::string& name, const std::string& text) {
        imd::Mesh mesh;
        std::string error;
        ASSERT_TRUE(imd::ParseMeshText(text, mesh, error)) << error;
        WriteMesh(name, mesh);
    }
    // One game update: the three passes with the step (the tagged objects go after the third).
    void Update(float timeStep) {
        layers.UpdatePass1(timeStep);
        layers.UpdatePass2(timeStep);
        layers.UpdatePass3(timeStep);
    }
    // The render pass at the frame fraction, inside a scene of the device.
    void Draw(float frameFraction = 1.0f) {
        RenderDevice* device = engine->GetRenderDevice();
        device->BeginScene();
        layers.RenderPass(frameFraction);
        device->EndScene();
    }
    // Puts the camera at the position looking along +z.
    void PlaceCamera(const Vec3& position) {
        camera->SetPosition(position);
        camera->SetRotation(Quaternion::Identity);
    }

    std::unique_ptr<SceneRoot> scene;
    Camera* camera = nullptr;
};
