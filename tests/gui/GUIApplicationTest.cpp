/*
 * Drives the GUI application object with hand-made input and checks the windows, focus, drags,
 * console, hints, splash picture and drawing it manages. A test writes key and button states into
 * the input buffers, calls ProcessKeyboard, ProcessMouse or Step, and then reads back both the
 * GUI's state and the buffers, because input the GUI consumes is set to KEY_UP there. Callbacks
 * are plain functions, so they record into variables at namespace level, which tests reset before
 * the part they check. Windows must be shown and given the focus before they receive keys or start
 * drags.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GUIFixture.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIConsole.h"
#include "gui/controls/GUIText.h"
#include "platform/input/InputTypes.h"

namespace guitest {
namespace {

using platform::KEY_F10;
using platform::KEY_LMENU;

// Counts by component name. A component that got no update event has no entry, so comparing the
// whole map also proves who was left out.
std::map<std::string, int> g_events;
void CountEvents(void*, GUIComponent* component, GUIEvent* event) {
    if (event->code == GUIEVENT_UPDATE) ++g_events[component->GetName().Text()];
}

// Holds the drop callbacks in the order they ran, so a test can check their sequence as well as
// their number.
std::vector<std::string> g_drag;
// The answer goes back through accept. Nothing is recorded here, so g_drag shows only how a drag
// ended.
void AcceptBegin(void*, GUIComponent*, int* accept, GUIPoint, GUIDragInfo*) {
    *accept = 1;
}
void AcceptDrop(void*, GUIComponent* c, GUIComponent*, int* accept) {
    g_drag.push_back(std::string("accept ") + c->GetName().Text());
    *accept = 1;
}
// The target is null when the drop found no component, so it is checked before its name is read.
void EndDrag(void*, GUIComponent*, GUIComponent* target) {
    g_drag.push_back(std::string("end ") + (target ? target->GetName().Text() : "null"));
}
void CancelDrag(void*, GUIComponent*) {
    g_drag.emplace_back("cancel");
}
int g_sourceClicks = 0;
void CountSourceClick(void*, GUIComponent*) {
    ++g_sourceClicks;
}

class GUIApplicationTest : public GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        StartGUI();
    }

    // The GUI keeps the window in its list and may remove it in a later pass, so after closing
    // one, look it up by name instead of using this pointer.
    GUIWindow* Window(const char* name, int32_t width, int32_t height) {
        GUIWindow* window = gui->CreateWindow(name);
        window->SetWidth(width);
        window->SetHeight(height);
        return window;
    }
    GUIVisual* Child(GUIComponent* parent, const char* name, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
        // The class name must stay in step with the cast, because static_cast does not check the
        // type.
        auto* visual = static_cast<GUIVisual*>(GUIComponent::CreateComponent(parent, name, "GUIVisual"));
        visual->SetLeft(left);
        visual->SetTop(top);
        visual->SetWidth(width);
        visual->SetHeight(height);
        return visual;
    }
    // A component whose drags begin, at the top left of a shown window of 300 x 300 that has the focus.
    GUIVisual* DragSource() {
        ShowCursor();
        GUIWindow* window = Window("w", 300, 300);
        window->SetVisible(1);
        gui->SetFocusWindow(window);
        GUIVisual* source = Child(window, "source", 0, 0, 50, 50);
        source->beginDragCallback = &AcceptBegin;
        return source;
    }
    // One mouse frame: the left button's state and the frame's movement.
    int MouseFrame(int32_t left, float dx = 0.0f) {
        Mouse().buttons[MOUSE_LEFT] = left;
        // Movement is written on each call, so a frame without dx clears what the last one left.
        // The pointer's position is separate and is set with PointAt.
        Mouse().dx = dx;
        return gui->ProcessMouse();
    }
};

TEST_F(GUIApplicationTest, ConsoleNamesSetTheTimingsAndGoWithRelease) {
    EXPECT_EQ(1, console->Execute(String("_gui_hint_pause 2.5"), 1, 0));
    EXPECT_FLOAT_EQ(2.5f, gui->hintPause);
    console->Execute(String("_ui_dclick_time 0.4"), 1, 0);
    EXPECT_FLOAT_EQ(0.4f, input->GetDoubleClickTime());
    console->Execute(String("_ui_repeat_delay 0.07"), 1, 0);
    EXPECT_FLOAT_EQ(0.07f, input->GetRepeatInterval());
    EXPECT_FLOAT_EQ(0.2f, input->GetFirstRepeatDelay());  // registering kept the settings
    EXPECT_FLOAT_EQ(8.0f, gui->hintDelay);
    EXPECT_NE(nullptr, gui->FindAction("A_TOGGLECONSOLE"));
    // The name is already taken, so a second registration is refused with 0.
    EXPECT_EQ(0, gui->RegisterAction("A_TOGGLECONSOLE", nullptr));
    // The console names write into the GUI's own settings, so they have to go when it is released.
    gui->Release();
    EXPECT_EQ(0, console->Exists("_gui_hint_pause"));
    EXPECT_EQ(0, console->Exists("gui_toggleconsole"));
    EXPECT_TRUE(Logged("(INFO) GUIApplication::Release() OK"));
}

TEST_F(GUIApplicationTest, LoadingAnExistingWindowKeepsItAndReplacesTheUserData) {
    WriteFile("w.scr", "[Box]\nClass=GUIWindow\nLeft=5\nWidth=10\nHeight=10\n");
    int first = 0, second = 0;
    ASSERT_EQ(1, gui->LoadWindow("w.scr", &first, "Box", ""));
    GUIWindow* box = gui->FindWindow("Box");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(5, box->GetLeft());
    // Moved away from the file's Left of 5, so that reading the section again would show up as a
    // 5.
    box->SetLeft(50);
    box->SetVisible(1);
    ASSERT_EQ(1, gui->LoadWindow("w.scr", &second, "Box", ""));
    EXPECT_EQ(box, gui->FindWindow("Box"));
    EXPECT_EQ(50, box->GetLeft());  // not read again
    EXPECT_EQ(&second, box->GetUserData());
    EXPECT_EQ(0, box->GetVisibleFlag());
    // The file is needed even though a window called "Box" already exists.
    EXPECT_EQ(0, gui->LoadWindow("none.scr", nullptr, "Box", ""));
    // Under a name of its own, the same section makes a second window.
    ASSERT_EQ(1, gui->LoadWindow("w.scr", nullptr, "Box", "Named"));
    EXPECT_NE(nullptr, gui->FindWindow("Named"));
}

TEST_F(GUIApplicationTest, ClosedWindowGoesAtTheNextPassAndTheOthersGetTheEventOnce) {
    GUIWindow* a = Window("a", 10, 10);
    GUIWindow* b = Window("b", 10, 10);
    GUIWindow* c = Window("c", 10, 10);
    for (GUIWindow* window : {a, b, c}) window->SetEventCallback(&CountEvents);
    gui->SetFocusWindow(b);
    c->BringToFront();
    // Drops whatever was counted while the windows were being arranged, leaving only the events of
    // the pass below.
    g_events.clear();
    // The second argument asks for closing, not just hiding. The window stays in the list until
    // the next pass, hence the count of 3 below.
    gui->HideWindow(b, 1, 0);
    a->SetVisible(1);
    c->SetVisible(1);
    EXPECT_EQ(3, gui->GetWindowCount());
    Step(0.1f);
    EXPECT_EQ(2, gui->GetWindowCount());
    EXPECT_EQ(nullptr, gui->FindWindow("b"));
    // Taking b out during the pass must neither skip a neighbour nor visit one twice, so a and c
    // each count exactly 1.
    EXPECT_EQ((std::map<std::string, int>{{"a", 1}, {"c", 1}}), g_events);
    // The focus went with the window.
    EXPECT_EQ(nullptr, gui->GetFocusWindow());
    EXPECT_EQ(nullptr, gui->GetMouseReceiver());
    // System windows are only hidden.
    a->style = GUIWND_SYSTEM;
    // Both windows are asked to close, but the system style keeps a in the list while c goes.
    gui->HideAllWindows(1, 1);
    Step(0.1f);
    EXPECT_EQ(a, gui->FindWindow("a"));
    EXPECT_EQ(nullptr, gui->FindWindow("c"));
}

TEST_F(GUIApplicationTest, DeletedComponentsAreForgotten) {
    GUIWindow* window = Window("w", 100, 100);
    GUIWindow* box = Window("box", 10, 10);
    gui->SetFocusWindow(window);
    // Gives another window a pointer to the one about to be deleted, which has to be cleared as
    // well.
    box->previousFocus = window;
    GUIVisual* child = Child(window, "child", 0, 0, 10, 10);
    gui->SetMouseReceiver(child);
    gui->SetCapturedButton(MOUSE_RIGHT);
    // The mouse receiver passes from the deleted child to its parent, and the captured button is
    // let go.
    window->DeleteChildren();
    EXPECT_EQ(window, gui->GetMouseReceiver());
    EXPECT_EQ(0, gui->GetCapturedButton());
    // Deleting the window directly, without the closing pass, must still clear the focus, the
    // receiver and the link held by box. Only box is then left in the list.
    delete window;
    EXPECT_EQ(nullptr, gui->GetFocusWindow());
    EXPECT_EQ(nullptr, gui->GetMouseReceiver());
    EXPECT_EQ(nullptr, box->previousFocus);
    EXPECT_EQ(1, gui->GetWindowCount());
}

TEST_F(GUIApplicationTest, WindowWithAnAnimatedChildThatNeverShowedStaysVisible) {
    GUIWindow* window = Window("w", 10, 10);
    GUIVisual* child = Child(window, "child", 0, 0, 5, 5);
    child->SetAnimated(1);
    window->SetVisible(1);
    // With a last argument of 0 the window does not hide at once when it has an animated child; a
    // 1 there, as below, hides it regardless.
    gui->HideWindow(window, 0, 0);
    EXPECT_EQ(1, window->GetVisibleFlag());
    gui->HideWindow(window, 0, 1);
    EXPECT_EQ(0, window->GetVisibleFlag());
}

TEST_F(GUIApplicationTest, DragStartsPastTheThresholdAndDropsOnTheTarget) {
    GUIVisual* source = DragSource();
    GUIVisual* target = Child(source->GetParent(), "target", 100, 100, 50, 50);
    source->endDragCallback = &EndDrag;
    source->cancelDragCallback = &CancelDrag;
    target->acceptDropCallback = &AcceptDrop;
    g_drag.clear();

    PointAt(10, 10);
    EXPECT_EQ(1, MouseFrame(KEY_PRESSED));
    // The press only marks the source. IsDragging turns 1 later, once the mouse has moved far
    // enough.
    EXPECT_EQ(source, gui->GetDragSource());
    MouseFrame(KEY_HELD, 2.0f);  // not beyond the threshold
    EXPECT_EQ(0, gui->IsDragging());
    MouseFrame(KEY_HELD, 2.5f);
    EXPECT_EQ(1, gui->IsDragging());
    PointAt(120, 120);
    // Releasing over the target asks it first whether it accepts the drop, and only then tells the
    // source that the drag ended, and where.
    MouseFrame(KEY_RELEASED);
    EXPECT_EQ((std::vector<std::string>{"accept target", "end target"}), g_drag);
    EXPECT_EQ(0, gui->IsDragging());
    EXPECT_EQ(nullptr, gui->GetDragSource());

    // Dropped outside the focus window: end without a target. Dropped on itself: cancelled.
    g_drag.clear();
    // The point 400,400 lies outside the 300 x 300 window, while 20,20 is still inside the 50 x 50
    // source.
    for (GUIPoint drop : {GUIPoint{400, 400}, GUIPoint{20, 20}}) {
        PointAt(10, 10);
        MouseFrame(KEY_PRESSED);
        MouseFrame(KEY_HELD, 5.0f);
        PointAt(static_cast<float>(drop.x), static_cast<float>(drop.y));
        MouseFrame(KEY_RELEASED);
    }
    EXPECT_EQ((std::vector<std::string>{"end null", "cancel"}), g_drag);
}

// The pointer's way to a component in the frame its button goes down came before the press: it clicks.
TEST_F(GUIApplicationTest, APressAtTheEndOfAQuickMoveClicksAndDoesNotDrag) {
    GUIVisual* source = DragSource();
    source->clickCallback = &CountSourceClick;
    g_drag.clear();
    g_sourceClicks = 0;
    PointAt(10, 10);
    // The 120 of movement arrives together with the press and must not count towards the drag
    // threshold.
    MouseFrame(KEY_PRESSED, 120.0f);
    EXPECT_EQ(0, gui->IsDragging());
    MouseFrame(KEY_HELD);
    // A release without a drag completes the click, so the counter ends at 1.
    MouseFrame(KEY_RELEASED);
    EXPECT_EQ(0, gui->IsDragging());
    EXPECT_TRUE(g_drag.empty());
    EXPECT_EQ(1, g_sourceClicks);
}

TEST_F(GUIApplicationTest, HidingAnotherWindowEndsADragSilently) {
    ShowCursor();
    GUIWindow* window = Window("w", 300, 300);
    GUIWindow* other = Window("other", 10, 10);
    window->SetVisible(1);
    gui->SetFocusWindow(window);
    GUIVisual* source = Child(window, "source", 0, 0, 50, 50);
    source->beginDragCallback = &AcceptBegin;
    source->endDragCallback = &EndDrag;
    source->cancelDragCallback = &CancelDrag;
    g_drag.clear();
    PointAt(10, 10);
    MouseFrame(KEY_PRESSED);
    MouseFrame(KEY_HELD, 5.0f);
    ASSERT_EQ(1, gui->IsDragging());
    // The hidden window is neither the source's nor the focus window, yet hiding it still ends the
    // drag.
    gui->HideWindow(other, 0, 1);
    EXPECT_EQ(0, gui->IsDragging());
    // By now no drag is left to finish, so the release calls neither the end nor the cancel
    // callback.
    MouseFrame(KEY_RELEASED);
    EXPECT_TRUE(g_drag.empty());
}

TEST_F(GUIApplicationTest, AltF10QuitsEvenWithTheConsoleOpenAndTheMouseIsThenIgnored) {
    ShowCursor();
    WriteFile("c.scr", "[GameConsole]\nClass=GUIConsole\n");
    ASSERT_EQ(1, gui->CreateConsoleFromFiles("", "c.scr"));
    GUIWindow* window = Window("w", 100, 100);
    window->SetVisible(1);
    gui->SetFocusWindow(window);
    gui->ShowConsole(1);
    // The host's interface state is 5 while the console is shown and returns to 0 after
    // HideConsole.
    EXPECT_EQ(5, host.GetTopInterfaceState());
    ASSERT_EQ(1, gui->GetConsole()->IsOpen());

    // The open console takes the keys and swallows the buttons.
    window->SetEventCallback(&CountEvents);
    g_events.clear();
    EXPECT_EQ(1, gui->ProcessKeyboard());
    PointAt(10, 10);
    Mouse().buttons[MOUSE_RIGHT] = KEY_RELEASED;
    EXPECT_EQ(1, gui->ProcessMouse());
    EXPECT_EQ(KEY_UP, Mouse().buttons[MOUSE_RIGHT]);

    SetKey(KEY_LMENU, KEY_HELD);
    // The quit combination acts when F10 is released while Alt is held. ProcessKeyboard then
    // returns 0, although the open console made it return 1 before.
    SetKey(KEY_F10, KEY_RELEASED);
    EXPECT_EQ(0, gui->ProcessKeyboard());
    EXPECT_EQ(1, gui->IsQuitRequested());
    EXPECT_EQ(0, gui->ProcessMouse());
    gui->HideConsole(1);
    EXPECT_EQ(0, host.GetTopInterfaceState());
}

TEST_F(GUIApplicationTest, FocusWindowGetsTheKeysAndButtonsOverTheGUIAreConsumed) {
    ShowCursor();
    GUIWindow* window = Window("w", 100, 100);
    window->SetVisible(1);
    // Being visible is not enough: without a focus window the keys are left alone.
    EXPECT_EQ(0, gui->ProcessKeyboard());
    gui->SetFocusWindow(window);
    EXPECT_EQ(1, gui->ProcessKeyboard());
    PointAt(50, 50);
    Mouse().buttons[MOUSE_RIGHT] = KEY_PRESSED;
    EXPECT_EQ(1, gui->ProcessMouse());
    EXPECT_EQ(1, gui->IsPointerOverGUI());
    EXPECT_EQ(KEY_UP, Mouse().buttons[MOUSE_RIGHT]);
    // A transparent window lets the game see the buttons outside its children.
    window->style = GUIWND_TRANSPARENT;
    gui->SetFocusWindow(window);
    // Has to be pressed again, because the consumed press above left the button at KEY_UP.
    Mouse().buttons[MOUSE_RIGHT] = KEY_PRESSED;
    gui->ProcessMouse();
    EXPECT_EQ(KEY_PRESSED, Mouse().buttons[MOUSE_RIGHT]);
    // Its children still take the buttons over them.
    auto* child = static_cast<GUIVisual*>(GUIComponent::CreateComponent(GUICLSID_PANEL, window, "child"));
    child->SetWidth(20);
    child->SetHeight(20);
    child->Update(0.0f);
    // Inside the 20 x 20 child; the earlier point 50,50 was over the bare window.
    PointAt(10, 10);
    Mouse().buttons[MOUSE_RIGHT] = KEY_PRESSED;
    gui->ProcessMouse();
    EXPECT_EQ(1, gui->IsPointerOverGUI());
    EXPECT_EQ(KEY_UP, Mouse().buttons[MOUSE_RIGHT]);
}

TEST_F(GUIApplicationTest, FormatHintTextKeepsBreaksAndDropsTags) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // Each tab, typed or written as @tab@, becomes one space, so two in a row give two. Line
    // breaks vanish without a space in their place, which joins "one" and "two". Bars stay, and
    // tags go whether or not their name is a known one.
    const Case cases[] = {
        {"</color:1 1 .1/>Warning@tab@text|next", "Warning text|next"},
        {"a\tb@tab@@tab@c", "a b  c"},
        {"||line</b/>end", "||lineend"},
        {"one\r\ntwo\nthree", "onetwothree"},
        {"", ""},
    };
    for (const Case& test : cases)
        EXPECT_STREQ(test.plain, GUIApplication::FormatHintText(String(test.markup)).Text()) << test.markup;
}

TEST_F(GUIApplicationTest, SplashPictureFadesOutAndGoes) {
    EXPECT_EQ(0, gui->ShowSplashScreen("missing"));
    WriteTexture("GUI/Interface/Splash/logo.dds", 4, 4);
    ASSERT_EQ(1, gui->ShowSplashScreen("logo"));
    ASSERT_NE(nullptr, gui->GetSplashImage());
    // The picture's alpha is the time left over the whole fade time. Starting at 1 of 1 second, a
    // step of 0.25 leaves 0.75.
    gui->splashFadeTime = gui->splashFadeLeft = 1.0f;
    Step(0.25f);
    EXPECT_FLOAT_EQ(0.75f, gui->GetSplashImage()->GetColor().a);
    // 0.8 is more than the 0.75 seconds left, so the fade ends within this step: the picture is
    // removed and the fade time goes back to 0.
    Step(0.8f);
    EXPECT_EQ(nullptr, gui->GetSplashImage());
    EXPECT_FLOAT_EQ(0.0f, gui->splashFadeTime);
}

TEST_F(GUIApplicationTest, LayerPassDrawsVisibleWindowsAndCarriesMovingOnesUp) {
    // InitEngine reports success with 0, unlike the GUI calls here, which return 1.
    ASSERT_EQ(0, InitEngine());
    WriteTexture("GUI/back.dds", 8, 8);
    WriteFile("data/texture/GUI/back.tuv", "TUVTXT\nTUVCOUNT 1\nTUVBASE 8 8\n0 0 8 8\n");
    GUIWindow* shown = Window("shown", 100, 100);
    GUIWindow* hidden = Window("hidden", 100, 100);
    GUIWindow* top = Window("top", 100, 100);
    shown->SetTexture("back", 1);
    hidden->SetTexture("back", 1);
    shown->SetVisible(1);
    hidden->SetVisible(0);
    top->SetVisible(1);
    shown->SetAnimated(1);
    // Forgets the commands recorded during setup, so that only this frame's drawing is counted.
    Commands().Clear();
    engine->RenderFrame(0.0f);
    // Only one window is both visible and textured: the second is hidden and the third has no
    // texture.
    EXPECT_EQ(1u, Commands().Matching("DrawIndexedPrimitive").size());
    // It was created first, but being animated it has moved to the last of the three places.
    EXPECT_EQ(2, gui->FindWindowIndex(shown));
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

int g_hotKeyCalls = 0;
void HotKeyAction(void*, GUIComponent*) {
    ++g_hotKeyCalls;
}

using GUIWindowTest = GUIFixture;

TEST_F(GUIWindowTest, HotKeyNeedsItsModifiersAndConsumesTheKey) {
    ASSERT_EQ(0, InitEngine());
    StartGUI();
    // The layout below refers to the action by this name.
    gui->RegisterAction("A_TEST", &HotKeyAction);
    GUIWindow* window = LoadShown(
        "[w]\nClass=GUIWindow\nStyle=transparent SYSTEM_WINDOW\nExclusive=1\n"
        "Hot_Key1=ESCAPE\nHot_Key1_Flags=ctrl shift\nHot_Key1_Action=A_TEST\n"
        "Hot_Key2=\nHot_Key3=RETURN\nHot_Key3_Action=A_TEST\n",
        "w");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(GUIWND_TRANSPARENT | GUIWND_SYSTEM, window->style);
    ASSERT_EQ(1, window->GetHotKeyCount());  // reading stopped at the empty second key
    EXPECT_EQ(800, window->GetWidth());      // no size in the section: the back buffer's
    EXPECT_EQ(600, window->GetHeight());
    gui->SetFocusWindow(window);
    g_hotKeyCalls = 0;
    // The hot key acts on the release of its key, with the modifiers still held. Here shift is
    // missing, so nothing is called.
    SetKey(platform::KEY_ESCAPE, KEY_RELEASED);
    SetKey(platform::KEY_LCONTROL, KEY_HELD);
    gui->ProcessKeyboard();
    EXPECT_EQ(0, g_hotKeyCalls);
    // Further keys held down do not block the hot key: each pass calls the action once, with Alt
    // or Q added.
    for (int32_t extra : {platform::KEY_LMENU, platform::KEY_Q}) {
        // The states are set anew in each pass, because ProcessKeyboard consumes them.
        SetKey(platform::KEY_ESCAPE, KEY_RELEASED);
        SetKey(platform::KEY_LCONTROL, KEY_HELD);
        // Left control and right shift together satisfy "ctrl shift", so the flags are not tied to
        // one side of the keyboard.
        SetKey(platform::KEY_RSHIFT, KEY_HELD);
        SetKey(extra, KEY_HELD);
        gui->ProcessKeyboard();
    }
    EXPECT_EQ(2, g_hotKeyCalls);
    // The exclusive window leaves no key for anything after it.
    EXPECT_EQ(KEY_UP, input->GetKeyState(platform::KEY_LCONTROL));
    EXPECT_EQ(KEY_UP, input->GetKeyState(platform::KEY_ESCAPE));
}

}  // namespace
}  // namespace guitest
