// The C side of the 4.0 global library: what the prelude cannot write in Lua as exactly or as safely (4.0's
// getn rule and the table functions that follow it, case folding of code page 1251, the engine's random
// generator, protected runs that speak 4.0's statuses, and the log).
#include <cstdint>
#include <cstring>
#include <string>

#include "core/CodePage1251.h"
#include "core/Log.h"
#include "core/Random.h"
#include "lua/Lua40Files.h"
#include "lua/Lua40Internal.h"

using namespace Lua40Internal;

namespace {

int ScriptGetN(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushinteger(L, Lua40::GetN(L, 1));
    return 1;
}

void SetN(lua_State* L, int n) {
    lua_pushliteral(L, "n");
    lua_pushinteger(L, n);
    lua_rawset(L, 1);
}

// Positions further than this from the end would make the shifting loops run for ages.
constexpr long long kMaxShift = 1 << 24;

// tinsert(t, [pos,] value): the value is always the last argument, so tinsert(t, nil) still counts.
int ScriptTInsert(lua_State* L) {
    const int value = lua_gettop(L);
    luaL_checktype(L, 1, LUA_TTABLE);
    long long n = Lua40::GetN(L, 1);
    const long long position = value == 2 ? n + 1 : luaL_checkint(L, 2);
    luaL_argcheck(L, n < INT32_MAX && n - position < kMaxShift, 2, "position out of range");
    SetN(L, static_cast<int>(n + 1));
    for (; n >= position; --n) {
        lua_rawgeti(L, 1, static_cast<int>(n));
        lua_rawseti(L, 1, static_cast<int>(n + 1));
    }
    lua_pushvalue(L, value);
    lua_rawseti(L, 1, static_cast<int>(position));
    return 0;
}

int ScriptTRemove(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const int n = Lua40::GetN(L, 1);
    long long position = luaL_optint(L, 2, n);
    if (n <= 0) return 0;
    luaL_argcheck(L, n - position < kMaxShift, 2, "position out of range");
    lua_rawgeti(L, 1, static_cast<int>(position));
    for (; position < n; ++position) {
        lua_rawgeti(L, 1, static_cast<int>(position + 1));
        lua_rawseti(L, 1, static_cast<int>(position));
    }
    SetN(L, n - 1);
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

// 4.0's sort: the quicksort of its base library over t[1..getn(t)], with raw reads and writes.
bool SortLess(lua_State* L, int a, int b) {
    if (!lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);
        lua_pushvalue(L, b - 2);
        lua_call(L, 2, 1);
        const bool less = !Lua40::IsNil(L, -1);
        lua_pop(L, 1);
        return less;
    }
    return lua_lessthan(L, a, b) != 0;
}

void SetTwo(lua_State* L, int i, int j) {
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

void AuxSort(lua_State* L, int l, int u) {
    luaL_checkstack(L, 8, "array too big to sort");
    while (l < u) {
        lua_rawgeti(L, 1, l);
        lua_rawgeti(L, 1, u);
        if (SortLess(L, -1, -2)) {
            SetTwo(L, l, u);
        } else {
            lua_pop(L, 2);
        }
        if (u - l == 1) break;
        int i = l + (u - l) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, l);
        if (SortLess(L, -2, -1)) {
            SetTwo(L, i, l);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, u);
            if (SortLess(L, -1, -2)) {
                SetTwo(L, i, u);
            } else {
                lua_pop(L, 2);
            }
        }
        if (u - l == 2) break;
        lua_rawgeti(L, 1, i);
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, u - 1);
        SetTwo(L, i, u - 1);
        i = l;
        int j = u - 1;
        for (;;) {
            while (lua_rawgeti(L, 1, ++i), SortLess(L, -1, -2)) {
                if (i > u) luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), SortLess(L, -3, -1)) {
                if (j < l) luaL_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);
                break;
            }
            SetTwo(L, i, j);
        }
        lua_rawgeti(L, 1, u - 1);
        lua_rawgeti(L, 1, i);
        SetTwo(L, u - 1, i);
        if (i - l < u - i) {
            j = l;
            i = i - 1;
            l = i + 2;
        } else {
            j = i + 1;
            i = u;
            u = j - 2;
        }
        AuxSort(L, j, i);
    }
}

int ScriptSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const int n = Lua40::GetN(L, 1);
    luaL_argcheck(L, n < kMaxShift, 1, "array too big to sort");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    AuxSort(L, 1, n);
    return 0;
}

int FoldCase(lua_State* L, bool upper) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    std::string folded(text, length);
    for (char& c : folded) c = upper ? CP1251::ToUpper(c) : CP1251::ToLower(c);
    lua_pushlstring(L, folded.data(), folded.size());
    return 1;
}
int ScriptStrUpper(lua_State* L) {
    return FoldCase(L, true);
}
int ScriptStrLower(lua_State* L) {
    return FoldCase(L, false);
}

// 4.0's random over the engine generator, which the game seeds (scripts share it with RAND).
int ScriptRandom(lua_State* L) {
    const double r = static_cast<double>(Random::Next() % Random::kMax) / static_cast<double>(Random::kMax);
    if (lua_isnoneornil(L, 1)) {
        lua_pushnumber(L, r);
        return 1;
    }
    int low = 1;
    int high;
    if (lua_isnoneornil(L, 2)) {
        high = luaL_checkint(L, 1);
    } else {
        low = luaL_checkint(L, 1);
        high = luaL_checkint(L, 2);
    }
    luaL_argcheck(L, low <= high, 1, "interval is empty");
    lua_pushnumber(L, static_cast<int>(r * (static_cast<double>(high) - low + 1)) + low);
    return 1;
}

int ScriptRandomSeed(lua_State* L) {
    Random::Seed(static_cast<uint32_t>(luaL_checkint(L, 1)));
    return 0;
}

// Returns the 4.0 status, then the results (or nothing on failure).
int PushStatus(lua_State* L, int base, int status) {
    lua_pushinteger(L, status);
    lua_insert(L, base);
    return lua_gettop(L) - base + 1;
}

// pcall(f, ...): a protected call reported as 4.0 reported it.
int ScriptProtectedCall(lua_State* L) {
    luaL_checkany(L, 1);
    const int status = Lua40::Call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return PushStatus(L, 1, status);
}

// dobuffer(text, chunkName): 4.0's lua_dobuffer from a script.
int ScriptDoBuffer(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    const int base = lua_gettop(L) + 1;
    const int status = Lua40::DoBuffer(L, text, length, chunkName);
    return PushStatus(L, base, status);
}

// dofile(path): a script of the game's files; a file that cannot be read is logged (4.0 was silent).
int ScriptDoFile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::string bytes;
    Lua40Files* files = Files(L);
    if (!files || !files->ReadScript(path, bytes)) {
        LogError("Lua: dofile cannot read %s\n", path);
        lua_pushinteger(L, kLua40ErrorFile);
        return 1;
    }
    const std::string chunkName = std::string("@") + path;
    const int base = lua_gettop(L) + 1;
    const int status = Lua40::DoBuffer(L, bytes.data(), bytes.size(), chunkName.c_str());
    return PushStatus(L, base, status);
}

// _ALERT(text): every line to the log.
int ScriptAlert(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != '\n') ++end;
        if (end > start) LogError("%.*s\n", static_cast<int>(end - start), text + start);
        start = end + 1;
    }
    return 0;
}

// tostring's number form: "%.16g".
int ScriptNumberText(lua_State* L) {
    const std::string text = NumberText(luaL_checknumber(L, 1));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// raise(message): the prelude's errors, at the line of the script it works for.
int ScriptRaise(lua_State* L) {
    return ScriptError(L, "%s", luaL_checkstring(L, 1));
}

}  // namespace

namespace Lua40Internal {

void RegisterLibrary(lua_State* L) {
    const luaL_Reg functions[] = {{"getn", ScriptGetN},
                                  {"tinsert", ScriptTInsert},
                                  {"tremove", ScriptTRemove},
                                  {"sort", ScriptSort},
                                  {"strupper", ScriptStrUpper},
                                  {"strlower", ScriptStrLower},
                                  {"random", ScriptRandom},
                                  {"randomseed", ScriptRandomSeed},
                                  {"pcall", ScriptProtectedCall},
                                  {"dobuffer", ScriptDoBuffer},
                                  {"dofile", ScriptDoFile},
                                  {"alert", ScriptAlert},
                                  {"numbertext", ScriptNumberText},
                                  {"raise", ScriptRaise},
                                  {nullptr, nullptr}};
    for (const luaL_Reg* f = functions; f->name; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
}

}  // namespace Lua40Internal
