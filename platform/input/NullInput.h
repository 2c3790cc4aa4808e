#pragma once
// The input system without an operating system: nothing arrives unless it is fed by hand. Tests of the
// game's input code drive it through the Feed calls, which behave exactly as the SDL back end's events do.
#include "platform/input/InputSystem.h"

namespace platform {

class NullInputSystem final : public InputSystem {
public:
    explicit NullInputSystem(bool focused = true) : InputSystem(focused) {}

    using InputSystem::FeedCapsLock;
    using InputSystem::FeedFocus;
    using InputSystem::FeedKey;
    using InputSystem::FeedMouseButton;
    using InputSystem::FeedMouseButtonAt;
    using InputSystem::FeedMouseMotion;
    using InputSystem::FeedMouseWheel;
    using InputSystem::FeedRecord;
    using InputSystem::FeedText;

    // The pointer's place on the desktop from now on, as the system would tell it.
    void FeedPointer(int32_t x, int32_t y) {
        m_pointerKnown = true;
        m_pointerX = x;
        m_pointerY = y;
    }
    bool PointerOnScreen(int32_t& x, int32_t& y) const override {
        x = m_pointerX;
        y = m_pointerY;
        return m_pointerKnown;
    }

    // Whether the pointer is over the window from now on.
    void FeedPointerOverWindow(bool over) { m_pointerOver = over; }
    bool PointerOverWindow() const override { return m_pointerOver; }

private:
    bool m_pointerOver = true;
    bool m_pointerKnown = false;
    int32_t m_pointerX = 0, m_pointerY = 0;
};

}  // namespace platform
