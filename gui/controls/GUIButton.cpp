#include "gui/controls/GUIButton.h"

#include "core/INIFile.h"
#include "core/Log.h"
#include "core/Root.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "media/Input.h"

namespace {

GUITextureRect* NewTexture(const char* name) {
    GUIApplication* application = Root::GetGUIApplication();
    GUITextureManager* textures = application ? application->GetTextureManager() : nullptr;
    return textures && name && *name ? textures->CreateTextureRect(name) : nullptr;
}

void Replace(GUITextureRect*& slot, GUITextureRect* texture) {
    if (slot != texture) delete slot;
    slot = texture;
}

}  // namespace

GUIButton::GUIButton(const char* name) : GUIPanel(name) {
    SetClass("GUIButton", GUICLSID_BUTTON);
}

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
    if (!layout || !section || !*section) return 0;
    INIFile& ini = *layout;
    static const ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    const String keyName = *ini.GetString(section, "Key", &String::Empty());
    key = keyName.IsEmpty() ? -1 : KeyNameToCode(keyName.Text());
    struct State {
        const char* textureKey;
        const char* colorKey;
        const char* logName;
        GUITextureRect** slot;
    };
    const State states[] = {
        {"HiLight_Texture", "HiLight_Color", "hi_tex", &hiLightTexture},
        {"Down_Texture", "Down_Color", "down_tex", &downTexture},
        {"Gray_Texture", "Gray_Color", "dis_tex", &grayTexture},
        {"Check_Texture", "Check_Color", "check_tex", &checkTexture},
        {"Image_Texture", "Image_Color", "image_tex", &image},
    };
    for (const State& state : states) {
        const String name = *ini.GetString(section, state.textureKey, &String::Empty());
        if (name.IsEmpty()) continue;
        GUITextureRect* texture = NewTexture(name.Text());
        if (!texture) {
            LogError("GUIButton(class='%s' name='%s')::Init: cannot load texture(%s): '%s'\n",
                     m_className.Text(), m_name.Text(), state.logName, name.Text());
            continue;
        }
        texture->SetColor(*ini.GetColor(section, state.colorKey, &kWhite));
        Replace(*state.slot, texture);
    }
    checked = ini.GetBool(section, "Checked", 0);
    return 0;
}

void GUIButton::SetTextures(const char* name) {
    SetTexture(name, 0);
    Replace(hiLightTexture, NewTexture(name));
    Replace(downTexture, NewTexture(name));
    Replace(grayTexture, NewTexture(name));
}

void GUIButton::SetImage(const char* name) {
    Replace(image, NewTexture(name));
}
