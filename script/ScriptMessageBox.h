#pragma once
// The global ShowMsgBox: a message box whose buttons call script functions by name, answered through the
// dispatcher's OnMsgBoxResult. Main thread only.

#include <cstdint>

struct lua_State;

namespace ScriptMessageBox {

int ShowMsgBox(lua_State* L);

// What the box hands its button to: Root's dispatcher answers it.
void OnResult(void* userData, int32_t result);

}  // namespace ScriptMessageBox
