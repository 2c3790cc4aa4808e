#pragma once
// Formatted, scrollable text: log panes, descriptions, dialogue and news, the console's output. The text is
// written in the GUI mark-up:
//   "|" breaks the line; "\t" or "@tab@" jumps to the next tab stop; "@spc@" is a space that is kept;
//   "</key:value, key:value/>" is a tag that changes the style of the text after it: "font" (a font name,
//   taken as written), "color" (three numbers 0..1, a hexadecimal 0xAARRGGBB, or a standard colour name),
//   "size" (tenths of the font's size); keys are not case-sensitive, other keys are ignored;
//   a text that begins with "#" is a localisation key as a whole.
// Carriage returns and line feeds only separate; a "</" or "/>" outside a complete tag is dropped and the
// text around it shows. Text is appended as lines of runs (one style each), word-wrapped once when a line is
// added, capped at "MaxLines" from the oldest end; the lines that fit show from a scrollable top line, and a
// child scroll bar follows them. The style set by a tag carries over to later calls. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/GUIVisual.h"

class GUIFont;
class GUIScrollBar;
class PlaneSymbol;

class GUIAdvText : public GUIVisual {
public:
    struct TextStyle {
        String fontName;
        int32_t size = 10;  // tenths of the font's natural size
        ColorValue color{1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct TextRun {
        TextStyle style;
        std::unique_ptr<PlaneSymbol> plane;  // built by the layout
        String text;                         // "@tab@" marks a tab
        int32_t visible = 1;
        int32_t trim = 1;  // leading and trailing spaces go once the text is parsed
        TextRun();
        TextRun(const TextStyle& style, const String& text, int32_t trim);
        ~TextRun();
    };
    struct TextLine {
        std::vector<std::unique_ptr<TextRun>> runs;
        int32_t height = 0;  // found by the layout
    };
    enum Dirty : int32_t { kDirtyMove = 1, kDirtyVisibility = 2, kDirtyBuild = 4, kDirtyAll = 7 };

    explicit GUIAdvText(const char* name);
    ~GUIAdvText() override;

    // The font and text keys, the visual's keys, the text ("TextFile" or "Text"), the alignment, and the
    // scroll bar. 0, or the visual's negative result. Without a layout only the visual's part runs.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void Render() override;
    void Update(float seconds) override;
    // The text area's width (the scroll bar moves to its right edge) and height.
    virtual void SetAreaWidth(int32_t width);
    virtual void SetAreaHeight(int32_t height);

    // Appends the mark-up text as new lines, lays out and returns the scroll maximum.
    int32_t SetText(const String& text);
    // Deletes every line (the style stays) and scrolls back to the top.
    void Clear();
    // Appends a whole text file; a missing or empty file adds nothing.
    void LoadTextFile(const char* path);
    void ScrollTo(int32_t line);
    void ScrollDown();
    void ScrollUp();
    // The first line of the last page (the scroll maximum); 0 when everything fits, -1 without lines.
    int32_t CountFittingLines();
    int32_t GetTextHeight();
    int32_t GetMaxLineWidth();
    // The colour of the current style and of every run.
    void SetColor(const ColorValue& color);
    // Places, shows and hides the planes as the dirty bits ask.
    void Layout();
    // Sizes the scroll bar's slider to the shown part of the text.
    void UpdateScrollSlider();
    // Width of the first count runs of a line (-1: all), textDX included.
    int32_t MeasureRuns(const TextLine& line, int count);
    int32_t GetLineHeight(const TextLine& line);
    // The width text can use: the component's less the scroll bar and a gap.
    int32_t TextAreaWidth() const;

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    const TextLine& GetLine(int i) const { return *m_lines[static_cast<size_t>(i)]; }
    GUIScrollBar* GetScrollBar() const { return m_scrollBar; }
    GUIFont* GetFont() const { return m_font.get(); }
    const TextStyle& GetCurrentStyle() const { return m_currentStyle; }
    int32_t GetTopLine() const { return m_topLine; }
    int32_t GetHiddenLines() const { return m_hiddenLines; }
    int32_t GetDirty() const { return m_dirty; }
    void MarkDirty(int32_t bits) { m_dirty |= bits; }

    int32_t alignment = ALH_LEFT | ALV_TOP;
    int32_t textDX = 0;
    int32_t textDY = 0;
    int32_t tabSize = 50;
    int32_t wordWrap = 0;
    int32_t maxLines = 0;  // 0: no limit

private:
    void ParseMarkup(const String& text);
    void ApplyTag(const String& body, TextStyle& tagStyle, bool& styleChanged) const;
    void CommitLine(std::unique_ptr<TextLine> line);
    // Splits run k of a line that is too wide; returns the rest to commit as the next line, or null.
    std::unique_ptr<TextLine> WrapRun(std::unique_ptr<TextLine> line, size_t k);
    void DropOldestLines();
    void BuildPlanes();
    // A font of the style's name and size, kept for measuring and making planes.
    GUIFont& FontFor(const TextStyle& style);
    int32_t RunWidth(TextRun& run, int32_t sumSoFar);

    std::unique_ptr<GUIFont> m_font;
    GUIScrollBar* m_scrollBar = nullptr;
    GUIPoint m_lastScreenPos;
    std::vector<std::unique_ptr<TextLine>> m_lines;
    GUIPoint m_origin;
    GUIPoint m_moveDelta;
    int32_t m_topLine = 0;
    int32_t m_hiddenLines = 0;
    TextStyle m_currentStyle;
    int32_t m_dirty = kDirtyAll;
    std::vector<std::unique_ptr<GUIFont>> m_fonts;  // measuring fonts by name and size
};
