#pragma once
// The value types Vector3 and Quaternion: their constructors, CreateQuaternionFromVector3, the method
// Vector3:Rotate and the arithmetic tag methods, and the readers and pushers other bindings share. A
// Vector3 is a table of the class with "id" 0 and the numbers x, y and z; a Quaternion adds w (the scalar
// part). Main thread only.

struct Quaternion;
struct Vec3;
struct lua_State;
struct luaL_Reg;

namespace ScriptVectors {

int CreateQuaternionFromVector3(lua_State* L);
int Vector3(lua_State* L);
int Quaternion(lua_State* L);

// The tag methods: Vector3 "add", "sub" and "mul" (component by component), Quaternion "mul".
int Vector3Add(lua_State* L);
int Vector3Sub(lua_State* L);
int Vector3Mul(lua_State* L);
int QuaternionMul(lua_State* L);

// Pushes a new Vector3 or Quaternion object.
void PushVector3(lua_State* L, const Vec3& v);
void PushQuaternion(lua_State* L, const ::Quaternion& q);
// The numbers x, y, z and w of the table at the position (a negative position counts from the top); false,
// with the identity, when it is no table. A missing field reads as 0.
bool ReadQuaternion(lua_State* L, int position, ::Quaternion& out);

extern const luaL_Reg kVector3Methods[];
extern const luaL_Reg kQuaternionMethods[];

}  // namespace ScriptVectors
