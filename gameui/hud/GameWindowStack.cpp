#include "gameui/hud/GameWindowStack.h"

#include "gameui/hud/GameVideoWindow.h"

GameWindowStack::GameWindowStack() = default;

GameWindowStack::~GameWindowStack() = default;

GameWindow* GameWindowStack::Open(int32_t kind, int32_t reuse) {
    const int32_t open = reuse ? FindKind(kind) : -1;
    if (open >= 0) {
        auto window = std::move(m_windows[static_cast<size_t>(open)]);
        m_windows.erase(m_windows.begin() + open);
        m_windows.push_back(std::move(window));
    } else {
        if (kind == GameVideoWindow::kKind)
            m_windows.push_back(std::make_unique<GameVideoWindow>());
        else
            m_windows.push_back(std::make_unique<GameWindow>(kind));
    }
    return m_windows.back().get();
}

void GameWindowStack::CloseTop(int32_t keepBelow) {
    if (!m_windows.empty()) m_windows.pop_back();
}

void GameWindowStack::Close(GameWindow* window) {
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->get() != window) continue;
        m_windows.erase(it);
        return;
    }
}

void GameWindowStack::CloseAll() {
    while (!m_windows.empty()) m_windows.pop_back();
}

int32_t GameWindowStack::FindKind(int32_t kind) const {
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (m_windows[static_cast<size_t>(i)]->GetKind() == kind) return i;
    return -1;
}

GameWindow* GameWindowStack::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_windows[static_cast<size_t>(index)].get();
}

int32_t GameWindowStack::GetTopKind() const {
    return m_windows.empty() ? 0 : m_windows.back()->GetKind();
}
