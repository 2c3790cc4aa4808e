// The scripts' verdict on an attack of one pilot on another.
#include <gtest/gtest.h>

#include <vector>

#include "AIFixture.h"
#include "ai/tasks/AttackEvaluators.h"

namespace {

class AttackEvaluatorsTest : public AIFixture {};

// Both evaluators must give the same results for the same table. A missing target decides the case
// as a hit and a missing attacker as a miss, both without asking the scripts. Otherwise the answer
// is cut to a whole number and anything but 0 is a hit: 0.9 becomes 0 and misses, -1.5 becomes -1
// and hits.
TEST_F(AttackEvaluatorsTest, AttackEvaluatorsAskTheScriptsOnlyAboutTwoPilotsAndTruncateTheAnswer) {
    struct Case {
        const char* name;
        bool scripted;
        double answer;
        uint32_t attacker;
        uint32_t target;
        int32_t result;
        bool called;
    };
    const uint32_t kNone = UniqID::kLimit;
    const Case cases[] = {
        {"hit", true, 1.0, 5, 6, 1, true},
        {"nine tenths count as nothing", true, 0.9, 5, 6, 0, true},
        {"minus one and a half counts", true, -1.5, 5, 6, 1, true},
        {"target without a pilot is hit", true, 0.0, 5, kNone, 1, false},
        {"target id 0 likewise", true, 0.0, 5, 0, 1, false},
        {"attacker without a pilot misses", true, 1.0, kNone, 6, 0, false},
        {"no script function misses", false, 1.0, 5, 6, 0, false},
    };
    for (const Case& c : cases) {
        for (bool frontal : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (frontal ? " frontal" : ""));
            // Made anew in each pass, so that calls left from the previous case cannot satisfy the
            // check on fake.calls.
            FakeScripts fake;
            const char* function = frontal ? "Case_AttackFrontal" : "Case_Attack";
            // Declared outside the lambda, which fills it by reference, so the arguments can still
            // be examined after the evaluator has returned.
            std::vector<ScriptParam::Value> given;
            if (c.scripted)
                fake.functions[function] = [&](const std::vector<ScriptParam::Value>& arguments) {
                    given = arguments;
                    return std::vector<double>{c.answer};
                };
            const int32_t result = frontal ? CaseAttackFrontalEvaluator(c.attacker, c.target)
                                           : CaseAttackEvaluator(c.attacker, c.target);
            EXPECT_EQ(c.result, result);
            EXPECT_EQ(c.called, !fake.calls.empty());
            if (c.called) {
                // Has to stop the test on failure, since the lines below index both elements. The
                // order matters to the scripts: attacker first, then target.
                ASSERT_EQ(2u, given.size());
                EXPECT_EQ(ScriptParam::kPilotClass, given[0].scriptClass);
                EXPECT_EQ(c.attacker, given[0].id);
                EXPECT_EQ(c.target, given[1].id);
            }
        }
    }
}

}  // namespace
