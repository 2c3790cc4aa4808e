/*
 * Binds the script trigger classes to the engine's triggers through one table of method names and
 * functions per class. A typical setter goes from the object in argument 1 to its script record,
 * from the record's event to the engine trigger by id, and then writes the trigger's fields; when
 * a step finds nothing, the trigger stays as it was. The getters for targets, places, groups and
 * pilots take another path: they read the trigger of the event being handled and give nothing
 * outside a trigger context. Objects are looked up by id or name at each call, so no pointer is
 * kept between calls.
 */
#include "script/ScriptTriggerClasses.h"

#include <lua.hpp>
#include <string>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "lua/Lua40State.h"
#include "mission/TriggerCamera.h"
#include "mission/TriggerLife.h"
#include "mission/TriggerRelation.h"
#include "mission/TriggerVolume.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "script/ScriptTrigger.h"
#include "script/ScriptTriggers.h"
#include "script/ScriptVectors.h"
#include "world/BaseCarcass.h"
#include "world/ShipCarcass.h"

namespace ScriptTriggerClasses {

namespace {

// The group messages come in pairs: one for an argument that is neither a text nor a Group, one
// for a Group whose game object is not found as a ShipGroup. GroupName logs them through "%s", so
// they hold no place for an id.
constexpr Cp1251Literal kRelationFirstNotText(
    "[ScriptSystem]ScriptDispatcher::GroupRelation_SetObject() :- первый аргумент - это не строка "
    "и не класс ShipGroup!\n");
constexpr Cp1251Literal kRelationFirstNotFound(
    "[ScriptSystem] ScriptDispatcher::GroupRelation_SetObject() :- первый аргумент - класс "
    "ShipGroup не найден в игре!\n");
constexpr Cp1251Literal kRelationSecondNotText(
    "[ScriptSystem] ScriptDispatcher::GroupRelation_SetObject() :- второй аргумент - это не "
    "строка и не класс ShipGroup!\n");
constexpr Cp1251Literal kRelationSecondNotFound(
    "[ScriptSystem] ScriptDispatcher::GroupRelation_SetObject() :- второй аргумент - класс "
    "ShipGroup не найден в игре!\n");
constexpr Cp1251Literal kAttackGroupNotText(
    "[ScriptSystem] TriggerAttackCarcass_SetGroup() - аргумент - это не строка и не класс "
    "ShipGroup!\n");
constexpr Cp1251Literal kAttackGroupNotFound(
    "[ScriptSystem] TriggerAttackCarcass_SetGroup() - аргумент - класс ShipGroup не найден в "
    "игре!\n");
constexpr Cp1251Literal kGroupObjectNotText(
    "[ScriptSystem] TriggerGroupInsideObjectVolume_SetGroup() - аргумент - это не строка и не класс "
    "ShipGroup!\n");
constexpr Cp1251Literal kGroupObjectNotFound(
    "[ScriptSystem] TriggerGroupInsideObjectVolume_SetGroup() - аргумент - класс ShipGroup не найден в "
    "игре!\n");
constexpr Cp1251Literal kGroupVolumeNotText(
    "[ScriptSystem] TriggerGroupInsideVolume_SetGroup() - аргумент - это не строка и не класс ShipGroup!\n");
constexpr Cp1251Literal kGroupVolumeNotFound(
    "[ScriptSystem] TriggerGroupInsideVolume_SetGroup() - аргумент - класс ShipGroup не найден в игре!\n");
// Two pairs, because SetGroups takes two groups and the line has to say which of them was wrong.
constexpr Cp1251Literal kGroupsFirstNotText(
    "[ScriptSystem] TriggerGroupInsideGroupVolume_SetGroups() - аргумент 1 - это не строка и не "
    "класс ShipGroup!\n");
constexpr Cp1251Literal kGroupsFirstNotFound(
    "[ScriptSystem] TriggerGroupInsideGroupVolume_SetGroups() - аргумент 1 - класс ShipGroup не "
    "найден в игре!\n");
constexpr Cp1251Literal kGroupsSecondNotText(
    "[ScriptSystem] TriggerGroupInsideGroupVolume_SetGroups() - аргумент 2 - это не строка и не "
    "класс ShipGroup!\n");
constexpr Cp1251Literal kGroupsSecondNotFound(
    "[ScriptSystem] TriggerGroupInsideGroupVolume_SetGroups() - аргумент 2 - класс ShipGroup не "
    "найден в игре!\n");

// Callers test the result for null before they use it.
ScriptDispatcher* Scripts() {
    return Root::GetScriptDispatcher();
}

// The object in argument 1 is counted too: trigger:SetVolume(centre, 50, 0) gives 4, and a test
// for 2 means one argument after the object.
int Count(lua_State* L) {
    return lua_gettop(L);
}

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. A value outside the open range, such as
// 3000000000, gives 0, and so does NaN, which fails both comparisons. The test has to come before
// the cast, since casting a double that does not fit an int is undefined in C++.
int Int(lua_State* L, int position) {
    const double number = Lua40::ToNumber(L, position);
    return number > -2147483648.0 && number < 2147483648.0 ? static_cast<int>(number) : 0;
}

// Narrows to float, so digits beyond its precision are lost: 16777217 becomes 16777216. No range
// is tested here; a negative number reaches the trigger's field as it is.
float Float(lua_State* L, int position) {
    return static_cast<float>(Lua40::ToNumber(L, position));
}

// The record of the object in argument 1; null, with the message (when there is one) logged with the id.
ScriptTrigger* Record(lua_State* L, const char* notFound) {
    // The script object carries the id of the script record, not that of the engine trigger;
    // Engine takes the second step from the record to the trigger.
    const uint32_t id = ScriptBase::ObjectId(L, 1);
    ScriptDispatcher* scripts = Scripts();
    ScriptTrigger* record = scripts ? scripts->FindTriggerById(id) : nullptr;
    // The message is itself the format and its %i takes the id. A text without %i, such as those
    // of the SetSide methods, leaves the extra argument unused.
    if (!record && notFound) LogError(notFound, static_cast<int>(id));
    return record;
}

// The record's engine trigger as the kind; null when it is gone or of another kind.
template <class T>
T* Engine(const ScriptTrigger* record) {
    // The record holds an id instead of a pointer, so the trigger is looked up at each use and one
    // deleted in the meantime is not reached through a stale address. The common methods ask for
    // the plain Trigger and so serve the different kinds alike.
    return record ? RTTI_cast<T>(FindGameObjectByUID(record->event.GetTriggerID())) : nullptr;
}

// The record's engine trigger as the kind, the record looked up (the message logged when it is not found).
template <class T>
T* EngineOf(lua_State* L, const char* notFound) {
    // The message covers a missing record only. A record whose engine trigger is gone or of
    // another kind gives null without a line in the log, so callers test the result even after a
    // silent lookup.
    return Engine<T>(Record(L, notFound));
}

// The live game object of the object argument as the class.
template <class T>
T* Object(lua_State* L, int position) {
    // Goes by the game object's class, not by the script object's tag. A caller that wants a wrong
    // argument logged tests the tag first; an object with the right tag whose game object is gone
    // passes that test and still gives null here.
    return RTTI_cast<T>(FindGameObjectByUID(ScriptBase::ObjectId(L, position)));
}

// The engine trigger of the current trigger context as the kind; null outside a context.
template <class T>
T* Context() {
    ScriptDispatcher* scripts = Scripts();
    const TriggerEvent* event = scripts ? scripts->GetCurrentTriggerEvent() : nullptr;
    // The event alone is not enough, the flag must be set as well. The object on which the script
    // called the getter is not consulted: inside an event of another trigger kind the cast below
    // gives null, whatever argument 1 is.
    if (!scripts || !scripts->TriggerContextFlag || !event) return nullptr;
    return RTTI_cast<T>(FindGameObjectByUID(event->GetTriggerID()));
}

// Tests the script class alone; whether the game object still exists is found out later by Object.
bool IsCarcass(lua_State* L, int position) {
    return ScriptBase::IsObjectOf(L, position, kScriptClassCarcass);
}

// Pushes the object as one of the class; nothing for a gone object.
int PushObject(lua_State* L, int32_t index, GameObject* object) {
    // The result is the number of Lua values returned. With 0 the script gets no value, which
    // reads as nil in an assignment.
    if (!object) return 0;
    // The script receives the id instead of a pointer, so it can hold on to its object after the
    // game object has gone.
    ScriptBase::PushScriptObject(L, index, object->GetObjectUniqID());
    return 1;
}

// The pilot of the ship as a Pilot; nil when the ship or its pilot is gone.
int PushPilotOf(lua_State* L, GamePointer& ship) {
    // A missing ship and a ship without a pilot both end as null, and PushObject then pushes
    // nothing.
    auto* carcass = RTTI_cast<ShipCarcass>(TriggerSupport::Live(ship));
    return PushObject(L, kScriptClassPilot, carcass ? carcass->GetPilot() : nullptr);
}

// A group given by its name (a text or a number) or as a Group object; false with the first message when it
// is neither, with the second when the Group's game object is no group.
bool GroupName(lua_State* L, int position, const char* notText, const char* notFound, String& out) {
    // Asks for the exact type, so the two accepted forms, text and number, part here from tables
    // such as a Group object.
    const int type = lua_type(L, position);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // The name is taken as it stands, without a search for the group, so a trigger can be set
        // up for a group that does not exist yet. A misspelt name is therefore not reported.
        out = String(ScriptBase::TextArgument(L, position).c_str());
        return true;
    }
    if (!ScriptBase::IsObjectOf(L, position, kScriptClassGroup)) {
        LogError("%s", notText);
        return false;
    }
    // Unlike a name, a Group object has to lead to a live ShipGroup at this moment, because the
    // name is read from it.
    auto* group = Object<ShipGroup>(L, position);
    if (!group) {
        LogError("%s", notFound);
        return false;
    }
    // Both forms end as a name, which is what the triggers store. On the failing paths out is left
    // unchanged.
    out = String(group->GetNameText());
    return true;
}

// The common methods.

int Activate(lua_State* L) {
    const int n = Count(L);
    // With any other argument count the lookup is made with id 0 in place of the object's id.
    const uint32_t id = n == 1 || n == 2 ? ScriptBase::ObjectId(L, 1) : 0;
    ScriptDispatcher* scripts = Scripts();
    ScriptTrigger* record = scripts ? scripts->FindTriggerById(id) : nullptr;
    if (!record) {
        LogError("ScriptDispatcher::Activate() : Trigger by id = %i not found!", static_cast<int>(id));
        return 0;
    }
    // trigger:Activate() switches on with 1 and Activate(0) switches off. Activate(2) stores 2 and
    // counts as on, since ScriptTrigger::Check tests only for 0; Activate(0.5) is cut to 0 and
    // switches off.
    const int on = n == 2 ? Int(L, 2) : 1;
    record->active = on;
    // There are two switches with opposite senses: the record's active and the engine trigger's
    // inactive flag. They are set together so that they agree. When the engine trigger is gone,
    // the record's switch still changes.
    if (auto* trigger = Engine<Trigger>(record)) trigger->SetInactive(on == 0 ? 1 : 0);
    return 0;
}

int AssotiateTrigger(lua_State* L) {
    // The null message makes the lookup silent: without a record nothing is stored and nothing is
    // logged. What is stored is the id of the object in argument 2, whose class is not tested.
    if (auto* trigger = EngineOf<Trigger>(L, nullptr))
        trigger->SetAssociatedData(static_cast<int32_t>(ScriptBase::ObjectId(L, 2)));
    return 0;
}

int GetAssotiatedData(lua_State* L) {
    auto* trigger = EngineOf<Trigger>(L, nullptr);
    if (!trigger) return 0;
    // Undoes the signed storage of AssotiateTrigger. An id of 4000000000 is held as -294967296;
    // going through uint32_t brings 4000000000 back, where a direct cast to double would give the
    // negative number. A double holds each 32-bit id exactly.
    return ScriptBase::PushNumber(L,
                                  static_cast<double>(static_cast<uint32_t>(trigger->GetAssociatedData())));
}

// A sphere centre, radius and optional flag; the flag (1 without it) of the fourth argument.
void ReadVolume(lua_State* L, Sphere& volume) {
    // Fills the centre from argument 2 and the radius from argument 3. The fourth argument is left
    // to the callers, because it is an inside flag for some kinds and a mode with its own range
    // for others.
    Vec3 centre;
    ScriptBase::ReadVector(L, 2, centre);
    volume.centre = centre;
    volume.radius = Float(L, 3);
}

// TriggerInsideVolume.

int InsideVolume_SetObject(lua_State* L) {
    // The argument is tested before the trigger is looked up, so a wrong argument logs its own
    // line and not the not-found line as well.
    if (!IsCarcass(L, 2)) {
        LogError("[ScriptSystem] SetObject for ObjectInsideVolume param isn't 'carcass' classname\n");
        return 0;
    }
    auto* trigger =
        EngineOf<TriggerInsideVolume>(L, "ScriptDispatcher::SetObject() : trigger by id = %i not found!");
    auto* carcass = Object<BaseCarcass>(L, 2);
    // When the carcass is gone, the earlier target stays in place and nothing is logged.
    if (trigger && carcass) trigger->target.Set(carcass);
    return 0;
}

// A radius no ship can be inside (negative, NaN or no number) is stored as ever; the line tells the
// script's writer why the trigger waits.
void CheckRadius(lua_State* L, int position, const char* call) {
    const double radius = Lua40::ToNumber(L, position);
    // Both tests are needed: the first turns away values that are not numbers, the second negative
    // ones and NaN, for which the comparison is false. A radius of 0 passes.
    if (Lua40::IsNumber(L, position) && radius >= 0.0) return;
    std::string given;
    // A value with no text form is shown by its type name. A text gets quotes so that the log
    // tells it from a number: the text abc appears as 'abc', the number -5 as -5.
    if (!Lua40::ToText(L, position, given))
        given = luaL_typename(L, position);
    else if (lua_type(L, position) == LUA_TSTRING)
        given = "'" + given + "'";
    LogError("[ScriptSystem] %s() - the radius %s is not a number of 0 or more\n", call, given.c_str());
}

int InsideVolume_SetVolume(lua_State* L) {
    auto* trigger =
        EngineOf<TriggerInsideVolume>(L, "ScriptDispatcher::SetVolume() : trigger by id = %i not found!");
    if (!trigger) return 0;
    // Comes after the trigger test, so a call on a missing trigger logs no second line about its
    // radius.
    CheckRadius(L, 3, "TriggerInsideVolume:SetVolume");
    ReadVolume(L, trigger->volume);
    // SetVolume(centre, 50) counts 3 and stores 1; SetVolume(centre, 50, 0) counts 4 and stores 0.
    // The test is for exactly 4, so a further argument brings the flag back to 1.
    trigger->insideFlag = Count(L) == 4 ? Int(L, 4) : 1;
    return 0;
}

int InsideVolume_GetTargetObject(lua_State* L) {
    auto* trigger = Context<TriggerInsideVolume>();
    // The target is held as a GamePointer, and Live turns it into the object or null; a script
    // asking after the target is gone gets nothing.
    return trigger ? PushObject(L, kScriptClassCarcass, TriggerSupport::Live(trigger->target)) : 0;
}

int InsideVolume_GetDestination(lua_State* L) {
    auto* trigger = Context<TriggerInsideVolume>();
    if (!trigger) return 0;
    // This is the centre last stored by SetVolume, not the place of the target.
    ScriptVectors::PushVector3(L, trigger->volume.centre);
    return 1;
}

int InsideVolume_Test(lua_State* L) {
    // Needs neither a record nor a context, so an answer shows no more than that the method table
    // is reached.
    lua_pushstring(L, "TEst string");
    return 1;
}

// TriggerObjectDied.

int ObjectDied_SetObject(lua_State* L) {
    // Accepts the script class Carcass alone, where the attack trigger's SetObject also takes
    // Portal and TradeStation objects.
    if (!IsCarcass(L, 2)) {
        LogError("[ScriptSystem] TriggerObjectDied_SetObject() param isn't 'carcass' classname\n");
        return 0;
    }
    auto* trigger = EngineOf<TriggerObjectDied>(
        L, "ScriptDispatcher::TriggerObjectDied_SetObject() : Trigger by id = %i not found!");
    auto* carcass = Object<BaseCarcass>(L, 2);
    if (trigger && carcass) trigger->target.Set(carcass);
    return 0;
}

int ObjectDied_GetLastPosition(lua_State* L) {
    auto* trigger = Context<TriggerObjectDied>();
    // The one getter here that logs when it is called outside its own kind of event; the others
    // that go by the context return nothing in silence.
    if (!trigger) {
        LogError("[ScriptSystem] TriggerObjectDied:GetLastPosition is invalid! Event is not valid!");
        return 0;
    }
    // Read from the trigger and not from the target, which may no longer exist once it has died.
    ScriptVectors::PushVector3(L, trigger->lastPosition);
    return 1;
}

// TriggerInsideObjectVolume.

int InsideObjectVolume_SetObjects(lua_State* L) {
    // Three arguments: the object itself, the watched carcass and the carcass at the centre.
    if (Count(L) != 3) {
        LogError("[ScriptSystem] TriggerInsideObjectVolume_SetObjects() gets invalid number of args!!");
        return 0;
    }
    if (!IsCarcass(L, 2) || !IsCarcass(L, 3)) {
        LogError("[ScriptSystem] Error : TriggerInsideObjectVolume_SetObjects() params aren't carcases");
        return 0;
    }
    auto* trigger = EngineOf<TriggerInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerInsideObjectVolume_SetObjects() : Trigger by id = %i not found!");
    auto* watched = Object<BaseCarcass>(L, 2);
    auto* centre = Object<BaseCarcass>(L, 3);
    // The two carcasses are set together or not at all, so a pair is not left half old and half
    // new.
    if (!trigger || !watched || !centre) return 0;
    trigger->target.Set(watched);
    trigger->centreObject.Set(centre);
    // SetObjects takes the radius back to 0, so SetVolume has to be called after it; in the other
    // order the radius is lost.
    trigger->volume.radius = 0.0f;
    return 0;
}

int InsideObjectVolume_SetVolume(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerInsideObjectVolume_SetVolume() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerInsideObjectVolume_SetVolume() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    trigger->volume.radius = Float(L, 2);
    // The flag is fixed at 1 because this SetVolume takes just the radius. It is written here and
    // not by SetObjects, one more reason to call SetVolume last.
    trigger->insideFlag = 1;
    return 0;
}

// TriggerTimer.

int Timer_SetTime(lua_State* L) {
    auto* trigger = EngineOf<TriggerOnTime>(
        L, "ScriptDispatcher::TriggerTimer_SetTime() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    // Both fields take the new time, so a call on a running timer sets what remains back to the
    // full period. SetTime(30) leaves 30 in both, however much had already passed.
    trigger->remaining = trigger->period = Float(L, 2);
    // SetTime(30) stores the tag 0 and SetTime(30, 5), which counts 3, stores 5. Calling again
    // without a tag therefore clears an earlier one.
    trigger->timerTag = Count(L) == 3 ? Int(L, 3) : 0;
    return 0;
}

int Timer_SetObject(lua_State* L) {
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassFlight)) {
        LogError(
            "[ScriptSystem] ScriptDispatcher::TriggerTimer_SetObject(): SetObject for Timer param isn't "
            "'flight' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerOnTime>(
        L, "ScriptDispatcher::TriggerTimer_SetObject() : Trigger by id = %i not found!");
    auto* flight = Object<ShipFlight>(L, 2);
    // The flight is kept with the timer so that the action can ask for it through GetObject;
    // setting it does not touch the time.
    if (trigger && flight) trigger->target.Set(flight);
    return 0;
}

int Timer_SetDestination(lua_State* L) {
    auto* trigger = EngineOf<TriggerOnTime>(L, nullptr);
    Vec3 destination;
    // Read into a local first, so that a value that is no vector leaves the earlier destination as
    // it was. Without a trigger the vector is not read at all.
    if (trigger && ScriptBase::ReadVector(L, 2, destination)) trigger->destination = destination;
    return 0;
}

int Timer_GetObject(lua_State* L) {
    auto* trigger = Context<TriggerOnTime>();
    // Gives back the flight from SetObject while it lives; a timer that was given none yields no
    // value.
    return trigger ? PushObject(L, kScriptClassFlight, TriggerSupport::Live(trigger->target)) : 0;
}

int Timer_GetDestination(lua_State* L) {
    auto* trigger = Context<TriggerOnTime>();
    if (!trigger) return 0;
    // The trigger's own destination, as SetDestination stored it. Setting the flight does not
    // change it.
    ScriptVectors::PushVector3(L, trigger->destination);
    return 1;
}

// TriggerSideInsideObjectVolume.

int SideObjectVolume_SetSide(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerSideInsideObjectVolume_SetSide() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerSideInsideObjectVolume>(
        L,
        "TriggerSideInsideObjectVolume_SetSide - scriptDispatcher.FindTrigger(scriptTriggerID) returned "
        "NULL!\n");
    // The side is stored as a name and not compared with the sides there are, so a misspelt one
    // raises no line here.
    if (trigger) trigger->side = String(ScriptBase::TextArgument(L, 2).c_str());
    return 0;
}

int SideObjectVolume_SetObject(lua_State* L) {
    if (!IsCarcass(L, 2)) {
        LogError(
            "[ScriptSystem] TriggerSideInsideObjectVolume_SetObject() param isn't 'carcass' classname\n");
        return 0;
    }
    auto* trigger = EngineOf<TriggerSideInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerSideInsideObjectVolume_SetObject() : Trigger by id = %i not found!");
    auto* centre = Object<BaseCarcass>(L, 2);
    if (!trigger || !centre) return 0;
    trigger->centreObject.Set(centre);
    // As with TriggerInsideObjectVolume, a new centre takes the radius back to 0, so SetVolume
    // belongs after SetObject. SetSide can come before or after them.
    trigger->volume.radius = 0.0f;
    return 0;
}

int SideObjectVolume_SetVolume(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerSideInsideObjectVolume_SetVolume() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerSideInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerSideInsideObjectVolume_SetVolume() : Trigger by id = %i not found!");
    // Writes the radius alone; unlike the SetVolume of TriggerInsideObjectVolume it leaves the
    // inside flag untouched.
    if (trigger) trigger->volume.radius = Float(L, 2);
    return 0;
}

// TriggerSideInsideVolume.

int SideVolume_SetSide(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerSideInsideVolume_SetSide() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerSideInsideVolume>(
        L,
        "TriggerSideInsideVolume_SetSide - scriptDispatcher.FindTrigger(scriptTriggerID) returned NULL!\n");
    // Kept apart from the volume, so SetSide and SetVolume of this kind can be called in either
    // order.
    if (trigger) trigger->side = String(ScriptBase::TextArgument(L, 2).c_str());
    return 0;
}

int SideVolume_SetVolume(lua_State* L) {
    auto* trigger = EngineOf<TriggerSideInsideVolume>(
        L, "ScriptDispatcher::TriggerSideInsideVolume_SetVolume() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    ReadVolume(L, trigger->volume);
    // The flag is 1 unless the call has exactly four arguments with the object: SetVolume(centre,
    // 200) stores 1, SetVolume(centre, 200, 0) stores 0.
    trigger->insideFlag = Count(L) == 4 ? Int(L, 4) : 1;
    return 0;
}

int SideVolume_GetPilot(lua_State* L) {
    auto* trigger = Context<TriggerSideInsideVolume>();
    // The methods here only read foundShip and do not set it. The ship is looked up again at this
    // call, so one destroyed in the meantime gives no pilot.
    return trigger ? PushPilotOf(L, trigger->foundShip) : 0;
}

// TriggerFlightInsideVolume.

int FlightVolume_SetObject(lua_State* L) {
    // A Flight object is needed; a flight's name is not accepted, whereas the group triggers take
    // a name as well.
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassFlight)) {
        LogError("[ScriptSystem]  SetObject for FlightInsideVolume param isn't 'flight' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerFlightInsideVolume>(
        L, "ScriptDispatcher::TriggerFlightInsideVolume_SetObject() : Trigger by id = %i not found!");
    auto* flight = Object<ShipFlight>(L, 2);
    // Sets the flight and nothing else, so the volume from SetVolume stays whichever call comes
    // first.
    if (trigger && flight) trigger->flight.Set(flight);
    return 0;
}

int FlightVolume_SetVolume(lua_State* L) {
    auto* trigger = EngineOf<TriggerFlightInsideVolume>(
        L, "ScriptDispatcher::TriggerFlightInsideVolume_SetVolume() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    ReadVolume(L, trigger->volume);
    // Rewritten at each call: leaving the flag out on a second SetVolume brings it back to 1 even
    // when the first gave 0.
    trigger->insideFlag = Count(L) == 4 ? Int(L, 4) : 1;
    return 0;
}

int FlightVolume_GetTargetObject(lua_State* L) {
    auto* trigger = Context<TriggerFlightInsideVolume>();
    // The flight is pushed under its own class, Flight, where the getter of the same name on
    // TriggerInsideVolume gives a Carcass.
    return trigger ? PushObject(L, kScriptClassFlight, TriggerSupport::Live(trigger->flight)) : 0;
}

int FlightVolume_GetDestination(lua_State* L) {
    auto* trigger = Context<TriggerFlightInsideVolume>();
    if (!trigger) return 0;
    ScriptVectors::PushVector3(L, trigger->volume.centre);
    return 1;
}

// TriggerFlightInsideObjectVolume.

int FlightObjectVolume_SetObjects(lua_State* L) {
    // Takes flight, centre and radius in one call, as in trigger:SetObjects(flight, station, 500),
    // which counts 4 with the object.
    if (Count(L) != 4) {
        LogError("[ScriptSystem] TriggerFlightInsideObjectVolume_SetObjects gets wrong number of args!");
        return 0;
    }
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassFlight)) {
        LogError(
            "[ScriptSystem] SetObject for FlightInsideObjectVolume first param isn't 'flight' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerFlightInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerFlightInsideObjectVolume_SetObjects() : Trigger by id = %i not found!");
    auto* flight = Object<ShipFlight>(L, 2);
    // The script class of the centre is not tested, only its game object: a Portal object is taken
    // too when its game object is a BaseCarcass. Otherwise the call ends below without a log line.
    auto* centre = Object<BaseCarcass>(L, 3);
    if (!trigger || !flight || !centre) return 0;
    trigger->flight.Set(flight);
    trigger->centreObject.Set(centre);
    // The radius comes with the objects, so this kind has no separate SetVolume and no order of
    // calls to keep.
    trigger->volume.radius = Float(L, 4);
    return 0;
}

int FlightObjectVolume_GetFlight(lua_State* L) {
    auto* trigger = Context<TriggerFlightInsideObjectVolume>();
    return trigger ? PushObject(L, kScriptClassFlight, TriggerSupport::Live(trigger->flight)) : 0;
}

int FlightObjectVolume_GetDestinationObject(lua_State* L) {
    auto* trigger = Context<TriggerFlightInsideObjectVolume>();
    // The centre comes back as a Portal, whichever script class it had when it was given to
    // SetObjects.
    return trigger ? PushObject(L, kScriptClassPortal, TriggerSupport::Live(trigger->centreObject)) : 0;
}

// TriggerFlightDied.

int FlightDied_SetObject(lua_State* L) {
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassFlight)) {
        LogError("[ScriptSystem] TriggerFlightDied SetObject()' param isn't 'flight' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerFlightDied>(
        L, "ScriptDispatcher::TriggerFlightDied_SetObject() : Trigger by id = %i not found!");
    auto* flight = Object<ShipFlight>(L, 2);
    // Goes through the trigger's SetFlight, whereas the volume kinds have their flight field set
    // directly.
    if (trigger && flight) trigger->SetFlight(flight);
    return 0;
}

// The camera kinds.

int CameraRotate_SetParams(lua_State* L) {
    auto* trigger = EngineOf<TriggerCameraRotate>(
        L, "ScriptDispatcher::TriggerCameraRotate_SetParams() : Trigger by id = %i not found!");
    // Without a third argument the trigger gets kBoth. A given value is passed on to SetParams
    // without a range test here.
    if (trigger) trigger->SetParams(Float(L, 2), Count(L) == 3 ? Int(L, 3) : TriggerCameraRotate::kBoth);
    return 0;
}

int CameraReach_SetParams(lua_State* L) {
    // The class test and the lookup are joined, so a Carcass whose game object is gone is logged
    // with the same line as a wrong class. The other setters pass over a gone carcass in silence.
    auto* carcass = IsCarcass(L, 2) ? Object<BaseCarcass>(L, 2) : nullptr;
    if (!carcass) {
        LogWrite(
            "[ScriptSystem] Error : TriggerCameraReach()::SetParams first param isn't 'carcass' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerCameraReach>(
        L, "ScriptDispatcher::TriggerCameraReach_SetParams() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    trigger->distance = Float(L, 3);
    trigger->target.Set(carcass);
    // SetParams(ship, 300) stores 1; SetParams(ship, 300, 0) counts 4 and stores 0. Distance,
    // target and flag are written together once the trigger is known, so a failing call changes
    // none of them.
    trigger->nearFlag = Count(L) == 4 ? Int(L, 4) : 1;
    return 0;
}

int OnFocus_SetObject(lua_State* L) {
    // The count is tested before the class, so a call without a carcass logs the line about the
    // count and not the one about the class.
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerOnfocus_SetObject() gets invalid number of args!!");
        return 0;
    }
    if (!IsCarcass(L, 2)) {
        LogError("[ScriptSystem] TriggerOnfocus_SetObject() param isn't carcass");
        return 0;
    }
    auto* trigger = EngineOf<TriggerOnFocus>(
        L, "ScriptDispatcher::TriggerOnFocus_SetObject() : Trigger by id = %i not found!");
    auto* carcass = Object<BaseCarcass>(L, 2);
    if (trigger && carcass) trigger->target.Set(carcass);
    return 0;
}

int OnCameraSwitch_SetCameraType(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerOnCameraSwitch_SetCameraType() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerOnCameraSwitch>(
        L, "ScriptDispatcher::TriggerOnCameraSwitch_SetCameraType() : Trigger by id = %i not found!");
    // Stored without a test against the known kinds. Int cuts fractions, so 2.7 is stored as 2.
    if (trigger) trigger->motionKind = Int(L, 2);
    return 0;
}

// TriggerOnHealth.

int OnHealth_SetObject(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerOnHealth_SetObject() gets invalid number of args!!");
        return 0;
    }
    if (!IsCarcass(L, 2)) {
        LogError("[ScriptSystem] Error : TriggerOnHealth_SetObject() param isn't carcass");
        return 0;
    }
    auto* trigger = EngineOf<TriggerOnHealth>(
        L, "ScriptDispatcher::TriggerOnHealth_SetObject() : Trigger by id = %i not found!");
    auto* carcass = Object<BaseCarcass>(L, 2);
    // Leaves the threshold alone, so SetObject and SetHealth can be called in either order.
    if (trigger && carcass) trigger->target.Set(carcass);
    return 0;
}

int OnHealth_SetHealth(lua_State* L) {
    // Asks for at least two, not exactly two, because the flag that may follow the threshold is
    // optional.
    if (Count(L) < 2) {
        LogError("[ScriptSystem] TriggerOnHealth_SetHealth() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerOnHealth>(
        L, "ScriptDispatcher::TriggerOnHealth_SetHealth() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    trigger->threshold = Float(L, 2);
    // SetHealth(0.5) stores 1 and SetHealth(0.5, 0), which counts 3, stores 0. With four or more
    // arguments the flag is 1 again.
    trigger->belowFlag = Count(L) == 3 ? Int(L, 3) : 1;
    return 0;
}

// The pilot kinds.

template <class T>
int SetPilot(lua_State* L, const char* notPilot, const char* notFound) {
    // The two messages are used differently and cannot be swapped: notPilot is printed as plain
    // text through "%s", while notFound serves as a format whose %i takes the id. T needs a target
    // pointer that can be set to a GamePilot.
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassPilot)) {
        LogError("%s", notPilot);
        return 0;
    }
    auto* trigger = EngineOf<T>(L, notFound);
    auto* pilot = Object<GamePilot>(L, 2);
    if (trigger && pilot) trigger->target.Set(pilot);
    return 0;
}

// Supplies only the trigger kind and the texts; the checks and their order are those of SetPilot.
int OnPilotIntoBase_SetObject(lua_State* L) {
    return SetPilot<TriggerOnPilotIntoBase>(
        L, "[ScriptSystem] TriggerOnPilotIntoBase_SetObject()' param isn't 'pilot' classname",
        "ScriptDispatcher::TriggerOnPilotIntoBase_SetObject() : Trigger by id = %i not found!");
}

// Same path as OnPilotIntoBase_SetObject with another trigger kind, so a change to SetPilot
// reaches both.
int OnUseSpecial_SetObject(lua_State* L) {
    return SetPilot<TriggerOnUseSpecial>(
        L, "[ScriptSystem] TriggerOnUseSpecial_SetObject()' param isn't 'pilot' classname",
        "ScriptDispatcher::TriggerOnUseSpecial_SetObject() : Trigger by id = %i not found!");
}

// Takes any arguments and does nothing, as the global it shares its routine with.
int OnEscort_SetObject(lua_State*) {
    return 0;
}

// TriggerGroupRelation.

int GroupRelation_SetObject(lua_State* L) {
    // Looked up before the groups are read, so a missing record is logged even when a group
    // argument is wrong too; such a call can log two lines.
    auto* trigger = EngineOf<TriggerGroupRelation>(
        L, "ScriptDispatcher::GroupRelation_SetObject() : Trigger by id = %i not found!");
    String first;
    String second;
    // Stops at the first bad group, so the second is not looked at and a call logs one group
    // message at most. The names wait in locals, which keeps the trigger from getting one new
    // group beside an old one.
    if (!GroupName(L, 2, kRelationFirstNotText.Text(), kRelationFirstNotFound.Text(), first) ||
        !GroupName(L, 3, kRelationSecondNotText.Text(), kRelationSecondNotFound.Text(), second))
        return 0;
    if (!trigger) return 0;
    trigger->group1 = first;
    trigger->group2 = second;
    trigger->relation = Int(L, 4);
    return 0;
}

// TriggerAttackCarcass.

int AttackCarcass_SetObject(lua_State* L) {
    // The attack trigger takes three script classes, and GetObject hands the target back under a
    // class chosen to match.
    if (!IsCarcass(L, 2) && !ScriptBase::IsObjectOf(L, 2, kScriptClassPortal) &&
        !ScriptBase::IsObjectOf(L, 2, kScriptClassTradeStation)) {
        LogError("[ScriptSystem] TriggerAttackCarcass_SetObject() param isn't 'carcass' classname");
        return 0;
    }
    auto* trigger = EngineOf<TriggerAttackCarcass>(
        L, "ScriptDispatcher::TriggerAttackCarcass_SetObject() : Trigger by id = %i not found!");
    auto* carcass = Object<BaseCarcass>(L, 2);
    // Uses the trigger's SetTarget, unlike the setters that write target directly. The cast to
    // BaseCarcass applies to all three script classes.
    if (trigger && carcass) trigger->SetTarget(carcass);
    return 0;
}

int AttackCarcass_SetGroup(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerAttackCarcass_SetGroup() gets invalid number of args!!");
        return 0;
    }
    String name;
    // The group is settled before the trigger is looked up, so a bad group ends the call without
    // the not-found line.
    if (!GroupName(L, 2, kAttackGroupNotText.Text(), kAttackGroupNotFound.Text(), name)) return 0;
    auto* trigger = EngineOf<TriggerAttackCarcass>(
        L, "TriggerAttackCarcass_SetGroup - scriptDispatcher.FindTrigger(scriptTriggerID) returned NULL!\n");
    if (trigger) trigger->attackerGroup = name;
    return 0;
}

int AttackCarcass_GetObject(lua_State* L) {
    auto* trigger = Context<TriggerAttackCarcass>();
    GameObject* target = trigger ? TriggerSupport::Live(trigger->target) : nullptr;
    if (!target) return 0;
    // The script class follows the class id of the game object: 9 comes back as a TradeStation, 13
    // as a Portal, 8 and 10 as a Carcass. A target with another id gives the script no value, so a
    // new class that can be a target needs its case here.
    switch (*target->GetClassID()) {
        case 8:
        case 10:
            return PushObject(L, kScriptClassCarcass, target);
        case 9:
            return PushObject(L, kScriptClassTradeStation, target);
        case 13:
            return PushObject(L, kScriptClassPortal, target);
        default:
            return 0;
    }
}

int AttackCarcass_GetGroup(lua_State* L) {
    auto* trigger = Context<TriggerAttackCarcass>();
    if (!trigger) return 0;
    // The trigger holds a name, so the group is searched for now. A name given before its group
    // existed works once the group is there; a name that belongs to another kind of object gives
    // nothing.
    auto* group = RTTI_cast<ShipGroup>(FindGameObjectByName(InternedString(trigger->attackerGroup.Text())));
    return PushObject(L, kScriptClassGroup, group);
}

// The group volume kinds.

int GroupObjectVolume_SetGroup(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerGroupInsideObjectVolume_SetGroup() gets invalid number of args!!");
        return 0;
    }
    String name;
    // Accepts a name or a Group object, and in both cases the trigger stores the name.
    if (!GroupName(L, 2, kGroupObjectNotText.Text(), kGroupObjectNotFound.Text(), name)) return 0;
    auto* trigger = EngineOf<TriggerGroupInsideObjectVolume>(
        L,
        "TriggerGroupInsideObjectVolume_SetGroup - scriptDispatcher.FindTrigger(scriptTriggerID) returned "
        "NULL!\n");
    if (trigger) trigger->group = name;
    return 0;
}

int GroupObjectVolume_SetObject(lua_State* L) {
    if (!IsCarcass(L, 2)) {
        LogError(
            "[ScriptSystem] TriggerGroupInsideObjectVolume_SetObject() param isn't 'carcass' classname\n");
        return 0;
    }
    auto* trigger = EngineOf<TriggerGroupInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerGroupInsideObjectVolume_SetObject() : Trigger by id = %i not found!");
    auto* centre = Object<BaseCarcass>(L, 2);
    if (!trigger || !centre) return 0;
    // The mode is read only when the call has exactly four arguments; SetObject(ship, 300) gets
    // kModeEnters.
    const int mode = Count(L) == 4 ? Int(L, 4) : TriggerMembersInVolume::kModeEnters;
    // Tested before the first write, so a wrong mode leaves centre, radius and mode as they were.
    // The range test relies on the modes being consecutive from kModeEnters to kModeAllOutside.
    if (mode < TriggerMembersInVolume::kModeEnters || mode > TriggerMembersInVolume::kModeAllOutside) {
        LogError(
            "ScriptDispatcher::TriggerGroupInsideObjectVolume_SetObject() : mode = %i. Value is not "
            "correct!\n",
            mode);
        return 0;
    }
    trigger->centreObject.Set(centre);
    // SetObject(ship) stores 0 and SetObject(ship, 300) stores 300. A call without a radius
    // therefore wipes one set earlier through SetVolume, which has to come after it.
    trigger->volume.radius = Count(L) >= 3 ? Float(L, 3) : 0.0f;
    trigger->mode = mode;
    return 0;
}

int GroupObjectVolume_SetVolume(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerGroupInsideObjectVolume_SetVolume() gets invalid number of args!!");
        return 0;
    }
    auto* trigger = EngineOf<TriggerGroupInsideObjectVolume>(
        L, "ScriptDispatcher::TriggerGroupInsideObjectVolume_SetVolume() : Trigger by id = %i not found!");
    // Changes the radius and keeps centre and mode, so it can resize a volume that is already set
    // up.
    if (trigger) trigger->volume.radius = Float(L, 2);
    return 0;
}

int GroupObjectVolume_GetPilot(lua_State* L) {
    auto* trigger = Context<TriggerGroupInsideObjectVolume>();
    // The pilot of the ship held in foundShip, if that ship and its pilot are still there.
    return trigger ? PushPilotOf(L, trigger->foundShip) : 0;
}

int GroupVolume_SetGroup(lua_State* L) {
    if (Count(L) != 2) {
        LogError("[ScriptSystem] TriggerGroupInsideVolume_SetGroup() gets invalid number of args!!");
        return 0;
    }
    String name;
    // Needs two arguments with the object, the second a name or a Group; the trigger is looked up
    // only after the group is accepted.
    if (!GroupName(L, 2, kGroupVolumeNotText.Text(), kGroupVolumeNotFound.Text(), name)) return 0;
    auto* trigger = EngineOf<TriggerGroupInsideVolume>(
        L,
        "TriggerGroupInsideVolume_SetGroup - scriptDispatcher.FindTrigger(scriptTriggerID) returned NULL!\n");
    if (trigger) trigger->group = name;
    return 0;
}

int GroupVolume_SetVolume(lua_State* L) {
    auto* trigger = EngineOf<TriggerGroupInsideVolume>(
        L, "ScriptDispatcher::TriggerGroupInsideVolume_SetVolume() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    // The fourth argument is a mode here, not an inside flag as for TriggerFlightInsideVolume:
    // left out it means kModeEnters.
    const int mode = Count(L) == 4 ? Int(L, 4) : TriggerMembersInVolume::kModeEnters;
    if (mode < TriggerMembersInVolume::kModeEnters || mode > TriggerMembersInVolume::kModeAllOutside) {
        LogError(
            "ScriptDispatcher::TriggerGroupInsideVolume_SetVolume() : mode = %i. Value is not correct!\n",
            mode);
        return 0;
    }
    // Follows the mode test so that a rejected call does not move the volume while the old mode
    // stays.
    ReadVolume(L, trigger->volume);
    trigger->mode = mode;
    return 0;
}

int GroupVolume_GetPilot(lua_State* L) {
    auto* trigger = Context<TriggerGroupInsideVolume>();
    return trigger ? PushPilotOf(L, trigger->foundShip) : 0;
}

int GroupGroupVolume_SetGroups(lua_State* L) {
    if (Count(L) != 3) {
        LogError("[ScriptSystem] TriggerGroupInsideGroupVolume_SetGroups() gets invalid number of args!!");
        return 0;
    }
    String first;
    String second;
    // Both names must be accepted before the trigger is touched; the messages for the first and
    // second group differ, so the log shows which one failed.
    if (!GroupName(L, 2, kGroupsFirstNotText.Text(), kGroupsFirstNotFound.Text(), first) ||
        !GroupName(L, 3, kGroupsSecondNotText.Text(), kGroupsSecondNotFound.Text(), second))
        return 0;
    auto* trigger = EngineOf<TriggerGroupInsideGroupVolume>(
        L,
        "TriggerGroupInsideGroupVolume_SetGroups - scriptDispatcher.FindTrigger(scriptTriggerID) returned "
        "NULL!\n");
    if (!trigger) return 0;
    trigger->group1 = first;
    trigger->group2 = second;
    return 0;
}

int GroupGroupVolume_SetLenght(lua_State* L) {
    auto* trigger = EngineOf<TriggerGroupInsideGroupVolume>(
        L, "ScriptDispatcher::TriggerGroupInsideGroupVolume_SetLenght() : Trigger by id = %i not found!");
    if (!trigger) return 0;
    // SetLenght(500) counts 2 and takes kModeCloser; a mode is read when the count is exactly 3.
    const int mode = Count(L) == 3 ? Int(L, 3) : TriggerGroupInsideGroupVolume::kModeCloser;
    // Compares with the two modes by value instead of as a range, so they need not be neighbours.
    // A third mode would have to be added here.
    if (mode != TriggerGroupInsideGroupVolume::kModeCloser &&
        mode != TriggerGroupInsideGroupVolume::kModeFarther) {
        LogError(
            "ScriptDispatcher::TriggerGroupInsideGroupVolume_SetLenght() : mode = %i. Value is not "
            "correct!\n",
            mode);
        return 0;
    }
    // Length and mode are written together after the test, and the groups from SetGroups stay
    // untouched, so the two setters can be called in either order.
    trigger->length = Float(L, 2);
    trigger->mode = mode;
    return 0;
}

int GroupGroupVolume_GetPilot1(lua_State* L) {
    auto* trigger = Context<TriggerGroupInsideGroupVolume>();
    // Reads ship1 and GetPilot_2 reads ship2, each looked up on its own, so one can give a pilot
    // while the other gives nothing.
    return trigger ? PushPilotOf(L, trigger->ship1) : 0;
}

int GroupGroupVolume_GetPilot2(lua_State* L) {
    auto* trigger = Context<TriggerGroupInsideGroupVolume>();
    return trigger ? PushPilotOf(L, trigger->ship2) : 0;
}

}  // namespace

// Expands to the six entries shared by the trigger classes. It ends without a comma, which the
// table supplies after the macro name. An entry added here reaches each table below; the macro is
// undefined after the last one.
#define TRIGGER_COMMON_METHODS                                                                       \
    {"Activate", Activate}, {"AttachCondition", ScriptTriggers::AttachConditionToTrigger},           \
        {"AttachAction", ScriptTriggers::AttachActionToTrigger}, {"Delete", ScriptTriggers::Delete}, \
        {"AssotiateTrigger", AssotiateTrigger}, {                                                    \
        "GetAssotiatedData", GetAssotiatedData                                                       \
    }

// The names are what scripts call, so their spelling, AssotiateTrigger included, cannot change
// without breaking scripts that use it. The null pair marks the end of the table and has to stay
// last.
const luaL_Reg kTriggerInsideVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", InsideVolume_SetObject},
    {"GetTargetObject", InsideVolume_GetTargetObject},
    {"GetDestination", InsideVolume_GetDestination},
    {"SetVolume", InsideVolume_SetVolume},
    {"Test", InsideVolume_Test},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerObjectDiedMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", ObjectDied_SetObject},
    {"GetLastPosition", ObjectDied_GetLastPosition},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerInsideObjectVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObjects", InsideObjectVolume_SetObjects},
    {"SetVolume", InsideObjectVolume_SetVolume},
    {nullptr, nullptr},
};

// The script side says TriggerTimer while the functions work on the engine kind TriggerOnTime.
const luaL_Reg kTriggerTimerMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetTime", Timer_SetTime},
    {"SetObject", Timer_SetObject},
    {"GetObject", Timer_GetObject},
    {"SetDestination", Timer_SetDestination},
    {"GetDestination", Timer_GetDestination},
    {nullptr, nullptr},
};

// Offers setters only: this kind has no getter for the ship or the centre.
const luaL_Reg kTriggerSideInsideObjectVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", SideObjectVolume_SetObject},
    {"SetVolume", SideObjectVolume_SetVolume},
    {"SetSide", SideObjectVolume_SetSide},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerSideInsideVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetSide", SideVolume_SetSide},
    {"SetVolume", SideVolume_SetVolume},
    {"GetPilot", SideVolume_GetPilot},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerFlightInsideVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", FlightVolume_SetObject},
    {"SetVolume", FlightVolume_SetVolume},
    {"GetTargetObject", FlightVolume_GetTargetObject},
    {"GetDestination", FlightVolume_GetDestination},
    {nullptr, nullptr},
};

// SetObjects sets flight, centre and radius at once, which is why SetVolume is absent.
const luaL_Reg kTriggerFlightInsideObjectVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObjects", FlightObjectVolume_SetObjects},
    {"GetFlight", FlightObjectVolume_GetFlight},
    {"GetDestinationObject", FlightObjectVolume_GetDestinationObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerFlightDiedMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", FlightDied_SetObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerCameraRotateMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetParams", CameraRotate_SetParams},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerCameraReachMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetParams", CameraReach_SetParams},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnFocusMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", OnFocus_SetObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnHealthMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", OnHealth_SetObject},
    {"SetHealth", OnHealth_SetHealth},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnCameraSwitchMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetCameraType", OnCameraSwitch_SetCameraType},
    {nullptr, nullptr},
};

// SetObject is kept so that scripts calling it find a method, though it changes nothing; the
// common methods work as for the other kinds.
const luaL_Reg kTriggerOnEscortMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", OnEscort_SetObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnPilotIntoBaseMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", OnPilotIntoBase_SetObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnUseSpecialMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", OnUseSpecial_SetObject},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupRelationMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", GroupRelation_SetObject},
    {nullptr, nullptr},
};

// SetObject and SetGroup fill separate fields, and the two getters read those same fields back
// within the trigger's event.
const luaL_Reg kTriggerAttackCarcassMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", AttackCarcass_SetObject},
    {"SetGroup", AttackCarcass_SetGroup},
    {"GetObject", AttackCarcass_GetObject},
    {"GetGroup", AttackCarcass_GetGroup},
    {nullptr, nullptr},
};

// SetObject can reset the radius, so scripts call SetVolume after it; SetGroup is free of that
// order.
const luaL_Reg kTriggerGroupInsideObjectVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetObject", GroupObjectVolume_SetObject},
    {"SetVolume", GroupObjectVolume_SetVolume},
    {"SetGroup", GroupObjectVolume_SetGroup},
    {"GetPilot", GroupObjectVolume_GetPilot},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupInsideVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetGroup", GroupVolume_SetGroup},
    {"SetVolume", GroupVolume_SetVolume},
    {"GetPilot", GroupVolume_GetPilot},
    {nullptr, nullptr},
};

// The spelling SetLenght and the underscores in GetPilot_1 and GetPilot_2 belong to the script
// interface and must match the scripts' calls.
const luaL_Reg kTriggerGroupInsideGroupVolumeMethods[] = {
    TRIGGER_COMMON_METHODS,
    {"SetGroups", GroupGroupVolume_SetGroups},
    {"SetLenght", GroupGroupVolume_SetLenght},
    {"GetPilot_1", GroupGroupVolume_GetPilot1},
    {"GetPilot_2", GroupGroupVolume_GetPilot2},
    {nullptr, nullptr},
};

#undef TRIGGER_COMMON_METHODS

}  // namespace ScriptTriggerClasses
