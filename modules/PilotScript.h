#pragma once
// A mission-script function asked about a pilot's value: called with the pilot (a Pilot object) and the
// number, by a look-up of the global function's name. Main thread only.
#include <cstdint>

class GameObject;

// result takes the number the function returns; 0 when the function did not run (result then keeps its
// value: a missing function is reported once by the script call).
int32_t CallPilotScript(const char* function, GameObject& pilot, float value, float& result);
// The number the function returns for the value; without a function that runs, what the script call yields
// then (0, and the call logs why).
float PilotScriptNumber(const char* function, GameObject& pilot, float value);
