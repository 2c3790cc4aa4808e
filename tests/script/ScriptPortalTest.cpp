// The Portal and TradeStation classes from Lua against real hulls: where portals and stations stand and
// face, a portal's entry point, its enabled record, moving it, its hit points and mesh effects, the docking
// points of a trade station, the group names both show, and what a missing or wrong object does.
#include <string>
#include <vector>

#include "ScriptWorldFixture.h"
#include "core/Cp1251Literal.h"
#include "render/MeshObject.h"
#include "world/BigCarcass.h"
#include "world/ClassTable.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

class ScriptPortalTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        locations = &root.Make(&Root::g_LocationManager);
        portals = &root.Make(&Root::g_PortalManager);
        locations->currentSystemName = "alpha";
    }
    // The script effects under the hull's mesh.
    std::vector<std::string> Effects(BaseCarcass& hull) {
        std::vector<SceneNode*> nodes;
        hull.GetMesh()->CollectByNamePrefix(EffectNodeNames::kScript, nodes);
        std::vector<std::string> names;
        for (SceneNode* node : nodes) names.emplace_back(node->GetName().Text());
        return names;
    }
    BaseCarcass* Hull(const char* name) { return RTTI_cast<BaseCarcass>(FindGameObjectByUID(IdOf(name))); }

    LocationManager* locations = nullptr;
    PortalManager* portals = nullptr;
};

TEST_F(ScriptPortalTest, PortalsStandAndFaceWhereTheScriptsPutThem) {
    ASSERT_EQ(0, Run("far = CreatePortal('gate', 0, {x = 10, y = 20, z = 30}, {x = 2, y = 0, z = 0}) "
                     "plain = CreatePortal('gate', 0)"));
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"far:GetPosition().x", 10.0},
        {"far:GetPosition().z", 30.0},
        {"far:GetOrientation().x", 1.0},
        {"plain:GetPosition().x", 0.0},
        {"plain:GetOrientation().z", 1.0},
        // The entry point: the portal itself at distance 0, in front of it or behind it along its facing.
        {"far:GetEntryPoint(0).x", 10.0},
        {"far:GetEntryPoint(5).x", 15.0},
        {"far:GetEntryPoint(-5).x", 5.0},
        {"far:GetEntryPoint(-5).y", 20.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, Number(c.expression), 1e-4) << c.expression;

    // SetPosition takes exactly a position.
    ASSERT_EQ(0, Run("plain:SetPosition({x = 1, y = 2, z = 3}, 4)"));
    EXPECT_NEAR(0.0, Number("plain:GetPosition().x"), 1e-4);
    ASSERT_EQ(0, Run("plain:SetPosition({x = 1, y = 2, z = 3})"));
    EXPECT_NEAR(3.0, Number("plain:GetPosition().z"), 1e-4);

    // Hit points, the group name it shows, a big ship it is not, and an explosion.
    ASSERT_EQ(0, Run("far:SetHP(7) far:AddToGroup('Gates') far:SetGodMode(1)"));
    BaseCarcass* gate = Hull("far");
    ASSERT_NE(nullptr, gate);
    EXPECT_FLOAT_EQ(7.0f, gate->GetCurrentHitPoints());
    EXPECT_EQ(1, gate->IsInvulnerable());
    EXPECT_EQ("Gates", Text("far:GetGroupName()"));
    EXPECT_EQ(1, Run("return far:ImBigShip() == nil and far:IsAlive() == 1"));
    ASSERT_EQ(0, Run("plain:Blow()"));
}

TEST_F(ScriptPortalTest, APortalIsEnabledByItsRecordAndStationsDockAtTheirPoints) {
    ASSERT_EQ(0,
              Run("gate = CreateManagedPortal('gate', 'Beta', {x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}) "
                  "depot = CreateTradeStation('depot', {x = 100, y = 0, z = 0})"));
    EXPECT_EQ(1, Number("gate:IsEnabled()"));
    ASSERT_EQ(0, Run("EnablePortals('alpha', 'beta', 0)"));
    EXPECT_EQ(0, Number("gate:IsEnabled()")) << "the record, not the hull, says";
    // A trade station is no portal: IsEnabled gives nothing for it.
    SetObject("fake", kScriptClassPortal, Hull("depot"));
    EXPECT_EQ(1, Run("return fake:IsEnabled() == nil"));

    // Without docking points in its mesh a station docks at its own position.
    EXPECT_NEAR(100.0, Number("depot:GetDockingPosition().x"), 1e-4);
    EXPECT_NEAR(100.0, Number("depot:GetPreDockingPosition().x"), 1e-4);
    EXPECT_NEAR(100.0, Number("depot:GetPosition().x"), 1e-4);
    // A station is no big ship (it has no hangar).
    EXPECT_EQ(1, Run("return depot:ImBigShip() == nil and depot:IsAlive() == 1"));
    ASSERT_EQ(0, Run("depot:AddToGroup('Traders')"));
    EXPECT_EQ("Traders", Text("depot:GetGroupName()"));
    // A portal has no docking points.
    SetObject("wrong", kScriptClassTradeStation, Hull("gate"));
    EXPECT_EQ(1, Run("return wrong:GetDockingPosition() == nil and wrong:GetPreDockingPosition() == nil"));
    ASSERT_EQ(0, Run("depot:Blow()"));
}

TEST_F(ScriptPortalTest, MeshEffectsComeAndGoByName) {
    ASSERT_EQ(0, Run("gate = CreatePortal('gate', 0)"));
    BaseCarcass* gate = Hull("gate");
    ASSERT_NE(nullptr, gate);
    ASSERT_EQ(0, Run("gate:AddMeshFX('BOUNDELLIPSEFX', 'fire_left') "
                     "gate:AddMeshFX('BOUNDELLIPSEFX', 'engine_fire', {x = 0, y = 1, z = 0}) "
                     "gate:AddMeshFX('BOUNDELLIPSEFX', 'shield') gate:AddMeshFX('BOUNDELLIPSEFX')"));
    EXPECT_EQ(3u, Effects(*gate).size());
    EXPECT_TRUE(Logged("ScriptDispatcherServices::Carcass_AddMeshFX: invalid params"));
    ASSERT_EQ(0, Run("gate:RemoveMeshFX('fire', 2)"));
    EXPECT_EQ(3u, Effects(*gate).size());
    ASSERT_EQ(0, Run("gate:RemoveMeshFX('fire')"));
    const std::vector<std::string> left = Effects(*gate);
    ASSERT_EQ(1u, left.size());
    EXPECT_NE(std::string::npos, left[0].find("shield"));
    // The Carcass class shares them.
    SetObject("hull", kScriptClassCarcass, gate);
    ASSERT_EQ(0, Run("hull:RemoveMeshFX('shield')"));
    EXPECT_TRUE(Effects(*gate).empty());
}

TEST_F(ScriptPortalTest, AMissingObjectDoesNothingOrSaysSo) {
    SetObject("gone", kScriptClassPortal, nullptr);
    SetObject("none", kScriptClassTradeStation, nullptr);
    const struct {
        const char* call;
        std::string message;  // empty: nothing logged of its own
    } cases[] = {
        {"return gone:GetPosition() == nil and gone:GetOrientation() == nil and gone:GetEntryPoint(3) == nil",
         ""},
        {"gone:PlayFX('glow') gone:Blow() gone:SetHP(3) gone:SetPosition({x = 1, y = 1, z = 1}) return 1",
         ""},
        {"return gone:IsAlive() == nil and gone:IsEnabled() == nil", ""},
        {"return gone:RemoveMeshFX('fire') == nil",
         "ScriptDispatcherServices::Carcass_RemoveMeshFX: no carcass found."},
        {"return gone:AddToGroup() == nil", "ScriptServiceMap::Portal_SetGroupName - " +
                                                std::string(Cp1251Literal("не указано имя группы.").Text())},
        {"return gone:AddToGroup('x') == nil",
         "ScriptServiceMap::Portal_SetGroupName: " + std::string(Cp1251Literal("каркас не найден!").Text())},
        {"return gone:GetGroupName() == nil",
         "ScriptServiceMap::Portal_GetGroupName: " + std::string(Cp1251Literal("каркас не найден!").Text())},
        {"return none:AddToGroup() == nil", "ScriptServiceMap::TradeStation_SetGroupName - "},
        {"return none:AddToGroup('x') == nil", "ScriptServiceMap::TradeStation_SetGroupName: "},
        {"return none:GetGroupName() == nil", "ScriptServiceMap::TradeStation_GetGroupName: "},
        {"return none:GetDockingPosition() == nil and none:IsAlive() == nil", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(1, Run(c.call)) << c.call;
        if (!c.message.empty()) {
            EXPECT_TRUE(Logged(c.message)) << c.call;
        }
    }
}

}  // namespace
