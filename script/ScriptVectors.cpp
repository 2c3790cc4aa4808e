#include "script/ScriptVectors.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptVectors {

int CreateQuaternionFromVector3(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateQuaternionFromVector3");
}

int Vector3(lua_State* L) {
    return ScriptBase::StandIn(L, "Vector3");
}

int Quaternion(lua_State* L) {
    return ScriptBase::StandIn(L, "Quaternion");
}

const luaL_Reg kVector3Methods[] = {
    {"Rotate", ScriptStandIn<"Vector3:Rotate">},
    {nullptr, nullptr},
};

const luaL_Reg kQuaternionMethods[] = {
    {nullptr, nullptr},
};

}  // namespace ScriptVectors
