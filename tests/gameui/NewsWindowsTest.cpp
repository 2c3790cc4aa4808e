// The news reader's header rule and the station work page's recruit offers: the limits read from the
// recruits file, the draws within them, and what a file's descriptions give.
#include <gtest/gtest.h>

#include <string>

#include "core/MemoryStream.h"
#include "gameui/windows/NewsWindows.h"
#include "gameui/windows/RecruitOffers.h"
#include "gui/GUIFixture.h"
#include "support/LogCapture.h"

namespace {

// The limit counts only the kept characters, and the three dots come on top: "abcdef" with limit 5
// gives "abcde...", eight characters long. A header exactly at the limit is left whole. With limit
// 0 a non-empty header shrinks to the dots alone, while an empty one stays empty.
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
    // Turning bars into spaces is a separate step from cutting: CutHeader gave "a|b" back with its
    // bar.
    EXPECT_STREQ("a b c", ReplaceBars(String("a|b|c")).Text());
}

class RecruitOffersTest : public guitest::GUIFixture {
protected:
    // The offers' state is static and outlives a test, so it is reset on both sides of each one;
    // otherwise the pool and limits of one test would leak into the next.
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
        // Expected limits after the load. In the third case "0x5" is read as hexadecimal 5, the
        // maximum 0 is not above it and becomes 6, and the missing count limits stay at 3 and 10.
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
        // Puts the default limits back and empties the pool. The third case needs the defaults,
        // since its text names no count limits.
        RecruitOffers::Reset();
        WriteFile("DATA/GAME/Recruits.xml",
                  std::string("<Recruits><RecruitsDefs>") + c.defs +
                      "</RecruitsDefs><RecruitInfo><NAME>#a</NAME><short_desc>s</short_desc><long_desc>l"
                      "</long_desc><image>pa</image></RecruitInfo><Other/><RecruitInfo><image>pb</image>"
                      "</RecruitInfo></Recruits>");
        // Must exist before the load, or the line about the missing name would not be captured.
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
        // Sequence numbers start at 0 and count only RecruitInfo elements, so the Other element
        // between the two takes none.
        EXPECT_EQ(1, state.pool[1].sequence);
        // The description without a name is logged and kept.
        EXPECT_NE(std::string::npos, log.Text().find("xml parametr <name> is empty")) << c.defs;
    }
}

// The upper bound is exclusive: a draw between 3 and 10 gives 3 to 9.
TEST_F(RecruitOffersTest, DrawsStayInTheirRangeAndAnEmptyRangeGivesItsMinimum) {
    for (int i = 0; i < 200; ++i) {
        const int32_t drawn = RecruitOffers::DrawBetween(3, 10);
        EXPECT_LE(3, drawn);
        EXPECT_GE(9, drawn);
    }
    // Scripts may set a minimum at or above the maximum.
    EXPECT_EQ(7, RecruitOffers::DrawBetween(7, 7));
    EXPECT_EQ(9, RecruitOffers::DrawBetween(9, 4));
    // A negative price gives a text key in place of a number.
    EXPECT_STREQ("#UI_NotInitialized", RecruitOffers::PriceText(-1).Text());
}

TEST_F(RecruitOffersTest, SavedOffersComeBackWithTheirDescriptionsAndTheirContractsPrices) {
    WriteFile("DATA/GAME/Recruits.xml",
              "<Recruits><RecruitInfo><NAME>#a</NAME><image>pa</image></RecruitInfo>"
              "<RecruitInfo><NAME>#b</NAME><image>pb</image></RecruitInfo></Recruits>");
    RecruitOfferState& state = RecruitOffers::State();
    // Saved in the reverse of the file's order, so a load that matched descriptions by position
    // instead of by sequence would give the wrong names.
    for (int32_t sequence : {1, 0}) {
        auto offer = std::make_unique<RecruitOffer>();
        offer->info.sequence = sequence;
        offer->hasInfo = 1;
        // The chosen flag, position and price get values that must not survive the round trip:
        // after loading they are 0, -1 and a price worked out from the contract.
        offer->chosen = 1;
        offer->position = 3;
        offer->price = 1;
        offer->contract = std::make_unique<RecruitContract>();
        offer->contract->SetName(sequence ? "Recruit_0_1" : "Recruit_0_0");
        offer->contract->offered = 1;
        ContractRecruit recruit;
        recruit.pilotName = "Tarn";
        recruit.shipName = "fighter";
        recruit.cost = 100 * (sequence + 1);
        // Two equal recruits per contract: sequence 1 costs 2 * 200 = 400, sequence 0 costs 2 *
        // 100 = 200.
        offer->contract->recruits.assign(2, recruit);
        state.offers.push_back(std::move(offer));
    }
    MemoryStream stream;
    ASSERT_EQ(1, RecruitOffers::SaveRecruitOffers(stream));
    int32_t head[2] = {};
    MemoryStream copy;
    // The count, then the first offer's description number.
    ASSERT_EQ(1, stream.Save(copy));
    int32_t size = 0;
    ASSERT_EQ(1, copy.Read(&size, 4));
    ASSERT_EQ(1, copy.Read(head, 8));
    EXPECT_EQ(2, head[0]);
    EXPECT_EQ(1, head[1]);

    // Clears the offers made above, so those found later come from the stream. The names were
    // never set on them, so "#a" and "#b" can only come from the recruits file. The state
    // reference stays valid across the reset.
    RecruitOffers::Reset();
    ASSERT_EQ(1, RecruitOffers::LoadRecruitOffers(stream));
    EXPECT_EQ(0, stream.GetSize());
    EXPECT_EQ(0, state.regenerate);
    ASSERT_EQ(2u, state.offers.size());
    const struct {
        const char* name;
        const char* contract;
        int32_t price;
    } loaded[] = {{"#b", "RECRUIT_0_1", 400}, {"#a", "RECRUIT_0_0", 200}};
    for (size_t i = 0; i < 2; ++i) {
        const RecruitOffer& offer = *state.offers[i];
        EXPECT_STREQ(loaded[i].name, offer.info.name.Text()) << i;
        ASSERT_NE(nullptr, offer.contract);
        EXPECT_STREQ(loaded[i].contract, offer.contract->GetName().Text()) << i;
        EXPECT_EQ(loaded[i].price, offer.price) << i;
        EXPECT_EQ(0, offer.chosen) << i;
        EXPECT_EQ(-1, offer.position) << i;
    }
    EXPECT_TRUE(state.pool.empty()) << "each description serves one offer";

    // A saved count of 0 keeps the offers there are.
    MemoryStream none;
    const int32_t zero = 0;
    none.Write(&zero, 4);
    EXPECT_EQ(1, RecruitOffers::LoadRecruitOffers(none));
    EXPECT_EQ(2u, state.offers.size());
}

}  // namespace
