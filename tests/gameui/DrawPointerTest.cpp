// Helper pointers in the scene: styles, the player check, fading with ai_showpointers, arrival, the stream
// form and rebuilding after a load.
#include <gtest/gtest.h>

#include "core/MemoryStream.h"
#include "crew/ShipFlight.h"
#include "gameui/hud/DrawPointer.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceMap.h"
#include "render/HelperStyles.h"
#include "render/LineStrip.h"
#include "render/WorldFixture.h"
#include "support/CrewDoubles.h"
#include "support/GameObjectDoubles.h"
#include "support/TestRoot.h"
#include "world/AIParameters.h"
#include "world/GamePointer.h"
#include "world/ShipCarcass.h"

namespace {

// Checks the lines that show a flight's order, first in the scene and then on the overlay map. The
// fixture makes a player's flight whose leader stands at the origin and a target 100 away along z,
// and writes the line styles to a file. A test picks a style with Init, gives an order with
// SetTargets or SetTargetPoint, changes a switch or a position, and calls Update to have the line
// follow. The pointers also depend on globals: the show switch, the AI parameters in the root and,
// while loading, the table of pending pointers.
class DrawPointerTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
        // Style 1 sets every value the tests read back; style 2 has only a width and serves to
        // give a second index.
        WriteFile("DATA/PFX/helpers.cfg",
                  "[HelperLines]\nCount=2\nLine1_Width=0.5\nLine1_Color1=255 1 2 3\nLine1_Color2=128 4 5 6\n"
                  "Line1_ArrowColor=255 7 8 9\nLine1_Speed=2\nLine1_GlowFactor=0.25\nLine2_Width=3\n");
        // This becomes the fade duration of a hidden line.
        ai.m_timeHide = 2.0f;
        root.Set(&Root::g_AIParameters, &ai);
        g_AIShowPointers = 1;
        leaderOwner = std::make_unique<testsupport::TestShip>();
        targetOwner = std::make_unique<testsupport::TestGameObject>();
        leader = leaderOwner.get();
        target = targetOwner.get();
        ShipFlight::InitCachedNames();
        side = std::make_unique<testsupport::TestSide>("Player", "PlayerGroup", leader);
        flight = &side->flight;
        // Saved pointers name the flight and the target by these ids, so they are generated before
        // any test saves.
        flight->GenerateUniqID();
        leader->GenerateUniqID();
        target->GenerateUniqID();
        leader->node = MakeNode({0, 0, 0});
        // Half of each radius is kept clear at the line's ends: 4 gives a start offset of 2, and
        // the target's 10 an end offset of 5.
        leader->radius = 4.0f;
        target->node = MakeNode({0, 0, 100});
        target->radius = 10.0f;
    }

    void TearDown() override {
        // The pointer refers to the flight and the target, so it goes before them.
        pointer.reset();
        // Game objects live in layers: they go before the layers do.
        side.reset();
        leaderOwner.reset();
        targetOwner.reset();
        HelperStyles::Reset();
        // The parameters are a member of this fixture, so the root drops its pointer to them here.
        root->g_AIParameters = nullptr;
        WorldFixture::TearDown();
    }

    SceneNode* MakeNode(const Vec3& at) {
        auto* node = new SceneNode();
        node->AttachTo(world->GetWorldNode(), Transform::InheritFull);
        node->SetPosition(at);
        return node;
    }

    AIParameters ai;
    // Game objects join the layers when they are made, so after the fixture's Root exists.
    std::unique_ptr<testsupport::TestShip> leaderOwner;
    std::unique_ptr<testsupport::TestSide> side;
    std::unique_ptr<testsupport::TestGameObject> targetOwner;
    ShipFlight* flight = nullptr;
    testsupport::TestShip* leader = nullptr;
    testsupport::TestGameObject* target = nullptr;
    // Made with the fixture object, before SetUp writes the styles file, so the constructor can't
    // depend on the styles; Init comes later, in each test.
    std::unique_ptr<DrawPointer> pointer = std::make_unique<DrawPointer>();
};

TEST_F(DrawPointerTest, StyleNumbersStartAtOne) {
    EXPECT_EQ(1, pointer->Init(2));
    EXPECT_EQ(1, pointer->GetStyleIndex());
    // -1 leaves the chosen style alone: the index stays 1.
    pointer->Init(-1);
    EXPECT_EQ(1, pointer->GetStyleIndex());
    pointer->Init(0);
    EXPECT_EQ(0, pointer->GetStyleIndex());
    // The file holds two styles, so 3 names none of them and the index is 0.
    pointer->Init(3);
    EXPECT_EQ(0, pointer->GetStyleIndex());
    pointer->Init(1);
    EXPECT_EQ(0, pointer->GetStyleIndex());
}

TEST_F(DrawPointerTest, OnlyThePlayersFlightsWithALeaderGetALine) {
    pointer->Init(1);
    testsupport::TestShip otherShip;
    testsupport::TestSide other("Pirates", "PirateGroup", &otherShip);
    // Three orders are refused in turn: a flight of another group, no target, and a flight without
    // a leader. A refusal leaves the pointer without a source flight.
    EXPECT_EQ(0, pointer->SetTargets(&other.flight, target));
    EXPECT_EQ(nullptr, pointer->GetLine());
    EXPECT_EQ(0, pointer->SetTargets(flight, nullptr));
    flight->SetLeader(nullptr);
    EXPECT_EQ(0, pointer->SetTargets(flight, target));
    EXPECT_EQ(nullptr, pointer->GetSourceFlight());
    flight->SetLeader(&side->pilot);

    ASSERT_EQ(1, pointer->SetTargets(flight, target));
    HelperLine* line = pointer->GetLine();
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(0.5f, line->GetWidth());
    EXPECT_EQ(1.0f, line->m_arrowSize);
    EXPECT_EQ(0, line->m_arrowStart);
    EXPECT_EQ(1, line->m_arrowEnd);
    // The file gives colours as alpha, red, green, blue: 255 1 2 3 becomes ff 01 02 03, and 128 4
    // 5 6 becomes 80 04 05 06.
    EXPECT_EQ(0xff010203u, line->m_color1);
    EXPECT_EQ(0x80040506u, line->m_color2);
    EXPECT_EQ(0xff070809u, line->m_arrowColor);
    EXPECT_EQ(2.0f, line->m_speed);
    // The file's GlowFactor ends up in this field.
    EXPECT_EQ(0.25f, line->m_distanceWidthFactor);
    EXPECT_EQ(leader->node, line->GetStartNode()->GetParent());
    EXPECT_EQ(target->node, line->GetEndNode()->GetParent());
    EXPECT_EQ(2.0f, line->m_startOffset);
    EXPECT_EQ(5.0f, line->m_endOffset);
    EXPECT_EQ(1, pointer->IsShown());
    EXPECT_EQ(1, pointer->IsToObject());

    // A point replaces the target object. It has no radius, so the end offset falls to 0.
    ASSERT_EQ(1, pointer->SetTargetPoint(flight, {5, 6, 7}));
    EXPECT_EQ(0, pointer->IsToObject());
    EXPECT_EQ(nullptr, pointer->GetTargetObject());
    EXPECT_EQ(7.0f, pointer->GetLine()->GetEndNode()->GetWorldPosition().z);
    EXPECT_EQ(0.0f, pointer->GetLine()->m_endOffset);
}

TEST_F(DrawPointerTest, HiddenPointersFadeAndComeBack) {
    pointer->Init(1);
    g_AIShowPointers = 0;
    // With the switch off the order is still accepted and its line made, but the line starts out
    // fading.
    ASSERT_EQ(1, pointer->SetTargets(flight, target));
    HelperLine* line = pointer->GetLine();
    EXPECT_EQ(0, pointer->IsShown());
    EXPECT_EQ(2.0f, line->m_fadeDuration);
    // The faded line must survive, because the same object is shown again when the switch comes
    // back on.
    EXPECT_EQ(0, line->m_deleteWhenFaded);

    g_AIShowPointers = 1;
    // The colour is spoiled on purpose, so the check below proves that Update writes the style's
    // colour again and doesn't merely stop the fade.
    line->m_color1 = 0;
    pointer->Update();
    EXPECT_EQ(1, pointer->IsShown());
    EXPECT_EQ(0xff010203u, line->m_color1);
    EXPECT_EQ(0.0f, line->m_fadeDuration);
    EXPECT_EQ(0.0f, line->m_fadeRemaining);

    g_AIShowPointers = 0;
    pointer->Update();
    EXPECT_EQ(0, pointer->IsShown());
    // Hiding again starts a full fade of 2.
    EXPECT_EQ(2.0f, line->m_fadeRemaining);
}

TEST_F(DrawPointerTest, ArrivalHidesTheLineAndKeepsTheTargets) {
    pointer->Init(1);
    ASSERT_EQ(1, pointer->SetTargets(flight, target));
    HelperLine* line = pointer->GetLine();
    // 4 / 2 + 10 / 2 = 7, and a distance equal to the sum already counts as arrived.
    target->node->SetPosition({0, 0, 7});  // exactly the sum of the half radii
    pointer->Update();
    EXPECT_EQ(nullptr, pointer->GetLine());
    // The line is only marked here, so it can still be read; DeleteMarkedObjects below removes it.
    EXPECT_EQ(1, line->GetTag());
    EXPECT_EQ(target, pointer->GetTargetObject());
    layers.DeleteMarkedObjects();

    // 7.5 is beyond the limit of 7, so the kept targets get a new line.
    target->node->SetPosition({0, 0, 7.5f});
    pointer->Update();
    EXPECT_NE(nullptr, pointer->GetLine());

    // Unlike arrival, losing the target ends the order: the source flight is forgotten too.
    target->DeleteThis();
    pointer->Update();
    EXPECT_EQ(nullptr, pointer->GetLine());
    EXPECT_EQ(nullptr, pointer->GetSourceFlight());
}

TEST_F(DrawPointerTest, StreamFormAndRebuildAfterLoading) {
    pointer->Init(2);
    ASSERT_EQ(1, pointer->SetTargetPoint(flight, {1.5f, 2.5f, 3.5f}));
    MemoryStream stream;
    ASSERT_EQ(1, pointer->SaveState(stream));
    // Eight words of four bytes: style index, shown, to an object, flight id, target id, then the
    // point's x, y and z.
    ASSERT_EQ(4 * 8, stream.GetSize());
    int32_t values[8];
    for (int32_t& v : values) ASSERT_EQ(1, ReadInt32(stream, v));
    EXPECT_EQ(1, values[0]);  // style index
    EXPECT_EQ(1, values[1]);  // shown
    EXPECT_EQ(0, values[2]);  // to a point
    EXPECT_EQ(static_cast<int32_t>(flight->GetObjectUniqID()), values[3]);
    EXPECT_EQ(0, values[4]);
    float z;
    // The coordinate was read as an integer word, so its bits are copied into a float unchanged.
    std::memcpy(&z, &values[7], 4);
    EXPECT_EQ(3.5f, z);

    // The reads above used up the first stream, so loading gets a fresh copy.
    MemoryStream again;
    pointer->SaveState(again);
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    g_PendingPointerTable = &table;
    DrawPointer loaded;
    ASSERT_EQ(1, loaded.LoadState(again));
    EXPECT_EQ(nullptr, loaded.GetLine());
    // The game binds the pointers once every object exists; the first update rebuilds the line.
    EXPECT_EQ(1, table.GetCount());
    GamePointer::ResolvePending();
    loaded.Update();
    EXPECT_NE(nullptr, loaded.GetLine());
    // The table is a local of this test, so the global must not outlive it.
    g_PendingPointerTable = nullptr;
}

// The overlay map the game installs, here the test's.
InterfaceMap* g_testMap = nullptr;

// The map pointer with the game's overlay map: the flight and the target shown by map objects.
class DrawPointerOnMapTest : public DrawPointerTest {
protected:
    void SetUp() override {
        DrawPointerTest::SetUp();
        WriteFile("DATA/PFX/MapHelpers.cfg",
                  "[HelperLines]\nCount=1\nLine1_Width=2\nLine1_Color=255 0 255 0\nLine1_ArrowFlags=1f\n"
                  "Line1_IsDotted=1\nLine1_ShiftSpeed=0.5\n");
        // The map line takes its fade length from here, not from the styles file.
        ai.m_minFadeDistHelper = 12.0f;
        root.Set(&Root::g_GameInterface, &gameInterface);
        map = new InterfaceMap();
        map->Init(InterfaceMap::Parameters{});
        g_testMap = map;
        // The lambda captures nothing, so it reaches the map through the global.
        SetInterfaceMapSource([] { return g_testMap; });
        // The flight and the target get their map objects first, since a map pointer's line hangs
        // between those two.
        flightOnMap = map->CreateFlightMarker(flight);
        targetOnMap = map->CreateNavPoint(target, Vec3{}, "", "waypoint.dds", 0xFFFFFFu);
        onMap = std::make_unique<DrawPointerOnMap>();
        onMap->Init(1);
    }
    void TearDown() override {
        // The pointer goes while its map still exists, and the source is cleared before the map is
        // deleted.
        onMap.reset();
        SetInterfaceMapSource(nullptr);
        g_testMap = nullptr;
        delete map;
        root->g_GameInterface = nullptr;
        DrawPointerTest::TearDown();
    }

    GameInterface gameInterface;
    InterfaceMap* map = nullptr;
    MapFlightMarker* flightOnMap = nullptr;
    MapMarker* targetOnMap = nullptr;
    std::unique_ptr<DrawPointerOnMap> onMap;
};

TEST_F(DrawPointerOnMapTest, ALineFromTheFlightToAPointOnTheTarget) {
    ShipFlight other;
    // This flight has neither a leader nor a marker on the map.
    EXPECT_EQ(0, onMap->SetTargets(&other, target));
    ASSERT_EQ(1, onMap->SetTargets(flight, target));
    MapLine* line = onMap->GetMapLine();
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, line->GetAnchor());
    // The line's two ends are children of other map objects: an anchor under the flight's marker
    // and a point under the target's.
    EXPECT_EQ(flightOnMap, line->GetAnchor()->GetParent());
    ASSERT_NE(nullptr, line->GetParent());
    EXPECT_EQ(MapObject::kPoint, line->GetParent()->GetClassType());
    EXPECT_EQ(targetOnMap, line->GetParent()->GetParent());
    ASSERT_NE(nullptr, line->GetLineObject());
    EXPECT_EQ(2.0f, line->GetLineObject()->GetWidth());
    // Alpha comes first here too: 255 0 255 0 becomes ff 00 ff 00.
    EXPECT_EQ(0xff00ff00u, line->GetColour());
    EXPECT_EQ(1, line->GetLineObject()->m_arrowStart);
    EXPECT_EQ(1, line->GetLineObject()->m_arrowEnd);
    EXPECT_EQ(1, line->style);
    EXPECT_EQ(0.5f, line->speed);
    EXPECT_EQ(1, line->lineKind);
    EXPECT_EQ(12.0f, line->fadeLength);

    // A new order replaces the line; a point in space gets a point of its own.
    ASSERT_EQ(1, onMap->SetTargetPoint(flight, {1, 2, 3}));
    // The old line may be gone by now, so its address is only handed to IsMapObject and not read
    // through here.
    EXPECT_EQ(0, InterfaceMap::IsMapObject(line, MapObject::kVisual));
    EXPECT_EQ(3.0f, onMap->GetTargetMapObject()->GetLocal().position.z);
}

TEST_F(DrawPointerOnMapTest, FollowsTheMapPointerSwitch) {
    ASSERT_EQ(1, onMap->SetTargets(flight, target));
    gameInterface.mapPointersShown = 0;
    onMap->Update();
    // The map pointer doesn't fade when switched off: its line and its target point are both
    // removed, and switching on builds them again under the same target marker.
    EXPECT_EQ(nullptr, onMap->GetMapLine());
    EXPECT_EQ(0, InterfaceMap::IsMapObject(onMap->GetTargetMapObject(), MapObject::kMarker));
    gameInterface.mapPointersShown = 1;
    onMap->Update();
    ASSERT_NE(nullptr, onMap->GetMapLine());
    EXPECT_EQ(targetOnMap, onMap->GetMapLine()->GetParent()->GetParent());
}

TEST_F(DrawPointerOnMapTest, StreamFormAndRebuildAfterLoading) {
    ASSERT_EQ(1, onMap->SetTargets(flight, target));
    const int32_t pointId = static_cast<MapMarker*>(onMap->GetTargetMapObject())->id;
    MemoryStream stream;
    ASSERT_EQ(1, onMap->SaveState(stream));
    // Seven words; from the fourth on they are the style index, the flight's id, the target's id
    // and the id of the point on the map.
    ASSERT_EQ(4 * 7, stream.GetSize());
    int32_t values[7];
    for (int32_t& v : values) ASSERT_EQ(1, ReadInt32(stream, v));
    EXPECT_EQ(0, values[3]);  // style index
    EXPECT_EQ(static_cast<int32_t>(flight->GetObjectUniqID()), values[4]);
    EXPECT_EQ(static_cast<int32_t>(target->GetObjectUniqID()), values[5]);
    EXPECT_EQ(pointId, values[6]);

    MemoryStream again;
    onMap->SaveState(again);
    PendingPointerTable table(LAYER_GAMEOBJECT_SEARCH);
    g_PendingPointerTable = &table;
    DrawPointerOnMap loaded;
    ASSERT_EQ(1, loaded.LoadState(again));
    EXPECT_EQ(1, loaded.IsRebuildTarget());
    // The map still holds the point whose id was saved. Loading marks it for deletion, as the
    // rebuild makes a point of its own.
    EXPECT_EQ(1, map->FindMarkerById(pointId)->GetTag());  // the stale point goes
    // Both the flight and the target object are pending, and they must be bound before Update can
    // rebuild the line.
    ASSERT_EQ(2, table.GetCount());
    GamePointer::ResolvePending();
    loaded.Update();
    ASSERT_NE(nullptr, loaded.GetMapLine());
    EXPECT_EQ(0, loaded.IsRebuildTarget());
    // A different id shows that the point is new and not the saved one taken over.
    EXPECT_NE(pointId, static_cast<MapMarker*>(loaded.GetTargetMapObject())->id);
    g_PendingPointerTable = nullptr;
}

TEST_F(DrawPointerOnMapTest, TheStrategiesPairPointsInTheSceneAndOnTheMap) {
    // The maker is what gives a pair its two real pointers; it is installed before the pair is
    // made and removed after the pair is gone.
    InstallOrderPointerMaker(MakeOrderPointer);
    {
        OrderPointers pair;
        auto* scene = dynamic_cast<DrawPointer*>(pair.Get(OrderPointerKind::kScene));
        auto* onTheMap = dynamic_cast<DrawPointerOnMap*>(pair.Get(OrderPointerKind::kMap));
        ASSERT_NE(nullptr, scene);
        ASSERT_NE(nullptr, onTheMap);
        // One call on the pair draws both lines.
        pair.PointAt(1, flight, Vec3{1, 2, 3});
        EXPECT_NE(nullptr, scene->GetLine());
        ASSERT_NE(nullptr, onTheMap->GetMapLine());
        EXPECT_EQ(flightOnMap, onTheMap->GetMapLine()->GetAnchor()->GetParent());
        // Release drops the map line, so its address is noted beforehand for the check.
        MapLine* line = onTheMap->GetMapLine();
        pair.Release();
        EXPECT_EQ(nullptr, scene->GetLine());
        EXPECT_EQ(0, InterfaceMap::IsMapObject(line, MapObject::kVisual));
    }
    InstallOrderPointerMaker(nullptr);

    // Without a maker a pair draws nothing and saves what two fresh pointers save, and reads it back.
    MemoryStream fresh;
    DrawPointer scene;
    DrawPointerOnMap onTheMap;
    ASSERT_EQ(1, scene.SaveState(fresh));
    ASSERT_EQ(1, onTheMap.SaveState(fresh));
    OrderPointers inert;
    // No maker is installed now, so this order must leave no trace in what the pair saves.
    inert.PointAt(1, flight, Vec3{1, 2, 3});
    MemoryStream kept;
    ASSERT_EQ(1, inert.Save(kept));
    ASSERT_EQ(fresh.GetSize(), kept.GetSize());
    for (int i = 0; i < fresh.GetSize() / 4; ++i) {
        int32_t a = 0, b = 0;
        ASSERT_EQ(1, ReadInt32(fresh, a));
        ASSERT_EQ(1, ReadInt32(kept, b));
        EXPECT_EQ(a, b) << "word " << i;
    }
    MemoryStream again;
    ASSERT_EQ(1, inert.Save(again));
    EXPECT_EQ(1, OrderPointers().Load(again));
    // The size falls as the stream is read, so 0 means Load took exactly as many bytes as Save
    // wrote.
    EXPECT_EQ(0, again.GetSize());
}

}  // namespace
