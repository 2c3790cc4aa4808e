// The in-flight screen over the commanding fixture's player: built from the demo layouts, its flight and
// pilot panels follow the player's flights, the flight cards slide and sort, the role menu and the
// special-action buttons answer their clicks, and the game log shows messages and calls their functions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CommandingFixture.h"
#include "crew/FakeScripts.h"
#include "crew/GamePilot.h"
#include "crew/actions/Action.h"
#include "crew/actions/ActionSets.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/PilotActionButtons.h"
#include "gui/GUIApplication.h"
#include "gui/GUIFixture.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "support/SourceTree.h"

namespace {

// A special action used by hand, with the charges and recharge the test gives it.
class TestAction final : public SimpleSpecialAction {
public:
    TestAction(int32_t charges, float recharge) {
        m_charges = charges;
        m_maxCharges = charges;
        m_rechargeTimer = recharge;
        m_rechargeTime = 20.0f;
        m_icon = "special_boost";
        m_name = "Boost";
    }
    const int32_t* GetClassID() const override {
        static const int32_t id = kClassID;
        return &id;
    }
    BaseSpecialAction* Clone() const override { return new TestAction(m_charges, m_rechargeTimer); }
    int32_t GetType() const override { return 1; }
    String GetTypeName() const override { return String("Boost"); }
    int32_t GetSpecialization() const override { return 0; }
    void SetRecharge(float left) { m_rechargeTimer = left; }
};

class InFlightScreenTest : public CommandingFixture {
protected:
    void SetUp() override {
        CommandingFixture::SetUp();
        gui = std::make_unique<GUIApplication>();
        root.Set(&Root::g_GUIApplication, gui.get());
        gui->SetHost(&guiHost);
        ASSERT_EQ(1, gui->Init());
        gui->RegisterStandardPrototypes();
        const char* empty = "[FileHeader]\nFileDesc=TextureFile\n";
        for (const char* def : {"DATA/GUI/common.def", "DATA/GUI/GameWindow2.def", "DATA/GUI/InGameMenu.def"})
            WriteFile(def, empty);
        WriteFile("DATA/GUI/GameWindow2.scr", SourceText("data/DATA/GUI/GameWindow2.scr"));
        WriteFile("DATA/GUI/Dynamic/GWFlights.scr", SourceText("data/DATA/GUI/Dynamic/GWFlights.scr"));
        screen = dynamic_cast<GameWindow2*>(ui->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0));
        ASSERT_NE(nullptr, screen);
        ASSERT_NE(nullptr, screen->GetGUIWindow());
        screen->Update(0.1f);
    }
    void TearDown() override {
        ui->GetWindowStack().CloseAll();
        gui.reset();
        root->g_GUIApplication = nullptr;
        CommandingFixture::TearDown();
    }
    static std::string SourceText(const char* relative) {
        std::ifstream in(SourceTreePath(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Click(GUIVisual* control) {
        ASSERT_NE(nullptr, control);
        ASSERT_NE(nullptr, control->clickCallback);
        control->clickCallback(control->GetUserData(), control);
    }
    FlightsPanelComponent& Panel() { return *screen->GetFlightsPanel(); }
    FlightBarComponent& Bar() { return *screen->GetFlightBar(); }
    GameLogComponent& Log() { return *screen->GetGameLog(); }
    PilotPanel* PanelOf(GamePilot* pilot) {
        for (int32_t e = 0; e < Panel().GetEntryCount(); ++e)
            for (int32_t p = 0; p < Panel().GetEntry(e)->GetPilotPanelCount(); ++p)
                if (Panel().GetEntry(e)->GetPilotPanel(p)->GetPilot() == pilot)
                    return dynamic_cast<PilotPanel*>(Panel().GetEntry(e)->GetPilotPanel(p));
        return nullptr;
    }
    GUIButton* Button(const char* name) {
        return dynamic_cast<GUIButton*>(screen->GetGUIWindow()->FindComponent(name));
    }

    FakeScripts scripts;
    guitest::RecordingHost guiHost;
    std::unique_ptr<GUIApplication> gui;
    GameWindow2* screen = nullptr;
};

TEST_F(InFlightScreenTest, TheFlightPanelsFollowTheFlightsWithTheMothershipFirst) {
    ASSERT_EQ(3, Panel().GetEntryCount());
    const char* names[] = {"Mothership", "Alpha", "Beta"};
    int32_t left = 0;
    for (int32_t i = 0; i < 3; ++i) {
        FlightPanelEntry* entry = Panel().GetEntry(i);
        EXPECT_STREQ(names[i], entry->GetFlight()->GetNameText());
        EXPECT_EQ(left, entry->GetVisual()->GetLeft()) << names[i];
        // Pilot panels start at 3 inside their flight panel, which ends 3 after them; 4 between flights.
        const int32_t inner = entry->GetPilotPanel(0)->GetVisual()->GetWidth();
        EXPECT_EQ(3, entry->GetPilotPanel(0)->GetVisual()->GetLeft());
        EXPECT_EQ(inner + 6, entry->GetVisual()->GetWidth());
        left += inner + 6 + 4;
    }
    EXPECT_EQ(100, PanelOf(alpha)->GetArmourBar()->value);
    // A flight whose ships are all gone has no panel after the next rebuild.
    ShipFlight* betaFlight = FlightOf(beta);
    beta->GetShip()->DeleteThis();
    betaFlight->InvalidateShipCount();
    Panel().Rebuild();
    EXPECT_EQ(2, Panel().GetEntryCount());
    EXPECT_EQ(nullptr, PanelOf(beta));
}

TEST_F(InFlightScreenTest, ACardIsAsWideAsItsShipsAndSlidesWhenClicked) {
    ShipFlight* raiders = ShipFlight::OfPilot(hostile->GetPilot());
    ShipFlight* haulers = ShipFlight::OfPilot(neutral->GetPilot());
    FlightBarItem* neutralCard = Bar().AddFlight(haulers);
    FlightBarItem* hostileCard = Bar().AddFlight(raiders);
    ASSERT_NE(nullptr, hostileCard);
    struct Case {
        int32_t slide, left;
    } cases[] = {{FlightBarItem::kClosed, 35}, {FlightBarItem::kOpen, 0}, {FlightBarItem::kHalfOpen, 0}};
    EXPECT_EQ(60, hostileCard->GetVisual()->GetWidth());
    for (const Case& c : cases) {
        hostileCard->SetSlide(c.slide);
        EXPECT_EQ(c.left, hostileCard->GetVisual()->GetLeft()) << c.slide;
    }
    hostileCard->SetSlide(FlightBarItem::kClosed);
    Click(hostileCard->GetVisual());
    EXPECT_EQ(FlightBarItem::kOpen, hostileCard->GetSlide());
    Click(hostileCard->GetVisual());
    EXPECT_EQ(FlightBarItem::kClosed, hostileCard->GetSlide());
    Bar().SlideAll(1);
    EXPECT_EQ(0, neutralCard->GetVisual()->GetLeft());
    // The hostile flight goes before the neutral one, which came first.
    Bar().Relayout();
    EXPECT_EQ(hostileCard, Bar().GetItem(0));
    EXPECT_EQ(0, hostileCard->GetVisual()->GetTop());
    EXPECT_EQ(hostileCard->GetVisual()->GetHeight(), neutralCard->GetVisual()->GetTop());
    // A flight that loses its last ship loses its card at the next update.
    hostile->DeleteThis();
    raiders->InvalidateShipCount();
    Bar().Update(0.1f);
    EXPECT_EQ(1, Bar().GetItemCount());
}

TEST_F(InFlightScreenTest, TheRoleMenuOpensAndClosesOnTheRoleButtonAndAllowsALonePilotOnlyTheLead) {
    PilotPanel* panel = PanelOf(alpha);
    ASSERT_NE(nullptr, panel);
    Click(panel->GetAssignButton());
    GUIPopupMenu* menu = Panel().GetPilotMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(panel, Panel().GetMenuTarget());
    EXPECT_EQ(1, panel->GetAssignButton()->checked);
    EXPECT_TRUE(GUIVisual::IsVisible(menu));
    for (int i = 1; i < 6; ++i) EXPECT_EQ(0, menu->GetItem(i)->IsMouseInputEnabled()) << i;
    Click(panel->GetAssignButton());
    EXPECT_EQ(nullptr, Panel().GetMenuTarget());
    EXPECT_EQ(0, panel->GetAssignButton()->checked);
}

TEST_F(InFlightScreenTest, ASpecialButtonShowsItsChargesAndRechargeAndUsesTheActionWhenClicked) {
    auto* action = new TestAction(2, 12.7f);
    alpha->GetAbilities().Add(action);
    Click(Button("btShowSpecial"));
    PilotPanel* panel = PanelOf(alpha);
    ASSERT_EQ(1, panel->GetSpecialButtonCount());
    EXPECT_EQ(1, Button("btShowSpecial")->checked);
    auto* special = dynamic_cast<SpecialActionButton*>(panel->GetSpecialButton(0));
    GUIButton* button = special->GetButton();
    EXPECT_STREQ("2", button->GetCaption()->caption.Text());
    EXPECT_EQ(17, button->GetCaption()->textDX);
    EXPECT_STREQ("12", special->GetTimeInfo()->caption.Text());
    EXPECT_TRUE(GUIVisual::IsVisible(special->GetTimeInfo()));
    EXPECT_EQ(0, button->IsMouseInputEnabled());
    // The column rises above the panel.
    EXPECT_EQ(-button->GetHeight() - 2, panel->GetSpecialButtonsPanel()->GetTop());
    action->SetRecharge(0.9f);
    panel->Update(0.0f);
    EXPECT_EQ(10, button->GetCaption()->textDX);
    EXPECT_FALSE(GUIVisual::IsVisible(special->GetTimeInfo()));
    action->SetRecharge(0.0f);
    panel->Update(0.0f);
    EXPECT_EQ(1, button->IsMouseInputEnabled());
    Click(button);
    EXPECT_EQ(1, action->GetCharges());
    EXPECT_STREQ("1", button->GetCaption()->caption.Text());
    // Closing and opening again reuses the button's visual.
    Click(Button("btShowSpecial"));
    Click(Button("btShowSpecial"));
    EXPECT_EQ(button, panel->GetSpecialButton(0)->GetButton());
}

TEST_F(InFlightScreenTest, TheGameLogShowsMessagesAndCallsTheirFunctionsWhenTheyEnd) {
    scripts.Answer("First", 0);
    scripts.Answer("Second", 0);
    // No pilot of that id: a narration line, which keeps the function.
    Log().ShowMessage("#Hello", 12345, 2.0f, "First");
    EXPECT_EQ(1, Log().IsMessageShown());
    EXPECT_STREQ("First", Log().GetPendingFunction().Text());
    EXPECT_TRUE(GUIVisual::IsVisible(Log().GetMessagePanel()));
    // A second message calls the first one's function at once.
    Log().ShowMessage("#Hello", alpha->GetObjectUniqID(), 2.0f, "Second");
    EXPECT_EQ((std::vector<std::string>{"First"}), scripts.calls);
    // Paused, nothing runs out.
    host.timeMode = 0;
    Log().Update(5.0f);
    EXPECT_EQ(1, Log().IsMessageShown());
    host.timeMode = 1;
    Log().Update(1.0f);
    EXPECT_EQ(1, Log().IsMessageShown());
    Log().Update(1.5f);
    EXPECT_EQ(0, Log().IsMessageShown());
    EXPECT_FALSE(GUIVisual::IsVisible(Log().GetMessagePanel()));
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), scripts.calls);
    // Both lines went into the player's history.
    EXPECT_EQ(3, player->GetMessageLog().GetLineCount());
    // With the log open a message shows without its inner panel.
    Click(Button("btTalk"));
    EXPECT_EQ(1, GameLogComponent::IsLogOpen());
    EXPECT_EQ(1, Button("btTalk")->checked);
    Log().ShowNarration("#Hello", 1.0f);
    EXPECT_FALSE(GUIVisual::IsVisible(Log().GetInnerPanel()));
    Click(Button("btTalk"));
    EXPECT_TRUE(GUIVisual::IsVisible(Log().GetInnerPanel()));
}

TEST_F(InFlightScreenTest, TheTimeButtonsFollowTheTimeModeAndTheHintLine) {
    host.timeMode = 2;
    for (int i = 0; i < 6; ++i) screen->Update(0.1f);
    for (const char* name : {"btPause", "btReal", "btTimeSpeed2x", "btTimeSpeed4x", "btTimeSpeed8x"})
        EXPECT_EQ(std::string(name) == "btTimeSpeed2x" ? 1 : 0, Button(name)->checked) << name;
    Click(Button("btPause"));
    EXPECT_EQ(0, host.timeMode);
    screen->ShowTimeModeHint(0);
    EXPECT_STREQ("#UI_HintGamePaused", screen->GetHintText().Text());
    screen->AddLogMessage("Saved", -1.0f);
    ASSERT_EQ(1, screen->GetInformationLog()->GetMessageCount());
    EXPECT_NE(std::string::npos,
              std::string(player->GetMessageLog().GetLine(player->GetMessageLog().GetLineCount() - 1).Text())
                  .find("[Saved]"));
}

}  // namespace
