#pragma once
// The patrol station's dialog: the player hands over the pilots held in rescue pods aboard the mothership,
// the mission scripts name the bounty on each (CostOfHead), and a short dialog drawn at random from
// "\Data\Game\PatrolStation.xml" greets the player, takes the wanted pilots (paying their bounty) and the
// others, and says goodbye, or refuses when nothing was handed over. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/String.h"
#include "mission/ManagerDialog.h"

class PatrolRewardAction final : public DialogAnswerAction {
public:
    // Pays the reward when armed; 1.
    int OnAnswer(DialogAnswer* answer) override;
    // The player's credits grow by the reward.
    void PayReward();

    int32_t armed = 0;
    // The reward this dialog pays: a later hand-over cannot change it.
    int32_t reward = 0;
};

class PatrolStationDialog {
public:
    // The dialog keys, in the order they are read.
    static const char* const kDialogKeys[11];
    static constexpr const char* kDialogName = "PATROL_STATION_DIALOG";

    // The script's call: the speaker (empty: one of the file's at random), then the hand-over and the dialog.
    // Nothing while a patrol dialog runs: its pods are handed over already and its reward stands.
    static void Run(const char* speaker);
    // Reads the text lists once (whatever the outcome); 1 when every list was read.
    static int LoadXML();
    // The pods leave the mothership's hold; the counts and the reward total.
    static void HandOverPrisoners();
    // Builds and starts the dialog.
    static void DoDialog();
    // Forgets the lists and the counts (a fresh start for tests).
    static void Reset();

    static int32_t pirateCount;
    static int32_t otherCount;
    static int32_t rewardTotal;

private:
    static int ReadTextList(XML::XMLElement* element, std::vector<String>& list);
    static int ReadDialogTexts(XML::XMLElement* root, std::vector<String>& list, const char* key);
};
