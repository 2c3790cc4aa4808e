#include "script/ScriptCarcass.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptCarcass {

int CreateCarcass(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateCarcass");
}

int GetCurHP(lua_State* L) {
    return ScriptBase::StandIn(L, "GetCurHP");
}

int SetGodMode(lua_State* L) {
    return ScriptBase::StandIn(L, "SetGodMode");
}

const luaL_Reg kCarcassMethods[] = {
    {"SetName", ScriptStandIn<"Carcass:SetName">},
    {"AssignPilot", ScriptStandIn<"Carcass:AssignPilot">},
    {"Dock", ScriptStandIn<"Carcass:Dock">},
    {"Attack", ScriptStandIn<"Carcass:Attack">},
    {"Move", ScriptStandIn<"Carcass:Move">},
    {"AddModule", ScriptStandIn<"Carcass:AddModule">},
    {"IsAlive", ScriptStandIn<"Carcass:IsAlive">},
    {"Delete", ScriptStandIn<"Carcass:Delete">},
    {"Blow", ScriptStandIn<"Carcass:Blow">},
    {"ToHangar", ScriptStandIn<"Carcass:ToHangar">},
    {"SetOrientation", ScriptStandIn<"Carcass:SetOrientation">},
    {"SetRole", ScriptStandIn<"Carcass:SetRole">},
    {"AssignPilot", ScriptStandIn<"Carcass:AssignPilot">},
    {"GetPosition", ScriptStandIn<"Carcass:GetPosition">},
    {"GetPilot", ScriptStandIn<"Carcass:GetPilot">},
    {"SetPosition", ScriptStandIn<"Carcass:SetPosition">},
    {"AddModuleToInventory", ScriptStandIn<"Carcass:AddModuleToInventory">},
    {"AddShipToInventory", ScriptStandIn<"Carcass:AddShipToInventory">},
    {"GetManeurability", ScriptStandIn<"Carcass:GetManeurability">},
    {"ImBigShip", ScriptStandIn<"Carcass:ImBigShip">},
    {"PlayFX", ScriptStandIn<"Carcass:PlayFX">},
    {"ResetFX", ScriptStandIn<"Carcass:ResetFX">},
    {"Rotate", ScriptStandIn<"Carcass:Rotate">},
    {"RotateOff", ScriptStandIn<"Carcass:RotateOff">},
    {"SetHP", ScriptStandIn<"Carcass:SetHP">},
    {"SetOverVisibleForPlayer", ScriptStandIn<"Carcass:SetOverVisibleForPlayer">},
    {"AddMeshFX", ScriptStandIn<"Carcass:AddMeshFX">},
    {"RemoveMeshFX", ScriptStandIn<"Carcass:RemoveMeshFX">},
    {"IsCanPlaceTo", ScriptStandIn<"Carcass:IsCanPlaceTo">},
    {"DrawBoundSphere", ScriptStandIn<"Carcass:DrawBoundSphere">},
    {"ComeToPortal", ScriptStandIn<"Carcass:ComeToPortal">},
    {"ComeToTradeStation", ScriptStandIn<"Carcass:ComeToTradeStation">},
    {"ApplyImpulse", ScriptStandIn<"Carcass:ApplyImpulse">},
    {"GetName", ScriptStandIn<"Carcass:GetName">},
    {"GetOrientation", ScriptStandIn<"Carcass:GetOrientation">},
    {"GetVectorOrientation", ScriptStandIn<"Carcass:GetVectorOrientation">},
    {"SetShield", ScriptStandIn<"Carcass:SetShield">},
    {"AddToGroup", ScriptStandIn<"Carcass:AddToGroup">},
    {"GetGroupName", ScriptStandIn<"Carcass:GetGroupName">},
    {"Push", ScriptStandIn<"Carcass:Push">},
    {"ClearInventory", ScriptStandIn<"Carcass:ClearInventory">},
    {"SetGodMode", ScriptStandIn<"Carcass:SetGodMode">},
    {"SetMaxSpeed", ScriptStandIn<"Carcass:SetMaxSpeed">},
    {"GetMaxSpeed", ScriptStandIn<"Carcass:GetMaxSpeed">},
    {"SetSteeringPower", ScriptStandIn<"Carcass:SetSteeringPower">},
    {"GetSteeringPower", ScriptStandIn<"Carcass:GetSteeringPower">},
    {nullptr, nullptr},
};

}  // namespace ScriptCarcass
