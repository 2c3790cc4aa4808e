// The globals of locations and portals: the location names, the portals' records kept whether or not a hull
// could be made, and the argument checks of the glows.
#include <gtest/gtest.h>

#include <string>

#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestRoot.h"
#include "world/LocationManager.h"
#include "world/PortalManager.h"

namespace {

class ScriptLocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Make(&Root::g_LayerManager);
        locations = &root.Make(&Root::g_LocationManager);
        portals = &root.Make(&Root::g_PortalManager);
        scripts = &root.Make(&Root::g_ScriptDispatcher);
        scripts->RegisterScriptInterface();
        ASSERT_NE(nullptr, scripts->GetState());
        locations->currentSystemName = "alpha";
        locations->lastSystemName = "omega";
    }
    void TearDown() override { root.End(); }

    int32_t Run(const std::string& text) { return scripts->ExecuteScriptString(text.c_str()); }

    testsupport::LogCapture log;
    testsupport::TestRoot root;
    LocationManager* locations = nullptr;
    PortalManager* portals = nullptr;
    ScriptDispatcher* scripts = nullptr;
};

TEST_F(ScriptLocationsTest, ScriptsReadTheLocationsAndEnablePortalsBothWays) {
    EXPECT_EQ(1, Run("return GetCurrentLocation() == 'alpha' and GetLastLocation() == 'omega'"));
    Run("EnablePortals(GetCurrentLocation(), 'Beta', 1)");
    EXPECT_EQ(1, portals->IsPortalEnabled("alpha", "beta"));
    EXPECT_EQ(1, portals->IsPortalEnabled("BETA", "alpha"));
    Run("EnablePortals('beta', 'alpha', 0)");
    EXPECT_EQ(0, portals->IsPortalEnabled("alpha", "beta"));
}

TEST_F(ScriptLocationsTest, AManagedPortalIsRegisteredEvenWithoutItsHull) {
    // No object database: no hull and no Portal object, but the record of the current location.
    EXPECT_EQ(1, Run("return CreateManagedPortal('no_such_portal', 'beta', {x = 1, y = 2, z = 3}, "
                     "{x = 0, y = 0, z = 2}) == nil"));
    Vec3 position, direction;
    ASSERT_EQ(1, portals->GetPortalPlacement("alpha", "beta", &position, &direction));
    EXPECT_EQ(3.0f, position.z);
    EXPECT_EQ(2.0f, direction.z);  // as the script gave it
    EXPECT_EQ(1, portals->IsPortalEnabled("alpha", "beta"));
}

TEST_F(ScriptLocationsTest, GlowsWithTheWrongArgumentsAreRefused) {
    Run("CreatePortalGlow({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1})");
    EXPECT_NE(std::string::npos, log.Text().find("CreatePortalGlow(): invalid number of arguments!"));
    Run("CreatePortalGlow({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}, 3)");
    EXPECT_NE(std::string::npos, log.Text().find("Carcass named 'NULL' is not found"));
    EXPECT_EQ(1, Run("return CreatePortal('no_such_portal', 0) == nil"));
    EXPECT_TRUE(portals->GetRecords().empty());  // an unmanaged portal keeps no record
}

}  // namespace
