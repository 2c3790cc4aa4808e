// Lua 4.0's tags and tag methods over Lua 5.1's metatables. Each tag made by newtag has one metatable (kept
// in the registry under its number) that carries the number under a private key; the methods live in a table
// per tag. "index", "gettable", "settable", "function" and "gc" become the metatable's own fields; the
// arithmetic, "concat", "lt" and "unm" fields are shared dispatchers that choose the method as 4.0 did (first
// operand's tag, then the second's, then tag 0) and call it with 4.0's arguments (a, b, event name). Sharing
// them also lets 5.1 compare values of two different tags.
#include <cstring>

#include "core/Log.h"
#include "lua/Lua40Internal.h"

using namespace Lua40Internal;

namespace {

// Keeps the tag system's state in five registry entries: the last tag number, the metatable of
// each new tag, a method table per tag, the shared dispatchers, and the warnings already given.
// OpenTags must run first, since the other functions expect those tables to exist. A method change
// goes through StoreMethod, which writes the method table and then lets UpdateMetatable mirror it
// into the metatable where 5.1 needs a field. Arithmetic, comparison and concatenation skip the
// mirroring: Dispatch looks the method up at each call. The script functions raise Lua errors for
// bad input, while the Lua40 functions for the host log it or give nil.
const char kTagIdKey = 0;  // its address is the metatable's key for the tag number
const char* const kDispatchKey = "Lua40.dispatch";
const char* const kWarnedKey = "Lua40.warned";

// The order is load-bearing: the values index kEventNames and the columns of kValidEvents, and
// kAdd to kEventConcat must stay one unbroken run, because IsDispatched and OpenTags treat them as
// a range.
enum Event : int {
    kGettable,
    kSettable,
    kIndex,
    kGetglobal,
    kSetglobal,
    kAdd,
    kSub,
    kMul,
    kDiv,
    kPow,
    kUnm,
    kLt,
    kEventConcat,
    kGc,
    kEventFunction,
    kEventCount
};
// In the order of Event. These strings are also the keys of the method tables and the third
// argument a dispatched method receives.
const char* const kEventNames[kEventCount] = {"gettable", "settable", "index",  "getglobal", "setglobal",
                                              "add",      "sub",      "mul",    "div",       "pow",
                                              "unm",      "lt",       "concat", "gc",        "function"};
// Indexed by basic tag number and by the result of Lua40::Type, so both must agree with this
// order.
const char* const kBasicTypeNames[kLua40FirstNewTag] = {"userdata", "nil",   "number",
                                                        "string",   "table", "function"};
// Which events a basic tag accepts, as 4.0 allowed them.
const char kValidEvents[kLua40FirstNewTag][kEventCount] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1},  // userdata
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // nil
    {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},  // number
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1},  // string
    {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1},  // table
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},  // function
};
bool IsDispatched(int event) {
    return event >= kAdd && event <= kEventConcat;
}
// OpenTags asks only for dispatched events, so the null of the default case never reaches
// lua_setfield as a field name.
const char* MetaField(int event) {
    switch (event) {
        case kAdd:
            return "__add";
        case kSub:
            return "__sub";
        case kMul:
            return "__mul";
        case kDiv:
            return "__div";
        case kPow:
            return "__pow";
        case kUnm:
            return "__unm";
        case kLt:
            return "__lt";
        case kEventConcat:
            return "__concat";
        default:
            return nullptr;
    }
}

// Makes a relative index survive later pushes: with three values on the stack, -1 becomes 3 + -1 +
// 1 = 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, do not move and pass through.
int AbsIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

int EventIndex(const char* name) {
    for (int i = 0; i < kEventCount; ++i) {
        if (name && std::strcmp(name, kEventNames[i]) == 0) return i;
    }
    return -1;
}

// Tags are numbered without gaps, so comparing with this one number is enough to tell whether a
// tag exists.
int LastTag(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kLastTagKey);
    const int last = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return last;
}

// Pushes registry[key][tag].
void PushEntry(lua_State* L, const char* key, int tag) {
    // Leaves exactly one value: the outer table is removed from beneath the entry, which is nil
    // for a tag without one.
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    lua_rawgeti(L, -1, tag);
    lua_remove(L, -2);
}

// Pushes the method (nil when none).
void PushMethod(lua_State* L, int tag, int event) {
    PushEntry(L, kMethodsKey, tag);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, kEventNames[event]);
        lua_remove(L, -2);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// Why (tag, event) cannot be set, or null when it can.
std::string Refusal(lua_State* L, int tag, int event) {
    // The range test has to come first, as it keeps the index into kValidEvents within bounds.
    // Tags from newtag accept every event. For example, tag 2 with "add" finds a 0 in the number
    // row and is refused.
    if (tag < 0 || tag > LastTag(L)) return std::to_string(tag) + " is not a valid tag";
    if (tag < kLua40FirstNewTag && !kValidEvents[tag][event]) {
        std::string text = std::string("cannot change `") + kEventNames[event] + "' tag method for type `" +
                           kBasicTypeNames[tag] + "'";
        if (tag == kLua40TagTable || tag == kLua40TagUserdata) text += " with default tag";
        return text;
    }
    return std::string();
}

// Remembers each pair under a key such as "6:getglobal", so a script that sets the same method
// repeatedly logs one warning per Lua state.
void WarnOnce(lua_State* L, int tag, int event) {
    lua_getfield(L, LUA_REGISTRYINDEX, kWarnedKey);
    const std::string key = std::to_string(tag) + ":" + kEventNames[event];
    lua_getfield(L, -1, key.c_str());
    if (lua_isnil(L, -1)) {
        LogWarning("Lua: the '%s' tag method of tag %d is kept but never called here\n", kEventNames[event],
                   tag);
        lua_pushboolean(L, 1);
        lua_setfield(L, -3, key.c_str());
    }
    lua_pop(L, 2);
}

// Brings the metatable in line with a changed method.
void UpdateMetatable(lua_State* L, int tag, int event) {
    // Of the basic tags, only userdata and nil count as served here, and only for dispatched
    // events: tag 0 is the last choice in Dispatch, and nil's tag is what "unm" gets for its
    // second operand.
    const bool fallback = (tag == kLua40TagUserdata || tag == kLua40TagNil) && IsDispatched(event);
    const bool unsupported =
        event == kGetglobal || event == kSetglobal || (tag < kLua40FirstNewTag && !fallback);
    if (unsupported) {
        PushMethod(L, tag, event);
        // Clearing a method gives no warning; only a function that was really stored does.
        const bool set = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (set) WarnOnce(L, tag, event);
        return;
    }
    // Dispatched events need no change to the metatable, because Dispatch reads the method table
    // when it runs. Basic tags have no metatable in kTagsKey to change.
    if (tag < kLua40FirstNewTag || IsDispatched(event)) return;
    PushEntry(L, kTagsKey, tag);
    const int mt = lua_gettop(L);
    switch (event) {
        case kIndex:
        case kGettable:
            // 5.1 asks only for keys the table lacks: "gettable" stands in for "index" there.
            PushMethod(L, tag, kGettable);
            // Both events share __index, so either change recomputes it. While "gettable" is set,
            // a new "index" method has no effect on the field; clearing "gettable" brings the
            // stored "index" method back.
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                PushMethod(L, tag, kIndex);
            }
            lua_setfield(L, mt, "__index");
            break;
        case kSettable:
            PushMethod(L, tag, kSettable);
            lua_setfield(L, mt, "__newindex");
            break;
        case kEventFunction:
            PushMethod(L, tag, kEventFunction);
            lua_setfield(L, mt, "__call");
            break;
        case kGc:
            PushMethod(L, tag, kGc);
            lua_setfield(L, mt, "__gc");
            break;
        default:
            break;
    }
    lua_settop(L, mt - 1);
}

// Stores the function or nil on top (popped) as the method.
void StoreMethod(lua_State* L, int tag, int event) {
    // The table lands above the value, hence the copy from -2; the final pop removes both the
    // table and the original. Storing nil deletes the entry. UpdateMetatable must come after the
    // write, since it reads the method back through PushMethod.
    PushEntry(L, kMethodsKey, tag);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, kEventNames[event]);
    lua_pop(L, 2);
    UpdateMetatable(L, tag, event);
}

const char* TypeForMessage(lua_State* L, int index) {
    return kBasicTypeNames[Lua40::Type(L, index)];
}

// The shared metamethod of one event (upvalue 1: its index).
int Dispatch(lua_State* L) {
    const int event = static_cast<int>(lua_tointeger(L, lua_upvalueindex(1)));
    lua_settop(L, 2);
    if (event == kUnm) {
        lua_pushnil(L);  // 4.0 passed (a, nil, "unm"); 5.1 passes (a, a)
        lua_replace(L, 2);
    }
    // For "unm" the second slot is nil by now, so the search runs through the operand's tag, nil's
    // tag and tag 0. For a value of tag 6 plus a number it is 6, 2, 0, and the first function
    // found wins.
    const int tags[3] = {Lua40::Tag(L, 1), Lua40::Tag(L, 2), kLua40TagUserdata};
    for (int tag : tags) {
        PushMethod(L, tag, event);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_pushstring(L, kEventNames[event]);
            // The call is unprotected, so an error inside the method travels on to the script that
            // used the operator. Exactly one result is kept.
            lua_call(L, 3, 1);
            return 1;
        }
        lua_pop(L, 1);
    }
    // Level 1 is the code that used the operator, not this C function. The position stays on the
    // stack until lua_concat joins it to the message.
    luaL_where(L, 1);
    const bool firstIsNumber = lua_type(L, 1) == LUA_TNUMBER;
    // Blames the operand that could not take part: in 5 + t the number is fine, so the second is
    // named. For concatenation a string in front is fine too, so "x" .. t also names t.
    const int culprit = firstIsNumber || (event == kEventConcat && lua_type(L, 1) == LUA_TSTRING) ? 2 : 1;
    if (event == kLt) {
        // Compares basic types rather than tags, so two tables with different tags are reported as
        // "two table values".
        if (Lua40::Type(L, 1) == Lua40::Type(L, 2)) {
            lua_pushfstring(L, "attempt to compare two %s values", TypeForMessage(L, 1));
        } else {
            lua_pushfstring(L, "attempt to compare %s with %s", TypeForMessage(L, 1), TypeForMessage(L, 2));
        }
    } else if (event == kEventConcat) {
        lua_pushfstring(L, "attempt to concatenate a %s value", TypeForMessage(L, culprit));
    } else {
        lua_pushfstring(L, "attempt to perform arithmetic on a %s value", TypeForMessage(L, culprit));
    }
    lua_concat(L, 2);
    return lua_error(L);
}

// luaL_error does not return, so callers get a valid Event and can use it as an array index.
int CheckEvent(lua_State* L, int argument) {
    const int event = EventIndex(luaL_checkstring(L, argument));
    if (event < 0) luaL_error(L, "event `%s' is not valid", lua_tostring(L, argument));
    return event;
}

// The event must have been checked before, because Refusal uses it as a column index; this is why
// callers run CheckEvent first although the tag is the earlier argument.
int CheckTag(lua_State* L, int argument, int event) {
    const int tag = luaL_checkint(L, argument);
    const std::string refusal = Refusal(L, tag, event);
    if (!refusal.empty()) luaL_error(L, "%s", refusal.c_str());
    return tag;
}

int ScriptNewTag(lua_State* L) {
    lua_pushinteger(L, Lua40::NewTag(L));
    return 1;
}

int ScriptTag(lua_State* L) {
    luaL_checkany(L, 1);
    lua_pushinteger(L, Lua40::Tag(L, 1));
    return 1;
}

int ScriptSetTag(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    const int tag = luaL_checkint(L, 2);
    // Checked here so that the script gets an error; Lua40::SetTag would only log and return
    // false. Besides the new tags, only the default table tag is allowed, which removes the
    // metatable.
    if (tag != kLua40TagTable && (tag < kLua40FirstNewTag || tag > LastTag(L))) {
        luaL_error(L, "%d is not a valid tag", tag);
    }
    Lua40::SetTag(L, 1, tag);
    lua_settop(L, 1);
    return 1;
}

int ScriptSetTagMethod(lua_State* L) {
    const int event = CheckEvent(L, 2);
    const int tag = CheckTag(L, 1, event);
    if (!lua_isnoneornil(L, 3) && !lua_isfunction(L, 3)) luaL_argerror(L, 3, "function or nil expected");
    // Only this script function refuses "gc"; the host sets it through Lua40::SetTagMethod.
    if (event == kGc) luaL_error(L, "deprecated use: cannot set the `gc' tag method from Lua");
    // Pads a missing third argument with nil, so that leaving it out clears the method just as an
    // explicit nil does.
    lua_settop(L, 3);
    PushMethod(L, tag, event);  // the old method is the result
    lua_pushvalue(L, 3);
    StoreMethod(L, tag, event);
    return 1;
}

// Refuses the same pairs as settagmethod, so asking for "gettable" of the default table tag is an
// error, where Lua40::GetTagMethod only looks the entry up.
int ScriptGetTagMethod(lua_State* L) {
    const int event = CheckEvent(L, 2);
    const int tag = CheckTag(L, 1, event);
    PushMethod(L, tag, event);
    return 1;
}

int ScriptCopyTagMethods(lua_State* L) {
    const int to = luaL_checkint(L, 1);
    const int from = luaL_checkint(L, 2);
    const int last = LastTag(L);
    if (to < 0 || to > last) luaL_error(L, "%d is not a valid tag", to);
    if (from < 0 || from > last) luaL_error(L, "%d is not a valid tag", from);
    for (int event = 0; event < kEventCount; ++event) {
        // Events the target does not accept are skipped silently: copying to the default table tag
        // leaves out "gettable", "settable" and "gc". For the others nil is copied as well, so
        // methods the source lacks are cleared in the target.
        if (Refusal(L, to, event).empty()) {
            PushMethod(L, from, event);
            StoreMethod(L, to, event);
        }
    }
    lua_pushinteger(L, to);
    return 1;
}

}  // namespace

namespace Lua40Internal {

void OpenTags(lua_State* L) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kTagsKey);
    lua_newtable(L);
    // Basic tags get a method table but no metatable. The last tag then starts one below
    // kLua40FirstNewTag, so the first NewTag returns exactly that number.
    for (int tag = 0; tag < kLua40FirstNewTag; ++tag) {
        lua_newtable(L);
        lua_rawseti(L, -2, tag);
    }
    lua_setfield(L, LUA_REGISTRYINDEX, kMethodsKey);
    lua_pushinteger(L, kLua40FirstNewTag - 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kLastTagKey);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kWarnedKey);
    lua_newtable(L);
    for (int event = kAdd; event <= kEventConcat; ++event) {
        lua_pushinteger(L, event);
        // Each closure carries its event number as upvalue 1, which is how the single Dispatch
        // function knows which operator called it.
        lua_pushcclosure(L, Dispatch, 1);
        lua_setfield(L, -2, MetaField(event));
    }
    lua_setfield(L, LUA_REGISTRYINDEX, kDispatchKey);
}

// Expects the table that receives the functions on top of the stack and leaves it there.
void RegisterTagFunctions(lua_State* L) {
    const luaL_Reg functions[] = {{"newtag", ScriptNewTag},
                                  {"tag", ScriptTag},
                                  {"settag", ScriptSetTag},
                                  {"settagmethod", ScriptSetTagMethod},
                                  {"gettagmethod", ScriptGetTagMethod},
                                  {"copytagmethods", ScriptCopyTagMethods},
                                  {nullptr, nullptr}};
    for (const luaL_Reg* f = functions; f->name; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
}

}  // namespace Lua40Internal

namespace Lua40 {

int NewTag(lua_State* L) {
    lua_checkstack(L, 6);
    const int tag = LastTag(L) + 1;
    lua_pushinteger(L, tag);
    lua_setfield(L, LUA_REGISTRYINDEX, kLastTagKey);

    lua_newtable(L);
    // An address as the key cannot collide with a string field such as "__index".
    lua_pushlightuserdata(L, const_cast<char*>(&kTagIdKey));
    lua_pushinteger(L, tag);
    lua_rawset(L, -3);
    // Scripts can neither read nor replace it.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_getfield(L, LUA_REGISTRYINDEX, kDispatchKey);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // lua_next needs the key again for its next step, so a copy goes beneath the value. The
        // stack is then metatable, dispatchers, key, key, value, which puts the metatable at -5.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);
    }
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kTagsKey);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, tag);
    lua_pop(L, 2);

    // StoreMethod writes into this table without testing for it, so it must exist before the tag
    // is handed out.
    lua_getfield(L, LUA_REGISTRYINDEX, kMethodsKey);
    lua_newtable(L);
    lua_rawseti(L, -2, tag);
    lua_pop(L, 1);
    return tag;
}

int Tag(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if ((type == LUA_TTABLE || type == LUA_TUSERDATA) && lua_checkstack(L, 2) && lua_getmetatable(L, index)) {
        lua_pushlightuserdata(L, const_cast<char*>(&kTagIdKey));
        lua_rawget(L, -2);
        // A metatable made elsewhere lacks the private key. Without the type test its nil would
        // convert to 0 and the value would pass for tag 0 instead of falling back to its basic
        // type.
        const bool tagged = lua_type(L, -1) == LUA_TNUMBER;
        const int tag = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        if (tagged) return tag;
    }
    return Type(L, index);
}

bool SetTag(lua_State* L, int index, int tag) {
    // Fixed before the metatable is pushed, as a relative index would then point at another value.
    index = AbsIndex(L, index);
    const int type = lua_type(L, index);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) {
        LogError("Lua: cannot change the tag of a %s\n", luaL_typename(L, index));
        return false;
    }
    lua_checkstack(L, 2);
    if (tag == kLua40TagTable && type == LUA_TTABLE) {
        lua_pushnil(L);
    } else if (tag >= kLua40FirstNewTag && tag <= LastTag(L)) {
        PushEntry(L, kTagsKey, tag);
    } else {
        LogError("Lua: %d is not a valid tag\n", tag);
        return false;
    }
    lua_setmetatable(L, index);
    return true;
}

bool SetTagMethod(lua_State* L, int tag, const char* event) {
    const int e = EventIndex(event);
    // Refusal is asked only for a known event, since -1 would index outside its tables.
    std::string refusal =
        e < 0 ? std::string("event `") + (event ? event : "") + "' is not valid" : Refusal(L, tag, e);
    if (refusal.empty() && !lua_isnil(L, -1) && !lua_isfunction(L, -1)) refusal = "function or nil expected";
    if (!refusal.empty()) {
        LogError("Lua: settagmethod: %s\n", refusal.c_str());
        // The value on top is consumed on failure too, just as StoreMethod consumes it on success,
        // so the caller's stack ends the same either way.
        lua_pop(L, 1);
        return false;
    }
    lua_checkstack(L, 4);
    StoreMethod(L, tag, e);
    return true;
}

void GetTagMethod(lua_State* L, int tag, const char* event) {
    const int e = EventIndex(event);
    lua_checkstack(L, 3);
    // An unknown event or tag gives nil, so exactly one value is pushed in every case.
    if (e < 0 || tag < 0 || tag > LastTag(L)) {
        lua_pushnil(L);
        return;
    }
    PushMethod(L, tag, e);
}

}  // namespace Lua40
