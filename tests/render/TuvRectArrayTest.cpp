/*
 * Checks how rectangle tables are read from bytes in memory, in a text and a binary form, and by
 * path through the virtual file system. Test bytes go through Load into a table, and ExpectRect
 * then compares the stored corners. The result and the table are checked separately, because a
 * load that returns 0 may either leave the table as it was or size it and keep the rectangles read
 * so far. SetMarker gives the table known contents beforehand, so that the two outcomes can be
 * told apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/VFS.h"
#include "render/TuvRectArray.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;

// Appends the count and then the bits of each float, low byte first, so a count of 2 becomes 02 00
// 00 00. The shift works on the unsigned value, which lets a negative count such as -5 through as
// fb ff ff ff. The caller supplies the line end as part of firstLine.
std::string Binary(const std::string& firstLine, int32_t count, const std::vector<float>& values) {
    std::string bytes = firstLine;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<uint32_t>(count) >> (8 * i)) & 0xff));
    for (float value : values) {
        uint32_t bits;
        // Copies the bit pattern, where a cast would convert the number: 0.5f is 0x3f000000 and is
        // written as 00 00 00 3f.
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    return bytes;
}

int32_t Load(const std::string& bytes, TuvRectArray& table) {
    return LoadTUV(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), table);
}

// The expected corners come from FromEdges too, so this compares edges but does not fix the corner
// order by itself.
void ExpectRect(const TuvRect& rect, float left, float top, float right, float bottom) {
    const TuvRect expected = TuvRect::FromEdges(left, top, right, bottom);
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(expected.uv[k], rect.uv[k]) << "value " << k;
}

// A table holding one rectangle, to see whether a load changed it.
void SetMarker(TuvRectArray& table) {
    table.Resize(1);
    table[0] = TuvRect::FromEdges(0.5f, 0.5f, 0.75f, 0.75f);
}

TEST(TuvRectArrayTest, TextFormNormalisesPixelsByTheBaseSize) {
    TuvRectArray table;
    // Mixes CRLF line ends, leading spaces and a decimal number, all of which must be accepted.
    // With base 256 x 128 the first line gives 32/256 = 16/128 = 0.125, the second 128/256 =
    // 64/128 = 0.5.
    const std::string text = "TUVTXT\r\nTUVCOUNT 2\r\nTUVBASE 256 128\r\n0 0 32 16\r\n  128.0 64 256 128\r\n";
    ASSERT_EQ(1, Load(text, table));
    ASSERT_EQ(2, table.GetCount());
    ExpectRect(table[0], 0.0f, 0.0f, 0.125f, 0.125f);
    ExpectRect(table[1], 0.5f, 0.5f, 1.0f, 1.0f);
}

TEST(TuvRectArrayTest, TextFormWithMissingRectangleLinesKeepsThoseRead) {
    TuvRectArray table;
    EXPECT_EQ(0, Load("TUVTXT\nTUVCOUNT 3\nTUVBASE 100 100\n0 0 10 10\n10 10 20 20\n", table));
    ASSERT_EQ(3, table.GetCount());
    ExpectRect(table[0], 0.0f, 0.0f, 0.1f, 0.1f);
    ExpectRect(table[1], 0.1f, 0.1f, 0.2f, 0.2f);

    // A malformed line ends the reading the same way.
    EXPECT_EQ(0, Load("TUVTXT\nTUVCOUNT 2\nTUVBASE 10 10\n1 2 3\n0 0 10 10\n", table));
}

TEST(TuvRectArrayTest, BinaryFormReadsNormalisedRecordsAfterTheFirstLine) {
    TuvRectArray table;
    // A record is eight floats, x and y for left-top, right-top, left-bottom and right-bottom.
    // This literal data is what ties FromEdges to the corner order of the binary form.
    const std::vector<float> values = {0,    0,     0.5f, 0,     0,    0.25f, 0.5f, 0.25f,
                                       0.5f, 0.25f, 1,    0.25f, 0.5f, 1,     1,    1};
    ASSERT_EQ(1, Load(Binary("TUVBIN\r\n", 2, values), table));
    ASSERT_EQ(2, table.GetCount());
    ExpectRect(table[0], 0.0f, 0.0f, 0.5f, 0.25f);
    ExpectRect(table[1], 0.5f, 0.25f, 1.0f, 1.0f);
}

TEST(TuvRectArrayTest, ZeroCountsSucceedAndKeepTheTable) {
    // A negative count is treated like zero. The result is 1 although the marker stays, so success
    // alone does not mean that the table was refilled.
    for (const std::string& bytes : {Binary("TUVBIN\n", 0, {}), Binary("TUVBIN\n", -5, {}),
                                     std::string("TUVTXT\nTUVCOUNT 0\nTUVBASE 64 64\n")}) {
        TuvRectArray table;
        SetMarker(table);
        EXPECT_EQ(1, Load(bytes, table));
        ASSERT_EQ(1, table.GetCount());
        ExpectRect(table[0], 0.5f, 0.5f, 0.75f, 0.75f);
    }
}

TEST(TuvRectArrayTest, BrokenFilesFailAndOversizedCountsAllocateNothing) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"blank first line", "   \nTUVCOUNT 1\n"},
        {"unknown form", "TUVXML\nTUVCOUNT 1\nTUVBASE 1 1\n0 0 1 1\n"},
        {"binary without line end", "TUVBIN"},
        {"binary without count", "TUVBIN\n\x01\x00"},
        {"binary huge count", Binary("TUVBIN\n", 0x7fffffff, std::vector<float>(8, 0.0f))},
        {"binary count past any texture", Binary("TUVBIN\n", 65537, std::vector<float>(8, 0.0f))},
        {"text huge count", "TUVTXT\nTUVCOUNT 2000000000\nTUVBASE 1 1\n0 0 1 1\n"},
        {"text without base", "TUVTXT\nTUVCOUNT 1\n0 0 1 1\n"},
        {"text base with one number", "TUVTXT\nTUVCOUNT 1\nTUVBASE 5\n0 0 1 1\n"},
        {"text keyword not at line start", "TUVTXT\n TUVCOUNT 1\nTUVBASE 1 1\n0 0 1 1\n"},
    };
    // The surviving marker shows that these loads fail before the table is resized. The count
    // 65537 is refused here, while 65536 is accepted in the short-file test below, which fixes the
    // limit exactly.
    for (const auto& c : cases) {
        TuvRectArray table;
        SetMarker(table);
        EXPECT_EQ(0, Load(c.bytes, table)) << c.what;
        ASSERT_EQ(1, table.GetCount()) << c.what;
        ExpectRect(table[0], 0.5f, 0.5f, 0.75f, 0.75f);
    }
}

// A file shorter than its count still sizes the table to the count and keeps the rectangles it holds; the
// result is 0.
TEST(TuvRectArrayTest, ShortFilesSizeTheTableToTheirCount) {
    const std::vector<float> first = {0, 0, 0.5f, 0, 0, 0.25f, 0.5f, 0.25f};
    std::vector<float> halfMore = first;
    // Eight floats make one record; the four added ones are half of a second, so two records are
    // announced but only one is complete.
    halfMore.resize(12, 0.75f);
    const struct {
        const char* what;
        std::string bytes;
        int32_t count;
    } cases[] = {
        {"binary, half a record more", Binary("TUVBIN\n", 2, halfMore), 2},
        {"binary, one record of a thousand", Binary("TUVBIN\n", 1000, first), 1000},
        {"binary, the largest short table", Binary("TUVBIN\n", 65536, first), 65536},
        {"text, one line of a hundred", "TUVTXT\nTUVCOUNT 100\nTUVBASE 2 4\n0 0 1 1\n", 100},
    };
    for (const auto& c : cases) {
        TuvRectArray table;
        SetMarker(table);
        EXPECT_EQ(0, Load(c.bytes, table)) << c.what;
        ASSERT_EQ(c.count, table.GetCount()) << c.what;
        // The text case reaches the same rectangle by division: 1/2 = 0.5 and 1/4 = 0.25 with base
        // 2 x 4.
        ExpectRect(table[0], 0.0f, 0.0f, 0.5f, 0.25f);
    }
}

TEST(TuvRectArrayTest, ResizeKeepsContentsOnlyForTheSameCount) {
    TuvRectArray table;
    SetMarker(table);
    EXPECT_EQ(0, table.Resize(1));
    ExpectRect(table[0], 0.5f, 0.5f, 0.75f, 0.75f);
    // Resize returns 1 when the count changes, and a negative count is stored as given. The next
    // Resize from -3 to 2 must still produce zeroed rectangles.
    EXPECT_EQ(1, table.Resize(-3));
    EXPECT_EQ(-3, table.GetCount());
    EXPECT_EQ(1, table.Resize(2));
    ExpectRect(table[1], 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(TuvRectArrayTest, FilesAreReadThroughTheFileSystem) {
    TestFileSystem fs;
    // Written in lower case with forward slashes but opened below in upper case with backslashes,
    // so the lookup must treat both spellings as one path.
    fs.Write("data/texture/fonts/system.tuv", "TUVTXT\nTUVCOUNT 1\nTUVBASE 8 8\n0 0 4 4\n");
    ASSERT_EQ(1, fs.Mount());
    testsupport::TestRoot root;
    root.Set(&Root::g_VFS, VFS::Instance());

    TuvRectArray table;
    EXPECT_EQ(1, LoadTUV("DATA\\TEXTURE\\FONTS\\system.tuv", table));
    ExpectRect(table[0], 0.0f, 0.0f, 0.5f, 0.5f);

    // Capturing starts after the successful load, so the single line expected can only come from
    // the failed one.
    LogCapture log;
    EXPECT_EQ(0, LoadTUV("DATA\\TEXTURE\\missing.tuv", table));
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Lines()[0].find("(ERROR) LoadTUV error: cant open file DATA\\TEXTURE\\missing.tuv\n"));
    root.End();
}

}  // namespace
