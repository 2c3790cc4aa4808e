// The patrol station: the rescue pods aboard the mothership are handed over, the scripts' CostOfHead names
// each pilot's bounty, and the dialog drawn from PatrolStation.xml greets, takes the wanted and the other
// pilots, pays the bounty on the answer that accepts it, and says goodbye; with nothing aboard it refuses.
#include <gtest/gtest.h>

#include <string>

#include "ScriptWorldFixture.h"
#include "mission/ManagerDialog.h"
#include "mission/PatrolStationDialog.h"
#include "modules/LimitedModules.h"
#include "support/LogCapture.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"

namespace {

class ScriptPatrolTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        PatrolStationDialog::Reset();
        std::string dialog;
        for (const char* key : PatrolStationDialog::kDialogKeys)
            dialog += "<" + std::string(key) + ">" + key + " #PIRATE_COUNT#/#PIRATE_REWARD#</" + key + ">";
        WriteFile("data/game/PatrolStation.xml",
                  "<PatrolStation><PILOTS>Vega</PILOTS><DIALOG>" + dialog + "</DIALOG></PatrolStation>");
        dialogs = &root.Make(&Root::g_ManagerDialog);
        AddPlayerPilot("Mothership", "Hero", "carrier");
        Run("function CostOfHead(name, count) heads = (heads or '') .. name .. count .. ';'"
            " if name == 'Grim' then return 100 elseif name == 'Odd' then return -1.5 end return 0 end");
    }
    void TearDown() override {
        PatrolStationDialog::Reset();
        ScriptWorldFixture::TearDown();
    }
    void Pods(const char* pilot, int32_t count) {
        auto* pod = new RescuePodModule();
        pod->GenerateUniqID();
        pod->SetPilotNames(String(pilot), String(pilot));
        ASSERT_EQ(1, player->GetMothership()->GetCargo()->AddObject(pod, count));
    }
    Dialog* Patrol() { return dialogs->FindDialog(PatrolStationDialog::kDialogName); }
    // The message names the dialog runs through when the first answer is always chosen.
    std::string Walk(Dialog* dialog) {
        std::string path = dialog->GetStartMessageName().Text();
        for (DialogMessage* message = dialog->GetCurrentMessage(); message;) {
            message = Dialog::ExecuteLUAFunction(dialog, 0);
            if (message) path += std::string(" ") + message->name.Text();
        }
        return path;
    }

    ManagerDialog* dialogs = nullptr;
};

TEST_F(ScriptPatrolTest, WantedAndOtherPilotsAreHandedOverAndTheBountyIsPaid) {
    Pods("Grim", 3);
    Pods("Tarn", 2);
    player->SetCredits(10);
    Run("PatrolStationDlg()");
    // One call per stack of pods, with the stack's count.
    EXPECT_EQ("Tarn2;Grim3;", Text("heads"));
    EXPECT_EQ(3, PatrolStationDialog::pirateCount);
    EXPECT_EQ(2, PatrolStationDialog::otherCount);
    EXPECT_EQ(300, PatrolStationDialog::rewardTotal);
    EXPECT_EQ(0, player->GetMothership()->GetCargo()->GetItemCount());
    ASSERT_NE(nullptr, Patrol());
    EXPECT_STREQ("SURRENDER_BAD_GUY 3/300", Patrol()->FindMessage("SURRENDER_BAD_GUY")->message.Get().Text());
    EXPECT_STREQ("Vega", Patrol()->FindMessage("GOOD_BYE")->pilot_name.Get().Text());

    // A second call while this dialog runs is refused before anything is handed over.
    Pods("Grim", 1);
    testsupport::LogCapture log;
    Run("PatrolStationDlg('Other')");
    EXPECT_EQ(1, player->GetMothership()->GetCargo()->GetItemCount());
    EXPECT_EQ(300, PatrolStationDialog::rewardTotal);

    EXPECT_EQ("PATROL_GREET_MSG SURRENDER_GOOD_GUY SURRENDER_BAD_GUY GOOD_BYE", Walk(Patrol()));
    EXPECT_EQ(310, player->GetCredits());
}

TEST_F(ScriptPatrolTest, TheDialogFollowsWhatWasAboard) {
    struct Case {
        const char* pods;  // pilot names, one pod each
        const char* path;
        int32_t credits;
    };
    const Case cases[] = {{"Grim", "PATROL_GREET_MSG SURRENDER_BAD_GUY GOOD_BYE", 100},
                          {"Tarn", "PATROL_GREET_MSG SURRENDER_GOOD_GUY GOOD_BYE", 0},
                          {"Odd", "PATROL_GREET_MSG SURRENDER_BAD_GUY GOOD_BYE", -1},
                          {"", "PATROL_FUCKOFF_MSG", 0}};
    for (const Case& c : cases) {
        if (*c.pods) Pods(c.pods, 1);
        player->SetCredits(0);
        Run("PatrolStationDlg('Vega')");
        ASSERT_NE(nullptr, Patrol()) << c.pods;
        EXPECT_EQ(c.path, Walk(Patrol())) << c.pods;
        EXPECT_EQ(c.credits, player->GetCredits()) << c.pods;
        if (*c.pods == 'G') {
            EXPECT_STREQ("SURRENDER_BAD_GUY_SINGLE 1/100",
                         Patrol()->FindMessage("SURRENDER_BAD_GUY")->message.Get().Text());
        }
        dialogs->Update();
        dialogs->RemoveDialog(Patrol());
    }
}

}  // namespace
