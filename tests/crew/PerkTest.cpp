// A pilot's perk set: adding, removing and finding perks, and the forms of perks and sets.
#include <gtest/gtest.h>

#include <vector>

#include "core/MemoryStream.h"
#include "crew/Perk.h"

namespace {

std::vector<std::string> Names(const PerkDefines& set) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < set.GetCount(); ++i) names.push_back(set.GetAt(i).GetName().Text());
    return names;
}

TEST(PerkDefinesTest, PerksAreHeldOnceAndKeepTheirOrder) {
    PerkDefines set;
    EXPECT_EQ(1, set.AddPerk(Perk(InternedString("A"))));
    EXPECT_EQ(0, set.AddPerk(Perk(InternedString("A"))));
    EXPECT_EQ(1, set.AddPerk(Perk(InternedString("B"))));
    EXPECT_EQ(1, set.AddPerk(Perk(InternedString("C"))));
    EXPECT_EQ(nullptr, set.FindPerk(InternedString()));
    EXPECT_NE(nullptr, set.FindPerkByString("B"));
    EXPECT_EQ(0, set.RemovePerk(InternedString("Z")));
    EXPECT_EQ(1, set.RemovePerk(InternedString("A")));
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), Names(set));
}

TEST(PerkDefinesTest, SetsRoundTripThroughTheirFormWithEveryValue) {
    Perk perk(InternedString("Elite"));
    perk.full_name.Set(String("Elite pilot"));
    perk.upgrade_cost.Set(40);
    perk.SetActive(0);
    perk.m_requirements.guns.Set(12);
    perk.m_requirements.perks.Append(String("Gunnery_3"));
    perk.m_requirements.noPerks.Append(String("Coward"));
    // A perk's own form keeps its requirement lists; the copy a set keeps takes the five values only.
    MemoryStream single;
    ASSERT_EQ(1, perk.Save(single));
    Perk read;
    ASSERT_EQ(1, read.Load(single));
    EXPECT_STREQ("Elite", read.GetName().Text());
    ASSERT_EQ(1, read.m_requirements.perks.Count());
    EXPECT_STREQ("Coward", read.m_requirements.noPerks[0].Text());

    PerkDefines set;
    set.AddPerk(perk);
    set.AddPerk(Perk(InternedString("Fearless")));
    MemoryStream out;
    ASSERT_EQ(1, set.Save(out));
    std::vector<char> bytes(static_cast<size_t>(out.GetSize()));
    ASSERT_EQ(1, out.Read(bytes.data(), out.GetSize()));
    PerkDefines loaded;
    loaded.AddPerk(Perk(InternedString("Stale")));
    MemoryStream in;
    in.Write(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(1, loaded.Load(in));
    EXPECT_EQ((std::vector<std::string>{"Elite", "Fearless"}), Names(loaded));
    const Perk& elite = loaded.GetAt(0);
    EXPECT_STREQ("Elite pilot", elite.full_name.Get().Text());
    EXPECT_EQ(40, elite.upgrade_cost.Get());
    EXPECT_EQ(0, elite.IsActive());
    EXPECT_EQ(12, elite.m_requirements.guns.Get());

    // Every cut of the form fails its load; an emptied set saves as a count of 0.
    for (size_t size = 0; size < bytes.size(); size += 7) {
        MemoryStream cut;
        cut.Write(bytes.data(), static_cast<int>(size));
        PerkDefines partial;
        EXPECT_EQ(0, partial.Load(cut)) << size;
    }
    // A broken perk does not stop the read: every counted entry is there, those past the damage fresh.
    MemoryStream broken;
    broken.Write(bytes.data(), 12);
    broken.Write(std::string(200, 'x').data(), 200);
    PerkDefines damaged;
    EXPECT_EQ(0, damaged.Load(broken));
    EXPECT_EQ(2, damaged.GetCount());
    // A count the form cannot hold ends where the form does.
    MemoryStream huge;
    const int32_t many = 1 << 30;
    huge.Write(&many, 4);
    huge.Write(bytes.data() + 4, static_cast<int>(bytes.size()) - 4);
    PerkDefines endless;
    EXPECT_EQ(0, endless.Load(huge));
    EXPECT_EQ((std::vector<std::string>{"Elite", "Fearless"}), Names(endless));
    loaded.RemovePerk(InternedString("Elite"));
    loaded.RemovePerk(InternedString("Fearless"));
    MemoryStream empty;
    ASSERT_EQ(1, loaded.Save(empty));
    EXPECT_EQ(4, empty.GetSize());
}

}  // namespace
