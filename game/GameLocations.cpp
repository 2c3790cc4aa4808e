#include "game/GameLocations.h"

#include "core/Root.h"
#include "core/VFS.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/GameManager.h"
#include "game/persist/GameStream.h"
#include "modules/TradeSystem.h"
#include "script/ScriptAnswers.h"
#include "world/LocationManager.h"

namespace {

constexpr const char* kGameLocationsInitTeamScript = "DATA\\Scripts\\InitTeamScript.script";
constexpr const char* kInitTradeScript = "Data\\Scripts\\InitTradeSystem.script";
// Game::newGameFlags: the second sets up the player's team, the third the trade.
constexpr int kTeamFlag = 1;
constexpr int kTradeFlag = 2;

GameManager* WorldManager() {
    Game* game = Root::GetGame();
    return game ? game->GetGameManager() : nullptr;
}

class GameLocationHost final : public ScriptLocationAnswers {
public:
    int32_t StoreLocation(OutputStream& stream) override {
        GameManager* manager = WorldManager();
        return manager ? manager->StoreLocation(stream) : 0;
    }

    int32_t RestoreLocation(InputStream& stream) override {
        GameManager* manager = WorldManager();
        return manager ? manager->RestoreLocation(stream) : 0;
    }

    void ResetLocationForLoad() override { ::ResetLocationForLoad(); }

    // A new game's team comes from its script, its fighters then docked in the mothership; otherwise the
    // player's team comes back from the team storage it went into on leaving the last location.
    void EnterPlayerTeam() override {
        Game* game = Root::GetGame();
        if (!game) return;
        if (!game->newGameFlags[kTeamFlag]) {
            TeamStorage* storage = game->GetTeamStorage();
            if (storage && storage->IsOpen()) storage->RestoreTeam();
            return;
        }
        RunScriptFile(kGameLocationsInitTeamScript);
        TeamManager* teams = Root::GetTeamManager();
        if (GamePlayer* player = teams ? teams->GetPlayer() : nullptr) {
            player->PlaceAllShipsIntoHangar();
            // A game of locations sets no level to load: its first mission's aftermath starts here.
            game->aftermath.BeginLevel(player, player->GetCredits());
        }
        game->newGameFlags[kTeamFlag] = 0;
    }

    // A new game's shops come afresh from the trade script with their prices rolled around the base prices;
    // entering any later location moves the prices back toward their base before the roll.
    void EnterTrade() override {
        Game* game = Root::GetGame();
        TradeSystem* trade = Root::GetTradeSystem();
        if (!game || !trade || game->loading) return;
        if (!game->newGameFlags[kTradeFlag]) {
            trade->UpdatePrices(1);
            return;
        }
        trade->Clear();
        if (VFS::Exists(kInitTradeScript)) RunScriptFile(kInitTradeScript);
        game->newGameFlags[kTradeFlag] = 0;
        trade->UpdatePrices(0);
    }
};

GameLocationHost g_host;

}  // namespace

LocationHost& GetGameLocationHost() {
    return g_host;
}
