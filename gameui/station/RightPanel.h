#pragma once
// The tabbed panel on the right of the pilot, ship and level-up windows: a right panel owns an ordered list
// of tab pages and shows exactly one of them; a tab page is bound to one tab button and one page panel of the
// layout and holds components of its own. Main thread only.
#include <cstdint>

#include "core/EngineList.h"
#include "gameui/hud/WindowComponent.h"

class GUIButton;
class GUIVisual;
class RightPanelTabComponent;

class RightPanelBaseComponent : public WindowComponent {
public:
    explicit RightPanelBaseComponent(GUIGameWindow* owner) : WindowComponent("pRightPanelBase", owner) {}
    ~RightPanelBaseComponent() override;

    // Loads the pages in order; 0 as soon as one fails (the later ones are not loaded).
    int32_t Load() override;
    // Unloads every page, then deletes them all: a new Load finds no page.
    void Unload() override;
    void Update(float dt) override;
    void Refresh() override;
    int32_t HandleEvent(GUIEvent* event) override;

    // Appends the page (owned from now on).
    void AddPage(RightPanelTabComponent* page);
    int32_t GetPageCount() const { return m_pages.Count(); }
    RightPanelTabComponent* GetPage(int32_t index);
    // Hides every page, the given one included, then shows that one; nothing for null.
    void NotifyAll(RightPanelTabComponent* page);
    // The page at the index shown; an index outside the list changes nothing.
    void SelectPage(int32_t index);
    // The page shown last shown again; nothing before a page was shown.
    void ShowCurrentPage();
    RightPanelTabComponent* GetCurrentPage() const { return m_shown; }

private:
    EngineListOf<RightPanelTabComponent> m_pages;
    RightPanelTabComponent* m_shown = nullptr;
};

class RightPanelTabComponent : public WindowComponent, public WindowComponentHolder {
public:
    // Starts hidden, its button not selected.
    RightPanelTabComponent(RightPanelBaseComponent* rightPanel, GUIButton* tabButton, GUIVisual* pagePanel);

    // Makes the page the owner of its panel's controls; 1.
    int32_t Load() override;
    void Unload() override { WindowComponentHolder::Unload(); }
    void Update(float dt) override { WindowComponentHolder::Update(dt); }
    void Refresh() override { WindowComponentHolder::Refresh(); }
    int32_t HandleEvent(GUIEvent* event) override { return WindowComponentHolder::HandleEvent(event); }
    virtual void Show();
    virtual void Hide();

    GUIButton* GetTabButton() const { return m_tabButton; }
    GUIVisual* GetPagePanel() const { return m_pagePanel; }
    RightPanelBaseComponent* GetRightPanel() const { return m_rightPanel; }

private:
    GUIButton* m_tabButton;
    GUIVisual* m_pagePanel;
    RightPanelBaseComponent* m_rightPanel;
};
