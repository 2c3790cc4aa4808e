// The script state's own pattern matching gives what the Lua library's gives, for every kind of pattern item,
// capture and replacement, errors included; and where the library's would overflow the stack or run for ever
// in one call, the script is refused or stopped as any run is.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "lua/Lua40State.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

// A replacement function: the first capture in upper case, nil for "skip".
int Shout(lua_State* L) {
    std::string text = luaL_checkstring(L, 1);
    if (text == "skip") return 0;
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    lua_pushstring(L, text.c_str());
    return 1;
}

// What a call left on the stack from index `from`, as one text: each value's type and text.
std::string Results(lua_State* L, int from) {
    std::string text;
    for (int i = from; i <= lua_gettop(L); ++i) {
        const char* value = lua_tostring(L, i);
        text += std::string(luaL_typename(L, i)) + ":" + (value ? value : "") + "|";
    }
    return text;
}

enum class Replacement { kNone, kText, kFunction, kTable };

struct Call {
    const char* function;  // find, match, gmatch or gsub
    std::string subject;
    const char* pattern;
    Replacement replacement = Replacement::kNone;
    const char* text = "";  // the replacement text, or find's start position
    int extra = 0;          // find's plain flag, or gsub's most substitutions (0: not given)
};

// The call made on a state's string library, protected; gmatch is walked to its end.
std::string CallOn(lua_State* L, const Call& c) {
    lua_settop(L, 0);
    lua_getfield(L, LUA_GLOBALSINDEX, "string");
    lua_getfield(L, -1, c.function);
    lua_remove(L, 1);
    lua_pushlstring(L, c.subject.data(), c.subject.size());
    lua_pushstring(L, c.pattern);
    int arguments = 2;
    const std::string function = c.function;
    if (function == "find" && *c.text) {
        lua_pushnumber(L, std::stod(c.text));
        ++arguments;
        if (c.extra) {
            lua_pushboolean(L, 1);
            ++arguments;
        }
    }
    if (function == "gsub") {
        switch (c.replacement) {
            case Replacement::kText:
                lua_pushstring(L, c.text);
                break;
            case Replacement::kFunction:
                lua_pushcfunction(L, Shout);
                break;
            case Replacement::kTable:
                lua_newtable(L);
                lua_pushstring(L, "one");
                lua_setfield(L, -2, "1");
                lua_pushstring(L, "TWO");
                lua_setfield(L, -2, "two");
                break;
            case Replacement::kNone:
                lua_pushnil(L);
                break;
        }
        ++arguments;
        if (c.extra) {
            lua_pushinteger(L, c.extra);
            ++arguments;
        }
    }
    if (lua_pcall(L, arguments, LUA_MULTRET, 0) != 0) return "error:" + Results(L, 1);
    if (function != "gmatch") return Results(L, 1);
    std::string walked;
    for (int round = 0; round < 100; ++round) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) return walked + "error:" + Results(L, 2);
        if (lua_gettop(L) == 1) break;
        walked += Results(L, 2) + ";";
        lua_settop(L, 1);
    }
    return walked;
}

TEST(Lua40PatternsTest, PatternsMatchAsTheLibrarysDo) {
    const std::string zero("a\0b", 3);
    const Call calls[] = {
        {"find", "hello world", "o w"},
        {"find", "hello world", "l+"},
        {"find", "hello world", "o", Replacement::kNone, "6"},
        {"find", "hello world", "o", Replacement::kNone, "-3"},
        {"find", "hello world", "o", Replacement::kNone, "99"},
        {"find", "a.b.c", ".", Replacement::kNone, "2", 1},
        {"find", "a+b", "+"},
        {"find", "", ""},
        {"find", "abc", "^b"},
        {"find", "abc", "c$"},
        {"find", "a$c", "$c"},
        {"find", "key = value", "^(%w+)%s*=%s*(%w+)$"},
        {"find", "THE (quick) fox", "%((%a+)%)"},
        {"find", "f(a(b)c)d", "%b()"},
        {"find", "THE (quick) fox", "%f[%a]%a+"},
        {"find", "x = 10, y = 200", "()(%d+)()"},
        {"find", "hello hello", "(h%a+) %1"},
        {"find", zero, "%z"},
        {"find", "[x]", "[]]"},
        {"find", "a-z", "[a%-z]+"},
        {"find", "B2c", "[^%l]+"},
        {"find", "0x1F", "%x+", Replacement::kNone, "3"},
        {"find", "tab\there", "%c"},
        {"find", "!?", "%p%p"},
        {"find", "abc", "%"},
        {"find", "abc", "[a"},
        {"find", "abc", "(a"},
        {"find", "abc", "a)"},
        {"find", "abc", "%1"},
        {"find", "abc", "%b"},
        {"find", "abc", "%fa"},
        {"match", "2024-12-17", "(%d+)-(%d+)-(%d+)"},
        {"match", "  trim me  ", "^%s*(.-)%s*$"},
        {"match", "aaa", "a-b"},
        {"match", "aaab", "a-b"},
        {"match", "abc", "()b()"},
        {"match", "abc", "x*"},
        {"match", "aaa", "^a?a?a?a?$"},
        {"gmatch", "one two  three", "%a+"},
        {"gmatch", "k1=v1, k2=v2", "(%w+)=(%w+)"},
        {"gmatch", "abc", ""},
        {"gmatch", "abc", "x*"},
        {"gsub", "hello world", "o", Replacement::kText, "0"},
        {"gsub", "hello world", "(o)", Replacement::kText, "[%1%0%%]"},
        {"gsub", "hello world", "%w+", Replacement::kText, "<%0>", 1},
        {"gsub", "abc", "", Replacement::kText, "-"},
        {"gsub", "abc", "^", Replacement::kText, ">"},
        {"gsub", "abc", "^a", Replacement::kText, "A"},
        {"gsub", "one two skip", "%a+", Replacement::kFunction},
        {"gsub", "1 two three", "%w+", Replacement::kTable},
        {"gsub", "abc", "b", Replacement::kText, "%"},
        {"gsub", "abc", "b", Replacement::kText, "%2"},
        {"gsub", "abc", "b", Replacement::kNone},
        {"gsub", "x = 1", "(%w+) = (%w+)", Replacement::kText, "%2 = %1"},
    };
    lua_State* library = luaL_newstate();
    luaL_openlibs(library);
    Lua40State ours;
    for (const Call& c : calls)
        EXPECT_EQ(CallOn(library, c), CallOn(ours.State(), c)) << c.function << " '" << c.pattern << "'";
    lua_close(library);
}

// A pattern that would nest deeper than any pattern a script needs is refused as an error of the script, and
// one that backtracks without end is stopped by the run's budgets like any other work; the state goes on.
TEST(Lua40PatternsTest, APatternThatWouldOverflowOrNeverEndIsRefusedOrStopped) {
    Lua40State s;
    s.SetStepBudget(2000000);
    LogCapture log;
    EXPECT_NE(kLua40Ok, s.DoString("x = 1\ny = strfind(strrep('a', 300000), strrep('a?', 300000))"));
    EXPECT_NE(std::string::npos, log.Text().find(": pattern too complex\n")) << log.Text();
    lua_settop(s.State(), 0);
    EXPECT_NE(kLua40Ok,
              s.DoString("x = 1\ny = strfind(strrep('a', 40), strrep('a?', 40) .. strrep('a', 40))"));
    EXPECT_NE(std::string::npos,
              log.Text().find(
                  "[string \"x = 1...\"]:2: the script was stopped: it ran past its budget of Lua steps"))
        << log.Text();
    lua_settop(s.State(), 0);
    EXPECT_EQ(kLua40Ok, s.DoString("return strfind('abc', 'b')"));
}

}  // namespace
