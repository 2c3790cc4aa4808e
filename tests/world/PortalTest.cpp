// Portals: the entry point that the script function named by the mesh's PORTALIN point gives, asked once and
// carried by the mesh's world transform, and the saved forms with the destination.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HullFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "render/MeshObject.h"
#include "support/LogCapture.h"
#include "world/Portal.h"
#include "world/ScriptParam.h"

namespace {

// Script functions that give vectors: each call is recorded by name.
class VectorScripts : public ScriptParam::Backend {
public:
    // The backend is one global pointer. Installing it here and clearing it in the destructor ties
    // it to the fixture's life, so no later script call reaches a dead object.
    VectorScripts() { ScriptParam::SetBackend(this); }
    ~VectorScripts() override { ScriptParam::SetBackend(nullptr); }

    int32_t HasFunction(const char* name) override { return answers.count(name) ? 1 : 0; }
    int32_t Call(const char* name, const ScriptParam::ValueList&, ScriptParam::ValueList& results,
                 std::string&) override {
        // An unknown name returns before it is recorded, so calls lists just the answered ones. A
        // known name fills each requested result with the same stored value.
        if (!answers.count(name)) return kNoFunction;
        calls.push_back(name);
        for (ScriptParam::Value& result : results) result = answers.at(name);
        return 1;
    }

    void AnswerVector(const char* name, const Vec3& vector) {
        ScriptParam::Value value;
        value.kind = ScriptParam::Value::kVector;
        value.vector = vector;
        answers[name] = value;
    }

    std::map<std::string, ScriptParam::Value> answers;
    std::vector<std::string> calls;
};

class PortalTest : public HullFixture {
protected:
    void SetUp() override {
        HullFixture::SetUp();
        imd::Mesh gate = Ball(2.0f);
        // The text after the colon names the script function. The tests answer it as GATE_ENTRY,
        // so the name has to be upper-cased before the lookup.
        gate.refPoints.push_back(Point("PORTALIN:Gate_Entry"));
        WriteMesh("gate", gate);
    }

    Portal* MakePortal(const char* mesh = "gate") {
        auto* portal = new Portal();
        portal->SetName("portal");
        portal->SetMeshName(mesh);
        portal->SetHitPoints(100.0f);
        portal->SetMass(0.0f);
        EXPECT_EQ(1, portal->InitInstance());
        return portal;
    }

    static void ExpectNear(const Vec3& expected, const Vec3& actual) {
        EXPECT_NEAR(expected.x, actual.x, 1e-4f);
        EXPECT_NEAR(expected.y, actual.y, 1e-4f);
        EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    }

    testsupport::LogCapture log;
    VectorScripts scripts;
};

TEST_F(PortalTest, TheEntryPointIsAskedOnceAndFollowsThePortal) {
    scripts.AnswerVector("GATE_ENTRY", {0.0f, 1.0f, 10.0f});
    Portal* portal = MakePortal();
    portal->SetPosition({100.0f, 0.0f, 0.0f}, 1);
    // A quarter turn about the vertical axis takes +z to +x.
    portal->SetOrientation(Quaternion::FromAxisAngle(Vec3::AxisY, 1.57079637f), 1);
    Frame();
    // The second frame would show up as a second entry in scripts.calls if the portal asked again.
    Frame();
    ASSERT_EQ(std::vector<std::string>{"GATE_ENTRY"}, scripts.calls);
    EXPECT_EQ(1, portal->IsRefpointFound());
    ExpectNear({0.0f, 1.0f, 10.0f}, portal->GetLocalEntryPoint());
    // The turn takes the local point (0, 1, 10) to (10, 1, 0), and the position adds 100 on x.
    ExpectNear({110.0f, 1.0f, 0.0f}, portal->GetEntryPoint());
    // The scale applies before the turn and the move: (0, 2, 20) becomes (20, 2, 0), then (120, 2,
    // 0). The world point is worked out anew from the kept local one, so no further script call is
    // needed.
    portal->GetMesh()->SetScale({2.0f, 2.0f, 2.0f});
    ExpectNear({120.0f, 2.0f, 0.0f}, portal->GetEntryPoint());
    EXPECT_EQ(1u, scripts.calls.size());
}

TEST_F(PortalTest, WithoutThePointOrTheFunctionTheEntryIsThePortal) {
    Portal* plain = MakePortal("ball");
    plain->SetPosition({5.0f, 6.0f, 7.0f}, 1);
    Frame();
    // The ball mesh has no PORTALIN point, so loading gives 0 and the entry stays unloaded; the
    // entry point then falls back to the portal's position.
    EXPECT_EQ(0, plain->LoadEntryPoint());
    EXPECT_EQ(0, plain->IsEntryLoaded());
    ExpectNear({5.0f, 6.0f, 7.0f}, plain->GetEntryPoint());

    // A missing function is reported by the script layer; the portal keeps the zero point and asks no more.
    Portal* unanswered = MakePortal();
    unanswered->SetPosition({1.0f, 2.0f, 3.0f}, 1);
    Frame();
    EXPECT_EQ(1, unanswered->IsEntryLoaded());
    ExpectNear({1.0f, 2.0f, 3.0f}, unanswered->GetEntryPoint());
    EXPECT_NE(std::string::npos, log.Text().find("GATE_ENTRY not exist in scriptspace"));
    EXPECT_TRUE(scripts.calls.empty());

    // A function that gives no vector is reported too.
    ScriptParam::Value number;
    // Here the function exists and is called, but its answer has the wrong kind. The entry still
    // counts as loaded, so a bad script is not asked again.
    number.kind = ScriptParam::Value::kNumber;
    scripts.answers["GATE_ENTRY"] = number;
    Portal* wrong = MakePortal();
    Frame();
    EXPECT_EQ(1, wrong->IsEntryLoaded());
    EXPECT_NE(std::string::npos, log.Text().find("ScriptParam:GetVector3(1 arg) isn't a Vector3"));
}

TEST_F(PortalTest, SavedFormsCarryTheDestinationAndNotTheEntryPoint) {
    scripts.AnswerVector("GATE_ENTRY", {0.0f, 0.0f, 4.0f});
    Portal* portal = MakePortal();
    portal->SetDestination("beta");
    Frame();
    MemoryStream stream;
    ASSERT_EQ(1, Serializable::SaveObject(stream, portal));
    auto* loaded = static_cast<Portal*>(Serializable::LoadObject(stream));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(Portal::kClassID, *loaded->GetClassID());
    EXPECT_STREQ("beta", loaded->GetDestination().Text());
    EXPECT_EQ(0, loaded->IsEntryLoaded());
    // The entry point is not in the stream, so this first request asks the script again, without
    // waiting for a frame. That is the second recorded call. Taking the position away leaves the
    // local point, as the portal is not turned.
    ExpectNear({0.0f, 0.0f, 4.0f}, loaded->GetEntryPoint() - loaded->GetPosition());
    EXPECT_EQ(2u, scripts.calls.size());

    MemoryStream shortForm;
    ASSERT_EQ(1, portal->MinimalSaveState(shortForm));
    auto* stored = new Portal();
    ASSERT_EQ(1, stored->MinimalLoadState(shortForm));
    EXPECT_STREQ("beta", stored->GetDestination().Text());
    stored->DeleteThis();
}

}  // namespace
