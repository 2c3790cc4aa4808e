/*
 * Registers creators for the world's hull, quest object and explosion classes under their class
 * ids, and has RegisterCommandClasses add the commands.
 */
#include "world/ClassTable.h"

#include "core/ClassRegistry.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Command.h"
#include "world/Explosion.h"
#include "world/NullCarcass.h"
#include "world/Portal.h"
#include "world/RocketCarcass.h"
#include "world/ShipCarcass.h"
#include "world/SpaceCarcass.h"

namespace {

// T must declare a kClassID of its own; an inherited one would register T under its base's id.
template <class T>
void Register() {
    ClassRegistry::RegisterCreator(T::kClassID, &CreateGameObject<T>);
}

}  // namespace

void ClassTable::RegisterWorldClasses() {
    Register<BigShip>();
    Register<Interceptor>();
    Register<Corvette>();
    Register<Station>();
    Register<TradeStation>();
    Register<SpaceCarcass>();
    Register<NullCarcass>();
    Register<RocketCarcass>();
    Register<Portal>();
    Register<QuestObject>();
    Register<Explosion>();
    RegisterCommandClasses();
}
