#include "ai/AIClasses.h"

#include "ai/pilot/PilotAI.h"
#include "core/ClassRegistry.h"

namespace {

template <class T>
void Register() {
    ClassRegistry::RegisterCreator(T::kClassID, []() -> Serializable* { return new T(); });
}

}  // namespace

void ClassTable::RegisterAIClasses() {
    Register<PilotAI>();
    Register<ComeToPortal>();
    Register<ComeToTradeStation>();
}
