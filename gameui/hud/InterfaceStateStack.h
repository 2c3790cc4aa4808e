#pragma once
// The stack of interface input states: each state decides which input the game sees while it is on top.
// Until the interface is built a state is only its kind: pushing, popping and switching keep the order the
// game states rely on, and no state has input handling or an after-frame step. Main thread only.
#include <cstdint>
#include <vector>

class InterfaceStateStack {
public:
    // Creates a state of that kind on top.
    void Push(int32_t kind);
    // Ends and removes the top state; nothing on an empty stack.
    void Pop();
    // Pops down to a state of that kind when one is on the stack, else pushes one.
    void SwitchTo(int32_t kind);
    // Pops down to and including the state of that kind when one is there.
    void PopThrough(int32_t kind);
    // From the top down, each unfinished state's after-frame step until one answers 0.
    void AfterFrame() {}

    // The kind of the top state; 0 when the stack is empty.
    int32_t GetTopKind() const { return m_kinds.empty() ? 0 : m_kinds.back(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_kinds.size()); }
    // The kind at a position from the bottom (0); 0 outside the stack.
    int32_t GetKindAt(int32_t index) const;
    void Clear() { m_kinds.clear(); }

private:
    int32_t FindFromTop(int32_t kind) const;

    std::vector<int32_t> m_kinds;  // bottom first
};
