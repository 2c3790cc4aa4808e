/*
 * Lets scripts run a further script file and manage the quest entries held by the game UI's quest
 * list. The quest calls check their exact argument count and then ask the UI host for its list
 * afresh, so nothing is cached here and a missing host makes the call do nothing, or answer 3 for
 * a state query. Entries are found by name, and adding one or setting it to completed or failed
 * also writes a localised line to the game log.
 */
#include "script/ScriptQuests.h"

#include <lua.hpp>
#include <string>

#include "core/Format.h"
#include "core/Log.h"
#include "core/ScriptQuestList.h"
#include "crew/CrewHooks.h"
#include "gameui/hud/GameUIHost.h"
#include "lua/Lua40State.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"

namespace ScriptQuests {

namespace {

ScriptQuestList* QuestList() {
    GameUIHost* host = GameUIHost::Get();
    return host ? host->GetQuestList() : nullptr;
}

std::string Text(lua_State* L, int index) {
    std::string text;
    Lua40::ToText(L, index, text);
    return text;
}

// The game log line of the localised format key filled with the localised title.
void LogQuestLine(const char* key, const String& title) {
    CrewHooks& hooks = CrewHooks::Get();
    const String format = hooks.Localize(key);
    const String localisedTitle = hooks.Localize(title.Text());
    char line[8192];
    FormatChecked(line, static_cast<int>(sizeof(line)), format.Text(), localisedTitle.Text());
    hooks.AddGameLogMessage(line);
}

}  // namespace

int ExecuteScriptFile(lua_State* L) {
    const int top = lua_gettop(L);
    const bool named = top > 0 && lua_type(L, top) == LUA_TSTRING;
    // Copied before lua_remove, because Lua may collect the string once it is off the stack, which
    // would leave the pointer dangling. Only a real string counts as a path; a number leads to
    // nil.
    const std::string path = named ? lua_tostring(L, top) : std::string();
    if (top > 0) lua_remove(L, top);
    // The leading :: picks the global function; the bare name would find this binding, which takes
    // a Lua state.
    if (named && ::ExecuteScriptFile(path.c_str())) {
        lua_pushnumber(L, 1);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int AddQuest(lua_State* L) {
    if (lua_gettop(L) != 4) {
        LogError("[ScriptSystem] AddQuest Error!! wrong number of args!");
        return 0;
    }
    ScriptQuestList* list = QuestList();
    if (!list) return 0;
    const std::string name = Text(L, 1), title = Text(L, 2), text = Text(L, 3);
    list->Add(name.c_str(), title.c_str(), text.c_str(), ScriptBase::IntegerArgument(L, 4, "AddQuest"));
    LogQuestLine("#UI_QuestAddedStr", String(title.c_str()));
    return 0;
}

int RemoveQuest(lua_State* L) {
    if (lua_gettop(L) != 1) {
        LogError("[ScriptSystem] RemoveQuest Error!! wrong number of args!");
        return 0;
    }
    ScriptQuestList* list = QuestList();
    const std::string name = Text(L, 1);
    if (ScriptQuestEntry* entry = list ? list->Find(name.c_str()) : nullptr) {
        // Taken off the open list before the delete, so the list is not left holding a freed
        // entry.
        list->GetOpenList().Remove(entry);
        delete entry;
    }
    return 0;
}

int SetQuestState(lua_State* L) {
    if (lua_gettop(L) != 2) {
        LogError("[ScriptSystem] SetQuestState Error!! wrong number of args!");
        return 0;
    }
    ScriptQuestList* list = QuestList();
    const std::string name = Text(L, 1);
    ScriptQuestEntry* entry = list ? list->Find(name.c_str()) : nullptr;
    if (!entry) return 0;
    entry->state = ScriptBase::IntegerArgument(L, 2, "SetQuestState");
    // Logged on each call with this state, even when the entry already had it.
    if (entry->state == ScriptQuestEntry::kCompleted) LogQuestLine("#UI_QuestCompletedStr", entry->title);
    if (entry->state == ScriptQuestEntry::kFailed) LogQuestLine("#UI_QuestFailedStr", entry->title);
    return 0;
}

// GetQuestState(name): the entry's state, or 3 when no entry has the name.
int GetQuestState(lua_State* L) {
    if (lua_gettop(L) != 1) {
        LogError("[ScriptSystem] GetQuest Error!! wrong number of args!");
        return 0;
    }
    ScriptQuestList* list = QuestList();
    const std::string name = Text(L, 1);
    const ScriptQuestEntry* entry = list ? list->Find(name.c_str()) : nullptr;
    // 3 is the value scripts know as QUEST_NOINIT; it is also the answer when there is no quest
    // list at all.
    lua_pushnumber(L, entry ? entry->state : 3);
    return 1;
}

}  // namespace ScriptQuests
