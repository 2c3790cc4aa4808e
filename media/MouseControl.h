#pragma once
// The mouse control: the cursor the player sees and the mouse's cooperative mode. Until it is built it has no
// cursor object, so there is nothing to release at shutdown.
class MouseControl {
public:
    MouseControl() = default;
    ~MouseControl() = default;
    MouseControl(const MouseControl&) = delete;
    MouseControl& operator=(const MouseControl&) = delete;
};
