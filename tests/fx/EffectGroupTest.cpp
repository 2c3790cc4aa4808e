// Effect files scattered over a carcass's parts, and the selection mark.
#include <gtest/gtest.h>

#include <cmath>

#include "FxFixture.h"
#include "fx/EffectCache.h"
#include "fx/EffectGroup.h"
#include "fx/ExplosionFX.h"

namespace {

class EffectGroupTest : public FxFixture {
protected:
    // A target node of the radius under the world, with mesh-kind parts of the radii.
    SceneNode* MakeTarget(float radius, std::initializer_list<float> parts = {}) {
        target = new SceneNode();
        target->AttachTo(scene->GetWorldNode(), Transform::InheritFull);
        target->ChangeLocalBound().bound.radius = radius;
        for (float r : parts) {
            auto* part = new PartNode();
            part->ChangeLocalBound().bound.radius = r;
            part->AttachTo(target, Transform::InheritFull);
        }
        return target;
    }
    // The parents of the explosions made (each of one flash set).
    std::vector<const SceneNode*> ExplosionParents() {
        std::vector<SceneNode*> nodes;
        scene->CollectByNamePrefix("", nodes);
        std::vector<const SceneNode*> parents;
        for (SceneNode* node : nodes)
            if (dynamic_cast<ExplosionFX*>(node)) parents.push_back(node->GetParent());
        return parents;
    }
    struct PartNode : SceneNode {
        PartNode() { SetKind(kKindMesh); }
    };
    SceneNode* target = nullptr;
};

TEST_F(EffectGroupTest, ExplosionFilesSpreadTheirCountOverThePartsBySize) {
    WritePfx("explosion", "blast.EXP", "[ExplosionFX]\nFX1=puff\n");
    WritePfx("explosion", "puff", "[ExplosionFlashes]\n");
    MakeTarget(10.0f);
    auto* group = new EffectGroupNode();
    EXPECT_EQ(1, CreateEffectByFile(group, target, "blast.EXP", -1, 2.0f, -1.0f));
    EXPECT_EQ(target, group->GetParent());
    EXPECT_EQ(62u, ExplosionParents().size());  // 2 + 3 x radius 10 x duration 2

    // Parts of radius 6, 4 and 0.5 besides the target's own 10 share 41 effects by their radii.
    SceneNode* hull = MakeTarget(10.0f, {6.0f, 4.0f, 0.5f});
    EXPECT_EQ(1, CreateEffectByFile(new EffectGroupNode(), hull, "blast.EXP", 41, 1.0f, -1.0f));
    int32_t counts[4] = {0, 0, 0, 0};
    for (const SceneNode* parent : ExplosionParents()) {
        if (parent == hull) ++counts[0];
        for (int32_t i = 0; i < 3; ++i)
            if (parent == hull->GetChild(i)) ++counts[i + 1];  // the group comes after the parts
    }
    // Shares 20.0, 12.0, 8.0, 1.0: the smallest is rounded to 1; none is left over.
    EXPECT_EQ(20, counts[0]);
    EXPECT_EQ(12, counts[1]);
    EXPECT_EQ(8, counts[2]);
    EXPECT_EQ(1, counts[3]);
}

TEST_F(EffectGroupTest, OtherNamesAreFlashSetsSizedToTheTarget) {
    WritePfx("explosion", "sparks.exp", "[ExplosionFlashes]\nbaseFlashSize=2\nflashSizeSpread=1\n");
    MakeTarget(30.0f);
    auto* group = new EffectGroupNode();
    EXPECT_EQ(0, CreateEffectByFile(group, target, "missing.exp", 5, 1.0f, -1.0f));
    EXPECT_EQ(1, CreateEffectByFile(group, target, "sparks.exp", 6, 1.0f, -1.0f));  // "exp" is not "EXP"
    ASSERT_EQ(6, group->GetChildCount());  // points on a sphere of 30 are far from its centre
    for (int32_t i = 0; i < group->GetChildCount(); ++i) {
        auto* flash = dynamic_cast<ExplosionFX*>(group->GetChild(i));
        ASSERT_NE(nullptr, flash);
        EXPECT_EQ(10.0f, flash->GetProperties().baseFlashSize);   // a third of the radius
        EXPECT_EQ(5.0f, flash->GetProperties().flashSizeSpread);  // its ratio to the size kept
        EXPECT_NEAR(30.0f, Vec3::Length(flash->GetLocal().position), 1e-3f);
    }
    // A part whose points lie within the square root of 5 of its origin gets no flashes.
    SceneNode* small = MakeTarget(2.0f);
    auto* none = new EffectGroupNode();
    EXPECT_EQ(1, CreateEffectByFile(none, small, "sparks.exp", 6, 1.0f, 1.0f));
    EXPECT_EQ(0, none->GetChildCount());
}

// A burning hull's flames: the group under the node holds the file's flashes, and the request is recorded.
TEST_F(EffectGroupTest, FlamesByFileNameAreAGroupOfFlashesOnTheNode) {
    WritePfx("explosion", "flame.efl", "[ExplosionFlashes]\nbaseFlashSize=2\n");
    MakeTarget(30.0f);
    EffectCache::ResetRequests();
    SceneNode* group = CreateEffectByFile("flame.efl", target, 4, 1.0f, 3.0f);
    ASSERT_NE(nullptr, dynamic_cast<EffectGroupNode*>(group));
    EXPECT_EQ(target, group->GetParent());
    EXPECT_EQ(4, group->GetChildCount());
    ASSERT_EQ(1u, EffectCache::Requests().size());
    EXPECT_STREQ("flame.efl", EffectCache::Requests()[0].file.Text());
}

TEST_F(EffectGroupTest, TheSelectionRingAndItsSweep) {
    for (float radius : {40.0f, 4.0f}) {
        SelectionMark mark;
        ASSERT_EQ(1, mark.SetRing(0xff00a000, radius));
        EXPECT_EQ(62, mark.GetSegmentCount());
        EXPECT_EQ(124, mark.GetQuadCount());
        EXPECT_FLOAT_EQ(radius * 1.01f, mark.m_cullRadius);
        // The last segment ends where the first begins.
        EXPECT_EQ(mark.GetLineVertices()[0].position.x, mark.GetLineVertices()[123].position.x);
    }
    SelectionMark bad;
    EXPECT_EQ(0, bad.SetRing(0xff00a000, 0.0f));

    SelectionMark mark;
    mark.SetRing(0xff00a000, 10.0f);
    const float frame = 1.0f / 30.0f;
    float time = 0.0f;
    while (!mark.IsSweeping() && time < 10.0f) {
        mark.Update2(frame);
        time += frame;
    }
    EXPECT_NEAR(5.0f, time, 2 * frame);  // the first sweep after the delay
    EXPECT_EQ(1.0f, mark.GetBrightness(4));
    EXPECT_EQ(0xffffffffu, mark.GetVertices()[4 * 8].color);  // a lit segment is white
    float swept = 0.0f;
    while (mark.GetBrightness(61) == 0.0f && swept < 5.0f) {
        mark.Update2(frame);
        swept += frame;
    }
    EXPECT_NEAR(0.6f, swept, 0.1f);            // round the ring in about 0.6 seconds
    EXPECT_EQ(0.25f, mark.GetBrightness(61));  // the last four fade in by quarters
    float dark = 0.0f;
    while (mark.IsSweeping()) {
        mark.Update2(frame);
        dark += frame;
    }
    EXPECT_EQ(0xff00a000u, mark.GetVertices()[4 * 8].color);
    float again = 0.0f;
    while (!mark.IsSweeping()) {
        mark.Update2(frame);
        again += frame;
    }
    EXPECT_NEAR(5.0f, again, 2 * frame);  // five seconds after the last segment went dark
}

}  // namespace
