/*
 * Drives GUI visuals through layout loading, alignment, hit testing, mouse input, updates,
 * movement and drawing. Visuals are made in code or from layout text under a window. Events then
 * go either to the window, which passes them down, or straight to one visual. Click callbacks
 * append to a global list that a test clears before it acts, so the order of the calls can be
 * compared. The drawing fixture at the end renders panels and counts the recorded draw commands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIKeywords.h"
#include "gui/GUIScreen.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIPanel.h"

namespace guitest {
namespace {

// The fixture starts the GUI with a cursor. The movement tests call InitEngine themselves before
// they use the screen size.
class GUIVisualTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
        ShowCursor();
    }

    // The cast relies on the class name passed to CreateComponent. No layout is read, so the
    // visual keeps the default anchors, unlike one loaded from a layout without anchor keys.
    GUIVisual* Make(GUIComponent* parent, const char* name, int32_t left, int32_t top, int32_t width,
                    int32_t height) {
        auto* visual = static_cast<GUIVisual*>(GUIComponent::CreateComponent(parent, name, "GUIVisual"));
        visual->SetLeft(left);
        visual->SetTop(top);
        visual->SetWidth(width);
        visual->SetHeight(height);
        return visual;
    }

    // One mouse event to a visual, as the GUI application sends it.
    int Send(GUIVisual* visual) {
        // The event points at the fixture's mouse state, so a visual that consumes a button
        // changes what the test reads from Mouse() afterwards. Sending directly skips the window's
        // search for the component under the pointer.
        GUIEvent event = GUIEvent::Mouse(&Mouse(), 0.0f);
        return visual->ProcessEvent(&event);
    }
};

// The callbacks are plain functions without access to the fixture, hence a global list. It keeps
// its entries between tests until one clears it.
std::vector<std::string> g_visualCalls;
void OnClick(void*, GUIComponent* c) {
    g_visualCalls.push_back(std::string("click ") + c->GetName().Text());
}
void OnDoubleClick(void*, GUIComponent* c) {
    g_visualCalls.push_back(std::string("double ") + c->GetName().Text());
}
void OnImmediate(void*, GUIComponent* c) {
    g_visualCalls.push_back(std::string("immediate ") + c->GetName().Text());
}

// The values are bits that are added up for the names found, in either letter case and with any
// other text ignored. AL_CLIENT's 54 is 2 + 4 + 16 + 32, which includes the bits that LEFT,
// ALH_RIGHT and alv_bottom give on their own.
TEST(GUIKeywordsTest, AlignmentAndAnchorNamesAddEveryNameContained) {
    struct Case {
        const char* value;
        int32_t align;
    };
    const Case cases[] = {
        {"ALH_CENTER ALV_TOP", 17}, {"alv_bottom", 32}, {"", 0}, {"AL_CLIENT", 54}, {"LEFT", 2},
        {"ALH_RIGHT", 4},           {"junk", 0}};
    for (const Case& test : cases) EXPECT_EQ(test.align, ParseAlignFlags(test.value)) << test.value;
    // The right and bottom bits give 2 + 8 = 10, with the bar between them ignored. A null string
    // is accepted and gives 0.
    EXPECT_EQ(10, ParseResizeBorderFlags("rbh_right | RBV_BOTTOM"));
    EXPECT_EQ(5, ParseResizeBorderFlags("RB_DEFAULT"));
    EXPECT_EQ(0, ParseResizeBorderFlags(nullptr));
}

// The window gets its size before the visual is created because the margins are worked out from it
// while loading: 300 - 100 = 200 and 200 - 50 = 150. Left and Top play no part in them.
TEST_F(GUIVisualTest, LayoutKeysSetTheFieldsAndMissingAnchorsFollowNothing) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(300);
    window->SetHeight(200);
    INIFile* layout =
        Layout("v.scr",
               "[v]\nClass=GUIVisual\nVisible=0\nHint=Some hint\nShowHint=T\nAnim=1\nShowAnimation=9\n"
               "Left=10\nTop=20\nWidth=100\nHeight=50\nAlign=ALH_CENTER\nEnabled=1\nMouseInputEnabled=0\n"
               "clBackground=0x80FF0000\n");
    auto* visual = static_cast<GUIVisual*>(GUIComponent::CreateComponent("v", layout, window, "v", 0));
    ASSERT_NE(nullptr, visual);
    EXPECT_EQ(0, visual->GetVisibleFlag());
    EXPECT_STREQ("Some hint", visual->hint.Text());
    EXPECT_EQ(1, visual->showHint);
    EXPECT_EQ(1, visual->GetShowAnimation());  // 9 is read as 1
    EXPECT_EQ(1, visual->GetHideAnimation());
    EXPECT_EQ(GUIPoint({10, 20}), visual->GetHome());
    EXPECT_EQ(ALH_CENTER, visual->GetAlign());
    // Without anchor keys in the layout both anchors are 0, not the 5 of a visual made in code.
    EXPECT_EQ(0, visual->GetAnchorLT());
    EXPECT_EQ(0, visual->GetAnchorRB());
    EXPECT_EQ(1, visual->IsKeyInputEnabled());
    EXPECT_EQ(0, visual->IsMouseInputEnabled());
    EXPECT_EQ(200, visual->GetMarginRight());   // parent width - own width
    EXPECT_EQ(150, visual->GetMarginBottom());  // parent height - own height
    EXPECT_FLOAT_EQ(1.0f, visual->backgroundColor.r);
    // The colour is written with alpha first, so 0x80 becomes 128 / 255 and the next byte is full
    // red.
    EXPECT_NEAR(128.0f / 255.0f, visual->backgroundColor.a, 1e-6f);
    // A component made in code keeps the default anchors.
    EXPECT_EQ(5, Make(window, "code", 0, 0, 1, 1)->GetAnchorLT());
}

// The panel's screen corner is the window's plus its own: 5 + 20 and 7 + 30. Centring takes the
// child's own offset off before halving, (200 - 50 - 10) / 2 = 70, and the relative form adds it
// back to give 80. Aligned right, the child lands at 200 - 50 = 150. Aligned to the bottom
// relatively, it lands at 100 - 20 + 4 = 84.
TEST_F(GUIVisualTest, AlignPlacesByTheParentAndClientFillsIt) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(400);
    window->SetHeight(300);
    window->SetLeft(5);
    window->SetTop(7);
    GUIVisual* panel = Make(window, "panel", 20, 30, 200, 100);
    GUIVisual* child = Make(panel, "child", 10, 4, 50, 20);
    struct Case {
        int32_t align;
        GUIPoint corner;  // inside the panel, which sits at (25, 37) on the screen
    };
    // AL_CLIENT has to stay last because it overwrites the child's size, from which the other
    // cases compute their corners. Reusing one child also relies on Align leaving its Left and Top
    // unchanged.
    const Case cases[] = {
        {AL_NONE, {10, 4}},
        {ALH_CENTER, {(200 - 50 - 10) / 2, 4}},
        {ALH_CENTER | ALX_RELATIVE, {(200 - 50 - 10) / 2 + 10, 4}},
        {ALH_LEFT | ALX_RELATIVE, {20, 4}},
        {ALH_RIGHT, {150, 4}},
        {ALV_BOTTOM | ALY_RELATIVE, {10, 84}},
        {ALV_CENTER, {10, (100 - 20 - 4) / 2}},
        {AL_CLIENT, {0, 0}},
    };
    for (const Case& test : cases) {
        child->SetAlign(test.align);
        GUIPoint point;
        child->Align(&point);
        EXPECT_EQ(GUIPoint({25 + test.corner.x, 37 + test.corner.y}), point) << test.align;
    }
    EXPECT_EQ(200, child->GetWidth());  // the client alignment took the parent's size
    EXPECT_EQ(100, child->GetHeight());
}

// Far edges are exclusive: a panel at 100 with a width of 100 holds 199 but not 200. The point
// (115, 115) lies in the child, which covers 110 to 129, and (150, 150) lies in the panel alone.
TEST_F(GUIVisualTest, TransparentComponentsAreNeverHitButTheirChildrenAre) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(400);
    window->SetHeight(300);
    GUIVisual* panel = Make(window, "panel", 100, 100, 100, 100);
    GUIVisual* child = Make(panel, "child", 10, 10, 20, 20);
    EXPECT_EQ(1, panel->Contains(100, 100));
    EXPECT_EQ(1, panel->Contains(199, 199));
    EXPECT_EQ(0, panel->Contains(200, 150));
    EXPECT_EQ(child, window->ComponentAt(GUIPoint{115, 115}));
    EXPECT_EQ(panel, window->ComponentAt(GUIPoint{150, 150}));
    panel->SetTransparent(1);
    EXPECT_EQ(0, panel->Contains(150, 150));
    EXPECT_EQ(window, window->ComponentAt(GUIPoint{150, 150}));
    EXPECT_EQ(child, window->ComponentAt(GUIPoint{115, 115}));
    EXPECT_EQ(1, GUIVisual::IsOverChild(window, GUIPoint{150, 150}));  // transparency does not matter here
    // Hiding differs from transparency in that it takes the children out of the hit test too, so
    // the window itself is found.
    panel->SetVisible(0);
    EXPECT_EQ(window, window->ComponentAt(GUIPoint{115, 115}));
}

// The point (75, 75) lies in both visuals, and the one created later is on top. Its immediate
// callback runs before its click callback.
TEST_F(GUIVisualTest, ClickIsConsumedByTheTopMostComponentUnderThePointer) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(400);
    window->SetHeight(300);
    GUIVisual* lower = Make(window, "lower", 0, 0, 100, 100);
    GUIVisual* upper = Make(window, "upper", 50, 50, 100, 100);
    lower->clickCallback = &OnClick;
    upper->clickCallback = &OnClick;
    upper->immediateClickCallback = &OnImmediate;
    g_visualCalls.clear();
    PointAt(75, 75);
    Mouse().buttons[MOUSE_LEFT] = KEY_RELEASED;
    GUIEvent event = GUIEvent::Mouse(&Mouse(), 0.0f);
    window->ProcessEvent(&event);
    EXPECT_EQ((std::vector<std::string>{"immediate upper", "click upper"}), g_visualCalls);
    // Consuming the click turns the released state into up, so the lower visual no longer sees a
    // release and its callback stays silent.
    EXPECT_EQ(KEY_UP, Mouse().buttons[MOUSE_LEFT]);
    EXPECT_EQ(1, gui->IsPointerOverGUI());
    EXPECT_EQ(1, upper->IsHovered());
}

// Transparency would keep the visual from being hit, but as the mouse receiver it gets the event
// anyway. The 0 result and the unchanged button state leave the click available to others.
TEST_F(GUIVisualTest, TransparentReceiverRunsItsClickWithoutConsumingIt) {
    GUIWindow* window = gui->CreateWindow("w");
    GUIVisual* visual = Make(window, "v", 0, 0, 10, 10);
    visual->SetTransparent(1);
    visual->clickCallback = &OnClick;
    gui->SetMouseReceiver(visual);
    g_visualCalls.clear();
    PointAt(5, 5);
    Mouse().buttons[MOUSE_LEFT] = KEY_RELEASED;
    EXPECT_EQ(0, Send(visual));
    EXPECT_EQ((std::vector<std::string>{"click v"}), g_visualCalls);
    EXPECT_EQ(KEY_RELEASED, Mouse().buttons[MOUSE_LEFT]);
}

// With a double-click callback set, a single click waits until the double-click time has passed.
// After 0.1 s of the 0.2 s nothing has run, and at 0.1 + 0.15 = 0.25 s the click is delivered. A
// negative timer means that no click is pending.
TEST_F(GUIVisualTest, DoubleClickCallbackHoldsSingleClicksBack) {
    input->SetDoubleClickTime(0.2f);
    GUIWindow* window = gui->CreateWindow("w");
    GUIVisual* visual = Make(window, "v", 0, 0, 10, 10);
    visual->clickCallback = &OnClick;
    visual->doubleClickCallback = &OnDoubleClick;
    PointAt(5, 5);

    g_visualCalls.clear();
    Mouse().buttons[MOUSE_LEFT] = KEY_RELEASED;
    Send(visual);
    visual->Update(0.1f);
    EXPECT_TRUE(g_visualCalls.empty());
    visual->Update(0.15f);
    EXPECT_EQ((std::vector<std::string>{"click v"}), g_visualCalls);
    EXPECT_LT(visual->GetPendingClickTimer(), 0.0f);

    g_visualCalls.clear();
    Mouse().buttons[MOUSE_LEFT] = KEY_RELEASED;
    Send(visual);
    visual->Update(0.05f);
    // The second click arrives after 0.05 s, while the first is still waiting, and drops it.
    Mouse().doubleClick[MOUSE_LEFT] = 1;
    Send(visual);
    // Running well past the 0.2 s shows that the dropped single click does not come late.
    visual->Update(0.5f);
    EXPECT_EQ((std::vector<std::string>{"double v"}), g_visualCalls);
}

TEST_F(GUIVisualTest, AButtonDownCapturesTheMouseUntilItIsReleased) {
    GUIWindow* window = gui->CreateWindow("w");
    // The focus window is set first because the mouse goes back to it when the captured button is
    // released.
    gui->SetFocusWindow(window);
    GUIVisual* visual = Make(window, "v", 0, 0, 10, 10);
    PointAt(5, 5);
    Mouse().buttons[MOUSE_RIGHT] = KEY_PRESSED;
    Send(visual);
    EXPECT_EQ(visual, gui->GetMouseReceiver());
    EXPECT_EQ(MOUSE_RIGHT, gui->GetCapturedButton());
    // Outside the rectangle the receiver still gets the events.
    PointAt(50, 50);
    Mouse().buttons[MOUSE_RIGHT] = KEY_HELD;
    // A result of 2 comes back for the receiver although the pointer is outside its 10 x 10 area.
    EXPECT_EQ(2, Send(visual));
    Mouse().buttons[MOUSE_RIGHT] = KEY_RELEASED;
    Send(visual);
    EXPECT_EQ(window, gui->GetMouseReceiver());
    EXPECT_EQ(0, gui->GetCapturedButton());
}

// Visible=0 blocks drawing and hits but not updates. A release sent directly to the visual is
// refused as well, and the button keeps its state for others.
TEST_F(GUIVisualTest, HiddenComponentsAreUpdatedButNeitherDrawnNorHit) {
    GUIWindow* window = gui->CreateWindow("w");
    INIFile* layout = Layout("v.scr", "[v]\nClass=GUIVisual\nVisible=0\nWidth=10\nHeight=10\n");
    auto* visual = static_cast<GUIVisual*>(GUIComponent::CreateComponent("v", layout, window, "v", 0));
    GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
    EXPECT_EQ(0, visual->IsUpdated());
    window->ProcessEvent(&update);
    EXPECT_EQ(1, visual->IsUpdated());
    EXPECT_NE(visual, window->ComponentAt(GUIPoint{5, 5}));
    PointAt(5, 5);
    Mouse().buttons[MOUSE_LEFT] = KEY_RELEASED;
    EXPECT_EQ(0, Send(visual));
    EXPECT_EQ(KEY_RELEASED, Mouse().buttons[MOUSE_LEFT]);
}

// The right margin is taken while loading as 100 - 50 = 50, without regard to Left. The first
// update therefore sets the width to 100 - 10 - 50 = 40, and after the window grows it is 200 - 10
// - 50 = 140. The left edge stays at 10 throughout.
TEST_F(GUIVisualTest, RightAnchorShrinksOnceAndKeepsTheRightEdge) {
    GUIWindow* window = gui->CreateWindow("w");
    window->SetWidth(100);
    window->SetHeight(100);
    INIFile* layout =
        Layout("v.scr", "[v]\nClass=GUIVisual\nLeft=10\nWidth=50\nHeight=100\nRBPoint=RBH_RIGHT\n");
    auto* visual = static_cast<GUIVisual*>(GUIComponent::CreateComponent("v", layout, window, "v", 0));
    visual->Update(0.0f);
    EXPECT_EQ(40, visual->GetWidth());
    window->SetWidth(200);
    visual->Update(0.0f);
    EXPECT_EQ(140, visual->GetWidth());  // the right edge stays 50 pixels from the parent's
    EXPECT_EQ(10, visual->GetLeft());
    // A component as large as its parent is never moved by its anchors.
    GUIVisual* same = Make(window, "same", 0, 0, 200, 100);
    same->SetAnchors(RBH_RIGHT | RBV_BOTTOM, RBH_RIGHT | RBV_BOTTOM);
    // With right and bottom anchors on both corners and margins of -50, an update would have
    // reason to shift this visual. Its size equals the window's 200 x 100, which is what keeps it
    // in place.
    same->SetMargins(-50, -50);
    same->Update(0.0f);
    EXPECT_EQ(0, same->GetLeft());
    EXPECT_EQ(200, same->GetWidth());
}

// The first animation number picks the way in, here from the left, and the second the way out,
// here to the right. Home is where the visual comes to rest.
TEST_F(GUIVisualTest, ShowMovementStartsOffScreenAndComesHomeInQuarterSteps) {
    ASSERT_EQ(0, InitEngine());
    GUIWindow* window = gui->CreateWindow("w");
    GUIVisual* visual = Make(window, "v", 100, 50, 100, 40);
    visual->SetHome(GUIPoint{100, 50});
    visual->SetAnimated(1);
    visual->SetAnimations(1, 2);
    int32_t screenWidth = 0, screenHeight = 0;
    GUIScreen::GetPrimarySize(screenWidth, screenHeight);
    ASSERT_GT(screenWidth, 0);
    GUIVisual::StartAnimation(visual);
    // 1.3 x 100 is 129 in single precision.
    const int32_t start = -(screenWidth + 129);
    EXPECT_EQ(start, visual->GetLeft());
    EXPECT_EQ(50, visual->GetTop());
    visual->Update(0.0f);
    // Each update covers a quarter of the distance left, in whole pixels. On a screen 800 wide the
    // start is -929, the step (100 + 929) / 4 = 257, and the new left edge -672.
    EXPECT_EQ(start + (100 - start) / 4, visual->GetLeft());
    // The cap of 40 turns a movement that never ends into a failed check instead of a hang. A
    // quarter of fewer than 4 pixels is 0 in integers, so the exact 100 below also covers the last
    // few pixels of the way.
    for (int i = 0; i < 40 && !visual->HasArrived(); ++i) visual->Update(0.0f);
    EXPECT_EQ(1, visual->HasArrived());
    EXPECT_EQ(100, visual->GetLeft());

    // Hiding moves it out to the right, then hides its window.
    window->SetVisible(1);
    GUIVisual::StartHideAnimation(visual);
    EXPECT_EQ(GUIVisual::kMoveHiding, visual->GetMovementState());
    EXPECT_EQ(screenWidth + 129, visual->GetTarget().x);
    for (int i = 0; i < 40 && visual->GetMovementState() != GUIVisual::kMoveNone; ++i) visual->Update(0.0f);
    EXPECT_EQ(GUIVisual::kMoveNone, visual->GetMovementState());
    EXPECT_EQ(0, window->GetVisibleFlag());
    // After hiding, the visual is back at its home place, although the movement carried it off the
    // screen.
    EXPECT_EQ(100, visual->GetLeft());
}

// Hiding a window that holds an animated visual waits for the visual's movement, so the window is
// still visible right after HideWindow. The update that ends the movement hides it. Focus is put
// on another window so that hiding the wrong one would show.
TEST_F(GUIVisualTest, EndedHideMovementHidesItsOwnWindowNotTheFocusWindow) {
    ASSERT_EQ(0, InitEngine());
    GUIWindow* focus = gui->CreateWindow("focus");
    GUIWindow* other = gui->CreateWindow("other");
    focus->SetVisible(1);
    other->SetVisible(1);
    gui->SetFocusWindow(focus);
    GUIVisual* visual = Make(other, "v", 0, 0, 10, 10);
    visual->SetAnimated(1);
    visual->SetAnimations(0, 0);
    GUIVisual::StartAnimation(visual);
    visual->Update(0.0f);
    gui->HideWindow(other, 0, 0);  // starts the child's hide movement
    EXPECT_EQ(1, other->GetVisibleFlag());
    visual->Update(0.0f);
    EXPECT_EQ(0, other->GetVisibleFlag());
    EXPECT_EQ(1, focus->GetVisibleFlag());
}

// A hidden visual still takes its updates and hands them down, so the effects and timers of what it holds run
// on while it is hidden.
TEST_F(GUIVisualTest, AHiddenVisualStillTakesItsUpdatesAndHandsThemDown) {
    // A static needs no capture, which keeps the lambda below convertible to a plain function
    // pointer. It is set to zero for each case.
    static int s_updates = 0;
    GUIWindow* window = gui->CreateWindow("w");
    GUIVisual* parent = Make(window, "parent", 0, 0, 100, 100);
    GUIVisual* child = Make(parent, "child", 0, 0, 10, 10);
    GUIVisual* grandchild = Make(child, "grandchild", 0, 0, 5, 5);
    grandchild->SetEventCallback([](void*, GUIComponent*, GUIEvent* event) {
        if (event->code == GUIEVENT_UPDATE) ++s_updates;
    });
    // No visual is called "none", so the first pass has everything visible and serves as the
    // baseline.
    for (const char* hidden : {"none", "parent", "child", "grandchild"}) {
        SCOPED_TRACE(hidden);
        for (GUIVisual* visual : {parent, child, grandchild})
            visual->SetVisible(visual->GetName().EqualsText(hidden) ? 0 : 1);
        s_updates = 0;
        GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
        window->ProcessEvent(&update);
        // Exactly one update has to arrive: 0 would mean that a hidden level stopped it, and 2
        // that it was handed down twice.
        EXPECT_EQ(1, s_updates);
    }
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

// Starts the controls and writes a sheet whose single texture, pan, is the one the panels below
// draw.
class GUIDrawTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        WriteTextureSheet("panels", {"pan"});
    }
};

// Visuals wholly past the screen's right or bottom edge are not drawn, whatever their children do: a child
// that reaches back onto the screen is drawn, and one straddling an edge is drawn.
TEST_F(GUIDrawTest, AVisualWhollyPastTheRightOrBottomEdgeIsNotDrawnButItsChildrenOnTheScreenAre) {
    struct Case {
        int32_t left, top;
        int32_t childLeft, childTop;
        size_t draws;
    };
    // The screen is 800 x 600, and each visible panel costs one draw. Child places are relative to
    // the parent: at 790 the parent straddles the edge, while its child at 790 + 15 = 805 is off,
    // giving 1. A parent at 850 is off, but its child at 850 - 100 = 750 is drawn. The case at -50
    // lies wholly past the left edge and still gives 2, because left and top are not tested.
    const Case cases[] = {
        {10, 10, 5, 5, 2},     {790, 10, 5, 5, 2},        {790, 10, 15, 5, 1},
        {800, 10, 5, 5, 0},    {10, 600, 5, 5, 0},        {10, 595, 5, -20, 2},
        {850, 10, -100, 5, 1}, {900, 700, -150, -150, 1}, {-50, 10, 5, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top) + " child " +
                     std::to_string(c.childLeft) + ", " + std::to_string(c.childTop));
        const std::string text =
            "[p]\nClass=GUIPanel\nLeft=" + std::to_string(c.left) + "\nTop=" + std::to_string(c.top) +
            "\nWidth=20\nHeight=20\nTexture=pan\nStretch=1\n" +
            "Child=1\nObject1=c\n[c]\nClass=GUIPanel\nLeft=" + std::to_string(c.childLeft) +
            "\nTop=" + std::to_string(c.childTop) + "\nWidth=10\nHeight=10\nTexture=pan\nStretch=1\n";
        GUIPanel* panel = Make<GUIPanel>(text, "p", GUICLSID_PANEL);
        ASSERT_NE(nullptr, panel);
        GUIWindow* window = gui->FindWindow("w");
        window->SetVisible(1);
        GUIEvent update = GUIEvent::Update(0.1f, 0.0f);
        window->ProcessEvent(&update);
        // Drops whatever was recorded before the render, so the count covers this one pass.
        Commands().Clear();
        GUIEvent render = GUIEvent::Render(0.0f);
        window->ProcessEvent(&render);
        EXPECT_EQ(c.draws, Commands().Matching("DrawIndexedPrimitive").size());
        // Without this the panel would still be in the window for the next case and could add its
        // own draws to the count.
        GUIComponent::Destroy(panel);
    }
}

}  // namespace
}  // namespace guitest
