/*
 * Fills the class registry with creators for the crew's classes, so that objects can be made from
 * a class id alone.
 */
#include "crew/CrewClasses.h"

#include "core/ClassRegistry.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/actions/ActionKinds.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/GroupVisibility.h"
#include "crew/teams/ShipGroup.h"

namespace {

template <class T>
void Register() {
    ClassRegistry::RegisterCreator(T::kClassID, &CreateGameObject<T>);
}

}  // namespace

void ClassTable::RegisterCrewClasses() {
    Register<ShipFlight>();
    Register<ShipGroup>();
    Register<GameTeam>();
    Register<GamePlayer>();
    Register<GamePilot>();
    // The radars are made with plain new instead of CreateGameObject. The explicit return type
    // gives both lambdas the registry's base pointer.
    ClassRegistry::RegisterCreator(MapRadar::kClassID, []() -> Serializable* { return new MapRadar(); });
    ClassRegistry::RegisterCreator(ShipAttachedRadar::kClassID,
                                   []() -> Serializable* { return new ShipAttachedRadar(); });
    RegisterSpecialClasses();
}
