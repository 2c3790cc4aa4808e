#pragma once
// The script state in saved games: the Lua globals written as a block (the tag count 44, the name
// "GLOBAL_TABLE", then the globals table in table form), read back into the globals, and cleared before a
// load or a new level. Numbers and texts are saved, and tables with them (script objects keep their class);
// functions, userdata, the library's own tables, the reserved names and the constants are not. A table that
// contains itself is not saved (logged): the saved block could not end. Main thread only.
#include <vector>

class InputStream;
class OutputStream;
struct lua_State;

class Script_LoadSave {
public:
    explicit Script_LoadSave(lua_State* L) : L(L) {}

    // Writes the globals block: 1 when every write succeeded.
    int SaveState(OutputStream& stream);
    // Reads a globals block into the globals: 1 when it was read whole. A wrong header, a class index outside
    // the class table or tables nested deeper than the writer goes are refused (logged); entries read before
    // a failure stay set.
    int LoadState(InputStream& stream);
    // Sets every global holding a number, a text or a data table to nil, but the reserved names and the
    // constants; functions stay. Then collects the garbage.
    void ClearGlobals();

    // How deep tables nest in a block.
    static constexpr int kMaxDepth = 64;

private:
    int WriteTable(OutputStream& stream, int index, int depth);
    int ReadEntries(InputStream& stream, int depth);

    lua_State* L;
    std::vector<const void*> m_path;  // the tables being written, outermost first
};

namespace ScriptLoadSave {

// reload_script(): writes the globals to "ScriptFile.SAV" in the write folder, clears them and reads them
// back.
int reload_script(lua_State* L);

}  // namespace ScriptLoadSave
