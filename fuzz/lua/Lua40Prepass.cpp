// The source pre-pass on arbitrary bytes: it never crashes, never adds or removes a line break, and whatever
// it accepts compiles in Lua 5.1 (short of 5.1's own size limits).
#include "lua/Lua40Prepass.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <string_view>

namespace {

long LineBreaks(std::string_view text) {
    return std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
}

bool IsLimit(const char* message) {
    const char* const limits[] = {"too many",      "overflow", "too complex",
                                  "has more than", "too long", "too large"};
    for (const char* limit : limits) {
        if (std::strstr(message, limit)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    Lua40Translation out;
    if (!Lua40Prepass::Translate(source, out)) return 0;
    if (LineBreaks(out.code) != LineBreaks(source)) std::abort();
    lua_State* L = luaL_newstate();
    if (!L) return 0;
    if (luaL_loadbuffer(L, out.code.data(), out.code.size(), "=fuzz") == LUA_ERRSYNTAX) {
        const char* message = lua_tostring(L, -1);
        if (!message || !IsLimit(message)) {
            std::fprintf(stderr, "translation does not compile: %s\n%s\n", message ? message : "?",
                         out.code.c_str());
            std::abort();
        }
    }
    lua_close(L);
    return 0;
}
