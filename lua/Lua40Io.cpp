// Lua 4.0's file globals, confined to the host's write folder (Lua40Files). A file opened for reading is read
// whole when it opens; a file opened for writing collects what is written and hands it to the host when
// flushed or closed. _STDOUT and _STDERR go to the log line by line; _STDIN is always at its end. Running
// programs (execute, "|command" names) and leaving the program (exit) are refused.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/Log.h"
#include "lua/Lua40Files.h"
#include "lua/Lua40Internal.h"

using namespace Lua40Internal;

namespace {

// Output gathers in memory until it reaches 65536 bytes; ScriptWrite then hands it on.
constexpr size_t kFlushSize = 64 * 1024;

// One record serves every sort of handle, and the kind decides which fields count. A closed file
// keeps its record with kClosed, so a script still holding the handle gets an error result; only
// Collect frees it.
struct ScriptFile {
    enum Kind { kClosed, kInput, kOutput, kStdin, kStdout, kStderr };
    Kind kind = kClosed;
    std::string path;
    std::string data;  // input: the whole file; output: bytes not yet handed on
    size_t position = 0;
    long long written = 0;
};

// Comparing metatables keeps userdata of other libraries from being read as a ScriptFile. Both
// pushed values are popped before the last access, so a negative index such as -1 names the same
// value again.
ScriptFile* ToFile(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kFileKey);
    const bool isFile = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isFile ? *static_cast<ScriptFile**>(lua_touserdata(L, index)) : nullptr;
}

// Leaves the new handle on top of the stack; Lua owns the record from then on. The box holds null
// until the record exists, because Collect may run on it as soon as the metatable is set.
ScriptFile* PushFile(lua_State* L, ScriptFile::Kind kind, const char* path) {
    ScriptFile** box = static_cast<ScriptFile**>(lua_newuserdata(L, sizeof(ScriptFile*)));
    *box = nullptr;
    luaL_getmetatable(L, kFileKey);
    lua_setmetatable(L, -2);
    *box = new ScriptFile;
    (*box)->kind = kind;
    (*box)->path = path ? path : "";
    return *box;
}

// Logs the complete lines and keeps the unfinished one: "ab\ncd" logs "ab" and leaves "cd"
// pending, unless all is set, which logs "cd" too.
void LogLines(std::string& pending, bool all) {
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        LogInfo("%.*s\n", static_cast<int>(end - start), pending.data() + start);
    }
    pending.erase(0, start);
    if (all && !pending.empty()) {
        LogInfo("%s\n", pending.c_str());
        pending.clear();
    }
}

// Hands the pending bytes on. The flag matters only to the log streams; input and closed files
// have nothing to do and count as success.
bool Flush(lua_State* L, ScriptFile& f, bool all) {
    if (f.kind == ScriptFile::kStdout || f.kind == ScriptFile::kStderr) {
        LogLines(f.data, all);
        return true;
    }
    if (f.kind != ScriptFile::kOutput || f.data.empty()) return true;
    Lua40Files* files = Files(L);
    // This appends even for a file opened with "w", since Open has already emptied it and each
    // flush adds the next piece.
    const bool done = files && files->WriteFile(f.path.c_str(), f.data, true);
    if (!done) LogError("Lua: cannot write the script file %s\n", f.path.c_str());
    f.written += static_cast<long long>(f.data.size());
    // The bytes are dropped after a failed write as well, so they are not tried again and the
    // buffer does not keep growing.
    f.data.clear();
    return done;
}

// The standard streams keep their kind, so closing _STDOUT only logs what is pending and it can
// still be written to. Closing a file twice does nothing more.
void Close(lua_State* L, ScriptFile& f) {
    Flush(L, f, true);
    if (f.kind == ScriptFile::kInput || f.kind == ScriptFile::kOutput) {
        f.kind = ScriptFile::kClosed;
        f.data.clear();
    }
}

// The __gc method: writes out what a script never flushed or closed. It also runs when the state
// closes, so the owner's Lua40Files must still be there at that time.
int Collect(lua_State* L) {
    ScriptFile** box = static_cast<ScriptFile**>(lua_touserdata(L, 1));
    if (box && *box) {
        Close(L, **box);
        delete *box;
        *box = nullptr;
    }
    return 0;
}

// The count of 2 lets a script function return this call directly. The script gets nil and the
// message and carries on; no error is raised.
int IoFailure(lua_State* L, const std::string& message) {
    lua_pushnil(L);
    lua_pushstring(L, message.c_str());
    return 2;
}

// Opens name with a C mode ("r", "w", "a", each with an optional "b") for the script function of that name;
// pushes the handle, or nil and a message. A file that cannot be written, and a path from the root of the
// disk, which is taken inside the game's folder, are said in the log; a missing file to read is the script's
// to handle.
int Open(lua_State* L, const char* name, const char* mode, const char* function) {
    if (name[0] == '|') {
        LogError("Lua: scripts may not run programs (%s)\n", name);
        return IoFailure(L, "pipes are not available to scripts");
    }
    const char kind = mode[0];
    // "rb" passes and "r+" does not. An empty mode already fails the first half, so the text after
    // its terminator is never looked at.
    if ((kind != 'r' && kind != 'w' && kind != 'a') || std::strspn(mode + 1, "b") != std::strlen(mode + 1)) {
        return IoFailure(L, std::string("invalid or unsupported mode '") + mode + "'");
    }
    Lua40Files* files = Files(L);
    std::string bytes;
    bool opened = false;
    if (files) {
        if (kind == 'r') {
            opened = files->ReadFile(name, bytes);
        } else {
            // Writing nothing creates the file, and for "w" empties an old one, at once. A path
            // that cannot be written thus fails here and not at the first flush.
            opened = files->WriteFile(name, std::string(), kind == 'a');
        }
    }
    if (!opened) {
        if (kind != 'r' || name[0] == '/' || name[0] == '\\')
            LogError(
                "Lua: %s('%s'): the file cannot be opened (scripts reach only the files of the game's "
                "folder)\n",
                function, name);
        return IoFailure(L, std::string(name) + ": cannot open file");
    }
    ScriptFile* f = PushFile(L, kind == 'r' ? ScriptFile::kInput : ScriptFile::kOutput, name);
    f->data = std::move(bytes);
    return 1;
}

// The handle in argument 1 when there is one (shift becomes 1), else the global default.
ScriptFile* Target(lua_State* L, const char* global, int& shift) {
    if (ScriptFile* f = ToFile(L, 1)) {
        shift = 1;
        return f;
    }
    shift = 0;
    // A script may have put any value in the global; ToFile then gives null and the caller reports
    // a failure. After the pop the global itself keeps the handle alive.
    lua_getfield(L, LUA_GLOBALSINDEX, global);
    ScriptFile* f = ToFile(L, -1);
    lua_pop(L, 1);
    return f;
}

// A fixed set of characters that does not change with the locale, and bytes above 127 need no
// cast.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads one item by a byte count or a format such as "*l", whose star may be left out. On success
// exactly one value is pushed; on false none is, and ScriptRead adds the nil.
bool ReadOne(lua_State* L, ScriptFile& f, int argument) {
    const std::string& d = f.data;
    size_t& p = f.position;
    if (lua_type(L, argument) == LUA_TNUMBER) {
        const double asked = lua_tonumber(L, argument);
        // Negative counts and NaN fail the first comparison and become 0. Huge ones become the
        // whole size, because converting a double that does not fit is undefined.
        const size_t count = asked > 0 ? (asked < 1e15 ? static_cast<size_t>(asked) : d.size()) : 0;
        // At the end even a count of 0 fails, while before the end it gives an empty string.
        if (p >= d.size()) return false;
        // With 10 bytes, position 7 and a count of 5, the last 3 are taken.
        const size_t take = std::min(count, d.size() - p);
        lua_pushlstring(L, d.data() + p, take);
        p += take;
        return true;
    }
    const char* format = luaL_checkstring(L, argument);
    if (format[0] == '*') ++format;
    switch (format[0]) {
        case 'n': {
            while (p < d.size() && IsSpace(d[p])) ++p;
            // Copying at most 64 characters keeps the cost of one number the same however long the
            // file is, and gives strtod a terminated string.
            const std::string rest = d.substr(p, 64);
            char* end = nullptr;
            const double value = std::strtod(rest.c_str(), &end);
            // On failure the position stays behind the skipped blanks, at the text that is no
            // number.
            if (end == rest.c_str()) return false;
            p += static_cast<size_t>(end - rest.c_str());
            lua_pushnumber(L, value);
            return true;
        }
        case 'l': {
            if (p >= d.size()) return false;
            // The newline is consumed but not returned. "a\nb" gives "a" with the position at 2,
            // then "b" with it at 3, then fails; a last line needs no newline.
            size_t end = d.find('\n', p);
            if (end == std::string::npos) end = d.size();
            lua_pushlstring(L, d.data() + p, end - p);
            p = end < d.size() ? end + 1 : end;
            return true;
        }
        // This format never fails: at the end of the file it gives an empty string.
        case 'a':
            lua_pushlstring(L, d.data() + p, d.size() - p);
            p = d.size();
            return true;
        case 'w': {
            while (p < d.size() && IsSpace(d[p])) ++p;
            const size_t start = p;
            while (p < d.size() && !IsSpace(d[p])) ++p;
            if (p == start) return false;
            lua_pushlstring(L, d.data() + start, p - start);
            return true;
        }
        default:
            luaL_argerror(L, argument, "invalid format");
            return false;
    }
}

// Returns one value per format and stops at the first that fails, with nil in its place; the
// formats after it are not tried.
int ScriptRead(lua_State* L) {
    int shift = 0;
    ScriptFile* f = Target(L, "_INPUT", shift);
    if (!f || (f->kind != ScriptFile::kInput && f->kind != ScriptFile::kStdin)) {
        return IoFailure(L, "file is not open for reading");
    }
    const int first = 1 + shift;
    // Without a format one line is read. The default is pushed where the first format would stand,
    // after the handle if there is one.
    if (lua_gettop(L) < first) {
        lua_settop(L, first - 1);
        lua_pushliteral(L, "*l");
    }
    const int last = lua_gettop(L);
    // The formats stay on the stack below the results, so there must be room for one value each
    // and a closing nil: formats at 2 to 4 ask for 4 slots.
    luaL_checkstack(L, last - first + 2, "too many formats");
    int pushed = 0;
    for (int i = first; i <= last; ++i) {
        // Standard input holds no data, so its first format already gives nil.
        if (f->kind == ScriptFile::kStdin || !ReadOne(L, *f, i)) {
            lua_pushnil(L);
            return pushed + 1;
        }
        ++pushed;
    }
    return pushed;
}

int ScriptWrite(lua_State* L) {
    int shift = 0;
    ScriptFile* f = Target(L, "_OUTPUT", shift);
    if (!f || f->kind == ScriptFile::kClosed || f->kind == ScriptFile::kInput ||
        f->kind == ScriptFile::kStdin) {
        return IoFailure(L, "file is not open for writing");
    }
    const int last = lua_gettop(L);
    for (int i = 1 + shift; i <= last; ++i) {
        // Numbers are caught before luaL_checklstring would convert them, since Lua 5.1 writes
        // fewer digits than NumberText. Strings are added by length, so zero bytes inside them
        // survive.
        if (lua_type(L, i) == LUA_TNUMBER) {
            f->data += NumberText(lua_tonumber(L, i));
        } else {
            size_t length = 0;
            const char* text = luaL_checklstring(L, i, &length);
            f->data.append(text, length);
        }
    }
    // The log streams are passed on at each write, so finished lines show at once; a file waits
    // for its buffer to fill.
    if (f->kind != ScriptFile::kOutput || f->data.size() >= kFlushSize) Flush(L, *f, false);
    lua_pushinteger(L, 1);
    return 1;
}

int ScriptOpenFile(lua_State* L) {
    return Open(L, luaL_checkstring(L, 1), luaL_checkstring(L, 2), "openfile");
}

// Only the contents go. The handle itself stays a valid value for the script until it is
// collected.
int ScriptCloseFile(lua_State* L) {
    ScriptFile* f = ToFile(L, 1);
    if (!f) luaL_argerror(L, 1, "file handle expected");
    Close(L, *f);
    lua_pushinteger(L, 1);
    return 1;
}

// readfrom, writeto, appendto: open a default file, or with no name go back to the standard one.
int Redirect(lua_State* L, const char* global, const char* standard, const char* mode, const char* function) {
    if (lua_isnoneornil(L, 1)) {
        // Going back to the standard stream closes the current default file, which writes out its
        // pending output.
        lua_getfield(L, LUA_GLOBALSINDEX, global);
        if (ScriptFile* current = ToFile(L, -1)) Close(L, *current);
        lua_getfield(L, LUA_GLOBALSINDEX, standard);
        lua_setfield(L, LUA_GLOBALSINDEX, global);
        lua_pushinteger(L, 1);
        return 1;
    }
    // The former default is not closed when a new file takes its place: a script that kept its
    // handle can go on using it, and otherwise Collect closes it.
    const int results = Open(L, luaL_checkstring(L, 1), mode, function);
    if (results == 1) {
        // lua_setfield pops the value it stores, so a copy goes to the global and the handle
        // remains as the result.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_GLOBALSINDEX, global);
    }
    return results;
}
int ScriptReadFrom(lua_State* L) {
    return Redirect(L, "_INPUT", "_STDIN", "r", "readfrom");
}
int ScriptWriteTo(lua_State* L) {
    return Redirect(L, "_OUTPUT", "_STDOUT", "w", "writeto");
}
int ScriptAppendTo(lua_State* L) {
    // Insists on a name, because Redirect would take a missing one as the wish to return to
    // _STDOUT.
    luaL_checkstring(L, 1);
    return Redirect(L, "_OUTPUT", "_STDOUT", "a", "appendto");
}

int ScriptFlush(lua_State* L) {
    int shift = 0;
    ScriptFile* f = Target(L, "_OUTPUT", shift);
    // An unfinished line for the log stays pending here; only closing the stream logs it.
    if (!f || !Flush(L, *f, false)) return IoFailure(L, "cannot flush the file");
    lua_pushinteger(L, 1);
    return 1;
}

int ScriptSeek(lua_State* L) {
    ScriptFile* f = ToFile(L, 1);
    if (!f) luaL_argerror(L, 1, "file handle expected");
    const char* whence = luaL_optstring(L, 2, "cur");
    const double offset = luaL_optnumber(L, 3, 0);
    if (f->kind == ScriptFile::kOutput) {
        // A file being written can only be asked where it is: with 100 bytes handed on and 20
        // pending, an offset of 0 from "cur" or "end" gives 120.
        if (offset != 0 || std::strcmp(whence, "set") == 0)
            return IoFailure(L, "cannot seek in a file being written");
        lua_pushnumber(L, static_cast<lua_Number>(f->written + static_cast<long long>(f->data.size())));
        return 1;
    }
    if (f->kind != ScriptFile::kInput) return IoFailure(L, "cannot seek in this file");
    double base = 0;
    if (std::strcmp(whence, "cur") == 0) {
        base = static_cast<double>(f->position);
    } else if (std::strcmp(whence, "end") == 0) {
        base = static_cast<double>(f->data.size());
    } else if (std::strcmp(whence, "set") != 0) {
        luaL_argerror(L, 2, "invalid mode");
    }
    const double target = base + offset;
    // Written as a negated range so that NaN is refused too. The end itself is allowed: in a file
    // of 10 bytes "end" with -3 gives 7, and with 1 it fails.
    if (!(target >= 0 && target <= static_cast<double>(f->data.size())))
        return IoFailure(L, "invalid position");
    f->position = static_cast<size_t>(target);
    lua_pushnumber(L, target);
    return 1;
}

int ScriptRemove(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    Lua40Files* files = Files(L);
    if (!files || !files->Remove(name)) return IoFailure(L, std::string(name) + ": cannot remove file");
    lua_pushinteger(L, 1);
    return 1;
}

int ScriptRename(lua_State* L) {
    const char* from = luaL_checkstring(L, 1);
    const char* to = luaL_checkstring(L, 2);
    Lua40Files* files = Files(L);
    if (!files || !files->Rename(from, to)) return IoFailure(L, std::string(from) + ": cannot rename file");
    lua_pushinteger(L, 1);
    return 1;
}

int ScriptDate(lua_State* L) {
    const char* format = luaL_optstring(L, 1, "%c");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[512];
    // strftime gives 0 when the result does not fit the buffer; the script then gets an empty
    // string and the buffer is not read.
    const size_t length = std::strftime(text, sizeof text, format, &local);
    lua_pushlstring(L, text, length);
    return 1;
}

// Processor time used by the program in seconds, not the time of day.
int ScriptClock(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(std::clock()) / CLOCKS_PER_SEC);
    return 1;
}

int ScriptGetEnv(lua_State* L) {
    luaL_checkstring(L, 1);
    lua_pushnil(L);  // the process environment is not the scripts' business
    return 1;
}

int ScriptExecute(lua_State* L) {
    LogError("Lua: scripts may not run programs (execute %s)\n", luaL_optstring(L, 1, ""));
    return IoFailure(L, "execute is not available to scripts");
}

// The call returns like any other, so the script goes on with the statement after exit.
int ScriptExit(lua_State* L) {
    LogError("Lua: scripts may not end the program (exit)\n");
    return IoFailure(L, "exit is not available to scripts");
}

}  // namespace

namespace Lua40Internal {

// Expects the caller's table on top and leaves the stack as it found it. The metatable has to be
// made first, since PushFile attaches it and ToFile knows a handle by it.
void RegisterFileFunctions(lua_State* L) {
    luaL_newmetatable(L, kFileKey);
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    // With this field set, a script's getmetatable returns false and its setmetatable raises an
    // error, so it can neither reach __gc nor swap the metatable.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);

    const luaL_Reg functions[] = {
        {"readfrom", ScriptReadFrom},   {"writeto", ScriptWriteTo}, {"appendto", ScriptAppendTo},
        {"read", ScriptRead},           {"write", ScriptWrite},     {"openfile", ScriptOpenFile},
        {"closefile", ScriptCloseFile}, {"flush", ScriptFlush},     {"seek", ScriptSeek},
        {"remove", ScriptRemove},       {"rename", ScriptRename},   {"date", ScriptDate},
        {"clock", ScriptClock},         {"getenv", ScriptGetEnv},   {"execute", ScriptExecute},
        {"exit", ScriptExit},           {nullptr, nullptr}};
    lua_newtable(L);
    for (const luaL_Reg* f = functions; f->name; ++f) {
        lua_pushcfunction(L, f->func);
        lua_setfield(L, -2, f->name);
    }
    // The names of the three standard handles are only labels; no file is opened for them.
    PushFile(L, ScriptFile::kStdin, "stdin");
    lua_setfield(L, -2, "_STDIN");
    PushFile(L, ScriptFile::kStdout, "stdout");
    lua_setfield(L, -2, "_STDOUT");
    PushFile(L, ScriptFile::kStderr, "stderr");
    lua_setfield(L, -2, "_STDERR");
    lua_setfield(L, -2, "io");
}

}  // namespace Lua40Internal
