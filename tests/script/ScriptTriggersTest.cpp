// Script triggers from Lua: records and their engine triggers, the road of a firing through the game's tick,
// the trigger context, the records' stream form, and the kinds' setters and getters.
#include <cmath>
#include <string>
#include <vector>

#include "ScriptWorldFixture.h"
#include "core/ApplicationState.h"
#include "core/MemoryStream.h"
#include "media/Input.h"
#include "media/MouseControl.h"
#include "mission/TriggerCamera.h"
#include "mission/TriggerLife.h"
#include "mission/TriggerRelation.h"
#include "mission/TriggerVolume.h"
#include "script/ScriptAnswers.h"
#include "script/ScriptTrigger.h"

namespace {

// Tests the two halves of a script trigger together: the record that holds condition and action as
// text, and the engine trigger that its event names by id. A snippet creates the record, attaches
// an event, which makes the engine trigger, then attaches condition and action and activates it.
// Trigger::UpdateAll plays the part of the game's tick, after which the tests look at Lua globals,
// the records and the engine trigger. The layer, the mission classes and the script answers have
// to be in place before a snippet attaches an event.
class ScriptTriggersTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        // Engine triggers live in this layer; TriggerCount() counts its objects.
        layers.CreateLayer(LAYER_TRIGGERS, nullptr, nullptr, 0, 0, 0);
        ClassTable::RegisterMissionClasses();
        InstallScriptAnswers();
    }
    void TearDown() override {
        // The answers go before the triggers are deleted, and the base class comes last because
        // the layers used here belong to it.
        RemoveScriptAnswers();
        if (Layer* triggers = layers.GetLayer(LAYER_TRIGGERS)) triggers->DeleteAllObjects();
        ScriptWorldFixture::TearDown();
    }
    template <class T>
    T* EngineOf(const char* global) {
        // Goes from the Lua global to its record by id, and from the record's event to the engine
        // trigger. The result is null without a record and also when the trigger is of another
        // kind than T, so callers assert on it first.
        ScriptTrigger* record = scripts->FindTriggerById(IdOf(global));
        return record ? RTTI_cast<T>(FindGameObjectByUID(record->event.GetTriggerID())) : nullptr;
    }
    int32_t TriggerCount() { return layers.GetLayer(LAYER_TRIGGERS)->GetObjectCount(); }
};

TEST_F(ScriptTriggersTest, RecordsAndTheirEvents) {
    Run("a = CreateTrigger() b = CreateTrigger()");
    ASSERT_EQ(2u, scripts->TriggerRecords.size());
    // The records keep the order in which they were created, and that order decides which of them
    // may fire first.
    EXPECT_EQ(IdOf("a"), scripts->TriggerRecords[0]->id);
    EXPECT_EQ(IdOf("b"), scripts->TriggerRecords[1]->id);
    EXPECT_NE(IdOf("a"), IdOf("b"));

    struct Case {
        const char* kind;
        const char* message;
    };
    // Zero has a message of its own; other numbers that name no kind share the second one.
    const Case refused[] = {
        {"0", "EVENTID equal ZERO into AttachEventToTrigger"},
        {"5", "No such EVENTID into AttachEventToTrigger"},
        {"28", "No such EVENTID into AttachEventToTrigger"},
        {"-3", "No such EVENTID into AttachEventToTrigger"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ("nil", Text(std::string("type(AttachEventToTrigger(a, ") + c.kind + "))"));
        EXPECT_TRUE(Logged(c.message));
        EXPECT_EQ(0, TriggerCount());
        // A refused kind leaves no engine trigger behind, and the Lua object keeps its plain
        // trigger class.
        EXPECT_EQ(ScriptBase::ClassTag(kScriptClassTrigger), Number("tag(a)"));
    }
    Run("a:AttachEvent(_EVENT_TIMER)");
    EXPECT_EQ(1, TriggerCount());
    // Attaching an event turns the Lua object into the class of its kind, and that is where
    // SetTime comes from.
    EXPECT_EQ("function", Text("type(a.SetTime)"));
    TriggerOnTime* timer = EngineOf<TriggerOnTime>("a");
    ASSERT_NE(nullptr, timer);
    // A new trigger sleeps until it is activated, so a script can set it up first.
    EXPECT_EQ(1, timer->IsInactive());

    // A record without an engine trigger stays; one with it goes, and so does its trigger.
    Run("b:Delete() a:Delete()");
    ASSERT_EQ(1u, scripts->TriggerRecords.size());
    EXPECT_EQ(IdOf("b"), scripts->TriggerRecords[0]->id);
    // Deletion only marks the engine trigger here, so the pointer can still be read.
    EXPECT_EQ(1, timer->IsDeleted());
}

TEST_F(ScriptTriggersTest, ConditionAndActionTexts) {
    Run("function F() end t = CreateTrigger()");
    // A function may be given as a value or by name as a string; either way the record stores a
    // call to that name as text.
    Run("AttachConditionToTrigger(t, F) AttachActionToTrigger(t, 'Go')");
    // The condition gets a return because its result decides whether the record fires. The
    // action's result is not needed, so its text has none.
    EXPECT_STREQ("return F();", scripts->TriggerRecords[0]->condition.Text());
    EXPECT_STREQ("Go();", scripts->TriggerRecords[0]->action.Text());
    Run("AttachConditionToTrigger(t, function() end)");
    EXPECT_STREQ("return ();", scripts->TriggerRecords[0]->condition.Text());
}

TEST_F(ScriptTriggersTest, TheFirstRecordWhoseConditionHoldsFires) {
    // No and Yes return 0 and 1, which count as failed and held. Each action adds its own letter
    // to fired, so the text shows both which records ran and in what order.
    Run(R"(
        fired = ""
        function No() return 0 end
        function Yes() return 1 end
        function MarkA() fired = fired .. "a" end
        function MarkB() fired = fired .. "b" end
        function MarkC() fired = fired .. "c" end
        function Make(condition, action)
            local t = CreateTrigger()
            AttachConditionToTrigger(t, condition) AttachActionToTrigger(t, action)
            return t
        end
        a = Make(No, MarkA) b = Make(Yes, MarkB) c = Make(Yes, MarkC)
        a = AttachEventToTrigger(a, _EVENT_TIMER) b:AttachEvent(_EVENT_TIMER) c:AttachEvent(_EVENT_TIMER)
        a:SetTime(1)
        a:Activate() b:Activate() c:Activate()
    )");
    ASSERT_EQ(3u, scripts->TriggerRecords.size());
    // b and c watch a's timer instead of their own.
    for (size_t i = 1; i < 3; ++i) scripts->TriggerRecords[i]->SetEvent(scripts->TriggerRecords[0]->event);
    // The timer is set to 1, so the first half step reports nothing and the second one reaches it.
    Trigger::UpdateAll(0.5f);
    EXPECT_EQ("", Text("fired"));
    Trigger::UpdateAll(0.5f);
    // a is asked first but its condition gives 0, so b fires. That ends the search: c would hold
    // as well, and "bc" would mean it had run too.
    EXPECT_EQ("b", Text("fired"));
    // The context outlives the firing, so the chunks below can still read it.
    EXPECT_EQ(1, scripts->TriggerContextFlag);
    // The context names the first record that watches the trigger.
    EXPECT_EQ(IdOf("a"), static_cast<uint32_t>(Number("GetTriggerContext().id")));
    EXPECT_EQ(1, Number("GetTriggerUnit()"));
}

TEST_F(ScriptTriggersTest, AShipEnteringAVolumeReachesItsAction) {
    ShipCarcass* ship = MakeShip();
    SetObject("ship", kScriptClassCarcass, ship);
    // Arrived copies what it needs into globals, because GetDestination gives nil outside a
    // context.
    Run(R"(
        function Near() return 1 end
        function Arrived()
            local context = GetTriggerContext()
            seen = context:GetTargetObject().id
            centre = context:GetDestination().x
        end
        t = CreateTrigger()
        t = AttachEventToTrigger(t, _EVENT_INSIDEVOLUME)
        t:SetObject(ship)
        t:SetVolume(Vector3(5, 0, 0), 10)
        t:AttachCondition(Near) t:AttachAction(Arrived) t:Activate()
    )");
    auto* trigger = EngineOf<TriggerInsideVolume>("t");
    ASSERT_NE(nullptr, trigger);
    // Without a fourth argument SetVolume watches for ships inside; a 0 there, as further down,
    // clears the flag.
    EXPECT_EQ(1, trigger->insideFlag);
    Trigger::UpdateAll(0.5f);
    EXPECT_EQ(ship->GetObjectUniqID(), static_cast<uint32_t>(Number("seen")));
    EXPECT_EQ(5, Number("centre"));
    EXPECT_EQ(1, trigger->IsInactive()) << "a handled report pauses it";
    Run("t:SetVolume(Vector3(5, 0, 0), 10, 0)");
    EXPECT_EQ(0, trigger->insideFlag);
    // Activate without an argument switches the trigger on, and 0 switches it off.
    Run("t:Activate(0)");
    EXPECT_EQ(1, trigger->IsInactive());
    Run("t:Activate()");
    EXPECT_EQ(0, trigger->IsInactive());
}

TEST_F(ScriptTriggersTest, AFocusTriggerWaitsForTheInterfaceCameraToFocusOnItsShip) {
    ShipCarcass* ship = MakeShip();
    ShipCarcass* other = MakeShip();
    SetObject("ship", kScriptClassCarcass, ship);
    Run(R"(
        focused = 0
        function Yes() return 1 end
        function Seen() focused = focused + 1 end
        t = AttachEventToTrigger(CreateTrigger(), _EVENT_ONFOCUS)
        t:SetObject(ship)
        t:AttachCondition(Yes) t:AttachAction(Seen) t:Activate()
    )");
    auto* trigger = EngineOf<TriggerOnFocus>("t");
    ASSERT_NE(nullptr, trigger);
    Trigger::UpdateAll(0.5f);
    gui->GetCameraSwitch().FocusOn(other, 0.0f);
    Trigger::UpdateAll(0.5f);
    // Neither an empty camera nor one on another ship counts, and the trigger stays awake to wait
    // on.
    EXPECT_EQ(0, Number("focused"));
    EXPECT_EQ(0, trigger->IsInactive());
    gui->GetCameraSwitch().FocusOn(ship, 0.0f);
    Trigger::UpdateAll(0.5f);
    EXPECT_EQ(1, Number("focused"));
    EXPECT_EQ(1, trigger->GetState());
    // Having reported once, the trigger pauses, so focused stays at 1 until a script activates it
    // again.
    EXPECT_EQ(1, trigger->IsInactive());
    // Leaves the camera without a target before the ships go in the teardown.
    gui->GetCameraSwitch().ClearTargets();
}

TEST_F(ScriptTriggersTest, ScriptsPutShipsUnderTheInterfaceCameraAndTheFocusTriggerSeesThem) {
    ShipCarcass* ship = MakeShip();
    ShipCarcass* other = MakeShip();
    SetObject("ship", kScriptClassCarcass, ship);
    SetObject("other", kScriptClassCarcass, other);
    CameraSwitch& camera = gui->GetCameraSwitch();
    struct Case {
        const char* call;
        std::vector<ShipCarcass*> targets;
        const char* logged;
    };
    // A ship named twice is taken once, so {ship, other, ship} gives two targets. One wrong entry
    // spoils the whole list: the ship ahead of it is not focused either. A plain number is passed
    // over without a log line.
    const Case cases[] = {
        {"FocusOn(5)", {}, nullptr},
        {"FocusOn(ship)", {ship}, nullptr},
        {"FocusOn({ship, other, ship}, Vector3(0, 1, 0), 30)", {ship, other}, nullptr},
        {"FocusOn({})", {}, nullptr},
        {"FocusOn(Vector3(1, 2, 3))", {}, "[ScriptSystem] Error : FocusOn() param isn't 'ship' classname"},
        {"FocusOn({ship, Vector3(1, 2, 3)})",
         {},
         "[ScriptSystem] Error : FocusOn() param isn't 'carcass' classname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Without this the targets of the row before would be counted again, and the rows that
        // expect none would fail.
        camera.ClearTargets();
        Run(c.call);
        EXPECT_EQ(static_cast<int32_t>(c.targets.size()), camera.GetTargetCount());
        // The targets keep the order of the list.
        for (size_t i = 0; i < c.targets.size(); ++i)
            EXPECT_EQ(static_cast<int32_t>(i), camera.IndexOfTarget(c.targets[i]));
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
    // A flight's ships, at once; a flight that is not there is logged.
    GamePilot* pilot = AddPlayerPilot("wing", "ace", "fighter");
    SetObject("wing", kScriptClassFlight, ShipCarcass::GetFlight(*pilot->GetShip()));
    camera.ClearTargets();
    Run("wing:FocusOn()");
    EXPECT_EQ(0, camera.IndexOfTarget(pilot->GetShip()));
    SetObject("gone", kScriptClassFlight, nullptr);
    Run("gone:FocusOn()");
    EXPECT_TRUE(Logged("[SriptSystem] Error! Flight is absent at FocusOn command!"));
    // The focus trigger reports once a script put its ship under the camera.
    camera.ClearTargets();
    Run(R"(
        focused = 0
        function Yes() return 1 end
        function Seen() focused = focused + 1 end
        t = AttachEventToTrigger(CreateTrigger(), _EVENT_ONFOCUS)
        t:SetObject(ship)
        t:AttachCondition(Yes) t:AttachAction(Seen) t:Activate()
    )");
    // A tick before the call shows that the trigger does not fire merely because it is active.
    Trigger::UpdateAll(0.5f);
    EXPECT_EQ(0, Number("focused"));
    Run("FocusOn(ship)");
    Trigger::UpdateAll(0.5f);
    EXPECT_EQ(1, Number("focused"));
    camera.ClearTargets();
}

// Focusing on ships closes the overlay map and stops the wheel's pending zoom; focusing on nothing leaves
// both.
TEST_F(ScriptTriggersTest, FocusOnClosesTheMapAndStopsTheWheelsPendingMotion) {
    ShipCarcass* ship = MakeShip();
    SetObject("ship", kScriptClassCarcass, ship);
    Input& input = root.Make(&Root::g_Input);
    MouseControl& mouse = root.Make(&Root::g_MouseControl);
    // A global outside the fixture, so it is set back to 0 at the end and does not leak into other
    // tests.
    g_ApplicationActive = 1;
    for (const char* call : {"FocusOn({})", "FocusOn(ship)"}) {
        SCOPED_TRACE(call);
        // "FocusOn(" has 8 characters, so index 8 is the first one of the argument: 's' for ship
        // and '{' for the empty list.
        const bool focused = call[8] == 's';
        gui->ShowMap(1);
        ASSERT_EQ(1, gui->IsMapShown());
        input.GetMouseState().wheel = 120.0f;
        mouse.Update(0.0f);
        // The wheel is at rest again after one update, so what remains is only the motion still
        // pending.
        input.GetMouseState().wheel = 0.0f;
        // There must be motion to stop, or the check after the call would pass without having
        // shown anything.
        ASSERT_NE(0.0f, mouse.GetWheelVelocity());
        Run(call);
        EXPECT_EQ(focused ? 0 : 1, gui->IsMapShown());
        EXPECT_EQ(focused, mouse.GetWheelVelocity() == 0.0f);
        gui->GetCameraSwitch().ClearTargets();
        gui->ShowMap(0);
    }
    g_ApplicationActive = 0;
}

// A radius no ship can be inside is stored as the call gives it, and the log names the call and the value;
// a radius of 0 or more, a numeric text among them, passes without a word.
TEST_F(ScriptTriggersTest, ARadiusNoShipCanBeInsideIsLogged) {
    Run("t = AttachEventToTrigger(CreateTrigger(), _EVENT_INSIDEVOLUME)");
    auto* trigger = EngineOf<TriggerInsideVolume>("t");
    ASSERT_NE(nullptr, trigger);
    // The lines of one call.
    const auto linesOf = [&](const char* radius) {
        // Remembers how long the log was, so only lines written by this one call are gathered.
        const size_t before = log.Lines().size();
        Run(std::string("t:SetVolume(Vector3(1, 2, 3), ") + radius + ")");
        std::string text;
        for (size_t i = before; i < log.Lines().size(); ++i) text += log.Lines()[i];
        return testsupport::UnstampedLines(text);
    };
    const std::string line = "(ERROR) [ScriptSystem] TriggerInsideVolume:SetVolume() - the radius ";
    // Values that are no number are stored as 0, negative ones as they are. The text '12' is
    // converted and passes as 12. In the message a string appears in quotes and a table only as
    // its type.
    const struct {
        const char* radius;
        const char* said;  // null: no line
        float stored;
    } cases[] = {
        {"-5", "-5", -5.0f},     {"'far'", "'far'", 0.0f}, {"{}", "table", 0.0f}, {"nil", "nil", 0.0f},
        {"-0.5", "-0.5", -0.5f}, {"10", nullptr, 10.0f},   {"0", nullptr, 0.0f},  {"'12'", nullptr, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        const std::vector<std::string> lines = linesOf(c.radius);
        EXPECT_EQ(c.stored, trigger->volume.radius);
        if (c.said)
            EXPECT_EQ((std::vector<std::string>{line + c.said + " is not a number of 0 or more"}), lines);
        else
            EXPECT_EQ(std::vector<std::string>(), lines);
    }
    // Stands apart from the table because NaN equals nothing, itself included, so EXPECT_EQ could
    // not compare the stored value. The log line is checked in two parts, since the sign printed
    // before nan differs between platforms.
    const std::vector<std::string> lines = linesOf("0/0");
    EXPECT_TRUE(std::isnan(trigger->volume.radius));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find(line)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("nan is not a number of 0 or more")) << lines[0];
}

TEST_F(ScriptTriggersTest, OutsideAContextGettersGiveNothing) {
    Run("t = AttachEventToTrigger(CreateTrigger(), _EVENT_INSIDEVOLUME) t:SetVolume(Vector3(1, 2, 3), 4)");
    // The volume does have a centre, but the getter answers only while a trigger context is valid.
    EXPECT_EQ("nil", Text("type(t:GetDestination())"));
    // Without a context the script still gets an object, one with id 0, so reading a field of it
    // is no Lua error.
    EXPECT_EQ(0, Number("GetTriggerContext().id"));
    EXPECT_TRUE(Logged("[Script System] GetTriggerContext - no valid trigger context!"));
    EXPECT_EQ("TEst string", Text("t:Test()"));
    SetObject("ship", kScriptClassCarcass, MakeShip());
    Run("t:AssotiateTrigger(ship)");
    // What comes back is the id of the associated object, not the object itself.
    EXPECT_EQ(IdOf("ship"), static_cast<uint32_t>(Number("t:GetAssotiatedData()")));
}

TEST_F(ScriptTriggersTest, ModesOutsideTheirRangeChangeNothing) {
    Run(R"(
        g = AttachEventToTrigger(CreateTrigger(), _EVENT_GROUPINSIDEVOLUME)
        g:SetVolume(Vector3(1, 1, 1), 3, 2)
        g:SetVolume(Vector3(9, 9, 9), 9, 5)
        d = AttachEventToTrigger(CreateTrigger(), _EVENT_GROUPINSIDEGROUPVOLUME)
        d:SetLenght(50, 2)
        d:SetLenght(70, 3)
        e = AttachEventToTrigger(CreateTrigger(), _EVENT_ONESCORT)
        e:SetObject(g)
    )");
    auto* group = EngineOf<TriggerGroupInsideVolume>("g");
    ASSERT_NE(nullptr, group);
    // The second call, with mode 5, is refused as a whole: mode stays 2, and the radius stays 3
    // and does not become 9.
    EXPECT_EQ(2, group->mode);
    EXPECT_EQ(3.0f, group->volume.radius);
    EXPECT_TRUE(
        Logged("ScriptDispatcher::TriggerGroupInsideVolume_SetVolume() : mode = 5. Value is not correct!"));
    auto* distance = EngineOf<TriggerGroupInsideGroupVolume>("d");
    ASSERT_NE(nullptr, distance);
    // Mode 2 is the last one accepted here; with 3 the new length of 70 is dropped together with
    // the mode.
    EXPECT_EQ(2, distance->mode);
    EXPECT_EQ(50.0f, distance->length);
}

TEST_F(ScriptTriggersTest, GroupArgumentsByNameOrObject) {
    ShipGroup* reds = teams->CreateTeam("Red")->CreateGroup("Reds");
    SetObject("reds", kScriptClassGroup, reds);
    SetObject("ship", kScriptClassCarcass, MakeShip());
    // An undefined global is nil in Lua, so "RELATION_WAR or 1" gives 1 when the constant is
    // missing.
    Run(R"(
        r = AttachEventToTrigger(CreateTrigger(), _EVENT_GROUPRELATION)
        r:SetObject(reds, "PlayerGroup", RELATION_WAR or 1)
        k = AttachEventToTrigger(CreateTrigger(), _EVENT_ATTACKCARCASS)
        k:SetObject(ship)
        k:SetGroup(ship)
    )");
    auto* relation = EngineOf<TriggerGroupRelation>("r");
    ASSERT_NE(nullptr, relation);
    // A group object is stored by its name, so an object and a plain text end up in the same form.
    EXPECT_STREQ("Reds", relation->group1.Text());
    EXPECT_STREQ("PlayerGroup", relation->group2.Text());
    EXPECT_EQ(1, relation->relation);
    auto* attack = EngineOf<TriggerAttackCarcass>("k");
    ASSERT_NE(nullptr, attack);
    // Choosing the target also enters a watch on the ship itself, which is counted there.
    EXPECT_EQ(1, RTTI_cast<BaseCarcass>(attack->target.Get())->GetAttackWatchCount());
    // A ship is not accepted as a group: the field stays empty and the log names the call.
    EXPECT_TRUE(attack->attackerGroup.IsEmpty());
    EXPECT_TRUE(Logged("TriggerAttackCarcass_SetGroup()"));
}

// A record that lacks its condition or its action never fires; its first event says so, once.
TEST_F(ScriptTriggersTest, ARecordWithoutItsConditionOrActionSaysSoOnce) {
    const struct {
        const char* condition;
        const char* action;
        const char* said;
    } cases[] = {
        {nullptr, "Go", "has an action and no condition and never fires\n"},
        {"Yes", nullptr, "has a condition and no action and never fires\n"},
        {nullptr, nullptr, "has no condition and no action and never fires\n"},
    };
    Run("function Yes() return 1 end function Go() went = 1 end");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        ScriptTrigger record;
        // An inactive record might stay silent for that reason alone; being active leaves the
        // missing text as the only cause.
        record.active = 1;
        record.SetCondition(c.condition);
        record.SetAction(c.action);
        const size_t before = log.Lines().size();
        // Checked twice, so the count below can tell a single warning from one that repeats with
        // each event.
        EXPECT_EQ(0, record.Check(record.event));
        EXPECT_EQ(0, record.Check(record.event));
        const std::string line =
            "(WARN) ScriptTrigger::Check: trigger " + std::to_string(record.id) + " " + c.said;
        size_t said = 0;
        for (size_t i = before; i < log.Lines().size(); ++i)
            said += log.Lines()[i].find(line) != std::string::npos;
        // The lines are counted from the mark taken in this pass, so warnings of earlier records
        // do not add to it.
        EXPECT_EQ(1u, said) << log.Text();
    }
    // Go would have set went, so nil proves that no action ran in any of the three cases.
    EXPECT_EQ("nil", Text("type(went)"));
}

// A trigger that is not there is said on a line of its own.
TEST_F(ScriptTriggersTest, AnUnknownTriggerIsSaidOnALineOfItsOwn) {
    // A vector is no trigger and is looked up as id 0, which no record has. The message must end
    // in a line break, or the next one would run on in the same line.
    Run("function F() end AttachConditionToTrigger(Vector3(0, 0, 0), F) AttachActionToTrigger(Vector3(0, 0, "
        "0), F)");
    EXPECT_TRUE(Logged("AttachConditionToTrigger() : trigger by id = 0 not found!\n"));
    EXPECT_TRUE(Logged("AttachActionToTrigger() : trigger by id = 0 not found!\n"));
}

TEST(ScriptTriggerRecordTest, StreamForm) {
    UniqID::SetNextValueForTests(1);
    ScriptTrigger record;
    record.id = 1234;
    record.active = 1;
    UniqID watched;
    watched.InitFromExistUniqID(55);
    record.SetEvent(TriggerEvent(kEventTimer, watched));
    record.SetCondition("f");
    record.SetAction("f");
    MemoryStream stream;
    ASSERT_EQ(1, record.Save(stream));
    // The order in the stream: id, active flag, event kind, id of the watched trigger, then the
    // length of the condition, where "return f();" has 11 characters.
    const int32_t expected[] = {1234, 1, 9, 55, 11};
    for (int32_t value : expected) {
        int32_t read = 0;
        ASSERT_EQ(1, ReadInt32(stream, read));
        EXPECT_EQ(value, read);
    }
    // One byte longer than the text and filled with zeros, because the stream holds no terminator:
    // the length of the action follows straight after the 11 characters.
    char text[12] = {};
    ASSERT_EQ(1, stream.Read(text, 11));
    EXPECT_STREQ("return f();", text);
    int32_t actionLength = 0;
    ASSERT_EQ(1, ReadInt32(stream, actionLength));
    // "f();" has 4 characters.
    EXPECT_EQ(4, actionLength);

    // Saved into a fresh stream, since the first one has already been read part of the way.
    MemoryStream again;
    record.Save(again);
    ScriptTrigger loaded;
    ASSERT_EQ(1, loaded.Load(again));
    EXPECT_EQ(1234u, loaded.id);
    EXPECT_EQ(kEventTimer, loaded.event.GetKind());
    EXPECT_EQ(55u, loaded.event.GetTriggerID().Get());
    EXPECT_STREQ("f();", loaded.action.Text());
    // The counter began at 1, so loading must have moved it past the loaded id. Otherwise a later
    // object could be given 1234 a second time.
    EXPECT_GT(UniqID::GetNextValue(), 1234u);
}

}  // namespace
