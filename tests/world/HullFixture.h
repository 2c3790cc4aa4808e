#pragma once
// The mesh fixture with a few ball-shaped meshes and explosion scripts on disk, the engine generator seeded,
// recording world hooks installed, and helpers that make hulls and run frames the way the game does (the
// three layer passes, then the collision pass).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Random.h"
#include "fx/EffectCache.h"
#include "render/LayerManager.h"
#include "render/MeshFixture.h"
#include "world/ClassTable.h"
#include "world/CollisionManager.h"
#include "world/KinematicCarcass.h"
#include "world/SpaceCarcass.h"
#include "world/WorldHooks.h"

// World hooks that record what the hulls ask for.
class RecordingHooks : public WorldHooks {
public:
    String Localize(const char* key) override { return String(key + 1); }
    void PlayPilotReplica(GameObject& pilot, int32_t speechEvent) override { speech.push_back(speechEvent); }
    InternedString GetAttackerGroup(GameObject* causer) override {
        return causer ? attacker : InternedString();
    }
    int32_t GetRelation(const InternedString&, const InternedString&) override { return relation; }
    int32_t ReactToAttack(BaseCarcass&, const Command& command) override {
        reactions.push_back(command.GetKind());
        return 1;
    }

    std::vector<int32_t> speech;
    std::vector<uint32_t> reactions;
    InternedString attacker;
    int32_t relation = 1;
};

class HullFixture : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        CreateGameLayers();
        ClassTable::RegisterWorldClasses();
        WorldHooks::Install(&hooks);
        BaseCarcass::ResetUpdateSlotsForTests();
        Random::Seed(7);
        WriteMesh("ball", Ball(1.0f));
        WriteMesh("chip00", Ball(0.2f));
        WriteMesh("chip01", Ball(0.3f));
        WriteMesh("wreck", Wreck());
        EffectCache::ResetRequests();
        EffectCache::ClearAll();  // each test writes its own effect files
    }

    void TearDown() override {
        WorldHooks::Install(nullptr);
        // The objects go before the scene their meshes hang in.
        ResetLayers();
        MeshFixture::TearDown();
    }

    // The object layers as the game makes them: only LAYER_GAMEOBJECT updates its members (here on the step
    // the passes are given).
    void CreateGameLayers() {
        layers.CreateLayer(LAYER_GAMEOBJECT, nullptr, nullptr, 0, 1, 0);
        for (int32_t id : {LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
            layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
    }
    // Every object goes; the layers start again empty.
    void ResetLayers() {
        for (int32_t id : {LAYER_GAMEOBJECT, LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
            if (Layer* layer = layers.GetLayer(id)) layer->DeleteAllObjects();
    }

    // A sphere of the radius at the origin, with one part sphere the same.
    static imd::Mesh Ball(float radius) {
        imd::Mesh mesh = EmptyMesh();
        mesh.bound = {0.0f, 0.0f, 0.0f, radius};
        mesh.spheres.push_back(mesh.bound);
        return mesh;
    }
    // A wreck that breaks into two balls.
    static imd::Mesh Wreck() {
        imd::Mesh mesh = Ball(1.0f);
        mesh.refPoints.push_back(Point("MODULE:chip00", {2.0f, 0.0f, 0.0f}));
        mesh.refPoints.push_back(Point("MODULE:chip01", {-2.0f, 0.0f, 0.0f}));
        return mesh;
    }

    // "data/pfx/explosionscript/<name>" with the keys of section "ExplosionScript".
    void WriteScript(const std::string& name, const std::string& keys) {
        WriteFile("data/pfx/explosionscript/" + name, "[ExplosionScript]\n" + keys);
    }

    // A space object made as the game makes hulls: named, described and set up with its mesh.
    SpaceCarcass* MakeHull(const char* name = "hull", const char* mesh = "ball", float hitPoints = 100.0f,
                           float mass = 10.0f, const char* script = "") {
        auto* hull = new SpaceCarcass();
        hull->SetName(name);
        hull->SetMeshName(mesh);
        hull->SetHitPoints(hitPoints);
        hull->SetMass(mass);
        hull->m_explosionScript.Set(String(script));
        EXPECT_EQ(1, hull->InitInstance());
        return hull;
    }

    // The same velocity for every point: the body moves without turning.
    static void Push(BaseCarcass& hull, const Vec3& velocity) {
        for (int point = 0; point < KinematicCarcass::kPointCount; ++point)
            hull.GetBody().AddImpulseToPoint(
                point, Vec3d::FromFloat(velocity) * hull.GetBody().GetPoint(point).mass);
    }

    // One game update: the layer passes with the step, then the collision pass.
    void Frame(float dt = 1.0f / 30.0f) {
        layers.UpdatePass1(dt);
        layers.UpdatePass2(dt);
        layers.UpdatePass3(dt);
        collisions.Update();
    }

    // The live space objects of that name.
    int32_t CountHulls(const char* name) {
        int32_t count = 0;
        Layer* hulls = layers.GetLayer(LAYER_GAMECARCAS);
        if (!hulls) return 0;
        LayerIterator walk(hulls);
        while (LayerObject* member = walk.Next()) {
            auto* hull = static_cast<BaseCarcass*>(member);
            if (!hull->IsDeleted() && hull->GetName() == InternedString(name)) ++count;
        }
        return count;
    }

    RecordingHooks hooks;
    CollisionManager collisions;
};
