/*
 * Finds the controls of one goods plate and writes an entry's picture, price and count into them.
 * Build comes first and looks the controls up. A control that is missing or of the wrong kind
 * stays null, so the Show methods test the controls they write to. These methods set the content,
 * while Paint sets only the colours, and SetShown and Place act on the whole item panel.
 */
#include "gameui/station/ItemPlate.h"

#include "core/Root.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/station/ComponentPanels.h"
#include "gameui/station/ModuleTechnology.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "modules/ModuleManager.h"
#include "world/AbstractModule.h"
#include "world/BaseModule.h"
#include "world/Inventory.h"

namespace station {

// The item panel is hidden and not deleted here, so it stays in the main panel after the plate is
// gone.
ItemPlate::~ItemPlate() {
    if (panel) panel->SetVisible(0);
}

void ItemPlate::BindIcon(const IconHandlers& handlers) {
    if (!image) return;
    image->clickCallback = handlers.click;
    image->rightClickCallback = handlers.rightClick;
    image->doubleClickCallback = handlers.doubleClick;
    image->beginDragCallback = handlers.beginDrag;
    image->cancelDragCallback = nullptr;
    image->acceptDropCallback = handlers.acceptDrop;
    image->endDragCallback = handlers.endDrag;
}

void ItemPlate::SetShown(int32_t flag) {
    shown = flag;
    if (panel) panel->SetVisible(flag);
}

void ItemPlate::Place(int32_t x, int32_t y) {
    // The position is compared with the last one put through this method, so a move made directly
    // on the panel goes unnoticed here.
    if (!panel || (x == left && y == top)) return;
    left = x;
    top = y;
    panel->SetLeft(x);
    panel->SetTop(y);
}

void ItemPlate::Build(GUIComponent* mainPanel, const char* instance, const char* layout,
                      const char* imageName) {
    GUIComponent* made = FindOrCreateItem(mainPanel, instance, "pInventoryItem", layout);
    panel = made && made->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(made) : nullptr;
    fon = FindVisual(panel, "pInventoryItemFon");
    image = FindVisual(panel, imageName);
    ramka = FindVisual(panel, "pInventoryItemRamka");
    cost = FindText(panel, "pInventoryItemCost");
    // The sign is sought inside the price control, so the left that ShowCost gives it counts from
    // the price's own edge.
    creditSign = FindVisual(cost, "pCreditSign");
}

AbstractModule* ItemPlate::LiveObject(GameModules::Inventory* inventory, GameModules::InventoryItem* item) {
    if (!item || !inventory) return nullptr;
    // The entry's pointer is only compared until a match is found; it is followed only after the
    // inventory has confirmed it, because an entry that has left may no longer exist.
    for (int32_t i = 0; i < inventory->GetTotalItemCount(); ++i)
        if (inventory->GetItemAt(i) == item) return item->GetObject();
    return nullptr;
}

void ItemPlate::ShowObject(AbstractModule* object, const String& hint) {
    auto* module = RTTI_cast<BaseModule>(object);
    const int32_t big = module && module->GetAttachType() == BaseModule::ONLY_BIGSHIP;
    // No object goes in as class -1, which GetModuleFrameName counts among the other types.
    if (ramka) ramka->SetTexture(GetModuleFrameName(big, object ? ClassOf(object) : -1).Text(), 0);
    if (!image) return;
    ModuleManager* modules = Root::GetModuleManager();
    image->SetTextureRect(object && modules ? modules->GetIconTexture(object, 2) : nullptr);
    image->hint = object ? hint : String();
    image->showHint = object ? 1 : 0;
}

void ItemPlate::ShowCost(int32_t shown, int32_t price) {
    if (!cost) return;
    cost->SetVisible(shown);
    if (shown)
        cost->caption.Format("%d", price);
    else
        cost->caption = String();
    // The text is updated before its width is read, so the sign is placed by the new price: a
    // width of 40 puts it at -61.
    cost->UpdateText(1);
    if (shown && creditSign) creditSign->SetLeft(-cost->GetTextWidth() - 21);
}

GUIText* ItemPlate::CountText() const {
    return ramka && ramka->IsKindOf(GUICLSID_PANEL) ? static_cast<GUIPanel*>(ramka)->GetCaption() : nullptr;
}

void ItemPlate::ShowCount(int32_t count) {
    GUIText* text = CountText();
    if (!text) return;
    // A count of 0 or 1 empties the caption, so a plate used before for a stack doesn't keep its
    // old number.
    if (count >= 2)
        text->caption.Format("%d", count);
    else
        text->caption = String();
    text->UpdateText(1);
}

void ItemPlate::Paint(AbstractModule* object, int32_t selected, const char* moneyStyle) {
    if (!object) {
        PaintStyle(fon, "StdFon");
        PaintStyle(ramka, "RamkaDisabled");
        return;
    }
    PaintStyle(fon, selected ? "StdFonHilight" : "StdFon");
    // The qualifier is needed because the member Paint hides the free function of the same name.
    station::Paint(ramka, GetModuleColorName(ClassOf(object)));
    if (moneyStyle) {
        PaintStyle(cost, moneyStyle);
        PaintStyle(creditSign, moneyStyle);
    }
    PaintStyle(CountText(), selected ? "ItemCountHilight" : "ItemCount");
}

GUIButton* BindScrollButton(GUIComponent* panel, const char* name, GUIClickCallback callback) {
    GUIComponent* found = panel ? panel->FindComponent(name) : nullptr;
    if (!found || !found->IsKindOf(GUICLSID_BUTTON)) return nullptr;
    auto* button = static_cast<GUIButton*>(found);
    button->clickCallback = callback;
    button->onRepeat = callback;
    return button;
}

}  // namespace station
