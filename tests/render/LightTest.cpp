/*
 * Checks how a light rates its effect on a mesh, when it writes its record to the device, and how
 * it takes and gives up a device slot. Each test builds lights from a LightRecord while a scene
 * exists, because constructing one updates the enabled count and changed mark in that scene's
 * LightManager. Device traffic is read back from the recorded commands, which tests clear just
 * before the call they examine. The engine has to start before the scene is made, and the scene
 * has to go before the engine is torn down.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "core/MathExpect.h"
#include "render/Camera.h"
#include "render/LayerManager.h"
#include "render/Light.h"
#include "render/SceneRoot.h"

namespace {

// A mesh as the lights see it: node kind 1 with a bound radius, in view when its visible mark is set.
class MeshNode : public SceneNode, public LayerObject {
public:
    // The position and the visible mark are set here because StrengthAt rejects a mesh that is not
    // marked visible. A test that needs an unseen mesh clears the mark afterwards.
    MeshNode(float radius, const Vec3& position) : LayerObject(LAYER_ALLMESHOBJECTS) {
        SetKind(kKindMesh);
        SetBoundSphere(radius, Vec3::Zero);
        SetPosition(position);
        SetVisibleMark(1);
    }
};

// Starts from the defaults and replaces just the type and range, so the light points along +z and
// keeps the wide default cone unless a test narrows it.
LightRecord Record(int32_t type, float range) {
    LightRecord record;
    SetLightDefaults(record);
    record.type = type;
    record.range = range;
    return record;
}

class LightTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(0, InitEngine());
        scene = std::make_unique<SceneRoot>();
    }
    void TearDown() override {
        // Released before the base TearDown, so the scene is destroyed while the engine is still
        // running.
        scene.reset();
        EngineFixture::TearDown();
    }
    LightManager& Slots() { return scene->GetLightManager(); }

    std::unique_ptr<SceneRoot> scene;
};

TEST_F(LightTest, DefaultsAndConstruction) {
    LightRecord record;
    SetLightDefaults(record);
    EXPECT_EQ(Light::kDirectional, record.type);
    EXPECT_FLOAT_EQ(1.0f, record.direction.z);
    EXPECT_FLOAT_EQ(1.0f, record.diffuse.a);
    EXPECT_FLOAT_EQ(0.0f, record.specular.r);
    EXPECT_FLOAT_EQ(1.0f, record.ambient.a);
    EXPECT_FLOAT_EQ(1000000.0f, record.range);
    EXPECT_FLOAT_EQ(1.5707964f, record.outerCone);
    EXPECT_FLOAT_EQ(1.0f, record.attenuation1);

    // Cleared first, so that the 1 expected below has to come from constructing the light.
    Slots().m_changed = 0;
    Light light(record);
    EXPECT_EQ(SceneNode::kKindLight, light.GetKind());
    EXPECT_FLOAT_EQ(5.0f, light.GetLocalBound().bound.radius);
    EXPECT_EQ(1, light.m_enabled);
    EXPECT_EQ(1, light.m_changed);
    EXPECT_EQ(-1, light.m_deviceSlot);
    EXPECT_EQ(1, Slots().m_enabledCount);
    EXPECT_EQ(1, Slots().m_changed);
    EXPECT_EQ(8u, Slots().m_slots.size());
}

TEST_F(LightTest, StrengthByTypeDistanceAndCone) {
    MeshNode mesh(10.0f, {0.0f, 0.0f, 55.0f});
    // One row gives a light type and range, the mesh position, and the strength expected there; -1
    // means the light does not reach the mesh.
    struct Case {
        int32_t type;
        float range;
        Vec3 meshAt;
        float strength;
    };
    // The reach is the range plus the mesh's bound radius, 100 + 10 = 110. A mesh at exactly 110
    // already counts as out of reach, and the unknown type 7 gives -1 even at a distance where a
    // point light would give 0.5.
    const Case cases[] = {
        {Light::kPoint, 100.0f, {0.0f, 0.0f, 55.0f}, 0.5f},  // (110 - 55) / 110
        {Light::kPoint, 100.0f, {0.0f, 0.0f, 110.0f}, -1.0f},
        {Light::kPoint, 100.0f, {0.0f, 0.0f, 120.0f}, -1.0f},
        {Light::kDirectional, 1.0f, {0.0f, 0.0f, 5000.0f}, 1.0f},
        {Light::kSpot, 100.0f, {0.0f, 0.0f, 55.0f}, 0.5f},    // on the axis: the full cone factor
        {Light::kSpot, 100.0f, {0.0f, 0.0f, -55.0f}, -1.0f},  // behind: the cone closes
        {Light::kSpot, 100.0f, {0.0f, 0.0f, 111.0f}, -1.0f},  // farther along the axis than the reach
        {7, 100.0f, {0.0f, 0.0f, 55.0f}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.meshAt.z);
        Light light(Record(c.type, c.range));
        light.GetWorldPosition();
        mesh.SetPosition(c.meshAt);
        EXPECT_NEAR(c.strength, light.StrengthAt(mesh), 1e-5f);
    }

    // A spot with a narrow cone misses a mesh off its axis.
    LightRecord narrow = Record(Light::kSpot, 100.0f);
    narrow.outerCone = 0.1f;
    Light spot(narrow);
    mesh.SetPosition({30.0f, 0.0f, 50.0f});
    EXPECT_FLOAT_EQ(-1.0f, spot.StrengthAt(mesh));
    mesh.SetPosition({10.0f, 0.0f, 50.0f});
    // The cone's half-width at depth 50, widened by the mesh radius: 10 + 0.0998 * 50 = 14.99. The
    // mesh 30 off the axis falls outside it, while the one 10 off falls inside.
    const float allowed = 10.0f + std::sin(0.1f) * 50.0f;
    const float reach = 110.0f, distance = std::sqrt(2600.0f);
    // The distance factor is (110 - 50.99) / 110 = 0.536 and the cone factor (14.99 - 10) / 14.99
    // = 0.333, so the strength comes to about 0.179.
    EXPECT_NEAR(((reach - distance) / reach) * ((allowed - 10.0f) / allowed), spot.StrengthAt(mesh), 1e-5f);

    // Out of view, or not a mesh: the light does not reach it.
    Light sun(Record(Light::kDirectional, 1.0f));
    mesh.SetVisibleMark(0);
    EXPECT_FLOAT_EQ(-1.0f, sun.StrengthAt(mesh));
    SceneNode plain;
    EXPECT_FLOAT_EQ(-1.0f, sun.StrengthAt(plain));
}

TEST_F(LightTest, InfluenceWeighsTheDirection) {
    MeshNode mesh(10.0f, {0.0f, 0.0f, 55.0f});
    Light light(Record(Light::kPoint, 100.0f));
    // The strength here is 0.5. It counts in full along the direction from light to mesh, by half
    // at a right angle and not at all the opposite way, which matches a weight of (1 + cosine) /
    // 2.
    EXPECT_NEAR(0.5f, light.Influence(mesh, Vec3::AxisZ), 1e-6f);
    EXPECT_NEAR(0.25f, light.Influence(mesh, Vec3::AxisX), 1e-6f);
    EXPECT_NEAR(0.0f, light.Influence(mesh, -Vec3::AxisZ), 1e-6f);
    mesh.SetPosition({0.0f, 0.0f, 500.0f});
    // Beyond the reach the influence is 0, not the -1 that StrengthAt gives, so it can be summed
    // without a check.
    EXPECT_FLOAT_EQ(0.0f, light.Influence(mesh, Vec3::AxisZ));
}

TEST_F(LightTest, CameraWeight) {
    Light light(Record(Light::kPoint, 100.0f));
    scene->GetActiveCamera()->SetPosition(Vec3::Zero);
    EXPECT_FLOAT_EQ(3.0f, light.CameraWeight());
    scene->GetActiveCamera()->SetPosition({0.0f, 10.0f, 0.0f});
    // Ten units away the weight falls from 3 to 2 * 5 / 100 = 0.1; the 5 equals the light's own
    // bound radius.
    EXPECT_FLOAT_EQ(2.0f * 5.0f / 100.0f, light.CameraWeight());
}

TEST_F(LightTest, TheRecordFollowsTheNodeAndIsWrittenOnlyWhenChanged) {
    Light light(Record(Light::kSpot, 100.0f));
    // The slot is assigned by hand on both sides: the light holds its index and the manager's
    // table points back at the light. The two have to agree.
    light.m_deviceSlot = 2;
    Slots().m_slots[2] = &light;
    Commands().Clear();
    light.Apply();
    EXPECT_EQ(1u, Matching("SetLight 2").size());
    EXPECT_EQ((std::vector<std::string>{"LightEnable 2 1"}), Matching("LightEnable"));
    EXPECT_EQ(0, light.m_changed);
    Commands().Clear();
    // The first Apply cleared m_changed, so a second one without a change sends no command at all.
    light.Apply();
    EXPECT_EQ(0u, Commands().Size());

    SceneNode ship;
    light.AttachTo(&ship, Transform::InheritFull);
    ship.SetPosition({1.0f, 2.0f, 3.0f});
    ship.SetRotation(Quaternion::FromDirection(Vec3::AxisX));
    // Nothing touched the light itself; moving and turning its parent is enough to mark it
    // changed. The record's position and direction then come out in world space.
    EXPECT_EQ(1, light.m_changed);
    EXPECT_FLOAT_EQ(1.0f, light.GetRecord().position.x);
    EXPECT_FLOAT_EQ(3.0f, light.GetRecord().position.z);
    EXPECT_NEAR(1.0f, light.GetRecord().direction.x, 1e-6f);
    // The ship is declared after the light and so is destroyed first; detaching here keeps the
    // light from being left attached to a dead parent.
    light.AttachTo(nullptr, Transform::InheritFull);

    // After a device reset every light in a slot writes its record again.
    light.Apply();
    engine->ResetDevice();
    EXPECT_EQ(1, light.m_changed);
    Commands().Clear();
    light.Apply();
    EXPECT_EQ(1u, Matching("SetLight 2").size());
}

TEST_F(LightTest, DeletingALightGivesUpItsSlot) {
    Light* enabled = new Light(Record(Light::kPoint, 100.0f));
    Light* disabled = new Light(Record(Light::kPoint, 100.0f));
    enabled->m_deviceSlot = 3;
    Slots().m_slots[3] = enabled;
    disabled->m_deviceSlot = 5;
    disabled->m_enabled = 0;
    // The flag is set directly, so the count is lowered by hand to match: two lights were
    // constructed and one remains enabled.
    --Slots().m_enabledCount;
    Slots().m_slots[5] = disabled;
    ASSERT_EQ(1, Slots().m_enabledCount);

    Commands().Clear();
    delete enabled;
    EXPECT_EQ((std::vector<std::string>{"LightEnable 3 0"}), Matching("LightEnable"));
    EXPECT_EQ(nullptr, Slots().m_slots[3]);
    EXPECT_EQ(0, Slots().m_enabledCount);

    // A disabled light leaves its slot too, without a device call.
    Commands().Clear();
    delete disabled;
    EXPECT_EQ(nullptr, Slots().m_slots[5]);
    EXPECT_EQ(0u, Commands().Size());
    // Still 0 and not -1: deleting a light lowers the count just when that light was enabled.
    EXPECT_EQ(0, Slots().m_enabledCount);
}

TEST_F(LightTest, DebugDrawShowsThePyramidAndAxes) {
    Light light(Record(Light::kPoint, 100.0f));
    light.SetDebugFlags(1);
    light.Render(1.0f);
    // Four base edges and four edges to the apex, then three axes.
    ASSERT_EQ(22, engine->GetDebugLineEntryCount());
    EXPECT_EQ(0xffff0000u, engine->GetDebugLineEntry(0).color);
    EXPECT_TRUE(VecNear(engine->GetDebugLineEntry(3).position, {0.0f, 0.0f, 10.0f}));
    EXPECT_EQ(0xff00ff00u, engine->GetDebugLineEntry(17).color);
    EXPECT_TRUE(VecNear(engine->GetDebugLineEntry(17).position, {3.5f, 0.0f, 0.0f}));
}

}  // namespace
