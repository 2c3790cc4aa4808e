/*
 * Lets scripts make modules by name and change the cargo of the player's mothership. The inventory
 * object holds no pointer: its methods look the cargo up through MothershipCargo on each call, and
 * without cargo they change nothing. Their own arguments start at stack position 2, because the
 * object itself is at 1.
 */
#include "script/ScriptModules.h"

#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "modules/ModuleManager.h"
#include "script/ScriptObjects.h"
#include "world/BaseModule.h"
#include "world/Inventory.h"

namespace ScriptModules {

using ScriptBase::TextArgument;

namespace {

// The cargo of the player's mothership; null without player, mothership or cargo.
GameModules::Inventory* MothershipCargo() {
    GamePlayer* player = ScriptBase::Player();
    return player ? player->GetMothershipInventory() : nullptr;
}

// inventory:AddModule(name [, count]) and AddRocket: the count only with exactly three arguments.
int AddNamed(lua_State* L, const char* method) {
    // The object counts too: AddModule("x") gives n = 2 and adds one, AddModule("x", 5) gives n =
    // 3 and adds five.
    const int n = lua_gettop(L);
    if (n <= 1) {
        LogWrite("Warning! Inventory:%s has no params!", method);
        return 0;
    }
    const std::string name = TextArgument(L, 2);
    const int32_t count = n == 3 ? ScriptBase::IntegerArgument(L, 3, method) : 1;
    if (GameModules::Inventory* cargo = MothershipCargo()) cargo->AddModuleWithName(name.c_str(), count);
    return 0;
}

int AddModule(lua_State* L) {
    return AddNamed(L, "AddModule");
}

int AddRocket(lua_State* L) {
    return AddNamed(L, "AddRocket");
}

// inventory:AddShip(description): one ship of the description.
int AddShip(lua_State* L) {
    if (lua_gettop(L) != 2) {
        LogWrite("Warning! Inventory:AddShip has no params!");
        return 0;
    }
    GameModules::Inventory* cargo = MothershipCargo();
    // The type test keeps a number from passing as a description, since lua_tostring would convert
    // it.
    if (cargo && lua_type(L, 2) == LUA_TSTRING) cargo->AddCarcassWithName(lua_tostring(L, 2), 1);
    return 0;
}

// inventory:DeleteModule(name): one module of the name leaves the cargo and the world.
int DeleteModule(lua_State* L) {
    GameModules::Inventory* cargo = MothershipCargo();
    if (!cargo) return 0;
    AbstractModule* removed = cargo->RemoveModuleWithName(TextArgument(L, 2).c_str());
    // The module has left the cargo by now; the test keeps it from being deleted a second time.
    if (removed && !removed->IsDeleted()) removed->DeleteThis();
    return 0;
}

int IsExist(lua_State* L) {
    GameModules::Inventory* cargo = MothershipCargo();
    if (!cargo || cargo->FindItemIndex(TextArgument(L, 2).c_str()) < 0) {
        // No is nil rather than 0, because 0 is true in a Lua condition.
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, 1);
    return 1;
}

}  // namespace

int CreateModule(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const char* name = lua_tostring(L, 1);
    ModuleManager* modules = Root::GetModuleManager();
    BaseModule* module = modules ? modules->CreateModule(name) : nullptr;
    if (!module) {
        LogError("ScriptServiceModule::CreateModule - error creating module ('%s')", name);
        return 0;
    }
    // The script gets the module's unique id, not its address.
    ScriptBase::PushScriptObject(L, kScriptClassModule, module->GetObjectUniqID());
    return 1;
}

int GetInventory(lua_State* L) {
    // The id can be 0 because the inventory methods never read it.
    ScriptBase::PushScriptObject(L, kScriptClassInventory, 0);
    return 1;
}

const luaL_Reg kInventoryMethods[] = {
    {"AddModule", AddModule}, {"DeleteModule", DeleteModule}, {"AddRocket", AddRocket},
    {"AddShip", AddShip},     {"IsExist", IsExist},           {nullptr, nullptr},
};

}  // namespace ScriptModules
