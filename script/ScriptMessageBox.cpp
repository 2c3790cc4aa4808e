#include "script/ScriptMessageBox.h"

#include <lua.hpp>
#include <string>

#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"

namespace ScriptMessageBox {

namespace {

// A second text that holds this word from its fourth character on asks whether to go through a portal.
constexpr char kTeleportWord[] = "teleport";
constexpr size_t kTeleportAt = 3;

bool AsksForTeleport(const std::string& text) {
    return text.size() >= kTeleportAt + sizeof kTeleportWord - 1 &&
           text.compare(kTeleportAt, sizeof kTeleportWord - 1, kTeleportWord) == 0;
}

}  // namespace

// ShowMsgBox(title, text, first button's function [, second button's function]): the functions are kept by
// the names of the globals that hold them. More than four arguments open a box without buttons.
int ShowMsgBox(lua_State* L) {
    ScriptDispatcher* scripts = Root::GetScriptDispatcher();
    if (!scripts) return 0;
    scripts->MsgBoxSecondFunction = String();
    const int n = lua_gettop(L);
    if (n < 3) return 0;
    const std::string title = ScriptBase::TextArgument(L, 1);
    const std::string text = ScriptBase::TextArgument(L, 2);
    int buttons = 0;
    if (n == 3 || n == 4) {
        scripts->MsgBoxFirstFunction = String(ScriptBase::GlobalNameOf(L, 3).c_str());
        if (n == 4) scripts->MsgBoxSecondFunction = String(ScriptBase::GlobalNameOf(L, 4).c_str());
        buttons = n - 2;
    }
    if (AsksForTeleport(text)) scripts->MsgBoxTeleport = 1;
    if (GUIApplication* gui = Root::GetGUIApplication())
        gui->MessageBox(title.c_str(), text.c_str(), buttons, &OnResult, nullptr);
    return 0;
}

void OnResult(void*, int32_t result) {
    if (ScriptDispatcher* scripts = Root::GetScriptDispatcher()) scripts->OnMsgBoxResult(result);
}

}  // namespace ScriptMessageBox
