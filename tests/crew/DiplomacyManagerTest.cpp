// Diplomacy: how relations resolve between groups and teams and what the lookups store, the power rule,
// hostility spreading near an attack, filtering, colours, and the bytes of the saved section.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CrewFixture.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "core/Vec3.h"
#include "world/CollisionManager.h"

namespace {

// Diplomacy is keyed by interned names, not by objects, so the tests can also ask about names such
// as "nowhere" that no group was created for.
InternedString N(const char* text) {
    return InternedString(text);
}

// Gives every test the same cast: the player's own group, two groups each for Allies and Pirates,
// and one for Traders. No relation is set here, so each test starts from whatever follows from
// team membership alone.
class DiplomacyManagerTest : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        teams->CreatePlayer();
        teams->GetPlayer()->GetGroup()->CreateFlight("")->AddPilot(MakePilot("hero"));
        allies = MakeFlight("Allies", "AllyGroup", {"ally"});
        // Asking for "Allies" again has to give the team made above: the tests expect AllyGroup
        // and AllyGroup2 to be allied with no record between them. Raiders2 joins Pirates in the
        // same way.
        allies2 = teams->CreateTeam("Allies")->CreateGroup("AllyGroup2")->CreateFlight("");
        allies2->AddPilot(MakePilot("ally2"));
        pirates = MakeFlight("Pirates", "Raiders", {"pirate"});
        pirates2 = teams->CreateTeam("Pirates")->CreateGroup("Raiders2")->CreateFlight("");
        pirates2->AddPilot(MakePilot("pirate2"));
        traders = MakeFlight("Traders", "Convoy", {"trader"});
    }

    // The entry of a's record for b as {relation, power}; {-1, -1} when there is none.
    std::pair<int32_t, int32_t> Entry(const char* a, const char* b) {
        // Reads the record directly instead of calling GetRelation, because a lookup can store
        // what it resolved and would then create the very entry being checked.
        RelationRecord* record = diplomacy->FindRelationRecord(N(a));
        const RelationRecord::Entry* entry = record ? record->Find(N(b)) : nullptr;
        return entry ? std::make_pair(entry->relation, entry->power) : std::make_pair(-1, -1);
    }

    // Each flight holds one pilot with a ship, so GetLeaderShip has something to return and the
    // spreading of hostility has ships to find.
    ShipFlight* allies = nullptr;
    ShipFlight* allies2 = nullptr;
    ShipFlight* pirates = nullptr;
    ShipFlight* pirates2 = nullptr;
    ShipFlight* traders = nullptr;
};

// Pins the order of resolution: the same group is allied and stores nothing, then comes the asking
// group's own entry, then shared team membership or the asking team's record, and otherwise
// neutral. An answer found past the group entry is stored with power 0, and also the other way
// round when the player's group is involved.
TEST_F(DiplomacyManagerTest, RelationsResolveAsTheTableGives) {
    using Setup = std::function<void(DiplomacyManager&)>;
    const Setup none = [](DiplomacyManager&) {};
    const Setup playerAtWarWithPirates = [](DiplomacyManager& d) {
        d.SetTeamRelation(N("Player"), N("Pirates"), kRelationHostile, 1, kPowerFixed);
    };
    struct Case {
        const char* what;
        Setup setup;
        const char *a, *b;
        int32_t relation;
        // Pairs are relation then power. Relations are 0 neutral, 1 hostile, 2 allied; powers are
        // 0 automatic, 1 normal, 2 fixed.
        std::pair<int32_t, int32_t> storedAB, storedBA;  // {-1, -1}: no entry
    } cases[] = {
        {"the same group", none, "Raiders", "Raiders", 2, {-1, -1}, {-1, -1}},
        {"groups of one team", none, "AllyGroup", "AllyGroup2", 2, {2, 0}, {-1, -1}},
        {"teams without records", none, "AllyGroup", "Raiders", 0, {0, 0}, {-1, -1}},
        {"a group of no team", none, "Raiders", "nowhere", 0, {0, 0}, {-1, -1}},
        {"two names of no group", none, "nowhere", "elsewhere", 2, {2, 0}, {-1, -1}},
        {"team relation, stored both ways for the player",
         playerAtWarWithPirates,
         "Raiders",
         "PlayerGroup",
         1,
         {1, 0},
         {1, 0}},
        {"the team record of the asking side decides",
         playerAtWarWithPirates,
         "Convoy",
         "PlayerGroup",
         0,
         {0, 0},
         {0, 0}},
        {"a group entry before the team relation",
         [](DiplomacyManager& d) {
             // The group entry wins over the team alliance, so the answer is 1 and not 2. An entry
             // that was found is not mirrored, and the 0 before the power writes one way, so
             // PlayerGroup gets no entry even though it is the player's.
             d.SetTeamRelation(N("Player"), N("Allies"), kRelationAllied, 1, kPowerFixed);
             d.SetRelation(N("AllyGroup"), N("PlayerGroup"), kRelationHostile, 0, kPowerNormal);
         },
         "AllyGroup",
         "PlayerGroup",
         1,
         {1, 1},
         {-1, -1}},
        {"one way between two other groups",
         [](DiplomacyManager& d) {
             // The 1 asks for both ways, but neither group is the player's, so only AllyGroup gets
             // {1, 1}. Raiders finds no entry of its own, falls back to the teams and stores {0,
             // 0}.
             d.SetRelation(N("AllyGroup"), N("Raiders"), kRelationHostile, 1, kPowerNormal);
         },
         "Raiders",
         "AllyGroup",
         0,
         {0, 0},
         {1, 1}},
        {"both ways with the player's group",
         [](DiplomacyManager& d) {
             // The same flag with the player's group on one side does write both entries, so
             // Raiders finds {1, 1} ready and the lookup adds nothing.
             d.SetRelation(N("PlayerGroup"), N("Raiders"), kRelationHostile, 1, kPowerNormal);
         },
         "Raiders",
         "PlayerGroup",
         1,
         {1, 1},
         {1, 1}},
        {"a looked-up relation never overwrites a scripted one",
         [](DiplomacyManager& d) {
             // AllyGroup has no entry, so the team alliance gives 2, stored as {2, 0}. Storing the
             // reverse also has power 0 and cannot replace the fixed {1, 2} that PlayerGroup
             // already holds, so the two sides end up disagreeing.
             d.SetTeamRelation(N("Player"), N("Allies"), kRelationAllied, 1, kPowerFixed);
             d.SetRelation(N("PlayerGroup"), N("AllyGroup"), kRelationHostile, 0, kPowerFixed);
         },
         "AllyGroup",
         "PlayerGroup",
         2,
         {2, 0},
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lookups leave entries behind, so without this a case would be answered from the entries
        // of the one before it.
        diplomacy->Clear();
        c.setup(*diplomacy);
        // This call must come before the two checks of the entries, since it is what stores them.
        EXPECT_EQ(c.relation, diplomacy->GetRelation(N(c.a), N(c.b)));
        EXPECT_EQ(c.storedAB, Entry(c.a, c.b));
        EXPECT_EQ(c.storedBA, Entry(c.b, c.a));
    }
}

TEST_F(DiplomacyManagerTest, PowersDecideWhichChangesStick) {
    // Allied is set with powerBefore, then hostile with powerAfter. Power 0 replaces only an entry
    // of power 0: {1, 0} keeps allied at 1. Power 1 or 2 replaces what is there, even a fixed
    // entry: {2, 1} ends hostile at 1. A power outside 0 to 2 is refused, so {1, 7} leaves allied
    // at 1.
    struct Case {
        int32_t powerBefore, powerAfter;
        int32_t relation, power;
    } cases[] = {
        {0, 0, 1, 0}, {1, 0, 2, 1}, {2, 0, 2, 2}, {0, 1, 1, 1}, {2, 1, 1, 1}, {1, 2, 1, 2}, {1, 7, 2, 1},
    };
    for (const Case& c : cases) {
        diplomacy->Clear();
        diplomacy->SetRelation(N("A"), N("B"), kRelationAllied, 0, c.powerBefore);
        diplomacy->SetRelation(N("A"), N("B"), kRelationHostile, 0, c.powerAfter);
        EXPECT_EQ(std::make_pair(c.relation, c.power), Entry("A", "B"))
            << c.powerBefore << " then " << c.powerAfter;
    }
    // A's record still stands from the last case of the loop, so the -1 pair means that the record
    // has no entry for A itself. That same record is the 1 counted below.
    diplomacy->SetRelation(N("A"), N("A"), kRelationHostile, 1, kPowerFixed);
    EXPECT_EQ(std::make_pair(-1, -1), Entry("A", "A")) << "nothing between a group and itself";
    diplomacy->SetRelation(InternedString(), N("A"), kRelationHostile, 1, kPowerFixed);
    EXPECT_EQ(1, diplomacy->GetGroupRecordCount()) << "no record without an owner";
}

TEST_F(DiplomacyManagerTest, HostilitySpreadsToTheAlliesNearAnAttack) {
    root.Make(&Root::g_CollisionManager);
    // With a reach of 50, an attack at x = 1000 misses the ships at the origin, while one at the
    // origin finds them all.
    parameters->m_distanceToReportAggressiveBehaviour = 50.0f;
    // A script made the convoy a fixed friend of the raiders, and set the second ally group's relation to the
    // raiders itself.
    diplomacy->SetRelation(N("Convoy"), N("AllyGroup"), kRelationAllied, 0, kPowerAutomatic);
    diplomacy->SetRelation(N("Convoy"), N("Raiders"), kRelationAllied, 0, kPowerNormal);
    diplomacy->SetRelation(N("AllyGroup2"), N("Raiders"), kRelationAllied, 0, kPowerNormal);

    // Far from every ship (the ships stand at the origin): nothing changes.
    diplomacy->SpreadHostility(Vec3{1000.0f, 0.0f, 0.0f}, N("AllyGroup"), N("Raiders"));
    // This lookup also stores an automatic neutral entry for Raiders2, which the next spread must
    // still be able to turn hostile.
    EXPECT_EQ(0, diplomacy->GetRelation(N("Raiders2"), N("AllyGroup")));

    // The arguments are the place, the victim and the attacker. Friends of the attacker turn on
    // the victim and friends of the victim turn on the attacker, but entries set with normal power
    // stay as they are.
    diplomacy->SpreadHostility(Vec3{0.0f, 0.0f, 0.0f}, N("AllyGroup"), N("Raiders"));
    struct Case {
        const char *a, *b;
        int32_t relation;
    } cases[] = {
        {"Raiders2", "AllyGroup", 1},  // allied with the attacker (same team): now hostile to the victim
        {"AllyGroup2", "Raiders",
         2},  // allied with the victim, but a script set its relation to the attacker
        {"AllyGroup2", "AllyGroup", 1},  // and that scripted friendship turns it against the victim
        {"Convoy", "Raiders", 2},        // allied with both: the scripted entry holds,
        {"Convoy", "AllyGroup", 1},      // the automatic one turns
        {"PlayerGroup", "Raiders", 0},   // neutral to both: untouched
        {"AllyGroup", "Raiders", 0},     // the two sides themselves are not changed here
        {"Raiders", "AllyGroup", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.relation, diplomacy->GetRelation(N(c.a), N(c.b))) << c.a << " " << c.b;
}

TEST_F(DiplomacyManagerTest, FilteringKeepsTheHostileShips) {
    diplomacy->SetTeamRelation(N("Player"), N("Pirates"), kRelationHostile, 1, kPowerFixed);
    ShipCarcass pilotless;
    GameObject thing;
    EngineList objects;
    // Mixes a neutral ship, two hostile ones, an object that is no ship and a ship without a
    // pilot, so each reason for being dropped occurs once.
    for (GameObject* object :
         std::initializer_list<GameObject*>{allies->GetLeaderShip(), pirates->GetLeaderShip(), &thing,
                                            &pilotless, pirates2->GetLeaderShip()})
        objects.Append(object);
    // Without a group to judge by, the filter returns 0 and must leave the list as it was. The
    // next call returns 1, removes entries in place and keeps the order of the rest.
    EXPECT_EQ(0, diplomacy->FilterHostile(InternedString(), objects));
    EXPECT_EQ(5, objects.Count());
    EXPECT_EQ(1, diplomacy->FilterHostile(N("PlayerGroup"), objects));
    ASSERT_EQ(2, objects.Count());
    EXPECT_EQ(pirates->GetLeaderShip(), objects.GetAt(0));
    EXPECT_EQ(pirates2->GetLeaderShip(), objects.GetAt(1));
    pilotless.DeleteThis();
    thing.DeleteThis();
}

TEST_F(DiplomacyManagerTest, ColoursForThePlayer) {
    const ColorValue green{0, 1, 0, 1}, red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
    auto same = [](const ColorValue& x, const ColorValue& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    EXPECT_TRUE(same(yellow, diplomacy->GetRelationColour(N("Raiders")))) << "no records at all";
    diplomacy->SetTeamRelation(N("Player"), N("Allies"), kRelationAllied, 1, kPowerFixed);
    // Written one way, from the player's group only. Raiders still shows red, so the colour is
    // taken from the player's side and not from the asked group's record.
    diplomacy->SetRelation(N("PlayerGroup"), N("Raiders"), kRelationHostile, 0, kPowerFixed);
    // A second group of the player's own team shows yellow, not green, while AllyGroup2 is green
    // through the team alliance.
    teams->GetPlayer()->CreateGroup("Reserve");
    struct Case {
        const char* group;
        ColorValue colour;
    } cases[] = {
        {"PlayerGroup", green}, {"Raiders", red},    {"AllyGroup2", green},
        {"Convoy", yellow},     {"Reserve", yellow}, {"nowhere", yellow},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same(c.colour, diplomacy->GetRelationColour(N(c.group)))) << c.group;
    // 5 is none of the three relations, and such a value gives white.
    EXPECT_TRUE(same(ColorValue{1, 1, 1, 1}, DiplomacyManager::ColourOfRelation(5)));
    EXPECT_TRUE(same(red, pirates->GetRelationColour())) << "a flight shows its group's colour";
}

void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
    // Low byte first. The cast to unsigned makes the shift well defined for negative values, so -3
    // becomes FD FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}
// A name in the section: its length, then its characters.
void PutName(std::vector<uint8_t>& bytes, const std::string& name) {
    // No terminator follows: "Player" takes 4 + 6 = 10 bytes.
    PutInt(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
}

std::vector<uint8_t> Drain(MemoryStream& stream) {
    // Reading uses up the stream, so its size must be taken before the read.
    std::vector<uint8_t> bytes(stream.GetSize());
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

TEST_F(DiplomacyManagerTest, TheSectionsBytesAndItsRoundTrip) {
    diplomacy->SetTeamRelation(N("Player"), N("Pirates"), kRelationHostile, 1, kPowerFixed);
    diplomacy->SetRelation(N("Raiders"), N("Convoy"), kRelationAllied, 0, kPowerNormal);
    diplomacy->SetRelation(N("Raiders"), N("AllyGroup"), kRelationHostile, 0, kPowerAutomatic);
    std::vector<uint8_t> expected;
    // One call with the both-ways flag made two records, one for Player and one for Pirates. Each
    // record is its owner's name, its number of entries, then name, relation and power for each
    // entry.
    PutInt(expected, 2);  // team records
    PutName(expected, "Player");
    PutInt(expected, 1);
    PutName(expected, "Pirates");
    PutInt(expected, 1);
    PutInt(expected, 2);
    PutName(expected, "Pirates");
    PutInt(expected, 1);
    PutName(expected, "Player");
    PutInt(expected, 1);
    PutInt(expected, 2);
    // Both group relations were set one way from Raiders, so they share one record, with the
    // entries in the order they were set.
    PutInt(expected, 1);  // group records
    PutName(expected, "Raiders");
    PutInt(expected, 2);
    PutName(expected, "Convoy");
    PutInt(expected, 2);
    PutInt(expected, 1);
    PutName(expected, "AllyGroup");
    PutInt(expected, 1);
    PutInt(expected, 0);

    MemoryStream stream;
    ASSERT_EQ(1, diplomacy->Save(stream));
    const std::vector<uint8_t> written = Drain(stream);
    EXPECT_EQ(expected, written);

    DiplomacyManager loaded;
    // Put in beforehand to show that loading drops what the manager held instead of adding to it.
    loaded.SetRelation(N("stale"), N("x"), 1, 0, 1);
    MemoryStream in;
    in.Write(written.data(), static_cast<int>(written.size()));
    ASSERT_EQ(1, loaded.Load(in));
    EXPECT_EQ(0, in.GetSize());
    EXPECT_EQ(nullptr, loaded.FindRelationRecord(N("stale"))) << "a load replaces both lists";
    // This pair has a stored entry, so the lookup adds nothing. Asking about a pair without one
    // would store a new entry and make the second save differ.
    EXPECT_EQ(2, loaded.GetRelation(N("Raiders"), N("Convoy")));
    MemoryStream again;
    loaded.Save(again);
    EXPECT_EQ(written, Drain(again));
}

// Each case must make Load return 0, whether a count is negative, promises more than the bytes
// that follow, or is missing altogether.
TEST_F(DiplomacyManagerTest, DamagedSectionsFailWithoutGrowingPastTheirBytes) {
    std::vector<uint8_t> recordHead;
    PutName(recordHead, "Raiders");
    struct Case {
        const char* what;
        // The words are the team count, then the group count. {0, 1} with the record head means no
        // teams and one group, Raiders, whose entry count is the bad value.
        std::vector<int32_t> words;  // after which recordHead may follow
        bool withRecord;
    } cases[] = {
        {"negative team count", {-1}, false},     {"team count past the end", {0x7FFFFFFF}, false},
        {"negative group count", {0, -5}, false}, {"negative entry count", {0, 1}, true},
        {"entries past the end", {0, 1}, true},   {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (int32_t word : c.words) PutInt(bytes, word);
        if (c.withRecord) {
            bytes.insert(bytes.end(), recordHead.begin(), recordHead.end());
            // The case's text picks the count, so renaming "negative entry count" would silently
            // turn it into a second case of 1000000 entries.
            PutInt(bytes, std::string(c.what) == "negative entry count" ? -3 : 1000000);
        }
        MemoryStream stream;
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        DiplomacyManager loaded;
        EXPECT_EQ(0, loaded.Load(stream));
        // A record whose head was already read may remain after the failure, but a huge count must
        // not create records ahead of the bytes.
        EXPECT_LE(loaded.GetGroupRecordCount(), 1);
        EXPECT_LE(loaded.GetTeamRecordCount(), 1);
    }
}

}  // namespace
