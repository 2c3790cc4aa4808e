#pragma once
// An object an editor state holds that someone else may delete first: a scene node goes with the scene it
// hangs in (the world's clean-up), a screen symbol with its layer. Whoever deletes it first, the editor's
// pointer is cleared, so it is deleted exactly once. Main thread only.
#include <utility>

template <class Object>
class EditorOwned final : public Object {
public:
    // slot: the editor's pointer to this object; it outlives the object.
    template <class... Arguments>
    explicit EditorOwned(Object** slot, Arguments&&... arguments)
        : Object(std::forward<Arguments>(arguments)...), m_slot(slot) {}
    ~EditorOwned() override {
        if (*m_slot == this) *m_slot = nullptr;
    }

private:
    Object** m_slot;
};
