/*
 * Checks the translation of 4.0 script source into text that Lua 5.1 accepts. Translated folds
 * both outcomes into one string, the new code or "error line: message", so each case is a plain
 * comparison. One table holds exact rewrites, the other the errors with their lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "lua/Lua40Prepass.h"

namespace {

std::string Translated(const std::string& source) {
    Lua40Translation out;
    if (!Lua40Prepass::Translate(source, out))
        return "error " + std::to_string(out.errorLine) + ": " + out.errorMessage;
    return out.code;
}

TEST(Lua40PrepassTest, RewritesStayWithinTheirLines) {
    // Some rewrites keep a meaning 5.1 would change: "and" and "or" bind equally from the left, a
    // comparison used as a value gives 1 or nil, and a call ending a list constructor gives one
    // value. For the text "\n]=", level one would close too early at "]=]", so level two is used,
    // and the newline 5.1 drops is added as "\n".
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"x = 1 + 2", "x = 1 + 2"},
        {"f = function() return %g end",
         "f = (function(__c40u_g) return function() return __c40u_g end end)(g)"},
        {"function t.a:m(x)\n return %y + x\nend",
         "t.a.m = (function(__c40u_y) return function (self, x)\n return __c40u_y + x\nend end)(y)"},
        {"for k, v in\n t do end", "local __c40=...;for k, v in\n __c40.tpairs(t) do end"},
        {"x = a == b", "x = ((a == b) and 1 or nil)"},
        {"if a == b then end", "if a == b then end"},
        {"x = not a or b", "x = ((not a) and 1 or nil) or b"},
        {"x = a or b and c or d and e", "x = ((a or b) and c or d) and e"},
        {"x = {f(), g()}", "x = {f(), (g())}"},
        {"x = {f(); n = 1}", "x = {f(); n = 1}"},
        {"x = [[a\n[[b]]\n]]", "x = [=[a\n[[b]]\n]=]"},
        {"x = [[\n]=]]", "x = (\"\\n\"..[==[\n]=]==])"},
        {"--[[ c\nx = 1", "-- [[ c\nx = 1"},
        {"#!lua\nx = 1", "--#!lua\nx = 1"},
        {"x = t.true", "x = t[\"true\"]"},
        {"x = true", "local __c40=...;x = __c40.G[\"true\"]"},
        {"x=1.5..y", "x=1.5 ..y"},
    };
    for (const auto& c : cases) {
        const std::string out = Translated(c.source);
        EXPECT_EQ(c.expected, out) << c.source;
        // Equal newline counts keep line numbers in later error messages true to the script, which
        // is why added code such as the __c40 local shares the first line.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'),
                  std::count(c.source, c.source + strlen(c.source), '\n'));
    }
}

TEST(Lua40PrepassTest, ErrorsNameTheirLine) {
    const struct {
        std::string source;
        const char* expected;
    } cases[] = {
        {"x = 1\ny = [[open", "error 2: unfinished long string near '<eof>'"},
        {"x = 'a\ny = 1", "error 1: unfinished string near ''a'"},
        {"x = 1\nwhile 1 do\nx = 2\n", "error 4: 'end' expected (to close 'while' at line 2) near '<eof>'"},
        {"x = 1\n\nbreak", "error 3: no loop to break near '<eof>'"},
        {"x = {1; 2}", "error 1: invalid constructor syntax near '}'"},
        {"local __c40x = 1", "error 1: name reserved for the script loader near '__c40x'"},
        {"a:true()", "error 1: method name is a reserved word in Lua 5.1 near 'true'"},
        {"x = 1..2", "error 1: ambiguous syntax (decimal point x string concatenation) near '1..'"},
        {"x = " + std::string(300, '('), "error 1: chunk has too many syntax levels near '('"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, Translated(c.source)) << c.source;
}

}  // namespace
