#pragma once
// Inside the world library: a walk over the system modules of one class fitted to a ship, with what each
// lends its ship. Main thread only.
#include "world/BaseModule.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

template <class Visit>
void ForEachSystemModule(ShipCarcass& ship, int32_t classId, Visit visit) {
    ModuleArray* systems = ship.GetModuleArray(ShipCarcass::kSystems);
    if (!systems) return;
    for (ModuleClassIterator walk = systems->GetClassIterator(classId); !walk.AtEnd(); ++walk)
        if (const ModuleParameters* parameters = walk.GetModule()->GetParameters()) visit(*parameters);
}

// One walk over every system module, of any class, that lends its ship something: visit(module, parameters).
template <class Visit>
void ForEachSystemModule(ShipCarcass& ship, Visit visit) {
    ModuleArray* systems = ship.GetModuleArray(ShipCarcass::kSystems);
    if (!systems) return;
    for (ModuleClassIterator walk = systems->GetClassIterator(-1); !walk.AtEnd(); ++walk) {
        BaseModule* module = walk.GetModule();
        if (const ModuleParameters* parameters = module ? module->GetParameters() : nullptr)
            visit(*module, *parameters);
    }
}
