#pragma once
// The engine fixture started on the null device, with a texture manager, the 800 x 600 screen scale, symbol
// sheets and a scene whose camera looks along +Z: for screen symbols, sprites and labels.
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "render/Camera.h"
#include "render/PlaneSymbol.h"
#include "render/SceneRoot.h"
#include "render/TextureManager.h"
#include "render/TuvSet.h"
#include "support/TestRoot.h"

class ScreenSymbolFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        textures = std::make_unique<TextureManager>();
        root.Set(&Root::g_TextureManager, textures.get());
        UpdateScreenScale(800, 600);
    }
    void TearDown() override {
        scene.reset();
        textures.reset();
        root->g_TextureManager = nullptr;
        EngineFixture::TearDown();
    }

    // A 256 x 128 symbol texture with rectangles of 16 x 16 pixels along its top row.
    TuvSet* Sheet(int32_t rects) {
        TuvSet* set = textures->GetBlankSymbolTexture(256, 128);
        set->GetRects().Resize(rects);
        for (int32_t i = 0; i < rects; ++i)
            set->GetRects()[i] = TuvRect::FromEdges(i / 16.0f, 0.0f, (i + 1) / 16.0f, 0.125f);
        return set;
    }
    size_t Draws() { return Matching("DrawIndexedPrimitive").size(); }
    // A scene whose camera stands at (0, 0, -10) looking along +Z.
    Camera& SceneCamera() {
        scene = std::make_unique<SceneRoot>();
        Camera* camera = scene->GetActiveCamera();
        camera->SetPosition({0.0f, 0.0f, -10.0f});
        camera->SetRotation(Quaternion::Identity);
        camera->Render(1.0f);  // its view matrix, as the camera layer loads it before the symbols draw
        return *camera;
    }

    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<SceneRoot> scene;
};
