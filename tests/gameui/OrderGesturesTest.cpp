// The order gestures fed frame by frame (waiting orders, clicks against frames, the move orders and their
// two-click form), the aids they draw, and the group move's formation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandingFixture.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/IState_MoveOrder.h"
#include "gameui/hud/InterfaceMap.h"
#include "gameui/hud/OrderHelpers.h"
#include "render/PlaneSymbol.h"
#include "render/SceneRoot.h"
#include "world/AIParameters.h"
#include "world/Command.h"

namespace {

using namespace platform;

// The object under the cursor and the map's point under it are whatever the test says.
class PointSelector final : public ObjSelector {
public:
    GameObject* PickByRay(int32_t) override { return under; }
    // With `hasPoint` at 0 it answers 0 and leaves `out` untouched, so a caller may read `out`
    // only after an answer of 1.
    int32_t PickPoint(Vec3& out) override {
        if (!hasPoint) return 0;
        out = point;
        return 1;
    }
    // Ignores both the filter and the distance, and appends in the vector's own order without
    // dropping duplicates, so a test that checks order sees exactly what it put into `framed`.
    void CollectFramed(EngineList& list, int32_t, float) override {
        for (GameObject* object : framed) list.Append(object);
    }
    // Null here and 0 in `hasPoint` are the starting state: a test that sets neither clicks on
    // empty space with no map point.
    GameObject* under = nullptr;
    int32_t hasPoint = 0;
    Vec3 point;
    std::vector<GameObject*> framed;  // what a frame holds, in the order the frame query gives
};

// Drives the real interface through the base fixture's frames, with the pointer's picks replaced
// by `pointer`; tests set what lies under the cursor, run frames, then read the top state and the
// orders the pilots received.
class OrderGesturesTest : public CommandingFixture {
protected:
    // The host keeps only the address of `pointer`, which is a member of the fixture and so lives
    // through the whole test body.
    void SetUp() override {
        CommandingFixture::SetUp();
        host.selector = &pointer;
    }
    // A null object maps to 0, so orders are compared by id and not by pointer.
    uint32_t Id(GameObject* object) { return object ? object->GetObjectUniqID() : 0; }
    // Adds the pilot's whole flight to the selection and does not replace what is there: selecting
    // alpha and then beta leaves two flights selected.
    void Select(GamePilot* pilot) { ui->GetSelection().AddFlight(FlightOf(pilot)); }
    int32_t Top() { return ui->GetStateStack().GetTopKind(); }
    // Press and release go into two separate frames. No idle frame follows, so callers add Run({})
    // before they check what the key led to.
    void Key(int32_t key) {
        Run({{{key, KEY_PRESSED}}});
        Run({{{key, KEY_RELEASED}}});
    }

    PointSelector pointer;
};

// Checks the drawing helpers by their numbers alone, without running a gesture.
TEST_F(OrderGesturesTest, TheAidsLayOutTheirGeometry) {
    SelectionFrame frame;
    frame.Create(SelectionFrame::kOwnShips);
    // The two corners come in reversed order, as in a drag up and to the left, so the minimum and
    // maximum must be sorted: x 300 and 100 become 100 to 300.
    frame.Begin(300.0f, 200.0f, 100.0f, 50.0f);
    EXPECT_EQ(100.0f, frame.minX);
    EXPECT_EQ(50.0f, frame.minY);
    EXPECT_EQ(300.0f, frame.maxX);
    EXPECT_EQ(200.0f, frame.maxY);
    // This piece is one pixel wide, sits on the right edge at maxX = 300 and starts at minY = 50.
    // Its height of 75 is half of the frame's 200 - 50 = 150.
    const PlaneSymbolItem& edge = frame.symbol->GetSymbol(2);
    EXPECT_EQ(300.0f, edge.x);
    EXPECT_EQ(50.0f, edge.y);
    EXPECT_EQ(1.0f, edge.width);
    EXPECT_EQ(75.0f, edge.height);
    EXPECT_FALSE(frame.symbol->IsShown()) << "hidden until the drag shows it";

    // Pixels count downwards and view coordinates upwards, so y changes sign: on an 800 by 600
    // screen, pixel (0, 0) is view (-1, 1), and (400, 300) is the centre.
    const struct { float x, y, viewX, viewY; } views[] = {{400, 300, 0, 0}, {0, 0, -1, 1}, {800, 600, 1, -1}};
    for (const auto& v : views) {
        float out[2];
        PixelToView(v.x, v.y, 800.0f, 600.0f, out);
        EXPECT_FLOAT_EQ(v.viewX, out[0]) << v.x;
        EXPECT_FLOAT_EQ(v.viewY, out[1]) << v.y;
    }

    // The left edge is 10.5 - 3 = 7.5, cut to 7, and the top is 20.5 - 3 = 17.5, cut to 17. Seven
    // pixels from there cover 7 to 13, which takes in the right end at 13.5.
    const ScreenRect& rect = CircleScreenRect(10.5f, 20.5f, 3.0f);
    EXPECT_EQ(7, rect.left);
    EXPECT_EQ(17, rect.top);
    EXPECT_EQ(7, rect.width);
    EXPECT_EQ(7, rect.height);

    // The counts follow the circumference cut to a whole number, with a floor of 32: radius 10
    // gives 2 * pi * 10 = 62.8, so 62, while radius 3 gives 18.8 and radius 0 gives 0, so both
    // take 32.
    const struct {
        float radius;
        int32_t segments;
    } rings[] = {{3.0f, 32}, {10.0f, 62}, {0.0f, 32}};
    for (const auto& r : rings) EXPECT_EQ(r.segments, RingLines::SegmentsFor(r.radius)) << r.radius;
    RingLines ring;
    // The radius is written straight into the field before Show, which builds the lines from it;
    // once the ring is shown, SetRadius has to rebuild them, and the count drops from 62 to 32.
    ring.radius = 10.0f;
    ring.Show();
    EXPECT_EQ(62, ring.node->GetLineCount());
    ring.SetRadius(3.0f);
    EXPECT_EQ(32, ring.node->GetLineCount());
}

TEST_F(OrderGesturesTest, AClickRippleMakesThreeRingsAndFinishesWhenTheLastHasFaded) {
    ClickRipple ripple(kRippleGreen);
    ripple.Restart();
    int32_t ticks = 0, thirdAt = -1, most = 0;
    // A nonzero tag means the ripple has finished. The limit of 200 ticks, ten seconds at 0.05
    // each, keeps a ripple that never finishes from hanging the run.
    while (!ripple.GetTag() && ticks < 200) {
        ripple.Update2(0.05f);
        ++ticks;
        int32_t alive = 0;
        // An empty slot is a ring not made yet or already gone, so only the filled ones count; the
        // peak of 3 means the first ring still lives when the third appears.
        for (auto& ring : ripple.rings) alive += ring ? 1 : 0;
        most = std::max(most, alive);
        if (ripple.made == 3 && thirdAt < 0) thirdAt = ticks;
    }
    EXPECT_EQ(3, most);
    ASSERT_GT(thirdAt, 0);
    // The + 1 counts the tick in which the third ring was made: if that was tick t, the ripple
    // must finish at tick t + 19. Twenty ticks of 0.05 make one second.
    EXPECT_EQ(20, ticks - thirdAt + 1) << "an opaque ring lasts 20 ticks";
}

// The camera's height goes above, below, still below and above again, so the flag must follow the
// side in both directions and hold while the side stays the same. The heights lie well clear of
// both the target's 0 and the set height of 5.
TEST_F(OrderGesturesTest, TheGizmoTakesTheOtherColourWhenTheCameraCrossesItsPlane) {
    MoveOrderGizmo gizmo(nullptr);
    gizmo.SetTarget({10.0f, 0.0f, 0.0f});
    gizmo.SetHeight(5.0f);
    gizmo.Rebuild();
    ASSERT_EQ(3, gizmo.GetLineCount());
    const struct {
        float camera;
        int32_t otherSide;
    } steps[] = {{50.0f, 0}, {-50.0f, 1}, {-10.0f, 1}, {20.0f, 0}};
    for (const auto& step : steps) {
        gizmo.UpdateSide(step.camera);
        gizmo.Rebuild();
        EXPECT_EQ(step.otherSide, (gizmo.flags & MoveOrderGizmo::kOtherSide) ? 1 : 0) << step.camera;
        // The count stays at three after every rebuild, so Rebuild must replace the old lines and
        // not add to them.
        EXPECT_EQ(3, gizmo.GetLineCount());
    }
}

TEST_F(OrderGesturesTest, AMoveBeyondTheAreaStopsAtItsEdgeOnTheLineFromTheCentre) {
    // The half sizes are 1500 along x and 1000 along z. A point outside is scaled as a whole:
    // (3000, 600) shrinks by 1500 / 3000 = 0.5 to (1500, 300), where limiting each axis alone
    // would give (1500, 600). For (-400, -4000) z decides, with a factor of 0.25.
    const MoveArea area{1500.0f, 1000.0f};
    const struct {
        Vec3 point, expected;
    } cases[] = {
        {{100.0f, 5.0f, 100.0f}, {100.0f, 5.0f, 100.0f}},
        {{3000.0f, 0.0f, 0.0f}, {1500.0f, 0.0f, 0.0f}},
        {{3000.0f, 0.0f, 600.0f}, {1500.0f, 0.0f, 300.0f}},
        {{-400.0f, 0.0f, -4000.0f}, {-100.0f, 0.0f, -1000.0f}},
    };
    for (const auto& c : cases) {
        const Vec3 got = ClampToArea(c.point, Vec3{}, area);
        EXPECT_NEAR(c.expected.x, got.x, 1e-3f) << c.point.x << " " << c.point.z;
        EXPECT_NEAR(c.expected.z, got.z, 1e-3f) << c.point.x << " " << c.point.z;
    }
}

// The half extent is (size + 2 * expand distance) / (2 * argument): an argument of 1 halves the
// widened size, and 2 takes a quarter of it.
TEST_F(OrderGesturesTest, TheAreaIsWhatTheLocationsMapSpans) {
    const float expand = AIParameters::Current().m_expandDistance;
    const MoveArea fallback = LocationMoveArea(1.0f);
    EXPECT_FLOAT_EQ((3000.0f + 2.0f * expand) / 2.0f, fallback.halfX) << "no map: the map's defaults";
    EXPECT_FLOAT_EQ((2000.0f + 2.0f * expand) / 2.0f, fallback.halfZ);
    InterfaceMap map;
    // The source lambda captures nothing, so it reaches the local map through a static pointer.
    static InterfaceMap* shown;
    shown = &map;
    InterfaceMap::Parameters wide;
    wide.width = 8000.0f;
    wide.depth = 8000.0f;
    map.Init(wide);
    SetInterfaceMapSource([] { return shown; });
    const MoveArea area = LocationMoveArea(2.0f);
    EXPECT_FLOAT_EQ((8000.0f + 2.0f * expand) / 4.0f, area.halfX);
    EXPECT_FLOAT_EQ((8000.0f + 2.0f * expand) / 4.0f, area.halfZ);
    // The map dies with this test, so the source must be taken away or later tests would read a
    // dangling pointer.
    SetInterfaceMapSource(nullptr);
}

// Each case runs the wait twice: once ended by a click, which gives exactly one order, and once by
// Esc, which must leave the count where the first run put it.
TEST_F(OrderGesturesTest, AWaitingOrderActsOnTheClickedShipAndEscGivesNone) {
    const struct {
        int32_t key;
        int32_t kind;
        GameObject* target;
        uint32_t order;
    } cases[] = {
        {KEY_A, ISTATE_ATTACK, hostile, CommandAttack::kKind},
        {KEY_R, ISTATE_MISSILEATTACK, hostile, CommandAttackMissle::kKind},
        {KEY_E, ISTATE_ESCORT, neutral, CommandEscort::kKind},
    };
    Select(alpha);
    for (const auto& c : cases) {
        pointer.under = c.target;
        Run({{{c.key, KEY_PRESSED}}});
        EXPECT_EQ(c.kind, Top()) << c.key;
        Run({{{c.key, KEY_RELEASED}}});
        // Counted after the key's own frames, so the one new order can only come from the click.
        const size_t before = AI(alpha).Orders();
        Click(MOUSE_LEFT);
        Run({});
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << c.key;
        EXPECT_EQ(c.order, AI(alpha).LastOrder().kind) << c.key;
        EXPECT_EQ(Id(c.target), AI(alpha).LastOrder().target) << c.key;
        EXPECT_EQ(ISTATE_GAME, Top());

        Run({{{c.key, KEY_PRESSED}}});
        Key(KEY_ESCAPE);
        Run({});
        EXPECT_EQ(before + 1, AI(alpha).Orders()) << "Esc: " << c.key;
        EXPECT_EQ(ISTATE_GAME, Top());
    }
}

// The wait is not restarted after the drag: the camera state lies over it on the stack, and when
// it goes the same attack state is on top again and takes the next left click.
TEST_F(OrderGesturesTest, ARightDragDuringAWaitTurnsTheCameraAndTheWaitGoesOn) {
    Select(alpha);
    Run({{{KEY_A, KEY_PRESSED}}});
    Run({{}, {{MOUSE_RIGHT, KEY_PRESSED}}});
    // The press's frame carried no movement; the 6 pixels of this held frame are what start the
    // drag.
    Run({{}, {{MOUSE_RIGHT, KEY_HELD}}, 6.0f, 0.0f});
    EXPECT_EQ(ISTATE_CAMERADRAG, Top());
    Run({{}, {{MOUSE_RIGHT, KEY_HELD}}, 6.0f, 0.0f});
    Run({{}, {{MOUSE_RIGHT, KEY_RELEASED}}});
    Run({});
    EXPECT_EQ(ISTATE_ATTACK, Top());
    pointer.under = hostile;
    Click(MOUSE_LEFT);
    Run({});
    EXPECT_EQ(CommandAttack::kKind, AI(alpha).LastOrder().kind);
}

// A right click that comes with the pointer's move in one step (a tablet, a touch screen, a remote desktop):
// the movement of the press's frame came before the press, so the click orders where it landed, in the game's
// view and while an order waits for its target, and drags no camera.
TEST_F(OrderGesturesTest, ARightClickArrivingWithThePointersMoveOrdersAndDragsNothing) {
    ui->ShowMap(1);
    pointer.hasPoint = 1;
    pointer.point = {100.0f, 0.0f, 50.0f};
    Select(alpha);
    // Runs once with the pointer still and once with a jump of 40 pixels in the press's own frame;
    // both must give the same states and the same order.
    for (float move : {0.0f, 40.0f}) {
        const size_t before = AI(alpha).Orders();
        Run({{}, {{MOUSE_RIGHT, KEY_PRESSED}}, move, -move});
        EXPECT_EQ(ISTATE_GAME, Top()) << move;
        Run({{}, {{MOUSE_RIGHT, KEY_RELEASED}}});
        // The release puts the order state on top, and the order itself is counted one frame
        // later, when the game state is back.
        EXPECT_EQ(ISTATE_RIGHTCLICKORDER, Top()) << move;
        Run({});
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << move;
        EXPECT_EQ(CommandManeuver::kKind, AI(alpha).LastOrder().kind) << move;

        // The same press during a wait must leave the attack state on top. No release follows; Esc
        // ends the wait so that the next round starts from the game state.
        Run({{{KEY_A, KEY_PRESSED}}});
        Run({{}, {{MOUSE_RIGHT, KEY_PRESSED}}, move, -move});
        EXPECT_EQ(ISTATE_ATTACK, Top()) << move;
        Key(KEY_ESCAPE);
        Run({});
        EXPECT_EQ(ISTATE_GAME, Top()) << move;
    }
}

// Both drags end where they began, so the final offset of 0 cannot decide. Nor can the length of
// the path, which is 4 in the first case and still no frame; reaching 3 pixels does.
TEST_F(OrderGesturesTest, AMoveOfThreePixelsAndBackMakesAFrameNotAClick) {
    const struct {
        std::vector<float> moves;
        int32_t phase;
    } cases[] = {{{2.0f, -2.0f}, 0}, {{3.0f, -3.0f}, 1}};
    for (const auto& c : cases) {
        Run({{}, {{MOUSE_LEFT, KEY_PRESSED}}});
        ASSERT_EQ(ISTATE_SELECT, Top());
        for (float dx : c.moves) Run({{}, {{MOUSE_LEFT, KEY_HELD}}, dx, 0.0f});
        // The phase has to be read while the button is still held, because the release ends the
        // state.
        auto* state = dynamic_cast<FrameOrderState*>(ui->GetStateStack().Find(ISTATE_SELECT));
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(c.phase, state->GetPhase());
        Run({{}, {{MOUSE_LEFT, KEY_RELEASED}}});
        Run({});
        EXPECT_EQ(ISTATE_GAME, Top());
    }
}

TEST_F(OrderGesturesTest, ARightClickInSpaceMovesTheGroupAndAHostileThereMakesItEngage) {
    ui->ShowMap(1);
    pointer.hasPoint = 1;
    const struct {
        const char* what;
        GameObject* under;
        Vec3 clicked;
        Vec3 expected;
        int32_t mode;
    } cases[] = {
        {"a plain move", nullptr, {100.0f, 0.0f, 50.0f}, {100.0f, 0.0f, 50.0f}, 0},
        {"beyond the edge", nullptr, {9000.0f, 0.0f, 0.0f}, {1500.0f, 0.0f, 0.0f}, 0},
        // Last: the selector holds a picked object a while after the pointer left it.
        {"a hostile there engages", hostile, {100.0f, 0.0f, 50.0f}, {100.0f, 0.0f, 50.0f}, 1},
    };
    Select(alpha);
    // Places the group at the origin, so that each clicked point also gives its direction of
    // travel.
    alpha->GetShip()->SetPosition({0.0f, 0.0f, 0.0f}, 1);
    for (const auto& c : cases) {
        pointer.point = c.clicked;
        pointer.under = c.under;
        const size_t before = AI(alpha).Orders();
        Click(MOUSE_RIGHT);
        EXPECT_EQ(ISTATE_RIGHTCLICKORDER, Top()) << c.what;
        Run({});
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << c.what;
        // An offset of (1, 1, 1) turned about the vertical keeps its horizontal length, sqrt(2) or
        // about 1.414, whatever the heading. The check can therefore measure the distance from the
        // expected point without working out the turn.
        const auto order = AI(alpha).LastOrder();
        EXPECT_EQ(CommandManeuver::kKind, order.kind) << c.what;
        // Without a formation script every offset reads (1, 1, 1), turned the way the group goes.
        EXPECT_NEAR(std::sqrt(2.0f), std::hypot(order.point.x - c.expected.x, order.point.z - c.expected.z),
                    1e-3f)
            << c.what;
        EXPECT_EQ(c.mode, order.engage) << c.what;
        EXPECT_EQ(ISTATE_GAME, Top());
    }
}

// A ship engages the move only when its group is hostile to the player's own group; a grudge against another
// group of the player's team does not count.
TEST_F(OrderGesturesTest, ARightClickEngagesOnlyOverAShipHostileToThePlayersGroup) {
    ShipGroup* escorts = player->CreateGroup("EscortGroup");
    ASSERT_NE(nullptr, escorts);
    ShipCarcass* rival = AddShipOf("Rivals", "Grudges", {0.0f, 0.0f, 300.0f});
    // The rival's group differs only in its two relations: 0 towards the player's own group and 1
    // towards the escorts.
    diplomacy->SetRelation(InternedString("RivalsGroup"), ShipFlight::PlayerGroupName(), 0, 1, 0);
    diplomacy->SetRelation(InternedString("RivalsGroup"), InternedString("EscortGroup"), 1, 1, 0);
    // Without this the last case could pass merely because the rival is hostile to nobody.
    ASSERT_TRUE(GameInterface::IsHostileShip(rival)) << "hostile to a group of the player's team";
    ui->ShowMap(1);
    pointer.hasPoint = 1;
    pointer.point = {100.0f, 0.0f, 50.0f};
    const struct {
        const char* what;
        GameObject* under;
        int32_t mode;
    } cases[] = {{"hostile to the player's group", hostile, 1},
                 {"neutral", neutral, 0},
                 {"hostile to another group of the team", rival, 0}};
    Select(alpha);
    for (const auto& c : cases) {
        pointer.under = c.under;
        const size_t before = AI(alpha).Orders();
        Click(MOUSE_RIGHT);
        Run({});
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << c.what;
        EXPECT_EQ(CommandManeuver::kKind, AI(alpha).LastOrder().kind) << c.what;
        EXPECT_EQ(c.mode, AI(alpha).LastOrder().engage) << c.what;
    }
}

// The selector offers no map point here, so the destination can only come from the object under
// the cursor.
TEST_F(OrderGesturesTest, AnAltRightClickMovesUpToTheObject) {
    Select(alpha);
    pointer.under = hostile;
    Click(MOUSE_RIGHT, {{KEY_LMENU, KEY_HELD}});
    Run({{{KEY_LMENU, KEY_HELD}}});
    EXPECT_EQ(CommandManeuver::kKind, AI(alpha).LastOrder().kind) << "a move up to the hostile";
    EXPECT_EQ(ISTATE_GAME, Top());
}

// "group_formation" answers a list of offsets, one per flight.
class FormationScript final : public ScriptParam::Backend {
public:
    // Registers itself for as long as it lives, so a test has to keep the object in scope around
    // the calls it wants answered.
    FormationScript() { ScriptParam::SetBackend(this); }
    ~FormationScript() override { ScriptParam::SetBackend(nullptr); }
    int32_t HasFunction(const char* name) override { return std::string(name) == "group_formation"; }
    // Notes the flight count from the second argument but always answers the same two entries, so
    // it suits a group of two. It writes into results[0], which the caller must have made room
    // for.
    int32_t Call(const char* name, const ScriptParam::ValueList& arguments, ScriptParam::ValueList& results,
                 std::string&) override {
        if (!HasFunction(name)) return kNoFunction;
        count = static_cast<int32_t>(arguments[1].number);
        results[0].kind = ScriptParam::Value::kArray;
        // The first entry is a table with an offset of 10 along x; the second is marked as no
        // table, to reach the fallback offset.
        results[0].entries = {{1, {10.0f, 0.0f, 0.0f}}, {0, {}}};
        return 1;
    }
    // Stays at -1 until the script is called, which tells a missing call from a call with no
    // flights.
    int32_t count = -1;
};

TEST_F(OrderGesturesTest, AGroupMoveTurnsTheFormationTowardsThePoint) {
    FormationScript script;
    Select(alpha);
    Select(beta);
    // With both ships at the origin, the way to (100, 0, 0) is exactly +x, which fixes the turn
    // the numbers below rely on.
    alpha->GetShip()->SetPosition({0.0f, 0.0f, 0.0f}, 1);
    beta->GetShip()->SetPosition({0.0f, 0.0f, 0.0f}, 1);
    // Along +x the formation's x axis turns to -z.
    ui->GetSelection().GroupMove({100.0f, 0.0f, 0.0f}, 0);
    EXPECT_EQ(2, script.count);
    // The offset (10, 0, 0) turns to (0, 0, -10), and added to the point (100, 0, 0) gives (100,
    // 0, -10).
    const auto first = AI(alpha).LastOrder();
    EXPECT_NEAR(100.0f, first.point.x, 1e-3f);
    EXPECT_NEAR(-10.0f, first.point.z, 1e-3f);
    // The second entry is no table: its offset reads (1, 1, 1), turned as well.
    const auto second = AI(beta).LastOrder();
    // In the same turn z goes to +x and x to -z, so (1, 1, 1) becomes (1, 1, -1) and the order's
    // point is (101, 1, -1).
    EXPECT_NEAR(101.0f, second.point.x, 1e-3f);
    EXPECT_NEAR(1.0f, second.point.y, 1e-3f);
    EXPECT_NEAR(-1.0f, second.point.z, 1e-3f);
}

TEST_F(OrderGesturesTest, TheMoveKeyTakesTwoClicksAndEscLeavesTheSelectionWhereItIs) {
    Select(alpha);
    const size_t before = AI(alpha).Orders();
    Run({{{KEY_M, KEY_PRESSED}}});
    EXPECT_EQ(ISTATE_MOVEPLANE, Top());
    Run({{{KEY_M, KEY_RELEASED}}});
    // The first click only settles the point on the plane and hands over to the height state; no
    // order is given until the second.
    Click(MOUSE_LEFT);
    EXPECT_EQ(ISTATE_MOVEHEIGHT, Top());
    Run({});
    auto* height = dynamic_cast<MoveOrderState*>(ui->GetStateStack().Find(ISTATE_MOVEHEIGHT));
    ASSERT_NE(nullptr, height);
    EXPECT_NE(nullptr, height->GetGizmo());
    EXPECT_NE(nullptr, height->GetRing());
    // Esc comes in the second stage, after one click has been accepted, and must still drop the
    // whole move.
    Key(KEY_ESCAPE);
    Run({});
    EXPECT_EQ(ISTATE_GAME, Top());
    EXPECT_EQ(before, AI(alpha).Orders());

    Run({{{KEY_M, KEY_PRESSED}}});
    Run({{{KEY_M, KEY_RELEASED}}});
    Click(MOUSE_LEFT);
    Click(MOUSE_LEFT);
    Run({});
    EXPECT_EQ(ISTATE_GAME, Top());
    ASSERT_EQ(before + 1, AI(alpha).Orders());
    EXPECT_EQ(CommandManeuver::kKind, AI(alpha).LastOrder().kind);
}

TEST_F(OrderGesturesTest, TheMoveKeyWithoutASelectionEndsAtOnce) {
    Run({{{KEY_M, KEY_PRESSED}}});
    Run({});
    EXPECT_EQ(ISTATE_GAME, Top());
}

// The in-flight screen's order buttons and the ship information window, as the tests see them.
class ButtonScreen final : public GUIGameWindow, public InFlightScreen {
public:
    ButtonScreen() : GUIGameWindow(GAMEWINDOW_INFLIGHT) {}
    InFlightScreen* QueryInFlightScreen() override { return this; }
    void SetHintText(const String& text) override { hint = text; }
    const String& GetHintText() const override { return hint; }
    // Keeps a log of the calls, not the last state, so a repeated or misplaced call shows up in
    // the comparison.
    void SetButtonChecked(const char* button, int32_t checked) override {
        buttons.push_back(std::string(button) + (checked ? " down" : " up"));
    }
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }
    String hint;
    // Static, so that a test can read it without holding the window, which the window stack deals
    // with. It outlives each test and must be cleared before use.
    static std::vector<std::string> buttons;
};
std::vector<std::string> ButtonScreen::buttons;

class ShipInfoStandIn final : public GUIGameWindow, public ShipInfoView {
public:
    // The kind must match the one MakeTestWindow answers to.
    ShipInfoStandIn() : GUIGameWindow(38) {}
    ShipInfoView* QueryShipInfo() override { return this; }
    void ShowObject(GameObject* object) override { shown.push_back(object); }
    // Adds to the same log as ShowObject, so the tests see which objects were shown and in what
    // order, but not by which of the two calls.
    void ShowList(EngineList& objects) override {
        for (int i = 0; i < objects.Count(); ++i) shown.push_back(static_cast<GameObject*>(objects.GetAt(i)));
    }
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }
    static std::vector<GameObject*> shown;
};
std::vector<GameObject*> ShipInfoStandIn::shown;

std::unique_ptr<GUIGameWindow> MakeTestWindow(int32_t kind) {
    if (kind == GAMEWINDOW_INFLIGHT) return std::make_unique<ButtonScreen>();
    if (kind == 38) return std::make_unique<ShipInfoStandIn>();
    return nullptr;
}

TEST_F(OrderGesturesTest, TheAttackButtonStaysDownWhileTheAttackWaitsAndEscLetsItUp) {
    SetGameWindowCreator(&MakeTestWindow);
    ButtonScreen::buttons.clear();
    ui->GetWindowStack().Open(GAMEWINDOW_INFLIGHT, 0);
    Select(alpha);
    const size_t before = AI(alpha).Orders();
    Run({{{KEY_A, KEY_PRESSED}}});
    Run({{{KEY_A, KEY_RELEASED}}});
    Key(KEY_ESCAPE);
    Run({});
    // The comparison is exact: releasing the key adds no entry, and only Esc lets the button up.
    EXPECT_EQ((std::vector<std::string>{"btAttack down", "btAttack up"}), ButtonScreen::buttons);
    EXPECT_EQ(before, AI(alpha).Orders());
    EXPECT_EQ(-1, mouse->GetCursor() ? mouse->GetCursor()->GetKind() : -1);
    ui->GetWindowStack().CloseAll();
    SetGameWindowCreator(nullptr);
}

// Clearing the stack deletes the query at once; releasing the world leaves it on the stack, and it goes when
// it is popped. Either way it shows nothing and leaves the flight bar's list empty.
TEST_F(OrderGesturesTest, AQueryThatIsDiscardedStillEmptiesTheFlightBarsList) {
    SetGameWindowCreator(&MakeTestWindow);
    ShipInfoStandIn::shown.clear();
    InterfaceStateStack& states = ui->GetStateStack();
    const auto clear = [&states] { states.Clear(); };
    const auto release = [&states] {
        // ReleaseAll alone must not empty the list; the popped state is freed by the following
        // Update, for which zero time is enough.
        states.ReleaseAll();
        EXPECT_FALSE(FlightQueryList().IsEmpty()) << "the state is still there";
        states.Pop();
        states.Update(0.0f);
    };
    const std::pair<const char*, std::function<void()>> discards[] = {{"Clear", clear},
                                                                      {"ReleaseAll", release}};
    for (const auto& [name, discard] : discards) {
        // The round before has emptied the stack, so the game state goes back under the query.
        states.Push(ISTATE_GAME);
        // The list must hold something before the query is pushed, or finding it empty afterwards
        // would prove nothing.
        FlightQueryList().Append(neutral);
        g_FlightBarQuery = 1;
        ASSERT_EQ(1, states.Push(ISTATE_QUERY)) << name;
        discard();
        EXPECT_TRUE(FlightQueryList().IsEmpty()) << name;
        EXPECT_TRUE(ShipInfoStandIn::shown.empty()) << name << ": a discarded query shows nothing";
    }
    SetGameWindowCreator(nullptr);
}

TEST_F(OrderGesturesTest, ACtrlShiftClickShowsAShipInTheInformationWindowAndEmptySpaceNothing) {
    SetGameWindowCreator(&MakeTestWindow);
    ShipInfoStandIn::shown.clear();
    const std::vector<std::pair<int32_t, int32_t>> held{{KEY_LCONTROL, KEY_HELD}, {KEY_LSHIFT, KEY_HELD}};
    FlightQueryList().Append(neutral);
    pointer.under = nullptr;
    Click(MOUSE_LEFT, held);
    Run({held});
    EXPECT_TRUE(ShipInfoStandIn::shown.empty());
    EXPECT_TRUE(FlightQueryList().IsEmpty()) << "every query empties the flight bar's list";
    pointer.under = hostile;
    Click(MOUSE_LEFT, held);
    Run({held});
    EXPECT_EQ((std::vector<GameObject*>{hostile}), ShipInfoStandIn::shown);
    ui->GetWindowStack().CloseAll();
    SetGameWindowCreator(nullptr);
}

// A Ctrl + Shift frame shows the interceptors, corvettes and big ships it holds, in the frame's order; a rock
// or a flight in it is passed over, and a frame of neither opens nothing.
TEST_F(OrderGesturesTest, ACtrlShiftFrameShowsOnlyItsShipsInTheFramesOrder) {
    SetGameWindowCreator(&MakeTestWindow);
    // The rock is a carcass but no ship; the check below makes sure of that, so that its absence
    // from the window really tests the filter.
    auto* rock = RTTI_cast<BaseCarcass>(modules->CreateCarcass("rock"));
    ASSERT_NE(nullptr, rock);
    ASSERT_EQ(nullptr, RTTI_cast<ShipCarcass>(rock));
    GameObject* carrier = mothership->GetShip();
    GameObject* interceptor = alpha->GetShip();
    const std::vector<std::pair<int32_t, int32_t>> held{{KEY_LCONTROL, KEY_HELD}, {KEY_LSHIFT, KEY_HELD}};
    const struct {
        const char* what;
        std::vector<GameObject*> framed, shown;
    } cases[] = {
        {"ships among others",
         {rock, hostile, FlightOf(beta), carrier, interceptor},
         {hostile, carrier, interceptor}},
        {"the frame's order", {interceptor, rock, neutral, hostile}, {interceptor, neutral, hostile}},
        {"no ship", {rock, FlightOf(alpha)}, {}},
    };
    for (const auto& c : cases) {
        ShipInfoStandIn::shown.clear();
        pointer.framed = c.framed;
        Run({held, {{MOUSE_LEFT, KEY_PRESSED}}});
        ASSERT_EQ(ISTATE_QUERY, Top()) << c.what;
        // Three pixels are just enough to turn the press into a frame; less would leave it a
        // click, and `framed` would not be asked for.
        Run({held, {{MOUSE_LEFT, KEY_HELD}}, 3.0f, 0.0f});
        Run({held, {{MOUSE_LEFT, KEY_RELEASED}}});
        Run({held});
        EXPECT_EQ(ISTATE_GAME, Top()) << c.what;
        EXPECT_EQ(c.shown, ShipInfoStandIn::shown) << c.what;
        // Closing the window makes the next round open one of its own, and the log is cleared at
        // the top of the loop.
        ui->GetWindowStack().CloseAll();
    }
    SetGameWindowCreator(nullptr);
}

// A state whose deletion pushes another, as an order that opens a window does.
class PushingOnDelete final : public IState_Plain {
public:
    PushingOnDelete() : IState_Plain(22) {}
    ~PushingOnDelete() override {
        // A discarded state, or one without an owner, pushes nothing, so the stack gets no new
        // state while it is being cleared.
        if (!discarded && GetOwner()) GetOwner()->GetStateStack().Push(ISTATE_MODAL);
    }
};

// Answers only its own kind. The modal state pushed by the destructor still appears in the test,
// so a null here leaves the other kinds to the usual creation.
std::unique_ptr<IState> MakePushing(int32_t kind) {
    return kind == 22 ? std::make_unique<PushingOnDelete>() : nullptr;
}

TEST_F(OrderGesturesTest, AStateThatPushesWhenItIsDeletedIsFreedBeforeTheWalk) {
    SetInterfaceStateCreator(&MakePushing);
    InterfaceStateStack& states = ui->GetStateStack();
    ASSERT_TRUE(states.Push(22));
    states.Pop();
    // Pop uncovers the state below at once, but the destructor, and with it the push, waits for
    // the next frame.
    EXPECT_EQ(ISTATE_GAME, Top()) << "popped, not yet freed";
    Run({});
    EXPECT_EQ(ISTATE_MODAL, Top()) << "its deletion pushed, and the walk saw the new top";
    SetInterfaceStateCreator(nullptr);
}

}  // namespace

TEST(ClickRippleTest, OutlivesTheWorldsCleanUpOfItsRings) {
    // The program quitting a few frames after a click clears the scene while the ripple still runs.
    SceneRoot scene;
    // Declared after the scene and so destroyed before it; the ripple never outlives the scene
    // object itself, only its cleared contents.
    ClickRipple ripple(kRippleGreen);
    ripple.Restart();
    while (ripple.made < 2) ripple.Update2(0.05f);
    ASSERT_NE(nullptr, ripple.rings[0]->node);
    ASSERT_EQ(scene.GetWorldNode(), ripple.rings[0]->node->GetParent());
    // Only two rings exist at this point, so the ripple has both orphaned rings to tick and a
    // third still to make after the scene is cleared.
    scene.ClearScene();
    // The ring stays in its slot but its node pointer is reset, so later ticks do not touch a
    // deleted node.
    EXPECT_EQ(nullptr, ripple.rings[0]->node);
    // Runs on to the natural end within the same limit of 200 ticks; the tag below tells a
    // finished ripple from one that ran out of ticks.
    for (int32_t tick = 0; tick < 200 && !ripple.GetTag(); ++tick) ripple.Update2(0.05f);
    EXPECT_EQ(1, ripple.GetTag());
}
