// The globals with which scripts set up the sides and their relations: CreateTeam (a Team object, whose
// method CreateGroup gives a Group object), SetInitTeamRelation, SetGroupRelation and GetGroupRelation, and
// the relation constants. Groups make flights (CreateFlight, a Flight object that answers GetCount) and keep
// radars (CreateRadar, CreateShipAttachedRadar and DeleteRadar, with Radar objects). Team, Group and Flight
// objects are tables tagged with their class's tag whose field "id" holds the UniqID of the team, group or
// flight; a Radar object's "id" is its key in the group's radars.
#include <lua.hpp>
#include <string>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/ShipFlight.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "world/BaseCarcass.h"

namespace {

constexpr const char* kTeamTagKey = "Orvane.teamTag";
constexpr const char* kGroupTagKey = "Orvane.groupTag";
constexpr const char* kFlightTagKey = "Orvane.flightTag";
constexpr const char* kRadarTagKey = "Orvane.radarTag";

constexpr Cp1251Literal kFirstArgument("первый аргумент");
constexpr Cp1251Literal kSecondArgument("второй аргумент");
constexpr Cp1251Literal kNotAStringOrClass("это не строка и не класс");
constexpr Cp1251Literal kClassNotFound("не найден в игре");

void PushObject(lua_State* L, const char* tagKey, const GameObject& object) {
    PushScriptObject(L, tagKey, object.GetObjectUniqID());
}

// One family of the relation globals: its name, the class its objects stand for and the lookup by id.
struct Family {
    const char* global;
    const char* className;
    const char* tagKey;
    int32_t classId;
    GameObject* (*find)(uint32_t id);
};

GameObject* FindObject(uint32_t id) {
    return FindGameObjectByUID(id);
}

GameObject* FindGroup(uint32_t id) {
    return TeamManager::FindGroupByUID(id);
}

// The name an argument stands for: a text as it is, or the name of the object of the family's class whose
// id the tagged table holds. false (logged) for anything else or an object that is not in the game.
bool NameOf(lua_State* L, int index, const Family& family, InternedString& name) {
    const char* which = index == 1 ? kFirstArgument.Text() : kSecondArgument.Text();
    if (lua_type(L, index) == LUA_TSTRING) {
        name = InternedString(lua_tostring(L, index));
        return true;
    }
    if (Lua40::Tag(L, index) != ScriptClassTag(L, family.tagKey)) {
        LogError("[ScriptSystem] %s() - %s - %s %s!\n", family.global, which, kNotAStringOrClass.Text(),
                 family.className);
        return false;
    }
    GameObject* object = family.find(ScriptObjectId(L, index));
    if (!object || !object->Is_A(family.classId)) {
        LogError("[ScriptSystem] %s() - %s - %s %s %s!\n", family.global, which,
                 Cp1251Literal("класс").Text(), family.className, kClassNotFound.Text());
        return false;
    }
    name = object->GetName();
    return true;
}

bool NamesOf(lua_State* L, const Family& family, InternedString& a, InternedString& b) {
    return NameOf(L, 1, family, a) && NameOf(L, 2, family, b);
}

// A setter's arguments: the two names, relation = argument 3 and power = argument 4 (only with exactly four
// arguments, else 0), both truncated. The diplomacy manager, or null when an argument names nothing.
DiplomacyManager* SetterArguments(lua_State* L, const Family& family, InternedString& a, InternedString& b,
                                  int32_t& relation, int32_t& power) {
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!NamesOf(L, family, a, b) || !diplomacy) return nullptr;
    relation = static_cast<int32_t>(Lua40::ToNumber(L, 3));
    power = lua_gettop(L) == 4 ? static_cast<int32_t>(Lua40::ToNumber(L, 4)) : 0;
    return diplomacy;
}

const Family kTeams{"SetInitTeamRelation", "GameTeam", kTeamTagKey, GameTeam::kClassID, &FindObject};
const Family kGroups{"SetGroupRelation", "ShipGroup", kGroupTagKey, ShipGroup::kClassID, &FindObject};
const Family kGroupReads{"GetGroupRelation", "ShipGroup", kGroupTagKey, ShipGroup::kClassID, &FindGroup};

int CreateTeam(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    GameTeam* team = teams ? teams->CreateTeam(name) : nullptr;
    if (!team) return 0;
    PushObject(L, kTeamTagKey, *team);
    return 1;
}

// team:CreateGroup([name]): the team from the field "id" of argument 1.
int TeamCreateGroup(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    GameTeam* team = teams ? teams->FindTeamByUID(ScriptObjectId(L, 1)) : nullptr;
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    ShipGroup* group = team ? team->CreateGroup(name) : nullptr;
    if (!group) return 0;
    PushObject(L, kGroupTagKey, *group);
    return 1;
}

// group:CreateFlight([name]).
int GroupCreateFlight(lua_State* L) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptObjectId(L, 1));
    const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    ShipFlight* flight = group ? group->CreateFlight(name) : nullptr;
    if (!flight) return 0;
    PushObject(L, kFlightTagKey, *flight);
    return 1;
}

// Keeps the radar in the group of argument 1 and returns its Radar object (id 0, and the radar not kept,
// without a group).
int KeepRadar(lua_State* L, MapRadarInterface* radar) {
    ShipGroup* group = TeamManager::FindGroupByUID(ScriptObjectId(L, 1));
    uint32_t key = 0;
    if (group) {
        key = group->AddSightEntry(radar);
    } else {
        delete radar;
    }
    PushScriptObject(L, kRadarTagKey, key);
    return 1;
}

// group:CreateRadar(position, range, angle): position's fields x, y, z; angle in degrees.
int GroupCreateRadar(lua_State* L) {
    Vec3 position;
    ScriptVector(L, 2, position);
    const auto range = static_cast<float>(Lua40::ToNumber(L, 3));
    const auto angle = static_cast<float>(Lua40::ToNumber(L, 4));
    return KeepRadar(L, new MapRadar(position, range, angle));
}

// group:CreateShipAttachedRadar(carcass): the carcass as an object with "id", or its id.
int GroupCreateShipAttachedRadar(lua_State* L) {
    const int last = lua_gettop(L);
    const auto id =
        lua_istable(L, last) ? ScriptObjectId(L, last) : static_cast<uint32_t>(Lua40::ToNumber(L, last));
    GameObject* object = FindGameObjectByUID(id);
    if (!object || !object->Is_A(BaseCarcass::kClassID)) {
        LogError(
            "%s\n",
            Cp1251Literal("В момент создания 'корабельного' радара ничего не вышло - из скрипта передан UID "
                          "неопознанного космического объекта")
                .Text());
        return 0;
    }
    return KeepRadar(L, new ShipAttachedRadar(RTTI_cast<BaseCarcass>(object)));
}

// group:DeleteRadar(radar): by the "id" of the Radar object.
int GroupDeleteRadar(lua_State* L) {
    if (ShipGroup* group = TeamManager::FindGroupByUID(ScriptObjectId(L, 1)))
        group->GetSight().DeleteRadar(ScriptObjectId(L, 2));
    return 0;
}

// flight:GetCount(): the number of its live ships.
int FlightGetCount(lua_State* L) {
    ShipFlight* flight = TeamManager::FindFlightByUID(ScriptObjectId(L, 1));
    lua_pushnumber(L, flight ? flight->GetShipCount() : 0);
    return 1;
}

int SetInitTeamRelation(lua_State* L) {
    InternedString a, b;
    int32_t relation = 0, power = 0;
    if (DiplomacyManager* diplomacy = SetterArguments(L, kTeams, a, b, relation, power))
        diplomacy->SetTeamRelation(a, b, relation, 1, power);
    return 0;
}

// The group an argument names (by its id, or by its name), for the refresh after a change.
ShipGroup* GroupOfArgument(lua_State* L, int index, const InternedString& name) {
    GameObject* object =
        lua_istable(L, index) ? FindGameObjectByUID(ScriptObjectId(L, index)) : FindGameObjectByName(name);
    return RTTI_cast<ShipGroup>(object);
}

int SetGroupRelation(lua_State* L) {
    InternedString a, b;
    int32_t relation = 0, power = 0;
    DiplomacyManager* diplomacy = SetterArguments(L, kGroups, a, b, relation, power);
    if (!diplomacy) return 0;
    diplomacy->SetRelation(a, b, relation, 1, power);
    if (ShipGroup* group = GroupOfArgument(L, 1, a)) group->RefreshRelationToPlayer();
    if (ShipGroup* group = GroupOfArgument(L, 2, b)) group->RefreshRelationToPlayer();
    return 0;
}

int GetGroupRelation(lua_State* L) {
    InternedString a, b;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!NamesOf(L, kGroupReads, a, b) || !diplomacy) return 0;
    lua_pushnumber(L, diplomacy->GetRelation(a, b));
    return 1;
}

}  // namespace

void RegisterTeamScriptInterface(lua_State* L) {
    const luaL_Reg globals[] = {{"CreateTeam", CreateTeam},
                                {"SetInitTeamRelation", SetInitTeamRelation},
                                {"SetGroupRelation", SetGroupRelation},
                                {"GetGroupRelation", GetGroupRelation}};
    for (const luaL_Reg& global : globals) lua_register(L, global.name, global.func);
    const struct {
        const char* name;
        int32_t value;
    } constants[] = {{"RELATION_NEUTRAL", kRelationNeutral},  {"RELATION_WAR", kRelationHostile},
                     {"RELATION_FRIEND", kRelationAllied},    {"RELATION_POWER_NC", kPowerAutomatic},
                     {"RELATION_POWER_NORMAL", kPowerNormal}, {"RELATION_POWER_FIXED", kPowerFixed}};
    for (const auto& constant : constants) {
        lua_pushnumber(L, constant.value);
        lua_setglobal(L, constant.name);
    }
    const luaL_Reg groupMethods[] = {{"CreateFlight", GroupCreateFlight},
                                     {"CreateRadar", GroupCreateRadar},
                                     {"CreateShipAttachedRadar", GroupCreateShipAttachedRadar},
                                     {"DeleteRadar", GroupDeleteRadar},
                                     {nullptr, nullptr}};
    const luaL_Reg teamMethods[] = {{"CreateGroup", TeamCreateGroup}, {nullptr, nullptr}};
    const luaL_Reg flightMethods[] = {{"GetCount", FlightGetCount}, {nullptr, nullptr}};
    const luaL_Reg radarMethods[] = {{nullptr, nullptr}};
    RegisterScriptClass(L, kGroupTagKey, groupMethods);
    RegisterScriptClass(L, kTeamTagKey, teamMethods);
    RegisterScriptClass(L, kFlightTagKey, flightMethods);
    RegisterScriptClass(L, kRadarTagKey, radarMethods);
}
