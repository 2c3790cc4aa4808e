#pragma once
// The stack of interface input states: small objects that decide which input reaches the game. Every frame
// the stack is walked from the top; each state sees the input scopes (SYSTEM 2, GUI 4, GAME 8, the key map's
// bits) that the states above it left free, uses what it needs and takes away what the states below must not
// get. Pushing a state first pops the top states of a lower priority. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

class GameInterface;

// The base of every interface state.
class IState {
public:
    explicit IState(int32_t kind) : m_kind(kind) {}
    virtual ~IState() = default;
    IState(const IState&) = delete;
    IState& operator=(const IState&) = delete;

    // Once, after the owner was set.
    virtual void Init() {}
    // States of a higher priority pop those of a lower one when pushed.
    virtual int32_t Priority() const = 0;
    // One frame: scopes holds the scopes still free; a state clears those the states below must not get.
    virtual void Update(float dt, int32_t* scopes) {}
    // After the frame was drawn: 0 keeps the states below from drawing their overlays.
    virtual int32_t Render() { return 1; }
    // The state became the top / stopped being the top.
    virtual void Activate() {}
    virtual void Deactivate() {}
    // The state goes (the stack runs it before deleting the state) or the world it refers to goes
    // (InterfaceStateStack::ReleaseAll): it may run twice.
    virtual void Release() {}

    int32_t GetKind() const { return m_kind; }
    GameInterface* GetOwner() const { return m_owner; }
    void SetOwner(GameInterface* owner) { m_owner = owner; }
    // A state sets it to be removed by the next walk of the stack.
    int32_t done = 0;
    // Set when the stack lets the state go with the world or at shutdown: a gesture's act must not run then.
    int32_t discarded = 0;

private:
    GameInterface* m_owner = nullptr;
    int32_t m_kind;
};

// The states of kinds that the game defines above this library (the environment and cloud editors, 22 and
// 23): a new state of the kind, or null when the kind is not one of them.
using InterfaceStateCreator = std::unique_ptr<IState> (*)(int32_t kind);
// Installs the game's creator; null removes it.
void SetInterfaceStateCreator(InterfaceStateCreator creator);

class InterfaceStateStack {
public:
    static constexpr int32_t kFirstKind = 1;
    static constexpr int32_t kLastKind = 28;
    // The scopes handed down the walk: SYSTEM, GUI and GAME.
    static constexpr int32_t kAllScopes = 14;

    InterfaceStateStack();
    ~InterfaceStateStack();
    InterfaceStateStack(const InterfaceStateStack&) = delete;
    InterfaceStateStack& operator=(const InterfaceStateStack&) = delete;

    // The owner given to every state made here.
    void SetOwner(GameInterface* owner) { m_owner = owner; }

    // A new state of a kind 1..28 with its owner set and Init run; null for other kinds.
    std::unique_ptr<IState> CreateState(int32_t kind);
    // Pops the top states of a lower priority, deactivates the top, pushes and activates the new state.
    // 0 for a kind outside 1..28.
    int32_t Push(int32_t kind);
    // Deactivates and removes the top state, activates the new top. 0 on an empty stack. The state's Release
    // runs at once; the state itself (whose destructor may act) is freed at the start of the next walk.
    int32_t Pop();
    // Pops only when the top state has that kind.
    int32_t PopIfKind(int32_t kind);
    // Pops down to the topmost state of the kind (1), else pushes one (Push's result).
    int32_t SwitchTo(int32_t kind);
    // Pops down to and including the topmost state of the kind; 0 when none is on the stack.
    int32_t PopThrough(int32_t kind);
    // The topmost state of the kind, or null.
    IState* Find(int32_t kind) const;
    // The frame's walk from the top down (done states go) until the scopes run out.
    void Update(float dt);
    // The overlays, from the top down, until a state answers 0.
    void Render();
    // Release of every state from the top down; the states stay.
    void ReleaseAll();
    // Deletes every state without deactivating any.
    void Clear();

    // The kind of the top state; 0 when the stack is empty.
    int32_t GetTopKind() const { return m_states.empty() ? 0 : m_states.back()->GetKind(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_states.size()); }
    // The kind at a position from the bottom (0); 0 outside the stack.
    int32_t GetKindAt(int32_t index) const;
    IState* GetAt(int32_t index) const;

private:
    int32_t FindIndex(int32_t kind) const;
    // Marks the state done, runs its Release and keeps it until the next walk.
    void Retire(std::unique_ptr<IState> state);
    void FreeRetired();

    GameInterface* m_owner = nullptr;
    std::vector<std::unique_ptr<IState>> m_states;   // bottom first
    std::vector<std::unique_ptr<IState>> m_retired;  // gone from the stack, freed at the next walk
};
