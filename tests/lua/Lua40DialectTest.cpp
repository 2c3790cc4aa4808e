// Scripts written for Lua 4.0, run on the 5.1 layer, with the results 4.0 gives them.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "lua/Lua40State.h"

namespace {

// "r1,r2,..." (nil as "nil") on success, "error N: message" on failure.
std::string Run(Lua40State& state, const std::string& source) {
    lua_State* L = state.State();
    // Results are read from above the height the stack had before the run, so anything already on
    // it is not counted.
    const int top = lua_gettop(L);
    // The leading '=' makes Lua use the rest of the chunk name as it stands, which is why the
    // expected messages begin with "test:" and a line.
    const int status = state.DoBuffer(source.data(), source.size(), "=test");
    // In the expected strings, status 1 goes with run-time errors, 3 with syntax errors and 5 with
    // an error raised inside the error handler.
    if (status != kLua40Ok) return "error " + std::to_string(status) + ": " + state.LastError();
    std::string results;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
        std::string text;
        // A result with no text form is written as nil if the layer counts it as nil, otherwise as
        // its 5.1 type name, such as table or function.
        if (!Lua40::ToText(L, i, text)) text = Lua40::IsNil(L, i) ? "nil" : luaL_typename(L, i);
        results += (i > top + 1 ? "," : "") + text;
    }
    // Takes the results off again, so that a later run on the same state starts from the same
    // stack height.
    lua_settop(L, top);
    return results;
}

// The expected text is compared with Run's result by content. A script that returns no values
// gives an empty string.
struct Case {
    const char* name;
    const char* source;
    const char* expected;
};

void RunCases(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // A fresh state for each case keeps globals, tag numbers and the random seed from leaking
        // into the next one. The tag cases rely on this, as they expect the first new tag to be 6.
        Lua40State state;
        ASSERT_TRUE(state.IsOpen());
        // The case name and its source go into the failure message, since a failed case does not
        // stop the ones after it.
        EXPECT_EQ(cases[i].expected, Run(state, cases[i].source)) << cases[i].name << "\n" << cases[i].source;
    }
}
// Takes the count from the array's size, so the argument must be an array itself, not a pointer to
// one.
#define RUN_CASES(cases) RunCases(cases, sizeof(cases) / sizeof(cases[0]))

// The value behind % is fixed when the function is created, so later assignments to the local or
// global are not seen. In the loop each closure keeps the value of its own pass, 10 for the first
// and 30 for the third.
TEST(Lua40DialectTest, UpvaluesAreCopiesTakenWhenTheClosureIsMade) {
    // A copied table value still refers to the same table. Two calls of f therefore raise the
    // shared field n from 1 to 3, even though t itself was copied. The method case adds the copied
    // 3, the argument 2 and the field 1 to give 6.
    const Case cases[] = {
        {"local reassigned after", "local x = 1 local f = function() return %x end x = 2 return f()", "1"},
        {"global", "g = 5 function f() return %g end g = 6 return f()", "5"},
        {"one per loop pass",
         "local t = {} local i = 1\n"
         "while i <= 3 do local v = i * 10 t[i] = function() return %v end i = i + 1 end\n"
         "return t[1](), t[3]()",
         "10,30"},
        {"method statement",
         "local k = 3 obj = {b = 1}\nfunction obj:get(a) return %k + a + self.b end\nreturn obj:get(2)", "6"},
        {"nested functions", "function outer(a) return function(b) return %a + b end end return outer(1)(2)",
         "3"},
        {"field of an upvalue",
         "local t = {n = 1} local f = function() %t.n = %t.n + 1 end f() f() return t.n", "3"},
    };
    RUN_CASES(cases);
}

// A % name must be a global or a local of the function directly around. The main chunk has no
// function around it, so % is refused there altogether, and a function's own local is refused too.
// An outer local used without % is an error as well, where plain 5.1 would quietly share the
// variable.
TEST(Lua40DialectTest, UpvalueAndScopeMistakesAreSyntaxErrors) {
    // The last case puts the mistake on the third line, so the reported number must point at the
    // use of z, not at its declaration or the start of the function.
    const Case cases[] = {
        {"upvalue in main", "return %x", "error 3: test:1: cannot access upvalue in main near 'x'"},
        {"local of main in main", "local x = 1 return %x",
         "error 3: test:1: upvalue must be global or local to immediately outer scope near 'x'"},
        {"own local", "function f() local y = 1 return %y end",
         "error 3: test:1: upvalue must be global or local to immediately outer scope near 'y'"},
        {"outer local without %", "local z = 1\nfunction f()\n return z\nend",
         "error 3: test:3: cannot access a variable in outer scope near 'z'"},
    };
    RUN_CASES(cases);
}

// The loop takes the table itself, with no call to pairs. The first case adds 1 * 10 + 2 * 20 + 3
// * 30 = 140.
TEST(Lua40DialectTest, ForInTraversesTheTable) {
    // In the repeat case the condition reads the global x, so the loop ends after one pass. Under
    // 5.1's own scoping it would see the body's local 'body' and never end.
    const Case cases[] = {
        {"pairs", "local t = {10, 20, 30} local s = 0 for k, v in t do s = s + k * v end return s", "140"},
        {"keys", "local n = 0 for k, v in {a = 1, b = 2} do n = n + v end return n", "3"},
        {"not a table", "local x = 5\nfor k, v in x do end", "error 1: test:2: `for' table must be a table"},
        {"until sees the globals, not the body's locals",
         "x = 'global' local n = 0 repeat local x = 'body' n = n + 1 until x == 'global' return n", "1"},
    };
    RUN_CASES(cases);
}

// A comparison yields the number 1 or nil rather than a boolean, so its result can be
// concatenated, compared with 1 or passed to type, which reports number. Storing a failed
// comparison in a field removes that field, and the traversal then finds nothing.
TEST(Lua40DialectTest, ComparisonsAndNotGiveOneOrNil) {
    // With one priority, "and" and "or" group from the left: 1 or nil and nil is (1 or nil) and
    // nil, which gives nil. 5.1 binds "and" tighter and would give 1. The first expression gives 3
    // under either grouping.
    const Case cases[] = {
        {"as values", "return (1 == 2), (1 < 2), not nil, not 1, 'x' .. (2 > 1)", "nil,1,1,nil,x1"},
        {"compared with 1", "local a, b = 1, 1 if (a == b) == 1 then return 'yes' end return 'no'", "yes"},
        {"stored false deletes",
         "local t = {x = 1} t.x = (1 == 2) local n = 0 for k, v in t do n = n + 1 end return n", "0"},
        {"as arguments", "return type(1 == 1), tostring(1 > 2)", "number,nil"},
        {"conditions unchanged",
         "local n = 0 while not (n >= 3) do n = n + 1 end repeat n = n + 1 until n > 4 and not (n < 2) "
         "return n",
         "5"},
        {"and/or keep 4.0's single priority",
         "local a, b, c = nil, 2, 3 return a or b and c, 1 or nil and nil", "3,nil"},
        {"and/or with comparisons", "return 1 == 1 and 'y', 1 == 2 or 'n', 1 == 2 and 'y'", "y,n,nil"},
    };
    // The loop case counts to 3 in the while. The repeat then goes on to 5, the first value above
    // 4.
    RUN_CASES(cases);
}

// These forms also parse in 5.1 in part, but with other results, or use words that 5.1 reserves.
// They need changing before the 5.1 compiler sees them, without touching the text inside strings.
TEST(Lua40DialectTest, ConstructorsLongStringsCommentsAndKeywordNames) {
    // A call at the end of a constructor adds one value, where 5.1 would add all three. A long
    // string keeps a line break right after its opening brackets, and inner brackets nest. The
    // --[[ comment ends with its line, so the return on the next line runs. Sixteen digits matter
    // for 123456789012345, which 5.1's usual 14 would round.
    const Case cases[] = {
        {"one value per call", "function f() return 1, 2, 3 end return getn({f()}), getn({f(), f()})", "1,2"},
        {"list and record parts", "local t = {1, 2; n = 7} return t[2], getn(t)", "2,7"},
        {"nested long string keeps its first line break", "return [[\na [[b]] c]]", "\na [[b]] c"},
        {"--[[ is a line comment", "--[[ not a block\nreturn 1\n-- ]]", "1"},
        {"# first line", "#!/usr/bin/lua\nreturn 2", "2"},
        {"true, false and in as names",
         "local true = 1 local t = {false = 2} t.in = 3 false = 4 return true, t.false, t['in'], false,"
         " getglobal('false')",
         "1,2,3,4,4"},
        {"number before a name", "local x=3y=4 return x..y", "34"},
        {"numbers print with 16 digits", "return tostring(1/3), 10/2, 123456789012345",
         "0.3333333333333333,5,123456789012345"},
    };
    // The names case reads the local true, the fields false and in, and the global false both
    // directly and through getglobal, so a renamed word would have to agree in all of those
    // places.
    RUN_CASES(cases);
}

// A field n decides the length. Without one, getn takes the largest numeric key, so keys 1, 2 and
// 5 give 5, and the key 1.5 is cut to 1.
TEST(Lua40DialectTest, TableFunctionsFollowTheFieldN) {
    // Appending nil still raises n to 2, and the insertion at 1 then shifts 'a' up and makes n 3.
    // Removing from an empty table returns no value at all, hence the empty text. The sort with n
    // = 2 leaves the third element 0 where it is.
    const Case cases[] = {
        {"getn", "return getn({n = 5}), getn({[1] = 1, [2] = 2, [5] = 5}), getn({[1.5] = 1}), getn({})",
         "5,5,1,0"},
        {"tinsert counts nil and shifts",
         "local t = {} tinsert(t, 'a') tinsert(t, nil) tinsert(t, 1, 'b') return t.n, t[1], t[2], t[3]",
         "3,b,a,nil"},
        {"tremove", "local t = {'a', 'b', 'c'} local r = tremove(t, 1) return r, t.n, t[1], t[2], t[3]",
         "a,2,b,c,nil"},
        {"tremove of an empty table", "return tremove({})", ""},
        {"sort stops at n", "local t = {n = 2} t[1] = 2 t[2] = 1 t[3] = 0 sort(t) return t[1], t[2], t[3]",
         "1,2,0"},
        {"sort with a 4.0 comparator",
         "local t = {3, 1, 2} sort(t, function(a, b) return a > b end) return t[1], t[2], t[3]", "3,2,1"},
        {"foreachi stops at a result",
         "return foreachi({5, 6, 7}, function(i, v) if v == 6 then return i end end)", "2"},
        {"foreach", "foreach({a = 1, b = 2}, function(k, v) total = (total or 0) + v end) return total", "3"},
    };
    // The foreachi callback returns nothing for 5 and then 2 for the element 6, which ends the
    // walk and becomes the result.
    RUN_CASES(cases);
}

// Angles go in and come out in degrees. The helper r rounds to six places, because results such as
// sin(30) miss 0.5 by a rounding error. mod keeps the sign of its first operand, so mod(-7, 3) is
// -1, where 5.1's % operator would give 2.
TEST(Lua40DialectTest, MathsInDegreesAndStrings) {
    // The escapes are decimal: 224 and 255 are 0xE0 and 0xFF, whose capitals lie 32 lower at 0xC0
    // and 0xDF. A fourth argument to strfind switches to plain search even when it is nil, so its
    // presence counts, not its value. The plain '.' is found at position 2, while the pattern
    // would match at 1.
    const Case cases[] = {
        {"degrees",
         "function r(x) return floor(x * 1e6 + 0.5) / 1e6 end\n"
         "return r(sin(30)), r(cos(60)), r(tan(45)), r(atan2(1, 1)), r(asin(1)), r(acos(0)), r(atan(1))",
         "0.5,0.5,1,45,90,90,45"},
        {"mod, PI and ^", "return mod(-7, 3), floor(PI * 100), 2 ^ 10", "-1,314,1024"},
        {"seeded random",
         "randomseed(7) local a = random(1, 10) randomseed(7) return a == random(1, 10), random(5, 5)",
         "1,5"},
        {"case folding of code page 1251", "return strupper('ab\\224\\255'), strlower('\\192Z')",
         "AB\xC0\xDF,\xE0z"},
        {"strfind goes plain with a fourth argument", "return strfind('a.b', '.', 1, nil)", "2,2"},
        {"strfind start out of range", "local a = strfind('abc', 'b', 9)",
         "error 1: test:1: bad argument #3 to `strfind' (out of range)"},
        {"strbyte", "return strbyte('A'), strbyte('AB', -1)", "65,66"},
        {"strbyte out of range", "local a = strbyte('', 1)",
         "error 1: test:1: bad argument #2 to `strbyte' (out of range)"},
        {"gsub function without captures gets no arguments",
         "return gsub('abc', '%w', function(...) return arg.n end)", "000,3"},
        {"gsub nil result deletes", "return gsub('abc', '(b)', function(c) end)", "ac,1"},
        // Only a pattern's captures reach the function; "(" in a balance, an escape or a set opens none.
        {"gsub captures counted as the pattern opens them",
         "function f(a) if a then return 'A' end return 'N' end\n"
         "return gsub('()', '%b()', f), gsub('a(b', '%(', f), gsub('a(b', '[%](]', f), gsub('ab', '(a)', f), "
         "gsub('x(y)', '%b()(y?)', f)",
         "N,aNb,aNb,Ab,xA,1"},
        // The prelude's functions and the matcher under them raise their errors at the script's own line,
        // called directly or through call.
        {"pattern error at the script's line", "local a = 1\nlocal b = strfind('abc', '%')",
         "error 1: test:2: malformed pattern (ends with '%')"},
        {"gsub error at the script's line", "\n\nx = gsub('abc', 'b', '%2')",
         "error 1: test:3: invalid capture index"},
        {"through call", "local a = 1\ncall(strfind, {'abc', '('})", "error 1: test:2: unfinished capture"},
        {"argument error through call", "\ncall(strsub, {'abc', 'x'})",
         "error 1: test:2: bad argument #2 to `strsub' (number expected)"},
        {"optional numbers checked", "local a = strrep('a', 'x')",
         "error 1: test:1: bad argument #2 to `strrep' (number expected)"},
        {"strings of numbers", "return strlen(1/3), strsub('hello', 2, 3), strrep('ab', 2), format('%d', 7)",
         "18,el,abab,7"},
    };
    // In the capture counting case, f answers N when it is called without an argument and A when
    // it gets one. An empty capture still counts, because an empty string is true, so the last
    // call gives xA. The length of 1/3 is 18: the two characters "0." and sixteen digits.
    RUN_CASES(cases);
}

// The basic types use tags up to 5, so the first new tag is 6. A comparison result is a number and
// has the number's tag 2.
TEST(Lua40DialectTest, TagMethods) {
    // An index method is asked for absent fields only: o.a gives the stored 1 and o.b gives b!.
    // Methods get the operands in written order, then the event name, and unary minus passes nil
    // as its second operand. x <= y comes from the lt method, as no method for it is set. For a -
    // b the first operand's tag has no method, so the second one's is used, and a * 2 falls back
    // to tag 0.
    const Case cases[] = {
        {"tags are numbered in creation order", "return newtag(), newtag(), tag(settag({}, 6))", "6,7,6"},
        {"basic tags", "return tag(nil), tag(1), tag('s'), tag({}), tag(print), tag(1 == 1)", "1,2,3,4,5,2"},
        {"index",
         "local T = newtag() settagmethod(T, 'index', function(t, k) return k .. '!' end)\n"
         "local o = settag({a = 1}, T) return o.a, o.b, tag(o) == T",
         "1,b!,1"},
        {"arithmetic gets 4.0's argument order and the event",
         "local T = newtag()\n"
         "settagmethod(T, 'add', function(a, b, e) return type(a) .. '+' .. type(b) .. ':' .. e end)\n"
         "local o = settag({}, T) return o + 1, 2 + o",
         "table+number:add,number+table:add"},
        {"unm gets nil",
         "local T = newtag() settagmethod(T, 'unm', function(a, b, e) return tostring(b) .. e end)"
         " return -settag({}, T)",
         "nilunm"},
        {"lt across two tags",
         "local A, B = newtag(), newtag() local lt = function(a, b) return a.v < b.v end\n"
         "settagmethod(A, 'lt', lt) settagmethod(B, 'lt', lt)\n"
         "local x, y = settag({v = 1}, A), settag({v = 2}, B) return x < y, x > y, x <= y, y >= x",
         "1,nil,1,1"},
        {"second operand, then tag 0",
         "local A, B = newtag(), newtag() settagmethod(B, 'sub', function() return 'B' end)\n"
         "settagmethod(0, 'mul', function() return 'zero' end)\n"
         "local a, b = settag({}, A), settag({}, B) return a - b, a * 2",
         "B,zero"},
        {"concat and call",
         "local T = newtag() settagmethod(T, 'concat', function(a, b) return 'cat' end)\n"
         "settagmethod(T, 'function', function(self, x) return x * 2 end)\n"
         "local o = settag({}, T) return 'x' .. o, o(21)",
         "cat,42"},
        {"settagmethod returns the old method",
         "local T = newtag() local f = function() end settagmethod(T, 'index', f)\n"
         "return settagmethod(T, 'index', nil) == f, gettagmethod(T, 'index')",
         "1,nil"},
        {"arithmetic without a method", "local o = settag({}, newtag())\nreturn o + 1",
         "error 1: test:2: attempt to perform arithmetic on a table value"},
        {"invalid tag", "settag({}, 99)", "error 1: test:1: 99 is not a valid tag"},
        {"gc from a script", "settagmethod(newtag(), 'gc', print)",
         "error 1: test:1: deprecated use: cannot set the `gc' tag method from Lua"},
        {"unknown event", "settagmethod(newtag(), 'foo', print)",
         "error 1: test:1: event `foo' is not valid"},
        {"invalid for a basic type", "settagmethod(tag(1), 'add', print)",
         "error 1: test:1: cannot change `add' tag method for type `number'"},
        {"scripts cannot replace a tag's metatable", "local o = settag({}, newtag()) return getmetatable(o)",
         "nil"},
    };
    // Wrong tags, unknown events, and methods a basic type does not allow are refused when they
    // are set, at the script's line, so such a mistake does not wait for the first use of the
    // operator.
    RUN_CASES(cases);
}

// call takes its argument count from getn, so {n = 3} passes three nils. The option 'x' turns an
// error into a nil result, and 'p' packs the results into a table with n set.
TEST(Lua40DialectTest, CallDostringAndErrorReports) {
    // dostring returns 1 for a chunk that succeeds without results, and nil with a short text when
    // it fails. In the reporting case 'c' is missing because its handler is nil, and 'd' appears
    // once although its error passes through both call and dostring. If the handler itself fails,
    // the status is 5 but the message is still the first error's, x.
    const Case cases[] = {
        {"call", "return call(function(a, b) return a + b, a end, {1, 2})", "3,1"},
        {"call uses getn", "return call(function(...) return arg.n end, {n = 3})", "3"},
        {"call packs with p", "local r = call(function() return 1, 2 end, {}, 'p') return r.n, r[2]", "2,2"},
        {"protected call", "return call(function() error('bad') end, {}, 'x')", "nil"},
        {"unprotected call passes the error on", "call(function() error('bad') end, {})", "error 1: bad"},
        {"dostring", "return dostring('return 1, 2'), dostring('x = 1')", "1,1"},
        {"dostring results", "return dostring('return 1, 2')", "1,2"},
        {"dostring errors",
         "local a, b = dostring('error(\"e\")') local c, d = dostring('x = ') return a, b, c, d",
         "nil,run-time error,nil,syntax error"},
        {"each error reported once, eh = nil silences",
         "_ERRORMESSAGE = function(m) msgs = (msgs or '') .. m .. ';' end\n"
         "dostring('error(\"a\")') call(function() error('b') end, {}, 'x')\n"
         "call(function() error('c') end, {}, 'x', nil)\n"
         "dostring('call(function() error(\"d\") end, {})') return msgs",
         "a;b;d;"},
        {"error() is silent", "_ERRORMESSAGE = function(m) seen = 1 end return (dostring('error()')), seen",
         "nil,nil"},
        {"a failing _ERRORMESSAGE", "_ERRORMESSAGE = function(m) error('again') end error('x')",
         "error 5: x"},
        {"assert", "assert(1) assert(nil, 'why')", "error 1: assertion failed!  why"},
    };
    // The message of error('bad') arrives without a position in front, unlike those the library
    // functions raise.
    RUN_CASES(cases);
}

TEST(Lua40DialectTest, ErrorLinesMatchTheScriptAfterTheRewrite) {
    const Case cases[] = {
        {"run time",
         "local x = 1\nlocal f = function() return %x end\nlocal t = {}\nfor k, v in t do end\n"
         "local s = [[\n\n]]\nlocal b = (1 == 2)\nlocal y = nil + 1\n",
         "error 1: test:9: attempt to perform arithmetic on a nil value"},
        {"syntax", "local a = 1\n--[[\nlocal s = [[x\n]]\nb = = 1\n",
         "error 3: test:5: unexpected symbol near '='"},
        {"syntax found by 5.1", "local x = 1\n\nfunction f()\n  local x = ...\nend",
         "error 3: test:4: unexpected symbol near '...'"},
        {"call on a new line", "local f = print\nf\n(1)",
         "error 3: test:3: ambiguous syntax (function call x new statement) near '('"},
        {"precompiled", "\x1bLua\x40\x01",
         "error 3: test: precompiled chunks are refused: load the script's source"},
    };
    // The precompiled case has no line number in its message, as the chunk is refused before any
    // source is read.
    RUN_CASES(cases);
}

// Hidden libraries read as nil globals. Functions a script may still call, such as execute or
// exit, return nil and a message instead of raising an error, so the script goes on. Precompiled
// code is refused through dostring as well, where it appears as a syntax error.
TEST(Lua40DialectTest, SandboxKeepsProcessesNativeCodeAndLoadersAway) {
    // The last case sets library names to nil and then uses sorting, traversal, searching, sine
    // and call. All of them must work from references the layer holds itself, not from the globals
    // a script can overwrite. The sum s is 3 + 1 + 2 = 6, and strfind gives one value there
    // because it is not last in the list.
    const Case cases[] = {
        {"hidden libraries",
         "return type(os), type(io), type(package), type(require), type(loadlib), type(loadstring), "
         "type(load),"
         " type(debug), type(setfenv), type(coroutine), type(loadfile)",
         "nil,nil,nil,nil,nil,nil,nil,nil,nil,nil,nil"},
        {"kept facilities", "return type(string.format), type(table.concat), type(math.floor), type(pcall)",
         "function,function,function,function"},
        {"execute", "return execute('echo hi')", "nil,execute is not available to scripts"},
        {"exit", "return exit(0)", "nil,exit is not available to scripts"},
        {"pipes", "return readfrom('|ls')", "nil,pipes are not available to scripts"},
        {"no file host", "return writeto('x.txt')", "nil,x.txt: cannot open file"},
        {"bytecode through dostring", "return dostring(strchar(27) .. 'Lua')", "nil,syntax error"},
        {"redefined globals do not break the library",
         "string = nil table = nil math = nil next = nil type = nil tostring = nil\n"
         "local t = {3, 1, 2} sort(t) local s = 0 for k, v in t do s = s + v end\n"
         "return t[1], strfind('abc', 'b'), s, sin(90), call(function() return 'c' end, {})",
         "1,2,6,1,c"},
    };
    // The state made by RunCases has no file host attached, so writeto fails with an ordinary
    // cannot-open message.
    RUN_CASES(cases);
}

}  // namespace
