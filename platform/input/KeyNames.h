#pragma once
// The key names of the key map and the configuration scripts, with their key codes.
#include <cstdint>
#include <span>

namespace platform {

struct KeyName {
    const char* name;  // upper case, without any prefix
    int32_t code;      // KeyCode; -1 for NONE
};

// Every key once in key-code order (NONE first), then the alias names (BACKSPACE, LALT, PGUP, ...).
std::span<const KeyName> KeyNames();

}  // namespace platform
