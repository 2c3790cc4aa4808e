#pragma once
// Script classes and the objects scripts see. A class is known by its index (1..43); the class tag table
// keeps the Lua tag made for each index, and the global "_CLASS" maps each tag to the class's method table,
// which the tag method "index" reads for every key an object does not hold itself. An object is a table with
// its class's tag whose field "id" holds the object's UniqID (a market's or movie's own id, 0 for values);
// it never keeps a game object alive: bindings look the object up again by its id on every call.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Vec3;
class GamePlayer;
struct lua_State;
struct luaL_Reg;

enum ScriptClassIndex : int32_t {
    kScriptClassTrigger = 1,
    kScriptClassTriggerInsideVolume = 2,
    kScriptClassTriggerObjectDied = 3,
    kScriptClassTriggerInsideObjectVolume = 4,
    kScriptClassTriggerTimer = 5,
    kScriptClassTriggerSideInsideObjectVolume = 6,
    kScriptClassTriggerSideInsideVolume = 7,
    kScriptClassTriggerFlightInsideVolume = 8,
    kScriptClassTriggerFlightInsideObjectVolume = 9,
    kScriptClassTriggerFlightDied = 10,
    kScriptClassTriggerCameraRotate = 11,
    kScriptClassTriggerCameraReach = 12,
    kScriptClassTriggerOnFocus = 13,
    kScriptClassTriggerOnHealth = 14,
    kScriptClassTriggerOnCameraSwitch = 15,
    kScriptClassTriggerOnEscort = 16,
    kScriptClassTriggerOnPilotIntoBase = 17,
    kScriptClassTriggerOnUseSpecial = 18,
    kScriptClassGroup = 19,
    kScriptClassTeam = 20,
    kScriptClassFlight = 21,
    kScriptClassPilot = 22,
    kScriptClassCarcass = 23,
    kScriptClassRadar = 24,
    kScriptClassNavPoint = 25,
    kScriptClassLine = 26,
    kScriptClassPortal = 27,
    kScriptClassTradeStation = 28,
    kScriptClassMarket = 29,
    kScriptClassFreeCameraMovie = 31,
    kScriptClassTargetCameraMovie = 32,
    kScriptClassAsimuthCameraMovie = 33,
    kScriptClassMapCameraMovie = 34,
    kScriptClassModule = 35,
    kScriptClassInventory = 36,
    kScriptClassVector3 = 37,
    kScriptClassQuaternion = 38,
    kScriptClassTriggerGroupRelation = 39,
    kScriptClassTriggerAttackCarcass = 40,
    kScriptClassTriggerGroupInsideObjectVolume = 41,
    kScriptClassTriggerGroupInsideVolume = 42,
    kScriptClassTriggerGroupInsideGroupVolume = 43,
    kScriptClassCount = 44,  // the size of the class tag table; index 0 is never used
};

namespace ScriptBase {

// The tag of a class index; 0 when the class is not registered or the index is outside the table.
int ClassTag(int32_t index);
// The first index whose tag is the given one; 0 when none is (a plain table).
int32_t ClassIndexOfTag(int tag);
// Gives the index a tag when it has none (a class met in saved data before it was registered); the tag.
int EnsureClassTag(lua_State* L, int32_t index);
// Forgets every class (a new state).
void ResetClassTags();

// Makes the class: a new tag kept at the index, the tag method "index", and the methods (ended by a null
// name; null for an empty table) stored in "_CLASS" under the tag.
void MakeClass(lua_State* L, int32_t index, const luaL_Reg* methods);
// Pushes a new object table of the class with the id.
void PushScriptObject(lua_State* L, int32_t index, uint32_t id);
// Whether the value at the position is an object of the class (its tag is the class's).
bool IsObjectOf(lua_State* L, int position, int32_t index);

// The number in the field key of the argument counted from the top (0 = the last argument); 0, logged, when
// the argument is no table or the field no number. The stack is as before.
double GetNumericField(const char* key, lua_State* L, int fromTop);
// The same with the argument's absolute position (1 = the first argument).
double GetNumericField2(lua_State* L, int position, const char* key);
// The number in the field key of element i of the array table at the position: 0 when that field is no
// number, 1 when the argument or the element is no table. The stack is as before.
double GetArrayElementField(lua_State* L, int position, const char* key, int i);
// The tag of element i of the array table in argument 1; 1 when the argument or the element is no table.
int GetArrayElementTag(lua_State* L, int i);
// The field "id" of the table at the position as a UniqID (truncated, low 32 bits), read by GetNumericField;
// 0, logged, when the argument is no table or the id no number.
uint32_t ObjectId(lua_State* L, int position);
// The numbers x, y and z of the table at the position; false (the missing ones 0) when it is no such table.
bool ReadVector(lua_State* L, int position, Vec3& out);

// Argument at the position as a text (a number as its text; empty for anything else).
std::string TextArgument(lua_State* L, int position);
// The number at the position (0 when it does not convert) in single precision; false, logged with the
// caller's name, when it is not finite (0/0, 1/0), which no value of the game may take. A finite number past
// the largest single-precision one (3.40282347e+38) takes that end, logged.
bool FiniteArgument(lua_State* L, int position, const char* caller, float& out);
// The number at the position that the call takes as an integer, truncated toward zero. A value that is no
// number (nil, a text that does not read as one) gives 0, and one past the 32-bit range its nearest end, each
// logged with the caller's name and the value.
int32_t IntegerArgument(lua_State* L, int position, const char* caller);
// The same for a count or size, bounded to 0..most.
int32_t CountArgument(lua_State* L, int position, int32_t most, const char* caller);
// The value at the position as a log line shows it: a text quoted (its start), a number, nil or the type.
std::string DescribeArgument(lua_State* L, int position);
// The name of the global variable that holds the value at the position (a callback function); empty when
// none does.
std::string GlobalNameOf(lua_State* L, int position);
// Pushes the number 1 for yes and nil for no; 1 (one result).
int PushYes(lua_State* L, bool yes);
// Pushes the number; 1 (one result).
int PushNumber(lua_State* L, double value);
// The player's team; null before there is one.
GamePlayer* Player();

// The names of the numeric constants: saving and resetting the script state leave them alone.
void AddConstantName(const char* name);
const std::vector<std::string>& ConstantNames();
void ClearConstantNames();
// A name that saving and resetting skip: a fixed reserved name or a constant's, compared exactly.
bool IsReservedName(const char* name);

}  // namespace ScriptBase

// Makes the global of the name a new Pilot object with the id (a pilot brought back with the player's team).
void SetScriptPilotGlobal(lua_State* L, const char* name, uint32_t id);

// The backend of ScriptParam on the dispatcher's state. Installed by the dispatcher while its state is open.
void InstallScriptParamBackend(lua_State* L);
void RemoveScriptParamBackend();
