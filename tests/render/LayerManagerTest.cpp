/*
 * Exercises layers of objects by logging what happens to small probe objects and comparing the log
 * with an expected sequence. A probe joins the layer of the id it is built with, through the
 * manager registered in the root, and its overrides and destructor append to one global event
 * list. The tests then run the manager's render, update and device passes, or change memberships
 * directly, and read back the order of events and the member counts. Layers delete their members,
 * so most probes are created with a bare new, and tests that own their probes must get them out of
 * the layers before teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/TimeManager.h"
#include "core/Vec3.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"
#include "render/SceneRoot.h"
#include "support/TestRoot.h"

namespace {

// Shared by the probes and the two callbacks, so the interleaving of their calls shows in one
// sequence. Tests clear it after setup steps or deletions whose events they don't want to compare.
std::vector<std::string> g_events;

// Records every call as "<name> <what>".
class Probe : public LayerObject {
public:
    // The base constructor does the joining: a layer id is enough, and the manager is looked up
    // through the root instead of being passed in.
    Probe(const char* name, int32_t layer) : LayerObject(layer), m_name(name) {}
    ~Probe() override {
        g_events.push_back(m_name + " deleted");
        // Runs after this object's own event is logged, so the owner's "deleted" comes before the
        // dependent's. With no dependent set the pointer is null and delete does nothing.
        delete m_deleteWith;
    }
    void Update(float t) override { Record("update", t); }
    void Update2(float t) override { Record("update2", t); }
    void Update3(float t) override { Record("update3", t); }
    void Render(float) override { g_events.push_back(m_name + " render"); }
    void OnDeviceLost() override {
        g_events.push_back(m_name + " lost");
        // Clearing the flag here is what makes a later reset pass pick this object up; a lost pass
        // skips objects already at 0.
        SetDeviceResourcesValid(0);
    }
    void OnDeviceReset() override {
        g_events.push_back(m_name + " reset");
        SetDeviceResourcesValid(1);
    }
    // Returning 0 leaves position and radius untouched and puts the object among the unsorted
    // ones. Returning 1 hands over a position whose distance from the camera decides the drawing
    // order.
    int32_t GetSortPosition(float, Vec3& position, float& radius) override {
        if (!m_sorted) return 0;
        position = m_position;
        radius = 1.0f;
        return 1;
    }

    void Sort(float x, float y, float z) {
        m_sorted = true;
        m_position = {x, y, z};
    }
    // Tags itself in the first update pass.
    bool m_tagInUpdate = false;
    // Deleted by this object's destructor (another member of the same layer).
    Probe* m_deleteWith = nullptr;

private:
    void Record(const char* what, float t) {
        // A step of exactly 1 is left out of the text, so tests that don't care about time get
        // bare names. Other steps are added in truncated hundredths: 0.25 gives "a update 25".
        g_events.push_back(m_name + " " + what + (t != 1.0f ? " " + std::to_string(int(t * 100)) : ""));
        // Tagging after the event is logged, and only in the first pass, lets a test see whether
        // the later passes still visit a tagged object. The std::string makes this a comparison of
        // text, not of pointers.
        if (m_tagInUpdate && std::string(what) == "update") SetTag(1);
    }
    std::string m_name;
    bool m_sorted = false;
    Vec3 m_position;
};

void Begin() {
    g_events.push_back("begin");
}
void End() {
    g_events.push_back("end");
}

class LayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        // Must come before a test builds its first probe, since a probe made while no manager is
        // registered joins no layer.
        root.Set(&Root::g_LayerManager, &manager);
    }
    void TearDown() override {
        // Deletes the layers with their remaining probes while the manager is still registered in
        // the root. Locals of the test body are already gone by now, so a probe owned by one must
        // have left its layers by its own destruction.
        manager.DeleteAllLayers();
        root.End();
    }
    testsupport::TestRoot root;
    LayerManager manager;
};

TEST_F(LayerManagerTest, PassesVisitLayersInIdOrderWhateverTheCreationOrder) {
    // The last three arguments are the render, update and game time flags, in that order. The ids
    // are created from high to low, so a pass in creation order would fail the comparison below.
    manager.CreateLayer(25, nullptr, nullptr, 1, 1, 0);
    manager.CreateLayer(17, nullptr, nullptr, 1, 1, 0);
    manager.CreateLayer(5, nullptr, nullptr, 1, 1, 0);
    new Probe("p25", 25);
    new Probe("p17", 17);
    new Probe("p5", 5);
    new Probe("p40", 40);  // its layer is made with the defaults
    ASSERT_NE(nullptr, manager.GetLayer(40));
    manager.RenderPass(0.5f);
    EXPECT_EQ((std::vector<std::string>{"p5 render", "p17 render", "p25 render", "p40 render"}), g_events);
    g_events.clear();
    manager.DeleteAllLayers();
    EXPECT_EQ((std::vector<std::string>{"p5 deleted", "p17 deleted", "p25 deleted", "p40 deleted"}),
              g_events);
    EXPECT_EQ(nullptr, manager.GetLayer(17));
}

TEST_F(LayerManagerTest, MembersAreVisitedNewestFirstAndCountedExactly) {
    Layer* layer = manager.CreateLayer(3, nullptr, nullptr, 1, 1, 0);
    Probe* a = new Probe("a", 3);
    Probe* b = new Probe("b", 3);
    Probe* c = new Probe("c", 3);
    EXPECT_EQ(3, layer->GetObjectCount());
    // The list was c, b, a; the move makes it a, c, b. After b leaves, the render pass below sees
    // a, then c.
    layer->AddObject(a);  // already a member: moves to the head
    EXPECT_EQ(3, layer->GetObjectCount());
    layer->RemoveObject(b);
    layer->RemoveObject(b);  // not a member any more: nothing
    EXPECT_EQ(2, layer->GetObjectCount());
    EXPECT_EQ(0, b->IsInLayer(layer));
    manager.RenderPass(1.0f);
    EXPECT_EQ((std::vector<std::string>{"a render", "c render"}), g_events);
    // b is in no layer any more, so teardown would not reach it and the test has to delete it.
    // Deleting c, still a member, also takes it out of the layer and brings the count from 2 to 1.
    delete b;
    delete c;
    EXPECT_EQ(1, layer->GetObjectCount());
    EXPECT_EQ(a, layer->GetObjectAt(0));
    Probe* end = new Probe("end", 40);
    // Appending adds a second membership without ending the one in layer 40. With "head" added
    // afterwards, layer 3 reads head, a, end.
    layer->AppendObject(end);
    new Probe("head", 3);
    EXPECT_EQ(a, layer->GetObjectAt(1));
    EXPECT_EQ(end, layer->GetObjectAt(2));
    EXPECT_EQ(nullptr, layer->GetObjectAt(3));
    EXPECT_EQ(1, end->IsInLayer(manager.GetLayer(40)));
}

// Hundreds of members joining, moving to the head or the end and leaving in a mixed order, some while a walk
// is under way, past the first few blocks of the layer's elements: the walks see exactly the members a list
// kept by hand holds, newest first, and a walk in progress goes on with the member after one that left.
TEST_F(LayerManagerTest, ManyMembersComingAndGoingKeepTheOrderOfAList) {
    Layer* layer = manager.CreateLayer(3, nullptr, nullptr, 1, 1, 0);
    std::vector<LayerObject*> expected;  // newest first
    // Owns the probes, while the layer and the model list hold raw pointers. Growth of the vector
    // moves only the unique_ptrs, so those pointers stay valid. The probes are destroyed when the
    // test body ends, before teardown deletes layer 40, which they also belong to.
    std::vector<std::unique_ptr<Probe>> probes;
    auto members = [&] {
        std::vector<LayerObject*> seen;
        LayerIterator walk(layer);
        while (LayerObject* object = walk.Next()) seen.push_back(object);
        return seen;
    };
    auto remove = [&](LayerObject* object) {
        layer->RemoveObject(object);
        expected.erase(std::find(expected.begin(), expected.end(), object));
    };
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 90; ++i) {
            probes.push_back(std::make_unique<Probe>("p", 40));
            layer->AddObject(probes.back().get());
            expected.insert(expected.begin(), probes.back().get());
        }
        // Every third leaves; every seventh moves to the head, every eleventh to the end.
        for (size_t i = 0; i < probes.size(); ++i) {
            LayerObject* object = probes[i].get();
            const bool member = std::find(expected.begin(), expected.end(), object) != expected.end();
            // Adding the round shifts which third leaves: 0, 3, 6 in round 0, but 2, 5, 8 in round
            // 1. A probe that is not a member falls through to the other branches, so one that
            // left earlier can join again, as probe 0 does in round 1.
            if ((i + static_cast<size_t>(round)) % 3 == 0 && member) {
                remove(object);
            } else if (i % 7 == 0) {
                layer->AddObject(object);
                // The old entry has to go before the new one is inserted at the front, or find
                // would hit the new entry and leave the old position in the model.
                if (member) expected.erase(std::find(expected.begin(), expected.end(), object));
                expected.insert(expected.begin(), object);
            } else if (i % 11 == 0) {
                layer->AppendObject(object);
                if (member) expected.erase(std::find(expected.begin(), expected.end(), object));
                expected.push_back(object);
            }
        }
        ASSERT_EQ(expected, members()) << round;
        ASSERT_EQ(static_cast<int32_t>(expected.size()), layer->GetObjectCount());
        // A walk that removes the member it stands on and the one after, and adds one at the head.
        std::vector<LayerObject*> walked;
        // Copied before the walk changes anything. The members removed under the walk stay in it
        // because they were already visited, and the ones added at the head never enter it because
        // the walk is past that point.
        std::vector<LayerObject*> due = expected;  // what the walk should visit: all but the skipped ones
        LayerIterator walk(layer);
        while (LayerObject* object = walk.Next()) {
            walked.push_back(object);
            if (walked.size() % 5 != 0) continue;
            const auto at = std::find(expected.begin(), expected.end(), object);
            // Read before the removal, because erasing from the vector invalidates the iterator.
            // On the fifth visit, members five and six leave and the walk must go on with the
            // seventh; at the end of the list there is no follower to remove.
            LayerObject* after = at + 1 != expected.end() ? *(at + 1) : nullptr;
            remove(object);
            if (after) {
                remove(after);
                due.erase(std::find(due.begin(), due.end(), after));
            }
            probes.push_back(std::make_unique<Probe>("q", 40));
            layer->AddObject(probes.back().get());
            expected.insert(expected.begin(), probes.back().get());
        }
        EXPECT_EQ(due, walked) << round;
        ASSERT_EQ(expected, members()) << round;
    }
    // Many of these probes have already left, which is fine since removing a non-member does
    // nothing. They remain members of layer 40 until they are destroyed.
    for (const auto& probe : probes) layer->RemoveObject(probe.get());
    EXPECT_EQ(0, layer->GetObjectCount());
}

TEST_F(LayerManagerTest, CallbacksRunOnlyForLayersWithObjectsOrRenderingWhenEmpty) {
    struct Case {
        bool withObject;
        int32_t renderWhenEmpty;
        std::vector<std::string> events;
    };
    const Case cases[] = {{false, 0, {}},
                          {false, 1, {"begin", "end"}},
                          {true, 0, {"begin", "o render", "end"}},
                          {true, 1, {"begin", "o render", "end"}}};
    for (const Case& c : cases) {
        Layer* layer = manager.CreateLayer(24, Begin, End, 1, 1, 0);
        layer->m_renderWhenEmpty = c.renderWhenEmpty;
        if (c.withObject) new Probe("o", 24);
        // Drops the "deleted" event that the previous case may have left, so only the render pass
        // is compared.
        g_events.clear();
        manager.RenderPass(0.0f);
        EXPECT_EQ(c.events, g_events);
        // Frees id 24 for the next case. Otherwise CreateLayer would return this same layer, with
        // its probe still in it.
        delete layer;
    }
    // A layer whose render flag is off is not drawn.
    manager.CreateLayer(30, Begin, End, 0, 1, 0)->m_renderWhenEmpty = 1;
    g_events.clear();
    manager.RenderPass(0.0f);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LayerManagerTest, CreateLayerOnAnExistingLayerKeepsItsMembers) {
    Layer* layer = manager.CreateLayer(26, nullptr, nullptr, 1, 1, 0);
    layer->m_renderWhenEmpty = 1;
    new Probe("flare", 26);
    // A second call returns the same layer and overwrites its callbacks and flags, but leaves its
    // members and m_renderWhenEmpty as they were.
    EXPECT_EQ(layer, manager.CreateLayer(26, Begin, End, 1, 0, 1));
    EXPECT_EQ(1, layer->GetObjectCount());
    EXPECT_EQ(1, layer->m_renderWhenEmpty);
    EXPECT_EQ(0, layer->m_updateFlag);
    EXPECT_EQ(1, layer->m_gameTimeFlag);
    EXPECT_EQ(Begin, layer->m_begin);
    // An id of 50 is refused with null, so callers can't count on getting a layer for an arbitrary
    // number.
    EXPECT_EQ(nullptr, manager.CreateLayer(50, nullptr, nullptr, 1, 1, 0));
}

TEST_F(LayerManagerTest, ANewLayerOfAFilledIdDeletesTheOldOneWithItsObjects) {
    manager.CreateLayer(7, nullptr, nullptr, 1, 1, 0);
    Probe* both = new Probe("both", 7);
    Layer* other = manager.CreateLayer(8, nullptr, nullptr, 1, 1, 0);
    other->AddObject(both);
    new Probe("only", 7);
    // Constructing a layer registers it under its id and displaces the old one. The old layer's
    // members go newest first, and "both" drops out of layer 8 as well when it is destroyed.
    Layer* replacement = new Layer(&manager, 7);
    EXPECT_EQ(replacement, manager.GetLayer(7));
    EXPECT_EQ(0, replacement->GetObjectCount());
    EXPECT_EQ((std::vector<std::string>{"only deleted", "both deleted"}), g_events);
    EXPECT_EQ(0, other->GetObjectCount());
}

TEST_F(LayerManagerTest, TaggedObjectsFinishTheUpdateAndGoAfterTheThirdPass) {
    manager.CreateLayer(3, nullptr, nullptr, 0, 1, 0);
    manager.CreateLayer(4, nullptr, nullptr, 0, 1, 0);
    Probe* twice = new Probe("twice", 3);
    // Each updating layer visits its own members, so this probe is updated twice per pass: once in
    // layer 3 after "tagged", then once in layer 4.
    manager.GetLayer(4)->AddObject(twice);  // a member of two updating layers
    Probe* tagged = new Probe("tagged", 3);
    tagged->m_tagInUpdate = true;
    manager.UpdatePass1(1.0f);
    manager.UpdatePass2(1.0f);
    manager.UpdatePass3(1.0f);
    const std::vector<std::string> expected = {
        "tagged update", "twice update",   "twice update",  "tagged update2", "twice update2",
        "twice update2", "tagged update3", "twice update3", "twice update3",  "tagged deleted"};
    EXPECT_EQ(expected, g_events);
    EXPECT_EQ(1, manager.GetLayer(3)->GetObjectCount());
}

TEST_F(LayerManagerTest, GameTimeLayersTakeTheGameStep) {
    float now = 0.0f;
    // A static can be read without a capture, so the clock lambda stays captureless. It is pointed
    // at the local again on each run of the test.
    static float* clock;
    clock = &now;
    TimeManager time([] { return *clock; });
    root.Set(&Root::g_TimeManager, &time);
    time.Reset();
    now = 0.5f;
    ASSERT_EQ(1, time.Update());
    const float gameStep = time.GetGameStep();
    ASSERT_GT(gameStep, 0.0f);
    manager.CreateLayer(17, nullptr, nullptr, 1, 1, 1);
    new Probe("game", 17);
    new Probe("real", 13);
    // Layer 13 was made with the defaults and gets the 0.25 passed in, while layer 17 gets the
    // time manager's game step instead. Layer 13 comes first because of its lower id.
    manager.UpdatePass1(0.25f);
    EXPECT_EQ(
        (std::vector<std::string>{"real update 25", "game update " + std::to_string(int(gameStep * 100))}),
        g_events);
    // The time manager is a local that dies with the test body, before teardown, so the root must
    // not keep pointing at it.
    root->g_TimeManager = nullptr;
}

TEST_F(LayerManagerTest, DeletingAnotherMemberDuringADeletionWalkIsSafe) {
    manager.CreateLayer(2, nullptr, nullptr, 0, 0, 0);
    Probe* last = new Probe("last", 2);
    Probe* middle = new Probe("middle", 2);
    Probe* first = new Probe("first", 2);
    // The list is first, middle, last. Deleting "first" also destroys "middle", which has no tag
    // of its own, and the walk must still reach "last".
    first->m_deleteWith = middle;  // the walk's next element goes with the first
    first->SetTag(1);
    last->SetTag(1);
    manager.GetLayer(2)->DeleteMarkedObjects();
    EXPECT_EQ((std::vector<std::string>{"first deleted", "middle deleted", "last deleted"}), g_events);
    EXPECT_EQ(0, manager.GetLayer(2)->GetObjectCount());
}

// A layer's sweep is skipped while it has no marked member, so its marks must follow objects that join,
// leave, or lose their mark.
TEST_F(LayerManagerTest, MarksFollowObjectsIntoAndOutOfLayers) {
    manager.CreateLayer(5, nullptr, nullptr, 0, 0, 0);
    manager.CreateLayer(6, nullptr, nullptr, 0, 0, 0);
    Probe* joiner = new Probe("joiner", 5);
    Probe* unmarked = new Probe("unmarked", 5);
    Probe* leaver = new Probe("leaver", 5);
    joiner->SetTag(1);
    // The mark has to count for layer 6 as well, or its sweep would be skipped and the joiner
    // would survive.
    manager.GetLayer(6)->AddObject(joiner);  // marked before it joined
    unmarked->SetTag(1);
    unmarked->SetTag(0);
    leaver->SetTag(1);
    manager.GetLayer(5)->RemoveObject(leaver);
    manager.GetLayer(6)->DeleteMarkedObjects();
    EXPECT_EQ((std::vector<std::string>{"joiner deleted"}), g_events);
    // The joiner left this layer when the sweep of layer 6 deleted it, and the leaver took its
    // mark away, so nothing is deleted here.
    manager.GetLayer(5)->DeleteMarkedObjects();
    EXPECT_EQ(1, manager.GetLayer(5)->GetObjectCount());  // the unmarked one
    // The mark is cleared while the object is in no layer, so it joins again unmarked. The tag of
    // 2 set afterwards marks it just as 1 would.
    leaver->SetTag(0);
    manager.GetLayer(5)->AddObject(leaver);
    leaver->SetTag(2);
    manager.GetLayer(5)->DeleteMarkedObjects();
    EXPECT_EQ((std::vector<std::string>{"joiner deleted", "leaver deleted"}), g_events);
}

TEST_F(LayerManagerTest, DevicePassesReachOnlyObjectsInTheMatchingState) {
    manager.CreateLayer(32, nullptr, nullptr, 1, 0, 0);
    Probe* texture = new Probe("texture", 32);
    Probe* other = new Probe("other", 32);
    other->SetDeviceResourcesValid(0);
    manager.DeviceLostPass();
    EXPECT_EQ(std::vector<std::string>{"texture lost"}, g_events);
    g_events.clear();
    // A tagged object still gets its reset call; the pass deletes it only after the visits.
    // "other" comes first as the newer member.
    texture->SetTag(1);
    manager.DeviceResetPass();
    EXPECT_EQ((std::vector<std::string>{"other reset", "texture reset", "texture deleted"}), g_events);
}

TEST_F(LayerManagerTest, SortedLayerDrawsUnsortedFirstThenFarToNear) {
    SceneRoot scene;
    scene.SetActiveCameraPosition({0, 0, 10});
    // Must exist before the first probe is made, or that probe would cause a layer with the
    // defaults to be created for the id.
    new SortedLayer(&manager, 23);
    Probe* near = new Probe("near", 23);
    near->Sort(0, 0, 12);
    new Probe("flat1", 23);
    Probe* far = new Probe("far", 23);
    far->Sort(0, 0, -20);
    Probe* tieOld = new Probe("tieOld", 23);
    // Five units from the camera at (0, 0, 10), the same as tieNew. "far" is 30 away and "near" 2,
    // so the sorted part runs 30, 5, 5, 2.
    tieOld->Sort(0, 5, 10);
    new Probe("flat2", 23);
    Probe* tieNew = new Probe("tieNew", 23);
    tieNew->Sort(5, 0, 10);
    manager.RenderPass(0.0f);
    // List order (newest first) for the unsorted; equal distances: the later inserted first.
    const std::vector<std::string> expected = {"flat2 render",  "flat1 render",  "far render",
                                               "tieOld render", "tieNew render", "near render"};
    EXPECT_EQ(expected, g_events);
}

TEST_F(LayerManagerTest, NamesOfTheNamedLayers) {
    EXPECT_STREQ("LAYER_ROOTSCENE", LayerManager::LayerName(LAYER_ROOTSCENE));
    EXPECT_STREQ("LAYER_PARTICLES", LayerManager::LayerName(23));
    EXPECT_STREQ("LAYER_MARKETS", LayerManager::LayerName(37));
    // Having no name doesn't make an id unusable: layer 40 in the tests above holds objects.
    EXPECT_EQ(nullptr, LayerManager::LayerName(38));
}

TEST_F(LayerManagerTest, WithoutALayerManagerAnObjectStaysOutOfLayers) {
    root->g_LayerManager = nullptr;
    // On the stack, which works only because it joins no layer; a layer would try to delete it.
    // Registering the manager again later does not make it join.
    Probe alone("alone", 3);
    EXPECT_EQ(nullptr, manager.GetLayer(3));
    root.Set(&Root::g_LayerManager, &manager);
    // A negative id means no layer at all, even with a manager registered, and is not turned into
    // layer 0.
    Probe none("none", -1);
    EXPECT_EQ(nullptr, manager.GetLayer(0));
}

}  // namespace
