// The pilots' AI in the running program: every pilot in a ship has one, the flight's roles, the carrier's
// launch and the interface's order to the player's flights reach the members' AIs, and a stored world brings
// each AI back with its strategy and order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AutomatedRun.h"
#include "NewHero.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using e2e::LinesStarting;
using e2e::PilotLine;
using e2e::RunAutomated;

// A pilot's AI line without the digest of its saved form, which any two moments of a fight tell apart.
std::string WithoutDigest(std::string line) {
    const size_t digest = line.rfind(" state ");
    if (digest != std::string::npos) line.erase(digest);
    return line;
}

// A new game on a fixed step and seed (the intro, the difficulty's OK and the movie skipped), the demo
// mission's pirate ambush made neutral to the player before it drops in, so that nothing pauses the game.
const char kQuietNewGame[] =
    "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
    "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
    "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
    "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, RELATION_POWER_FIXED)\"\n";

// A new game enters the demo location with the player's fleet of the team script, docked in the carrier:
// the hero's fighter in a flight of its own, Raven leading Korsar in the wing. A docked wingman acts as its
// leader does; the carrier's launch order reaches each fighter's AI as it leaves the hangar. Entering the
// location split the wing into single-ship flights, so the interface's order that sends the player's flights
// to the mothership reaches each fighter's own AI, while the mothership's pilot, whose flight is not sent,
// keeps standing. The stored world brings every AI back with its strategy and order.
TEST(AIRunTest, TheLaunchAndTheInterfacesOrderReachThePilotsAI) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero("1 !fixedstep 0.0333333\n"
                                                       "1 !seed 7\n"
                                                       "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                                       "30 !click 150 210\n45 !click 340 364\n"
                                                       "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                                       "98 !pilots\n"
                                                       "150 !pilots\n"
                                                       "151 !action A_GOTOHANGAR_ALL\n"
                                                       "155 !pilots\n"
                                                       "156 g_storeworld ai\n"
                                                       "157 g_restoreworld ai\n"
                                                       "158 !pilots\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find("(ERROR)")) << line;
    ASSERT_FALSE(LinesStarting(lines, "(INFO) Automation: AI of pilot '").empty());
    std::vector<std::string> frames;
    for (long frame : {98, 150, 155, 158})
        frames.push_back("Automation: frame " + std::to_string(frame + e2e::kHeroFrames));
    std::vector<std::vector<std::string>> rounds(4);
    int round = -1;
    for (const std::string& line : lines) {
        for (int i = 0; i < 4; ++i)
            if (line.find(frames[i]) != std::string::npos) round = i;
        if (round >= 0 && line.rfind("(INFO) Automation: AI of pilot '", 0) == 0)
            rounds[round].push_back(line);
    }
    // Each line's strategy and order; the sub-task within may move on between two looks.
    const std::string launched = "ai 'Move\\ComeTo";
    const std::string launchOrder = "order '(45.0, -25.0, 410.0) engage 0'";
    const std::string docking = "ai 'ComeToHangar\\LeadToHangar\\";
    const std::string standing = "ai 'Stand\\KeepLevel' order 'engage 1'";
    const struct {
        const char* pilot;
        std::string docked;
        std::string flying;
        std::string ordered;
    } expected[] = {
        {"Hero", launched, launched, docking},
        {"Raven", standing, launched, docking},
        {"Korsar", "ai 'ActLikeMe\\FollowLeader'", launched, docking},
        {"BasePilot1", standing, standing, standing},
    };
    auto strategyAndOrder = [](const std::string& line) {
        const size_t ai = line.find(" ai '");
        const size_t order = line.find("' order '");
        if (ai == std::string::npos || order == std::string::npos) return line;
        const std::string path = line.substr(ai, order - ai);
        return path.substr(0, path.find('\\')) + WithoutDigest(line.substr(order));
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.pilot);
        const std::string docked = PilotLine(rounds[0], e.pilot);
        const std::string flying = PilotLine(rounds[1], e.pilot);
        const std::string ordered = PilotLine(rounds[2], e.pilot);
        const std::string restored = PilotLine(rounds[3], e.pilot);
        EXPECT_NE(std::string::npos, docked.find(e.docked)) << docked;
        EXPECT_NE(std::string::npos, flying.find(e.flying)) << flying;
        EXPECT_NE(std::string::npos, ordered.find(e.ordered)) << ordered;
        if (e.flying == launched) {
            EXPECT_NE(std::string::npos, flying.find(launchOrder)) << flying;
        }
        EXPECT_EQ(strategyAndOrder(ordered), strategyAndOrder(restored));
        EXPECT_NE(std::string::npos, ordered.find("attackers 0 chasers 0")) << ordered;
    }
    // Both leaders fly to one ship, the mothership.
    const std::string hero = PilotLine(rounds[2], "Hero");
    const std::string raven = PilotLine(rounds[2], "Raven");
    EXPECT_EQ(std::string::npos, hero.find("order 'UID#0'")) << hero;
    EXPECT_EQ(WithoutDigest(hero.substr(hero.find(" order "))),
              WithoutDigest(raven.substr(raven.find(" order "))));
}

}  // namespace

namespace {

struct Point {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

float Distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}
float Length(const Point& v) {
    return std::hypot(v.x, v.y, v.z);
}

struct ShipAt {
    std::string id;
    Point position;
    Point velocity;
};

// The ships of the "!ships" lines of one frame's round, by UID.
std::map<std::string, ShipAt> ShipsOf(const std::vector<std::string>& lines, const std::string& frame) {
    std::map<std::string, ShipAt> ships;
    bool inRound = false;
    for (const std::string& line : lines) {
        if (line.find("Automation: frame ") != std::string::npos)
            inRound = line.find("Automation: frame " + frame + ": !ships") != std::string::npos;
        const size_t at = line.find("Automation: ship UID#");
        if (!inRound || at == std::string::npos) continue;
        ShipAt ship;
        char id[32] = {};
        if (std::sscanf(line.c_str() + at, "Automation: ship UID#%31s", id) != 1) continue;
        ship.id = id;
        const size_t where = line.find(" at (");
        std::sscanf(line.c_str() + where, " at (%f, %f, %f) moving (%f, %f, %f)", &ship.position.x,
                    &ship.position.y, &ship.position.z, &ship.velocity.x, &ship.velocity.y, &ship.velocity.z);
        ships[ship.id] = ship;
    }
    return ships;
}

// The demo carrier at each "!ships" look, in order, until the first line that ends the watch; whether one
// did.
std::vector<ShipAt> CarrierUntil(const std::vector<std::string>& lines,
                                 const std::function<bool(const std::string&)>& ends, bool& ended) {
    std::vector<ShipAt> carrier;
    ended = false;
    for (const std::string& line : lines) {
        if (ends(line)) {
            ended = true;
            break;
        }
        const size_t where = line.find("'demo_carrier_hull' at (");
        if (line.rfind("(INFO) Automation: ship UID#", 0) != 0 || where == std::string::npos) continue;
        ShipAt ship;
        std::sscanf(line.c_str() + where, "'demo_carrier_hull' at (%f, %f, %f) moving (%f, %f, %f)",
                    &ship.position.x, &ship.position.y, &ship.position.z, &ship.velocity.x, &ship.velocity.y,
                    &ship.velocity.z);
        carrier.push_back(ship);
    }
    return carrier;
}

// The ships of a round within the distance of a point.
std::vector<ShipAt> ShipsNear(const std::map<std::string, ShipAt>& ships, const Point& point,
                              float distance) {
    std::vector<ShipAt> near;
    for (const auto& entry : ships)
        if (Distance(entry.second.position, point) <= distance) near.push_back(entry.second);
    return near;
}

}  // namespace

// The demo system on a fixed step and seed, its mission's pirate ambush made neutral to the player before it
// drops in, so that nobody fights. The carrier launches the player's three fighters towards a point
// ahead of its nose: each flies there and holds. The console sends the allied patrol to a point: its leader
// flies there and holds while its wingman keeps with it. A container a fighter throws out near the standing
// mothership is drawn in by its beam and taken on board. Sent to the mothership from the
// interface, the fighters fly to its gate one after another and are docked in its hangar.
TEST(AIRunTest, ShipsFlyWhereTheyAreSentHoldThereAndDockAtTheCarrier) {
    testsupport::TempDir folder;
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(
                                          "1 !fixedstep 0.0333333\n"
                                          "1 !seed 7\n"
                                          "2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
                                          "30 !click 150 210\n45 !click 340 364\n"
                                          "60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
                                          "100 runscript \"CreateTeam('Allies'):CreateGroup('AllyGroup'):"
                                          "CreateFlight('AllyPatrol'):Move({x = -2600, y = 0, z = -3000})\"\n"
                                          "101 runscript \"CreateTeam('Pirates'):CreateGroup('AmbushGroup'); "
                                          "SetGroupRelation('AmbushGroup', 'PlayerGroup', RELATION_NEUTRAL, "
                                          "RELATION_POWER_FIXED)\"\n"
                                          "300 !spawnarmed demo_fighter -75 -15 260 BasePilot2\n"
                                          "301 !dropmodule demo_small_gun\n"
                                          "302 !containers\n"
                                          "340 !player\n"
                                          "600 !ships\n"
                                          "900 !ships\n"
                                          "900 !pilots\n"
                                          "901 !containers\n"
                                          "902 !player\n"
                                          "903 !action A_GOTOHANGAR_ALL\n"
                                          "1800 !player\n")));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    const std::string text = folder.Read("LOGfile.txt");

    // The three fighters at the launch point, still, the wingmen in their places by the hero since the
    // ambush formed the wing; the carrier stands where it was.
    const Point launchPoint{45.0f, -25.0f, 410.0f};
    const auto later = [](long frame) { return std::to_string(frame + e2e::kHeroFrames); };
    for (long frame : {600, 900}) {
        SCOPED_TRACE(frame);
        const std::vector<ShipAt> launched = ShipsNear(ShipsOf(lines, later(frame)), launchPoint, 60.0f);
        EXPECT_EQ(3u, launched.size());
        for (const ShipAt& ship : launched) EXPECT_LT(Length(ship.velocity), 0.1f) << ship.id;
    }
    // The patrol's leader near its point, its wingman near the leader.
    const std::map<std::string, ShipAt> patrol = ShipsOf(lines, later(900));
    const std::vector<ShipAt> there = ShipsNear(patrol, {-2600.0f, 0.0f, -3000.0f}, 60.0f);
    EXPECT_EQ(2u, there.size());
    if (there.size() == 2) {
        EXPECT_LT(Distance(there[0].position, there[1].position), 60.0f);
    }
    EXPECT_TRUE(ShipsNear(patrol, {-3000.0f, 0.0f, -3000.0f}, 200.0f).empty()) << "nobody stayed behind";
    // What the pilots do there, before they are sent to the mothership.
    const auto sent = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("Automation: frame " + later(902) + ": !player") != std::string::npos;
    });
    const std::vector<std::string> holding(lines.begin(), sent);
    for (const char* pilot : {"Hero", "Vega"})
        EXPECT_NE(std::string::npos, PilotLine(holding, pilot).find("ai 'Stand\\KeepLevel'")) << pilot;
    for (const char* pilot : {"Orsk", "Raven", "Korsar"})
        EXPECT_NE(std::string::npos, PilotLine(holding, pilot).find("ai 'ActLikeMe\\FollowLeader'")) << pilot;

    // The container no longer floats: the beam drew it in (it is taken on board at the ship, by the beam or
    // by touching the hull, whichever comes first).
    EXPECT_NE(std::string::npos, text.find("Automation: 1 floating containers"));
    EXPECT_NE(std::string::npos, text.find("Automation: 0 floating containers"));
    // The in-flight log tells the player what came on board (for three seconds after the pull), by its name
    // for the player, not the data's.
    EXPECT_NE(std::string::npos, text.find("Cargo on board:"));
    EXPECT_EQ(std::string::npos, text.find("Cargo on board: demo_"));

    // Docked: every fighter has a slot of the mothership's hangar.
    const size_t docked = text.rfind("Automation: frame " + later(1800) + ": !player");
    ASSERT_NE(std::string::npos, docked);
    for (const char* pilot : {"Hero", "Raven", "Korsar"})
        EXPECT_NE(std::string::npos,
                  text.find(std::string("ship 'demo_fighter_hull' pilot '") + pilot + "'", docked))
            << pilot;
}

// Two hostile flights of three demo fighters, the allies' and the pirates', meet far from everyone else on a
// fixed step and seed (the demo mission's ambush made neutral so that nothing pauses the game), each flight's
// leader with two wingmen who act as it does, each side with a radar over the place so that the fight does
// not end when the fighters lose each other from their short sight. Without any order they take each other
// on: leaders and wingmen fight by dogfight runs, the guns fire, and no ship's figures ever become
// not-a-number.
TEST(AIRunTest, TwoHostileFlightsFightUnderTheirPilotsAI) {
    testsupport::TempDir folder;
    std::string script = std::string(kQuietNewGame) + e2e::TwoHostileWings(150) + "151 !ships\n";
    for (int frame = 180; frame <= 900; frame += 30)
        script += std::to_string(frame) + " !ships\n" + std::to_string(frame) + " !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    for (const std::string& line : lines)
        if (line.find("Automation: ship UID#") != std::string::npos) {
            EXPECT_EQ(std::string::npos, line.find("nan")) << line;
        }

    // The six fighters where they were placed.
    const Point centre{-1960.0f, 0.0f, 2050.0f};
    const std::string placed = std::to_string(151 + e2e::kHeroFrames);
    EXPECT_EQ(3u, ShipsNear(ShipsOf(lines, placed), {-1960.0f, 0.0f, 2000.0f}, 45.0f).size());
    EXPECT_EQ(3u, ShipsNear(ShipsOf(lines, placed), {-1960.0f, 0.0f, 2100.0f}, 45.0f).size());
    // Both sides' pilots, leaders and wingmen, fly dogfight runs.
    for (const char* pilot : {"Tarn", "Grim"})
        for (const char* strategy : {"Stand", "ActLikeMe"}) {
            const std::string path =
                std::string("ai '") + strategy + "\\DestroyTarget\\Destroy fighter with fighter\\";
            size_t runs = 0;
            for (const std::string& line : lines)
                if (line.find("Automation: AI of pilot '" + std::string(pilot) + "'") != std::string::npos &&
                    line.find(path) != std::string::npos)
                    ++runs;
            EXPECT_GE(runs, 1u) << pilot << " " << strategy;
        }
    // The guns fire: some fighter of the six has spent energy (its shots, its shield's hits).
    bool fired = false;
    for (const std::string& line : lines) {
        const size_t at = line.find("'demo_fighter_hull' at (");
        const size_t energy = line.find(" energy ");
        Point where;
        float left = 0.0f;
        if (at != std::string::npos && energy != std::string::npos &&
            std::sscanf(line.c_str() + at, "'demo_fighter_hull' at (%f, %f, %f)", &where.x, &where.y,
                        &where.z) == 3 &&
            std::sscanf(line.c_str() + energy, " energy %f", &left) == 1 &&
            Distance(where, centre) < 2500.0f && left < 140.0f)
            fired = true;
    }
    EXPECT_TRUE(fired);
}

// The fighters' AI lines of each "!pilots" report of a run, in the order of the reports, each sorted.
std::vector<std::vector<std::string>> FightersReports(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> reports;
    for (const std::string& line : lines) {
        if (line.find("Automation: frame ") != std::string::npos) {
            if (line.ends_with(": !pilots")) reports.emplace_back();
            continue;
        }
        for (const char* pilot : {"Tarn", "Grim"})
            if (!reports.empty() &&
                line.find("Automation: AI of pilot '" + std::string(pilot) + "'") != std::string::npos)
                reports.back().push_back(line.substr(line.find("Automation: ")));
    }
    for (std::vector<std::string>& report : reports) std::sort(report.begin(), report.end());
    return reports;
}

// The same two flights on the same step and seed. In one run the world is stored in the middle of their fight
// and restored at once, three times over; the other run never stores it. Right after the first restore every
// pilot of the fight is as the run that never stored has it at that frame: strategy, order, the fight's
// method and run, attackers, chasers and the digest of the AI's whole saved state, every phase and timer of
// its strategies and tactics included; after each restore every pilot is as it was before the store; and a
// frame later they still do what the run that never stored does (the steering asked of the engines follows
// the bodies, whose stored form is the physics' own, so the digests may part from then on). A run's swerve
// round what is in its way is not kept: the run decides on it again at its next update.
TEST(AIRunTest, AFightStoredAndRestoredGoesOnAsARunThatNeverStored) {
    const int checks[] = {300, 450, 600};
    const auto run = [&](bool store) {
        testsupport::TempDir folder;
        std::string script = std::string(kQuietNewGame) + e2e::TwoHostileWings(150);
        for (int frame : checks) {
            const std::string at = std::to_string(frame), name = " fight" + at + "\n";
            script += at + " !pilots\n";
            if (store) script += at + " g_storeworld" + name + at + " g_restoreworld" + name;
            script += at + " !pilots\n" + std::to_string(frame + 1) + " !pilots\n";
        }
        EXPECT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        e2e::ExpectNoErrors(lines);
        return FightersReports(lines);
    };
    const auto withoutSwerve = [](std::vector<std::string> pilots) {
        for (std::string& line : pilots) {
            const size_t swerve = line.find("\\AvoidCollision");
            if (swerve != std::string::npos) line.erase(swerve, 15);
        }
        std::sort(pilots.begin(), pilots.end());
        return pilots;
    };
    const auto withoutDigest = [](std::vector<std::string> pilots) {
        for (std::string& line : pilots) line = WithoutDigest(line);
        return pilots;
    };
    const std::vector<std::vector<std::string>> stored = run(true);
    const std::vector<std::vector<std::string>> straight = run(false);
    ASSERT_EQ(3 * std::size(checks), stored.size());
    ASSERT_EQ(stored.size(), straight.size());
    EXPECT_EQ(straight[1], stored[1]) << "right after the first restore";
    EXPECT_EQ(withoutDigest(straight[2]), withoutDigest(stored[2])) << "a frame after the first restore";
    int fighting = 0;
    for (size_t check = 0; check < std::size(checks); ++check) {
        SCOPED_TRACE(checks[check]);
        const std::vector<std::string>& before = stored[3 * check];
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(withoutSwerve(before), withoutSwerve(stored[3 * check + 1])) << "right after the restore";
        for (const std::string& line : before)
            if (line.find("\\DestroyTarget\\Destroy fighter with fighter\\") != std::string::npos) ++fighting;
    }
    EXPECT_GT(fighting, 0);
}

// The hangar reports of "g_hangar" in order: the queue's length and the UIDs its slots hold.
struct HangarReport {
    int queue = -1;
    std::vector<std::string> held;
};

std::vector<HangarReport> HangarReports(const std::vector<std::string>& lines) {
    std::vector<HangarReport> reports;
    for (const std::string& line : lines) {
        int slots = 0, queue = 0;
        char id[32] = {};
        const size_t at = line.find("g_hangar: UID#");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "g_hangar: UID#%*u has %d slots, %d in the queue", &slots,
                        &queue) == 2)
            reports.push_back({queue, {}});
        else if (!reports.empty() &&
                 std::sscanf(line.c_str(), "(INFO) g_hangar: slot %*d holds UID#%31s", id) == 1)
            reports.back().held.push_back(id);
    }
    return reports;
}

// A flight of three demo fighters of the player's side, a leader with two wingmen, is sent to the player's
// mothership: the three join its docking queue and fly in through its gate one after another, each ticket
// in its turn, then the carrier launches them again and they leave its gate. Three fighters of single-ship
// flights sent to escort the mothership each take a place of their own by it and hold there.
TEST(AIRunTest, AFlightDocksTicketByTicketLaunchesAgainAndEscortsTakeTheirPlaces) {
    testsupport::TempDir folder;
    std::string script =
        std::string(kQuietNewGame) +
        "150 runscript \"local p = GetPlayerMotherShip():GetPosition() "
        "local flight = GetGroupByName('PlayerGroup'):CreateFlight('Dockers') "
        "for i = 0, 2 do "
        "local ship = CreateCarcass('demo_fighter', {x = p.x - 40 + i * 40, y = p.y - 30, z = p.z - 250}, "
        "{x = 0, y = 0, z = 1}) "
        "ship:AssignPilot(CreatePilot('Tarn')) flight:AddShip(ship) "
        "if i > 0 then ship:SetRole(2) end end "
        "flight:Dock()\"\n"
        "151 !ships\n"
        "820 g_launch demo_carrier_hull 0\n821 g_launch demo_carrier_hull 1\n822 g_launch demo_carrier_hull "
        "2\n"
        "900 runscript \"local carrier = GetPlayerMotherShip() local p = carrier:GetPosition() "
        "for i = 1, 3 do "
        "local ship = CreateCarcass('demo_fighter', {x = p.x - 120 + i * 60, y = p.y + 40, z = p.z - 300}, "
        "{x = 0, y = 0, z = 1}) "
        "ship:AssignPilot(CreatePilot('Orsk')) "
        "local guard = GetGroupByName('PlayerGroup'):CreateFlight('Guard' .. i) "
        "guard:AddShip(ship) guard:Escort(carrier) end\"\n"
        "901 !ships\n"
        "960 !ships\n"
        "1260 !ships\n1261 !pilots\n";
    for (int frame = 180; frame <= 960; frame += 30)
        script += std::to_string(frame) + " g_hangar demo_carrier_hull\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    for (const std::string& line : lines)
        if (line.find("Automation: ship UID#") != std::string::npos) {
            EXPECT_EQ(std::string::npos, line.find("nan")) << line;
        }
    const auto later = [](long frame) { return std::to_string(frame + e2e::kHeroFrames); };

    // The flight's three ships where they were placed, and the carrier.
    const std::map<std::string, ShipAt> placed = ShipsOf(lines, later(151));
    std::string carrierId;
    Point carrier;
    for (const std::string& line : lines) {
        char id[32] = {};
        const size_t at = line.find("Automation: ship UID#");
        if (at != std::string::npos && line.find("'demo_carrier_hull'") != std::string::npos &&
            std::sscanf(line.c_str() + at, "Automation: ship UID#%31s", id) == 1) {
            carrierId = id;
            carrier = placed.count(carrierId) ? placed.at(carrierId).position : carrier;
        }
    }
    ASSERT_FALSE(carrierId.empty());
    std::vector<std::string> flight;
    for (const ShipAt& ship : ShipsNear(placed, {carrier.x, carrier.y - 30.0f, carrier.z - 250.0f}, 45.0f))
        flight.push_back(ship.id);
    ASSERT_EQ(3u, flight.size());

    // Ticket by ticket: each report has every ship of the flight either in the queue or docked, and the
    // docked ones come one at a time until all three are in.
    const std::vector<HangarReport> reports = HangarReports(lines);
    ASSERT_GE(reports.size(), 20u);
    size_t docked = 0, report = 0;
    std::vector<size_t> steps;
    for (; report < reports.size() && docked < 3; ++report) {
        size_t held = 0;
        for (const std::string& id : reports[report].held)
            held += std::count(flight.begin(), flight.end(), id);
        EXPECT_EQ(3, reports[report].queue + static_cast<int>(held)) << report;
        EXPECT_LE(held, docked + 1) << report;
        if (held > docked) steps.push_back(report);
        docked = held;
    }
    EXPECT_EQ(3u, docked);
    EXPECT_EQ(3u, steps.size());

    // Launched again: out of the hangar and away from the carrier, flying.
    EXPECT_TRUE(reports.back().held.empty());
    const std::map<std::string, ShipAt> out = ShipsOf(lines, later(960));
    for (const std::string& id : flight) {
        ASSERT_TRUE(out.count(id)) << id;
        EXPECT_GT(Distance(out.at(id).position, carrier), 40.0f) << id;
    }

    // The escorts: each near the carrier, still, at a place of its own.
    const std::map<std::string, ShipAt> guardsPlaced = ShipsOf(lines, later(901));
    std::vector<std::string> guards;
    for (const ShipAt& ship :
         ShipsNear(guardsPlaced, {carrier.x, carrier.y + 40.0f, carrier.z - 300.0f}, 80.0f))
        guards.push_back(ship.id);
    ASSERT_EQ(3u, guards.size());
    const std::map<std::string, ShipAt> held = ShipsOf(lines, later(1260));
    for (size_t i = 0; i < guards.size(); ++i) {
        const ShipAt& guard = held.at(guards[i]);
        EXPECT_LT(Distance(guard.position, carrier), 60.0f) << guard.id;
        EXPECT_LT(Length(guard.velocity), 0.5f) << guard.id;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Distance(guard.position, held.at(guards[j]).position), 15.0f) << guard.id;
    }
    size_t escorting = 0;
    for (const std::string& line : lines)
        if (line.find("ai 'Escort' order 'UID#" + carrierId + "'") != std::string::npos) ++escorting;
    EXPECT_EQ(3u, escorting);
}

// A pirate flight of three demo fighters meets an allied carrier far from everyone else on a fixed step and
// seed, each side with a radar over the place. Without any order the fighters, leader and wingmen, strike
// the big ship in runs of approach and retreat, the carrier's pilot fights back as big ships do, the
// carrier's hull is worn down, and no ship's figures ever become not-a-number.
TEST(AIRunTest, FightersStrikeABigShipInRunsOfApproachAndRetreat) {
    testsupport::TempDir folder;
    std::string script =
        std::string(kQuietNewGame) +
        "150 runscript \"local allies = CreateTeam('Allies'):CreateGroup('AllyGroup') "
        "allies:CreateRadar({x = -2000, y = 0, z = 2150}, 3000, 0.01) "
        "local big = CreateCarcass('demo_carrier', {x = -2000, y = 0, z = 2000}, {x = 0, y = 0, z = 1}) "
        "big:AssignPilot(CreatePilot('Tarn')) allies:CreateFlight('Big'):AddShip(big) "
        "local pirates = CreateTeam('Pirates'):CreateGroup('PirateGroup') "
        "pirates:CreateRadar({x = -2000, y = 0, z = 2150}, 3000, 0.01) "
        "local flight = pirates:CreateFlight('Red') "
        "for i = 0, 2 do "
        "local ship = CreateCarcass('demo_fighter', {x = -2040 + i * 40, y = 0, z = 2400}, {x = 0, y = 0, z "
        "= -1}) "
        "ship:AssignPilot(CreatePilot('Grim')) flight:AddShip(ship) "
        "if i > 0 then ship:SetRole(2) end end\"\n"
        "151 !ships\n";
    for (int frame = 300; frame <= 1800; frame += 150)
        script += std::to_string(frame) + " !ships\n" + std::to_string(frame + 1) + " !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    for (const std::string& line : lines)
        if (line.find("Automation: ship UID#") != std::string::npos) {
            EXPECT_EQ(std::string::npos, line.find("nan")) << line;
        }

    // Leader and wingmen both approach and retreat; the carrier's pilot fights as a big ship.
    const auto flew = [&](const std::string& pilot, const std::string& path) {
        for (const std::string& line : lines)
            if (line.find("Automation: AI of pilot '" + pilot + "' ai '" + path) != std::string::npos)
                return true;
        return false;
    };
    for (const char* strategy : {"Stand", "ActLikeMe"})
        for (const char* run : {"ApproachingShip", "RetreatingFromShip"})
            EXPECT_TRUE(flew(
                "Grim", std::string(strategy) + "\\DestroyTarget\\Destroy big ship with fighter\\" + run))
                << strategy << " " << run;
    EXPECT_TRUE(flew("Tarn", "Stand\\DestroyTarget\\Destroy anything with big ship"));

    // The runs hit the carrier: its shield's energy (660 when full) is worn down well below full.
    float energy = 660.0f;
    for (const std::string& line : lines) {
        const size_t at = line.find("'demo_carrier_hull' at (-2");
        const size_t left = line.find(" energy ");
        if (at != std::string::npos && left != std::string::npos)
            energy = std::min(energy, std::strtof(line.c_str() + left + 8, nullptr));
    }
    EXPECT_LT(energy, 500.0f);
}

// The demo mission's ambush calls the hero's wingmen, each in a flight of its own since the fleet entered the
// system, to form on him: one flight of three that the hero leads. Sent away by the console (the ambush made
// neutral so that nothing stops the game), the hero flies there and holds, Raven and Korsar beside him in
// their places of the formation, still, neither on top of the other nor of the hero.
TEST(AIRunTest, TheWingFormsOnTheHeroAndKeepsItsPlacesWhereHeIsSent) {
    testsupport::TempDir folder;
    const std::string script =
        std::string(kQuietNewGame) +
        "301 runscript \"GetPilot('Hero'):GetFlight():Move({x = 250, y = -25, z = 150})\"\n"
        "900 !ships\n900 !pilots\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos,
              folder.Read("LOGfile.txt").find("Demo mission: the wing forms on the hero, 3 ships"));
    for (const char* pilot : {"Raven", "Korsar"})
        EXPECT_NE(std::string::npos, PilotLine(lines, pilot).find("ai 'ActLikeMe\\FollowLeader'")) << pilot;
    EXPECT_NE(std::string::npos, PilotLine(lines, "Hero").find("ai 'Stand\\KeepLevel'"));

    // The three fighters came some 240 from the launch point; nobody else is near the point.
    const std::vector<ShipAt> wing =
        ShipsNear(ShipsOf(lines, std::to_string(900 + e2e::kHeroFrames)), {250.0f, -25.0f, 150.0f}, 60.0f);
    ASSERT_EQ(3u, wing.size());
    for (size_t i = 0; i < wing.size(); ++i) {
        EXPECT_LT(Length(wing[i].velocity), 0.5f) << wing[i].id;
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(Distance(wing[i].position, wing[j].position), 12.0f) << wing[i].id << " " << wing[j].id;
    }
}

// The demo's ambush fought on the player's order, in a profile that does not pause when enemies come: the
// hero's flight chosen by its number key and sent by a right click on the ambush's card of the in-flight
// screen. The order holds for as long as the pirates' leader lives (he stays in the fighters' sight though
// the fight ranges wide), the wing's guns wear him down and shoot him out of space while the ambush lasts
// (a minute and a half here, so that the chance of a fight does not decide the run), and the kill is one
// of the player's pilots'.
TEST(AIRunTest, TheWingSentAgainstTheAmbushShootsItsLeaderDown) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 2\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "150 runscript \"DEMO_AMBUSH_SECONDS = 90\"\n"
        "380 !player\n385 !keydown 1\n386 !keyup 1\n389 !pointcontrol pFlightBar\n390 !rightclick here\n";
    std::vector<int> samples;
    for (int frame = 400; frame <= 2800; frame += 30) {
        samples.push_back(frame);
        script += std::to_string(frame) + " !pilots\n" + std::to_string(frame + 1) + " !ships\n";
    }
    script += "2810 !player\n";
    std::filesystem::copy(ORVANE_DEMO_DATA, folder.Path(), std::filesystem::copy_options::recursive);
    e2e::KeepTheGameGoing(folder);
    ASSERT_EQ(0, e2e::RunAutomatedIn(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);

    // The order names the pirates' leader.
    const std::vector<std::string> first = e2e::ReportOfFrame(lines, samples.front());
    std::string hero;
    for (const std::string& line : first)
        if (line.rfind("AI of pilot 'Hero' ", 0) == 0) hero = line;
    const size_t order = hero.find("order 'UID#");
    ASSERT_NE(std::string::npos, order) << hero;
    const std::string leader = hero.substr(order + 7, hero.find('\'', order + 7) - order - 7);
    EXPECT_NE(std::string::npos, hero.find("ai 'Destruction")) << hero;

    // While he flies the hero keeps at him; the hits wear down his energy (100 when full), which the shots
    // take before his hull; then he is gone.
    float lowest = 100.0f;
    size_t alive = 0;
    for (int frame : samples) {
        std::string ship;
        for (const std::string& line : e2e::ReportOfFrame(lines, frame + 1))
            if (line.rfind("ship " + leader + " ", 0) == 0) ship = line;
        if (ship.empty()) break;
        ++alive;
        const size_t energy = ship.find(" energy ");
        ASSERT_NE(std::string::npos, energy) << ship;
        lowest = std::min(lowest, std::strtof(ship.c_str() + energy + 8, nullptr));
        EXPECT_TRUE(e2e::Reports(e2e::ReportOfFrame(lines, frame), "AI of pilot 'Hero' ai 'Destruction"))
            << "frame " << frame;
    }
    EXPECT_LT(alive, samples.size()) << "the leader outlived the fight";
    EXPECT_LT(lowest, 70.0f);
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush leader is down").size());
    EXPECT_TRUE(LinesStarting(lines, "[ScriptSystem] Demo mission: the ambush breaks off").empty());

    // One more kill among the player's pilots.
    const auto kills = [&](int frame) {
        int total = 0;
        for (const std::string& line : e2e::ReportOfFrame(lines, frame)) {
            const size_t at = line.find(" kills ");
            if (line.rfind("player's pilot ", 0) == 0 && at != std::string::npos)
                total += std::atoi(line.c_str() + at + 7);
        }
        return total;
    };
    EXPECT_EQ(kills(380) + 1, kills(2810));
}

// The ambush drops in near the fleet as the demo mission has it: the game stops as its pirates come in
// sight, and the player's ] lets it run on. The wing that formed on the hero takes them on with him without
// any order: the hero's standing watch finds them, and Raven and Korsar, acting as he does, fight them too.
TEST(AIRunTest, TheWingFightsTheAmbushWithItsLeaderWithoutAnOrder) {
    testsupport::TempDir folder;
    std::string script =
        "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n"
        "30 !click 150 210\n45 !click 340 364\n60 !keydown ESCAPE\n61 !keyup ESCAPE\n"
        "290 !state\n300 !keydown RBRACKET\n301 !keyup RBRACKET\n305 !state\n";
    for (int frame = 320; frame <= 560; frame += 40) {
        const std::string at = std::to_string(frame);
        script += at + " !pilots\n" + at + " !ships\n";
    }
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    const std::vector<std::string> states = LinesStarting(lines, "(INFO) Automation: state ");
    ASSERT_EQ(2u, states.size());
    EXPECT_NE(std::string::npos, states[0].find("time mode 0")) << states[0];
    EXPECT_NE(std::string::npos, states[1].find("time mode 1")) << states[1];
    for (const char* pilot : {"Hero", "Raven", "Korsar"}) {
        const std::string prefix = std::string("(INFO) Automation: AI of pilot '") + pilot + "' ai '";
        const std::string fighting =
            std::string(pilot) == "Hero" ? "Stand\\DestroyTarget\\" : "ActLikeMe\\DestroyTarget\\";
        size_t fights = 0;
        for (const std::string& line : LinesStarting(lines, prefix)) {
            if (line.find(fighting) != std::string::npos) ++fights;
            // Nobody ordered anything: the wingmen carry no order, the hero his standing one.
            EXPECT_NE(std::string::npos,
                      line.find(std::string(pilot) == "Hero" ? "order 'engage 1'" : "order ''"))
                << line;
        }
        EXPECT_GE(fights, 2u) << pilot;
    }
    for (const std::string& line : lines)
        if (line.find("Automation: ship UID#") != std::string::npos) {
            EXPECT_EQ(std::string::npos, line.find("nan")) << line;
        }
}

// The player picks the mothership by its panel, opens the map and right-clicks beside the trade station's
// marker: the carrier's pilot takes the order, the carrier turns to the station, sails there at its own
// speed and, come up to the station, docks: the station's screen opens over the paused game.
TEST(AIRunTest, TheMothershipSentByTheMapSailsToTheTradeStationAndDocks) {
    testsupport::TempDir folder;
    std::string script =
        std::string(kQuietNewGame) +
        "156 !pointcontrol pPilotBasePanel\n157 !click here\n162 !keydown TAB\n163 !keyup TAB\n"
        "196 !pointmap #M_MapDepot\n197 !pointmap #M_MapDepot\n198 !movemouse 9 -6\n"
        "215 !rightclick here\n219 !pilots\n222 !keydown TAB\n223 !keyup TAB\n";
    for (int frame = 230; frame <= 900; frame += 30) {
        const std::string at = std::to_string(frame);
        script += at + " !ships\n" + at + " !station\n";
    }
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos, PilotLine(lines, "BasePilot1").find("ai 'ComeToTradeStation\\"))
        << PilotLine(lines, "BasePilot1");

    // The carrier at each look until the station's screen is first reported open.
    const Point start{45.0f, -15.0f, 260.0f};
    const Point dock{220.0f, 20.0f, 480.0f};
    bool docked = false;
    const std::vector<ShipAt> carrier = CarrierUntil(
        lines,
        [](const std::string& line) { return line.rfind("(INFO) Automation: station open 1 ", 0) == 0; },
        docked);
    ASSERT_TRUE(docked) << "the station's screen opened";
    ASSERT_GE(carrier.size(), 3u);
    EXPECT_LT(Distance(carrier.front().position, start), 1.0f) << "the carrier stood at its place";
    float fastest = 0.0f;
    for (size_t i = 1; i < carrier.size(); ++i) {
        EXPECT_LE(Distance(carrier[i].position, dock), Distance(carrier[i - 1].position, dock) + 0.5f)
            << "the carrier makes for the station, look " << i;
        fastest = std::max(fastest, Length(carrier[i].velocity));
    }
    EXPECT_GT(fastest, 10.0f) << "the carrier sails at nearly its top speed of 15";
    EXPECT_LE(fastest, 15.5f);
    EXPECT_LT(Distance(carrier.back().position, dock), 200.0f) << "it docked where it came up to the station";
}

// The player sends the mothership to the portal by a right click on the portal's marker of the map: the
// carrier turns about, sails up to the portal and, come up to it, is asked whether the fleet takes the
// portal; Enter takes it to the frontier.
TEST(AIRunTest, TheMothershipSentByTheMapComesUpToThePortalWhichTakesTheFleet) {
    testsupport::TempDir folder;
    std::string script =
        std::string(kQuietNewGame) +
        "156 !pointcontrol pPilotBasePanel\n157 !click here\n162 !keydown TAB\n163 !keyup TAB\n"
        "170 !pointmap #M_MapPortal\n171 !pointmap #M_MapPortal\n189 !rightclick here\n"
        "193 !pilots\n196 !keydown TAB\n197 !keyup TAB\n";
    for (int frame = 200; frame <= 1090; frame += 30) {
        const std::string at = std::to_string(frame);
        script += at + " !ships\n" + at + " !state\n";
    }
    script += "1100 !keydown RETURN\n1101 !keyup RETURN\n1200 !location\n";
    ASSERT_EQ(0, RunAutomated(folder, e2e::WithNewHero(script)));
    const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
    e2e::ExpectNoErrors(lines);
    EXPECT_NE(std::string::npos, PilotLine(lines, "BasePilot1").find("ai 'ComeToPortal\\"))
        << PilotLine(lines, "BasePilot1");

    // The carrier at each look until the portal's question is first reported on top.
    const Point start{45.0f, -15.0f, 260.0f};
    const Point portal{0.0f, 0.0f, 40.0f};
    bool asked = false;
    const std::vector<ShipAt> carrier = CarrierUntil(
        lines,
        [](const std::string& line) {
            return line.rfind("(INFO) Automation: state ", 0) == 0 &&
                   line.find(" interface state 20 ") != std::string::npos;
        },
        asked);
    ASSERT_TRUE(asked) << "the portal's question came";
    const Point last = carrier.empty() ? start : carrier.back().position;
    EXPECT_GT(Distance(last, start), 25.0f) << "the carrier sailed";
    EXPECT_LT(Distance(last, portal), 200.0f)
        << "it was asked come up to the portal, within its reach of 180";
    EXPECT_EQ(1u, LinesStarting(lines, "[ScriptSystem] Demo mission: the fleet takes the portal").size());
    EXPECT_EQ(1u,
              LinesStarting(lines, "(INFO) Automation: location 'demo_frontier', last 'demo_system'").size());
}

// A quick right click on the portal's marker, the pointer on it for a frame or two, is no order to the portal
// but a move to the point clicked, which a big ship ends up to 150 short of; the carrier still comes within
// the portal's reach and is asked, and Enter takes the fleet to the frontier. The carrier's panel chosen,
// Dock calls its fighters in (it sails once they are aboard), and the click comes on the open map: from the
// campaign's automatic save made as the watch by the station is paid (the carrier by the trade station) on
// the marker's middle, and in a new game (the carrier where the fleet sets out, 225 from the portal) on the
// marker's tip nearest the carrier, the farthest from the portal a click on it gives.
TEST(AIRunTest, AQuickRightClickOnThePortalsMarkerBringsItsQuestion) {
    const struct {
        const char* where;
        bool newGame;
        int dy;
    } cases[] = {{"the save, the marker's middle", false, 0}, {"a new game, the marker's tip", true, -13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        testsupport::TempDir folder;
        e2e::CopyDemoData(folder);
        e2e::KeepTheGameGoing(folder);
        std::string script = kQuietNewGame;
        if (!c.newGame) {
            e2e::PutSave(folder, "demo_after_the_watch");
            e2e::TurnHintsOff(folder);
            script =
                "1 !fixedstep 0.0333333\n1 !seed 7\n2 !keydown ESCAPE\n3 !keyup ESCAPE\n30 !click 150 174\n";
        }
        script +=
            "100 !pointcontrol pPilotBasePanel\n101 !click here\n"
            "110 !pointcontrol btDockAll\n111 !click here\n120 !keydown TAB\n121 !keyup TAB\n"
            "136 !pointmap #M_MapPortal\n137 !movemouse 0 " +
            std::to_string(c.dy) +
            "\n138 !rightclick here\n150 !pilots\n151 !keydown TAB\n152 !keyup TAB\n160 !fixedstep 0.1\n";
        for (int frame = 170; frame <= 1500; frame += 10) script += std::to_string(frame) + " !state\n";
        script += "1501 !keydown RETURN\n1502 !keyup RETURN\n1560 !location\n";
        ASSERT_EQ(0, e2e::RunAutomatedIn(folder, c.newGame ? e2e::WithNewHero(script) : script));
        const std::vector<std::string> lines = testsupport::UnstampedLines(folder.Read("LOGfile.txt"));
        e2e::ExpectNoErrors(lines);
        EXPECT_NE(std::string::npos, PilotLine(lines, "BasePilot1").find("ai 'Move\\ComeTo'"))
            << PilotLine(lines, "BasePilot1");
        bool asked = false;
        for (const std::string& line : LinesStarting(lines, "(INFO) Automation: state "))
            asked = asked || line.find(" interface state 20 ") != std::string::npos;
        EXPECT_TRUE(asked) << "the portal's question came";
        EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                                "[ScriptSystem] Demo mission: the fleet takes the portal"));
        EXPECT_EQ(
            1u,
            LinesStarting(lines, "(INFO) Automation: location 'demo_frontier', last 'demo_system'").size());
    }
}
