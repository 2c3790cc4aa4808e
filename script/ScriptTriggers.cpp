/*
 * Lets Lua scripts create trigger records, bind them to engine triggers and give them a condition
 * and an action. CreateTrigger stores a record in the dispatcher's TriggerRecords and hands the
 * script an object that carries the record's id, so the other calls look the record up again by
 * that id. AttachEventToTrigger builds the engine trigger and keeps its unique id in the record;
 * GetTriggerContext and Delete follow that link later. The condition and action can be attached
 * before or after the event, but Delete has an effect only once an event is attached.
 */
#include "script/ScriptTriggers.h"

#include <lua.hpp>
#include <memory>
#include <string>

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "core/Root.h"
#include "lua/Lua40State.h"
#include "mission/Trigger.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "script/ScriptTrigger.h"

namespace ScriptTriggers {

namespace {

struct KindClass {
    int32_t kind;
    int32_t scriptClass;
};

// The lookup takes the first match, so each kind has one row. A new kind needs a row here as well
// as a place within kFirstTriggerEvent..kLastTriggerEvent: with the range alone,
// AttachEventToTrigger would accept it and ask for the tag of class 0.
constexpr KindClass kAttachClasses[] = {
    {kEventInsideVolume, kScriptClassTriggerInsideVolume},
    {kEventInsideObjectVolume, kScriptClassTriggerInsideObjectVolume},
    {kEventObjectDied, kScriptClassTriggerObjectDied},
    {kEventTimer, kScriptClassTriggerTimer},
    {kEventSideInsideObjectVolume, kScriptClassTriggerSideInsideObjectVolume},
    {kEventSideInsideVolume, kScriptClassTriggerSideInsideVolume},
    {kEventFlightInsideVolume, kScriptClassTriggerFlightInsideVolume},
    {kEventFlightInsideObjectVolume, kScriptClassTriggerFlightInsideObjectVolume},
    {kEventFlightDied, kScriptClassTriggerFlightDied},
    {kEventCameraRotate, kScriptClassTriggerCameraRotate},
    {kEventCameraReach, kScriptClassTriggerCameraReach},
    {kEventOnFocus, kScriptClassTriggerOnFocus},
    {kEventOnHealth, kScriptClassTriggerOnHealth},
    {kEventOnCameraSwitch, kScriptClassTriggerOnCameraSwitch},
    {kEventOnEscort, kScriptClassTriggerOnEscort},
    {kEventOnPilotIntoBase, kScriptClassTriggerOnPilotIntoBase},
    {kEventOnUseSpecial, kScriptClassTriggerOnUseSpecial},
    {kEventGroupRelation, kScriptClassTriggerGroupRelation},
    {kEventAttackCarcass, kScriptClassTriggerAttackCarcass},
    {kEventGroupInsideObjectVolume, kScriptClassTriggerGroupInsideObjectVolume},
    {kEventGroupInsideVolume, kScriptClassTriggerGroupInsideVolume},
    {kEventGroupInsideGroupVolume, kScriptClassTriggerGroupInsideGroupVolume},
};

// The class of a record read back as the trigger context: the kinds without a context class of their own
// come back as plain triggers.
int32_t ContextClassOfEvent(int32_t kind) {
    // The class given here can differ from the one set on attaching: for kEventOnHealth,
    // AttachEventToTrigger tags the object kScriptClassTriggerOnHealth, while the context object
    // is a plain kScriptClassTrigger.
    switch (kind) {
        case kEventFlightDied:
        case kEventOnHealth:
        case kEventOnCameraSwitch:
        case kEventOnEscort:
        case kEventOnPilotIntoBase:
        case kEventOnUseSpecial:
        case kEventGroupRelation:
            return kScriptClassTrigger;
        default:
            break;
    }
    // A kind without a row yields 0, which is replaced so that the caller still pushes an object
    // of a real class.
    const int32_t index = ScriptClassOfEvent(kind);
    return index ? index : kScriptClassTrigger;
}

// A number as an id: truncated, the low 32 bits; nothing beyond the 64-bit range names a record.
uint32_t IdFromNumber(double number) {
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // bounds keep the cast to int64_t defined; 4294967298.0 passes them and becomes 2.
    if (!(number > -9.2e18 && number < 9.2e18)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(number));
}

// Can give null, so each caller tests the result before using it.
ScriptDispatcher* Dispatcher() {
    return Root::GetScriptDispatcher();
}

// The condition or action setter: the name of the function, or the text given.
int AttachText(lua_State* L, bool condition) {
    if (lua_gettop(L) != 2) return 0;
    std::string name;
    // The record keeps a name rather than the function value, so a function is first turned into
    // the name of its global.
    if (lua_type(L, 2) == LUA_TFUNCTION)
        name = ScriptBase::GlobalNameOf(L, 2);
    else if (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER)
        name = ScriptBase::TextArgument(L, 2);
    else
        return 0;
    const uint32_t id = ScriptBase::ObjectId(L, 1);
    ScriptDispatcher* scripts = Dispatcher();
    ScriptTrigger* record = scripts ? scripts->FindTriggerById(id) : nullptr;
    if (!record) {
        LogError(condition ? "ScriptDispatcher::AttachConditionToTrigger() : trigger by id = %i not found!\n"
                           : "ScriptDispatcher::AttachActionToTrigger() : trigger by id = %i not found!\n",
                 static_cast<int>(id));
        return 0;
    }
    if (condition)
        record->SetCondition(name.c_str());
    else
        record->SetAction(name.c_str());
    return 0;
}

}  // namespace

int32_t ScriptClassOfEvent(int32_t kind) {
    for (const KindClass& entry : kAttachClasses)
        if (entry.kind == kind) return entry.scriptClass;
    return 0;
}

int CreateTrigger(lua_State* L) {
    // It takes nothing: what a script gives it is its mistake, said, and the trigger is made all the same.
    if (lua_gettop(L) > 0)
        LogError("CreateTrigger: takes no arguments; %i given, the first %s\n", lua_gettop(L),
                 ScriptBase::DescribeArgument(L, 1).c_str());
    ScriptDispatcher* scripts = Dispatcher();
    if (!scripts) {
        LogError("ScriptDispatcher::CreateTrigger() : Can't create trigger!");
        return 0;
    }
    auto record = std::make_unique<ScriptTrigger>();
    // The id is read before the move, because the local pointer is null once TriggerRecords owns
    // the record.
    const uint32_t id = record->id;
    scripts->TriggerRecords.push_back(std::move(record));
    ScriptBase::PushScriptObject(L, kScriptClassTrigger, id);
    return 1;
}

int AttachEventToTrigger(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    const uint32_t id = ScriptBase::ObjectId(L, 1);
    const double number = Lua40::ToNumber(L, 2);
    // Converting a double outside the int32_t range is undefined, so such numbers and NaN become
    // -1 and meet the range check instead of the zero check. Fractions are cut off: 0.7 becomes 0
    // and is reported as zero.
    const int32_t kind = number > -2147483648.0 && number < 2147483648.0 ? static_cast<int32_t>(number) : -1;
    ScriptDispatcher* scripts = Dispatcher();
    ScriptTrigger* record = scripts ? scripts->FindTriggerById(id) : nullptr;
    if (!record) {
        LogError("ScriptDispatcher::AttachEventToTrigger(): trigger by id = %i not found!",
                 static_cast<int>(id));
        return 0;
    }
    if (kind == 0) {
        LogError("[ScriptSystem] Error: EVENTID equal ZERO into AttachEventToTrigger func!\n");
        return 0;
    }
    if (kind < kFirstTriggerEvent || kind > kLastTriggerEvent) {
        LogError("[ScriptSystem] No such EVENTID into AttachEventToTrigger func!\n");
        return 0;
    }
    Serializable* instance = ClassRegistry::CreateInstance(TriggerClassOfEvent(kind));
    auto* trigger = RTTI_cast<Trigger>(dynamic_cast<GameObject*>(instance));
    if (!trigger) {
        // An instance that is not a Trigger has no other owner yet, so it is freed here; the
        // record keeps the event it had.
        delete instance;
        return 0;
    }
    // The unique id must exist before the next line copies it into the event, since it is how the
    // record finds its engine trigger again.
    trigger->GenerateUniqID();
    record->SetEvent(TriggerEvent(kind, trigger->GetUniqID()));
    // Retags the script's own table in place, so every variable that refers to it gains the
    // methods of the new class; the value returned is that same table, not a copy.
    Lua40::SetTag(L, 1, ScriptBase::ClassTag(ScriptClassOfEvent(kind)));
    lua_pushvalue(L, 1);
    return 1;
}

int AttachConditionToTrigger(lua_State* L) {
    return AttachText(L, true);
}

int AttachActionToTrigger(lua_State* L) {
    return AttachText(L, false);
}

int GetTriggerContext(lua_State* L) {
    ScriptDispatcher* scripts = Dispatcher();
    if (!scripts) return 0;
    const ScriptTrigger* record = nullptr;
    int32_t kind = 0;
    // A number is taken as a record id and works outside a trigger context too. Anything else,
    // including no argument or a numeric string, asks for the current context.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        record = scripts->FindTriggerById(IdFromNumber(lua_tonumber(L, 1)));
        if (record) kind = record->event.GetKind();
    } else {
        const TriggerEvent* current = scripts->GetCurrentTriggerEvent();
        if (!scripts->TriggerContextFlag || !current) {
            LogWarning("[Script System] GetTriggerContext - no valid trigger context!");
            // Outside a context the script still gets an object, with id 0, whereas an unknown
            // record id gives it nothing at all.
            ScriptBase::PushScriptObject(L, kScriptClassTrigger, 0);
            return 1;
        }
        kind = current->GetKind();
        record = scripts->FindTriggerByObject(current->GetTriggerID().Get());
    }
    // No such record: nothing to give.
    if (!record) return 0;
    ScriptBase::PushScriptObject(L, ContextClassOfEvent(kind), record->id);
    return 1;
}

int GetTriggerUnit(lua_State* L) {
    ScriptDispatcher* scripts = Dispatcher();
    if (!scripts || !scripts->TriggerContextFlag) return 0;
    return ScriptBase::PushNumber(L, 1);
}

int Delete(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    ScriptDispatcher* scripts = Dispatcher();
    ScriptTrigger* record = scripts ? scripts->FindTriggerById(ScriptBase::ObjectId(L, 1)) : nullptr;
    if (!record) return 0;
    // The engine trigger is reached through the id held in the record, so it is looked up first
    // and the record is removed last.
    GameObject* trigger = FindGameObjectByUID(record->event.GetTriggerID());
    if (!trigger) return 0;
    trigger->DeleteThis();
    scripts->RemoveTrigger(record);
    return 0;
}

// The pair of nulls ends the list for whoever walks it; new methods go above it.
const luaL_Reg kTriggerMethods[] = {
    {"Delete", Delete},
    {"AttachEvent", AttachEventToTrigger},
    {nullptr, nullptr},
};

}  // namespace ScriptTriggers
