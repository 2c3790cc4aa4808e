/*
 * Keeps the live states in one vector, bottom first, and the removed ones in a second until the
 * next Update begins, so a state may pop itself from its own method and still finish it. Removal
 * goes through Retire, which runs Release at once but leaves the destructor for FreeRetired. Pop
 * and Push also keep Activate and Deactivate in step with the top; Clear and the removal of done
 * states do not. Update carries the free scopes down the stack and stops when none is left.
 */
#include "gameui/hud/InterfaceStateStack.h"

#include <cstddef>

#include "core/Seams.h"
#include "gameui/hud/InterfaceStates.h"

namespace {

InterfaceStateCreator g_stateCreator = nullptr;
// The constant exists for its initialiser, which hands over the check during static
// initialisation; the check itself reads the pointer each time it is called.
[[maybe_unused]] const bool kInterfaceStateStackSeamDeclared =
    Seams::Declare("SetInterfaceStateCreator", [] { return g_stateCreator != nullptr; });

}  // namespace

void SetInterfaceStateCreator(InterfaceStateCreator creator) {
    g_stateCreator = creator;
}

InterfaceStateStack::InterfaceStateStack() = default;

InterfaceStateStack::~InterfaceStateStack() {
    Clear();
}

std::unique_ptr<IState> InterfaceStateStack::CreateState(int32_t kind) {
    if (kind < kFirstKind || kind > kLastKind) return nullptr;
    // The creator is asked first, so it may replace a built-in state; null from it falls through
    // to CreateInterfaceState.
    std::unique_ptr<IState> state = g_stateCreator ? g_stateCreator(kind) : nullptr;
    if (!state) state = CreateInterfaceState(kind);
    if (!state) return nullptr;
    state->SetOwner(m_owner);
    state->Init();
    return state;
}

// The state is made before anything is popped, so a failure leaves the stack as it was. With
// priorities 3, 1, 1 from the bottom, a new state of priority 2 pops both 1s and lands on the 3;
// an equal priority stays. Each Pop activates the state it uncovers, even one that goes next.
int32_t InterfaceStateStack::Push(int32_t kind) {
    std::unique_ptr<IState> state = CreateState(kind);
    if (!state) return 0;
    while (!m_states.empty() && m_states.back()->Priority() < state->Priority()) Pop();
    if (!m_states.empty()) m_states.back()->Deactivate();
    m_states.push_back(std::move(state));
    m_states.back()->Activate();
    return 1;
}

void InterfaceStateStack::Retire(std::unique_ptr<IState> state) {
    state->done = 1;
    state->Release();
    m_retired.push_back(std::move(state));
}

// A gesture acts when it is deleted, and its act may push or pop states (an order opens a window, which
// pushes its input state): those retire onto a fresh list, freed in turn, and the walk starts after all of
// them.
void InterfaceStateStack::FreeRetired() {
    while (!m_retired.empty()) {
        std::vector<std::unique_ptr<IState>> gone;
        gone.swap(m_retired);
        gone.clear();
    }
}

// The state leaves the vector first, so its Deactivate and Release already see the stack without
// it.
int32_t InterfaceStateStack::Pop() {
    if (m_states.empty()) return 0;
    std::unique_ptr<IState> top = std::move(m_states.back());
    m_states.pop_back();
    top->Deactivate();
    Retire(std::move(top));
    if (!m_states.empty()) m_states.back()->Activate();
    return 1;
}

int32_t InterfaceStateStack::PopIfKind(int32_t kind) {
    return GetTopKind() == kind && !m_states.empty() ? Pop() : 0;
}

int32_t InterfaceStateStack::FindIndex(int32_t kind) const {
    for (int32_t i = GetCount() - 1; i >= 0; --i)
        if (m_states[static_cast<size_t>(i)]->GetKind() == kind) return i;
    return -1;
}

IState* InterfaceStateStack::Find(int32_t kind) const {
    const int32_t index = FindIndex(kind);
    return index < 0 ? nullptr : m_states[static_cast<size_t>(index)].get();
}

// With four states and the match at index 1, two pops leave it on top. A match already on top is
// not activated again.
int32_t InterfaceStateStack::SwitchTo(int32_t kind) {
    const int32_t index = FindIndex(kind);
    if (index < 0) return Push(kind);
    while (GetCount() > index + 1) Pop();
    return 1;
}

int32_t InterfaceStateStack::PopThrough(int32_t kind) {
    const int32_t index = FindIndex(kind);
    if (index < 0) return 0;
    while (GetCount() > index) Pop();
    return 1;
}

void InterfaceStateStack::Update(float dt) {
    FreeRetired();
    int32_t scopes = kAllScopes;
    int32_t n = GetCount() - 1;
    while (n >= 0 && !m_states.empty()) {
        // An Update may have popped several states: if the one at index 4 leaves only two, n is 3
        // and restarts at 1.
        if (n >= GetCount()) {
            n = GetCount() - 1;
            continue;
        }
        IState* state = m_states[static_cast<size_t>(n)].get();
        if (state->done) {
            // Unlike Pop, this calls neither Deactivate here nor Activate on the state below.
            std::unique_ptr<IState> gone = std::move(m_states[static_cast<size_t>(n)]);
            m_states.erase(m_states.begin() + n);
            Retire(std::move(gone));
            // The index now holds the state above, which this walk has already updated.
            --n;
            continue;
        }
        state->Update(dt, &scopes);
        // States below get no Update this frame, and a done one among them stays until a walk
        // reaches it.
        if (scopes == 0) break;
        --n;
    }
}

void InterfaceStateStack::Render() {
    for (int32_t n = GetCount() - 1; n >= 0; --n) {
        // A state's Render may shorten the stack; indexes past the new end are skipped.
        if (n >= GetCount()) continue;
        IState* state = m_states[static_cast<size_t>(n)].get();
        if (state->done) continue;
        if (!state->Render()) break;
    }
}

void InterfaceStateStack::ReleaseAll() {
    for (int32_t n = GetCount() - 1; n >= 0; --n) {
        m_states[static_cast<size_t>(n)]->discarded = 1;
        m_states[static_cast<size_t>(n)]->Release();
    }
}

// Frees the states before returning, so a state must not call it from its own methods.
void InterfaceStateStack::Clear() {
    while (!m_states.empty()) {
        std::unique_ptr<IState> top = std::move(m_states.back());
        m_states.pop_back();
        top->discarded = 1;
        Retire(std::move(top));
    }
    // Gestures popped in the last frame have not acted yet; at shutdown they must not.
    for (auto& state : m_retired) state->discarded = 1;
    FreeRetired();
}

int32_t InterfaceStateStack::GetKindAt(int32_t index) const {
    const IState* state = GetAt(index);
    return state ? state->GetKind() : 0;
}

IState* InterfaceStateStack::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_states[static_cast<size_t>(index)].get();
}
