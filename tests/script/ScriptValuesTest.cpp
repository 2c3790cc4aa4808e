// The general globals, vectors and quaternions, labels, the relation reads and the mothership's cargo, each
// called from Lua against real objects.
#include <cmath>

#include "ScriptWorldFixture.h"
#include "core/Console.h"
#include "core/EngineList.h"
#include "crew/teams/MessageLog.h"
#include "gameui/hud/InterfaceMap.h"
#include "modules/SystemModule.h"
#include "support/ConsoleRecorder.h"
#include "world/BaseModule.h"
#include "world/Inventory.h"

namespace {

// GoogleTest makes a new fixture object for each test and runs SetUp again, which rebuilds the
// module database, the player and the dispatcher. A test therefore sets the script globals it
// reads, such as `red` or `other`, itself.
class ScriptValuesTest : public ScriptWorldFixture {};

// Each expression goes into the global `_v`, whose fields are then read back one by one. The last
// check uses a direction of length 5, sqrt(3*3 + 4*4), so the x of the turned forward vector is 3
// / 5 = 0.6.
TEST_F(ScriptValuesTest, VectorsAndQuaternionsAreBuiltCombinedAndTurned) {
    // Vector rows carry 0 in w as a filler that is not compared. With four arguments to Vector3
    // the first is dropped, and two give the zero vector. An axis is brought to length 1: y = 2
    // with a half turn gives sin(pi/2) = 1 in y and cos(pi/2) = 0 in w. Two such half turns
    // multiply to w = 0 * 0 - 1 * 1 = -1, a full turn. A zero axis gives the identity.
    struct Case {
        const char* expression;
        double x, y, z, w;
    } cases[] = {
        {"Vector3()", 0, 0, 0, 0},
        {"Vector3(1, 2)", 0, 0, 0, 0},
        {"Vector3(1, 2, 3)", 1, 2, 3, 0},
        {"Vector3(9, 1, 2, 3)", 1, 2, 3, 0},
        {"Vector3(1, 2, 3) + Vector3(1, 1, 1)", 2, 3, 4, 0},
        {"Vector3(1, 2, 3) - Vector3(1, 1, 1)", 0, 1, 2, 0},
        {"Vector3(1, 2, 3) * Vector3(2, 2, 2)", 2, 4, 6, 0},
        {"Quaternion()", 0, 0, 0, 1},
        {"Quaternion(1, 2, 3)", 0, 0, 0, 1},
        {"Quaternion({x = 0, y = 0, z = 0}, 1)", 0, 0, 0, 1},
        {"Quaternion(5, 1, 2, 3, 4)", 1, 2, 3, 4},
        {"Quaternion({x = 0, y = 2, z = 0}, 3.14159265)", 0, 1, 0, 0},
        {"Quaternion({x = 0, y = 1, z = 0}, 3.14159265) * Quaternion({x = 0, y = 1, z = 0}, 3.14159265)", 0,
         0, 0, -1},
        {"Vector3(0, 0, 1):Rotate(Quaternion({x = 0, y = 1, z = 0}, 3.14159265 / 2))", 1, 0, 0, 0},
        {"CreateQuaternionFromVector3({x = 0, y = 0, z = 5})", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // An assignment returns nothing, so Run gives 0 here. It gives 1 for a script that ran and
        // returned a true or non-zero value, which is why the other checks are written as `return
        // ...`.
        ASSERT_EQ(0, Run(std::string("_v = ") + c.expression)) << c.expression;
        EXPECT_NEAR(c.x, Number("_v.x"), 1e-5) << c.expression;
        EXPECT_NEAR(c.y, Number("_v.y"), 1e-5) << c.expression;
        EXPECT_NEAR(c.z, Number("_v.z"), 1e-5) << c.expression;
        // The kind of result is told from the text of the expression. The Rotate row mentions a
        // quaternion but yields a vector, which has no w to compare, so it is left out. A new row
        // that yields a vector from a quaternion needs the same exception.
        if (std::string(c.expression).find("Quaternion") != std::string::npos &&
            std::string(c.expression).find("Rotate") == std::string::npos) {
            EXPECT_NEAR(c.w, Number("_v.w"), 1e-5) << c.expression;
        }
    }
    // A vector is tagged like a script object but holds id 0, the id SetObject also uses when
    // there is no game object.
    EXPECT_EQ(1, Run("return tag(Vector3(1, 2, 3)) == _CLASS_VECTOR3 and Vector3(1, 2, 3).id == 0"));
    EXPECT_EQ(1, Run("return Vector3(1, 2, 3):Rotate() == nil"));
    EXPECT_TRUE(Logged("[ScriptSystem]: CreateQuaternionByAxis gets invalid vector!"));
    // Forward turned by the quaternion made from a direction is that direction.
    EXPECT_NEAR(0.6, Number("Vector3(0, 0, 1):Rotate(CreateQuaternionFromVector3({x = 3, y = 0, z = 4})).x"),
                1e-5);
}

TEST_F(ScriptValuesTest, LogLinesConsoleLinesAndMessages) {
    ASSERT_EQ(0, Run("LOG('plain') LOG(12) LOG({})"));
    EXPECT_TRUE(Logged("[ScriptSystem] plain\n"));
    EXPECT_TRUE(Logged("[ScriptSystem] 12\n"));
    // The recorder is attached after the LOG calls, so the lines it hands over come from SLOG.
    testsupport::ConsoleRecorder recorder(*root->g_Console);
    // The doubled backslashes leave the escapes for Lua to read. The newlines cut the text into
    // four pieces, and the empty one between the last two newlines gives no console line, so three
    // are expected.
    ASSERT_EQ(0, Run("SLOG('first\\nsecond\\r\\n\\nthird')"));
    const std::vector<std::string> lines = recorder.Take();
    ASSERT_EQ(3u, lines.size());
    for (const std::string& line : lines)
        EXPECT_EQ(0u, line.find("@tab@</color:.5 .5 1/>[ScriptSystem] ")) << line;
    EXPECT_EQ(1, Run("return GetUserFolder() ~= nil"));

    // A message goes to the in-flight screen's information log and from there into the player's history:
    // without the screen, or on a screen whose layout has no such log (this one has no layout), nowhere.
    ASSERT_EQ(0, Run("Message() Message('a', 1, 2)"));
    // None and three arguments both lie outside the one or two that the later calls pass.
    EXPECT_TRUE(Logged("ToMessageLog: Message gets invalid number of args"));
    // The history is compared with its own earlier length, so the test does not depend on it
    // starting empty.
    const int32_t history = player->GetMessageLog().GetLineCount();
    ASSERT_EQ(0, Run("Message('hidden')"));
    // The message before this call has no window from this test to go to; the one after it finds
    // the window open. The count is read once after both, so neither may add a line.
    ASSERT_NE(nullptr, gui->GetWindowStack().Open(22, 0));
    ASSERT_EQ(0, Run("Message('no log', 3)"));
    EXPECT_EQ(history, player->GetMessageLog().GetLineCount());
}

TEST_F(ScriptValuesTest, TeamRelationsReadByNameOrObject) {
    // Red is kept as a pointer so that a script global can stand for it, while Blue is reached by
    // name alone. The table below mixes both ways of naming a side.
    GameTeam* red = teams->CreateTeam("Red");
    teams->CreateTeam("Blue");
    SetObject("red", kScriptClassTeam, red);
    // Between two other teams only the first side's relation is set; with the player's team, both.
    ASSERT_EQ(0,
              Run("SetInitTeamRelation('Red', 'Blue', RELATION_WAR) SetInitTeamRelation(PLAYER_TEAM, 'Blue', "
                  "RELATION_FRIEND)"));
    // War reads back as 1 and friend as 2. A team towards itself gives 2. The side that was not
    // set, Blue towards Red, gives 0, and so does a name with no team, Green.
    struct Case {
        const char* call;
        double relation;
    } cases[] = {
        {"GetTeamRelation('Red', 'Red')", 2},        {"GetTeamRelation(red, red)", 2},
        {"GetTeamRelation(red, 'Blue')", 1},         {"GetTeamRelation('Blue', 'Red')", 0},
        {"GetTeamRelation('Blue', PLAYER_TEAM)", 2}, {"GetTeamRelation(PLAYER_TEAM, 'Blue')", 2},
        {"GetTeamRelation('Red', 'Green')", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.relation, Number(c.call)) << c.call;
    // Number turns nil into 0 as well, so the missing second team is checked in Lua, where nil and
    // 0 differ.
    EXPECT_EQ(1, Run("return GetTeamRelation('Red') == nil"));
    EXPECT_TRUE(Logged("GetTeamRelation() -"));
}

TEST_F(ScriptValuesTest, TheMothershipItsNameRepairAndCargo) {
    EXPECT_EQ(1, Run("return GetPlayerMotherShip() == nil"));
    EXPECT_TRUE(Logged("GetPlayerMotherShip: no mothership found."));
    // With no mothership yet, these calls have neither a ship to repair nor a hold to fill, and
    // must still return to the test.
    ASSERT_EQ(0, Run("RepairBase() GetInventory():AddModule('radar', 2)"));
    // The pilot's flight is created in the player's group under the name 'Mothership'; from here
    // on the ship he flies is the one GetPlayerMotherShip returns.
    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "carrier");
    auto* carrier = RTTI_cast<BigShip>(ace->GetShip());
    ASSERT_NE(nullptr, carrier);
    EXPECT_EQ(carrier->GetObjectUniqID(), static_cast<uint32_t>(Number("GetPlayerMotherShip().id")));

    // Both values are lowered first, so that the full ones read after RepairBase can only come
    // from the repair.
    carrier->SetCurrentHitPoints(3.0f);
    carrier->energy.Set(1.0f);
    ASSERT_EQ(0, Run("RepairBase()"));
    EXPECT_FLOAT_EQ(500.0f, carrier->GetCurrentHitPoints());
    EXPECT_FLOAT_EQ(carrier->GetMaxEnergy(), carrier->energy.Get());

    // The name is not returned to the script: it is left in the dispatcher as a caption, with a
    // flag that says it changed.
    ASSERT_EQ(0, Run("GetShipName(GetPlayerMotherShip())"));
    EXPECT_EQ(1, scripts->MothershipCaptionChanged);
    EXPECT_STREQ("n", scripts->MothershipCaption.Text());
    // The flag is cleared by hand, so that a 0 after the two bad calls shows they did not raise
    // it.
    scripts->MothershipCaptionChanged = 0;
    ASSERT_EQ(0, Run("GetShipName('nothing') GetShipName()"));
    EXPECT_EQ(0, scripts->MothershipCaptionChanged);
    EXPECT_TRUE(Logged("GetShipName: ERROR: carcass name not found"));
    EXPECT_TRUE(Logged("GetShipName: ERROR: no arguments present..."));

    // The cargo of whichever ship is the mothership, whatever Inventory object is used.
    GameModules::Inventory* cargo = carrier->GetCargo();
    ASSERT_NE(nullptr, cargo);
    // A Lua local lives as long as its chunk, so `i` and `other` are made and used within one Run.
    // The table `other` has a made-up id and just the inventory tag, which is enough for the call
    // to reach the mothership's hold.
    ASSERT_EQ(0, Run("local i = GetInventory() i:AddModule('radar', 3) i:AddModule('radar', 3, 7)"
                     "local other = {id = 99} settag(other, _CLASS_INVENTORY) other:AddRocket('radar')"
                     "i:AddShip('fighter') i:AddShip() i:AddModule()"));
    EXPECT_TRUE(Logged("Warning! Inventory:AddShip has no params!"));
    EXPECT_TRUE(Logged("Warning! Inventory:AddModule has no params!"));
    // If both AddModule calls added 3, they alone would make 6. The total of 5 shows that the
    // extra argument changes how many are added.
    const int32_t radars = cargo->GetItemAt(cargo->FindItemIndex("radar"))->GetCount();
    EXPECT_EQ(5, radars);
    // IsExist answers 1 or nil, not true or false, so both results are compared explicitly.
    EXPECT_EQ(1,
              Run("return GetInventory():IsExist('fighter') == 1 and GetInventory():IsExist('gold') == nil"));
    // Deleting by name takes one piece off the stack, 5 to 4, and leaves the rest; an unknown name
    // is logged.
    ASSERT_EQ(0, Run("GetInventory():DeleteModule('radar') GetInventory():DeleteModule('gold')"));
    EXPECT_EQ(4, cargo->GetItemAt(cargo->FindItemIndex("radar"))->GetCount());
    EXPECT_TRUE(Logged("Inventory::RemoveModuleWithName: module with name 'gold' not found!"));

    EXPECT_EQ(1, Run("return tag(CreateModule('radar')) == _CLASS_MODULE and CreateModule('gold') == nil"));
    EXPECT_TRUE(Logged("ScriptServiceModule::CreateModule - error creating module ('gold')"));
}

// The old mothership's docked ships and fitted modules go into the hold, the pilot and the flight to the new
// ship, and the hold's items into the new ship's fresh hold; nothing is changed until every object is found.
TEST_F(ScriptValuesTest, SetPlayerMotherShipMovesThePilotTheModulesAndTheHold) {
    // The new ship is created before there is a mothership and stays in the global `other`, which
    // the successful call further down uses again.
    ASSERT_EQ(0, Run("other = CreateCarcass('carrier', {x = 0, y = 500, z = 0}) SetPlayerMotherShip(other)"));
    EXPECT_TRUE(
        Logged("SetPlayerMotherShip: ERROR: the player has no mothership with a pilot, a flight and a hold"));
    // The flagship hull is the fixture's carrier with room for two system modules, so a radar can
    // be fitted to it.
    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "flagship");
    auto* flagship = RTTI_cast<BigShip>(ace->GetShip());
    ASSERT_NE(nullptr, flagship);
    SetObject("flagship", kScriptClassCarcass, flagship);
    ASSERT_EQ(0, Run("flagship:AddModule('radar') flagship:AddModuleToInventory('radar', 3)"));
    EngineList fitted;
    // The list is filled afresh on each call: the same `fitted` is passed again below and its
    // count falls to 0 without being cleared in between.
    ShipCarcass::GetModulesOfClass(*flagship, fitted, BaseModule::kClassID);
    ASSERT_EQ(1, fitted.Count());
    ShipCarcass* docked = MakeShip();
    ASSERT_EQ(1, flagship->GetHangar().PlaceShip(0, docked, 1));
    // The ship is looked up by the id its script global holds, so that the test can compare
    // pointers with what the player and the pilot report.
    auto* other = RTTI_cast<BigShip>(FindGameObjectByUID(IdOf("other")));
    ASSERT_NE(nullptr, other);
    // Seven radars make the new ship's own stock easy to tell apart: had it been kept, the final
    // count would be 11 instead of 4.
    other->GetCargo()->AddModuleWithName("radar", 7);

    // A hull of the wrong kind and a call without arguments must both be refused before anything
    // moves, so the mothership and its fitted radar are checked again afterwards.
    ASSERT_EQ(0,
              Run("fighter = CreateCarcass('fighter', {x = 0, y = 900, z = 0}) SetPlayerMotherShip(fighter) "
                  "SetPlayerMotherShip()"));
    EXPECT_TRUE(Logged("SetPlayerMotherShip: ERROR: the new mothership is not a carrier with a hold"));
    EXPECT_TRUE(Logged("SetPlayerMotherShip: ERROR: no arguments present..."));
    EXPECT_EQ(flagship, player->GetMothership());
    ShipCarcass::GetModulesOfClass(*flagship, fitted, BaseModule::kClassID);
    EXPECT_EQ(1, fitted.Count());

    // Cleared so that the 1 read below can only come from the next call.
    scripts->MothershipReplaced = 0;
    ASSERT_EQ(0, Run("new = SetPlayerMotherShip(other)"));
    EXPECT_EQ(IdOf("other"), IdOf("new"));
    EXPECT_EQ(1, scripts->MothershipReplaced);
    EXPECT_EQ(other, player->GetMothership());
    EXPECT_EQ(ace, other->GetPilot());
    EXPECT_EQ(nullptr, flagship->GetPilot());
    EXPECT_EQ(ace->GetFlight(), ShipCarcass::GetFlight(*other));
    ShipCarcass::GetModulesOfClass(*flagship, fitted, BaseModule::kClassID);
    EXPECT_EQ(0, fitted.Count());
    // The hold had three radars and got the fitted one and the docked fighter; the new ship's own seven went.
    GameModules::Inventory* hold = other->GetCargo();
    // The index is checked before it is used, because the next line reads the item at it.
    ASSERT_GE(hold->FindItemIndex("radar"), 0);
    EXPECT_EQ(4, hold->GetItemAt(hold->FindItemIndex("radar"))->GetCount());
    EXPECT_GE(hold->FindItemIndex("fighter"), 0);
    EXPECT_EQ(0, flagship->GetCargo()->GetTotalItemCount());
    EXPECT_EQ(nullptr, flagship->GetHangar().GetShip(0));
}

// Given again, the current mothership takes its modules into a fresh hold of its own, which takes the ship's
// cargo capacity; the launchers' rockets are packed again, full launchers by name and one for the rest.
TEST_F(ScriptValuesTest, TheCurrentMothershipGivenAgainTakesItsModulesIntoAFreshHold) {
    // The launcher below names its seeker and detonator, `simple` and `impact`, from this file,
    // which is loaded first.
    WriteFile("data/game/rockets.xml",
              "<Rockets><SimpleSeeker name='simple'><accuracy>1</accuracy></SimpleSeeker>"
              "<ImpactDetonator name='impact'><time_to_live>10</time_to_live><damage>40</damage>"
              "</ImpactDetonator></Rockets>");
    ASSERT_EQ(1, modules->LoadRocketXML());
    // This writes over the fixture's modules.xml, so the radar is listed again beside the
    // launcher. The launcher's max_rocket_count of 3 decides how the five rockets are split.
    WriteFile(
        "data/game/modules.xml",
        "<Modules><RadarModule name='radar'><short_name>n</short_name><hint/><short_desc/><long_desc/>"
        "<mesh_name/><flat_image>icon</flat_image><hit_points>50</hit_points><mass>2</mass>"
        "<disable_trade>0</disable_trade><cost>10</cost><attach_type>ALL_SHIPS</attach_type>"
        "<resolution>1</resolution><max_distance>400</max_distance></RadarModule>"
        "<SimpleRocket name='pod'><short_name>n</short_name><hint/><short_desc/><long_desc/><mesh_name/>"
        "<flat_image/><hit_points>5</hit_points><mass>1</mass><disable_trade>0</disable_trade><cost>0</cost>"
        "<recharge_time>2</recharge_time><viewing_angle>30</viewing_angle><dispersion>0</dispersion>"
        "<min_distance>0</min_distance><max_distance>500</max_distance><max_rocket_count>3</max_rocket_count>"
        "<seeking_time>1</seeking_time><RocketParams><rocket_name>r1</rocket_name><seeker_name>simple"
        "</seeker_name><detonator_name>impact</detonator_name></RocketParams></SimpleRocket></Modules>");
    ASSERT_EQ(1, modules->LoadModuleXML());
    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "flagship");
    auto* flagship = RTTI_cast<BigShip>(ace->GetShip());
    ASSERT_NE(nullptr, flagship);
    SetObject("flagship", kScriptClassCarcass, flagship);
    GameModules::Inventory* before = flagship->GetCargo();
    // A limit set by hand, so that the limit of the fresh hold has to come from the ship's
    // cargoCapacity.
    before->SetCapacityLimit(1.0f);
    // Five rockets fill one launcher with 3 and leave 2 for another. The item's count is in
    // rockets, not launchers, hence 5 below.
    ASSERT_EQ(1, before->AddRocketsWithName("pod", 5));
    GameModules::InventoryItem* pods = before->GetItemAt(before->FindItemIndex("pod"));
    ASSERT_NE(nullptr, pods);
    ASSERT_EQ(5, pods->GetCount());
    // The object behind the old stack is remembered, to show later that the stack was packed anew
    // and not just moved over.
    AbstractModule* packed = pods->GetObject();
    ASSERT_EQ(0, Run("flagship:AddModule('radar') flagship:AddModuleToInventory('radar', 3) "
                     "same = SetPlayerMotherShip(flagship)"));
    EXPECT_EQ(flagship->GetObjectUniqID(), IdOf("same"));
    EXPECT_EQ(flagship, player->GetMothership());
    EXPECT_EQ(ace, flagship->GetPilot());
    EngineList fitted;
    ShipCarcass::GetModulesOfClass(*flagship, fitted, BaseModule::kClassID);
    EXPECT_EQ(0, fitted.Count());
    // The hold is fetched again because the call replaced it; `before` is the old one. Three
    // radars in the hold and the fitted one make 4.
    GameModules::Inventory* hold = flagship->GetCargo();
    EXPECT_FLOAT_EQ(flagship->cargoCapacity.Get(), hold->GetCapacityLimit());
    ASSERT_GE(hold->FindItemIndex("radar"), 0);
    EXPECT_EQ(4, hold->GetItemAt(hold->FindItemIndex("radar"))->GetCount());
    ASSERT_GE(hold->FindItemIndex("pod"), 0);
    GameModules::InventoryItem* repacked = hold->GetItemAt(hold->FindItemIndex("pod"));
    EXPECT_EQ(5, repacked->GetCount());
    EXPECT_NE(packed, repacked->GetObject()) << "a full launcher made by name holds the stack";
    EXPECT_EQ(1, packed->IsDeleted());
}

// A module that cannot leave the old mothership stops the change there, half done: the pilot stays and no
// ship is given back.
TEST_F(ScriptValuesTest, AModuleThatCannotLeaveTheOldMothershipStopsTheChange) {
    GamePilot* ace = AddPlayerPilot("Mothership", "Ace", "flagship");
    auto* flagship = RTTI_cast<BigShip>(ace->GetShip());
    ASSERT_NE(nullptr, flagship);
    SetObject("flagship", kScriptClassCarcass, flagship);
    // The radar is fitted while the ship has just its own arrays, so it cannot sit in the one
    // added below.
    ASSERT_EQ(0,
              Run("flagship:AddModule('radar') other = CreateCarcass('carrier', {x = 0, y = 500, z = 0})"));
    // A last array of radars: detaching looks for the radar there and cannot find it.
    ASSERT_NE(nullptr, flagship->AddModuleArray(RadarModule::kClassID, 1));
    // The refusal reaches the script as nil. The pilot and the player's mothership are compared
    // afterwards, since those change hands only once the modules are out.
    ASSERT_EQ(1, Run("return SetPlayerMotherShip(other) == nil"));
    EXPECT_TRUE(Logged("SetPlayerMotherShip: can't detach Module: 'radar'"));
    EXPECT_EQ(ace, flagship->GetPilot());
    EXPECT_EQ(flagship, player->GetMothership());
}

TEST_F(ScriptValuesTest, CreatePlayerTeamGivesEachShipOfThePlayersTeamAFlightOfItsOwn) {
    GamePilot* ace = AddPlayerPilot("Wing", "Ace", "fighter");
    ShipFlight* wing = ace->GetFlight();
    // The second pilot gets his ship before he joins the flight, the same order AddPlayerPilot
    // uses, so the wing counts two ships.
    GamePilot* hero = MakePilot("Hero");
    RTTI_cast<ShipCarcass>(modules->CreateCarcass("fighter"))->SetPilot(hero);
    wing->AddPilot(hero);
    ASSERT_EQ(2, wing->GetShipCount());
    // The first pilot keeps the old flight, whose count drops from 2 to 1. The other gets a new
    // flight, which must still belong to the player's group.
    ASSERT_EQ(0, Run("CreatePlayerTeam({x = 1, y = 2, z = 3}, {x = 0, y = 0, z = 0})"));
    EXPECT_EQ(wing, ace->GetFlight());
    EXPECT_EQ(1, wing->GetShipCount());
    ASSERT_NE(nullptr, hero->GetFlight());
    EXPECT_NE(wing, hero->GetFlight());
    EXPECT_EQ(player->GetGroup(), hero->GetFlight()->GetGroup());
}

TEST_F(ScriptValuesTest, HullsAndNavPointsAreFoundByLabel) {
    BaseCarcass* rock = modules->CreateCarcass("rock");
    ShipCarcass* fighter = MakeShip();
    SetObject("rock", kScriptClassCarcass, rock);
    SetObject("fighter", kScriptClassCarcass, fighter);
    // The label is kept as the hull's script name. GetObjectLabel takes a second object as well,
    // and gives nil with a log line when that argument is not a carcass.
    ASSERT_EQ(0, Run("SetObjectLabel(rock, 'Stone') SetObjectLabel(fighter, 'Wing')"));
    EXPECT_STREQ("Stone", rock->GetScriptName().Text());
    EXPECT_EQ("Stone", Text("GetObjectLabel(rock, rock)"));
    EXPECT_EQ(1, Run("return GetObjectLabel(rock, 'x') == nil"));
    EXPECT_TRUE(Logged("[ScriptSystem] SetObject for ObjectInsideVolume param isn't 'carcass' classname"));
    EXPECT_EQ(rock->GetObjectUniqID(), static_cast<uint32_t>(Number("GetObjectByLabel('Stone').id")));
    EXPECT_EQ(1, Run("return tag(GetObjectByLabel('Stone')) == _CLASS_CARCASS"));
    // A fighter is not among the labelled objects scripts get back.
    EXPECT_EQ(1, Run("return GetObjectByLabel('Wing') == nil and GetObjectByLabel('None') == nil"));
    EXPECT_TRUE(Logged("[ScriptSystem] ObjectByLabel 'None' is not found"));
    // The newest object with the label decides: once it is deleted, the older one is not found either.
    BaseCarcass* newer = modules->CreateCarcass("rock");
    SetObject("newer", kScriptClassCarcass, newer);
    ASSERT_EQ(0, Run("SetObjectLabel(newer, 'Stone')"));
    EXPECT_EQ(newer->GetObjectUniqID(), static_cast<uint32_t>(Number("GetObjectByLabel('Stone').id")));
    newer->DeleteThis();
    EXPECT_EQ(1, Run("return GetObjectByLabel('Stone') == nil"));

    InterfaceMap map;
    map.Init(InterfaceMap::Parameters{});
    // The source is a lambda without captures, and such a lambda can still read a static variable,
    // so the map is reached through one.
    static InterfaceMap* current = nullptr;
    current = &map;
    SetInterfaceMapSource([] { return current; });
    MapMarker* marker = map.CreateNavPoint(rock, Vec3{}, "", "waypoint.dds", 0xFFFFFFu);
    // A nav point is known by its marker's id and is no GameObject, so SetObject cannot make this
    // global and it is pushed by hand.
    ScriptBase::PushScriptObject(L, kScriptClassNavPoint, static_cast<uint32_t>(marker->id));
    lua_setfield(L, LUA_GLOBALSINDEX, "nav");
    // The label is stored in capitals, 'Alpha' as 'ALPHA', and the lookup ignores case, so 'alpha'
    // finds the marker.
    ASSERT_EQ(0, Run("SetNavPointLabel(nav, 'Alpha')"));
    EXPECT_STREQ("ALPHA", marker->label.Text());
    EXPECT_EQ(marker->id, static_cast<int32_t>(Number("GetNavPointByLabel('alpha').id")));
    EXPECT_EQ(1, Run("return GetNavPointByLabel('beta') == nil"));
    // The map is local to this test, so the source is taken back before the map is destroyed and
    // no later lookup can reach it.
    SetInterfaceMapSource(nullptr);
}

}  // namespace
