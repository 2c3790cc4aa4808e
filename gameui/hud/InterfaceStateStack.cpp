#include "gameui/hud/InterfaceStateStack.h"

#include <cstddef>

void InterfaceStateStack::Push(int32_t kind) {
    m_kinds.push_back(kind);
}

void InterfaceStateStack::Pop() {
    if (!m_kinds.empty()) m_kinds.pop_back();
}

int32_t InterfaceStateStack::FindFromTop(int32_t kind) const {
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (m_kinds[static_cast<std::size_t>(i)] == kind) return i;
    return -1;
}

void InterfaceStateStack::SwitchTo(int32_t kind) {
    const int32_t index = FindFromTop(kind);
    if (index < 0) {
        Push(kind);
        return;
    }
    while (GetCount() > index + 1) Pop();
}

void InterfaceStateStack::PopThrough(int32_t kind) {
    const int32_t index = FindFromTop(kind);
    if (index < 0) return;
    while (GetCount() > index) Pop();
}

int32_t InterfaceStateStack::GetKindAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_kinds[static_cast<std::size_t>(index)];
}
