// CreateCarcass builds a ship of the ship descriptions where there is room and gives a Carcass object (its
// "id" the hull's UniqID); the Carcass methods SetName, GetName, AssignPilot and GetPilot name a hull and
// put a pilot into a ship.
#include "script/ScriptCarcass.h"

#include <lua.hpp>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "lua/Lua40State.h"
#include "modules/ModuleManager.h"
#include "script/ScriptObjects.h"
#include "world/ShipCarcass.h"

namespace ScriptCarcass {

// A carcass searches this many of its sizes ahead for room before it gives up.
constexpr int kRoomSteps = 512;

template <class T>
T* ObjectOf(lua_State* L, int position) {
    return RTTI_cast<T>(FindGameObjectByUID(ScriptBase::ObjectId(L, position)));
}

// CreateCarcass(description [, position [, direction]]): the ship faces the direction (x when it is zero)
// and moves forward by its own size until it finds room.
int CreateCarcass(lua_State* L) {
    const int n = lua_gettop(L);
    Vec3 position = Vec3::Zero;
    Quaternion rotation = Quaternion::Identity;
    if (n == 2) ScriptBase::ReadVector(L, 2, position);
    if (n == 3) {
        Vec3 direction;
        ScriptBase::ReadVector(L, 2, position);
        ScriptBase::ReadVector(L, 3, direction);
        if (Vec3::Length(direction) == 0.0f) direction.x = 1.0f;
        rotation = Quaternion::FromDirection(Vec3::Normalized(direction));
    }
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    ModuleManager* modules = g_Root ? g_Root->g_ModuleManager : nullptr;
    if (modules) modules->LoadMissingDatabases();
    BaseCarcass* hull = modules ? modules->CreateCarcassByDescName(name) : nullptr;
    if (!hull) {
        LogError("ScriptDispatcherServices::CreateCarcass('%s') - carcass not created!\n", name);
        return 0;
    }
    hull->SetPosition(position, 0);
    hull->SetOrientation(rotation, 0);
    if (!hull->IsPositionFree(position)) {
        const Vec3 step = Quaternion::GetDirection(rotation) * hull->GetSize();
        Vec3 offset = Vec3::Zero;
        bool placed = false;
        for (int i = 0; i < kRoomSteps && !placed; ++i) {
            offset = offset + step;
            placed = hull->IsPositionFree(position + offset);
        }
        if (!placed) {
            LogError("ScriptDispatcherServices::CreateCarcass(name='%s' pos=(%.2f, %.2f, %.2f)) - %s\n", name,
                     position.x, position.y, position.z,
                     Cp1251Literal("место занято, невозможно разместить корабль!!!").Text());
            hull->DeleteThis();
            return 0;
        }
        hull->SetPosition(position + offset, 1);
    }
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, hull->GetObjectUniqID());
    hull->SetEnabled(1, 0);
    return 1;
}

int GetCurHP(lua_State* L) {
    return ScriptBase::StandIn(L, "GetCurHP");
}

int SetGodMode(lua_State* L) {
    return ScriptBase::StandIn(L, "SetGodMode");
}

// c:SetName(name)
int SetName(lua_State* L) {
    const int n = lua_gettop(L);
    auto* hull = n >= 2 ? ObjectOf<BaseCarcass>(L, n - 1) : nullptr;
    if (!hull) {
        LogError("ScriptDispatcherServices::SetName: carcass is not found.\n");
        return 0;
    }
    hull->SetName(lua_type(L, n) == LUA_TSTRING ? lua_tostring(L, n) : "");
    return 0;
}

// c:GetName()
int GetName(lua_State* L) {
    auto* ship = ObjectOf<ShipCarcass>(L, lua_gettop(L));
    if (!ship) {
        LogError("ScriptDispatcherServices::Carcass_GetName: no carcass found.\n");
        return 0;
    }
    lua_pushstring(L, ship->GetNameText());
    return 1;
}

// c:AssignPilot(pilot): the ship's former pilot leaves it, the pilot leaves its former ship, and the two fly
// together with a new AI for the ship.
int AssignPilot(lua_State* L) {
    if (lua_gettop(L) != 2) {
        LogWrite("[ScriptSystem] Warning! Carcass_AssignPilot() gets a wrong number of arguments\n");
        return 0;
    }
    if (!ScriptBase::IsObjectOf(L, 1, kScriptClassCarcass)) {
        LogWrite("[ScriptSystem] Error! First arg in Carcass_AssignPilot() isn't a 'carcass' class\n");
        return 0;
    }
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassPilot)) {
        LogWrite("[ScriptSystem] Error! Second arg in Carcass_AssignPilot() isn't a 'pilot' class\n");
        return 0;
    }
    auto* ship = ObjectOf<ShipCarcass>(L, 1);
    auto* pilot = ObjectOf<GamePilot>(L, 2);
    if (!ship) LogError("ScriptDispatcherServices::Carcass_AssignPilot: carcass is not found.\n");
    if (!pilot) LogError("ScriptDispatcherServices::Carcass_AssignPilot: pilot is not found.\n");
    if (ship && pilot) ship->SetPilot(pilot);
    return 0;
}

// c:GetPilot(): the ship's Pilot object, or nil.
int GetPilot(lua_State* L) {
    auto* ship = ObjectOf<ShipCarcass>(L, 1);
    if (!ship) {
        LogError("Carcass_GetPilot: no carcass found.\n");
        lua_pushnil(L);
        return 1;
    }
    GameObject* pilot = ship->GetPilot();
    if (!pilot) {
        LogError("Carcass_GetPilot: no pilot found.\n");
        lua_pushnil(L);
        return 1;
    }
    ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    return 1;
}

const luaL_Reg kCarcassMethods[] = {
    {"SetName", SetName},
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
    {"AssignPilot", AssignPilot},
    {"GetPosition", ScriptStandIn<"Carcass:GetPosition">},
    {"GetPilot", GetPilot},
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
    {"GetName", GetName},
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
