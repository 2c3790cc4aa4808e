#pragma once
// An object its holder keeps a pointer to while someone else may delete it first: a scene node goes with the
// scene it hangs in (the world's clean-up), a screen symbol with its layer. Whoever deletes it first, the
// holder's pointer is cleared, so it is deleted exactly once and never reached after. Main thread only.
#include <utility>

template <class Object>
class SlotOwned final : public Object {
public:
    // slot: the holder's pointer to this object; it outlives the object.
    template <class... Arguments>
    explicit SlotOwned(Object** slot, Arguments&&... arguments)
        : Object(std::forward<Arguments>(arguments)...), m_slot(slot) {}
    ~SlotOwned() override {
        if (*m_slot == this) *m_slot = nullptr;
    }

private:
    Object** m_slot;
};
