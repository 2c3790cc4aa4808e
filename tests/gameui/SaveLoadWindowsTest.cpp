// The save and load windows over the real GUI with a game that keeps its saves in a list: the listing, the
// selection and its keys, loading, saving with the overwrite question, deleting, and boxes answered late.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/windows/SaveLoadWindows.h"
#include "gameui/windows/UserProfileWindow.h"
#include "gameui/windows/WindowAnswers.h"
#include "gui/GUIFixture.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "platform/input/InputTypes.h"

namespace {

// The game with its saves, newest first.
class SavesHost : public GameUIHost {
public:
    // A counter and not a flag, so nested pauses can be told apart: the tests see 1 under the load
    // window, 2 under the save window and 0 once the window has closed.
    void BeginPause() override { ++pauseDepth; }
    void EndPause() override { --pauseDepth; }
    void ResetPause() override { pauseDepth = 0; }
    void SetTimeMode(int32_t mode) override { timeMode = mode; }
    int32_t GetCurrentStateId() const override { return 19; }
    void SwitchState(int32_t) override {}
    // Echoes the key instead of a translation, so text built from it can be compared without a
    // string table.
    String GetSystemText(const char* key) override { return String(key); }
    int32_t GetProfileOptions(ProfileOptions&, String&) override { return 0; }
    int32_t SetProfileOptions(const ProfileOptions&) override { return 0; }
    int32_t TakeHint(const char*) override { return 0; }
    int32_t CountSavedGames() override { return static_cast<int32_t>(saves.size()); }
    int32_t IsTutorial() const override { return 0; }
    int32_t ContinueNewestSave() override { return 0; }
    void StartTutorial() override {}
    void StartNewGame(int32_t) override {}

    // Hands out a copy. A save or delete made afterwards does not show in it, so a caller has to
    // ask again to see the change.
    std::vector<SavedGameEntry> ListSavedGames() override { return saves; }
    int32_t SavedGameExists(const String& name) override { return Find(name) != saves.end(); }
    int32_t DeleteSavedGame(const String& name) override {
        const auto at = Find(name);
        if (at == saves.end()) return 0;
        saves.erase(at);
        return 1;
    }
    // The name is recorded before the result is decided, so written counts attempts, failed ones
    // included. A successful save replaces an entry of the same name and goes to the front: saving
    // Oldest over Newest, Middle, Oldest gives Oldest, Newest, Middle.
    int32_t SaveGame(const String& name) override {
        written.emplace_back(name.Text());
        if (!saveWorks) return 0;
        // The result is ignored on purpose of the flow: a new name has nothing to delete and
        // returns 0 here, which is no failure of the save.
        DeleteSavedGame(name);
        saves.insert(saves.begin(), Entry(name.Text()));
        return 1;
    }
    // Records the request even when loadWorks is 0, so a test can see that a load was tried and
    // refused.
    int32_t LoadSavedGame(const String& name) override {
        loaded.emplace_back(name.Text());
        return loadWorks;
    }

    // Save name and file name are the same text. Find compares the file name, so tests can look a
    // save up by the name shown in the list.
    static SavedGameEntry Entry(const std::string& name) {
        SavedGameEntry entry;
        entry.saveName = name.c_str();
        entry.fileName = name.c_str();
        entry.placeName = "demo_system";
        entry.timeText = "12/14/26 18:00:00";
        return entry;
    }

    std::vector<SavedGameEntry> saves;
    std::vector<std::string> written;
    std::vector<std::string> loaded;
    int32_t saveWorks = 1;
    int32_t loadWorks = 1;
    int pauseDepth = 0;
    int32_t timeMode = 1;

private:
    // Returns the end iterator when no file name matches. The iterator is good until the vector
    // next changes, so callers use it at once.
    std::vector<SavedGameEntry>::iterator Find(const String& name) {
        return std::find_if(saves.begin(), saves.end(),
                            [&](const SavedGameEntry& entry) { return entry.fileName.Equals(name); });
    }
};

// Both windows' controls, an entry section and the message box.
std::string WindowLayout(const char* window, const char* ownButton) {
    // Child=7 has to agree with Object1 to Object7. The caller's button takes the third place,
    // which is how one text serves several windows. The pPanel01 section is not among the window's
    // children: it describes a list entry, with the three texts the tests read from pPanel_0 and
    // its followers.
    std::string text = std::string("[") + window +
                       "]\nClass=GUIWindow\nWidth=800\nHeight=600\nChild=7\nObject1=pScrollPanel\n"
                       "Object2=pPanelEdit\nObject3=" +
                       ownButton +
                       "\nObject4=pButtonDelete\nObject5=pButtonBack\nObject6=pButtonGoMenu\nObject7=pTitle\n"
                       "[pTitle]\nClass=GUIText\nWidth=100\nHeight=10\n"
                       "[pScrollPanel]\nClass=GUIScrollPanel\nWidth=400\nHeight=300\nitem_height=40\n"
                       "[pPanel01]\nClass=GUIPanel\nWidth=400\nHeight=40\nChild=3\n"
                       "Object1=pText01\nObject2=pText02\nObject3=pText03\n"
                       "[pText01]\nClass=GUIText\nWidth=200\nHeight=10\n"
                       "[pText02]\nClass=GUIText\nWidth=200\nHeight=10\n"
                       "[pText03]\nClass=GUIText\nWidth=200\nHeight=10\n"
                       "[pPanelEdit]\nClass=GUIPanel\nTop=320\nWidth=400\nHeight=20\nTexture=box_back\n"
                       "Child=1\nObject1=pEdit\n"
                       "[pEdit]\nClass=GUIEdit\nWidth=400\nHeight=20\n";
    // The four buttons share one place and size. That does no harm because the tests call a
    // button's callback and do not aim a mouse at it.
    for (const char* button : {ownButton, "pButtonDelete", "pButtonBack", "pButtonGoMenu"})
        text += std::string("[") + button + "]\nClass=GUIButton\nTop=400\nWidth=50\nHeight=20\n";
    return text;
}

// Shared ground for the save, load and profile window tests. Keys go in through the input states,
// clicks through the controls' callbacks, and results are read from the controls and from the
// host's records.
class SaveLoadWindowsTest : public guitest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartControls();
        WriteTextureSheet("common", {"edit_image"});
        WriteTextureSheet("InGameMenu", {"box_back", "ButOK", "ButCancel"});
        WriteTextureSheet("system", {"scroll_bar_slider"});
        // The layouts differ in the window name and in the button that does the window's own work.
        // They must be written before a test opens the window.
        WriteFile("DATA/GUI/WindowLoad.scr", WindowLayout("WindowLoad", "pButtonLoad"));
        WriteFile("DATA/GUI/WindowSave.scr", WindowLayout("WindowSave", "pButtonSave"));
        // The controls lbText, bt1 and bt2 are the ones BoxText and Answer look up in an open
        // message box.
        WriteFile("DATA/GUI/Info.scr",
                  "[Info]\nClass=GUIWindow\nWidth=800\nHeight=600\nChild=1\nObject1=pInfo\n"
                  "[pInfo]\nClass=GUIPanel\nWidth=300\nHeight=200\nChild=3\n"
                  "Object1=lbText\nObject2=bt1\nObject3=bt2\n"
                  "[lbText]\nClass=GUIText\nWidth=100\n"
                  "[bt1]\nClass=GUIButton\nVisible=0\nWidth=20\nHeight=10\n"
                  "[bt2]\nClass=GUIButton\nVisible=0\nLeft=30\nWidth=20\nHeight=10\n");
        // The host and the answer handling are in place before the interface is built and the
        // first window opens.
        GameUIHost::Install(&game);
        InstallWindowAnswers();
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
        // The host expects its saves newest first, so the order here makes Newest index 0, Middle
        // 1 and Oldest 2, the indexes used by the tests.
        for (const char* name : {"Newest", "Middle", "Oldest"}) game.saves.push_back(SavesHost::Entry(name));
    }
    void TearDown() override {
        // The interface goes first, while the host and the answers are still installed. Taking the
        // host away earlier would leave the interface's destruction without the game it was built
        // on.
        gameInterface.reset();
        RemoveWindowAnswers();
        GameUIHost::Install(nullptr);
        GUIFixture::TearDown();
    }

    template <class T>
    T* Open() {
        // Null means that no window opened or that it is of another type, so tests assert on the
        // result before using it.
        return dynamic_cast<T*>(gameInterface->GetWindowStack().Open(T::kKind, 0));
    }
    int32_t TopKind() { return gameInterface->GetWindowStack().TopKind(); }
    // One frame of the top window with the key released in it.
    void Release(int32_t key) {
        // The key is in the released state for exactly one update. Without the reset a later Frame
        // or Release would see this key released again.
        input->GetKeyStates()[key] = KEY_RELEASED;
        gameInterface->GetWindowStack().Top()->Update(0.03f);
        // The global KEY_UP is the state of a key at rest. Inside the tests platform::KEY_UP is
        // the arrow key, so the leading colons matter.
        input->GetKeyStates()[key] = ::KEY_UP;
    }
    // Needs an open window, since the top of the stack is used without a check. Release has the
    // same condition.
    void Frame() { gameInterface->GetWindowStack().Top()->Update(0.03f); }
    // Calls the handler directly with the control's own user data, so position and the enabled
    // flag play no part. The assertion leaves just this helper; the calling test goes on after the
    // failure.
    static void Click(GUIVisual* control) {
        ASSERT_NE(nullptr, control);
        control->clickCallback(control->GetUserData(), control);
    }
    template <class T>
    T* Control(SavedGamesWindow* window, const char* name) {
        return dynamic_cast<T*>(window->GetGUIWindow()->FindComponent(name));
    }
    // Returns "(none)" for a missing text control, which differs from a control whose caption is
    // empty.
    static std::string Caption(GUIComponent* parent, const char* name) {
        auto* text = dynamic_cast<GUIText*>(parent->FindComponent(name));
        return text ? text->caption.Text() : "(none)";
    }
    // The open message box's text, or empty.
    std::string BoxText() {
        // Boxes are found among the GUI's windows and not on the window stack. A match at position
        // 0 means the name begins with the prefix, and the visible flag rules out a box that is
        // there but hidden.
        for (int i = 0; i < gui->GetWindowCount(); ++i) {
            GUIWindow* window = gui->GetWindow(i);
            if (window->GetName().FindText("MESSAGE_BOX_WND_") == 0 && window->GetVisibleFlag())
                return Caption(window, "lbText");
        }
        return "";
    }
    // Answers the open box with its first (1) or second (2) button.
    void Answer(int32_t button) {
        for (int i = 0; i < gui->GetWindowCount(); ++i) {
            GUIWindow* window = gui->GetWindow(i);
            if (window->GetName().FindText("MESSAGE_BOX_WND_") != 0 || !window->GetVisibleFlag()) continue;
            // Any value other than 1 presses the second button. In the questions asked here the
            // first button means yes and the second no.
            Click(dynamic_cast<GUIVisual*>(window->FindComponent(button == 1 ? "bt1" : "bt2")));
            return;
        }
        // Reached when no visible box was found. The failure is recorded, so a question that was
        // not asked cannot pass as answered.
        ADD_FAILURE() << "no box";
    }
    static int32_t Highlighted(SavedGamesWindow* window) {
        // An entry counts as highlighted when it has a texture. The result is -1 for none, the
        // index for exactly one and -2 for several: with entries 0, 1 and 2 lit it goes 0, -2, -2,
        // since -2 no longer equals -1.
        int32_t found = -1;
        for (int32_t i = 0; i < window->GetEntryCount(); ++i)
            if (window->GetEntryPanel(i)->GetTextureRect()) found = found == -1 ? i : -2;
        return found;
    }
    // A missing control or texture gives -1, a value no colour channel in the range 0 to 1 can
    // match.
    static float Red(GUIVisual* control) {
        GUITextureRect* texture = control ? control->GetTextureRect() : nullptr;
        return texture ? texture->GetColor().r : -1.0f;
    }

    // Declared before the interface, so the host is built first and destroyed last even without
    // the explicit reset in TearDown.
    SavesHost game;
    std::unique_ptr<GameInterface> gameInterface;
};

TEST_F(SaveLoadWindowsTest, TheLoadWindowListsTheSavesNewestFirstAndLoadsTheSelectedOne) {
    WindowLoad* window = Open<WindowLoad>();
    ASSERT_NE(nullptr, window);
    ASSERT_EQ(3, window->GetEntryCount());
    GUIVisual* first = window->GetEntryPanel(0);
    EXPECT_STREQ("pPanel_0", first->GetName().Text());
    EXPECT_EQ("Newest", Caption(first, "pText01"));
    EXPECT_EQ("#M_location_demo_system", Caption(first, "pText02"));
    EXPECT_EQ("12/14/26 18:00:00", Caption(first, "pText03"));
    EXPECT_STREQ("Newest", first->hint.Text());
    EXPECT_EQ(1, first->showHint);
    EXPECT_EQ("Oldest", Caption(window->GetEntryPanel(2), "pText01"));
    EXPECT_EQ(0, window->GetSelected());
    EXPECT_EQ(0, Highlighted(window));
    // The layout asks for a height of 40 in pPanel01, so 8 shows that the window changed it.
    EXPECT_EQ(8, first->GetHeight()) << "the load window sizes the entry to its highlight";
    EXPECT_EQ(0, Control<GUIVisual>(window, "pButtonGoMenu")->GetVisibleFlag());
    EXPECT_EQ(ISTATE_MODAL, gameInterface->GetStateStack().GetTopKind());
    EXPECT_EQ(1, game.pauseDepth);

    // Down stops at the last entry, Up at the first.
    for (int32_t expected : {1, 2, 2}) {
        Release(platform::KEY_DOWN);
        EXPECT_EQ(expected, window->GetSelected());
    }
    Release(platform::KEY_UP);
    EXPECT_EQ(1, Highlighted(window));
    // The selection is at 1 here, so the first press reaches 0 and the other two must leave it
    // there.
    for (int i = 0; i < 3; ++i) Release(platform::KEY_UP);
    EXPECT_EQ(0, window->GetSelected());

    // A failed load tells the player and keeps the window; keypad Enter loads as Enter does.
    game.loadWorks = 0;
    Release(platform::KEY_NUMPADENTER);
    EXPECT_EQ((std::vector<std::string>{"Newest"}), game.loaded);
    EXPECT_EQ("#UI_LoadDialogError", BoxText());
    Answer(1);
    EXPECT_EQ(WindowLoad::kKind, TopKind());

    game.loadWorks = 1;
    // Entry 2 is double-clicked while 0 is selected, so the load has to follow the entry that was
    // hit. The callback takes the window as its first argument.
    window->GetEntryPanel(2)->doubleClickCallback(window, window->GetEntryPanel(2));
    // The first name is the refused attempt from above, as the host records requests and not
    // successes.
    EXPECT_EQ((std::vector<std::string>{"Newest", "Oldest"}), game.loaded);
    // The window is still open after a successful load in this setup, so Back is what closes it
    // and gives the pause back.
    Click(Control<GUIVisual>(window, "pButtonBack"));
    EXPECT_EQ(0, TopKind());
    EXPECT_EQ(0, game.pauseDepth);
}

TEST_F(SaveLoadWindowsTest, DeletingInTheLoadWindowAsksAndSelectsTheEntryThatTakesItsPlace) {
    WindowLoad* window = Open<WindowLoad>();
    ASSERT_NE(nullptr, window);
    // Two presses select index 2, the last entry, so that its deletion leaves the selection
    // without an entry at the old index.
    Release(platform::KEY_DOWN);
    Release(platform::KEY_DOWN);
    Release(platform::KEY_DELETE);
    EXPECT_EQ("#UI_LSDialogDelete", BoxText());
    Answer(2);
    EXPECT_EQ(3, window->GetEntryCount()) << "no keeps the save";

    // The button takes the same path as the key: a question first, then the deletion. With index 2
    // gone the selection falls back to 1.
    Click(Control<GUIVisual>(window, "pButtonDelete"));
    Answer(1);
    ASSERT_EQ(2, window->GetEntryCount());
    EXPECT_EQ(1, window->GetSelected()) << "the new last entry";
    EXPECT_EQ(1, Highlighted(window));
    EXPECT_EQ("Middle", Caption(window->GetEntryPanel(1), "pText01"));

    // Two more rounds empty the list. The first deletes Middle at index 1, the second Newest at 0,
    // after which -1 stands for no selection.
    Release(platform::KEY_DELETE);
    Answer(1);
    Release(platform::KEY_DELETE);
    Answer(1);
    EXPECT_EQ(0, window->GetEntryCount());
    EXPECT_EQ(-1, window->GetSelected()) << "the only entry went";
    EXPECT_TRUE(game.saves.empty());

    // Without saves nothing loads, asks or moves.
    for (int32_t key : {platform::KEY_RETURN, platform::KEY_DELETE, platform::KEY_DOWN, platform::KEY_UP})
        Release(key);
    EXPECT_EQ("", BoxText());
    EXPECT_TRUE(game.loaded.empty());
    EXPECT_EQ(-1, window->GetSelected());
}

TEST_F(SaveLoadWindowsTest, TheSaveWindowSavesATypedNameAndClosesAtOnce) {
    WindowSave* window = Open<WindowSave>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    auto* editPanel = Control<GUIVisual>(window, "pPanelEdit");
    EXPECT_EQ(0, window->IsListMode());
    EXPECT_EQ(1, edit->IsKeyInputEnabled());
    // The field is painted with 192/255, about 0.75, while it takes the typing, and with 64/255,
    // about 0.25, while the list does.
    EXPECT_FLOAT_EQ(192.0f / 255.0f, Red(editPanel));
    EXPECT_EQ(-1, Highlighted(window)) << "index 0, but nothing shows as selected";
    // The host started at depth 0 and time mode 1, so the window has paused twice and switched the
    // time mode.
    EXPECT_EQ(2, game.pauseDepth) << "the hard pause";
    EXPECT_EQ(0, game.timeMode);

    // An empty name saves nothing, and a box says why.
    Release(platform::KEY_RETURN);
    EXPECT_TRUE(game.written.empty());
    EXPECT_EQ("#UI_SaveError (#UI_SaveNameEmpty)", BoxText());
    Answer(1);
    EXPECT_EQ(WindowSave::kKind, TopKind());

    // The refused save must leave the window, its list and the typed name as they were, because
    // the next step tries again with the same name.
    game.saveWorks = 0;
    edit->caption = "Fresh";
    Click(Control<GUIVisual>(window, "pButtonSave"));
    EXPECT_EQ("#UI_SaveError", BoxText());
    Answer(1);
    EXPECT_EQ(WindowSave::kKind, TopKind()) << "a failed save keeps the window";
    EXPECT_EQ(3, window->GetEntryCount());

    game.saveWorks = 1;
    // The field still holds Fresh. The failed attempt stored nothing, so no save of that name
    // exists and no overwrite question comes up.
    Release(platform::KEY_RETURN);
    // Two names for one stored save: the refused attempt was recorded as well.
    EXPECT_EQ((std::vector<std::string>{"Fresh", "Fresh"}), game.written);
    EXPECT_EQ(0, TopKind()) << "a new save closes the window at once";
    EXPECT_EQ(0, game.pauseDepth);
}

TEST_F(SaveLoadWindowsTest, OverwritingAsksAndTheWindowClosesTwoFramesAfterTheAnswer) {
    WindowSave* window = Open<WindowSave>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    auto* editPanel = Control<GUIVisual>(window, "pPanelEdit");
    // Taken before the click, so the later comparison shows that selecting an entry does not
    // resize it.
    const int32_t height = window->GetEntryPanel(1)->GetHeight();
    // Clicking an entry switches to list mode: its name is copied into the field, typing is turned
    // off and the field is painted inactive.
    Click(window->GetEntryPanel(1));
    EXPECT_EQ(1, window->IsListMode());
    EXPECT_STREQ("Middle", edit->caption.Text());
    EXPECT_EQ(0, edit->IsKeyInputEnabled());
    EXPECT_FLOAT_EQ(64.0f / 255.0f, Red(editPanel));
    EXPECT_EQ(1, Highlighted(window));
    EXPECT_EQ(height, window->GetEntryPanel(1)->GetHeight()) << "the save window keeps the entry's size";
    Release(platform::KEY_DOWN);
    EXPECT_STREQ("Oldest", edit->caption.Text());

    Release(platform::KEY_RETURN);
    EXPECT_EQ("#UI_SDialogOverwrite", BoxText());
    // A no must not reach the host at all, so written stays empty and the same question can be
    // asked again.
    Answer(2);
    EXPECT_TRUE(game.written.empty());
    Release(platform::KEY_RETURN);
    Answer(1);
    EXPECT_EQ((std::vector<std::string>{"Oldest"}), game.written);
    // The yes has saved the game but the window is still open, marked for closing. The first
    // update leaves it on the stack and the second takes it off.
    EXPECT_EQ(1, window->IsClosePending());
    Frame();
    EXPECT_EQ(WindowSave::kKind, TopKind());
    Frame();
    EXPECT_EQ(0, TopKind());
}

TEST_F(SaveLoadWindowsTest, TabSwitchesBetweenTheEditFieldAndTheListAndDeleteActsOnTheEditedName) {
    WindowSave* window = Open<WindowSave>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    // Tab moves to the list and picks up index 0, whose name replaces the text in the field.
    Release(platform::KEY_TAB);
    EXPECT_EQ(1, window->IsListMode());
    EXPECT_EQ(0, Highlighted(window));
    EXPECT_STREQ("Newest", edit->caption.Text());
    // Going back to the field leaves the entry its texture in a dimmer colour, so the colour is
    // checked here and not whether something is highlighted.
    Release(platform::KEY_TAB);
    EXPECT_EQ(0, window->IsListMode());
    EXPECT_EQ(1, edit->IsKeyInputEnabled());
    EXPECT_FLOAT_EQ(64.0f / 255.0f, Red(window->GetEntryPanel(0))) << "the entry is painted inactive";

    // A name that matches no save deletes nothing, whatever entry is selected.
    edit->caption = "Nothing";
    Release(platform::KEY_DELETE);
    EXPECT_EQ("", BoxText());
    // Index 0, Newest, is still the selected entry while the field names Middle at index 1. The
    // deletion has to go by the typed name, which leaves Newest and Oldest.
    edit->caption = "Middle";
    Click(Control<GUIVisual>(window, "pButtonDelete"));
    EXPECT_EQ("#UI_LSDialogDelete", BoxText());
    Answer(1);
    EXPECT_EQ(2, window->GetEntryCount());
    // The name of the deleted save is cleared from the field and typing stays on, so the window is
    // ready for a new name.
    EXPECT_STREQ("", edit->caption.Text());
    EXPECT_EQ(1, edit->IsKeyInputEnabled());
    EXPECT_EQ("Oldest", Caption(window->GetEntryPanel(1), "pText01"));
}

// A box that outlives its window answers into nothing.
TEST_F(SaveLoadWindowsTest, ABoxAnsweredAfterItsWindowClosedDoesNothing) {
    WindowSave* window = Open<WindowSave>();
    ASSERT_NE(nullptr, window);
    // The name has to match a save, otherwise no question would be asked and there would be no box
    // to answer late.
    Control<GUIEdit>(window, "pEdit")->caption = "Newest";
    Release(platform::KEY_DELETE);
    ASSERT_EQ("#UI_LSDialogDelete", BoxText());
    // The window pointer must not be used from here on. The box stays among the GUI's windows, so
    // Answer can still press its button.
    gameInterface->GetWindowStack().CloseAll();
    Answer(1);
    EXPECT_EQ(3u, game.saves.size());
}

// The game's profiles: names compared without regard to case, as the profile manager does.
class Profiles : public ProfileBook {
public:
    std::vector<String> Names() override {
        std::vector<String> names;
        for (const std::string& name : names_) names.emplace_back(name.c_str());
        return names;
    }
    String CurrentName() override { return String(current.c_str()); }
    int32_t Exists(const String& name) override { return Find(name) != names_.end(); }
    // An existing name counts as success and adds nothing: with Ann present, creating "ann"
    // returns 1 and leaves one entry. An empty name is refused.
    int32_t Create(const String& name) override {
        if (!createWorks || name.IsEmpty()) return 0;
        if (!Exists(name)) names_.emplace_back(name.Text());
        return 1;
    }
    int32_t Delete(const String& name) override {
        const auto at = Find(name);
        if (at == names_.end()) return 0;
        // Deleting the current profile also clears the current name, again without regard to case,
        // so CurrentName does not name a profile that is gone.
        if (strcasecmp(current.c_str(), name.Text()) == 0) current.clear();
        names_.erase(at);
        return 1;
    }
    // Keeps the name as it was passed, without looking it up. An empty name is recorded too and
    // stands for no current profile.
    void Select(const String& name) override {
        selected.emplace_back(name.Text());
        current = name.Text();
    }

    std::vector<std::string> names_;
    std::string current;
    // One entry per Select call, in order, so a test can see an unwanted choice as well as a
    // missing one.
    std::vector<std::string> selected;
    int32_t createWorks = 1;

private:
    std::vector<std::string>::iterator Find(const String& name) {
        return std::find_if(names_.begin(), names_.end(), [&](const std::string& entry) {
            return strcasecmp(entry.c_str(), name.Text()) == 0;
        });
    }
};

// Reuses the key, click and box helpers of the save and load tests and adds a profile book. The
// three saves of the base fixture are still there, but the list under test is filled from the
// profiles.
class UserProfileWindowTest : public SaveLoadWindowsTest {
protected:
    void SetUp() override {
        SaveLoadWindowsTest::SetUp();
        WriteFile("DATA/GUI/UserProfileWindow.scr", WindowLayout("UserProfileWindow", "pButtonSave"));
        // Installed after the base has built the interface but before a test opens the window.
        // Tests fill the names and the current profile first, then call Open.
        ProfileBook::Install(&profiles);
    }
    void TearDown() override {
        ProfileBook::Install(nullptr);
        SaveLoadWindowsTest::TearDown();
    }
    // Gives 1 or 0 for a control that is there and -1 for a missing one, so expecting 0 fails when
    // the button is absent.
    static int32_t Enabled(SavedGamesWindow* window, const char* name) {
        auto* control = dynamic_cast<GUIVisual*>(window->GetGUIWindow()->FindComponent(name));
        return control ? control->IsMouseInputEnabled() : -1;
    }

    Profiles profiles;
};

TEST_F(UserProfileWindowTest, WithoutProfilesATypedNameIsAskedAboutCreatedAndChosen) {
    UserProfileWindow* window = Open<UserProfileWindow>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    EXPECT_EQ(0, window->GetEntryCount());
    EXPECT_EQ(0, window->IsListMode());
    EXPECT_EQ(1, edit->IsKeyInputEnabled());
    EXPECT_EQ(0, Enabled(window, "pButtonDelete"));
    // The save button follows the typed text during an update, so a frame has to run after the
    // caption is set before the flag is read.
    Frame();
    EXPECT_EQ(0, Enabled(window, "pButtonSave")) << "nothing typed yet";
    edit->caption = "Kite";
    Frame();
    EXPECT_EQ(1, Enabled(window, "pButtonSave"));

    Release(platform::KEY_RETURN);
    EXPECT_EQ("#UI_PRDialogCreateNew", BoxText());
    Answer(2);
    EXPECT_EQ(UserProfileWindow::kKind, TopKind()) << "no: nothing happens";
    EXPECT_TRUE(profiles.names_.empty());
    // The no above left the typed name in place, so the button asks the same question again. A yes
    // creates the profile, selects it and closes the window.
    Click(Control<GUIVisual>(window, "pButtonSave"));
    Answer(1);
    EXPECT_EQ((std::vector<std::string>{"Kite"}), profiles.names_);
    EXPECT_EQ((std::vector<std::string>{"Kite"}), profiles.selected);
    EXPECT_EQ(0, TopKind());
}

TEST_F(UserProfileWindowTest, TheCurrentProfileIsSelectedAndAnExistingNameIsChosenWithoutAsking) {
    profiles.names_ = {"Ann", "Bob"};
    // Bob has index 1, so a window that merely took the first entry would fail the checks on the
    // highlight and the field.
    profiles.current = "Bob";
    UserProfileWindow* window = Open<UserProfileWindow>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    ASSERT_EQ(2, window->GetEntryCount());
    EXPECT_EQ("Ann", Caption(window->GetEntryPanel(0), "pText01"));
    EXPECT_EQ("", Caption(window->GetEntryPanel(0), "pText02")) << "a profile names no place";
    EXPECT_EQ(1, window->IsListMode());
    EXPECT_STREQ("Bob", edit->caption.Text());
    EXPECT_EQ(1, Highlighted(window));
    EXPECT_EQ(0, edit->IsKeyInputEnabled());
    EXPECT_EQ(1, Enabled(window, "pButtonDelete"));

    // Tab to the edit field: the entry no longer shows as chosen and delete waits for list mode.
    Release(platform::KEY_TAB);
    EXPECT_EQ(0, window->IsListMode());
    EXPECT_EQ(-1, Highlighted(window));
    EXPECT_EQ(0, Enabled(window, "pButtonDelete"));
    // Back in list mode the selection is at Bob again, and Up moves from index 1 to 0.
    Release(platform::KEY_TAB);
    Release(platform::KEY_UP);
    EXPECT_STREQ("Ann", edit->caption.Text());

    // The text differs from Ann in case alone. The book finds it, so no creation is offered, and
    // the name is selected as typed.
    edit->caption = "ann";
    Release(platform::KEY_RETURN);
    EXPECT_EQ("", BoxText());
    EXPECT_EQ((std::vector<std::string>{"ann"}), profiles.selected);
    EXPECT_EQ(0, TopKind());
}

TEST_F(UserProfileWindowTest, DeletingTheCurrentProfileClearsItAndAFailedCreationIsTold) {
    profiles.names_ = {"Ann", "Bob"};
    profiles.current = "Bob";
    UserProfileWindow* window = Open<UserProfileWindow>();
    ASSERT_NE(nullptr, window);
    auto* edit = Control<GUIEdit>(window, "pEdit");
    Click(Control<GUIVisual>(window, "pButtonDelete"));
    EXPECT_EQ("#UI_PRDialogDelete", BoxText());
    Answer(1);
    EXPECT_EQ((std::vector<std::string>{"Ann"}), profiles.names_);
    // The empty entry comes from a Select call with an empty name, made after the current profile
    // was deleted.
    EXPECT_EQ((std::vector<std::string>{""}), profiles.selected) << "no current profile any more";
    ASSERT_EQ(1, window->GetEntryCount());
    // One profile is left, yet the window turns to the field instead of selecting Ann, since there
    // is no current profile to show.
    EXPECT_EQ(0, window->IsListMode());
    EXPECT_STREQ("", edit->caption.Text());
    EXPECT_EQ(1, edit->IsKeyInputEnabled());

    // Deleting a name no profile has does nothing.
    edit->caption = "Nobody";
    Release(platform::KEY_DELETE);
    EXPECT_EQ("", BoxText());

    profiles.createWorks = 0;
    // The field still holds Nobody, which no profile has, so Return asks about creating it. The
    // yes then runs into the refused creation.
    Release(platform::KEY_RETURN);
    Answer(1);
    EXPECT_EQ("#SYS_ProfileNotCreated", BoxText());
    EXPECT_EQ(0, TopKind()) << "the window closes all the same";
    // Still the one entry from the deletion: a profile that could not be created is not selected.
    EXPECT_EQ((std::vector<std::string>{""}), profiles.selected);
}

}  // namespace
