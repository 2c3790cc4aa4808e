#pragma once
// A GUI callback's user data names the game window that bound it, which may have closed since (a message box
// answered after its window went): the window as a T while it is still on the game interface's stack, else
// null. Main thread only.
#include "core/Root.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"

template <class T>
T* StillOpen(void* window) {
    GameInterface* gameInterface = Root::GetGameInterface();
    if (!gameInterface || !window) return nullptr;
    const GameWindowStack& stack = gameInterface->GetWindowStack();
    for (int32_t i = 0; i < stack.GetCount(); ++i)
        if (stack.GetAt(i) == window) return dynamic_cast<T*>(stack.GetAt(i));
    return nullptr;
}
