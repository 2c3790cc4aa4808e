#include "script/ScriptMap.h"

#include <cmath>
#include <lua.hpp>
#include <string>

#include "core/ColorValue.h"
#include "core/Log.h"
#include "core/String.h"
#include "core/Vec3.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceMap.h"
#include "lua/Lua40State.h"
#include "render/ColorBytes.h"
#include "script/ScriptObjects.h"
#include "world/BaseCarcass.h"
#include "world/GameObject.h"

namespace ScriptMap {

namespace {

// The particles of a script's dust cloud at most: many times what a cloud of the game holds, each drawn every
// frame.
constexpr int32_t kMostCloudParticles = 65536;

// A colour component truncated to an integer, its low byte (300 gives 44); NaN and huge values give 0.
uint32_t LowByte(float value) {
    if (!(value > -9.2e18f && value < 9.2e18f)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))) & 0xFFu;
}

// A script colour {x = red, y = green, z = blue} packed as 0x00RRGGBB.
uint32_t PackedColour(lua_State* L, int position) {
    Vec3 colour;
    ScriptBase::ReadVector(L, position, colour);
    return (LowByte(colour.x) << 16) | (LowByte(colour.y) << 8) | LowByte(colour.z);
}

// A script colour as an opaque ARGB line colour (each component over 255).
uint32_t LineColour(lua_State* L, int position) {
    Vec3 colour;
    ScriptBase::ReadVector(L, position, colour);
    return ColorValueToARGB(ColorValue{colour.x / 255.0f, colour.y / 255.0f, colour.z / 255.0f, 1.0f});
}

// The look of a script line: the colour at `first`, then width, style, speed and flags, each read only when
// given.
struct LineLook {
    uint32_t argb = 0xFFFFFFFFu;
    float width = 0.1f;
    int32_t style = 0;
    float speed = 0.0f;
    int32_t flags = 0;

    LineLook(lua_State* L, int first, const char* caller) {
        const int n = lua_gettop(L);
        if (n >= first && lua_istable(L, first)) argb = LineColour(L, first);
        if (n >= first + 1) width = static_cast<float>(lua_tonumber(L, first + 1));
        if (n >= first + 2) style = ScriptBase::IntegerArgument(L, first + 2, caller);
        if (n >= first + 3) speed = static_cast<float>(lua_tonumber(L, first + 3));
        if (n >= first + 4) flags = ScriptBase::IntegerArgument(L, first + 4, caller);
    }

    MapLine* Draw(InterfaceMap& map, MapObject* from, MapObject* to) const {
        return map.AddLine(from, to, width, argb, flags, style, speed);
    }
};

MapMarker* MarkerOf(InterfaceMap* map, uint32_t id) {
    return map && id ? map->FindMarkerById(static_cast<int32_t>(id)) : nullptr;
}

// The marker named by the "id" of element i of the list in argument 1.
MapMarker* ElementMarker(lua_State* L, InterfaceMap* map, int i) {
    const double id = ScriptBase::GetArrayElementField(L, 1, "id", i);
    return id >= 1.0 && id < 4294967296.0 ? MarkerOf(map, static_cast<uint32_t>(id)) : nullptr;
}

// The symbol of the nav point object in argument 1; null when the marker or its symbol is gone.
MapVisual* NavPointSymbol(lua_State* L) {
    MapMarker* marker = MarkerOf(GetGameInterfaceMap(), ScriptBase::ObjectId(L, 1));
    return marker ? marker->GetSymbol() : nullptr;
}

int DeleteNavPoint(lua_State* L) {
    delete MarkerOf(GetGameInterfaceMap(), ScriptBase::ObjectId(L, 1));
    return 0;
}

// FlashOn([period], [colour A], [colour B]): the symbol flashes between A (red) and B (white).
int FlashNavPointOn(lua_State* L) {
    MapVisual* symbol = NavPointSymbol(L);
    if (!symbol) return 0;
    const int n = lua_gettop(L);
    const float period = n >= 2 ? static_cast<float>(lua_tonumber(L, 2)) : 0.5f;
    const uint32_t colourA = n >= 3 ? PackedColour(L, 3) : 0x00FF0000u;
    const uint32_t colourB = n >= 4 ? PackedColour(L, 4) : 0x00FFFFFFu;
    symbol->FlashOn(colourA, period, colourB);
    return 0;
}

int FlashNavPointOff(lua_State* L) {
    if (MapVisual* symbol = NavPointSymbol(L)) symbol->FlashOff();
    return 0;
}

// The text in the field key of the table on top of the stack (a number as its text); false, logged, when
// the top is no table or the field no text. The stack is as before.
bool GetStringField(lua_State* L, const char* key, std::string& out) {
    if (!lua_istable(L, -1)) {
        LogWrite(
            "ScriptSystem: Error into ScriptDispatcher::GetStringField: Cant' get string value from table\n");
        return false;
    }
    lua_checkstack(L, 1);
    lua_getfield(L, -1, key);
    const bool text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
    if (text) Lua40::ToText(L, -1, out);
    lua_pop(L, 1);
    if (!text) LogWrite("ScriptSystem: Error into GetStringField\n");
    return text;
}

// The first map object of the line's name goes (never the map's root).
int DeleteLine(lua_State* L) {
    InterfaceMap* map = GetGameInterfaceMap();
    if (!map || !map->GetRoot() || lua_gettop(L) < 1) return 0;
    lua_pushvalue(L, 1);
    std::string lineName;
    const bool named = GetStringField(L, "id", lineName);
    lua_pop(L, 1);
    if (!named) return 0;
    MapObject* line = map->GetRoot()->FindByName(lineName.c_str());
    if (line != map->GetRoot()) delete line;
    return 0;
}

}  // namespace

// CreateNavPoint(name, position, [icon], [colour], [game object]): a marker of the overlay map that follows
// the object when one is given, else stands at the position; the NavPoint object of the marker's id.
int CreateNavPoint(lua_State* L) {
    const int n = lua_gettop(L);
    InterfaceMap* map = GetGameInterfaceMap();
    if (!map || !map->GetRoot()) return 0;
    // A missing position reads as the origin.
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

// CreateLine(nav point 1, nav point 2, [colour], [width], [style], [speed], [flags]): a line of the map from
// the second point to the first, named by both ids; its Line object.
int CreateLine(lua_State* L) {
    const LineLook look(L, 3, "CreateLine");
    InterfaceMap* map = GetGameInterfaceMap();
    const uint32_t id1 = ScriptBase::ObjectId(L, 1);
    const uint32_t id2 = ScriptBase::ObjectId(L, 2);
    MapMarker* first = MarkerOf(map, id1);
    MapMarker* second = MarkerOf(map, id2);
    if (!first || !second) {
        LogWrite("[ScriptSystem] Error : CreateLine() nof found one or more points for line\n");
        return 0;
    }
    MapLine* line = look.Draw(*map, second, first);
    if (!line) return 0;
    line->name.Format("MapLine_%d%d", static_cast<int32_t>(id1), static_cast<int32_t>(id2));
    ScriptBase::PushScriptObject(L, kScriptClassLine, 0);
    lua_pushstring(L, line->name.Text());
    lua_setfield(L, -2, "id");
    return 1;
}

// DrawLine(list of nav points, [colour], [width], [style], [speed], [flags]): lines from each point to the
// next; an element that is no nav point ends the drawing (the lines before it stay).
int DrawLine(lua_State* L) {
    if (lua_gettop(L) < 1 || !lua_istable(L, 1)) return 0;
    const LineLook look(L, 2, "DrawLine");
    const int count = Lua40::GetN(L, 1);
    if (count <= 1) return 0;
    InterfaceMap* map = GetGameInterfaceMap();
    const int tag = ScriptBase::ClassTag(kScriptClassNavPoint);
    for (int i = 1; i <= count; ++i) {
        if (tag == 0 || ScriptBase::GetArrayElementTag(L, i) != tag) {
            LogWrite("[ScriptSystem] Error : DrawLine() param isn't 'mapobject' classname\n");
            return 0;
        }
        if (i > 1 && map) look.Draw(*map, ElementMarker(L, map, i), ElementMarker(L, map, i - 1));
    }
    return 0;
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
    cloud.textureMode = ScriptBase::IntegerArgument(L, 5, "CreateCloud");
    cloud.particleCount = ScriptBase::CountArgument(L, 6, kMostCloudParticles, "CreateCloud");
    if (n >= 7) cloud.kind = ScriptBase::IntegerArgument(L, 7, "CreateCloud");
    float* const optional[] = {&cloud.rotationDegrees, &cloud.size, &cloud.sizeSpread, &cloud.nearFactor};
    for (int i = 8; i <= n && i <= 11; ++i) *optional[i - 8] = static_cast<float>(lua_tonumber(L, i));
    if (n == 12) cloud.farFactor = static_cast<float>(lua_tonumber(L, 12));
    map->CreateCloud(cloud);
    return 0;
}

// InitMap(width, depth, [scale], [grid cell], [lowest camera height], [camera height]): the map anew.
int InitMap(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 2) {
        LogWrite("[ScriptSystem] InitMap has invalid params!\n");
        return 0;
    }
    InterfaceMap::Parameters parameters;
    float* const fields[] = {&parameters.width,
                             &parameters.depth,
                             &parameters.scale,
                             &parameters.gridCell,
                             &parameters.lowestCameraHeight,
                             &parameters.cameraHeight};
    for (int i = 0; i < n && i < 6; ++i) *fields[i] = static_cast<float>(lua_tonumber(L, i + 1));
    // Taken as given; a map the player could not read is said.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(*fields[i]) || *fields[i] <= 0.0f)
            LogError("[ScriptSystem] InitMap: parameter %i (%g) is no positive finite size\n", i + 1,
                     static_cast<double>(*fields[i]));
    InterfaceMap* map = GetGameInterfaceMap();
    if (map) map->Init(parameters);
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
    {"Delete", DeleteNavPoint},
    {"FlashOn", FlashNavPointOn},
    {"FlashOff", FlashNavPointOff},
    {nullptr, nullptr},
};

const luaL_Reg kLineMethods[] = {
    {"Delete", DeleteLine},
    {nullptr, nullptr},
};

}  // namespace ScriptMap
