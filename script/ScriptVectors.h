#pragma once
// The value types Vector3 and Quaternion: their constructors, CreateQuaternionFromVector3 and the methods.
// A binding not available yet logs one line naming itself and returns nothing. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptVectors {

int CreateQuaternionFromVector3(lua_State* L);
int Vector3(lua_State* L);
int Quaternion(lua_State* L);

extern const luaL_Reg kVector3Methods[];
extern const luaL_Reg kQuaternionMethods[];

}  // namespace ScriptVectors
