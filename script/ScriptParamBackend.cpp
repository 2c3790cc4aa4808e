// The game's calls into script functions (ScriptParam) on the dispatcher's state. Every call leaves the Lua
// stack as it found it, and results are copied out before the stack is restored, so nothing the game keeps
// points into Lua.
#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"
#include "world/ScriptParam.h"

namespace {

void PushArgument(lua_State* L, const ScriptParam::Value& value) {
    switch (value.kind) {
        case ScriptParam::Value::kNumber:
            lua_pushnumber(L, value.number);
            return;
        case ScriptParam::Value::kText:
            lua_pushlstring(L, value.text.data(), value.text.size());
            return;
        case ScriptParam::Value::kObject:
            if (ScriptBase::ClassTag(value.scriptClass)) {
                ScriptBase::PushScriptObject(L, value.scriptClass, value.id);
                return;
            }
            break;
        case ScriptParam::Value::kVector:
            lua_createtable(L, 0, 3);
            lua_pushnumber(L, value.vector.x);
            lua_setfield(L, -2, "x");
            lua_pushnumber(L, value.vector.y);
            lua_setfield(L, -2, "y");
            lua_pushnumber(L, value.vector.z);
            lua_setfield(L, -2, "z");
            return;
        case ScriptParam::Value::kArray:  // only ever read back from a script
        case ScriptParam::Value::kNil:
            break;
    }
    lua_pushnil(L);
}

// A list result longer than any the game asks about is read only this far.
constexpr int kMaxEntries = 1024;

// Result slot of the results as Lua 4.0 saw it: numbers (true among them), texts, Vector3 objects, lists, and
// nil for the rest.
void ReadResult(lua_State* L, int index, ScriptParam::ValueList& results, int slot) {
    const int type = lua_type(L, index);
    if (type == LUA_TNUMBER) {
        results.SetNumber(slot, lua_tonumber(L, index));
        return;
    }
    if (type == LUA_TBOOLEAN && lua_toboolean(L, index)) {
        results.SetNumber(slot, 1.0);
        return;
    }
    if (type != LUA_TSTRING && type != LUA_TTABLE) return;
    ScriptParam::Value& value = results[slot];
    if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        value.kind = ScriptParam::Value::kText;
        value.text.assign(text, length);
    } else if (type == LUA_TTABLE) {
        // A vector: a Vector3 object; else a list, whose entries may be any tables with x, y and z.
        if (ScriptBase::IsObjectOf(L, index, kScriptClassVector3) &&
            ScriptBase::ReadVector(L, index, value.vector)) {
            value.kind = ScriptParam::Value::kVector;
            return;
        }
        value.kind = ScriptParam::Value::kArray;
        if (!lua_checkstack(L, 2)) return;
        const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
        for (int entry = 1; entry <= kMaxEntries; ++entry) {
            lua_rawgeti(L, table, entry);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            ScriptParam::Value::Entry& read = value.entries.emplace_back();
            if (lua_istable(L, -1)) {
                read.isTable = 1;
                ScriptBase::ReadVector(L, -1, read.vector);
            }
            lua_pop(L, 1);
        }
    }
}

class LuaBackend final : public ScriptParam::Backend {
public:
    explicit LuaBackend(lua_State* state) : L(state), m_owner(Lua40State::FromState(state)) {}

    int32_t HasFunction(const char* name) override {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const bool function = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return function ? 1 : 0;
    }

    int32_t Call(const char* name, const ScriptParam::ValueList& arguments, ScriptParam::ValueList& results,
                 std::string& error) override {
        const int resultCount = results.Size();
        if (!lua_checkstack(L, arguments.Size() + resultCount + 4)) {
            error = "stack overflow";
            return 0;
        }
        const int handler = Lua40::PushHandler(L, m_owner);
        const int base = handler - 1;
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        if (!lua_isfunction(L, -1)) {
            lua_settop(L, base);
            return kNoFunction;
        }
        for (const ScriptParam::Value& argument : arguments) PushArgument(L, argument);
        const int status = Lua40::CallAbove(L, m_owner, handler, arguments.Size(), resultCount);
        if (status != kLua40Ok) {
            // The status names the kind of failure; Lua's own text says where and why.
            if (m_owner && !m_owner->LastError().empty())
                LogError("[ScriptSystem] %s\n", m_owner->LastError().c_str());
            error = Lua40::StatusText(status);
            lua_settop(L, base);
            return 0;
        }
        for (int i = 0; i < resultCount; ++i) ReadResult(L, handler + 1 + i, results, i);
        lua_settop(L, base);
        return 1;
    }

private:
    lua_State* L;
    Lua40State* m_owner;  // found once: every call needs it
};

LuaBackend* g_backend = nullptr;

}  // namespace

void SetScriptPilotGlobal(lua_State* L, const char* name, uint32_t id) {
    ScriptBase::PushScriptObject(L, kScriptClassPilot, id);
    lua_setglobal(L, name);
}

void InstallScriptParamBackend(lua_State* L) {
    RemoveScriptParamBackend();
    g_backend = new LuaBackend(L);
    ScriptParam::SetBackend(g_backend);
}

void RemoveScriptParamBackend() {
    if (!g_backend) return;
    ScriptParam::SetBackend(nullptr);
    delete g_backend;
    g_backend = nullptr;
}
