/*
 * Shows game objects to scripts as small tables that hold only an id, and turns script arguments
 * back into checked C++ values. MakeClass gives a class a tag and stores its methods in "_CLASS"
 * under it; PushScriptObject marks a table with that tag, and ClassIndexTagMethod uses it to find
 * the method a script asks for. Tags are kept in one array for the whole program, so a class must
 * have its tag before its objects are pushed, and the array has to be reset when the Lua state
 * changes.
 */
#include "script/ScriptObjects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <lua.hpp>
#include <string>

#include "core/CheckedNumbers.h"
#include "core/Log.h"
#include "core/Root.h"
#include "core/UniqID.h"
#include "core/Vec3.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "world/ScriptParam.h"

namespace {

// Tags by class index; 0 means that the class has no tag yet.
int g_classTags[kScriptClassCount] = {};
std::vector<std::string> g_constantNames;

const char* const kReservedGlobalNames[] = {"_CLASS",
                                            "PI",
                                            "_VERSION",
                                            "_INPUT",
                                            "_OUTPUT",
                                            "_STDERR",
                                            "_STDIN",
                                            "_STDOUT",
                                            "_script_error_output",
                                            "sys_IncludeFileList",
                                            "_script_path",
                                            "_script_error_filename",
                                            "TRUE",
                                            "FALSE",
                                            "PLAYER_TEAM",
                                            "PLAYER_GROUP",
                                            "PLAYER_MOTHERSHIP"};

// Index 0 is no class, which lets ClassIndexOfTag use 0 for not found.
bool ValidIndex(int32_t index) {
    return index > 0 && index < kScriptClassCount;
}

// The tag method "index" of every class: the entry of the method table kept in "_CLASS" under the object's
// tag.
int ClassIndexTagMethod(lua_State* L) {
    // The stack holds the object at 1 and the key at 2. Returning no value makes the script read
    // nil. On success only the top value is returned, so the tables below it need no popping.
    lua_getfield(L, LUA_GLOBALSINDEX, "_CLASS");
    if (!lua_istable(L, -1)) return 0;
    lua_pushinteger(L, Lua40::Tag(L, 1));
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) return 0;
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    return 1;
}

// An argument's absolute position; 0 when it is not on the stack.
int Absolute(lua_State* L, int position) {
    const int top = lua_gettop(L);
    // With five values on the stack, -1 becomes 5. Callers need this before they push, since a
    // push changes what a negative position means.
    if (position < 0) position = top + position + 1;
    return position >= 1 && position <= top ? position : 0;
}

// The number under key in the table at position (absolute); 0 with the caller's line logged when there is no
// table or the field is not a number.
double NumberField(lua_State* L, int position, const char* key, const char* noTable, const char* notNumber) {
    if (!position || !lua_istable(L, position)) {
        LogWrite("%s", noTable);
        return 0.0;
    }
    lua_checkstack(L, 1);
    lua_getfield(L, position, key);
    // The type is tested exactly, so a text such as "5" does not pass as a number.
    const bool number = lua_type(L, -1) == LUA_TNUMBER;
    const double value = number ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    if (!number) LogWrite("%s", notNumber);
    return value;
}

}  // namespace

namespace ScriptBase {

int ClassTag(int32_t index) {
    return ValidIndex(index) ? g_classTags[index] : 0;
}

int32_t ClassIndexOfTag(int tag) {
    if (tag < kLua40FirstNewTag) return 0;
    for (int32_t i = 0; i < kScriptClassCount; ++i)
        if (g_classTags[i] == tag) return i;
    return 0;
}

int EnsureClassTag(lua_State* L, int32_t index) {
    if (!ValidIndex(index)) return 0;
    // Makes a tag only once and adds no methods, unlike MakeClass, which takes a new tag on every
    // call.
    if (g_classTags[index] == 0) g_classTags[index] = Lua40::NewTag(L);
    return g_classTags[index];
}

// A tag is valid only in the Lua state that gave it out. After this, EnsureClassTag and MakeClass
// ask for new ones.
void ResetClassTags() {
    for (int& tag : g_classTags) tag = 0;
}

void MakeClass(lua_State* L, int32_t index, const luaL_Reg* methods) {
    if (!ValidIndex(index)) return;
    lua_checkstack(L, 4);
    // Making a class again replaces its tag, so objects pushed earlier no longer pass IsObjectOf.
    const int tag = Lua40::NewTag(L);
    g_classTags[index] = tag;
    lua_pushcfunction(L, ClassIndexTagMethod);
    Lua40::SetTagMethod(L, tag, "index");
    lua_getfield(L, LUA_GLOBALSINDEX, "_CLASS");
    // "_CLASS" must exist before classes are made. Without it the class keeps its tag but its
    // methods are not stored.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushinteger(L, tag);
    lua_newtable(L);
    for (const luaL_Reg* method = methods; method && method->name; ++method) {
        lua_pushcfunction(L, method->func);
        lua_setfield(L, -2, method->name);
    }
    // Here "_CLASS" is at -3, the tag at -2 and the method table at -1; the call stores the pair
    // and pops both.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void PushScriptObject(lua_State* L, int32_t index, uint32_t id) {
    lua_checkstack(L, 3);
    lua_createtable(L, 0, 1);
    lua_pushnumber(L, static_cast<lua_Number>(id));
    lua_setfield(L, -2, "id");
    // The object stays on top as the caller's result. If the class has no tag, it is a plain table
    // with an id and no methods.
    if (const int tag = ClassTag(index)) Lua40::SetTag(L, -1, tag);
}

bool IsObjectOf(lua_State* L, int position, int32_t index) {
    const int tag = ClassTag(index);
    // The test for 0 keeps a class without a tag from matching anything.
    return tag != 0 && lua_istable(L, position) && Lua40::Tag(L, position) == tag;
}

double GetNumericField(const char* key, lua_State* L, int fromTop) {
    // fromTop is 0 for the top value: 0 becomes position -1 and 2 becomes -3.
    return NumberField(L, Absolute(L, -(fromTop + 1)), key,
                       "[ScriptSystem] Error into ScriptDispatcher::GetNumericField: table absent\n",
                       "[ScriptSystem]Error into GetNumericField\n");
}

double GetNumericField2(lua_State* L, int position, const char* key) {
    return NumberField(L, Absolute(L, position), key,
                       "Error into ScriptBase::GetNumericField2: table absent\n",
                       "Error into ScriptBase::GetNumericField2\n");
}

double GetArrayElementField(lua_State* L, int position, const char* key, int i) {
    position = Absolute(L, position);
    // Two defaults apply: 1 when the table or its element is no table, 0 when the element is a
    // table but its field is no number.
    if (!position || !lua_istable(L, position)) return 1.0;
    lua_checkstack(L, 2);
    lua_rawgeti(L, position, i);
    double value = 1.0;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
        value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

int GetArrayElementTag(lua_State* L, int i) {
    // Looks only at the table in argument 1, and answers 1 when it or the element is no table.
    if (!Absolute(L, 1) || !lua_istable(L, 1)) return 1;
    lua_checkstack(L, 1);
    lua_rawgeti(L, 1, i);
    const int tag = lua_istable(L, -1) ? Lua40::Tag(L, -1) : 1;
    lua_pop(L, 1);
    return tag;
}

uint32_t ObjectId(lua_State* L, int position) {
    // Read as every id is: through the field reader counted from the top, which says when the argument is
    // no table or its id no number (a text, even one of digits, names no object).
    const int top = lua_gettop(L);
    const int absolute = Absolute(L, position);
    // With three values on the stack, position 1 gives 2 from the top, which is read as -3 and so
    // as 1 again. A missing argument gives top itself, which points below the stack and is logged
    // as an absent table.
    const double number = GetNumericField("id", L, absolute ? top - absolute : top);
    // Truncated toward zero through 64 bits; the low 32 bits are the id. NaN and values beyond the 64-bit
    // range name no object.
    if (!(number > -9.2e18 && number < 9.2e18)) return 0;
    // 7.9 gives 7, and 4294967301 gives 5. The signed step comes first because converting a
    // negative double straight to an unsigned type is undefined.
    const auto id = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(number)));
    if (id != 0) {
        UniqID check;
        check.InitFromExistUniqID(id);
    }
    return id < UniqID::kLimit ? id : 0;
}

bool ReadVector(lua_State* L, int position, Vec3& out) {
    // Set before the tests, so callers that ignore the result still get a defined vector.
    out = Vec3::Zero;
    position = Absolute(L, position);
    if (!position || !lua_istable(L, position)) return false;
    lua_checkstack(L, 1);
    float* fields[] = {&out.x, &out.y, &out.z};
    const char* names[] = {"x", "y", "z"};
    bool whole = true;
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, position, names[i]);
        *fields[i] = static_cast<float>(Lua40::ToNumber(L, -1));
        // A field of another type still goes through ToNumber into out, but makes the result
        // false.
        whole = whole && Lua40::Type(L, -1) == kLua40TagNumber;
        lua_pop(L, 1);
    }
    return whole;
}

std::string TextArgument(lua_State* L, int position) {
    std::string text;
    Lua40::ToText(L, position, text);
    return text;
}

// False leaves out untouched. True means it was set, perhaps to the nearest end of the range.
bool FiniteArgument(lua_State* L, int position, const char* caller, float& out) {
    const double value = Lua40::ToNumber(L, position);
    char text[32];
    if (!std::isfinite(value)) {
        // NaN's sign is not the script's: it is always "nan" here.
        std::snprintf(text, sizeof text, "%g", std::isnan(value) ? std::fabs(value) : value);
        LogError("%s: the value %s is not a finite number; nothing changes\n", caller, text);
        return false;
    }
    // The game keeps these values in single precision: a number past its largest takes that end, as a whole
    // number past the 32-bit range takes its end.
    constexpr double kLargest = std::numeric_limits<float>::max();
    // 1e39 is taken as 3.40282347e+38 and -1e39 as its negative; copysign keeps the side.
    if (std::fabs(value) > kLargest) {
        const double taken = std::copysign(kLargest, value);
        std::snprintf(text, sizeof text, "%g", value);
        LogError("%s: the value %s is past the largest single-precision number, %.9g; %.9g is taken\n",
                 caller, text, kLargest, taken);
        out = static_cast<float>(taken);
        return true;
    }
    out = static_cast<float>(value);
    return true;
}

std::string DescribeArgument(lua_State* L, int position) {
    constexpr size_t kShown = 40;
    switch (lua_type(L, position)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return "nil";
        case LUA_TSTRING: {
            std::string text;
            Lua40::ToText(L, position, text);
            // A text of 50 bytes is shown as its first 40 and three dots, all within the quotes.
            return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
        }
        case LUA_TNUMBER: {
            char text[32];
            std::snprintf(text, sizeof text, "%.16g", lua_tonumber(L, position));
            return text;
        }
        default:
            return luaL_typename(L, position);
    }
}

namespace {

// Whether the argument is a number the call can take; said with the caller's name when it is not.
bool NumberGiven(lua_State* L, int position, const char* caller) {
    if (Lua40::IsNumber(L, position)) return true;
    LogError("%s: argument %i (%s) is no number; 0 is taken\n", caller, position,
             DescribeArgument(L, position).c_str());
    return false;
}

}  // namespace

// A result of 0 may be the script's own value or the substitute for a non-number; only the log
// tells them apart.
int32_t IntegerArgument(lua_State* L, int position, const char* caller) {
    return NumberGiven(L, position, caller) ? CheckedInt32(Lua40::ToNumber(L, position), caller) : 0;
}

int32_t CountArgument(lua_State* L, int position, int32_t most, const char* caller) {
    return NumberGiven(L, position, caller) ? CheckedRange(Lua40::ToNumber(L, position), 0, most, caller) : 0;
}

std::string GlobalNameOf(lua_State* L, int position) {
    // The loop pushes keys and values, so a position counted from the top is fixed first.
    // Pseudo-indices stay as they are.
    if (position < 0 && position > LUA_REGISTRYINDEX) position = lua_gettop(L) + 1 + position;
    std::string name;
    lua_checkstack(L, 3);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        // The key's type is tested before lua_tostring, which would change a number key in place
        // and confuse lua_next. The loop runs to its end so that lua_next clears the last key; the
        // first match is kept. When two globals hold the same value, either name may come first.
        if (name.empty() && lua_type(L, -2) == LUA_TSTRING && lua_rawequal(L, -1, position))
            name = lua_tostring(L, -2);
        lua_pop(L, 1);
    }
    return name;
}

int PushYes(lua_State* L, bool yes) {
    if (yes)
        lua_pushnumber(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

int PushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
    return 1;
}

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

void AddConstantName(const char* name) {
    // A name is kept once, however often it is added.
    for (const std::string& known : g_constantNames)
        if (known == name) return;
    g_constantNames.emplace_back(name);
}

// This is the live list, so adding or clearing names while walking through it invalidates the
// iterators.
const std::vector<std::string>& ConstantNames() {
    return g_constantNames;
}

void ClearConstantNames() {
    g_constantNames.clear();
}

// Compares with exact case. The fixed names stay reserved after ClearConstantNames; the constants
// do not.
bool IsReservedName(const char* name) {
    for (const char* reserved : kReservedGlobalNames)
        if (std::strcmp(reserved, name) == 0) return true;
    for (const std::string& constant : g_constantNames)
        if (constant == name) return true;
    return false;
}

}  // namespace ScriptBase
