// The engine effects that meshes drive: trails and glows made from FIRE points, engine power and the
// effects switch, swapped glow settings.
#include <gtest/gtest.h>

#include "fx/EngineFX.h"
#include "fx/FxEngineEffects.h"
#include "fx/TailFX.h"
#include "render/MeshFixture.h"
#include "render/MeshObject.h"

namespace {

// The mesh hands out its effects as a base type, so the cast gives null for another kind. The
// tests dereference the result unchecked and so rely on the effects that SetUp installs.
TailFX* Trail(MeshObject& mesh, int32_t i) {
    return dynamic_cast<TailFX*>(mesh.GetTrail(i));
}
EngineFX* Glow(MeshObject& mesh, int32_t i) {
    return dynamic_cast<EngineFX*>(mesh.GetEngineGlow(i));
}

class MeshEngineEffectsTest : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        // The setting is static, shared by every mesh, and has to be in place before a MeshObject
        // is constructed, because the constructor already turns the FIRE points into trails and
        // glows.
        MeshObject::SetEngineEffects(GetFxEngineEffects());
    }
    void TearDown() override {
        MeshFixture::TearDown();
        // The static pointer outlives the fixture, so it is cleared for the tests that run
        // afterwards.
        MeshObject::SetEngineEffects(nullptr);
    }
};

TEST_F(MeshEngineEffectsTest, FirePointsMakeTrailsAndGlowsFromTheirTokens) {
    WriteFile("data/pfx/EngineFX/trail.tl",
              "[TailFX]\ntextureName=smoke.dds\nmaxSegmentsCount=7\nsegmentLength=0.5\nsizeGrowSpeed=2\n");
    WriteFile("data/pfx/EngineFX/glow.efx", "[EngineFX]\ntextureName=flame.dds\npowerChangeSpeed=0.5\n");
    imd::RefPoint loaded = Point("FIRE:trail.tl glow.efx", {0, 0, -3});
    // The scale feeds both effects: the smaller of x and y is the trail's width (0.5), twice z is
    // the life of its segments (6), and half of z is the glow's length (1.5).
    loaded.scale = {0.5f, 0.8f, 3.0f};
    loaded.color = 0xff102030;
    // A token that names a texture instead of a .tl file sets only the trail's texture, in upper
    // case; the segment count and length keep their defaults.
    imd::RefPoint plain = Point("FIRE:spark.dds", {1, 0, -3});
    plain.scale = {0.9f, 0.4f, 1.0f};
    WriteWithPoints("engine", {loaded, plain});
    MeshObject mesh("engine");
    // Each of the two points yields one trail and one glow, at the same index in both lists.
    ASSERT_EQ(2, mesh.GetTrailCount());
    ASSERT_EQ(2, mesh.GetEngineGlowCount());

    const TailParams& fromFile = Trail(mesh, 0)->GetParams();
    EXPECT_STREQ("smoke.dds", fromFile.textureName.Text());
    EXPECT_EQ(7, fromFile.maxSegmentsCount);
    EXPECT_EQ(0.5f, fromFile.segmentLength);
    EXPECT_EQ(2.0f, fromFile.sizeGrowSpeed);
    EXPECT_EQ(0xff102030u, fromFile.segmentColor);
    EXPECT_EQ(0.5f, fromFile.segmentWidth);
    EXPECT_EQ(6.0f, fromFile.segmentLiveTime);
    EXPECT_EQ(-3.0f, Trail(mesh, 0)->GetLocal().position.z);

    const TailParams& defaults = Trail(mesh, 1)->GetParams();
    EXPECT_STREQ("SPARK.DDS", defaults.textureName.Text());
    EXPECT_EQ(100, defaults.maxSegmentsCount);
    EXPECT_FLOAT_EQ(0.3f, defaults.segmentLength);
    EXPECT_EQ(0.4f, defaults.segmentWidth);

    const EngineFX& glow = *Glow(mesh, 0);
    EXPECT_STREQ("flame.dds", glow.GetProperties().textureName.Text());
    EXPECT_EQ(0.5f, glow.GetProperties().powerChangeSpeed);
    EXPECT_EQ(1.5f, glow.GetSize().z);
    EXPECT_EQ(0.8f, glow.GetSize().y);
    EXPECT_EQ(-3.0f, glow.GetLocal().position.z);
    // No glow file named: "not_specified.efx", absent, keeps the built-in properties.
    EXPECT_STREQ("fire.dds", Glow(mesh, 1)->GetProperties().textureName.Text());

    // Processing ends with every trail stopped and reset.
    EXPECT_EQ(0, Trail(mesh, 0)->m_running);
    EXPECT_EQ(0, mesh.AreTrailsActive());
}

TEST_F(MeshEngineEffectsTest, EnginePowerAndTheEffectsSwitchDriveTheTrails) {
    imd::RefPoint fire = Point("FIRE:spark.dds");
    fire.scale = {1, 1, 2};
    WriteWithPoints("engine", {fire});
    MeshObject mesh("engine");
    TailFX& trail = *Trail(mesh, 0);

    // The threshold is exclusive: a power of exactly 0.2 leaves the trail stopped, and 0.21 starts
    // it.
    mesh.SetEnginePower(0.2f);
    EXPECT_EQ(0, trail.m_running);
    mesh.SetEnginePower(0.21f);
    EXPECT_EQ(1, trail.m_running);
    EXPECT_FLOAT_EQ(0.21f, Glow(mesh, 0)->GetPower());
    EXPECT_FLOAT_EQ(0.8f, trail.m_strength);  // raised to 0.2 x segmentLiveTime

    // Switching off both stops the trail and zeroes its strength, so nothing of the old trail is
    // left.
    mesh.SetEffectsEnabled(0);
    EXPECT_EQ(0, trail.m_running);
    EXPECT_EQ(0.0f, trail.m_strength);
    EXPECT_EQ(0, Glow(mesh, 0)->m_effectsOn);
    mesh.SetEnginePower(0.9f);  // a disabled mesh never starts its trails
    EXPECT_EQ(0, trail.m_running);

    // Stopping again still resets.
    trail.m_strength = 0.5f;
    mesh.SetEffectsEnabled(0);
    EXPECT_EQ(0.0f, trail.m_strength);
    // The power of 0.9 was set while the mesh was disabled; switching the effects on starts the
    // trail without another SetEnginePower call.
    mesh.SetEffectsEnabled(1);
    EXPECT_EQ(1, trail.m_running);
    EXPECT_EQ(1, Glow(mesh, 0)->m_effectsOn);

    mesh.SetRefPointEffectsState(0x12345678);
    EXPECT_EQ(0x12345678u, trail.GetParams().segmentColor);
    // Power is clamped to 1 at the top.
    EngineFX::SetPower(Glow(mesh, 0), 1.5f);
    EXPECT_EQ(1.0f, Glow(mesh, 0)->GetPower());
}

TEST_F(MeshEngineEffectsTest, EngineEffectsAreSwappedAndRestored) {
    WriteFile("data/pfx/EngineFX/boost.efx", "[EngineFX]\ntextureName=boost.dds\n");
    WriteWithPoints("engine", {Point("FIRE:a.dds"), Point("FIRE:b.dds")});
    MeshObject mesh("engine");
    // A file that can't be found leaves no settings pending, which is why InitEngineFX then
    // returns 0 as well.
    EXPECT_EQ(0, mesh.SetEngineFX("missing.efx"));
    EXPECT_EQ(0, mesh.InitEngineFX());  // nothing pending
    // The new settings reach the second glow too and show in GetProperties at once, before
    // InitEngineFX is called.
    EXPECT_EQ(1, mesh.SetEngineFX("boost.efx"));
    EXPECT_STREQ("boost.dds", Glow(mesh, 1)->GetProperties().textureName.Text());
    EXPECT_EQ(1, mesh.InitEngineFX());
    EXPECT_EQ(nullptr, Glow(mesh, 0)->GetPending());
}

}  // namespace
