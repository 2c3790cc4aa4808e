#pragma once
// A vertical list of buttons, the items, under an optional title (the panel's caption). Every item is a
// button made from the menu's own layout section, so the button keys of that section style all items, while
// "Item%d_Caption", "_Hint", "_Enabled", "_Action", "_Key" and "_Checked" (numbered from 0) make each one.
// The menu places and sizes its items every frame and draws no texture of its own. The animated menu shows
// itself after "ShowDelay" and reveals its items one by one (or all at once with FXEffect SHOWUPDOWN).
// Main thread only.
#include <cstdint>

#include "gui/GUIFXTimer.h"
#include "gui/controls/GUIPanel.h"

class GUIButton;

class GUIMenu : public GUIPanel {
public:
    explicit GUIMenu(const char* name);
    ~GUIMenu() override;  // deletes the items

    // The items from the section, then the panel's Init; the menu's own texture is dropped. 1, or a negative
    // result (an item's, or the panel's).
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    // Draws on its own; other events reach every item (not hovers), then the menu as a visual.
    int ProcessEvent(GUIEvent* event) override;
    int IsKindOf(int32_t classId) const override;
    void SetUserData(void* userData) override;
    GUIVisual* ComponentAt(GUIPoint point) override;
    // The title, then the items one under another.
    void Render() override;
    // The height follows the items.
    void Update(float seconds) override;

    int GetItemCount() const { return m_items.Count(); }
    GUIButton* GetItem(int i) { return m_items.GetAt(i); }
    // The space the title takes above the items: its line (none while empty) and twice the spacing; 0 only
    // before the menu was initialised.
    int32_t TitleOffset();

    int32_t itemHeight = 10;
    int32_t itemSpacing = 5;
    int32_t itemCount = 0;

protected:
    EngineListOf<GUIButton> m_items;
};

class GUIAnimatedMenu : public GUIMenu {
public:
    enum Effect : int32_t { kOneByOne = 0, kAllAtOnce = 1 };

    explicit GUIAnimatedMenu(const char* name);

    // The menu's Init (always with its child components), then "FXEffect" and "ShowDelay"; visible in the
    // layout, it hides and counts the delay down. 0, or the menu's negative result.
    int Init(INIFile* layout, const char* section, int noChildren) override;
    GUIComponent* CreateNew(const char* name) const override;
    int IsKindOf(int32_t classId) const override;
    // After the delay (when one is set and the menu is hidden), shows the menu and starts the reveal.
    void Show() override;
    // Hides every item and stops the reveal.
    void Hide() override;
    void Update(float seconds) override;

    float showDelay = 0.0f;
    int32_t effect = kOneByOne;
    GUIFXTimer timer;
    int32_t nextItem = 0;
    float countdown = 0.0f;  // 0 none, -1 just ran out
    int32_t indexStep = 1;
    int32_t endIndex = 0;
};
