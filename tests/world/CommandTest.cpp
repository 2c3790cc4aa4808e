// Commands: the saved bytes of every class, their class tests, loading through the class registry with the
// targets bound again, the patrol's points and a copy that keeps its target alive.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "GameObjectFixture.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "world/Command.h"

namespace {

// Checks that the command classes in a table write a fixed run of 32-bit words, read it back, and
// hold their target as a counted pointer. Each form pairs a factory with the expected class id,
// kind and body; one loop saves, compares, reloads and saves again. Loading a target's id only
// queues the pointer, so a pending table has to exist before the load and be resolved before the
// second save. The other tests take single commands through empty targets, patrol point counts,
// cloning and a wrong separator.
constexpr uint32_t kSeparator = 0x0ABCDEF0;

// Copies the float's bytes unchanged, so that a coordinate is compared exactly, as the word the
// stream holds; memcpy avoids the undefined behaviour of reading a float through an integer
// pointer.
uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads the stream to its end, so a caller has to fill it again before loading from it. The vector
// is sized before the first read, because GetSize counts the unread bytes and shrinks with each
// one.
std::vector<uint32_t> Words(MemoryStream& stream) {
    std::vector<uint32_t> words(static_cast<size_t>(stream.GetSize()) / 4);
    for (uint32_t& word : words) {
        int32_t value = 0;
        ReadInt32(stream, value);
        word = static_cast<uint32_t>(value);
    }
    return words;
}

class CommandTest : public GameObjectFixture {
protected:
    // The base set-up has to come first: it installs the layer manager and puts the id counter
    // back to 1. The target is then the first object to be given an id, so its id is 1.
    void SetUp() override {
        GameObjectFixture::SetUp();
        ClassTable::RegisterCommandClasses();
        target = Make("target");
    }

    GameObject* target = nullptr;
};

// One row of the table. The factory receives the fixture's target, which exists only once the test
// runs; rows without a target ignore it.
struct Form {
    const char* name;
    std::function<Command*(GameObject*)> make;
    int32_t classId;
    // A single bit, different in every row.
    uint32_t kind;
    std::vector<uint32_t> body;  // after the class id; 7 stands for the target's id
};

// Builds the rows in class id order, 97 to 123. The plain arguments run from 33 to 40 and differ
// between rows, so a value that lands in the wrong place shows up in the comparison.
std::vector<Form> Forms() {
    const Vec3 p{1.5f, -2.0f, 4.0f};
    const std::vector<uint32_t> point = {Bits(1.5f), Bits(-2.0f), Bits(4.0f)};
    // Takes the head by value and returns it with the tail added, so calls can be nested and the
    // shared point stays unchanged.
    auto with = [](std::vector<uint32_t> head, const std::vector<uint32_t>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    return {
        {"CommandAmbush", [](GameObject*) { return new CommandAmbush(); }, 97, 0x800000, {}},
        {"CommandAttack", [](GameObject* t) { return new CommandAttack(t); }, 98, 0x8, {kSeparator, 7}},
        {"CommandAttackFrontalFail",
         [](GameObject*) { return new CommandAttackFrontalFail(33); },
         99,
         0x2000,
         {kSeparator, 33}},
        {"CommandAttackFrontalWin",
         [](GameObject*) { return new CommandAttackFrontalWin(34); },
         100,
         0x4000,
         {kSeparator, 34}},
        {"CommandSupportAttackMissile",
         [](GameObject* t) { return new CommandSupportAttackMissile(t); },
         101,
         0x200000,
         {kSeparator, 7}},
        {"CommandAttackMissle",
         [](GameObject* t) { return new CommandAttackMissle(t); },
         102,
         0x100000,
         {kSeparator, 7}},
        {"CommandStopMissleAttack",
         [](GameObject*) { return new CommandStopMissleAttack(); },
         103,
         0x1000000,
         {}},
        {"CommandAttackNotify",
         [](GameObject*) { return new CommandAttackNotify(35); },
         104,
         0x20000,
         {kSeparator, 35}},
        {"CommandChaseSwitch",
         [](GameObject*) { return new CommandChaseSwitch(1, 36); },
         105,
         0x8000,
         {kSeparator, 1, 36}},
        {"CommandCollide", [p](GameObject*) { return new CommandCollide(p); }, 106, 0x10,
         with({kSeparator}, point)},
        {"CommandComeToHangar",
         [](GameObject* t) { return new CommandComeToHangar(t); },
         107,
         0x100,
         {kSeparator, 7}},
        {"CommandDefend", [](GameObject*) { return new CommandDefend(37); }, 108, 0x400000, {kSeparator, 37}},
        {"CommandDockWingman",
         [](GameObject* t) { return new CommandDockWingman(t); },
         109,
         0x2000000,
         {kSeparator, 7}},
        {"CommandEscort",
         [](GameObject* t) { return new CommandEscort(t); },
         110,
         0x4000000,
         {kSeparator, 7}},
        {"CommandFlightShipTaskSwitch",
         [](GameObject*) { return new CommandFlightShipTaskSwitch(3); },
         111,
         0x10000,
         {kSeparator, 3}},
        {"CommandILeaveYou",
         [](GameObject*) { return new CommandILeaveYou(38); },
         112,
         0x1000,
         {kSeparator, 38}},
        {"CommandIShootYou",
         [](GameObject*) { return new CommandIShootYou(39); },
         113,
         0x800,
         {kSeparator, 39}},
        {"CommandManeuver", [p](GameObject*) { return new CommandManeuver(p, 1); }, 114, 0x1,
         with(with({kSeparator}, point), {1})},
        {"CommandRoundPatrol",
         [p](GameObject*) {
             // Three points are saved under the number 2, the last index and not the count. Nine
             // coordinate words follow, with zeros for the middle point, and then two closing
             // words.
             return new CommandRoundPatrol({p, Vec3{}, p}, 1);
         },
         115, 0x80, with(with(with(with({kSeparator, 2}, point), {0, 0, 0}), point), {1, 1})},
        {"CommandStop", [](GameObject*) { return new CommandStop(0); }, 116, 0x40, {kSeparator, 0}},
        {"CommandStopSupport", [](GameObject*) { return new CommandStopSupport(); }, 117, 0x80000, {}},
        {"CommandSupportMe",
         [](GameObject* t) { return new CommandSupportMe(t); },
         118,
         0x40000,
         {kSeparator, 7}},
        {"CommandPlaceToHangarNotification",
         [](GameObject*) { return new CommandPlaceToHangarNotification(); },
         119,
         0x8000000,
         {kSeparator}},
        {"CommandIBombardYou", [p](GameObject*) { return new CommandIBombardYou(p, 40); }, 120, 0x10000000,
         with({kSeparator, 40}, point)},
        {"CommandComeToPortal",
         [](GameObject* t) { return new CommandComeToPortal(t); },
         121,
         0x20000000,
         {kSeparator, 7}},
        {"CommandComeToTradeStation",
         [](GameObject* t) { return new CommandComeToTradeStation(t); },
         122,
         0x40000000,
         {kSeparator, 7}},
        {"CommandGroupRelationUpdated",
         [](GameObject*) { return new CommandGroupRelationUpdated(); },
         123,
         0x80000000,
         {}},
    };
}

// Every class's bytes after its class id, its kind and class tests, and a load through the registry that
// gives the same bytes again with the target bound anew.
TEST_F(CommandTest, EveryClassSavesItsFieldsAndLoadsThemBack) {
    const std::vector<Form> forms = Forms();
    // Class ids 97 to 123 make 27 rows; a class added to the table needs this number raised.
    ASSERT_EQ(27u, forms.size());
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<Command> command(form.make(target));
        EXPECT_EQ(form.classId, *command->GetClassID());
        EXPECT_EQ(ClassRegistry::FindClassID(form.name), form.classId);
        EXPECT_EQ(form.kind, command->GetKind());
        EXPECT_TRUE(command->Is_A(form.classId));
        EXPECT_TRUE(command->Is_A(Command::kClassID));
        // Tests against a neighbour's id: 98 for class 97 and so on, with 123 going back to 97
        // because the table has no 124.
        EXPECT_FALSE(command->Is_A(form.classId == 123 ? 97 : form.classId + 1));
        EXPECT_FALSE(command->Is_A(0));

        MemoryStream stream;
        ASSERT_EQ(1, Serializable::SaveObject(stream, command.get()));
        std::vector<uint32_t> expected = {static_cast<uint32_t>(form.classId)};
        // Every 7 in a body is replaced by the target's id, so no row can use 7 as an ordinary
        // field value. The class id is added separately and is not replaced.
        for (uint32_t word : form.body) expected.push_back(word == 7 ? target->GetObjectUniqID() : word);
        std::vector<uint32_t> words = Words(stream);
        EXPECT_EQ(expected, words);

        MemoryStream copy;
        // Words has emptied the first stream, so the load gets a new one filled with the same
        // words.
        for (uint32_t word : words) WriteInt32(copy, static_cast<int32_t>(word));
        // A target id that is not yet bound needs this table; without one the pointer cannot be
        // loaded.
        StartPendingTable();
        std::unique_ptr<Serializable> loaded(Serializable::LoadObject(copy));
        ASSERT_NE(nullptr, loaded);
        // Nothing may be left over: a load that reads fewer words than the save wrote would shift
        // whatever follows it in a real stream.
        EXPECT_EQ(0, copy.GetSize());
        // Binds the queued pointer to the live target. It has to run before the table is deleted
        // and before the second save, which would otherwise not find the target's id.
        GamePointer::ResolvePending();
        delete g_PendingPointerTable;
        // Set to null because TearDown deletes the table as well, and the next row starts its own.
        g_PendingPointerTable = nullptr;
        MemoryStream again;
        ASSERT_EQ(1, Serializable::SaveObject(again, loaded.get()));
        EXPECT_EQ(expected, Words(again));
    }
}

TEST_F(CommandTest, ATargetGoneOrNeverGivenSavesIdZeroAndLoadsBackAsNone) {
    CommandAttack none(nullptr);
    CommandAttack gone(Make("gone"));
    // Only marks the object as deleted; it stays in memory, but the command no longer gives it out
    // as a target.
    gone.GetTarget()->DeleteThis();
    for (CommandAttack* command : {&none, &gone}) {
        EXPECT_EQ(nullptr, command->GetTarget());
        MemoryStream stream;
        ASSERT_EQ(1, command->SaveState(stream));
        EXPECT_EQ((std::vector<uint32_t>{kSeparator, 0}), Words(stream));
        // The comparison has drained the stream, so the same two words are written again for the
        // load.
        WriteInt32(stream, static_cast<int32_t>(kSeparator));
        WriteInt32(stream, 0);
        // Starts with a live target, so the null afterwards shows that id 0 clears an old one. No
        // pending table is needed for id 0.
        CommandAttack loaded(target);
        ASSERT_EQ(1, loaded.LoadState(stream));
        EXPECT_EQ(nullptr, loaded.GetTarget());
    }
}

TEST_F(CommandTest, APatrolSavesItsLastIndexAndAtLeastOnePoint) {
    const Vec3 a{1, 2, 3};
    struct Case {
        std::vector<Vec3> points;
        int32_t last;
        // The number of points expected after loading: an empty patrol is saved with one zero
        // point, so it comes back with 1 and not 0.
        size_t loaded;
    } cases[] = {{{a, a, a}, 2, 3}, {{}, 0, 1}, {{a}, 0, 1}};
    for (const Case& c : cases) {
        CommandRoundPatrol patrol(c.points, 0);
        MemoryStream stream;
        ASSERT_EQ(1, patrol.SaveState(stream));
        // Separator, last index, three words a point and two closing words: three points give 4 *
        // (1 + 1 + 9 + 2) = 52 bytes, one point gives 28.
        EXPECT_EQ(static_cast<int>(4 * (1 + 1 + 3 * c.loaded + 2)), stream.GetSize());
        CommandRoundPatrol loaded;
        ASSERT_EQ(1, loaded.LoadState(stream));
        ASSERT_EQ(c.loaded, loaded.GetPoints().size());
        EXPECT_EQ(1, loaded.GetFlag());
        EXPECT_FLOAT_EQ(c.points.empty() ? 0.0f : 3.0f, loaded.GetPoints().back().z);
    }
    // A count from a damaged save: negative, or more points than the stream holds, fails the load.
    for (int32_t last : {-1, -2000000000, 1000, 2000000000}) {
        MemoryStream stream;
        WriteInt32(stream, static_cast<int32_t>(kSeparator));
        WriteInt32(stream, last);
        // Six floats are two points, so a last index of 1000, meaning 1001 points, asks for far
        // more than is there.
        for (int i = 0; i < 6; ++i) WriteFloat(stream, 1.0f);
        CommandRoundPatrol loaded;
        EXPECT_EQ(0, loaded.LoadState(stream)) << last;
        // A failed load leaves no points behind, not even those the stream could have supplied.
        EXPECT_TRUE(loaded.GetPoints().empty()) << last;
    }
}

TEST_F(CommandTest, ACopyHoldsItsTargetAfterTheOriginalGoes) {
    // Counts are compared with this starting value, so the test does not depend on how many
    // holders the target already has.
    const int32_t count = target->GetRefCount();
    std::unique_ptr<Command> copy;
    {
        const CommandEscort escort(target);
        copy.reset(escort.Clone());
        // The original and its clone each hold the target once; when the block ends only the
        // clone's count remains.
        EXPECT_EQ(count + 2, target->GetRefCount());
    }
    EXPECT_EQ(count + 1, target->GetRefCount());
    // An assertion, so that a clone of the wrong class ends the test before the static_cast below
    // relies on its type.
    ASSERT_EQ(CommandEscort::kKind, copy->GetKind());
    EXPECT_EQ(target, static_cast<CommandEscort*>(copy.get())->GetTarget());
    copy.reset();
    EXPECT_EQ(count, target->GetRefCount());
}

TEST_F(CommandTest, ABadSeparatorFailsTheLoad) {
    MemoryStream stream;
    WriteInt32(stream, 12345);
    // Supplies the one word a stop command reads after its separator, so the failure comes from
    // the wrong first word and not from a short stream.
    WriteInt32(stream, 1);
    CommandStop stop;
    EXPECT_EQ(0, stop.LoadState(stream));
    EXPECT_NE(std::string::npos, log.Text().find("ReadSeparator"));
}

}  // namespace
