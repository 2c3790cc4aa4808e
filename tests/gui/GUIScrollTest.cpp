#include <gtest/gtest.h>

#include <vector>

#include "GUIFixture.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIScrollPanel.h"

namespace guitest {
namespace {

int g_scrollChanges = 0;
void CountChange(GUIScrollBar*) {
    ++g_scrollChanges;
}

// Scroll bars whose buttons and slider are 8 x 8 pictures: a bar 100 high has a track of 84 pixels.
class GUIScrollTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        WriteTextureSheet("scroll", {"scroll_bar_slider", "scroll_bar_fon", "Scrl_ar_up", "Scrl_ar_down"});
        g_scrollChanges = 0;
    }

    GUIScrollBar* Bar() {
        auto* bar = Make<GUIScrollBar>("[s]\nClass=GUIScrollBar\nLeft=100\nTop=50\nHeight=100\nPosition=10\n",
                                       "s", GUICLSID_SCROLLBAR);
        EXPECT_NE(nullptr, bar);
        bar->changeCallback = &CountChange;
        return bar;
    }
    int MouseFrame(GUIComponent* target, float x, float y, int32_t left, float wheel = 0.0f) {
        PointAt(x, y);
        Mouse().buttons[MOUSE_LEFT] = left;
        Mouse().wheel = wheel;
        GUIEvent mouse = GUIEvent::Mouse(&Mouse(), 0.0f);
        return target->ProcessEvent(&mouse);
    }
    // Children of a panel with the given heights.
    std::vector<GUIVisual*> Items(GUIPanel* panel, const std::vector<int32_t>& heights) {
        std::vector<GUIVisual*> items;
        for (int32_t height : heights) {
            auto* item = static_cast<GUIVisual*>(GUIComponent::CreateComponent(panel, "item", "GUIVisual"));
            item->SetHeight(height);
            items.push_back(item);
        }
        return items;
    }
    static void Update(GUIComponent* component) {
        GUIEvent update = GUIEvent::Update(0.0f, 0.0f);
        component->ProcessEvent(&update);
    }
};

TEST_F(GUIScrollTest, PositionStaysInItsRangeAndEveryMoveIsReported) {
    GUIScrollBar* bar = Bar();
    bar->SetPosition(150);
    EXPECT_EQ(100, bar->position);
    EXPECT_EQ(1, g_scrollChanges);
    bar->SetPosition(-3);
    EXPECT_EQ(0, bar->position);
    bar->SetMax(20);
    bar->position = 30;
    bar->ResetMin();
    EXPECT_EQ(20, bar->position);
    EXPECT_EQ(2, g_scrollChanges);

    // The buttons step by the step; the wheel moves one step and is used up.
    bar->position = 10;
    bar->GetUpButton()->clickCallback(nullptr, bar->GetUpButton());
    EXPECT_EQ(9, bar->position);
    bar->GetDownButton()->onRepeat(nullptr, bar->GetDownButton());
    EXPECT_EQ(10, bar->position);
    MouseFrame(bar, 0, 0, KEY_UP, 120.0f);
    EXPECT_EQ(9, bar->position);
    EXPECT_FLOAT_EQ(0.0f, Mouse().wheel);
    MouseFrame(bar, 0, 0, KEY_UP, -120.0f);
    EXPECT_EQ(10, bar->position);
}

TEST_F(GUIScrollTest, TheTrackJumpsAndTheSliderDrags) {
    GUIScrollBar* bar = Bar();
    bar->SetMax(100);
    bar->SetPosition(0);
    // The slider (8 high) runs over 84 - 8 = 76 pixels from y = 50 + 8.
    EXPECT_EQ(0, bar->SliderOffset());
    bar->ClickTrack(50.0f + 8.0f + 38.0f);
    EXPECT_EQ(50, bar->position);
    EXPECT_EQ(38, bar->SliderOffset());
    bar->ClickTrack(50.0f + 8.0f + 85.0f);  // below the track: nothing
    EXPECT_EQ(50, bar->position);

    // Grab the slider and move 19 pixels down: a quarter of the range.
    const float sliderY = 50.0f + 8.0f + 38.0f + 2.0f;
    MouseFrame(bar, 105.0f, sliderY, KEY_PRESSED);
    EXPECT_EQ(1, bar->dragging);
    MouseFrame(bar, 105.0f, sliderY + 19.0f, KEY_HELD);
    EXPECT_EQ(75, bar->position);
    MouseFrame(bar, 105.0f, sliderY + 19.0f, KEY_RELEASED);
    EXPECT_EQ(0, bar->dragging);

    // An empty range has no pixels per unit: dragging leaves the position alone.
    bar->SetMax(0);
    MouseFrame(bar, 105.0f, 58.0f, KEY_PRESSED);
    MouseFrame(bar, 105.0f, 90.0f, KEY_HELD);
    EXPECT_EQ(0, bar->position);
}

TEST_F(GUIScrollTest, FixedListShowsTheItemsThatFitFromThePosition) {
    auto* panel = Make<GUIScrollPanel>("[p]\nClass=GUIScrollPanel\nWidth=80\nHeight=100\nitem_height=20\n",
                                       "p", GUICLSID_SCROLLPANEL);
    ASSERT_NE(nullptr, panel);
    std::vector<GUIVisual*> items = Items(panel, std::vector<int32_t>(10, 20));
    Update(panel);
    EXPECT_EQ(4, panel->visibleCount);
    EXPECT_EQ(6, panel->GetScrollBar()->maximum);  // 11 children - 4 - 1
    EXPECT_EQ(1, panel->GetScrollBar()->GetVisibleFlag());
    panel->GetScrollBar()->SetPosition(2);
    Update(panel);
    for (int i = 0; i < 10; ++i) {
        const bool shown = i >= 2 && i < 6;
        EXPECT_EQ(shown, items[static_cast<size_t>(i)]->GetVisibleFlag() != 0) << i;
        if (shown) {
            EXPECT_EQ((i - 2) * 25, items[static_cast<size_t>(i)]->GetTop()) << i;
        }
    }

    // Fewer items pull the position back first, and the shown items start from where it now is.
    panel->GetScrollBar()->SetPosition(6);
    for (size_t i = 5; i < items.size(); ++i) delete items[i];
    Update(panel);
    EXPECT_EQ(1, panel->GetScrollBar()->position);  // 6 children - 4 - 1
    for (int i = 0; i < 5; ++i) EXPECT_EQ(i >= 1, items[static_cast<size_t>(i)]->GetVisibleFlag() != 0) << i;

    // Items that fit hide the bar; deleting the items keeps it.
    panel->DeleteChildren();
    EXPECT_EQ(1, panel->GetChildCount());
    Items(panel, {20, 20});
    Update(panel);
    EXPECT_EQ(0, panel->GetScrollBar()->GetVisibleFlag());
}

TEST_F(GUIScrollTest, VariableListLaysItemsOutFromTheFirstVisibleAndStopsAtTheEnd) {
    auto* panel = Make<GUIVariableScrollPanel>("[p]\nClass=GUIVariableScrollPanel\nWidth=80\nHeight=100\n",
                                               "p", GUICLSID_VARIABLESCROLLPANEL);
    ASSERT_NE(nullptr, panel);
    std::vector<GUIVisual*> items = Items(panel, {40, 10, 10, 10, 10});
    Update(panel);
    // 80 of items and 5 x 5 of spacing; 6 children: 6 - (int)(100 / 105 x 5) - 1.
    EXPECT_EQ(105, panel->ContentHeight());
    EXPECT_EQ(1, panel->GetScrollBar()->maximum);
    EXPECT_EQ(3, panel->lastVisible);
    EXPECT_EQ(0, items[4]->GetVisibleFlag());

    panel->GetScrollBar()->SetPosition(1);
    EXPECT_EQ(0, items[0]->GetVisibleFlag());
    EXPECT_EQ(45, items[4]->GetTop());
    EXPECT_EQ(4, panel->lastVisible);
    // With the last item shown, a scroll further down snaps the bar back to the first visible item.
    panel->GetScrollBar()->maximum = 4;
    panel->GetScrollBar()->SetPosition(3);
    EXPECT_EQ(1, panel->GetScrollBar()->position);
    EXPECT_EQ(1, panel->firstVisible);
}

// Both lists have their bar after any initialisation, a layout section or none.
TEST_F(GUIScrollTest, EveryInitialisationMakesTheBar) {
    GUIWindow* window = gui->CreateWindow("bare");
    for (const int32_t kind : {GUICLSID_SCROLLPANEL, GUICLSID_VARIABLESCROLLPANEL}) {
        SCOPED_TRACE(kind);
        GUIComponent* panel = GUIComponent::CreateComponent(kind, window, "p");
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(1, panel->Init(nullptr, "", 0));
        GUIScrollBar* bar = kind == GUICLSID_SCROLLPANEL
                                ? static_cast<GUIScrollPanel*>(panel)->GetScrollBar()
                                : static_cast<GUIVariableScrollPanel*>(panel)->GetScrollBar();
        ASSERT_NE(nullptr, bar);
        EXPECT_STREQ("pSCROLL_BAR", bar->GetName().Text());
        EXPECT_EQ(panel, bar->GetParent());
    }
}

}  // namespace
}  // namespace guitest
