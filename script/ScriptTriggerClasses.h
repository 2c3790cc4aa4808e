#pragma once
// The method tables of the trigger classes, one per kind of engine trigger a script trigger watches. Setters
// write the settings of the engine trigger that the record (the object's "id") watches; getters read the
// engine trigger of the current trigger context, whatever object they are called on, and give nothing
// outside a context. Bad arguments are logged and change nothing; missing game objects change nothing
// without a message. Main thread only.

struct lua_State;
struct luaL_Reg;

namespace ScriptTriggerClasses {

extern const luaL_Reg kTriggerInsideVolumeMethods[];
extern const luaL_Reg kTriggerObjectDiedMethods[];
extern const luaL_Reg kTriggerInsideObjectVolumeMethods[];
extern const luaL_Reg kTriggerTimerMethods[];
extern const luaL_Reg kTriggerSideInsideObjectVolumeMethods[];
extern const luaL_Reg kTriggerSideInsideVolumeMethods[];
extern const luaL_Reg kTriggerFlightInsideVolumeMethods[];
extern const luaL_Reg kTriggerFlightInsideObjectVolumeMethods[];
extern const luaL_Reg kTriggerFlightDiedMethods[];
extern const luaL_Reg kTriggerCameraRotateMethods[];
extern const luaL_Reg kTriggerCameraReachMethods[];
extern const luaL_Reg kTriggerOnFocusMethods[];
extern const luaL_Reg kTriggerOnHealthMethods[];
extern const luaL_Reg kTriggerOnCameraSwitchMethods[];
extern const luaL_Reg kTriggerOnEscortMethods[];
extern const luaL_Reg kTriggerOnPilotIntoBaseMethods[];
extern const luaL_Reg kTriggerOnUseSpecialMethods[];
extern const luaL_Reg kTriggerGroupRelationMethods[];
extern const luaL_Reg kTriggerAttackCarcassMethods[];
extern const luaL_Reg kTriggerGroupInsideObjectVolumeMethods[];
extern const luaL_Reg kTriggerGroupInsideVolumeMethods[];
extern const luaL_Reg kTriggerGroupInsideGroupVolumeMethods[];

}  // namespace ScriptTriggerClasses
