/*
 * Turns a module's class id into the frame, colour and type text the station's screens show for
 * it, and decides whether the player's pilots can use a module's technology. The looks all go
 * through TypeOf, whose result is the index into each table, so every table needs one entry per
 * type in the order of the enum. ClassOf supplies the id, with -1 standing for no object.
 */
#include "gameui/station/ModuleLooks.h"

#include "core/ClassRegistry.h"
#include "core/InternedString.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "modules/GunModule.h"
#include "modules/RocketModule.h"
#include "modules/SystemModule.h"
#include "world/BaseCarcass.h"

namespace {

// The five types the screens tell apart, in the order of the tables below.
enum ModuleType { kShip, kGun, kRocket, kSystem, kOther };

// The first matching kind wins. Negative ids are answered before the registry is asked, so the -1
// from ClassOf comes out as kOther.
ModuleType TypeOf(int32_t classId) {
    if (classId < 0) return kOther;
    if (ClassRegistry::IsKindOf(classId, BaseCarcass::kClassID)) return kShip;
    if (ClassRegistry::IsKindOf(classId, GunModule::kClassID)) return kGun;
    if (ClassRegistry::IsKindOf(classId, RocketModule::kClassID)) return kRocket;
    if (ClassRegistry::IsKindOf(classId, SystemModule::kClassID)) return kSystem;
    return kOther;
}

}  // namespace

namespace station {

const char* GetModuleFrameName(int32_t big, int32_t classId) {
    static const char* const kFrames[] = {"inv_ramka_ship", "inv_ramka_gun", "inv_ramka_rocket",
                                          "inv_ramka_system", "inv_ramka"};
    static const char* const kBigFrames[] = {"inv_ramka_ship", "inv_ramka_big_gun", "inv_ramka_big",
                                             "inv_ramka_big", "inv_ramka_big"};
    // A rocket gets "inv_ramka_rocket", or "inv_ramka_big" when big; ships have the same frame
    // either way.
    return (big ? kBigFrames : kFrames)[TypeOf(classId)];
}

const char* GetModuleColorName(int32_t classId) {
    static const char* const kColours[] = {"ColorShip", "ColorBigGun", "ColorRocket", "ColorSystem",
                                           "ColorOther"};
    return kColours[TypeOf(classId)];
}

const char* GetModuleTypeText(int32_t classId) {
    static const char* const kTexts[] = {"#UI_ModuleTypeShip", "#UI_ModuleTypeGun", "#UI_ModuleTypeRocket",
                                         "#UI_ModuleTypeSystem", "#UI_ModuleTypeOther"};
    return kTexts[TypeOf(classId)];
}

int32_t ClassOf(const AbstractModule* object) {
    return object ? *object->GetClassID() : -1;
}

// The key is written on every path, also when the answer is 1, so callers must pass a valid
// pointer and go by the return value.
int32_t TechnologyAllows(const AbstractModule* module, const char** key) {
    struct Rule {
        const char* perk;
        const char* key;
    };
    static const Rule kRules[] = {{nullptr, "#UI_HDialogErrorAttach"},
                                  {"Tech_Adaptation_Angor", "#UI_HDialogErrorAttachAngor"},
                                  {"Tech_Adaptation_Alien", "#UI_HDialogErrorAttachAlien"},
                                  {"Tech_Adaptation", "#UI_HDialogErrorAttachBerserk"},
                                  {"Tech_Adaptation_Prec", "#UI_HDialogErrorAttachPrecurser"}};
    *key = kRules[0].key;
    if (!module) return 0;
    const int32_t technology = module->GetTechnology();
    // The bounds match the five rules; a new rule needs both changed together.
    if (technology < 0 || technology > 4) return 0;
    const Rule& rule = kRules[technology];
    *key = rule.key;
    // Technology 0 has no perk and is allowed without looking for a player.
    if (!rule.perk) return 1;
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    // Without a team manager or player the answer is 0, with the key of the technology's own rule.
    return player && player->HasPilotWithPerk(InternedString(rule.perk)) ? 1 : 0;
}

}  // namespace station
