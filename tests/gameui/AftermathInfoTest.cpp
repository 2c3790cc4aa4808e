// The aftermath record's stream form: the fixed block and both point tables come back as written, and damaged
// streams are refused.
#include <gtest/gtest.h>

#include <string>

#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "gameui/windows/AftermathInfo.h"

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

TEST(AftermathInfoTest, DamagedStreamsAreRefused) {
    AftermathInfo written;
    written.endPoints = {{"Hero", 1.0f}};
    MemoryStream stream;
    ASSERT_EQ(1, written.SaveState(stream));
    const std::string good = Bytes(stream);
    const std::string block = good.substr(0, 72);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the block", good.substr(0, 40)},
        {"no point tables", block},
        {"negative count", block + Int32(-1) + Int32(0)},
        {"count beyond the stream", block + Int32(0x7fffffff) + Int32(0)},
        {"cut in an entry", good.substr(0, good.size() - 10)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        AftermathInfo read;
        MemoryStream in = StreamOf(item.bytes);
        EXPECT_EQ(0, read.LoadState(in));
    }
}

}  // namespace
