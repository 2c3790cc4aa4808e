// Message boxes: a modal window made from section "Info" of "DATA\GUI\Info.scr" with a title ("pInfo"'s
// caption), a message ("lbText") and one or two buttons ("bt1", "bt2"). Each open box holds one game pause
// and one interface state 20 until a button or CloseAllMessageBoxes closes it.
#include <algorithm>
#include <vector>

#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIKeywords.h"
#include "gui/GUIScreen.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "platform/input/InputTypes.h"

namespace {

constexpr int32_t kMessageBoxInterfaceState = 20;
// CloseAllMessageBoxes recognises the boxes by this beginning of their window name, so the names
// made in MessageBox must start with it.
constexpr const char* kMessageBoxPrefix = "MESSAGE_BOX_WND_";

// The class is checked before the cast, and a null root gives null, so a lookup inside a panel
// that was not found needs no test of its own.
template <class T>
T* Find(GUIComponent* root, const char* name, int32_t classId) {
    GUIComponent* found = root ? root->FindComponent(name) : nullptr;
    return found && found->IsKindOf(classId) ? static_cast<T*>(found) : nullptr;
}

// The box's closed callback: its interface state goes when it is on top.
void PopMessageBoxState(void*, int32_t) {
    GUIApplication* application = Root::GetGUIApplication();
    GUIHost* host = application ? application->GetHost() : nullptr;
    // A different state on top is left alone, so a closing box cannot take away what was pushed
    // over its own state.
    if (host && host->GetTopInterfaceState() == kMessageBoxInterfaceState) host->PopInterfaceState();
}

void SetUpButton(GUIButton* button, const char* hint, int32_t result, int32_t key, const char* textures) {
    button->SetVisible(1);
    button->hint = hint;
    button->result = result;
    button->key = key;
    button->SetTextures(textures);
    // White goes on every texture first and the two tints follow; the other way round the loop
    // would wipe out the tints for the normal and the gray look.
    const ColorValue white{1.0f, 1.0f, 1.0f, 1.0f};
    for (GUITextureRect* texture : {button->GetTextureRect(), button->hiLightTexture, button->downTexture,
                                    button->grayTexture, button->checkTexture, button->image})
        if (texture) texture->SetColor(white);
    if (GUITextureRect* normal = button->GetTextureRect())
        normal->SetColor(GUIStandartColors::Instance().GetColor("ButtonNormal"));
    if (button->grayTexture) button->grayTexture->SetColor(ColorValue{0.5f, 0.5f, 0.5f, 1.0f});
}

}  // namespace

// Loads the window, fills in the texts, sizes the panel to them, sets up the buttons and only then
// focuses and shows the box. Returns 1 with the box open, 0 when the textures or the window could
// not be had; on those ways out neither a pause nor an interface state is left behind.
int GUIApplication::MessageBox(const char* title, const char* message, int buttons,
                               GUIMessageBoxCallback callback, void* userData) {
    ++m_messageBoxCounter;
    if (!m_textureManager || !m_textureManager->ReadTextureFile("DATA\\GUI\\ingamemenu.def")) {
        LogError("ReadTextureFile ERROR\n");
        return 0;
    }
    DeleteSplashScreen();
    String name;
    // The counter keeps the names of boxes with the same title apart, so several can be open at
    // once: title "Quit" as the third box gives "MESSAGE_BOX_WND_Quit_3".
    name.Format("%s%s_%d", kMessageBoxPrefix, title ? title : "", m_messageBoxCounter);
    if (GUIWindow* old = FindWindow(name.Text())) HideWindow(old, 1, 0);
    if (!LoadWindow("DATA\\GUI\\Info.scr", nullptr, "Info", name.Text())) return 0;
    // Pushed only after the window has loaded, so a failed load has nothing to take back.
    if (m_host) m_host->PushInterfaceState(kMessageBoxInterfaceState);

    GUIWindow* box = FindWindow(name.Text());
    if (!box) {
        // No box will close to take the state away again.
        PopMessageBoxState(nullptr, 0);
        return 0;
    }
    box->closedCallback = &PopMessageBoxState;
    box->BringToFront();
    box->SetUserData(userData);
    // Has to be read before SetFocusWindow below, or the box would remember itself as the window
    // to return to.
    box->previousFocus = m_focusWindow;

    GUIPanel* info = Find<GUIPanel>(box, "pInfo", GUICLSID_PANEL);
    GUIText* text = Find<GUIText>(info, "lbText", GUICLSID_TEXT);
    box->resultCallback = callback;
    int32_t width = 0;
    if (info && info->GetCaption()) {
        GUIText* caption = info->GetCaption();
        caption->caption = GUILocalize(String(title));
        caption->UpdateText(1);
        width = caption->GetLineWidth(0) + 120;
    }
    if (text) {
        const String localisedMessage = GUILocalize(String(message));
        text->caption = localisedMessage;
        // The first pass measures the message without wrapping, to learn the width it would like
        // to have.
        text->wordWrap = 0;
        text->ClearLines();
        text->UpdateText(1);
        // The widest demand wins, with 200 as the least: a message of 100 asks for 120, a caption
        // line of 50 for 170, so the panel gets 200.
        width = std::max(std::max(text->GetTextWidth() + 20, width), 200);
        int32_t screenWidth = 0, screenHeight = 0;
        GUIScreen::GetBackBufferSize(screenWidth, screenHeight);
        // At least 60 pixels of the screen's width stay free. A message of 900 on a screen of 800
        // asks for 920, so the panel gets 740, the label 720, and the text is wrapped.
        if (width + 60 >= screenWidth) {
            width = screenWidth - 60;
            text->SetWidth(width - 20);
            text->wordWrap = 1;
            text->ClearLines();
        }
        if (info) info->SetWidth(width);
        // Lays the lines out at the final width; the height below depends on their count. Three
        // lines of height 16 with spacing 2 give 3 * 18 + 120 = 174.
        text->UpdateText(1);
        if (info) info->SetHeight((text->GetLineHeight() + text->spacing) * text->GetLineCount() + 120);
    } else if (info) {
        info->SetWidth(std::max(width, 200));
    }

    GUIButton* first = Find<GUIButton>(info, "bt1", GUICLSID_BUTTON);
    GUIButton* second = Find<GUIButton>(info, "bt2", GUICLSID_BUTTON);
    for (GUIButton* button : {first, second})
        if (button) button->clickCallback = &GUIApplication::OnMessageBoxButton;
    // SetUpButton is what makes a button visible here; a button it is not called for keeps the
    // visibility it was loaded with.
    if (buttons == 1 && first) {
        SetUpButton(first, "#UI_CloseHint", 1, platform::KEY_RETURN, "ButOK");
        // Replaces the alignment the button was loaded with by 1 | 32 | 128 = 161, as a single
        // button belongs in the middle.
        first->SetAlign(ALH_CENTER | ALV_BOTTOM | ALY_RELATIVE);
        first->SetLeft(0);
    } else if (buttons == 2) {
        if (first) {
            SetUpButton(first, "#UI_YesHint", 1, platform::KEY_RETURN, "ButOk");
            first->SetLeft(40);
        }
        if (second) SetUpButton(second, "#UI_NoHint", 2, platform::KEY_ESCAPE, "ButCancel");
    }

    SetFocusWindow(box);
    box->SetVisible(1);
    if (box->openedCallback) box->openedCallback(box->GetUserData(), 0);
    // Reached only when the box is really open; CloseMessageBox gives back exactly this one pause.
    if (m_host) m_host->BeginPause();
    return 1;
}

// Finds the box as the button's grandparent (button, "pInfo", window), so the buttons must stay
// direct children of a panel that lies directly in the window.
void GUIApplication::OnMessageBoxButton(void*, GUIComponent* component) {
    if (!component || component->GetClassId() != GUICLSID_BUTTON) return;
    GUIComponent* parent = component->GetParent();
    GUIComponent* boxComponent = parent ? parent->GetParent() : nullptr;
    GUIApplication* application = Root::GetGUIApplication();
    if (!boxComponent || !boxComponent->IsKindOf(GUICLSID_WINDOW) || !application) return;
    GUIWindow* box = static_cast<GUIWindow*>(boxComponent);
    GUIButton* button = static_cast<GUIButton*>(component);
    box->SetVisible(0);
    // The callback is fetched before the box is closed and called after it, when the pause and the
    // focus have been given back; a new box opened from the callback therefore starts from the
    // restored state.
    const GUIMessageBoxCallback callback = box->resultCallback;
    application->CloseMessageBox(box);
    if (callback) callback(button->GetUserData(), button->result);
}

// Gives back the pause and the focus itself; the interface state is left to the window's closed
// callback, PopMessageBoxState.
void GUIApplication::CloseMessageBox(GUIWindow* box) {
    // A box closed already gave its pause back.
    if (!box || box->deletePending) return;
    if (m_host) m_host->EndPause();
    if (box->previousFocus) SetFocusWindow(box->previousFocus);
    HideWindow(box, 1, 0);
}

void GUIApplication::CloseAllMessageBoxes() {
    // Boxes are known by their window name; a box already closed holds no pause any more.
    std::vector<GUIWindow*> boxes;
    // The boxes are collected before the first is closed, so that nothing the closing does to
    // m_windows can disturb this walk. A result of 0 means the name begins with the prefix.
    for (int i = 0; i < m_windows.Count(); ++i)
        if (m_windows.GetAt(i)->GetName().FindText(kMessageBoxPrefix) == 0)
            boxes.push_back(m_windows.GetAt(i));
    for (GUIWindow* box : boxes) CloseMessageBox(box);
}
