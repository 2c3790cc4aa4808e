// The class Carcass over a hull in the location, and the globals CreateCarcass, GetCurHP and SetGodMode. A
// method finds its hull by the "id" of an argument (the first, the last or the one before it, as scripts
// have always passed them) and checks its class; a hull not found, or not of the class, changes nothing.
// Orders to one ship are posted to that ship's own command port.
#include "script/ScriptCarcass.h"

#include <lua.hpp>
#include <string>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "fx/ShaderFX.h"
#include "lua/Lua40State.h"
#include "modules/CarcassPlacement.h"
#include "modules/ModuleManager.h"
#include "render/MeshObject.h"
#include "script/ScriptObjects.h"
#include "script/ScriptVectors.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/CommandPort.h"
#include "world/Inventory.h"
#include "world/Portal.h"
#include "world/ShipCarcass.h"

namespace ScriptCarcass {

using ScriptBase::Player;
using ScriptBase::PushNumber;
using ScriptBase::PushYes;
using ScriptBase::TextArgument;

namespace {

// Of an impulse, the share of the body's first tracked point and of each of the other six.
constexpr float kImpulseFirstShare = 0.28f;
constexpr float kImpulseOtherShare = 0.12f;
constexpr int kTrackedPoints = 7;
constexpr float kRadiansPerDegree = 0.017453292f;
// The node kind whose bounding spheres DrawBoundSphere shows.
constexpr int32_t kMeshNodeKind = 1;

template <class T>
T* ObjectOf(lua_State* L, int position) {
    return position >= 1 ? RTTI_cast<T>(FindGameObjectByUID(ScriptBase::ObjectId(L, position))) : nullptr;
}

template <class T>
T* Last(lua_State* L) {
    return ObjectOf<T>(L, lua_gettop(L));
}

template <class T>
T* BeforeLast(lua_State* L) {
    return ObjectOf<T>(L, lua_gettop(L) - 1);
}

template <class T>
T* OfOrLog(lua_State* L, int position, const char* message) {
    T* object = ObjectOf<T>(L, position);
    if (!object) LogError("%s", message);
    return object;
}

// Shows the bounding spheres of the node and of every mesh node below it.
void MarkBoundSpheres(SceneNode& node) {
    if (node.GetKind() == kMeshNodeKind)
        node.SetDebugFlags(node.GetDebugFlags() | SceneNode::kDebugSubtreeSphere);
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        if (SceneNode* child = node.GetChild(i)) MarkBoundSpheres(*child);
}

// A hull with a mesh from argument 1; null, with the method's message, without either.
BaseCarcass* HullWithMesh(lua_State* L, const char* method) {
    auto* hull = ObjectOf<BaseCarcass>(L, 1);
    if (!hull) {
        LogError("ScriptDispatcherServices::Carcass_%s: no carcass found.\n", method);
        return nullptr;
    }
    if (!hull->GetMesh()) {
        LogError("ScriptDispatcherServices::Carcass_%s: carcass has no mesh.\n", method);
        return nullptr;
    }
    return hull;
}

}  // namespace

void PushBody(BaseCarcass& hull, const Vec3& impulse) {
    hull.AddImpulseToPoint(Vec3::Scale(impulse, kImpulseFirstShare), 0);
    for (int point = 1; point < kTrackedPoints; ++point)
        hull.AddImpulseToPoint(Vec3::Scale(impulse, kImpulseOtherShare), point);
}

void PlayShaderFX(MeshObject& mesh, const char* name) {
    auto* effect = new ShaderFX(&mesh);
    ShaderFXProperties properties;
    ShaderFXProperties::Load(properties, name);
    ShaderFX::Apply(effect, properties);
    mesh.AddFX(effect);
}

int ImBigShip(lua_State* L) {
    auto* hull = Last<BaseCarcass>(L);
    if (!hull) {
        LogError("ScriptDispatcherServices::Carcass_ImBigShip: no carcass found.\n");
        return PushYes(L, false);
    }
    return PushYes(L, hull->Is_A(BigShip::kClassID));
}

// c:AddMeshFX(kind, name [, offset]): an effect of the kind the hull makes, at the offset.
int AddMeshFX(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 3) {
        LogError("ScriptDispatcherServices::Carcass_AddMeshFX: invalid params");
        return 0;
    }
    auto* hull = ObjectOf<BaseCarcass>(L, 1);
    if (!hull) return 0;
    Vec3 offset = Vec3::Zero;
    if (n == 4) ScriptBase::ReadVector(L, 4, offset);
    hull->AttachEffect(TextArgument(L, 2).c_str(), TextArgument(L, 3).c_str(), offset);
    return 0;
}

// c:RemoveMeshFX(text): every effect of the hull whose name holds the text goes.
int RemoveMeshFX(lua_State* L) {
    if (lua_gettop(L) != 2) {
        LogError("ScriptDispatcherServices::Carcass_RemoveMeshFX: invalid params");
        return 0;
    }
    auto* hull = ObjectOf<BaseCarcass>(L, 1);
    if (!hull) {
        LogError("ScriptDispatcherServices::Carcass_RemoveMeshFX: no carcass found.\n");
        return 0;
    }
    hull->RemoveEffects(TextArgument(L, 2).c_str());
    return 0;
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
    BaseCarcass* hull =
        CreateCarcassWithRoom(name, position, rotation, "ScriptDispatcherServices::CreateCarcass");
    if (!hull) return 0;
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, hull->GetObjectUniqID());
    return 1;
}

void EmptyHold(GameModules::Inventory& hold) {
    for (int32_t left = hold.GetTotalItemCount(); left > 0; left = hold.GetTotalItemCount()) {
        if (AbstractModule* object = hold.TakeStack(hold.GetItemAt(0))) object->DeleteThis();
        if (hold.GetTotalItemCount() >= left) break;
    }
}

int GetCurHP(lua_State* L) {
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_GetCurHP: no carcass found.\n");
    return hull ? PushNumber(L, hull->GetCurrentHitPoints()) : 0;
}

// SetGodMode(carcass [, on]): invulnerable without a value, else as the value says.
int SetGodMode(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::SetGodMode: no carcass found!\n");
    if (hull) hull->SetInvulnerable(lua_gettop(L) >= 2 ? ScriptBase::IntegerArgument(L, 2, "SetGodMode") : 1);
    return 0;
}

namespace {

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

int AddToGroup(lua_State* L) {
    if (lua_gettop(L) < 2) {
        LogError("ScriptDispatcherServices::Carcass_SetGroupName - no group name provided.\n");
        return 0;
    }
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_SetGroupName: no carcass found!\n");
    if (hull) hull->SetDisplayName(TextArgument(L, 2).c_str());
    return 0;
}

int GetGroupName(lua_State* L) {
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_GetGroupName: no carcass found.\n");
    if (!hull) return 0;
    lua_pushstring(L, hull->GetDisplayName().Text());
    return 1;
}

int IsAlive(lua_State* L) {
    return PushYes(L, Last<BaseCarcass>(L) != nullptr);
}

// c:Delete(): a ship's pilot leaves its flight and goes with it.
int Delete(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(
        L, 1, "ScriptDispatcherServices::Carcass_Delete: there is no carcass to delete.\n");
    if (!hull) return 0;
    auto* ship = RTTI_cast<ShipCarcass>(hull);
    if (auto* pilot = ship ? RTTI_cast<GamePilot>(ship->GetPilot()) : nullptr) {
        if (ShipFlight* flight = pilot->GetFlight()) flight->RemovePilot(pilot);
        pilot->DeleteThis();
    }
    hull->DeleteThis();
    return 0;
}

int Blow(lua_State* L) {
    auto* hull = Last<BaseCarcass>(L);
    if (!hull) {
        LogError("ScriptDispatcherServices::Carcass_Blow: no carcass found.\n");
        return 0;
    }
    hull->Explode();
    return 0;
}

// c:ToHangar(): it has no effect; a carcass no longer in the game is said.
int ToHangar(lua_State* L) {
    if (!Last<BaseCarcass>(L))
        LogError("ScriptDispatcherServices::Carcass_ToHangar: no carcass found (id %u).\n",
                 static_cast<unsigned>(ScriptBase::ObjectId(L, lua_gettop(L))));
    return 0;
}

int GetPosition(lua_State* L) {
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_GetPosition: no carcass found.\n");
    if (!hull) return 0;
    ScriptVectors::PushVector3(L, hull->GetPosition());
    return 1;
}

// c:SetPosition(position): only with exactly these two arguments.
int SetPosition(lua_State* L) {
    auto* ship = lua_gettop(L) == 2 ? ObjectOf<ShipCarcass>(L, 1) : nullptr;
    if (!ship) {
        LogError("ScriptDispatcherServices::Carcass_SetPosition: no carcass found.\n");
        return 0;
    }
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    ship->SetPosition(position, 0);
    return 0;
}

int GetOrientation(lua_State* L) {
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_GetOrientation: no carcass found.\n");
    if (!hull) return 0;
    ScriptVectors::PushQuaternion(L, hull->GetOrientation());
    return 1;
}

int SetOrientation(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(
        L, 1, "ScriptDispatcherServices::Carcass_SetOrientation: carcass is not found.\n");
    if (!hull) return 0;
    Quaternion given, rotation;
    ScriptVectors::ReadQuaternion(L, 2, given);
    NormalizeQuaternion(rotation, given);
    hull->SetOrientation(rotation, 0);
    return 0;
}

int GetVectorOrientation(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(
        L, 1, "ScriptDispatcherServices::Carcass_GetVectorOrientation: no carcass found.\n");
    if (!hull) return 0;
    ScriptVectors::PushVector3(L, Quaternion::GetDirection(hull->GetOrientation()));
    return 1;
}

int IsCanPlaceTo(lua_State* L) {
    auto* hull =
        OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_IsCanPlaceTo: no carcass found.\n");
    if (!hull) return PushYes(L, false);
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    return PushYes(L, hull->IsPositionFree(position) != 0);
}

// c:Dock([carrier]): into the carrier given, or the player's mothership.
int Dock(lua_State* L) {
    const int n = lua_gettop(L);
    ShipCarcass* ship = nullptr;
    BigShip* carrier = nullptr;
    if (n == 2) {
        ship = BeforeLast<ShipCarcass>(L);
        carrier = Last<BigShip>(L);
    } else {
        ship = Last<ShipCarcass>(L);
        GamePlayer* player = Player();
        carrier = player ? player->GetMothership() : nullptr;
    }
    if (!ship) LogError("ScriptDispatcherServices::Carcass_Dock: docking carcass is not found.\n");
    if (!carrier) {
        LogError("ScriptDispatcherServices::Carcass_Dock: no mothership to dock to.\n");
        return 0;
    }
    if (ship) {
        const CommandComeToHangar order(carrier);
        ship->PostCommand(&order);
    }
    return 0;
}

// c:Move(position [, mode]): mode 0 unless given; any other count of arguments finds no ship.
int Move(lua_State* L) {
    const int n = lua_gettop(L);
    auto* ship = n == 2 || n == 3 ? ObjectOf<ShipCarcass>(L, 1) : nullptr;
    if (!ship) {
        LogError("ScriptDispatcherServices::Carcass_Move: no carcass found.\n");
        return 0;
    }
    Vec3 target;
    ScriptBase::ReadVector(L, 2, target);
    const CommandManeuver order(target, n == 3 ? ScriptBase::IntegerArgument(L, 3, "Move") : 0);
    ship->PostCommand(&order);
    return 0;
}

// An order on an object to the ship: the object (of class Target) from the last argument, the ship from the
// one before it. The missing ones are logged, the object's message first, and nothing is posted.
template <class Order, class Target>
int OrderOnObject(lua_State* L, const char* targetMissing, const char* shipMissing) {
    auto* target = Last<Target>(L);
    auto* ship = BeforeLast<ShipCarcass>(L);
    if (!target) LogError("%s", targetMissing);
    if (!ship) LogError("%s", shipMissing);
    if (target && ship) {
        const Order order(target);
        ship->PostCommand(&order);
    }
    return 0;
}

int Attack(lua_State* L) {
    return OrderOnObject<CommandAttack, BaseCarcass>(
        L, "ScriptDispatcherServices::Carcass_Attack: target not found.\n",
        "ScriptDispatcherServices::Carcass_Attack: carcass not found.\n");
}

int ComeToPortal(lua_State* L) {
    return OrderOnObject<CommandComeToPortal, Portal>(
        L, "ScriptDispatcherServices::Carcass_ComeToPortal: no portal found.\n",
        "ScriptDispatcherServices::Carcass_ComeToPortal: no carcass found.\n");
}

int ComeToTradeStation(lua_State* L) {
    return OrderOnObject<CommandComeToTradeStation, TradeStation>(
        L, "ScriptDispatcherServices::Carcass_ComeToTradeStation: no station found.\n",
        "ScriptDispatcherServices::Carcass_ComeToTradeStation: no carcass found.\n");
}

// c:SetOverVisibleForPlayer(value): the player sees the hull wherever it is while the value is not 0; the
// mesh shows or hides at once as that says.
int SetOverVisibleForPlayer(lua_State* L) {
    if (lua_gettop(L) < 2) return 0;
    auto* hull = OfOrLog<BaseCarcass>(
        L, 1, "ScriptDispatcherServices::Carcass_SetOverVisibleForPlayer: no carcass found.\n");
    if (!hull) return 0;
    hull->m_alwaysVisible.Set(ScriptBase::IntegerArgument(L, 2, "SetOverVisibleForPlayer"));
    if (hull->IsMeshShown())
        hull->Show();
    else
        hull->Hide();
    return 0;
}

// c:SetRole(role): role 4 keeps the present role to come back to; another role is told to the ship unless
// it leads.
int SetRole(lua_State* L) {
    auto* ship =
        OfOrLog<ShipCarcass>(L, 1, "ScriptDispatcherServices::Carcass_SetRole: no carcass to set role.\n");
    if (!ship) return 0;
    const int32_t role = ScriptBase::IntegerArgument(L, 2, "SetRole");
    ShipFlight* flight = ShipCarcass::GetFlight(*ship);
    FlightMember* member = flight ? flight->FindMemberByShip(ship) : nullptr;
    if (!member) return 0;
    if (role == kRoleToBase) {
        if (member->role != kRoleToBase) {
            member->savedRole = member->role;
            member->role = kRoleToBase;
        }
        return 0;
    }
    if (member->role != kRoleLeader) member->SetRole(role);
    member->role = role;
    return 0;
}

// c:AddModule(name): fits a new module of the database (the fitting tells the ship's flight); one that cannot
// be fitted goes again.
int AddModule(lua_State* L) {
    const std::string name = TextArgument(L, 2);
    auto* ship = BeforeLast<ShipCarcass>(L);
    if (!ship) {
        LogError("ScriptDispatcherServices::Carcass_AddModule: ship is not a GameModules::ShipCarcass!!!\n");
        return 0;
    }
    ModuleManager* modules = Root::GetModuleManager();
    BaseModule* module = modules ? modules->CreateModule(name.c_str()) : nullptr;
    if (!module) return 0;
    if (!ShipCarcass::AttachModule(module, ship, nullptr, 1, 1)) {
        LogError("ScriptDispatcherServices::Carcass_AddModule: cannot attach module!\n");
        module->DeleteThis();
    }
    return 0;
}

// The cargo of the big hull of argument 1; null, with the message, for anything else.
GameModules::Inventory* CargoOf(lua_State* L, const char* method) {
    auto* hull = ObjectOf<BigCarcass>(L, 1);
    GameModules::Inventory* cargo = hull ? hull->GetCargo() : nullptr;
    if (!cargo)
        LogError("ScriptDispatcherServices::Carcass_%s: no carcass found, or it does not have inventory.\n",
                 method);
    return cargo;
}

int AddModuleToInventory(lua_State* L) {
    if (GameModules::Inventory* cargo = CargoOf(L, "AddModuleToInventory"))
        cargo->AddModuleWithName(TextArgument(L, 2).c_str(),
                                 ScriptBase::IntegerArgument(L, 3, "AddModuleToInventory"));
    return 0;
}

int AddShipToInventory(lua_State* L) {
    if (GameModules::Inventory* cargo = CargoOf(L, "AddShipToInventory"))
        cargo->AddCarcassWithName(TextArgument(L, 2).c_str(),
                                  ScriptBase::IntegerArgument(L, 3, "AddShipToInventory"));
    return 0;
}

// c:ClearInventory(): what the hold carries leaves it and the world.
int ClearInventory(lua_State* L) {
    auto* hull = ObjectOf<BigCarcass>(L, 1);
    GameModules::Inventory* cargo = hull ? hull->GetCargo() : nullptr;
    if (!cargo) {
        GameObject* found = FindGameObjectByUID(ScriptBase::ObjectId(L, 1));
        LogError(
            "ScriptDispatcherServices::Carcass_ClearInventory: the carcass '%s' does not maintain "
            "inventory.\n ",
            found ? found->GetNameText() : "");
        return 0;
    }
    EmptyHold(*cargo);
    return 0;
}

int PlayFX(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_PlayFX: no carcass found.\n");
    if (!hull) return 0;
    MeshObject* mesh = hull->GetMesh();
    if (!mesh) {
        LogError("ScriptDispatcherServices::Carcass_PlayFX: carcass has no mesh.\n");
        return 0;
    }
    if (lua_type(L, 2) == LUA_TSTRING) PlayShaderFX(*mesh, lua_tostring(L, 2));
    return 0;
}

int ResetFX(lua_State* L) {
    BaseCarcass* hull = HullWithMesh(L, "ResetFX");
    if (!hull) return 0;
    MeshObject* mesh = hull->GetMesh();
    if (MeshFX* effect = mesh->FindShaderFX()) {
        mesh->RemoveFX(effect);
        delete effect;
    }
    return 0;
}

// c:Rotate([rates]): the mesh spins by the rates in degrees per second about x, y and z.
int Rotate(lua_State* L) {
    BaseCarcass* hull = HullWithMesh(L, "Rotate");
    if (!hull) return 0;
    Vec3 rates;
    if (lua_gettop(L) >= 2) ScriptBase::ReadVector(L, 2, rates);
    hull->GetMesh()->SetSpin(1, Vec3::Scale(rates, kRadiansPerDegree));
    return 0;
}

int RotateOff(lua_State* L) {
    BaseCarcass* hull = HullWithMesh(L, "RotateOff");
    if (hull) hull->GetMesh()->SetSpin(0, hull->GetMesh()->GetSpinRates());
    return 0;
}

int DrawBoundSphere(lua_State* L) {
    if (BaseCarcass* hull = HullWithMesh(L, "DrawBoundSphere")) MarkBoundSpheres(*hull->GetMesh());
    return 0;
}

int SetHP(lua_State* L) {
    auto* hull = OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_SetHP: no carcass found.\n");
    float value = 0.0f;
    if (hull && ScriptBase::FiniteArgument(L, 2, "ScriptDispatcherServices::Carcass_SetHP", value))
        hull->SetCurrentHitPoints(value);
    return 0;
}

int SetShield(lua_State* L) {
    if (lua_gettop(L) < 2) {
        LogError("ScriptDispatcherServices::Carcass_SetShield: %s\n",
                 Cp1251Literal("не задано значение!").Text());
        return 0;
    }
    auto* ship =
        OfOrLog<ShipCarcass>(L, 1, "ScriptDispatcherServices::Carcass_SetShield: no carcass found.\n");
    float value = 0.0f;
    if (ship && ScriptBase::FiniteArgument(L, 2, "ScriptDispatcherServices::Carcass_SetShield", value))
        ship->energy.Set(value);
    return 0;
}

// The direction of ApplyImpulse and Push: argument 3 as a vector with exactly three arguments; Push also
// takes arguments 3 to 5 as numbers.
bool ImpulseDirection(lua_State* L, bool numbers, Vec3& direction) {
    const int n = lua_gettop(L);
    if (n == 3) return ScriptBase::ReadVector(L, 3, direction), true;
    if (numbers && n > 3) {
        direction = {static_cast<float>(Lua40::ToNumber(L, 3)), static_cast<float>(Lua40::ToNumber(L, 4)),
                     static_cast<float>(Lua40::ToNumber(L, 5))};
        return true;
    }
    return false;
}

// c:ApplyImpulse(strength [, direction]): along the ship's forward axis unless a direction (not normalised)
// is given.
int ApplyImpulse(lua_State* L) {
    if (lua_gettop(L) < 2) LogError("ScriptDispatcherServices::Carcass_ApplyImpulse: argc < 2!\n");
    auto* ship =
        OfOrLog<ShipCarcass>(L, 1, "ScriptDispatcherServices::Carcass_ApplyImpulse: no carcass found.\n");
    if (!ship) return 0;
    Vec3 direction;
    if (!ImpulseDirection(L, false, direction)) direction = Quaternion::GetDirection(ship->GetOrientation());
    const auto strength = static_cast<float>(Lua40::ToNumber(L, 2));
    // The ship's own thrust: a carrier whose hangar traffic holds it keeps still.
    ship->ApplyThrust(Vec3::Scale(direction, ship->GetMass() * strength));
    return 0;
}

// c:Push(strength, direction): any hull, along the normalised direction. Without a direction nothing moves.
int Push(lua_State* L) {
    if (lua_gettop(L) < 2) {
        LogError("ScriptDispatcherServices::Carcass_Push: %s\n",
                 Cp1251Literal("не задано ни одного аргумента.").Text());
        return 0;
    }
    auto* hull = OfOrLog<BaseCarcass>(L, 1, "ScriptDispatcherServices::Carcass_Push: no carcass found!\n");
    if (!hull) return 0;
    Vec3 direction;
    if (!ImpulseDirection(L, true, direction) || Vec3::Length(direction) == 0.0f) {
        LogError("ScriptDispatcherServices::Carcass_Push: no direction.\n");
        return 0;
    }
    const auto strength = static_cast<float>(Lua40::ToNumber(L, 2));
    PushBody(*hull, Vec3::Scale(Vec3::Normalized(direction), hull->GetMass() * strength));
    return 0;
}

// The stored parameter of a ship: set from argument 2 (a found ship without it keeps its value), or read.
int SetParameter(lua_State* L, StoredFloat ShipCarcass::*parameter, const char* missing,
                 const char* noValue) {
    auto* ship = OfOrLog<ShipCarcass>(L, 1, missing);
    if (!ship) return 0;
    if (lua_gettop(L) < 2) {
        LogError("%s", noValue);
        return 0;
    }
    (ship->*parameter).Set(static_cast<float>(Lua40::ToNumber(L, 2)));
    return 0;
}

int GetParameter(lua_State* L, StoredFloat ShipCarcass::*parameter, const char* missing) {
    auto* ship = OfOrLog<ShipCarcass>(L, 1, missing);
    return ship ? PushNumber(L, (ship->*parameter).Get()) : 0;
}

int SetMaxSpeed(lua_State* L) {
    return SetParameter(L, &ShipCarcass::max_speed,
                        "ScriptDispatcherServices::Carcass_SetMaxSpeed: no carcass found!\n",
                        "ScriptDispatcherServices::Carcass_SetMaxSpeed: no Speed!\n");
}

int GetMaxSpeed(lua_State* L) {
    return GetParameter(L, &ShipCarcass::max_speed,
                        "ScriptDispatcherServices::Carcass_GetMaxSpeed: no carcass found!\n");
}

int SetSteeringPower(lua_State* L) {
    return SetParameter(L, &ShipCarcass::steering_power,
                        "ScriptDispatcherServices::Carcass_SteeringPower: no carcass found!\n",
                        "ScriptDispatcherServices::Carcass_SteeringPower: no SteeringPower!\n");
}

int GetSteeringPower(lua_State* L) {
    return GetParameter(L, &ShipCarcass::steering_power,
                        "ScriptDispatcherServices::Carcass_GetSteeringPower: no carcass found!\n");
}

int GetManeurability(lua_State* L) {
    auto* ship =
        OfOrLog<ShipCarcass>(L, 1, "ScriptDispatcherServices::Carcass_GetManeurability: no carcass found.\n");
    return ship ? PushNumber(L, ship->GetManeuverability()) : 0;
}

}  // namespace

const luaL_Reg kCarcassMethods[] = {
    {"SetName", SetName},
    // Registered twice, in the order scripts have always seen; the later row is the one that stays.
    {"AssignPilot", AssignPilot},
    {"Dock", Dock},
    {"Attack", Attack},
    {"Move", Move},
    {"AddModule", AddModule},
    {"IsAlive", IsAlive},
    {"Delete", Delete},
    {"Blow", Blow},
    {"ToHangar", ToHangar},
    {"SetOrientation", SetOrientation},
    {"SetRole", SetRole},
    {"AssignPilot", AssignPilot},
    {"GetPosition", GetPosition},
    {"GetPilot", GetPilot},
    {"SetPosition", SetPosition},
    {"AddModuleToInventory", AddModuleToInventory},
    {"AddShipToInventory", AddShipToInventory},
    {"GetManeurability", GetManeurability},
    {"ImBigShip", ImBigShip},
    {"PlayFX", PlayFX},
    {"ResetFX", ResetFX},
    {"Rotate", Rotate},
    {"RotateOff", RotateOff},
    {"SetHP", SetHP},
    {"SetOverVisibleForPlayer", SetOverVisibleForPlayer},
    {"AddMeshFX", AddMeshFX},
    {"RemoveMeshFX", RemoveMeshFX},
    {"IsCanPlaceTo", IsCanPlaceTo},
    {"DrawBoundSphere", DrawBoundSphere},
    {"ComeToPortal", ComeToPortal},
    {"ComeToTradeStation", ComeToTradeStation},
    {"ApplyImpulse", ApplyImpulse},
    {"GetName", GetName},
    {"GetOrientation", GetOrientation},
    {"GetVectorOrientation", GetVectorOrientation},
    {"SetShield", SetShield},
    {"AddToGroup", AddToGroup},
    {"GetGroupName", GetGroupName},
    {"Push", Push},
    {"ClearInventory", ClearInventory},
    {"SetGodMode", SetGodMode},
    {"SetMaxSpeed", SetMaxSpeed},
    {"GetMaxSpeed", GetMaxSpeed},
    {"SetSteeringPower", SetSteeringPower},
    {"GetSteeringPower", GetSteeringPower},
    {nullptr, nullptr},
};

}  // namespace ScriptCarcass
