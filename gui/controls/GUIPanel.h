#pragma once
// The container visual: a GUIVisual that may draw a texture rectangle, always owns a caption text (named
// after the panel + "_COMPONENT_CAPTION", not a child: the panel places, sizes, updates and draws it) and may
// run a texture effect named by its layout key "TextureFX". Most composite controls derive from it.
#include <cstdint>

#include "gui/GUIVisual.h"

class GUIText;
class GUITextureFX;

class GUIPanel : public GUIVisual {
public:
    explicit GUIPanel(const char* name);
    // Deletes the caption, then the effect.
    ~GUIPanel() override;

    // Caption (from the panel's own section), the visual's keys, then the effect; 1, or a negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // The visual's size and the caption's.
    void SetWidth(int32_t width) override;
    void SetHeight(int32_t height) override;
    // Texture (stretched with the stretch flag), caption, then the effect, at the screen position.
    void Render() override;
    // The visual's update, then the caption's and the effect's.
    void Update(float seconds) override;

    GUIText* GetCaption() const { return m_caption; }
    GUITextureFX* GetTextureFX() const { return m_effect; }
    // Takes ownership (the old effect is deleted).
    void SetTextureFX(GUITextureFX* effect);

    int32_t unused = -1;  // kept for the derived controls

protected:
    GUIText* m_caption = nullptr;
    GUITextureFX* m_effect = nullptr;
};
