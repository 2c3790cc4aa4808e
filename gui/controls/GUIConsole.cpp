/*
 * Runs a console window that slides in from the top edge, keeps its prompt, edit line and output
 * area laid out, and turns key events into editing, history, completion and commands. Show and
 * Hide set a direction; Update then moves m_top step by step until the window reaches its open or
 * closed edge. Update and Render pass their events to the three parts directly, so those events
 * stop at the console instead of going on to the window's handling. A submitted line goes to the
 * core console, and text printed through Printf lands in the output area.
 */
#include "gui/controls/GUIConsole.h"

#include <cstdarg>
#include <cstdio>

#include "core/Format.h"
#include "core/INIFile.h"
#include "core/Root.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/GUIScreen.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIEdit.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"
#include "platform/input/InputTypes.h"

namespace {

// One slide step falls due after this time, and each step multiplies the speed. The move is cut to
// whole pixels: from a speed of 2 the first five steps move 2 pixels (2, 2.2, 2.42, 2.66, 2.93)
// and the sixth, at 3.22, moves 3.
constexpr float kStepSeconds = 0.01f;
constexpr float kSpeedGrowth = 1.1f;
constexpr int kPrintBuffer = 512;
// The parts sit at the bottom edge of the window: left, bottom, relative to it.
constexpr int32_t kBottomLeft = ALH_LEFT | ALV_BOTTOM | ALY_RELATIVE;
constexpr int32_t kTopLeft = ALH_LEFT | ALV_TOP;

// Fetched anew at each use and possibly null, so callers test it before touching the history or
// the completion.
Console* TheConsole() {
    return Root::GetConsole();
}

void ResetHistoryPosition() {
    if (Console* console = TheConsole()) console->History().browseIndex = -1;
}

// The edit line's change callback: typing ends browsing and the completion starts afresh.
void OnLineChanged(void*, GUIEdit*, const String&) {
    Console* console = TheConsole();
    if (!console) return;
    console->History().browseIndex = -1;
    console->Completion().stale = 1;
}

// Reuses a child of that name if there is one, so a second Init works on the same parts, and
// creates it otherwise. The kind test has to come before the static_cast: a component of another
// class under that name gives null, which the callers handle as a missing part.
template <class T>
T* Part(GUIComponent* console, const char* name, const char* className, int32_t classId) {
    GUIComponent* found = console->FindComponent(name);
    if (!found) found = GUIComponent::CreateComponent(console, name, className);
    return found && found->IsKindOf(classId) ? static_cast<T*>(found) : nullptr;
}

// Matches the release state alone, so holding the key down does not repeat the action.
bool Released(const int32_t* keys, int32_t code) {
    return keys[code] == KEY_RELEASED;
}

// Matches every state but up, so the action repeats while the key is held. The leading :: picks
// the key state; platform::KEY_UP is the arrow key.
bool DownOrReleased(const int32_t* keys, int32_t code) {
    return keys[code] != ::KEY_UP;
}

}  // namespace

GUIConsole::GUIConsole(const char* name) : GUIWindow(name) {
    SetClass("GUIConsole", GUICLSID_CONSOLE);
}

GUIComponent* GUIConsole::CreateNew(const char* name) const {
    return MakeNew<GUIConsole>(name);
}

int GUIConsole::IsKindOf(int32_t classId) const {
    // A window by make-up, but not of the window kind: the application keeps it apart from its windows.
    return classId == GUICLSID_CONSOLE || GUIPanel::IsKindOf(classId);
}

// The present values serve as defaults, so a key missing from this section keeps what an earlier
// section gave.
void GUIConsole::ReadKeys(INIFile& layout, const char* section) {
    speed = layout.GetFloat(section, "Speed", speed);
    screenSize = layout.GetFloat(section, "ScreenSize", screenSize);
    echoCommands = layout.GetBool(section, "EchoCommands", echoCommands);
}

// For a section other than "font" this calls itself once with "font"; that inner call does not
// recurse again. ReadKeys runs after it, so the named section overrides the speed, size and echo
// setting read from "font".
int GUIConsole::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIWindow::Init(layout, section, noChildren);
    if (result < 0) return result;
    const bool keys = layout && section && *section;
    if (keys) {
        if (String(section).Differs("font")) {
            const int fontResult = Init(layout, "font", noChildren);
            if (fontResult < 0) return fontResult;
        }
        ReadKeys(*layout, section);
        m_align = 0;
        // The closed position is one window height above the top edge: a height of 600 gives -600.
        m_top = -m_height;
    }
    m_edit = Part<GUIEdit>(this, "GameConsoleEdit", "GUIEdit", GUICLSID_EDIT);
    m_output = Part<GUIAdvText>(this, "GameConsoleStrings", "GUIAdvText", GUICLSID_ADVTEXT);
    m_prompt = Part<GUIText>(this, "GameConsolePrompt", "GUIText", GUICLSID_TEXT);
    if (keys) InitParts(*layout, section);
    return 0;
}

// The prompt is set up first, because the edit line starts where the prompt's text ends. The
// alignments are set after each part's own Init, since the edit line's Init puts its alignment
// back to top left.
void GUIConsole::InitParts(INIFile& layout, const char* section) {
    if (m_prompt) {
        m_prompt->Init(&layout, section, 1);
        m_prompt->SetAlign(kBottomLeft);
        m_prompt->alignment = kTopLeft;
        if (const String* text = layout.GetString(section, "Prompt", nullptr)) m_prompt->caption = *text;
        m_prompt->SetVisible(1);
        m_prompt->SetTop(-2);
    }
    if (m_edit) {
        m_edit->Init(&layout, section, 1);
        m_edit->SetLeft(m_prompt ? m_prompt->GetLineWidth(0) : 0);
        m_edit->SetTop(-2);
        m_edit->SetAlign(kBottomLeft);
        m_edit->SetVisible(1);
        m_edit->onTextChanged = &OnLineChanged;
    }
    if (m_output && String(section).EqualsText("font")) {
        m_output->Init(&layout, "font", 1);
        m_output->SetAlign(kBottomLeft);
        m_output->SetVisible(1);
        if (m_output->alignment != kTopLeft) {
            m_output->alignment = kTopLeft;
            m_output->MarkDirty(GUIAdvText::kDirtyAll);
        }
    }
}

int32_t GUIConsole::OpenY() const {
    return static_cast<int32_t>((1.0f - screenSize) * static_cast<float>(-m_height));
}

// Writes the caption directly, so OnLineChanged does not run and a line fetched from the history
// does not end the browsing. Copying it to lastCaption keeps the edit line from taking it for an
// outside change.
void GUIConsole::SetLine(const String& text) {
    if (!m_edit) return;
    m_edit->caption = text;
    m_edit->lastCaption = text;
    m_edit->cursorPos = text.Length();
}

// Leaves m_top alone unless instant, so a console reopened while closing turns round where it
// stands.
void GUIConsole::Show(int instant) {
    SetLine(String());
    GUIVisual::Show();
    slideDirection = 1;
    m_stepTimer = 0.0f;
    m_stepSpeed = speed;
    ResetHistoryPosition();
    if (instant) {
        m_top = OpenY();
        slideDirection = 0;
    }
}

void GUIConsole::Hide(int instant) {
    // A full-screen console falls back to savedScreenSize when it closes, so the next opening uses
    // that size.
    if (screenSize == 1.0f) screenSize = savedScreenSize;
    // The window stays visible during the slide; Update hides it once m_top reaches -m_height.
    slideDirection = -1;
    m_stepTimer = 0.0f;
    m_stepSpeed = speed;
    ResetHistoryPosition();
    if (instant) {
        m_top = -m_height;
        GUIVisual::Hide();
        slideDirection = 0;
    }
}

// A console that is sliding shut counts as closed although it can still be seen.
int GUIConsole::IsOpen() const {
    return slideDirection > 0 || (IsVisible(this) && slideDirection == 0);
}

void GUIConsole::Layout() {
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    SetWidth(width);
    SetHeight(height);
    // The font decides the height of the edit line, and this must precede the output height, which
    // is computed from it.
    if (m_edit && m_edit->GetFont()) m_edit->SetHeight(m_edit->GetFont()->GetHeight());
    const int32_t editHeight = m_edit ? m_edit->GetHeight() : 0;
    const int32_t editTop = m_edit ? m_edit->GetTop() : 0;
    // The output gets the open part less the edit line and a margin of 10. With a window height of
    // 600, screenSize 0.5, an edit height of 16 and an edit top of -2, that is 300 - 16 + 2 - 10 =
    // 276.
    const int32_t outputHeight =
        static_cast<int32_t>(screenSize * static_cast<float>(m_height) - static_cast<float>(editHeight) -
                             static_cast<float>(editTop) - 10.0f);
    if (m_edit) {
        m_edit->SetWidth(m_width);
        m_edit->SetLeft(m_prompt ? m_prompt->GetLineWidth(0) : 0);
    }
    if (!m_output) return;
    m_output->SetAreaWidth(m_width);
    m_output->SetTop(-editHeight);
    // A new height lays the text out anew, so it is set only when it changes (the console lays itself out
    // every frame); the newest lines then show.
    if (outputHeight != m_output->GetHeight()) {
        m_output->SetAreaHeight(outputHeight);
        m_output->ScrollTo(m_output->CountFittingLines());
        m_output->MarkDirty(GUIAdvText::kDirtyAll);
    }
}

void GUIConsole::Update(float seconds) {
    GUIPanel::Update(seconds);
    if (slideDirection != 0) {
        m_stepTimer += seconds;
        // One call makes at most one step and the timer restarts from zero, so a frame of 0.05 s
        // moves the window no further than one of 0.01 s.
        if (m_stepTimer >= kStepSeconds) {
            m_top += static_cast<int32_t>(static_cast<float>(slideDirection) * m_stepSpeed);
            m_stepSpeed *= kSpeedGrowth;
            m_stepTimer = 0.0f;
        }
        // Each slide ends at its own edge: an opening console that has not stepped yet is not closed.
        if (slideDirection < 0 && m_top <= -m_height) {
            GUIVisual::Hide();
            m_top = -m_height;
            slideDirection = 0;
        } else if (slideDirection > 0 && m_top >= OpenY()) {
            m_visible = 1;
            slideDirection = 0;
        }
    }
    if (!m_visible) return;
    // Layout sets m_height, from which OpenY is computed, so it comes first. Setting the resting
    // top every frame lets a changed back buffer size or screenSize take effect at once.
    Layout();
    if (slideDirection == 0) m_top = OpenY();
    GUIEvent update = GUIEvent::Update(seconds, 0.0f);
    for (GUIComponent* part : {static_cast<GUIComponent*>(m_prompt), static_cast<GUIComponent*>(m_edit),
                               static_cast<GUIComponent*>(m_output)})
        if (part) part->ProcessEvent(&update);
}

void GUIConsole::Render() {
    GUIPanel::Render();
    if (!IsVisible(this)) return;
    GUIEvent render = GUIEvent::Render(0.0f);
    for (GUIComponent* part : {static_cast<GUIComponent*>(m_edit), static_cast<GUIComponent*>(m_output),
                               static_cast<GUIComponent*>(m_prompt)})
        if (part) part->ProcessEvent(&render);
}

int GUIConsole::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    switch (event->code) {
        case GUIEVENT_UPDATE:
            // The console updates and draws its parts itself, once a frame.
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            m_updated = 1;
            Update(event->extra.seconds);
            return 0;
        case GUIEVENT_RENDER:
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            if (IsVisible(this)) Render();
            return 0;
        case GUIEVENT_KEY:
            // Runs before the window's handling, because HandleKeys marks used keys as up in the
            // same array that the window then receives.
            if (IsKeyInputEnabled() && event->extra.keys) HandleKeys(event->extra.keys);
            return GUIWindow::ProcessEvent(event);
        default:
            return GUIWindow::ProcessEvent(event);
    }
}

// Shift and Ctrl combinations are tested before the plain keys, and each sets its key to up
// afterwards. On Shift+Up, for example, NextName fills the line and the later plain Up test no
// longer matches, so the history does not step as well.
void GUIConsole::HandleKeys(int32_t* keys) {
    Console* console = TheConsole();
    const bool shiftDown =
        Input::IsStateDown(keys[platform::KEY_LSHIFT]) || Input::IsStateDown(keys[platform::KEY_RSHIFT]);
    const bool ctrlDown =
        Input::IsStateDown(keys[platform::KEY_LCONTROL]) || Input::IsStateDown(keys[platform::KEY_RCONTROL]);
    const String line = m_edit ? m_edit->caption : String();
    if (Released(keys, platform::KEY_ESCAPE)) {
        SetLine(String());
        ResetHistoryPosition();
    }
    if (Released(keys, platform::KEY_RETURN) || Released(keys, platform::KEY_NUMPADENTER)) {
        // Submit reads the edit line itself, so the line is emptied only afterwards.
        Submit();
        SetLine(String());
    }
    if (shiftDown && Released(keys, platform::KEY_UP)) {
        if (console) SetLine(console->NextName(line.Text()));
        keys[platform::KEY_UP] = ::KEY_UP;
    }
    if (shiftDown && Released(keys, platform::KEY_DOWN)) {
        if (console) SetLine(console->PrevName(line.Text()));
        keys[platform::KEY_DOWN] = ::KEY_UP;
    }
    // Scrolls on the release too and consumes it; otherwise letting go of the arrow would step
    // through the history.
    if (ctrlDown && DownOrReleased(keys, platform::KEY_UP)) {
        if (m_output) m_output->ScrollUp();
        keys[platform::KEY_UP] = ::KEY_UP;
    }
    if (ctrlDown && DownOrReleased(keys, platform::KEY_DOWN)) {
        if (m_output) m_output->ScrollDown();
        keys[platform::KEY_DOWN] = ::KEY_UP;
    }
    if (console && (Released(keys, platform::KEY_UP) || Released(keys, platform::KEY_PRIOR)))
        SetLine(console->History().Older());
    if (console && (Released(keys, platform::KEY_DOWN) || Released(keys, platform::KEY_NEXT)))
        SetLine(console->History().Newer());
    if (shiftDown && Released(keys, platform::KEY_TAB)) {
        String completed;
        if (console && m_edit)
            SetLine(console->Completion().Complete(m_edit->caption, completed, console, 0));
        keys[platform::KEY_TAB] = ::KEY_UP;
    }
    if (Released(keys, platform::KEY_TAB)) {
        String completed;
        if (console && m_edit)
            SetLine(console->Completion().Complete(m_edit->caption, completed, console, 1));
    }
}

void GUIConsole::Submit() {
    Console* console = TheConsole();
    const String line = m_edit ? m_edit->caption : String();
    if (!echoCommands || line.IsEmpty() || !console) return;
    const String echo = String::Concat(m_prompt ? m_prompt->caption : String(), line);
    // The echo is printed as rich text, so a line holding these sequences is refused and not
    // executed. The test covers the prompt and the line together, as both are printed.
    if (echo.FindText("</") >= 0 || echo.FindText("/>") >= 0 || echo.FindText("@tab@") >= 0) {
        console->Print("%s", "|</color:1 .2 .2/>  Illegal symbols");
        console->Print(
            "%s",
            "@tab@You cannot use a combination of symbols </color:1 1 1/>'< /'</color:1 .2 .2/>,"
            "</color:1 1 1/>'/ >'</color:1 .2 .2/> and </color:1 1 1/>'@ t a b @'</color:1 .2 .2/> "
            "in console expressions - ");
        console->Print(
            "%s",
            "@tab@these sequences are preserved for internal use and cannot be correctly displayed on "
            "the console screen.||");
        // Leaves the same colour in force as the normal echo below does.
        console->Print("%s", "</color:1 1 .1/>");
        return;
    }
    // The line is passed as an argument, so a percent sign typed by the user is not read as a
    // format.
    console->Print("</color:1 1 1/>%s</color:1 1 .1/>", echo.Text());
    console->Execute(line, 0, 0);
    console->Completion().stale = 1;
}

int GUIConsole::Printf(const char* format, ...) {
    if (!m_output) return 0;
    char buffer[kPrintBuffer];
    va_list args;
    va_start(args, format);
    // Returns the length the whole text would have had: for 600 characters, 511 are appended and
    // 600 is returned.
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    m_output->SetText(String(buffer));
    // The fitting lines are counted after the new text is in.
    m_output->ScrollTo(m_output->CountFittingLines());
    m_output->MarkDirty(GUIAdvText::kDirtyVisibility);
    return length;
}

// Going through "%s" prints percent signs as they are; null prints as an empty text.
void GUIConsole::Print(const char* text) {
    Printf("%s", text ? text : "");
}

void GUIConsole::Clear() {
    if (m_output) m_output->Clear();
}

void GUIConsole::SetFontColor(const ColorValue& color) {
    if (m_edit) m_edit->SetFontColor(color);
    if (m_prompt) m_prompt->SetFontColor(color);
}

// Reads the edit line's font only, and gives white when there is no edit line or font.
ColorValue GUIConsole::GetFontColor() const {
    if (m_edit && m_edit->GetFont()) return m_edit->GetFont()->color;
    return ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
}
