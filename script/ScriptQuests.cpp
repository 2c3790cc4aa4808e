#include "script/ScriptQuests.h"

#include <lua.hpp>

#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"

namespace ScriptQuests {

int ExecuteScriptFile(lua_State* L) {
    const char* path = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    if (path && ::ExecuteScriptFile(path)) {
        lua_pushnumber(L, 1);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int ShowMsgBox(lua_State* L) {
    return ScriptBase::StandIn(L, "ShowMsgBox");
}

int AddQuest(lua_State* L) {
    return ScriptBase::StandIn(L, "AddQuest");
}

int RemoveQuest(lua_State* L) {
    return ScriptBase::StandIn(L, "RemoveQuest");
}

int SetQuestState(lua_State* L) {
    return ScriptBase::StandIn(L, "SetQuestState");
}

int GetQuestState(lua_State* L) {
    return ScriptBase::StandIn(L, "GetQuestState");
}

}  // namespace ScriptQuests
