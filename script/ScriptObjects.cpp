#include "script/ScriptObjects.h"

#include <lua.hpp>
#include <string>

#include "core/Vec3.h"
#include "lua/Lua40State.h"
#include "world/ScriptParam.h"

namespace {

constexpr const char* kPilotTagKey = "Orvane.pilotTag";

const char* TagKeyOf(int32_t scriptClass) {
    if (scriptClass == ScriptParam::kPilotClass) return kPilotTagKey;
    if (scriptClass == ScriptParam::kCarcassClass) return kCarcassTagKey;
    return nullptr;
}

void PushArgument(lua_State* L, const ScriptParam::Value& value) {
    switch (value.kind) {
        case ScriptParam::Value::kNumber:
            lua_pushnumber(L, value.number);
            return;
        case ScriptParam::Value::kText:
            lua_pushlstring(L, value.text.Text(), static_cast<size_t>(value.text.Length()));
            return;
        case ScriptParam::Value::kObject:
            if (const char* key = TagKeyOf(value.scriptClass)) {
                PushScriptObject(L, key, value.id);
                return;
            }
            break;
        case ScriptParam::Value::kVector:
            lua_newtable(L);
            lua_pushnumber(L, value.vector.x);
            lua_setfield(L, -2, "x");
            lua_pushnumber(L, value.vector.y);
            lua_setfield(L, -2, "y");
            lua_pushnumber(L, value.vector.z);
            lua_setfield(L, -2, "z");
            return;
        case ScriptParam::Value::kNil:
            break;
    }
    lua_pushnil(L);
}

// A result as Lua 4.0 saw it: numbers (true among them), texts, vectors, and nil for the rest.
ScriptParam::Value ReadResult(lua_State* L, int index) {
    ScriptParam::Value value;
    const int type = Lua40::Type(L, index);
    if (type == kLua40TagNumber) {
        value.kind = ScriptParam::Value::kNumber;
        value.number = Lua40::ToNumber(L, index);
    } else if (type == kLua40TagString) {
        std::string text;
        Lua40::ToText(L, index, text);
        value.kind = ScriptParam::Value::kText;
        value.text = String(text.data(), static_cast<int>(text.size()));
    } else if (lua_istable(L, index)) {
        // A vector: a table with the numbers x, y and z.
        if (ScriptVector(L, index, value.vector))
            value.kind = ScriptParam::Value::kVector;
        else
            value.vector = Vec3::Zero;
    }
    return value;
}

class LuaBackend final : public ScriptParam::Backend {
public:
    explicit LuaBackend(lua_State* state) : L(state) {}

    int32_t HasFunction(const char* name) override {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const bool function = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return function ? 1 : 0;
    }

    int32_t Call(const char* name, const std::vector<ScriptParam::Value>& arguments, int32_t resultCount,
                 std::vector<ScriptParam::Value>& results, String& error) override {
        const int base = lua_gettop(L);
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        if (!lua_isfunction(L, -1)) {
            lua_settop(L, base);
            error = "no function";
            return 0;
        }
        for (const ScriptParam::Value& argument : arguments) PushArgument(L, argument);
        if (Lua40::Call(L, static_cast<int>(arguments.size()), resultCount) != kLua40Ok) {
            Lua40State* owner = Lua40State::FromState(L);
            error = owner ? owner->LastError().c_str() : "error";
            lua_settop(L, base);
            return 0;
        }
        results.clear();
        for (int i = 0; i < resultCount; ++i) results.push_back(ReadResult(L, base + 1 + i));
        lua_settop(L, base);
        return 1;
    }

private:
    lua_State* L;
};

LuaBackend* g_backend = nullptr;

}  // namespace

void RegisterScriptClass(lua_State* L, const char* tagKey, const luaL_Reg* methods) {
    const int tag = Lua40::NewTag(L);
    lua_pushinteger(L, tag);
    lua_setfield(L, LUA_REGISTRYINDEX, tagKey);
    lua_newtable(L);
    for (const luaL_Reg* method = methods; method->name; ++method) {
        lua_pushcfunction(L, method->func);
        lua_setfield(L, -2, method->name);
    }
    // index(table, key): the method table's entry.
    lua_pushcclosure(
        L,
        [](lua_State* L) -> int {
            lua_pushvalue(L, 2);
            lua_gettable(L, lua_upvalueindex(1));
            return 1;
        },
        1);
    Lua40::SetTagMethod(L, tag, "index");
}

int ScriptClassTag(lua_State* L, const char* tagKey) {
    lua_getfield(L, LUA_REGISTRYINDEX, tagKey);
    const int tag = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return tag;
}

void PushScriptObject(lua_State* L, const char* tagKey, uint32_t id) {
    lua_newtable(L);
    lua_pushnumber(L, static_cast<lua_Number>(id));
    lua_setfield(L, -2, "id");
    Lua40::SetTag(L, -1, ScriptClassTag(L, tagKey));
}

bool ScriptVector(lua_State* L, int index, Vec3& out) {
    out = Vec3::Zero;
    if (!lua_istable(L, index)) return false;
    if (index < 0) index = lua_gettop(L) + index + 1;
    float* fields[] = {&out.x, &out.y, &out.z};
    const char* names[] = {"x", "y", "z"};
    bool whole = true;
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, index, names[i]);
        *fields[i] = static_cast<float>(Lua40::ToNumber(L, -1));
        whole = whole && Lua40::Type(L, -1) == kLua40TagNumber;
        lua_pop(L, 1);
    }
    return whole;
}

void PushCarcassObject(lua_State* L, uint32_t id) {
    PushScriptObject(L, kCarcassTagKey, id);
}

uint32_t ScriptObjectId(lua_State* L, int index) {
    if (!lua_istable(L, index)) return 0;
    lua_getfield(L, index, "id");
    const auto id = static_cast<uint32_t>(static_cast<int64_t>(Lua40::ToNumber(L, -1)));
    lua_pop(L, 1);
    return id;
}

void SetScriptPilotGlobal(lua_State* L, const char* name, uint32_t id) {
    PushScriptObject(L, kPilotTagKey, id);
    lua_setglobal(L, name);
}

void InstallScriptParamBackend(lua_State* L) {
    const luaL_Reg none[] = {{nullptr, nullptr}};
    RegisterScriptClass(L, kPilotTagKey, none);
    RegisterScriptClass(L, kCarcassTagKey, none);
    RemoveScriptParamBackend();
    g_backend = new LuaBackend(L);
    ScriptParam::SetBackend(g_backend);
    ScriptParam::ForgetReportedFunctions();
}

void RemoveScriptParamBackend() {
    if (!g_backend) return;
    ScriptParam::SetBackend(nullptr);
    delete g_backend;
    g_backend = nullptr;
}
