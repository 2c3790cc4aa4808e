/*
 * Checks the pixel format table, the lookup between format ids and names, and the lists of
 * substitutes used when a device lacks a format. A format is a small integer id throughout: it
 * selects the table's record, and it is also what the substitute lists hold and what indexes the
 * array of supported formats. FormatPreference has to be built for an id first; its two lists can
 * then be read or searched for the first supported entry. An id or name that isn't known gives -1,
 * or a record whose id is -1, and not a failure.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/PixelFormat.h"

namespace {

TEST(PixelFormatTest, RecordsDeriveBitCountsAndShiftsFromTheMasks) {
    struct Case {
        int32_t id;
        int32_t bits;
        int32_t alphaBits, alphaShift, redBits, redShift, greenBits, greenShift, blueBits, blueShift;
    };
    // A shift is the number of bits below the channel. In RGB_565 blue takes the lowest 5 bits,
    // green starts at 5 and is 6 wide, so red starts at 5 + 6 = 11. A channel that is absent has 0
    // for both values. DXT1 reports 0 bits per pixel as well, so the size of its data can't be
    // worked out from this record.
    const Case cases[] = {
        {PIXELFORMAT_ARGB_8888, 32, 8, 24, 8, 16, 8, 8, 8, 0},
        {PIXELFORMAT_ARGB_1555, 16, 1, 15, 5, 10, 5, 5, 5, 0},
        {PIXELFORMAT_ARGB_4444, 16, 4, 12, 4, 8, 4, 4, 4, 0},
        {PIXELFORMAT_RGB_888, 24, 0, 0, 8, 16, 8, 8, 8, 0},
        {PIXELFORMAT_RGB_565, 16, 0, 0, 5, 11, 6, 5, 5, 0},
        {PIXELFORMAT_XRGB_4444, 16, 0, 0, 4, 8, 4, 4, 4, 0},
        {PIXELFORMAT_DXT1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {PIXELFORMAT_Z24X8, 24, 0, 0, 0, 0, 0, 0, 0, 0},
        {PIXELFORMAT_Z24S8, 32, 8, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const PixelFormatInfo& f = GetPixelFormatInfo(c.id);
        SCOPED_TRACE(PixelFormatName(c.id));
        EXPECT_EQ(c.id, f.id);
        EXPECT_EQ(c.bits, f.bitsPerPixel);
        EXPECT_EQ(c.alphaBits, f.alphaBits);
        EXPECT_EQ(c.alphaShift, f.alphaShift);
        EXPECT_EQ(c.redBits, f.redBits);
        EXPECT_EQ(c.redShift, f.redShift);
        EXPECT_EQ(c.greenBits, f.greenBits);
        EXPECT_EQ(c.greenShift, f.greenShift);
        EXPECT_EQ(c.blueBits, f.blueBits);
        EXPECT_EQ(c.blueShift, f.blueShift);
    }
    // Format 15 is still valid, which makes 16 the first id past the end. The record returned for
    // such ids can be read like any other.
    for (int32_t unknown : {-1, 16, 1000}) {
        EXPECT_EQ(-1, GetPixelFormatInfo(unknown).id);
        EXPECT_EQ(0, GetPixelFormatInfo(unknown).bitsPerPixel);
        EXPECT_STREQ("PIXELFORMAT_UNKNOWN", PixelFormatName(unknown));
    }
}

TEST(PixelFormatTest, NamesMatchExactly) {
    // Goes through every id, so a new format without a name of its own fails here.
    for (int32_t id = 0; id < PIXELFORMAT_COUNT; ++id)
        EXPECT_EQ(id, PixelFormatFromName(PixelFormatName(id)));
    EXPECT_EQ(PIXELFORMAT_DXT3, PixelFormatFromName("PIXELFORMAT_DXT3"));
    EXPECT_EQ(-1, PixelFormatFromName("pixelformat_dxt3"));
    // This is the text returned for unknown ids, but it doesn't name a format and so doesn't lead
    // back to one.
    EXPECT_EQ(-1, PixelFormatFromName("PIXELFORMAT_UNKNOWN"));
    EXPECT_EQ(-1, PixelFormatFromName(nullptr));
}

// Copies the list so that a single comparison covers length, order and contents, and a mismatch
// prints both lists.
std::vector<int32_t> ToVector(const EngineArray<int32_t>& list) {
    return std::vector<int32_t>(list.Data(), list.Data() + list.Count());
}

TEST(FormatPreferenceTest, ListsStartWithTheFormatThenItsSubstitutes) {
    struct Case {
        int32_t id;
        std::vector<int32_t> first, second;
    };
    // The order matters, since the first supported entry wins. Each list begins with the format
    // itself, so a substitute is used only when the format is missing.
    const Case cases[] = {
        {0, {0}, {0, 2, 1}},
        {1, {1, 0, 2}, {1}},
        {2, {2, 0}, {2, 1}},
        {3, {3, 5, 0, 2}, {3, 4, 6, 7, 1}},
        {4, {4, 6, 3, 5, 0}, {4, 6, 7, 1, 2}},
        {5, {5, 0}, {5, 3, 4, 6, 7, 1, 2}},
        {6, {6, 4, 3, 5, 0}, {6, 4, 7, 1, 2}},
        {7, {7, 4, 6, 5, 3, 0}, {7, 4, 6, 2, 1}},
        {8, {8}, {8}},
        {12, {12}, {12}},
        {13, {13, 14, 15}, {13}},
        {14, {14, 15}, {14, 13}},
        {15, {15}, {15, 14, 13}},
    };
    // One object serves every case, so Build must replace the lists of the format before and not
    // add to them.
    FormatPreference preference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(1, preference.Build(c.id));
        EXPECT_EQ(c.id, preference.GetId());
        EXPECT_EQ(c.first, ToVector(preference.GetFirstList()));
        EXPECT_EQ(c.second, ToVector(preference.GetSecondList()));
    }
    FormatPreference unbuilt;
    EXPECT_EQ(0, unbuilt.Build(16));
    EXPECT_EQ(0, unbuilt.Build(-1));
    // A refused Build leaves the object as it was, here still without a format.
    EXPECT_EQ(-1, unbuilt.GetId());
}

TEST(FormatPreferenceTest, PicksTheFirstSupportedOfEachList) {
    // Indexed by format id; an entry that isn't zero marks the format as supported.
    int32_t supported[PIXELFORMAT_COUNT] = {};
    supported[PIXELFORMAT_ARGB_8888] = 1;
    supported[PIXELFORMAT_RGB_565] = 1;
    FormatPreference preference;
    preference.Build(PIXELFORMAT_RGB_888);
    EXPECT_EQ(PIXELFORMAT_ARGB_8888, preference.PickFirst(supported));
    EXPECT_EQ(PIXELFORMAT_RGB_565, preference.PickSecond(supported));
    preference.Build(PIXELFORMAT_ARGB_1555);
    EXPECT_EQ(PIXELFORMAT_ARGB_8888, preference.PickFirst(supported));
    // No entry of this list is supported, and the result is -1 and not an entry of the other list.
    EXPECT_EQ(-1, preference.PickSecond(supported));
}

}  // namespace
