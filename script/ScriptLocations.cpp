// The globals with which scripts travel between locations and set up portals: InitEnvironment (the
// location's sky), GetCurrentLocation, GetLastLocation and EnablePortals; CreatePortal and
// CreateManagedPortal, which make a portal hull and give a Portal object (its "id" the hull's UniqID), whose
// methods Start (the portal's glow), IsEnabled and IsAlive work on it; and CreatePortalGlow, a glow on an
// invisible anchor of its own.
#include "script/ScriptLocations.h"

#include <lua.hpp>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "lua/Lua40State.h"
#include "modules/ModuleManager.h"
#include "render/MeshObject.h"
#include "render/World.h"
#include "script/ScriptCarcass.h"
#include "script/ScriptObjects.h"
#include "script/ScriptVectors.h"
#include "world/LocationManager.h"
#include "world/Portal.h"
#include "world/PortalManager.h"

namespace ScriptLocations {

constexpr const char* kGlowSystem = "portal.pst";
constexpr const char* kGlowSpinSystem = "portal_rotate.pst";

LocationManager* Locations() {
    return Root::GetLocationManager();
}

PortalManager* Portals() {
    return Root::GetPortalManager();
}

// The module manager with its databases read (the first script that makes a hull reads them).
ModuleManager* Modules() {
    ModuleManager* modules = Root::GetModuleManager();
    if (modules) modules->LoadMissingDatabases();
    return modules;
}

// A text argument; a missing one reads as the empty text.
const char* TextArgument(lua_State* L, int index) {
    const char* text = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                           ? lua_tostring(L, index)
                           : nullptr;
    return text ? text : "";
}

void PushText(lua_State* L, const String& text) {
    lua_pushlstring(L, text.Text(), static_cast<size_t>(text.Length()));
}

int GetCurrentLocation(lua_State* L) {
    LocationManager* locations = Locations();
    PushText(L, locations ? locations->currentSystemName : String());
    return 1;
}

int GetLastLocation(lua_State* L) {
    LocationManager* locations = Locations();
    PushText(L, locations ? locations->lastSystemName : String());
    return 1;
}

// InitEnvironment(name): only with one argument, the world's environment is replaced by the named one.
int InitEnvironment(lua_State* L) {
    if (lua_gettop(L) != 1 || !g_World) return 0;
    g_World->ClearEnvironment();
    g_World->InitSky(TextArgument(L, 1));
    return 0;
}

int EnablePortals(lua_State* L) {
    if (PortalManager* portals = Portals())
        portals->EnablePortal(TextArgument(L, 1), TextArgument(L, 2),
                              ScriptBase::IntegerArgument(L, 3, "EnablePortals"));
    return 0;
}

Quaternion Facing(lua_State* L, int index, Vec3& direction) {
    ScriptBase::ReadVector(L, index, direction);
    return Quaternion::FromDirection(Vec3::Normalized(direction));
}

BaseCarcass* CreatePlaced(lua_State* L, int32_t classIndex, const Vec3& position, const Quaternion& rotation,
                          const char* portalName) {
    ModuleManager* modules = Modules();
    BaseCarcass* hull = modules ? modules->CreateCarcass(TextArgument(L, 1)) : nullptr;
    if (!hull) return nullptr;
    hull->SetPosition(position, 0);
    hull->SetOrientation(rotation, 0);
    if (portalName)
        if (Portal* portal = RTTI_cast<Portal>(hull)) portal->SetDestination(portalName);
    ScriptBase::PushScriptObject(L, classIndex, hull->GetObjectUniqID());
    hull->SetEnabled(1, 0);
    return hull;
}

// (description, argument 2, [position], [direction]): the place from arguments 3 and 4.
void PortalPlace(lua_State* L, Vec3& position, Vec3& direction, Quaternion& rotation) {
    const int n = lua_gettop(L);
    position = Vec3::Zero;
    direction = Vec3::Zero;
    rotation = Quaternion::Identity;
    if (n >= 3 && n <= 5) ScriptBase::ReadVector(L, 3, position);
    if (n == 4 || n == 5) rotation = Facing(L, 4, direction);
}

int CreatePortal(lua_State* L) {
    Vec3 position, direction;
    Quaternion rotation;
    PortalPlace(L, position, direction, rotation);
    return CreatePlaced(L, kScriptClassPortal, position, rotation, nullptr) ? 1 : 0;
}

// The portal's record is kept whether or not a hull was made.
int CreateManagedPortal(lua_State* L) {
    Vec3 position, direction;
    Quaternion rotation;
    PortalPlace(L, position, direction, rotation);
    const String name(TextArgument(L, 2));
    const int pushed = CreatePlaced(L, kScriptClassPortal, position, rotation, name.Text()) ? 1 : 0;
    LocationManager* locations = Locations();
    if (PortalManager* portals = Portals())
        portals->CreateManagedPortal(locations ? locations->currentSystemName.Text() : "", name.Text(),
                                     position, direction, 1);
    return pushed;
}

// (position, direction, open time): the glow on an invisible anchor, the anchor given back as a Carcass.
int CreatePortalGlow(lua_State* L) {
    if (lua_gettop(L) < 3) {
        LogWrite("CreatePortalGlow(): invalid number of arguments!\n");
        return 0;
    }
    Vec3 position, direction;
    ScriptBase::ReadVector(L, 1, position);
    const Quaternion rotation = Facing(L, 2, direction);
    const auto openTime = static_cast<float>(Lua40::ToNumber(L, 3));
    ModuleManager* modules = Modules();
    BaseCarcass* anchor = modules ? modules->CreateCarcass("NULL") : nullptr;
    if (!anchor) {
        LogError(
            "ScriptDispatcherServices::CreatePortalGlow: Error! Carcass named 'NULL' is not found. Can't "
            "create "
            "NULL-carcass.\n");
        return 0;
    }
    anchor->SetPosition(position, 0);
    anchor->SetOrientation(rotation, 0);
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, anchor->GetObjectUniqID());
    StartPortalGlow(*anchor, openTime, kGlowSystem, kGlowSpinSystem, 0.0f);
    return 1;
}

BaseCarcass* HullOf(lua_State* L) {
    return RTTI_cast<BaseCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, 1)));
}

// portal:Start(open time, [start delay], [particle system, spinning particle system]).
int PortalStart(lua_State* L) {
    const int n = lua_gettop(L);
    if (n != 2 && n != 3 && n != 5) {
        LogError("Script error: Portal:Start() - erorr params\n");
        return 0;
    }
    const auto openTime = static_cast<float>(Lua40::ToNumber(L, 2));
    const float delay = n >= 3 ? static_cast<float>(Lua40::ToNumber(L, 3)) : 0.0f;
    const String system(n == 5 ? TextArgument(L, 4) : kGlowSystem);
    const String spinSystem(n == 5 ? TextArgument(L, 5) : kGlowSpinSystem);
    if (BaseCarcass* hull = HullOf(L))
        StartPortalGlow(*hull, openTime, system.Text(), spinSystem.Text(), delay);
    return 0;
}

// portal:IsEnabled(): the record of the current location and the portal's name; nothing for no portal.
int PortalIsEnabled(lua_State* L) {
    Portal* portal = RTTI_cast<Portal>(FindGameObjectByUID(ScriptBase::ObjectId(L, 1)));
    if (!portal) return 0;
    LocationManager* locations = Locations();
    PortalManager* portals = Portals();
    lua_pushnumber(L, portals ? portals->IsPortalEnabled(locations ? locations->currentSystemName.Text() : "",
                                                         portal->GetDestination().Text())
                              : 0);
    return 1;
}

int PortalIsAlive(lua_State* L) {
    if (!RTTI_cast<BaseCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, lua_gettop(L))))) return 0;
    lua_pushnumber(L, 1);
    return 1;
}

int GetPosition(lua_State* L) {
    BaseCarcass* hull = HullOf(L);
    if (!hull) return 0;
    ScriptVectors::PushVector3(L, hull->GetPosition());
    return 1;
}

// The forward axis of the hull's rotation, as long as the rotation makes it.
int GetOrientation(lua_State* L) {
    BaseCarcass* hull = HullOf(L);
    if (!hull) return 0;
    ScriptVectors::PushVector3(L, Quaternion::GetDirection(hull->GetOrientation()));
    return 1;
}

// portal:GetEntryPoint(distance): the point that far along the portal's forward axis (behind it when
// negative).
int PortalGetEntryPoint(lua_State* L) {
    BaseCarcass* hull = HullOf(L);
    if (!hull) return 0;
    const Vec3 forward = Vec3::Normalized(Quaternion::GetDirection(hull->GetOrientation()));
    const auto distance = static_cast<float>(Lua40::ToNumber(L, 2));
    ScriptVectors::PushVector3(L, hull->GetPosition() + Vec3::Scale(forward, distance));
    return 1;
}

int PortalPlayFX(lua_State* L) {
    BaseCarcass* hull = HullOf(L);
    MeshObject* mesh = hull ? hull->GetMesh() : nullptr;
    if (mesh && lua_type(L, 2) == LUA_TSTRING) ScriptCarcass::PlayShaderFX(*mesh, lua_tostring(L, 2));
    return 0;
}

int Blow(lua_State* L) {
    if (BaseCarcass* hull = HullOf(L)) hull->Explode();
    return 0;
}

int PortalSetHP(lua_State* L) {
    float value = 0.0f;
    BaseCarcass* hull = HullOf(L);
    if (hull && ScriptBase::FiniteArgument(L, 2, "Portal:SetHP", value)) hull->SetCurrentHitPoints(value);
    return 0;
}

// portal:SetPosition(position): the mesh only, and only with exactly that argument.
int PortalSetPosition(lua_State* L) {
    BaseCarcass* hull = lua_gettop(L) == 2 ? HullOf(L) : nullptr;
    if (!hull) return 0;
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    hull->SetPosition(position, 0);
    return 0;
}

// The group name shown for a portal or trade station; the class's name in the messages.
int SetGroupName(lua_State* L, const char* owner) {
    if (lua_gettop(L) < 2) {
        LogError("ScriptServiceMap::%s_SetGroupName - %s\n", owner,
                 Cp1251Literal("не указано имя группы.").Text());
        return 0;
    }
    BaseCarcass* hull = HullOf(L);
    if (!hull) {
        LogError("ScriptServiceMap::%s_SetGroupName: %s\n", owner, Cp1251Literal("каркас не найден!").Text());
        return 0;
    }
    hull->SetDisplayName(TextArgument(L, 2));
    return 0;
}

int GroupName(lua_State* L, const char* owner) {
    BaseCarcass* hull = HullOf(L);
    if (!hull) {
        LogError("ScriptServiceMap::%s_GetGroupName: %s\n", owner, Cp1251Literal("каркас не найден!").Text());
        return 0;
    }
    PushText(L, hull->GetDisplayName());
    return 1;
}

int PortalAddToGroup(lua_State* L) {
    return SetGroupName(L, "Portal");
}

int PortalGetGroupName(lua_State* L) {
    return GroupName(L, "Portal");
}

const luaL_Reg kPortalMethods[] = {
    {"Start", PortalStart},
    {"GetPosition", GetPosition},
    {"GetOrientation", GetOrientation},
    {"GetEntryPoint", PortalGetEntryPoint},
    {"PlayFX", PortalPlayFX},
    {"Blow", Blow},
    {"SetHP", PortalSetHP},
    {"AddMeshFX", ScriptCarcass::AddMeshFX},
    {"RemoveMeshFX", ScriptCarcass::RemoveMeshFX},
    {"IsEnabled", PortalIsEnabled},
    {"IsAlive", PortalIsAlive},
    {"SetPosition", PortalSetPosition},
    {"AddToGroup", PortalAddToGroup},
    {"GetGroupName", PortalGetGroupName},
    {"SetGodMode", ScriptCarcass::SetGodMode},
    {"ImBigShip", ScriptCarcass::ImBigShip},
    {nullptr, nullptr},
};

}  // namespace ScriptLocations
