#pragma once
// The clickable control of the layouts: a panel with a texture per state (normal, hi-light, down, gray and
// checked), an image drawn on top, an optional hot key and a result value that whoever handles the click
// hands on (message boxes report 1 and 2).
//
// Not built yet: the state machine (hi-light, down, gray drawing and caption colours), the hot key and
// auto-repeat handling, the sounds, check boxes and radio buttons. Until then a button draws its normal
// texture and reports clicks as a visual does.
#include <cstdint>

#include "gui/controls/GUIPanel.h"

class GUIButton : public GUIPanel {
public:
    explicit GUIButton(const char* name);
    ~GUIButton() override;  // deletes the state textures and the image

    // The panel's Init, then "Key" and the state textures. 0, or the panel's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;

    // The normal texture, and new hi-light, down and gray textures, of one name.
    void SetTextures(const char* name);
    void SetImage(const char* name);

    GUITextureRect* hiLightTexture = nullptr;
    GUITextureRect* downTexture = nullptr;
    GUITextureRect* grayTexture = nullptr;
    GUITextureRect* checkTexture = nullptr;
    GUITextureRect* image = nullptr;
    int32_t key = -1;  // hot key; -1 none
    int32_t result = 0;
    int32_t checked = 0;
};
