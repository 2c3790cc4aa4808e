// The class Pilot over a GamePilot, with the globals CreatePilot and StopHere. A method finds its pilot by
// the "id" of argument 1, or of the last argument where scripts have always passed it so; a missing pilot or
// an object of another class changes nothing.
#include "script/ScriptPilot.h"

#include <lua.hpp>
#include <string>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ShipGroup.h"
#include "gameui/hud/GameInterface.h"
#include "lua/Lua40State.h"
#include "mission/QuestManager2.h"
#include "script/ScriptObjects.h"
#include "world/ShipCarcass.h"

namespace ScriptPilot {

using ScriptBase::PushNumber;
using ScriptBase::PushYes;
using ScriptBase::TextArgument;

namespace {

// The quest label a loaded game resumes with.
constexpr const char* kStartFromLoad = "_StartFromLoad";
// The AI's answer while it escorts.
constexpr int32_t kEscorting = 12;

// The id is read from the table first and the object then looked up by it, so the argument's own
// class tag is not checked here: the cast on the object found decides. The result is null when the
// id leads to no object or to one that is not a GamePilot. Callers use the pointer within the same
// call and do not keep it.
GamePilot* PilotAt(lua_State* L, int position) {
    return RTTI_cast<GamePilot>(FindGameObjectByUID(ScriptBase::ObjectId(L, position)));
}

// In p:Method(...) the pilot itself is argument 1, so the script's own arguments start at position
// 2.
GamePilot* First(lua_State* L) {
    return PilotAt(L, 1);
}

// The top of the stack is the argument count, which makes this the last argument. For p:IsAlive()
// that is position 1, the same as First; for a call with two arguments it is position 2.
GamePilot* Last(lua_State* L) {
    return PilotAt(L, lua_gettop(L));
}

// The pilot of argument 1; null, with the message, when there is none.
GamePilot* FirstOrLog(lua_State* L, const char* message) {
    GamePilot* pilot = First(L);
    // The text goes through "%s", so a percent sign in a message is not read as a format.
    if (!pilot) LogError("%s", message);
    return pilot;
}

// p:Message(text, seconds [, function]): shows the text as the pilot's message and makes the
// function the one a loaded game resumes with. The arguments are read before the pilot is checked,
// but without a pilot neither the label nor the interface is touched.
int Message(lua_State* L) {
    const int n = lua_gettop(L);
    GamePilot* pilot = First(L);
    const std::string text = TextArgument(L, 2);
    const auto seconds = static_cast<float>(Lua40::ToNumber(L, 3));
    // The count includes the pilot, so only a call with exactly three arguments after it names a
    // function. Any other count leaves the name empty.
    const std::string function = n == 4 ? TextArgument(L, 4) : std::string();
    if (!pilot) {
        LogError("Pilot_ShowMessageLog: no pilot found.\n");
        return 0;
    }
    // The label is written even when the name is empty, so a message without a function also
    // replaces the resume function left by an earlier message, just as StopHere does.
    if (QuestManager2* quests = Root::GetQuestManager2()) {
        quests->ClearQuestLabel(kStartFromLoad);
        quests->SetQuestLabel(kStartFromLoad, function.c_str());
    }
    if (GameInterface* gui = Root::GetGameInterface())
        gui->ShowPilotMessage(pilot->GetObjectUniqID(), text.c_str(), seconds, function.c_str());
    return 0;
}

int GetSide(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetSide: no pilot found.\n");
    if (!pilot) return 0;
    const InternedString side = pilot->GetSideName();
    // A pilot without a side name answers nil, so the script does not mistake it for a side with
    // an empty name.
    if (side.IsNull())
        lua_pushnil(L);
    else
        lua_pushstring(L, side.Text());
    return 1;
}

int HavePerk(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_HavePerk: no pilot found.\n");
    if (!pilot) return 0;
    const Perk* perk = pilot->GetPerks().FindPerkByString(TextArgument(L, 2).c_str());
    // A perk that is found but not active counts as not had: both tests must hold for the answer
    // 1.
    return PushYes(L, perk && perk->IsActive());
}

int Kill(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_Kill: no pilot found.\n");
    // A pilot already marked deleted may still be found by its id, so the test keeps a second Kill
    // from calling DeleteThis again.
    if (pilot && !pilot->IsDeleted()) pilot->DeleteThis();
    return 0;
}

int GetPoints(lua_State* L) {
    GamePilot* pilot = First(L);
    if (!pilot) {
        LogError("No pilot uid(%u) found\n", ScriptBase::ObjectId(L, 1));
        // Nil rather than 0 lets a script tell a missing pilot from one with no points.
        lua_pushnil(L);
        return 1;
    }
    return PushNumber(L, pilot->points.Get());
}

int SetPoints(lua_State* L) {
    GamePilot* pilot = First(L);
    if (!pilot) {
        LogError("No pilot uid(%u) found\n", ScriptBase::ObjectId(L, 1));
        return 0;
    }
    // The pilot counts as one argument, so p:SetPoints() has 1 and stops here with the points
    // unchanged, while p:SetPoints(5) has 2 and goes on.
    if (lua_gettop(L) < 2) {
        LogError("No points! pilot uid(%u)\n", pilot->GetObjectUniqID());
        return 0;
    }
    pilot->points.Set(static_cast<float>(Lua40::ToNumber(L, 2)));
    return 0;
}

int GetPiloting(lua_State* L) {
    GamePilot* pilot = First(L);
    if (!pilot) {
        LogError("No pilot uid(%u) found\n", ScriptBase::ObjectId(L, 1));
        lua_pushnil(L);
        return 1;
    }
    return PushNumber(L, pilot->GetPiloting());
}

int GetGunnery(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetGunnery: no pilot found.\n");
    // Without a pilot this returns no result at all, unlike GetPiloting, which returns a nil. In
    // an assignment both read as nil, but as the last argument of another call this one adds no
    // argument.
    return pilot ? PushNumber(L, pilot->GetGunnery()) : 0;
}

int GetMissiles(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetMissiles: no pilot found.\n");
    return pilot ? PushNumber(L, pilot->GetRockets()) : 0;
}

int GetElectronicsOperation(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetElectronicsOperation: no pilot found.\n");
    return pilot ? PushNumber(L, pilot->GetElectronicWarfare()) : 0;
}

// The pilot's member slot in its flight; null, with the method's message, on any failure.
FlightMember* MemberOf(lua_State* L, const char* method) {
    // Each step passes a null on to the next, so a missing pilot, a missing flight and a pilot
    // without a slot in its flight all end in the one message below.
    GamePilot* pilot = First(L);
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
    if (!member) LogError("[ScriptError] Can't get ship or flight into %s func!\n", method);
    return member;
}

int GetFlight(lua_State* L) {
    GamePilot* pilot = First(L);
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    if (!flight) {
        LogError("[ScriptError] Can't get ship or flight into Pilot_GetFlight func!\n");
        lua_pushnil(L);
        return 1;
    }
    ScriptBase::PushScriptObject(L, kScriptClassFlight, flight->GetObjectUniqID());
    return 1;
}

int GetFlightRole(lua_State* L) {
    FlightMember* member = MemberOf(L, "Pilot_GetFlightRole");
    if (!member) {
        lua_pushnil(L);
        return 1;
    }
    return PushNumber(L, member->role);
}

int GetShip(lua_State* L) {
    FlightMember* member = MemberOf(L, "Pilot_GetShip");
    ShipCarcass* ship = member ? member->GetShip() : nullptr;
    if (!ship) {
        // MemberOf has already logged when there is no member, so this message is only for a
        // member without a ship.
        if (member) LogError("[ScriptError] Can't get ship or flight into Pilot_GetShip func!\n");
        lua_pushnil(L);
        return 1;
    }
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, ship->GetObjectUniqID());
    return 1;
}

// p:FocusOnFirstRocket([a [, b [, c]]]): the flag on and the three values (defaults 0, 1.2566371, 4).
int FocusOnFirstRocket(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_FocusOnFirstRocket: no pilot found.\n");
    if (!pilot) return 0;
    const float defaults[3] = {0.0f, 1.2566371f, 4.0f};
    pilot->m_focusOnFirstRocket.Set(1);
    // Positions 2, 3 and 4 hold the optional values, and each falls back to its own default. The
    // type test takes real numbers only: nil, a missing argument or a numeric text such as "2"
    // gives the default. So p:FocusOnFirstRocket(5, nil, 2) stores 5, 1.2566371 and 2.
    for (int i = 0; i < 3; ++i)
        pilot->m_focusValues[i].Set(
            lua_type(L, 2 + i) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, 2 + i)) : defaults[i]);
    return 0;
}

int GetGroup(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetGroup: no pilot found.\n");
    if (!pilot) return 0;
    ShipGroup* group = pilot->GetGroup();
    if (!group) {
        LogError("Pilot_GetGroup: pilot has no group.\n");
        return 0;
    }
    ScriptBase::PushScriptObject(L, kScriptClassGroup, group->GetObjectUniqID());
    return 1;
}

int HasProperty(lua_State* L) {
    GamePilot* pilot = FindPilotByUID(ScriptBase::ObjectId(L, 1));
    if (!pilot) {
        LogError("Pilot_HasProperty: no pilot found.\n");
        return PushYes(L, false);
    }
    return PushYes(L, pilot->HasProperty(TextArgument(L, 2).c_str()) != 0);
}

int IsAlive(lua_State* L) {
    // Alive here means that the id still leads to a GamePilot; no state of the pilot is asked. A
    // missing pilot is an ordinary answer, so this method logs no message of its own.
    return PushYes(L, Last(L) != nullptr);
}

// The pilot's location answer (0 in space, 1 at base, 2 ejected, 3 aboard a big ship); -1, with the
// message, without a pilot.
int32_t LocationOf(lua_State* L, const char* message) {
    GamePilot* pilot = Last(L);
    if (!pilot) {
        LogError("%s", message);
        // Below the range of real answers, so the equality tests in IsInBase and IsBasePilot fail
        // by themselves when there is no pilot.
        return -1;
    }
    return pilot->IsInBase();
}

int IsInBase(lua_State* L) {
    return PushYes(L, LocationOf(L, "Pilot_IsInBase: no pilot found.\n") == kPilotAtBase);
}

int IsCanSayReplica(lua_State* L) {
    const int32_t where = LocationOf(L, "Pilot_IsCanSayReplica: no pilot found.\n");
    // The lower bound is needed because -1 also differs from kPilotInRescuePod: without it a
    // missing pilot would be able to speak.
    return PushYes(L, where >= 0 && where != kPilotInRescuePod);
}

int IsBasePilot(lua_State* L) {
    return PushYes(L, LocationOf(L, "Pilot_IsBasePilot: no pilot found.\n") == kPilotAboardBigShip);
}

// p:IsEscort(): whether the leader of the pilot's flight escorts.
int IsEscort(lua_State* L) {
    GamePilot* pilot = Last(L);
    if (!pilot) {
        LogError("Pilot_IsEscort: no pilot found.\n");
        return PushYes(L, false);
    }
    ShipFlight* flight = pilot->GetFlight();
    if (!flight) {
        LogError("Pilot_IsEscort: pilot has no flight.\n");
        return 0;
    }
    GamePilot* leader = flight->GetLeaderPilot();
    if (!leader) {
        LogError("Pilot_IsEscort: flight has no leader.\n");
        return 0;
    }
    // The leader's state answers for the whole flight, so a wingman gets 1 while its leader
    // escorts, whatever its own state is.
    return PushYes(L, leader->GetEscortState() == kEscorting);
}

int SetRank(lua_State* L) {
    // The count includes the pilot: only p:SetRank(text, number) makes 3. Any other count changes
    // nothing and logs nothing.
    if (lua_gettop(L) != 3) return 0;
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRank: no pilot found.\n"))
        pilot->SetRank(TextArgument(L, 2).c_str(), ScriptBase::IntegerArgument(L, 3, "SetRank"));
    return 0;
}

int SetRankCorporation(lua_State* L) {
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRankCorporation: no pilot found.\n"))
        pilot->SetRankCorporation(TextArgument(L, 2).c_str());
    return 0;
}

int SetRankValue(lua_State* L) {
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRankValue: no pilot found.\n"))
        pilot->SetRankValue(ScriptBase::IntegerArgument(L, 2, "SetRankValue"));
    return 0;
}

// The step of SetRankUp and SetRankDown: argument 2 with exactly two arguments, else 1.
int32_t RankStep(lua_State* L) {
    // p:SetRankUp() has one argument, the pilot, and steps by 1; p:SetRankUp(3) has two and steps
    // by 3. An explicit nil also makes two, so it is converted to 0, logged, instead of taking the
    // default 1. The log names "RankUp" for both directions.
    return lua_gettop(L) == 2 ? ScriptBase::IntegerArgument(L, 2, "RankUp") : 1;
}

int SetRankUp(lua_State* L) {
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRankUp: no pilot found.\n")) pilot->RankUp(RankStep(L));
    return 0;
}

int SetRankDown(lua_State* L) {
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRankDown: no pilot found.\n"))
        pilot->RankDown(RankStep(L));
    return 0;
}

int SetRankClear(lua_State* L) {
    if (GamePilot* pilot = FirstOrLog(L, "Pilot_SetRankClear: no pilot found.\n")) pilot->SetRankClear();
    return 0;
}

// p:SetPerk(name): a perk of the pilot database, else a special ability of the name.
int SetPerk(lua_State* L) {
    if (lua_gettop(L) < 2) {
        LogError("Pilot_SetPerk: function has no arguments.\n");
        return 0;
    }
    GamePilot* pilot = FirstOrLog(L, "Pilot_SetPerk: pilot not found.\n");
    if (!pilot) return 0;
    const std::string name = TextArgument(L, 2);
    // AddProperty does the search for the name and reports whether it took. The script gets no
    // result either way, so a refused name shows only in the log.
    if (!pilot->AddProperty(name.c_str()))
        LogError("Pilot_SetPerk: Perk with name '%s' can not be added...\n", name.c_str());
    return 0;
}

int GetName(lua_State* L) {
    GamePilot* pilot = Last(L);
    if (!pilot) LogError("ScriptDispatcherServices::Pilot_GetName: no pilot found.\n");
    // A missing pilot gives an empty text instead of nil, so a script can join the name to other
    // text without a check; joining nil would raise a Lua error.
    lua_pushstring(L, pilot ? pilot->GetNameText() : "");
    return 1;
}

int GetTreeName(lua_State* L) {
    GamePilot* pilot = FirstOrLog(L, "Pilot_GetTreeName: pilot not found.\n");
    if (!pilot) return 0;
    // The reference points into the pilot, which is enough here because lua_pushstring makes Lua's
    // own copy before the method returns.
    const String& tree = pilot->m_nameCopy.Get();
    if (tree.IsEmpty()) {
        LogError("Pilot_GetTreeName: there is no skill tree.\n");
        return 0;
    }
    lua_pushstring(L, tree.Text());
    return 1;
}

}  // namespace

int CreatePilot(lua_State* L) {
    PilotManager* pilots = Root::GetPilotManager();
    // The strict type test means a number is not taken as a name: it becomes the empty name, like
    // a missing argument.
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    // This comes before CreatePilot so that the name can also be found in a database that was not
    // loaded until now.
    if (pilots) pilots->LoadMissingDatabases();
    GamePilot* pilot = pilots ? pilots->CreatePilot(name) : nullptr;
    if (!pilot) {
        LogError("[ScriptSystem] Warning! No such pilot in CreatePilot() function\n");
        return 0;
    }
    ScriptBase::PushScriptObject(L, kScriptClassPilot, pilot->GetObjectUniqID());
    return 1;
}

// StopHere(): a game loaded from now on resumes with no script function.
int StopHere(lua_State*) {
    // Message writes this same label, so the empty text holds only until the next message sets it
    // again.
    if (QuestManager2* quests = Root::GetQuestManager2()) quests->SetQuestLabel(kStartFromLoad, "");
    return 0;
}

// The names are the ones scripts call on a Pilot object. The null pair ends the list for
// MakeClass, so a new method must go above it. CreatePilot and StopHere are left out because they
// are globals and take no pilot.
const luaL_Reg kPilotMethods[] = {
    {"Message", Message},
    {"GetSide", GetSide},
    {"HavePerk", HavePerk},
    {"Kill", Kill},
    {"GetPoints", GetPoints},
    {"SetPoints", SetPoints},
    {"GetPiloting", GetPiloting},
    {"GetGunnery", GetGunnery},
    {"GetMissiles", GetMissiles},
    {"GetElectronicsOperation", GetElectronicsOperation},
    {"GetFlight", GetFlight},
    {"GetFlightRole", GetFlightRole},
    {"GetShip", GetShip},
    {"FocusOnFirstRocket", FocusOnFirstRocket},
    {"GetGroup", GetGroup},
    {"HasProperty", HasProperty},
    {"IsAlive", IsAlive},
    {"IsInBase", IsInBase},
    {"IsEscort", IsEscort},
    {"IsCanSayReplica", IsCanSayReplica},
    {"SetRank", SetRank},
    {"SetRankCorporation", SetRankCorporation},
    {"SetRankValue", SetRankValue},
    {"SetRankUp", SetRankUp},
    {"SetRankDown", SetRankDown},
    {"SetRankClear", SetRankClear},
    {"SetPerk", SetPerk},
    {"IsBasePilot", IsBasePilot},
    {"GetName", GetName},
    {"GetTreeName", GetTreeName},
    {nullptr, nullptr},
};

}  // namespace ScriptPilot
