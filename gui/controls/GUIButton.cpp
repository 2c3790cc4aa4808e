/*
 * Implements a push button with a texture and caption style for each state, plus a check box and a
 * radio button built on it. Events set the hover, pressed and highlighted states, Update turns the
 * button grey or normal again as input is disabled or enabled and runs the auto-repeat timers, and
 * Render reads the resulting state to pick a texture and style the caption. The click and repeat
 * paths share the clickAllowed flag, so that a press that has already repeated does not also count
 * as a click. The two derived classes reuse this machinery and change only the layout keys, the
 * drawing and what a click does to the checked flag.
 */
#include "gui/controls/GUIButton.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIFont.h"
#include "gui/GUITextFX.h"
#include "gui/GUITextureFX.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIText.h"
#include "media/Input.h"
#include "media/SoundManager.h"
#include "platform/input/InputTypes.h"

namespace {

const ColorValue kGUIButtonWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Returns null when there is no application, no texture manager or no name, so callers must accept
// a null texture.
GUITextureRect* NewTexture(const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
    return textures && name && *name ? textures->CreateTextureRect(name) : nullptr;
}

// The slot owns its texture. The comparison keeps a texture from being deleted when it is stored
// again in its own slot, and a null texture simply empties the slot.
void Replace(GUITextureRect*& slot, GUITextureRect* texture) {
    if (slot != texture) delete slot;
    slot = texture;
}

void PlayInterfaceSound(const char* name) {
    if (SoundManager* sound = Root::GetSoundManager()) sound->PlaySound(name, 1.0f);
}

// Guards the indexing of the key array; it also rejects the -1 that Init stores when no key is
// configured.
bool ValidKey(int32_t code) {
    return code >= 0 && code < Input::kKeyCount;
}

}  // namespace

GUIButton::GUIButton(const char* name) : GUIPanel(name) {
    SetClass("GUIButton", GUICLSID_BUTTON);
}

// Deletes only the textures this class holds itself. The normal one, m_texture, is handed over
// through SetTextureRect and must not be deleted here as well.
GUIButton::~GUIButton() {
    delete hiLightTexture;
    delete downTexture;
    delete grayTexture;
    delete checkTexture;
    delete image;
}

GUIComponent* GUIButton::CreateNew(const char* name) const {
    return MakeNew<GUIButton>(name);
}

int GUIButton::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_BUTTON || GUIPanel::IsKindOf(classId);
}

int GUIButton::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIPanel::Init(layout, section, noChildren);
    if (result < 0) return result;
    // Without a layout or section only the panel's part has run, and the button's fields keep the
    // values they had.
    if (!layout || !section || !*section) return 0;
    INIFile& ini = *layout;
    const String keyName = *ini.GetString(section, "Key", &String::Empty());
    key = keyName.IsEmpty() ? -1 : KeyNameToCode(keyName.Text());

    // A state's texture (a new one replaces the old, coloured when its colour key is there), then its
    // caption colour and flags.
    auto readTexture = [&](const char* textureKey, const char* colorKey, const char* logName,
                           GUITextureRect*& slot) {
        const String name = *ini.GetString(section, textureKey, &String::Empty());
        // A missing key leaves the slot as it was, and so does a failed load below: it is logged,
        // but Init carries on.
        if (name.IsEmpty()) return;
        GUITextureRect* texture = NewTexture(name.Text());
        if (!texture) {
            LogError("GUIButton(class='%s' name='%s')::Init: cannot load texture(%s): '%s'\n",
                     m_className.Text(), m_name.Text(), logName, name.Text());
            return;
        }
        if (ini.KeyExists(section, colorKey))
            texture->SetColor(*ini.GetColor(section, colorKey, &kGUIButtonWhite));
        Replace(slot, texture);
    };
    auto readCaptionStyle = [&](const char* colorKey, const char* flagsKey, ColorValue& color,
                                int32_t& flags) {
        // The current colour is the default, so a missing key keeps it. The flags have no such
        // fallback and are parsed anew on each Init.
        color = *ini.GetColor(section, colorKey, &color);
        flags = ParseFontFlags(ini.GetString(section, flagsKey, &String::Empty())->Text());
    };

    const String normalName = *ini.GetString(section, "Texture", &String::Empty());
    // Unlike the other slots, a normal texture that is already set wins over the layout, and the
    // key is then not loaded.
    if (!normalName.IsEmpty() && !m_texture) {
        GUITextureRect* texture = NewTexture(normalName.Text());
        if (!texture)
            LogError("GUIButton(class='%s' name='%s')::Init: cannot load texture(texture): '%s'\n",
                     m_className.Text(), m_name.Text(), normalName.Text());
        else if (ini.KeyExists(section, "Color"))
            texture->SetColor(*ini.GetColor(section, "Color", &kGUIButtonWhite));
        if (texture) SetTextureRect(texture);
    }
    readCaptionStyle("FontColor", "FFlags", fontColor, fFlags);
    readTexture("HiLight_Texture", "HiLight_Color", "hi_tex", hiLightTexture);
    readCaptionStyle("HiLight_FColor", "HiLight_FFlags", hiLightFColor, hiLightFFlags);
    readTexture("Down_Texture", "Down_Color", "down_tex", downTexture);
    readCaptionStyle("Down_FColor", "Down_FFlags", downFColor, downFFlags);
    readTexture("Gray_Texture", "Gray_Color", "dis_tex", grayTexture);
    readCaptionStyle("Gray_FColor", "Gray_FFlags", grayFColor, grayFFlags);
    readTexture("Check_Texture", "Check_Color", "check_tex", checkTexture);
    readCaptionStyle("Check_FColor", "Check_FFlags", checkFColor, checkFFlags);
    readTexture("Image_Texture", "Image_Color", "image_tex", image);
    imageStretch = ini.GetBool(section, "Image_Stretch", 0);
    imageDX = ini.GetInt(section, "image_dx", imageDX);
    imageDY = ini.GetInt(section, "image_dy", imageDY);
    checked = ini.GetBool(section, "Checked", 0);
    pressDelayBefore = ini.GetFloat(section, "press_delay_before", pressDelayBefore);
    pressInterval = ini.GetFloat(section, "press_interval", pressInterval);
    return 0;
}

// Each slot gets a texture object of its own, even though the name is the same, because each is
// deleted separately. The check texture and the image stay as they are.
void GUIButton::SetTextures(const char* name) {
    SetTexture(name, 0);
    Replace(hiLightTexture, NewTexture(name));
    Replace(downTexture, NewTexture(name));
    Replace(grayTexture, NewTexture(name));
}

void GUIButton::SetImage(const char* name) {
    Replace(image, NewTexture(name));
}

int GUIButton::ProcessEvent(GUIEvent* event) {
    if (!event) return 0;
    // Reset for every event, so a block set further down affects only a click reached while this
    // same event is handled.
    clickAllowed = 1;
    switch (event->code) {
        case GUIEVENT_KEY: {
            if (!IsVisible(this)) return 0;
            int32_t* keys = event->extra.keys;
            if (IsKeyInputEnabled() && keys) {
                // Runs before the button's own key test, so changes the callback makes to the
                // array are seen by that test.
                if (keyCallback) keyCallback(m_userData, this, keys);
                if (clickCallback && ValidKey(key)) {
                    if (keys[key] == KEY_RELEASED) {
                        // Consumes the release: the children, which get the same array below, no
                        // longer see this key as released.
                        keys[key] = KEY_UP;
                        OnClick();
                    } else if (key == platform::KEY_RETURN &&
                               keys[platform::KEY_NUMPADENTER] == KEY_RELEASED) {
                        // Numpad Enter stands in for Return when the button's key is Return.
                        OnClick();
                    }
                }
            }
            DispatchToChildren(this, event);
            return 0;
        }
        case GUIEVENT_MOUSE: {
            if (!IsVisible(this)) return 0;
            // A child that answers 2 has taken the event: the button's state, its repeat and its
            // event callback are then left alone.
            if (DispatchToChildren(this, event) == 2) return 2;
            MouseState* mouse = event->extra.mouse;
            if (mouse) {
                const int32_t left = mouse->buttons[MOUSE_LEFT];
                // Must come before HandleMouse, since StopRepeat decides whether this release may
                // still click. It does not depend on hover, so letting go outside the button ends
                // the repeat too.
                if (repeating && left == KEY_RELEASED) StopRepeat();
                if (m_hover && state != kGray) {
                    if (!repeating && Input::IsStateDown(left)) {
                        // The press itself must not click. With the interval at zero, the first
                        // repeat comes as soon as the delay has run out.
                        clickAllowed = 0;
                        repeatDelayLeft = pressDelayBefore;
                        repeating = 1;
                        repeatIntervalLeft = 0.0f;
                    }
                    if (Input::IsStateDown(left))
                        state = kDown;
                    else if (left == KEY_RELEASED)
                        state = kHiLight;
                }
            }
            if (m_eventCallback) m_eventCallback(m_userData, this, event);
            return HandleMouse(event);
        }
        case GUIEVENT_HOVER:
            m_hover = event->extra.value;
            if (m_hover) {
                // Entering does not disturb a pressed or grey button; the enter callback runs in
                // either case.
                if (state != kDown && state != kGray) {
                    state = kHiLight;
                    if (touchSound > 0) PlayInterfaceSound("GUI\\Touch.wav");
                }
                if (enterCallback) enterCallback(m_userData, this);
                return 0;
            }
            // A button left while held down skips this and keeps its repeat running; Update then
            // withholds onRepeat until the cursor is back inside.
            if (state == kHiLight) {
                if (m_caption && !checked) {
                    // The font colour is set here because StyleCaption leaves the caption alone
                    // while a text effect plays.
                    if (GUIFont* font = m_caption->GetFont()) font->color = fontColor;
                    if (m_caption->GetTextFX() && m_caption->GetLineCount() > 0) {
                        if (GUITextFX* effect = m_caption->FirstTextFX()) effect->effectColor = hiLightFColor;
                        m_caption->StartTextFX();
                    }
                }
                StopRepeat();
            }
            // Applies to a grey button as well; the next Update makes it grey again if input is
            // still disabled.
            state = kNormal;
            if (leaveCallback) leaveCallback(m_userData, this);
            return 0;
        default:
            return GUIPanel::ProcessEvent(event);
    }
}

void GUIButton::OnClick() {
    if (!clickAllowed) return;
    if (selectSound > 0) PlayInterfaceSound("GUI\\Select.wav");
    GUIPanel::OnClick();
}

void GUIButton::StopRepeat() {
    // Tested before the timers are cleared, because the remaining delay tells whether repeating
    // had begun. With a delay of 0.5 s, a release after 0.3 s leaves 0.2 and still clicks; after
    // 0.6 s the delay is used up and the click is blocked.
    if (repeatDelayLeft <= 0.0f) clickAllowed = 0;
    repeatDelayLeft = 0.0f;
    repeatIntervalLeft = 0.0f;
    repeating = 0;
}

void GUIButton::Update(float seconds) {
    GUIPanel::Update(seconds);
    // Both kinds of input must be enabled, otherwise the button is grey and any running repeat is
    // stopped.
    const bool enabled = IsKeyInputEnabled() && IsMouseInputEnabled();
    if (!enabled)
        state = kGray;
    else if (state == kGray)
        state = kNormal;
    if (!repeating) return;
    if (!enabled) {
        StopRepeat();
        return;
    }
    if (repeatDelayLeft > 0.0f) {
        repeatDelayLeft -= seconds;
        if (repeatDelayLeft > 0.0f) return;
    }
    // At most one repeat happens per Update, and overshoot is not carried over. With an interval
    // of 0.1 s and frames of 0.04 s, the remainder goes 0.06, 0.02, -0.02, so a repeat comes every
    // third frame.
    if (repeatIntervalLeft > 0.0f) {
        repeatIntervalLeft -= seconds;
        if (repeatIntervalLeft > 0.0f) return;
    }
    // Restarted before the cursor test, so the rhythm continues while the cursor is outside.
    repeatIntervalLeft = pressInterval;
    const Input* input = Root::GetInput();
    if (!input || !onRepeat) return;
    const MouseState& mouse = input->GetMouseState();
    if (Contains(static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y))) onRepeat(m_userData, this);
}

// Without force, a playing text effect keeps control of the caption's look.
void GUIButton::StyleCaption(const ColorValue& color, int32_t flags, bool force) {
    if (!m_caption || (!force && m_caption->IsTextFXPlaying())) return;
    m_caption->SetFontColor(color);
    if (GUIFont* font = m_caption->GetFont()) font->flags = flags;
}

// While input is enabled, checked takes precedence over the state. The result may be null, in
// which case nothing is drawn; there is no fallback to the normal texture.
GUITextureRect* GUIButton::StateTexture() const {
    if (IsKeyInputEnabled() && IsMouseInputEnabled() && checked) return checkTexture;
    switch (state) {
        case kHiLight:
            return hiLightTexture;
        case kDown:
            return downTexture;
        case kGray:
            return grayTexture;
        default:
            return m_texture;
    }
}

// Styles the caption by the same precedence as StateTexture, so a change to one must be made in
// the other.
void GUIButton::SelectStateTexture() {
    if (IsKeyInputEnabled() && IsMouseInputEnabled() && checked) {
        StyleCaption(checkFColor, checkFFlags, false);
        return;
    }
    switch (state) {
        case kHiLight:
            StyleCaption(hiLightFColor, hiLightFFlags, false);
            break;
        case kDown:
            // Pressing overrides a running effect: the style is forced and the effect stopped, so
            // later frames are styled normally.
            StyleCaption(downFColor, downFFlags, true);
            if (m_caption) m_caption->StopTextFX();
            break;
        case kGray:
            StyleCaption(grayFColor, grayFFlags, false);
            break;
        default:
            StyleCaption(fontColor, fFlags, false);
            break;
    }
}

// Without resize, w and h are ignored and the texture keeps its own size.
void GUIButton::DrawTexture(GUITextureRect* texture, GUIPoint at, int32_t w, int32_t h, bool resize) {
    if (!texture) return;
    if (resize) texture->Resize(GUISize{w, h});
    texture->SetPosition(at);
    texture->Render();
}

void GUIButton::Render() {
    GUIPoint position;
    Align(&position);
    // Has to run before the caption is drawn below, so that the caption shows this frame's style.
    // The image is drawn last and lies on top of everything else.
    SelectStateTexture();
    DrawTexture(StateTexture(), position, m_width, m_height, m_stretch != 0);
    if (m_caption) {
        m_caption->SetLeft(position.x);
        m_caption->SetTop(position.y);
        m_caption->SetWidth(m_width);
        m_caption->SetHeight(m_height);
        GUIEvent render = GUIEvent::Render(0.0f);
        m_caption->ProcessEvent(&render);
    }
    if (m_effect) m_effect->Render(position);
    DrawTexture(image, GUIPoint{position.x + imageDX, position.y + imageDY}, m_width, m_height,
                imageStretch != 0);
}

// Check box.

GUICheckBox::GUICheckBox(const char* name) : GUIButton(name) {
    SetClass("GUICheckBox", GUICLSID_CHECKBOX);
}

GUIComponent* GUICheckBox::CreateNew(const char* name) const {
    return MakeNew<GUICheckBox>(name);
}

int GUICheckBox::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_CHECKBOX || GUIButton::IsKindOf(classId);
}

int GUICheckBox::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIButton::Init(layout, section, noChildren);
    if (result < 0 || !layout || !section || !*section) return result;
    static const GUIKeyword kSides[] = {{"LEFT", 0}, {"RIGHT", 1}, {"DEFAULT", 1}};
    // 0 puts the caption on the left with the box at the right edge, 1 puts it to the right of the
    // box. Layouts must spell the key exactly as it is here.
    textAlignment = ParseKeywordChoice(layout->GetString(section, "text_aligment", &String::Empty())->Text(),
                                       kSides, 1, 1);
    hSpacing = layout->GetInt(section, "h_spacing", hSpacing);
    wSpacing = layout->GetInt(section, "w_spacing", wSpacing);
    return result;
}

void GUICheckBox::OnClick() {
    // Flipped first, so whatever the base click runs sees the new value.
    checked = !checked;
    GUIButton::OnClick();
}

// The box is drawn with the normal texture in every state; only the caption style follows the
// state, and the check mark is laid over the box instead of replacing it. For x 100, width 200, a
// box of 16 and wSpacing 4, a left caption spans 100 to 280 with the box at 284, and a right
// caption spans 120 to 300 with the box at 100.
void GUICheckBox::Render() {
    GUIPoint position;
    Align(&position);
    SelectStateTexture();
    GUITextureRect* box = m_texture;
    const int32_t boxWidth = box ? box->GetSize().w : 0;
    GUIPoint boxAt = position;
    int32_t captionX = position.x;
    if (textAlignment == 0) {
        boxAt.x = position.x + m_width - boxWidth;
        if (m_caption) m_caption->alignment = ALH_RIGHT | ALV_TOP;
    } else if (box) {
        captionX = position.x + wSpacing + boxWidth;
    }
    DrawTexture(box, boxAt, 0, 0, false);
    // The mark sits two pixels in from the box's top left corner.
    if (checked) DrawTexture(checkTexture, GUIPoint{boxAt.x + 2, boxAt.y + 2}, 0, 0, false);
    if (!m_caption) return;
    m_caption->SetLeft(captionX);
    m_caption->SetTop(position.y + hSpacing);
    m_caption->SetWidth(m_width - wSpacing - boxWidth);
    m_caption->SetHeight(m_height - hSpacing);
    GUIEvent render = GUIEvent::Render(0.0f);
    m_caption->ProcessEvent(&render);
}

// Radio button.

GUIRadioButton::GUIRadioButton(const char* name) : GUICheckBox(name) {
    SetClass("GUIRadioButton", GUICLSID_RADIOBUTTON);
}

GUIComponent* GUIRadioButton::CreateNew(const char* name) const {
    return MakeNew<GUIRadioButton>(name);
}

int GUIRadioButton::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_RADIOBUTTON || GUICheckBox::IsKindOf(classId);
}

int GUIRadioButton::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUICheckBox::Init(layout, section, noChildren);
    if (result < 0 || !layout || !section || !*section) return result;
    radioGroup = layout->GetInt(section, "radio_group", radioGroup);
    return result;
}

void GUIRadioButton::OnClick() {
    // Exclusion covers only radio buttons under the same parent with the same group number; a
    // negative group leaves the others untouched. The kind test must precede the cast, as siblings
    // can be any component.
    if (radioGroup >= 0 && m_parent) {
        for (int i = 0; i < m_parent->GetChildCount(); ++i) {
            GUIComponent* sibling = m_parent->GetChild(i);
            if (sibling->IsKindOf(GUICLSID_RADIOBUTTON) &&
                static_cast<GUIRadioButton*>(sibling)->radioGroup == radioGroup)
                static_cast<GUIRadioButton*>(sibling)->checked = 0;
        }
    }
    // Set after the loop, which clears this button too, so clicking a checked one leaves it
    // checked.
    checked = 1;
    // Skips GUICheckBox::OnClick on purpose, as its toggle would switch the button off again.
    GUIButton::OnClick();
}
