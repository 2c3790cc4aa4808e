#include "script/ScriptLabels.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptLabels {

int SetObjectLabel(lua_State* L) {
    return ScriptBase::StandIn(L, "SetObjectLabel");
}

int GetObjectLabel(lua_State* L) {
    return ScriptBase::StandIn(L, "GetObjectLabel");
}

int GetObjectByLabel(lua_State* L) {
    return ScriptBase::StandIn(L, "GetObjectByLabel");
}

int SetNavPointLabel(lua_State* L) {
    return ScriptBase::StandIn(L, "SetNavPointLabel");
}

int GetNavPointByLabel(lua_State* L) {
    return ScriptBase::StandIn(L, "GetNavPointByLabel");
}

int GetPlayerMotherShip(lua_State* L) {
    return ScriptBase::StandIn(L, "GetPlayerMotherShip");
}

}  // namespace ScriptLabels
