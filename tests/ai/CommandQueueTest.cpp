// The command queue: finding and taking by kind, and its length-prefixed saved block with the damaged blocks
// a save may hold.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/commands/CommandQueue.h"
#include "core/ClassRegistry.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "support/LogCapture.h"
#include "world/Command.h"

namespace {

// "Serialization error in BOOL CommandQueue::LoadState(StreamIn& stream)", in the log's code page.
const char* const kLoadError =
    "(ERROR) \xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xE5\xF0\xE8\xE0\xEB\xE8\xE7\xE0\xF6\xE8\xE8 \xE2 BOOL "
    "CommandQueue::LoadState(StreamIn& stream)\n";

// Reads a saved block back as 32-bit words. The division drops an incomplete last word, so 14
// bytes would give 3 words.
std::vector<int32_t> Words(MemoryStream& stream) {
    std::vector<int32_t> words(static_cast<size_t>(stream.GetSize()) / 4);
    for (int32_t& word : words) ReadInt32(stream, word);
    return words;
}

// The reverse of Words: builds a block by hand, which allows lengths and counts that SaveState
// would not write.
MemoryStream StreamOf(const std::vector<int32_t>& words) {
    MemoryStream stream;
    for (int32_t word : words) WriteInt32(stream, word);
    return stream;
}

// Each matching line adds 1, as the comparison yields a bool. kLoadError ends in a newline, so
// this relies on the captured lines keeping theirs.
int32_t LoadErrors(const testsupport::LogCapture& log) {
    int32_t count = 0;
    for (const std::string& line : log.Lines()) count += line.find(kLoadError) != std::string::npos;
    return count;
}

// A registered class that loads from no bytes and is no command.
class NotACommand : public Serializable {
public:
    // Written into a hand-made block as a class id. The object is created and loads successfully,
    // so being no command is the one reason left for the queue to refuse it.
    static constexpr int32_t kClassID = 124;
    const int32_t* GetClassID() const override { return &kClassID; }
    int SaveState(OutputStream&) override { return 1; }
    int LoadState(InputStream&) override { return 1; }
};

class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClassTable::RegisterCommandClasses();
        ClassRegistry::RegisterCreator(NotACommand::kClassID,
                                       []() -> Serializable* { return new NotACommand(); });
    }
    // The registry is shared by the whole process; without the reset NotACommand would stay
    // registered for tests that run later.
    void TearDown() override { ClassRegistry::ResetForTests(); }
};

TEST_F(CommandQueueTest, FindPeeksAndTakeHandsOverTheOldestOfAKind) {
    CommandQueue queue;
    EXPECT_EQ(nullptr, queue.Find(CommandStop::kKind));
    EXPECT_EQ(nullptr, queue.Take(CommandStop::kKind));
    queue.Push(new CommandStop(0));
    queue.Push(new CommandCollide());
    // Push returns the new number of commands in the queue, here 3.
    EXPECT_EQ(3, queue.Push(new CommandStop(1)));
    // Both kinds are in the queue, yet their combined mask finds neither, so callers must ask for
    // one kind per call.
    EXPECT_EQ(nullptr, queue.Find(CommandStop::kKind | CommandCollide::kKind)) << "one kind bit at a time";
    Command* peeked = queue.Find(CommandStop::kKind);
    ASSERT_NE(nullptr, peeked);
    EXPECT_EQ(0, static_cast<CommandStop*>(peeked)->GetEngageFlag());
    EXPECT_EQ(3, queue.GetCount());
    std::unique_ptr<Command> taken = queue.Take(CommandStop::kKind);
    // Take hands over the very object that Find showed, and ownership moves to the caller. The
    // stop command with flag 0 was pushed first and goes first, which leaves the one with flag 1
    // to be found next.
    EXPECT_EQ(peeked, taken.get());
    EXPECT_EQ(1, static_cast<CommandStop*>(queue.Find(CommandStop::kKind))->GetEngageFlag());
    queue.Clear();
    EXPECT_EQ(0, queue.GetCount());
}

TEST_F(CommandQueueTest, TheBlockHoldsItsLengthCountAndCommands) {
    testsupport::LogCapture log;
    CommandQueue queue;
    queue.Push(new CommandStopSupport());
    MemoryStream stream;
    ASSERT_EQ(1, queue.SaveState(stream));
    // The length counts the bytes after itself: 4 for the count and 4 for the class id 117 make 8.
    // This command writes nothing beyond its class id.
    EXPECT_EQ((std::vector<int32_t>{8, 1, 117}), Words(stream));

    queue.Push(new CommandFlightShipTaskSwitch(5));
    MemoryStream two;
    ASSERT_EQ(1, queue.SaveState(two));
    CommandQueue loaded;
    // Put in beforehand to show that loading replaces the contents instead of adding to them: the
    // count afterwards is 2, not 3.
    loaded.Push(new CommandAmbush());
    ASSERT_EQ(1, loaded.LoadState(two));
    EXPECT_EQ(2, loaded.GetCount());
    EXPECT_EQ(nullptr, loaded.Find(CommandAmbush::kKind)) << "cleared before loading";
    auto* role = static_cast<CommandFlightShipTaskSwitch*>(loaded.Find(CommandFlightShipTaskSwitch::kKind));
    ASSERT_NE(nullptr, role);
    EXPECT_EQ(5, role->GetRole());
    EXPECT_EQ(0, LoadErrors(log));
}

// Blocks a damaged save may hold: each fails or is reported, keeps what it could read and never allocates
// for a length or count the stream does not back.
TEST_F(CommandQueueTest, DamagedBlocksAreReportedAndKeepWhatWasRead) {
    // The command of class 116 expects this word before its data; the row with separator + 1
    // spoils it so that the command's own loading fails, and the half-loaded command is not kept.
    const int32_t separator = Serializable::kSeparator;
    struct Case {
        const char* name;
        std::vector<int32_t> words;
        // A result of 1 does not mean an undamaged block: with {12, 1, 117, 99} the command uses 8
        // of the 12 bytes, the 4 left over are logged as an error, and the load still succeeds. A
        // count of -5 loads as an empty queue without any error.
        int result;
        int32_t kept;
        int32_t errors;
    } cases[] = {
        {"a count of 2 with one command", {8, 2, 117}, 0, 1, 1},
        {"bytes left after the last command", {12, 1, 117, 99}, 1, 1, 1},
        {"an object that is no command", {12, 2, 117, NotACommand::kClassID}, 0, 1, 1},
        {"a class that makes nothing", {12, 2, 117, 58}, 0, 1, 1},
        {"a command that does not load", {16, 2, 116, separator + 1, 1}, 0, 0, 1},
        {"a length past the end of the stream", {1000000, 1, 117}, 0, 0, 1},
        {"a negative length", {-8, 1, 117}, 0, 0, 1},
        {"a negative count", {4, -5}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture per case, so that the errors counted belong to this block alone.
        testsupport::LogCapture capture;
        MemoryStream stream = StreamOf(c.words);
        CommandQueue queue;
        EXPECT_EQ(c.result, queue.LoadState(stream));
        EXPECT_EQ(c.kept, queue.GetCount());
        EXPECT_EQ(c.errors, LoadErrors(capture));
    }
}

}  // namespace
