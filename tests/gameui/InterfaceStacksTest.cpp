// The interface state stack (priorities, the scope walk, done states), the game window stack over the real
// GUI (attach, reuse, closing, windows without their layout, the counted pause), window components and the
// interface's console variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ApplicationState.h"
#include "core/Console.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "gameui/RecordingGameHost.h"
#include "gameui/hud/DrawPointer.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/IState_Video.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/hud/WindowComponent.h"
#include "gui/GUIFixture.h"
#include "media/KeyMapTable.h"
#include "support/BareInFlightScreen.h"
#include "world/ScriptParam.h"

namespace {

// A state that records its calls into a shared journal and can clear scopes or mark itself done.
class JournalState final : public IState {
public:
    // The journal is held by reference, so it has to outlive the state; a state that is still on a
    // stack writes to it again when it is released.
    JournalState(int32_t kind, std::vector<std::string>& journal) : IState(kind), m_journal(journal) {}
    // The priority comes from the interface's own table, so the stack tests check the real order
    // of kinds rather than one made up here.
    int32_t Priority() const override { return InterfaceStatePriority(GetKind()); }
    // The entry is written before the flags act, so the journal shows the update even of a state
    // that ends the walk or finishes in it. The done mark is merely set here; taking the state off
    // is left to the stack.
    void Update(float, int32_t* scopes) override {
        m_journal.push_back("update " + std::to_string(GetKind()));
        if (clearScopes) *scopes = 0;
        if (finishOnUpdate) done = 1;
    }
    void Activate() override { m_journal.push_back("activate " + std::to_string(GetKind())); }
    void Deactivate() override { m_journal.push_back("deactivate " + std::to_string(GetKind())); }
    void Release() override { m_journal.push_back("release " + std::to_string(GetKind())); }

    // Both switches stay on until a test turns them off, so they act on each later walk as well as
    // the next one.
    bool clearScopes = false;
    bool finishOnUpdate = false;

private:
    std::vector<std::string>& m_journal;
};

// The creator is a plain function pointer and can't carry the fixture's journal with it, so the
// journal is passed through this global. It is null outside a StateStackTest.
std::vector<std::string>* g_journal = nullptr;

// Dereferences g_journal unchecked, so it may run only between SetUp and TearDown. It builds a
// state for any number it is given; a kind that gets refused is refused by the stack.
std::unique_ptr<IState> MakeJournalState(int32_t kind) {
    return std::make_unique<JournalState>(kind, *g_journal);
}

class StateStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal = &journal;
        SetInterfaceStateCreator(&MakeJournalState);
    }
    // The stack is emptied first, because releasing the states still writes to the journal; then
    // the creator is taken out before the pointer it reads through becomes null.
    void TearDown() override {
        stack.Clear();
        SetInterfaceStateCreator(nullptr);
        g_journal = nullptr;
    }
    // Lists the kinds from the bottom of the stack to the top: after pushing 1, 17 and 8 it gives
    // {1, 17, 8}.
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < stack.GetCount(); ++i) kinds.push_back(stack.GetKindAt(i));
        return kinds;
    }
    // The unchecked cast holds because the states of this stack come from MakeJournalState. The
    // index counts from the bottom and shifts down when a state below is removed.
    JournalState* At(int32_t index) { return static_cast<JournalState*>(stack.GetAt(index)); }

    // Declared before the stack, so it is destroyed after it and the states never hold a dangling
    // reference.
    std::vector<std::string> journal;
    InterfaceStateStack stack;
};

// A push takes states off the top while their priority is lower than the new one's and stops at
// the first that is equal or higher. Kind 1 survives under 6, so its priority is at least 3. The
// before list goes through the same rule as it is pushed: in the first case 17 (priority 2)
// already takes 8 (priority 1) off, and 6 then meets {1, 17}.
TEST_F(StateStackTest, PushingPopsTheTopStatesOfLowerPriorityOnly) {
    struct Case {
        std::vector<int32_t> before;
        int32_t pushed;
        std::vector<int32_t> after;
    } cases[] = {
        {{1, 8, 17}, 6, {1, 6}},     // priority 3 over 1 and 2: both go
        {{1, 17}, 8, {1, 17, 8}},    // priority 1 over 2: kept below
        {{1, 17}, 20, {1, 17, 20}},  // the same priority stays below
        {{1, 7}, 5, {1, 5}},         // a console over a camera drag
    };
    for (const Case& c : cases) {
        stack.Clear();
        for (int32_t kind : c.before) ASSERT_EQ(1, stack.Push(kind));
        EXPECT_EQ(1, stack.Push(c.pushed));
        EXPECT_EQ(c.after, Kinds()) << c.pushed;
    }
    // The test's creator would make a state for these numbers too, so the 0 and the null show that
    // the stack checks the kind before it asks the creator.
    for (int32_t kind : {0, 29, -1}) EXPECT_EQ(0, stack.Push(kind)) << kind;
    EXPECT_EQ(nullptr, stack.CreateState(29));
}

TEST_F(StateStackTest, SwitchPopAndPopThroughKeepTheActivationOrder) {
    stack.Push(1);
    stack.Push(17);
    stack.Push(8);
    // Drops the entries of the three pushes, so that what follows is compared with the switches
    // alone.
    journal.clear();
    EXPECT_EQ(1, stack.SwitchTo(8));
    EXPECT_TRUE(journal.empty()) << "the kind on top: nothing happens";
    // The switch pops one state at a time until 1 is on top. Taking 8 off uncovers 17, which is
    // activated and then at once deactivated and released in its turn; a state must therefore bear
    // being activated just to be removed.
    EXPECT_EQ(1, stack.SwitchTo(1));
    EXPECT_EQ((std::vector<std::string>{"deactivate 8", "release 8", "activate 17", "deactivate 17",
                                        "release 17", "activate 1"}),
              journal);
    // Only kind 1 is left here. Asking for 17 fails in both ways and removes nothing, since the
    // next line still finds 1 on top; after that the stack is empty and Pop answers 0 instead of
    // failing.
    EXPECT_EQ(0, stack.PopThrough(17));
    EXPECT_EQ(0, stack.PopIfKind(17));
    EXPECT_EQ(1, stack.PopIfKind(1));
    EXPECT_EQ(0, stack.Pop());
    EXPECT_EQ(nullptr, stack.Find(1));
}

TEST_F(StateStackTest, TheWalkGoesDownUntilTheScopesRunOutAndDropsDoneStatesOnce) {
    stack.Push(1);
    stack.Push(17);
    stack.Push(8);
    // Index 1 is kind 17, in the middle, so its removal has a state above it and one below it to
    // disturb.
    At(1)->finishOnUpdate = true;
    journal.clear();
    stack.Update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"update 8", "update 17", "update 1"}), journal)
        << "the state that finished stays until the next walk";
    journal.clear();
    stack.Update(0.1f);
    // 17 is released without a "deactivate" entry, unlike the states popped off the top in the
    // switch test. Its removal moves 8 from index 2 to 1, and a walk that did not allow for the
    // shift would update 8 again.
    EXPECT_EQ((std::vector<std::string>{"update 8", "release 17", "update 1"}), journal)
        << "the state above the removed one is not updated twice";
    EXPECT_EQ((std::vector<int32_t>{1, 8}), Kinds());

    // Index 1 is now kind 8, the top, since 17 has gone. It sets the scopes to 0 and kind 1 gets
    // no update.
    At(1)->clearScopes = true;
    journal.clear();
    stack.Update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"update 8"}), journal) << "no scope left: the states below wait";
}

// The small states and what they leave to the states below.
TEST(InterfaceStatesTest, EachStateLeavesTheScopesItShould) {
    testsupport::TestRoot root;
    // The states are not handed the key map; they find it through the root, so it has to be in its
    // slot before the first state is updated.
    KeyMapTable& keyMap = root.Make(&Root::g_KeyMapTable);
    // One row gives the scopes a state leaves for those below and the key map scopes it opens
    // itself. A state that leaves 0, as NOINPUT and CONSOLE do, ends the stack's walk, while 2, 6
    // or 14 lets it go on.
    struct Case {
        int32_t kind;
        int32_t scopesLeft;
        int32_t keyMapScopes;
    } cases[] = {
        {ISTATE_GAME, 2, KEYMAP_SCOPE_GAME | KEYMAP_SCOPE_GUI},
        {ISTATE_GUI, 14, KEYMAP_SCOPE_GUI},
        {ISTATE_SYSTEM, 14, KEYMAP_SCOPE_SYSTEM},
        {ISTATE_NOINPUT, 0, 0},
        {ISTATE_CONSOLE, 0, 0},
        {ISTATE_MAINMENU, 6, 0},
        {ISTATE_WINDOW, 6, 0},
        {ISTATE_MODAL, 2, KEYMAP_SCOPE_GUI},
    };
    for (const Case& c : cases) {
        // Starts the case with a clean set of scope flags. Otherwise the flag raised for
        // ISTATE_SYSTEM could still be there when ISTATE_NOINPUT is expected to show 0.
        keyMap.Update();
        std::unique_ptr<IState> state = CreateInterfaceState(c.kind);
        int32_t scopes = InterfaceStateStack::kAllScopes;
        // The state runs without a stack, so the test plays the walk's part and hands it the full
        // set of scopes to cut down.
        state->Update(0.1f, &scopes);
        EXPECT_EQ(c.scopesLeft, scopes) << c.kind;
        EXPECT_EQ(c.keyMapScopes, keyMap.GetScopeFlags()) << c.kind;
    }
    EXPECT_EQ(0, CreateInterfaceState(ISTATE_MAINMENU)->Render()) << "nothing below the menu draws";
}

// A component that records what the holder hands it.
class CountingComponent final : public WindowComponent {
public:
    // The refresh switch is fixed at construction, so one holder can be given a component with it
    // off and one with it on.
    explicit CountingComponent(int32_t refreshEnabled)
        : WindowComponent("pPanel", nullptr), m_refresh(refreshEnabled) {}
    int32_t Load() override { return 1; }
    void Unload() override { ++unloads; }
    void Update(float) override { ++updates; }
    void Refresh() override { ++refreshes; }
    int32_t IsRefreshEnabled() const override { return m_refresh; }
    int32_t HandleEvent(GUIEvent*) override {
        ++events;
        return answer;
    }
    // The counters are read through the pointers AddComponent returns, so they can be used only
    // while the holder keeps the component alive.
    int updates = 0, refreshes = 0, unloads = 0, events = 0;
    // What HandleEvent returns, 0 unless a test raises it; the event is counted whatever the
    // answer.
    int32_t answer = 0;

private:
    int32_t m_refresh;
};

// A component that keeps the base's answer to events.
class QuietComponent final : public WindowComponent {
public:
    // HandleEvent is deliberately not overridden: the test needs the answer of WindowComponent
    // itself, which a recording override would hide.
    QuietComponent() : WindowComponent("pPanel", nullptr) {}
    int32_t Load() override { return 1; }
    void Unload() override {}
    void Update(float) override {}
    void Refresh() override {}
};

TEST(WindowComponentHolderTest, ForwardsToEveryComponentItMay) {
    WindowComponentHolder holder;
    GUIEvent event;
    EXPECT_EQ(0, holder.HandleEvent(&event)) << "an empty holder takes nothing";
    {
        WindowComponentHolder quiet;
        // The component is created with new and not deleted here; the holder takes it over.
        quiet.AddComponent(new QuietComponent());
        EXPECT_EQ(1, quiet.HandleEvent(&event)) << "a component that handles nothing lets the event go on";
    }
    // A null component is answered with null and not stored, so the count stays 0 and the later
    // calls have no empty entry to trip over.
    EXPECT_EQ(nullptr, holder.AddComponent(nullptr));
    EXPECT_EQ(0, holder.GetComponentCount());
    // AddComponent hands back the pointer it was given as the base type; the cast is valid because
    // the object was created as a CountingComponent in the same line.
    auto* first = static_cast<CountingComponent*>(holder.AddComponent(new CountingComponent(0)));
    auto* second = static_cast<CountingComponent*>(holder.AddComponent(new CountingComponent(1)));
    second->answer = 1;
    holder.Refresh();
    holder.Update(0.1f);
    // Unload does not destroy the components: both are used again below, for events and for
    // reading their counters.
    holder.Unload();
    // The first component answers 0 and the second 1. The holder's answer is 1, and the 0 does not
    // keep the event from either of them.
    EXPECT_EQ(1, holder.HandleEvent(&event));
    EXPECT_EQ(0, first->refreshes) << "its refresh is off";
    EXPECT_EQ(1, second->refreshes);
    EXPECT_EQ(1, first->events) << "but it still hears the events";
    EXPECT_EQ(1, first->updates);
    EXPECT_EQ(1, first->unloads);
    // A posted event reaches every component twice with the window's own handling.
    EXPECT_EQ(1, holder.ProcessInput(&event, 1));
    // One event came from HandleEvent above and two from ProcessInput, which makes 3.
    EXPECT_EQ(3, first->events);
}

// A window of a layout written by the test, pausing like the windows that leave the game's time alone.
class LayoutWindow : public GUIGameWindow {
public:
    // The layout name is kept as a bare pointer, so it must outlive the window; the creator below
    // passes string literals.
    LayoutWindow(int32_t kind, const char* layout, int32_t exclusive)
        : GUIGameWindow(kind), m_layout(layout), m_exclusive(exclusive) {}
    // One name serves as layout file and as section, which is why the fixture writes First.scr
    // with a [First] section and can then look the GUI window up as "First".
    int32_t Create() override { return CreateGUIWindow(m_layout, m_layout, {}, 1); }
    int32_t IsExclusive() const override { return m_exclusive; }
    // Only counts, so a test can tell exactly how often the stack asked for a refresh.
    void Refresh() override { ++refreshes; }
    int refreshes = 0;

private:
    const char* m_layout;
    int32_t m_exclusive;
};

// Kinds 3, 4 and 6 are exclusive and hide what lies below; the menu, 5 and the video window are
// overlays. No layout is set up for 6. Null leaves a kind to the stack: 12 and 39 then open
// nothing, yet GAMEWINDOW_INFLIGHT still gets its screen in a later test.
std::unique_ptr<GUIGameWindow> MakeLayoutWindow(int32_t kind) {
    switch (kind) {
        case GAMEWINDOW_INGAMEMENU:
            return std::make_unique<LayoutWindow>(kind, "Menu", 0);
        case 3:
            return std::make_unique<LayoutWindow>(kind, "First", 1);
        case 4:
            return std::make_unique<LayoutWindow>(kind, "Second", 1);
        case 5:
            return std::make_unique<LayoutWindow>(kind, "Overlay", 0);
        case 6:
            return std::make_unique<LayoutWindow>(kind, "Missing", 1);
        case IState_Video::kVideoWindowKind:
            return std::make_unique<LayoutWindow>(kind, "Titles", 0);
        default:
            return nullptr;
    }
}

class WindowStackTest : public guitest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
        // Writes one small layout per window with the section named like the file. "Missing" is
        // left out on purpose. The files can come after StartGUI because a layout is read when its
        // window is opened.
        for (const char* name : {"First", "Second", "Overlay", "Titles", "Menu"})
            WriteFile(std::string("DATA/GUI/") + name + ".scr",
                      std::string("[") + name + "]\nClass=GUIWindow\nWidth=100\nHeight=100\n");
        // The host and the creator are in place before the interface is built, so whatever it asks
        // of them finds the test's versions.
        GameUIHost::Install(&game);
        SetGameWindowCreator(&MakeLayoutWindow);
        gameInterface = std::make_unique<GameInterface>();
        root.Set(&Root::g_GameInterface, gameInterface.get());
    }
    void TearDown() override {
        // The interface goes first, while the host, the creator and the GUI it may still need for
        // its open windows are all there; the fixture's base is torn down last.
        gameInterface.reset();
        SetGameWindowCreator(nullptr);
        GameUIHost::Install(nullptr);
        GUIFixture::TearDown();
    }
    GameWindowStack& Windows() { return gameInterface->GetWindowStack(); }
    std::vector<int32_t> Kinds() {
        std::vector<int32_t> kinds;
        for (int32_t i = 0; i < Windows().GetCount(); ++i) kinds.push_back(Windows().GetAt(i)->GetKind());
        return kinds;
    }
    // Answers -1 when the GUI has no window of that name, so a window that was never created is
    // not mistaken for one that is merely hidden, which gives 0.
    int32_t Visible(const char* name) {
        GUIWindow* window = gui->FindWindow(name);
        return window ? window->GetVisibleFlag() : -1;
    }

    // Stands in for the game and records what the interface asks of it. Declared before the
    // interface, so it is destroyed after it.
    RecordingGameHost game;
    std::unique_ptr<GameInterface> gameInterface;
};

TEST_F(WindowStackTest, OpeningAndClosingShowTheTopAndBalanceThePause) {
    // The empty stack's answers: -1 for an index that isn't found, 0 for the kind on top and 0 for
    // a close that had nothing to close.
    EXPECT_EQ(-1, Windows().FindKind(3));
    EXPECT_EQ(0, Windows().TopKind());
    EXPECT_EQ(0, Windows().CloseTop(0));
    GUIGameWindow* first = Windows().Open(3, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->IsShown());
    EXPECT_EQ(1, Visible("First"));
    EXPECT_EQ(1, game.pauseDepth);
    // Opening a window also pushes its input state, so the two stacks have to be kept in step; the
    // end of the test checks that both come back to empty.
    EXPECT_EQ(ISTATE_WINDOW, gameInterface->GetStateStack().GetTopKind());

    // The pause is counted per shown window. Hiding the first gives its pause back and showing the
    // second takes one, so the depth stays at 1.
    Windows().Open(4, 0);
    EXPECT_EQ(0, Visible("First")) << "an exclusive window hides the one below";
    EXPECT_EQ(1, game.pauseDepth);
    // Kind 5 is not exclusive: the second window stays shown and keeps its pause, and the overlay
    // adds its own, which makes 2.
    Windows().Open(5, 0);
    EXPECT_EQ(1, Visible("Second")) << "an overlay leaves it";
    EXPECT_EQ(2, game.pauseDepth);
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5}), Kinds());

    // Closing the overlay shows the window below again without raising its pause twice.
    Windows().CloseTop(0);
    EXPECT_EQ(1, game.pauseDepth);
    // Closing by a window closes every window above the topmost of its kind.
    Windows().Open(5, 0);
    // Index 1 is kind 4, with 5 above it. Both go, kind 3 is shown again and takes its pause back,
    // so the depth ends at 1.
    Windows().Close(Windows().GetAt(1));
    EXPECT_EQ((std::vector<int32_t>{3}), Kinds());
    EXPECT_EQ(1, Visible("First"));
    EXPECT_EQ(1, game.pauseDepth);
    Windows().CloseAll();
    EXPECT_EQ(0, game.pauseDepth);
    EXPECT_EQ(0, gameInterface->GetStateStack().GetCount());
}

// A window flagged for redrawing (a pilot it may show changed) is refreshed once, before its next update as
// the top window.
TEST_F(WindowStackTest, AFlaggedTopWindowIsRefreshedBeforeItsNextUpdate) {
    // Set for the updates below and put back to 0 at the end, because this global outlives the
    // fixture.
    g_ApplicationActive = 1;
    auto* first = static_cast<LayoutWindow*>(Windows().Open(3, 0));
    ASSERT_NE(nullptr, first);
    // Opening may refresh the window by itself, so the test compares with the count after opening
    // instead of with 0.
    const int opened = first->refreshes;
    gameInterface->Update(0.1f);
    EXPECT_EQ(opened, first->refreshes);
    first->FlagForRedraw();
    gameInterface->Update(0.1f);
    EXPECT_EQ(opened + 1, first->refreshes);
    gameInterface->Update(0.1f);
    EXPECT_EQ(opened + 1, first->refreshes) << "once";
    // A window below waits until it is on top again.
    first->FlagForRedraw();
    // Kind 5 is an overlay and the first window stays visible under it. It is the place below the
    // top, not being hidden, that holds the refresh back; the flag survives the wait.
    Windows().Open(5, 0);
    gameInterface->Update(0.1f);
    EXPECT_EQ(opened + 1, first->refreshes);
    Windows().CloseTop(1);
    gameInterface->Update(0.1f);
    EXPECT_EQ(opened + 2, first->refreshes);
    g_ApplicationActive = 0;
}

TEST_F(WindowStackTest, ReuseUncoversTheOpenWindowAndTwoOfAKindShareTheGUIWindow) {
    Windows().Open(3, 0);
    Windows().Open(4, 0);
    Windows().Open(5, 0);
    // With the second argument 1 an open window of the kind is looked for first. The windows above
    // it, 5 and 4, are closed and the one at the bottom is returned, so no second window of kind 3
    // appears.
    GUIGameWindow* first = Windows().Open(3, 1);
    EXPECT_EQ((std::vector<int32_t>{3}), Kinds());
    EXPECT_EQ(first, Windows().Top());
    EXPECT_EQ(1, game.pauseDepth);
    EXPECT_EQ(1, Visible("First"));

    // With 0 a second game window of the same kind goes on top. Both use the one GUI window named
    // "First", so its user data has to follow whichever is on top: the new one now, the older one
    // after the close.
    GUIGameWindow* again = Windows().Open(3, 0);
    EXPECT_EQ(first->GetGUIWindow(), again->GetGUIWindow());
    EXPECT_EQ(again, first->GetGUIWindow()->GetUserData()) << "the callbacks reach the window shown now";
    Windows().Close(again);
    EXPECT_EQ(first, first->GetGUIWindow()->GetUserData());
    // Neither number opens a window, and the refusal leaves the stack as it was.
    EXPECT_EQ(nullptr, Windows().Open(39, 0));
    EXPECT_EQ(nullptr, Windows().Open(0, 0));
    EXPECT_EQ((std::vector<int32_t>{3}), Kinds());
}

// The in-game menu asked for again, from a window opened over it or over itself, is the one menu uncovered:
// no second menu, no second input state of it, its pause held once.
TEST_F(WindowStackTest, TheInGameMenuAskedForAgainIsTheOneAlreadyOpen) {
    // Counts the window states over the whole state stack, since a duplicate lying below the top
    // would not show in GetTopKind.
    auto windowStates = [this] {
        int count = 0;
        for (int32_t i = 0; i < gameInterface->GetStateStack().GetCount(); ++i)
            count += gameInterface->GetStateStack().GetKindAt(i) == ISTATE_WINDOW;
        return count;
    };
    Windows().Open(3, 0);
    GUIGameWindow* menu = Windows().OpenInGameMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((std::vector<int32_t>{3, GAMEWINDOW_INGAMEMENU}), Kinds());
    // The menu is already on top here, so there is nothing to close and the same pointer comes
    // back.
    EXPECT_EQ(menu, Windows().OpenInGameMenu());
    Windows().Open(4, 0);
    Windows().Open(5, 0);
    // This time 4 and 5 lie over the menu. Both are closed to uncover it, and the pointer is the
    // one from the first call.
    EXPECT_EQ(menu, Windows().OpenInGameMenu());
    EXPECT_EQ((std::vector<int32_t>{3, GAMEWINDOW_INGAMEMENU}), Kinds());
    EXPECT_EQ(1, menu->IsShown());
    EXPECT_EQ(1, Visible("Menu"));
    EXPECT_EQ(1, windowStates()) << "the first window's state gave way to the menu's, which stands once";
    // The menu is an overlay, so the first window stays shown below it: one pause for each of the
    // two.
    EXPECT_EQ(2, game.pauseDepth);
    Windows().CloseTop(0);
    EXPECT_EQ((std::vector<int32_t>{3}), Kinds());
    // With the menu gone the first window has a window state again, and just one, although its own
    // had given way before.
    EXPECT_EQ(1, windowStates());
    EXPECT_EQ(1, game.pauseDepth);
}

// A window whose layout is missing (or lacks its section) logs it and stays on the stack without a GUI
// window; the next close of its kind takes it off as any other, and the window below comes back.
TEST_F(WindowStackTest, AWindowWithoutItsLayoutStaysOnTheStackUnseenUntilClosed) {
    for (const char* missing : {"", "[Other]\nClass=GUIWindow\n"}) {
        SCOPED_TRACE(missing);
        // The file is written only when there is text for it. A text without a [Missing] section
        // makes a file that can be opened but has no window to offer.
        if (*missing) WriteFile("DATA/GUI/Missing.scr", missing);
        Windows().Open(4, 0);
        // Capturing starts after kind 4 has opened, so the text searched below comes from opening
        // kind 6.
        testsupport::LogCapture log;
        GUIGameWindow* unseen = Windows().Open(6, 0);
        ASSERT_NE(nullptr, unseen);
        EXPECT_NE(std::string::npos, log.Text().find("LoadWindow ERROR: DATA\\GUI\\Missing.scr [Missing]"));
        EXPECT_EQ((std::vector<int32_t>{4, 6}), Kinds());
        EXPECT_EQ(nullptr, unseen->GetGUIWindow());
        EXPECT_EQ(0, unseen->IsShown());
        EXPECT_EQ(nullptr, gui->FindWindow("Missing"));
        EXPECT_EQ(0, Visible("Second")) << "hidden by the exclusive window above it";
        // Opening kind 6 hid the second window and so gave its pause back. The new window was
        // never shown and took none, which leaves 0.
        EXPECT_EQ(0, game.pauseDepth) << "only a shown window pauses";

        Windows().Close(unseen);
        EXPECT_EQ((std::vector<int32_t>{4}), Kinds());
        EXPECT_EQ(1, Visible("Second"));
        EXPECT_EQ(1, game.pauseDepth);
        EXPECT_EQ(ISTATE_WINDOW, gameInterface->GetStateStack().GetTopKind());
        EXPECT_EQ(1, gameInterface->GetStateStack().GetCount());
        // Empties both stacks, so the next round starts from the same state as the first.
        Windows().CloseAll();
    }
}

TEST_F(WindowStackTest, KindsWithoutAScreenAreRefusedWhileTheFlightScreenStays) {
    // WriteFile is a member of the fixture, so the helper, a free function, gets it wrapped in a
    // lambda.
    testsupport::WriteBareInFlightScreen(
        [this](const std::string& path, const std::string& text) { WriteFile(path, text); });
    GUIGameWindow* screen = Windows().Open(GAMEWINDOW_INFLIGHT, 0);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->QueryInFlightScreen());
    EXPECT_NE(nullptr, screen->GetGUIWindow());
    EXPECT_EQ(nullptr, Windows().Open(12, 0));
    EXPECT_EQ(GAMEWINDOW_INFLIGHT, Windows().TopKind());
    Windows().Open(3, 0);
    // Takes off kind 3 and leaves the flight screen below it on top.
    gameInterface->CloseTopWindow();
    EXPECT_EQ(GAMEWINDOW_INFLIGHT, Windows().TopKind());
}

TEST_F(WindowStackTest, AVideoHidesTheWindowsButNotItsTitles) {
    ASSERT_NE(nullptr, Windows().Open(3, 0));
    // Pushing the state opens the titles window by itself. The test's creator makes that window an
    // overlay, so "First" is hidden by the video state and not by an exclusive window above it.
    gameInterface->GetStateStack().Push(ISTATE_VIDEO);
    EXPECT_EQ(IState_Video::kVideoWindowKind, Windows().TopKind());
    EXPECT_EQ(0, Visible("First"));
    EXPECT_EQ(1, Visible("Titles"));
    gameInterface->GetStateStack().PopIfKind(ISTATE_VIDEO);
    EXPECT_EQ(3, Windows().TopKind());
    EXPECT_EQ(1, Visible("First"));
    // 0 and not -1: closing the titles hides their GUI window, but the GUI still knows it by name.
    EXPECT_EQ(0, Visible("Titles"));
}

// The scripts' Escape switch: "GetStopESC" answers the blocked value; every call is recorded with its first
// number.
class StopEscapeScripts final : public ScriptParam::Backend {
public:
    int32_t HasFunction(const char*) override { return 1; }
    // Keeps the name with the first number, if there is one; std::to_string writes six decimals,
    // hence "SetStopESC 0.000000" below. The result is filled in only when the caller made room
    // for one, so calls without results pass through as well.
    int32_t Call(const char* name, const ScriptParam::ValueList& arguments, ScriptParam::ValueList& results,
                 std::string&) override {
        calls.push_back(name +
                        (arguments.Size() == 0 ? std::string() : " " + std::to_string(arguments[0].number)));
        if (results.Size() > 0) {
            results[0].kind = ScriptParam::Value::kNumber;
            results[0].number = blocked;
        }
        return 1;
    }
    // Has to be set before the movie state is pushed, since that is when the scripts are asked.
    double blocked = 0.0;
    std::vector<std::string> calls;
};

TEST_F(WindowStackTest, AMovieHidesTheWindowsAndUnblocksEscapeWhenItEnds) {
    ASSERT_NE(nullptr, Windows().Open(3, 0));
    for (double blocked : {0.0, 1.0}) {
        StopEscapeScripts scripts;
        scripts.blocked = blocked;
        // The backend is a local of this round, so it is installed before the push and taken out
        // again before the object goes.
        ScriptParam::SetBackend(&scripts);
        gameInterface->GetStateStack().Push(ISTATE_MOVIE);
        auto* movie = dynamic_cast<IState_Movie*>(gameInterface->GetStateStack().Find(ISTATE_MOVIE));
        ASSERT_NE(nullptr, movie);
        EXPECT_EQ(blocked != 0.0, movie->IsEscapeBlocked() != 0);
        EXPECT_EQ(IState_Video::kVideoWindowKind, Windows().TopKind());
        EXPECT_EQ(0, Visible("First"));
        gameInterface->GetStateStack().PopIfKind(ISTATE_MOVIE);
        EXPECT_EQ(1, Visible("First"));
        EXPECT_EQ(3, Windows().TopKind());
        // When Escape was not blocked, the movie just asks and leaves the switch alone. When it
        // was, the end of the movie adds the call that sets it to 0.
        const std::vector<std::string> expected =
            blocked != 0.0 ? std::vector<std::string>{"GetStopESC", "SetStopESC 0.000000"}
                           : std::vector<std::string>{"GetStopESC"};
        EXPECT_EQ(expected, scripts.calls);
        ScriptParam::SetBackend(nullptr);
    }
}

// A movie hides the helper pointers and gives the player's choice back when it ends, whatever it was; the
// map's pointer lines are switched on again.
TEST_F(WindowStackTest, AMovieGivesTheHelperPointersBackAsThePlayerHadThem) {
    const ConsoleArgList flag = ConsoleArgList().Add(CONSOLE_BOOL, "flag", 1);
    // Registers the variable with a handler that copies its value into the global, so that setting
    // it through the console changes both.
    console->RegisterVariable(
        "ai_showpointers",
        [](Console&, ConsoleVariable& variable) -> int32_t {
            // A missing or unassigned value leaves the global as it is, so registering without a
            // value doesn't switch the pointers.
            const ConsoleValue* value = variable.values.GetAt(0);
            if (value && value->type != CONSOLE_UNASSIGNED) g_AIShowPointers = value->AsBool() ? 1 : 0;
            return 1;
        },
        flag, 1);
    StopEscapeScripts scripts;
    ScriptParam::SetBackend(&scripts);
    // Both choices are tried, because a movie that simply switched the pointers on at its end
    // would pass with 1 and fail with 0.
    for (const int32_t chosen : {0, 1}) {
        console->Execute(String(chosen ? "ai_showpointers 1" : "ai_showpointers 0"), 1, 0);
        ASSERT_EQ(chosen, g_AIShowPointers);
        gameInterface->GetStateStack().Push(ISTATE_MOVIE);
        EXPECT_EQ(0, g_AIShowPointers);
        EXPECT_EQ(0, gameInterface->mapPointersShown);
        gameInterface->GetStateStack().PopIfKind(ISTATE_MOVIE);
        EXPECT_EQ(chosen, g_AIShowPointers) << chosen;
        // The console variable is checked along with the global; if only one were given back, the
        // two would disagree from then on.
        EXPECT_EQ(chosen, console->GetVariable("ai_showpointers").values.GetAt(0)->AsBool() ? 1 : 0);
        EXPECT_EQ(1, gameInterface->mapPointersShown) << chosen;
    }
    ScriptParam::SetBackend(nullptr);
    console->Unregister("ai_showpointers");
    // The global outlives the test, and the last round need not be what later tests expect, so it
    // is set explicitly.
    g_AIShowPointers = 1;
}

TEST_F(WindowStackTest, TheInterfaceVariablesAreClampedAndWrittenBack) {
    // The sensitivities get no value of the interface's own: what the configuration stored is taken, and
    // without one the console's empty number (clamped) stands; the game's configuration gives both.
    console->Execute(String("wheel_sensitivity 2"), 1, 0);
    // Init has to come after the line above: it finds the stored 2 for the wheel, while the mouse
    // has nothing stored and its 0 is raised to the lower limit of 0.01.
    ASSERT_EQ(1, gameInterface->Init());
    EXPECT_FLOAT_EQ(0.01f, console->GetVariable("mouse_sensitivity").values.GetAt(0)->AsFloat());
    EXPECT_FLOAT_EQ(0.01f, input->GetMouseSensitivity());
    EXPECT_FLOAT_EQ(2.0f, input->GetWheelScale());
    // The sensitivities write the clamped value back; the ranges keep what was set and store their own.
    struct Case {
        const char* line;
        const char* variable;
        float read;
    } cases[] = {
        {"mouse_sensitivity 0", "mouse_sensitivity", 0.01f},
        {"mouse_sensitivity 25", "mouse_sensitivity", 10.0f},
        {"wheel_sensitivity 0", "wheel_sensitivity", 0.01f},
        {"wheel_sensitivity 3", "wheel_sensitivity", 3.0f},
        {"_ui_focus_range -5", "_ui_focus_range", -5.0f},
        {"_ui_move_range_h 0", "_ui_move_range_h", 0.0f},
        {"_ui_move_range_v -1", "_ui_move_range_v", -1.0f},
        {"_ui_attack_range 42", "_ui_attack_range", 42.0f},
    };
    // The rows run in order on the same variables, so the last row for a variable decides what the
    // checks after the loop see: 25 cut to 10 for the mouse and 3 for the wheel.
    for (const Case& c : cases) {
        console->Execute(String(c.line), 1, 0);
        EXPECT_FLOAT_EQ(c.read, console->GetVariable(c.variable).values.GetAt(0)->AsFloat()) << c.line;
    }
    EXPECT_FLOAT_EQ(10.0f, input->GetMouseSensitivity());
    EXPECT_FLOAT_EQ(3.0f, input->GetWheelScale());
    // The console still reads -5, 0 and -1, but the interface works with 0, 300 and 150 in their
    // place; 42 is taken unchanged.
    EXPECT_FLOAT_EQ(0.0f, gameInterface->focusRange);
    EXPECT_FLOAT_EQ(300.0f, gameInterface->moveRangeH);
    EXPECT_FLOAT_EQ(150.0f, gameInterface->moveRangeV);
    EXPECT_FLOAT_EQ(42.0f, gameInterface->attackRange);
    console->Execute(String("mouse_scrolling 1"), 1, 0);
    EXPECT_EQ(1, gameInterface->edgeScrolling);
    // Released here, ahead of TearDown, to show that the interface takes its variables off the
    // console.
    gameInterface->Release();
    EXPECT_EQ(0, console->Exists("mouse_sensitivity"));
}

// A selection record that cannot be read fails the load, yet the tutorial flag after it is read all the same.
TEST_F(WindowStackTest, TheTutorialFlagIsReadAfterASelectionThatDidNotLoad) {
    MemoryStream stream;
    ASSERT_EQ(1, WriteInt32(stream, -1));  // a flight count no record has
    // Any value but 0 and 1 will do: the host is given 1, so the flag is turned into a plain yes
    // or no on the way.
    ASSERT_EQ(1, WriteInt32(stream, 7));
    testsupport::LogCapture log;
    EXPECT_EQ(0, gameInterface->LoadFromStream(stream));
    EXPECT_EQ(1, game.tutorial);
    // Reading uses the stream up, so a size of 0 means that both numbers were taken and not just
    // the bad count.
    EXPECT_EQ(0, stream.GetSize()) << "the flag was read";
}

TEST_F(WindowStackTest, TheGameQuitQuestionActsOnlyOnTheFirstButton) {
    struct Case {
        int32_t answer;
        int32_t stateId;
        size_t switches;
    } cases[] = {{2, 5, 0}, {1, 11, 0}, {1, 5, 1}};
    // Answer 2 does nothing. Answer 1 does nothing either while the game is already in state 11,
    // and from state 5 it asks for one switch.
    for (const Case& c : cases) {
        game.switches.clear();
        game.stateId = c.stateId;
        GameInterface::OnGameQuitAnswer(nullptr, c.answer);
        EXPECT_EQ(c.switches, game.switches.size()) << c.answer << " " << c.stateId;
    }
    // The list still holds the last case's switch, whose target is 11. With at() an empty list
    // would throw instead of being read out of bounds.
    EXPECT_EQ(11, game.switches.at(0));
}

}  // namespace
