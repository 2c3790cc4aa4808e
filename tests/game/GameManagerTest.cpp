// The game's manager of world objects: the developer's console commands, the pending pointers it binds every
// frame, and the deletion of every object at the end of a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "game/GameManager.h"
#include "support/ConsoleRecorder.h"
#include "support/LogCapture.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

namespace {

// The fixture puts a GameManager over the game's Root, starts the ids at 1 and records the
// console, so whole output lines can be compared. Objects are made on the heap and go in two
// steps: deletion marks them and drops a reference, and a purge frees those that nobody holds. The
// tests follow this through the commands, the frame step and the final clean-up, where the
// reference counts decide what may go.
class GameManagerTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UniqID::SetNextValueForTests(1);
        manager = std::make_unique<GameManager>();
        manager->Init();
        recorder = std::make_unique<testsupport::ConsoleRecorder>(*console);
    }
    // The recorder and the manager both use the console, so they go before the base destroys it.
    void TearDown() override {
        recorder.reset();
        manager.reset();
        GameFixture::TearDown();
    }

    // Ids follow the order of the calls: 1, 2 and so on. The caller never frees the object; a
    // purge does.
    GameObject* Make() {
        auto* object = new GameObject();
        object->GenerateUniqID();
        return object;
    }

    // Take also empties the recorder, so each call returns the output of its own line.
    std::vector<std::string> Run(const char* line) {
        console->Execute(String(line), 0, 0);
        return recorder->Take();
    }

    std::unique_ptr<GameManager> manager;
    std::unique_ptr<testsupport::ConsoleRecorder> recorder;
};

TEST_F(GameManagerTest, DumpListsTheObjectsOfAClass) {
    Make();
    GameObject* deleted = Make();
    // Holds the object in the list after its deletion: a new object counts 1, the holder makes it
    // 2 and DeleteThis takes it back to 1.
    GamePointer holder(deleted);
    deleted->DeleteThis();
    EXPECT_EQ(
        (std::vector<std::string>{" DUMP objects derived from GameObject:",
                                  "  Object:UID(0002),           GameObject (State: deleted, RefCount: 1).",
                                  "  Object:UID(0001),           GameObject (State: alive, RefCount: 1).",
                                  " 2 objects dumped."}),
        Run("g_dump"));
    // A known class without objects is a valid request that lists nothing; an unknown name is an
    // error.
    EXPECT_EQ((std::vector<std::string>{" DUMP objects derived from SpaceCarcass:", " 0 objects dumped."}),
              Run("g_dump SpaceCarcass"));
    EXPECT_EQ((std::vector<std::string>{" Error: wrong class name 'Spaceship'"}), Run("g_dump Spaceship"));
}

TEST_F(GameManagerTest, DeleteTakesAnIdOrAll) {
    GameObject* first = Make();
    GameObject* second = Make();
    const struct {
        const char* line;
        std::vector<std::string> output;
    } cases[] = {
        {"g_delete 0", {" Error: wrong UID(0)."}},
        {"g_delete ship", {" Error: wrong UID(ship)."}},
        {"g_delete ALL", {" Error: wrong UID(ALL)."}},
        {"g_delete 9", {" Error: object with UID(0009) not found."}},
        {"g_delete 0x1", {"  Delete object:UID(0001),           GameObject (State: Alive, RefCount: 1)."}},
        {"g_delete all",
         {"  Deleting ALL objects!",
          "  Delete object:UID(0002),           GameObject (State: Alive, RefCount: 1).",
          "  Delete object:UID(0001),           GameObject (State: DELETED, RefCount: 0)."}},
    };
    // The order of the cases matters. 0x1 is read as hexadecimal and deletes the first object, so
    // the later "all" finds it DELETED with count 0. Each line shows the state before its own
    // deletion.
    for (const auto& c : cases) EXPECT_EQ(c.output, Run(c.line)) << c.line;
    EXPECT_EQ(1, first->IsDeleted());
    EXPECT_EQ(1, second->IsDeleted());
    // Deleted objects can be read until they are purged, so this comes after the checks above.
    EXPECT_EQ(2, manager->PurgeDeletedObjects());
}

TEST_F(GameManagerTest, TheFrameStepBindsPendingPointers) {
    GameObject* target = Make();
    GamePointer pointer;
    MemoryStream stream;
    WriteInt32(stream, static_cast<int32_t>(target->GetObjectUniqID()));
    // Loading only notes the id; the pointer stays null until the manager's next Update looks the
    // object up.
    ASSERT_EQ(1, GamePointer::LoadFromStream(stream, pointer));
    EXPECT_EQ(nullptr, pointer.Get());
    manager->Update(0.0f);
    EXPECT_EQ(target, pointer.Get());
}

// Destroying an object releases what it holds, so rounds of purging free chains; an object held from outside
// the game stays and is reported.
TEST_F(GameManagerTest, DeletingEveryObjectReportsTheOnesStillHeld) {
    class Holder : public GameObject {
    public:
        GamePointer held;
    };
    GameObject* tail = Make();
    // Made without GenerateUniqID, so it takes no number and the kept object gets UID 2.
    auto* chain = new Holder();
    chain->held = tail;
    GameObject* kept = Make();
    kept->SetName("kept");
    GamePointer outside(kept);
    testsupport::LogCapture log;
    // Deletion leaves the chain at 0 and the tail at 1; purging the chain releases the tail for
    // the next round. The answer is 0 because one object remains.
    EXPECT_EQ(0, manager->DeleteAllGameObject(2));
    EXPECT_NE(std::string::npos,
              log.Text().find("GameManager::DeleteAllGameObject: Object(GameObject) name = \"kept\" UID(2) "
                              "RefCount(1) not deleted"));
    EXPECT_EQ(1, layers->GetLayer(LAYER_GAMETRASH)->GetObjectCount());
    // Drops the last reference, so the next call can free the object and answer 1.
    outside.Release();
    EXPECT_EQ(1, manager->DeleteAllGameObject(1));

    // The commands go with the manager.
    manager.reset();
    EXPECT_EQ(0, console->Exists("g_dump"));
    EXPECT_EQ(0, console->Exists("g_delete"));
}

}  // namespace
