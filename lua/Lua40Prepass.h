#pragma once
// The source pre-pass that lets scripts written for Lua 4.0 run on Lua 5.1 unchanged. It reads a chunk with
// Lua 4.0's lexer and grammar and rewrites, within lines only (no line break is added or removed, so every
// error line still matches the script):
// - upvalues "%name": the function becomes a closure over a copy of the value taken when it is created;
// - "for k, v in t do": the table goes through the helper's traversal;
// - comparisons and "not" whose value is kept (not a condition): 1 or nil instead of true or false;
// - "a or b and c": parenthesised so "and" and "or" keep 4.0's single, left-to-right priority;
// - a call that ends a list constructor keeps one value;
// - nested or newline-led long strings, "--[" comments, a "#" first line, 5.1-only keywords used as names,
//   the globals a 4.0 "until" sees where 5.1 would see the loop body's locals;
// and refuses precompiled chunks. Chunks that need the helper table start with "local __c40=...;": the loader
// passes the table as the chunk's first argument. Names beginning "__c40" are reserved for the rewrite.
#include <string>
#include <string_view>

struct Lua40Translation {
    std::string code;          // the 5.1 source (valid only when Translate succeeded)
    int errorLine = 0;         // line of the error, 0 when it has none (a precompiled chunk)
    std::string errorMessage;  // the error without chunk name and line, as "'=' expected near 'x'"
};

namespace Lua40Prepass {

// Name of the local that holds the helper table in a translated chunk.
inline constexpr const char* kHelperName = "__c40";

// Translates one chunk; false with errorLine and errorMessage set on a syntax error or a precompiled chunk.
bool Translate(std::string_view source, Lua40Translation& out);

}  // namespace Lua40Prepass
