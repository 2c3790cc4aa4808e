#pragma once
// The grid under the station's goods lists, the cargo strip and the trader's shop list: goods plates in
// columns of a fixed number of rows, a window of visible columns scrolled sideways by the list's two buttons,
// and the index of the one selected plate. The grid owns the plates and keeps them placed; the list makes
// them, fills them and decides what a selection posts. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gameui/station/ItemPlate.h"

class GUIButton;
class GUIComponent;
namespace GameModules {
class Inventory;
class InventoryItem;
}  // namespace GameModules

namespace station {

class ItemGrid {
public:
    struct Shape {
        int32_t rows;            // plates in a column
        int32_t visibleColumns;  // columns shown at once
        int32_t x, y;            // where the top plate of the first visible column sits
        int32_t step;            // from plate to plate, across and down
    };
    // Makes the plate of a grid index.
    using MakePlate = std::function<std::unique_ptr<ItemPlate>(int32_t index)>;
    // Shows the entry (null: an empty place) in the plate of the grid index (-1: the plate is emptied).
    using ShowEntry = std::function<void(ItemPlate& plate, int32_t index, GameModules::InventoryItem* entry)>;

    explicit ItemGrid(const Shape& shape) : m_shape(shape) {}

    // The list's main panel; its drop test and scroll buttons are bound by Bind.
    void SetPanel(GUIComponent* panel) { m_panel = panel; }
    GUIComponent* GetPanel() const { return m_panel; }
    // The main panel takes the drop test, the two scroll buttons of those names the scroll callbacks on a
    // click and a held repeat.
    void Bind(GUIAcceptDropCallback acceptDrop, const char* leftName, GUIClickCallback left,
              const char* rightName, GUIClickCallback right);
    // Forgets the panel and the buttons, deletes the plates and the selection.
    void Unbind();
    GUIButton* GetLeftButton() const { return m_left; }
    GUIButton* GetRightButton() const { return m_right; }

    int32_t Count() const { return static_cast<int32_t>(m_plates.size()); }
    // The plate at the grid index (column × rows + row); null beyond the grid.
    ItemPlate* At(int32_t index) const;
    // The plate whose icon this is; null for a control of no plate.
    ItemPlate* Find(const GUIComponent* image) const;

    // Empties every plate, then shows the inventory's entries in order, one a plate, and empty places to the
    // end of the last column and at least over the visible columns; plates are made as whole columns when
    // missing, and each one filled is hidden and unselected first. Lays the grid out.
    void Fill(GameModules::Inventory* inventory, const MakePlate& make, const ShowEntry& show);
    // Shows the visible columns' plates in their places and hides the others, unselecting them; the buttons
    // are enabled while columns of the inventory's entries lie beyond the window on their side.
    void Layout(GameModules::Inventory* inventory);
    // One column back; 0 at the first column.
    int32_t ScrollBack();
    // One column on while columns of the inventory's entries lie beyond the window; 0 otherwise.
    int32_t ScrollOn(GameModules::Inventory* inventory);
    int32_t GetFirstColumn() const { return m_first; }
    void SetFirstColumn(int32_t first) { m_first = first; }
    // Whether the grid index lies in a visible column.
    int32_t InView(int32_t index) const;

    int32_t GetSelected() const { return m_selected; }
    // The plate at the index becomes the selected one when it is in view and allowed; otherwise none is
    // selected. 1 when it was selected.
    int32_t Select(int32_t index, int32_t allowed);
    // Unselects the selected plate; 0 when none was selected.
    int32_t Unselect();

private:
    int32_t NeededColumns(GameModules::Inventory* inventory) const;

    Shape m_shape;
    std::vector<std::unique_ptr<ItemPlate>> m_plates;
    GUIComponent* m_panel = nullptr;
    GUIButton* m_left = nullptr;
    GUIButton* m_right = nullptr;
    int32_t m_first = 0;
    int32_t m_selected = -1;
};

// The grid of one list's plate class.
template <class Plate>
class ItemGridOf : public ItemGrid {
public:
    using ItemGrid::ItemGrid;
    Plate* At(int32_t index) const { return static_cast<Plate*>(ItemGrid::At(index)); }
    Plate* Find(const GUIComponent* image) const { return static_cast<Plate*>(ItemGrid::Find(image)); }
};

}  // namespace station
