// The script system's state and runs: the base globals, script objects and their argument readers, the truth
// test of texts and named functions, and the game's calls into scripts, each leaving the Lua stack as it
// found it.
#include <gtest/gtest.h>

#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>

#include "core/MemoryStream.h"
#include "core/Random.h"
#include "core/UniqID.h"
#include "core/Vec3.h"
#include "lua/Lua40State.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptObjects.h"
#include "script/ScriptTrigger.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"
#include "world/ScriptParam.h"

namespace {

// Runs texts, functions and saved states through a ScriptDispatcher and checks three things: the
// result handed back, the lines logged and the height of the Lua stack. SetUp mounts the test
// files, makes the dispatcher in the root, registers its interface and then takes its state as L,
// which the dispatcher keeps. The dispatcher, the static readers of ScriptBase and the ScriptParam
// calls work on that one state, so a value left by one of them would shift the next. Several tests
// therefore push a number first, as a caller's value that has to survive. The last test builds a
// dispatcher of its own, because it has to delete it.
class ScriptSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        root.Make(&Root::g_LayerManager);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        L = scripts->GetState();
        ASSERT_NE(nullptr, L);
    }
    void TearDown() override { root.End(); }

    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

    testsupport::TestFileSystem files;
    testsupport::LogCapture log;
    testsupport::TestRoot root;
    ScriptDispatcher* scripts = nullptr;
    lua_State* L = nullptr;
};

TEST_F(ScriptSystemTest, TheBaseGlobalsDrawFromTheEnginesGenerator) {
    Random::Seed(7);
    // A fraction in the argument is dropped: RAND(5.9) draws from 0 to 4 as RAND(5) does, and
    // RAND(0.5) has the empty range of RAND(0). The lengths are 9 + 16 + 144 = 169, root 13, and 9
    // + 16 = 25, root 5, where the absent z counts as 0.
    const struct {
        const char* text;
        int32_t result;
    } cases[] = {
        {"local r = RAND(5); return r >= 0 and r <= 4 and r == floor(r)", 1},
        {"local r = RAND(5.9); return r >= 0 and r <= 4", 1},
        {"local r = RANDF(2); return r >= 0 and r <= 2", 1},
        {"return GetLength({x = 3, y = 4, z = 12}) == 13", 1},
        {"return GetLength({x = 3, y = 4}) == 5", 1},
        {"return RAND(0) == 0 and RAND(0.5) == 0", 1},
    };
    for (const auto& c : cases) {
        // Repeated because one draw could fall inside the range by luck.
        for (int i = 0; i < 20; ++i) ASSERT_EQ(c.result, scripts->ExecuteScriptString(c.text)) << c.text;
        EXPECT_EQ(0, lua_gettop(L));
    }
    // Comes from the length without z: the field is reported and still read as 0.
    EXPECT_TRUE(Logged("Error into ScriptBase::GetNumericField2\n"));
    EXPECT_TRUE(Logged("[ScriptSystem] RAND(0): the range is empty, the result is 0"));

    // RAND takes the generator's next value: with the same seed the same draws.
    Random::Seed(11);
    // The expected draw is taken first and the generator seeded again, so that RAND meets the same
    // value. Any other draw between the second seeding and the script would break the match.
    const int first = Random::Next() % 1000;
    Random::Seed(11);
    EXPECT_EQ(1, scripts->ExecuteScriptString(("return RAND(1000) == " + std::to_string(first)).c_str()));
}

TEST_F(ScriptSystemTest, TextsAndFunctionsAreJudgedByTheirTopValueAndLeaveTheStackAsItWas) {
    ASSERT_EQ(1,
              scripts->ExecuteScriptString("function Two() return 2 end function Zero() return 0 end "
                                           "function Word() return 'yes' end function Three() return '3' end "
                                           "function Broken() error('no') end number = 5 return 1"));
    // Only a value that reads as a non-zero number counts as true. The text '1' converts and
    // passes, 'word' does not; a text that returns nothing, does not compile or raises an error
    // gives 0 as well.
    const struct {
        const char* text;
        int32_t result;
    } texts[] = {{"return 0", 0},      {"return 2", 1},          {"return 'word'", 0},
                 {"return nil", 0},    {"return '1'", 1},        {"x = 1", 0},
                 {"return 1 == 1", 1}, {"syntax error here", 0}, {"error('x')", 0}};
    for (const auto& c : texts) {
        lua_pushnumber(L, 42);  // a value of the caller's below the run
        EXPECT_EQ(c.result, scripts->ExecuteScriptString(c.text)) << c.text;
        // Has to hold before the next line, which reads slot 1 as the caller's value.
        ASSERT_EQ(1, lua_gettop(L)) << c.text;
        EXPECT_EQ(42, lua_tonumber(L, 1));
        lua_settop(L, 0);
    }
    // The last column asks what the global is, not what it returns: Zero, Word and Broken are
    // functions although running them gives 0, while number exists and is none.
    const struct {
        const char* name;
        int32_t result;
        int32_t isFunction;
    } functions[] = {{"Two", 1, 1},    {"Zero", 0, 1},   {"Word", 0, 1},  {"Three", 1, 1},
                     {"Broken", 0, 1}, {"number", 0, 0}, {"Absent", 0, 0}};
    for (const auto& c : functions) {
        EXPECT_EQ(c.result, scripts->ExecuteScriptFunction(c.name)) << c.name;
        EXPECT_EQ(c.isFunction, scripts->IsScriptFunction(c.name)) << c.name;
        EXPECT_EQ(0, lua_gettop(L)) << c.name;
    }
    // A global that is no function is reported in the same words as one out of scope.
    EXPECT_TRUE(Logged("[ScriptSystem] ExecuteScriptFunction arg 'number' hasn't into script scope\n"));
    // Thousands of runs leave nothing behind.
    for (int i = 0; i < 5000; ++i) scripts->ExecuteScriptString("return 1, 2, 3");
    // If the three results stayed behind each time, 15000 values would lie here.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptSystemTest, StarSystemNamesAreMatchedByTheirBeginning) {
    // Before ValidateList has filled the list, even a good name is refused.
    EXPECT_FALSE(scripts->ValidateSystem(String("KRON")));
    scripts->ValidateList();
    // The text has to be the beginning of a listed name, in the same case. RON sits inside KRON
    // but not at its start, no listed name begins with the whole of VULCANS, and the empty text
    // begins every name.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"DEBRIS", true}, {"KRON", true}, {"kron", false},
                 {"RON", false},   {"", true},     {"VULCANS", false}};
    for (const auto& c : cases) EXPECT_EQ(c.valid, scripts->ValidateSystem(String(c.text))) << c.text;
    // Filling the list a second time must not append the names again.
    scripts->ValidateList();
    EXPECT_EQ(28u, scripts->SystemNameList.size());
}

TEST_F(ScriptSystemTest, ObjectsCarryTheirClassAndAreReadBackByTheirId) {
    // The counter is shared by the whole program, so it is set to a known value below the ids read
    // later. Reading 77 lifts it from 10 to 78, and the refused 2147483646 does not move it.
    UniqID::SetNextValueForTests(10);
    // This id is above 2147483647, the largest signed 32-bit number, so it would come back
    // negative if it passed through a signed integer on the way to Lua.
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, 4000000000u);
    lua_setfield(L, LUA_GLOBALSINDEX, "ship");
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, 77);
    lua_setfield(L, LUA_GLOBALSINDEX, "other");
    // A shared tag marks the common class. The class supplies GetName, and an unknown method reads
    // as nil instead of raising an error.
    EXPECT_EQ(1, scripts->ExecuteScriptString("return ship.id == 4000000000 and tag(ship) == tag(other) and "
                                              "ship.GetName ~= nil and ship.NoSuchMethod == nil"));
    // Two objects of one game object are two tables with equal ids.
    EXPECT_EQ(1, scripts->ExecuteScriptString("local a = {id = 77}; settag(a, tag(other)); "
                                              "return a ~= other and a.id == other.id"));

    // The id and the class are judged apart: a plain table with an id gives its number but is no
    // carcass. 77.9 is cut to 77, and an id written as text is not converted, unlike the text '1'
    // in the truth test.
    const struct {
        const char* text;
        uint32_t id;
        bool isCarcass;
    } cases[] = {
        {"return other", 77, true},
        {"return {id = 77}", 77, false},
        {"return {id = 77.9}", 77, false},
        {"return {x = 1}", 0, false},
        {"return 5", 0, false},
        {"return {id = 2147483646}", 0, false},
        {"return {id = '77'}", 0, false},
    };
    for (const auto& c : cases) {
        // DoString leaves the returned value on the stack, where both readers find it at -1 and
        // must leave it.
        ASSERT_EQ(kLua40Ok, Lua40State::FromState(L)->DoString(c.text));
        EXPECT_EQ(c.id, ScriptBase::ObjectId(L, -1)) << c.text;
        EXPECT_EQ(c.isCarcass, ScriptBase::IsObjectOf(L, -1, kScriptClassCarcass)) << c.text;
        EXPECT_EQ(1, lua_gettop(L));
        lua_settop(L, 0);
    }
    EXPECT_TRUE(
        Logged("UniqID::InitFromExistUniqID next_uniq_dw or uniq_dw >= 2147483646. UID is not correct."));
    // An id is read as every numeric field is: no table and no number (a text of digits too) are said.
    EXPECT_TRUE(Logged("[ScriptSystem] Error into ScriptDispatcher::GetNumericField: table absent\n"));
    EXPECT_TRUE(Logged("[ScriptSystem]Error into GetNumericField\n"));
    // A read id raises the counter past it.
    EXPECT_EQ(78u, UniqID::GetNextValue());
}

TEST_F(ScriptSystemTest, ArgumentReadersLeaveTheStackAsTheyFoundIt) {
    // Slot 1 holds a table with a number and a text, slot 2 a plain number, and slot 3 an array
    // whose second element is no table.
    ASSERT_EQ(kLua40Ok, Lua40State::FromState(L)->DoString(
                            "return {x = 1, y = 'two'}, 5, {{x = 7, y = 8, z = 9}, 3, {z = 'no'}}"));
    ASSERT_EQ(3, lua_gettop(L));
    // The readers count differently. GetNumericField takes the number of values lying above the
    // table: with three on the stack, 2 means slot 3 - 2 = 1, and 1 means slot 2, which is no
    // table. GetNumericField2 takes the slot itself, and 9 is past the top. GetArrayElementField
    // gives 1 when the array or the element is no table, but 0 when the field is no number. The
    // calls run while this array is built, so the checks below see the stack and the log after the
    // last of them.
    const struct {
        double value;
        double expected;
    } cases[] = {
        {ScriptBase::GetNumericField("x", L, 2), 1},
        {ScriptBase::GetNumericField("y", L, 2), 0},
        {ScriptBase::GetNumericField("x", L, 1), 0},
        {ScriptBase::GetNumericField2(L, 1, "x"), 1},
        {ScriptBase::GetNumericField2(L, 2, "x"), 0},
        {ScriptBase::GetNumericField2(L, 9, "x"), 0},
        {ScriptBase::GetArrayElementField(L, 3, "y", 1), 8},
        {ScriptBase::GetArrayElementField(L, 3, "y", 2), 1},
        {ScriptBase::GetArrayElementField(L, 3, "z", 3), 0},
        {ScriptBase::GetArrayElementField(L, 3, "y", 4), 1},
        {ScriptBase::GetArrayElementField(L, 2, "y", 1), 1},
        {static_cast<double>(ScriptBase::GetArrayElementTag(L, 1)), 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].expected, cases[i].value) << i;
    EXPECT_EQ(3, lua_gettop(L));
    EXPECT_TRUE(Logged("[ScriptSystem]Error into GetNumericField\n"));
    EXPECT_TRUE(Logged("[ScriptSystem] Error into ScriptDispatcher::GetNumericField: table absent\n"));
    EXPECT_TRUE(Logged("Error into ScriptBase::GetNumericField2: table absent\n"));
}

TEST_F(ScriptSystemTest, TheGamesCallsKeepTheStackBalancedAndCopyTheirResults) {
    ASSERT_EQ(
        1, scripts->ExecuteScriptString(
               "function Mix(a, b) return a * 10 + b, 'text ' .. b end "
               "function Few() return 1 end function Fails() error('bad') end "
               "function Pos() return Vector3(1, 2, 3) end function Flat() return {x = 1, y = 2, z = 3} end "
               "function Who(p) return p.id end return 1"));
    // Arguments arrive in the order they are pushed: Mix(4, 2) gives 4 * 10 + 2 = 42 and 'text 2'.
    // Few returns one value where two are asked for, so the second reads as an empty text, as both
    // do after a failed or missing function.
    const struct {
        const char* function;
        int32_t executed;
        float first;
        const char* second;
    } cases[] = {
        {"Mix", 1, 42.0f, "text 2"}, {"Few", 1, 1.0f, ""}, {"Fails", 0, 0.0f, ""}, {"Missing", 0, 0.0f, ""}};
    for (const auto& c : cases) {
        lua_pushnumber(L, 9);
        // Declared outside the block so that it is still there when the call object is gone.
        String copied;
        {
            ScriptParam call(2, c.function, 2);
            call.PushNumber(4.0f);
            call.PushNumber(2.0f);
            EXPECT_EQ(c.executed, call.Execute()) << c.function;
            // The results are already off the stack here, yet GetNumber and GetString below still
            // find them, so the call object has to keep them itself.
            EXPECT_EQ(1, lua_gettop(L)) << c.function;
            EXPECT_EQ(c.first, call.GetNumber(1)) << c.function;
            copied = call.GetString(2);
        }
        // A text result outlives the call and the collection of Lua's garbage.
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_STREQ(c.second, copied.Text()) << c.function;
        EXPECT_EQ(1, lua_gettop(L));
        lua_settop(L, 0);
    }
    Vec3 position;
    ScriptParam pos(1, "Pos", 0);
    pos.Execute();
    EXPECT_EQ(1, pos.GetVector3(1, position));
    EXPECT_EQ(1.0f, position.x);
    EXPECT_EQ(2.0f, position.y);
    EXPECT_EQ(3.0f, position.z);
    ScriptParam flat(1, "Flat", 0);
    flat.Execute();
    // A plain table with the same fields is not taken for a vector. The position still held 1, 2,
    // 3 from the call before, so a sum of 0 shows that the refusal clears it.
    EXPECT_EQ(0, flat.GetVector3(1, position));
    EXPECT_EQ(0.0f, position.x + position.y + position.z);
    ScriptParam who(1, "Who", 1);
    // The script receives an object and not a bare number: Who reads the id from its field.
    who.PushObject(kScriptClassPilot, 1234);
    who.Execute();
    EXPECT_EQ(1234.0f, who.GetNumber(1));
    EXPECT_EQ(0, lua_gettop(L));
}

// Every way the game goes into the scripts leaves the values of the caller below it, and nothing above them,
// whether the script returns many values, fails or is missing.
TEST_F(ScriptSystemTest, EveryWayIntoTheScriptsLeavesTheStackAsItFoundIt) {
    files.Write("DATA/Scripts/many.script", "return 1, 2, 3\n");
    files.Write("DATA/Scripts/broken.script", "return (\n");
    ASSERT_EQ(1, scripts->ExecuteScriptString(
                     "function Many() return 1, 2, 3 end function Broken() error('no') end "
                     "kept = {1, {2, 'three'}} return 1"));
    // Saved once up front, so that the load cases have a complete block to start from. The global
    // kept gives that state a table inside a table.
    MemoryStream out;
    ASSERT_EQ(1, scripts->OnSaveState(out));
    std::string saved(static_cast<size_t>(out.GetSize()), '\0');
    ASSERT_EQ(1, out.Read(saved.data(), static_cast<int>(saved.size())));
    // The cases hold this id, the saved bytes and the dispatcher by reference, so they have to
    // stay alive until the loop below has run.
    UniqID watched;
    watched.InitFromExistUniqID(55);
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"text with results", [&] { scripts->ExecuteScriptString("return 1, 2, 3"); }},
        {"failing text", [&] { scripts->ExecuteScriptString("error('x')"); }},
        {"text that does not compile", [&] { scripts->ExecuteScriptString("return ("); }},
        {"function with results", [&] { scripts->ExecuteScriptFunction("Many"); }},
        {"failing function", [&] { scripts->ExecuteScriptFunction("Broken"); }},
        {"missing function", [&] { scripts->ExecuteScriptFunction("Absent"); }},
        {"function test", [&] { scripts->IsScriptFunction("Many"); }},
        {"file with results", [&] { ExecuteScriptFile("DATA/Scripts/many.script"); }},
        {"file that does not compile", [&] { ExecuteScriptFile("DATA/Scripts/broken.script"); }},
        {"missing file", [&] { ExecuteScriptFile("DATA/Scripts/absent.script"); }},
        {"save",
         [&] {
             MemoryStream again;
             EXPECT_EQ(1, scripts->OnSaveState(again));
         }},
        {"load",
         [&] {
             MemoryStream in;
             in.Write(saved.data(), static_cast<int>(saved.size()));
             EXPECT_EQ(1, scripts->OnLoadState(in));
         }},
        {"load of a cut block",
         [&] {
             // With its last 30 bytes missing the load has to report failure, and whatever it had
             // put on the stack by then must be gone too.
             MemoryStream in;
             in.Write(saved.data(), static_cast<int>(saved.size()) - 30);
             EXPECT_EQ(0, scripts->OnLoadState(in));
         }},
        {"reset", [&] { scripts->ClearScriptState(); }},
        {"trigger event",
         [&] {
             // The record watches the same kind of event and the same id as the event sent below.
             // Many serves as both condition and action, so its three results could be left over
             // on either way in.
             auto record = std::make_unique<ScriptTrigger>();
             record->active = 1;
             record->SetEvent(TriggerEvent(kEventTimer, watched));
             record->SetCondition("Many");
             record->SetAction("Many");
             scripts->TriggerRecords.push_back(std::move(record));
             EXPECT_EQ(1, scripts->OnTriggerEvent(new TriggerEvent(kEventTimer, watched)));
         }},
        {"message box answer",
         [&] {
             scripts->MsgBoxFirstFunction = "Many";
             EXPECT_EQ(1, scripts->OnMsgBoxResult(1));
         }},
        {"call with results",
         [&] {
             // Results are numbered from 1 in the order of the return, so the third of 1, 2, 3 is
             // 3.
             ScriptParam call(3, "Many", 0);
             call.Execute();
             EXPECT_EQ(3.0f, call.GetNumber(3));
         }},
        {"failing call",
         [&] {
             ScriptParam call(1, "Broken", 1);
             call.PushNumber(1.0f);
             call.Execute();
         }},
        {"missing call",
         [&] {
             // No function is there to take the pushed argument, so the call itself has to remove
             // it. Reading a result afterwards must not disturb the stack either.
             ScriptParam call(1, "Absent", 1);
             call.PushNumber(1.0f);
             call.Execute();
             call.GetString(1);
         }},
    };
    for (const auto& c : calls) {
        lua_pushnumber(L, 42);  // the caller's own value
        c.call();
        // Checked after each case, so that a failure names the way in that left something or took
        // too much.
        ASSERT_EQ(1, lua_gettop(L)) << c.name;
        EXPECT_EQ(42, lua_tonumber(L, 1)) << c.name;
        lua_settop(L, 0);
        // The functions stay through every reset.
        ASSERT_EQ(1, scripts->IsScriptFunction("Many")) << c.name;
    }
}

// Deleting the dispatcher closes its state: nothing reaches the scripts any more.
TEST(ScriptSystemLifetime, AfterTheDispatcherGoesNoCallReachesAState) {
    testsupport::TestFileSystem files;
    ASSERT_EQ(1, files.Mount());
    auto scripts = std::make_unique<ScriptDispatcher>();
    scripts->RegisterScriptInterface();
    ASSERT_EQ(1, scripts->ExecuteScriptString("function F() return 1 end return 1"));
    // The static test finds the state without being given a dispatcher. It has to say 1 here, or
    // the 0 after the deletion would prove nothing.
    EXPECT_EQ(1, ScriptParam::IsScriptFunction("F"));
    scripts.reset();
    EXPECT_EQ(0, ScriptParam::IsScriptFunction("F"));
    // Made after the state is closed: building the call has to work, and only Execute reports that
    // nothing ran.
    ScriptParam call(1, "F", 0);
    EXPECT_EQ(0, call.Execute());
    EXPECT_EQ(0, ScriptBase::ClassTag(kScriptClassPilot));
}

}  // namespace
