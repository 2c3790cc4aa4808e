/*
 * Lends the projectile manager a file-local shot world by address, and gives the id code a
 * function that asks Root for the location manager on each call.
 */
#include "world/WorldAnswers.h"

#include "core/Root.h"
#include "core/UniqID.h"
#include "fx/ProjectileManager.h"
#include "world/LocationManager.h"
#include "world/ShipShotWorld.h"

namespace {

ShipShotWorld g_shotWorld;

}  // namespace

void InstallWorldAnswers() {
    ProjectileManager::SetShotWorld(&g_shotWorld);
    UniqID::SetRemapTableSource([]() -> UniqIDRemapTable* { return Root::GetLocationManager(); });
}

void RemoveWorldAnswers() {
    ProjectileManager::SetShotWorld(nullptr);
    UniqID::SetRemapTableSource(nullptr);
}
