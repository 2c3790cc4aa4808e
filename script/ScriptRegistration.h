#pragma once
// The script interface: every global function, class and constant scripts see, registered in the order of
// its groups. Main thread only.

struct lua_State;

namespace ScriptRegistration {

// The groups that the dispatcher's construction registers, in order: the services' globals and classes, the
// map service, modules and inventories, camera movies.
void RegisterServices(lua_State* L);
// The dispatcher's own group, registered last: script triggers and their classes, events, roles, relations,
// the player's names, quests and the mission.
void RegisterDispatcherInterface(lua_State* L);

}  // namespace ScriptRegistration
