#include "lua/Lua40State.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/HiResTimer.h"
#include "core/Log.h"
#include "lua/Lua40Files.h"
#include "lua/Lua40Internal.h"
#include "lua/Lua40Prepass.h"
#include "platform/Termination.h"

using namespace Lua40Internal;

// Translations of short chunks, kept because the same trigger conditions and calls run again and again.
struct Lua40State::Cache {
    std::unordered_map<std::string, std::string> translations;
};
constexpr size_t kMaxCachedSource = 4096;
constexpr size_t kMaxCachedEntries = 1024;

struct Lua40Access {
    static Lua40Files* Files(Lua40State& s) { return s.m_files; }
    static int64_t& StepsLeft(Lua40State& s) { return s.m_stepsLeft; }
    static const char*& StopReason(Lua40State& s) { return s.m_stopReason; }
    static bool& StopSaid(Lua40State& s) { return s.m_stopSaid; }
    static int& CallDepth(Lua40State& s) { return s.m_callDepth; }
    static int64_t StepBudget(const Lua40State& s) { return s.m_stepBudget; }
    static std::string& LastError(Lua40State& s) { return s.m_lastError; }
    static int& HandlerRef(Lua40State& s) { return s.m_handlerRef; }
    static std::unordered_map<std::string, std::string>& Translations(Lua40State& s) {
        return s.m_cache->translations;
    }
    static size_t& MemoryUsed(Lua40State& s) { return s.m_memoryUsed; }
    static size_t MemoryBudget(const Lua40State& s) { return s.m_memoryBudget; }
    static lua_State*& Running(Lua40State& s) { return s.m_running; }
    static std::string& StopPlace(Lua40State& s) { return s.m_stopPlace; }
    static double TimeBudget(const Lua40State& s) { return s.m_timeBudget; }
    static double& TimeLimit(Lua40State& s) { return s.m_timeLimit; }
    static uint32_t& Growths(Lua40State& s) { return s.m_growths; }
    static size_t& Grown(Lua40State& s) { return s.m_grown; }
};

namespace {

// Steps between two looks at the budget.
constexpr int kStepsBetweenChecks = 10000;
constexpr const char* kReportingKey = "Lua40.reporting";
constexpr const char* kMemoryStopReason = "it ran past its memory budget";
constexpr const char* kTimeStopReason = "it ran past its budget of";
// Allocations that grow the state, and bytes they add, between two looks at the processor time: a function of
// the library that works long without a Lua step (building a long string, or one string whose interning walks
// a long chain of strings that hash alike) still allocates as it goes.
constexpr uint32_t kGrowthsBetweenTimeChecks = 256;
constexpr size_t kBytesBetweenTimeChecks = size_t(4) << 20;
constexpr const char* kPreludeChunk = "=prelude";
// Room past the memory budget for reporting the stop and unwinding: a stopped script may not use it.
constexpr size_t kMemoryStopMargin = size_t(1) << 20;

void StepHook(lua_State* L, lua_Debug*);

std::string StopReasonText(Lua40State& owner) {
    const char* reason = Lua40Access::StopReason(owner);
    if (reason == kMemoryStopReason)
        return std::string(reason) + " of " + std::to_string(Lua40Access::MemoryBudget(owner) >> 20) + " MB";
    if (reason == kTimeStopReason) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %g seconds of work", reason, Lua40Access::TimeBudget(owner));
        return text;
    }
    return reason;
}

// Whether the run has used its processor time up. The clock is first read at the run's first look, which
// comes within some thousands of steps or allocations of its start, so the many short calls of a frame never
// read it.
bool PastTimeBudget(Lua40State& owner) {
    const double now = HiResTimer::ThreadSeconds();
    double& limit = Lua40Access::TimeLimit(owner);
    if (limit < 0.0) {
        limit = now + Lua40Access::TimeBudget(owner);
        return false;
    }
    return now > limit;
}

// Where the script stands: its own innermost line, above the library's functions and the prelude's that it
// called; "?" when none is on the stack.
std::string ScriptPlace(lua_State* L) {
    lua_Debug where;
    for (int level = 0; L && lua_getstack(L, level, &where); ++level) {
        if (!lua_getinfo(L, "Sl", &where) || where.currentline < 0 ||
            std::strcmp(where.source, kPreludeChunk) == 0)
            continue;
        return std::string(where.short_src) + ":" + std::to_string(where.currentline);
    }
    return "?";
}

// Stops the run at an allocation it asked for: the script's place is kept for the report; every later step of
// the run raises the stop (a script that catches the memory error of the refusal cannot run on).
void StopAtAllocation(Lua40State& owner, const char* reason) {
    Lua40Access::StopReason(owner) = reason;
    lua_State* running = Lua40Access::Running(owner);
    Lua40Access::StopPlace(owner) = ScriptPlace(running);
    if (running) lua_sethook(running, StepHook, LUA_MASKCOUNT, 1);
}

// Whether a state may grow by the bytes now. Only the game's runs and calls are held to the budgets: the
// game's own pushes between them must never fail, as they run unprotected. A run past its memory or its time
// is refused the allocation, which stops it.
bool MayGrow(Lua40State& owner, size_t growth) {
    if (Lua40Access::CallDepth(owner) == 0) return true;
    const char* reason = Lua40Access::StopReason(owner);
    size_t& grown = Lua40Access::Grown(owner);
    grown += growth;
    if (!reason && (++Lua40Access::Growths(owner) % kGrowthsBetweenTimeChecks == 0 ||
                    grown >= kBytesBetweenTimeChecks)) {
        grown = 0;
        if (PastTimeBudget(owner)) {
            StopAtAllocation(owner, kTimeStopReason);
            return false;
        }
    }
    const size_t used = Lua40Access::MemoryUsed(owner);
    const size_t budget = Lua40Access::MemoryBudget(owner) + (reason ? kMemoryStopMargin : 0);
    if (used + growth <= budget) return true;
    if (!reason) StopAtAllocation(owner, kMemoryStopReason);
    return false;
}

// The allocator of the states opened here; its user data is the owning Lua40State, so the owner of a state is
// found without a lookup on every protected call. It counts what the state holds; a block that shrinks is
// never refused, as Lua relies on that.
void* OwnedAlloc(void* data, void* block, size_t oldSize, size_t size) {
    auto* owner = static_cast<Lua40State*>(data);
    size_t& used = Lua40Access::MemoryUsed(*owner);
    if (!block) oldSize = 0;
    if (size == 0) {
        std::free(block);
        used -= oldSize;
        return nullptr;
    }
    if (size > oldSize && !MayGrow(*owner, size - oldSize)) return nullptr;
    void* grown = std::realloc(block, size);
    if (grown) used = used - oldSize + size;
    return grown;
}

// Counts the steps of a run or call from the game. Once it must stop, every step raises the error, so a
// script that catches it cannot run on; only the report of the error itself (_ERRORMESSAGE) may still run.
void StepHook(lua_State* L, lua_Debug*) {
    Lua40State* owner = Owner(L);
    // Installed for good with the state, so a call pays nothing to start counting; only the game's calls
    // count.
    if (!owner || Lua40Access::CallDepth(*owner) == 0) return;
    const char*& reason = Lua40Access::StopReason(*owner);
    if (!reason) {
        int64_t& left = Lua40Access::StepsLeft(*owner);
        left -= kStepsBetweenChecks;
        if (platform::TerminationRequested())
            reason = "the program is ending";
        else if (left <= 0)
            reason = "it ran past its budget of Lua steps";
        else if (PastTimeBudget(*owner))
            reason = kTimeStopReason;
        else
            return;
        lua_sethook(L, StepHook, LUA_MASKCOUNT, 1);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kReportingKey);
    const bool reporting = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (reporting) return;
    // Said once: where a call of the game's nested inside the run was stopped, the run goes on stopping
    // without a message of its own.
    bool& said = Lua40Access::StopSaid(*owner);
    if (said) {
        lua_getfield(L, LUA_REGISTRYINDEX, kSilentKey);
        lua_error(L);
    }
    said = true;
    const std::string why = StopReasonText(*owner);
    // A run stopped at an allocation stopped where the script asked for it, whatever runs now.
    const std::string& kept = Lua40Access::StopPlace(*owner);
    const std::string place = kept.empty() ? ScriptPlace(L) : kept;
    lua_pushfstring(L, "%s: the script was stopped: %s", place.c_str(), why.c_str());
    lua_error(L);
}

// A run stopped at an allocation whose memory error went straight out, past every handler, is said here;
// then what it left is collected, so the game goes on with the memory it had.
void ReportAllocationStop(lua_State* L, Lua40State& owner) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    bool& said = Lua40Access::StopSaid(owner);
    if (said) return;
    said = true;
    const std::string message =
        Lua40Access::StopPlace(owner) + ": the script was stopped: " + StopReasonText(owner);
    SetLastError(L, message);
    ReportError(L, message.c_str());
}

int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    LogError("Lua: unprotected error: %s\n", message ? message : "(no message)");
    return 0;
}

int OpenLibraries(lua_State* L) {
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math,
                                     luaopen_debug};
    for (lua_CFunction open : openers) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    RegisterPatternFunctions(L);
    return 0;
}

// Registry tables and the C pieces the prelude receives.
int SetUp(lua_State* L) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kHelperKey);
    lua_pushcfunction(L, ErrorHandler);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kHandlerKey);
    if (Lua40State* owner = Owner(L))
        Lua40Access::HandlerRef(*owner) = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kSilentKey);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kHandlerFailedKey);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kInternalKey);
    OpenTags(L);

    if (luaL_loadbuffer(L, kPreludeSource, std::strlen(kPreludeSource), kPreludeChunk) != 0) lua_error(L);
    lua_newtable(L);
    RegisterLibrary(L);
    RegisterTagFunctions(L);
    RegisterFileFunctions(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kSilentKey);
    lua_setfield(L, -2, "silent");
    lua_getfield(L, LUA_REGISTRYINDEX, kHelperKey);
    lua_setfield(L, -2, "helper");
    lua_getfield(L, LUA_REGISTRYINDEX, kInternalKey);
    lua_setfield(L, -2, "internal");
    lua_call(L, 1, 0);
    return 0;
}

bool Check(lua_State* L, int status, const char* step) {
    if (status == 0) return true;
    const char* message = lua_tostring(L, -1);
    LogError("Lua: %s failed: %s\n", step, message ? message : "(no message)");
    lua_pop(L, 1);
    return false;
}

const std::string* Translate(lua_State* L, const char* bytes, size_t size, const char* chunkName,
                             std::string& storage) {
    Lua40State* owner = Owner(L);
    const std::string_view source(bytes, size);
    std::unordered_map<std::string, std::string>* cache =
        owner && size <= kMaxCachedSource ? &Lua40Access::Translations(*owner) : nullptr;
    if (cache) {
        auto found = cache->find(std::string(source));
        if (found != cache->end()) return &found->second;
    }
    Lua40Translation translation;
    if (!Lua40Prepass::Translate(source, translation)) {
        std::string message = ChunkId(chunkName);
        if (translation.errorLine > 0) message += ":" + std::to_string(translation.errorLine);
        message += ": " + translation.errorMessage;
        lua_pushstring(L, message.c_str());
        return nullptr;
    }
    if (cache) {
        if (cache->size() >= kMaxCachedEntries) cache->clear();
        return &cache->emplace(std::string(source), std::move(translation.code)).first->second;
    }
    storage = std::move(translation.code);
    return &storage;
}

}  // namespace

Lua40State::Lua40State(Lua40Files* files) : m_files(files), m_cache(std::make_unique<Cache>()) {
    lua_State* L = lua_newstate(OwnedAlloc, this);
    if (!L) {
        LogError("Lua: cannot create the state (out of memory)\n");
        return;
    }
    lua_atpanic(L, Panic);
    if (!Check(L, lua_cpcall(L, OpenLibraries, nullptr), "opening the libraries") ||
        !Check(L, lua_cpcall(L, SetUp, nullptr), "installing the 4.0 library")) {
        lua_close(L);
        return;
    }
    lua_sethook(L, StepHook, LUA_MASKCOUNT, kStepsBetweenChecks);
    m_state = L;
}

Lua40State::~Lua40State() {
    if (m_state) lua_close(m_state);
}

Lua40State* Lua40State::FromState(lua_State* L) {
    return Owner(L);
}

int Lua40State::DoBuffer(const char* bytes, size_t size, const char* chunkName) {
    if (!m_state) return kLua40ErrorRun;
    return Lua40::DoBuffer(m_state, bytes, size, chunkName);
}

int Lua40State::DoString(const char* text) {
    if (!text) return kLua40ErrorRun;
    return DoBuffer(text, std::strlen(text), text);
}

int Lua40State::DoFile(const char* path) {
    if (!m_state) return kLua40ErrorRun;
    std::string bytes;
    if (!path || !m_files || !m_files->ReadScript(path, bytes)) {
        LogError("Lua: cannot read the script file %s\n", path ? path : "(null)");
        m_lastError = "cannot read the script file";
        return kLua40ErrorFile;
    }
    const std::string chunkName = std::string("@") + path;
    return DoBuffer(bytes.data(), bytes.size(), chunkName.c_str());
}

namespace Lua40Internal {

Lua40State* Owner(lua_State* L) {
    void* owner = nullptr;
    return lua_getallocf(L, &owner) == OwnedAlloc ? static_cast<Lua40State*>(owner) : nullptr;
}

void SpendSteps(lua_State* L) {
    StepHook(L, nullptr);
}

Lua40Files* Files(lua_State* L) {
    Lua40State* owner = Owner(L);
    return owner ? Lua40Access::Files(*owner) : nullptr;
}

void SetLastError(lua_State* L, const std::string& message) {
    if (Lua40State* owner = Owner(L)) Lua40Access::LastError(*owner) = message;
}

bool ReportError(lua_State* L, const char* message) {
    lua_getfield(L, LUA_REGISTRYINDEX, kReportingKey);
    const bool reporting = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (reporting) return true;  // an error inside _ERRORMESSAGE's own work is not reported again
    lua_getfield(L, LUA_GLOBALSINDEX, "_ERRORMESSAGE");
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return true;
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kReportingKey);
    lua_pushstring(L, message);
    const int status = lua_pcall(L, 1, 0, 0);
    if (status != 0) lua_pop(L, 1);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kReportingKey);
    return status == 0;
}

int ErrorHandler(lua_State* L) {
    lua_settop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kSilentKey);
    const bool silent = lua_isnil(L, 1) || lua_rawequal(L, 1, -1);
    lua_pop(L, 1);
    if (silent) return 1;  // already reported, or raised without a message
    std::string message;
    if (!Lua40::ToText(L, 1, message))
        message = std::string("(error object is a ") + luaL_typename(L, 1) + " value)";
    SetLastError(L, message);
    if (!ReportError(L, message.c_str())) {
        lua_getfield(L, LUA_REGISTRYINDEX, kHandlerFailedKey);
        return 1;
    }
    return 1;
}

int FinishError(lua_State* L, int status) {
    int result = kLua40ErrorRun;
    switch (status) {
        case LUA_ERRRUN: {
            lua_getfield(L, LUA_REGISTRYINDEX, kHandlerFailedKey);
            if (lua_rawequal(L, -1, -2)) result = kLua40ErrorHandler;
            lua_pop(L, 1);
            break;
        }
        case LUA_ERRSYNTAX:
            result = kLua40ErrorSyntax;
            break;
        case LUA_ERRMEM:
            result = kLua40ErrorMemory;
            SetLastError(L, "not enough memory");
            break;
        case LUA_ERRERR:
            result = kLua40ErrorHandler;
            break;
        case LUA_ERRFILE:
            result = kLua40ErrorFile;
            break;
        default:
            break;
    }
    lua_pop(L, 1);
    return result;
}

std::string ChunkId(const char* chunkName) {
    constexpr size_t kIdSize = 60;  // LUA_IDSIZE
    const std::string source = chunkName ? chunkName : "?";
    if (source[0] == '=') return source.substr(1, kIdSize - 1);
    if (source[0] == '@') {
        const size_t room = kIdSize - sizeof(" '...' ");
        std::string name = source.substr(1);
        if (name.size() > room) return "..." + name.substr(name.size() - room);
        return name;
    }
    const size_t room = kIdSize - sizeof(" [string \"...\"] ");
    size_t length = std::min(source.find_first_of("\n\r"), source.size());
    if (length > room) length = room;
    if (length < source.size()) return "[string \"" + source.substr(0, length) + "...\"]";
    return "[string \"" + source + "\"]";
}

int ScriptError(lua_State* L, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const std::string place = ScriptPlace(L);
    if (place == "?")
        lua_pushstring(L, text);
    else
        lua_pushfstring(L, "%s: %s", place.c_str(), text);
    return lua_error(L);
}

std::string NumberText(lua_Number n) {
    char text[64];
    std::snprintf(text, sizeof text, "%.16g", n);
    return text;
}

}  // namespace Lua40Internal

namespace Lua40 {

int DoBuffer(lua_State* L, const char* bytes, size_t size, const char* chunkName) {
    if (!chunkName) chunkName = "?";
    if (!lua_checkstack(L, 8)) return kLua40ErrorMemory;
    SetLastError(L, "");
    std::string storage;
    const std::string* code = Translate(L, bytes, size, chunkName, storage);
    int status;
    if (!code) {
        status = LUA_ERRSYNTAX;
    } else {
        status = luaL_loadbuffer(L, code->data(), code->size(), chunkName);
    }
    if (status != 0) {
        // 4.0 reports syntax errors through _ERRORMESSAGE too; memory errors stay silent.
        if (status == LUA_ERRSYNTAX) {
            const char* message = lua_tostring(L, -1);
            SetLastError(L, message ? message : "");
            if (!ReportError(L, message ? message : "")) {
                lua_pop(L, 1);
                return kLua40ErrorHandler;
            }
        }
        return FinishError(L, status);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, kHelperKey);
    return Call(L, 1, LUA_MULTRET);
}

int PushHandler(lua_State* L, Lua40State* owner) {
    if (owner)
        lua_rawgeti(L, LUA_REGISTRYINDEX, Lua40Access::HandlerRef(*owner));
    else
        lua_getfield(L, LUA_REGISTRYINDEX, kHandlerKey);
    return lua_gettop(L);
}

int CallAbove(lua_State* L, Lua40State* owner, int handler, int argumentCount, int resultCount) {
    if (owner) Lua40Access::LastError(*owner).clear();
    // The outermost call from the game counts the steps of everything it runs.
    if (owner && Lua40Access::CallDepth(*owner)++ == 0) {
        Lua40Access::StepsLeft(*owner) = Lua40Access::StepBudget(*owner);
        Lua40Access::StopReason(*owner) = nullptr;
        Lua40Access::StopSaid(*owner) = false;
        Lua40Access::StopPlace(*owner).clear();
        Lua40Access::TimeLimit(*owner) = -1.0;
    }
    lua_State* outer = owner ? Lua40Access::Running(*owner) : nullptr;
    if (owner && !outer) Lua40Access::Running(*owner) = L;
    const int status = lua_pcall(L, argumentCount, resultCount, handler);
    if (owner && !outer) Lua40Access::Running(*owner) = nullptr;
    // A stopped run had the hook look at every step; the next run starts with the usual spacing.
    if (owner && --Lua40Access::CallDepth(*owner) == 0 && Lua40Access::StopReason(*owner)) {
        lua_sethook(L, StepHook, LUA_MASKCOUNT, kStepsBetweenChecks);
        if (!Lua40Access::StopPlace(*owner).empty()) ReportAllocationStop(L, *owner);
    }
    if (status == 0) return kLua40Ok;
    return FinishError(L, status);
}

int Call(lua_State* L, int argumentCount, int resultCount) {
    const int function = lua_gettop(L) - argumentCount;
    if (function < 1 || !lua_checkstack(L, 4)) return kLua40ErrorRun;
    Lua40State* owner = Owner(L);
    PushHandler(L, owner);
    lua_insert(L, function);
    const int status = CallAbove(L, owner, function, argumentCount, resultCount);
    lua_remove(L, function);
    return status;
}

const char* StatusText(int status) {
    switch (status) {
        case kLua40Ok:
            return "";
        case kLua40ErrorRun:
            return "error while running the chunk";
        case kLua40ErrorFile:
            return "error opening the file";
        case kLua40ErrorSyntax:
            return "syntax error during pre-compilation";
        case kLua40ErrorMemory:
            return "memory allocation error";
        case kLua40ErrorHandler:
            return "error while running _ERRORMESSAGE";
        default:
            return "unknown error";
    }
}

int Type(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return kLua40TagNumber;
        case LUA_TSTRING:
            return kLua40TagString;
        case LUA_TTABLE:
            return kLua40TagTable;
        case LUA_TFUNCTION:
            return kLua40TagFunction;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? kLua40TagNumber : kLua40TagNil;
        case LUA_TUSERDATA:
        case LUA_TLIGHTUSERDATA:
        case LUA_TTHREAD:
            return kLua40TagUserdata;
        default:
            return kLua40TagNil;
    }
}

bool IsNil(lua_State* L, int index) {
    return lua_isnoneornil(L, index) || (lua_type(L, index) == LUA_TBOOLEAN && !lua_toboolean(L, index));
}

bool IsNumber(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
    return lua_isnumber(L, index) != 0;
}

double ToNumber(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? 1.0 : 0.0;
    return lua_tonumber(L, index);
}

bool ToText(lua_State* L, int index, std::string& out) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            out.assign(text, length);
            return true;
        }
        case LUA_TNUMBER:
            out = NumberText(lua_tonumber(L, index));
            return true;
        case LUA_TBOOLEAN:
            if (!lua_toboolean(L, index)) return false;
            out = "1";
            return true;
        default:
            return false;
    }
}

int GetN(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return 0;
    const int table = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    lua_checkstack(L, 3);
    lua_pushliteral(L, "n");
    lua_rawget(L, table);
    double n = 0;
    const bool hasField = IsNumber(L, -1) && lua_type(L, -1) != LUA_TSTRING;
    if (hasField) n = ToNumber(L, -1);
    lua_pop(L, 1);
    if (!hasField) {
        lua_pushnil(L);
        while (lua_next(L, table)) {
            if (lua_type(L, -2) == LUA_TNUMBER && !IsNil(L, -1)) {
                const double key = lua_tonumber(L, -2);
                if (key > n) n = key;
            }
            lua_pop(L, 1);
        }
    }
    // 4.0 truncated to int; out-of-range values are clamped rather than left undefined.
    if (!(n > -2147483648.0)) return n == n ? INT32_MIN : 0;
    if (n >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(n);
}

SaveKind GetSaveKind(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return kSaveNumber;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? kSaveNumber : kSaveSkip;
        case LUA_TSTRING:
            return kSaveString;
        case LUA_TTABLE: {
            lua_checkstack(L, 2);
            lua_getfield(L, LUA_REGISTRYINDEX, kInternalKey);
            lua_pushvalue(L, index > 0 || index <= LUA_REGISTRYINDEX ? index : index - 1);
            lua_rawget(L, -2);
            const bool internal = lua_toboolean(L, -1) != 0;
            lua_pop(L, 2);
            return internal ? kSaveSkip : kSaveTable;
        }
        default:
            return kSaveSkip;
    }
}

void ForEachScriptGlobal(lua_State* L, const std::function<void(lua_State*)>& visit) {
    lua_checkstack(L, 4);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, globals)) {
        const int keyType = lua_type(L, -2);
        const bool prelude = keyType == LUA_TSTRING && (std::strcmp(lua_tostring(L, -2), "_VERSION") == 0 ||
                                                        std::strcmp(lua_tostring(L, -2), "PI") == 0);
        if ((keyType == LUA_TNUMBER || keyType == LUA_TSTRING) && !prelude &&
            GetSaveKind(L, -1) != kSaveSkip) {
            const int top = lua_gettop(L);
            visit(L);
            lua_settop(L, top);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace Lua40
