#pragma once
// Private to the script library: what the parts of the Lua 4.0 layer share (registry keys, the prelude's C
// functions, error reporting).
#include <lua.hpp>
#include <string>

#include "lua/Lua40State.h"

namespace Lua40Internal {

// Registry fields.
inline constexpr const char* kHelperKey = "Lua40.helper";    // table handed to every translated chunk
inline constexpr const char* kHandlerKey = "Lua40.handler";  // the error handler of protected calls
inline constexpr const char* kSilentKey = "Lua40.silent";    // error value raised without a message
inline constexpr const char* kHandlerFailedKey = "Lua40.handlerFailed";  // handler's result when it failed
inline constexpr const char* kInternalKey = "Lua40.internal";            // set of the library's own tables
inline constexpr const char* kTagsKey = "Lua40.tags";                    // tag -> metatable
inline constexpr const char* kMethodsKey = "Lua40.methods";              // tag -> {event -> method}
inline constexpr const char* kLastTagKey = "Lua40.lastTag";              // the last tag given
inline constexpr const char* kFileKey = "Lua40.file";                    // metatable of script file handles

// The text of the prelude, run once when the state opens.
extern const char* const kPreludeSource;

// Fills the table on top of the stack with the C functions the prelude builds on.
void RegisterLibrary(lua_State* L);
// Tag functions for scripts (newtag, tag, settag, settagmethod, gettagmethod, copytagmethods).
void RegisterTagFunctions(lua_State* L);
// The 4.0 file globals (readfrom, writeto, read, write, ...) and handles (_STDIN, ...), into the table on
// top.
void RegisterFileFunctions(lua_State* L);
// Makes the registry tables of the tags.
void OpenTags(lua_State* L);
// Puts the library's own pattern matching in place of the string library's find, match, gmatch and gsub
// (Lua40Patterns.cpp).
void RegisterPatternFunctions(lua_State* L);
// Counts some thousands of steps of work done inside a C function against the run's budgets, as the step hook
// does: raises the stop when one is due.
void SpendSteps(lua_State* L);

// The owner's pieces, for the library's C functions.
Lua40State* Owner(lua_State* L);
Lua40Files* Files(lua_State* L);
void SetLastError(lua_State* L, const std::string& message);

// Reports a message through the script's _ERRORMESSAGE (raw global), as an error raised at this point would
// be; false when _ERRORMESSAGE itself failed.
bool ReportError(lua_State* L, const char* message);
// The error handler of every protected call: reports the error once and passes it on.
int ErrorHandler(lua_State* L);
// 5.1 status (and the error value on top) to 4.0's; pops the error value.
int FinishError(lua_State* L, int status);

// Raises the formatted message as an error of the script's own line: the innermost chunk on the stack that is
// neither C nor the prelude, whose functions work on the script's behalf ("chunk:line: message").
int ScriptError(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Lua 5.1's display form of a chunk name ("[string \"...\"]", the file name, ...).
std::string ChunkId(const char* chunkName);
// A number as Lua 4.0 wrote it ("%.16g").
std::string NumberText(lua_Number n);

}  // namespace Lua40Internal
