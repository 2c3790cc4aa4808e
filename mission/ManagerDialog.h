#pragma once
// The dialog manager. Until missions are built it is an empty object that Root creates and deletes.
class ManagerDialog {
public:
    ManagerDialog() = default;
    ~ManagerDialog() = default;
    ManagerDialog(const ManagerDialog&) = delete;
    ManagerDialog& operator=(const ManagerDialog&) = delete;
};

class Dialog {
public:
    // The dialog manager's per-frame step, run by the game's frame before the interface's update.
    static void Finish(ManagerDialog&) {}
};
