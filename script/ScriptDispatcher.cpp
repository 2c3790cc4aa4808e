#include "script/ScriptDispatcher.h"

#include <lua.hpp>

#include "core/Log.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "lua/Lua40Files.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"

ScriptDispatcher::ScriptDispatcher() = default;

ScriptDispatcher::~ScriptDispatcher() {
    if (m_state) RemoveScriptParamBackend();
    // The state's file functions use the files until it closes.
    m_state.reset();
}

void ScriptDispatcher::RegisterScriptInterface() {
    if (m_state) return;
    m_files = Lua40Files::CreateVFSFiles();
    auto state = std::make_unique<Lua40State>(m_files.get());
    if (!state->IsOpen()) return;
    m_state = std::move(state);
    RegisterTeamScriptInterface(m_state->State());
    RegisterPortalScriptInterface(m_state->State());
    RegisterPlayerScriptInterface(m_state->State());
    RegisterTradeScriptInterface(m_state->State());
    InstallScriptParamBackend(m_state->State());
    RegisterMovieScriptInterface(m_state->State());
}

lua_State* ScriptDispatcher::GetState() const {
    return m_state ? m_state->State() : nullptr;
}

int32_t ScriptDispatcher::ExecuteScriptString(const char* text) {
    lua_State* L = GetState();
    if (!L || !text) return 0;
    lua_settop(L, 0);
    int32_t result = 0;
    if (m_state->DoString(text) == kLua40Ok && lua_gettop(L) > 0)
        result = Lua40::IsNumber(L, -1) && Lua40::ToNumber(L, -1) != 0.0 ? 1 : 0;
    lua_settop(L, 0);
    return result;
}

int32_t ExecuteScriptFile(const char* path) {
    LogInfo("ExecuteScriptFile - %s\n", path);
    ScriptDispatcher* dispatcher = g_Root ? g_Root->g_ScriptDispatcher : nullptr;
    lua_State* L = dispatcher ? dispatcher->GetState() : nullptr;
    ByteBuffer bytes;
    if (!VFS::ReadWholeFile(bytes, path)) {
        LogError("[ScriptSystem] cannot load script file %s\n", path);
        return 0;
    }
    if (bytes.size == 0 || !L) return 0;
    const int status = Lua40::DoBuffer(L, reinterpret_cast<const char*>(bytes.data.get()),
                                       static_cast<size_t>(bytes.size), path);
    lua_settop(L, 0);
    return status == kLua40Ok ? 1 : 0;
}
