// Vectors and quaternions for scripts. The arithmetic tag methods get Lua 4.0's arguments (a, b, event
// name), so their operands are read at -3 and -2; an operand that is no table reads as the zero vector (or
// the identity).
#include "script/ScriptVectors.h"

#include <cmath>
#include <lua.hpp>

#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Vec3.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"

namespace ScriptVectors {

namespace {

float NumberField(lua_State* L, int position, const char* key) {
    lua_getfield(L, position, key);
    const auto value = static_cast<float>(Lua40::ToNumber(L, -1));
    lua_pop(L, 1);
    return value;
}

void SetNumberField(lua_State* L, const char* key, float value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

Vec3 VectorAt(lua_State* L, int position) {
    Vec3 v;
    ScriptBase::ReadVector(L, position, v);
    return v;
}

// The tag methods' two operands, combined component by component.
template <class Combine>
int CombineVectors(lua_State* L, Combine combine) {
    const Vec3 a = VectorAt(L, -3);
    const Vec3 b = VectorAt(L, -2);
    PushVector3(L, {combine(a.x, b.x), combine(a.y, b.y), combine(a.z, b.z)});
    return 1;
}

// vector:Rotate(quaternion): a new vector; nothing with fewer than two arguments.
int Rotate(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    Vec3 v = VectorAt(L, 1);
    ::Quaternion q;
    ReadQuaternion(L, 2, q);
    PushVector3(L, ::Quaternion::RotateVector(q, v));
    return 1;
}

}  // namespace

void PushVector3(lua_State* L, const Vec3& v) {
    ScriptBase::PushScriptObject(L, kScriptClassVector3, 0);
    SetNumberField(L, "x", v.x);
    SetNumberField(L, "y", v.y);
    SetNumberField(L, "z", v.z);
}

void PushQuaternion(lua_State* L, const ::Quaternion& q) {
    ScriptBase::PushScriptObject(L, kScriptClassQuaternion, 0);
    SetNumberField(L, "x", q.x);
    SetNumberField(L, "y", q.y);
    SetNumberField(L, "z", q.z);
    SetNumberField(L, "w", q.w);
}

bool ReadQuaternion(lua_State* L, int position, ::Quaternion& out) {
    out = ::Quaternion::Identity;
    if (position < 0) position = lua_gettop(L) + position + 1;
    if (position < 1 || !lua_istable(L, position)) return false;
    lua_checkstack(L, 1);
    out = {NumberField(L, position, "x"), NumberField(L, position, "y"), NumberField(L, position, "z"),
           NumberField(L, position, "w")};
    return true;
}

// Vector3(x, y, z): the last three arguments when there are more than two, else the zero vector.
int Vector3(lua_State* L) {
    const int n = lua_gettop(L);
    Vec3 v;
    if (n > 2)
        v = {static_cast<float>(Lua40::ToNumber(L, n - 2)), static_cast<float>(Lua40::ToNumber(L, n - 1)),
             static_cast<float>(Lua40::ToNumber(L, n))};
    PushVector3(L, v);
    return 1;
}

// Quaternion(), Quaternion(axis, angle in radians) or Quaternion(x, y, z, w) (the last four, kept as given).
int Quaternion(lua_State* L) {
    const int n = lua_gettop(L);
    ::Quaternion q = ::Quaternion::Identity;
    if (n == 2 && lua_istable(L, 1)) {
        Vec3 axis = VectorAt(L, 1);
        Vec3::Normalize(axis);
        if (Vec3::Length(axis) < 0.001f)
            LogWrite("[ScriptSystem]: CreateQuaternionByAxis gets invalid vector!\n");
        else
            q = ::Quaternion::FromAxisAngle(axis, static_cast<float>(Lua40::ToNumber(L, 2)));
    } else if (n > 3) {
        q = {static_cast<float>(Lua40::ToNumber(L, n - 3)), static_cast<float>(Lua40::ToNumber(L, n - 2)),
             static_cast<float>(Lua40::ToNumber(L, n - 1)), static_cast<float>(Lua40::ToNumber(L, n))};
    }
    PushQuaternion(L, q);
    return 1;
}

// CreateQuaternionFromVector3(direction): the rotation turning the forward axis to the direction.
int CreateQuaternionFromVector3(lua_State* L) {
    const Vec3 direction = Vec3::Normalized(VectorAt(L, 1));
    PushQuaternion(L, Vec3::Length(direction) > 0.0f
                          ? ::Quaternion::FromBasis(direction, Vec3::UpVectorFor(direction))
                          : ::Quaternion::Identity);
    return 1;
}

int Vector3Add(lua_State* L) {
    return CombineVectors(L, [](float a, float b) { return a + b; });
}

int Vector3Sub(lua_State* L) {
    return CombineVectors(L, [](float a, float b) { return a - b; });
}

int Vector3Mul(lua_State* L) {
    return CombineVectors(L, [](float a, float b) { return a * b; });
}

int QuaternionMul(lua_State* L) {
    ::Quaternion a, b;
    ReadQuaternion(L, -3, a);
    ReadQuaternion(L, -2, b);
    PushQuaternion(L, ::Quaternion::MulInPlace(a, b));
    return 1;
}

const luaL_Reg kVector3Methods[] = {
    {"Rotate", Rotate},
    {nullptr, nullptr},
};

const luaL_Reg kQuaternionMethods[] = {
    {nullptr, nullptr},
};

}  // namespace ScriptVectors
