/*
 * Draws a texture, a caption and an effect in that order at one aligned position, and passes
 * updates on to the last two. Init has to run first for a caption to exist; the other methods test
 * for it, so a panel without one can still be sized, drawn and updated.
 */
#include "gui/controls/GUIPanel.h"

#include "core/INIFile.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureFX.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIText.h"

GUIPanel::GUIPanel(const char* name) : GUIVisual(name) {
    SetClass("GUIPanel", GUICLSID_PANEL);
}

GUIPanel::~GUIPanel() {
    delete m_caption;
    m_caption = nullptr;
    delete m_effect;
    m_effect = nullptr;
}

GUIComponent* GUIPanel::CreateNew(const char* name) const {
    return MakeNew<GUIPanel>(name);
}

int GUIPanel::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_PANEL || GUIVisual::IsKindOf(classId);
}

int GUIPanel::Init(INIFile* layout, const char* section, int noChildren) {
    if (!m_caption) {
        const String captionName = String::Concat(m_name, "_COMPONENT_CAPTION");
        m_caption = new GUIText(captionName.Text());
        m_caption->Init(nullptr, "", 0);
    }
    // The caption reads the panel's section with noChildren set, so the children are left to the
    // visual's Init below. On failure the caption stays owned and a later Init reuses it.
    int result = m_caption->Init(layout, section, 1);
    if (result < 0) return result;
    result = GUIVisual::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (layout && section && *section) {
        const String effectSection = *layout->GetString(section, "TextureFX", &String::Empty());
        if (!effectSection.IsEmpty())
            SetTextureFX(GUITextureFX::CreateFromINI(effectSection.Text(), this, layout));
    }
    // Reading the panel's section may have hidden or aligned the caption too; the panel decides
    // both for it.
    m_caption->Show();
    m_caption->SetAlign(AL_NONE);
    return 1;
}

void GUIPanel::SetTextureFX(GUITextureFX* effect) {
    // Passing the current effect again must not delete it; null removes it.
    if (effect != m_effect) delete m_effect;
    m_effect = effect;
}

void GUIPanel::SetWidth(int32_t width) {
    GUIVisual::SetWidth(width);
    if (m_caption) m_caption->SetWidth(width);
}

void GUIPanel::SetHeight(int32_t height) {
    GUIVisual::SetHeight(height);
    if (m_caption) m_caption->SetHeight(height);
}

void GUIPanel::Render() {
    GUIPoint position;
    Align(&position);
    // This comes before the stretch because it may change the size used there.
    if (m_autoSize) AutoSize();
    if (m_texture) {
        if (m_stretch) m_texture->Resize(GUISize{m_width, m_height});
        m_texture->SetPosition(position);
        m_texture->Render();
    }
    if (m_caption) {
        m_caption->SetLeft(position.x);
        m_caption->SetTop(position.y);
        m_caption->SetWidth(m_width);
        m_caption->SetHeight(m_height);
        GUIEvent render = GUIEvent::Render(0.0f);
        m_caption->ProcessEvent(&render);
    }
    if (m_effect) m_effect->Render(position);
}

void GUIPanel::Update(float seconds) {
    GUIVisual::Update(seconds);
    if (m_caption) {
        GUIEvent update = GUIEvent::Update(seconds, 0.0f);
        m_caption->ProcessEvent(&update);
    }
    if (m_effect) m_effect->Update(seconds);
}
