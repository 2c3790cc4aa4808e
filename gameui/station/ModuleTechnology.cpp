/*
 * Decides whether a module's technology may be fitted by looking its number up in a table of perks
 * and asking the player for a pilot who has the perk.
 */
#include "gameui/station/ModuleTechnology.h"

#include "core/InternedString.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "world/AbstractModule.h"

namespace station {

int32_t ClassOf(const AbstractModule* object) {
    return object ? *object->GetClassID() : -1;
}

int32_t TechnologyAllows(const AbstractModule* module, const char** key) {
    struct Rule {
        const char* perk;
        const char* key;
    };
    // Indexed by the technology number, so the order of the rows matters: technology 2 needs
    // Tech_Adaptation_Alien, while row 0 names no perk and is allowed at once.
    static const Rule kRules[] = {{nullptr, "#UI_HDialogErrorAttach"},
                                  {"Tech_Adaptation_Angor", "#UI_HDialogErrorAttachAngor"},
                                  {"Tech_Adaptation_Alien", "#UI_HDialogErrorAttachAlien"},
                                  {"Tech_Adaptation", "#UI_HDialogErrorAttachBerserk"},
                                  {"Tech_Adaptation_Prec", "#UI_HDialogErrorAttachPrecurser"}};
    *key = kRules[0].key;
    // A null module, like a technology outside 0 to 4, is refused with row 0's message.
    if (!module) return 0;
    const int32_t technology = module->GetTechnology();
    if (technology < 0 || technology > 4) return 0;
    const Rule& rule = kRules[technology];
    *key = rule.key;
    if (!rule.perk) return 1;
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    return player && player->HasPilotWithPerk(InternedString(rule.perk)) ? 1 : 0;
}

}  // namespace station
