/*
 * Exercises the in-memory stream, the file streams on a mounted test file system, and the helpers
 * that write and read typed fields through them. Calls report 1 for success and 0 for failure, and
 * a read that cannot be met in full fails. Many cases write bytes, consume some of them and check
 * what remains, because a memory stream counts only its unread bytes as its size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/Quaternion.h"
#include "core/Stream.h"
#include "core/VFSFile.h"
#include "core/Vec3.h"
#include "support/TestFileSystem.h"

namespace {

// Records every write it gets, to see the stream form byte by byte.
class RecordingOutput : public OutputStream {
public:
    int Write(const void* buffer, int count) override {
        // Keeps each call as a separate entry, so a test can see how the output was divided and
        // not only its total content.
        writes.emplace_back(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return 1;
    }
    std::vector<std::string> writes;
};

void WriteBytes(MemoryStream& stream, const std::string& bytes) {
    // A failed ASSERT leaves this helper only; the calling test still carries on.
    ASSERT_EQ(1, stream.Write(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(MemoryStreamTest, NewStreamIsEmpty) {
    MemoryStream stream;
    EXPECT_EQ(0, stream.GetSize());
    EXPECT_EQ(256, stream.GetArraySize());
    char byte;
    EXPECT_EQ(0, stream.Read(&byte, 1));
}

TEST(MemoryStreamTest, UnreadBytesMoveToTheFrontBeforeTheArrayGrows) {
    MemoryStream stream;
    // 300 bytes do not fit the initial 256, and the array grows to exactly what is needed.
    WriteBytes(stream, std::string(300, 'a'));
    EXPECT_EQ(300, stream.GetArraySize());
    std::string read(100, '\0');
    ASSERT_EQ(1, stream.Read(read.data(), 100));
    EXPECT_EQ(100, stream.GetPosition());
    // After the read, 200 bytes are unread. With 50 more that makes 250, which fits in 300 once
    // the unread part has moved to the start, so the position returns to 0 and the array keeps its
    // size.
    WriteBytes(stream, std::string(50, 'b'));
    EXPECT_EQ(300, stream.GetArraySize());
    EXPECT_EQ(0, stream.GetPosition());
    EXPECT_EQ(250, stream.GetSize());
    std::string rest(250, '\0');
    ASSERT_EQ(1, stream.Read(rest.data(), 250));
    EXPECT_EQ(std::string(200, 'a') + std::string(50, 'b'), rest);
}

TEST(MemoryStreamTest, SaveWritesTheCountThenSingleBytesAndLoadReadsThemBack) {
    MemoryStream stream;
    WriteBytes(stream, "xabc");
    char skip;
    // Consuming the x shows that Save covers the unread part only: the count is 3, not 4.
    stream.Read(&skip, 1);
    RecordingOutput out;
    EXPECT_EQ(1, stream.Save(out));
    // One write of four bytes for the count, then one for each of the three characters.
    ASSERT_EQ(4u, out.writes.size());
    // The length is passed explicitly because the text would otherwise end at the first zero byte.
    EXPECT_EQ(std::string("\x03\x00\x00\x00", 4), out.writes[0]);
    EXPECT_EQ("a", out.writes[1]);
    EXPECT_EQ("c", out.writes[3]);

    MemoryStream saved;
    // A second Save still finds abc, since saving does not consume the stream.
    stream.Save(saved);
    MemoryStream loaded;
    ASSERT_EQ(1, loaded.Load(saved));
    EXPECT_EQ(3, loaded.GetSize());
    std::string bytes(3, '\0');
    loaded.Read(bytes.data(), 3);
    EXPECT_EQ("abc", bytes);
}

TEST(MemoryStreamTest, LoadRefusesCountsTheInputCannotSupply) {
    struct Case {
        std::string input;
    };
    // Each input begins with a little-endian count. The literals are split after the count because
    // a, b, c and d are hex digits and would be taken into the preceding \x escape.
    const Case cases[] = {
        {std::string("\xff\xff\xff\xff", 4)},  // -1
        {std::string("\x00\x00\x00\x80", 4)},  // most negative
        {std::string("\xff\xff\xff\x7f"
                     "abc",
                     7)},  // 2^31 - 1 with three bytes behind it
        {std::string("\x05\x00\x00\x00"
                     "abcd",
                     8)},              // one byte short
        {std::string("\x01\x00", 2)},  // no whole count
    };
    for (const Case& test : cases) {
        MemoryStream source;
        WriteBytes(source, test.input);
        MemoryStream target;
        // Existing content makes a partial load visible: after a refusal the four bytes must still
        // be there.
        WriteBytes(target, "keep");
        EXPECT_EQ(0, target.Load(source));
        EXPECT_EQ(4, target.GetSize());  // left as it was
    }
}

TEST(MemoryStreamTest, CompressBoundReservesTheZlibMargin) {
    // The bound is the size times 1.001, rounded up, plus 12. For 1 byte that is 1.001, so 2 + 12
    // = 14; for 1000 it is 1001 + 12 = 1013.
    EXPECT_EQ(12u, CompressBound(0));
    EXPECT_EQ(14u, CompressBound(1));
    EXPECT_EQ(1013u, CompressBound(1000));
    EXPECT_EQ(1015u, CompressBound(1001));  // 1001 x 1.001 = 1002.001, rounded up
}

// The bytes left to read: a memory stream's size is already the unread bytes, a file's is its length.
TEST(MemoryStreamTest, BytesLeftAreTheUnreadBytesOfEveryStream) {
    MemoryStream memory;
    const std::vector<char> bytes(100, 'x');
    memory.Write(bytes.data(), 100);
    char buffer[60];
    ASSERT_EQ(1, memory.Read(buffer, 60));
    EXPECT_EQ(40, memory.GetSize());
    // 100 written less 60 read. Subtracting the position from this size as well would count the
    // read bytes twice.
    EXPECT_EQ(40, StreamBytesLeft(memory));

    testsupport::TestFileSystem fs;
    fs.Write("ten.bin", "0123456789");
    fs.Mount();
    FileInputStream file;
    ASSERT_EQ(1, file.Open("ten.bin"));
    ASSERT_EQ(1, file.Read(buffer, 4));
    EXPECT_EQ(10, file.GetSize());
    // Here the size stays 10 after the read, so the position has to be taken off: 10 - 4 = 6.
    EXPECT_EQ(6, StreamBytesLeft(file));
}

TEST(FileStreamTest, FileStreamsReadAndWriteThroughTheFileSystem) {
    testsupport::TestFileSystem fs;
    fs.Write("four.bin", "abcd");
    fs.Mount();
    FileInputStream in;
    char bytes[8];
    EXPECT_EQ(0, in.Read(bytes, 1));  // no file yet
    // The name is found although its case differs from the stored one.
    ASSERT_EQ(1, in.Open("FOUR.BIN"));
    EXPECT_EQ(4, in.GetSize());
    // Eight bytes are asked of a file of four; the read fails instead of returning the part that
    // exists.
    EXPECT_EQ(0, in.Read(bytes, 8));
    EXPECT_EQ(0, in.Open("missing.bin"));
    // A failed Open also lets go of the file opened before, so no size of 4 is left over.
    EXPECT_EQ(0, in.GetSize());

    FileOutputStream out;
    EXPECT_EQ(0, out.Open("Saves\\..\\x"));  // refused
    ASSERT_EQ(1, out.Open("out.bin"));
    EXPECT_EQ(1, WriteInt32(out, 0x01020304));
    EXPECT_EQ(1, out.Close());
    // The lowest byte comes first, whatever the order of the digits in the source.
    EXPECT_EQ(std::string("\x04\x03\x02\x01", 4), fs.Read("out.bin"));

    fs.Write("keep.bin", "old");
    ASSERT_EQ(1, out.Open("keep.bin"));
    out.Write("new", 3);
    // Discard gives up the pending output: the later Close reports 0 and the old content survives.
    out.Discard();
    EXPECT_EQ(0, out.Close());
    EXPECT_EQ("old", fs.Read("keep.bin"));
}

}  // namespace

namespace {

// Floats, vectors and quaternions as the saved games and binary files hold them: little-endian IEEE bytes,
// and a failed read leaves its value as it was.
TEST(StreamFieldsTest, FloatsVectorsAndQuaternionsAreLittleEndianIEEEBytes) {
    MemoryStream stream;
    EXPECT_EQ(1, WriteFloat(stream, 1.0f));
    EXPECT_EQ(1, WriteVec3(stream, {-2.0f, 0.5f, 3.0f}));
    EXPECT_EQ(1, WriteQuaternion(stream, {0.0f, 0.0f, 0.0f, 1.0f}));
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    // Reading everything empties the stream, so the bytes written back below are the only ones in
    // it.
    ASSERT_EQ(1, stream.Read(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(std::string("\x00\x00\x80\x3f", 4), bytes.substr(0, 4));
    EXPECT_EQ(std::string("\x00\x00\x00\xc0", 4), bytes.substr(4, 4));
    // 4 for the float, 12 for the vector and 16 for the quaternion.
    EXPECT_EQ(32u, bytes.size());

    WriteBytes(stream, bytes);
    float one = 0.0f;
    Vec3 vector;
    Quaternion rotation;
    EXPECT_EQ(1, ReadFloat(stream, one));
    EXPECT_EQ(1, ReadVec3(stream, vector));
    EXPECT_EQ(1, ReadQuaternion(stream, rotation));
    EXPECT_EQ(1.0f, one);
    EXPECT_EQ(-2.0f, vector.x);
    EXPECT_EQ(3.0f, vector.z);
    EXPECT_EQ(1.0f, rotation.w);

    // Eight bytes: two of the three coordinates, then nothing.
    WriteBytes(stream, bytes.substr(4, 8));
    // The -2 and 0.5 can be read but z cannot. Storing coordinates as they arrive would change x
    // and y, so the vector may be assigned only after all three are in.
    Vec3 kept{7.0f, 8.0f, 9.0f};
    EXPECT_EQ(0, ReadVec3(stream, kept));
    EXPECT_EQ(7.0f, kept.x);
    EXPECT_EQ(8.0f, kept.y);
}

TEST(FileFieldsTest, FieldsOfAFileReadBackAndAShortReadFails) {
    VFSFile file;
    ASSERT_EQ(1, file.AttachMemory(nullptr, 0));
    EXPECT_EQ(1, WriteUInt32(file, 0x01020304u));
    EXPECT_EQ(1, WriteFloat(file, -1.5f));
    EXPECT_EQ(1, WriteVec3(file, {1.0f, 2.0f, 3.0f}));
    // Reading and writing share one position, which stands at the end after the writes.
    ASSERT_EQ(1, file.Seek(0, kSeekStart));
    uint32_t word = 0;
    int32_t signedWord = 0;
    float floats[2] = {};
    EXPECT_EQ(1, ReadUInt32(file, word));
    EXPECT_EQ(0x01020304u, word);
    EXPECT_EQ(1, ReadFloat(file, floats[0]));
    EXPECT_EQ(-1.5f, floats[0]);
    Vec3 vector;
    EXPECT_EQ(1, ReadVec3(file, vector));
    EXPECT_EQ(2.0f, vector.y);
    // Two bytes before the end: nothing is read and nothing changes.
    ASSERT_EQ(1, file.Seek(1, kSeekEnd));
    // A nonzero start value shows whether the failed read touched the variable.
    signedWord = 5;
    EXPECT_EQ(0, ReadInt32(file, signedWord));
    EXPECT_EQ(5, signedWord);
    ASSERT_EQ(1, file.Seek(1, kSeekEnd));
    EXPECT_EQ(0, ReadFloats(file, floats, 2));
}

}  // namespace
