/*
 * Carries an engine trigger event through a script record: Check compares the event with the
 * stored one, runs the condition text through the dispatcher and, when that succeeds, runs the
 * action text in the same Lua state. The texts are put together beforehand by SetCondition and
 * SetAction. Save and Load go through the fields in one shared order, so a change to one needs the
 * same change in the other.
 */
#include "script/ScriptTrigger.h"

#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/UniqID.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"

ScriptTrigger::ScriptTrigger() {
    UniqID fresh;
    fresh.Generate();
    id = fresh.Get();
}

int ScriptTrigger::Save(OutputStream& stream) {
    int ok = WriteInt32(stream, static_cast<int32_t>(id));
    // The write stands left of && so that it still runs after an earlier failure; ok gathers the
    // outcome.
    ok = WriteInt32(stream, active) && ok;
    ok = event.SaveState(stream) && ok;
    ok = condition.WriteToStream(stream) && ok;
    return action.WriteToStream(stream) && ok;
}

int ScriptTrigger::Load(InputStream& stream) {
    int32_t stored = 0;
    if (!ReadInt32(stream, stored)) return 0;
    if (stored != 0) {
        UniqID taken;
        taken.InitFromExistUniqID(static_cast<uint32_t>(stored));
        id = taken.Get();
    }
    // Unlike Save, this stops at the first failed read, leaving the later fields untouched.
    return ReadInt32(stream, active) && event.LoadState(stream) && condition.ReadFromStream(stream) &&
           action.ReadFromStream(stream);
}

int32_t ScriptTrigger::Check(const TriggerEvent& fired) {
    if (!active) return 0;
    if (!(fired.GetTriggerID() == event.GetTriggerID()) || fired.GetKind() != event.GetKind()) return 0;
    if (condition.IsEmpty() || action.IsEmpty()) {
        // It never fires: said once, at its first event, so that the script's author learns why.
        if (!m_incompleteSaid)
            LogWarning("ScriptTrigger::Check: trigger %u has %s and never fires\n", static_cast<unsigned>(id),
                       condition.IsEmpty()
                           ? (action.IsEmpty() ? "no condition and no action" : "an action and no condition")
                           : "a condition and no action");
        m_incompleteSaid = true;
        return 0;
    }
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    lua_State* L = scripts ? scripts->GetState() : nullptr;
    if (!L || !scripts->ExecuteScriptString(condition.Text())) return 0;
    // The action may delete this record: nothing of it is read once the action runs.
    const std::string text = action.Text();
    // Going back to this height drops whatever the action left on the stack, after a failure too.
    const int base = lua_gettop(L);
    const int status = Lua40::DoBuffer(L, text.data(), text.size(), text.c_str());
    lua_settop(L, base);
    return status == kLua40Ok ? 1 : 0;
}

void ScriptTrigger::SetCondition(const char* name) {
    condition = String();
    if (name) condition.Format("%s%s%s", kCallTextPrefix, name, kCallTextSuffix);
}

void ScriptTrigger::SetAction(const char* name) {
    action = String();
    if (name) action.Format("%s%s", name, kCallTextSuffix);
}
