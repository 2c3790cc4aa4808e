#pragma once
// What combat asks of a ship's pilot: skills, modifiers, perks and the script perk functions. Pilots live in
// a library above this one; until their answers are wired here every question gets the neutral answer (no
// skill, values unchanged, no perk, native perk rules, scripts absent). Main thread only.
#include <cstdint>

class GameObject;

namespace PilotSeam {

inline float GetGunnery(GameObject&) {
    return 0.0f;
}
inline float ModifyDamage(GameObject&, float x) {
    return x;
}
inline float ModifySpeed(GameObject&, float x) {
    return x;
}
inline float ModifySteeringPower(GameObject&, float x) {
    return x;
}
inline float ModifyFireRate(GameObject&, float x) {
    return x;
}
inline float ModifyReloadTime(GameObject&, float x) {
    return x;
}
inline int32_t HasActivePerk(GameObject&, const char*) {
    return 0;
}
inline int32_t UsesScriptPerks() {
    return 0;
}
// Calls the global script function with the pilot and the arguments and fills the results; 0 when the
// function is missing, and the results keep what they held (callers put the unchanged values there).
inline int32_t CallScript(const char*, GameObject&, const float*, int32_t, float*, int32_t) {
    return 0;
}

}  // namespace PilotSeam
