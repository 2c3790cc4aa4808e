// The flight's input fed frame by frame: clicks select flights, a right click on what lies under the cursor
// orders the selection, keys give orders, and the camera takes the arrow keys, the wheel and a right drag.
#include <gtest/gtest.h>

#include <vector>

#include "CommandingFixture.h"
#include "core/EngineList.h"
#include "gameui/hud/CameraSwitch.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindowStack.h"
#include "modules/ModuleManager.h"
#include "render/Camera.h"
#include "render/CameraMotion.h"
#include "render/Engine3D.h"
#include "support/LogCapture.h"
#include "world/BaseCarcass.h"
#include "world/Command.h"

namespace {

using namespace platform;

class InGameInputTest : public CommandingFixture {
protected:
    uint32_t Id(GameObject* object) { return object ? object->GetObjectUniqID() : 0; }
    std::vector<ShipFlight*> Selected() { return ui->GetSelection().GetFlights(); }
    static Frame Idle(float dt) {
        Frame frame;
        frame.dt = dt;
        return frame;
    }
};

TEST_F(InGameInputTest, AClickSelectsTheFlightUnderTheCursorAndShiftTogglesIt) {
    struct Step {
        GameObject* under;
        std::vector<std::pair<int32_t, int32_t>> held;
        std::vector<ShipFlight*> selected;
    } steps[] = {
        {alpha->GetShip(), {}, {FlightOf(alpha)}},
        {beta->GetShip(), {}, {FlightOf(beta)}},
        {alpha->GetShip(), {{KEY_LSHIFT, KEY_HELD}}, {FlightOf(beta), FlightOf(alpha)}},
        {beta->GetShip(), {{KEY_LSHIFT, KEY_HELD}}, {FlightOf(alpha)}},
        {hostile, {}, {}},
        {nullptr, {}, {}},
    };
    for (const Step& step : steps) {
        selector.under = step.under;
        Click(MOUSE_LEFT, step.held);
        Run({step.held});  // the state acts as it goes, with the keys still held
        EXPECT_EQ(step.selected, Selected()) << Id(step.under);
        EXPECT_EQ(ISTATE_GAME, ui->GetStateStack().GetTopKind());
    }
}

TEST_F(InGameInputTest, ARightClickOrdersTheSelectionByWhatLiesUnderTheCursor) {
    struct Case {
        const char* what;
        GameObject* under;
        std::vector<std::pair<int32_t, int32_t>> held;
        uint32_t kind;  // 0: no order
        GameObject* target;
    } cases[] = {
        {"a hostile is attacked", hostile, {}, CommandAttack::kKind, hostile},
        {"a neutral is escorted", neutral, {}, CommandEscort::kKind, neutral},
        {"another own flight is escorted", beta->GetShip(), {}, CommandEscort::kKind, beta->GetShip()},
        {"Ctrl attacks anything", neutral, {{KEY_LCONTROL, KEY_HELD}}, CommandAttack::kKind, neutral},
        {"Alt moves, also with Ctrl",
         hostile,
         {{KEY_LMENU, KEY_HELD}, {KEY_RCONTROL, KEY_HELD}},
         CommandManeuver::kKind,
         nullptr},
        {"Ctrl with Shift does nothing",
         hostile,
         {{KEY_LCONTROL, KEY_HELD}, {KEY_LSHIFT, KEY_HELD}},
         0,
         nullptr},
        {"the only selected flight's own ship does nothing", alpha->GetShip(), {}, 0, nullptr},
    };
    ui->GetSelection().AddFlight(FlightOf(alpha));
    for (const Case& c : cases) {
        Hover(c.under);
        const size_t before = AI(alpha).Orders();
        Click(MOUSE_RIGHT, c.held);
        if (!c.kind) {
            EXPECT_EQ(before, AI(alpha).Orders()) << c.what;
            continue;
        }
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << c.what;
        EXPECT_EQ(c.kind, AI(alpha).LastOrder().kind) << c.what;
        EXPECT_EQ(Id(c.target), AI(alpha).LastOrder().target) << c.what;
    }
}

TEST_F(InGameInputTest, TheHoveredObjectWaitsItsFocusDelayBeforeARightClickActs) {
    ui->GetSelection().AddFlight(FlightOf(alpha));
    selector.under = hostile;
    Run(Idle(0.2f));
    Run(Idle(0.19f));
    Click(MOUSE_RIGHT);
    EXPECT_EQ(0u, AI(alpha).Orders()) << "0.39 s";
    EXPECT_NEAR(0.39f, ui->GetHover().hoverTime, 1e-5f);
    Run(Idle(0.01f));
    Click(MOUSE_RIGHT);
    EXPECT_EQ(CommandAttack::kKind, AI(alpha).LastOrder().kind);
    EXPECT_EQ(1, ui->GetHover().markerShown);
}

TEST_F(InGameInputTest, OrderKeysActWhileHeldAndOnlyWithASelection) {
    struct Case {
        int32_t key;
        int32_t state;
        uint32_t kind;
        int32_t engage;
    } cases[] = {
        {KEY_C, KEY_HELD, CommandStop::kKind, 0},
        {KEY_D, KEY_PRESSED, CommandComeToHangar::kKind, 0},
        {KEY_C, KEY_RELEASED, 0, 0},
    };
    ui->GetSelection().AddFlight(FlightOf(alpha));
    for (const Case& c : cases) {
        const size_t before = AI(alpha).Orders();
        Run({{{c.key, c.state}}});
        if (!c.kind) {
            EXPECT_EQ(before, AI(alpha).Orders()) << c.key;
            continue;
        }
        ASSERT_EQ(before + 1, AI(alpha).Orders()) << c.key;
        EXPECT_EQ(c.kind, AI(alpha).LastOrder().kind) << c.key;
        EXPECT_EQ(c.engage, AI(alpha).LastOrder().engage) << c.key;
    }
    ui->GetSelection().Clear();
    const size_t before = AI(alpha).Orders();
    Run({{{KEY_C, KEY_HELD}}});
    EXPECT_EQ(before, AI(alpha).Orders()) << "nobody is selected";
}

TEST_F(InGameInputTest, TheCameraTakesTheArrowsTheWheelAndARightDrag) {
    ui->SwitchCamera(CameraSwitch::kFree, 0.0f);
    ASSERT_EQ(CameraSwitch::kFree, ui->GetCameraMode());
    struct Case {
        const char* what;
        Frame frame;
        int32_t channel;
        float value;
    } cases[] = {
        {"left arrow", {{{KEY_LEFT, KEY_HELD}}}, CameraManager::kMoveSideways, -5.0f},
        {"down arrow", {{{KEY_DOWN, KEY_HELD}}}, CameraManager::kMoveForward, -5.0f},
        {"a wheel step towards the target", {{}, {}, 0.0f, 0.0f, 120.0f}, CameraManager::kMoveToFocus, -1.0f},
    };
    for (const Case& c : cases) {
        Run(c.frame);
        EXPECT_FLOAT_EQ(c.value, cameras->GetInput(c.channel)) << c.what;
        cameras->Update(0.0f);
    }
    // A quick turn of the wheel goes on zooming in the frames after it, until its inertia has run out.
    Run({{}, {}, 0.0f, 0.0f, 720.0f, 0.02f});
    cameras->Update(0.0f);
    int frames = 0;
    for (; frames < 20; ++frames) {
        Run({{}, {}, 0.0f, 0.0f, 0.0f, 0.02f});
        if (cameras->GetInput(CameraManager::kMoveToFocus) == 0.0f) break;
        EXPECT_FLOAT_EQ(-1.0f, cameras->GetInput(CameraManager::kMoveToFocus));
        cameras->Update(0.0f);
    }
    EXPECT_GE(frames, 3);
    EXPECT_LT(frames, 20) << "the wheel comes to rest";
    // A right press that moves turns the camera while the button is held, and gives it back on release; the
    // drag turns only through a camera the scene is seen by.
    Run({{}, {{MOUSE_RIGHT, KEY_HELD}}, 10.0f, 0.0f});
    EXPECT_EQ(ISTATE_CAMERADRAG, ui->GetStateStack().GetTopKind());
    Run({{}, {{MOUSE_RIGHT, KEY_HELD}}, 30.0f, -20.0f});
    EXPECT_FLOAT_EQ(0.0f, cameras->GetInput(CameraManager::kRotateHorizontal)) << "no pick camera";
    Camera pick;
    selector.camera = &pick;
    Run({{}, {{MOUSE_RIGHT, KEY_HELD}}, 30.0f, -20.0f});
    EXPECT_FLOAT_EQ(0.3f, cameras->GetInput(CameraManager::kRotateHorizontal));
    EXPECT_FLOAT_EQ(-0.2f, cameras->GetInput(CameraManager::kRotateVertical));
    Run({{}, {{MOUSE_RIGHT, KEY_RELEASED}}});
    EXPECT_EQ(ISTATE_GAME, ui->GetStateStack().GetTopKind());
    selector.camera = nullptr;
}

// Caps Lock reads as held while the lock is on: the marks run from every object near the selection down
// to the selection's height, each with a three-cornered ring round its foot, and go with the lock.
TEST_F(InGameInputTest, CapsLockDrawsAltitudeMarksDownToTheSelectionsHeight) {
    ui->GetSelection().AddFlight(FlightOf(alpha));
    beta->GetShip()->SetPosition({20.0f, 30.0f, 10.0f}, 1);
    struct Case {
        int32_t lock;
        bool marks;
    } cases[] = {{KEY_HELD, true}, {0, false}};
    for (const Case& c : cases) {
        Engine3D engine;
        root.Set(&Root::g_Engine3D, &engine);
        Run({{{KEY_CAPITAL, c.lock}}});
        ui->GetStateStack().Render();
        const int32_t count = engine.GetDebugLineEntryCount();
        root->g_Engine3D = nullptr;
        if (!c.marks) {
            EXPECT_EQ(0, count);
            continue;
        }
        ASSERT_EQ(0, count % 8) << "a line and three ring segments per object";
        int32_t found = -1;
        for (int32_t i = 0; i < count; i += 8)
            if (engine.GetDebugLineEntry(i).position.y == 30.0f) found = i;
        ASSERT_GE(found, 0) << "the raised fighter has its mark";
        const Vec3 foot = engine.GetDebugLineEntry(found + 1).position;
        EXPECT_FLOAT_EQ(20.0f, foot.x);
        EXPECT_FLOAT_EQ(0.0f, foot.y);
        EXPECT_FLOAT_EQ(10.0f, foot.z);
        EXPECT_EQ(0xFF1FA57Eu, engine.GetDebugLineEntry(found).color);
        // The ring's first corner lies half a unit from the foot, at its height.
        const Vec3 corner = engine.GetDebugLineEntry(found + 2).position;
        EXPECT_FLOAT_EQ(0.5f, Vec3::Length(corner - foot));
    }
}

// The cheat keys answer only with the console's g_cheats on; I switches the infinite energy both ways.
TEST_F(InGameInputTest, TheInfiniteEnergyKeyNeedsTheCheatsAndSwitchesBothWays) {
    struct Case {
        int32_t cheats;
        int32_t energy;
        const char* line;
    } cases[] = {{0, 0, nullptr}, {1, 1, "Quests\\mode.script"}, {1, 0, "Quests\\nomode.script"}};
    for (const Case& c : cases) {
        host.cheats = c.cheats;
        testsupport::LogCapture log;
        Run({{{KEY_I, KEY_RELEASED}}});
        EXPECT_EQ(c.energy, host.infiniteEnergy) << c.cheats;
        if (c.line) {
            EXPECT_NE(std::string::npos, log.Text().find(c.line)) << log.Text();
        }
    }
}

// While the game log is open the keys of flight do nothing: no game speed, no order, no selection; once it is
// closed they act again.
TEST_F(InGameInputTest, WhileTheGameLogIsOpenNoGameKeyActs) {
    ui->GetSelection().AddFlight(FlightOf(alpha));
    for (const int32_t open : {1, 0}) {
        if (GameLogComponent::IsLogOpen() != open) GameLogComponent::Toggle(nullptr);
        host.timeMode = 1;
        const size_t before = AI(alpha).Orders();
        Run({{{KEY_RBRACKET, KEY_RELEASED}}});
        Run({{{KEY_C, KEY_HELD}}});
        EXPECT_EQ(open ? 1 : 2, host.timeMode) << open;
        EXPECT_EQ(open ? before : before + 1, AI(alpha).Orders()) << open;
    }
    ui->GetSelection().Clear();
    GameLogComponent::Toggle(nullptr);
    Run({{{KEY_LCONTROL, KEY_HELD}, {KEY_A, KEY_PRESSED}}});
    EXPECT_TRUE(Selected().empty()) << "Ctrl + A selects nothing while the log is open";
    GameLogComponent::Toggle(nullptr);
    Run({{{KEY_LCONTROL, KEY_HELD}, {KEY_A, KEY_PRESSED}}});
    EXPECT_FALSE(Selected().empty());
}

// The picked objects narrowed to the targets of an attack, of an escort, and to the combat hulls.
TEST_F(InGameInputTest, PickedObjectsAreNarrowedToSensibleTargets) {
    auto* rock = RTTI_cast<BaseCarcass>(modules->CreateCarcass("rock"));
    ASSERT_NE(nullptr, rock);
    ShipCarcass* own = alpha->GetShip();
    ShipCarcass* wing = beta->GetShip();
    ShipCarcass* carrier = mothership->GetShip();
    wing->SetSelectionMark(1, 1);
    using Filter = void (*)(EngineList&);
    struct Case {
        const char* what;
        Filter filter;
        std::vector<GameObject*> picked, kept;
    } cases[] = {
        {"attack: only own ships are kept all",
         &GameInterface::FilterAttackTargets,
         {own, carrier},
         {own, carrier}},
        {"attack: a hostile ship before all",
         &GameInterface::FilterAttackTargets,
         {neutral, rock, hostile, own},
         {hostile}},
        {"attack: a neutral ship before the rest",
         &GameInterface::FilterAttackTargets,
         {rock, own, neutral},
         {neutral}},
        {"attack: no ship but the player's: the others",
         &GameInterface::FilterAttackTargets,
         {own, rock},
         {rock}},
        {"attack: never a selected ship", &GameInterface::FilterAttackTargets, {wing, own}, {own}},
        {"escort: the player's ships first",
         &GameInterface::FilterEscortTargets,
         {rock, hostile, neutral, own},
         {own}},
        {"escort: else the neutral ones",
         &GameInterface::FilterEscortTargets,
         {hostile, neutral, rock},
         {neutral}},
        {"escort: never a selected ship", &GameInterface::FilterEscortTargets, {wing, own}, {own}},
        {"combat hulls when there are any",
         &GameInterface::PreferCombatShips,
         {rock, hostile, carrier, own},
         {hostile, carrier, own}},
        {"all of them without a combat hull", &GameInterface::PreferCombatShips, {rock}, {rock}},
    };
    for (const Case& c : cases) {
        EngineList list;
        for (GameObject* object : c.picked) list.Append(object);
        c.filter(list);
        std::vector<GameObject*> kept;
        for (int32_t i = 0; i < list.Count(); ++i) kept.push_back(static_cast<GameObject*>(list.GetAt(i)));
        EXPECT_EQ(c.kept, kept) << c.what;
    }
}

// A window of the stack that notes what the world still held when the release cleared its state.
class InitNotingWindow final : public GUIGameWindow {
public:
    InitNotingWindow() : GUIGameWindow(3) {}
    void Init() override {
        GameInterface* owner = Root::GetGameInterface();
        if (!noting || !owner) return;
        selectedAtInit = static_cast<int32_t>(owner->GetSelection().GetFlights().size());
        statesAtInit = 0;
        for (int32_t i = 0; i < owner->GetStateStack().GetCount(); ++i)
            statesAtInit += owner->GetStateStack().GetAt(i)->discarded ? 0 : 1;
        hoveredAtInit = owner->GetHover().hovered.Read() != nullptr;
    }
    void OnActivate() override {}
    void OnDeactivate() override {}
    int32_t Show() override { return 1; }

    static inline bool noting = false;
    static inline int32_t selectedAtInit = -1;
    static inline int32_t statesAtInit = -1;
    static inline bool hoveredAtInit = true;
};

std::unique_ptr<GUIGameWindow> MakeInitNotingWindow(int32_t kind) {
    return kind == 3 ? std::make_unique<InitNotingWindow>() : nullptr;
}

// The release of the world lets go of the hovered object first, then the windows clear their state, and only
// then the selection and the input states go.
TEST_F(InGameInputTest, TheWindowsClearTheirStateBeforeTheSelectionAndTheInputStatesGo) {
    SetGameWindowCreator(&MakeInitNotingWindow);
    ASSERT_NE(nullptr, ui->GetWindowStack().Open(3, 0));
    ui->GetSelection().AddFlight(FlightOf(alpha));
    Hover(beta->GetShip());
    ASSERT_NE(nullptr, ui->GetHover().hovered.Read());
    const int32_t states = ui->GetStateStack().GetCount();
    ASSERT_GT(states, 0);
    InitNotingWindow::noting = true;
    ui->ReleaseWorld();
    InitNotingWindow::noting = false;
    EXPECT_EQ(1, InitNotingWindow::selectedAtInit);
    EXPECT_EQ(states, InitNotingWindow::statesAtInit) << "every input state was still in force";
    EXPECT_FALSE(InitNotingWindow::hoveredAtInit);
    EXPECT_TRUE(Selected().empty());
    for (int32_t i = 0; i < ui->GetStateStack().GetCount(); ++i)
        EXPECT_EQ(1, ui->GetStateStack().GetAt(i)->discarded) << i;
    ui->GetWindowStack().CloseAll();
    SetGameWindowCreator(nullptr);
}

// F8 loads the newest quick save, not whatever save was written last; the tutorial has no quick load.
TEST_F(InGameInputTest, F8LoadsTheQuickSaveNumberedHighest) {
    host.latestQuickSave = "Quick save-7";
    for (const int32_t tutorial : {0, 1}) {
        host.tutorial = tutorial;
        host.loads.clear();
        Run({{{KEY_F8, KEY_RELEASED}}});
        EXPECT_EQ(tutorial ? std::vector<std::string>{} : std::vector<std::string>{"Quick save-7"},
                  host.loads)
            << tutorial;
    }
}

}  // namespace
