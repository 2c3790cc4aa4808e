/*
 * Builds a ship from its description and returns it only once it stands in free space. The hull is
 * created first, because its own size sets the search step and it tests each place itself. A
 * failure at either stage logs an error and gives null.
 */
#include "modules/CarcassPlacement.h"

#include "core/Cp1251Literal.h"
#include "core/Log.h"
#include "core/Root.h"
#include "modules/ModuleManager.h"
#include "world/BaseCarcass.h"

namespace {

// How many steps of its own size a ship is moved forward to find room.
constexpr int kRoomSteps = 512;

}  // namespace

BaseCarcass* CreateCarcassWithRoom(const char* description, const Vec3& position, const Quaternion& rotation,
                                   const char* who) {
    const char* name = description ? description : "";
    ModuleManager* modules = Root::GetModuleManager();
    if (modules) modules->LoadMissingDatabases();
    BaseCarcass* hull = modules ? modules->CreateCarcassByDescName(name) : nullptr;
    if (!hull) {
        LogError("%s('%s') - carcass not created!\n", who, name);
        return nullptr;
    }
    hull->SetPosition(position, 0);
    hull->SetOrientation(rotation, 0);
    if (!hull->IsPositionFree(position)) {
        const Vec3 step = Quaternion::GetDirection(rotation) * hull->GetSize();
        Vec3 offset = Vec3::Zero;
        bool placed = false;
        // The offset grows from the wanted place, so with a unit direction a hull of size 20 is
        // tried 20, 40, 60 and so on ahead, up to 10240.
        for (int i = 0; i < kRoomSteps && !placed; ++i) {
            offset = offset + step;
            placed = hull->IsPositionFree(position + offset);
        }
        if (!placed) {
            LogError("ScriptDispatcherServices::CreateCarcass(name='%s' pos=(%.2f, %.2f, %.2f)) - %s\n", name,
                     position.x, position.y, position.z,
                     Cp1251Literal("место занято, невозможно разместить корабль!!!").Text());
            // The caller gets null and could not delete the hull itself.
            hull->DeleteThis();
            return nullptr;
        }
        hull->SetPosition(position + offset, 1);
    }
    hull->SetEnabled(1, 0);
    return hull;
}
