/*
 * Keeps a list of item plates in step with an inventory and shows the window of columns that
 * starts at m_first. Plates are numbered column by column, so index / rows is the column and index
 * % rows the row. Scrolling only moves m_first; the caller must then call Fill, which rebinds the
 * plates and ends in Layout.
 */
#include "gameui/station/ItemGrid.h"

#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "world/Inventory.h"

namespace station {

void ItemGrid::Bind(GUIAcceptDropCallback acceptDrop, const char* leftName, GUIClickCallback left,
                    const char* rightName, GUIClickCallback right) {
    if (m_panel && m_panel->IsKindOf(GUICLSID_VISUAL))
        static_cast<GUIVisual*>(m_panel)->acceptDropCallback = acceptDrop;
    m_left = BindScrollButton(m_panel, leftName, left);
    m_right = BindScrollButton(m_panel, rightName, right);
}

// The scroll position m_first is not reset, so a grid bound again opens at the same column.
void ItemGrid::Unbind() {
    m_panel = nullptr;
    m_left = nullptr;
    m_right = nullptr;
    m_plates.clear();
    m_selected = -1;
}

ItemPlate* ItemGrid::At(int32_t index) const {
    return index >= 0 && index < Count() ? m_plates[static_cast<size_t>(index)].get() : nullptr;
}

ItemPlate* ItemGrid::Find(const GUIComponent* image) const {
    if (!image) return nullptr;
    for (const auto& plate : m_plates)
        if (plate->image == image) return plate.get();
    return nullptr;
}

void ItemGrid::Fill(GameModules::Inventory* inventory, const MakePlate& make, const ShowEntry& show) {
    // Every plate lets go of its entry first, since entries may have gone and plates beyond the
    // new end are not visited again.
    for (auto& plate : m_plates) show(*plate, -1, nullptr);
    if (!inventory) {
        m_selected = -1;
        Layout(inventory);
        return;
    }
    const auto place = [&](int32_t n, GameModules::InventoryItem* entry) {
        while (Count() <= n) {
            // A whole column at once: the rows of a grid index are there as soon as its column is.
            for (int32_t k = 0, first = Count(); k < m_shape.rows; ++k) m_plates.push_back(make(first + k));
        }
        ItemPlate& plate = *m_plates[static_cast<size_t>(n)];
        if (plate.shown) plate.SetShown(0);
        plate.selected = 0;
        show(plate, n, entry);
    };
    int32_t n = 0;
    for (auto walk = inventory->GetIterator(); !walk.AtEnd(); walk.Next()) place(n++, walk.GetItem());
    while (n % m_shape.rows != 0 || n < m_shape.rows * m_shape.visibleColumns) place(n++, nullptr);
    Layout(inventory);
}

int32_t ItemGrid::NeededColumns(GameModules::Inventory* inventory) const {
    const int32_t count = inventory ? inventory->GetItemCount() : 0;
    // Rounds up: 7 entries in 3 rows need 6 / 3 + 1 = 3 columns. An empty inventory gives 0 with
    // one row, but 1 with more, as the division truncates towards zero.
    return (count - 1) / m_shape.rows + 1;
}

int32_t ItemGrid::InView(int32_t index) const {
    const int32_t column = index >= 0 ? index / m_shape.rows : -1;
    return column >= m_first && column < m_first + m_shape.visibleColumns ? 1 : 0;
}

void ItemGrid::Layout(GameModules::Inventory* inventory) {
    for (int32_t k = 0; k < Count(); ++k) {
        ItemPlate& plate = *m_plates[static_cast<size_t>(k)];
        if (!InView(k)) {
            if (plate.shown) {
                plate.selected = 0;
                plate.SetShown(0);
            }
            continue;
        }
        if (!plate.shown) {
            plate.Ready();
            plate.SetShown(1);
        }
        // With one row and m_first 2, plate 5 lands in column 3, at x + 3 * step.
        const int32_t column = k / m_shape.rows - m_first;
        plate.Place(m_shape.x + m_shape.step * column, m_shape.y + m_shape.step * (k % m_shape.rows));
    }
    if (m_left) m_left->SetEnabled(m_first > 0);
    if (m_right) m_right->SetEnabled(m_first + m_shape.visibleColumns < NeededColumns(inventory));
}

int32_t ItemGrid::ScrollBack() {
    if (m_first <= 0) return 0;
    --m_first;
    return 1;
}

int32_t ItemGrid::ScrollOn(GameModules::Inventory* inventory) {
    // With 10 entries in one row and 8 visible columns, m_first stops at 2.
    if (m_first + m_shape.visibleColumns >= NeededColumns(inventory)) return 0;
    ++m_first;
    return 1;
}

int32_t ItemGrid::Select(int32_t index, int32_t allowed) {
    ItemPlate* plate = At(index);
    // A refused selection also forgets the old index without unmarking its plate, so callers clear
    // or refill first.
    if (!plate || !allowed || !InView(index)) {
        m_selected = -1;
        return 0;
    }
    m_selected = index;
    plate->selected = 1;
    plate->Restyle();
    return 1;
}

int32_t ItemGrid::Unselect() {
    if (m_selected < 0) return 0;
    if (ItemPlate* plate = At(m_selected)) {
        plate->selected = 0;
        plate->Restyle();
    }
    m_selected = -1;
    return 1;
}

}  // namespace station
