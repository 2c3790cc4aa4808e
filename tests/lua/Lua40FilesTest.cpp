// The 4.0 file globals and dofile over the virtual file system of a temporary program folder.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "lua/Lua40Files.h"
#include "lua/Lua40State.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"

namespace {

using testsupport::LogCapture;
using testsupport::TestFileSystem;

// Each test gets its own mounted folder, file host and script state, so nothing written by one
// test is seen by another. Tests drive scripts through Run, then look at the folder directly
// through fs to check what really reached it.
class Lua40FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, fs.Mount());
        files = Lua40Files::CreateVFSFiles();
        state = std::make_unique<Lua40State>(files.get());
        ASSERT_TRUE(state->IsOpen());
    }

    // The results joined by ",", or "error: message".
    std::string Run(const std::string& source) {
        lua_State* L = state->State();
        // DoBuffer leaves the results on the stack from index 1, which the loop below relies on. A
        // chunk that returns nothing gives an empty text.
        if (state->DoBuffer(source.data(), source.size(), "=test") != kLua40Ok)
            return "error: " + state->LastError();
        std::string results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            std::string text;
            // ToText is tried first, so numbers and strings show their value. What has no text
            // shows as nil or as its type name, such as "table".
            if (!Lua40::ToText(L, i, text)) text = Lua40::IsNil(L, i) ? "nil" : luaL_typename(L, i);
            results += (i > 1 ? "," : "") + text;
        }
        // Emptying the stack keeps these results out of the next Run, which counts from index 1
        // again.
        lua_settop(L, 0);
        return results;
    }

    // The order matters: members are destroyed from the last to the first, so the state, which is
    // given a bare pointer to files, closes while the file host and the folder still exist.
    TestFileSystem fs;
    std::unique_ptr<Lua40Files> files;
    std::unique_ptr<Lua40State> state;
};

TEST_F(Lua40FilesTest, WritesAndReadsFilesOfTheWriteFolder) {
    EXPECT_EQ("1",
              Run("writeto('out.txt') write('12 3.5 word', '\\n', 'second line\\n') writeto() return 1"));
    EXPECT_EQ("12 3.5 word\nsecond line\n", fs.Read("out.txt"));
    // After '*w' takes "word", the plain read() takes the rest of that line, which is empty, hence
    // the two commas in a row. The last read is at the end of the file and gives nil.
    EXPECT_EQ("12,3.5,word,,second line,nil", Run("readfrom('out.txt') local a, b, c = read('*n', '*n', "
                                                  "'*w') local d = read() local e = read('*l')\n"
                                                  "local f = read() readfrom() return a, b, c, d, e, f"));
    EXPECT_EQ("1", Run("appendto('out.txt') write(1/3) writeto() return 1"));
    EXPECT_EQ("12 3.5 word\nsecond line\n0.3333333333333333", fs.Read("out.txt"));

    // The first two lines take 12 bytes each with their newlines, so offset 24 is the start of the
    // number appended above. read(h, 4) takes "12 3" and '*l' goes on from there with ".5 word".
    EXPECT_EQ("12 3,.5 word,3,0.3333333333333333,nil",
              Run("local h = openfile('out.txt', 'r') local a = read(h, 4) local b = read(h, '*l')\n"
                  "seek(h, 'set', 24) local c = read(h, '*a') local d = read(h, 1)\n"
                  "closefile(h) return a, b, seek(openfile('out.txt', 'r'), 'set', 3), c, d"));
    // The parentheses around readfrom keep only its first result, the nil of a failed open.
    EXPECT_EQ("1,1,nil",
              Run("return rename('out.txt', 'moved.txt'), remove('moved.txt'), (readfrom('moved.txt'))"));
    EXPECT_FALSE(fs.Exists("moved.txt"));
}

TEST_F(Lua40FilesTest, PathsStayInsideTheWriteFolder) {
    LogCapture log;
    fs.Write("inside.txt", "data");
    // The last path enters sub and then climbs two levels, so it ends outside although it does not
    // start with "..".
    EXPECT_EQ("nil,nil,nil,nil",
              Run("return writeto('../escape.txt'), readfrom('../../etc/passwd'),"
                  " remove('../inside.txt'), (rename('inside.txt', 'sub/../../out.txt'))"));
    EXPECT_EQ("1", Run("writeto('/name.txt') write('x') writeto() return 1"));
    EXPECT_EQ("x", fs.Read("name.txt"));  // a leading separator is dropped, not followed
    EXPECT_EQ("data", fs.Read("inside.txt"));
    EXPECT_NE(std::string::npos, log.Text().find("ERROR"));
}

TEST_F(Lua40FilesTest, DofileRunsGameScriptsInThe40Dialect) {
    fs.Write("DATA/Scripts/Include.script",
             "local x = 2\nfunction twice(v) return v * %x end\nreturn 'loaded'");
    // The path differs from the written one in case and separators, yet must find the same file.
    // twice stays a global after dofile returns and holds x as 2, so twice(4) gives 8.
    EXPECT_EQ("loaded,8", Run("local r = dofile('data\\\\scripts\\\\include.SCRIPT') return r, twice(4)"));
    LogCapture log;
    EXPECT_EQ("nil,file error", Run("return dofile('DATA/Scripts/Missing.script')"));
    EXPECT_NE(std::string::npos, log.Text().find("dofile cannot read DATA/Scripts/Missing.script"));
    EXPECT_EQ(kLua40Ok, state->DoFile("DATA/Scripts/Include.script"));
    fs.Write("DATA/Scripts/Broken.script", "x = 1\ny = y + nil\n");
    EXPECT_EQ(kLua40ErrorRun, state->DoFile("DATA/Scripts/Broken.script"));
    // A file's chunk is named by its path, without the [string "..."] form, and the line is that
    // of the script.
    EXPECT_EQ("DATA/Scripts/Broken.script:2: attempt to perform arithmetic on global 'y' (a nil value)",
              state->LastError());
}

TEST_F(Lua40FilesTest, PendingWritesReachTheFileWhenTheStateCloses) {
    EXPECT_EQ("1", Run("writeto('late.txt') write('kept') return 1"));
    // The script never calls writeto() to close its output, so closing the state has to flush it.
    state.reset();
    EXPECT_EQ("kept", fs.Read("late.txt"));
}

}  // namespace
