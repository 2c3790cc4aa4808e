#pragma once
// The stack of interface input states: each state decides which input the game sees while it is on top.
// Until the interface is built most states are only their kind: pushing, popping and switching keep the order
// the game states rely on, and they pass all input on. The video state (26) has its own class. Main thread
// only.
#include <cstdint>
#include <memory>
#include <vector>

class InterfaceState {
public:
    explicit InterfaceState(int32_t kind) : m_kind(kind) {}
    virtual ~InterfaceState() = default;
    InterfaceState(const InterfaceState&) = delete;
    InterfaceState& operator=(const InterfaceState&) = delete;

    int32_t GetKind() const { return m_kind; }
    // Called once the state is on the stack, and once it has left it.
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // One frame's input, from the top state down: 1 lets the states below see the input, 0 keeps it. A plain
    // state lets the GUI take the keys and the mouse first (the console, the focus window) and keeps the
    // input when the GUI took it.
    virtual int32_t ProcessInput(float dt);

private:
    int32_t m_kind;
};

// The states of kinds that the game defines above this library (the environment and cloud editors, 22 and
// 23): a new state of the kind, or null when the kind is not one of them.
using InterfaceStateCreator = std::unique_ptr<InterfaceState> (*)(int32_t kind);
// Installs the game's creator; null removes it.
void SetInterfaceStateCreator(InterfaceStateCreator creator);

// A new state of the kind: the video state for 26, what the game's creator makes for its kinds, a plain state
// for every other kind.
std::unique_ptr<InterfaceState> CreateInterfaceState(int32_t kind);

class InterfaceStateStack {
public:
    InterfaceStateStack();
    ~InterfaceStateStack();
    InterfaceStateStack(const InterfaceStateStack&) = delete;
    InterfaceStateStack& operator=(const InterfaceStateStack&) = delete;

    // Creates a state of that kind on top and activates it.
    void Push(int32_t kind);
    // Ends and removes the top state; nothing on an empty stack. A state may pop itself from its own input
    // step: it is deleted at the next Update, not during its call.
    void Pop();
    // Pops down to a state of that kind when one is on the stack, else pushes one.
    void SwitchTo(int32_t kind);
    // Pops down to and including the state of that kind when one is there.
    void PopThrough(int32_t kind);
    // The frame's input: each state from the top down until one keeps it (or the stack changes).
    void Update(float dt);
    // From the top down, each unfinished state's after-frame step until one answers 0.
    void AfterFrame() {}

    // The kind of the top state; 0 when the stack is empty.
    int32_t GetTopKind() const { return m_states.empty() ? 0 : m_states.back()->GetKind(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_states.size()); }
    // The kind at a position from the bottom (0); 0 outside the stack.
    int32_t GetKindAt(int32_t index) const;
    // Pops every state.
    void Clear();

private:
    int32_t FindFromTop(int32_t kind) const;

    std::vector<std::unique_ptr<InterfaceState>> m_states;  // bottom first
    std::vector<std::unique_ptr<InterfaceState>> m_ended;   // popped, deleted at the next Update
};
