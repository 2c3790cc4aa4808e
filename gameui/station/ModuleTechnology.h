#pragma once
// Which modules the player's pilots can fit: a module's technology asks for a perk of one of the player's
// pilots. Main thread only.
#include <cstdint>

class AbstractModule;

namespace station {

// The class id of the object, -1 for none.
int32_t ClassOf(const AbstractModule* object);
// 1 when the module's technology may be fitted: human always, the others when a pilot of the player's group
// has that technology's perk; an unknown technology never. key receives the refusal's message key.
int32_t TechnologyAllows(const AbstractModule* module, const char** key);

}  // namespace station
