#pragma once
// The relations between teams and groups. A binding not available yet logs one line naming itself and
// returns nothing. Main thread only.

struct lua_State;

namespace ScriptDiplomacy {

int SetInitTeamRelation(lua_State* L);
int SetGroupRelation(lua_State* L);
int GetGroupRelation(lua_State* L);
int GetTeamRelation(lua_State* L);

}  // namespace ScriptDiplomacy
