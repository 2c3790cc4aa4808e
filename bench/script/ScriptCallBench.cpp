// A call from the game into a script function with two numbers in and one out: through ScriptParam, the
// game's own call path, against the same call made with the plain Lua C API on the same state. The argument
// is the number of other globals the state holds (the function is found by name among them).
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "bench/BenchSizes.h"
#include "core/Root.h"
#include "script/ScriptDispatcher.h"
#include "world/ScriptParam.h"

namespace {

struct Scripts {
    explicit Scripts(int64_t globals) {
        g_Root = &root;
        dispatcher = std::make_unique<ScriptDispatcher>();
        dispatcher->RegisterScriptInterface();
        root.g_ScriptDispatcher = dispatcher.get();
        L = dispatcher->GetState();
        for (int64_t i = 0; i < globals; ++i) {
            lua_pushnumber(L, static_cast<lua_Number>(i));
            lua_setfield(L, LUA_GLOBALSINDEX, ("filler" + std::to_string(i)).c_str());
        }
        dispatcher->ExecuteScriptString("function Blend(a, b) return a * 0.25 + b end");
    }
    ~Scripts() {
        dispatcher.reset();
        g_Root = nullptr;
    }

    Root root;
    std::unique_ptr<ScriptDispatcher> dispatcher;
    lua_State* L = nullptr;
};

// One call each way. Never inlined, so that a profile counts a call's instructions by its calls.
[[gnu::noinline]] float CallThroughScriptParam(float x) {
    ScriptParam call(1, "Blend", 2);
    call.PushNumber(x);
    call.PushNumber(2.0f);
    call.Execute();
    return call.GetNumber(1) * 0.5f;
}

[[gnu::noinline]] float CallThroughTheLuaApi(lua_State* L, float x) {
    lua_getfield(L, LUA_GLOBALSINDEX, "Blend");
    lua_pushnumber(L, x);
    lua_pushnumber(L, 2.0);
    if (lua_pcall(L, 2, 1, 0) == 0) x = static_cast<float>(lua_tonumber(L, -1)) * 0.5f;
    lua_pop(L, 1);
    return x;
}

void ThroughScriptParam(benchmark::State& state) {
    Scripts scripts(state.range(0));
    float x = 1.0f;
    for (auto _ : state) {
        x = CallThroughScriptParam(x);
        benchmark::DoNotOptimize(x);
    }
}

void ThroughTheLuaApi(benchmark::State& state) {
    Scripts scripts(state.range(0));
    lua_State* L = scripts.L;
    lua_sethook(L, nullptr, 0, 0);  // the plain API on a plain state: the game's step counting off
    float x = 1.0f;
    for (auto _ : state) {
        x = CallThroughTheLuaApi(L, x);
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(ThroughScriptParam)->Apply(benchsizes::Sizes<10, 1000, 10000, 100000>);
BENCHMARK(ThroughTheLuaApi)->Apply(benchsizes::Sizes<10, 1000, 10000, 100000>);

}  // namespace
