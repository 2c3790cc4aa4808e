#include "game/QuestHosts.h"

#include "core/Root.h"
#include "game/Game.h"
#include "game/LocalizationManager.h"
#include "mission/QuestManager2.h"

namespace {

class GameQuestHost final : public QuestHost {
public:
    int32_t GetGameStateId() const override {
        const Game* game = Root::GetGame(Root::kOptional);
        return game ? game->GetCurrentStateId() : 0;
    }
    void ReadLOCFiles(const char* subFolder) override {
        if (LocalizationManager* texts = Root::GetLocalizationManager(Root::kOptional))
            texts->ReadLOCFiles(subFolder);
    }
};

GameQuestHost g_questHost;

}  // namespace

void InstallQuestHosts() {
    QuestHost::Install(&g_questHost);
}

void RemoveQuestHosts() {
    QuestHost::Install(nullptr);
}
