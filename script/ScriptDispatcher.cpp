#include "script/ScriptDispatcher.h"

ScriptDispatcher::ScriptDispatcher() = default;

ScriptDispatcher::~ScriptDispatcher() = default;

void ScriptDispatcher::RegisterScriptInterface() {}
