// The general globals: LOG and SLOG, the message line, camera focus, the player's mothership (replacing,
// naming and repairing it), the placement of the player's team and the user folder.
#include "script/ScriptGeneral.h"

#include <lua.hpp>
#include <memory>
#include <string>

#include "core/Console.h"
#include "core/EngineList.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Root.h"
#include "core/Tokenizer.h"
#include "core/VFS.h"
#include "core/XML.h"
#include "crew/CrewHooks.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "lua/Lua40State.h"
#include "media/MouseControl.h"
#include "mission/RecruitManager.h"
#include "modules/ModuleManager.h"
#include "render/DirectionAngles.h"
#include "script/ScriptCarcass.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

namespace ScriptGeneral {

using ScriptBase::Player;

namespace {

// Argument 1 when it is a string or a number.
const char* PlainText(lua_State* L) {
    const int type = lua_type(L, 1);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(L, 1) : nullptr;
}

}  // namespace

int LOG(lua_State* L) {
    if (const char* text = PlainText(L)) LogWrite("[ScriptSystem] %s\n", text);
    return 0;
}

// SLOG(text): each non-empty line on the console.
int SLOG(lua_State* L) {
    const char* text = PlainText(L);
    Console* console = Root::GetConsole();
    if (!text || !console) return 0;
    Tokenizer lines;
    lines.AddSeparator("\r\n").AddSeparator("\n");
    TokenArray pieces;
    lines.Split(String(text), pieces, 1, 0);
    for (int i = 0; i < pieces.Count(); ++i)
        console->Print("@tab@</color:.5 .5 1/>[ScriptSystem] %s", pieces[i].token.Text());
    return 0;
}

int GetUserFolder(lua_State* L) {
    std::string folder;
    if (!VFS::GetRealWritePath("", folder)) folder.clear();
    lua_pushstring(L, folder.c_str());
    return 1;
}

// Message(text [, life]): the game interface's incoming message; life -1 is the display's default.
int Message(lua_State* L) {
    const int n = lua_gettop(L);
    if (n != 1 && n != 2) {
        LogError("ToMessageLog: Message gets invalid number of args");
        return 0;
    }
    const char* text = lua_tostring(L, 1);
    const float life = n == 2 ? static_cast<float>(Lua40::ToNumber(L, 2)) : -1.0f;
    GameInterface* gui = Root::GetGameInterface();
    if (text && gui) gui->ShowIncomingMessage(text, life);
    return 0;
}

namespace {

bool IsEmptyTable(lua_State* L, int position) {
    lua_checkstack(L, 2);
    lua_pushnil(L);
    if (!lua_next(L, position)) return true;
    lua_pop(L, 2);
    return false;
}

}  // namespace

// FocusOn(objects [, direction [, distance]]): the interface camera looks at a Carcass or Portal object or an
// array of them (an empty table is an empty array), then takes the view. A wrong kind of object stops the
// whole call.
int FocusOn(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    const int n = lua_gettop(L);
    const int carcassTag = ScriptBase::ClassTag(kScriptClassCarcass);
    const int portalTag = ScriptBase::ClassTag(kScriptClassPortal);
    auto placeable = [&](int tag) { return tag != 0 && (tag == carcassTag || tag == portalTag); };
    EngineList collected;
    auto collect = [&](uint32_t id) {
        auto* hull = RTTI_cast<BaseCarcass>(FindGameObjectByUID(id));
        if (hull && !collected.Contains(hull)) collected.Append(hull);
    };
    const int length = Lua40::GetN(L, 1);
    if (length == 0 && !IsEmptyTable(L, 1)) {
        if (!placeable(Lua40::Tag(L, 1))) {
            LogWrite("[ScriptSystem] Error : FocusOn() param isn't 'ship' classname\n");
            return 0;
        }
        collect(ScriptBase::ObjectId(L, 1));
    } else {
        for (int i = 1; i <= length; ++i) {
            if (!placeable(ScriptBase::GetArrayElementTag(L, i))) {
                LogWrite("[ScriptSystem] Error : FocusOn() param isn't 'carcass' classname\n");
                return 0;
            }
            const double id = ScriptBase::GetArrayElementField(L, 1, "id", i);
            collect(static_cast<uint32_t>(static_cast<int64_t>(id)));
        }
    }
    GameInterface* gui = Root::GetGameInterface();
    if (!gui) return 0;
    if (!collected.IsEmpty()) {
        // The map closes first (the focus is then at once); the wheel's pending zoom stops.
        gui->FocusOnList(collected, 0);
        if (MouseControl* mouse = Root::GetMouseControl()) mouse->ResetMotion();
    }
    float azimuth = 0.0f;
    float elevation = 0.0f;
    float distance = 10.0f;
    if (n >= 2) {
        Vec3 direction;
        ScriptBase::ReadVector(L, 2, direction);
        DirectionToAzimuthElevation(Vec3::Normalized(direction), elevation, azimuth);
    }
    if (n == 3) distance = static_cast<float>(Lua40::ToNumber(L, 3));
    gui->GetCameraSwitch().SetOrbit(azimuth, elevation, distance);
    return 0;
}

// SetPlayerMotherShip(ship): the ship of the last argument becomes the player's mothership. The ships of the
// old mothership's hangar and the modules it carries go into its hold, the pilot and the flight move to the
// new ship, and the hold's items into a fresh hold of the new ship (the old ship itself given again gets a
// fresh hold too). The objects are found before anything changes; a module that cannot leave the old ship
// stops the change there, half done.
int SetPlayerMotherShip(lua_State* L) {
    if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) scripts->MothershipReplaced = 1;
    const int n = lua_gettop(L);
    if (n == 0) {
        LogError("SetPlayerMotherShip: ERROR: no arguments present...");
        return 0;
    }
    GamePlayer* player = Player();
    BigShip* old = player ? player->GetMothership() : nullptr;
    auto* ship = RTTI_cast<BigShip>(FindGameObjectByUID(ScriptBase::ObjectId(L, n)));
    ShipFlight* flight = old ? ShipCarcass::GetFlight(*old) : nullptr;
    auto* pilot = old ? RTTI_cast<GamePilot>(old->GetPilot()) : nullptr;
    GameModules::Inventory* hold = old ? old->GetCargo() : nullptr;
    if (!ship || !ship->GetCargo()) {
        LogError("SetPlayerMotherShip: ERROR: the new mothership is not a carrier with a hold\n");
        return 0;
    }
    if (!flight || !pilot || !hold) {
        LogError(
            "SetPlayerMotherShip: ERROR: the player has no mothership with a pilot, a flight and a hold\n");
        return 0;
    }

    BigShipHangar& hangar = old->GetHangar();
    for (int32_t slot = 0; slot < hangar.GetSlotCapacity(); ++slot)
        if (ShipCarcass* docked = hangar.TakeShip(slot)) hold->PlaceCarcass(docked, 1);
    EngineList fitted;
    ShipCarcass::GetModulesOfClass(*old, fitted, BaseModule::kClassID);
    for (int32_t i = 0; i < fitted.Count(); ++i) {
        auto* module = static_cast<BaseModule*>(fitted.GetAt(i));
        if (!ShipCarcass::DetachModule(old, module)) {
            LogError("SetPlayerMotherShip: can't detach Module: '%s'\n", module->GetNameText());
            return 0;
        }
        RocketStock* rockets = module->GetRocketStock();
        if (rockets && rockets->GetRocketCount() == 0)
            module->DeleteThis();
        else
            hold->AddObject(module, 1);
    }

    flight->RemoveShip(old);
    ship->SetPilot(pilot);
    flight->AddShip(ship);

    // The hold's items go into a fresh hold, launchers by their rockets (full ones by name, one partly filled
    // for the rest); the new ship's former hold goes with what it held.
    auto fresh = std::make_unique<GameModules::Inventory>();
    for (int32_t left = hold->GetTotalItemCount(); left > 0; left = hold->GetTotalItemCount()) {
        GameModules::InventoryItem* item = hold->GetItemAt(0);
        const int32_t count = item->GetCount();
        AbstractModule* object = hold->TakeStack(item);
        auto* launcher = RTTI_cast<BaseModule>(object);
        if (launcher && launcher->GetRocketStock())
            fresh->AddRockets(launcher, count);
        else if (object)
            fresh->AddObject(object, count);
        if (hold->GetTotalItemCount() >= left) break;
    }
    ship->ReplaceCargo(std::move(fresh));
    player->EscortMothership();
    RecruitManager* recruits = Root::GetRecruitManager();
    if (RecruitContract* contract = recruits ? recruits->GetCurrentContract() : nullptr)
        contract->EscortMothership();
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, ship->GetObjectUniqID());
    return 1;
}

// GetShipName(ship or description name): the mothership caption becomes the hull's localised short name.
int GetShipName(lua_State* L) {
    const int n = lua_gettop(L);
    if (n == 0) {
        LogError("GetShipName: ERROR: no arguments present...");
        return 0;
    }
    ModuleManager* modules = Root::GetModuleManager();
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (!modules || !scripts) return 0;
    String hull;
    if (lua_type(L, 1) == LUA_TSTRING) {
        hull = modules->GetCarcassName(String(lua_tostring(L, 1)));
    } else if (auto* ship = RTTI_cast<ShipCarcass>(FindGameObjectByUID(ScriptBase::ObjectId(L, n)))) {
        hull = String(ship->GetNameText());
    }
    XML::XMLElement* element = hull.IsEmpty() ? nullptr : modules->FindCarcassElement(hull.Text());
    if (!element) {
        LogError("GetShipName: ERROR: carcass name not found");
        return 0;
    }
    if (XML::XMLElement* shortName = element->NextNamedChildElement(nullptr, "short_name")) {
        XML::XMLNode* text = shortName->GetChild(0);
        scripts->MothershipCaption = CrewHooks::Get().Localize(text ? text->GetValue().Text() : "");
    }
    scripts->MothershipCaptionChanged = 1;
    return 0;
}

// RepairBase(): the mothership's hull and energy back to their maximum.
int RepairBase(lua_State*) {
    GamePlayer* player = Player();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    if (!mothership) return 0;
    mothership->SetCurrentHitPoints(mothership->GetHitPoints());
    mothership->energy.Set(mothership->GetMaxEnergy());
    return 0;
}

// CreatePlayerTeam([position [, direction]]): places the player's team and gives each of its ships a flight
// of its own.
int CreatePlayerTeam(lua_State* L) {
    const int n = lua_gettop(L);
    Vec3 position;
    Quaternion rotation = Quaternion::Identity;
    if (n == 1 || n == 2) ScriptBase::ReadVector(L, 1, position);
    if (n == 2) {
        Vec3 direction;
        ScriptBase::ReadVector(L, 2, direction);
        if (Vec3::Length(direction) == 0.0f) direction = Vec3::AxisX;
        rotation = Quaternion::FromDirection(direction);
    }
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = Player();
    if (!teams || !player) return 0;
    teams->PlacePlayerTeam(position, rotation);
    EngineList pilots;
    player->CollectPilots(pilots);
    for (int i = 0; i < pilots.Count(); ++i)
        if (ShipFlight* flight = static_cast<GamePilot*>(pilots.GetAt(i))->GetFlight())
            flight->SplitIntoSingleShips();
    return 0;
}

}  // namespace ScriptGeneral
