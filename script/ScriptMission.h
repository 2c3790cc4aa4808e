#pragma once
// The dispatcher's globals of the current mission: SetMissionExitCode, and the base pilot of the mothership
// (AttachNewBaseAI, RemoveBaseDriver). Main thread only.

struct lua_State;

namespace ScriptMission {

// SetMissionExitCode(code): the current mission's exit code; without exactly one argument nothing happens.
int SetMissionExitCode(lua_State* L);
// AttachNewBaseAI([name]): the suffix of the base pilot's name that flies the mothership without a player
// pilot.
int AttachNewBaseAI(lua_State* L);
// RemoveBaseDriver(): the base pilot flies the mothership again.
int RemoveBaseDriver(lua_State* L);

}  // namespace ScriptMission
