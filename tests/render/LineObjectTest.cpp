// Line strips, dashed line objects and animated lines: geometry in view space, dashes and texture bands,
// scrolling and fading.
#include <gtest/gtest.h>

#include <string>

#include "MeshFixture.h"
#include "render/Camera.h"
#include "render/LineObject.h"
#include "support/LogCapture.h"

namespace {

// Puts the camera at the origin looking along +z, so the vertices a line writes in view space can
// be compared directly with the world coordinates the test gave it.
class LineObjectTest : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        // The camera at the origin looking along +z: view space is world space.
        camera = scene->GetActiveCamera();
        camera->SetPosition(Vec3::Zero);
        camera->SetRotation(Quaternion::Identity);
        camera->Render(0.0f);
    }

    // Compares x and y alone; the depth of the vertex is not checked.
    static void ExpectAt(const VertexXyzColorTex& v, float x, float y, const char* what) {
        EXPECT_NEAR(x, v.x, 1e-4f) << what;
        EXPECT_NEAR(y, v.y, 1e-4f) << what;
    }

    // The x extents of every body piece of a dashed body between (0,0,0)-(10,0,0) and (0,1,0)-(10,1,0).
    static std::vector<std::pair<float, float>> Pieces(LineObject& line) {
        // The corners run start and end of rail A, then start and end of rail B. WriteDashes cuts
        // the body between the two rails and returns the number of vertices written.
        const Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}};
        const int32_t written = line.WriteDashes(corners);
        std::vector<std::pair<float, float>> pieces;
        const VertexArray& v = line.GetVertices();
        EXPECT_EQ(written, v.Count());
        // Each piece takes four vertices in the same order as the corners, so v[i] and v[i + 1]
        // are its start and end on rail A.
        for (int32_t i = 0; i + 3 < v.Count(); i += 4) pieces.push_back({v[i].x, v[i + 1].x});
        return pieces;
    }

    Camera* camera = nullptr;
};

TEST(WrapToRangeTest, CountsTheWholePeriodsRemoved) {
    struct Case {
        float value;
        float wrapped;
        int32_t periods;
    };
    // Both ends of the range count as inside, so 1.0 stays as it is. The count is signed: 2.25
    // loses two periods and leaves 0.25, while -3.5 gains four, which gives 0.5 and a count of -4.
    const Case cases[] = {
        {0.5f, 0.5f, 0}, {1.0f, 1.0f, 0}, {2.25f, 0.25f, 2}, {-0.25f, 0.75f, -1}, {-3.5f, 0.5f, -4}};
    for (const Case& c : cases) {
        float value = c.value;
        EXPECT_EQ(c.periods, WrapToRange(value, 0.0f, 1.0f)) << c.value;
        EXPECT_FLOAT_EQ(c.wrapped, value) << c.value;
    }
    // A range of no width has no period to remove, so the count has to come back as 0.
    float empty = 5.0f;
    EXPECT_EQ(0, WrapToRange(empty, 1.0f, 1.0f));
}

TEST(VertexArrayTest, GrowsAndShrinksInSteps) {
    VertexArray vertices(40, 80);
    // Forty entries already call for the next step, 80. A smaller size of 10 keeps that storage;
    // going down to 0 brings it back to 40, where 39 entries still fit.
    vertices.Resize(40);
    EXPECT_EQ(80, vertices.Capacity());
    vertices.Resize(10);
    EXPECT_EQ(80, vertices.Capacity());
    vertices.Resize(0);
    EXPECT_EQ(40, vertices.Capacity());
    vertices.Resize(39);
    EXPECT_EQ(40, vertices.Capacity());
}

TEST_F(LineObjectTest, ZeroLengthLinesAndLinesEatenByTheirOffsetsDrawNothing) {
    LineObject line;
    line.SetStart({1, 1, 10});
    line.SetEnd({1, 1, 10});
    Commands().Clear();
    line.Render(0.0f);
    EXPECT_EQ(0, line.GetVertices().Count());
    line.SetEnd({11, 1, 10});
    // The line is 10 long and the offsets take 6 + 4 = 10, so nothing is left: Rebuild returns 0
    // and Render issues no draw. With an end offset of 3, one unit remains and is drawn.
    line.m_startOffset = 6.0f;
    line.m_endOffset = 4.0f;
    EXPECT_EQ(0, line.Rebuild(0.0f));
    EXPECT_EQ(0, line.GetVertices().Count());
    line.Render(0.0f);
    EXPECT_EQ(0u, Matching("DrawIndexedPrimitive").size());
    line.m_endOffset = 3.0f;
    line.Render(0.0f);
    EXPECT_EQ(1u, Matching("DrawIndexedPrimitive").size());
}

TEST_F(LineObjectTest, ArrowHeadsSitAtTheEndsAndTheBodyStopsShortOfThem) {
    MapLineObject line;
    line.SetStart({0, 0, 10});
    line.SetEnd({10, 0, 10});
    line.m_arrowEnd = 1;
    // The arrow's part of the texture: u from 0 to 0.5 and v from 0.5 to 1. The tip takes the
    // middle of the v range, (0.5 + 1) / 2 = 0.75, and the base corners take its two ends.
    line.m_texRect[0] = 0.0f;
    line.m_texRect[1] = 0.5f;
    line.m_texRect[2] = 0.5f;
    line.m_texRect[3] = 1.0f;
    line.SetTexture(textures->GetTexture("line.dds", 0, -1, 1));
    line.SetColor(0xff112233);
    ASSERT_EQ(1, line.Rebuild(0.0f));
    const VertexArray& v = line.GetVertices();
    ASSERT_EQ(8, v.Count());
    // The end arrow: tip, base corner, tip, base corner; a triangle of length 3 and base 6.
    ExpectAt(v[0], 10, 0, "tip");
    ExpectAt(v[1], 7, 3, "base +");
    // Repeating the tip gives the arrow four vertices like a body piece, so one of its two
    // triangles has no area.
    ExpectAt(v[2], 10, 0, "tip again");
    ExpectAt(v[3], 7, -3, "base -");
    EXPECT_FLOAT_EQ(0.5f, v[0].u);
    EXPECT_FLOAT_EQ(0.75f, v[0].v);
    EXPECT_FLOAT_EQ(0.0f, v[1].u);
    EXPECT_FLOAT_EQ(0.5f, v[1].v);
    EXPECT_FLOAT_EQ(1.0f, v[3].v);
    // The body up to the arrow base, half-width 1, with the map line's body rectangle.
    ExpectAt(v[4], 0, 1, "body A start");
    ExpectAt(v[5], 7, 1, "body A end");
    ExpectAt(v[6], 0, -1, "body B start");
    ExpectAt(v[7], 7, -1, "body B end");
    EXPECT_EQ(1.0f, v[7].u);
    EXPECT_EQ(0xff112233u, v[5].color);

    Commands().Clear();
    line.Render(0.0f);
    const auto draws = Matching("DrawIndexedPrimitive");
    ASSERT_EQ(1u, draws.size());
    // Two pieces of four vertices make two triangles each, hence four primitives in a single draw.
    EXPECT_NE(std::string::npos, draws[0].find(" 4 h=")) << draws[0];
}

TEST_F(LineObjectTest, TheDistanceWidthFactorWidensFarLines) {
    LineObject near, far;
    for (LineObject* line : {&near, &far}) {
        // A dash longer than the line leaves no gap within it, so width is the one thing that
        // differs.
        line->m_dashLength = 100.0f;
        line->m_distanceWidthFactor = 0.1f;
    }
    near.SetStart({0, 0, 10});
    near.SetEnd({5, 0, 10});
    far.SetStart({0, 0, 20});
    far.SetEnd({5, 0, 20});
    ASSERT_EQ(1, near.Rebuild(0.0f));
    ASSERT_EQ(1, far.Rebuild(0.0f));
    // The half-width starts at 1 and grows by 0.1 for each unit of distance: 1 + 1 = 2 at depth 10
    // and 1 + 2 = 3 at depth 20.
    EXPECT_NEAR(2.0f, near.GetVertices()[0].y, 1e-4f);
    EXPECT_NEAR(3.0f, far.GetVertices()[0].y, 1e-4f);
}

TEST_F(LineObjectTest, AStillCameraReusesTheGeometryAndAMovingOneRebuildsIt) {
    LineObject line;
    line.SetStart({0, 0, 10});
    line.SetEnd({5, 0, 10});
    line.Render(0.0f);
    EXPECT_EQ(1, line.IsBuilt());
    // The camera is updated twice without moving before the line may treat it as still and keep
    // its vertices.
    camera->BeginUpdate();
    camera->BeginUpdate();
    EXPECT_EQ(0, line.NeedsRebuild());
    camera->SetPosition({0, 1, 0});
    EXPECT_EQ(1, line.NeedsRebuild());
    // Two more updates let the camera settle after its move, so the rebuild asked for below is due
    // to the new colour.
    camera->BeginUpdate();
    camera->BeginUpdate();
    line.SetColor(0xff000000);
    EXPECT_EQ(1, line.NeedsRebuild());
}

TEST_F(LineObjectTest, DashesGapsAndThePhase) {
    // This alias hides the fixture's method of the same name, which is why the calls go through
    // this->.
    LineObject line;
    using Pieces = std::vector<std::pair<float, float>>;
    // Dash and gap are 1 each by default, so the pattern repeats every 2 units.
    EXPECT_EQ((Pieces{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}}), this->Pieces(line));
    // The shift counts in periods: 0.75 * 2 = 1.5 units. The dash that would run from -0.5 to 0.5
    // is cut at the body's start, and the one from 9.5 to 10.5 at its end.
    line.SetTextureShift(0.75f);
    EXPECT_EQ((Pieces{{0, 0.5f}, {1.5f, 2.5f}, {3.5f, 4.5f}, {5.5f, 6.5f}, {7.5f, 8.5f}, {9.5f, 10}}),
              this->Pieces(line));
    // A dash plus gap of 0 has no pattern to repeat: one solid piece.
    line.m_dashLength = 0.0f;
    line.m_gapLength = 0.0f;
    EXPECT_EQ((Pieces{{0, 10}}), this->Pieces(line));
    // All four corners coincide, so the body has no length and no vertices are written.
    const Vec3 point[4] = {};
    EXPECT_EQ(0, line.WriteDashes(point));
}

// A ray's file or a caller may ask for more texture bands, or dashes thinner, than anything shows: the table
// and the body stay bounded, each said, and the bands past the 32-bit integers are counted right.
TEST_F(LineObjectTest, TextureBandsAndDashesAreBounded) {
    testsupport::LogCapture log;
    LineObject line;
    // Entry i starts at (2147483646 + i) / 4. Entry 1 still fits a signed 32-bit integer, but from
    // entry 2 on the sum no longer does.
    line.BuildTexCoords(4, 2147483646, 2147483647);
    ASSERT_EQ(static_cast<size_t>(LineObject::kMostTexEntries), line.GetTexEntries().size());
    EXPECT_FLOAT_EQ(2147483647.0f / 4.0f, line.GetTexEntries()[1].v0);
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) LineObject::BuildTexCoords: 2147483647 pieces of the "
                              "texture used; the first 1024 are taken\n"));
    // A body of 10 in dashes of 1e-9 would need about 1e10 of them, more than a 32-bit count
    // holds. One piece is expected on top of the limit.
    line.m_dashLength = 1e-9f;
    line.m_gapLength = 0.0f;
    EXPECT_EQ(static_cast<size_t>(LineObject::kMostDashes) + 1, this->Pieces(line).size());
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) LineObject::WriteDashes: a body of 10 in dashes of 1e-09 "
                              "makes more than 16384 dashes; the first 16384 are drawn\n"));
}

TEST_F(LineObjectTest, TextureBandsStartFromTheWrapCount) {
    struct Case {
        float shift;
        int32_t wrapCount;
        float headV;   // rail A of the head piece
        float firstV;  // rail A of the first full dash
    };
    // The shift splits into whole periods and a phase, and all three rows share the phase 0.75.
    // Going from wrap count 0 to 1 moves each piece back one of the three bands: the head from 2/3
    // to 1/3 and the first full dash from 0 to 2/3. A count of -1 is expected to give the same
    // bands as 0.
    const Case cases[] = {
        {1.75f, 1, 1.0f / 3, 2.0f / 3}, {0.75f, 0, 2.0f / 3, 0.0f}, {-0.25f, -1, 2.0f / 3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        LineObject line;
        line.BuildTexCoords(3, 0, 3);
        line.SetTextureShift(c.shift);
        EXPECT_EQ(c.wrapCount, line.GetWrapCount());
        Pieces(line);
        const VertexArray& v = line.GetVertices();
        EXPECT_FLOAT_EQ(c.headV, v[0].v);
        EXPECT_FLOAT_EQ(c.headV + 1.0f / 3, v[2].v);
        // The head is 0.5 long in a period of 2, so it starts at 1 - 0.5 / 2 = 0.75.
        EXPECT_FLOAT_EQ(0.75f, v[0].u);  // the head's band runs from 1 - k / P
        EXPECT_FLOAT_EQ(1.0f, v[1].u);
        EXPECT_FLOAT_EQ(c.firstV, v[4].v);
        // The last piece runs from 9.5 to 10, so its end on rail A has u = 0.5 / 2 = 0.25.
        const int32_t tail = v.Count() - 4;
        EXPECT_FLOAT_EQ(0.25f, v[tail + 1].u);
    }
    // Without bands the coordinates stay as they were.
    LineObject plain;
    Pieces(plain);
    EXPECT_EQ(0.0f, plain.GetVertices()[1].u);
    EXPECT_EQ(0.0f, plain.GetVertices()[2].v);
}

TEST_F(LineObjectTest, AnAnimatedLineScrollsFadesAndMarksItselfForDeletion) {
    AnimatedLineObject line;
    line.m_speed = 0.0f;
    line.Update2(1.0f);
    EXPECT_EQ(0.0f, line.GetTextureShift());
    line.m_speed = 1.0f;
    line.Update2(0.25f);
    EXPECT_FLOAT_EQ(0.25f, line.GetTextureShift());

    // One piece as long as the body, split in two by the phase.
    const Vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}};
    // The shift is now 0.25, so the body divides at 0.25 * 10 = 2.5 into two pieces of four
    // vertices.
    EXPECT_EQ(8, line.WriteBody(corners));
    EXPECT_FLOAT_EQ(2.5f, line.GetVertices()[1].x);
    EXPECT_FLOAT_EQ(10.0f, line.GetVertices()[5].x);

    line.m_speed = 0.0f;
    line.m_color1 = 0xff0000ff;
    line.m_color2 = 0xfe00ff00;
    line.m_arrowColor = 0x80ffffff;
    // Halfway through a fade of two seconds each alpha is halved and the fraction dropped: 0xff
    // and 0xfe both become 0x7f, and 0x80 becomes 0x40. Red, green and blue stay unchanged.
    line.StartFade(2.0f);
    line.Update2(1.0f);
    EXPECT_EQ(0x7f0000ffu, line.m_color1);
    EXPECT_EQ(0x7f00ff00u, line.m_color2);
    EXPECT_EQ(0x40ffffffu, line.m_arrowColor);
    // Recolours the vertices already written, without a rebuild: starts of pieces take m_color1
    // and ends take m_color2, which produces the alternating pattern checked here.
    line.ApplyColor();
    EXPECT_EQ(0x7f0000ffu, line.GetVertices()[0].color);
    EXPECT_EQ(0x7f00ff00u, line.GetVertices()[1].color);
    EXPECT_EQ(0x7f0000ffu, line.GetVertices()[2].color);
    line.Update2(1.0f);
    // The fade has reached exactly its full length, yet the line is not marked; that happens on
    // the next update, once the time has run past it.
    EXPECT_EQ(0, line.GetTag());
    line.Update2(0.1f);
    EXPECT_EQ(1, line.GetTag());
    EXPECT_EQ(0x000000ffu, line.m_color1);

    AnimatedLineObject kept;
    // With deletion switched off the line fades to alpha 0 and stays unmarked, even when one
    // update takes twice the fade time.
    kept.m_deleteWhenFaded = 0;
    kept.StartFade(1.0f);
    kept.Update2(2.0f);
    EXPECT_EQ(0, kept.GetTag());
    EXPECT_EQ(0x00ffffffu, kept.m_color1);
}

TEST_F(LineObjectTest, AnimatedArrowsTakeTheArrowColour) {
    AnimatedLineObject line;
    line.SetStart({0, 0, 10});
    line.SetEnd({10, 0, 10});
    line.m_arrowStart = 1;
    line.m_arrowEnd = 1;
    line.m_arrowColor = 0xff123456;
    line.m_color1 = 0xff000001;
    line.m_color2 = 0xff000002;
    ASSERT_EQ(1, line.Rebuild(0.0f));
    const VertexArray& v = line.GetVertices();
    // Four vertices for each arrow and four for the body, written in the order end arrow, start
    // arrow, body. Code that colours by vertex index depends on this order.
    ASSERT_EQ(12, v.Count());
    ExpectAt(v[0], 10, 0, "end arrow first");
    ExpectAt(v[4], 0, 0, "start arrow second");
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(0xff123456u, v[i].color) << i;
    EXPECT_EQ(0xff000001u, v[8].color);
    EXPECT_EQ(0xff000002u, v[9].color);
    // Each arrow is 3 long, so the body of a line of length 10 is left with the stretch from 3 to
    // 7.
    ExpectAt(v[8], 3, 1, "body from the start arrow's base");
    ExpectAt(v[9], 7, 1, "to the end arrow's base");
}

}  // namespace
