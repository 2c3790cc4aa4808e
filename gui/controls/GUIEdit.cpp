/*
 * Implements a one-line text field with a blinking cursor, and a number field stepped by buttons
 * and panels. In the text field a key event edits the caption at cursorPos and reports it through
 * onTextChanged; Update then picks up captions set from outside, fits the text to the width and
 * times the blinking, and Render draws the cursor over the text. In the number field, clicks on
 * the child parts reach static handlers that find the field as the parent and change its value,
 * which Update writes into the captions.
 */
#include "gui/controls/GUIEdit.h"

#include <algorithm>

#include "core/INIFile.h"
#include "core/Root.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/controls/GUIButton.h"
#include "media/Input.h"
#include "media/SoundManager.h"
#include "platform/input/InputTypes.h"
#include "render/PlaneSymbol.h"

namespace {

// What an erasure reports in place of a character.
constexpr char kBackspaceCode = 9;
constexpr char kDeleteCode = 8;

// Does nothing when there is no sound manager.
void Beep() {
    if (SoundManager* sound = Root::GetSoundManager()) sound->PlaySound("GUI\\Beep.wav", 1.0f);
}

}  // namespace

GUIEdit::GUIEdit(const char* name) : GUIText(name) {
    SetClass("GUIEdit", GUICLSID_EDIT);
}

GUIEdit::~GUIEdit() = default;

GUIComponent* GUIEdit::CreateNew(const char* name) const {
    return MakeNew<GUIEdit>(name);
}

int GUIEdit::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_EDIT || GUIText::IsKindOf(classId);
}

int GUIEdit::Init(INIFile* layout, const char* section, int noChildren) {
    // Set ahead of GUIText::Init, so whatever that sets has the last word.
    alignment = ALH_LEFT | ALV_TOP;
    m_align = ALH_LEFT | ALV_TOP;
    const bool keys = layout && section && *section;
    if (keys) {
        if (const String* text = layout->GetString(section, "Cursor", nullptr)) cursorText = *text;
        cursorFlashDelay = layout->GetFloat(section, "CursorFlashDelay", cursorFlashDelay);
        if (const String* mask = layout->GetString(section, "InputMask", nullptr)) inputMask = *mask;
        invertMask = layout->GetBool(section, "InvertMask", invertMask);
        maxLength = layout->GetInt(section, "MaxLength", maxLength);
    }
    const int result = GUIText::Init(layout, section, noChildren);
    if (result < 0) return result;
    // The cursor is a text plane made by the font, so it has to wait until GUIText::Init has run.
    if (keys && GetFont()) m_cursor.reset(GetFont()->CreateTextPlane(cursorText.Text(), 0.0f, 0.0f));
    cursorPos = caption.Length();
    return 0;
}

// The cursor is null afterwards; Update and Render test for that, and Init makes a new one.
void GUIEdit::ReleaseResources() {
    m_cursor.reset();
    ReleaseTextResources();
}

// Finds a caption set by outside code by comparing it with the last known one, and moves the
// cursor to its end: a new caption "abc" puts it at 3. Returns 1 if there was a change.
int GUIEdit::SyncCaption() {
    if (caption.Equals(lastCaption)) return 0;
    lastCaption = caption;
    cursorPos = caption.Length();
    return 1;
}

void GUIEdit::TextChanged(const String& text) {
    if (onTextChanged) onTextChanged(m_userData, this, text);
}

// Inserting 'b' into "ac" at 1 gives "abc" with the cursor at 2. The text for the callback is
// passed separately, because it may differ from the inserted character.
void GUIEdit::Insert(char c, const String& reported) {
    const int at = std::clamp(cursorPos, 0, caption.Length());
    caption = String::Concat(String::Concat(caption.Left(at), String(c)), caption.Mid(at, caption.Length()));
    cursorPos = at + 1;
    TextChanged(reported);
}

// The keys that type or move the cursor belong to the field while it takes keys: no key binding or game
// key of the same letter acts on them, through their release.
void GUIEdit::TakeEditingKeys(Input& input, const int32_t* keys) {
    for (int32_t code = 0; code < Input::kKeyCount; ++code) {
        if (keys[code] == KEY_UP) continue;
        switch (code) {
            case platform::KEY_BACK:
            case platform::KEY_DELETE:
            case platform::KEY_LEFT:
            case platform::KEY_RIGHT:
            case platform::KEY_HOME:
            case platform::KEY_END:
                input.ClearKey(code);
                break;
            default:
                // Keys without typed text, other than the editing keys above, are left for the
                // rest of the program.
                if (input.TypedText(code)) input.ClearKey(code);
                break;
        }
    }
}

int GUIEdit::ProcessEvent(GUIEvent* event) {
    if (!event || event->code != GUIEVENT_KEY) return GUIText::ProcessEvent(event);
    if (!IsKeyInputEnabled()) return 0;
    Input* input = Root::GetInput();
    String typed;
    int backspace = 0, del = 0, left = 0, right = 0;
    if (input) input->ReadTextInput(typed, backspace, del, left, right);
    // A caption shortened by code since the last update leaves the cursor past its end.
    cursorPos = std::clamp(cursorPos, 0, caption.Length());

    if (!typed.IsEmpty()) {
        // Code page 1251 letters lie above 127: compared as unsigned bytes they are characters too.
        const unsigned char c = static_cast<unsigned char>(typed[0]);
        // A control character ends the whole event here, before erasing, cursor movement,
        // keyCallback and the children.
        if (c < 32) return 0;
        // A maxLength of 0 means no limit. At the limit the character is dropped without a beep.
        if (maxLength == 0 || caption.Length() < maxLength) {
            // With the mask "0123456789", '7' is accepted and 'a' beeps; with invertMask set it is
            // the other way round. An empty mask accepts every character that gets this far.
            const bool listed = inputMask.Find(static_cast<char>(c)) >= 0;
            if (inputMask.IsEmpty())
                Insert(static_cast<char>(c), typed);
            else if (listed != (invertMask != 0))
                Insert(static_cast<char>(c), String(static_cast<char>(c)));
            else
                Beep();
        }
    }
    // With "abc" and the cursor at 2 this removes 'b' and leaves the cursor at 1.
    if (backspace && !caption.IsEmpty() && cursorPos > 0) {
        caption = String::Concat(caption.Left(cursorPos - 1), caption.Mid(cursorPos, caption.Length()));
        --cursorPos;
        TextChanged(String(kBackspaceCode));
    }
    if (del) {
        if (cursorPos < caption.Length())
            caption = String::Concat(caption.Left(cursorPos), caption.Mid(cursorPos + 1, caption.Length()));
        TextChanged(String(kDeleteCode));
    }
    // A delay of 0 makes Update show the cursor steadily while the user erases or moves; other key
    // events return it to blinking every second.
    cursorFlashDelay = backspace || del || left || right ? 0.0f : 1.0f;
    if (left && cursorPos > 0) --cursorPos;
    if (right && cursorPos < caption.Length()) ++cursorPos;
    const int32_t* keys = event->extra.keys;
    if (keys && Input::IsStateDown(keys[platform::KEY_HOME])) cursorPos = 0;
    if (keys && Input::IsStateDown(keys[platform::KEY_END])) cursorPos = caption.Length();
    // Marks the field's own edits as known. Without this the next SyncCaption would throw the
    // cursor to the end after typing in the middle. A caption changed by keyCallback below is
    // still noticed.
    lastCaption = caption;
    if (keyCallback) keyCallback(m_userData, this, keys);
    // Comes after the Home and End tests and the callback, which need the key states as they were.
    if (input && keys) TakeEditingKeys(*input, keys);
    DispatchToChildren(this, event);
    return 0;
}

void GUIEdit::Update(float seconds) {
    GUIText::Update(seconds);
    SyncCaption();
    if (m_cursor && m_cursor->GetSymbolCount() > 0) {
        m_height = static_cast<int32_t>(m_cursor->GetSymbol(0).height);
        // Leaves room for the cursor and a margin of 10: a width of 200 and a cursor 8 wide give
        // the text 182. A width of 0 skips the fitting.
        if (m_width != 0) ShowTail(m_width - static_cast<int32_t>(m_cursor->GetSymbol(0).width) - 10);
    }
    if (cursorFlashDelay != 0.0f) {
        flashTimer += seconds;
        if (flashTimer >= cursorFlashDelay) {
            flashTimer = 0.0f;
            cursorShown = !cursorShown;
        }
    } else {
        cursorShown = 1;
    }
}

void GUIEdit::Render() {
    GUIText::Render();
    if (!m_cursor || !cursorShown || !IsKeyInputEnabled() || !IsMouseInputEnabled() || !GetFont()) return;
    GUIPoint point;
    Align(&point);
    const GUIPoint origin = GetLineOrigin(0);
    const int32_t lineStart = point.x + origin.x;
    const int at = std::clamp(cursorPos, 0, caption.Length());
    // Measures the text before the cursor and takes off the part scrolled out on the left. With
    // the line at 20, 50 pixels hidden and 90 before the cursor, x is 60; with 30 before it, x is
    // 0 and is raised to 20 below.
    const int32_t x = lineStart - GetHiddenPrefixWidth(0) + GetFont()->GetTextWidth(caption.Left(at).Text());
    // An insertion point among the hidden characters shows at the start of the shown text.
    const int32_t shownX = std::max(x, lineStart);
    m_cursor->SetPosition(-1, static_cast<float>(shownX - 1), static_cast<float>(point.y + origin.y + 1));
    m_cursor->Render(1.0f);
}

// Spin edit.

GUISpinEdit::GUISpinEdit(const char* name) : GUIPanel(name) {
    SetClass("GUISpinEdit", GUICLSID_SPINEDIT);
}

GUIComponent* GUISpinEdit::CreateNew(const char* name) const {
    return MakeNew<GUISpinEdit>(name);
}

int GUISpinEdit::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_SPINEDIT || GUIPanel::IsKindOf(classId);
}

int GUISpinEdit::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIPanel::Init(layout, section, noChildren);
    // Without a layout section the value and the parts stay as they were.
    if (result < 0 || !layout || !section || !*section) return result;
    value = layout->GetInt(section, "value", 0);
    upValue = layout->GetInt(section, "up_value", 0);
    downValue = layout->GetInt(section, "down_value", 0);
    compFile = *layout->GetString(section, "comp_file", &String::Empty());
    valueDelta = layout->GetInt(section, "value_delta", 0);
    if (compFile.IsEmpty()) return result;
    // Makes a child from a section of comp_file, named after this field: a field "sp" gets
    // "sp_button_up". This field must be the parent, since the click handlers find it that way. A
    // part of the wrong class is not kept in its pointer.
    auto part = [&](const char* partSection, const char* suffix, int32_t classId) -> GUIComponent* {
        const String name = String::Concat(m_name, suffix);
        GUIComponent* made = CreateComponent(compFile.Text(), partSection, 1, this, name.Text());
        return made && made->IsKindOf(classId) ? made : nullptr;
    };
    upButton = static_cast<GUIButton*>(part("btSpinEditUp", "_button_up", GUICLSID_BUTTON));
    downButton = static_cast<GUIButton*>(part("btSpinEditDown", "_button_down", GUICLSID_BUTTON));
    upPanel = static_cast<GUIPanel*>(part("pUp", "_panel_up", GUICLSID_PANEL));
    downPanel = static_cast<GUIPanel*>(part("pDown", "_panel_down", GUICLSID_PANEL));
    if (upButton) upButton->clickCallback = &GUISpinEdit::OnUp;
    if (upPanel) upPanel->clickCallback = &GUISpinEdit::OnUp;
    if (downButton) downButton->clickCallback = &GUISpinEdit::OnDown;
    if (downPanel) downPanel->clickCallback = &GUISpinEdit::OnDown;
    return result;
}

void GUISpinEdit::Update(float seconds) {
    // Rewrites the captions on every update, before the panel's own Update, so text put there by
    // other code does not last.
    auto show = [](GUIPanel* panel, int32_t number) {
        if (!panel || !panel->GetCaption()) return;
        panel->GetCaption()->caption.Format("%d", number);
    };
    show(this, value);
    show(upPanel, upValue);
    show(downPanel, downValue);
    GUIPanel::Update(seconds);
}

// The callback runs before the value changes and may alter the step. With a value of 10 and a
// delta of 5 the result is 15, but a callback that sets the step to 2 makes it 12, and 0 blocks
// the change. No range is applied here.
void GUISpinEdit::OnUp(void*, GUIComponent* clicked) {
    GUIComponent* parent = clicked ? clicked->GetParent() : nullptr;
    if (!parent || !parent->IsKindOf(GUICLSID_SPINEDIT)) return;
    auto* spin = static_cast<GUISpinEdit*>(parent);
    int32_t step = spin->valueDelta;
    if (spin->onUp) spin->onUp(spin->GetUserData(), spin, &step);
    spin->value += step;
}

// Mirrors OnUp but subtracts, so a callback must leave a positive step to lower the value: 10 with
// a step of 5 becomes 5.
void GUISpinEdit::OnDown(void*, GUIComponent* clicked) {
    GUIComponent* parent = clicked ? clicked->GetParent() : nullptr;
    if (!parent || !parent->IsKindOf(GUICLSID_SPINEDIT)) return;
    auto* spin = static_cast<GUISpinEdit*>(parent);
    int32_t step = spin->valueDelta;
    if (spin->onDown) spin->onDown(spin->GetUserData(), spin, &step);
    spin->value -= step;
}
