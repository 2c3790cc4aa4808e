// Helper pointer styles from the two configuration files.
#include <gtest/gtest.h>

#include "render/HelperStyles.h"
#include "render/RenderFixture.h"

namespace {

class HelperStylesTest : public RenderFixture {
protected:
    void TearDown() override {
        // The style tables are static and would carry over into the next test. The base TearDown
        // has to be called by hand because this override replaces it.
        HelperStyles::Reset();
        RenderFixture::TearDown();
    }
};

TEST_F(HelperStylesTest, LineStylesWithDefaults) {
    // Count is 2 but no Line2 key is given, so the second style shows the defaults.
    files.Write(
        "DATA/PFX/helpers.cfg",
        "[HelperLines]\nCount=2\nLine1_Width=0.5\nLine1_Color1=255 1 2 3\nLine1_Color2=128 10 20 30\n"
        "Line1_ArrowColor=0 0 0 0\nLine1_Speed=2\nLine1_TextureName=arrow.dds\nLine1_GlowFactor=0.25\n");
    ASSERT_EQ(1, HelperStyles::LoadLineStyles());
    const auto& styles = HelperStyles::LineStyles();
    ASSERT_EQ(2u, styles.size());
    EXPECT_EQ(0.5f, styles[0].width);
    EXPECT_EQ(0xff010203u, styles[0].color1);
    // 128, 10, 20 and 30 are 80, 0a, 14 and 1e in hexadecimal, with the first number in the top
    // byte.
    EXPECT_EQ(0x800a141eu, styles[0].color2);
    EXPECT_EQ(0u, styles[0].arrowColor);
    EXPECT_EQ(2.0f, styles[0].speed);
    EXPECT_STREQ("arrow.dds", styles[0].textureName.Text());
    EXPECT_EQ(0.25f, styles[0].glowFactor);
    EXPECT_EQ(1.0f, styles[1].width);
    EXPECT_EQ(0xffffffffu, styles[1].color1);
    EXPECT_TRUE(styles[1].textureName.IsEmpty());
}

TEST_F(HelperStylesTest, MapStylesReadArrowFlagsAsHexadecimal) {
    files.Write("DATA/PFX/MapHelpers.cfg",
                "[HelperLines]\nCount=3\nLine1_Width=2\nLine1_Color=255 0 255 0\nLine1_ArrowFlags=1f\n"
                "Line1_IsDotted=true\nLine1_ShiftSpeed=0.5\nLine2_ArrowFlags=zz\n");
    ASSERT_EQ(1, HelperStyles::LoadMapStyles());
    const auto& styles = HelperStyles::MapStyles();
    ASSERT_EQ(3u, styles.size());
    EXPECT_EQ(2.0f, styles[0].width);
    EXPECT_EQ(0xff00ff00u, styles[0].color);
    // "1f" is 31. A decimal reading would stop at the f and give 1.
    EXPECT_EQ(0x1fu, styles[0].arrowFlags);
    EXPECT_EQ(1, styles[0].isDotted);
    EXPECT_EQ(0.5f, styles[0].shiftSpeed);
    EXPECT_EQ(0xffffffffu, styles[1].arrowFlags);  // unreadable: the default
    // A map style without a width gets 0, unlike a line style, which gets 1.
    EXPECT_EQ(0.0f, styles[2].width);
    EXPECT_EQ(0, styles[2].isDotted);
}

TEST_F(HelperStylesTest, MissingOrBrokenFilesLeaveTheTablesEmpty) {
    EXPECT_EQ(0, HelperStyles::LoadLineStyles());
    // The odd spelling is part of the logged text, so it has to match here letter for letter.
    EXPECT_TRUE(Logged("DrawPointer::Init():Can't find flie - DATA\\PFX\\helpers.cfg"));
    EXPECT_EQ(0, HelperStyles::LoadMapStyles());
    EXPECT_TRUE(Logged("DrawPointerOnMap::Init():Can't find flie - DATA\\PFX\\MapHelpers.cfg"));
    EXPECT_TRUE(HelperStyles::LineStyles().empty());

    // A negative count and an absurdly large one are both refused outright: the result is 0 and
    // the table stays empty, with no clamping to some usable number.
    for (const char* count : {"-1", "2000000000"}) {
        files.Write("DATA/PFX/helpers.cfg", std::string("[HelperLines]\nCount=") + count + "\n");
        EXPECT_EQ(0, HelperStyles::LoadLineStyles()) << count;
        EXPECT_TRUE(HelperStyles::LineStyles().empty()) << count;
    }
}

// A number outside 1 to count gives index 0, the first style. With three styles, 3 maps to 2,
// while 4, 0 and -5 all map to 0, so a caller cannot tell a bad number from number 1.
TEST(HelperStyleNumbers, FileNumbersStartAtOne) {
    EXPECT_EQ(0, HelperStyles::IndexForNumber(1, 3));
    EXPECT_EQ(2, HelperStyles::IndexForNumber(3, 3));
    EXPECT_EQ(0, HelperStyles::IndexForNumber(0, 3));
    EXPECT_EQ(0, HelperStyles::IndexForNumber(4, 3));
    EXPECT_EQ(0, HelperStyles::IndexForNumber(-5, 3));
}

}  // namespace
