#include "script/ScriptGeneral.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptGeneral {

int LOG(lua_State* L) {
    return ScriptBase::StandIn(L, "LOG");
}

int SLOG(lua_State* L) {
    return ScriptBase::StandIn(L, "SLOG");
}

int FocusOn(lua_State* L) {
    return ScriptBase::StandIn(L, "FocusOn");
}

int Message(lua_State* L) {
    return ScriptBase::StandIn(L, "Message");
}

int SetPlayerMotherShip(lua_State* L) {
    return ScriptBase::StandIn(L, "SetPlayerMotherShip");
}

int GetShipName(lua_State* L) {
    return ScriptBase::StandIn(L, "GetShipName");
}

int RepairBase(lua_State* L) {
    return ScriptBase::StandIn(L, "RepairBase");
}

int CreatePlayerTeam(lua_State* L) {
    return ScriptBase::StandIn(L, "CreatePlayerTeam");
}

int GetUserFolder(lua_State* L) {
    return ScriptBase::StandIn(L, "GetUserFolder");
}

}  // namespace ScriptGeneral
