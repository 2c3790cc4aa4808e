// The classes Team, Group and Flight from Lua against real teams: creation by name, moving pilots and
// ships, leaders, counts, orders reaching the leader, and what missing objects do.
#include <vector>

#include "ScriptWorldFixture.h"
#include "ai/pilot/PilotAI.h"
#include "crew/ShipFlight.h"
#include "world/Hangar.h"

namespace {

// Runs short Lua snippets against live engine objects and then checks both sides: what the snippet
// gave back and what the C++ objects now hold. Flight() builds the C++ side, SetObject puts an
// object under a Lua global with a script class, Run executes a chunk, and Number, IdOf and Logged
// read values, ids and log lines back. An object built in C++ has to be published before the
// snippet that names it runs. Rows of the table tests share one world, so what one row leaves
// behind is where the next one starts.
class ScriptTeamsTest : public ScriptWorldFixture {
protected:
    // A flight of the named pilots of the database, each in a fighter, in a new team and group.
    ShipFlight* Flight(const char* team, std::initializer_list<const char*> names) {
        // The order of the names is the order of the members: with {"Ace", "Hero"} the tests read
        // Hero back as GetMember(1).
        ShipFlight* flight = teams->CreateTeam(team)->CreateGroup("")->CreateFlight("");
        for (const char* name : names) {
            GamePilot* pilot = MakePilot(name);
            // The pilot has his ship before he joins, so every member made here can be asked for
            // GetShip() and counts among the flight's ships.
            MakeShip()->SetPilot(pilot);
            flight->AddPilot(pilot);
        }
        return flight;
    }
};

// A fighter that notes the colour its markers are given.
class ColourNotingShip final : public ShipCarcass {
public:
    // Reads the flight at the moment of the call, so a call made before the move is done would
    // note the old flight's colour. 0xFFFFFFFF marks a call made while the ship has no flight.
    void ResetRefPointEffects() override {
        ShipFlight* flight = ShipCarcass::GetFlight(*this);
        colours.push_back(flight ? flight->GetFlightColour() : 0xFFFFFFFFu);
    }
    // One entry for each call, oldest first.
    std::vector<uint32_t> colours;
};

// Moved by its ship or by its pilot, the ship takes the new flight's colour.
TEST_F(ScriptTeamsTest, AShipThatChangesFlightTakesTheNewFlightsColour) {
    for (const char* call : {"blues:AddShip(ship)", "blues:AddPilot(pilot)"}) {
        SCOPED_TRACE(call);
        ShipFlight* reds = Flight("Red", {"Ace"});
        ShipFlight* blues = reds->GetGroup()->CreateFlight("");
        auto* ship = new ColourNotingShip();
        // The ship is made with new instead of MakeShip, so it needs its id set here; script
        // objects refer to engine objects by id.
        ship->GenerateUniqID();
        GamePilot* pilot = MakePilot("Hero");
        ship->SetPilot(pilot);
        reds->AddPilot(pilot);
        blues->GetSelection().colour.Set(ColorValue{1.0f, 0.5f, 0.0f, 1.0f});
        // If both flights had the same colour, the last check would pass even when the ship was
        // never recoloured.
        ASSERT_NE(reds->GetFlightColour(), blues->GetFlightColour());
        SetObject("blues", kScriptClassFlight, blues);
        SetObject("ship", kScriptClassCarcass, ship);
        SetObject("pilot", kScriptClassPilot, pilot);
        // Joining the reds may have noted colours already. Dropping them leaves only what the
        // script call causes.
        ship->colours.clear();
        ASSERT_EQ(0, Run(call));
        ASSERT_EQ(blues, ShipCarcass::GetFlight(*ship));
        // Has to stop the test when it fails, because back() on an empty vector is undefined.
        ASSERT_FALSE(ship->colours.empty());
        // Only the last colour counts; the move may pass through other states on its way.
        EXPECT_EQ(blues->GetFlightColour(), ship->colours.back());
    }
}

TEST_F(ScriptTeamsTest, TeamsGroupsAndFlightsAreMadeOnceByName) {
    // The neighbouring literals join without a space, giving CreateTeam()g = ..., which Lua still
    // reads as two statements because the bracket ends the first.
    ASSERT_EQ(0, Run("t = CreateTeam('Red') t2 = CreateTeam('Red') t3 = CreateTeam()"
                     "g = t:CreateGroup('Reds') g2 = t:CreateGroup('Reds') f = g:CreateFlight('Wing')"
                     "f2 = g:CreateFlight('Wing') f3 = g:CreateFlight()"));
    EXPECT_EQ(IdOf("t"), IdOf("t2"));
    // Without a name there is nothing to find again, so each such call makes a new object.
    EXPECT_NE(IdOf("t"), IdOf("t3"));
    EXPECT_EQ(IdOf("g"), IdOf("g2"));
    EXPECT_EQ(IdOf("f"), IdOf("f2"));
    EXPECT_NE(IdOf("f"), IdOf("f3"));
    // Run gives 1 for a chunk that returns true and 0 for one that returns nothing, so all three
    // parts must hold. A flight is alive as soon as it is made, even with no members.
    EXPECT_EQ(1, Run("return f:IsAlive() == 1 and f:GetCount() == 0 and f:GetPilotCount() == 0"));

    // Flights move between groups.
    ASSERT_EQ(0, Run("other = t:CreateGroup('Blues') other:AddFlight(f)"));
    // The script's object carries only the id used here; the lookup gives the C++ flight behind
    // it.
    ShipFlight* wing = TeamManager::FindFlightByUID(IdOf("f"));
    EXPECT_EQ(TeamManager::FindGroupByUID(IdOf("other")), wing->GetGroup());
    ASSERT_EQ(0, Run("other:RemoveFlight(f)"));
    // Leaving the group does not end the flight: it stays readable and merely has no group.
    EXPECT_EQ(nullptr, wing->GetGroup());

    // Radars get ids of their own; a key that names none is left alone.
    ASSERT_EQ(
        0, Run("r1 = g:CreateRadar({x = 0, y = 0, z = 0}, 100, 5) r2 = g:CreateRadar(Vector3(1, 1, 1), 9, 9)"
               "g:DeleteRadar({id = 424242})"));
    EXPECT_NE(IdOf("r1"), IdOf("r2"));
}

TEST_F(ScriptTeamsTest, PilotsAndShipsMoveLeadersAndCounts) {
    ShipFlight* reds = Flight("Red", {"Ace", "Hero"});
    ShipFlight* blues = Flight("Blue", {"Plain"});
    SetObject("reds", kScriptClassFlight, reds);
    SetObject("blues", kScriptClassFlight, blues);
    GamePilot* hero = reds->GetMember(1)->GetPilot();
    SetObject("hero", kScriptClassPilot, hero);
    SetObject("heroship", kScriptClassCarcass, hero->GetShip());
    EXPECT_EQ(2, Number("reds:GetCount()"));

    // The leader is named by his ship, yet the flight answers with the pilot who sits in it.
    ASSERT_EQ(0, Run("reds:SetLeader(heroship)"));
    EXPECT_EQ(hero, reds->GetLeaderPilot());
    // GetLeader hands Lua a pilot, so the id to compare is the pilot's and not the ship's.
    EXPECT_EQ(hero->GetObjectUniqID(), static_cast<uint32_t>(Number("reds:GetLeader().id")));
    // Script numbers start at 1 while GetMember starts at 0. Hero was second when the flight was
    // built, so finding him as number 1 shows that a new leader moves to the front.
    EXPECT_EQ(hero->GetObjectUniqID(), static_cast<uint32_t>(Number("reds:GetPilotByNumber(1).id")));
    // With two pilots the valid numbers are 1 and 2; those just outside give nil and no script
    // error.
    EXPECT_EQ(1, Run("return reds:GetPilotByNumber(0) == nil and reds:GetPilotByNumber(3) == nil"));

    // Moving the ship takes its pilot along and removes him from the old flight, which drops from
    // 2 members to 1.
    ASSERT_EQ(0, Run("blues:AddShip(heroship)"));
    EXPECT_EQ(blues, hero->GetFlight());
    EXPECT_EQ(1, reds->GetMemberCount());
    ASSERT_EQ(0, Run("reds:AddPilot(hero)"));
    EXPECT_EQ(reds, hero->GetFlight());
    // The arguments are swapped on purpose: a pilot for AddShip and a ship for AddPilot. Both
    // calls still run through with 0, are only logged, and leave Hero where he was.
    ASSERT_EQ(0, Run("blues:AddShip(hero) blues:AddPilot(heroship)"));
    EXPECT_TRUE(Logged("[ScriptError]Flight:AddShip gets a invalid class! Check it out!"));
    EXPECT_TRUE(Logged("[ScriptError]Flight:AddPilot gets a invalid class! Check it out!"));
    EXPECT_EQ(reds, hero->GetFlight());

    // A pilot at base counts among the pilots, not among the ships.
    GamePilot* spare = MakePilot("Plain");
    // This pilot gets no ship, so the ships stay at 2 (Ace and Hero) while the pilots rise to 3.
    reds->AddPilot(spare);
    EXPECT_EQ(2, Number("reds:GetCount()"));
    EXPECT_EQ(3, Number("reds:GetPilotCount()"));

    ASSERT_EQ(0, Run("reds:SetFormation('Wedge')"));
    EXPECT_STREQ("Wedge", reds->GetFormationName().Text());
    ASSERT_EQ(0, Run("reds:SetOrientation({x = 1, y = 0, z = 0})"));
    // A direction has length 1, so an x near 1 means that the ship faces straight along the x
    // axis.
    EXPECT_NEAR(1.0f, Quaternion::GetDirection(hero->GetShip()->GetOrientation()).x, 1e-4f);
    EXPECT_NEAR(hero->GetShip()->GetPosition().x, Number("reds:GetPosition().x"), 1e-4);

    ASSERT_EQ(0, Run("reds:EnableChaseDistanceInfinity() reds:Delete()"));
    EXPECT_EQ(0, reds->GetMemberCount());
    // The pilot is only marked as deleted at this point, which is why the pointer can still be
    // asked.
    EXPECT_TRUE(hero->IsDeleted());
    // Delete clears out the members but not the flight itself, so the script's object still names
    // a living, empty flight.
    EXPECT_EQ(1, Run("return reds:IsAlive() == 1 and reds:GetPilotCount() == 0"));
}

// The wingmen take their formation places around the leader, the formation facing the direction given.
TEST_F(ScriptTeamsTest, SetOrientationPlacesTheWingmenInFormation) {
    ShipFlight* reds = Flight("Red", {"Ace", "Hero", "Plain"});
    SetObject("reds", kScriptClassFlight, reds);
    ShipCarcass* leader = reds->GetLeaderShip();
    // Taken before the call, so the first row of the table also shows that the leader stays in
    // place.
    const Vec3 origin = leader->GetPosition();
    // The direction has length 3 while the places below depend on ship size alone, so its length
    // must not stretch the formation.
    ASSERT_EQ(0, Run("reds:SetFormation('DefaultShipFormation') reds:SetOrientation({x = 3, y = 0, z = 0})"));
    // The spacing of the formation. For a largest ship of size 10, a is 20: the first wingman sits
    // 30 behind and 20 aside, the second 40 behind and 20 aside.
    const float a = 2.0f * reds->GetLargestShipSize();
    const Vec3 forward{1, 0, 0};
    struct Place {
        int32_t member;
        float along;  // along the direction, negative behind the leader
        float aside;  // distance off the line
    } places[] = {{0, 0.0f, 0.0f}, {1, -1.5f * a, a}, {2, -2.0f * a, a}};
    for (const Place& p : places) {
        ShipCarcass* ship = reds->GetMember(p.member)->GetShip();
        const Vec3 offset = ship->GetPosition() - origin;
        // Splits the offset into a part along the heading and a rest at right angles to it. An
        // offset of (-30, 0, 20) gives along = -30 and a rest of (0, 0, 20), whose length is 20. A
        // length has no sign, so the side is checked separately below.
        const float along = Vec3::Dot(offset, forward);
        EXPECT_NEAR(p.along, along, 1e-3f) << p.member;
        EXPECT_NEAR(p.aside, Vec3::Length(offset - forward * along), 1e-3f) << p.member;
        EXPECT_NEAR(1.0f, Quaternion::GetDirection(ship->GetOrientation()).x, 1e-4f) << p.member;
    }
    // The two wingmen fly on either side of the leader.
    const Vec3 one = reds->GetMember(1)->GetShip()->GetPosition() - origin;
    const Vec3 two = reds->GetMember(2)->GetShip()->GetPosition() - origin;
    // The heading is the x axis, so z tells the sides apart. The product is negative only when the
    // signs differ; a wingman right on the line would give 0 and fail.
    EXPECT_LT(one.z * two.z, 0.0f);
}

TEST_F(ScriptTeamsTest, ThePlayersTeamTakesAndGivesUpPilots) {
    ShipFlight* reds = Flight("Red", {"Ace"});
    GamePilot* ace = reds->GetLeaderPilot();
    SetObject("ace", kScriptClassPilot, ace);
    SetObject("red", kScriptClassTeam, reds->GetGroup()->GetOwner());
    SetObject("me", kScriptClassTeam, player);
    // Two different refusals: red is not the player's team, and the second call passes a team
    // where a pilot belongs. Neither may move Ace.
    ASSERT_EQ(0, Run("red:AddPilot(ace) me:AddPilot(me)"));
    EXPECT_TRUE(Logged("[ScriptError] Team:AddPilot - team is not GamePlayer class!"));
    EXPECT_TRUE(Logged("[ScriptError]Team:AddPilot gets a invalid class! Check it out!"));
    EXPECT_EQ(reds, ace->GetFlight());
    ASSERT_EQ(0, Run("me:AddPilot(ace)"));
    ASSERT_NE(nullptr, ace->GetFlight());
    // Ace ends up in a flight of the player's group, and the reds lose him in the same step.
    EXPECT_EQ(player->GetGroup(), ace->GetFlight()->GetGroup());
    EXPECT_EQ(0, reds->GetMemberCount());

    // Neither call fails as a script: the wrong team is logged, and a name that nobody bears is
    // passed over.
    ASSERT_EQ(0, Run("red:RemovePilot('Ace') me:RemovePilot('Nobody')"));
    EXPECT_TRUE(Logged("[ScriptError] Team:RemoveTeamPilot - team is not GamePlayer class!"));
    ASSERT_EQ(0, Run("me:RemovePilot('Ace')"));
    // A pilot the player gives up is not left without a flight: he gets one under another team,
    // with his own ship leading it.
    ASSERT_NE(nullptr, ace->GetFlight());
    EXPECT_NE(player, ace->GetFlight()->GetGroup()->GetOwner());
    EXPECT_EQ(ace->GetShip(), ace->GetFlight()->GetLeaderShip());
}

TEST_F(ScriptTeamsTest, OrdersAndMissingFlights) {
    ShipFlight* reds = Flight("Red", {"Ace", "Hero"});
    SetObject("reds", kScriptClassFlight, reds);
    SetObject("target", kScriptClassCarcass, MakeShip());
    // A null pointer still gives Lua an object of the flight class, so method calls on it resolve
    // and reach the code that handles a missing flight.
    SetObject("gone", kScriptClassFlight, nullptr);
    // A null message means that the row checks only that the call runs through.
    struct Case {
        const char* call;
        const char* message;
    } cases[] = {
        {"reds:Move({x = 1, y = 2, z = 3})", nullptr},
        {"reds:Move({x = 1, y = 2, z = 3}, 2)", nullptr},
        {"reds:Move({x = 1, y = 2, z = 3}, 2, 4)",
         "ScriptDispatcherServices::Flight_Move: no such flight found."},
        {"reds:Stop()", nullptr},
        {"reds:Escort(target)", nullptr},
        {"reds:Escort()", "ScriptDispatcherServices::Flight_Escort: no carcass to escort."},
        {"reds:Dock()", "ScriptDispatcherServices::Dock: no mothership found."},
        {"reds:Dock(target)", "ScriptDispatcherServices::Dock: no mothership found."},
        {"gone:Stop()", "ScriptDispatcherServices::Flight_Stop: no such flight found."},
        {"gone:Dock()", "ScriptDispatcherServices::Dock: no such flight found."},
        {"gone:GetCount()", "ScriptDispatcherServices::Flight_GetCount: no such flight found."},
        {"gone:GetPilotByNumber(1)", "ScriptDispatcherServices::Flight_GetPilotByNumber pFlight = NULL;"},
        {"gone:Delete()", "Flight_Delete : Error! Flight is not Alive!"},
        {"gone:Blow()", "ScriptDispatcherServices::Flight_Blow: no such flight found."},
        {"gone:GetLeader()", "Flight is absent at Flight_GetPilotLeader command!"},
        {"gone:SetOrientation({x = 1, y = 0, z = 0})", "Flight is absent at Flight_SetOrientation command!"},
        {"gone:GetPosition()", "Flight is absent at Flight_GetPosition command!"},
    };
    for (const Case& c : cases) {
        // A missing flight, target or mothership is logged and never becomes a Lua error, so a
        // mission script carries on after it.
        ASSERT_EQ(0, Run(c.call)) << c.call;
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.call;
        }
    }
    // After all the rows above, none of the orders has changed who belongs to the flight.
    EXPECT_EQ(2, reds->GetMemberCount());
    EXPECT_EQ(1, Run("return gone:IsAlive() == nil and gone:GetCount() == nil"));

    // With a mothership the flight docks in it.
    AddPlayerPilot("Mothership", "Plain", "carrier");
    ASSERT_EQ(0, Run("reds:Dock()"));
    ASSERT_EQ(0, Run("reds:Blow()"));
}

TEST_F(ScriptTeamsTest, AttacksPatrolsAndChaseDistanceReachTheLeader) {
    ShipFlight* reds = Flight("Red", {"Ace", "Hero"});
    ShipFlight* blues = Flight("Blue", {"Plain"});
    SetObject("reds", kScriptClassFlight, reds);
    SetObject("target", kScriptClassCarcass, blues->GetLeaderShip());
    SetObject("gone", kScriptClassFlight, nullptr);
    SetObject("nothing", kScriptClassCarcass, nullptr);
    auto* ai = dynamic_cast<PilotAI*>(reds->GetLeaderPilot()->GetAI());
    ASSERT_NE(nullptr, ai);
    auto* wingman = dynamic_cast<PilotAI*>(reds->GetMember(1)->GetPilot()->GetAI());
    ASSERT_NE(nullptr, wingman);
    // Noted once before any order and compared once after the last row, so the single check at the
    // end covers the whole table.
    const int32_t wingmanBefore = wingman->GetCurrentStrategyID();
    // An entry of a patrol list that is no table becomes this point, so {7, 'a'} gives it twice. A
    // table that lacks coordinates gets 0 for them: {x = 4} becomes (4, 0, 0).
    const Vec3 one{1, 1, 1};
    struct Case {
        const char* call;
        int32_t strategy;             // the leader's strategy after the call; 0: as it was
        // The field n of the Lua list limits how much is read: two points with n = 1 give one
        // waypoint. An argument that is no list gives none, yet the patrol still starts.
        std::vector<Vec3> waypoints;  // of a patrol
        // The second argument of Patrol, which counts as 1 when it is left out.
        int32_t patrolLoop;
        const char* message;
    } cases[] = {
        {"reds:Attack(target)", Destruction::kClassID, {}, 0, nullptr},
        {"reds:RocketAttack(target)", LongRangeAttack::kClassID, {}, 0, nullptr},
        {"reds:Patrol({})", Patrol::kClassID, {}, 1, nullptr},
        {"reds:Patrol({{x = 1, y = 2, z = 3}, {x = 4}}, 0)",
         Patrol::kClassID,
         {{1, 2, 3}, {4, 0, 0}},
         0,
         nullptr},
        {"reds:Patrol({7, 'a'})", Patrol::kClassID, {one, one}, 1, nullptr},
        {"reds:Patrol({{x = 5, y = 5, z = 5}, {x = 6, y = 6, z = 6}; n = 1})",
         Patrol::kClassID,
         {{5, 5, 5}},
         1,
         nullptr},
        {"reds:Patrol(3)", Patrol::kClassID, {}, 1, nullptr},
        {"reds:Attack(nothing)", 0, {}, 0, "ScriptDispatcherServices::Flight_Attack: no target found."},
        {"gone:Attack(target)", 0, {}, 0, "ScriptDispatcherServices::Flight_Attack: no such flight found."},
        {"reds:RocketAttack(reds)",
         0,
         {},
         0,
         "ScriptDispatcherServices::Flight_RocketAttack: no target found."},
        {"gone:RocketAttack(target)",
         0,
         {},
         0,
         "ScriptDispatcherServices::Flight_RocketAttack: no such flight found."},
        {"gone:Patrol({})", 0, {}, 0, "ScriptDispatcherServices::Flight_Patrol: no such flight found."},
    };
    for (const Case& c : cases) {
        // Puts the leader back to standing before each row. Otherwise a strategy left by the row
        // before could pass for the result of this one.
        ai->RevertToStand();
        const int32_t before = ai->GetCurrentStrategyID();
        ASSERT_EQ(0, Run(c.call)) << c.call;
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.call;
            // A refused order must not disturb what the leader was doing.
            EXPECT_EQ(before, ai->GetCurrentStrategyID()) << c.call;
            continue;
        }
        ASSERT_EQ(c.strategy, ai->GetCurrentStrategyID()) << c.call;
        if (c.strategy != Patrol::kClassID) continue;
        // The static cast is sound only because the strategy's class id was just found equal to
        // Patrol's.
        const auto* patrol = static_cast<const Patrol*>(ai->GetCurrentStrategy());
        // Stops the test on a difference, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(c.waypoints.size(), patrol->GetWaypoints().size()) << c.call;
        for (size_t i = 0; i < c.waypoints.size(); ++i)
            EXPECT_EQ(0.0f, Vec3::Length(c.waypoints[i] - patrol->GetWaypoints()[i])) << c.call << " " << i;
        EXPECT_EQ(c.patrolLoop, patrol->GetLoopFlag()) << c.call;
    }
    // Orders go to the leader alone.
    EXPECT_EQ(wingmanBefore, wingman->GetCurrentStrategyID());

    struct Chase {
        const char* call;
        // -1 stands for no limit, and a fraction is cut off, so 250.9 becomes 250. The last row
        // calls a missing flight and expects the 0 left by the row before it, so the order of the
        // rows matters.
        int32_t distance;
    } chases[] = {
        {"reds:EnableChaseDistanceInfinity()", -1},
        {"reds:SetChaseDistance(250.9)", 250},
        {"reds:DisableChaseDistanceInfinity()", 0},
        {"gone:SetChaseDistance(7)", 0},
    };
    for (const Chase& c : chases) {
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_EQ(c.distance, reds->GetEngageDistance()) << c.call;
    }
    EXPECT_TRUE(Logged("[ScriptSystem] SetChaseDistance: Flight is not Alive"));
    // The C++ object stays readable afterwards, but scripts now find the flight not alive. The
    // distance therefore stays 0 and does not become -1.
    reds->DeleteThis();
    ASSERT_EQ(0, Run("reds:EnableChaseDistanceInfinity()"));
    EXPECT_TRUE(Logged("[ScriptSystem] EnableChaseDistanceInfinity: Flight is not Alive"));
    EXPECT_EQ(0, reds->GetEngageDistance());
}

}  // namespace
