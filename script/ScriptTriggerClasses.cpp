#include "script/ScriptTriggerClasses.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptTriggerClasses {

const luaL_Reg kTriggerInsideVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerInsideVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerInsideVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerInsideVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerInsideVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerInsideVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerInsideVolume:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerInsideVolume:SetObject">},
    {"GetTargetObject", ScriptStandIn<"TriggerInsideVolume:GetTargetObject">},
    {"GetDestination", ScriptStandIn<"TriggerInsideVolume:GetDestination">},
    {"SetVolume", ScriptStandIn<"TriggerInsideVolume:SetVolume">},
    {"Test", ScriptStandIn<"TriggerInsideVolume:Test">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerObjectDiedMethods[] = {
    {"Activate", ScriptStandIn<"TriggerObjectDied:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerObjectDied:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerObjectDied:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerObjectDied:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerObjectDied:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerObjectDied:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerObjectDied:SetObject">},
    {"GetLastPosition", ScriptStandIn<"TriggerObjectDied:GetLastPosition">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerInsideObjectVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerInsideObjectVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerInsideObjectVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerInsideObjectVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerInsideObjectVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerInsideObjectVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerInsideObjectVolume:GetAssotiatedData">},
    {"SetObjects", ScriptStandIn<"TriggerInsideObjectVolume:SetObjects">},
    {"SetVolume", ScriptStandIn<"TriggerInsideObjectVolume:SetVolume">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerTimerMethods[] = {
    {"Activate", ScriptStandIn<"TriggerTimer:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerTimer:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerTimer:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerTimer:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerTimer:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerTimer:GetAssotiatedData">},
    {"SetTime", ScriptStandIn<"TriggerTimer:SetTime">},
    {"SetObject", ScriptStandIn<"TriggerTimer:SetObject">},
    {"GetObject", ScriptStandIn<"TriggerTimer:GetObject">},
    {"SetDestination", ScriptStandIn<"TriggerTimer:SetDestination">},
    {"GetDestination", ScriptStandIn<"TriggerTimer:GetDestination">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerSideInsideObjectVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerSideInsideObjectVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerSideInsideObjectVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerSideInsideObjectVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerSideInsideObjectVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerSideInsideObjectVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerSideInsideObjectVolume:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerSideInsideObjectVolume:SetObject">},
    {"SetVolume", ScriptStandIn<"TriggerSideInsideObjectVolume:SetVolume">},
    {"SetSide", ScriptStandIn<"TriggerSideInsideObjectVolume:SetSide">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerSideInsideVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerSideInsideVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerSideInsideVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerSideInsideVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerSideInsideVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerSideInsideVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerSideInsideVolume:GetAssotiatedData">},
    {"SetSide", ScriptStandIn<"TriggerSideInsideVolume:SetSide">},
    {"SetVolume", ScriptStandIn<"TriggerSideInsideVolume:SetVolume">},
    {"GetPilot", ScriptStandIn<"TriggerSideInsideVolume:GetPilot">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerFlightInsideVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerFlightInsideVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerFlightInsideVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerFlightInsideVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerFlightInsideVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerFlightInsideVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerFlightInsideVolume:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerFlightInsideVolume:SetObject">},
    {"SetVolume", ScriptStandIn<"TriggerFlightInsideVolume:SetVolume">},
    {"GetTargetObject", ScriptStandIn<"TriggerFlightInsideVolume:GetTargetObject">},
    {"GetDestination", ScriptStandIn<"TriggerFlightInsideVolume:GetDestination">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerFlightInsideObjectVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerFlightInsideObjectVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerFlightInsideObjectVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerFlightInsideObjectVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerFlightInsideObjectVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerFlightInsideObjectVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerFlightInsideObjectVolume:GetAssotiatedData">},
    {"SetObjects", ScriptStandIn<"TriggerFlightInsideObjectVolume:SetObjects">},
    {"GetFlight", ScriptStandIn<"TriggerFlightInsideObjectVolume:GetFlight">},
    {"GetDestinationObject", ScriptStandIn<"TriggerFlightInsideObjectVolume:GetDestinationObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerFlightDiedMethods[] = {
    {"Activate", ScriptStandIn<"TriggerFlightDied:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerFlightDied:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerFlightDied:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerFlightDied:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerFlightDied:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerFlightDied:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerFlightDied:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerCameraRotateMethods[] = {
    {"Activate", ScriptStandIn<"TriggerCameraRotate:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerCameraRotate:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerCameraRotate:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerCameraRotate:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerCameraRotate:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerCameraRotate:GetAssotiatedData">},
    {"SetParams", ScriptStandIn<"TriggerCameraRotate:SetParams">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerCameraReachMethods[] = {
    {"Activate", ScriptStandIn<"TriggerCameraReach:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerCameraReach:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerCameraReach:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerCameraReach:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerCameraReach:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerCameraReach:GetAssotiatedData">},
    {"SetParams", ScriptStandIn<"TriggerCameraReach:SetParams">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnFocusMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnFocus:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnFocus:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnFocus:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnFocus:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnFocus:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnFocus:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerOnFocus:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnHealthMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnHealth:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnHealth:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnHealth:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnHealth:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnHealth:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnHealth:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerOnHealth:SetObject">},
    {"SetHealth", ScriptStandIn<"TriggerOnHealth:SetHealth">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnCameraSwitchMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnCameraSwitch:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnCameraSwitch:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnCameraSwitch:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnCameraSwitch:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnCameraSwitch:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnCameraSwitch:GetAssotiatedData">},
    {"SetCameraType", ScriptStandIn<"TriggerOnCameraSwitch:SetCameraType">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnEscortMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnEscort:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnEscort:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnEscort:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnEscort:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnEscort:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnEscort:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerOnEscort:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnPilotIntoBaseMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnPilotIntoBase:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnPilotIntoBase:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnPilotIntoBase:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnPilotIntoBase:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnPilotIntoBase:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnPilotIntoBase:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerOnPilotIntoBase:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerOnUseSpecialMethods[] = {
    {"Activate", ScriptStandIn<"TriggerOnUseSpecial:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerOnUseSpecial:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerOnUseSpecial:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerOnUseSpecial:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerOnUseSpecial:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerOnUseSpecial:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerOnUseSpecial:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupRelationMethods[] = {
    {"Activate", ScriptStandIn<"TriggerGroupRelation:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerGroupRelation:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerGroupRelation:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerGroupRelation:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerGroupRelation:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerGroupRelation:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerGroupRelation:SetObject">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerAttackCarcassMethods[] = {
    {"Activate", ScriptStandIn<"TriggerAttackCarcass:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerAttackCarcass:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerAttackCarcass:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerAttackCarcass:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerAttackCarcass:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerAttackCarcass:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerAttackCarcass:SetObject">},
    {"SetGroup", ScriptStandIn<"TriggerAttackCarcass:SetGroup">},
    {"GetObject", ScriptStandIn<"TriggerAttackCarcass:GetObject">},
    {"GetGroup", ScriptStandIn<"TriggerAttackCarcass:GetGroup">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupInsideObjectVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerGroupInsideObjectVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerGroupInsideObjectVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerGroupInsideObjectVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerGroupInsideObjectVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerGroupInsideObjectVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerGroupInsideObjectVolume:GetAssotiatedData">},
    {"SetObject", ScriptStandIn<"TriggerGroupInsideObjectVolume:SetObject">},
    {"SetVolume", ScriptStandIn<"TriggerGroupInsideObjectVolume:SetVolume">},
    {"SetGroup", ScriptStandIn<"TriggerGroupInsideObjectVolume:SetGroup">},
    {"GetPilot", ScriptStandIn<"TriggerGroupInsideObjectVolume:GetPilot">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupInsideVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerGroupInsideVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerGroupInsideVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerGroupInsideVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerGroupInsideVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerGroupInsideVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerGroupInsideVolume:GetAssotiatedData">},
    {"SetGroup", ScriptStandIn<"TriggerGroupInsideVolume:SetGroup">},
    {"SetVolume", ScriptStandIn<"TriggerGroupInsideVolume:SetVolume">},
    {"GetPilot", ScriptStandIn<"TriggerGroupInsideVolume:GetPilot">},
    {nullptr, nullptr},
};

const luaL_Reg kTriggerGroupInsideGroupVolumeMethods[] = {
    {"Activate", ScriptStandIn<"TriggerGroupInsideGroupVolume:Activate">},
    {"AttachCondition", ScriptStandIn<"TriggerGroupInsideGroupVolume:AttachCondition">},
    {"AttachAction", ScriptStandIn<"TriggerGroupInsideGroupVolume:AttachAction">},
    {"Delete", ScriptStandIn<"TriggerGroupInsideGroupVolume:Delete">},
    {"AssotiateTrigger", ScriptStandIn<"TriggerGroupInsideGroupVolume:AssotiateTrigger">},
    {"GetAssotiatedData", ScriptStandIn<"TriggerGroupInsideGroupVolume:GetAssotiatedData">},
    {"SetGroups", ScriptStandIn<"TriggerGroupInsideGroupVolume:SetGroups">},
    {"SetLenght", ScriptStandIn<"TriggerGroupInsideGroupVolume:SetLenght">},
    {"GetPilot_1", ScriptStandIn<"TriggerGroupInsideGroupVolume:GetPilot_1">},
    {"GetPilot_2", ScriptStandIn<"TriggerGroupInsideGroupVolume:GetPilot_2">},
    {nullptr, nullptr},
};

}  // namespace ScriptTriggerClasses
