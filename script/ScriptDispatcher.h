#pragma once
// The script dispatcher: the Lua state and the bindings of the game to it. Until the script bindings are
// built, the state runs files and texts, and its globals are those with which scripts set up the sides and
// their relations: CreateTeam (teams answer the method CreateGroup), SetInitTeamRelation, SetGroupRelation,
// GetGroupRelation and the relation constants RELATION_* (ScriptTeams.cpp), those of locations and portals
// (ScriptLocations.cpp), those of the player's credits, experience, stored team and teleports
// (ScriptPlayer.cpp) and those of the shops and their markets (ScriptTrade.cpp); while its state is open the
// game calls global script functions through ScriptParam (ScriptObjects.cpp); the camera movies' globals and
// classes come last (ScriptMovies.cpp). Main thread only.
#include <cstdint>
#include <memory>

struct lua_State;
class Lua40Files;
class Lua40State;

class ScriptDispatcher {
public:
    ScriptDispatcher();
    ~ScriptDispatcher();
    ScriptDispatcher(const ScriptDispatcher&) = delete;
    ScriptDispatcher& operator=(const ScriptDispatcher&) = delete;

    // Opens the Lua state (files through the virtual file system) and registers every global script
    // function, class and constant; Root calls it right after construction. A state that cannot open is
    // logged and the game runs without scripts.
    void RegisterScriptInterface();
    // The state; null before the interface is registered or when it could not open.
    lua_State* GetState() const;

    // Runs the text as a chunk: 1 when it ran without a Lua error and left a value that reads as a number
    // other than 0 on top of the stack (a text such as "1" counts), else 0; 0 without a state. The stack is
    // emptied afterwards.
    int32_t ExecuteScriptString(const char* text);

private:
    std::unique_ptr<Lua40Files> m_files;
    std::unique_ptr<Lua40State> m_state;
};

// Runs a script file of the game's data through Root's dispatcher: logs "ExecuteScriptFile - <path>"; 1
// when the file was read and ran without a Lua error; 0 for a missing file (logged), an empty file, a
// script error, or no state.
int32_t ExecuteScriptFile(const char* path);

// Registers the globals of the sides and their relations on the state (ScriptTeams.cpp).
void RegisterTeamScriptInterface(lua_State* L);
// Registers the globals of locations and portals and the class Portal (ScriptLocations.cpp).
void RegisterPortalScriptInterface(lua_State* L);
// Registers the globals of the player: credits, experience, the stored team, teleports, the mission's and the
// game's end, the in-flight log (ScriptPlayer.cpp).
void RegisterPlayerScriptInterface(lua_State* L);
// Registers the globals of the shops and the class Market (ScriptTrade.cpp).
void RegisterTradeScriptInterface(lua_State* L);
// Registers the globals, classes and constants of camera movies (ScriptMovies.cpp).
void RegisterMovieScriptInterface(lua_State* L);
