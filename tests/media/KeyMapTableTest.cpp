// Key bindings and named actions through the console commands, with keys fed to the null input system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RootFixture.h"
#include "media/KeyMapTable.h"
#include "support/TestFileSystem.h"

namespace {

// What the bound commands did, in order.
std::vector<std::string> g_notes;

// Records its text argument instead of acting, so a test can read from g_notes which bound
// commands ran and in what order.
int32_t NoteCommand(Console& console, ConsoleValueList& args) {
    g_notes.push_back(args.GetAt(0)->AsString().Text());
    return 1;
}

class KeyMapTableTest : public testsupport::RootFixture {
protected:
    // The base SetUp must run first, because the console and g_Root used below come from it.
    // g_notes is global and outlives a test, so it is emptied here.
    void SetUp() override {
        RootFixture::SetUp();
        g_notes.clear();
        Root::GetConsole()->RegisterCommand("note", &NoteCommand,
                                            ConsoleArgList().Add(CONSOLE_STRING, "text", 1));
        keyMap = std::make_unique<KeyMapTable>();
        g_Root->g_KeyMapTable = keyMap.get();
    }

    // Clears the global pointer before the table goes, so nothing can reach a destroyed table
    // through g_Root. The last fixture test but one also calls this by hand; a second call finds
    // an empty pointer and does nothing.
    void ReleaseManagers() override {
        g_Root->g_KeyMapTable = nullptr;
        keyMap.reset();
    }

    int32_t Run(const char* line) { return Root::GetConsole()->Execute(String(line), 1, 0); }

    // One game frame: input, then the scopes the interface raises, then the key map.
    void GameFrame(int32_t scopes = KEYMAP_SCOPE_GUI) {
        // The order matters: Frame brings the fed keys into the input state, and Update then acts
        // on it under the scopes raised just before. Update lowers the scopes again, so they are
        // raised every frame. The global scope is always included, so GameFrame(0) means global
        // alone.
        Frame();
        keyMap->RaiseScope(KEYMAP_SCOPE_GLOBAL | scopes);
        keyMap->Update();
    }

    // The press gets a whole frame, but the release is only fed. The next GameFrame sees it, so a
    // bound command has not run yet when Tap returns.
    void Tap(int32_t key) {
        feed->FeedKey(key, true);
        GameFrame();
        feed->FeedKey(key, false);
    }

    std::unique_ptr<KeyMapTable> keyMap;
};

// A second binding for a key is appended with "; " rather than replacing the first, and the
// console then runs both parts. F1 and DIK_F1 name the same key.
TEST_F(KeyMapTableTest, BindingsJoinAndRunOnReleaseInOrder) {
    EXPECT_EQ(Run("ui_bind F1 \"note first\""), 1);
    EXPECT_EQ(Run("ui_bind DIK_F1 \"note second\""), 1);
    EXPECT_STREQ(keyMap->GetBinding(platform::KEY_F1)->command.Text(), "note first; note second");

    feed->FeedKey(platform::KEY_F1, true);
    GameFrame();
    // A second frame with the key held shows that holding it does not fire the binding either.
    GameFrame();
    EXPECT_TRUE(g_notes.empty());  // never on the press
    feed->FeedKey(platform::KEY_F1, false);
    GameFrame();
    EXPECT_EQ(g_notes, (std::vector<std::string>{"first", "second"}));
    // The key is consumed for the rest of the frame.
    EXPECT_EQ(input.GetKeyState(platform::KEY_F1), KEY_UP);
    // With no new key event the count must stay at 2: one release fires once.
    GameFrame();
    EXPECT_EQ(g_notes.size(), 2u);
}

TEST_F(KeyMapTableTest, ModifiersHoldBindingsBack) {
    Run("ui_bind F2 \"note f2\"");
    // One Ctrl, one Alt and one Shift key, taken from both sides of the keyboard.
    for (int32_t modifier : {platform::KEY_LCONTROL, platform::KEY_RMENU, platform::KEY_RSHIFT}) {
        feed->FeedKey(modifier, true);
        Tap(platform::KEY_F2);
        // This frame sees the release of F2 while the modifier is still down. Letting the modifier
        // go earlier would allow the binding to fire.
        GameFrame();
        feed->FeedKey(modifier, false);
        GameFrame();
    }
    EXPECT_TRUE(g_notes.empty());
    // The same tap without a modifier adds exactly one note, so the three releases held back
    // before were dropped and not saved up.
    Tap(platform::KEY_F2);
    GameFrame();
    EXPECT_EQ(g_notes.size(), 1u);
}

TEST_F(KeyMapTableTest, OnlyGlobalBindingsFireWithoutAnInterfaceScope) {
    Run("ui_bind F3 \"note plain\"");
    // The trailing 1 marks the binding as global; F3 is bound without it.
    Run("ui_bind F4 \"note global\" 1");
    feed->FeedKey(platform::KEY_F3, true);
    feed->FeedKey(platform::KEY_F4, true);
    GameFrame(0);
    feed->FeedKey(platform::KEY_F3, false);
    feed->FeedKey(platform::KEY_F4, false);
    GameFrame(0);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"global"}));
    // Not fired, the plain key's release stays visible to others.
    EXPECT_EQ(input.GetKeyState(platform::KEY_F3), KEY_RELEASED);
    // Update has lowered even the global scope that GameFrame raised.
    EXPECT_EQ(keyMap->GetScopeFlags(), 0);
}

TEST_F(KeyMapTableTest, UnbindKeepsTheGlobalFlagAndRefusesUnknownNames) {
    Run("ui_bind F5 \"note a\" 1");
    Run("ui_bind F6 \"note b\"");
    EXPECT_EQ(Run("ui_unbind F5"), 1);
    EXPECT_TRUE(keyMap->GetBinding(platform::KEY_F5)->command.IsEmpty());
    // Bound again without the trailing 1, F5 is still global: unbinding cleared the command but
    // not the flag.
    Run("ui_bind F5 \"note c\"");
    EXPECT_EQ(keyMap->GetBinding(platform::KEY_F5)->global, 1);

    // "ALL" in capitals is a key name; like any unknown name it changes nothing.
    for (const char* line :
         {"ui_unbind ALL", "ui_unbind NOSUCHKEY", "ui_unbind NONE", "ui_bind NOSUCHKEY \"note x\""}) {
        Run(line);
        // Both keys are checked after each line, so a name wrongly taken for "all" or for another
        // key would show.
        EXPECT_STREQ(keyMap->GetBinding(platform::KEY_F5)->command.Text(), "note c") << line;
        EXPECT_STREQ(keyMap->GetBinding(platform::KEY_F6)->command.Text(), "note b") << line;
    }
    EXPECT_EQ(Run("ui_unbind ALL"), 0);
    // A key index below zero is refused. So is an empty command, and before the flag is stored: F7
    // stays non-global although 1 was passed.
    EXPECT_EQ(keyMap->Bind(-1, String("note x"), 0), 0);
    EXPECT_EQ(keyMap->Bind(platform::KEY_F7, String(""), 1), 0);
    EXPECT_EQ(keyMap->GetBinding(platform::KEY_F7)->global, 0);

    EXPECT_EQ(Run("ui_unbind all"), 1);
    EXPECT_TRUE(keyMap->GetBinding(platform::KEY_F6)->command.IsEmpty());
    EXPECT_EQ(keyMap->GetBinding(platform::KEY_F5)->global, 1);
}

TEST_F(KeyMapTableTest, ActionsTriggerOnlyInTheirScopes) {
    EXPECT_EQ(Run("ui_add_action Map \"gui game\" \"Shows the map\""), 1);
    // Empty scope text stands for all scopes, so this action can trigger even when only the global
    // one is raised.
    EXPECT_EQ(Run("ui_add_action anywhere \"\""), 1);
    // Names are compared without case and without surrounding blanks, so " MAP " is the existing
    // "Map" and the count stays at 2.
    EXPECT_EQ(Run("ui_add_action \" MAP \" system"), 0);  // the first one stays
    EXPECT_EQ(keyMap->GetActionCount(), 2);
    // The binding is global so that it fires in every case below; what then decides is the scope
    // check of each action.
    Run("ui_bind M \"ui_exec_action map; ui_exec_action anywhere\" 1");

    struct Case {
        int32_t scopes;
        // Expected first answer for "map", which allows gui and game only. The global scope raised
        // by GameFrame is not enough for it.
        int map;
    } cases[] = {{0, 0}, {KEYMAP_SCOPE_SYSTEM, 0}, {KEYMAP_SCOPE_GUI, 1}, {KEYMAP_SCOPE_GAME, 1}};
    for (const Case& c : cases) {
        feed->FeedKey(platform::KEY_M, true);
        GameFrame(c.scopes);
        feed->FeedKey(platform::KEY_M, false);
        GameFrame(c.scopes);
        EXPECT_EQ(IsUIAction("map"), c.map) << c.scopes;
        // Asking resets the trigger, and "MAP" is the same action as "map", so the second question
        // gets 0.
        EXPECT_EQ(IsUIAction("MAP"), 0);  // once per triggering
        EXPECT_EQ(IsUIAction("anywhere"), 1) << c.scopes;
    }

    // Between updates no scope is raised; raised by hand the action triggers, and an unpolled trigger is
    // forgotten at the next update.
    EXPECT_EQ(Run("ui_exec_action map"), 0);
    keyMap->RaiseScope(KEYMAP_SCOPE_GAME);
    EXPECT_EQ(Run("ui_exec_action map"), 1);
    keyMap->Update();
    EXPECT_EQ(IsUIAction("map"), 0);
    EXPECT_EQ(IsUIAction("nosuchaction"), 0);
    EXPECT_EQ(Run("ui_exec_action nosuchaction"), 0);
}

TEST_F(KeyMapTableTest, ActionsAreRemovedByNameOrAll) {
    keyMap->AddAction("Quit", "", KEYMAP_SCOPE_ALL);
    keyMap->AddAction("pause", "", KEYMAP_SCOPE_ALL);
    keyMap->AddAction("map", "", KEYMAP_SCOPE_ALL);
    EXPECT_EQ(keyMap->AddAction("  ", "", KEYMAP_SCOPE_ALL), 0);
    EXPECT_EQ(keyMap->FindAction(" quit "), 0);
    EXPECT_EQ(keyMap->FindAction("MAP"), 2);
    EXPECT_EQ(keyMap->FindAction(""), -1);
    EXPECT_EQ(Run("ui_remove_action PAUSE"), 1);
    EXPECT_EQ(Run("ui_remove_action pause"), 0);
    // Removing "pause" at index 1 moves "map" from 2 to 1, so an index from FindAction holds only
    // until the next removal.
    EXPECT_EQ(keyMap->FindAction("map"), 1);
    EXPECT_EQ(Run("ui_remove_action ALL"), 0);  // only "all" exactly removes everything
    EXPECT_EQ(Run("ui_remove_action all"), 1);
    EXPECT_EQ(keyMap->GetActionCount(), 0);
}

TEST_F(KeyMapTableTest, CommandsLeaveTheConsoleWithTheKeyMap) {
    // Makes sure the command was there, so that the null results below mean it was removed.
    EXPECT_NE(Root::GetConsole()->FindEntry("ui_bind"), nullptr);
    ReleaseManagers();
    for (const char* name : {"ui_bind", "ui_unbind", "ui_add_action", "ui_remove_action", "ui_exec_action"}) {
        EXPECT_EQ(Root::GetConsole()->FindEntry(name), nullptr) << name;
    }
}

// Words are found inside longer text and their bits combined: "GameGlobal" gives 8 + 1 = 9,
// "SYSTEM|gui" gives 2 + 4 = 6, and "ALLY" contains "all" and gives 15. Blank text also means 15,
// but text with no known word, such as "none", gives 0.
TEST(ParseActionFlagsTest, WordsAnywhereInAnyCase) {
    struct Case {
        const char* text;
        int32_t flags;
    } cases[] = {
        {"", 15},          {"   ", 15},   {"all", 15},       {"gui,ALLY", 15}, {"gui game", 12},
        {"SYSTEM|gui", 6}, {"global", 1}, {"GameGlobal", 9}, {"none", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseActionFlags(c.text), c.flags) << c.text;
}

// The configuration script binds F1 to "quit"; a fed press and release of F1 runs it through the console.
TEST_F(KeyMapTableTest, ControlsScriptBindsAKeyToQuit) {
    // Static so that the lambda can count without a capture. It is set to 0 separately because the
    // initialiser runs only once per process, even if the test is repeated.
    static int s_quits = 0;
    s_quits = 0;
    Root::GetConsole()->RegisterCommand(
        "quit",
        [](Console&, ConsoleValueList&) -> int32_t {
            ++s_quits;
            return 1;
        },
        ConsoleArgList());
    testsupport::TestFileSystem files;
    files.Write("DATA/GUI/controls.cfg",
                "; key bindings\nui_add_action quit \"system gui\"\nui_bind F1 \"quit\"\n");
    ASSERT_EQ(files.Mount(), 1);
    // The file was written with forward slashes and is opened with backslashes; both spellings
    // must reach it.
    Root::GetConsole()->ExecFile("DATA\\GUI\\controls.cfg", 0);
    EXPECT_STREQ(keyMap->GetBinding(platform::KEY_F1)->command.Text(), "quit");
    EXPECT_EQ(keyMap->FindAction("QUIT"), 0);

    Tap(platform::KEY_F1);
    EXPECT_EQ(s_quits, 0);
    GameFrame();
    EXPECT_EQ(s_quits, 1);
}

}  // namespace
