#pragma once
// How the station screens tell the kinds of objects apart: the frame texture, the standard colour and the
// caption key of a module's type, and whether the player's pilots master a module's technology. Main thread
// only.
#include <cstdint>

class AbstractModule;

namespace station {

// The frame texture of the type of the class (a default frame for a class of no known type); the big variant
// for modules of big ships.
const char* GetModuleFrameName(int32_t big, int32_t classId);
// The standard colour name of the type of the class.
const char* GetModuleColorName(int32_t classId);
// The caption key of the type of the class.
const char* GetModuleTypeText(int32_t classId);

// The class id of the object, -1 for none.
int32_t ClassOf(const AbstractModule* object);
// 1 when the module's technology may be fitted: human always, the others when a pilot of the player's group
// has that technology's perk; an unknown technology never. key receives the refusal's message key.
int32_t TechnologyAllows(const AbstractModule* module, const char** key);

}  // namespace station
