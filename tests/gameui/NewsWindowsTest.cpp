// The news reader's header rule and the station work page's recruit offers: the limits read from the
// recruits file, the draws within them, and what a file's descriptions give.
#include <gtest/gtest.h>

#include <string>

#include "gameui/windows/NewsWindows.h"
#include "gameui/windows/RecruitOffers.h"
#include "gui/GUIFixture.h"
#include "support/LogCapture.h"

namespace {

TEST(NewsListTest, TheReaderCutsAHeaderLongerThanTheLimit) {
    const struct {
        const char* header;
        int32_t limit;
        const char* shown;
    } cases[] = {
        {"abcdef", 5, "abcde..."}, {"abcde", 5, "abcde"}, {"abc", 0, "..."}, {"", 0, ""}, {"a|b", 3, "a|b"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.shown, NewsList::CutHeader(String(c.header), c.limit).Text()) << c.header;
    EXPECT_STREQ("a b c", ReplaceBars(String("a|b|c")).Text());
}

class RecruitOffersTest : public guitest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        RecruitOffers::Reset();
    }
    void TearDown() override {
        RecruitOffers::Reset();
        GUIFixture::TearDown();
    }
};

TEST_F(RecruitOffersTest, TheRecruitsFileGivesDescriptionsAndLimitsKeptInTheirRanges) {
    const struct {
        const char* defs;
        int32_t teamsMin, teamsMax, countMin, countMax;
    } cases[] = {
        {"<teams_min>2</teams_min><teams_max>4</teams_max><count_min>1</count_min><count_max>3</count_max>",
         2, 4, 1, 3},
        // A maximum not above its minimum becomes the minimum plus one; minimums below 1 become 1.
        {"<teams_min>3</teams_min><teams_max>3</teams_max><count_min>0</count_min><count_max>-5</count_max>",
         3, 4, 1, 2},
        {"<teams_min>0x5</teams_min><teams_max>0</teams_max>", 5, 6, 3, 10},
    };
    // Without the file the pool stays empty and the limits as they were.
    EXPECT_EQ(0, RecruitOffers::LoadRecruitsInfo());
    EXPECT_TRUE(RecruitOffers::State().pool.empty());
    EXPECT_EQ(10, RecruitOffers::State().teamsMax);
    for (const auto& c : cases) {
        RecruitOffers::Reset();
        WriteFile("DATA/GAME/Recruits.xml",
                  std::string("<Recruits><RecruitsDefs>") + c.defs +
                      "</RecruitsDefs><RecruitInfo><NAME>#a</NAME><short_desc>s</short_desc><long_desc>l"
                      "</long_desc><image>pa</image></RecruitInfo><Other/><RecruitInfo><image>pb</image>"
                      "</RecruitInfo></Recruits>");
        testsupport::LogCapture log;
        ASSERT_EQ(1, RecruitOffers::LoadRecruitsInfo()) << c.defs;
        const RecruitOfferState& state = RecruitOffers::State();
        EXPECT_EQ(c.teamsMin, state.teamsMin) << c.defs;
        EXPECT_EQ(c.teamsMax, state.teamsMax) << c.defs;
        EXPECT_EQ(c.countMin, state.countMin) << c.defs;
        EXPECT_EQ(c.countMax, state.countMax) << c.defs;
        ASSERT_EQ(2u, state.pool.size());
        EXPECT_STREQ("#a", state.pool[0].name.Text());
        EXPECT_STREQ("s", state.pool[0].shortDesc.Text());
        EXPECT_EQ(1, state.pool[1].sequence);
        // The description without a name is logged and kept.
        EXPECT_NE(std::string::npos, log.Text().find("xml parametr <name> is empty")) << c.defs;
    }
}

TEST_F(RecruitOffersTest, DrawsStayInTheirRangeAndAnEmptyRangeGivesItsMinimum) {
    for (int i = 0; i < 200; ++i) {
        const int32_t drawn = RecruitOffers::DrawBetween(3, 10);
        EXPECT_LE(3, drawn);
        EXPECT_GE(9, drawn);
    }
    // Scripts may set a minimum at or above the maximum.
    EXPECT_EQ(7, RecruitOffers::DrawBetween(7, 7));
    EXPECT_EQ(9, RecruitOffers::DrawBetween(9, 4));
    EXPECT_STREQ("#UI_NotInitialized", RecruitOffers::PriceText(-1).Text());
}

}  // namespace
