// The map service's globals from Lua against the game's overlay map: nav points and their methods, lines
// between them, dust clouds and the map's own parameters.
#include <string>
#include <vector>

#include "ScriptWorldFixture.h"
#include "fx/DustFX.h"
#include "gameui/hud/InterfaceMap.h"
#include "render/ColorBytes.h"

namespace {

// The tests drive the map through Lua and look at the result in the C++ map itself. A chunk that
// only acts leaves no value, so Run gives 0 for it; a check returns a comparison and gives 1.
class ScriptMapTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        map = std::make_unique<InterfaceMap>();
        map->Init(InterfaceMap::Parameters{});
        current = map.get();
        // The lambda captures nothing, so it reaches the map through the static member.
        SetInterfaceMapSource([] { return current; });
    }
    void TearDown() override {
        // The source is withdrawn before the map is destroyed, so that no script global can be
        // handed a map that is gone.
        SetInterfaceMapSource(nullptr);
        map.reset();
        ScriptWorldFixture::TearDown();
    }
    // Finds the marker by the id held in a Lua global; null once the marker has been deleted.
    MapMarker* Marker(const char* global) { return map->FindMarkerById(static_cast<int32_t>(IdOf(global))); }
    std::vector<MapObject*> Lines() {
        std::vector<MapObject*> lines;
        map->GetRoot()->CollectByClassType(MapObject::kLine, lines);
        return lines;
    }
    // Counts over the whole log of the test, so callers compare with a running total.
    size_t Count(const std::string& text) const {
        size_t count = 0;
        for (size_t at = log.Text().find(text); at != std::string::npos; at = log.Text().find(text, at + 1))
            ++count;
        return count;
    }

    static InterfaceMap* current;
    std::unique_ptr<InterfaceMap> map;
};

InterfaceMap* ScriptMapTest::current = nullptr;

TEST_F(ScriptMapTest, NavPointsTakeTheLowBytesOfTheirColourFlashAndGo) {
    // Each component is cut to a whole number and its low byte kept: 300 is 0x12C and gives 2C,
    // 1.9 gives 01, -1 gives FF and 256 gives 00. Without a colour the point is white.
    const struct {
        const char* colour;
        uint32_t packed;
    } cases[] = {{"", 0x00FFFFFFu},
                 {", {x = 255, y = 128, z = 0}", 0x00FF8000u},
                 {", {x = 300, y = 0, z = 0}", 0x002C0000u},
                 {", {x = 1.9, y = -1, z = 256}", 0x0001FF00u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        // The colour comes after the icon in the argument list, so a case with a colour has to
        // pass an icon too.
        const std::string icon = *c.colour ? ", 'waypoint.dds'" : "";
        ASSERT_EQ(0, Run("p = CreateNavPoint('Alpha', {x = 100, y = 0, z = 50}" + icon + c.colour + ")"));
        MapMarker* marker = Marker("p");
        ASSERT_NE(nullptr, marker);
        ASSERT_NE(nullptr, marker->GetSymbol());
        EXPECT_EQ(c.packed, marker->GetSymbol()->GetColour());
        // Equal tags show that p has the class of nav points.
        EXPECT_EQ(1, Run("return tag(p) == tag(CreateNavPoint('Beta', {x = 0, y = 0, z = 0}))"));
    }

    MapVisual* symbol = Marker("p")->GetSymbol();
    // The colour from the last case, 0x0001FF00, kept to check that FlashOff brings it back.
    const uint32_t own = symbol->GetColour();
    ASSERT_EQ(0, Run("p:FlashOn()"));
    // Without arguments the period is 0.5 and the flash starts at once in colour A, red; colour B
    // is white.
    EXPECT_FLOAT_EQ(0.5f, symbol->flashPeriod);
    EXPECT_EQ(0x00FF0000u, symbol->GetColour());
    // Colour B for a period, then colour A.
    map->Update2(0.2f);
    EXPECT_EQ(0x00FFFFFFu, symbol->GetColour() & 0x00FFFFFFu);
    // 0.2 + 0.4 = 0.6 passes the period of 0.5, so the colour turns back to A.
    map->Update2(0.4f);
    EXPECT_EQ(0x00FF0000u, symbol->GetColour() & 0x00FFFFFFu);
    ASSERT_EQ(0, Run("p:FlashOff()"));
    EXPECT_FLOAT_EQ(0.0f, symbol->flashPeriod);
    EXPECT_EQ(own, symbol->GetColour());
    ASSERT_EQ(0, Run("p:FlashOn(2, {x = 0, y = 255, z = 0}, {x = 0, y = 0, z = 255})"));
    EXPECT_FLOAT_EQ(2.0f, symbol->flashPeriod);
    EXPECT_EQ(0x0000FF00u, symbol->GetColour());
    EXPECT_EQ(0x000000FFu, ColorValueToARGB(symbol->flashB) & 0x00FFFFFFu);

    ASSERT_EQ(0, Run("p:Delete()"));
    // The marker is gone from the map, but the Lua object p remains with its old id, which the
    // calls below use.
    EXPECT_EQ(nullptr, Marker("p"));
    // A nav point that is gone, or an object that names none, changes nothing.
    ASSERT_EQ(0, Run("p:Delete() p:FlashOn() p:FlashOff()"));
}

// The position is read whatever the count: without it the nav point stands at the origin.
TEST_F(ScriptMapTest, ANavPointWithoutItsPositionStandsAtTheOrigin) {
    for (const char* call : {"p = CreateNavPoint('Lone')", "p = CreateNavPoint()"}) {
        SCOPED_TRACE(call);
        ASSERT_EQ(0, Run(call));
        MapMarker* marker = Marker("p");
        ASSERT_NE(nullptr, marker);
        EXPECT_EQ(0.0f, Vec3::Length(marker->GetLocal().position));
        EXPECT_EQ(1, Run("return tag(p) == tag(CreateNavPoint('Beta', {x = 0, y = 0, z = 0}))"));
    }
}

TEST_F(ScriptMapTest, LinesHangUnderTheFirstPointAndAreDeletedByName) {
    ASSERT_EQ(
        0,
        Run("a = CreateNavPoint('A', {x = 0, y = 0, z = 0}) b = CreateNavPoint('B', {x = 100, y = 0, z = 0}) "
            "c = CreateNavPoint('C', {x = 100, y = 0, z = 100})"));
    ASSERT_EQ(0, Run("l = CreateLine(a, b, {x = 255, y = 0, z = 0}, 0.5, 0, 2, 1)"));
    // The line's name is the two ids written one after the other: ids 12 and 13 would give
    // MapLine_1213. Unlike a nav point, the line's object holds this text as its id and not a
    // number.
    const std::string name = "MapLine_" + std::to_string(IdOf("a")) + std::to_string(IdOf("b"));
    EXPECT_EQ(name, Text("l.id"));
    EXPECT_EQ(1, Run("return tag(l) ~= tag(a)"));
    auto* line = dynamic_cast<MapLine*>(map->GetRoot()->FindByName(name.c_str()));
    ASSERT_NE(nullptr, line);
    // The line belongs to the first point, and its far end is an anchor that hangs under the
    // second. This decides which lines go when a point is deleted.
    EXPECT_EQ(Marker("a"), line->GetParent());
    EXPECT_EQ(Marker("b"), line->GetAnchor()->GetParent());
    EXPECT_EQ(0xFFFF0000u, line->GetColour());
    EXPECT_FLOAT_EQ(2.0f, line->speed);

    // A point that names no marker: no line, no object, the error once.
    EXPECT_EQ(1, Run("return CreateLine(a, {id = 2000000000}) == nil"));
    EXPECT_EQ(1u, Count("[ScriptSystem] Error : CreateLine() nof found one or more points for line\n"));
    EXPECT_EQ(1u, Lines().size());

    // A line joins each point to the next, so three points add two lines. The list is read in
    // order and stops at the first wrong item: {a, b, 5} has already drawn one line, {5, a, b}
    // draws none. Fewer than two points, or no list at all, is no error.
    const struct {
        const char* call;
        size_t added;
        size_t errors;
    } draws[] = {
        {"DrawLine({a})", 0, 0},       {"DrawLine({})", 0, 0},
        {"DrawLine(a)", 0, 0},         {"DrawLine({a, b, c}, {x = 0, y = 255, z = 0}, 1, 0, 0, 0)", 2, 0},
        {"DrawLine({a, b, 5})", 1, 1}, {"DrawLine({5, a, b})", 0, 1},
    };
    size_t errors = 0;
    for (const auto& d : draws) {
        SCOPED_TRACE(d.call);
        const size_t before = Lines().size();
        ASSERT_EQ(0, Run(d.call));
        EXPECT_EQ(before + d.added, Lines().size());
        errors += d.errors;
        EXPECT_EQ(errors, Count("[ScriptSystem] Error : DrawLine() param isn't 'mapobject' classname\n"));
    }

    // Delete takes the first line of the name; a second Delete finds none.
    const size_t before = Lines().size();
    ASSERT_EQ(0, Run("l:Delete()"));
    EXPECT_EQ(before - 1, Lines().size());
    // DrawLine also joined a to b above, but its lines are not found under this name.
    EXPECT_EQ(nullptr, map->GetRoot()->FindByName(name.c_str()));
    ASSERT_EQ(0, Run("l:Delete()"));
    EXPECT_EQ(before - 1, Lines().size());
    // Never the map itself.
    ASSERT_EQ(0, Run("CreateLine(a, b).Delete({id = 'MapRoot'})"));
    // The call with a dot passed a hand-made object in place of the line, with the root's name as
    // its id.
    EXPECT_NE(nullptr, map->GetRoot());
    // A nav point takes the lines that hang under it; those it only anchors stay.
    size_t under = 0;
    for (MapObject* each : Lines()) under += each->GetParent() == Marker("b");
    // DrawLine({a, b, c}) hung a line under b; without one the count below would prove nothing.
    ASSERT_GT(under, 0u);
    const size_t all = Lines().size();
    ASSERT_EQ(0, Run("b:Delete()"));
    EXPECT_EQ(all - under, Lines().size());
}

TEST_F(ScriptMapTest, InitMapAndCloudsReadTheirArgumentsByCount) {
    ASSERT_EQ(0, Run("InitMap(4000)"));
    EXPECT_TRUE(Logged("[ScriptSystem] InitMap has invalid params!\n"));
    // A refused call leaves the earlier width in place.
    EXPECT_FLOAT_EQ(3000.0f, map->GetParameters().width);
    ASSERT_EQ(0, Run("InitMap(8000, 6000, 50)"));
    EXPECT_FLOAT_EQ(8000.0f, map->GetParameters().width);
    EXPECT_FLOAT_EQ(6000.0f, map->GetParameters().depth);
    EXPECT_FLOAT_EQ(50.0f, map->GetParameters().scale);
    // The three arguments do not touch the grid cell.
    EXPECT_FLOAT_EQ(100.0f, map->GetParameters().gridCell);

    // The first five arguments, shared by all cases; each case adds the rest and closes the call.
    const std::string cloud =
        "CreateCloud({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}, {x = 100, y = 50, z = 100}, "
        "'dust3', 2";
    // Five arguments are too few and make nothing. With eleven the far fade comes out as 6, and a
    // twelfth sets it directly.
    const struct {
        const char* rest;
        size_t made;
        float farFactor;
    } cases[] = {
        {")", 0, 0.0f},
        {", 40, 3, 4.0, 10, 2, 1.5)", 2, 6.0f},
        {", 40, 3, 4.0, 10, 2, 1.5, 9)", 2, 9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        const size_t before = DustFX::GetAll().size();
        ASSERT_EQ(0, Run(cloud + c.rest));
        ASSERT_EQ(before + c.made, DustFX::GetAll().size());
        if (!c.made) continue;
        DustFX* world = DustFX::GetAll()[before];
        // A call makes two clouds, and the 40 particles asked for tell which is the world's, so
        // the test does not rely on their order in the list.
        if (world->GetParticleCount() != 40) world = DustFX::GetAll()[before + 1];
        EXPECT_EQ(40, world->GetParticleCount());
        EXPECT_FLOAT_EQ(1.5f, world->m_fadeNear);
        EXPECT_FLOAT_EQ(c.farFactor, world->m_fadeFar);
        delete world;
    }
}

}  // namespace
