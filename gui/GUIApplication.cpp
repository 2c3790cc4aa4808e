/*
 * Owns the GUI's windows, console, control prototypes, actions, layouts and textures.
 * InitGUIApplication fixes the start order: Init, then the prototypes, then the system windows,
 * whose console is made from a prototype. Update and Render each send one event through the window
 * list, whose end is the front, and then to the console. Closing a window just marks it; a later
 * pass through the list deletes it. Components that go away are dropped from the shared pointers
 * by ForgetComponent.
 */
#include "gui/GUIApplication.h"

#include <memory>
#include <vector>

#include "core/Console.h"
#include "core/File.h"
#include "core/HiResTimer.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Root.h"
#include "core/VFS.h"
#include "core/VFSStream.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIScreen.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/GUITime.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIConsole.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIMenu.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIScrollBar.h"
#include "gui/controls/GUIScrollPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "render/LayerManager.h"
#include "render/LayerObject.h"

// The GUI's member of layer 30 (LAYER_PLANEHUD): the layer pass draws the whole GUI through it.
class GUILayerObject : public LayerObject {
public:
    explicit GUILayerObject(GUIApplication* application)
        : LayerObject(LAYER_PLANEHUD), m_application(application) {}
    // Tells the application, so that it keeps no pointer to this object when someone other than
    // the application deletes it.
    ~GUILayerObject() override { m_application->ForgetLayerObject(this); }
    void Render(float) override { m_application->Render(); }

private:
    GUIApplication* m_application;
};

namespace {

// ShowConsole pushes this state and HideConsole pops through it, so both must use the same value.
constexpr int32_t kConsoleInterfaceState = 5;

const char* const kShortTextureFiles[] = {
    "DATA\\TEXTURE\\GUI\\fr82.ini",     "DATA\\TEXTURE\\GUI\\sign-perks.ini",
    "DATA\\TEXTURE\\GUI\\sign-tac.ini", "DATA\\TEXTURE\\GUI\\full-frame.ini",
    "DATA\\TEXTURE\\GUI\\l-design.ini", "DATA\\TEXTURE\\GUI\\ranksdefs.ini",
};

// The names that Release takes out of the console again. A name added to RegisterConsoleNames or
// RegisterConsoleWindowNames belongs here too, or its handler stays registered after the GUI is
// gone.
const char* const kConsoleNames[] = {
    "gui_con_color",     "gui_con_fontcolor", "_ui_before_repeat_delay", "_ui_repeat_delay",
    "_ui_dclick_time",   "_gui_hint_pause",   "_gui_hint_delay",         "_gui_max_drag_mouse_offset",
    "gui_toggleconsole",
};

GUIApplication* Application() {
    return Root::GetGUIApplication();
}

// The console's values as floats; missing ones read as the fallback.
float ValueAt(ConsoleVariable& variable, int i, float fallback) {
    ConsoleValue* value = variable.values.GetAt(i);
    return value && value->type != CONSOLE_UNASSIGNED ? value->AsFloat() : fallback;
}

// A variable whose registration must not zero the setting: an unset or unreadable value takes the current
// one.
void RegisterFloats(Console& console, const char* name, ConsoleChangeHandler handler,
                    const ConsoleArgList& args, const float* current, int count) {
    // The seed has to come before the registration, so that the variable already holds the current
    // setting by then.
    console.SeedVariable(name, args, current, count);
    // The GUI's variables are also written to the current profile's configuration.
    console.RegisterVariable(name, handler, args, 1);
}

void RegisterNumber(Console& console, const char* name, ConsoleChangeHandler handler, float current) {
    ConsoleArgList args;
    args.Add(CONSOLE_FLOAT, "value", 1);
    RegisterFloats(console, name, handler, args, &current, 1);
}

// SetRepeatTimes takes both times at once, so the one that is not being changed is read back and
// passed on. With 0.2 and 0.05 in force, a new delay of 0.5 sets 0.5 and 0.05. Returns 0 when
// there is no input or no value.
int32_t OnBeforeRepeatDelay(Console&, ConsoleVariable& variable) {
    Input* input = Root::GetInput();
    if (!input || variable.values.IsEmpty()) return 0;
    input->SetRepeatTimes(ValueAt(variable, 0, 0.0f), input->GetRepeatInterval());
    return 1;
}

int32_t OnRepeatDelay(Console&, ConsoleVariable& variable) {
    Input* input = Root::GetInput();
    if (!input || variable.values.IsEmpty()) return 0;
    input->SetRepeatTimes(input->GetFirstRepeatDelay(), ValueAt(variable, 0, 0.0f));
    return 1;
}

int32_t OnDoubleClickTime(Console&, ConsoleVariable& variable) {
    Input* input = Root::GetInput();
    if (!input || variable.values.IsEmpty()) return 0;
    input->SetDoubleClickTime(ValueAt(variable, 0, 0.0f));
    return 1;
}

// The field is a template argument, so one body gives a separate plain function for each setting,
// as the console's handler type needs. Used for hintPause, hintDelay and dragThreshold.
template <float GUIApplication::*Field>
int32_t OnApplicationFloat(Console&, ConsoleVariable& variable) {
    GUIApplication* application = Application();
    if (!application || variable.values.IsEmpty()) return 0;
    application->*Field = ValueAt(variable, 0, 0.0f);
    return 1;
}

int32_t OnToggleConsole(Console&, ConsoleValueList& args) {
    GUIApplication* application = Application();
    if (!application) return 0;
    // The flag is optional: left out or unassigned it counts as 0, the same as the toggle action
    // below.
    ConsoleValue* fast = args.GetAt(0);
    application->ToggleConsole(fast && fast->type != CONSOLE_UNASSIGNED && fast->AsBool() ? 1 : 0);
    return 1;
}

int32_t OnConsoleColor(Console&, ConsoleVariable& variable) {
    GUIApplication* application = Application();
    GUIConsole* console = application ? application->GetConsole() : nullptr;
    GUITextureRect* texture = console ? console->GetTextureRect() : nullptr;
    // Red, green and blue are required and alpha is optional: "1 0 0" gives an opaque red, as the
    // fourth value falls back to 1.
    if (!texture || variable.values.Count() < 3) return 0;
    texture->SetColor(ColorValue{ValueAt(variable, 0, 0.0f), ValueAt(variable, 1, 0.0f),
                                 ValueAt(variable, 2, 0.0f), ValueAt(variable, 3, 1.0f)});
    return 1;
}

int32_t OnConsoleFontColor(Console&, ConsoleVariable& variable) {
    GUIApplication* application = Application();
    GUIConsole* console = application ? application->GetConsole() : nullptr;
    if (!console || variable.values.Count() < 3) return 0;
    console->SetFontColor(
        ColorValue{ValueAt(variable, 0, 0.0f), ValueAt(variable, 1, 0.0f), ValueAt(variable, 2, 0.0f), 1.0f});
    return 1;
}

void ToggleConsoleAction(void*, GUIComponent*) {
    if (GUIApplication* application = Application()) application->ToggleConsole(0);
}

// Copies the list so that a loop can go on while handlers add, remove or reorder windows. The
// copied pointers can go stale meanwhile: BroadcastEvent and PassToWindows look each one up in the
// real list before they use it.
std::vector<GUIWindow*> Snapshot(EngineListOf<GUIWindow>& windows) {
    std::vector<GUIWindow*> copy;
    copy.reserve(static_cast<size_t>(windows.Count()));
    for (int i = 0; i < windows.Count(); ++i) copy.push_back(windows.GetAt(i));
    return copy;
}

}  // namespace

String GUILocalize(const String& text) {
    // A leading '#' marks a key: "#UI_Ok" is looked up, "Ok" comes back as it is. Without an
    // application or host the key itself is returned.
    if (text.IsEmpty() || text[0] != '#') return text;
    GUIApplication* application = Application();
    GUIHost* host = application ? application->GetHost() : nullptr;
    return host ? host->GetLocalizedString(text) : text;
}

GUIApplication::GUIApplication() = default;

GUIApplication::~GUIApplication() {
    // An explicit Release has already done the work and set the flag, so it is not repeated here.
    if (!m_released) Release();
}

int GUIApplication::Init() {
    LogInfo("GUIApplication::Init()\n");
    Random::SeedFromClock(static_cast<uint64_t>(HiResTimer::Elapsed()));
    m_textureManager = std::make_unique<GUITextureManager>();
    // A repeated Init replaces the layer object; two of them would draw the GUI twice per pass.
    delete m_layerObject;
    m_layerObject = new GUILayerObject(this);
    RegisterAction("A_TOGGLECONSOLE", &ToggleConsoleAction);
    RegisterConsoleNames();
    // Set before the colours are loaded, so that after a failure there Release still takes back
    // the console names and the colour lookup.
    m_initialised = 1;
    m_released = 0;
    SetStandardColorLookup(&GUIStandartColors::LookupForINIFile);
    if (!GUIStandartColors::Instance().LoadFromXML()) return 0;
    // The result is ignored: a missing short texture file does not fail Init, whereas missing
    // colours do.
    for (const char* path : kShortTextureFiles) m_textureManager->ReadShortTextureFile(path);
    LogInfo("GUIApplication::Init() OK\n");
    return 1;
}

void GUIApplication::RegisterConsoleNames() {
    Console* console = Root::GetConsole();
    if (!console) return;
    Input* input = Root::GetInput();
    // Each variable starts from the value in force; the numbers given here apply when there is no
    // input object to ask.
    RegisterNumber(*console, "_ui_before_repeat_delay", &OnBeforeRepeatDelay,
                   input ? input->GetFirstRepeatDelay() : 0.2f);
    RegisterNumber(*console, "_ui_repeat_delay", &OnRepeatDelay, input ? input->GetRepeatInterval() : 0.05f);
    RegisterNumber(*console, "_ui_dclick_time", &OnDoubleClickTime,
                   input ? input->GetDoubleClickTime() : 0.2f);
    RegisterNumber(*console, "_gui_hint_pause", &OnApplicationFloat<&GUIApplication::hintPause>, hintPause);
    RegisterNumber(*console, "_gui_hint_delay", &OnApplicationFloat<&GUIApplication::hintDelay>, hintDelay);
    RegisterNumber(*console, "_gui_max_drag_mouse_offset",
                   &OnApplicationFloat<&GUIApplication::dragThreshold>, dragThreshold);
    ConsoleArgList args;
    args.Add(CONSOLE_FLOAT, "fast_flag", 0);
    console->RegisterCommand("gui_toggleconsole", &OnToggleConsole, args);
}

// Separate from RegisterConsoleNames because the starting values come from the console window.
// CreateConsole calls it after that window has read its layout, so the layout's colours become the
// variables' values. A console without a texture counts as opaque white.
void GUIApplication::RegisterConsoleWindowNames() {
    Console* console = Root::GetConsole();
    if (!console || !m_console) return;
    ConsoleArgList colorArgs;
    colorArgs.Add(CONSOLE_FLOAT, "r", 1)
        .Add(CONSOLE_FLOAT, "g", 1)
        .Add(CONSOLE_FLOAT, "b", 1)
        .Add(CONSOLE_FLOAT, "a", 0);
    const GUITextureRect* texture = m_console->GetTextureRect();
    const ColorValue background = texture ? texture->GetColor() : ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    const float backgroundValues[] = {background.r, background.g, background.b, background.a};
    RegisterFloats(*console, "gui_con_color", &OnConsoleColor, colorArgs, backgroundValues, 4);
    ConsoleArgList fontArgs;
    fontArgs.Add(CONSOLE_FLOAT, "r", 1).Add(CONSOLE_FLOAT, "g", 1).Add(CONSOLE_FLOAT, "b", 1);
    const ColorValue& font = m_console->GetFontColor();
    const float fontValues[] = {font.r, font.g, font.b};
    RegisterFloats(*console, "gui_con_fontcolor", &OnConsoleFontColor, fontArgs, fontValues, 3);
}

void GUIApplication::UnregisterConsoleNames() {
    // The console may be gone already at shutdown.
    Console* console = Root::GetConsole();
    if (!console) return;
    for (const char* name : kConsoleNames) console->Unregister(name);
}

// Takes everything down in an order in which nothing still in use points at something deleted. It
// also runs when Init has failed or was not called, which is why the names and the colour lookup
// depend on m_initialised.
void GUIApplication::Release() {
    LogInfo("GUIApplication::Release()\n");
    // The names go first, as their handlers reach the console window and the fields that are
    // cleared below.
    if (m_initialised) UnregisterConsoleNames();
    DeleteSplashScreen();
    DropDragImage();
    m_layouts.DeleteAll();
    if (m_console) {
        Console* console = Root::GetConsole();
        // The engine's console outlives this window, so its pointer is cleared before the delete,
        // but only if it still names this one.
        if (console && console->GetWindow() == m_console) console->SetWindow(nullptr);
        delete m_console;
        m_console = nullptr;
    }
    m_prototypes.DeleteAll();
    // Out of the list first: a window's destructor looks for itself in it.
    const std::vector<GUIWindow*> windows = Snapshot(m_windows);
    m_windows.Clear();
    for (GUIWindow* window : windows) delete window;
    // These are borrowed pointers, most of them to windows just deleted, so they are cleared and
    // not deleted.
    m_focusWindow = nullptr;
    m_hintWindow = nullptr;
    m_mouseReceiver = nullptr;
    m_dragSource = nullptr;
    hintComponent = nullptr;
    m_actions.DeleteAll();
    m_textureManager.reset();
    delete m_layerObject;
    m_layerObject = nullptr;
    if (m_initialised) SetStandardColorLookup(nullptr);
    m_initialised = 0;
    m_released = 1;
    LogInfo("GUIApplication::Release() OK\n");
}

int GUIApplication::CreateSystemWindows() {
    LogInfo("GUIApplication::CreateSystemWindows()\n");
    if (!m_textureManager || !m_textureManager->ReadTextureFile("DATA\\GUI\\system.def")) {
        LogError("ReadTextureFile ERROR\n");
        return 0;
    }
    if (!CreateConsoleFromFiles("DATA\\GUI\\Console.def", "DATA\\GUI\\Console.scr")) {
        LogError("CreateConsole ERROR\n");
        return 0;
    }
    // The hint window is made once. A second call builds the console anew but keeps an existing
    // hint window.
    if (!m_hintWindow) {
        if (!m_textureManager->ReadTextureFile("DATA\\GUI\\system.def")) {
            LogError("ReadTextureFile ERROR\n");
            return 0;
        }
        if (!LoadWindow("DATA\\GUI\\Hint.scr", nullptr, "HintWindow", "")) return 0;
        // LoadWindow reports just success, so the window is fetched by its name.
        m_hintWindow = FindWindow("HintWindow");
    }
    LogInfo("GUIApplication::CreateSystemWindows() OK\n");
    return 1;
}

namespace {

// A layout without the section a window is made from builds an empty window: worth a line naming the file.
void CheckLayoutSection(INIFile& layout, const char* layoutPath, const char* section) {
    if (!layout.FindSection(section))
        LogError("GUIApplication: layout %s has no section [%s]\n", layoutPath, section);
}

}  // namespace

// A null or empty texture path means no textures to read, but a given path that cannot be opened
// is a failure. The layout stays with m_layouts; the texture file is closed on return.
int GUIApplication::CreateConsoleFromFiles(const char* texturePath, const char* layoutPath) {
    INIFile* layout = m_layouts.Get(layoutPath);
    if (!layout) return 0;
    CheckLayoutSection(*layout, layoutPath, "GameConsole");
    std::unique_ptr<File> textureFile;
    if (texturePath && *texturePath) {
        textureFile.reset(VFS::OpenRead(texturePath));
        if (!textureFile) return 0;
    }
    return CreateConsole(textureFile.get(), layout);
}

int GUIApplication::CreateConsole(File* textureFile, INIFile* layout) {
    LogInfo("GUIApplication::CreateConsole()\n");
    if (textureFile &&
        (!m_textureManager || !m_textureManager->ReadTextureFile(*textureFile, "console texture")))
        return 0;
    // The old console goes before a new one is made, so without a usable prototype there is no
    // console afterwards and the calls that toggle, show or hide it do nothing.
    if (m_console) {
        Console* console = Root::GetConsole();
        if (console && console->GetWindow() == m_console) console->SetWindow(nullptr);
        delete m_console;
        m_console = nullptr;
    }
    GUIComponent* prototype = FindPrototype(GUICLSID_CONSOLE);
    GUIComponent* made = prototype ? prototype->CreateNew("GameConsole") : nullptr;
    if (!made) return 0;
    // Checked before the static_cast below, which would not notice a wrong class. The rejected
    // object has no other owner yet, so it is deleted here.
    if (!made->IsKindOf(GUICLSID_CONSOLE)) {
        delete made;
        return 0;
    }
    m_console = static_cast<GUIConsole*>(made);
    if (m_console->Init(layout, "GameConsole", 1) < 0) return 0;
    // The console starts hidden and closed, whatever its layout says; the console key opens it.
    m_console->Hide(1);
    if (Console* console = Root::GetConsole()) console->SetWindow(m_console);
    RegisterConsoleWindowNames();
    LogInfo("GUIApplication::CreateConsole() OK\n");
    return 1;
}

void GUIApplication::RegisterPrototype(GUIComponent* prototype) {
    // The list takes ownership, and Release deletes its entries. The same pointer goes in once; of
    // two prototypes with one class name, FindPrototype returns the one registered first.
    if (prototype) m_prototypes.AddUnique(prototype);
}

GUIComponent* GUIApplication::FindPrototype(const char* className) {
    if (!className) return nullptr;
    for (int i = 0; i < m_prototypes.Count(); ++i)
        if (m_prototypes.GetAt(i)->GetClassName().EqualsText(className)) return m_prototypes.GetAt(i);
    return nullptr;
}

GUIComponent* GUIApplication::FindPrototype(int32_t classId) {
    for (int i = 0; i < m_prototypes.Count(); ++i)
        if (m_prototypes.GetAt(i)->GetClassId() == classId) return m_prototypes.GetAt(i);
    return nullptr;
}

// Makes a hidden window from a layout section, or takes the existing window of that name as it
// stands, without reading the layout into it again. In both cases the user data is replaced and
// the window hidden. An empty window name means the section's: the hint window passes "" and is
// called "HintWindow".
int GUIApplication::LoadWindow(const char* layoutPath, void* userData, const char* section,
                               const char* windowName) {
    INIFile* layout = m_layouts.Get(layoutPath);
    if (!layout) return 0;
    CheckLayoutSection(*layout, layoutPath, section);
    const char* name = windowName && *windowName ? windowName : section;
    GUIWindow* window = CreateWindow(name);
    if (window) {
        if (window->Init(layout, section, 0) < 0) return 0;
    } else {
        window = FindWindow(name);
        if (!window) return 0;
    }
    window->SetUserData(userData);
    window->SetVisible(0);
    return 1;
}

// Null means that the name is already taken. A new window joins the end of the list, in front of
// the others, and the list owns it.
GUIWindow* GUIApplication::CreateWindow(const char* name) {
    if (FindWindow(name)) return nullptr;
    GUIWindow* window = new GUIWindow(name);
    window->style = GUIWND_NONE;
    m_windows.Append(window);
    return window;
}

GUIWindow* GUIApplication::FindWindow(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < m_windows.Count(); ++i)
        if (m_windows.GetAt(i)->GetName().EqualsText(name)) return m_windows.GetAt(i);
    return nullptr;
}

// Compares names, not pointers, so it relies on no two windows in the list sharing a name.
int GUIApplication::FindWindowIndex(GUIWindow* window) {
    if (!window) return -1;
    for (int i = 0; i < m_windows.Count(); ++i)
        if (m_windows.GetAt(i)->GetName().Equals(window->GetName())) return i;
    return -1;
}

// Later entries are drawn over earlier ones, so the front is the end of the list: moving A to the
// front turns A, B, C into B, C, A. A window not in the list is left alone.
void GUIApplication::MoveWindow(GUIWindow* window, int toFront) {
    const int index = FindWindowIndex(window);
    if (index < 0) return;
    GUIWindow* found = m_windows.RemoveAt(index);
    if (toFront)
        m_windows.Append(found);
    else
        m_windows.Prepend(found);
}

// The window is shown and its callback run before the others are hidden. They are hidden with
// close 0, so they are not marked for deletion, and one with an animated child merely starts its
// movement.
void GUIApplication::ShowOnlyWindow(GUIWindow* window) {
    if (!window) return;
    window->SetVisible(1);
    if (window->openedCallback) window->openedCallback(window->GetUserData(), 0);
    for (GUIWindow* other : Snapshot(m_windows))
        if (other != window) HideWindow(other, 0, 0);
}

void GUIApplication::HideWindow(GUIWindow* window, int close, int noMovement) {
    if (!window) return;
    // Hiding a window ends a drag in progress; the hint window is the exception, so that a
    // vanishing hint does not interrupt one.
    if (!window->GetName().EqualsText("HintWindow")) EndDrag();
    if (!noMovement) {
        for (int i = 0; i < window->GetChildCount(); ++i) {
            GUIComponent* child = window->GetChild(i);
            if (child->IsKindOf(GUICLSID_VISUAL) && static_cast<GUIVisual*>(child)->IsAnimated()) {
                // The first animated child starts its movement and the call ends there: the window
                // is still visible, its closed callback has not run and it is not marked for
                // deletion. Pass noMovement to hide it at once.
                GUIVisual::StartHideAnimation(static_cast<GUIVisual*>(child));
                return;
            }
        }
    }
    window->SetVisible(0);
    if (window->closedCallback) window->closedCallback(window->GetUserData(), 0);
    // The window may be handling an event at this moment, so it is marked and PassToWindows
    // deletes it later. System windows are not marked.
    if (close && !(window->style & GUIWND_SYSTEM)) window->deletePending = 1;
}

void GUIApplication::HideAllWindows(int close, int noMovement) {
    for (GUIWindow* window : Snapshot(m_windows))
        HideWindow(window, close && !(window->style & GUIWND_SYSTEM), noMovement);
}

// Null takes the focus away. The mouse receiver follows the focus, and the captured button is
// cleared, so that a press begun in the old window does not carry over to the new one.
void GUIApplication::SetFocusWindow(GUIWindow* window) {
    if (m_mouseReceiver == m_focusWindow) m_mouseReceiver = nullptr;
    m_focusWindow = window;
    if (window) window->BringToFront();
    m_mouseReceiver = m_focusWindow;
    m_capturedButton = 0;
}

void GUIApplication::BroadcastEvent(GUIEvent* event) {
    if (!event) return;
    event->time = m_time;
    GUIComponent::DispatchScope scope;
    // Unlike PassToWindows this reaches hidden windows too. The lookup skips a window that an
    // earlier handler has removed.
    for (GUIWindow* window : Snapshot(m_windows))
        if (IsListed(window)) window->ProcessEvent(event);
}

// Compares addresses without reading through the pointer, so it can be asked about a window that
// has been deleted.
bool GUIApplication::IsListed(GUIWindow* window) {
    for (int i = 0; i < m_windows.Count(); ++i)
        if (m_windows.GetAt(i) == window) return true;
    return false;
}

bool GUIApplication::RemoveIfPending(int index) {
    GUIWindow* window = m_windows.GetAt(index);
    if (!window || !window->deletePending) return false;
    // Out of the list before the delete, as the destructor searches the list. After a return of 1
    // the index names the window that followed.
    m_windows.RemoveAt(index);
    delete window;
    return true;
}

// Clears what the application remembers about a component that is going away; it does not delete
// the component.
void GUIApplication::ForgetComponent(GUIComponent* component) {
    if (!component) return;
    // The focus is cleared before the receiver falls back to it. If the component was both, the
    // receiver becomes null and not the component again.
    if (m_focusWindow == component) m_focusWindow = nullptr;
    if (m_mouseReceiver == component) {
        m_mouseReceiver = m_focusWindow;
        m_capturedButton = 0;
    }
    if (m_hintWindow == component) m_hintWindow = nullptr;
    if (hintComponent == component) hintComponent = nullptr;
    if (m_dragSource == component) EndDrag();
    if (m_console == component) m_console = nullptr;
    for (int i = 0; i < m_windows.Count(); ++i) {
        GUIWindow* window = m_windows.GetAt(i);
        if (window == component) {
            // The decrement keeps the loop from skipping an entry: with index 2 removed, the
            // former index 3 moves to 2, and i goes to 1 and back to 2.
            m_windows.RemoveAt(i--);
            continue;
        }
        if (window->previousFocus == component) window->previousFocus = nullptr;
    }
}

// Sends the event from the back window to the front one and deletes marked windows on the way. The
// index is looked up again for each, since handlers may have changed the list. Deletion comes
// before the visibility test, because closed windows are hidden and would otherwise stay in the
// list.
void GUIApplication::PassToWindows(GUIEvent* event) {
    GUIComponent::DispatchScope scope;
    for (GUIWindow* window : Snapshot(m_windows)) {
        int index = -1;
        for (int i = 0; i < m_windows.Count() && index < 0; ++i)
            if (m_windows.GetAt(i) == window) index = i;
        if (index < 0 || RemoveIfPending(index)) continue;
        if (GUIVisual::IsVisible(window)) window->ProcessEvent(event);
    }
}

void GUIApplication::Update(float seconds, float time) {
    GUITime::Scope timed;
    // The splash fades only once splashFadeTime is set; until then it stays opaque.
    if (splashFadeTime > 0.0f && m_splash) {
        splashFadeLeft -= seconds;
        if (splashFadeLeft <= 0.0f) {
            DeleteSplashScreen();
        } else {
            ColorValue color = m_splash->GetColor();
            // The alpha falls in a straight line: with 0.5 seconds left of 2 it is 0.25.
            color.a = splashFadeLeft / splashFadeTime;
            m_splash->SetColor(color);
        }
    }
    // A negative time means that the caller has no clock of its own, so the step is added: 10.0
    // and 0.1 give 10.1.
    m_time = time >= 0.0f ? time : m_time + seconds;
    UpdateHints(seconds);

    GUIComponent::DispatchScope scope;
    GUIEvent event = GUIEvent::Update(seconds, m_time);
    PassToWindows(&event);
    // The console is not in the window list, so it gets the event separately, after the windows.
    if (m_console) m_console->ProcessEvent(&event);
}

// The order of the calls is the order of the layers: the splash at the bottom, then the windows,
// the dragged image and the console on top.
void GUIApplication::Render() {
    GUITime::Scope timed;
    if (m_splash) {
        m_splash->SetPosition(GUIPoint{0, 0});
        m_splash->Render();
    }
    GUIComponent::DispatchScope scope;
    GUIEvent event = GUIEvent::Render(m_time);
    PassToWindows(&event);
    if (m_drag.image) {
        Input* input = Root::GetInput();
        if (input) {
            const MouseState& mouse = input->GetMouseState();
            // Keeps the point at which the image was grabbed under the cursor: a cursor at 300
            // with an offset of 12 puts the left edge at 288.
            m_drag.image->SetPosition(GUIPoint{static_cast<int32_t>(mouse.x) - m_drag.offsetX,
                                               static_cast<int32_t>(mouse.y) - m_drag.offsetY});
        }
        m_drag.image->Render();
    }
    if (m_console) m_console->ProcessEvent(&event);
    // A window that moves on the screen is carried towards the top, one place per entry.
    for (int i = 1; i < m_windows.Count(); ++i)
        if (m_windows.GetAt(i - 1)->IsAnimated()) m_windows.Swap(i - 1, i);
}

int GUIApplication::RegisterAction(const char* name, GUIClickCallback callback) {
    // The first registration of a name wins, so a repeated Init does not add the console action
    // twice.
    if (FindAction(name)) return 0;
    GUIAction* action = new GUIAction();
    action->callback = callback;
    action->name = name;
    m_actions.Append(action);
    return 1;
}

GUIAction* GUIApplication::FindAction(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < m_actions.Count(); ++i)
        if (m_actions.GetAt(i)->name.EqualsText(name)) return m_actions.GetAt(i);
    return nullptr;
}

int GUIApplication::ShowSplashScreen(const char* name) {
    if (!name) return 0;
    // The old splash goes first, so a name that cannot be loaded leaves none on the screen.
    DeleteSplashScreen();
    if (!m_textureManager) return 0;
    String path;
    path.Format("Interface\\Splash\\%s.dds", name);
    // The picture is read through the texture root, inside the GUI's texture folder.
    String file;
    // The existence check needs the full path, while RegisterFileTexture below takes the path
    // inside the GUI's texture folder. Hence the two strings.
    file.Format("DATA\\TEXTURE\\%s%s", m_textureManager->GetTextureFolder().Text(), path.Text());
    if (!VFS::Exists(file.Text())) return 0;
    int32_t width = 0, height = 0;
    // The picture takes the size of the back buffer and so covers the whole screen.
    GUIScreen::GetBackBufferSize(width, height);
    m_splash = m_textureManager->RegisterFileTexture(path.Text(), "Interface\\image_1024.tuv",
                                                     GUISize{width, height}, 1, 0, 0);
    if (!m_splash) {
        LogError("GUIApplication::ShowSplashScreen: cannot load texture: '%s'\n", name);
        return 0;
    }
    return 1;
}

void GUIApplication::DeleteSplashScreen() {
    delete m_splash;
    m_splash = nullptr;
    // Clearing the times keeps an old fade from acting on the next splash. ShowSplashScreen calls
    // this function as well, so a fade has to be set after it, not before.
    splashFadeTime = 0.0f;
    splashFadeLeft = 0.0f;
}

void GUIApplication::DropDragImage() {
    delete m_drag.image;
    m_drag = GUIDragInfo();
}

// Works without a drag in progress too, which HideWindow relies on, as it calls this without
// checking.
void GUIApplication::EndDrag() {
    m_dragSource = nullptr;
    DropDragImage();
    m_dragging = 0;
    m_dragMoveX = 0.0f;
    m_dragMoveY = 0.0f;
}

void GUIApplication::ToggleConsole(int fast) {
    if (!m_console) return;
    if (m_console->IsOpen())
        HideConsole(fast);
    else
        ShowConsole(fast);
}

// Pushes the interface state on each call, even if the console is already open; ToggleConsole
// checks that first. Without a host the console still opens, with no change of state.
void GUIApplication::ShowConsole(int fast) {
    if (!m_console) return;
    m_console->Show(fast);
    if (m_host) m_host->PushInterfaceState(kConsoleInterfaceState);
}

void GUIApplication::HideConsole(int fast) {
    if (!m_console) return;
    m_console->Hide(fast);
    if (m_host) m_host->PopInterfaceStateThrough(kConsoleInterfaceState);
}

// The classes of the factory, in the order the factory searches them.
namespace {

// Gives the constructors of the control classes one common function type, so that the table below
// can hold them.
template <class T>
GUIComponent* NewPrototype(const char* className) {
    return new T(className);
}

struct PrototypeEntry {
    const char* className;
    GUIComponent* (*make)(const char* className);
};

// A class needs a row here for RegisterStandardPrototypes to offer it by name. The strings must
// match the class names the layouts use, since FindPrototype compares the text.
const PrototypeEntry kPrototypes[] = {
    {"GUIComponent", &NewPrototype<GUIComponent>},
    {"GUIVisual", &NewPrototype<GUIVisual>},
    {"GUIWindow", &NewPrototype<GUIWindow>},
    {"GUIPanel", &NewPrototype<GUIPanel>},
    {"GUIText", &NewPrototype<GUIText>},
    {"GUIButton", &NewPrototype<GUIButton>},
    {"GUIMenu", &NewPrototype<GUIMenu>},
    {"GUIPopupMenuItem", &NewPrototype<GUIPopupMenuItem>},
    {"GUIPopupMenu", &NewPrototype<GUIPopupMenu>},
    {"GUIEdit", &NewPrototype<GUIEdit>},
    {"GUIProgressBar", &NewPrototype<GUIProgressBar>},
    {"GUIConsole", &NewPrototype<GUIConsole>},
    {"GUIAnimatedMenu", &NewPrototype<GUIAnimatedMenu>},
    {"GUIScrollBar", &NewPrototype<GUIScrollBar>},
    {"GUIScrollPanel", &NewPrototype<GUIScrollPanel>},
    {"GUISpinEdit", &NewPrototype<GUISpinEdit>},
    {"GUICheckBox", &NewPrototype<GUICheckBox>},
    {"GUIRadioButton", &NewPrototype<GUIRadioButton>},
    {"GUIAdvText", &NewPrototype<GUIAdvText>},
    {"GUIStepProgressBar", &NewPrototype<GUIStepProgressBar>},
    {"GUIScreenLog", &NewPrototype<GUIScreenLog>},
    {"GUIVariableScrollPanel", &NewPrototype<GUIVariableScrollPanel>},
};

}  // namespace

void GUIApplication::RegisterStandardPrototypes() {
    for (const PrototypeEntry& entry : kPrototypes) {
        // A name already present is skipped, so a second call adds nothing and a prototype
        // registered earlier under that name stays in use.
        if (FindPrototype(entry.className)) continue;
        GUIComponent* prototype = entry.make(entry.className);
        prototype->SetName("");
        // The class name is what FindPrototype searches by; the component's own name stays empty,
        // as a prototype is not a control on the screen.
        prototype->SetClassName(entry.className);
        RegisterPrototype(prototype);
    }
}

// The steps depend on each other: Init makes the texture manager that CreateSystemWindows reads
// with, and the console needs its prototype. A failure gives 0 and leaves the clearing up to
// Release.
int InitGUIApplication() {
    GUIApplication* application = Root::GetGUIApplication();
    if (!application || !application->Init()) return 0;
    application->RegisterStandardPrototypes();
    return application->CreateSystemWindows();
}
