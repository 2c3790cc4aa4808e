#pragma once
// The record of the active sound control: four 32-bit fields, all zero. Root creates and frees it itself.
#include <cstdint>

struct SoundControlActive {
    int32_t fields[4] = {0, 0, 0, 0};
};
