#pragma once
// The Root of a test: a fresh Root that is current (g_Root) while the TestRoot lives. Managers the test makes
// through it go into their slots and are deleted again, the last made first, with their slots nulled, before
// g_Root is cleared; managers the test owns elsewhere are put into their slots with Set and only taken out.
//
//     testsupport::TestRoot root;
//     Console& console = root.Make(&Root::g_Console);
//     root.Set(&Root::g_LayerManager, &layers);
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Root.h"

namespace testsupport {

class TestRoot {
public:
    TestRoot() { g_Root = &m_root; }
    ~TestRoot() { End(); }
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    // A new manager in the slot, owned here.
    template <class T, class... Args>
    T& Make(T* Root::*slot, Args&&... args) {
        T* manager = new T(std::forward<Args>(args)...);
        m_root.*slot = manager;
        m_undo.push_back([this, slot, manager] {
            if (m_root.*slot == manager) m_root.*slot = nullptr;
            delete manager;
        });
        return *manager;
    }

    // A manager owned elsewhere (or by another manager) in the slot; the slot is emptied at Release.
    template <class T>
    T* Set(T* Root::*slot, std::type_identity_t<T>* manager) {
        m_root.*slot = manager;
        m_undo.push_back([this, slot] { m_root.*slot = nullptr; });
        return manager;
    }

    // Deletes the managers made here and empties every slot filled here, the last first.
    void Release() {
        while (!m_undo.empty()) {
            std::function<void()> undo = std::move(m_undo.back());
            m_undo.pop_back();
            undo();
        }
    }

    // Release, then no Root is current: for fixtures whose own members go after the Root's managers.
    void End() {
        Release();
        if (g_Root == &m_root) g_Root = nullptr;
    }

    Root& Get() { return m_root; }
    Root* operator->() { return &m_root; }

private:
    Root m_root;
    std::vector<std::function<void()>> m_undo;
};

}  // namespace testsupport
