/*
 * Shows the place being loaded, on a layout drawn for 1024 by 768 and scaled to the back buffer.
 * Create makes the window and scales its fixed controls. SetPlace stores the caption keys and at
 * once sets the system labels from the place's splash file, while Refresh writes the two captions
 * from the stored keys. Labels that are not found are skipped, so the window has to be created
 * before SetPlace.
 */
#include "gameui/windows/LoadingScreen.h"

#include "core/Format.h"
#include "core/INIFile.h"
#include "core/Log.h"
#include "gui/GUIHost.h"
#include "gui/GUIScreen.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

namespace {

GUIText* TextOf(GUIComponent* control) {
    return control && control->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(control) : nullptr;
}

void SetCaption(GUIText* text, const String& value) {
    if (!text) return;
    text->caption = value;
    text->UpdateText(1);
}

}  // namespace

// At 1280 by 1024 this gives 1.25 and about 1.33. A size of 0 gives 1, which leaves the layout as
// drawn.
void LoadingScreen::ScreenScale(float& sx, float& sy) {
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    sx = width > 0 ? static_cast<float>(width) / 1024.0f : 1.0f;
    sy = height > 0 ? static_cast<float>(height) / 768.0f : 1.0f;
}

// The size comes from the texture but the position from the control itself, so a second call would
// move the control again. Results are cut to whole pixels.
void LoadingScreen::Scale(GUIVisual* control, float sx, float sy) {
    if (!control) return;
    if (GUITextureRect* texture = control->GetTextureRect()) {
        const GUISize size = texture->GetSize();
        control->SetWidth(static_cast<int32_t>(static_cast<float>(size.w) * sx));
        control->SetHeight(static_cast<int32_t>(static_cast<float>(size.h) * sy));
    }
    control->SetLeft(static_cast<int32_t>(static_cast<float>(control->GetLeft()) * sx));
    control->SetTop(static_cast<int32_t>(static_cast<float>(control->GetTop()) * sy));
}

int32_t LoadingScreen::Create() {
    if (!CreateGUIWindow("LoadingScreen", "Loading", {}, 1)) return 0;
    float sx = 1.0f, sy = 1.0f;
    ScreenScale(sx, sy);
    for (const char* name : {"pLoadingCaption", "pMissionName", "pSectorCaption"})
        Scale(FindControlAs<GUIVisual>(name), sx, sy);
    String text;
    text.Format("%s : ", GUILocalize(String("#UI_Sector")).Text());
    SetCaption(TextOf(FindControl("pMissionName")), text);
    text.Format("%s ", GUILocalize(String()).Text());
    SetCaption(TextOf(FindControl("pSectorCaption")), text);
    return 1;
}

int32_t LoadingScreen::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogWrite("[ERROR] LoadingScreen::Show - cannot load help screen!!!");
    return 0;
}

void LoadingScreen::Refresh() {
    SetCaption(TextOf(FindControl("pMissionName")), GUILocalize(m_captionKey));
    SetCaption(TextOf(FindControl("pSectorCaption")), GUILocalize(m_sectorKey));
}

// Only the labels change here; the two captions follow at the next Refresh.
void LoadingScreen::SetPlace(const String& name) {
    m_captionKey.Format("#M_location_%s", name.Text());
    m_sectorKey = String();
    BuildSystemsMapping(name);
}

void LoadingScreen::BuildSystemsMapping(const String& name) {
    String path;
    path.Format("DATA\\GUI\\Splash\\%s.spl", name.Text());
    INIFile splash;
    if (!splash.Load(path.Text())) {
        // Without the file the labels keep what they showed before.
        LogError("LoadingScreen::BuildSystemsMapping - file %s is not opened or exist\n", path.Text());
        return;
    }
    const int32_t count = splash.GetInt("SystemInformation", "systems_count", 0);
    float sx = 1.0f, sy = 1.0f;
    ScreenScale(sx, sy);
    for (int32_t n = 1; n <= kSystems; ++n) {
        String control;
        control.Format("system%d", n);
        GUIText* caption = TextOf(FindControl(control.Text()));
        if (!caption) continue;
        // With a count of 3, labels 1 to 3 are shown and the rest hidden.
        caption->SetVisible(n <= count ? 1 : 0);
        String section;
        section.Format("system%d", n);
        caption->SetLeft(static_cast<int32_t>(splash.GetFloat(section.Text(), "x", 0.0f) * sx));
        caption->SetTop(static_cast<int32_t>(splash.GetFloat(section.Text(), "y", 0.0f) * sy));
        const String* text = splash.GetString(section.Text(), "name", nullptr);
        SetCaption(caption, text ? *text : String());
        // Needs the caption set first, as the height and width are those of the new text. With y
        // at 300 and a line of 20 the top becomes 290.
        caption->SetTop(caption->GetTop() - caption->GetLineHeight() / 2);
        const String* align = splash.GetString(section.Text(), "align", nullptr);
        // The x of the file is the text's right end for LEFT and its middle for CENTER. At x 500
        // and width 80 the text starts at 420 or 460, otherwise at 500.
        if (align && align->EqualsText("LEFT"))
            caption->SetLeft(caption->GetLeft() - caption->GetLineWidth(0));
        else if (align && align->EqualsText("CENTER"))
            caption->SetLeft(caption->GetLeft() - caption->GetLineWidth(0) / 2);
    }
}
