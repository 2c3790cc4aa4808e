#pragma once
// Teams, flights and pilots among hulls with meshes: the mesh fixture with the object layers, the team
// manager, the collision manager, the crew's answers to the world's questions and test values of the AI
// parameters. Game objects the tests make go with the layers at the end.
#include <gtest/gtest.h>

#include "CrewFixture.h"
#include "crew/CrewClasses.h"
#include "render/MeshFixture.h"

class CrewSceneFixture : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        UniqID::SetNextValueForTests(1);
        ShipFlight::InitCachedNames();
        for (int32_t id : {LAYER_GAMEOBJECT, LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
            layers.CreateLayer(id, nullptr, nullptr, 0, 0, 0);
        parameters = &MakeCrewAIParameters(root);
        teams = &root.Make(&Root::g_TeamManager);
        teams->Init();
        root.Set(&Root::g_CollisionManager, &collisions);
        InstallCrewAnswers();
        CrewHooks::Install(&crewHooks);
        ClassTable::RegisterCrewClasses();
        RecordingPilotAI::Register();
    }

    void TearDown() override {
        for (int32_t id : {LAYER_GAMETEAMS, LAYER_SHIPGROUPS, LAYER_SHIPFLIGHTS, LAYER_GAMEOBJECT,
                           LAYER_GAMEOBJECT_SEARCH, LAYER_GAMETRASH, LAYER_GAMECARCAS})
            if (Layer* layer = layers.GetLayer(id)) layer->DeleteAllObjects();
        root->g_CollisionManager = nullptr;
        RemoveCrewAnswers();
        CrewHooks::Install(nullptr);
        MeshFixture::TearDown();
        ShipFlight::ReleaseCachedNames();
        delete g_PendingPointerTable;
        g_PendingPointerTable = nullptr;
    }

    // A ball-shaped mesh of the radius, with one part sphere the same.
    void WriteBall(const char* name, float radius) {
        imd::Mesh ball = EmptyMesh();
        ball.bound = {0.0f, 0.0f, 0.0f, radius};
        ball.spheres.push_back(ball.bound);
        WriteMesh(name, ball);
    }

    // A corvette of the mesh with the signature and systems slots at the position, flown by a new pilot that
    // joins the group's flight of the name (no flight without a group).
    static ShipCarcass* MakePilotedShip(ShipGroup* group, const char* flight, const Vec3& at, float epr,
                                        int32_t systems = 0, const char* mesh = "ball") {
        auto* ship = new Corvette();
        ship->SetName("ship");
        ship->SetMeshName(mesh);
        ship->SetHitPoints(100.0f);
        ship->SetMass(10.0f);
        ship->SetEPR(epr);
        ship->m_holderProperties.systems.Set(systems);
        EXPECT_EQ(1, ship->InitInstance());
        ship->SetPosition(at, 1);
        auto* pilot = new GamePilot();
        pilot->GenerateUniqID();
        pilot->SetName("pilot");
        ship->SetPilot(pilot);
        if (group) group->CreateFlight(flight)->AddPilot(pilot);
        return ship;
    }

    TeamManager* teams = nullptr;
    AIParameters* parameters = nullptr;
    CollisionManager collisions;
    TestCrewHooks crewHooks;
};
