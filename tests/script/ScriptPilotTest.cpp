// The Pilot class from Lua against pilots of the pilot database: reads, ranks, perks, points, the radio
// message's continuation, the pilot's flight and ship, and what a missing or wrong object does.
#include "ScriptWorldFixture.h"
#include "crew/ShipFlight.h"

namespace {

// Gives each test one living pilot that is reachable from both sides: the Lua global `ace` for
// script calls and the C++ pointer `ace` to the same object for checking their effect. The pointer
// is looked up through the uid the Lua object carries, so the two cannot mean different pilots.
class ScriptPilotTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        ASSERT_EQ(0, Run("ace = CreatePilot('Ace')"));
        ace = RTTI_cast<GamePilot>(FindGameObjectByUID(IdOf("ace")));
        // A fatal failure here keeps the test body from running, so the tests use the pointer
        // without checking it again.
        ASSERT_NE(nullptr, ace);
    }
    GamePilot* ace = nullptr;
};

TEST_F(ScriptPilotTest, ReadsAndRanks) {
    ace->points.Set(7.0f);
    // Skills are compared with the pilot's own C++ getters instead of fixed numbers, so the pilot
    // database can change without breaking the test. Some names differ between the sides:
    // GetMissiles answers with GetRockets, GetElectronicsOperation with GetElectronicWarfare.
    struct Read {
        const char* expression;
        double value;
    } reads[] = {
        {"ace:GetPoints()", 7},
        {"ace:GetPiloting()", ace->GetPiloting()},
        {"ace:GetGunnery()", ace->GetGunnery()},
        {"ace:GetMissiles()", ace->GetRockets()},
        {"ace:GetElectronicsOperation()", ace->GetElectronicWarfare()},
        {"ace:IsAlive()", 1},
        {"ace:IsCanSayReplica()", 1},
        {"ace:HavePerk('Piloting_1')", 1},
        {"ace:HavePerk('Elite')", 0},
    };
    for (const Read& r : reads) EXPECT_FLOAT_EQ(r.value, Number(r.expression)) << r.expression;
    EXPECT_EQ("Ace", Text("ace:GetName()"));
    EXPECT_EQ("Ace", Text("ace:GetTreeName()"));
    EXPECT_EQ(1, Run("return ace:GetSide() == nil and ace:GetGroup() == nil"));

    // The rows share one pilot and build on each other, so their order matters. SetRankUp stops at
    // 10 (7 + 5 gives 10) and SetRankDown at 0 (2 - 3 gives 0), while SetRankValue(12) passes the
    // upper stop. SetRank with one argument or three changes nothing, and SetRankDown without a
    // number takes one step, 12 to 11.
    struct Rank {
        const char* call;
        const char* corporation;
        int32_t rank;
    } ranks[] = {
        {"ace:SetRank('Navy', 7)", "Navy", 7},
        {"ace:SetRankUp(5)", "Navy", 10},
        {"ace:SetRank('Navy')", "Navy", 10},
        {"ace:SetRank('Navy', 1, 2)", "Navy", 10},
        {"ace:SetRankValue(2)", "Navy", 2},
        {"ace:SetRankDown(3)", "Navy", 0},
        {"ace:SetRankValue(12)", "Navy", 12},
        {"ace:SetRankDown()", "Navy", 11},
        {"ace:SetRankUp(2, 9)", "Navy", 10},
        {"ace:SetRank('NONE', 5)", "None", 0},
        {"ace:SetRankCorporation('Guild')", "Guild", 0},
        {"ace:SetRankValue(4)", "Guild", 4},
        {"ace:SetRankClear()", "None", 0},
    };
    for (const Rank& r : ranks) {
        ASSERT_EQ(0, Run(r.call)) << r.call;
        EXPECT_STREQ(r.corporation, ace->GetRankCorporation().Text()) << r.call;
        EXPECT_EQ(r.rank, ace->GetRank()) << r.call;
    }

    // The second call has no value: it must log and leave the 3.5 of the first in place.
    ASSERT_EQ(0, Run("ace:SetPoints(3.5) ace:SetPoints()"));
    EXPECT_FLOAT_EQ(3.5f, ace->points.Get());
    EXPECT_TRUE(Logged("No points! pilot uid("));
    ASSERT_EQ(0, Run("ace:FocusOnFirstRocket()"));
    EXPECT_EQ(1, ace->m_focusOnFirstRocket.Get());
    EXPECT_FLOAT_EQ(1.2566371f, ace->m_focusValues[1].Get());
    ASSERT_EQ(0, Run("ace:FocusOnFirstRocket(1, 2)"));
    EXPECT_FLOAT_EQ(2.0f, ace->m_focusValues[1].Get());
    EXPECT_FLOAT_EQ(4.0f, ace->m_focusValues[2].Get());

    // Elite read 0 in the table above, so the 1 below comes from this call. The unknown and the
    // missing perk name are only logged; a script error would make Run fail.
    ASSERT_EQ(0, Run("ace:SetPerk('Elite') ace:SetPerk('Hack') ace:SetPerk('Nothing') ace:SetPerk()"));
    EXPECT_EQ(1, Number("ace:HavePerk('Elite')"));
    EXPECT_TRUE(Logged("Pilot_SetPerk: Perk with name 'Nothing' can not be added..."));
    EXPECT_TRUE(Logged("Pilot_SetPerk: function has no arguments."));
}

TEST_F(ScriptPilotTest, FlightShipGroupAndLocation) {
    EXPECT_EQ(1,
              Run("return ace:GetFlight() == nil and ace:GetShip() == nil and ace:GetFlightRole() == nil"));
    EXPECT_TRUE(Logged("[ScriptError] Can't get ship or flight into Pilot_GetFlight func!"));
    ShipCarcass* ship = MakeShip();
    ship->SetPilot(ace);
    // Being set as the ship's pilot is not enough: GetShip stays nil until the pilot also belongs
    // to a flight, as the check after AddPilot shows.
    EXPECT_EQ(1, Run("return ace:GetShip() == nil"));
    ShipFlight* flight = teams->CreateTeam("Red")->CreateGroup("Reds")->CreateFlight("Wing");
    flight->AddPilot(ace);
    // Lua objects carry the uid in their `id` field, and Number gives a double, hence the cast
    // before comparing.
    EXPECT_EQ(flight->GetObjectUniqID(), static_cast<uint32_t>(Number("ace:GetFlight().id")));
    EXPECT_EQ(ship->GetObjectUniqID(), static_cast<uint32_t>(Number("ace:GetShip().id")));
    EXPECT_EQ(1, Number("ace:GetFlightRole()"));
    EXPECT_EQ(flight->GetGroup()->GetObjectUniqID(), static_cast<uint32_t>(Number("ace:GetGroup().id")));
    EXPECT_EQ("Red", Text("ace:GetSide()"));
    EXPECT_EQ(1, Run("return ace:IsEscort() == nil"));

    // The three answers are independent: aboard a big ship the pilot is a base pilot but not in
    // base, and of these states only the rescue pod silences him.
    struct Where {
        int32_t state;
        double inBase, canSay, basePilot;
    } places[] = {{kPilotInSpace, 0, 1, 0},
                  {kPilotAtBase, 1, 1, 0},
                  {kPilotInRescuePod, 0, 0, 0},
                  {kPilotAboardBigShip, 0, 1, 1}};
    for (const Where& w : places) {
        ace->SetInBase(w.state);
        EXPECT_EQ(w.inBase, Number("ace:IsInBase()")) << w.state;
        EXPECT_EQ(w.canSay, Number("ace:IsCanSayReplica()")) << w.state;
        EXPECT_EQ(w.basePilot, Number("ace:IsBasePilot()")) << w.state;
    }
}

TEST_F(ScriptPilotTest, TheMessageKeepsItsContinuationForALoadedGame) {
    // The rows run in order on one label. 'Next' is set again in the third row so that StopHere
    // has something to clear, and the last row, with one argument too many, must leave the label
    // empty.
    struct Case {
        const char* call;
        const char* label;
    } cases[] = {
        {"ace:Message('#Hello', 3, 'Next')", "Next"},      {"ace:Message('#Hello', 3)", ""},
        {"ace:Message('#Hello', 3, 'Next')", "Next"},      {"StopHere()", ""},
        {"ace:Message('#Hello', 3, 'Next', 'Extra')", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_STREQ(c.label, quests->GetQuestLabel("_StartFromLoad").Text()) << c.call;
    }
    ASSERT_NE(nullptr, gui->GetWindowStack().Open(22, 0));
    ASSERT_EQ(0, Run("ace:Message('#Hello', 3)"));
    ASSERT_GT(player->GetMessageLog().GetLineCount(), 0);
}

TEST_F(ScriptPilotTest, AMissingOrWrongPilotChangesNothing) {
    ShipCarcass* ship = MakeShip();
    SetObject("ship", kScriptClassCarcass, ship);
    // After the first Kill the Lua variable still exists but its pilot is no longer found, which
    // the second Kill reports.
    ASSERT_EQ(0, Run("gone = CreatePilot('Hero') gone:Kill() gone:Kill()"));
    EXPECT_TRUE(Logged("Pilot_Kill: no pilot found."));
    // The dot calls pass the ship as self, so a pilot method receives an object of another class.
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"gone:SetRank('Navy', 3)", "Pilot_SetRank: no pilot found."},
        {"gone:SetPoints(4)", "No pilot uid("},
        {"gone:Message('x', 1, 'F')", "Pilot_ShowMessageLog: no pilot found."},
        {"gone:SetPerk('Elite')", "Pilot_SetPerk: pilot not found."},
        {"gone:GetGunnery()", "Pilot_GetGunnery: no pilot found."},
        {"gone:GetName()", "ScriptDispatcherServices::Pilot_GetName: no pilot found."},
        {"gone:GetTreeName()", "Pilot_GetTreeName: pilot not found."},
        {"ace.SetRankUp(ship, 3)", "Pilot_SetRankUp: no pilot found."},
        {"ace.IsInBase(ship)", "Pilot_IsInBase: no pilot found."},
        {"CreatePilot('Nobody')", "[ScriptSystem] Warning! No such pilot in CreatePilot() function"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_TRUE(Logged(c.message)) << c.call;
    }
    // The failed calls must not fall through to another pilot, nor may the refused Message store
    // its 'F' as the continuation.
    EXPECT_EQ(0, ace->GetRank());
    EXPECT_STREQ("", quests->GetQuestLabel("_StartFromLoad").Text());
    // The empty answers differ: GetName gives an empty string where the others give nil.
    EXPECT_EQ(1, Run("return gone:IsAlive() == nil and gone:GetName() == '' and gone:GetPoints() == nil"));
    // IsAlive reads the last argument.
    EXPECT_EQ(1, Run("return ace:IsAlive(gone) == nil and gone:IsAlive(ace) == 1"));
}

}  // namespace
