/*
 * Checks three kinds of file that share open flags and seek origins but differ in their rules.
 * DiskFile works on real files below the test folder, VFSFile on a block of memory, and TextFile
 * on lines, reading them from or writing them to another file. The DiskFile tests need no mount,
 * while tests that open by name through the virtual file system call Mount first. Partial reads,
 * seeks from the end and the meaning of size are where the three must not be confused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/DiskFile.h"
#include "core/TextFile.h"
#include "core/VFS.h"
#include "core/VFSFile.h"
#include "core/VFSStream.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;

// Sorts the names so that the tests do not depend on the order in which a folder is listed.
std::vector<std::string> Sorted(const StringArray& array) {
    std::vector<std::string> names;
    for (int i = 0; i < array.Count(); ++i) names.emplace_back(array[i].Text());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DiskFileTest, OpenWithCreateWhenMissingCreatesAnEmptyFile) {
    TestFileSystem fs;
    DiskFile file;
    EXPECT_EQ(0, file.Open("new.txt", kFileRead));
    EXPECT_EQ(1, file.Open("new.txt", kFileRead | kFileCreateIfMissing));
    EXPECT_EQ(0, file.GetSize());
    EXPECT_EQ(1, file.IsEOF());
    EXPECT_EQ(0, file.Open("new.txt", kFileRead));  // already open
    EXPECT_EQ(1, file.Close());
    // A closed file reports -1, which keeps it apart from an open file of size 0.
    EXPECT_EQ(-1, file.GetSize());
    EXPECT_TRUE(fs.Exists("new.txt"));
}

TEST(DiskFileTest, ReadWriteSeekAndCreateAnew) {
    TestFileSystem fs;
    fs.Write("Profiles/Data.bin", "0123456789");
    DiskFile file;
    // Neither the case nor the backslash matches the name on disk, yet the existing file must be
    // found.
    ASSERT_EQ(1, file.Open("PROFILES\\data.BIN", kFileRead | kFileWrite));
    EXPECT_EQ(10, file.GetSize());
    char bytes[16] = {};
    int32_t got = 0;
    EXPECT_EQ(1, file.Seek(-3, kSeekEnd));  // from the end forwards: end + offset
    EXPECT_EQ(7, file.GetPosition());
    EXPECT_EQ(1, file.Read(bytes, 8, &got));  // fewer bytes than asked still succeed
    EXPECT_EQ(3, got);
    EXPECT_EQ(1, file.IsEOF());
    // The read left the position at 10, the end, so these two bytes extend the file to 12.
    EXPECT_EQ(1, file.Write("ab", 2, &got));
    EXPECT_EQ(12, file.GetSize());
    file.Close();
    EXPECT_EQ("0123456789ab", fs.Read("Profiles/Data.bin"));

    // kFileCreateNew drops the old content but keeps the existing file under its spelling on disk,
    // as the read of Profiles/Data.bin below shows.
    ASSERT_EQ(1, file.Open("profiles\\data.bin", kFileWrite | kFileCreateNew | kFileFlushEachWrite));
    EXPECT_EQ(0, file.GetSize());
    EXPECT_EQ(0, file.Read(bytes, 1, nullptr));  // not opened for reading
    EXPECT_EQ(1, file.Write("z", 1, nullptr));
    file.Close();
    EXPECT_EQ("z", fs.Read("Profiles/Data.bin"));
    EXPECT_EQ(0, file.Open("x", 0));  // neither read nor write
}

TEST(DiskFileTest, PathsOutsideTheFolderAndLinksAreRefused) {
    TestFileSystem fs;
    testsupport::TempDir outside;
    outside.Write("secret.txt", "secret");
    // One link stands for a folder in the middle of a path and the other for the file itself; both
    // lead outside the test folder and must be refused.
    ASSERT_EQ(0, symlink(outside.Path().c_str(), fs.Folder().File("link").c_str()));
    ASSERT_EQ(0, symlink(outside.File("secret.txt").c_str(), fs.Folder().File("file-link").c_str()));
    LogCapture log;
    DiskFile file;
    EXPECT_EQ(0, file.Open("..\\secret.txt", kFileRead));
    EXPECT_EQ(0, file.Open("link\\secret.txt", kFileRead));
    EXPECT_EQ(0, file.Open("file-link", kFileRead));
    EXPECT_EQ(0, FileExists("link/secret.txt"));
    EXPECT_NE(std::string::npos, log.Text().find("(ERROR) Path refused"));
}

TEST(DiskFileTest, ListFolderFiltersByWildcardWithoutRegardToCase) {
    TestFileSystem fs;
    fs.Write("DATA/a.DAT", "");
    fs.Write("DATA/b.dat", "");
    fs.Write("DATA/c.txt", "");
    fs.Write("DATA/sub.dat/x", "");
    StringArray names;
    // The two flags ask for files and for folders. With 1, 0 the folder sub.dat is left out
    // although its name fits the pattern.
    EXPECT_EQ(1, ListFolder("data", "*.DAT", 1, 0, names));
    EXPECT_EQ((std::vector<std::string>{"a.DAT", "b.dat"}), Sorted(names));
    // The array is filled afresh: the two names from the call before are no longer in it.
    EXPECT_EQ(1, ListFolder("DATA\\", "*.*", 0, 1, names));
    EXPECT_EQ((std::vector<std::string>{"sub.dat"}), Sorted(names));
    EXPECT_EQ(1, ListFolder("DATA", "?.txt", 1, 1, names));
    EXPECT_EQ((std::vector<std::string>{"c.txt"}), Sorted(names));
    EXPECT_EQ(0, ListFolder("", "*.*", 1, 1, names));
    // Asking for neither files nor folders is an error, whereas a missing folder, below, succeeds
    // with no names.
    EXPECT_EQ(0, ListFolder("DATA", "*.*", 0, 0, names));
    EXPECT_EQ(1, ListFolder("missing", "*.*", 1, 1, names));
    EXPECT_EQ(0, names.Count());
}

TEST(DiskFileTest, DeleteFolderTreeRemovesLinksWithoutFollowingThem) {
    TestFileSystem fs;
    testsupport::TempDir outside;
    outside.Write("keep/me.txt", "kept");
    fs.Write("Profiles/Bob/Bob.cfg", "x");
    fs.Write("Profiles/Bob/saves/one.sav", "y");
    // The link leads to a folder outside the tree. Following it during the delete would destroy
    // keep/me.txt, which is checked below.
    ASSERT_EQ(0, symlink(outside.File("keep").c_str(), fs.Folder().File("Profiles/Bob/saves/link").c_str()));
    EXPECT_EQ(1, DeleteFolderTree("profiles\\bob"));
    EXPECT_FALSE(fs.Exists("Profiles/Bob"));
    EXPECT_TRUE(fs.Exists("Profiles"));
    EXPECT_EQ("kept", outside.Read("keep/me.txt"));

    LogCapture log;
    EXPECT_EQ(0, DeleteFolderTree(""));
    // Paths that name the root folder or its parent must fail and delete nothing, as must a folder
    // that does not exist.
    EXPECT_EQ(0, DeleteFolderTree("\\"));
    EXPECT_EQ(0, DeleteFolderTree(".."));
    EXPECT_EQ(0, DeleteFolderTree("Profiles\\Nobody"));
    EXPECT_TRUE(fs.Exists("Profiles"));
}

TEST(DiskFileTest, PathExistsAndFileExists) {
    TestFileSystem fs;
    fs.Write("Profiles/readme.txt", "x");
    EXPECT_EQ(1, PathExists("PROFILES"));
    EXPECT_EQ(1, PathExists("Profiles\\"));
    // No file of this name may be left in the folder after the check.
    EXPECT_FALSE(fs.Exists("Profiles/check_file_for_DiskFile.PathExists.TMP"));
    EXPECT_EQ(0, PathExists("Missing"));
    EXPECT_EQ(1, FileExists("profiles\\README.TXT"));
    EXPECT_EQ(0, FileExists("profiles\\other.txt"));
}

TEST(VFSFileTest, ReadNeedsAllBytesAndKeepsThePositionOnFailure) {
    VFSFile file;
    ASSERT_EQ(1, file.AttachMemory("0123456789", 10));
    EXPECT_EQ(static_cast<uint32_t>(kFileRead | kFileBorrowMemory), file.GetMode());
    char bytes[16];
    EXPECT_EQ(1, file.Read(bytes, 1, nullptr));
    // Nine bytes are left and ten are asked for, so nothing is consumed and the position stays at
    // 1. DiskFile would return the nine and succeed.
    EXPECT_EQ(0, file.Read(bytes, 10, nullptr));
    EXPECT_EQ(1, file.GetPosition());
    EXPECT_EQ(1, file.Read(bytes, 9, nullptr));
    EXPECT_EQ(1, file.IsEOF());
}

TEST(VFSFileTest, WriteGrowsTheBlockByAtLeast512Bytes) {
    VFSFile file;
    ASSERT_EQ(1, file.AttachMemory(nullptr, 0));
    EXPECT_EQ(1, file.Write("0123456789", 10, nullptr));
    // Only 10 bytes were missing, so the block grew by the minimum of 512. The size is that of the
    // block; the position tells how much was written.
    EXPECT_EQ(512, file.GetSize());
    EXPECT_EQ(10, file.GetPosition());

    std::vector<char> big(1500, 'x');
    // The write ends at 10 + 1500 = 1510, and 1510 - 512 = 998 bytes are missing, which is above
    // the minimum.
    EXPECT_EQ(1, file.Write(big.data(), 1500, nullptr));
    EXPECT_EQ(1510, file.GetSize());  // grown by exactly what was missing, being more than 512
    EXPECT_EQ(1510, file.GetPosition());
}

TEST(VFSFileTest, SeekFromTheEndNamesTheLastByteAndRefusesPositionsBeforeTheStart) {
    VFSFile file;
    ASSERT_EQ(1, file.AttachMemory("abcdef", 6));
    // The offset counts backwards from the last byte: 6 - 1 - 0 = 5. DiskFile instead adds the
    // offset to the end.
    EXPECT_EQ(1, file.Seek(0, kSeekEnd));
    EXPECT_EQ(5, file.GetPosition());
    char byte = 0;
    EXPECT_EQ(1, file.Read(&byte, 1, nullptr));
    EXPECT_EQ('f', byte);
    EXPECT_EQ(0, file.Seek(-1, kSeekStart));
    EXPECT_EQ(0, file.Seek(-7, kSeekCurrent));
    // 6 - 1 - 6 = -1 lies before the start. The refused seeks leave the position at 6, where the
    // read put it.
    EXPECT_EQ(0, file.Seek(6, kSeekEnd));
    EXPECT_EQ(6, file.GetPosition());
    // Past the end is allowed: a write there grows the block.
    EXPECT_EQ(1, file.Seek(20, kSeekStart));
    EXPECT_EQ(0, file.Read(&byte, 1, nullptr));
    // The byte at 20 needs a size of 21, which is 15 more than 6, so the block again grows by 512.
    EXPECT_EQ(1, file.Write("z", 1, nullptr));
    EXPECT_EQ(6 + 512, file.GetSize());
}

TEST(VFSFileTest, FillFromFileCopiesOrBorrowsAndRestoresTheSourcePosition) {
    VFSFile source;
    ASSERT_EQ(1, source.AttachMemory("hello", 5));
    source.Seek(2, kSeekStart);
    VFSFile copy;
    // The count is an upper limit: 100 is cut to the 5 bytes there are. Copying starts at the
    // beginning of the source, not at its position 2, and that position is put back.
    ASSERT_EQ(1, copy.FillFromFile(100, source, kFileRead));
    EXPECT_EQ(5, copy.GetSize());
    EXPECT_EQ(2, source.GetPosition());
    EXPECT_NE(source.GetData(), copy.GetData());
    EXPECT_EQ(0, std::memcmp(copy.GetData(), "hello", 5));

    VFSFile borrowed;
    // A borrowed block is the source's own memory, so the source must stay open and alive while it
    // is used.
    ASSERT_EQ(1, borrowed.FillFromFile(3, source, kFileRead | kFileBorrowMemory));
    EXPECT_EQ(source.GetData(), borrowed.GetData());
    EXPECT_EQ(3, borrowed.GetSize());
    EXPECT_EQ(0, borrowed.FillFromFile(3, source, kFileRead));  // already open

    VFSFile closed;
    VFSFile target;
    EXPECT_EQ(0, target.FillFromFile(3, closed, kFileRead));
}

TEST(VFSFileTest, OpenReadsAFileOfTheVirtualFileSystem) {
    TestFileSystem fs;
    fs.Write("DATA/file.bin", "content");
    fs.Mount();
    VFSFile file;
    ASSERT_EQ(1, file.Open("data\\FILE.bin", kFileRead));
    EXPECT_EQ(7, file.GetSize());
    EXPECT_EQ(0, std::memcmp(file.GetData(), "content", 7));
    VFSFile missing;
    EXPECT_EQ(0, missing.Open("data\\none.bin", kFileRead));
}

TEST(TextFileTest, LinesLoseTheirCarriageReturnAndTheLastLineNeedsNoEnd) {
    TestFileSystem fs;
    // The explicit lengths keep the zero byte, at which the constructor would otherwise stop.
    fs.Write("lines.txt", std::string("one\r\n\r\ntwo\nlast", 15) + std::string("\0hidden", 7));
    fs.Write("ends.txt", "a\nb\n");
    fs.Write("empty.txt", "");
    fs.Write("zero.txt", std::string("one\ntwo\0three\nfour\n", 20));
    fs.Mount();
    const char* expected[] = {"one", "", "two", "last"};
    TextFile file;
    ASSERT_EQ(1, file.Open("LINES.TXT", kFileRead));
    // The size of a text file counts lines, not bytes.
    EXPECT_EQ(4, file.GetSize());
    String line;
    for (const char* text : expected) {
        ASSERT_EQ(1, file.NextLine(line));
        EXPECT_STREQ(text, line.Text());
    }
    EXPECT_EQ(0, file.NextLine(line));
    // Positions are line numbers, and the end again means the last item: 4 - 1 = 3.
    EXPECT_EQ(1, file.Seek(0, kSeekEnd));
    EXPECT_EQ(3, file.GetPosition());
    EXPECT_EQ(0, file.WriteLine("%s", "not for writing"));
    file.Close();

    ASSERT_EQ(1, file.Open("ends.txt", kFileRead));
    // The final line end closes the second line and does not begin a third.
    EXPECT_EQ(2, file.GetSize());
    file.Close();
    ASSERT_EQ(1, file.Open("empty.txt", kFileRead));
    EXPECT_EQ(0, file.GetSize());
    EXPECT_EQ(0, file.NextLine(line));
    file.Close();
    // The text ends at its first zero byte, whatever lines follow it.
    ASSERT_EQ(1, file.Open("zero.txt", kFileRead));
    EXPECT_EQ(2, file.GetSize());
    ASSERT_EQ(1, file.NextLine(line));
    ASSERT_EQ(1, file.NextLine(line));
    EXPECT_STREQ("two", line.Text());
}

TEST(TextFileTest, FlushEachLineWritesEveryLineOnce) {
    TestFileSystem fs;
    fs.Mount();
    VFSFile memory;
    ASSERT_EQ(1, memory.AttachMemory(nullptr, 0));
    TextFile file;
    ASSERT_EQ(1, file.Attach(&memory, kFileWrite | kFileFlushEachWrite));
    EXPECT_EQ(1, file.WriteLine("first %d", 1));
    EXPECT_EQ(1, file.WriteLine("%s", "second"));
    EXPECT_EQ(2, file.GetSize());
    // 9 bytes for the first line and 8 for the second, line ends included, make 17; a line flushed
    // twice would give more. The position is compared because the block itself is larger than the
    // text.
    EXPECT_EQ(static_cast<int32_t>(std::strlen("first 1\r\nsecond\r\n")), memory.GetPosition());
    EXPECT_EQ(0, std::memcmp(memory.GetData(), "first 1\r\nsecond\r\n", 17));
    file.Close();
    EXPECT_EQ(1, memory.IsOpen());  // the attached file stays the caller's

    // Through the file system: the file appears when the text file closes.
    TextFile created;
    ASSERT_EQ(1, created.Open("Out.cfg", kFileWrite));
    created.WriteLine("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(1, created.Close());
    // A line is cut to 1023 characters, and the line end is still added whole after the cut.
    EXPECT_EQ(std::string(1023, 'x') + "\r\n", fs.Read("Out.cfg"));
}

}  // namespace
