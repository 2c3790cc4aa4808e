// The aftermath record's stream form: the fixed block and both point tables come back as written; a damaged
// block is refused, damaged point tables are logged and read as far as they go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "gameui/windows/AftermathInfo.h"
#include "support/LogCapture.h"

namespace {

std::string Bytes(MemoryStream& stream) {
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

MemoryStream StreamOf(const std::string& bytes) {
    MemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    return stream;
}

std::string Int32(int32_t value) {
    MemoryStream stream;
    WriteInt32(stream, value);
    return Bytes(stream);
}

std::string Float(float value) {
    MemoryStream stream;
    WriteFloat(stream, value);
    return Bytes(stream);
}

TEST(AftermathInfoTest, TheRecordComesBackAsItWasWritten) {
    AftermathInfo written;
    for (int32_t field = 0; field < AftermathInfo::kFieldCount; ++field) written.block[field] = 100 + field;
    written.endPoints = {{"Raven", 4.5f}, {"Hero", 12.0f}};
    written.startPoints = {{"Hero", 2.0f}};
    MemoryStream stream;
    ASSERT_EQ(1, written.SaveState(stream));
    const std::string bytes = Bytes(stream);
    // The block of eighteen values, then the end points in name order, then the start points.
    EXPECT_EQ(Int32(100), bytes.substr(0, 4));
    EXPECT_EQ(Int32(117), bytes.substr(68, 4));
    EXPECT_EQ(Int32(2) + Int32(4) + "Hero", bytes.substr(72, 12));

    AftermathInfo read;
    read.startPoints = {{"Old", 1.0f}};
    MemoryStream in = StreamOf(bytes);
    ASSERT_EQ(1, read.LoadState(in));
    EXPECT_EQ(written.block, read.block);
    EXPECT_EQ(written.endPoints, read.endPoints);
    EXPECT_EQ(written.startPoints, read.startPoints);
}

// A stream cut in the fixed block is refused; any later damage is logged, what was read is kept and the rest
// goes on: a negative count reads no entry, an entry cut short is kept as far as it was read, a count
// beyond the stream stops where the stream ends, and an entry refused after its first bytes leaves the next
// one read (the stream's position, well past the bytes left, tells nothing of its end).
TEST(AftermathInfoTest, DamagedPointTablesAreLoggedAndTheRestIsRead) {
    AftermathInfo written;
    written.endPoints = {{"Hero", 1.0f}};
    MemoryStream stream;
    ASSERT_EQ(1, written.SaveState(stream));
    const std::string good = Bytes(stream);
    const std::string block = good.substr(0, 72);
    using Points = std::map<std::string, float>;
    const Points none;
    const struct {
        const char* what;
        std::string bytes;
        int result;
        Points end;
        bool endLogged, startLogged;
    } cases[] = {
        {"cut in the block", good.substr(0, 40), 0, none, false, false},
        {"no point tables", block, 1, none, true, true},
        {"negative counts", block + Int32(-1) + Int32(-3), 1, none, false, false},
        {"count beyond the stream", block + Int32(0x7fffffff) + Int32(0), 1, {{"", 0.0f}}, true, true},
        {"cut in an entry", good.substr(0, good.size() - 10), 1, {{"", 0.0f}}, true, true},
        {"a name too long, then a good entry",
         block + Int32(2) + Int32(0x7fff) + Int32(4) + "Hero" + Float(2.5f) + Int32(0),
         1,
         {{"", 0.0f}, {"Hero", 2.5f}},
         true,
         false},
        {"whole", good, 1, written.endPoints, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        AftermathInfo read;
        MemoryStream in = StreamOf(item.bytes);
        testsupport::LogCapture log;
        EXPECT_EQ(item.result, read.LoadState(in));
        EXPECT_EQ(item.end, read.endPoints);
        EXPECT_TRUE(read.startPoints.empty());
        EXPECT_EQ(item.endLogged,
                  log.Text().find("end_pilots_points_info AftermathInfo!") != std::string::npos);
        EXPECT_EQ(item.startLogged,
                  log.Text().find("start_pilots_points_info AftermathInfo!") != std::string::npos);
    }
}

// Bytes read as a save's block is read: a read the bytes left cannot fill whole is refused and moves
// nothing, and the size is that of the whole block.
class BlockStream final : public InputStream {
public:
    explicit BlockStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* buffer, int count) override {
        if (count < 0 || static_cast<size_t>(count) > m_bytes.size() - m_position) return 0;
        m_bytes.copy(static_cast<char*>(buffer), static_cast<size_t>(count), m_position);
        m_position += static_cast<size_t>(count);
        return 1;
    }
    int GetPosition() const override { return static_cast<int>(m_position); }
    int GetSize() override { return static_cast<int>(m_bytes.size()); }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

// A forged count whose stream ends in fewer bytes than an entry's first read takes: the read that fails
// leaves the stream where it was, so the rest of the count is given up at once, said once.
TEST(AftermathInfoTest, AForgedCountBeforeAShortTailIsGivenUpAtOnce) {
    AftermathInfo written;
    MemoryStream stream;
    ASSERT_EQ(1, written.SaveState(stream));
    BlockStream in(Bytes(stream).substr(0, 72) + Int32(0x7fffffff) + "ab");
    testsupport::LogCapture log;
    AftermathInfo read;
    EXPECT_EQ(1, read.LoadState(in));
    EXPECT_EQ((std::map<std::string, float>{{"", 0.0f}}), read.endPoints);
    const std::string text = log.Text();
    const std::string said = "end_pilots_points_info AftermathInfo!";
    const size_t first = text.find(said);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find(said, first + 1));
}

// A stream that takes the first bytes and refuses the rest.
class ShortStream final : public OutputStream {
public:
    explicit ShortStream(int room) : m_room(room) {}
    int Write(const void*, int count) override {
        if (count > m_room) return 0;
        m_room -= count;
        return 1;
    }

private:
    int m_room;
};

// Writing: a fixed block that cannot be written fails the save; a pilot's entry that cannot be written is
// logged and the rest is written, and the save succeeds.
TEST(AftermathInfoTest, APointsEntryThatCannotBeWrittenIsLoggedAndTheSaveGoesOn) {
    AftermathInfo written;
    written.endPoints = {{"Hero", 1.0f}, {"Raven", 2.0f}};
    written.startPoints = {{"Hero", 0.0f}};
    for (const auto& [room, result] : {std::pair{40, 0}, std::pair{80, 1}}) {
        SCOPED_TRACE(room);
        ShortStream stream(room);
        testsupport::LogCapture log;
        EXPECT_EQ(result, written.SaveState(stream));
        EXPECT_EQ(result == 1, log.Text().find("end_pilots_points_info AftermathInfo!") != std::string::npos);
        EXPECT_EQ(result == 1,
                  log.Text().find("start_pilots_points_info AftermathInfo!") != std::string::npos);
    }
}

}  // namespace
