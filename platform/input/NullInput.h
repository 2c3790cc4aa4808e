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
    using InputSystem::FeedMouseMotion;
    using InputSystem::FeedMouseWheel;
    using InputSystem::FeedRecord;
    using InputSystem::FeedText;
};

}  // namespace platform
