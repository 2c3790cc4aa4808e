// The script state in saved games: the globals block byte by byte, what comes back after a save and a load in
// a fresh state, what is left out, the blocks that are refused, and the reset before a load.
#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>

#include "core/MemoryStream.h"
#include "core/UniqID.h"
#include "render/LayerManager.h"
#include "script/ScriptDispatcher.h"
#include "script/ScriptLoadSave.h"
#include "script/ScriptObjects.h"
#include "script/ScriptTrigger.h"
#include "support/LogCapture.h"
#include "support/TestFileSystem.h"
#include "support/TestRoot.h"

namespace {

// Writes the low byte first whatever the machine's own order: 44 becomes 2c 00 00 00. The cast to
// unsigned comes before the shift, so -1 gives four ff bytes.
std::string Int32(int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

// Takes the bits of the double unchanged and writes them low byte first: 1.0, with the bits
// 3ff0000000000000, becomes six zero bytes, then f0 3f.
std::string Double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

// A text is its length in four bytes and then its characters, with no terminator: "id" takes 6
// bytes. An empty text is just a zero length.
std::string Text(const std::string& text) {
    return Int32(static_cast<int32_t>(text.size())) + text;
}

// The 28 bytes that open a globals block: the count of class tags, then the outer table written
// like any entry, with key kind 2 (a string), the key, and value kind 3 (a table). Kind 1 is a
// number, and 4 in place of a key ends a table and is followed by its class index.
std::string Header() {
    return Int32(44) + Int32(2) + Text("GLOBAL_TABLE") + Int32(3);
}

// Reading drains the stream, as GetSize counts what is left to read. A test that wants to load the
// same bytes afterwards must put them in a second stream with Fill.
std::string Bytes(MemoryStream& stream) {
    std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
    if (!bytes.empty()) stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

void Fill(MemoryStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
}

// The fixture owns the dispatcher itself, and root merely points the global at it, because the
// tests replace it halfway: Open stands for quitting and restarting the program between a save and
// a load.
class ScriptLoadSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, files.Mount());
        root.Make(&Root::g_LayerManager);
        Open();
    }
    void TearDown() override {
        // The dispatcher goes before root ends, while the layer manager it was created beside
        // still exists.
        scripts.reset();
        root.End();
    }

    // A fresh program's dispatcher.
    void Open() {
        // The old dispatcher must be gone before the new one is built; assigning alone would build
        // the second while the first still lived. L points into the old state until it is fetched
        // again below, so no Lua value or pointer may be carried across a call of Open.
        scripts.reset();
        scripts = std::make_unique<ScriptDispatcher>();
        scripts->RegisterScriptInterface();
        root.Set(&Root::g_ScriptDispatcher, scripts.get());
        L = scripts->GetState();
        ASSERT_NE(nullptr, L);
    }

    int32_t Run(const char* text) { return scripts->ExecuteScriptString(text); }
    // Searches everything logged since the test began, not just the last call's lines.
    bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }

    testsupport::TestFileSystem files;
    testsupport::LogCapture log;
    testsupport::TestRoot root;
    std::unique_ptr<ScriptDispatcher> scripts;
    lua_State* L = nullptr;
};

TEST_F(ScriptLoadSaveTest, TheSectionHoldsTheGlobalsBlockTheRecordCountAndTheBasePilotsName) {
    // Leaves the object on the stack, and lua_setfield pops it as it stores the global.
    ScriptBase::PushScriptObject(L, kScriptClassCarcass, 77);
    lua_setfield(L, LUA_GLOBALSINDEX, "boss");
    scripts->BaseAIName = "hero";
    MemoryStream out;
    ASSERT_EQ(1, scripts->OnSaveState(out));
    EXPECT_EQ(0, lua_gettop(L));
    // After the header comes one entry: the key "boss" with a table holding id = 77, closed by 4
    // and the class index 23. Then 4 and 0 close the outer table, which has no class, 0 is the
    // number of trigger records, and the base pilot's name ends the section. The functions and
    // constants that the interface registered do not appear.
    const std::string expected = Header() + Int32(2) + Text("boss") + Int32(3) + Int32(2) + Text("id") +
                                 Int32(1) + Double(77) + Int32(4) + Int32(23) + Int32(4) + Int32(0) +
                                 Int32(0) + Text("hero");
    const std::string saved = Bytes(out);
    EXPECT_EQ(expected, saved);

    // In a fresh program the object comes back with its class, and its methods work.
    Open();
    MemoryStream in;
    Fill(in, saved);
    scripts->BaseAIName = "";
    ASSERT_EQ(1, scripts->OnLoadState(in));
    // The load must read exactly its own section, since whatever follows in a saved game starts
    // where it stops.
    EXPECT_EQ(0, in.GetSize());
    EXPECT_STREQ("hero", scripts->BaseAIName.Text());
    lua_getfield(L, LUA_GLOBALSINDEX, "boss");
    EXPECT_TRUE(ScriptBase::IsObjectOf(L, -1, kScriptClassCarcass));
    lua_pop(L, 1);
    // The methods are not in the saved bytes. They are back because the table was given its class
    // again from the index.
    EXPECT_EQ(1, Run("return boss.id == 77 and boss.GetName ~= nil"));
}

// The trigger records follow the globals block in list order, each in its own stream form, and come back in
// a fresh program with their ids, events, conditions and actions.
TEST_F(ScriptLoadSaveTest, TheTriggerRecordsSitBetweenTheGlobalsAndTheBasePilotsName) {
    // Fixes the ids drawn in this test, so that the second record's id does not depend on earlier
    // tests.
    UniqID::SetNextValueForTests(1);
    ASSERT_EQ(1, Run("count = 7; return 1"));
    UniqID watched;
    watched.InitFromExistUniqID(55);
    auto record = std::make_unique<ScriptTrigger>();
    record->id = 1234;
    record->active = 1;
    record->SetEvent(TriggerEvent(kEventTimer, watched));
    // A bare function name is stored as a call: the condition becomes "return f();" and the action
    // "f();". The saved bytes hold these forms, not the name.
    record->SetCondition("f");
    record->SetAction("f");
    scripts->TriggerRecords.push_back(std::move(record));
    scripts->TriggerRecords.push_back(std::make_unique<ScriptTrigger>());
    // A new record draws its id in its constructor, so the test reads it here instead of assuming
    // a number.
    const uint32_t drawn = scripts->TriggerRecords[1]->id;
    scripts->BaseAIName = "2";
    MemoryStream out;
    ASSERT_EQ(1, scripts->OnSaveState(out));
    // A record is its id, the active flag, the event's kind and watched id, then the condition and
    // the action as texts. The first gives 1234, 1, 9, 55 and its two texts; the untouched second
    // gives its drawn id, three zeros and two empty texts.
    const std::string expected = Header() + Int32(2) + Text("count") + Int32(1) + Double(7) + Int32(4) +
                                 Int32(0) + Int32(2) + Int32(1234) + Int32(1) + Int32(9) + Int32(55) +
                                 Text("return f();") + Text("f();") + Int32(static_cast<int32_t>(drawn)) +
                                 Int32(0) + Int32(0) + Int32(0) + Text("") + Text("") + Text("2");
    const std::string saved = Bytes(out);
    EXPECT_EQ(expected, saved);

    Open();
    MemoryStream in;
    Fill(in, saved);
    ASSERT_EQ(1, scripts->OnLoadState(in));
    ASSERT_EQ(2u, scripts->TriggerRecords.size());
    const ScriptTrigger& first = *scripts->TriggerRecords[0];
    EXPECT_EQ(1234u, first.id);
    EXPECT_EQ(1, first.active);
    EXPECT_EQ(kEventTimer, first.event.GetKind());
    EXPECT_EQ(55u, first.event.GetTriggerID().Get());
    EXPECT_STREQ("return f();", first.condition.Text());
    EXPECT_STREQ("f();", first.action.Text());
    EXPECT_EQ(drawn, scripts->TriggerRecords[1]->id);
    EXPECT_STREQ("2", scripts->BaseAIName.Text());
    EXPECT_EQ(1, Run("return count == 7"));
    // New records draw ids past the loaded ones.
    EXPECT_GT(ScriptTrigger().id, drawn);
}

// A write that fails anywhere in the section fails the save, wherever it falls: in a key, a value, a nested
// table, a record or the base pilot's name.
TEST_F(ScriptLoadSaveTest, AnyFailedWriteFailsTheSave) {
    struct FailingStream : OutputStream {
        // Keeps no bytes and counts the calls. The call whose index equals failAt reports failure
        // with 0; with -1 none does.
        int Write(const void*, int) override { return calls++ == failAt ? 0 : 1; }
        int calls = 0;
        int failAt = -1;
    };
    // A number, a string and a table inside a table, so that the writes of each kind are among
    // those made to fail.
    ASSERT_EQ(1, Run("count = 7; name = 'Kron'; list = {1, {x = 2; 'y'}}; return 1"));
    scripts->TriggerRecords.push_back(std::make_unique<ScriptTrigger>());
    scripts->BaseAIName = "hero";
    // The first save fails nowhere and tells how many writes there are. The loop then fails them
    // one at a time, from the first to the last.
    FailingStream whole;
    ASSERT_EQ(1, scripts->OnSaveState(whole));
    // Guards against a loop that proves little because hardly anything was written.
    ASSERT_GT(whole.calls, 30);
    for (int failAt = 0; failAt < whole.calls; ++failAt) {
        // A new stream for each round, as the count of calls must start at 0 again.
        FailingStream stream;
        stream.failAt = failAt;
        EXPECT_EQ(0, scripts->OnSaveState(stream)) << "write " << failAt;
    }
    // Saves cut off in the middle of a nested table must also have removed their keys and values
    // from the Lua stack.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptLoadSaveTest, SavedDataComesBackInAFreshProgram) {
    // What does not come back unchanged: a true comparison returns as 1 and a false one is not
    // saved; a table shared by two globals returns as two separate copies; reserved names such as
    // PI are dropped even inside a script's own table; functions are left out; and a table that
    // contains itself loses that one field but keeps the rest.
    const char* setUp[] = {"count = 7",
                           "name = 'Kron'",
                           "flag = 1 == 1",
                           "off = 1 == 2",
                           "list = {10, 20, 30; [1.5] = 'half'}",
                           "nested = {a = {b = {c = 'deep'}}}",
                           "shared = {v = 1}; one = shared; two = shared",
                           "withReserved = {PI = 3, EASY = 1, keep = 2}",
                           "function Helper() return 1 end",
                           "loop = {x = 1}; loop.self = loop"};
    // The added "return 1" turns a plain assignment into a text whose result shows that it ran.
    for (const char* text : setUp) EXPECT_EQ(1, Run((std::string(text) + "; return 1").c_str())) << text;
    ScriptBase::PushScriptObject(L, kScriptClassPilot, 5);
    lua_setfield(L, LUA_GLOBALSINDEX, "hero");
    MemoryStream stream;
    ASSERT_EQ(1, scripts->OnSaveState(stream));
    EXPECT_TRUE(Logged("Script_LoadSave: the table 'self' contains itself and is not saved"));

    Open();
    // The constants are not in the stream. They are there after the load because Open registered
    // the interface first.
    ASSERT_EQ(1, scripts->OnLoadState(stream));
    const char* checks[] = {
        "return count == 7",
        "return name == 'Kron'",
        "return flag == 1",
        "return off == nil",
        "return list[1] == 10 and list[2] == 20 and list[3] == 30 and list[1.5] == 'half'",
        "return nested.a.b.c == 'deep'",
        "return one.v == 1 and two.v == 1 and one ~= two",
        "return withReserved.keep == 2 and withReserved.PI == nil and withReserved.EASY == nil",
        "return Helper == nil",
        "return loop.x == 1 and loop.self == nil",
        "return hero.id == 5 and hero.GetName ~= nil",
        "return _EVENT_TIMER == 9 and PI ~= nil",
    };
    for (const char* check : checks) EXPECT_EQ(1, Run(check)) << check;
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(ScriptLoadSaveTest, BrokenBlocksAreRefusedWithTheirMessage) {
    // A sound entry placed before the fault, so that each case shows whether what was read earlier
    // stays.
    const std::string entry = Int32(2) + Text("kept") + Int32(1) + Double(1);
    std::string deep;
    // Opens one table more than the limit allows and closes none, as the reader must refuse before
    // it looks for an end.
    for (int i = 0; i < Script_LoadSave::kMaxDepth + 1; ++i) deep += Int32(2) + Text("t") + Int32(3);
    // A fault in the header is found before any entry is read, so kept stays unset. A later fault
    // stops the load but does not take back the globals already set, so a caller that gets 0 may
    // hold a partly filled state. An empty message means that the case is checked by its result
    // alone.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
        bool keptSet;
    } cases[] = {
        {"tag count 43", Int32(43) + Int32(2) + Text("GLOBAL_TABLE") + Int32(3), "invalid _TAG_COUNT", false},
        {"other name", Int32(44) + Int32(2) + Text("GLOBALS") + Int32(3), "invalid GLOBAL_TABLE id", false},
        {"name kind", Int32(44) + Int32(1) + Text("GLOBAL_TABLE") + Int32(3), "invalid GLOBAL_TABLE id",
         false},
        {"class index 44", Header() + entry + Int32(2) + Text("t") + Int32(3) + Int32(4) + Int32(44),
         "Script_LoadSave: invalid class index 44", true},
        {"class index -1", Header() + entry + Int32(2) + Text("t") + Int32(3) + Int32(4) + Int32(-1),
         "Script_LoadSave: invalid class index -1", true},
        {"nested too deep", Header() + entry + deep, "Script_LoadSave: tables nested too deep", true},
        {"cut in an entry", Header() + entry + Int32(2) + Text("cut") + Int32(1) + "\x01\x02", "", true},
        {"value kind 4", Header() + entry + Int32(2) + Text("v") + Int32(4), "", true},
        {"string too long", Header() + entry + Int32(2) + Text("s") + Int32(2) + Int32(40000), "", true},
        {"no record count", Header() + entry + Int32(4) + Int32(0), "", true},
        {"a negative count", Header() + entry + Int32(4) + Int32(0) + Int32(-2),
         "invalid trigger record count -2", true},
    };
    for (const auto& c : cases) {
        // Removes kept, which the previous case may have left, or keptSet could not be trusted for
        // this one.
        scripts->ClearScriptState();
        MemoryStream stream;
        Fill(stream, c.bytes);
        EXPECT_EQ(0, scripts->OnLoadState(stream)) << c.name;
        if (*c.message) {
            EXPECT_TRUE(Logged(c.message)) << c.name;
        }
        EXPECT_EQ(c.keptSet ? 1 : 0, Run("return kept == 1")) << c.name;
        // A load that stops inside nested tables must still leave the stack as it found it.
        EXPECT_EQ(0, lua_gettop(L)) << c.name;
    }
}

// The reset goes by what a global is, not by who made it: the script's own function Keep survives
// while its numbers and tables go. The name _script_path is reserved, so it stays although it
// holds plain text.
TEST_F(ScriptLoadSaveTest, TheResetClearsDataAndKeepsFunctionsConstantsAndReservedNames) {
    ASSERT_EQ(1, Run("count = 1; list = {1}; function Keep() return 1 end; _script_path = 'p'; "
                     "return 1"));
    // A global under the number 3 instead of a name; the reset must clear such keys as well.
    lua_pushnumber(L, 5);
    lua_rawseti(L, LUA_GLOBALSINDEX, 3);
    scripts->OnTriggerEvent(new TriggerEvent(kEventTimer, UniqID()));
    // Compared by address after the reset, so a copy or a new event would not pass.
    const TriggerEvent* current = scripts->GetCurrentTriggerEvent();
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(1, scripts->ClearScriptState());
    EXPECT_EQ(current, scripts->GetCurrentTriggerEvent()) << "the event being handled stays";
    const char* checks[] = {"return count == nil",
                            "return list == nil",
                            "return Keep() == 1",
                            "return _script_path == 'p'",
                            "return MISSION_EXITCODE93 == 93",
                            "return strlen('ab') == 2",
                            "return PLAYER_GROUP == 'PlayerGroup'",
                            "return _CLASS ~= nil"};
    for (const char* check : checks) EXPECT_EQ(1, Run(check)) << check;
    lua_rawgeti(L, LUA_GLOBALSINDEX, 3);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(ScriptLoadSaveTest, ReloadScriptWritesTheGlobalsToAFileAndReadsThemBack) {
    // The reload happens in the middle of a running chunk, which then carries on and reads the
    // restored globals.
    ASSERT_EQ(1, Run("count = 3; list = {'a', 'b'}; reload_script(); return count == 3 and list[2] == 'b'"));
    EXPECT_TRUE(files.Exists("ScriptFile.SAV"));
}

}  // namespace
