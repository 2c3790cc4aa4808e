#pragma once
// The Lua state of the script system: Lua 5.1 made to run scripts written for Lua 4.0 unchanged. It owns the
// state, opens the base, string, math and table facilities, installs the 4.0 global library (Lua40Prelude)
// and the source pre-pass (Lua40Prepass), and keeps scripts in a sandbox: no process spawning, no native
// code, no code loaded from bytecode, file functions confined to the host's write folder (Lua40Files).
//
// Everything the game does with a script goes through the functions below, which speak Lua 4.0's terms:
// - every run and call is protected and returns 4.0's status (Lua40Status); on failure the error has been
//   reported through the script's _ERRORMESSAGE (whose default sends it to the log) and nothing is left on
//   the stack; LastError keeps the message;
// - values read back follow 4.0, which had no booleans: true reads as the number 1 and false as nil;
// - a run or call from the game (with every call it makes in turn) may take at most a budget of Lua steps and
//   a budget of the main thread's processor time (the time counts work done inside the library's C functions
//   too, such as building and interning strings), and ends at once when the program is asked to end
//   (platform/Termination.h): a script that loops for ever is stopped with an error naming the script and its
//   line, and the game goes on;
// - while it runs, the state may hold at most a budget of memory: a script that would grow it past that is
//   stopped the same way, and what it left is collected.
// Main thread only. No Lua error escapes these functions except those of the plain Lua C API.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct lua_State;
class Lua40Files;

// Lua 4.0's status codes of lua_dofile, lua_dostring, lua_dobuffer and lua_call.
enum Lua40Status : int {
    kLua40Ok = 0,
    kLua40ErrorRun = 1,
    kLua40ErrorFile = 2,
    kLua40ErrorSyntax = 3,
    kLua40ErrorMemory = 4,
    kLua40ErrorHandler = 5,  // the error handler (_ERRORMESSAGE) failed
};

// Lua 4.0's basic tags (and type numbers); tags made by NewTag follow from 6 on.
enum Lua40Tag : int {
    kLua40TagUserdata = 0,
    kLua40TagNil = 1,
    kLua40TagNumber = 2,
    kLua40TagString = 3,
    kLua40TagTable = 4,
    kLua40TagFunction = 5,
    kLua40FirstNewTag = 6,
};

class Lua40State {
public:
    // Opens a state. files gives the file functions their folder (may be null: every file operation then
    // fails); it must outlive the state. On failure (logged) IsOpen is false.
    explicit Lua40State(Lua40Files* files = nullptr);
    ~Lua40State();  // closes the state (pending script file writes are flushed)
    Lua40State(const Lua40State&) = delete;
    Lua40State& operator=(const Lua40State&) = delete;

    bool IsOpen() const { return m_state != nullptr; }
    lua_State* State() const { return m_state; }
    // The object that owns a state opened here; null for any other state.
    static Lua40State* FromState(lua_State* L);

    // Runs a chunk of 4.0 source (chunkName as Lua's chunk names: "@file", "=name" or the text itself; null
    // gives "?"). On success every result is left on the stack.
    int DoBuffer(const char* bytes, size_t size, const char* chunkName);
    // DoBuffer with the text as its own chunk name.
    int DoString(const char* text);
    // Reads the file through the Lua40Files host (ReadScript) and runs it as "@path"; kLua40ErrorFile
    // (logged) when it cannot be read.
    int DoFile(const char* path);

    // The message of the last failed run or call ("" when it had none, as after error(nil)).
    const std::string& LastError() const { return m_lastError; }

    // The Lua steps (virtual machine instructions) one run or call from the game may take: far beyond what
    // any script of the game needs in one go, some seconds of work.
    static constexpr int64_t kDefaultStepBudget = 1000000000;
    void SetStepBudget(int64_t steps) { m_stepBudget = steps; }
    // The processor time one run or call from the game may take, in seconds: the steps of a plain loop take
    // about half of it, so it stops the work the steps do not count, as a string built step by step whose
    // every piece costs more than the last.
    static constexpr double kDefaultTimeBudget = 5.0;
    void SetTimeBudget(double seconds) { m_timeBudget = seconds; }
    // The bytes the state may hold while a run or call from the game goes on: the demo's scripts keep a few
    // megabytes, so this only ever stops a script that allocates without end.
    static constexpr size_t kDefaultMemoryBudget = size_t(256) << 20;
    void SetMemoryBudget(size_t bytes) { m_memoryBudget = bytes; }
    // The bytes the state holds now.
    size_t GetMemoryUsed() const { return m_memoryUsed; }

private:
    friend struct Lua40Access;
    lua_State* m_state = nullptr;
    Lua40Files* m_files = nullptr;
    std::string m_lastError;
    int m_handlerRef = -2;  // the registry slot of the protected calls' error handler (none until set up)
    struct Cache;
    std::unique_ptr<Cache> m_cache;
    int64_t m_stepBudget = kDefaultStepBudget;
    // The run or call under way: how deep the game's calls are nested, the steps left, why it is being
    // stopped (null while it may run) and whether that was said.
    int m_callDepth = 0;
    int64_t m_stepsLeft = 0;
    double m_timeBudget = kDefaultTimeBudget;
    double m_timeLimit =
        -1.0;                // the processor time at which the run is stopped; negative until first looked at
    uint32_t m_growths = 0;  // allocations that grew the state and the bytes they added since the last look
    size_t m_grown = 0;      // at the time, counted to space the looks
    const char* m_stopReason = nullptr;
    bool m_stopSaid = false;
    size_t m_memoryBudget = kDefaultMemoryBudget;
    size_t m_memoryUsed = 0;
    // The running thread of the outermost call, and where it stood when an allocation was refused to stop it.
    lua_State* m_running = nullptr;
    std::string m_stopPlace;
};

namespace Lua40 {

int DoBuffer(lua_State* L, const char* bytes, size_t size, const char* chunkName);
// Calls the function below argumentCount arguments, protected, as 4.0's lua_call: on success resultCount
// results (LUA_MULTRET: all) replace them; on failure the function and its arguments are removed and nothing
// is pushed.
int Call(lua_State* L, int argumentCount, int resultCount);
// The same call where the caller pushed the error handler (PushHandler, which gives its index) before the
// function, saving Call's moving it under the function; the handler stays where it is. owner is the state's
// Lua40State (FromState), found once by the caller; null for a state of none.
int PushHandler(lua_State* L, Lua40State* owner);
int CallAbove(lua_State* L, Lua40State* owner, int handler, int argumentCount, int resultCount);
// 4.0's text of a status: "error while running the chunk", ... ; "" for kLua40Ok.
const char* StatusText(int status);

// 4.0's type of a value (Lua40Tag 0..5): true is a number, false and none are nil.
int Type(lua_State* L, int index);
// nil, false or none.
bool IsNil(lua_State* L, int index);
// A number, a text that converts to one, or true.
bool IsNumber(lua_State* L, int index);
// The value as a number: true is 1; 0 when it does not convert.
double ToNumber(lua_State* L, int index);
// A text or a number (as 4.0 wrote numbers, "%.16g"), true as "1"; false for anything else.
bool ToText(lua_State* L, int index, std::string& out);
// 4.0's getn: the numeric field "n", else the largest numeric key with a value (0 for a non-table).
int GetN(lua_State* L, int index);

int NewTag(lua_State* L);
// The value's tag: a tagged table's or userdata's own, else its basic tag.
int Tag(lua_State* L, int index);
// Gives a table or full userdata a tag made by NewTag (kLua40TagTable makes a table plain again); false
// (logged) for an invalid tag or value.
bool SetTag(lua_State* L, int index, int tag);
// Pops a function or nil and makes it the tag's method for the event ("index", "add", ...); false (logged)
// for an unknown tag or event. "gc" is accepted here (not from scripts). Arithmetic, "concat", "lt" and
// "unm" methods get 4.0's arguments (a, b, event name).
bool SetTagMethod(lua_State* L, int tag, const char* event);
// Pushes the tag's method for the event (nil when none).
void GetTagMethod(lua_State* L, int tag, const char* event);

enum SaveKind : int { kSaveSkip, kSaveNumber, kSaveString, kSaveTable };
// How a value is saved: numbers and true as numbers, texts, data tables; false, nil, functions, userdata
// and the library's own tables (the globals table, string, table, math) are skipped.
SaveKind GetSaveKind(lua_State* L, int index);
// Calls visit for every global whose key is a number or a text and whose value is saved (GetSaveKind), but
// the prelude's own _VERSION and PI, with
// the key at -2 and the value at -1. visit must leave the stack as it found it; it may set the visited
// global to nil, and must add no global.
void ForEachScriptGlobal(lua_State* L, const std::function<void(lua_State*)>& visit);

}  // namespace Lua40
