// The mouse control over a Root with the null input, the engine's device settings and the test planes:
// window modes, the cursor's planes, kinds and scroll symbols, wheel inertia, positions.
#include <gtest/gtest.h>

#include <memory>

#include "RootFixture.h"
#include "media/MouseControl.h"
#include "render/PlaneSymbol.h"

namespace {

// The bytes are alpha, red, green, blue. Half of 255 is 127.5, cut to 0x7F for red.
constexpr uint32_t kDefaultArgb = 0xFF7FFFFFu;  // 0.5, 1, 1, 1

class MouseControlTest : public testsupport::RootFixture {
protected:
    // Init is left to each test, because some first change the settings, create the mouse layer or
    // check the control before it is initialised.
    void SetUp() override {
        RootFixture::SetUp();
        control = std::make_unique<MouseControl>();
        g_Root->g_MouseControl = control.get();
    }

    // The global pointer is cleared first. Deleting the control also takes its planes out of the
    // mouse layer, so it has to happen while the layer manager still exists.
    void ReleaseManagers() override {
        g_Root->g_MouseControl = nullptr;
        control.reset();
    }

    MouseState& Mouse() { return input.GetMouseState(); }

    // One frame of the mouse control with a wheel value as the input update would have left it.
    void Wheel(float value, float dt = 0.0f) {
        // The value is written straight into the mouse state without a Frame call. With the
        // default dt of 0 no time passes, so a test sees the bare impulse without friction.
        Mouse().wheel = value;
        control->Update(dt);
    }

    // A missing plane counts as not visible.
    static bool Visible(const PlaneSymbol* plane) { return plane && plane->IsShown(); }

    std::unique_ptr<MouseControl> control;
};

TEST_F(MouseControlTest, WindowedDrawnCursorLivesInTheMouseLayer) {
    ASSERT_EQ(control->Init(), 1);
    MouseCursor* cursor = control->GetCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetMode(), MouseCursor::kDrawnCursor);
    EXPECT_EQ(cursor->IsVisible(), 1);
    EXPECT_TRUE(Visible(cursor->GetMainPlane()));
    EXPECT_FALSE(Visible(cursor->GetAdditionPlane()));
    EXPECT_FALSE(Visible(cursor->GetScrollPlane()));
    EXPECT_EQ(cursor->GetMainPlane()->GetSymbol(0).colors[0], kDefaultArgb);
    EXPECT_EQ(cursor->GetAdditionPlane()->GetSymbolCount(), MouseCursor::kKindCount);
    EXPECT_EQ(cursor->GetScrollPlane()->GetSymbolCount(), MouseCursor::kScrollDirectionCount);
    // A symbol's index equals its position in the plane, so a cursor kind can be used directly to
    // pick its symbol.
    EXPECT_EQ(cursor->GetAdditionPlane()->GetSymbol(15).index, 15);

    Layer* mouseLayer = Root::GetLayerManager()->GetLayer(LAYER_MOUSE);
    Layer* symbolLayer = Root::GetLayerManager()->GetLayer(LAYER_PLANESYM);
    ASSERT_NE(mouseLayer, nullptr);
    ASSERT_EQ(mouseLayer->GetObjectCount(), 3);
    EXPECT_EQ(mouseLayer->GetObjectAt(0), cursor->GetScrollPlane());
    EXPECT_EQ(mouseLayer->GetObjectAt(1), cursor->GetAdditionPlane());
    EXPECT_EQ(mouseLayer->GetObjectAt(2), cursor->GetMainPlane());
    // The cursor's planes are in the mouse layer alone and not in the general symbol layer as
    // well.
    EXPECT_EQ(symbolLayer->GetObjectCount(), 0);

    // Masking with both clamp flags and comparing with one proves that the other is off.
    EXPECT_EQ(Mouse().flags & (MOUSEFLAG_CLAMP_RECT | MOUSEFLAG_CLAMP_SCREEN), MOUSEFLAG_CLAMP_RECT);
    EXPECT_EQ(Mouse().clampWidth, 800);
    EXPECT_EQ(Mouse().clampHeight, 600);
    // The centre is taken between the first and last pixel: (800 - 1) / 2 = 399.5 and (600 - 1) /
    // 2 = 299.5.
    EXPECT_FLOAT_EQ(control->GetScreenCenterX(), 399.5f);
    EXPECT_FLOAT_EQ(control->GetScreenCenterY(), 299.5f);
    EXPECT_TRUE(feed->IsMouseCaptured());  // exclusive

    // The mode stays, so a new application keeps the cursor; full screen clamps to the back buffer.
    Device().fullScreen = 1;
    control->ApplyWindowMode();
    EXPECT_EQ(control->GetCursor(), cursor);
    EXPECT_EQ(Mouse().flags & (MOUSEFLAG_CLAMP_RECT | MOUSEFLAG_CLAMP_SCREEN), MOUSEFLAG_CLAMP_SCREEN);

    // Deleting the control takes the planes out of the layer.
    ReleaseManagers();
    // The layer belongs to the layer manager, not to the control, so the pointer can still be used
    // here.
    EXPECT_EQ(mouseLayer->GetObjectCount(), 0);
}

TEST_F(MouseControlTest, TheCursorJoinsAnExistingMouseLayerWithoutTakingItsCallbacks) {
    static int ends = 0;
    ends = 0;
    // The layer exists before Init and has its own end callback. Init must add its three planes to
    // it rather than create a layer anew, which would lose the callback.
    Layer* mouseLayer = Root::GetLayerManager()->CreateLayer(
        LAYER_MOUSE, nullptr, [] { ++ends; }, 1, 1, 0);
    ASSERT_EQ(control->Init(), 1);
    EXPECT_EQ(Root::GetLayerManager()->GetLayer(LAYER_MOUSE), mouseLayer);
    EXPECT_EQ(mouseLayer->GetObjectCount(), 3);
    // Rendering the layer by hand must run the callback exactly once.
    mouseLayer->Render(0.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(MouseControlTest, SystemCursorOnlyInAWindowWhenTheSettingsAskForIt) {
    // Set before Init, which chooses the cursor's mode from it.
    Root::GetMainINI()->NeedWindowsMouses = 1;
    control->Init();
    EXPECT_EQ(control->GetCursor()->GetMode(), MouseCursor::kSystemCursor);
    // The system cursor is neither clamped nor captured, so it can leave the window.
    EXPECT_EQ(Mouse().flags & (MOUSEFLAG_CLAMP_RECT | MOUSEFLAG_CLAMP_SCREEN), 0);
    EXPECT_FALSE(feed->IsMouseCaptured());

    // In full screen the setting is ignored; the mode changes, so the cursor is built anew.
    Device().fullScreen = 1;
    control->ApplyWindowMode();
    EXPECT_EQ(control->GetCursor()->GetMode(), MouseCursor::kDrawnCursor);
    EXPECT_EQ(control->GetCursor()->IsVisible(), 1);
    EXPECT_EQ(Mouse().flags & (MOUSEFLAG_CLAMP_RECT | MOUSEFLAG_CLAMP_SCREEN), MOUSEFLAG_CLAMP_SCREEN);
    EXPECT_TRUE(feed->IsMouseCaptured());
    // Still three objects: the old cursor's planes left the layer when the new cursor was built.
    EXPECT_EQ(Root::GetLayerManager()->GetLayer(LAYER_MOUSE)->GetObjectCount(), 3);
}

TEST_F(MouseControlTest, SystemCursorKeepsTheDisplayCountInLine) {
    control->Init();
    control->SetCursorMode(MouseCursor::kSystemCursor);
    MouseCursor* cursor = control->GetCursor();
    EXPECT_EQ(cursor->GetMode(), MouseCursor::kSystemCursor);
    // After a change of mode by hand the new cursor counts as hidden, although the window's own
    // cursor is still showing.
    EXPECT_EQ(cursor->IsVisible(), 0);
    EXPECT_TRUE(window.IsCursorVisible());
    // The window keeps a display count, as the Windows ShowCursor function does, and the cursor
    // shows while it is 0 or more. This extra call means that a single decrement would not hide
    // it.
    window.ShowCursor(true);  // someone else showed it too
    EXPECT_EQ(cursor->Show(), 1);
    // Show and Hide return 1 only when they change something; the cursor is already visible here.
    EXPECT_EQ(cursor->Show(), 0);
    EXPECT_EQ(cursor->Hide(), 1);
    EXPECT_FALSE(window.IsCursorVisible());
    // Traces the count: Hide brought it down to -1 despite the extra show, this call makes it -2
    // and the next one -1 again. Show must then raise it until the cursor is visible.
    EXPECT_EQ(window.ShowCursor(false), -2);  // Hide left the count at -1
    window.ShowCursor(true);
    EXPECT_EQ(cursor->Show(), 1);
    EXPECT_TRUE(window.IsCursorVisible());

    Mouse().x = 120.7f;
    Mouse().y = 33.2f;
    cursor->SetPosition(Mouse());
    // The window gets whole pixels with the fraction cut off, 120.7 becoming 120, while the plane
    // keeps the exact position.
    EXPECT_EQ(window.CursorX(), 120);
    EXPECT_EQ(window.CursorY(), 33);
    EXPECT_FLOAT_EQ(cursor->GetMainPlane()->GetX(), 120.7f);
}

TEST_F(MouseControlTest, KindsColourTheCursorAndBlockScrollSymbols) {
    control->Init();
    MouseCursor* cursor = control->GetCursor();
    control->SetPosition(100.0f, 50.0f);
    cursor->SetCursorKind(4);
    EXPECT_EQ(cursor->GetKind(), 4);
    const PlaneSymbol* addition = cursor->GetAdditionPlane();
    EXPECT_TRUE(Visible(addition));
    for (int i = 0; i < addition->GetSymbolCount(); ++i)
        EXPECT_EQ(addition->GetSymbol(i).visible, i == 4 ? 1 : 0);
    // The kind's symbol sits 9 pixels right of and below the cursor: 100 + 9 and 50 + 9.
    EXPECT_FLOAT_EQ(addition->GetSymbol(4).x, 109.0f);
    EXPECT_FLOAT_EQ(addition->GetSymbol(4).y, 59.0f);
    EXPECT_EQ(cursor->GetMainPlane()->GetSymbol(0).colors[0], 0xFFFF0000u);
    EXPECT_EQ(addition->GetSymbol(4).colors[3], 0xFFFF0000u);

    // While a kind is set, a scroll direction is refused and the stored direction stays -1.
    cursor->SetScrollCursor(1);
    EXPECT_EQ(cursor->GetScrollDirection(), -1);
    EXPECT_FALSE(Visible(cursor->GetScrollPlane()));

    // The symbol follows the cursor.
    control->SetPosition(200.0f, 10.0f);
    EXPECT_FLOAT_EQ(addition->GetSymbol(4).x, 209.0f);

    struct {
        int32_t kind;
        uint32_t argb;
    } colours[] = {
        {0, 0xFF7F7F7Fu}, {12, 0xFF00FF00u}, {14, 0xFFFFFF00u}, {10, 0xFF1919B2u}, {11, 0xFFFFFFFFu}};
    for (const auto& c : colours) {
        // The kinds follow each other without a reset to -1, so each must fully replace the colour
        // of the one before.
        cursor->SetCursorKind(c.kind);
        EXPECT_EQ(cursor->GetMainPlane()->GetSymbol(0).colors[0], c.argb) << c.kind;
    }

    // -1 means no kind: the extra symbol disappears and the default colour comes back.
    cursor->SetCursorKind(-1);
    EXPECT_EQ(cursor->GetKind(), -1);
    EXPECT_FALSE(Visible(addition));
    EXPECT_EQ(cursor->GetMainPlane()->GetSymbol(0).colors[0], kDefaultArgb);
}

TEST_F(MouseControlTest, ScrollSymbolsReplaceTheArrow) {
    control->Init();
    MouseCursor* cursor = control->GetCursor();
    control->SetPosition(300.0f, 200.0f);
    cursor->SetScrollCursor(1);
    const PlaneSymbol* scroll = cursor->GetScrollPlane();
    EXPECT_TRUE(Visible(scroll));
    EXPECT_FALSE(Visible(cursor->GetMainPlane()));
    EXPECT_EQ(scroll->GetSymbol(1).visible, 1);
    EXPECT_EQ(scroll->GetSymbol(0).visible, 0);
    EXPECT_FLOAT_EQ(scroll->GetSymbol(1).x, 300.0f);
    // Symbol 1 is drawn 32 pixels above the cursor, 200 - 32 = 168. Symbol 3 below is moved 32 to
    // the left instead, 300 - 32 = 268.
    EXPECT_FLOAT_EQ(scroll->GetSymbol(1).y, 168.0f);

    cursor->SetScrollCursor(3);
    EXPECT_EQ(cursor->GetScrollDirection(), 3);
    EXPECT_FLOAT_EQ(scroll->GetSymbol(3).x, 268.0f);
    EXPECT_FLOAT_EQ(scroll->GetSymbol(3).y, 200.0f);

    // Hidden and shown again, the scroll symbol stands in for the arrow.
    EXPECT_EQ(cursor->Hide(), 1);
    EXPECT_FALSE(Visible(scroll));
    EXPECT_EQ(cursor->Show(), 1);
    EXPECT_TRUE(Visible(scroll));
    EXPECT_FALSE(Visible(cursor->GetMainPlane()));

    // A kind removes the scroll symbol.
    cursor->SetCursorKind(2);
    EXPECT_EQ(cursor->GetScrollDirection(), -1);
    EXPECT_FALSE(Visible(scroll));
    EXPECT_TRUE(Visible(cursor->GetMainPlane()));
    // The kind has to go first, since a scroll direction is refused while one is set. Direction -1
    // then ends scrolling and returns the arrow.
    cursor->SetCursorKind(-1);
    cursor->SetScrollCursor(0);
    cursor->SetScrollCursor(-1);
    EXPECT_EQ(cursor->GetScrollDirection(), -1);
    EXPECT_TRUE(Visible(cursor->GetMainPlane()));
}

TEST_F(MouseControlTest, CursorSizeWithoutAnArrowIsSixteen) {
    MouseCursor cursor(nullptr);
    // Both start at 0, so a result of 16 can only have been written by GetSize.
    int32_t width = 0, height = 0;
    cursor.GetSize(width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
}

// Small values are raised to 60 and large ones fall to fixed steps: 480 and 720 both give 360,
// while 840 and 900 give 720. The sign is kept. From rest, the velocity is the normalised value
// divided by 3.5.
TEST_F(MouseControlTest, WheelValuesAreNormalisedIntoImpulses) {
    struct Case {
        float wheel, normalised, velocity;
    } cases[] = {
        {120.0f, 120.0f, 120.0f / 3.5f},    {10.0f, 60.0f, 60.0f / 3.5f},    {-10.0f, -60.0f, -60.0f / 3.5f},
        {480.0f, 360.0f, 360.0f / 3.5f},    {720.0f, 360.0f, 360.0f / 3.5f}, {900.0f, 720.0f, 720.0f / 3.5f},
        {-840.0f, -720.0f, -720.0f / 3.5f},
    };
    for (const Case& c : cases) {
        // A new control for each case starts with no velocity; otherwise part of the previous
        // impulse would be added.
        control = std::make_unique<MouseControl>();
        control->Init();
        Wheel(c.wheel);
        EXPECT_FLOAT_EQ(Mouse().wheel, c.normalised) << c.wheel;
        EXPECT_FLOAT_EQ(control->GetWheelVelocity(), c.velocity) << c.wheel;
    }
}

// Stopping the motion drops the wheel's velocity and its friction: the next frames scroll nothing.
TEST_F(MouseControlTest, ResettingTheMotionStopsTheWheelsInertia) {
    control->Init();
    Wheel(720.0f, 0.05f);
    // Without a velocity to drop, the checks after the reset would prove nothing.
    ASSERT_NE(0.0f, control->GetWheelVelocity());
    control->ResetMotion();
    EXPECT_EQ(0.0f, control->GetWheelVelocity());
    for (int frame = 0; frame < 3; ++frame) {
        Wheel(0.0f, 0.05f);
        EXPECT_EQ(0.0f, control->GetFrameWheel()) << frame;
    }
}

TEST_F(MouseControlTest, ReversingTheWheelHalvesAndTurnsTheVelocityFirst) {
    control->Init();
    Wheel(-120.0f);
    Wheel(120.0f);
    // The old velocity is halved and 45 percent of that is kept against the new impulse: 1 - 0.5 x
    // 0.45 = 0.775. In numbers, 34.29 - 7.71 = 26.57.
    EXPECT_FLOAT_EQ(control->GetWheelVelocity(), 120.0f / 3.5f * 0.775f);
    // The same direction keeps part of the velocity.
    Wheel(120.0f);
    // In the same direction nothing is halved: 34.29 + 26.57 x 0.45 = 46.24.
    EXPECT_FLOAT_EQ(control->GetWheelVelocity(), 120.0f / 3.5f + 120.0f / 3.5f * 0.775f * 0.45f);
}

TEST_F(MouseControlTest, FastWheelScrollsTwoHundredASecondThenFrictionStopsIt) {
    control->Init();
    Wheel(900.0f);
    // One impulse is 720 / 3.5 = 205.7. The second would make it 205.7 + 205.7 x 0.45 = 298.3,
    // which the limit cuts.
    Wheel(900.0f);
    EXPECT_FLOAT_EQ(control->GetWheelVelocity(), MouseControl::kWheelSpeedLimit);
    for (int i = 0; i < 3; ++i) {
        Wheel(0.0f, 0.1f);
        // Scrolling is held to 200 a second however fast the wheel turns, so a frame of 0.1 s
        // moves 20.
        EXPECT_NEAR(control->GetFrameWheel(), 20.0f, 1e-4f);
    }
    EXPECT_NEAR(control->GetWheelVelocity(), 200.0f, 1e-3f);
    Wheel(0.0f, 0.1f);  // below the threshold: one friction step of 30
    EXPECT_NEAR(control->GetWheelVelocity(), 170.0f, 1e-3f);
    // Friction is applied before the frame's scroll is worked out: 170 x 0.1 = 17, not 20.
    EXPECT_NEAR(control->GetFrameWheel(), 17.0f, 1e-3f);
    float previous = control->GetWheelVelocity();
    // Over these two seconds the velocity may only fall, and the last friction step must end at 0
    // instead of pushing it below.
    for (int i = 0; i < 40; ++i) {
        Wheel(0.0f, 0.05f);
        EXPECT_GE(control->GetWheelVelocity(), 0.0f);
        EXPECT_LE(control->GetWheelVelocity(), previous);
        previous = control->GetWheelVelocity();
    }
    EXPECT_EQ(control->GetWheelVelocity(), 0.0f);
    EXPECT_EQ(control->GetFrameWheel(), 0.0f);
}

TEST_F(MouseControlTest, NothingHappensWhileInactive) {
    control->Init();
    g_ApplicationActive = 0;
    // While the application is active, this value would give a velocity of 120 / 3.5.
    Wheel(120.0f);
    EXPECT_EQ(control->GetWheelVelocity(), 0.0f);
}

TEST_F(MouseControlTest, PositionsAreSetAndNormalised) {
    float x = 5.0f, y = 5.0f;
    EXPECT_FALSE(control->GetNormalizedPosition(x, y));  // no mouse state yet
    control->Init();
    control->SetPosition(150.0f, 75.0f);
    EXPECT_NE(Mouse().flags & MOUSEFLAG_POSITION_SET, 0);
    EXPECT_FLOAT_EQ(control->GetCursor()->GetMainPlane()->GetX(), 150.0f);
    // SetPosition moves the cursor at once and marks the mouse state; the tracked position follows
    // with the next input frame.
    Frame();
    EXPECT_FLOAT_EQ(Mouse().trackedX, 150.0f);
    EXPECT_FLOAT_EQ(Mouse().trackedY, 75.0f);

    // On an 800 x 600 screen, x becomes x / 400 - 1 and y becomes 1 - y / 300, so up is positive.
    // The edges 0 and 800 count as inside. Outside, the value is still worked out and not clamped:
    // 801 / 400 - 1 = 1.0025.
    struct Case {
        float px, py, nx, ny;
        bool inside;
    } cases[] = {
        {400.0f, 300.0f, 0.0f, 0.0f, true},
        {0.0f, 0.0f, -1.0f, 1.0f, true},
        {800.0f, 600.0f, 1.0f, -1.0f, true},
        {801.0f, 300.0f, 1.0025f, 0.0f, false},
    };
    for (const Case& c : cases) {
        Mouse().x = c.px;
        Mouse().y = c.py;
        EXPECT_EQ(control->GetNormalizedPosition(x, y), c.inside);
        EXPECT_FLOAT_EQ(x, c.nx);
        EXPECT_FLOAT_EQ(y, c.ny);
    }
}

TEST_F(MouseControlTest, ScreenClampAllowsTheBackBufferEdge) {
    // The flags are set by hand because this test works on the input system alone, without
    // initialising the control.
    Mouse().flags = MOUSEFLAG_TRACK_POSITION | MOUSEFLAG_RELATIVE | MOUSEFLAG_CLAMP_SCREEN;
    feed->FeedMouseMotion(799, 10);
    Frame();
    EXPECT_EQ(Mouse().flags & MOUSEFLAG_CLAMPED_X, 0);
    // 799 + 1 reaches 800, one past the last pixel, and this still does not count as clamped. Only
    // the next motion, which would lead to 900, is cut back to 800 and sets the flag.
    feed->FeedMouseMotion(1, 0);
    Frame();
    EXPECT_FLOAT_EQ(Mouse().x, 800.0f);
    EXPECT_EQ(Mouse().flags & MOUSEFLAG_CLAMPED_X, 0);
    feed->FeedMouseMotion(100, 0);
    Frame();
    EXPECT_FLOAT_EQ(Mouse().x, 800.0f);
    EXPECT_NE(Mouse().flags & MOUSEFLAG_CLAMPED_X, 0);
    // In full screen even the tracked position stays on the back buffer.
    Device().fullScreen = 1;
    // The vertical motion would lead to 10 - 500 = -490 and is held at 0.
    feed->FeedMouseMotion(100, -500);
    Frame();
    EXPECT_FLOAT_EQ(Mouse().trackedX, 800.0f);
    EXPECT_FLOAT_EQ(Mouse().trackedY, 0.0f);
}

}  // namespace
