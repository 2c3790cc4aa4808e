#include "script/ScriptPresentation.h"

#include <lua.hpp>

#include "script/ScriptObjects.h"

namespace ScriptPresentation {

int StartDialog(lua_State* L) {
    return ScriptBase::StandIn(L, "StartDialog");
}

int HideAnswer(lua_State* L) {
    return ScriptBase::StandIn(L, "HideAnswer");
}

int ShowAnswer(lua_State* L) {
    return ScriptBase::StandIn(L, "ShowAnswer");
}

int SetReplaceValue(lua_State* L) {
    return ScriptBase::StandIn(L, "SetReplaceValue");
}

int StartTradeDialog(lua_State* L) {
    return ScriptBase::StandIn(L, "StartTradeDialog");
}

int CreateFadeScreen(lua_State* L) {
    return ScriptBase::StandIn(L, "CreateFadeScreen");
}

int LoadCloud(lua_State* L) {
    return ScriptBase::StandIn(L, "LoadCloud");
}

int PlayVideo(lua_State* L) {
    return ScriptBase::StandIn(L, "PlayVideo");
}

int RotateSkyBox(lua_State* L) {
    return ScriptBase::StandIn(L, "RotateSkyBox");
}

int SoundLength(lua_State* L) {
    return ScriptBase::StandIn(L, "SoundLength");
}

int ClearFuncMessage(lua_State* L) {
    return ScriptBase::StandIn(L, "ClearFuncMessage");
}

int CombineStr(lua_State* L) {
    return ScriptBase::StandIn(L, "CombineStr");
}

}  // namespace ScriptPresentation
