/*
 * Checks that the table keeps pending slots with their ids in the order they were added, that
 * copying an id into a record moves the global id counter past it, and that an id at the limit is
 * reported.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "world/PendingPointerTable.h"

namespace {

TEST(PendingPointerTableTest, RecordsAreAppendedWithTheirIdsChecked) {
    UniqID::SetNextValueForTests(1);
    PendingPointerTable table;
    // The slots are compared as addresses and not dereferenced, so made-up values will do.
    auto* first = reinterpret_cast<GamePointer*>(0x10);
    auto* second = reinterpret_cast<GamePointer*>(0x20);
    UniqID id;
    id.InitFromExistUniqID(30);
    table.Add(first, id);
    UniqID::SetNextValueForTests(5);
    table.Add(second, id);  // the copy raises the counter again
    EXPECT_EQ(31u, UniqID::GetNextValue());

    ASSERT_EQ(2, table.GetRecords().Count());
    EXPECT_EQ(first, table.GetRecords().GetAt(0)->slot);
    EXPECT_EQ(second, table.GetRecords().GetAt(1)->slot);
    EXPECT_EQ(30u, table.GetRecords().GetAt(1)->id.Get());

    testsupport::LogCapture log;
    UniqID invalid;
    invalid.InitFromExistUniqID(UniqID::kLimit);
    table.Add(first, invalid);
    EXPECT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[1].find("UniqID::operator= next_uniq_dw"));
}

}  // namespace
