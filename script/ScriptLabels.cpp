// The player's mothership as a Carcass object, the script labels of hulls (a hull's GameObject script name)
// and the labels of the overlay map's nav points (kept in upper case).
#include "script/ScriptLabels.h"

#include <lua.hpp>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/InterfaceMap.h"
#include "lua/Lua40State.h"
#include "script/ScriptObjects.h"
#include "world/BigCarcass.h"
#include "world/Portal.h"
#include "world/SpaceCarcass.h"

namespace ScriptLabels {

using ScriptBase::TextArgument;

namespace {

// The hull named by the "id" of the argument before the last; null when it is none.
BaseCarcass* HullBeforeLast(lua_State* L) {
    const int n = lua_gettop(L);
    return n >= 2 ? RTTI_cast<BaseCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, n - 1))) : nullptr;
}

// A nav point that scripts name: a marker bound to a game object.
bool IsNavPoint(const MapObject* object) {
    return object && object->GetClassType() == MapObject::kObjectMarker;
}

}  // namespace

int GetPlayerMotherShip(lua_State* L) {
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    if (!player) {
        lua_pushnil(L);
        return 1;
    }
    BigShip* mothership = player->GetMothership();
    if (!mothership) {
        LogWarning("GetPlayerMotherShip: no mothership found.\n");
        lua_pushnil(L);
        return 1;
    }
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, mothership->GetObjectUniqID());
    return 1;
}

// SetObjectLabel(hull, label): the hull from the argument before the last, the label from argument 2.
int SetObjectLabel(lua_State* L) {
    if (BaseCarcass* hull = HullBeforeLast(L)) hull->SetScriptName(TextArgument(L, 2).c_str());
    return 0;
}

// GetObjectLabel(hull, hull): argument 2 must be a Carcass object; the hull is read before the last.
int GetObjectLabel(lua_State* L) {
    if (!ScriptBase::IsObjectOf(L, 2, kScriptClassCarcass)) {
        LogError("[ScriptSystem] SetObject for ObjectInsideVolume param isn't 'carcass' classname\n");
        return 0;
    }
    BaseCarcass* hull = HullBeforeLast(L);
    if (hull && !hull->GetScriptName().IsNull() && *hull->GetScriptName().Text())
        lua_pushstring(L, hull->GetScriptName().Text());
    else
        lua_pushnil(L);
    return 1;
}

int GetObjectByLabel(lua_State* L) {
    const std::string label = TextArgument(L, 1);
    // The newest object carrying the label decides: a deleted one, or one that is no hull, finds nothing.
    BaseCarcass* hull = label.empty()
                            ? nullptr
                            : RTTI_cast<BaseCarcass>(FindGameObjectByLabel(InternedString(label.c_str())));
    if (!hull) {
        LogInfo("[ScriptSystem] ObjectByLabel '%s' is not found\n", label.c_str());
        lua_pushnil(L);
        return 1;
    }
    switch (*hull->GetClassID()) {
        case Station::kClassID:
        case SpaceCarcass::kClassID:
            ScriptBase::PushScriptObject(L, kScriptClassCarcass, hull->GetObjectUniqID());
            return 1;
        case TradeStation::kClassID:
            ScriptBase::PushScriptObject(L, kScriptClassTradeStation, hull->GetObjectUniqID());
            return 1;
        case Portal::kClassID:
            ScriptBase::PushScriptObject(L, kScriptClassPortal, hull->GetObjectUniqID());
            return 1;
        default:
            return 0;
    }
}

// SetNavPointLabel(navpoint, label): the nav point from the argument before the last.
int SetNavPointLabel(lua_State* L) {
    InterfaceMap* map = GetGameInterfaceMap();
    const int n = lua_gettop(L);
    if (!map || n < 2) return 0;
    const auto id = static_cast<int32_t>(ScriptBase::ObjectId(L, n - 1));
    MapObject* marker = map->FindMarkerById(id);
    if (!IsNavPoint(marker)) return 0;
    marker->label = String(TextArgument(L, 2).c_str());
    marker->label.MakeUpper();
    return 0;
}

int GetNavPointByLabel(lua_State* L) {
    InterfaceMap* map = GetGameInterfaceMap();
    MapObject* root = map ? map->GetRoot() : nullptr;
    MapObject* found = root ? root->FindByLabel(TextArgument(L, 1).c_str()) : nullptr;
    if (!found) {
        lua_pushnil(L);
        return 1;
    }
    if (!IsNavPoint(found)) return 0;
    ScriptBase::PushScriptObject(L, kScriptClassNavPoint,
                                 static_cast<uint32_t>(static_cast<MapMarker*>(found)->id));
    return 1;
}

}  // namespace ScriptLabels
