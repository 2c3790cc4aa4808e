#include "gameui/hud/InterfaceStateStack.h"

#include <cstddef>

#include "core/Root.h"
#include "gameui/hud/IState_Video.h"
#include "gui/GUIApplication.h"

namespace {

InterfaceStateCreator g_stateCreator = nullptr;

}  // namespace

void SetInterfaceStateCreator(InterfaceStateCreator creator) {
    g_stateCreator = creator;
}

std::unique_ptr<InterfaceState> CreateInterfaceState(int32_t kind) {
    if (kind == IState_Video::kKind) return std::make_unique<IState_Video>();
    if (g_stateCreator) {
        if (std::unique_ptr<InterfaceState> state = g_stateCreator(kind)) return state;
    }
    return std::make_unique<InterfaceState>(kind);
}

int32_t InterfaceState::ProcessInput(float) {
    GUIApplication* gui = g_Root ? g_Root->g_GUIApplication : nullptr;
    if (!gui) return 1;
    const int keys = gui->ProcessKeyboard();
    const int mouse = gui->ProcessMouse();
    return keys || mouse ? 0 : 1;
}

InterfaceStateStack::InterfaceStateStack() = default;

InterfaceStateStack::~InterfaceStateStack() = default;

void InterfaceStateStack::Push(int32_t kind) {
    m_states.push_back(CreateInterfaceState(kind));
    m_states.back()->OnActivate();
}

void InterfaceStateStack::Pop() {
    if (m_states.empty()) return;
    m_ended.push_back(std::move(m_states.back()));
    m_states.pop_back();
    m_ended.back()->OnDeactivate();
}

int32_t InterfaceStateStack::FindFromTop(int32_t kind) const {
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (m_states[static_cast<std::size_t>(i)]->GetKind() == kind) return i;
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

void InterfaceStateStack::Update(float dt) {
    m_ended.clear();
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        const int32_t count = GetCount();
        if (!m_states[static_cast<std::size_t>(i)]->ProcessInput(dt) || GetCount() != count) return;
    }
}

int32_t InterfaceStateStack::GetKindAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_states[static_cast<std::size_t>(index)]->GetKind();
}

void InterfaceStateStack::Clear() {
    while (!m_states.empty()) Pop();
    m_ended.clear();
}
