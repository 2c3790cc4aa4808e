#include "script/ScriptPresentation.h"

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "core/FileName.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/CrewHooks.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "lua/Lua40State.h"
#include "media/DS8_SoundStream.h"
#include "media/MusicManager.h"
#include "mission/ManagerDialog.h"
#include "mission/QuestManager2.h"
#include "script/ScriptObjects.h"
#include "world/ScriptParam.h"

namespace ScriptPresentation {

namespace {

// The formatting buffer of combined texts.
constexpr int kCombinedTextSize = 8192;

GamePlayer* PlayerOfGame() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Loads the dialog file of the folder and the name, calls the init function (argument 2) and starts the
// dialog; nothing without the player's mothership.
int StartDialogIn(lua_State* L, const String& folder) {
    GamePlayer* player = PlayerOfGame();
    if (!player || !player->GetMothership()) return 0;
    ManagerDialog* dialogs = Root::GetManagerDialog();
    std::string name;
    Lua40::ToText(L, 1, name);
    Dialog* dialog = nullptr;
    // The name becomes part of a path: only a plain name finds a file.
    if (!IsPlainFileName(name.c_str())) {
        LogError("StartDialog: '%s' is no dialog name\n", name.c_str());
    } else if (dialogs) {
        String path(folder);
        path.AppendFormat("%s.xml", name.c_str());
        Dialog::LoadFromFile(path.Text(), dialogs);
        dialog = dialogs->FindDialog(path.Text());
        if (dialog) dialogs->SetLastLoadedDialog(dialog);
    }
    if (lua_gettop(L) == 2) {
        std::string function;
        Lua40::ToText(L, 2, function);
        ScriptParam(0, function.c_str(), 0).Execute();
    }
    if (dialog && dialogs) Dialog::Start(dialog, dialogs);
    return 0;
}

// HideAnswer and ShowAnswer: the answer's shown flag in the dialog the scripts edit.
int SetAnswerShown(lua_State* L, int32_t shown, const char* function) {
    GamePlayer* player = PlayerOfGame();
    if (!player || !player->GetMothership()) return 0;
    ManagerDialog* dialogs = Root::GetManagerDialog();
    std::string name;
    Lua40::ToText(L, 1, name);
    Dialog* dialog = dialogs ? dialogs->GetEditedDialog() : nullptr;
    if (!Dialog::SetAnswerVisibility(dialog, name.c_str(), shown))
        LogError("%s:: Answer '%s' not found in dialog\n", function, name.c_str());
    return 0;
}

}  // namespace

int StartDialog(lua_State* L) {
    QuestManager2* quests = Root::GetQuestManager2();
    String folder("DATA\\Scripts\\Quests\\");
    if (quests) quests->GetCurrentQuestName().AppendTo(folder);
    folder.AppendFormat("%s", "\\");
    return StartDialogIn(L, folder);
}

int HideAnswer(lua_State* L) {
    return SetAnswerShown(L, 0, "HideAnswer");
}

int ShowAnswer(lua_State* L) {
    return SetAnswerShown(L, 1, "ShowAnswer");
}

int SetReplaceValue(lua_State* L) {
    GamePlayer* player = PlayerOfGame();
    if (!player || !player->GetMothership()) return 0;
    ManagerDialog* dialogs = Root::GetManagerDialog();
    std::string name, value;
    Lua40::ToText(L, 1, name);
    Lua40::ToText(L, 2, value);
    if (!Dialog::SetReplaceValue(dialogs ? dialogs->GetEditedDialog() : nullptr, name.c_str(), value.c_str()))
        LogError("SetReplaceValue:: NameValue '%s', Value '%s' - Not found Dialog!\n", name.c_str(),
                 value.c_str());
    return 0;
}

int StartTradeDialog(lua_State* L) {
    return StartDialogIn(L, String("DATA\\Scripts\\Trade\\"));
}

// SoundLength(track): the length in seconds of the music stream of that name (kept open by the music
// manager); -1 when none can be opened.
int SoundLength(lua_State* L) {
    if (lua_gettop(L) < 1) {
        LogError("ScriptDispatcherServices::SoundLength(): invalid params number!");
        return 0;
    }
    std::string track;
    Lua40::ToText(L, 1, track);
    MusicManager* music = MusicManager::Instance();
    DS8_SoundStream* stream = music && !track.empty() ? music->OpenStream(track.c_str(), 0) : nullptr;
    lua_pushnumber(L, stream ? stream->GetLength() : -1.0);
    return 1;
}

// ClearFuncMessage(): the message shown on the in-flight screen (when it is the top window) calls no function
// when it ends.
int ClearFuncMessage(lua_State* L) {
    GameWindow2* screen = GameWindow2::FindTop();
    if (GameLogComponent* log = screen ? screen->GetGameLog() : nullptr) log->ClearPendingFunction();
    return 0;
}

namespace {

// One extra argument of CombineStr as the format takes it: a number (or a text that reads as one) as an
// int, any other text as its characters.
struct FormatArgument {
    char kind = 0;  // 'i' or 's'; 0 for a value that is neither
    int number = 0;
    std::string text;
};

FormatArgument ReadFormatArgument(lua_State* L, int position) {
    FormatArgument argument;
    if (lua_isnumber(L, position)) {
        const double value = lua_tonumber(L, position);
        argument.kind = 'i';
        // Truncated through 64 bits; values outside that range name no integer and read as 0.
        argument.number =
            value > -9.2e18 && value < 9.2e18 ? static_cast<int>(static_cast<int64_t>(value)) : 0;
    } else if (lua_type(L, position) == LUA_TSTRING) {
        argument.kind = 's';
        argument.text = lua_tostring(L, position);
    }
    return argument;
}

}  // namespace

// CombineStr(key [, a [, b]]): the localised text of the key formatted with a and b. The text is only
// formatted when each of its conversions takes the kind of argument given for it; otherwise it is logged
// and comes back as it stands.
int CombineStr(lua_State* L) {
    const int n = lua_gettop(L);
    if (n == 0) {
        LogError("ScriptDispatcherServices::CombineStr - no arguments provided!\n");
        return 0;
    }
    if (n > 3) return 0;
    std::string key;
    Lua40::ToText(L, 1, key);
    const String format = CrewHooks::Get().Localize(key.c_str());
    if (n == 1) {
        lua_pushstring(L, format.Text());
        return 1;
    }
    FormatArgument arguments[2];
    char kinds[3] = {};
    for (int i = 0; i < n - 1; ++i) {
        arguments[i] = ReadFormatArgument(L, i + 2);
        if (!arguments[i].kind) return 0;
        kinds[i] = arguments[i].kind;
    }
    char buffer[kCombinedTextSize];
    const FormatArgument& a = arguments[0];
    const FormatArgument& b = arguments[1];
    if (n == 2) {
        if (a.kind == 'i')
            FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.number);
        else
            FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.text.c_str());
    } else if (a.kind == 'i' && b.kind == 'i') {
        FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.number, b.number);
    } else if (a.kind == 'i') {
        FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.number, b.text.c_str());
    } else if (b.kind == 'i') {
        FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.text.c_str(), b.number);
    } else {
        FormatCheckedRaw(buffer, sizeof buffer, format.Text(), kinds, a.text.c_str(), b.text.c_str());
    }
    lua_pushstring(L, buffer);
    return 1;
}

}  // namespace ScriptPresentation
