#include "script/ScriptMap.h"

#include <algorithm>
#include <lua.hpp>
#include <string>

#include "core/Vec3.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceMap.h"
#include "script/ScriptObjects.h"
#include "world/BaseCarcass.h"
#include "world/GameObject.h"

namespace ScriptMap {

namespace {

// A script colour {x = red, y = green, z = blue} (0 to 255 each) packed as 0x00RRGGBB.
uint32_t PackedColour(lua_State* L, int position) {
    Vec3 colour;
    ScriptBase::ReadVector(L, position, colour);
    auto channel = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)); };
    return (channel(colour.x) << 16) | (channel(colour.y) << 8) | channel(colour.z);
}

}  // namespace

// CreateNavPoint(name, position, [icon], [colour], [game object]): a marker of the overlay map that follows
// the object when one is given, else stands at the position; the NavPoint object of the marker's id.
int CreateNavPoint(lua_State* L) {
    const int n = lua_gettop(L);
    InterfaceMap* map = GetGameInterfaceMap();
    if (!map || !map->GetRoot() || n < 2) return 0;
    Vec3 position;
    ScriptBase::ReadVector(L, 2, position);
    const std::string icon = n > 2 ? ScriptBase::TextArgument(L, 3) : std::string("waypoint.dds");
    const uint32_t colour = n > 3 ? PackedColour(L, 4) : 0x00FFFFFFu;
    GameObject* object =
        n >= 5 ? RTTI_cast<BaseCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, 5))) : nullptr;
    MapMarker* marker =
        map->CreateNavPoint(object, position, ScriptBase::TextArgument(L, 1).c_str(), icon.c_str(), colour);
    ScriptBase::PushScriptObject(L, kScriptClassNavPoint, static_cast<uint32_t>(marker->id));
    return 1;
}

int CreateLine(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateLine");
}

int DrawLine(lua_State* L) {
    return ScriptBase::StandIn(L, "DrawLine");
}

// CreateCloud(position, direction, extent, texture, texture mode, particle count, [kind], [rotation],
// [size], [size spread], [near factor], [far factor]): a dust cloud in the world and its copy on the map.
int CreateCloud(lua_State* L) {
    const int n = lua_gettop(L);
    InterfaceMap* map = GetGameInterfaceMap();
    if (!map || n < 6) return 0;
    InterfaceMap::CloudParameters cloud;
    ScriptBase::ReadVector(L, 1, cloud.position);
    ScriptBase::ReadVector(L, 2, cloud.direction);
    ScriptBase::ReadVector(L, 3, cloud.extent);
    cloud.texture = ScriptBase::TextArgument(L, 4);
    cloud.textureMode = static_cast<int32_t>(lua_tonumber(L, 5));
    cloud.particleCount = static_cast<int32_t>(lua_tonumber(L, 6));
    if (n >= 7) cloud.kind = static_cast<int32_t>(lua_tonumber(L, 7));
    float* const optional[] = {&cloud.rotationDegrees, &cloud.size, &cloud.sizeSpread, &cloud.nearFactor};
    for (int i = 8; i <= n && i <= 11; ++i) *optional[i - 8] = static_cast<float>(lua_tonumber(L, i));
    if (n == 12) cloud.farFactor = static_cast<float>(lua_tonumber(L, 12));
    map->CreateCloud(cloud);
    return 0;
}

// InitMap(width, depth, [scale], [grid cell], [lowest camera height], [camera height]): the map anew.
int InitMap(lua_State* L) {
    const int n = lua_gettop(L);
    InterfaceMap* map = GetGameInterfaceMap();
    if (!map || n < 2) return 0;
    InterfaceMap::Parameters parameters;
    float* const fields[] = {&parameters.width,
                             &parameters.depth,
                             &parameters.scale,
                             &parameters.gridCell,
                             &parameters.lowestCameraHeight,
                             &parameters.cameraHeight};
    for (int i = 0; i < n && i < 6; ++i) *fields[i] = static_cast<float>(lua_tonumber(L, i + 1));
    map->Init(parameters);
    return 0;
}

int SwitchToMap(lua_State*) {
    if (GameUIHost* host = GameUIHost::Get()) host->ShowMap(1);
    return 0;
}

int SwitchToGame(lua_State*) {
    if (GameUIHost* host = GameUIHost::Get()) host->ShowMap(0);
    return 0;
}

const luaL_Reg kNavPointMethods[] = {
    {"Delete", ScriptStandIn<"NavPoint:Delete">},
    {"FlashOn", ScriptStandIn<"NavPoint:FlashOn">},
    {"FlashOff", ScriptStandIn<"NavPoint:FlashOff">},
    {nullptr, nullptr},
};

const luaL_Reg kLineMethods[] = {
    {"Delete", ScriptStandIn<"Line:Delete">},
    {nullptr, nullptr},
};

}  // namespace ScriptMap
