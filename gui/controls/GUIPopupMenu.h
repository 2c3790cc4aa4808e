#pragma once
// A popup menu: a panel that code opens at a point of the screen (Popup), listing items of six styles:
// plain with an optional image, check box, radio button, enumeration value ("%d/%d"), sub-menu (another popup
// menu opened beside its item when the pointer rests on it) and separator (an item captioned "-"). While open
// it holds the mouse; it closes on a click outside it, on Escape, or when an item is chosen, which closes the
// whole chain from the root. Its layout section styles every item as buttons; "Item%d_..." keys (from 0) make
// each one. Main thread only.
#include <cstdint>

#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"

class GUIPopupMenu;
class GUIText;

class GUIPopupMenuItem : public GUIButton {
public:
    enum Style : int32_t {
        kPlain = 0,
        kCheckBox = 1,
        kRadioButton = 2,
        kEnum = 3,
        kSubMenu = 4,
        kSeparator = 5
    };

    explicit GUIPopupMenuItem(const char* name);
    ~GUIPopupMenuItem() override;  // deletes the image

    GUIComponent* CreateNew(const char* name) const override;
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    // The click callback, then by style: toggles, checks, opens the sub-menu, or closes the chain.
    void OnClick() override;

    GUIPopupMenu* subMenu = nullptr;     // a child of the owning menu
    GUIPopupMenu* owningMenu = nullptr;  // the menu that holds the item
    int32_t style = kPlain;
    int32_t itemChecked = 0;  // styles 1 and 2 (the button's own checked flag is not used)
    int32_t value = 0;        // style 3
    int32_t maxValue = 0;
    GUIText* valueText = nullptr;  // a child of the item (style 3)
    GUITextureRect* itemImage = nullptr;
};

class GUIPopupMenu : public GUIPanel {
public:
    enum Decoration { kFrame = 0, kCheckMark, kRadioMark, kArrow, kSeparatorLine, kDecorationCount };

    explicit GUIPopupMenu(const char* name);
    ~GUIPopupMenu() override;  // deletes the items and the decoration textures

    // The menu's keys, then (no-children flag 0) the items, then the panel's Init, whose result it returns.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    void SetUserData(void* userData) override;
    void Render() override;
    // The size follows the items' texts.
    void Update(float seconds) override;

    // Opens the menu at a screen point (a root menu by its hot point), inside the screen, holding the mouse.
    static void Popup(GUIPoint point, GUIPopupMenu* menu);
    // Hides one menu; the mouse goes back to its parent menu or the focus window.
    static void Close(GUIPopupMenu* menu);
    // Opens an item's sub-menu beside it, on the left near the right screen edge.
    static void OpenSubmenu(GUIPopupMenuItem* item, GUIPopupMenu* menu);
    static void CloseSubmenus(GUIPopupMenu* menu);
    static void UncheckRadioItems(GUIPopupMenu* menu);
    static GUIPopupMenu* RootMenu(GUIPopupMenu* menu);
    // Every item image takes the colour.
    void SetItemsColor(const ColorValue& color);

    int GetItemCount() const { return m_items.Count(); }
    GUIPopupMenuItem* GetItem(int i) { return m_items.GetAt(i); }
    GUITextureRect* GetDecoration(int which) const { return m_decorations[which]; }

    GUIPopupMenu* parentMenu = nullptr;
    int32_t subMenuOpen = 0;
    int32_t border[4] = {10, 10, 10, 10};  // left, top, right, bottom
    int32_t hotPoint = ALH_LEFT | ALV_TOP;
    int32_t itemHeight = 30;
    int32_t itemSpacing = 5;
    int32_t itemGap = 20;
    int32_t decorationWidth = 0;
    int32_t textWidth = 10;
    int32_t captionHeight = 0;
    int32_t captionDown = 0;
    int32_t mirror = 0;

private:
    int BuildItems(INIFile& layout, const char* section);
    void SizeToItems();
    void DrawItemDecoration(GUIPopupMenuItem& item, GUIPoint decoration, int32_t ix, int32_t iy);

    EngineListOf<GUIPopupMenuItem> m_items;
    GUITextureRect* m_decorations[kDecorationCount] = {};
};
