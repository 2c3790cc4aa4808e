// ShowMsgBox from Lua: the functions its buttons call, kept by their globals' names, the box's answer through
// the dispatcher, and the portal question whose second answer turns the mothership back.
#include <string>

#include "ScriptWorldFixture.h"
#include "ai/pilot/PilotAI.h"
#include "world/BigCarcass.h"
#include "world/KinematicCarcass.h"

namespace {

// The part of the impulse along the direction.
double Along(const Vec3d& impulse, const Vec3& direction) {
    return impulse.x * direction.x + impulse.y * direction.y + impulse.z * direction.z;
}

class ScriptMessageBoxTest : public ScriptWorldFixture {
protected:
    void SetUp() override {
        ScriptWorldFixture::SetUp();
        ASSERT_EQ(0, Run("answers = '' function Yes() answers = answers .. 'yes;' return 1 end "
                         "function No() answers = answers .. 'no;' end"));
    }
};

TEST_F(ScriptMessageBoxTest, ButtonsCallTheFunctionsOfTheirGlobals) {
    struct Case {
        const char* call;
        const char* first;   // the first button's function afterwards
        const char* second;  // the second's
        int32_t teleport;
    } cases[] = {
        {"ShowMsgBox('Title', 'Text')", "", "", 0},
        {"ShowMsgBox('Title', 'Text', Yes)", "Yes", "", 0},
        {"ShowMsgBox('Title', 'Text', Yes, No)", "Yes", "No", 0},
        // An anonymous function has no name to call it by.
        {"ShowMsgBox('Title', 'Text', function() end)", "", "", 0},
        // The portal question: "teleport" from the fourth character on; shorter texts are not read past
        // their end.
        {"ShowMsgBox('Title', '#M_teleport', Yes, No)", "Yes", "No", 1},
        {"ShowMsgBox('Title', 'abcteleport to the frontier', Yes)", "Yes", "", 1},
        {"ShowMsgBox('Title', '#M_telepor', Yes)", "Yes", "", 0},
        {"ShowMsgBox('Title', '#M', Yes)", "Yes", "", 0},
        {"ShowMsgBox('Title', '', Yes)", "Yes", "", 0},
        {"ShowMsgBox('Title', '#Mteleport', Yes)", "Yes", "", 0},
    };
    for (const Case& c : cases) {
        scripts->MsgBoxFirstFunction = String();
        scripts->MsgBoxTeleport = 0;
        ASSERT_EQ(0, Run(c.call)) << c.call;
        EXPECT_STREQ(c.first, scripts->MsgBoxFirstFunction.Text()) << c.call;
        EXPECT_STREQ(c.second, scripts->MsgBoxSecondFunction.Text()) << c.call;
        EXPECT_EQ(c.teleport, scripts->MsgBoxTeleport) << c.call;
    }

    // More than four arguments: a box without buttons; the first name stays, the second is cleared.
    ASSERT_EQ(0, Run("ShowMsgBox('Title', 'Text', Yes, No) ShowMsgBox('Title', 'Text', No, Yes, 5)"));
    EXPECT_STREQ("Yes", scripts->MsgBoxFirstFunction.Text());
    EXPECT_STREQ("", scripts->MsgBoxSecondFunction.Text());

    // The answers run the functions by name and report what they report; other results come back as they
    // are.
    ASSERT_EQ(0, Run("ShowMsgBox('Title', 'Text', Yes, No)"));
    EXPECT_EQ(1, scripts->OnMsgBoxResult(1));
    EXPECT_EQ(0, scripts->OnMsgBoxResult(2));
    EXPECT_EQ(7, scripts->OnMsgBoxResult(7));
    EXPECT_EQ("yes;no;", Text("answers"));
    // A box of one button has no second function to call.
    ASSERT_EQ(0, Run("ShowMsgBox('Title', 'Text', Yes)"));
    EXPECT_EQ(0, scripts->OnMsgBoxResult(2));
    EXPECT_EQ("yes;no;", Text("answers"));
}

TEST_F(ScriptMessageBoxTest, DecliningThePortalStopsTheMothershipAndPushesItBack) {
    // Without a mothership the answer only calls the function.
    ASSERT_EQ(0, Run("ShowMsgBox('Gate', '#M_teleport_frontier', Yes, No)"));
    EXPECT_EQ(0, scripts->OnMsgBoxResult(2));
    EXPECT_EQ("no;", Text("answers"));
    EXPECT_EQ(0, scripts->MsgBoxTeleport);

    GamePilot* captain = AddPlayerPilot("Mothership", "Hero", "carrier");
    BigShip* mothership = player->GetMothership();
    ASSERT_NE(nullptr, mothership);
    ASSERT_EQ(captain->GetShip(), mothership);
    SetObject("fleet", kScriptClassFlight, ShipFlight::OfPilot(captain));
    ASSERT_EQ(0, Run("fleet:Move({x = 0, y = 0, z = 500})"));
    auto* ai = dynamic_cast<PilotAI*>(captain->GetAI());
    ASSERT_NE(nullptr, ai);
    const int32_t moving = ai->GetCurrentStrategyID();
    KinematicCarcass& body = mothership->GetBody();
    const Vec3 forward = Quaternion::GetDirection(mothership->GetOrientation());
    const double before = Along(body.GetImpulse(0), forward);

    // The first answer goes through: no push, and the question is forgotten.
    ASSERT_EQ(0, Run("ShowMsgBox('Gate', '#M_teleport_frontier', Yes, No)"));
    EXPECT_EQ(1, scripts->OnMsgBoxResult(1));
    EXPECT_EQ(0, scripts->MsgBoxTeleport);
    EXPECT_DOUBLE_EQ(before, Along(body.GetImpulse(0), forward));
    EXPECT_EQ(moving, ai->GetCurrentStrategyID());

    // The second: stopped, and six times its mass against its nose before No runs.
    ASSERT_EQ(0, Run("ShowMsgBox('Gate', '#M_teleport_frontier', Yes, No)"));
    EXPECT_EQ(0, scripts->OnMsgBoxResult(2));
    EXPECT_EQ("no;yes;no;", Text("answers"));
    EXPECT_EQ(0, scripts->MsgBoxTeleport);
    EXPECT_NEAR(-6.0f * 0.28f * mothership->GetMass(), Along(body.GetImpulse(0), forward) - before, 1e-3);
    EXPECT_NE(moving, ai->GetCurrentStrategyID());

    // A box that does not ask about a portal leaves the ship alone.
    const double after = Along(body.GetImpulse(0), forward);
    ASSERT_EQ(0, Run("ShowMsgBox('Gate', 'Text', Yes, No)"));
    EXPECT_EQ(0, scripts->OnMsgBoxResult(2));
    EXPECT_DOUBLE_EQ(after, Along(body.GetImpulse(0), forward));
}

}  // namespace
