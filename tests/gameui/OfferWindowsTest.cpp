// The recruit and mission offer windows over the real GUI and the demo layouts: the opener fills the recruit
// window and carries its OK out, the mission window's OK makes its offer the only one chosen, Cancel changes
// nothing, and both stop the game's time while shown.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GameWindowsFixture.h"
#include "gameui/RecordingGameHost.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/windows/OfferWindows.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "support/SourceTree.h"

namespace {

// The station work window as the recruit window sees it: it counts the choices and closes the window only
// when told the player has the money.
class RecordingOwner final : public RecruitWindowAccess::Owner {
public:
    void ChooseRecruitOffer(GUIGameWindow& window, RecruitOffer* offer) override {
        ++choices;
        chosen = offer;
        if (enoughMoney) window.CloseSelf();
    }
    int choices = 0;
    RecruitOffer* chosen = nullptr;
    bool enoughMoney = false;
};

class OfferWindowsTest : public guitest::GUIFixture, protected GameWindowsFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartWindows(root);
        StartControls();
        WriteTextureSheet("common", {"menu_panel", "menu_button"});
        for (const char* name : {"WindowRecruit", "WindowMission"}) {
            std::ifstream file(SourceTreePath(std::string("data/DATA/GUI/") + name + ".scr"));
            std::stringstream layout;
            layout << file.rdbuf();
            WriteFile(std::string("DATA/GUI/") + name + ".scr", layout.str());
        }
    }
    void TearDown() override {
        StopWindows(root);
        RecruitWindowAccess::workWindow = nullptr;
        MissionOffers::Clear();
        GUIFixture::TearDown();
    }
    void Click(OfferWindow& window, const char* button) {
        GUIWindow* gui = window.GetGUIWindow();
        auto* control = gui ? dynamic_cast<GUIVisual*>(gui->FindComponent(button)) : nullptr;
        ASSERT_NE(nullptr, control) << button;
        control->OnClick();
    }
};

TEST_F(OfferWindowsTest, TheRecruitWindowShowsTheOfferAndItsOpenerCarriesTheChoiceOut) {
    auto* window = dynamic_cast<DynWindowRecruit*>(Stack().Open(DynWindowRecruit::kKind, 0));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(0, game.timeMode) << "the game stops while the window is up";
    EXPECT_LT(0, game.pauseDepth);
    RecruitWindowAccess* access = RecruitWindowAccess::Of(Stack().FindWindowOfKind(DynWindowRecruit::kKind));
    ASSERT_EQ(window, access);
    access->ShowOffer(String("Tarn's wing"), String("1200"), String("Three fighters"), nullptr);
    EXPECT_STREQ("Tarn's wing", window->GetHeader()->GetCaption()->caption.Text());
    EXPECT_STREQ("1200", window->GetCost()->GetCaption()->caption.Text());
    ASSERT_NE(nullptr, window->GetText());

    // OK without an offer does nothing; with one the opener decides: too little money keeps the window up.
    RecordingOwner owner;
    RecruitWindowAccess::workWindow = &owner;
    Click(*window, "pButtonOk");
    EXPECT_EQ(0, owner.choices);
    auto* offer = reinterpret_cast<RecruitOffer*>(&owner);
    RecruitWindowAccess::currentOffer = offer;
    Click(*window, "pButtonOk");
    EXPECT_EQ(1, owner.choices);
    EXPECT_EQ(offer, owner.chosen);
    EXPECT_EQ(window, Stack().FindWindowOfKind(DynWindowRecruit::kKind));
    owner.enoughMoney = true;
    Click(*window, "pButtonOk");
    EXPECT_EQ(nullptr, Stack().FindWindowOfKind(DynWindowRecruit::kKind));
    EXPECT_EQ(0, game.pauseDepth);

    // Cancel closes a new window and chooses nothing; a new window starts without an offer.
    window = dynamic_cast<DynWindowRecruit*>(Stack().Open(DynWindowRecruit::kKind, 0));
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(nullptr, RecruitWindowAccess::currentOffer);
    Click(*window, "pButtonCancel");
    EXPECT_EQ(nullptr, Stack().FindWindowOfKind(DynWindowRecruit::kKind));
    EXPECT_EQ(2, owner.choices);
}

TEST_F(OfferWindowsTest, TheMissionWindowsOkMakesItsOfferTheOnlyOneChosenAndCancelChangesNothing) {
    for (int i = 0; i < 3; ++i) MissionOffers::list.push_back(std::make_unique<MissionOffer>());
    MissionOffers::list[0]->chosen = 1;
    auto chosen = [] {
        std::string flags;
        for (const auto& offer : MissionOffers::list) flags += std::to_string(offer->chosen);
        return flags;
    };
    auto* window = dynamic_cast<DynWindowMission*>(Stack().Open(DynWindowMission::kKind, 0));
    ASSERT_NE(nullptr, window);
    Click(*window, "pButtonOk");
    EXPECT_EQ("100", chosen()) << "no current offer";
    EXPECT_EQ(window, Stack().FindWindowOfKind(DynWindowMission::kKind));
    MissionOffers::current = MissionOffers::list[2].get();
    Click(*window, "pButtonCancel");
    EXPECT_EQ("100", chosen());
    EXPECT_EQ(nullptr, Stack().FindWindowOfKind(DynWindowMission::kKind));

    window = dynamic_cast<DynWindowMission*>(Stack().Open(DynWindowMission::kKind, 0));
    ASSERT_NE(nullptr, window);
    MissionOffers::current = MissionOffers::list[2].get();
    Click(*window, "pButtonOk");
    EXPECT_EQ("001", chosen());
    EXPECT_EQ(nullptr, Stack().FindWindowOfKind(DynWindowMission::kKind));
}

TEST_F(OfferWindowsTest, AMissingLayoutLeavesTheWindowUnseenWithItsLine) {
    WriteFile("DATA/GUI/WindowMission.scr", "[Other]\nClass=GUIWindow\n");
    GUIGameWindow* unseen = Stack().Open(DynWindowMission::kKind, 0);
    ASSERT_NE(nullptr, unseen);
    EXPECT_EQ(nullptr, unseen->GetGUIWindow());
    EXPECT_TRUE(Logged("LoadWindow ERROR: DATA\\GUI\\WindowMission.scr [WindowMission]\n"));
    Stack().Close(unseen);
    EXPECT_EQ(nullptr, Stack().FindWindowOfKind(DynWindowMission::kKind));
}

}  // namespace
