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
    // Hides the item panel.
    virtual ~ItemPlate();

    // Readies the controls before the plate is first shown; a plate built when made needs nothing.
    virtual void Ready() {}
    // Colours the plate for its object and selection.
    virtual void Restyle() = 0;
    // Shows or hides the item panel and remembers which.
    void SetShown(int32_t flag);
    // Moves the item panel to (x, y) when it was last put elsewhere.
    void Place(int32_t x, int32_t y);

    // Finds or makes the panel of the instance name inside the main panel and finds its controls; the icon
    // is the control of imageName.
    void Build(GUIComponent* mainPanel, const char* instance, const char* layout, const char* imageName);
    // What the icon answers a click, a right and a double click, a drag begun and a drop with; a cancelled
    // drag does nothing.
    struct IconHandlers {
        GUIClickCallback click;
        GUIClickCallback rightClick;
        GUIClickCallback doubleClick;
        GUIBeginDragCallback beginDrag;
        GUIAcceptDropCallback acceptDrop;
        GUIEndDragCallback endDrag;
    };
    void BindIcon(const IconHandlers& handlers);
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
    int32_t selected = 0;
    int32_t shown = 0;
    // Where the item panel was last put.
    int32_t left = -1;
    int32_t top = -1;

private:
    GUIText* CountText() const;
};

// The list's scroll button of that name inside the panel, answering clicks and held repeats; null when none.
GUIButton* BindScrollButton(GUIComponent* panel, const char* name, GUIClickCallback callback);

}  // namespace station
