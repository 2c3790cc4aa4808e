/*
 * Saves the Lua globals as a byte block and rebuilds them from it. The writer walks the tables
 * depth first, and the reader takes the same sequence back, building each table on the Lua stack
 * before storing it in its parent. Both sides must therefore agree on markers, order and depth
 * limit. reload_script runs the whole round trip: save, clear, load.
 */
#include "script/ScriptLoadSave.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>

#include "core/FileStream.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/String.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"

namespace {

// Kinds stand before keys and values. kTableEnd appears only where a key's kind is expected,
// kTableBegin only where a value's is. kGlobalTableKind equals kKindString, so the header reads
// like an entry with a text key and a table value.
constexpr int32_t kKindNumber = 1;
constexpr int32_t kKindString = 2;
constexpr int32_t kTableBegin = 3;
constexpr int32_t kTableEnd = 4;
constexpr int32_t kGlobalTableKind = 2;
constexpr const char* kGlobalTableName = "GLOBAL_TABLE";
// Lengths must stay below this, so the longest text saved has 32766 bytes.
constexpr int32_t kStringLimit = 32767;

// The lowest byte goes first whatever the machine's own order: 1.0 is written as 00 00 00 00 00 00
// F0 3F.
int WriteLuaDouble(OutputStream& stream, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return stream.Write(bytes, 8);
}

int ReadLuaDouble(InputStream& stream, double& value) {
    uint8_t bytes[8];
    if (!stream.Read(bytes, 8)) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(value));
    return 1;
}

// A text up to its first zero byte, as the block keeps it.
size_t SavedLength(lua_State* L, int index) {
    // The five bytes "ab\0cd" give 2. Pass only strings: lua_tolstring changes a number on the
    // stack into a text in place.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return static_cast<size_t>(std::find(text, text + length, '\0') - text);
}

int WriteText(OutputStream& stream, lua_State* L, int index) {
    const size_t length = SavedLength(L, index);
    return WriteInt32(stream, static_cast<int32_t>(length)) &&
           (length == 0 || stream.Write(lua_tostring(L, index), static_cast<int>(length)));
}

// A printable name of the key at the index for log lines.
const char* KeyText(lua_State* L, int index) {
    // A number key is not converted, since that would change the key lua_next continues from.
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : "(number)";
}

}  // namespace

int Script_LoadSave::SaveState(OutputStream& stream) {
    m_path.clear();
    int ok = WriteInt32(stream, kScriptClassCount);
    // The write stands left of "&& ok", so it runs even after an earlier failure, while ok keeps
    // that failure.
    ok = WriteInt32(stream, kGlobalTableKind) && ok;
    ok = String(kGlobalTableName).WriteToStream(stream) && ok;
    lua_checkstack(L, 1);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    ok = WriteTable(stream, lua_gettop(L), 0) && ok;
    lua_pop(L, 1);
    return ok;
}

// Writes the begin marker, the entries, the end marker and the class index. {[5] = "a"} gives 3,
// then 1 and 5.0 for the key, 2, length 1 and "a" for the value, then 4 and the class index. The
// index must be absolute, because keys and values are pushed while it is in use.
int Script_LoadSave::WriteTable(OutputStream& stream, int index, int depth) {
    m_path.push_back(lua_topointer(L, index));
    int ok = WriteInt32(stream, kTableBegin);
    lua_checkstack(L, 4);
    lua_pushnil(L);
    while (lua_next(L, index)) {
        const int keyType = lua_type(L, -2);
        const Lua40::SaveKind kind = Lua40::GetSaveKind(L, -1);
        bool keep = (keyType == LUA_TNUMBER || keyType == LUA_TSTRING) && kind != Lua40::kSaveSkip;
        // An entry refused here is dropped whole, key and value, without a log line. The name test
        // applies at every depth.
        if (keep && keyType == LUA_TSTRING)
            keep = !ScriptBase::IsReservedName(lua_tostring(L, -2)) && SavedLength(L, -2) < kStringLimit;
        if (keep && kind == Lua40::kSaveString && SavedLength(L, -1) >= kStringLimit) {
            LogError("Script_LoadSave: the text of '%s' is too long to be saved\n", KeyText(L, -2));
            keep = false;
        }
        if (keep && kind == Lua40::kSaveTable) {
            // Only the enclosing tables are compared, not every table already written. A table
            // held by two separate fields is thus written twice and comes back as two tables.
            if (std::find(m_path.begin(), m_path.end(), lua_topointer(L, -1)) != m_path.end()) {
                LogError("Script_LoadSave: the table '%s' contains itself and is not saved\n",
                         KeyText(L, -2));
                keep = false;
            } else if (depth + 1 >= kMaxDepth) {
                LogError("Script_LoadSave: the table '%s' is nested too deep to be saved\n", KeyText(L, -2));
                keep = false;
            }
        }
        if (keep) {
            // The key is copied before it is written: lua_tolstring would turn a number key into a text
            // and break the traversal.
            lua_pushvalue(L, -2);
            if (keyType == LUA_TNUMBER) {
                ok = WriteInt32(stream, kKindNumber) && WriteLuaDouble(stream, lua_tonumber(L, -1)) && ok;
            } else {
                ok = WriteInt32(stream, kKindString) && WriteText(stream, L, -1) && ok;
            }
            lua_pop(L, 1);
            // With the key's copy popped, the value is on top again.
            if (kind == Lua40::kSaveNumber) {
                ok = WriteInt32(stream, kKindNumber) && WriteLuaDouble(stream, Lua40::ToNumber(L, -1)) && ok;
            } else if (kind == Lua40::kSaveString) {
                ok = WriteInt32(stream, kKindString) && WriteText(stream, L, -1) && ok;
            } else {
                ok = WriteTable(stream, lua_gettop(L), depth + 1) && ok;
            }
        }
        // Drops the value but leaves the key, from which lua_next goes on.
        lua_pop(L, 1);
    }
    ok = WriteInt32(stream, kTableEnd) && ok;
    ok = WriteInt32(stream, ScriptBase::ClassIndexOfTag(Lua40::Tag(L, index))) && ok;
    m_path.pop_back();
    return ok;
}

int Script_LoadSave::LoadState(InputStream& stream) {
    int32_t tagCount = 0;
    if (!ReadInt32(stream, tagCount)) return 0;
    if (tagCount != kScriptClassCount) {
        LogError("Script_LoadSave: invalid _TAG_COUNT\n");
        return 0;
    }
    int32_t nameKind = 0, begin = 0;
    String name;
    if (!ReadInt32(stream, nameKind) || !name.ReadFromStream(stream) || !ReadInt32(stream, begin)) return 0;
    // The header is checked before any global is touched, so a refusal here changes nothing.
    if (nameKind != kGlobalTableKind || !name.EqualsText(kGlobalTableName) || begin != kTableBegin) {
        LogError("Script_LoadSave::LoadState: invalid GLOBAL_TABLE id\n");
        return 0;
    }
    const int base = lua_gettop(L);
    lua_checkstack(L, 1);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    int ok = ReadEntries(stream, 0);
    // The globals table stays plain whatever class the block gives it.
    int32_t classIndex = 0;
    // Read although unused, so that the stream ends up just past the block.
    ok = ok && ReadInt32(stream, classIndex);
    // A failure inside a table leaves its keys and tables on the stack.
    lua_settop(L, base);
    return ok;
}

// Reads key-value pairs into the table on top up to its end marker.
int Script_LoadSave::ReadEntries(InputStream& stream, int depth) {
    lua_checkstack(L, 4);
    // Kept as an absolute index, since each pair is pushed above the table; every round ends with
    // the table on top again.
    const int table = lua_gettop(L);
    for (;;) {
        int32_t kind = 0;
        if (!ReadInt32(stream, kind)) return 0;
        if (kind == kTableEnd) return 1;
        if (kind == kKindNumber) {
            double key = 0.0;
            if (!ReadLuaDouble(stream, key)) return 0;
            // Only NaN differs from itself. Lua raises an error when a table is set with such a
            // key, which would jump out of the load.
            if (key != key) {
                LogError("Script_LoadSave: a key that is not a number\n");
                return 0;
            }
            lua_pushnumber(L, key);
        } else if (kind == kKindString) {
            String key;
            if (!key.ReadFromStream(stream)) return 0;
            lua_pushlstring(L, key.Text(), static_cast<size_t>(key.Length()));
        } else {
            return 0;
        }
        int32_t valueKind = 0;
        if (!ReadInt32(stream, valueKind)) return 0;
        if (valueKind == kKindNumber) {
            double value = 0.0;
            if (!ReadLuaDouble(stream, value)) return 0;
            lua_pushnumber(L, value);
        } else if (valueKind == kKindString) {
            String value;
            if (!value.ReadFromStream(stream)) return 0;
            lua_pushlstring(L, value.Text(), static_cast<size_t>(value.Length()));
        } else if (valueKind == kTableBegin) {
            // The writer's own bound: the globals are depth 0, so the deepest table accepted is at
            // 63. It also limits the recursion whatever the block holds.
            if (depth + 1 >= kMaxDepth) {
                LogError("Script_LoadSave: tables nested too deep\n");
                return 0;
            }
            // The new table lies above its key, where the nested call expects it, and is on top
            // again when that call succeeds.
            lua_newtable(L);
            int32_t classIndex = 0;
            if (!ReadEntries(stream, depth + 1) || !ReadInt32(stream, classIndex)) return 0;
            if (classIndex < 0 || classIndex >= kScriptClassCount) {
                LogError("Script_LoadSave: invalid class index %i\n", classIndex);
                return 0;
            }
            // Index 0 leaves the table plain.
            if (classIndex != 0) Lua40::SetTag(L, -1, ScriptBase::EnsureClassTag(L, classIndex));
        } else {
            return 0;
        }
        // Reserved names and constants keep the values the program gave them.
        const bool reserved =
            depth == 0 && lua_type(L, -2) == LUA_TSTRING && ScriptBase::IsReservedName(lua_tostring(L, -2));
        // Both branches remove key and value; lua_rawset pops them itself and runs no metamethods.
        if (reserved)
            lua_pop(L, 2);
        else
            lua_rawset(L, table);
    }
}

void Script_LoadSave::ClearGlobals() {
    lua_checkstack(L, 4);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, globals)) {
        const int type = lua_type(L, -1);
        // Booleans are cleared too. Tables count only when GetSaveKind takes them for data, so
        // others stay.
        bool data = type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TBOOLEAN ||
                    (type == LUA_TTABLE && Lua40::GetSaveKind(L, -1) == Lua40::kSaveTable);
        if (data && lua_type(L, -2) == LUA_TSTRING)
            data = !ScriptBase::IsReservedName(lua_tostring(L, -2));
        else if (data)
            data = lua_type(L, -2) == LUA_TNUMBER;
        lua_pop(L, 1);
        if (data) {
            // Setting a field that exists to nil keeps the traversal valid.
            lua_pushvalue(L, -1);
            // lua_rawset uses up the copied key and this nil, leaving the original key for
            // lua_next.
            lua_pushnil(L);
            lua_rawset(L, globals);
        }
    }
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

namespace ScriptLoadSave {

int reload_script(lua_State* L) {
    constexpr const char* kFile = "ScriptFile.SAV";
    Script_LoadSave state(L);
    FileOutputStream out;
    int saved = out.Open(kFile) && state.SaveState(out);
    if (!saved) out.Discard();
    // Close stands on the left so that it runs after a failure too, and its own result counts. The
    // file must be closed before it is opened for reading below.
    saved = out.Close() && saved;
    // Clearing after a failed write would lose the globals.
    if (!saved) {
        LogError("[ScriptSystem] reload_script: cannot write %s; the globals stay as they are\n", kFile);
        return 0;
    }
    state.ClearGlobals();
    FileInputStream in;
    if (in.Open(kFile)) state.LoadState(in);
    // Zero is the number of values returned to the script, not a failure code.
    return 0;
}

}  // namespace ScriptLoadSave
