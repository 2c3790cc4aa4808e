/*
 * Answers the quests and the news journal from the running game. InstallQuestHosts hands two
 * objects of static storage to QuestHost and NewsHost. Methods that need the game, the texts or
 * the interface look them up through Root at each call, so no pointer is kept from one game to the
 * next. A lookup that finds nothing gives 0, null or no action.
 */
#include "game/QuestHosts.h"

#include "core/Root.h"
#include "crew/teams/TeamStorage.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "game/SaveManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindow2.h"
#include "mission/NewsJournal.h"
#include "mission/QuestManager2.h"

namespace {

class GameQuestHost final : public QuestHost {
public:
    int32_t GetGameStateId() const override {
        const Game* game = Root::GetGame();
        return game ? game->GetCurrentStateId() : 0;
    }
    void ReadLOCFiles(const char* subFolder) override {
        if (LocalizationManager* texts = Root::GetLocalizationManager()) texts->ReadLOCFiles(subFolder);
    }
    ScriptQuestList* GetQuestList() override {
        Game* game = Root::GetGame();
        return game ? game->GetQuestManager() : nullptr;
    }
};

// The journal's notices go to the in-flight screen's game log only while that screen is open.
class GameNewsHost final : public NewsHost {
public:
    void PostNotice(const char* text) override {
        GameInterface* gameInterface = Root::GetGameInterface();
        // The cast gives null for a window of another class as well as for none, and the notice is
        // then dropped.
        auto* screen = gameInterface ? dynamic_cast<GameWindow2*>(
                                           gameInterface->GetWindowStack().FindWindowOfKind(kInFlightScreen))
                                     : nullptr;
        if (screen) screen->AddLogMessage(text, -1.0f);
    }
    void ShowHint(const char* key) override { ShowHintBox(key); }
    int32_t IsMailFlagSaved() const override {
        // Formats above 6 answer 1 at once. For format 6 or older the team storage decides: 1 when
        // it holds something, 0 when it is empty or missing.
        if (SaveFormatVersion > 6) return 1;
        const Game* game = Root::GetGame();
        const TeamStorage* storage = game ? game->GetTeamStorage() : nullptr;
        return storage && storage->GetSize() > 0 ? 1 : 0;
    }

private:
    static constexpr int32_t kInFlightScreen = 22;
};

GameQuestHost g_questHost;
GameNewsHost g_newsHost;

}  // namespace

void InstallQuestHosts() {
    QuestHost::Install(&g_questHost);
    NewsHost::Install(&g_newsHost);
}

void RemoveQuestHosts() {
    QuestHost::Install(nullptr);
    NewsHost::Install(nullptr);
}
