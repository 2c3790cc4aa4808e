// The stars file: written and read back identically, foreign and broken files refused before anything is
// allocated for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/VFSFile.h"
#include "render/StarsFile.h"

namespace {

// A File that collects what is written, for the writer.
class ByteSink : public File {
public:
    // Sets the open state by hand, because nothing is really opened. The mode is a parameter so
    // that a test can also make a sink that refuses writing.
    explicit ByteSink(uint32_t mode = kFileWrite) : File(0) {
        m_open = 1;
        m_mode = mode;
        m_size = m_position = 0;
    }
    int Open(const char*, uint32_t) override { return 0; }
    int Seek(int32_t, int) override { return 0; }
    int Read(void*, int32_t, int32_t*) override { return 0; }
    int Write(const void* buffer, int32_t count, int32_t* outCount) override {
        // Appends at the end and keeps size and position equal to the number of bytes collected.
        // Seek always fails here, so the writer has to produce the file strictly front to back.
        const auto* b = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), b, b + count);
        m_size = m_position = static_cast<int32_t>(bytes.size());
        if (outCount) *outCount = count;
        return 1;
    }
    int32_t GetSize() const override { return m_size; }
    int Flush() override { return 1; }
    std::vector<uint8_t> bytes;
};

// Two sprites and one point, with values that floats hold consistently through a write and a read,
// so the tests can compare them exactly rather than within a tolerance.
StarsFileData Sample() {
    StarsFileData data;
    data.textureName = "stars.dds";
    data.radius = 80.0f;
    data.segments = 8;
    data.sprites.push_back({{0.0f, 1.0f, 0.0f}, 0xffff8040u, 0.5f, 3});
    data.sprites.push_back({{0.6f, 0.0f, -0.8f}, 0x80112233u, 1.25f, 0});
    data.points.push_back({{10.0f, -20.0f, 30.5f}, 0xff00ff00u});
    return data;
}

std::vector<uint8_t> Encode(const StarsFileData& data) {
    ByteSink sink;
    EXPECT_EQ(1, WriteStarsFile(sink, data));
    return sink.bytes;
}

StarsFileResult Decode(const std::vector<uint8_t>& bytes, StarsFileData& out) {
    VFSFile file;
    // With no bytes nothing is attached, and the reader gets a file that was never opened.
    if (!bytes.empty()) {
        EXPECT_EQ(1, file.AttachMemory(bytes.data(), static_cast<int32_t>(bytes.size())));
    }
    return ReadStarsFile(file, out);
}

// Overwrites four bytes in place; the offset must leave room for them, as nothing checks it.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);  // the test machine is little-endian, as the file
}

}  // namespace

TEST(StarsFile, LayoutAndRoundTrip) {
    // A sprite takes 24 bytes: three floats of direction, then colour, size and symbol at 4 each.
    // A point takes 16: three floats and a colour. The sum is 103 bytes.
    const std::vector<uint8_t> bytes = Encode(Sample());
    // 10 magic + 4 + 9 name + radius, n, S + 2 x 24 + P + 16.
    ASSERT_EQ(10u + 4 + 9 + 4 + 4 + 4 + 48 + 4 + 16, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.data(), "STARSV1.0\0", 10));
    int32_t length;
    std::memcpy(&length, bytes.data() + 10, 4);
    EXPECT_EQ(9, length);

    StarsFileData back;
    ASSERT_EQ(kStarsFileOk, Decode(bytes, back));
    EXPECT_STREQ("stars.dds", back.textureName.Text());
    EXPECT_EQ(80.0f, back.radius);
    EXPECT_EQ(8, back.segments);
    ASSERT_EQ(2u, back.sprites.size());
    EXPECT_EQ(0xffff8040u, back.sprites[0].color);
    EXPECT_EQ(3, back.sprites[0].symbol);
    EXPECT_EQ(-0.8f, back.sprites[1].direction.z);
    EXPECT_EQ(1.25f, back.sprites[1].size);
    ASSERT_EQ(1u, back.points.size());
    EXPECT_EQ(30.5f, back.points[0].position.z);
    EXPECT_EQ(0xff00ff00u, back.points[0].color);
    // Writing the decoded data again must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(bytes, Encode(back));
}

TEST(StarsFile, NoPointStarsEndsAfterTheSprites) {
    StarsFileData data = Sample();
    data.points.clear();
    const std::vector<uint8_t> bytes = Encode(data);
    // The points come last, so without any the file ends with their count.
    int32_t count;
    std::memcpy(&count, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(0, count);
    StarsFileData back;
    EXPECT_EQ(kStarsFileOk, Decode(bytes, back));
    EXPECT_TRUE(back.points.empty());
}

TEST(StarsFile, MagicDifferingInOneByteIsNotAStarsFile) {
    for (size_t i = 0; i < 10; ++i) {
        std::vector<uint8_t> bytes = Encode(Sample());
        // One flipped bit is enough to refuse the file, and the tenth byte, the zero after the
        // text, counts as well.
        bytes[i] ^= 0x01;
        StarsFileData back;
        EXPECT_EQ(kStarsFileBadMagic, Decode(bytes, back)) << "byte " << i;
    }
    StarsFileData back;
    EXPECT_EQ(kStarsFileBadMagic, Decode({}, back));
}

// A bad header is refused before anything is allocated; any segment count is read as it stands (the sky
// decides what it builds of it); a count the rest of the file cannot hold reads the records that are there
// and fails at the end of the file, keeping them; a negative count reads none.
TEST(StarsFile, BadCountsAndLengthsKeepWhatWasReadBeforeTheFileRanOut) {
    const std::vector<uint8_t> good = Encode(Sample());
    // Offsets into the sample: the name length at 10, the nine name bytes from 14, the radius at
    // 23, the segments at 27 and the sprite count at 31. Two sprites of 24 bytes follow from 35 to
    // 82, which puts the point count at 83. A change to Sample() that alters the name length or
    // the number of sprites moves these.
    const size_t nameLength = 10, segments = 27, sprites = 31, points = 31 + 4 + 48;
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
        StarsFileResult expected;
        size_t spritesKept;
        size_t pointsKept;
    };
    // With a sprite count of 3, only 20 bytes are left after the two real sprites (the point count
    // and one point), too few for a 24-byte record. The huge point count times 16 bytes is exactly
    // 2 to the power of 32, so a size check done in 32 bits would see 0 and let it through.
    const Case cases[] = {
        {"negative name length", nameLength, -1, kStarsFileBadHeader, 0, 0},
        {"name longer than the file", nameLength, 0x7fffffff, kStarsFileBadHeader, 0, 0},
        {"no segments", segments, 0, kStarsFileOk, 2, 1},
        {"negative segments", segments, -8, kStarsFileOk, 2, 1},
        {"huge segment count", segments, 0x40000000, kStarsFileOk, 2, 1},
        {"sprite count past the end", sprites, 0x10000000, kStarsFileBadSprites, 2, 0},
        {"one sprite too many", sprites, 3, kStarsFileBadSprites, 2, 0},
        {"negative point count", points, -3, kStarsFileOk, 2, 0},
        {"point count past the end", points, 0x10000000, kStarsFileBadPoints, 2, 1},
        {"one point too many", points, 2, kStarsFileBadPoints, 2, 1},
    };
    for (const Case& c : cases) {
        // Starts from an untouched copy, so each case has just one wrong value.
        std::vector<uint8_t> bytes = good;
        PutInt(bytes, c.offset, c.value);
        StarsFileData back;
        EXPECT_EQ(c.expected, Decode(bytes, back)) << c.what;
        EXPECT_EQ(c.spritesKept, back.sprites.size()) << c.what;
        EXPECT_EQ(c.pointsKept, back.points.size()) << c.what;
    }
    // Cut anywhere after the magic: never accepted.
    for (size_t size = 10; size < good.size(); ++size) {
        // The length starts at 10 so that the magic stays whole and the failure comes from what
        // follows it. A cut at 87 bytes, for example, leaves a point count of 1 with no point
        // behind it.
        StarsFileData back;
        EXPECT_LT(Decode(std::vector<uint8_t>(good.begin(), good.begin() + size), back), 0) << size;
    }
}

TEST(StarsFile, StringWriterNeedsAnOpenWritableFile) {
    ByteSink writable;
    EXPECT_EQ(1, WriteStringToStream(String("abc"), writable));
    // The string form is a four-byte length, low byte first, and then the characters without a
    // closing zero.
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}), writable.bytes);
    // Open but not writable: the writer must refuse before any byte, including the length, reaches
    // the file.
    ByteSink readOnly(kFileRead);
    EXPECT_EQ(0, WriteStringToStream(String("abc"), readOnly));
    EXPECT_TRUE(readOnly.bytes.empty());
    VFSFile closed;
    EXPECT_EQ(0, WriteStringToStream(String("abc"), closed));
}
