/*
 * Checks how the engine's arrays and buffers grow, shrink and release what they hold. Return
 * values and capacities are compared with exact numbers, so a changed growth rule shows up here.
 * For interned strings, the reference counts and the shared cache's size reveal leaked or doubly
 * released handles.
 */
#include <gtest/gtest.h>

#include "core/Arrays.h"
#include "core/GrowableBuffer.h"
#include "core/HashStringCache.h"

TEST(EngineArray, CapacityIsTheMultipleOf16AboveTheCount) {
    // Above zero the capacity is (count / 16 + 1) * 16, so an exact multiple gets a further block:
    // 15 gives 16, but 16 gives 32.
    const struct { int count, capacity; } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {32, 48}};
    for (const auto& c : cases) {
        DWordArray array;
        array.Resize(c.count);
        EXPECT_EQ(array.Capacity(), c.capacity) << c.count;
        EXPECT_EQ(array.Count(), c.count);
    }
    PointerArray array;
    array.Resize(17);
    // Shrinking, even to 0, keeps the storage; only Clear gives it back.
    array.Resize(1);
    EXPECT_EQ(array.Capacity(), 32);
    array.Resize(0);
    EXPECT_EQ(array.Capacity(), 32);
    array.Clear();
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Count(), 0);
}

TEST(EngineArray, GrowingKeepsTheElements) {
    StringArray strings;
    for (int i = 0; i < 40; ++i) {
        String text;
        text.Format("s%d", i);
        strings.Append(text);
    }
    EXPECT_EQ(strings.Count(), 40);
    EXPECT_EQ(strings.Capacity(), 48);
    // Samples elements 0, 13, 26 and 39, the last being the final one.
    for (int i = 0; i < 40; i += 13) {
        String expected;
        expected.Format("s%d", i);
        EXPECT_STREQ(strings[i].Text(), expected.Text());
    }
    strings.Append(strings[0]);  // from inside the array itself, across a growth
    EXPECT_STREQ(strings[40].Text(), "s0");
}

TEST(EngineArray, RemoveAtShiftsDown) {
    StringArray strings;
    for (const char* s : {"a", "b", "c", "d"}) strings.Append(String(s));
    EXPECT_EQ(strings.RemoveAt(1), 1);
    ASSERT_EQ(strings.Count(), 3);
    EXPECT_STREQ(strings[0].Text(), "a");
    EXPECT_STREQ(strings[1].Text(), "c");
    EXPECT_STREQ(strings[2].Text(), "d");
    EXPECT_EQ(strings.RemoveAt(3), 0);  // out of range: nothing removed
    EXPECT_EQ(strings.RemoveAt(-1), 0);
    EXPECT_EQ(strings.Count(), 3);
}

TEST(EngineArray, InternedHandlesAreCountedAndReleased) {
    // The cache is shared by the whole process, so the test compares with this starting count, not
    // with zero.
    const int before = HashStringCache::Instance()->EntryCount();
    {
        InternedStringArray names;
        const InternedString name("array entry");
        for (int i = 0; i < 20; ++i) names.Append(name);  // grows once, copying the handles
        // Twenty handles in the array plus name itself.
        EXPECT_EQ(name.Entry()->references, 21);
        names.Clear();
        EXPECT_EQ(name.Entry()->references, 1);
        // Refilled so that the destructor, not Clear, must release this handle.
        names.Append(name);
    }
    EXPECT_EQ(HashStringCache::Instance()->EntryCount(), before);
}

TEST(GrowableBuffer, WordBufferAllocateDropsContents) {
    DWordBuffer buffer;
    EXPECT_EQ(buffer.SetSize(1), 1);
    EXPECT_EQ(buffer.Capacity(), 32);
    buffer.Data()[0] = 7;
    EXPECT_EQ(buffer.SetSize(40), 1);
    EXPECT_EQ(buffer.Capacity(), 64);
    EXPECT_EQ(buffer.Data()[0], 7u);  // growth keeps the contents
    // 50 still fits into 64, so nothing is reallocated and the result is 0.
    EXPECT_EQ(buffer.SetSize(50), 0);

    DWordBlock& block = buffer.Storage();
    EXPECT_EQ(block.Allocate(64), 0);  // same count: nothing happens
    EXPECT_EQ(block.Allocate(5), 1);
    // The block takes the exact count, whereas the buffer rounded 1 up to 32 and 40 up to 64.
    EXPECT_EQ(block.Capacity(), 5);
    EXPECT_EQ(block.Data()[0], 0u);
    EXPECT_EQ(block.Allocate(0), 1);
    EXPECT_EQ(block.Data(), nullptr);
}

TEST(GrowableBuffer, DoubleOnGrow) {
    CharBuffer buffer;
    buffer.SetDoubleOnGrow(true);
    buffer.SetSize(10);
    EXPECT_EQ(buffer.Capacity(), 20);
}
