#pragma once
// One goods plate of the station's item lists, the cargo strip and the trader's shop list: the item panel
// made from the "pInventoryItem" template of the list's layout, with its background, the object's icon, the
// frame in the colour of the object's type carrying the count, and the price with the credit sign just left
// of it. The lists keep their own entries and answers; the plate only shows. Main thread only.
#include <cstdint>

#include "core/String.h"
#include "gui/GUIVisual.h"

class AbstractModule;
class GUIButton;
class GUIComponent;
class GUIText;
namespace GameModules {
class Inventory;
class InventoryItem;
}  // namespace GameModules

namespace station {

class ItemPlate {
public:
    // Finds or makes the panel of the instance name inside the main panel and finds its controls; the icon
    // is the control of imageName.
    void Build(GUIComponent* mainPanel, const char* instance, const char* layout, const char* imageName);
    // The icon answers clicks, right and double clicks, drags and drops with the plate class's handlers.
    template <class Plate>
    void BindIcon() {
        if (!image) return;
        image->clickCallback = &Plate::OnClick;
        image->rightClickCallback = &Plate::OnRightClick;
        image->doubleClickCallback = &Plate::OnDoubleClick;
        image->beginDragCallback = &Plate::OnBeginDrag;
        image->cancelDragCallback = &Plate::OnCancelDrag;
        image->acceptDropCallback = &Plate::OnAcceptDrop;
        image->endDragCallback = &Plate::OnEndDrag;
    }
    // The object's frame and icon with the hint (null: the empty frame, no icon, no hint).
    void ShowObject(AbstractModule* object, const String& hint);
    // The price (hidden and emptied when not shown), the credit sign placed left of its text.
    void ShowCost(int32_t shown, int32_t price);
    // The count in the frame's caption, from two pieces on.
    void ShowCount(int32_t count);
    // Background by selection and frame by the object's type, the price and its sign in the money style
    // (null leaves them), the count; without an object the plain background and the disabled frame.
    void Paint(AbstractModule* object, int32_t selected, const char* moneyStyle);

    // The entry's object while the entry is still one of the inventory's (it may have left since the list
    // was filled); null otherwise.
    static AbstractModule* LiveObject(GameModules::Inventory* inventory, GameModules::InventoryItem* item);

    GUIVisual* panel = nullptr;
    GUIVisual* fon = nullptr;
    GUIVisual* image = nullptr;
    GUIVisual* ramka = nullptr;
    GUIText* cost = nullptr;
    GUIVisual* creditSign = nullptr;

private:
    GUIText* CountText() const;
};

// The list's scroll button of that name inside the panel, answering clicks and held repeats; null when none.
GUIButton* BindScrollButton(GUIComponent* panel, const char* name, GUIClickCallback callback);

}  // namespace station
