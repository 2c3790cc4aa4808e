/*
 * Brings the engine's root objects up and down through one Root and checks that both directions
 * are complete. The fixture points the global g_Root at its own Root; the tests then call
 * InitObjects and ReleaseObjects, or the release alone. EmptySlots reduces the state to a number,
 * 0 when everything is made and 36 when everything is gone, while the captured log shows order and
 * errors. Further tests use the same start-up to check the seams and who deletes the resource
 * managers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Root.h"
#include "core/Seams.h"
#include "core/VFS.h"
#include "crew/ShipFlight.h"
#include "render/LayerManager.h"
#include "render/MaterialManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "world/WorldHooks.h"

namespace {

using testsupport::LogCapture;

// The number of empty slots of a Root (all 36 of them).
int EmptySlots(const Root& root) {
    // Converting to const void* lets pointers of different types share one array. The assertion
    // below checks only the length of this list, so a slot added to Root needs an entry here and a
    // new total in the assertion and the tests.
    const void* slots[] = {root.g_Game,
                           root.g_GameInterface,
                           root.g_VFS,
                           root.g_ScreenLog,
                           root.g_Input,
                           root.g_MouseControl,
                           root.g_LayerManager,
                           root.g_MaterialManager,
                           root.g_MeshManager,
                           root.g_TextureManager,
                           root.g_AIParameters,
                           root.g_Console,
                           root.g_MainINI,
                           root.g_GUIApplication,
                           root.g_ModuleManager,
                           root.g_ScriptDispatcher,
                           root.g_KeyMapTable,
                           root.g_TimeManager,
                           root.g_CameraManager,
                           root.g_TeamManager,
                           root.g_SoundManager,
                           root.g_SoundControlActive,
                           root.g_BinkVideoCodec,
                           root.g_CollisionManager,
                           root.g_DiplomacyManager,
                           root.g_PilotManager,
                           root.g_ManagerDialog,
                           root.g_SaveManager,
                           root.g_SpecialsManager,
                           root.g_LocalizationManager,
                           root.g_LocationManager,
                           root.g_TradeSystem,
                           root.g_PortalManager,
                           root.g_QuestManager2,
                           root.g_RecruitManager,
                           root.g_Engine3D};
    static_assert(sizeof slots / sizeof slots[0] == 36);
    int empty = 0;
    for (const void* slot : slots) empty += slot ? 0 : 1;
    return empty;
}

// Gives each test an empty Root and makes it the global one for the length of the test. vfs is
// declared before root, so it is constructed first and destroyed last. As a plain member it must
// not be deleted by the release, which may only clear its slot.
class RootObjectsTest : public testing::Test {
protected:
    void SetUp() override { g_Root = &root; }
    void TearDown() override { g_Root = nullptr; }

    VFS vfs;
    Root root;
};

TEST_F(RootObjectsTest, InitFillsEverySlotQuietlyAndReleaseEmptiesThemAll) {
    LogCapture log;
    root.InitObjects();
    EXPECT_EQ(0, EmptySlots(root));
    EXPECT_EQ(&vfs, root.g_VFS);
    EXPECT_FALSE(ShipFlight::PlayerName().IsNull());
    EXPECT_STREQ("PlayerGroup", ShipFlight::PlayerGroupName().Text());

    root.ReleaseObjects();
    EXPECT_EQ(36, EmptySlots(root));
    // The release has to reset the names held by ShipFlight as well as the slots.
    EXPECT_TRUE(ShipFlight::MothershipName().IsNull());

    const std::string text = log.Text();
    EXPECT_EQ(std::string::npos, text.find("class Root"));  // no constructor reached a missing manager
    // The newline right after "InitObjects()" keeps that entry from matching the "OK" line; the
    // same holds for the release.
    const char* order[] = {"(INFO) Root::InitObjects()\n", "(INFO) Root::InitObjects() OK\n",
                           "(INFO) Root::ReleaseObjects()\n", "(INFO) GUIApplication::Release()\n",
                           "(INFO) Root::ReleaseObjects() OK\n"};
    size_t at = 0;
    for (const char* line : order) {
        // Each search starts at the previous match, so a line logged too early is not found. The
        // ASSERT stops the loop before npos could serve as a starting position.
        at = text.find(line, at);
        ASSERT_NE(std::string::npos, at) << line;
    }
}

TEST_F(RootObjectsTest, EverySeamIsAnsweredAfterStartUpAndOneLeftOnItsDefaultIsReported) {
    LogCapture log;
    root.InitObjects();
    EXPECT_EQ(std::vector<std::string>{}, Seams::Unanswered());
    // This must come before the hook is removed, because the capture keeps collecting and the same
    // text is expected further down.
    EXPECT_EQ(std::string::npos, log.Text().find("seam left on its default"));

    // Installing nullptr puts this one seam back on its default, so exactly one name is listed and
    // the report returns 1.
    WorldHooks::Install(nullptr);
    EXPECT_EQ(std::vector<std::string>{"WorldHooks"}, Seams::Unanswered());
    EXPECT_EQ(1, Seams::ReportUnanswered());
    EXPECT_NE(std::string::npos, log.Text().find("(ERROR) seam left on its default: WorldHooks\n"));
    root.ReleaseObjects();
    // The program removes every answer again at its end; each seam's own source declared it.
    const std::vector<std::string> removed = Seams::Unanswered();
    // Each name is searched for separately, so the list may hold further seams and be in any
    // order.
    for (const char* seam :
         {"CrewHooks", "GameUIHost", "MovieHost", "World::SetHost", "UniqID::SetRemapTableSource",
          "ScriptParam::SetBackend", "MeshObject::SetEngineEffects", "ProjectileManager::SetShotWorld",
          "EventList::SetEventCreator"})
        EXPECT_NE(removed.end(), std::find(removed.begin(), removed.end(), seam)) << seam;
}

TEST_F(RootObjectsTest, ResourceManagersAreLayersDeletedOnceWithTheLayers) {
    root.InitObjects();
    LayerManager* layers = root.g_LayerManager;
    // Slot and layer must be the same object. Two owners of one pointer are the reason why the
    // release may delete it by one way only.
    EXPECT_EQ(root.g_TextureManager, layers->GetLayer(TextureManager::kLayerId));
    EXPECT_EQ(root.g_MaterialManager, layers->GetLayer(MaterialManager::kLayerId));
    EXPECT_EQ(root.g_MeshManager, layers->GetLayer(MeshManager::kLayerId));
    // Deleting a manager twice or leaving it behind is caught by the address sanitizer.
    root.ReleaseObjects();
    EXPECT_EQ(nullptr, root.g_TextureManager);
}

TEST_F(RootObjectsTest, WithoutALayerManagerTheResourceManagersAreDeletedFromTheirSlots) {
    root.InitObjects();
    // As if the layer manager had never been made: the managers then belong to no layer.
    root.g_LayerManager->DeleteAllLayers();
    delete root.g_LayerManager;
    // The empty slot tells the release that no layer will delete the three new managers.
    root.g_LayerManager = nullptr;
    root.g_TextureManager = new TextureManager();
    root.g_MeshManager = new MeshManager();
    root.g_MaterialManager = new MaterialManager();
    root.ReleaseObjects();
    EXPECT_EQ(36, EmptySlots(root));
}

TEST_F(RootObjectsTest, ReleaseOfAnEmptyRootDoesNothingButLog) {
    LogCapture log;
    root.ReleaseObjects();
    EXPECT_EQ(36, EmptySlots(root));
    EXPECT_EQ(std::string::npos, log.Text().find("(ERROR)"));
}

}  // namespace
