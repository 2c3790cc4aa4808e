#pragma once
// The relations between teams and groups, named by a text or by their script objects. Main thread only.

struct lua_State;

namespace ScriptDiplomacy {

int SetInitTeamRelation(lua_State* L);
int SetGroupRelation(lua_State* L);
int GetGroupRelation(lua_State* L);
int GetTeamRelation(lua_State* L);

}  // namespace ScriptDiplomacy
