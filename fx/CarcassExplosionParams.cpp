/*
 * Fills the parameters of a hull explosion script from its file. Load hands the folder, the
 * section name and ReadScript to the shared effect loader, and ReadScript copies each key into the
 * field of the same name. The key strings, odd spellings included, are the file format, so
 * renaming one stops existing scripts from setting that field.
 */
#include "fx/CarcassExplosionParams.h"

#include "fx/EffectFile.h"

namespace {

// The keys in file order; a missing one takes its value for an absent key.
void ReadScript(CarcassExplosionParams& p, EffectFileReader& in) {
    p.start_exp_name = in.Text("start_exp_name");
    p.start_splinter_mesh_count = in.Int("start_splinter_mesh_count", -1);
    p.start_splinter_max_trow_count = in.Int("start_splinter_max_trow_count", 0);
    p.start_splinter_mesh_name_suffix = in.Text("start_splinter_mesh_name_suffix");
    p.start_splinter_fire_part_sys_name = in.Text("start_splinter_fire_part_sys_name");
    p.start_splinter_base_scale = in.Float("start_splinter_base_scale", 1.0f);
    p.start_splinter_add_max_scale = in.Float("start_splinter_add_max_scale", 0.0f);
    // Without this key the value is -1, the exact number HasFireStage compares with, so the script
    // has no burning stage.
    p.fire_time_lenght = in.Float("fire_time_lenght", -1.0f);
    p.fire_time_rand_time_add = in.Float("fire_time_rand_time_add", 1.0f);
    p.fire_flame_efl_name = in.Text("fire_flame_efl_name");
    p.fire_flame_count = in.Int("fire_flame_count", -1);
    p.fire_flame_size = in.Float("fire_flame_size", -1.0f);
    p.end_exp_name = in.Text("end_exp_name");
    p.end_splinter_mesh_count = in.Int("end_splinter_mesh_count", -1);
    p.end_splinter_max_trow_count = in.Int("end_splinter_max_trow_count", 0);
    // The fallback here is -1, whereas an object that was never loaded holds 1.0.
    p.end_splinter_max_life_time = in.Float("end_splinter_max_life_time", -1.0f);
    p.end_splinter_mesh_name_suffix = in.Text("end_splinter_mesh_name_suffix");
    p.end_splinter_fire_part_sys_name = in.Text("end_splinter_fire_part_sys_name");
    p.end_splinter_base_scale = in.Float("end_splinter_base_scale", 1.0f);
    p.end_splinter_add_max_scale = in.Float("end_splinter_add_max_scale", 0.0f);
    p.end_trash_mesh_fire_efl_name = in.Text("end_trash_mesh_fire_efl_name");
    // Falls back to -1 too, against 1.0 in an object that was never loaded.
    p.end_trash_mesh_fire_lenght = in.Float("end_trash_mesh_fire_lenght", -1.0f);
    p.end_trash_mesh_fire_rand_time_add = in.Float("end_trash_mesh_fire_rand_time_add", 1.0f);
    p.end_trash_mesh_fire_flame_count = in.Int("end_trash_mesh_fire_flame_count", -1);
    p.end_trash_mesh_fire_flame_size = in.Float("end_trash_mesh_fire_flame_size", -1.0f);
}

}  // namespace

int CarcassExplosionParams::Load(const char* name) {
    return LoadEffectParameters<CarcassExplosionParams, EFFECT_EXPLOSIONSCRIPT>(
        *this, name, kFolder, "CarcassExplosionParams", "ExplosionScript", &ReadScript);
}
