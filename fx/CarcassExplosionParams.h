#pragma once
// The parameters of a hull's explosion script, read from "data/pfx/explosionscript/<name>", section
// "ExplosionScript": a start explosion with splinters, an optional burning stage (fire_time_lenght not -1)
// and an end explosion with splinters and burning wreckage. Keys a file lacks keep the values below.
// Main thread only.
#include <cstdint>

#include "core/String.h"

class CarcassExplosionParams {
public:
    static constexpr const char* kFolder = "data/pfx/explosionscript/";

    CarcassExplosionParams() = default;
    virtual ~CarcassExplosionParams() = default;

    // Reads the file of the name through the kind's cache (a file is read once); 0 with
    // "CarcassExplosionParams init fail: error open file: <path>" when it cannot be opened.
    int Load(const char* name);
    // Whether the script has a burning stage.
    bool HasFireStage() const { return fire_time_lenght != -1.0f; }

    String start_exp_name;
    int32_t start_splinter_mesh_count = -1;
    int32_t start_splinter_max_trow_count = 0;
    static constexpr float start_splinter_life_time = 1.0f;  // fixed: no key sets it, no copy changes it
    String start_splinter_mesh_name_suffix;
    String start_splinter_fire_part_sys_name;
    float start_splinter_base_scale = 1.0f;
    float start_splinter_add_max_scale = 0.0f;
    float fire_time_lenght = -1.0f;
    float fire_time_rand_time_add = 1.0f;
    String fire_flame_efl_name;
    int32_t fire_flame_count = -1;
    float fire_flame_size = -1.0f;
    String end_exp_name;
    int32_t end_splinter_mesh_count = -1;
    int32_t end_splinter_max_trow_count = 0;
    float end_splinter_max_life_time = 1.0f;
    String end_splinter_mesh_name_suffix;
    String end_splinter_fire_part_sys_name;
    float end_splinter_base_scale = 1.0f;
    float end_splinter_add_max_scale = 0.0f;
    String end_trash_mesh_fire_efl_name;
    float end_trash_mesh_fire_lenght = 1.0f;
    float end_trash_mesh_fire_rand_time_add = 0.0f;
    int32_t end_trash_mesh_fire_flame_count = -1;
    float end_trash_mesh_fire_flame_size = -1.0f;
};
