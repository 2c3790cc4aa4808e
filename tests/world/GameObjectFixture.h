#pragma once
// Root with a layer manager, the counter of unique ids back at 1 and the log captured: what the game object
// and pointer tests need. Objects the tests make go with the layers at the end.
#include <gtest/gtest.h>

#include "core/Root.h"
#include "core/UniqID.h"
#include "render/LayerManager.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class GameObjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root.Set(&Root::g_LayerManager, &layers);
        UniqID::SetNextValueForTests(1);
    }

    void TearDown() override {
        delete g_PendingPointerTable;
        g_PendingPointerTable = nullptr;
        layers.DeleteAllLayers();
        root.End();
    }

    // A game object with a fresh id and the name.
    GameObject* Make(const char* name = nullptr) {
        auto* object = new GameObject();
        object->GenerateUniqID();
        if (name) object->SetName(name);
        return object;
    }

    bool InLayer(const GameObject* object, int32_t id) const {
        const Layer* layer = layers.GetLayer(id);
        return layer && object->IsInLayer(layer);
    }

    void StartPendingTable() { g_PendingPointerTable = new PendingPointerTable(LAYER_GAMEOBJECT_SEARCH); }

    testsupport::LogCapture log;
    LayerManager layers;
    testsupport::TestRoot root;
};
