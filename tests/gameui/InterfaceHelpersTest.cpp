// The module presentation tables, the formation rotation, and the object selector's plane conversions and
// hold time.
#include <gtest/gtest.h>

#include <cmath>

#include "CommandingFixture.h"
#include "core/EngineList.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/hud/ObjSelector.h"
#include "gameui/hud/ScreenMarkers.h"
#include "modules/ModuleClasses.h"
#include "render/Camera.h"
#include "world/WorldHooks.h"

namespace {

// The first argument of GetModuleFrameName picks the size: 1 asks for the big frame. Only classes
// 210 and 36 have a big frame of their own here; the other kinds answer the same name for both.
// Class 59 stands for a kind with nothing to show: FrameVoid, empty captions and plain white.
TEST(ModulePresentationTest, EachKindHasItsFrameColourAndCaptions) {
    ClassTable::RegisterWorldClasses();
    ClassTable::RegisterModuleClasses();
    struct Case {
        int32_t classId;
        const char* frame;
        const char* bigFrame;
        const char* caption;
        const char* plural;
    } cases[] = {
        {210, "FrameSystem", "FrameSystemBig", "#UI_TextSystemModule", "#UI_TextSystems"},
        {36, "FrameSystem", "FrameSystemBig", "#UI_TextMovingForceModule", "#UI_TextSystems"},
        {2, "FrameFighter", "FrameFighter", "#UI_TextBaseCarcass", ""},
        {16, "FrameCargo", "FrameCargo", "#UI_TextGunModule", ""},
        {18, "FrameSmallGun", "FrameSmallGun", "#UI_TextSmallGun", "#UI_TextSmallGuns"},
        {25, "FrameEngine", "FrameEngine", "#UI_TextTurretGK", "#UI_TextTurretGK"},
        {59, "FrameVoid", "FrameVoid", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.frame, GetModuleFrameName(0, c.classId).Text()) << c.classId;
        EXPECT_STREQ(c.bigFrame, GetModuleFrameName(1, c.classId).Text()) << c.classId;
        EXPECT_STREQ(c.caption, GetModuleTypeText(c.classId).Text()) << c.classId;
        EXPECT_STREQ(c.plural, GetModuleTypePluralText(c.classId).Text()) << c.classId;
    }
    const ColorValue& none = GetModuleColorName(59);
    for (float channel : {none.r, none.g, none.b, none.a}) EXPECT_FLOAT_EQ(1.0f, channel) << "white";
}

// The directions differ in length (1, 3 and about 2.83), so the result is compared with the
// normalized direction. All three are horizontal, which lets the rotation keep the up axis exactly
// on Y; any roll would fail the second check.
TEST(QuaternionFromForwardTest, TheFormationFacesTheDirectionUpright) {
    for (Vec3 direction : {Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, -3.0f}, Vec3{2.0f, 0.0f, 2.0f}}) {
        const Quaternion rotation = QuaternionFromForward(direction);
        const Vec3 forward = Quaternion::GetDirection(rotation);
        EXPECT_EQ(1, Vec3::NearlyEqual(Vec3::Normalized(direction), forward, 1e-5f));
        // RotateVector turns its argument in place, so a copy of the axis is passed.
        Vec3 up = Vec3::AxisY;
        Quaternion::RotateVector(rotation, up);
        EXPECT_EQ(1, Vec3::NearlyEqual(Vec3::AxisY, up, 1e-5f));
    }
}

class ObjSelectorTest : public CommandingFixture {
protected:
    void SetUp() override {
        CommandingFixture::SetUp();
        // Ten above the origin, so the plane-conversion tests have a plane below the camera at
        // height 0. PointAtTheMiddle replaces this position.
        camera.SetPosition({0.0f, 10.0f, 0.0f});
        world.camera = &camera;
    }
    // An 800 by 600 screen seen from 50 behind the origin, the pointer at its middle.
    void PointAtTheMiddle() {
        // With the pointer at half of each side, the picking ray runs from (0, 0, -50) straight
        // along +z, so a hull at x = 0, y = 0 and positive z lies on it.
        engine->deviceSettings.backBufferWidth = 800;
        engine->deviceSettings.backBufferHeight = 600;
        camera.SetPosition({0.0f, 0.0f, -50.0f});
        MouseState& pointer = input->GetMouseState();
        pointer.x = 400.0f;
        pointer.y = 300.0f;
    }
    Camera camera;
    WorldObjSelector world;
};

// Here x and y are screen positions around the middle, negative y looking down. At y = -0.9 the
// ray meets the plane well within 1000. At -0.01 it sinks so slowly that the crossing lies beyond
// 50, and the point is held at exactly 50 from the foot. At 0.5 it rises and never meets the plane
// in front, so the point again stands at the full range, 30.
TEST_F(ObjSelectorTest, TheHorizontalPointStaysWithinTheRangeOfTheCamerasFoot) {
    struct Case {
        const char* what;
        float x, y, height, range;
        float distance;  // from the foot point (0, height, 0)
    } cases[] = {
        {"a plane below in front, near", 0.0f, -0.9f, 0.0f, 1000.0f, -1.0f},
        {"a plane below, beyond the range", 0.0f, -0.01f, 0.0f, 50.0f, 50.0f},
        {"a plane met only behind the camera", 0.0f, 0.5f, 0.0f, 30.0f, 30.0f},
    };
    for (const Case& c : cases) {
        const Vec3 point = world.ConvertScreenToWorldVector(c.x, c.y, c.height, c.range);
        EXPECT_FLOAT_EQ(c.height, point.y) << c.what;
        const float distance = std::sqrt(point.x * point.x + point.z * point.z);
        // A negative expected distance means that only the limit is checked: the point must lie
        // nearer than the range.
        if (c.distance < 0.0f)
            EXPECT_LT(distance, c.range) << c.what;
        else
            EXPECT_NEAR(c.distance, distance, 1e-3f) << c.what;
    }
    // Without a camera the answer is the zero vector, even though a height of 3 was asked for, and
    // the failure is logged.
    ObjSelector none;
    EXPECT_FLOAT_EQ(0.0f, Vec3::Length(none.ConvertScreenToWorldVector(0.5f, 0.5f, 3.0f, 10.0f)));
    EXPECT_TRUE(Logged("selectorCamera == NULL in ObjSelector::ConvertScreenToWorldVector"));
}

TEST_F(ObjSelectorTest, RayPlaneDistanceAndTheVerticalPoint) {
    // From y = 10 straight down to the plane y = 5 is 5 units. A ray parallel to its plane never
    // meets it and gets the largest float as its distance.
    EXPECT_FLOAT_EQ(5.0f, RayPlaneDistance({0.0f, -1.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, Vec3::AxisY, 5.0f));
    EXPECT_FLOAT_EQ(3.4028235e38f, RayPlaneDistance(Vec3::AxisX, Vec3(), Vec3::AxisY, 1.0f));
    // This overload takes a point of a vertical plane instead of a height. The plane is behind the
    // camera, so the result falls back to the full range of 40, measured from the camera itself
    // and not from its foot point.
    const Vec3 behind = world.ConvertScreenToWorldVector(Vec3{0.0f, 0.0f, -100.0f}, 0.0f, 0.0f, 40.0f);
    EXPECT_NEAR(40.0f, Vec3::Length(behind - Vec3{0.0f, 10.0f, 0.0f}), 1e-3f) << "the plane lies behind";
}

TEST_F(ObjSelectorTest, TheRayFindsTheNearestShipThePlayerSeesAndTheFrameWhatLiesInside) {
    PointAtTheMiddle();
    // Put well to the side, so that it cannot be what the ray finds.
    mothership->GetShip()->SetPosition({-300.0f, 0.0f, 0.0f}, 1);
    // Far beyond every ship's sensors, and beyond the camera's far plane.
    hostile->SetPosition({0.0f, 0.0f, 5000.0f}, 1);
    struct Case {
        const char* what;
        Vec3 alphaAt;
        GameObject* picked;
    } cases[] = {{"the nearer of two on the ray", {0.0f, 0.0f, 10.0f}, alpha->GetShip()},
                 {"the one left on the ray, unseen by the player", {30.0f, 0.0f, 10.0f}, nullptr},
                 {"a ship of the player's own", {0.0f, 0.0f, 100.0f}, alpha->GetShip()}};
    // When alpha steps aside to x = 30, the hostile ship is still on the ray, but the player does
    // not see it, so the pick is empty rather than hostile.
    for (const Case& c : cases) {
        alpha->GetShip()->SetPosition(c.alphaAt, 1);
        EXPECT_EQ(c.picked, world.PickByRay(0)) << c.what;
    }
    EngineList inside;
    // The corners (-1, 1) and (1, -1) span the whole screen. Alpha still stands at z = 100, where
    // the last case left it.
    const float from[2] = {-1.0f, 1.0f}, to[2] = {1.0f, -1.0f};
    world.FrameSelect(inside, from, to, 0, 0.0f);
    EXPECT_EQ(1, inside.Contains(alpha->GetShip()));
    EXPECT_EQ(1, inside.Contains(beta->GetShip()));
    EXPECT_EQ(0, inside.Contains(hostile));
}

// Every hull gets its ring of brackets when asked, as in flight with the markers on.
class RingHooks final : public WorldHooks {
public:
    // The hooks are installed for exactly the life of this object, so a local in a test covers
    // that test alone and no pointer to it remains afterwards.
    RingHooks() { WorldHooks::Install(this); }
    ~RingHooks() override { WorldHooks::Install(nullptr); }
    int32_t IsMarkerOptionOn() const override { return 1; }
    HudMarker* CreateHudOverlay(BaseCarcass& hull) override {
        auto* overlay = new ScreenOverlayMarker();
        overlay->Show(&hull);
        return overlay;
    }
};

TEST_F(ObjSelectorTest, ARingUnderTheCursorPicksItsShipTheNearestFirst) {
    RingHooks hooks;
    PointAtTheMiddle();
    // Off the ray: only a ring can find them.
    alpha->GetShip()->SetPosition({300.0f, 0.0f, 3000.0f}, 1);
    // Beta is 1000 nearer than alpha, which decides the case of two rings under the cursor. The
    // rings are placed by hand below, so these positions count for distance, not for where a ring
    // is drawn.
    beta->GetShip()->SetPosition({-300.0f, 0.0f, 2000.0f}, 1);
    mothership->GetShip()->SetPosition({-300.0f, 0.0f, 0.0f}, 1);
    hostile->SetPosition({300.0f, 0.0f, 100.0f}, 1);
    auto place = [](ShipCarcass* ship, float x, float radius) {
        // The overlay must exist before it can be moved, and showing it makes the installed hooks
        // create it. The assertion below leaves only this lambda when it fails, not the test.
        ship->ShowHudOverlay(1);
        auto* ring = dynamic_cast<ScreenOverlayMarker*>(ship->GetHudOverlay());
        ASSERT_NE(nullptr, ring);
        ring->screenPosition = Vec3{x, 300.0f, 0.0f};
        ring->drawnSize = radius;
    };
    // The cursor is at x = 400 and the edge counts as inside: centres 390 and 410 with radius 10
    // just reach it, while 411 starts at 401 and misses.
    struct Case {
        const char* what;
        float alphaX, betaX, hostileX;  // the rings' centres, each of radius 10
        GameObject* picked;
    } cases[] = {
        {"a distant ship's ring covers the cursor", 390.0f, 600.0f, 600.0f, alpha->GetShip()},
        {"the ring's last pixel column", 410.0f, 600.0f, 600.0f, alpha->GetShip()},
        {"one column beyond the ring", 411.0f, 600.0f, 600.0f, nullptr},
        {"of two rings the nearer ship", 400.0f, 405.0f, 600.0f, beta->GetShip()},
        {"a ship the player's group does not see", 600.0f, 600.0f, 400.0f, nullptr},
    };
    for (const Case& c : cases) {
        place(alpha->GetShip(), c.alphaX, 10.0f);
        place(beta->GetShip(), c.betaX, 10.0f);
        place(hostile, c.hostileX, 10.0f);
        // The ray must find nothing in each case, which shows that the answer of Pick below came
        // from the rings.
        EXPECT_EQ(nullptr, world.PickByRay(0)) << c.what;
        EXPECT_EQ(c.picked, world.PickBySymbol()) << c.what;
        EXPECT_EQ(c.picked, world.Pick()) << c.what;
    }
    // A ring that has stopped showing still answers for its ship: only a ship without one is passed over.
    place(alpha->GetShip(), 400.0f, 10.0f);
    place(beta->GetShip(), 600.0f, 10.0f);
    static_cast<ScreenOverlayMarker*>(alpha->GetShip()->GetHudOverlay())->HideIfShown();
    EXPECT_EQ(alpha->GetShip(), world.PickBySymbol());
    // With its overlay gone alpha can no longer be found, and beta's ring, 590 to 610, does not
    // reach the cursor.
    alpha->GetShip()->ShowHudOverlay(0);
    EXPECT_EQ(nullptr, world.PickBySymbol());
    for (ShipCarcass* ship : {alpha->GetShip(), beta->GetShip(), hostile}) ship->ShowHudOverlay(0);
}

// The rings and the labels follow the interface's marker switch, as the game's hooks answer it.
class SwitchedMarkerHooks final : public WorldHooks {
public:
    explicit SwitchedMarkerHooks(const GameInterface& owner) : m_owner(owner) { WorldHooks::Install(this); }
    ~SwitchedMarkerHooks() override { WorldHooks::Install(nullptr); }
    // The switch is read from the interface at each call and not copied, so a change counts at
    // once. The interface must outlive these hooks.
    int32_t IsMarkerOptionOn() const override { return m_owner.AreHudMarkersEnabled(); }
    HudMarker* CreateHudOverlay(BaseCarcass& hull) override {
        auto* overlay = new ScreenOverlayMarker();
        overlay->Show(&hull);
        return overlay;
    }
    HudMarker* CreateHudMarker(BaseCarcass&) override { return new ScreenMarker(); }

private:
    const GameInterface& m_owner;
};

float OverlayAlpha(ShipCarcass* ship) {
    auto* ring = dynamic_cast<ScreenOverlayMarker*>(ship->GetHudOverlay());
    // No real opacity is negative, so a missing overlay cannot pass for a fully faded one.
    return ring ? ring->alpha : -1.0f;
}

// Each frame the ships inside the view wear an overlay, opaque while small on the screen, fading as they grow
// and gone once larger than the largest size (a big hull counting a third of its width); ships that leave
// the view lose theirs. The marker switch takes every overlay and the hovered ship's marker off.
TEST_F(ObjSelectorTest, ShipsInTheViewWearOverlaysFadedWithTheirSizeUntilTheSwitchTakesThemOff) {
    SwitchedMarkerHooks hooks(*ui);
    PointAtTheMiddle();
    host.selector = &world;
    alpha->GetShip()->SetPosition({0.0f, 0.0f, 10.0f}, 1);
    beta->GetShip()->SetPosition({20.0f, 0.0f, 600.0f}, 1);
    mothership->GetShip()->SetPosition({-20.0f, 0.0f, 60.0f}, 1);
    // The widths are measured rather than written down, so the limits below fit whatever size the
    // hulls have.
    const float near = world.ScreenWidthOf(*alpha->GetShip());
    const float far = world.ScreenWidthOf(*beta->GetShip());
    const float big = world.ScreenWidthOf(*mothership->GetShip());
    ASSERT_GT(far, 0.0f);
    ASSERT_GT(near, big);
    ASSERT_GT(big, far);
    // The big hull's third lies between the sizes, its whole width beyond the largest.
    ui->diameterVisibleMin = far + 0.5f * (0.3f * big - far);
    // For example, far = 10 and big = 100 give limits of 20 and 65: the counted width 30 lies
    // between them, and the whole width 100 beyond.
    ui->diameterVisibleMax = 0.3f * big + 0.5f * (big - 0.3f * big);
    ASSERT_LT(ui->diameterVisibleMax, near);
    // An overlay takes its opacity from the frame after the one that made it.
    ui->UpdateHudOverlays();
    ui->UpdateHudOverlays();
    EXPECT_EQ(nullptr, alpha->GetShip()->GetHudOverlay()) << "too large on the screen";
    EXPECT_FLOAT_EQ(1.0f, OverlayAlpha(beta->GetShip())) << "small: opaque";
    // The fade is a quarter sine, 1 at the smallest size and 0 at the largest. With the limits 20
    // and 65 and a counted width of 30, the fraction is 35 / 45, about 0.78, and the opacity about
    // 0.94.
    const float fraction =
        (ui->diameterVisibleMax - 0.3f * big) / (ui->diameterVisibleMax - ui->diameterVisibleMin);
    EXPECT_NEAR(std::sin(fraction * 1.5707964f), OverlayAlpha(mothership->GetShip()), 1e-4f);

    // Out of the view the overlay goes.
    beta->GetShip()->SetPosition({20.0f, 0.0f, -600.0f}, 1);
    ui->UpdateHudOverlays();
    EXPECT_EQ(nullptr, beta->GetShip()->GetHudOverlay());
    ASSERT_NE(nullptr, mothership->GetShip()->GetHudOverlay());

    ui->GetHover().hovered = mothership->GetShip();
    mothership->GetShip()->ShowHudMarker(1);
    ASSERT_NE(nullptr, mothership->GetShip()->GetHudMarker());
    // Both must be gone when this call returns; no overlay update runs in between.
    ui->SetHudMarkersEnabled(0);
    EXPECT_EQ(nullptr, mothership->GetShip()->GetHudOverlay());
    EXPECT_EQ(nullptr, mothership->GetShip()->GetHudMarker());
    ui->SetHudMarkersEnabled(1);
    EXPECT_EQ(nullptr, mothership->GetShip()->GetHudOverlay()) << "back with the next frame's overlays";
    ui->UpdateHudOverlays();
    EXPECT_NE(nullptr, mothership->GetShip()->GetHudOverlay());
    host.selector = &selector;
}

// The hold time lies between 0.6 and 1.1. Picking the held ship must not start it afresh, or the
// further 0.5 would not use it up.
TEST_F(ObjSelectorTest, AShipTheRayLeavesIsHeldForItsHoldTime) {
    PointingSelector& pick = selector;
    pick.under = alpha->GetShip();
    EXPECT_EQ(alpha->GetShip(), pick.Pick());
    pick.under = nullptr;
    pick.Update(0.6f);
    EXPECT_EQ(alpha->GetShip(), pick.Pick()) << "held";
    pick.Update(0.5f);
    EXPECT_EQ(nullptr, pick.Pick()) << "the hold time ran out";
    pick.under = beta->GetShip();
    // This pick makes beta the held ship. No time passes before the last check, so only the
    // deletion can let it go.
    pick.Pick();
    beta->GetShip()->DeleteThis();
    pick.under = nullptr;
    EXPECT_EQ(nullptr, pick.Pick()) << "a deleted ship is let go at once";
}

}  // namespace
