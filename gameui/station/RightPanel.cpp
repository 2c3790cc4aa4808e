/*
 * Runs a set of tab pages of which one is on show. Updates, refreshes and events go to every page,
 * hidden or not, while SelectPage and ShowCurrentPage both go through NotifyAll, which records the
 * page shown. Show and Hide set a page's button and panel together.
 */
#include "gameui/station/RightPanel.h"

#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"

RightPanelBaseComponent::~RightPanelBaseComponent() {
    m_pages.DeleteAll();
}

int32_t RightPanelBaseComponent::Load() {
    for (int32_t i = 0; i < m_pages.Count(); ++i)
        if (!m_pages.GetAt(i)->Load()) return 0;
    return 1;
}

void RightPanelBaseComponent::Unload() {
    for (int32_t i = 0; i < m_pages.Count(); ++i) m_pages.GetAt(i)->Unload();
    // The pages are unloaded before they are deleted, and m_shown is reset because it pointed to
    // one of them; ShowCurrentPage then does nothing.
    m_pages.DeleteAll();
    m_shown = nullptr;
}

void RightPanelBaseComponent::Update(float dt) {
    for (int32_t i = 0; i < m_pages.Count(); ++i) m_pages.GetAt(i)->Update(dt);
}

void RightPanelBaseComponent::Refresh() {
    for (int32_t i = 0; i < m_pages.Count(); ++i) m_pages.GetAt(i)->Refresh();
}

int32_t RightPanelBaseComponent::HandleEvent(GUIEvent* event) {
    // The pages' results are ignored, so one page cannot keep an event from the later ones.
    for (int32_t i = 0; i < m_pages.Count(); ++i) m_pages.GetAt(i)->HandleEvent(event);
    return 1;
}

void RightPanelBaseComponent::AddPage(RightPanelTabComponent* page) {
    if (page) m_pages.Append(page);
}

RightPanelTabComponent* RightPanelBaseComponent::GetPage(int32_t index) {
    return index >= 0 && index < m_pages.Count() ? m_pages.GetAt(index) : nullptr;
}

void RightPanelBaseComponent::NotifyAll(RightPanelTabComponent* page) {
    if (!page) return;
    for (int32_t i = 0; i < m_pages.Count(); ++i) m_pages.GetAt(i)->Hide();
    page->Show();
    m_shown = page;
}

void RightPanelBaseComponent::SelectPage(int32_t index) {
    // GetPage turns an index outside the list into null, which NotifyAll ignores.
    NotifyAll(GetPage(index));
}

void RightPanelBaseComponent::ShowCurrentPage() {
    NotifyAll(m_shown);
}

// A null right panel leaves the page without an owner window; a null button or panel is skipped
// here and in Show and Hide.
RightPanelTabComponent::RightPanelTabComponent(RightPanelBaseComponent* rightPanel, GUIButton* tabButton,
                                               GUIVisual* pagePanel)
    : WindowComponent("", rightPanel ? rightPanel->GetOwner() : nullptr),
      m_tabButton(tabButton),
      m_pagePanel(pagePanel),
      m_rightPanel(rightPanel) {
    if (m_tabButton) m_tabButton->checked = 0;
    if (m_pagePanel) m_pagePanel->SetVisible(0);
}

int32_t RightPanelTabComponent::Load() {
    if (m_pagePanel) m_pagePanel->SetOwner(this);
    return 1;
}

void RightPanelTabComponent::Show() {
    if (m_tabButton) m_tabButton->checked = 1;
    if (m_pagePanel) m_pagePanel->SetVisible(1);
}

void RightPanelTabComponent::Hide() {
    if (m_tabButton) m_tabButton->checked = 0;
    if (m_pagePanel) m_pagePanel->SetVisible(0);
}
