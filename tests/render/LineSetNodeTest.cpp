// The line set node: lines added, removed, recoloured and drawn as one line list.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "render/LineSetNode.h"

namespace {

LineSetNode::Vertex V(float x, uint32_t color) {
    return {{x, 0.0f, 0.0f}, color};
}

}  // namespace

// Runs without the engine, since adding, removing and compacting work on the node's own arrays.
TEST(LineSetNode, AddRemoveCompactRecolour) {
    LineSetNode set;
    EXPECT_EQ(160, set.GetVertexCapacity());
    set.SetColor(0xff00ff00);  // empty: nothing
    EXPECT_EQ(0, set.AddLine(V(0, 1), V(1, 2)));
    EXPECT_EQ(2, set.GetVertexCount());
    EXPECT_EQ(1, set.AddLine(V(2, 3), V(3, 4)));
    EXPECT_EQ(2, set.GetLine(1).first);
    EXPECT_EQ(&set, set.GetLine(1).owner);

    EXPECT_EQ(1, set.RemoveLine(0));
    // An index past the end is refused with 0 and changes nothing.
    EXPECT_EQ(0, set.RemoveLine(5));
    ASSERT_EQ(1, set.GetLineCount());
    EXPECT_EQ(4, set.GetVertexCount());  // until compaction
    set.SetCompactNeeded(1);
    // Compaction moves the surviving line's vertices from 2 and 3 down to 0 and 1 and corrects its
    // first index to match.
    set.Compact();
    EXPECT_EQ(2, set.GetVertexCount());
    EXPECT_EQ(0, set.GetLine(0).first);
    EXPECT_EQ(2.0f, set.GetVertex(0).position.x);

    set.SetColor(0xff123456);
    EXPECT_EQ(0xff123456u, set.GetVertex(1).color);
    EXPECT_EQ(1, set.RemoveLine(0));
    EXPECT_EQ(0, set.GetLineCount());
    set.Compact();
    EXPECT_EQ(0, set.GetVertexCount());

    for (int i = 0; i < 100; ++i) set.AddLine(V(0, 0), V(1, 0));
    // Six steps of 32 give 192, too few for 200 vertices, so the capacity is 7 * 32 = 224.
    EXPECT_EQ(224, set.GetVertexCapacity());  // 200 rounded past the next multiple of 32
}

class LineSetNodeDraw : public EngineFixture {};

TEST_F(LineSetNodeDraw, DrawsEveryLineAsOneLineList) {
    ASSERT_EQ(0, InitEngine());
    LineSetNode set;
    set.AddLine(V(0, 1), V(1, 1));
    set.AddLine(V(2, 1), V(3, 1));
    set.RemoveLine(0);
    set.SetCompactNeeded(1);
    Commands().Clear();
    // Render compacts before drawing when the mark is set, so the removed line's vertices are not
    // drawn, and it clears the mark afterwards.
    set.Render(0.0f);
    const auto draws = Matching("DrawPrimitive LineList");
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find(" 1 h="));  // one line after compaction
    EXPECT_EQ(0, set.IsCompactNeeded());
    EXPECT_FALSE(Matching("SetTransform World").empty());
}
