#pragma once
// The script dispatcher: the Lua state and the bindings of the game to it. Until scripting is built there is
// no state, and registering the script interface has nothing to bind.
class ScriptDispatcher {
public:
    ScriptDispatcher();
    ~ScriptDispatcher();
    ScriptDispatcher(const ScriptDispatcher&) = delete;
    ScriptDispatcher& operator=(const ScriptDispatcher&) = delete;

    // Registers every global script function, class and constant; Root calls it right after construction.
    void RegisterScriptInterface();
};
