// The in-flight screen over the commanding fixture's player: built from the demo layouts, its flight and
// pilot panels follow the player's flights, the flight cards slide and sort, the role menu and the
// special-action buttons answer their clicks, and the game log shows messages and calls their functions; the
// video window shows the pilots' messages over it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CommandingFixture.h"
#include "core/TimeManager.h"
#include "core/UniqID.h"
#include "crew/FakeScripts.h"
#include "crew/GamePilot.h"
#include "crew/actions/Action.h"
#include "crew/actions/ActionSets.h"
#include "crew/teams/MessageLog.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/PilotActionButtons.h"
#include "gameui/windows/DialogWindow.h"
#include "gameui/windows/GameVideoWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIApplication.h"
#include "gui/GUIFixture.h"
#include "gui/GUITextureFX.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "mission/ManagerDialog.h"
#include "mission/NewsJournal.h"
#include "modules/LimitedModules.h"
#include "modules/RocketModule.h"
#include "modules/SystemModule.h"
#include "platform/sound/NullSoundDevice.h"
#include "render/CameraMotion.h"
#include "support/OggEncoder.h"
#include "support/SourceTree.h"
#include "world/Command.h"
#include "world/ShipCarcass.h"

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
    // Every component below this one, at any depth.
    static int ComponentsUnder(GUIComponent* component) {
        int count = 0;
        for (int i = 0; i < component->GetChildCount(); ++i)
            count += 1 + ComponentsUnder(component->GetChild(i));
        return count;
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

// A level's script places the player's team once the level has started, after the screen was opened: the
// panels take up the player's group when it is there and show its flights.
TEST_F(InFlightScreenTest, TheFlightPanelsTakeUpAPlayerGroupPlacedAfterTheScreenOpened) {
    ShipGroup* group = player->FindGroup(ShipFlight::PlayerGroupName());
    ASSERT_NE(nullptr, group);
    ui->GetWindowStack().CloseAll();
    group->SetName("NotYetPlaced");
    screen = dynamic_cast<GameWindow2*>(ui->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0));
    ASSERT_NE(nullptr, screen);
    screen->Update(0.1f);
    EXPECT_EQ(0, Panel().GetEntryCount());
    group->SetName("PlayerGroup");
    screen->Update(0.1f);
    EXPECT_EQ(3, Panel().GetEntryCount());
}

// Every location opens the in-flight screen again on the GUI window the last one had: the panels of the
// screen closed before leave it, so that it does not fill up over a campaign.
// The flight bar's cards stay in its list and are taken up again, with the ship icons they hold.
TEST_F(InFlightScreenTest, TheScreenOpenedAgainLeavesNoPanelsOfTheLastOneInItsWindow) {
    ShipFlight* haulers = ShipFlight::OfPilot(neutral->GetPilot());
    ASSERT_NE(nullptr, Bar().AddFlight(haulers));
    const int children = screen->GetGUIWindow()->GetChildCount();
    const int components = ComponentsUnder(screen->GetGUIWindow());
    for (int round = 0; round < 3; ++round) {
        ui->GetWindowStack().CloseAll();
        screen = dynamic_cast<GameWindow2*>(ui->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0));
        ASSERT_NE(nullptr, screen);
        screen->Update(0.1f);
        ASSERT_NE(nullptr, Bar().AddFlight(haulers));
        EXPECT_EQ(3, Panel().GetEntryCount());
        EXPECT_EQ(children, screen->GetGUIWindow()->GetChildCount()) << "round " << round;
        EXPECT_EQ(components, ComponentsUnder(screen->GetGUIWindow())) << "round " << round;
    }
}

// The bars follow the ship every frame; the hint is made again only when a figure changes, and then at once.
TEST_F(InFlightScreenTest, APilotPanelsHintFollowsEveryChangeOfTheShipsFigures) {
    PilotPanel* panel = PanelOf(alpha);
    ASSERT_NE(nullptr, panel);
    ShipCarcass* ship = alpha->GetShip();
    const float hull = ship->GetHitPoints();
    const int32_t energy = static_cast<int32_t>(ship->GetEnergy());
    const int32_t maxEnergy = static_cast<int32_t>(ship->GetMaxEnergy());
    // Each row starts from the figures the row before left; a figure that moves within the same whole number
    // changes no text.
    const float armours[] = {hull, hull / 2.0f, hull / 2.0f + 0.25f, hull / 4.0f, hull / 2.0f, hull};
    for (float armour : armours) {
        SCOPED_TRACE(armour);
        ship->SetCurrentHitPoints(armour);
        screen->Update(0.1f);
        const std::string shields = std::to_string(energy) + "/" + std::to_string(maxEnergy) + " ";
        const std::string expected = "#UI_FCC_ARMOR " + std::to_string(static_cast<int32_t>(armour)) + "/" +
                                     std::to_string(static_cast<int32_t>(hull)) + " |#UI_FCC_SHIELDS " +
                                     shields;
        EXPECT_EQ(static_cast<int32_t>(armour / hull * 100.0f), panel->GetArmourBar()->value);
        EXPECT_EQ(expected, panel->GetArmourBar()->hint.Text());
        EXPECT_EQ(expected, panel->GetShieldBar()->hint.Text());
    }
}

// A flight panel lying wholly past the screen's right edge stays shown and its bars follow the ship every
// frame, as those on the screen do; after a rebuild that moves it back it shows the ship as it is.
TEST_F(InFlightScreenTest, AFlightPanelPastTheScreensEdgeStaysShownAndFollowsItsShips) {
    ASSERT_EQ(3, Panel().GetEntryCount());
    FlightPanelEntry* last = Panel().GetEntry(2);
    ASSERT_EQ(FlightOf(beta), last->GetFlight());
    const int32_t edge = last->GetVisual()->GetLeft();
    uint32_t& screenWidth = engine->deviceSettings.backBufferWidth;
    const uint32_t width = screenWidth;
    ShipCarcass* ship = beta->GetShip();
    const float hull = ship->GetHitPoints();
    struct Case {
        int32_t screenWidth;
        float armour;     // of the ship's hull
        int32_t shown;    // the flight panel
        int32_t betaBar;  // the armour bar of the last panel
        int32_t alphaBar;
    };
    const Case cases[] = {
        {edge + 1, 1.0f, 1, 100, 100}, {edge, 0.5f, 1, 50, 50},       {edge - 100, 0.25f, 1, 25, 25},
        {edge + 1, 0.75f, 1, 75, 75},  {edge + 300, 0.5f, 1, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + " wide, armour " + std::to_string(c.armour));
        screenWidth = static_cast<uint32_t>(c.screenWidth);
        ship->SetCurrentHitPoints(hull * c.armour);
        alpha->GetShip()->SetCurrentHitPoints(alpha->GetShip()->GetHitPoints() * c.armour);
        screen->Update(0.1f);
        EXPECT_EQ(c.shown, last->GetVisual()->GetVisibleFlag());
        EXPECT_EQ(c.betaBar, PanelOf(beta)->GetArmourBar()->value);
        EXPECT_EQ(c.alphaBar, PanelOf(alpha)->GetArmourBar()->value);
        EXPECT_EQ(1, Panel().GetEntry(1)->GetVisual()->GetVisibleFlag());
    }
    screenWidth = static_cast<uint32_t>(edge);
    screen->Update(0.1f);
    ASSERT_EQ(1, last->GetVisual()->GetVisibleFlag());
    ship->SetCurrentHitPoints(hull * 0.25f);
    ShipFlight* alphaFlight = FlightOf(alpha);
    alpha->GetShip()->DeleteThis();
    alphaFlight->InvalidateShipCount();
    Panel().SetFlags(FlightsPanelComponent::kRebuild);
    screen->Update(0.1f);
    ASSERT_EQ(2, Panel().GetEntryCount());
    EXPECT_EQ(1, Panel().GetEntry(1)->GetVisual()->GetVisibleFlag());
    EXPECT_EQ(25, PanelOf(beta)->GetArmourBar()->value);
    screenWidth = width;
}

// A flight panel past the screen's edge takes the GUI's updates, down to what it holds, so their effects and
// timers run on there.
TEST_F(InFlightScreenTest, AFlightPanelPastTheScreensEdgeStillTakesTheGUIsUpdates) {
    ASSERT_EQ(3, Panel().GetEntryCount());
    GUIVisual* beyond = Panel().GetEntry(2)->GetVisual();
    uint32_t& screenWidth = engine->deviceSettings.backBufferWidth;
    const uint32_t width = screenWidth;
    screenWidth = static_cast<uint32_t>(beyond->GetLeft());
    screen->Update(0.1f);
    ASSERT_EQ(1, beyond->GetVisibleFlag());
    ASSERT_GT(beyond->GetChildCount(), 0);
    auto* inside = dynamic_cast<GUIVisual*>(beyond->GetChild(0));
    ASSERT_NE(nullptr, inside);
    static int s_updates = 0;
    inside->SetEventCallback([](void*, GUIComponent*, GUIEvent* event) {
        if (event->code == GUIEVENT_UPDATE) ++s_updates;
    });
    gui->Update(0.1f, 0.0f);
    EXPECT_EQ(1, s_updates);
    inside->SetEventCallback(nullptr);
    screenWidth = width;
}

// The player's group tells the panel what changed: flights and ships that come, go, dock or launch rebuild
// it, a selection mark recolours it, an armament change refreshes the figures; a mere pulse of a flight's
// membership does nothing, so an open role menu stays open through it.
TEST_F(InFlightScreenTest, TheFlightsPanelTakesUpOnlyTheGroupsNotesThatConcernIt) {
    ShipGroup* group = player->GetGroup();
    ASSERT_NE(nullptr, group);
    using F = FlightsPanelComponent;
    const struct {
        int32_t kind;
        int32_t flags;
    } cases[] = {{1, 0},           {2, F::kColours}, {3, F::kRebuild}, {4, F::kRebuild},
                 {5, F::kRebuild}, {6, F::kRebuild}, {7, 0},           {8, F::kStats},
                 {9, F::kRebuild}, {10, 0},          {11, F::kRebuild}};
    for (const auto& c : cases) {
        screen->Update(0.1f);
        ASSERT_EQ(0, Panel().GetFlags()) << c.kind;
        ComponentMessage message;
        message.kind = c.kind;
        if (c.kind == 11) message.value = reinterpret_cast<intptr_t>(FlightOf(alpha));
        if (c.kind >= 4 && c.kind <= 6)
            message.value = static_cast<intptr_t>(alpha->GetShip()->GetObjectUniqID());
        group->HandleMessage(message);
        EXPECT_EQ(c.flags, Panel().GetFlags()) << c.kind;
    }
    screen->Update(0.1f);
    PilotPanel* panel = PanelOf(alpha);
    ASSERT_NE(nullptr, panel);
    Click(panel->GetAssignButton());
    ASSERT_EQ(panel, Panel().GetMenuTarget());
    ComponentMessage pulse;
    pulse.kind = 1;
    group->HandleMessage(pulse);
    screen->Update(0.1f);
    ASSERT_EQ(panel, Panel().GetMenuTarget()) << "the panels were not made anew";
    EXPECT_EQ(1, panel->GetAssignButton()->checked);
}

TEST_F(InFlightScreenTest, TheMothershipPanelNamesItsBaseWhenTheGameSaysTheNameChanged) {
    int32_t newGame = 0, replaced = 0, entered = 0, captionChanged = 0;
    String caption("Vanguard");
    host.nameFlags = {&newGame, &replaced, &entered, &captionChanged, &caption};
    auto* label = dynamic_cast<GUIText*>(screen->GetGUIWindow()->FindComponent("lbBase"));
    ASSERT_NE(nullptr, label);
    const String hull = ShipCarcass::GetBaseName();
    struct Case {
        int32_t newGame, replaced, entered, captionChanged;
        const char* shown;  // null: the hull's own name
        int32_t newGameAfter, enteredAfter;
    };
    // Each row starts from the name the row before left; the script's caption wins over the other flags, and
    // the hull's name clears the new-game and location flags but leaves the replacement for the location
    // state.
    const Case cases[] = {
        {0, 0, 0, 1, "Vanguard", 0, 0}, {0, 0, 0, 0, "Vanguard", 0, 0}, {0, 0, 1, 0, nullptr, 0, 0},
        {1, 0, 0, 1, "Vanguard", 1, 0}, {1, 0, 1, 0, nullptr, 0, 0},    {0, 0, 0, 1, "Vanguard", 0, 0},
        {0, 1, 0, 0, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        newGame = c.newGame, replaced = c.replaced, entered = c.entered, captionChanged = c.captionChanged;
        screen->Update(0.1f);
        const String expected = c.shown ? String(c.shown) : hull;
        EXPECT_STREQ(expected.Text(), label->caption.Text())
            << c.newGame << c.replaced << c.entered << c.captionChanged;
        EXPECT_EQ(0, captionChanged);
        EXPECT_EQ(c.newGameAfter, newGame);
        EXPECT_EQ(c.enteredAfter, entered);
        EXPECT_EQ(c.replaced, replaced);
    }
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

TEST_F(InFlightScreenTest, ADialogThatStartsCutsTheIncomingMessageShort) {
    scripts.Answer("First", 0);
    InstallDialogPresenter();
    Log().ShowMessage("#Hello", 12345, 5.0f, "First");
    ASSERT_EQ(1, Log().IsMessageShown());
    DialogPresenter::Get().HideIncomingMessage();
    EXPECT_EQ(0, Log().IsMessageShown());
    EXPECT_FALSE(GUIVisual::IsVisible(Log().GetMessagePanel()));
    EXPECT_EQ((std::vector<std::string>{"First"}), scripts.calls);
    RemoveDialogPresenter();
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

// While new mail waits the mail button blinks, turning every sixth update once more than 0.3 s of real time
// has passed since it last turned; once the mail is read it stays as it is.
TEST_F(InFlightScreenTest, TheMailButtonBlinksWhileNewMailWaits) {
    TimeManager& time = root.Make(&Root::g_TimeManager);
    time.SetFixedStep(0.1f);
    GUIButton* mail = Button("btPostMail");
    ASSERT_NE(nullptr, mail);
    const auto run = [&](int updates) {
        std::string states;
        for (int i = 0; i < updates; ++i) {
            time.Update();
            screen->Update(0.1f);
            states += mail->checked ? '1' : '0';
        }
        return states;
    };
    NewsJournal::newMailFlag = 1;
    EXPECT_EQ("000011111100000011", run(18));
    NewsJournal::newMailFlag = 0;
    EXPECT_EQ("111111111111", run(12));
}

// The pointer resting on a card for a second turns the camera to the flight until it leaves the card, unless
// Shift is held when the second is up; Ctrl + Shift + click asks the information window about its ships.
TEST_F(InFlightScreenTest, ACardPreviewsItsFlightUnderThePointerAndCtrlShiftAsksAboutItsShips) {
    ui->SwitchCamera(CameraSwitch::kFree, 0.0f);
    CameraMotion* before = cameras->GetMotion();
    ASSERT_NE(nullptr, before);
    FlightBarItem* card = Bar().AddFlight(ShipFlight::OfPilot(hostile->GetPilot()));
    GUIVisual* visual = card->GetVisual();
    CameraSwitch& camera = ui->GetCameraSwitch();
    visual->hoverEnterCallback(visual->GetUserData(), visual);
    Bar().Update(0.5f);
    EXPECT_EQ(0, camera.IsLookingAt()) << "half a second is not enough";
    Bar().Update(0.6f);
    EXPECT_EQ(card, FlightBarItem::GetPreviewed());
    ASSERT_EQ(1, camera.IsLookingAt());
    EXPECT_EQ(CameraMotion::kLookAt, cameras->GetMotion()->GetKind());
    visual->hoverLeaveCallback(visual->GetUserData(), visual);
    EXPECT_EQ(nullptr, FlightBarItem::GetPreviewed());
    EXPECT_EQ(0, camera.IsLookingAt());
    EXPECT_EQ(before, cameras->GetMotion()) << "the camera from before the preview is back";
    // Shift held when the second is up: no preview.
    visual->hoverEnterCallback(visual->GetUserData(), visual);
    input->GetKeyStates()[platform::KEY_LSHIFT] = KEY_HELD;
    Bar().Update(1.1f);
    EXPECT_EQ(0, camera.IsLookingAt());
    // Ctrl + Shift + click: the query waits for the button to be up with the flight's ships.
    input->GetKeyStates()[platform::KEY_LCONTROL] = KEY_HELD;
    Click(visual);
    EXPECT_EQ(ISTATE_QUERY, ui->GetStateStack().GetTopKind());
    ASSERT_EQ(1, FlightQueryList().Count());
    EXPECT_EQ(hostile, FlightQueryList().GetAt(0));
    EXPECT_EQ(0, g_FlightBarQuery) << "the query took the flight bar's way in";
    Run({});
    Run({});
    EXPECT_EQ(ISTATE_GAME, ui->GetStateStack().GetTopKind());
    EXPECT_EQ(0, FlightQueryList().Count());
}

TEST_F(InFlightScreenTest, TheCameraPictureNamesEveryModeTheCameraSwitchesTo) {
    auto* image = dynamic_cast<GUIPanel*>(screen->GetGUIWindow()->FindComponent("pCameraImage"));
    ASSERT_NE(nullptr, image);
    ASSERT_NE(nullptr, image->GetCaption());
    ui->GetCameraSwitch().FocusOn(alpha->GetShip(), 0.0f);
    for (int32_t mode : {CameraSwitch::kFollow, CameraSwitch::kChase, CameraSwitch::kView,
                         CameraSwitch::kToEnemy, CameraSwitch::kFree}) {
        ui->SwitchCamera(mode, 0.0f);
        EXPECT_STREQ(CameraModeCaption(mode), image->GetCaption()->caption.Text()) << mode;
    }
    ui->GetCameraSwitch().NextMode(0.0f);
    ui->GetCameraSwitch().ToggleFocus(0.0f);
    EXPECT_STREQ("#UI_CameraFollow", image->GetCaption()->caption.Text()) << "the key's toggle";
}

// The lock button mirrors Caps Lock however it was switched.
TEST_F(InFlightScreenTest, TheLockButtonMirrorsCapsLock) {
    for (int32_t lock : {int32_t{KEY_HELD}, int32_t{0}, int32_t{KEY_HELD}}) {
        input->GetKeyStates()[platform::KEY_CAPITAL] = lock;
        screen->Update(0.1f);
        EXPECT_EQ(lock == KEY_HELD ? 1 : 0, Button("btWeightPointers")->checked) << lock;
    }
}

// A module that works for a while once switched on and a rocket launcher get their buttons after the
// pilot's actions, modules above launchers with a gap between the kinds; the module's button switches it on
// and shows the seconds it still works, the launcher's switches it on and off, and goes with its last rocket.
TEST_F(InFlightScreenTest, ModuleAndLauncherButtonsSwitchTheirModulesAndTheLauncherGoesWithItsLastRocket) {
    imd::Mesh armed = EmptyMesh();
    armed.bound = {0.0f, 0.0f, 0.0f, 1.0f};
    armed.spheres.push_back(armed.bound);
    for (const char* point : {"SYSTEM:Y1", "ROCKETS:R1"}) armed.refPoints.push_back(Point(point));
    WriteMesh("armed", armed);
    auto* ship = new Corvette();
    ship->SetName("armed");
    ship->SetMeshName("armed");
    ship->SetHitPoints(100.0f);
    ship->m_holderProperties.systems.Set(1);
    ship->m_holderProperties.rockets.Set(1);
    ASSERT_EQ(1, ship->InitInstance());
    GamePilot* gunner = AddPlayerPilot("Gamma", "Plain", nullptr);
    ship->SetPilot(gunner);
    auto* booster = new WeaponBoosterModule();
    booster->SetName("booster");
    booster->boost_time.Set(12.7f);
    booster->InitInstance();
    ASSERT_EQ(1, ShipCarcass::AttachModule(booster, ship, "", 0, 0));
    auto* launcher = new SimpleRocket();
    launcher->SetName("launcher");
    launcher->max_rocket_count.Set(4);
    launcher->InitInstance();
    launcher->SetRocketCount(2);
    launcher->SetLoaded(1);
    ASSERT_EQ(1, ShipCarcass::AttachModule(launcher, ship, "", 0, 0));
    Panel().Rebuild();
    Click(Button("btShowSpecial"));
    PilotPanel* panel = PanelOf(gunner);
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(2, panel->GetSpecialButtonCount());
    auto* system = dynamic_cast<SystemModuleButton*>(panel->GetSpecialButton(0));
    auto* rockets = dynamic_cast<RocketButton*>(panel->GetSpecialButton(1));
    ASSERT_NE(nullptr, system);
    ASSERT_NE(nullptr, rockets);
    GUIButton* systemButton = system->GetButton();
    GUIButton* rocketButton = rockets->GetButton();
    EXPECT_EQ(0, rocketButton->GetTop());
    EXPECT_EQ(rocketButton->GetHeight() + 5, systemButton->GetTop());
    EXPECT_EQ(-(systemButton->GetTop() + systemButton->GetHeight()) - 2,
              panel->GetSpecialButtonsPanel()->GetTop());

    EXPECT_EQ(1, systemButton->IsMouseInputEnabled());
    EXPECT_FALSE(GUIVisual::IsVisible(system->GetTimeInfo()));
    Click(systemButton);
    EXPECT_EQ(1, booster->IsActive());
    EXPECT_EQ(0, systemButton->IsMouseInputEnabled()) << "a working module cannot be switched on again";
    EXPECT_STREQ("12", system->GetTimeInfo()->caption.Text());

    EXPECT_STREQ("2", rocketButton->GetCaption()->caption.Text());
    EXPECT_EQ(1, rocketButton->checked);
    const String on = rockets->GetEnabledInfo()->caption;
    Click(rocketButton);
    EXPECT_EQ(0, launcher->IsLoaded());
    EXPECT_EQ(0, rocketButton->checked);
    EXPECT_FALSE(rockets->GetEnabledInfo()->caption.Equals(on));
    Click(rocketButton);
    EXPECT_EQ(1, launcher->IsLoaded());
    EXPECT_TRUE(rockets->GetEnabledInfo()->caption.Equals(on));

    launcher->SetRocketCount(0);
    panel->Update(0.0f);
    ASSERT_EQ(1, panel->GetSpecialButtonCount());
    EXPECT_NE(nullptr, dynamic_cast<SystemModuleButton*>(panel->GetSpecialButton(0)));
}

// A pilot panel dragged onto another pilot's panel joins that pilot's flight; onto empty screen space it
// leaves a flight of two for a new flight with the first free number (alone it stays); onto the mothership's
// panel it sends its flight to dock.
// The pilot window as the flights panel reaches it: it keeps the pilot and the ship it is handed.
class PilotWindowStandIn final : public GUIGameWindow, public PilotInfoTarget {
public:
    PilotWindowStandIn() : GUIGameWindow(17) {}
    void SetPilot(GamePilot* shown, ShipCarcass* shownShip) override {
        pilot = shown;
        ship = shownShip;
    }
    GamePilot* GetPilot() const override { return pilot; }
    ShipCarcass* GetShip() const override { return ship; }
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }

    GamePilot* pilot = nullptr;
    ShipCarcass* ship = nullptr;
};

std::unique_ptr<GUIGameWindow> MakePilotWindowStandIn(int32_t kind) {
    if (kind == 17) return std::make_unique<PilotWindowStandIn>();
    return nullptr;
}

// Every part of a pilot's panel takes the pointer itself: a right click on any of them opens the pilot
// window on that pilot and the pilot's ship.
TEST_F(InFlightScreenTest, ARightClickOnAnyPartOfAPilotPanelOpensThePilotWindowOnThatPilot) {
    SetGameWindowCreator(&MakePilotWindowStandIn);
    for (GamePilot* pilot : {alpha, beta}) {
        for (const char* part :
             {"", "pPilotImg", "pPilotRankImg", "pStatGuns", "pStatRockets", "barArmor", "barShields"}) {
            SCOPED_TRACE(part);
            // Closing the window refreshes the screen below, whose panels are made anew.
            PilotPanel* panel = PanelOf(pilot);
            ASSERT_NE(nullptr, panel);
            GUIVisual* control = *part ? dynamic_cast<GUIVisual*>(panel->GetVisual()->FindComponent(part))
                                       : panel->GetVisual();
            ASSERT_NE(nullptr, control);
            ASSERT_NE(nullptr, control->rightClickCallback);
            control->rightClickCallback(control->GetUserData(), control);
            auto* window = dynamic_cast<PilotWindowStandIn*>(ui->GetWindowStack().Top());
            ASSERT_NE(nullptr, window);
            EXPECT_EQ(pilot, window->pilot);
            EXPECT_EQ(pilot->GetShip(), window->ship);
            ui->GetWindowStack().CloseTop(0);
        }
    }
    SetGameWindowCreator(nullptr);
}

// A card's texture effect: made idle whenever a card takes the panel, started when the pointer comes onto
// it and drawn by the card's render hook.
class RecordingCardEffect final : public GUITextureFX {
public:
    explicit RecordingCardEffect(GUIVisual* target) : GUITextureFX(target) {}
    void Reset() override {
        GUITextureFX::Reset();
        ++resets;
    }
    void Render(GUIPoint) override { ++renders; }
    int resets = 0;
    int renders = 0;
};

TEST_F(InFlightScreenTest, ACardsTextureEffectRestartsWithEachCardStartsUnderThePointerAndIsDrawnByItsHook) {
    ShipFlight* raiders = ShipFlight::OfPilot(hostile->GetPilot());
    FlightBarItem* card = Bar().AddFlight(raiders);
    ASSERT_NE(nullptr, card);
    auto* panel = dynamic_cast<GUIPanel*>(card->GetVisual());
    ASSERT_NE(nullptr, panel);
    auto* effect = new RecordingCardEffect(panel);
    panel->SetTextureFX(effect);
    panel->hoverEnterCallback(panel->GetUserData(), panel);
    EXPECT_EQ(1, effect->IsRunning());
    ASSERT_NE(nullptr, panel->GetEventCallback());
    GUIEvent render = GUIEvent::Render(0.0f);
    panel->GetEventCallback()(panel->GetUserData(), panel, &render);
    EXPECT_EQ(1, effect->renders);
    GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
    panel->GetEventCallback()(panel->GetUserData(), panel, &update);
    EXPECT_EQ(1, effect->renders) << "the hook draws on the render pass only";
    // The card goes back to the pool running; the next card on the same panel starts it idle.
    Bar().Unload();
    ASSERT_EQ(1, Bar().Load());
    FlightBarItem* again = Bar().AddFlight(raiders);
    ASSERT_NE(nullptr, again);
    ASSERT_EQ(panel, again->GetVisual());
    EXPECT_EQ(1, effect->resets);
    EXPECT_EQ(0, effect->IsRunning());
}

TEST_F(InFlightScreenTest, DraggingAPilotPanelRegroupsThePilotOrDocksItsFlight) {
    auto drag = [&](GamePilot* pilot, GUIComponent* target) {
        PilotPanel* panel = PanelOf(pilot);
        ASSERT_NE(nullptr, panel);
        GUIVisual* visual = panel->GetVisual();
        int start = 0;
        GUIDragInfo info;
        visual->beginDragCallback(visual->GetUserData(), visual, &start, GUIPoint{0, 0}, &info);
        EXPECT_EQ(1, start);
        delete info.image;
        int accept = 0;
        GUIVisual* into =
            target && target->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(target) : nullptr;
        if (into && into->acceptDropCallback)
            into->acceptDropCallback(into->GetUserData(), into, visual, &accept);
        EXPECT_EQ(target ? 1 : 0, accept);
        visual->endDragCallback(visual->GetUserData(), visual, target);
        Panel().Rebuild();
    };
    GUIWindow* space = screen->GetGUIWindow();
    drag(beta, space);
    EXPECT_STREQ("Beta", FlightOf(beta)->GetNameText()) << "a pilot alone keeps its flight";
    drag(beta, PanelOf(alpha)->GetVisual());
    EXPECT_EQ(FlightOf(alpha), FlightOf(beta));
    EXPECT_EQ(2, FlightOf(alpha)->GetShipCount());
    // Released over the screen's empty space the GUI finds no component there: the screen takes the drop.
    gui->SetFocusWindow(space);
    drag(beta, nullptr);
    ASSERT_NE(FlightOf(alpha), FlightOf(beta));
    EXPECT_STREQ("Flight1", FlightOf(beta)->GetNameText());
    EXPECT_EQ(alpha, FlightOf(alpha)->GetLeaderPilot());
    const size_t before = AI(beta).Orders();
    GUIVisual* basePanel = nullptr;
    for (int32_t p = 0; p < Panel().GetEntry(0)->GetPilotPanelCount(); ++p)
        basePanel = Panel().GetEntry(0)->GetPilotPanel(p)->GetVisual();
    drag(beta, basePanel);
    ASSERT_EQ(before + 1, AI(beta).Orders());
    EXPECT_EQ(CommandComeToHangar::kKind, AI(beta).LastOrder().kind);
}

// The video window over the in-flight screen, with the demo's layout and a sound device: a pilot's message
// shows the pilot's name and portrait beside the text, cuts the in-flight screen's incoming message short
// and joins the player's message log; its voice decides how long it stays and when its script function runs;
// a message of no known pilot shows its text alone and leaves the script functions as they are.
class GameVideoWindowTest : public InFlightScreenTest {
protected:
    void SetUp() override {
        InFlightScreenTest::SetUp();
        WriteFile("DATA/GUI/GameVideoWindow.scr", SourceText("data/DATA/GUI/GameVideoWindow.scr"));
        // A voice of 3.2 seconds for the message key "hero_hello".
        WriteFile("DATA/MUSIC/hero_hello.ogg",
                  testsupport::EncodeOggVorbis(1, 8000, testsupport::ToneSamples(1, 8000, 3.2, 400.0)));
        root.Set(&Root::g_SoundManager, &sound);
        sound.InitWithDevice(platform::NullSoundDevice::CreateWithManualClock());
        ASSERT_NE(nullptr, sound.GetMusicManager());
        sound.GetMusicManager()->StopThread();
        InstallWindowAnswers();
        video = dynamic_cast<GameVideoWindow*>(ui->GetWindowStack().Open(GameVideoWindow::kKind, 0));
        ASSERT_NE(nullptr, video);
        ASSERT_NE(nullptr, video->GetTextPanel());
        scripts.Answer("First", 0);
        scripts.Answer("Second", 0);
    }
    void TearDown() override {
        ui->GetWindowStack().CloseAll();
        RemoveWindowAnswers();
        sound.Release();
        root.Set(&Root::g_SoundManager, nullptr);
        InFlightScreenTest::TearDown();
    }
    static UniqID IdOf(GamePilot* pilot) {
        UniqID id;
        if (pilot) id.InitFromExistUniqID(pilot->GetObjectUniqID());
        return id;
    }
    std::string NameShown() {
        auto* panel = dynamic_cast<GUIPanel*>(video->GetPilotPanel());
        return panel && panel->GetCaption() ? panel->GetCaption()->caption.Text() : "";
    }
    std::string NewestLogLine() {
        const MessageLog& history = player->GetMessageLog();
        return history.GetLineCount() ? history.GetLine(history.GetLineCount() - 1).Text() : "";
    }

    SoundManager sound;
    GameVideoWindow* video = nullptr;
};

TEST_F(GameVideoWindowTest, APilotsMessageShowsHisNameAndPortraitBesideTheTextAndJoinsTheMessageLog) {
    video->AddMessage(IdOf(alpha), String("hero_hello"), 5.0f, String());
    EXPECT_TRUE(GUIVisual::IsVisible(video->GetTextPanel()));
    EXPECT_TRUE(GUIVisual::IsVisible(video->GetPilotPanel()));
    EXPECT_TRUE(GUIVisual::IsVisible(video->GetPilotImage()));
    EXPECT_NE(nullptr, video->GetPilotImage()->GetTextureRect()) << "the pilot's portrait";
    EXPECT_EQ("cs_Hero", NameShown());
    EXPECT_STREQ("hero_hello", video->GetText()->caption.Text());
    EXPECT_EQ(80, video->GetText()->GetLeft()) << "the text stands beside the portrait";
    EXPECT_FLOAT_EQ(5.0f, video->GetShowTimer()) << "no voice: the message's own time";
    EXPECT_EQ("</color:1 1 1, font:int01/>[cs_Hero]</color:0.55 0.67 0.67/> hero_hello", NewestLogLine());
}

TEST_F(GameVideoWindowTest, AMessageOfNoKnownPilotShowsItsTextAloneAndLeavesTheScriptFunctions) {
    video->AddMessage(IdOf(alpha), String("hero_hello"), 5.0f, String("First"));
    video->AddMessage(IdOf(nullptr), String("#Narration"), 4.0f, String("Second"));
    EXPECT_TRUE(GUIVisual::IsVisible(video->GetTextPanel()));
    EXPECT_FALSE(GUIVisual::IsVisible(video->GetPilotPanel()));
    EXPECT_FALSE(GUIVisual::IsVisible(video->GetPilotImage())) << "the portrait goes with the name panel";
    EXPECT_EQ(10, video->GetText()->GetLeft());
    EXPECT_FLOAT_EQ(4.0f, video->GetShowTimer());
    EXPECT_TRUE(scripts.calls.empty()) << "the first message's function waits on";
    EXPECT_STREQ("First", video->GetPendingCallback().Text());
    EXPECT_EQ("</color:0.55 0.67 0.67/>#Narration", NewestLogLine());
    // A pilot's message that comes next runs the waiting function at once.
    video->AddMessage(IdOf(beta), String("hero_hello"), 5.0f, String("Second"));
    EXPECT_EQ((std::vector<std::string>{"First"}), scripts.calls);
    EXPECT_STREQ("Second", video->GetPendingCallback().Text());
    EXPECT_EQ("cs_Plain", NameShown());
    EXPECT_EQ(80, video->GetText()->GetLeft());
}

// A voice of 3.2 s and a time of 5 s: the panel stays 3.7 s (and on while the voice still plays), the
// function runs 1.8 s after the panel was filled.
TEST_F(GameVideoWindowTest, TheVoiceDecidesHowLongTheMessageStaysAndWhenItsFunctionRuns) {
    ui->ShowPilotMessage(alpha->GetObjectUniqID(), "hero_hello", 5.0f, "First");
    ASSERT_EQ(1, video->IsVoicePlaying()) << "the game interface started the voice first";
    EXPECT_NEAR(3.7f, video->GetShowTimer(), 0.01f);
    EXPECT_NEAR(1.8f, video->GetCallbackDelay(), 0.01f);
    video->Update(1.7f);
    EXPECT_TRUE(scripts.calls.empty());
    video->Update(0.2f);
    EXPECT_EQ((std::vector<std::string>{"First"}), scripts.calls);
    video->Update(2.0f);
    EXPECT_TRUE(GUIVisual::IsVisible(video->GetTextPanel())) << "the voice still speaks";
    EXPECT_GT(video->GetShowTimer(), 0.0f) << "the frame's time was given back";
    MusicManager* music = sound.GetMusicManager();
    music->StopStream(music->FindStream("hero_hello"));
    video->Update(2.0f);
    EXPECT_FALSE(GUIVisual::IsVisible(video->GetTextPanel()));
    EXPECT_FLOAT_EQ(-0.1f, video->GetShowTimer());
}

// The in-flight screen's incoming message gives way to the video window's, its function running then.
TEST_F(GameVideoWindowTest, AMessageCutsTheFlightScreensIncomingMessageShort) {
    GameLogComponent* log = screen->GetGameLog();
    ASSERT_NE(nullptr, log);
    log->ShowMessage("hero_hello", alpha->GetObjectUniqID(), 5.0f, "First");
    ASSERT_EQ(1, log->IsMessageShown());
    video->AddMessage(IdOf(beta), String("hero_hello"), 5.0f, String());
    EXPECT_EQ(0, log->IsMessageShown());
    EXPECT_EQ((std::vector<std::string>{"First"}), scripts.calls);
}

}  // namespace
