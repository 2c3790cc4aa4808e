#pragma once
// The plain label of the layouts, also the caption of every panel: a caption split into lines at "|" (a
// leading "#" makes it a localisation key), word-wrapped to the width when asked, aligned inside the
// component and drawn in one font, each line optionally animated by a text effect ("FX_Type").
//
// Not built yet: the coloured boxes behind the lines ("show_background"), Rebuild and ShowTail; a label draws
// its lines without boxes.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/GUIVisual.h"

class GUIFont;
class GUITextFX;
class PlaneSymbol;

class GUIText : public GUIVisual {
public:
    explicit GUIText(const char* name);
    ~GUIText() override;

    // The text keys of the section, the visual's keys, then the alignment, effect and wrap keys. 0, or the
    // visual's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    void Update(float seconds) override;
    // A label keeps no texture.
    int SetTextureRect(GUITextureRect* texture) override;
    int SetTexture(const char* name, int highResolution) override { return 0; }
    int NeedsTexture() const override { return 0; }

    // Rebuilds the lines when the caption changed; with the flag, refreshes their colour and the height.
    void UpdateText(int recolour);
    int32_t GetLineWidth(int line);
    int32_t GetTextWidth();
    int32_t GetLineHeight();
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    const String& GetLineText(int line) const { return m_lines[static_cast<size_t>(line)]->text; }
    PlaneSymbol* GetLinePlane(int line) const { return m_lines[static_cast<size_t>(line)]->plane.get(); }
    // The line's place relative to the component's screen position.
    GUIPoint GetLineOrigin(int line);
    void SetFontColor(const ColorValue& color);
    void ClearLines();
    void StartTextFX();
    void StopTextFX();
    int IsTextFXPlaying() const;

    GUIFont* GetFont() const { return m_font.get(); }
    GUITextFX* GetTextFX() const { return m_textEffect.get(); }

    String caption;
    int32_t spacing = 1;
    int32_t textDX = 0, textDY = 0;
    int32_t keepLines = 0;
    int32_t wordWrap = 0;
    ColorValue backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t showBackground = 0;
    int32_t alignment = 0;  // text alignment inside the component (ALH_*, ALV_*)
    int32_t maxStringsCount = -1;

private:
    struct Line {
        std::unique_ptr<GUITextFX> effect;
        std::unique_ptr<PlaneSymbol> plane;
        String text;
        ~Line();
    };

    void AddWrappedLine(const String& piece);
    void AddLine(const String& text);

    std::unique_ptr<GUITextFX> m_textEffect;
    std::unique_ptr<GUIFont> m_font;
    std::vector<std::unique_ptr<Line>> m_lines;
    String m_builtCaption;
    ColorValue m_builtColor{0.0f, 0.0f, 0.0f, 1.0f};
};
