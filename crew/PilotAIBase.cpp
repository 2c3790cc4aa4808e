/*
 * Makes an AI through the class registry; an instance of another class is deleted, giving null.
 */
#include "crew/PilotAIBase.h"

#include "core/ClassRegistry.h"

PilotAIBase* PilotAIBase::Create() {
    Serializable* made = ClassRegistry::CreateInstance(kClassID);
    auto* ai = dynamic_cast<PilotAIBase*>(made);
    if (!ai) delete made;
    return ai;
}
