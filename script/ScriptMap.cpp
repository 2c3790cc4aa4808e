#include "script/ScriptMap.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptMap {

int CreateNavPoint(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateNavPoint");
}

int CreateLine(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateLine");
}

int DrawLine(lua_State* L) {
    return ScriptBase::StandIn(L, "DrawLine");
}

int CreateCloud(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateCloud");
}

int InitMap(lua_State* L) {
    return ScriptBase::StandIn(L, "InitMap");
}

int PlaySound3D(lua_State* L) {
    return ScriptBase::StandIn(L, "PlaySound3D");
}

int PlaySound(lua_State* L) {
    return ScriptBase::StandIn(L, "PlaySound");
}

int PlayMusic(lua_State* L) {
    return ScriptBase::StandIn(L, "PlayMusic");
}

int AddMusicToPlayList(lua_State* L) {
    return ScriptBase::StandIn(L, "AddMusicToPlayList");
}

int StartPlayList(lua_State* L) {
    return ScriptBase::StandIn(L, "StartPlayList");
}

int AddMusicToBattlePlayList(lua_State* L) {
    return ScriptBase::StandIn(L, "AddMusicToBattlePlayList");
}

int SwitchToMap(lua_State* L) {
    return ScriptBase::StandIn(L, "SwitchToMap");
}

int SwitchToGame(lua_State* L) {
    return ScriptBase::StandIn(L, "SwitchToGame");
}

const luaL_Reg kNavPointMethods[] = {
    {"Delete", ScriptStandIn<"NavPoint:Delete">},
    {"FlashOn", ScriptStandIn<"NavPoint:FlashOn">},
    {"FlashOff", ScriptStandIn<"NavPoint:FlashOff">},
    {nullptr, nullptr},
};

const luaL_Reg kLineMethods[] = {
    {"Delete", ScriptStandIn<"Line:Delete">},
    {nullptr, nullptr},
};

}  // namespace ScriptMap
