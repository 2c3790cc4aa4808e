// The perk tree over a real pilot and the pilot's rules as script functions: the items' looks in view-only
// and spending mode, buying at a cost that equals the points, giving back with the cascade of a perk that
// depended on it, and the window's apply and cancel; the tree as a tab page follows the shown pilot.
#include <gtest/gtest.h>

#include <set>

#include "StationFixture.h"
#include "crew/PropertyTransaction.h"
#include "gameui/station/PilotPropertiesComponent.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"

namespace {

class PilotPropertiesTest : public StationFixture {
protected:
    void SetUp() override {
        StationFixture::SetUp();
        WriteFile("DATA/GUI/Dynamic/Properties.scr", SourceText("data/DATA/GUI/Dynamic/Properties.scr"));
        WriteFile(
            "DATA/TEXTURE/INTERFACE/PILOT/PERKTREE/tree.ini",
            "[image]\nname=tree.dds\ntuv=tree.tuv\n[Slot1]\nimage_coord=10 20\nname=Piloting_2\n"
            "[Slot2]\nimage_coord=60 20\nname=Piloting_3\n[Slot3]\nimage_coord=110 20\nname=Piloting_1\n");
        // Each perk costs 3; Piloting_3 needs Piloting_2.
        scripts.Answer("GetPropertyCost_Ace", 3);
        scripts.functions["CanAddProperty_Ace"] = [this](const std::vector<ScriptParam::Value>& in) {
            return std::vector<double>{in[1].text != "Piloting_3" || ace->HasProperty("Piloting_2") ? 1.0
                                                                                                    : 0.0};
        };
        // Each perk style gets a red of its own to be told by.
        for (const char* style : {"PerkOnMouse", "PerkSelect", "PerkEnabled", "PerkDisabled"}) {
            GUIStandartColors::Instance().Insert(
                ColorValue{static_cast<float>(styles.size()) / 8.0f, 0, 0, 1}, style);
            styles.emplace_back(style);
        }
        GUIComponent::CreateComponent(GUICLSID_PANEL, window->GetGUIWindow(), "pPerks");
        tree = static_cast<PilotPropertiesComponent*>(
            window->AddComponent(new PilotPropertiesComponent("pPerks", window.get())));
        ASSERT_EQ(1, tree->Load());
        ace = PilotOf(mothership);
        ace->points.Set(6.0f);
    }

    // The perk style an item shows, by the red of its image's colour.
    std::string StyleOf(int32_t item) { return StyleOf(tree->GetItem(item)->image); }
    // The perk style of the visual's texture, by the red of its colour.
    std::string StyleOf(GUIVisual* visual) {
        GUITextureRect* texture = visual ? visual->GetTextureRect() : nullptr;
        if (!texture) return "(none)";
        const size_t at = static_cast<size_t>(texture->GetColor().r * 8.0f + 0.5f);
        return at < styles.size() ? styles[at] : "(red " + std::to_string(texture->GetColor().r) + ")";
    }
    void ClickItem(int32_t item) {
        GUIVisual* panel = tree->GetItem(item)->panel;
        ASSERT_NE(nullptr, panel);
        if (panel->clickCallback) panel->clickCallback(window.get(), panel);
        tree->Update(0.0f);
    }
    bool Clickable(int32_t item) { return tree->GetItem(item)->panel->clickCallback != nullptr; }

    std::vector<std::string> styles;
    PilotPropertiesComponent* tree = nullptr;
    GamePilot* ace = nullptr;
};

TEST_F(PilotPropertiesTest, TheTreeShowsEveryPerkAndOnlySpendingModeBuys) {
    struct Case {
        int32_t mode;
        const char* styles[3];
        bool clickable[3];
    };
    // Ace owns Piloting_1; Piloting_3 needs Piloting_2.
    const Case cases[] = {
        {1, {"PerkDisabled", "PerkDisabled", "PerkSelect"}, {false, false, false}},
        {0, {"PerkEnabled", "PerkDisabled", "PerkSelect"}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tree->SetPilot(nullptr);
        tree->SetMode(c.mode);
        tree->SetPilot(ace);
        ASSERT_EQ(3, tree->GetItemCount());
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c.styles[i], StyleOf(i)) << i;
            EXPECT_EQ(c.clickable[i], Clickable(i)) << i;
        }
        EXPECT_EQ(60, tree->GetItem(1)->panel->GetLeft());
        EXPECT_EQ(20, tree->GetItem(1)->panel->GetTop());
    }
}

// A cost shown on a plate of its own (a panel with a picture and a caption): the plate takes the perk's style
// as the perk's picture does, the figures in the caption.
TEST_F(PilotPropertiesTest, ACostsPlateTakesThePerksStyle) {
    std::string layout = SourceText("data/DATA/GUI/Dynamic/Properties.scr");
    const std::string text = "[pPropertyCost]\nClass=GUIText\n";
    const size_t at = layout.find(text);
    ASSERT_NE(std::string::npos, at);
    layout.replace(at, text.size(), "[pPropertyCost]\nClass=GUIPanel\nTexture=framevoid\n");
    WriteFile("DATA/GUI/Dynamic/Properties.scr", layout);
    tree->SetMode(0);
    tree->SetPilot(ace);
    ASSERT_EQ(3, tree->GetItemCount());
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PilotPropertyPanel* item = tree->GetItem(i);
        ASSERT_NE(nullptr, item->costControl);
        EXPECT_EQ(StyleOf(i), StyleOf(item->costControl));
        ASSERT_NE(nullptr, item->cost);
    }
    EXPECT_EQ("PerkEnabled", StyleOf(tree->GetItem(0)->costControl));
    EXPECT_STREQ("3", tree->GetItem(0)->cost->caption.Text());
    EXPECT_STREQ("", tree->GetItem(2)->cost->caption.Text()) << "an owned perk shows no cost";
}

TEST_F(PilotPropertiesTest, BuyingAtTheLastPointsAndGivingBackCascadesToTheDependentPerk) {
    tree->SetMode(0);
    tree->SetPilot(ace);
    ClickItem(0);  // Piloting_2 for 3 of 6 points
    ASSERT_TRUE(ace->HasProperty("Piloting_2"));
    EXPECT_EQ("PerkOnMouse", StyleOf(0)) << "pending";
    EXPECT_TRUE(Clickable(1)) << "Piloting_3 may be added now";
    window->events.clear();
    ClickItem(1);  // Piloting_3 for the last 3 points
    ASSERT_TRUE(ace->HasProperty("Piloting_3"));
    EXPECT_FLOAT_EQ(0.0f, ace->points.Get());
    ASSERT_FALSE(window->events.empty());
    EXPECT_EQ(WCEVENT_PERK_POINTS, window->events.back().code);

    // Giving Piloting_2 back takes Piloting_3 with it at the next update, refunding both.
    ClickItem(0);
    EXPECT_FALSE(ace->HasProperty("Piloting_2"));
    EXPECT_FALSE(ace->HasProperty("Piloting_3"));
    EXPECT_FLOAT_EQ(6.0f, ace->points.Get());
    EXPECT_EQ("PerkEnabled", StyleOf(0));
    EXPECT_EQ("PerkDisabled", StyleOf(1));
}

TEST_F(PilotPropertiesTest, ApplyKeepsThePendingPerksAndCancelGivesThemBack) {
    struct Case {
        int32_t code;
        bool kept;
    };
    for (const Case& c : {Case{WCEVENT_APPLY_PERKS, true}, Case{WCEVENT_CANCEL_PERKS, false}}) {
        SCOPED_TRACE(c.code);
        tree->SetPilot(nullptr);
        ace->RefundProperty(3, "Piloting_2");
        ace->points.Set(6.0f);
        tree->SetMode(0);
        tree->SetPilot(ace);
        ClickItem(0);
        GUIEvent event;
        event.code = c.code;
        window->ProcessInput(&event, 1);
        EXPECT_EQ(c.kept, ace->HasProperty("Piloting_2"));
        EXPECT_FLOAT_EQ(c.kept ? 3.0f : 6.0f, ace->points.Get());
        EXPECT_EQ(0, tree->GetItem(0)->pending);
        EXPECT_EQ(0, tree->GetPurchases()->GetCount());
    }
}

TEST_F(PilotPropertiesTest, ThePerkTabShowsThePilotTheWindowNames) {
    auto* panel = static_cast<RightPanelBaseComponent*>(
        window->AddComponent(new RightPanelBaseComponent(window.get())));
    GUIComponent* page = GUIComponent::CreateComponent(GUICLSID_PANEL, window->GetGUIWindow(), "tabPerkInfo");
    auto* button = static_cast<GUIButton*>(
        GUIComponent::CreateComponent(GUICLSID_BUTTON, window->GetGUIWindow(), "btTabPerks"));
    auto* tab = new PilotPropertiesTabComponent(panel, button, static_cast<GUIVisual*>(page));
    panel->AddPage(tab);
    ASSERT_EQ(1, panel->Load());
    ASSERT_NE(nullptr, tab->GetProperties());
    GUIEvent show;
    show.code = WCEVENT_SHOW_PILOT;
    show.extra.pointer = ace;
    window->ProcessInput(&show, 1);
    EXPECT_EQ(ace, tab->GetProperties()->GetPilot());
    EXPECT_EQ(3, tab->GetProperties()->GetItemCount());
}

}  // namespace
