#include "script/ScriptTrigger.h"

#include "core/Log.h"

int ScriptTrigger::Save(OutputStream&) {
    LogError("[ScriptSystem] ScriptTrigger: trigger records cannot be saved yet\n");
    return 0;
}

int ScriptTrigger::Load(InputStream&) {
    LogError("[ScriptSystem] ScriptTrigger: trigger records cannot be read yet\n");
    return 0;
}
