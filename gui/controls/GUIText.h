#pragma once
// The plain label of the layouts, also the caption of every panel: a caption split into lines at "|" (a
// leading "#" makes it a localisation key), word-wrapped to the width when asked, aligned inside the
// component and drawn in one font, each line optionally on a coloured box ("show_background") and animated
// by a text effect ("FX_Type"). Mark-up tags are not read here (that is GUIAdvText). Main thread only.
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
    // The width of a line's shown characters (those hidden at the front by ShowTail do not count).
    int32_t GetLineWidth(int line);
    int32_t GetTextWidth();
    // The height of the first line's first character; 0 without a font or a line.
    int32_t GetLineHeight() const;
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    const String& GetLineText(int line) const { return m_lines[static_cast<size_t>(line)]->text; }
    PlaneSymbol* GetLinePlane(int line) const { return m_lines[static_cast<size_t>(line)]->plane.get(); }
    // The line's box, or null (no "show_background", a faint colour or an empty text).
    PlaneSymbol* GetLineBox(int line) const { return m_lines[static_cast<size_t>(line)]->box.get(); }
    // The line's place relative to the component's screen position.
    GUIPoint GetLineOrigin(int line);
    // The width of the characters ShowTail hid at the front of a line.
    int32_t GetHiddenPrefixWidth(int line);
    int32_t GetHiddenCount(int line) const {
        return line >= 0 && line < GetLineCount() ? m_lines[static_cast<size_t>(line)]->hidden : 0;
    }
    // Font colour and every character of every line in it; nothing without a font.
    void SetFontColor(const ColorValue& color);
    // A caption wider than the component loses its last characters and ends in "...".
    void Rebuild();
    // Hides the first characters of the first line until the rest is at most that wide.
    void ShowTail(int32_t width);
    void ClearLines();
    void StartTextFX();
    void StopTextFX();
    // 0 without a text effect, else 1 while any line's effect runs.
    int IsTextFXPlaying() const;
    // The first line's effect, or null.
    GUITextFX* FirstTextFX() const;

    GUIFont* GetFont() const { return m_font.get(); }
    // Takes ownership of a new font (the lines are made again at the next update).
    void SetFont(GUIFont* font);
    GUITextFX* GetTextFX() const { return m_textEffect.get(); }

    String caption;
    int32_t spacing = 1;
    int32_t textDX = 0, textDY = 0;
    int32_t keepLines = 0;  // the lines are not rebuilt from the caption, and drawn even without one
    int32_t wordWrap = 0;
    ColorValue backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t showBackground = 0;
    int32_t alignment = 0;  // text alignment inside the component (ALH_*, ALV_*)
    int32_t maxStringsCount = -1;

protected:
    // The lines, the font and the text effect go (the edit box's release of its resources).
    void ReleaseTextResources();

private:
    struct Line {
        std::unique_ptr<GUITextFX> effect;
        std::unique_ptr<PlaneSymbol> plane;
        std::unique_ptr<PlaneSymbol> box;
        String text;
        int32_t hidden = 0;  // characters hidden at the front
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

// Short-lived message lines stacked upward from the bottom edge, each with a one-pixel dark shadow, each
// removed when its life time runs out; the oldest go when there are more than "maxVisibleItems".
class GUIScreenLog : public GUIVisual {
public:
    explicit GUIScreenLog(const char* name);
    ~GUIScreenLog() override;

    // The font keys and "Spacing", the visual's keys, then "maxVisibleItems" and "lifeTime". Without a
    // layout the log has no font and takes no messages.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    void Update(float seconds) override;
    int SetTextureRect(GUITextureRect* texture) override;
    int SetTexture(const char* name, int highResolution) override { return 0; }
    int NeedsTexture() const override { return 0; }

    // One message per "|" piece (an empty one shows a blank); lifeTime when the time given is not above 0.
    void AddMessage(const String& text, float lifeTime);
    int GetMessageCount() const { return static_cast<int>(m_messages.size()); }
    const String& GetMessageText(int i) const { return m_messages[static_cast<size_t>(i)]->text; }
    PlaneSymbol* GetMessagePlane(int i) const { return m_messages[static_cast<size_t>(i)]->plane.get(); }
    GUIFont* GetFont() const { return m_font.get(); }

    int32_t spacing = 5;
    float lifeTime = 10.0f;
    int32_t maxVisibleItems = 10;

private:
    struct Message {
        std::unique_ptr<PlaneSymbol> plane;
        std::unique_ptr<PlaneSymbol> shadow;
        String text;
        float timeLeft = 0.0f;
        ~Message();
    };

    std::unique_ptr<GUIFont> m_font;
    std::vector<std::unique_ptr<Message>> m_messages;  // oldest first
};

// The font keys shared by the text classes: "FontName" (a new font of that name when it differs; "middle"
// when there is still none), "FontSize", "FontColor", "FontFlags".
void ReadFontName(INIFile& layout, const char* section, std::unique_ptr<GUIFont>& font);
void ReadFontStyle(INIFile& layout, const char* section, GUIFont& font);
