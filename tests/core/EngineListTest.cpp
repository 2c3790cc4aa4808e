/*
 * Checks the list of pointers by its return codes, its order and its contents after edits. Indexed
 * reads go through a cursor the list keeps between calls, so the tests mix reads and edits and
 * compare the result with a plain vector. The first tests store addresses that are compared and
 * never followed; the typed lists at the end hold heap records, which DeleteAll destroys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/EngineList.h"
#include "core/InternedString.h"
#include "core/Random.h"

namespace {

int g_values[64];
void* V(int i) {
    return &g_values[i];
}

// Reads by ascending index, so a call also moves the list's cursor.
std::vector<void*> Contents(EngineList& list) {
    std::vector<void*> values;
    for (int i = 0; i < list.Count(); ++i) values.push_back(list.GetAt(i));
    return values;
}

}  // namespace

TEST(EngineList, InsertAtOnEmptyAndOutOfRange) {
    EngineList list;
    EXPECT_EQ(list.InsertAt(5, V(0)), 1);  // the only node, whatever the index
    EXPECT_EQ(Contents(list), (std::vector<void*>{V(0)}));
    list.Append(V(1));
    list.Append(V(2));
    EXPECT_EQ(list.InsertAt(5, V(9)), 0);
    EXPECT_EQ(list.InsertAt(-1, V(9)), 0);
    EXPECT_EQ(list.Count(), 3);
    // From 0, 1, 2 this gives 0, 3, 1, 2; InsertAt cannot place a value before the first node,
    // which is what Prepend is for.
    EXPECT_EQ(list.InsertAt(0, V(3)), 1);  // after the node at 0
    list.Prepend(V(4));
    EXPECT_EQ(Contents(list), (std::vector<void*>{V(4), V(0), V(3), V(1), V(2)}));
    EXPECT_EQ(list.Last(), V(2));
}

TEST(EngineList, OutOfRangeReadsGiveNull) {
    EngineList list;
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.RemoveAt(0), nullptr);
    for (int i = 0; i < 3; ++i) list.Append(V(i));
    EXPECT_EQ(list.GetAt(1), V(1));
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(1), V(1));  // the cursor recovers from no cursor
    EXPECT_EQ(list.RemoveAt(3), nullptr);
    EXPECT_EQ(list.Count(), 3);
}

TEST(EngineList, IndexedAccessMatchesAModelUnderRandomEdits) {
    // The cursor must stay right through every mix of reads and edits.
    Random::Seed(7);
    EngineList list;
    std::vector<void*> model;
    for (int step = 0; step < 4000; ++step) {
        const int n = static_cast<int>(model.size());
        // With n = 3 the remainders 0 to 4 give i from -1 to 3, so one index just outside each end
        // is tried as well as the valid ones.
        const int i = n ? Random::Next() % (n + 2) - 1 : 0;
        void* value = V(Random::Next() % 64);
        switch (Random::Next() % 7) {
            case 0:
            case 1:
                if (n == 0 || (i >= 0 && i < n)) {
                    EXPECT_EQ(list.InsertAt(i, value), 1);
                    // The vector inserts before a position and the list after a node, hence the +
                    // 1.
                    model.insert(n ? model.begin() + i + 1 : model.begin(), value);
                } else {
                    EXPECT_EQ(list.InsertAt(i, value), 0);
                }
                break;
            case 2:
                list.Prepend(value);
                model.insert(model.begin(), value);
                break;
            case 3:
                // The expected value is read from the model before the erase below changes it.
                EXPECT_EQ(list.RemoveAt(i), i >= 0 && i < n ? model[i] : nullptr);
                if (i >= 0 && i < n) model.erase(model.begin() + i);
                break;
            case 4: {
                // The second index is in range whenever the list has nodes, so a refusal here
                // comes from i or from an empty list. SwapChecksBothIndexes covers a bad second
                // index.
                const int j = n ? Random::Next() % n : 0;
                const bool valid = i >= 0 && i < n && n > 0;
                EXPECT_EQ(list.Swap(i, j), valid ? 1 : 0);
                if (valid) std::swap(model[i], model[j]);
                break;
            }
            default:
                EXPECT_EQ(list.GetAt(i), i >= 0 && i < n ? model[i] : nullptr);
                break;
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        // A full walk moves the cursor, so it is done only now and then; in between, the cursor
        // stays where the edits left it. The walk goes forwards first and then backwards.
        if (step % 50 == 0) {
            ASSERT_EQ(Contents(list), model);
            for (int k = static_cast<int>(model.size()) - 1; k >= 0; --k) ASSERT_EQ(list.GetAt(k), model[k]);
        }
    }
}

TEST(EngineList, RemoveFindsTheFirstNode) {
    EngineList list;
    for (void* v : {V(1), V(2), V(1), V(3)}) list.Append(v);
    // Only the first of the two equal values goes; the second keeps its place.
    EXPECT_EQ(list.Remove(V(1)), 1);
    EXPECT_EQ(Contents(list), (std::vector<void*>{V(2), V(1), V(3)}));
    EXPECT_EQ(list.Remove(V(9)), 0);
    EXPECT_EQ(list.Contains(V(3)), 1);
    EXPECT_EQ(list.AddUnique(V(3)), 0);
    EXPECT_EQ(list.AddUnique(V(4)), 1);
    EXPECT_EQ(list.Last(), V(4));
    list.Append(nullptr);
    // Five nodes are present before this call, so the count of 4 below proves the removal despite
    // the result of 0.
    EXPECT_EQ(list.Remove(nullptr), 0);  // the node goes, but a null value reports 0
    EXPECT_EQ(list.Count(), 4);
}

TEST(EngineList, SwapChecksBothIndexes) {
    EngineList list;
    EXPECT_EQ(list.Swap(0, 0), 0);
    for (int i = 0; i < 3; ++i) list.Append(V(i));
    EXPECT_EQ(list.Swap(0, 7), 0);
    EXPECT_EQ(list.Swap(1, 1), 1);
    EXPECT_EQ(Contents(list), (std::vector<void*>{V(0), V(1), V(2)}));
    EXPECT_EQ(list.Swap(2, 0), 1);
    EXPECT_EQ(Contents(list), (std::vector<void*>{V(2), V(1), V(0)}));
}

TEST(EngineList, CopyFromSharesValues) {
    EngineList a, b;
    for (int i = 0; i < 3; ++i) a.Append(V(i));
    b.Append(V(9));
    // The copy replaces what b held, so V(9) is gone. Clearing b afterwards must leave the nodes
    // of a alone.
    b.CopyFrom(a);
    EXPECT_EQ(Contents(b), Contents(a));
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.GetAt(0), nullptr);
    EXPECT_EQ(a.Count(), 3);
}

namespace {
// Notes its id when destroyed, which makes the order of deletion visible. The log must outlive the
// records.
struct Recorded {
    int id;
    std::vector<int>* log;
    ~Recorded() { log->push_back(id); }
};
}  // namespace

TEST(EngineList, DeleteAllDestroysLastFirst) {
    std::vector<int> destroyed;
    EngineListOf<Recorded> list;
    for (int i = 0; i < 4; ++i) list.Append(new Recorded{i, &destroyed});
    EXPECT_EQ(list.GetAt(2)->id, 2);
    list.DeleteAll();
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(list.Count(), 0);
}

namespace {
// A record with the name that IndexOf compares.
struct Keyed {
    InternedString name;
    int value;
};
}  // namespace

TEST(EngineList, IndexOfFindsRecordsByTheirName) {
    EngineListOf<Keyed> list;
    list.Append(new Keyed{InternedString("alpha"), 1});
    list.Append(nullptr);
    list.Append(new Keyed{InternedString("beta"), 2});
    list.Append(new Keyed{InternedString("beta"), 3});
    // The null entry at 1 is passed over but still counts as a position, and of the two equal
    // names at 2 and 3 the first wins.
    EXPECT_EQ(list.IndexOf(InternedString("beta")), 2);
    EXPECT_EQ(list.IndexOf(InternedString("alpha")), 0);
    EXPECT_EQ(list.IndexOf(InternedString("gamma")), -1);
    list.DeleteAll();
}
