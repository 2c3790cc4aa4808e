// Calls from the game into the scripts: global functions found by name, objects passed as tagged tables,
// results read back as numbers and texts, missing and failing functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/ScriptParam.h"

namespace {

class ScriptParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Make(&Root::g_LayerManager);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
    }
    void TearDown() override { root.End(); }

    int Count(const std::string& part) const {
        const auto& lines = log.Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    testsupport::LogCapture log;
    testsupport::TestRoot root;
    ScriptDispatcher* scripts = nullptr;
};

TEST_F(ScriptParamTest, ArgumentsReachTheFunctionAndItsResultsComeBack) {
    ASSERT_EQ(1, scripts->ExecuteScriptString(
                     "function Mix(pilot, x, text) return pilot.id * 10 + x, text .. '!', 1 == 1, nil end "
                     "return 1"));
    ScriptParam call(4, "Mix", 3);
    call.PushObject(ScriptParam::kPilotClass, 7);
    call.PushNumber(2.5f);
    call.PushString("hi");
    EXPECT_EQ(1, call.Execute());
    EXPECT_FLOAT_EQ(72.5f, call.GetNumber(1));
    EXPECT_STREQ("hi!", call.GetString(2).Text());
    EXPECT_FLOAT_EQ(1.0f, call.GetNumber(3));  // true reads as 1
    EXPECT_FLOAT_EQ(0.0f, call.GetNumber(4));  // nil
    EXPECT_FLOAT_EQ(0.0f, call.GetNumber(9));  // past the results
    EXPECT_EQ(1, ScriptParam::IsScriptFunction("Mix"));
    EXPECT_EQ(0, ScriptParam::IsScriptFunction("Absent"));
}

TEST_F(ScriptParamTest, LongArgumentAndResultListsKeepTheirOrder) {
    // Past the few values a call keeps in place, the lists move to the heap without losing any.
    ASSERT_EQ(1, scripts->ExecuteScriptString(
                     "function Spread(a, b, c, d, e, f) return f, e, d, c, b, a end return 1"));
    ScriptParam call(6, "Spread", 6);
    for (int i = 1; i <= 5; ++i) call.PushNumber(static_cast<float>(i));
    call.PushString("six");
    ASSERT_EQ(1, call.Execute());
    EXPECT_STREQ("six", call.GetString(1).Text());
    for (int i = 2; i <= 6; ++i) EXPECT_FLOAT_EQ(static_cast<float>(7 - i), call.GetNumber(i)) << i;
}

TEST_F(ScriptParamTest, TheFunctionsNameIsTheOneGivenWhateverItsTextBecomes) {
    // The caller's text may change or go before the call runs: short names and long ones alike.
    const std::string longName(80, 'L');
    ASSERT_EQ(1, scripts->ExecuteScriptString(("function Short() return 1 end function " + longName +
                                               "() return 2 end function Broken() error('bad') end return 1")
                                                  .c_str()));
    struct Case {
        std::string name;
        float result;
    };
    for (const Case& c : {Case{"Short", 1.0f}, Case{longName, 2.0f}}) {
        SCOPED_TRACE(c.name.size());
        auto text = std::make_unique<std::string>(c.name);
        ScriptParam call(1, text->c_str(), 0);
        text->assign(text->size(), 'x');
        text.reset();
        ASSERT_EQ(1, call.Execute());
        EXPECT_FLOAT_EQ(c.result, call.GetNumber(1));
    }
    for (const std::string& name : {std::string("Broken"), std::string("Missing") + longName}) {
        auto text = std::make_unique<std::string>(name);
        ScriptParam call(1, text->c_str(), 0);
        text.reset();
        EXPECT_EQ(0, call.Execute());
        EXPECT_EQ(1, Count("\"" + name + "\"") + Count("function " + name + " not exist")) << name;
    }
}

TEST_F(ScriptParamTest, TextsAndListsOfAnyLengthComeBackWhole) {
    // Past the short texts kept in place: the arguments' and results' own memory goes with the call.
    ASSERT_EQ(1,
              scripts->ExecuteScriptString(
                  "function Echo(text, n) return text .. text, {{x = 1, y = 2, z = 3}, 5}, n end return 1"));
    const std::string text(40, 't');
    for (int i = 0; i < 2; ++i) {
        ScriptParam call(3, "Echo", 2);
        call.PushString(text.c_str());
        call.PushNumber(4.0f);
        ASSERT_EQ(1, call.Execute());
        EXPECT_EQ(text + text, call.GetString(1).Text());
        Vec3 entry;
        EXPECT_EQ(1, call.GetVector3FromArray(2, 1, entry));
        EXPECT_FLOAT_EQ(3.0f, entry.z);
        EXPECT_EQ(0, call.GetVector3FromArray(2, 2, entry));
        EXPECT_FLOAT_EQ(4.0f, call.GetNumber(3));
    }
}

TEST_F(ScriptParamTest, AVectorResultIsAVector3Object) {
    ASSERT_EQ(1, scripts->ExecuteScriptString(
                     "function Points() return Vector3(1, -2, 3.5), {x = 1, y = 2, z = 3}, 4 end return 1"));
    ScriptParam call(3, "Points", 0);
    Vec3 point{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(0, call.GetVector3(1, point));  // not run yet: no Vector3, and that is said
    EXPECT_EQ(1, Count("[ScriptSystem]Error - ScriptParam:GetVector3(1 arg) isn't a Vector3"));
    ASSERT_EQ(1, call.Execute());
    EXPECT_EQ(1, call.GetVector3(1, point));
    EXPECT_FLOAT_EQ(1.0f, point.x);
    EXPECT_FLOAT_EQ(-2.0f, point.y);
    EXPECT_FLOAT_EQ(3.5f, point.z);
    // A plain table with x, y and z, or a number: the zero vector, logged.
    for (int32_t index : {2, 3}) {
        point = Vec3{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(0, call.GetVector3(index, point));
        EXPECT_EQ(0.0f, point.x);
    }
    EXPECT_EQ(1, Count("[ScriptSystem]Error - ScriptParam:GetVector3(2 arg) isn't a Vector3"));
    EXPECT_EQ(1, Count("[ScriptSystem]Error - ScriptParam:GetVector3(3 arg) isn't a Vector3"));
}

TEST_F(ScriptParamTest, AMissingFunctionIsReportedAtEachCallAndReadsAsZero) {
    for (int i = 0; i < 3; ++i) {
        ScriptParam call(1, "NoSuchFunction", 0);
        EXPECT_EQ(0, call.Execute());
        EXPECT_FLOAT_EQ(0.0f, call.GetNumber(1));
    }
    EXPECT_EQ(3, Count("function NoSuchFunction not exist in scriptspace"));
    EXPECT_EQ(3, Count("ScriptParam can't get number before executes script function"));
}

// The missing function is said when the call is made, run or not.
TEST_F(ScriptParamTest, AMissingFunctionIsSaidWhenTheCallIsMade) {
    { ScriptParam call(1, "NoSuchFunction", 0); }
    EXPECT_EQ(1, Count("[ScriptSystem] ScriptParam' function NoSuchFunction not exist in scriptspace!!!"));
}

// A call that did not run gives no Vector3, and that is said as for any other value.
TEST_F(ScriptParamTest, AVectorOfACallThatDidNotRunIsNoVector3) {
    ASSERT_EQ(1, scripts->ExecuteScriptString("function Broken() error('bad') end return 1"));
    for (const char* name : {"NoSuchFunction", "Broken"}) {
        ScriptParam call(1, name, 0);
        EXPECT_EQ(0, call.Execute());
        Vec3 point{9.0f, 9.0f, 9.0f};
        EXPECT_EQ(0, call.GetVector3(1, point));
        EXPECT_EQ(0.0f, point.x);
    }
    EXPECT_EQ(2, Count("[ScriptSystem]Error - ScriptParam:GetVector3(1 arg) isn't a Vector3"));
}

TEST_F(ScriptParamTest, AFailingFunctionIsReportedEachTimeAndReadsAsZero) {
    ASSERT_EQ(1, scripts->ExecuteScriptString("function Broken() error('bad') end return 1"));
    for (int i = 0; i < 2; ++i) {
        ScriptParam call(1, "Broken", 0);
        EXPECT_EQ(0, call.Execute());
        EXPECT_FLOAT_EQ(0.0f, call.GetNumber(1));
    }
    EXPECT_EQ(
        2,
        Count("[void ScriptParam::Execute()] error while running the chunk executing function \"Broken\""));
    EXPECT_LE(2, Count("bad")) << "Lua's own text is logged too";
}

TEST_F(ScriptParamTest, AFunctionNameIsLookedUpNeverRun) {
    // A name put together from data that reads as script text stays a name: nothing of it runs.
    for (const char* name : {"x = 1; Hijacked = 1; y", "Hijacked=1", "(function() Hijacked = 1 end)()"}) {
        ScriptParam call(1, name, 0);
        call.Execute();
    }
    EXPECT_EQ(0, scripts->ExecuteScriptString("return Hijacked"));
}

// The lines of a call that did not run are written raw, as they are, without time stamp or level: the
// missing function, the failed run, and a number or a text read before a successful run.
TEST_F(ScriptParamTest, TheCallsLinesAreWrittenRaw) {
    ASSERT_EQ(1, scripts->ExecuteScriptString("function Broken() error('bad') end return 1"));
    for (const char* name : {"NoSuchFunction", "Broken"}) {
        ScriptParam call(1, name, 0);
        call.Execute();
        call.GetNumber(1);
        EXPECT_TRUE(call.GetString(1).IsEmpty());
    }
    for (const char* line : {
             "[ScriptSystem] ScriptParam' function NoSuchFunction not exist in scriptspace!!!",
             "[void ScriptParam::Execute()] error while running the chunk executing function \"Broken\"",
             "[ScriptSystem] Error! ScriptParam can't get number before executes script function!",
             "[ScriptSystem] Error! ScriptParam can't get string before executes script function!",
         }) {
        SCOPED_TRACE(line);
        const auto& lines = log.Lines();
        EXPECT_LE(1, std::count(lines.begin(), lines.end(), std::string(line) + "\n"));
    }
    EXPECT_EQ(2, Count("can't get string"));
}

// Without a script state nothing is found and that says nothing; reading a result still says it was never
// run.
TEST(ScriptParamWithoutScripts, EveryFunctionIsMissing) {
    testsupport::LogCapture log;
    ScriptParam call(1, "Anything", 0);
    EXPECT_EQ(0, ScriptParam::IsScriptFunction("Anything"));
    EXPECT_EQ(0, call.Execute());
    EXPECT_FLOAT_EQ(0.0f, call.GetNumber(1));
    EXPECT_TRUE(call.GetString(1).IsEmpty());
    Vec3 point{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(0, call.GetVector3(1, point));
    EXPECT_EQ(0.0f, point.x);
    EXPECT_EQ((std::vector<std::string>{
                  "[ScriptSystem] Error! ScriptParam can't get number before executes script function!\n",
                  "[ScriptSystem] Error! ScriptParam can't get string before executes script function!\n"}),
              log.Lines());
}

}  // namespace
