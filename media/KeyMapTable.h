#pragma once
// The key binding table. Until key maps are built it is empty; its console commands (ui_bind, ui_unbind,
// ui_add_action, ui_remove_action, ui_exec_action) come with it.
class KeyMapTable {
public:
    KeyMapTable() = default;
    ~KeyMapTable() = default;
    KeyMapTable(const KeyMapTable&) = delete;
    KeyMapTable& operator=(const KeyMapTable&) = delete;
};
