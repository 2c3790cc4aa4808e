/*
 * Two lists show a window of their child visuals beside a scroll bar that is itself one of the
 * children. The child counts therefore include the bar, and the item loops step over it. The first
 * list treats the bar's position as an item index and places its rows afresh in each Update. The
 * second also lays out at once from the bar's change callback, and its Update starts again from
 * the remembered first item unless the content height has changed. Both size the slider last,
 * after the bar has its height and maximum, and work without a bar if none could be made.
 */
#include "gui/controls/GUIScrollPanel.h"

#include <algorithm>

#include "core/INIFile.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIScrollBar.h"

namespace {

// The bar by class id as a child named after the panel, just right of it, at 0 of 0. A panel initialised
// again keeps its bar, which starts over as a new one would.
GUIScrollBar* MakeBar(GUIPanel* panel, GUIScrollBar* bar) {
    if (!bar) {
        const String name = String::Concat(panel->GetName(), "SCROLL_BAR");
        GUIComponent* made = GUIComponent::CreateComponent(GUICLSID_SCROLLBAR, panel, name.Text());
        if (!made || !made->IsKindOf(GUICLSID_SCROLLBAR)) return nullptr;
        bar = static_cast<GUIScrollBar*>(made);
    }
    bar->Init(nullptr, "", 0);
    bar->SetLeft(panel->GetWidth());
    bar->SetTop(0);
    bar->SetHeight(panel->GetHeight());
    // Both limits are set before SetPosition, which clamps to them, so a bar used before really
    // goes back to 0.
    bar->minimum = 0;
    bar->maximum = 0;
    bar->SetPosition(0);
    bar->step = 1;
    return bar;
}

// The items: every child but the bar, in child order.
template <class Visit>
void ForEachItem(GUIComponent* panel, GUIScrollBar* bar, Visit visit) {
    int index = 0;
    for (int i = 0; i < panel->GetChildCount(); ++i) {
        GUIComponent* child = panel->GetChild(i);
        // The index counts items without the bar, so it can be compared with the bar's position.
        // Children that are not visuals are counted too.
        if (child == bar) continue;
        visit(child, index++);
    }
}

void DeleteItems(GUIComponent* panel, GUIScrollBar* bar) {
    // Going from the last child down keeps the indices still to come right while children leave
    // the list.
    for (int i = panel->GetChildCount() - 1; i >= 0; --i) {
        GUIComponent* child = panel->GetChild(i);
        if (child != bar) delete child;
    }
}

GUIVisual* AsVisual(GUIComponent* component) {
    return component->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(component) : nullptr;
}

// Shows the bar when the content overflows the panel and sizes its slider to the shown part of the track.
void SizeSlider(GUIScrollBar* bar, int32_t panelHeight, int32_t content) {
    if (!bar) return;
    bar->SetVisible(content >= panelHeight);
    GUITextureRect* slider = bar->GetSlider();
    if (!slider) return;
    const int32_t track = bar->TrackLength();
    // The slider is to the track as the panel is to the content: track 160, panel 200 and content
    // 500 give 64. The product is made in 64 bits so that it can't overflow, and empty content
    // fills the track instead of dividing by 0.
    const int32_t height =
        content == 0 ? track : static_cast<int32_t>(int64_t{track} * panelHeight / content);
    slider->Resize(GUISize{slider->GetSize().w, height});
}

}  // namespace

// Equal item heights.

GUIScrollPanel::GUIScrollPanel(const char* name) : GUIPanel(name) {
    SetClass("GUIScrollPanel", GUICLSID_SCROLLPANEL);
}

GUIComponent* GUIScrollPanel::CreateNew(const char* name) const {
    return MakeNew<GUIScrollPanel>(name);
}

int GUIScrollPanel::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_SCROLLPANEL || GUIPanel::IsKindOf(classId);
}

int GUIScrollPanel::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIPanel::Init(layout, section, noChildren);
    // A failed base Init returns before a bar is made, so m_bar may still be null in the other
    // methods.
    if (result < 0) return result;
    if (layout && section && *section) {
        itemHeight = layout->GetInt(section, "item_height", itemHeight);
        itemSpacing = layout->GetInt(section, "item_spacing", itemSpacing);
    }
    m_bar = MakeBar(this, m_bar);
    UpdateSlider();
    return 1;
}

int GUIScrollPanel::ItemCount() const {
    return GetChildCount() - (m_bar ? 1 : 0);
}

void GUIScrollPanel::DeleteChildren() {
    // The bar is kept because m_bar goes on pointing to it.
    DeleteItems(this, m_bar);
}

void GUIScrollPanel::SetHeight(int32_t height) {
    GUIPanel::SetHeight(height);
    UpdateSlider();
}

void GUIScrollPanel::UpdateSlider() {
    // One spacing is counted for each item, the last one too, to match the row height used in
    // Update.
    SizeSlider(m_bar, m_height, (itemHeight + itemSpacing) * ItemCount());
}

void GUIScrollPanel::Update(float seconds) {
    GUIPanel::Update(seconds);
    const int items = ItemCount();
    if (m_bar) {
        m_bar->SetHeight(m_height);
        m_bar->SetVisible(items > 0);
    }
    if (items == 0) {
        if (m_bar) {
            m_bar->maximum = 0;
            m_bar->position = 0;
        }
        return;
    }
    // A row of no height would fit without end.
    const int32_t row = itemHeight + itemSpacing;
    // Only whole rows count: height 110 with rows of 25 gives 4. A result of 0 hides every visual
    // item below.
    visibleCount = row > 0 ? m_height / row : 0;
    if (m_bar) {
        // The 1 taken off is the bar among the children. With 10 items and 4 visible rows this is
        // 11 - 4 - 1 = 6, and position 6 shows items 6 to 9.
        m_bar->maximum = std::max(GetChildCount() - visibleCount - 1, 0);
        m_bar->ClampPosition();
    }
    const int32_t first = m_bar ? m_bar->position : 0;
    int32_t y = 0;
    ForEachItem(this, m_bar, [&](GUIComponent* child, int index) {
        GUIVisual* item = AsVisual(child);
        if (!item) return;
        if (index < first || index >= first + visibleCount) {
            item->SetVisible(0);
            return;
        }
        item->SetVisible(1);
        item->SetLeft(0);
        item->SetTop(y);
        // Only shown items move y on, so the first shown one sits at the top of the panel.
        y += row;
    });
    // This comes last because it replaces the visibility set above: the bar stays only if the rows
    // reach the panel's height.
    UpdateSlider();
}

// Varying item heights.

GUIVariableScrollPanel::GUIVariableScrollPanel(const char* name) : GUIPanel(name) {
    SetClass("GUIVariableScrollPanel", GUICLSID_VARIABLESCROLLPANEL);
}

GUIComponent* GUIVariableScrollPanel::CreateNew(const char* name) const {
    return MakeNew<GUIVariableScrollPanel>(name);
}

int GUIVariableScrollPanel::IsKindOf(int32_t classId) const {
    return classId == GUICLSID_VARIABLESCROLLPANEL || GUIPanel::IsKindOf(classId);
}

int GUIVariableScrollPanel::Init(INIFile* layout, const char* section, int noChildren) {
    const int result = GUIPanel::Init(layout, section, noChildren);
    if (result < 0) return result;
    if (layout && section && *section) itemSpacing = layout->GetInt(section, "item_spacing", itemSpacing);
    m_bar = MakeBar(this, m_bar);
    if (m_bar)
        m_bar->changeCallback = [](GUIScrollBar* bar) {
            // The cast relies on the bar being a direct child of this panel, as MakeBar creates
            // it.
            static_cast<GUIVariableScrollPanel*>(bar->GetParent())->LayoutItems(bar->position);
        };
    UpdateSlider(ContentHeight());
    return 1;
}

int GUIVariableScrollPanel::ItemCount() const {
    return GetChildCount() - (m_bar ? 1 : 0);
}

void GUIVariableScrollPanel::DeleteChildren() {
    DeleteItems(this, m_bar);
    // A list filled again starts at its first item.
    firstVisible = 0;
}

int32_t GUIVariableScrollPanel::ContentHeight() {
    int32_t sum = 0;
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        const GUIComponent* child = m_children.GetAt(i);
        if (child != m_bar && child->IsKindOf(GUICLSID_VISUAL))
            sum += static_cast<const GUIVisual*>(child)->GetHeight();
    }
    // With the bar among the children, count - 1 is the number of items: heights 20, 30 and 40
    // with spacing 5 give 90 + 15 = 105.
    return sum + itemSpacing * (count - 1);
}

void GUIVariableScrollPanel::UpdateSlider(int32_t content) {
    SizeSlider(m_bar, m_height, content);
}

void GUIVariableScrollPanel::Update(float seconds) {
    GUIPanel::Update(seconds);
    const int items = ItemCount();
    if (m_bar) {
        m_bar->SetHeight(m_height);
        m_bar->SetVisible(items > 0);
    }
    if (items == 0) {
        if (m_bar) {
            m_bar->maximum = 0;
            m_bar->position = 0;
            m_bar->SetVisible(0);
        }
        return;
    }
    const int32_t n = GetChildCount();
    const int32_t content = ContentHeight();
    if (m_bar) {
        // Content of no height shows everything: nothing to scroll.
        const int32_t shown =
            content > 0 ? static_cast<int32_t>(static_cast<float>(m_height) / content * (n - 1)) : n - 1;
        // The number shown is an estimate from the average item: height 100, content 400 and 8
        // items (n = 9) give 2 shown and a maximum of 6. LayoutItems stops the scrolling earlier
        // if the last item already shows.
        m_bar->maximum = std::max(n - shown - 1, 0);
        m_bar->ClampPosition();
    }
    int32_t first = firstVisible;
    if (content != contentHeight) {
        contentHeight = content;
        // Items were added, removed or resized, so the bar's position, just clamped to the new
        // maximum, decides the first item again.
        first = m_bar ? m_bar->position : 0;
    }
    LayoutItems(first);
    UpdateSlider(content);
}

void GUIVariableScrollPanel::LayoutItems(int32_t first) {
    const int32_t n = GetChildCount();
    if (ItemCount() == 0) return;
    // The bar is one child and indices start at 0, so 6 items give n = 7 and a last index of 5.
    // Scrolling back up passes this test. SetPosition below calls this method again through the
    // callback, but then first is not above firstVisible, so it goes no deeper.
    if (n == lastVisible + 2 && first > firstVisible) {
        // The last item shows already: the list does not scroll further.
        if (m_bar && m_bar->position != firstVisible) m_bar->SetPosition(firstVisible);
        return;
    }
    firstVisible = first;
    if (m_bar) m_bar->SetVisible(1);
    int32_t y = 0;
    ForEachItem(this, m_bar, [&](GUIComponent* child, int index) {
        GUIVisual* item = AsVisual(child);
        if (!item) return;
        if (index < first) {
            item->SetVisible(0);
            return;
        }
        item->SetLeft(0);
        item->SetTop(y);
        // An item that ends exactly on the bottom edge does not count as fitting.
        if (y + item->GetHeight() < m_height) {
            item->SetVisible(1);
            lastVisible = index;
        } else {
            item->SetVisible(0);
        }
        // Hidden items below the edge still move y on, so a smaller item after one that did not
        // fit can't slip into the gap.
        y += item->GetHeight() + itemSpacing;
    });
}
