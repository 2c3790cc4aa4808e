#pragma once
// The script system over a small world: the pilot fixture's hulls, pilots and specials, a module database
// with a radar, the player's team, the quest manager and the game interface, and the dispatcher with the
// whole script interface. Objects go into script globals by class and id.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <utility>

#include "ai/AIClasses.h"
#include "core/Console.h"
#include "crew/GamePlayer.h"
#include "crew/PilotFixture.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "mission/QuestManager2.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "world/BigCarcass.h"

class ScriptWorldFixture : public PilotFixture {
protected:
    void SetUp() override {
        PilotFixture::SetUp();
        // Pilots get the AI the game gives them.
        ClassTable::RegisterAIClasses();
        WriteFile(
            "data/game/modules.xml",
            "<Modules><RadarModule name='radar'><short_name>n</short_name><hint/><short_desc/><long_desc/>"
            "<mesh_name/><flat_image>icon</flat_image><hit_points>50</hit_points><mass>2</mass>"
            "<disable_trade>0</disable_trade><cost>10</cost><attach_type>ALL_SHIPS</attach_type>"
            "<resolution>1</resolution><max_distance>400</max_distance></RadarModule></Modules>");
        ASSERT_EQ(1, modules->LoadModuleXML());
        // A carrier with room for two system modules besides the fixture's hulls.
        std::string hulls = Hulls();
        const size_t carrier = hulls.find("<BigShip name='carrier'>");
        std::string flagship = hulls.substr(carrier, hulls.find("</BigShip>", carrier) + 10 - carrier);
        flagship.replace(flagship.find("'carrier'"), 9, "'flagship'");
        flagship.replace(flagship.find("<systems>0"), 10, "<systems>2");
        hulls.insert(hulls.find("</Carcasses>"), flagship);
        // A trade station made like the carrier without its hangar, and a portal made like the rock.
        std::string depot = flagship;
        depot.replace(depot.find("'flagship'"), 10, "'depot'");
        const size_t hangar = depot.find("<BigShipHangar>");
        depot.erase(hangar, depot.find("</BigShipHangar>") + 16 - hangar);
        depot.replace(depot.find("<BigShip "), 9, "<TradeStation ");
        depot.replace(depot.find("</BigShip>"), 10, "</TradeStation>");
        const size_t rock = hulls.find("<SpaceCarcass name='rock'>");
        std::string gate = hulls.substr(rock, hulls.find("</SpaceCarcass>", rock) + 15 - rock);
        gate.replace(gate.find("<SpaceCarcass name='rock'>"), 26, "<Portal name='gate'>");
        gate.replace(gate.find("</SpaceCarcass>"), 15, "</Portal>");
        hulls.insert(hulls.find("</Carcasses>"), depot + gate);
        WriteFile("data/game/carcasses.xml", hulls);
        ASSERT_EQ(1, modules->LoadCarcassXML());
        WriteFile(
            "data/game/ShipDescriptions.xml",
            "<ShipDescriptions><ShipDescription name='fighter'><carcass>fighter</carcass></ShipDescription>"
            "<ShipDescription name='carrier'><carcass>carrier</carcass></ShipDescription>"
            "<ShipDescription name='flagship'><carcass>flagship</carcass></ShipDescription>"
            "</ShipDescriptions>");
        ASSERT_EQ(1, modules->LoadShipDescriptionsXML());
        if (!root->g_Console) root.Make(&Root::g_Console);
        quests = &root.Make(&Root::g_QuestManager2);
        gui = &root.Make(&Root::g_GameInterface);
        teams->CreatePlayer();
        player = teams->GetPlayer();
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        L = scripts->GetState();
        ASSERT_NE(nullptr, L);
        // The tests' scripts compare tags with these.
        const std::pair<const char*, int32_t> tags[] = {
            {"_CLASS_CARCASS", kScriptClassCarcass},          {"_CLASS_PILOT", kScriptClassPilot},
            {"_CLASS_VECTOR3", kScriptClassVector3},          {"_CLASS_QUATERNION", kScriptClassQuaternion},
            {"_CLASS_INVENTORY", kScriptClassInventory},      {"_CLASS_MODULE", kScriptClassModule},
            {"_CLASS_TRADESTATION", kScriptClassTradeStation}};
        for (const auto& [name, index] : tags) {
            lua_pushinteger(L, ScriptBase::ClassTag(index));
            lua_setfield(L, LUA_GLOBALSINDEX, name);
        }
    }

    // Runs the text; 1 when it ran and its value reads as a number other than 0.
    int32_t Run(const std::string& text) { return scripts->ExecuteScriptString(text.c_str()); }
    // The number an expression gives (0 for anything but a number).
    double Number(const std::string& expression) {
        Run("_result = " + expression);
        lua_getfield(L, LUA_GLOBALSINDEX, "_result");
        const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        return value;
    }
    // The text an expression gives; "<nil>" for anything but a string.
    std::string Text(const std::string& expression) {
        Run("_result = " + expression);
        lua_getfield(L, LUA_GLOBALSINDEX, "_result");
        std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "<nil>";
        lua_pop(L, 1);
        return text;
    }
    // The script global of the name becomes an object of the class.
    void SetObject(const char* name, int32_t classIndex, const GameObject* object) {
        ScriptBase::PushScriptObject(L, classIndex, object ? object->GetObjectUniqID() : 0);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    // The id a script global's object holds; 0 for none.
    uint32_t IdOf(const char* name) {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const uint32_t id = ScriptBase::ObjectId(L, -1);
        lua_pop(L, 1);
        return id;
    }

    // A pilot of the database in a new flight of the player's group, flying a new ship of the hull.
    GamePilot* AddPlayerPilot(const char* flightName, const char* pilotName, const char* hull) {
        ShipFlight* flight = player->GetGroup()->CreateFlight(flightName);
        GamePilot* pilot = MakePilot(pilotName);
        if (hull) RTTI_cast<ShipCarcass>(modules->CreateCarcass(hull))->SetPilot(pilot);
        flight->AddPilot(pilot);
        return pilot;
    }

    QuestManager2* quests = nullptr;
    GameInterface* gui = nullptr;
    GamePlayer* player = nullptr;
    ScriptDispatcher* scripts = nullptr;
    lua_State* L = nullptr;
};
