#include "fx/CarcassExplosionParams.h"

#include "core/INIFile.h"
#include "core/Log.h"

namespace {

constexpr const char* kSection = "ExplosionScript";

void ReadString(INIFile& file, const char* key, String& value) {
    const String* text = file.GetString(kSection, key, nullptr);
    value = text ? *text : String();
}

}  // namespace

int CarcassExplosionParams::Load(const char* name) {
    const String path = String::Concat(String(kFolder), String(name));
    INIFile file;
    if (!file.Load(path.Text())) {
        LogError("CarcassExplosionParams init fail: error open file: %s\n", path.Text());
        return 0;
    }
    // The keys in file order; a missing one takes its value for an absent key.
    ReadString(file, "start_exp_name", start_exp_name);
    start_splinter_mesh_count = file.GetInt(kSection, "start_splinter_mesh_count", -1);
    start_splinter_max_trow_count = file.GetInt(kSection, "start_splinter_max_trow_count", 0);
    ReadString(file, "start_splinter_mesh_name_suffix", start_splinter_mesh_name_suffix);
    ReadString(file, "start_splinter_fire_part_sys_name", start_splinter_fire_part_sys_name);
    start_splinter_base_scale = file.GetFloat(kSection, "start_splinter_base_scale", 1.0f);
    start_splinter_add_max_scale = file.GetFloat(kSection, "start_splinter_add_max_scale", 0.0f);
    fire_time_lenght = file.GetFloat(kSection, "fire_time_lenght", -1.0f);
    fire_time_rand_time_add = file.GetFloat(kSection, "fire_time_rand_time_add", 1.0f);
    ReadString(file, "fire_flame_efl_name", fire_flame_efl_name);
    fire_flame_count = file.GetInt(kSection, "fire_flame_count", -1);
    fire_flame_size = file.GetFloat(kSection, "fire_flame_size", -1.0f);
    ReadString(file, "end_exp_name", end_exp_name);
    end_splinter_mesh_count = file.GetInt(kSection, "end_splinter_mesh_count", -1);
    end_splinter_max_trow_count = file.GetInt(kSection, "end_splinter_max_trow_count", 0);
    end_splinter_max_life_time = file.GetFloat(kSection, "end_splinter_max_life_time", -1.0f);
    ReadString(file, "end_splinter_mesh_name_suffix", end_splinter_mesh_name_suffix);
    ReadString(file, "end_splinter_fire_part_sys_name", end_splinter_fire_part_sys_name);
    end_splinter_base_scale = file.GetFloat(kSection, "end_splinter_base_scale", 1.0f);
    end_splinter_add_max_scale = file.GetFloat(kSection, "end_splinter_add_max_scale", 0.0f);
    ReadString(file, "end_trash_mesh_fire_efl_name", end_trash_mesh_fire_efl_name);
    end_trash_mesh_fire_lenght = file.GetFloat(kSection, "end_trash_mesh_fire_lenght", -1.0f);
    end_trash_mesh_fire_rand_time_add = file.GetFloat(kSection, "end_trash_mesh_fire_rand_time_add", 1.0f);
    end_trash_mesh_fire_flame_count = file.GetInt(kSection, "end_trash_mesh_fire_flame_count", -1);
    end_trash_mesh_fire_flame_size = file.GetFloat(kSection, "end_trash_mesh_fire_flame_size", -1.0f);
    return 1;
}
