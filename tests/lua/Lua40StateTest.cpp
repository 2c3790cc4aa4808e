// The C++ side of the 4.0 layer, as the script bindings use it.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <set>
#include <string>

#include "lua/Lua40State.h"
#include "platform/Termination.h"
#include "support/LogCapture.h"

namespace {

using testsupport::LogCapture;

int DoString(Lua40State& s, const char* text) {
    return s.DoString(text);
}

TEST(Lua40StateTest, RunsLeaveTheirResultsOrNothing) {
    Lua40State s;
    lua_State* L = s.State();
    ASSERT_EQ(kLua40Ok, DoString(s, "return 1, 'two'"));
    ASSERT_EQ(2, lua_gettop(L));
    EXPECT_EQ(1.0, Lua40::ToNumber(L, 1));
    lua_settop(L, 0);

    EXPECT_EQ(kLua40ErrorRun, DoString(s, "local x = nil + 1"));
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_EQ("[string \"local x = nil + 1\"]:1: attempt to perform arithmetic on a nil value",
              s.LastError());
    EXPECT_EQ(kLua40ErrorSyntax, DoString(s, "x = = 1"));
    EXPECT_EQ(0, lua_gettop(L));
    EXPECT_EQ(kLua40ErrorSyntax, s.DoBuffer("\x1bLua", 4, "@data/x.script"));
    EXPECT_EQ("data/x.script: precompiled chunks are refused: load the script's source", s.LastError());
    EXPECT_EQ(kLua40ErrorFile, s.DoFile("missing.script"));  // no file host

    const struct {
        int status;
        const char* text;
    } texts[] = {{kLua40ErrorRun, "error while running the chunk"},
                 {kLua40ErrorFile, "error opening the file"},
                 {kLua40ErrorSyntax, "syntax error during pre-compilation"},
                 {kLua40ErrorMemory, "memory allocation error"},
                 {kLua40ErrorHandler, "error while running _ERRORMESSAGE"}};
    for (const auto& t : texts) EXPECT_STREQ(t.text, Lua40::StatusText(t.status));
}

TEST(Lua40StateTest, CallIsProtectedAndDropsTheFunctionOnError) {
    Lua40State s;
    lua_State* L = s.State();
    ASSERT_EQ(kLua40Ok, DoString(s, "function add(a, b) return a + b end function fail() error('no') end"));
    lua_pushnumber(L, 99);  // something of the caller's below
    lua_getglobal(L, "add");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    ASSERT_EQ(kLua40Ok, Lua40::Call(L, 2, 3));  // missing results come back as nil
    ASSERT_EQ(4, lua_gettop(L));
    EXPECT_EQ(3.0, Lua40::ToNumber(L, 2));
    EXPECT_TRUE(Lua40::IsNil(L, 3));
    lua_settop(L, 1);
    lua_getglobal(L, "fail");
    lua_pushnumber(L, 1);
    EXPECT_EQ(kLua40ErrorRun, Lua40::Call(L, 1, 1));
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_EQ("no", s.LastError());
    lua_getglobal(L, "undefined");
    EXPECT_EQ(kLua40ErrorRun, Lua40::Call(L, 0, 0));
    EXPECT_EQ(1, lua_gettop(L));
}

TEST(Lua40StateTest, BooleansReadAsOneAndNil) {
    Lua40State s;
    lua_State* L = s.State();
    // rawequal is a 5.1 function: its results are real booleans.
    ASSERT_EQ(kLua40Ok, DoString(s, "return rawequal(1, 1), rawequal(1, 2), '2', 'x'"));
    std::string text;
    EXPECT_EQ(1.0, Lua40::ToNumber(L, 1));
    EXPECT_TRUE(Lua40::IsNumber(L, 1));
    EXPECT_EQ(kLua40TagNumber, Lua40::Type(L, 1));
    EXPECT_TRUE(Lua40::ToText(L, 1, text));
    EXPECT_EQ("1", text);
    EXPECT_EQ(Lua40::kSaveNumber, Lua40::GetSaveKind(L, 1));

    EXPECT_TRUE(Lua40::IsNil(L, 2));
    EXPECT_FALSE(Lua40::IsNumber(L, 2));
    EXPECT_EQ(kLua40TagNil, Lua40::Type(L, 2));
    EXPECT_FALSE(Lua40::ToText(L, 2, text));
    EXPECT_EQ(Lua40::kSaveSkip, Lua40::GetSaveKind(L, 2));

    EXPECT_EQ(2.0, Lua40::ToNumber(L, 3));
    EXPECT_EQ(0.0, Lua40::ToNumber(L, 4));
    EXPECT_TRUE(Lua40::IsNil(L, 5));  // none
    lua_pushnumber(L, 1.0 / 3);
    EXPECT_TRUE(Lua40::ToText(L, -1, text));
    EXPECT_EQ("0.3333333333333333", text);
}

int IndexFromC(lua_State* L) {
    lua_pushfstring(L, "%s?", lua_tostring(L, 2));
    return 1;
}
int AddFromC(lua_State* L) {
    // 4.0's arithmetic methods read the operands below the event name.
    lua_pushfstring(L, "%s:%s:%s", luaL_typename(L, -3), luaL_typename(L, -2), lua_tostring(L, -1));
    return 1;
}

TEST(Lua40StateTest, TagsFromTheHost) {
    LogCapture log;
    Lua40State s;
    lua_State* L = s.State();
    const int tag = Lua40::NewTag(L);
    EXPECT_EQ(kLua40FirstNewTag, tag);
    lua_pushcfunction(L, IndexFromC);
    ASSERT_TRUE(Lua40::SetTagMethod(L, tag, "index"));
    lua_pushcfunction(L, AddFromC);
    ASSERT_TRUE(Lua40::SetTagMethod(L, tag, "add"));
    EXPECT_EQ(0, lua_gettop(L));

    lua_newtable(L);
    lua_pushnumber(L, 7);
    lua_setfield(L, -2, "id");
    ASSERT_TRUE(Lua40::SetTag(L, -1, tag));
    EXPECT_EQ(tag, Lua40::Tag(L, -1));
    lua_setglobal(L, "obj");
    ASSERT_EQ(kLua40Ok, DoString(s, "return obj.id, obj.name, obj + 1, tag(obj)"));
    std::string a, b, c;
    Lua40::ToText(L, 1, a);
    Lua40::ToText(L, 2, b);
    Lua40::ToText(L, 3, c);
    EXPECT_EQ("7", a);
    EXPECT_EQ("name?", b);
    EXPECT_EQ("table:number:add", c);
    EXPECT_EQ(tag, static_cast<int>(Lua40::ToNumber(L, 4)));
    lua_settop(L, 0);

    Lua40::GetTagMethod(L, tag, "index");
    EXPECT_EQ(IndexFromC, lua_tocfunction(L, -1));
    lua_pop(L, 1);
    lua_pushcfunction(L, IndexFromC);
    EXPECT_FALSE(Lua40::SetTagMethod(L, tag, "nosuchevent"));
    lua_pushcfunction(L, IndexFromC);
    EXPECT_FALSE(Lua40::SetTagMethod(L, 50, "index"));
    lua_pushnumber(L, 1);
    EXPECT_FALSE(Lua40::SetTag(L, -1, tag));
    lua_newtable(L);
    EXPECT_FALSE(Lua40::SetTag(L, -1, 50));
    EXPECT_EQ(2, lua_gettop(L));
    EXPECT_NE(std::string::npos, log.Text().find("event `nosuchevent' is not valid"));
    EXPECT_NE(std::string::npos, log.Text().find("50 is not a valid tag"));
}

TEST(Lua40StateTest, GlobalsWalkSkipsTheLibraryFunctionsAndFalse) {
    Lua40State s;
    lua_State* L = s.State();
    ASSERT_EQ(kLua40Ok, DoString(s,
                                 "count = 3 name = 'x' list = {1, 2} same = list yes = rawequal(1, 1)\n"
                                 "no = rawequal(1, 2) function hook() end setglobal(5, 'five')"));
    std::set<std::string> seen;
    Lua40::ForEachScriptGlobal(L, [&](lua_State* S) {
        std::string key;
        Lua40::ToText(S, -2, key);
        seen.insert(key);
    });
    EXPECT_EQ((std::set<std::string>{"5", "count", "list", "name", "same", "yes"}), seen);

    // A reset of the data globals keeps the library working.
    Lua40::ForEachScriptGlobal(L, [](lua_State* S) {
        lua_pushvalue(S, -2);
        lua_pushnil(S);
        lua_rawset(S, LUA_GLOBALSINDEX);
    });
    ASSERT_EQ(kLua40Ok, DoString(s, "return count, type(hook), strlen('abc'), getn({1})"));
    EXPECT_TRUE(Lua40::IsNil(L, 1));
    std::string type;
    Lua40::ToText(L, 2, type);
    EXPECT_EQ("function", type);
    EXPECT_EQ(3.0, Lua40::ToNumber(L, 3));
    EXPECT_EQ(0, Lua40::GetN(L, 1));
    lua_newtable(L);
    lua_pushnumber(L, 4);
    lua_setfield(L, -2, "n");
    EXPECT_EQ(4, Lua40::GetN(L, -1));
}

TEST(Lua40StateTest, DefaultErrorMessageGoesToTheLog) {
    LogCapture log;
    Lua40State s;
    EXPECT_EQ(kLua40ErrorRun, DoString(s, "function f()\n error('broken')\nend\nf()"));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("(ERROR) error: broken")) << text;
    const size_t heading = text.find("stack traceback:");
    EXPECT_NE(std::string::npos, heading) << text;
    EXPECT_EQ(heading, text.rfind("stack traceback:")) << "one heading: " << text;
    EXPECT_NE(std::string::npos, text.find(":2: in function")) << text;
}

// The log said the stop once, in these words.
void ExpectOneStop(const LogCapture& log, const char* said) {
    size_t stops = 0;
    for (const std::string& line : log.Lines())
        stops += line.find("the script was stopped") != std::string::npos;
    EXPECT_EQ(1u, stops) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find(std::string("(ERROR) error: ") + said)) << log.Text();
}

// A script that never ends is stopped where it stands, once its steps or its memory pass their budgets or
// once the program is asked to end; catching the error does not let it run on, the stop is said once, and the
// state goes on with the memory it had.
TEST(Lua40StateTest, AScriptThatRunsForEverIsStoppedAndTheStateGoesOn) {
    const struct {
        const char* script;
        bool ending;       // the program is asked to end
        const char* said;  // null: the script ends on its own
    } cases[] = {
        {"while 1 do end", false,
         "[string \"while 1 do end\"]:1: the script was stopped: it ran past its budget of Lua steps"},
        {"x = 1\nwhile 1 do call(function()\nwhile 1 do end\nend, {}, 'x') end", false,
         "[string \"x = 1...\"]:3: the script was stopped: it ran past its budget of Lua steps"},
        {"while 1 do end", true,
         "[string \"while 1 do end\"]:1: the script was stopped: the program is ending"},
        {"local s = 'x'\nwhile 1 do s = s .. s end", false,
         "[string \"local s = 'x'...\"]:2: the script was stopped: it ran past its memory budget of 8 MB"},
        {"s = strrep('x', 100000000)", false,
         "[string \"s = strrep('x', 100000000)\"]:1: the script was stopped: it ran past its memory budget "
         "of 8 MB"},
        {"x = 1\nwhile 1 do call(function()\nlocal s = 'x' while 1 do s = s .. s end\nend, {}, 'x') end",
         false, "[string \"x = 1...\"]:3: the script was stopped: it ran past its memory budget of 8 MB"},
        {"x = 0\nfor i = 1, 1000 do x = x + i end\nreturn x", false, nullptr},
    };
    Lua40State s;
    s.SetStepBudget(200000);
    s.SetMemoryBudget(size_t(8) << 20);
    const size_t idle = s.GetMemoryUsed();
    for (const auto& c : cases) {
        if (c.ending) platform::RequestTermination();
        LogCapture log;
        const int status = DoString(s, c.script);
        platform::UninstallTerminationHandlers();  // forgets the request
        lua_settop(s.State(), 0);
        if (!c.said) {
            EXPECT_EQ(kLua40Ok, status) << c.script;
            continue;
        }
        EXPECT_NE(kLua40Ok, status) << c.script;
        EXPECT_LT(s.GetMemoryUsed(), idle + (size_t(1) << 20)) << c.script;
        ExpectOneStop(log, c.said);
        EXPECT_EQ(kLua40Ok, DoString(s, "return 1")) << c.script;
        lua_settop(s.State(), 0);
    }
}

// A run is held to its processor time too, wherever the time goes: in the steps of a loop, in strings built
// step by step, inside one function of the library that builds a long string without a step of its own, or
// in the 4.0 library's own functions. With no time at all the run is stopped at its second look at the clock,
// which comes within some thousands of steps or allocations; the stop names the script's line (never the
// library's), is said once, and the state goes on.
TEST(Lua40StateTest, AScriptIsStoppedOnceItsProcessorTimeIsUsedUp) {
    const struct {
        const char* script;
        const char* said;
    } cases[] = {
        {"local i = 0\nwhile 1 do i = i + 1 end",
         "[string \"local i = 0...\"]:2: the script was stopped: it ran past its budget of 0 seconds of "
         "work"},
        {"local t = {}\nfor i = 1, 1000000 do t[i] = strrep('x', 1000) .. i end",
         "[string \"local t = {}...\"]:2: the script was stopped: it ran past its budget of 0 seconds of "
         "work"},
        {"x = 1\ns = strrep('ab', 50000000)",
         "[string \"x = 1...\"]:2: the script was stopped: it ran past its budget of 0 seconds of work"},
        {"x = 1\nwhile 1 do x = strlen(strsub('abc', 2)) end",
         "[string \"x = 1...\"]:2: the script was stopped: it ran past its budget of 0 seconds of work"},
    };
    Lua40State s;
    s.SetTimeBudget(0.0);
    const size_t idle = s.GetMemoryUsed();
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_NE(kLua40Ok, DoString(s, c.script)) << c.script;
        lua_settop(s.State(), 0);
        EXPECT_LT(s.GetMemoryUsed(), idle + (size_t(1) << 20)) << c.script;
        ExpectOneStop(log, c.said);
    }
    // A short run ends before its first look at the clock.
    EXPECT_EQ(kLua40Ok, DoString(s, "x = 0\nfor i = 1, 1000 do x = x + i end\nreturn x"));
}

}  // namespace
