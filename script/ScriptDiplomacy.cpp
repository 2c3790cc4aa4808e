// The relations between teams and groups: SetInitTeamRelation, SetGroupRelation, GetGroupRelation and
// GetTeamRelation. A side is named by a text or by its script object.
#include "script/ScriptDiplomacy.h"

#include <lua.hpp>

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"

namespace ScriptDiplomacy {

constexpr Cp1251Literal kFirstArgument("первый аргумент");
constexpr Cp1251Literal kSecondArgument("второй аргумент");
constexpr Cp1251Literal kNotAStringOrClass("это не строка и не класс");
constexpr Cp1251Literal kClassNotFound("не найден в игре");

// One family of the relation globals: its name, the class its objects stand for and the lookup by id.
struct Family {
    const char* global;
    const char* className;
    int32_t classIndex;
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
    if (Lua40::Tag(L, index) != ScriptBase::ClassTag(family.classIndex)) {
        LogError("[ScriptSystem] %s() - %s - %s %s!\n", family.global, which, kNotAStringOrClass.Text(),
                 family.className);
        return false;
    }
    GameObject* object = family.find(ScriptBase::ObjectId(L, index));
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
    relation = ScriptBase::IntegerArgument(L, 3, family.global);
    power = lua_gettop(L) == 4 ? ScriptBase::IntegerArgument(L, 4, family.global) : 0;
    return diplomacy;
}

const Family kTeams{"SetInitTeamRelation", "GameTeam", kScriptClassTeam, GameTeam::kClassID, &FindObject};
const Family kGroups{"SetGroupRelation", "ShipGroup", kScriptClassGroup, ShipGroup::kClassID, &FindObject};
const Family kTeamReads{"GetTeamRelation", "GameTeam", kScriptClassTeam, GameTeam::kClassID, &FindObject};
const Family kGroupReads{"GetGroupRelation", "ShipGroup", kScriptClassGroup, ShipGroup::kClassID, &FindGroup};

int SetInitTeamRelation(lua_State* L) {
    InternedString a, b;
    int32_t relation = 0, power = 0;
    if (DiplomacyManager* diplomacy = SetterArguments(L, kTeams, a, b, relation, power))
        diplomacy->SetTeamRelation(a, b, relation, 1, power);
    return 0;
}

// The group an argument names (by its id, or by its name), for the refresh after a change.
ShipGroup* GroupOfArgument(lua_State* L, int index, const InternedString& name) {
    GameObject* object = lua_istable(L, index) ? FindGameObjectByUID(ScriptBase::ObjectId(L, index))
                                               : FindGameObjectByName(name);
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

// GetTeamRelation(a, b): 2 for one team named twice; else the relation recorded for a toward b, 0 without
// one.
int GetTeamRelation(lua_State* L) {
    InternedString a, b;
    if (!NamesOf(L, kTeamReads, a, b)) return 0;
    int32_t relation = 0;
    if (a == b) {
        relation = 2;
    } else if (DiplomacyManager* diplomacy = Root::GetDiplomacyManager()) {
        if (RelationRecord* record = diplomacy->FindTeamRecord(a))
            if (const RelationRecord::Entry* entry = record->Find(b)) relation = entry->relation;
    }
    lua_pushnumber(L, relation);
    return 1;
}

}  // namespace ScriptDiplomacy
