#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIMenu.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"

namespace guitest {
namespace {

std::vector<std::string> g_clicks;
void RecordClick(void*, GUIComponent* component) {
    const auto* item = static_cast<GUIPopupMenuItem*>(component);
    g_clicks.push_back(std::string(component->GetName().Text()) + (item->itemChecked ? " checked" : ""));
}

class GUIMenuTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        g_clicks.clear();
    }
    static void Update(GUIComponent* component, float seconds) {
        GUIEvent update = GUIEvent::Update(seconds, 0.0f);
        component->ProcessEvent(&update);
    }
    static void Render(GUIComponent* component) {
        GUIEvent render = GUIEvent::Render(0.0f);
        component->ProcessEvent(&render);
    }
    static std::vector<int32_t> VisibleItems(GUIMenu* menu) {
        std::vector<int32_t> visible;
        for (int i = 0; i < menu->GetItemCount(); ++i) visible.push_back(menu->GetItem(i)->GetVisibleFlag());
        return visible;
    }
    GUIPopupMenu* Popup(const std::string& keys) {
        auto* popup =
            Make<GUIPopupMenu>("[p]\nClass=GUIPopupMenu\nVisible=0\n" + keys, "p", GUICLSID_POPUPMENU);
        EXPECT_NE(nullptr, popup);
        return popup;
    }
};

TEST_F(GUIMenuTest, MenuStacksItsItemsUnderTheTitle) {
    auto* menu = Make<GUIMenu>(
        "[m]\nClass=GUIMenu\nLeft=10\nTop=20\nWidth=90\nItem_Count=3\nItem_Height=20\nItem_Spacing=4\n", "m",
        GUICLSID_MENU);
    ASSERT_NE(nullptr, menu);
    Update(menu, 0.0f);
    EXPECT_EQ(68, menu->GetHeight());
    Render(menu);
    // The menu's caption stands above the items, empty or not: twice the spacing, and a title's line.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(20 + 8 + 24 * i, menu->GetItem(i)->GetTop()) << i;
        EXPECT_EQ(90, menu->GetItem(i)->GetWidth()) << i;
    }
    EXPECT_EQ(8, menu->TitleOffset());
    // A title moves the items down by its line too; the items are hit by the pointer.
    menu->GetCaption()->caption = "Title";
    Render(menu);
    EXPECT_EQ(20 + 10 + 8, menu->GetItem(0)->GetTop());
    EXPECT_EQ(menu->GetItem(1), menu->ComponentAt(GUIPoint{15, 20 + 18 + 30}));

    auto* empty = Make<GUIMenu>("[e]\nClass=GUIMenu\n", "e", GUICLSID_MENU);
    Update(empty, 0.0f);
    EXPECT_EQ(0, empty->GetHeight());
}

TEST_F(GUIMenuTest, AnimatedMenuShowsAfterItsDelayAndRevealsItemsOneByOne) {
    auto* menu = Make<GUIAnimatedMenu>("[m]\nClass=GUIAnimatedMenu\nItem_Count=5\nShowDelay=0.5\n", "m",
                                       GUICLSID_ANIMATEDMENU);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(0, menu->GetVisibleFlag());
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0}), VisibleItems(menu));
    Update(menu, 0.25f);
    EXPECT_EQ(0, menu->GetVisibleFlag());
    // The update that ends the delay shows the menu and takes the first step of the reveal.
    Update(menu, 0.25f);
    EXPECT_EQ(1, menu->GetVisibleFlag());
    EXPECT_EQ((std::vector<int32_t>{1, 0, 0, 0, 0}), VisibleItems(menu));
    for (int i = 0; i < 3; ++i) Update(menu, 0.1f);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 0}), VisibleItems(menu));
    Update(menu, 0.1f);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1, 1}), VisibleItems(menu));

    // Hidden midway, it starts again from the first item after the delay.
    menu->SetVisible(0);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 0}), VisibleItems(menu));
    menu->SetVisible(1);
    EXPECT_EQ(0, menu->GetVisibleFlag());
    Update(menu, 0.5f);
    EXPECT_EQ((std::vector<int32_t>{1, 0, 0, 0, 0}), VisibleItems(menu));

    // Without a delay it is visible at once but shows no item until Show; SHOWUPDOWN shows them all then.
    auto* quick =
        Make<GUIAnimatedMenu>("[q]\nClass=GUIAnimatedMenu\nVisible=0\nItem_Count=2\nFXEffect=SHOWUPDOWN\n",
                              "q", GUICLSID_ANIMATEDMENU);
    EXPECT_EQ(1, quick->GetVisibleFlag());
    EXPECT_EQ((std::vector<int32_t>{0, 0}), VisibleItems(quick));
    quick->Show();
    EXPECT_EQ((std::vector<int32_t>{1, 1}), VisibleItems(quick));
}

TEST_F(GUIMenuTest, PopupOpensByItsHotPointInsideTheScreen) {
    const struct {
        const char* hotPoint;
        GUIPoint at;
        GUIPoint expected;
    } cases[] = {
        {"ALH_RIGHT ALV_BOTTOM", {300, 200}, {180, 110}},
        {"ALH_CENTER ALV_CENTER", {300, 200}, {240, 155}},
        {"", {-20, 5}, {0, 5}},
        {"", {750, 10}, {630, 10}},
        {"", {10, 550}, {10, 460}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hotPoint);
        GUIPopupMenu* popup = Popup(std::string("Hot_Point=") + c.hotPoint + "\n");
        popup->SetWidth(120);
        popup->SetHeight(90);
        GUIPopupMenu::Popup(c.at, popup);
        EXPECT_EQ(c.expected.x, popup->GetLeft());
        EXPECT_EQ(c.expected.y, popup->GetTop());
        EXPECT_EQ(1, popup->GetVisibleFlag());
        EXPECT_EQ(popup, gui->GetMouseReceiver());
        GUIComponent::Destroy(popup);
    }
}

TEST_F(GUIMenuTest, ChosenItemsToggleCheckAndCloseTheChain) {
    GUIPopupMenu* popup = Popup(
        "Item_Count=6\nItem0_Style=CHECKBOX\nItem1_Style=RADIOBUTTON\nItem1_Checked=1\nItem2_Style="
        "RADIOBUTTON\n"
        "Item3_Caption=-\nItem4_Style=ENUM\nItem4_Value=3\nItem4_MaxValue=7\nItem5_Style=SUBMENU\n"
        "Item5_Submenu=sub\n[sub]\nItem_Count=1\nItem0_Style=RADIOBUTTON\nItem0_Checked=1\n");
    for (int i = 0; i < popup->GetItemCount(); ++i) popup->GetItem(i)->clickCallback = &RecordClick;
    GUIPopupMenu::Popup(GUIPoint{10, 10}, popup);
    popup->GetItem(0)->OnClick();
    EXPECT_EQ(1, popup->GetItem(0)->itemChecked);
    EXPECT_EQ((std::vector<std::string>{"p_MenuItem0"}), g_clicks);  // the callback saw the state before
    EXPECT_EQ(0, popup->GetVisibleFlag());

    // A radio item clears the other radio items of its own menu only.
    GUIPopupMenu* sub = popup->GetItem(5)->subMenu;
    ASSERT_NE(nullptr, sub);
    popup->GetItem(2)->OnClick();
    EXPECT_EQ(0, popup->GetItem(1)->itemChecked);
    EXPECT_EQ(1, popup->GetItem(2)->itemChecked);
    EXPECT_EQ(1, sub->GetItem(0)->itemChecked);

    // The separator does nothing; the enumeration shows its value.
    GUIPopupMenu::Popup(GUIPoint{10, 10}, popup);
    popup->GetItem(3)->OnClick();
    EXPECT_EQ(1, popup->GetVisibleFlag());
    Update(popup, 0.0f);
    Render(popup);
    EXPECT_STREQ("3/7", popup->GetItem(4)->valueText->caption.Text());

    // A sub-menu opens beside its item; choosing in it closes the whole chain from the root.
    popup->GetItem(5)->OnClick();
    EXPECT_EQ(1, sub->GetVisibleFlag());
    EXPECT_EQ(1, popup->subMenuOpen);
    EXPECT_EQ(popup->GetWidth(), sub->GetLeft());
    sub->GetItem(0)->OnClick();
    EXPECT_EQ(0, sub->GetVisibleFlag());
    EXPECT_EQ(0, popup->GetVisibleFlag());
}

TEST_F(GUIMenuTest, SubMenuOpensLeftNearTheRightEdgeAndEscapeClosesAMenu) {
    GUIPopupMenu* popup =
        Popup("Item_Count=1\nItem0_Style=SUBMENU\nItem0_Submenu=sub\n[sub]\nItem_Count=1\n");
    GUIPopupMenu* sub = popup->GetItem(0)->subMenu;
    Update(popup, 0.0f);
    Update(sub, 0.0f);
    GUIPopupMenu::Popup(GUIPoint{800 - popup->GetWidth() - 5, 100}, popup);
    Render(popup);
    GUIPopupMenu::OpenSubmenu(popup->GetItem(0), popup);
    EXPECT_EQ(-sub->GetWidth(), sub->GetLeft());
    EXPECT_EQ(sub, gui->GetMouseReceiver());

    // Escape released closes the menu that takes the key and is used up; the parent gets the mouse back.
    GUIEvent keys = GUIEvent::Key(input->GetKeyStates(), 0.0f);
    SetKey(platform::KEY_ESCAPE, KEY_RELEASED);
    sub->ProcessEvent(&keys);
    EXPECT_EQ(0, sub->GetVisibleFlag());
    EXPECT_EQ(KEY_UP, input->GetKeyState(platform::KEY_ESCAPE));
    EXPECT_EQ(0, popup->subMenuOpen);
    EXPECT_EQ(popup, gui->GetMouseReceiver());
}

TEST_F(GUIMenuTest, ClickingOutsideClosesAndChoosingByTheMouseRunsTheItem) {
    GUIPopupMenu* popup = Popup("Item_Count=2\nItem0_Caption=one\nItem1_Caption=two\n");
    for (int i = 0; i < popup->GetItemCount(); ++i) popup->GetItem(i)->clickCallback = &RecordClick;
    Update(popup, 0.0f);
    GUIPopupMenu::Popup(GUIPoint{100, 100}, popup);
    Render(popup);
    GUIPopupMenuItem* second = popup->GetItem(1);
    auto frame = [&](float x, float y, int32_t left) {
        PointAt(x, y);
        Mouse().buttons[MOUSE_LEFT] = left;
        GUIEvent mouse = GUIEvent::Mouse(&Mouse(), 0.0f);
        popup->ProcessEvent(&mouse);
    };
    const float x = static_cast<float>(second->GetLeft() + 5);
    const float y = static_cast<float>(second->GetTop() + 5);
    frame(x, y, KEY_UP);
    EXPECT_EQ(GUIButton::kHiLight, second->state);
    frame(x, y, KEY_PRESSED);
    EXPECT_EQ(GUIButton::kDown, second->state);
    frame(x, y, KEY_RELEASED);
    EXPECT_EQ((std::vector<std::string>{"p_MenuItem1"}), g_clicks);
    EXPECT_EQ(0, popup->GetVisibleFlag());

    // A press outside closes it, once the pointer has left it (the menu holds the mouse until then).
    GUIPopupMenu::Popup(GUIPoint{100, 100}, popup);
    frame(5.0f, 5.0f, KEY_UP);
    frame(5.0f, 5.0f, KEY_UP);
    EXPECT_EQ(1, popup->GetVisibleFlag());
    frame(5.0f, 5.0f, KEY_PRESSED);
    EXPECT_EQ(0, popup->GetVisibleFlag());
    EXPECT_EQ(1u, g_clicks.size());
}

TEST_F(GUIMenuTest, RestingOnASubMenuItemOpensItAndOnAnotherItemClosesEveryOpenSubMenu) {
    const std::string keys =
        "Item_Count=2\nItem0_Style=SUBMENU\nItem0_Submenu=sub\nItem1_Caption=plain\n[sub]\nItem_Count=1\n";
    GUIPopupMenu* popup = Popup(keys);
    GUIPopupMenu* other =
        Make<GUIPopupMenu>("[q]\nClass=GUIPopupMenu\nVisible=0\n" + keys, "q", GUICLSID_POPUPMENU);
    ASSERT_NE(nullptr, other);
    for (GUIPopupMenu* menu : {popup, other}) Update(menu, 0.0f);
    GUIPopupMenu* sub = popup->GetItem(0)->subMenu;
    GUIPopupMenu* otherSub = other->GetItem(0)->subMenu;
    GUIPopupMenu::Popup(GUIPoint{400, 300}, other);
    GUIPopupMenu::OpenSubmenu(other->GetItem(0), other);
    ASSERT_EQ(1, otherSub->GetVisibleFlag());
    GUIPopupMenu::Popup(GUIPoint{100, 100}, popup);
    Render(popup);
    auto restOn = [&](GUIPopupMenuItem* item) {
        PointAt(static_cast<float>(item->GetLeft() + 5), static_cast<float>(item->GetTop() + 5));
        Mouse().buttons[MOUSE_LEFT] = KEY_UP;
        GUIEvent mouse = GUIEvent::Mouse(&Mouse(), 0.0f);
        popup->ProcessEvent(&mouse);
    };

    // The mouse resting on the sub-menu item opens its sub-menu beside it; the other menu's sub-menu closes.
    restOn(popup->GetItem(0));
    EXPECT_EQ(1, sub->GetVisibleFlag());
    EXPECT_EQ(1, popup->subMenuOpen);
    EXPECT_EQ(GUIButton::kHiLight, popup->GetItem(0)->state);
    EXPECT_EQ(0, otherSub->GetVisibleFlag()) << "every root menu closes its sub-menus";
    EXPECT_EQ(0, other->subMenuOpen);

    // Resting on the plain item closes the sub-menu (once the open sub-menu has let the mouse go); its item
    // stays lit only while the sub-menu shows.
    restOn(popup->GetItem(1));
    restOn(popup->GetItem(1));
    EXPECT_EQ(0, sub->GetVisibleFlag());
    EXPECT_EQ(0, popup->subMenuOpen);
    EXPECT_EQ(GUIButton::kHiLight, popup->GetItem(1)->state);
    EXPECT_EQ(GUIButton::kNormal, popup->GetItem(0)->state);
    EXPECT_EQ(1, popup->GetVisibleFlag());
}

}  // namespace
}  // namespace guitest
