#pragma once
// The scroll panels: lists of items (the panel's children other than its scroll bar) that show only the items
// that fit, one of equal item heights, one of varying heights, each with a scroll bar just right of it.
// Main thread only.
#include <cstdint>

#include "gui/controls/GUIPanel.h"

class GUIScrollBar;

// A list of equally high items with a scroll bar just right of the panel; only the items that fit show.
class GUIScrollPanel : public GUIPanel {
public:
    explicit GUIScrollPanel(const char* name);

    // The panel's Init; with a layout "item_height", "item_spacing" and the scroll bar. 1, or the panel's
    // negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // Every child but the scroll bar, the last first.
    void DeleteChildren() override;
    void SetHeight(int32_t height) override;
    void Update(float seconds) override;
    // Shows the bar when the items overflow and sizes its slider to the shown part.
    void UpdateSlider();

    int ItemCount() const;
    GUIScrollBar* GetScrollBar() const { return m_bar; }

    int32_t itemHeight = 20;
    int32_t itemSpacing = 5;
    int32_t visibleCount = 0;

private:
    GUIScrollBar* m_bar = nullptr;
};

// A list of items of varying heights, laid out from the first visible item down.
class GUIVariableScrollPanel : public GUIPanel {
public:
    explicit GUIVariableScrollPanel(const char* name);

    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    // Shows the items from `first` on that fit; at the end of the list it does not scroll further.
    void LayoutItems(int32_t first);
    // The items' heights plus the spacing between them.
    int32_t ContentHeight();
    void UpdateSlider(int32_t contentHeight);

    int ItemCount() const;
    GUIScrollBar* GetScrollBar() const { return m_bar; }

    int32_t itemSpacing = 5;
    int32_t contentHeight = 0;
    int32_t firstVisible = 0;
    int32_t lastVisible = -1;

private:
    GUIScrollBar* m_bar = nullptr;
};
