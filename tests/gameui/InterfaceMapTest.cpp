// The overlay map: its tree's record sizes and round trip, the grid, the camera box, symbol placement,
// highlighting, flight markers with their ship counts and radar discs, lines, clouds and the saved section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "fx/DustFX.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/MapObject.h"
#include "gameui/hud/MapVisuals.h"
#include "gameui/hud/ObjSelector.h"
#include "gameui/hud/OrderHelpers.h"
#include "gameui/hud/ScreenMarkers.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/CameraMotion.h"
#include "render/ColorBytes.h"
#include "render/LayerManager.h"
#include "render/MeshObject.h"
#include "render/PlaneSymbol.h"
#include "render/ViewFrustum.h"
#include "render/WorldFixture.h"
#include "support/CrewDoubles.h"
#include "support/GameObjectDoubles.h"
#include "world/ShipCarcass.h"

namespace {

// A map object with a fixed screen rectangle, as a marker's symbol would report it.
class FixedRectObject : public MapPoint {
public:
    int32_t GetScreenRect(float min[2], float max[2]) override {
        min[0] = 10.0f;
        min[1] = 10.0f;
        max[0] = 30.0f;
        max[1] = 20.0f;
        return 1;
    }
};

// A map object whose screen rectangle a test sets.
class MovableRectObject : public MapPoint {
public:
    int32_t GetScreenRect(float min[2], float max[2]) override {
        min[0] = rect[0];
        min[1] = rect[1];
        max[0] = rect[2];
        max[1] = rect[3];
        return 1;
    }
    float rect[4] = {};
};

class InterfaceMapTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MakeWorld();
        cameras = &root.Make(&Root::g_CameraManager);
        ShipFlight::InitCachedNames();
        shipOwner = std::make_unique<testsupport::TestShip>();
        side = std::make_unique<testsupport::TestSide>("Player", "PlayerGroup", shipOwner.get());
        side->flight.GenerateUniqID();
        map = std::make_unique<InterfaceMap>();
        map->AttachCamera(cameras);
        map->Init(InterfaceMap::Parameters{});
    }

    void TearDown() override {
        map.reset();
        side.reset();
        shipOwner.reset();
        SetMapDisplayMode(0);
        WorldFixture::TearDown();
    }

    static int32_t SavedSize(MapObject& object) {
        MemoryStream stream;
        EXPECT_EQ(1, object.Save(stream));
        return static_cast<int32_t>(stream.GetSize());
    }

    CameraManager* cameras = nullptr;
    std::unique_ptr<testsupport::TestShip> shipOwner;
    std::unique_ptr<testsupport::TestSide> side;
    std::unique_ptr<InterfaceMap> map;
};

TEST_F(InterfaceMapTest, RecordSizes) {
    // Class type, name, identity, link count, links, transform, inherit mode, owned flag, child count, label,
    // then the class's own fields.
    MapRootObject root;
    root.name = String("Root");
    EXPECT_EQ(4 + (4 + 4) + 4 + 4 + 44 + 4 + 4 + 4 + (4 + 0), SavedSize(root));
    MapHeightLine line;
    line.name = String("h");
    line.label = String("AB");
    EXPECT_EQ(4 + (4 + 1) + 4 + 4 + 44 + 4 + 4 + 4 + (4 + 2) + 28, SavedSize(line));
    MapPoint point;  // one link (its symbol) and its id
    EXPECT_EQ(4 + 4 + 4 + 4 + 4 + 44 + 4 + 4 + 4 + 4 + 4, SavedSize(point));
}

TEST_F(InterfaceMapTest, TreeRoundTripKeepsIdsLinksAndFadeLength) {
    MapPoint* from = map->AddPoint(Vec3{100.0f, 0.0f, 0.0f});
    MapPoint* to = map->AddPoint(Vec3{-100.0f, 0.0f, 50.0f});
    to->label = String("ALPHA");
    MapLine* line = map->AddLine(from, to, 2.0f, 0xFF00FF00u, 3, 1, 0.5f);
    ASSERT_NE(nullptr, line);
    line->fadeLength = 30.0f;
    EXPECT_NE(line, map->AddLine(from, to, 2.0f, 0xFF00FF00u, 3, 1, 0.5f));  // every call a new line
    const int32_t fromId = from->id;

    MemoryStream stream;
    ASSERT_EQ(1, map->Save(stream));
    InterfaceMap loaded;
    loaded.Init(InterfaceMap::Parameters{});
    ASSERT_EQ(1, loaded.Load(stream));
    ASSERT_EQ(1, loaded.ResolveLinks());
    MapMarker* again = loaded.FindMarkerById(fromId);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(100.0f, again->GetLocal().position.x);
    MapObject* alpha = loaded.GetRoot()->FindByLabel("alpha");
    ASSERT_NE(nullptr, alpha);
    std::vector<MapObject*> lines;
    loaded.GetRoot()->CollectByClassType(MapObject::kLine, lines);
    ASSERT_EQ(2u, lines.size());
    auto* loadedLine = static_cast<MapLine*>(lines[0]);
    EXPECT_EQ(30.0f, loadedLine->fadeLength);
    EXPECT_EQ(1, loadedLine->style);
    ASSERT_NE(nullptr, loadedLine->GetAnchor());
    EXPECT_EQ(again, loadedLine->GetAnchor()->GetParent());
    EXPECT_EQ(alpha, loadedLine->GetParent());
    // Markers made after the load take ids above the loaded ones.
    EXPECT_GT(loaded.AddPoint(Vec3{})->id, fromId);
    // The grid came back once, not beside a second one.
    std::vector<MapObject*> grids;
    loaded.GetRoot()->CollectByClassType(MapObject::kGrid, grids);
    EXPECT_EQ(1u, grids.size());
}

TEST_F(InterfaceMapTest, BrokenSectionsReportFailure) {
    struct Case {
        const char* what;
        int32_t classType;  // of the root record
        int32_t childType;  // of its one child
        int32_t expected;
    };
    const Case cases[] = {
        {"good", MapObject::kRootObject, MapObject::kPoint, 1},
        {"root of another class", MapObject::kPoint, MapObject::kPoint, 0},
        {"unknown child", MapObject::kRootObject, 99, 0},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        InterfaceMap::Parameters p;
        WriteVec3(stream, p.centre);
        for (float value : {p.scale, p.width, p.depth, p.gridCell, p.lowestCameraHeight, p.cameraHeight})
            WriteFloat(stream, value);
        WriteInt32(stream, c.classType);
        String().WriteToStream(stream);
        WriteInt32(stream, 1);  // identity
        WriteInt32(stream, 0);  // links
        Transform local;
        WriteVec3(stream, local.position);
        WriteQuaternion(stream, local.rotation);
        WriteVec3(stream, local.scale);
        for (int32_t value : {0, 1, 1, 1}) WriteInt32(stream, value);  // no scale, inherit, owned, 1 child
        MapPoint child;
        child.NumberTree(2);
        MemoryStream childRecord;
        child.Save(childRecord);
        int32_t type = 0;
        ReadInt32(childRecord, type);
        WriteInt32(stream, c.childType);
        while (childRecord.GetSize() > 0) {
            uint8_t byte = 0;
            childRecord.Read(&byte, 1);
            stream.Write(&byte, 1);
        }
        String().WriteToStream(stream);  // the root's label
        EXPECT_EQ(c.expected, map->Load(stream)) << c.what;
    }
    InterfaceMap empty;
    MemoryStream nothing;
    EXPECT_EQ(0, empty.Save(nothing));
    EXPECT_EQ(0, empty.Load(nothing));
}

TEST_F(InterfaceMapTest, GridLines) {
    struct Case {
        float cell, width, depth;
        size_t vertices;
    };
    // 2 x (gx * 2 + 1) + 2 x (gz * 2 + 1) + 8: lines along z and x, then the four posts. A map larger than
    // 1000 cells each way from the middle draws that many (said), one with a negative side no lines that way.
    const Case cases[] = {{4.0f, 120.0f, 80.0f, 112u},
                          {7.0f, 20.0f, 20.0f, 2 * 3 + 2 * 3 + 8u},
                          {4.0f, 4e7f, 4e7f, 2 * 2001 + 2 * 2001 + 8u},
                          {4.0f, -0.04f, 4e36f, 2 * 1 + 2 * 2001 + 8u},
                          {4.0f, -1e9f, 8.0f, 0 + 2 * 3 + 8u}};
    for (const Case& c : cases) {
        MapGrid grid;
        grid.Build(c.cell, c.width, c.depth);
        EXPECT_EQ(c.vertices, grid.vertices.size()) << c.cell;
    }
    std::vector<MapObject*> grids;
    map->GetRoot()->CollectByClassType(MapObject::kGrid, grids);
    ASSERT_EQ(1u, grids.size());
    EXPECT_EQ(112u, static_cast<MapGrid*>(grids[0])->vertices.size());
    EXPECT_EQ(0x3F50A4CFu, static_cast<MapGrid*>(grids[0])->vertices.back().colour);
}

TEST_F(InterfaceMapTest, CameraBoxOpenAndClose) {
    auto* motion = dynamic_cast<FreeCameraMotion*>(map->GetMapMotion());
    ASSERT_NE(nullptr, motion);
    const float t = std::tan(1.5707964f - motion->pitch.maximum);
    EXPECT_FLOAT_EQ(-60.0f, motion->boxMin[0]);
    EXPECT_FLOAT_EQ(60.0f, motion->boxMax[0]);
    EXPECT_FLOAT_EQ(50050.0f, motion->boxMin[1]);
    EXPECT_FLOAT_EQ(50100.0f, motion->boxMax[1]);
    EXPECT_NEAR(-40.0f - t * 50.0f, motion->boxMin[2], 1e-3f);
    EXPECT_NEAR(40.0f - t * 50.0f, motion->boxMax[2], 1e-3f);

    CameraMotion* game = cameras->CreateFreeMotion(Vec3{1, 2, 3}, Quaternion::Identity);
    cameras->SetMotion(game, 0.0f);
    EXPECT_EQ(1, map->Open());
    EXPECT_EQ(0, map->Open());
    EXPECT_EQ(motion, cameras->GetMotion());
    EXPECT_EQ(1, map->Close());
    EXPECT_EQ(0, map->Close());
    EXPECT_EQ(game, cameras->GetMotion());
}

TEST_F(InterfaceMapTest, SymbolAnchoredBesideItsParent) {
    auto* parent = new FixedRectObject();
    MapNode::AttachChild(map->GetRoot(), parent, 1);
    auto* symbol = new MapSymbol();
    MapNode::AttachChild(parent, symbol, 1);
    symbol->GetPlane()->Resize(1, 1);
    symbol->GetPlane()->SetSize(0, 8.0f, 8.0f);
    symbol->anchorMode = 3;
    ASSERT_EQ(1, symbol->Place());
    EXPECT_EQ(30.0f, symbol->GetPlane()->GetX());
    EXPECT_EQ(2.0f, symbol->GetPlane()->GetY());
}

// A label beside its marker near an edge of the screen goes to the marker's other side, or stays inside along
// the edge, where the screen would cut it; away from the edges it stands as its anchor mode places it.
TEST_F(InterfaceMapTest, ALabelNearTheScreensEdgeStaysOnTheScreen) {
    float width = 0.0f, height = 0.0f;
    GetScreenSize(width, height);
    const struct {
        int32_t mode;
        float rect[4];
        float x, y;
    } cases[] = {
        {5, {10, 10, 30, 20}, 30, 20},
        {5, {width - 20, 100, width - 10, 110}, width - 80, 110},
        {3, {width - 20, 100, width - 10, 110}, width - 80, 84},
        {1, {width - 20, 100, width - 10, 110}, width - 60, 84},
        {4, {5, 100, 15, 110}, 15, 110},
        {1, {100, 5, 110, 15}, 75, 15},
        {5, {100, height - 10, 110, height - 4}, 110, height - 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.rect[0] << ", " << c.rect[1]);
        auto* parent = new MovableRectObject();
        std::copy(std::begin(c.rect), std::end(c.rect), parent->rect);
        MapNode::AttachChild(map->GetRoot(), parent, 1);
        auto* label = new MapLabel();
        MapNode::AttachChild(parent, label, 1);
        label->GetPlane()->Resize(1, 1);
        label->GetPlane()->SetSize(0, 60.0f, 16.0f);
        label->anchorMode = c.mode;
        ASSERT_EQ(1, label->Place());
        EXPECT_EQ(c.x, label->GetPlane()->GetX());
        EXPECT_EQ(c.y, label->GetPlane()->GetY());
    }
}

TEST_F(InterfaceMapTest, HighlightPassesToTheMarker) {
    MapPoint* point = map->AddPoint(Vec3{});
    auto* symbol = new MapSymbol();
    point->SetSymbol(symbol);
    symbol->pickDistance = 10.0f;
    EXPECT_EQ(1, MapObject::SetHighlight(symbol, 0));
    EXPECT_EQ(1, point->highlighted);
    EXPECT_EQ(10.0f, point->pickDistance);
    EXPECT_EQ(0, MapObject::SetHighlight(symbol, 0));  // nothing changes
    // Forced off on an object that is not highlighted still reaches its marker.
    auto* other = new MapSymbol();
    MapNode::AttachChild(point, other, 1);
    EXPECT_EQ(1, MapObject::SetHighlight(other, 1));
    EXPECT_EQ(0, point->highlighted);
}

TEST_F(InterfaceMapTest, RadarRingRestartsWithTheCycle) {
    MapRadarCircle circle;
    circle.cycleTimer = 4.9f;
    circle.ringTimer = 3.0f;
    circle.Step(0.05f);
    EXPECT_EQ(3.0f, circle.ringTimer);
    circle.Step(0.1f);
    EXPECT_GT(circle.ringTimer, 0.0f);
    EXPECT_LE(circle.ringTimer, 0.1f + 1e-6f);
}

TEST_F(InterfaceMapTest, LinesFadeWhenShort) {
    MapLine line;
    line.SetStyle(0, 0, 1.0f, 0xFF204060u, 0.0f);
    line.fadeLength = 100.0f;
    EXPECT_EQ(0x7F204060u, line.FadedColour(50.0f));
    EXPECT_EQ(0xFF204060u, line.FadedColour(100.0f));
    line.fadeLength = -1.0f;
    EXPECT_EQ(0xFF204060u, line.FadedColour(5.0f));
}

TEST_F(InterfaceMapTest, FlightMarkersFollowTheFlights) {
    WriteSymbolTexture("Ship_Group", 5);
    // Only what the player's group sees is on the map, the player's own flights too: here through a beacon on
    // the flight's ship.
    TeamManager& teams = root.Make(&Root::g_TeamManager);
    ASSERT_EQ(1, teams.CreatePlayer());
    GroupVisibility& sight = teams.GetPlayer()->GetGroup()->GetSight();
    map->SyncFlights();
    EXPECT_EQ(nullptr, map->FindObject(&side->flight)) << "out of the group's sight";
    sight.AddRadar(new ShipAttachedRadar(shipOwner.get()));
    sight.dirty.Set(1);
    map->SyncFlights();
    MapFlightMarker* marker = map->FindObject(&side->flight);
    ASSERT_NE(nullptr, marker);
    marker->Step(0.0f);
    auto* symbol = dynamic_cast<MapFlightSymbol*>(marker->GetSymbol());
    ASSERT_NE(nullptr, symbol);
    EXPECT_EQ(side->flight.GetShipCount() - 1, symbol->shownIndex);

    // Display mode 1 gives the player's own flights their radar disc (their team is the player's).
    SetMapDisplayMode(1);
    marker->Refresh();
    EXPECT_NE(nullptr, marker->FindChildByClassType(MapObject::kRadarCircle));
    SetMapDisplayMode(0);
    marker->Refresh();
    EXPECT_EQ(nullptr, marker->FindChildByClassType(MapObject::kRadarCircle));

    // A flight that is gone takes its marker with it at the end of the frame.
    side->flight.DeleteThis();
    map->Update2(0.0f);
    EXPECT_EQ(1, marker->GetTag());
}

// A flight of the player's own group "PlayerGroup" shows its leader's icon in the flight's own colour and has
// its radar disc in display mode 1; any other flight, one of another group of the player's team too, shows
// the relation colour and no disc. A highlighted marker names the leader by the pilot's name.
TEST_F(InterfaceMapTest, ThePlayersGroupShowsItsOwnColourAndRadarAndTheLeaderIsNamed) {
    struct Case {
        const char* team;
        const char* group;
        bool own;
    } cases[] = {
        {"Player", "PlayerGroup", true}, {"Player", "Escorts", false}, {"Pirates", "PirateGroup", false}};
    SetMapDisplayMode(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        testsupport::TestShip ship;
        testsupport::TestSide other(c.team, c.group, &ship);
        other.pilot.SetName("Hero");
        other.pilot.callsign.Set(String("Falcon"));
        other.flight.GetSelection().colour.Set(ColorValue{0.25f, 0.5f, 0.75f, 1.0f});
        ASSERT_NE(other.flight.GetFlightColour(), ColorValueToARGB(other.flight.GetRelationColour()));
        MapFlightMarker marker;
        marker.Bind(&other.flight);
        MapPilotIcon* icon = marker.SetPilotIcon(0, "", "");
        ASSERT_NE(nullptr, icon);
        marker.Refresh();
        EXPECT_EQ(c.own, marker.FindChildByClassType(MapObject::kRadarCircle) != nullptr);
        marker.highlighted = 1;
        ASSERT_EQ(1, marker.UpdateInfo());
        auto* label = dynamic_cast<MapLabel*>(marker.FindChildByClassType(MapObject::kLabel));
        ASSERT_NE(nullptr, label);
        EXPECT_STREQ("Hero", label->textKey.Text());
        EXPECT_EQ(c.own ? other.flight.GetFlightColour() : ColorValueToARGB(other.flight.GetRelationColour()),
                  icon->GetColour());
    }
}

TEST_F(InterfaceMapTest, NavPointsAndSelectorSpace) {
    MapMarker* nav =
        map->CreateNavPoint(nullptr, Vec3{250.0f, 0.0f, -500.0f}, "#NAV", "waypoint.dds", 0xFF0000u);
    ASSERT_NE(nullptr, nav);
    EXPECT_EQ(MapObject::kNavPoint, nav->GetClassType());
    EXPECT_NE(nullptr, nav->FindChildByClassType(MapObject::kHeightLine));
    EXPECT_NE(nullptr, nav->FindChildByClassType(MapObject::kLabel));
    EXPECT_EQ(nav, map->FindMarkerById(nav->id));
    // The nav point sits on the miniature: world / 25 above the centre.
    const Vec3 onMap = nav->GetWorldPosition();
    EXPECT_FLOAT_EQ(10.0f, onMap.x);
    EXPECT_FLOAT_EQ(50000.0f, onMap.y);
    EXPECT_FLOAT_EQ(-20.0f, onMap.z);

    MapObjSelector selector;
    selector.map = map.get();
    EXPECT_FLOAT_EQ(0.04f, selector.GetSpaceScale());
    const Vec3 back = selector.ToWorld(selector.ToSelectorSpace(Vec3{250.0f, 10.0f, -500.0f}));
    EXPECT_NEAR(250.0f, back.x, 0.1f);
    EXPECT_NEAR(10.0f, back.y, 0.1f);  // the miniature lies far up
    SetHoveredMapObject(nav->GetSymbol());
    Vec3 picked;
    ASSERT_EQ(1, selector.PickPoint(picked));
    EXPECT_FLOAT_EQ(10.0f, picked.x);
    SetHoveredMapObject(nullptr);
    EXPECT_EQ(0, selector.PickPoint(picked));
}

TEST(ScreenMarkerPlaceTest, OnePixelHysteresisAndSizeLimits) {
    ScreenMarkerPlace place;
    place.Accept(100.0f, 100.0f, 10.0f);
    // A camera move of 0.6 pixels leaves place and size alone.
    place.Accept(100.6f, 99.5f, 10.8f);
    EXPECT_EQ(100.0f, place.x);
    EXPECT_EQ(100.0f, place.y);
    EXPECT_EQ(10.0f, place.size);
    place.Accept(101.5f, 100.0f, 12.0f);
    EXPECT_EQ(101.5f, place.x);
    EXPECT_EQ(12.0f, place.size);
    // The label's frame is twice the whole size: 40 for a far hull, 614 at most on a 768-pixel screen.
    EXPECT_EQ(40.0f, 2.0f * std::trunc(ClampMarkerSize(3.0f, 768.0f)));
    EXPECT_EQ(614.0f, 2.0f * std::trunc(ClampMarkerSize(1000.0f, 768.0f)));
}

// An overlay is opaque on a hull smaller on the screen than the smallest diameter, gone above the largest,
// and eases out between; equal diameters leave no span to ease over.
TEST(ScreenMarkerPlaceTest, OverlayFadesWithTheHullsSizeOnTheScreen) {
    const struct {
        float size, smallest, largest, alpha;
    } cases[] = {
        {10.0f, 20.0f, 120.0f, 1.0f},  {20.0f, 20.0f, 120.0f, 1.0f},  {70.0f, 20.0f, 120.0f, 0.70710677f},
        {120.0f, 20.0f, 120.0f, 0.0f}, {121.0f, 20.0f, 120.0f, 0.0f}, {50.0f, 50.0f, 50.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.alpha, OverlayAlphaForSize(c.size, c.smallest, c.largest), 1e-5f) << c.size;
}

// A script's cloud: the world's cloud with every particle, and on the map a point at the cloud's place whose
// symbol holds a copy of a tenth of the particles (5 to 20), sized for the miniature; a cloud of no particles
// still has both. The copy has no file to be read again from, so a saved map keeps its record, loads without
// its cloud and drops the copy.
TEST_F(InterfaceMapTest, CloudsInTheWorldAndTheirCopiesOnTheMap) {
    const struct {
        int32_t particles, copied, inWorld;
    } cases[] = {{30, 5, 30}, {100, 10, 100}, {1000, 20, 1000}, {0, 5, 0}, {-3, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particles);
        const size_t before = DustFX::GetAll().size();
        InterfaceMap::CloudParameters asked;
        asked.position = Vec3{500.0f, 0.0f, -250.0f};
        asked.extent = Vec3{400.0f, 100.0f, 200.0f};
        asked.texture = "dust3";
        asked.textureMode = 2;
        asked.particleCount = c.particles;
        asked.kind = 3;
        asked.rotationDegrees = 90.0f;
        asked.size = 100.0f;
        MapPoint* point = map->CreateCloud(asked);
        ASSERT_NE(nullptr, point);
        EXPECT_FLOAT_EQ(20.0f, point->GetWorldPosition().x);
        EXPECT_FLOAT_EQ(-10.0f, point->GetWorldPosition().z);
        auto* symbol = dynamic_cast<MapCloud*>(point->GetSymbol());
        ASSERT_NE(nullptr, symbol);
        ASSERT_NE(nullptr, symbol->GetCloud());
        EXPECT_EQ(c.copied, symbol->GetCloud()->GetParticleCount());
        EXPECT_FLOAT_EQ(3.0f, symbol->GetCloud()->GetParticle(0).width);  // 100 / 25, at most 3
        ASSERT_EQ(before + 2, DustFX::GetAll().size());
        DustFX* world = DustFX::GetAll().back() == symbol->GetCloud() ? DustFX::GetAll()[before]
                                                                      : DustFX::GetAll().back();
        EXPECT_EQ(c.inWorld, world->GetParticleCount());
        EXPECT_EQ(3, world->m_rotateStep);
        EXPECT_NEAR(1.5707964f, world->m_rotateSpeed, 1e-6f);
        delete world;
    }
    MemoryStream stream;
    ASSERT_EQ(1, map->Save(stream));
    ASSERT_EQ(1, map->Load(stream));
    ASSERT_EQ(1, map->ResolveLinks());
    // The copies without their clouds go at the next update; the points forget them and save without them.
    map->Update2(0.1f);
    Root::GetLayerManager()->GetLayer(LAYER_MAPOBJECT)->DeleteMarkedObjects();
    std::vector<MapObject*> points;
    map->GetRoot()->CollectByKind(MapObject::kMarker, points);
    ASSERT_EQ(5u, points.size());
    float min[2], max[2];
    for (MapObject* point : points) {
        EXPECT_EQ(nullptr, static_cast<MapMarker*>(point)->GetSymbol());
        EXPECT_EQ(0, point->GetScreenRect(min, max));
    }
    MemoryStream again;
    EXPECT_EQ(1, map->Save(again));

    InterfaceMap withoutTree;
    EXPECT_EQ(nullptr, withoutTree.CreateCloud(InterfaceMap::CloudParameters{}));
}

// A copy is saved with its cloud's record. A cloud whose file can be read again comes back; one made in play
// (no name to read it again by) or whose file no longer reads is dropped with its copy while the rest of the
// map loads.
TEST_F(InterfaceMapTest, ACopysCloudIsSavedAndOneThatCannotBeReadAgainLeavesTheMapLoading) {
    DustFX source;
    source.SetParticleCount(3, 0);
    MemoryStream body;
    ASSERT_EQ(1, source.WriteBody(body));
    std::string bytes;
    while (body.GetSize() > 0) {
        char byte = 0;
        body.Read(&byte, 1);
        bytes.push_back(byte);
    }
    WriteFile("DATA/PFX/DustFX/fog.cld", bytes);

    MapCloud bare;
    const int32_t bareSize = SavedSize(bare);
    auto* fromFile = new DustFX();
    ASSERT_EQ(1, fromFile->InitFromFile("fog.cld"));
    auto* named = new MapCloud();
    named->SetCloud(fromFile);
    map->AddPoint(Vec3{100.0f, 0.0f, 0.0f})->SetSymbol(named);
    auto* inPlay = new MapCloud();
    inPlay->SetCloud(new DustFX());
    map->AddPoint(Vec3{-100.0f, 0.0f, 0.0f})->SetSymbol(inPlay);
    // The flag 1, then the cloud's name and its 44-byte transform.
    EXPECT_EQ(bareSize + 4 + 7 + 44, SavedSize(*named));
    MemoryStream record;
    ASSERT_EQ(1, inPlay->Save(record));
    ASSERT_EQ(bareSize + 4 + 44, record.GetSize());
    std::vector<uint8_t> saved(static_cast<size_t>(record.GetSize()));
    record.Read(saved.data(), record.GetSize());
    MemoryStream cloudRecord;
    ASSERT_EQ(1, inPlay->GetCloud()->SaveState(cloudRecord));
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    while (cloudRecord.GetSize() > 0) {
        uint8_t byte = 0;
        cloudRecord.Read(&byte, 1);
        expected.push_back(byte);
    }
    EXPECT_EQ(expected, std::vector<uint8_t>(saved.end() - 52, saved.end()));

    const auto clouds = [this] {
        Root::GetLayerManager()->GetLayer(LAYER_MAPOBJECT)->DeleteMarkedObjects();
        map->Update2(0.1f);
        Root::GetLayerManager()->GetLayer(LAYER_MAPOBJECT)->DeleteMarkedObjects();
        std::vector<MapObject*> found;
        map->GetRoot()->CollectByClassType(MapObject::kCloud, found);
        return found;
    };
    MemoryStream first;
    ASSERT_EQ(1, map->Save(first));
    MemoryStream second;
    ASSERT_EQ(1, map->Save(second));
    const size_t mark = LogMark();
    ASSERT_EQ(1, map->Load(first));
    ASSERT_EQ(1, map->ResolveLinks());
    // The cloud made in play is looked for under no name, which no file has.
    EXPECT_EQ(std::vector<std::string>{"(ERROR) DustFX::InitFromFile: cant open file DATA\\PFX\\DustFX\\"},
              testsupport::UnstampedLines(LogSince(mark)));
    std::vector<MapObject*> left = clouds();
    ASSERT_EQ(1u, left.size()) << "the cloud read again from its file";
    ASSERT_NE(nullptr, static_cast<MapCloud*>(left[0])->GetCloud());
    EXPECT_STREQ("fog.cld", static_cast<MapCloud*>(left[0])->GetCloud()->GetFileName().Text());

    WriteFile("DATA/PFX/DustFX/fog.cld", "junk");
    const size_t broken = LogMark();
    ASSERT_EQ(1, map->Load(second)) << "a cloud that no longer reads fails nothing else";
    ASSERT_EQ(1, map->ResolveLinks());
    EXPECT_NE(std::string::npos, LogSince(broken).find("DustFX::InitFromFile: error while load file"));
    EXPECT_TRUE(clouds().empty());
    std::vector<MapObject*> points;
    map->GetRoot()->CollectByKind(MapObject::kMarker, points);
    EXPECT_EQ(2u, points.size());
}

// The ring grows and takes its colour along the curve of its animation kind; an unknown kind keeps the start.
TEST_F(InterfaceMapTest, TheRadarRingFollowsItsAnimationKind) {
    const struct {
        int32_t kind;
        float radius;  // from 2 towards 10, a quarter of the way through the ring's time
        float green;   // of the ring, from the pulse's red towards the white colour
    } cases[] = {
        {0, 4.0f, 0.25f}, {1, 8.0f, 0.75f}, {2, 6.0f, 0.5f}, {3, 7.656854f, 0.70710677f}, {7, 2.0f, 0.0f}};
    for (const auto& c : cases) {
        MapRadarCircle circle;
        circle.SetColour(0xFFFFFFFFu);
        circle.SetRadius(10.0f);
        circle.ringStartRadius = 2.0f;
        circle.ringDuration = 2.0f;
        circle.ringAnimation = c.kind;
        circle.cycleTimer = 0.0f;
        circle.ringTimer = 0.5f;
        circle.Step(0.0f);
        EXPECT_NEAR(c.radius, circle.ringRadius, 1e-4f) << c.kind;
        EXPECT_NEAR(c.green, ColorFromARGB(circle.ringColour).g, 1.0f / 255.0f + 1e-4f) << c.kind;
    }
}

// A mesh on the map is picked through its part spheres while it lies in the camera's view, and framed when
// any part of it lies in the frame's frustum, whatever its screen rectangle.
TEST_F(InterfaceMapTest, AMeshIsPickedByItsPartSpheresInViewAndFramedByTheFrustum) {
    imd::Mesh parts = Triangle();
    parts.hasBound = true;
    parts.bound = {0, 0, 0, 10};
    parts.spheres = {{-5, 0, 0, 1}, {5, 0, 0, 1}};
    WriteMesh("parts", parts);
    Camera camera;
    MapObject::s_camera = &camera;
    MapMesh mesh;
    mesh.SetPosition(Vec3{0.0f, 0.0f, 50.0f});
    mesh.SetMesh(new MeshObject("parts"), "parts", 0.0f);
    const struct {
        const char* what;
        Vec3 camera, origin, towards;
        int32_t hit;
        float distance;
    } rays[] = {
        {"through a part sphere", {}, {}, {5.0f, 0.0f, 50.0f}, 1, 49.24938f},
        {"between the part spheres", {}, {}, {0.0f, 0.0f, 50.0f}, 0, FLT_MAX},
        {"behind the camera", {0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 100.0f}, {5.0f, 0.0f, 50.0f}, 0, FLT_MAX},
    };
    const float point[2] = {0.0f, 0.0f};
    for (const auto& r : rays) {
        camera.SetPosition(r.camera);
        const Vec3 direction = Vec3::Normalized(r.towards - r.origin);
        EXPECT_EQ(r.hit, mesh.HitTestPoint(point, r.origin, direction)) << r.what;
        EXPECT_NEAR(r.distance, mesh.pickDistance, 1e-3f) << r.what;
    }
    MapObject::s_camera = nullptr;

    camera.SetPosition(Vec3{});
    const float corner[2] = {0.0f, 0.0f};
    const float farCorner[2] = {5000.0f, 5000.0f};
    const struct {
        const char* what;
        float planeDistance;  // the frustum keeps x >= this
        const float* frameMax;
        int32_t hit;
    } frames[] = {
        {"a part inside, the frame elsewhere", 0.0f, corner, 1},
        {"only the bound cut, the frame over the whole screen", 8.0f, farCorner, 0},
    };
    for (const auto& f : frames) {
        ViewFrustum frustum;
        frustum.SetPlaneCount(1);
        frustum.GetPlane(0) = {{1, 0, 0}, f.planeDistance};
        EXPECT_EQ(f.hit, mesh.HitTestRect(Vec3{}, frustum, corner, f.frameMax)) << f.what;
        EXPECT_NEAR(f.hit ? 50.0f : FLT_MAX, mesh.pickDistance, 1e-3f) << f.what;
    }
}

}  // namespace
