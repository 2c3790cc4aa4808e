#include "script/ScriptModules.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptModules {

int CreateModule(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateModule");
}

int GetInventory(lua_State* L) {
    return ScriptBase::StandIn(L, "GetInventory");
}

const luaL_Reg kInventoryMethods[] = {
    {"AddModule", ScriptStandIn<"Inventory:AddModule">},
    {"DeleteModule", ScriptStandIn<"Inventory:DeleteModule">},
    {"AddRocket", ScriptStandIn<"Inventory:AddRocket">},
    {"AddShip", ScriptStandIn<"Inventory:AddShip">},
    {"IsExist", ScriptStandIn<"Inventory:IsExist">},
    {nullptr, nullptr},
};

}  // namespace ScriptModules
