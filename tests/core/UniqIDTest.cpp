/*
 * Checks how loading, generating, copying and remapping ids moves the one counter that UniqID
 * keeps. The counter is static and outlives a test, so each test first sets it with
 * SetNextValueForTests, and its expected numbers follow from that start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/UniqID.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

TEST(UniqIDTest, IdsReadBackPushTheCounterPastThem) {
    UniqID::SetNextValueForTests(1);
    UniqID loaded;
    loaded.InitFromExistUniqID(500);
    EXPECT_EQ(500u, loaded.Get());
    EXPECT_EQ(501u, UniqID::GetNextValue());
    UniqID fresh;
    fresh.Generate();
    EXPECT_EQ(501u, fresh.Get());

    // A lower id leaves the counter; 0 changes neither the id nor the counter.
    loaded.InitFromExistUniqID(20);
    loaded.InitFromExistUniqID(0);
    EXPECT_EQ(20u, loaded.Get());
    EXPECT_EQ(502u, UniqID::GetNextValue());

    UniqID copy;
    UniqID high;
    high.InitFromExistUniqID(9000);
    // Putting the counter back to 600 makes the assignment alone responsible for the 9001 checked
    // below.
    UniqID::SetNextValueForTests(600);
    copy = high;
    EXPECT_EQ(9000u, copy.Get());
    EXPECT_EQ(9001u, UniqID::GetNextValue());
}

TEST(UniqIDTest, InvalidIdsAreLoggedAndLeaveTheCounter) {
    UniqID::SetNextValueForTests(10);
    LogCapture log;
    UniqID id;
    // At the limit the id is still stored, but the counter stays at 10 and one error line is
    // written.
    id.InitFromExistUniqID(2147483646u);
    EXPECT_EQ(2147483646u, id.Get());
    EXPECT_EQ(10u, UniqID::GetNextValue());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_NE(
        std::string::npos,
        log.Lines()[0].find("(ERROR) UniqID::InitFromExistUniqID next_uniq_dw or uniq_dw >= 2147483646. UID "
                            "is not correct.\n"));

    UniqID copy;
    copy = id;
    EXPECT_EQ(2147483646u, copy.Get());
    EXPECT_EQ(10u, UniqID::GetNextValue());
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos,
              log.Lines()[1].find("UniqID::operator= next_uniq_dw or uniq_dw >= 2147483646."));

    // An exhausted counter refuses every id.
    UniqID::SetNextValueForTests(2147483647u);
    // 5 is fine in itself; here the counter trips the check and adds the third line.
    UniqID small;
    small.InitFromExistUniqID(5);
    EXPECT_EQ(5u, small.Get());
    EXPECT_EQ(3u, log.Lines().size());
}

TEST(UniqIDTest, RemapTranslatesWhileALocationIsRestored) {
    UniqID::SetNextValueForTests(100);
    UniqIDRemapTable locations;
    std::vector<uint32_t> results;
    for (uint32_t id : {7u, 9u, 7u, 0u}) results.push_back(UniqID::Remap(id, &locations));
    EXPECT_EQ((std::vector<uint32_t>{7, 9, 7, 0}), results);

    // With the switch on, a new id takes the next counter value and a repeated one its earlier
    // translation: 7 becomes 100, 9 becomes 101, then 7 is 100 again. 0 uses up no value, so the
    // counter ends at 102.
    locations.m_remapSwitch = 1;
    results.clear();
    for (uint32_t id : {7u, 9u, 7u, 0u}) results.push_back(UniqID::Remap(id, &locations));
    EXPECT_EQ((std::vector<uint32_t>{100, 101, 100, 0}), results);
    EXPECT_EQ(102u, UniqID::GetNextValue());
    EXPECT_EQ(9u, UniqID::Remap(9, nullptr));
}

}  // namespace
