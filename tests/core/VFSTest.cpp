/*
 * Exercises file lookup, reading, writing and listing over a tree that joins files on disk with
 * the contents of zip archives. TestFileSystem puts the files down, Mount attaches the archives
 * under DATA, and the static VFS calls then resolve Windows-style names over both. VFS ignores
 * case, while fs.Read and fs.Exists want the exact spelling, which lets a test tell what really
 * lies on disk. The last test runs lookups on two threads at once.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/VFS.h"
#include "core/VFSStream.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/ZipWriter.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;
using testsupport::ZipWriter;

// Asks for exactly GetSize bytes in one read. A failed open and a failed read give different
// markers, so a failing comparison shows which of the two happened.
std::string ReadAll(const char* path) {
    std::unique_ptr<VFSStream> file(VFS::OpenRead(path));
    if (!file) return "<missing>";
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    if (!file->Read(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr)) return "<unreadable>";
    return bytes;
}

std::string Archive(const std::string& name, const std::string& bytes) {
    ZipWriter zip;
    zip.Add(name, bytes);
    return zip.Bytes();
}

std::vector<std::string> Entries(const StringArray& array) {
    std::vector<std::string> entries;
    for (int i = 0; i < array.Count(); ++i) entries.emplace_back(array[i].Text());
    return entries;
}

TEST(VFSTest, LaterSortingArchiveBeatsEarlierAndLooseFileBeatsBoth) {
    TestFileSystem fs;
    fs.Write("DATA/a.DAT", Archive("DATA/GUI/name.scr", "from a"));
    fs.Write("DATA/b.DAT", Archive("DATA/GUI/name.scr", "from b"));
    fs.Write("DATA/c.txt", "not an archive");
    // Two archives are attached and the result is still 1, so Mount reports success and not a
    // count.
    ASSERT_EQ(1, fs.Mount());
    EXPECT_EQ("from b", ReadAll("DATA\\GUI\\name.scr"));

    fs.Write("DATA/GUI/name.scr", "loose");
    // Both archives are still in place at this second mount, so the loose file has to win against
    // them.
    fs.Mount();
    EXPECT_EQ("loose", ReadAll("DATA\\GUI\\name.scr"));
}

TEST(VFSTest, ArchivesAreFoundWhateverTheCaseOfTheirExtensionAndLogged) {
    TestFileSystem fs;
    fs.Write("data/lower.dat", Archive("x/one.txt", "1"));
    // The capture has to exist before Mount, since the line looked for is written while mounting.
    LogCapture log;
    EXPECT_EQ(1, fs.Mount());
    EXPECT_EQ("1", ReadAll("X\\ONE.TXT"));
    EXPECT_NE(std::string::npos, log.Text().find("VFS: found and attach archive DATA/lower.dat\n"));
}

TEST(VFSTest, BrokenArchiveIsLoggedAndTheMountReportsIt) {
    TestFileSystem fs;
    fs.Write("DATA/broken.DAT", "this is no zip archive");
    LogCapture log;
    EXPECT_EQ(0, fs.Mount());
    EXPECT_NE(std::string::npos, log.Text().find("(ERROR) VFS: cannot attach path DATA/broken.DAT\n"));
}

TEST(VFSTest, WindowsPathsResolveWithoutRegardToCase) {
    TestFileSystem fs;
    fs.Write("DATA/GUI/version.ini", "on disk");
    fs.Write("DATA/z.DAT", Archive("Data/Object/Ship.IMD", "in archive"));
    fs.Mount();
    EXPECT_EQ("on disk", ReadAll("DATA\\GUI\\Version.INI"));
    // Mixed separators and one leading backslash lead to the same file as the plain path.
    EXPECT_EQ("on disk", ReadAll("\\data/gui\\VERSION.ini"));
    EXPECT_EQ("in archive", ReadAll("DATA\\OBJECT\\SHIP.IMD"));
    // On disk there is no Object folder; it exists only as part of the path of an archive entry,
    // and still counts as a folder with or without a final separator.
    EXPECT_EQ(1, VFS::Exists("data\\object"));
    EXPECT_EQ(1, VFS::IsDirectory("DATA\\OBJECT\\"));
    EXPECT_EQ(1, VFS::IsDirectory("DATA\\OBJECT"));
    EXPECT_EQ(0, VFS::IsDirectory("DATA\\GUI\\version.ini"));
    EXPECT_EQ(1, VFS::IsDirectory(""));
    EXPECT_EQ(0, VFS::Exists("DATA\\GUI\\missing.ini"));
    EXPECT_GT(VFS::GetLastModTime("data\\gui\\version.ini"), 0);
    EXPECT_EQ(-1, VFS::GetLastModTime("nothing"));
}

TEST(VFSTest, ModificationTimesOfFilesOnDiskKeepTheirNanoseconds) {
    TestFileSystem fs;
    fs.Write("DATA/GUI/version.ini", "on disk");
    fs.Write("DATA/z.DAT", Archive("Data/Object/Ship.IMD", "in archive"));
    // utimensat takes the access time first and the modification time second; the second is the
    // one read back, as 1700000000 * 1000000000 + 123456789 nanoseconds.
    const timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, fs.Folder().File("DATA/GUI/version.ini").c_str(), times, 0));
    fs.Mount();
    EXPECT_EQ(1700000000123456789, VFS::GetLastModTimeNs("data\\gui\\VERSION.ini"));
    EXPECT_EQ(1700000000, VFS::GetLastModTime("data\\gui\\VERSION.ini"));
    // An archive's entries know whole seconds only.
    EXPECT_EQ(VFS::GetLastModTime("DATA\\OBJECT\\SHIP.IMD") * 1000000000,
              VFS::GetLastModTimeNs("DATA\\OBJECT\\SHIP.IMD"));
    EXPECT_EQ(-1, VFS::GetLastModTimeNs("nothing"));
}

TEST(VFSTest, PathsLeavingTheTreeAreRefusedWithALoggedError) {
    TestFileSystem fs;
    fs.Write("inside.txt", "x");
    fs.Mount();
    // The second path goes down one folder and up two, so it ends above the root although it
    // starts inside the tree. The others climb out at once, name a drive with or without a
    // separator after it, or name a network share.
    const char* refused[] = {"..\\inside.txt", "DATA\\..\\..\\etc\\passwd", "C:\\Windows\\win.ini",
                             "\\\\server\\share\\file", "d:relative"};
    for (const char* path : refused) {
        // A new capture for each path keeps a line logged for an earlier path from satisfying the
        // check.
        LogCapture log;
        EXPECT_EQ(nullptr, VFS::OpenRead(path)) << path;
        EXPECT_EQ(nullptr, VFS::OpenWrite(path)) << path;
        EXPECT_NE(std::string::npos, log.Text().find("(ERROR) Path refused")) << path;
    }
    // A single leading separator means the tree's root.
    EXPECT_EQ("x", ReadAll("\\inside.txt"));
}

TEST(VFSTest, WritesGoToTheProgramFolderAndReplaceTheTargetOnlyWhenComplete) {
    TestFileSystem fs;
    fs.Write("Save.cfg", "old");
    fs.Mount();
    {
        std::unique_ptr<VFSStream> file(VFS::OpenWrite("SAVE.CFG"));
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(1, file->Write("partial", 7, nullptr));
        EXPECT_EQ("old", fs.Read("Save.cfg"));  // untouched until the file closes
        // Discard drops what was written, so the stream's destruction at the end of the block must
        // not replace the target.
        file->Discard();
    }
    EXPECT_EQ("old", fs.Read("Save.cfg"));
    {
        std::unique_ptr<VFSStream> file(VFS::OpenWrite("save.cfg"));
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(1, file->Write("new", 3, nullptr));
        // Closed by hand, not by the destructor, because the result of Close tells whether the new
        // content took the target's place.
        EXPECT_EQ(1, file->Close());
    }
    // The existing spelling is kept: no second file differing only in case.
    EXPECT_EQ("new", fs.Read("Save.cfg"));
    EXPECT_FALSE(fs.Exists("save.cfg"));
    EXPECT_FALSE(fs.Exists("Save.cfg.~tmp"));
    EXPECT_EQ("new", ReadAll("SAVE.cfg"));
}

TEST(VFSTest, AppendMakeDirAndDelete) {
    TestFileSystem fs;
    fs.Mount();
    EXPECT_EQ(1, VFS::MakeDir("Profiles\\Player One"));
    {
        // Appending creates the file when it does not exist yet. The end of the block destroys the
        // stream, which closes the file before it is opened again.
        std::unique_ptr<VFSStream> file(VFS::OpenAppend("profiles\\player one\\echo.txt"));
        ASSERT_NE(nullptr, file);
        file->Write("a", 1, nullptr);
    }
    {
        // A different spelling must continue the same file; a second file would leave only "a" in
        // the first.
        std::unique_ptr<VFSStream> file(VFS::OpenAppend("PROFILES\\Player One\\ECHO.TXT"));
        ASSERT_NE(nullptr, file);
        file->Write("b", 1, nullptr);
    }
    EXPECT_EQ("ab", fs.Read("Profiles/Player One/echo.txt"));
    EXPECT_EQ(1, VFS::Delete("PROFILES\\PLAYER ONE\\echo.txt"));
    EXPECT_FALSE(fs.Exists("Profiles/Player One/echo.txt"));
    // The file is already gone, so a second Delete reports 0.
    EXPECT_EQ(0, VFS::Delete("Profiles\\Player One\\echo.txt"));
}

TEST(VFSTest, EnumerateMatchesAnywhereInTheJoinedPath) {
    TestFileSystem fs;
    fs.Write("DATA/AI/a.ini", "");
    fs.Write("DATA/AI/b.ini.bak", "");
    fs.Write("DATA/AI/c.txt", "");
    fs.Write("DATA/AI/sub/d.ini", "");
    fs.Write("DATA/x.ini/e.txt", "");
    fs.Write("DATA/z.DAT", Archive("DATA/AI/f.ini", ""));
    fs.Mount();

    StringArray found;
    // The filter is plain text searched for in the path, not an extension: b.ini.bak matches as
    // well. The archive's f.ini is listed beside the files on disk, while sub/d.ini is not,
    // because subfolders are not entered.
    EXPECT_EQ(3, VFS::Enumerate("\\DATA\\AI\\", found, "ini"));
    EXPECT_EQ((std::vector<std::string>{"DATA/AI/a.ini", "DATA/AI/b.ini.bak", "DATA/AI/f.ini"}),
              Entries(found));

    StringArray all;
    all.Append(String("kept"));
    // Entries already in the array stay, and the result is the array's new length: one kept entry
    // plus four files and one folder make 6.
    EXPECT_EQ(6, VFS::Enumerate("DATA/AI", all, "*"));
    EXPECT_EQ((std::vector<std::string>{"kept", "DATA/AI/a.ini", "DATA/AI/b.ini.bak", "DATA/AI/c.txt",
                                        "DATA/AI/f.ini", "DATA/AI/sub"}),
              Entries(all));

    StringArray inIniFolder;
    // e.txt has no "ini" in its own name; it matches through the name of its folder.
    EXPECT_EQ(1, VFS::Enumerate("DATA/x.ini", inIniFolder, "ini"));
}

TEST(VFSTest, ReadWholeFileReusesABufferOfTheRightSize) {
    TestFileSystem fs;
    fs.Write("four.bin", "abcd");
    fs.Write("empty.bin", "");
    fs.Mount();
    ByteBuffer buffer;
    ASSERT_EQ(1, VFS::ReadWholeFile(buffer, "FOUR.BIN"));
    ASSERT_EQ(4, buffer.size);
    // The block's address shows whether the second read reuses the memory, and the byte
    // overwritten below shows that the content is really read again.
    const uint8_t* block = buffer.data.get();
    buffer.data[0] = 'x';
    ASSERT_EQ(1, VFS::ReadWholeFile(buffer, "four.bin"));
    EXPECT_EQ(block, buffer.data.get());
    EXPECT_EQ('a', buffer.data[0]);

    // An empty file is a success with size 0, which keeps it apart from a missing one, where the
    // result is 0.
    EXPECT_EQ(1, VFS::ReadWholeFile(buffer, "empty.bin"));
    EXPECT_EQ(0, buffer.size);
    EXPECT_EQ(0, VFS::ReadWholeFile(buffer, "missing.bin"));
}

TEST(VFSTest, StreamSeekCountsFromTheEndBackwards) {
    TestFileSystem fs;
    fs.Write("ten.bin", "0123456789");
    fs.Mount();
    std::unique_ptr<VFSStream> file(VFS::OpenRead("ten.bin"));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(1, file->IsAtStart());
    EXPECT_EQ(1, file->Seek(0, kSeekEnd));
    EXPECT_EQ(1, file->IsEOF());
    // From the end the offset counts backwards: 10 - 3 gives position 7.
    EXPECT_EQ(1, file->Seek(3, kSeekEnd));
    EXPECT_EQ(7, file->GetPosition());
    // 7 - 8 would lie before the start, so the seek fails and the position stays at 7, as the
    // three bytes read next confirm.
    EXPECT_EQ(0, file->Seek(-8, kSeekCurrent));
    char bytes[8];
    int32_t got = -1;
    // A short read returns 0 but still delivers what there was, so callers must look at the count
    // to use a partial result.
    EXPECT_EQ(0, file->Read(bytes, 8, &got));  // only 3 left
    EXPECT_EQ(3, got);
    file->Close();
    EXPECT_EQ(0, file->GetSize());
    EXPECT_EQ(0, file->GetPosition());
    EXPECT_EQ(0, file->Seek(0, kSeekStart));
}

TEST(VFSTest, ReadsLargerThanTheBufferFollowTheSmallReadsBeforeAndAfterThem) {
    // A large read goes past the stream's buffer straight into the caller's memory, from where the small
    // reads before it stopped, on disk and in an archive alike.
    std::string bytes(3 * VFSStream::kReadBuffer + 123, '\0');
    // i * 7 alone would repeat every 26 bytes; i / 251 shifts the pattern now and then, so a block
    // copied from a wrong offset shows up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    TestFileSystem fs;
    fs.Write("loose.bin", bytes);
    fs.Write("DATA/pack.DAT", Archive("packed.bin", bytes));
    ASSERT_EQ(1, fs.Mount());
    for (const char* path : {"loose.bin", "packed.bin"}) {
        std::unique_ptr<VFSStream> file(VFS::OpenRead(path));
        ASSERT_NE(nullptr, file) << path;
        std::string read(bytes.size(), '\0');
        const int32_t large = 2 * VFSStream::kReadBuffer + 50;
        ASSERT_EQ(1, file->Read(read.data(), 10, nullptr));
        ASSERT_EQ(1, file->Read(read.data() + 10, large, nullptr));
        ASSERT_EQ(1, file->Read(read.data() + 10 + large, 7, nullptr));
        // With B for the buffer size, this is 3B + 123 - 17 - (2B + 50) = B + 56, so the last read
        // is again larger than the buffer.
        const int32_t rest = static_cast<int32_t>(bytes.size()) - 17 - large;
        int32_t got = -1;
        EXPECT_EQ(0, file->Read(read.data() + 17 + large, rest + 5, &got));  // past the end
        EXPECT_EQ(rest, got);
        EXPECT_EQ(bytes, read) << path;
        EXPECT_EQ(1, file->IsEOF());
    }
}

}  // namespace

namespace {

// The music thread opens its tracks while the main thread reads and writes files: both resolve names through
// the folder listings that every write forgets.
TEST(VFSThreadTest, ReadsOnAnotherThreadWhileTheMainThreadReadsAndWrites) {
    TestFileSystem fs;
    fs.Write("DATA/Music/Track.ogg", "track");
    ASSERT_EQ(1, fs.Mount());
    // Atomic because the reader sets it while the main thread polls it to stop writing early.
    std::atomic<bool> done{false};
    int readerMisses = 0;
    std::thread reader([&] {
        for (int i = 0; i < 300; ++i)
            if (ReadAll("data\\music\\TRACK.OGG") != "track") ++readerMisses;
        done = true;
    });
    int misses = 0;
    for (int i = 0; i < 300 && !done; ++i) {
        // Only eight names are used, so later rounds replace files that earlier rounds created, in
        // the very folder the reader searches.
        const std::string note = "data/music/note" + std::to_string(i % 8);
        std::unique_ptr<VFSStream> file(VFS::OpenWrite(note.c_str()));
        ASSERT_NE(nullptr, file);
        // Closing finishes the write before this thread looks the track up again.
        file.reset();
        if (ReadAll("DATA\\MUSIC\\TRACK.ogg") != "track") ++misses;
    }
    // readerMisses is a plain int written by the other thread, so it may be read only after the
    // join.
    reader.join();
    EXPECT_EQ(0, readerMisses);
    EXPECT_EQ(0, misses);
}

}  // namespace
