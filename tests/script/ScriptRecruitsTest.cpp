// Recruits: contracts filled from the rank table that Recruits.xml gives, spawned as flights of six that
// escort the mothership, shortened by their ships' deaths, paid or dismissed by the scripts, and saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptWorldFixture.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "gameui/windows/RecruitOffers.h"
#include "mission/QuestManager2.h"
#include "mission/RecruitManager.h"
#include "mission/TriggerLife.h"
#include "support/LogCapture.h"
#include "world/LocationManager.h"

namespace {

std::string Unit(const char* pilot, int rank, int cost) {
    return "<FightUnits><pilot_name>" + std::string(pilot) +
           "</pilot_name><ship_name>fighter</ship_name><rank>" + std::to_string(rank) + "</rank><cost>" +
           std::to_string(cost) + "</cost></FightUnits>";
}

class ScriptRecruitsTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        ClassTable::RegisterMissionClasses();
        Random::Seed(7);
        locations = &root.Make(&Root::g_LocationManager);
        UseUnits(Unit("Ace", 1, 100) + Unit("Plain", 0x2, 200) + Unit("Hero", 03, 300));
    }
    void TearDown() override {
        RecruitManager::recruitGroupName = String();
        ScriptWorldFixture::TearDown();
    }
    void UseUnits(const std::string& units) {
        WriteFile("data/game/Recruits.xml", "<Recruits>" + units + "</Recruits>");
        recruits = &root.Make(&Root::g_RecruitManager);
        recruits->BuildRankTable();
    }
    // A hired contract of count recruits, registered and current.
    RecruitContract* Hire(int32_t count, const char* name) {
        auto contract = std::make_unique<RecruitContract>();
        if (contract->Offer(count, name) < 0) return nullptr;
        contract->accepted = 1;
        RecruitContract* hired = contract.get();
        if (!recruits->Register(std::move(contract))) return nullptr;
        recruits->SetCurrentContract(hired);
        return hired;
    }
    std::string Ranks(const RecruitContract& contract) {
        std::string text;
        for (const ContractRecruit& r : contract.recruits)
            text += std::to_string(r.rank) + ":" + std::to_string(r.index) + " ";
        return text;
    }

    RecruitManager* recruits = nullptr;
    LocationManager* locations = nullptr;
};

// The data loaders' complaints, each a write of its own: a broken file is not loaded and so has no element
// either, a file with another element has only the second complaint.
TEST_F(ScriptRecruitsTest, TheDataLoadersComplaintsAreWholeLines) {
    const struct {
        const char* file;
        const char* text;
        void (*load)();
        std::vector<std::string> lines;
    } cases[] = {
        {"data/game/Recruits.xml",
         "<Recruits",
         [] { RecruitManager manager; },
         {"Recruits.xml not loaded\n", "'Recruits' element not found in Recruits.xml\n"}},
        {"data/game/Recruits.xml",
         "<Other/>",
         [] { RecruitManager manager; },
         {"'Recruits' element not found in Recruits.xml\n"}},
        {"data/game/Quests.xml",
         "<Quests",
         [] { QuestManager2().StartQuest("any"); },
         // The quest manager's are written raw, without a line break.
         {"Quests.xml not loaded", "'Quests' element not found in Quests.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(c.file, c.text);
        testsupport::LogCapture log;
        c.load();
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines())
            if (line.find(".xml") != std::string::npos) lines.push_back(line);
        EXPECT_EQ(c.lines, lines);
    }
}

TEST_F(ScriptRecruitsTest, OffersTakeTheUnitOfEachRankOrTheNextHigherOne) {
    RecruitContract contract;
    EXPECT_EQ(400, contract.Offer(3, "Outpost"));
    EXPECT_EQ("2:0 1:1 1:2 ", Ranks(contract));
    EXPECT_STREQ("OUTPOST", contract.GetName().Text());
    for (int32_t count : {0, 25, -1}) EXPECT_EQ(-1, RecruitContract().Offer(count, "x")) << count;
    // Ranks 23 down to 4 take the highest unit (rank 3), rank 0 the next higher one (rank 1).
    EXPECT_EQ(20 * 300 + 300 + 200 + 100 + 100, RecruitContract().Offer(24, "x"));

    // Registered only once hired, under the upper-case name, found by any case.
    auto hired = std::make_unique<RecruitContract>();
    hired->Offer(2, "Outpost");
    EXPECT_EQ(0, hired->MarkLocationProcessed(*recruits));
    hired->accepted = 1;
    EXPECT_EQ(-1, hired->Offer(2, "again"));
    ASSERT_EQ(1, recruits->Register(std::move(hired)));
    EXPECT_NE(nullptr, recruits->FindContract("outpost"));
    EXPECT_NE(nullptr, recruits->FindContract("OUTPOST"));

    // A table of rank 5 only answers every rank with it.
    UseUnits(Unit("Ace", 5, 50));
    RecruitContract fives;
    EXPECT_EQ(200, fives.Offer(4, "f"));
    EXPECT_EQ("5:0 5:1 5:2 5:3 ", Ranks(fives));
}

TEST_F(ScriptRecruitsTest, RecruitsSpawnInFlightsOfSixAndTheirDeathsShortenTheContract) {
    AddPlayerPilot("Mothership", "Hero", "carrier");
    RecruitContract* seven = Hire(7, "seven");
    ASSERT_NE(nullptr, seven);
    EXPECT_EQ(1, seven->SpawnRecruits());
    ASSERT_EQ(2u, seven->flightIds.size());
    auto* first = RTTI_cast<ShipFlight>(FindGameObjectByUID(static_cast<uint32_t>(seven->flightIds[0])));
    auto* second = RTTI_cast<ShipFlight>(FindGameObjectByUID(static_cast<uint32_t>(seven->flightIds[1])));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(6, first->GetMemberCount());
    EXPECT_EQ(1, second->GetMemberCount());
    EXPECT_STREQ("shipFormationWing", first->GetAIControl().formation.Get().Text());

    // Six make one full flight and an empty one.
    recruits->DeleteAllContracts();
    RecruitContract* six = Hire(6, "six");
    ASSERT_NE(nullptr, six);
    EXPECT_EQ(1, six->SpawnRecruits());
    EXPECT_EQ(2u, six->flightIds.size());

    // A death takes its recruit off the current contract; the last one ends every contract.
    RecruitManager::recruitGroupName = String("group");
    RecruitContract* two = Hire(2, "two");
    RecruitDeadHandler handler;
    handler.recruitIndex = 1;
    TriggerObjectDied died;
    TriggerEvent event(8, UniqID());
    EXPECT_EQ(1, handler.OnTrigger(died, event));
    EXPECT_EQ("1:0 ", Ranks(*two));
    handler.recruitIndex = 0;
    EXPECT_EQ(1, handler.OnTrigger(died, event));
    EXPECT_EQ(0, recruits->GetContractCount());
    EXPECT_EQ(nullptr, recruits->GetCurrentContract());
    EXPECT_STREQ("", RecruitManager::recruitGroupName.Text());
    EXPECT_EQ(0, handler.OnTrigger(died, event));
}

TEST_F(ScriptRecruitsTest, ScriptsPayOrDismissAndTheManagerIsSaved) {
    AddPlayerPilot("Mothership", "Hero", "carrier");
    RecruitContract* contract = Hire(2, "pay");
    ASSERT_NE(nullptr, contract);
    RecruitManager::recruitGroupName = String("Wolves");
    // Ranks 1 and 0: the rank-1 unit twice, 200 in all.
    player->SetCredits(200);
    EXPECT_EQ(0, Number("RecruitsPayTest()"));
    player->SetCredits(201);
    EXPECT_EQ(1, Number("RecruitsPayTest()"));
    EXPECT_EQ("Wolves", Text("GetRecruitGroupName()"));
    Run("RecruitsPayRequest(1)");
    EXPECT_EQ(1, player->GetCredits());
    EXPECT_EQ(contract, recruits->GetCurrentContract());

    MemoryStream stream;
    ASSERT_EQ(1, recruits->SaveState(stream));
    recruits->DeleteAllContracts();
    ASSERT_EQ(1, recruits->LoadState(stream));
    ASSERT_NE(nullptr, recruits->GetCurrentContract());
    EXPECT_STREQ("PAY", recruits->GetCurrentContract()->GetName().Text());
    EXPECT_EQ("1:0 1:1 ", Ranks(*recruits->GetCurrentContract()));
    EXPECT_STREQ("Wolves", RecruitManager::recruitGroupName.Text());
    EXPECT_EQ(3u, recruits->GetRankTable().size());

    // Dismissed: no longer current, still registered; saved as no contract.
    Run("RecruitsPayRequest(0)");
    EXPECT_EQ(nullptr, recruits->GetCurrentContract());
    EXPECT_EQ(1, recruits->GetContractCount());
    EXPECT_STREQ("", RecruitManager::recruitGroupName.Text());
    MemoryStream none;
    ASSERT_EQ(1, recruits->SaveState(none));
    ASSERT_EQ(1, recruits->LoadState(none));
    EXPECT_EQ(nullptr, recruits->GetCurrentContract());
    EXPECT_EQ("<nil>", Text("RecruitsGetMsgDlgText()"));
}

// A count no contract can hold (1 to 24 recruits) is taken as the rules say and said; the largest minimum
// leaves no room above it, and the maximum then stays at it.
TEST_F(ScriptRecruitsTest, ScriptsSetTheRangeOfRecruitsOffered) {
    RecruitOfferState& state = RecruitOffers::State();
    const int32_t keptMin = state.countMin, keptMax = state.countMax;
    // Each line runs after the ones before it.
    const struct {
        const char* call;
        int32_t min, max;
        bool said;
    } cases[] = {
        {"RecruitsSetMinCount(5)", 5, 10, false},
        {"RecruitsSetMaxCount(5)", 5, 6, false},
        {"RecruitsSetMinCount(3)", 3, 6, false},
        {"RecruitsSetMaxCount(0)", 3, 4, true},
        {"RecruitsSetMinCount(-4)", 1, 4, true},
        {"RecruitsSetMaxCount(7.9)", 1, 7, false},
        {"RecruitsSetMinCount(9)", 9, 7, false},
        {"RecruitsSetMinCount()", 9, 7, false},
        {"RecruitsSetMaxCount()", 9, 7, false},
        {"RecruitsSetMaxCount(25)", 9, 25, true},
        {"RecruitsSetMinCount(2147483647)", 2147483647, 25, true},
        {"RecruitsSetMaxCount(-5)", 2147483647, 2147483647, true},
    };
    state.countMin = 3;
    state.countMax = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = log.Lines().size();
        ASSERT_EQ(0, Run(c.call));
        EXPECT_EQ(c.min, state.countMin);
        EXPECT_EQ(c.max, state.countMax);
        const std::string number = std::string(c.call).substr(std::string(c.call).find('('));
        bool said = false;
        for (size_t i = before; i < log.Lines().size(); ++i)
            said = said || log.Lines()[i].find(number.substr(0, number.find('.')) +
                                               ": a contract holds 1 to 24 "
                                               "recruits\n") != std::string::npos;
        EXPECT_EQ(c.said, said) << log.Text();
    }
    EXPECT_TRUE(Logged("RecruitsSetMinCount(): invalid number of arguments!"));
    EXPECT_TRUE(Logged("RecruitsSetMaxCount(): invalid number of arguments!"));
    state.countMin = keptMin;
    state.countMax = keptMax;
}

}  // namespace
