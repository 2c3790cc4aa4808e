// The lists that sound instances are linked into: order, removal from any place, one list per kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "media/SoundInstance.h"
#include "media/SoundInstanceList.h"

namespace {

// Follows the links from First() until Next() answers null, which gives the instances from the one
// that joined first to the newest.
std::vector<SoundInstance*> Walk(const SoundInstanceList& list) {
    std::vector<SoundInstance*> out;
    for (SoundInstance* at = list.First(); at; at = list.Next(at)) out.push_back(at);
    return out;
}

TEST(SoundInstanceListTest, InstancesLeaveFromAnyPlaceAndTheRestKeepTheirOrder) {
    // Removal orders over five instances: oldest first, newest first, and from the middle outwards.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}};
    for (const std::vector<int>& order : orders) {
        // Declared before the lists, so the instances are destroyed after them.
        std::vector<std::unique_ptr<SoundInstance>> made;
        SoundInstanceList owner(SoundListKind::kOwner);
        SoundInstanceList file(SoundListKind::kFile);
        // A plain vector that goes through the same changes and gives the expected order after
        // each removal.
        std::vector<SoundInstance*> model;
        for (int i = 0; i < 5; ++i) {
            made.push_back(std::make_unique<SoundInstance>(nullptr, true));
            owner.Append(made.back().get());
            model.push_back(made.back().get());
        }
        // The other kind keeps its own order: newest first here.
        for (int i = 4; i >= 0; --i) file.Append(made[static_cast<size_t>(i)].get());
        for (int i : order) {
            SoundInstance* leaving = made[static_cast<size_t>(i)].get();
            EXPECT_EQ(1, owner.Remove(leaving));
            // An instance that has already left must be reported with 0 and must not disturb the
            // links of the others.
            EXPECT_EQ(0, owner.Remove(leaving)) << "only once";
            model.erase(std::find(model.begin(), model.end(), leaving));
            EXPECT_EQ(model, Walk(owner));
            EXPECT_EQ(static_cast<int>(model.size()), owner.Count());
            for (size_t k = 0; k < model.size(); ++k) EXPECT_EQ(model[k], owner.GetAt(static_cast<int>(k)));
            // Each instance is in one list of each kind at once, so leaving the owner list must
            // not touch its links in the file list.
            EXPECT_EQ(5, file.Count()) << "the file's list is another kind";
        }
        EXPECT_TRUE(owner.IsEmpty());
        EXPECT_EQ(nullptr, owner.First());
    }
}

TEST(SoundInstanceListTest, JoiningAListOfTheSameKindLeavesTheOtherAndRejoiningMakesItTheNewest) {
    SoundInstance a(nullptr, false), b(nullptr, false), c(nullptr, false);
    SoundInstanceList created(SoundListKind::kOwner);
    SoundInstanceList playing(SoundListKind::kOwner);
    for (SoundInstance* instance : {&a, &b, &c}) created.Append(instance);
    // Both lists are of the owner kind, and an instance can be in only one of those, so b leaves
    // the created list without a Remove.
    playing.Append(&b);
    EXPECT_EQ((std::vector<SoundInstance*>{&a, &c}), Walk(created));
    EXPECT_EQ(0, created.Contains(&b));
    EXPECT_EQ(1, playing.Contains(&b));
    // Appending a member again moves it to the end: a, c becomes c, a.
    created.Append(&a);
    EXPECT_EQ((std::vector<SoundInstance*>{&c, &a}), Walk(created));
    EXPECT_EQ(0, created.Remove(&b)) << "not in this list";
    {
        // The list is destroyed with c still in it, which must leave c in no list and free to join
        // another.
        SoundInstanceList gone(SoundListKind::kOwner);
        gone.Append(&c);
    }
    EXPECT_EQ((std::vector<SoundInstance*>{&a}), Walk(created)) << "c joined a list that is gone since";
    created.Append(&c);
    EXPECT_EQ((std::vector<SoundInstance*>{&a, &c}), Walk(created));
    // Two members have the indexes 0 and 1; both sides of that range answer null.
    EXPECT_EQ(nullptr, created.GetAt(2));
    EXPECT_EQ(nullptr, created.GetAt(-1));
}

}  // namespace
