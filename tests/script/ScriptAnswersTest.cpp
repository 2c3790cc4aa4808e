// What the script bindings answer the crew and the locations once their answers are installed, as at
// start-up.
#include "ScriptWorldFixture.h"
#include "script/ScriptAnswers.h"

namespace {

// Runs with the script answers installed on top of the base fixture's world, and takes them out
// before that world is torn down, the reverse of the set-up order. Pilot globals and script files
// go in through the crew and location hooks, and the test reads the results back from the Lua
// state that Run and Number use.
class ScriptAnswersTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        InstallScriptAnswers();
    }
    void TearDown() override {
        RemoveScriptAnswers();
        ScriptWorldFixture::TearDown();
    }
};

TEST_F(ScriptAnswersTest, PilotGlobalsAndScriptFilesGoToTheDispatchersState) {
    CrewHooks::Get().SetScriptPilotGlobal("Hero", 41);
    EXPECT_EQ(41u, IdOf("Hero"));
    EXPECT_EQ(1, Run("return tag(Hero) == _CLASS_PILOT"));

    WriteFile("data/scripts/answer.script", "answered = (answered or 0) + 1\n");
    WriteFile("data/scripts/broken.script", "answered = \n");
    struct Case {
        const char* path;
        int32_t ran;
    } cases[] = {
        {"DATA\\Scripts\\answer.script", 1},
        {"DATA\\Scripts\\missing.script", 0},
        {"DATA\\Scripts\\broken.script", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ran, CrewHooks::Get().ExecuteScriptFile(c.path)) << c.path;
        EXPECT_EQ(c.ran, LocationHost::Get().RunScriptFile(c.path)) << c.path;
    }
    // Of the three files only answer.script raises the counter, once through each hook: nil counts
    // as 0, then 1, then 2.
    EXPECT_EQ(2.0, Number("answered"));
}

}  // namespace
