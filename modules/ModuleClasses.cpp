/*
 * Fills the class registry with a creator for each module and rocket part class listed here, keyed
 * by the class's own kClassID. ModuleManager::CreateGameObject later turns an XML tag into such an
 * id and asks the registry for an instance, so this has to run before the first object is made
 * from the databases.
 */
#include "modules/ModuleClasses.h"

#include "core/ClassRegistry.h"
#include "modules/GunModule.h"
#include "modules/LimitedModules.h"
#include "modules/RocketModule.h"
#include "modules/RocketParts.h"
#include "modules/SystemModule.h"
#include "modules/TurretModule.h"

namespace {

// Id and creator both come from T, so the two cannot be paired wrongly. A class that the databases
// name as a tag needs its line in the list below.
template <class T>
void Register() {
    ClassRegistry::RegisterCreator(T::kClassID, &CreateGameObject<T>);
}

}  // namespace

void ClassTable::RegisterModuleClasses() {
    Register<SmallGun>();
    Register<SimpleBigGun>();
    Register<LaserGun>();
    Register<TurretModule>();
    Register<CommonGK>();
    Register<LaserGK>();
    Register<TurretGK>();
    Register<SimpleRocket>();
    Register<HomingRocket>();
    Register<MIRVModule>();
    Register<MultiRocket>();
    Register<RadarModule>();
    Register<CloakingModule>();
    Register<FlightCloakingModule>();
    Register<ShieldModule>();
    Register<MovingForceModule>();
    Register<RepairerModule>();
    Register<FlightRepairerModule>();
    Register<JammerModule>();
    Register<FlightAMSModule>();
    Register<WeaponBoosterModule>();
    Register<LimitedRepairerModule>();
    Register<LimitedEngineBoosterModule>();
    Register<ConstWeaponBoosterModule>();
    Register<ImproveManeuverabilityModule>();
    Register<LaserDissipatorModule>();
    Register<CargoExpanderModule>();
    Register<RescuePodModule>();
    Register<ImpactDetonator>();
    Register<DistanceDetonator>();
    Register<MIRVDetonator>();
    Register<PoisonDetonator>();
    Register<HomingSeeker>();
    Register<SimpleSeeker>();
    Register<SpeedAndSteeringPowerModule>();
}
