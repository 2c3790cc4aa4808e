/*
 * Logs the state of trade and ship fitting at a station or base, and finds the cargo plate to put
 * the pointer on. The station window is looked up on the window stack by its kind, while plates,
 * equipment slots and the open deal are read from the window on top. The player's cargo and hangar
 * come from the team manager and need no station screen. Missing parts are passed over, so a call
 * logs whatever exists.
 */
#include "automation/AutomationStation.h"

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/EquipmentComponent.h"
#include "gameui/station/InventoryStripComponent.h"
#include "gameui/station/QuantitySelector.h"
#include "gameui/station/ShopListComponent.h"
#include "gameui/station/StationSource.h"
#include "gameui/windows/StationWindow.h"
#include "gameui/windows/TradeModuleWindow.h"
#include "gui/GUITextureRect.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIText.h"
#include "world/AbstractModule.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/Inventory.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

namespace GameAutomation {

namespace {

// The price is the module's own cost, not multiplied by the count: three at 200 log count 3 price
// 200.
void LogGoods(const char* side, GameModules::Inventory* inventory) {
    if (!inventory) return;
    for (int32_t i = 0; i < inventory->GetTotalItemCount(); ++i) {
        GameModules::InventoryItem* item = inventory->GetItemAt(i);
        AbstractModule* object = item ? item->GetObject() : nullptr;
        if (!object) continue;
        LogInfo("Automation: station %s '%s' count %d price %d\n", side, object->GetNameText(),
                item->GetCount(), object->m_cost.Get());
    }
}

// How a plate or slot looks: its frame's texture and colour.
String Look(GUIVisual* frame) {
    // A missing frame and a frame without a texture read the same. The String comes back by value,
    // so callers take its Text() within the log call, while the temporary lives.
    GUITextureRect* texture = frame ? frame->GetTextureRect() : nullptr;
    String look;
    if (!texture) return String("frame none");
    const ColorValue& colour = texture->GetColor();
    look.Format("frame %s colour %.2f %.2f %.2f", texture->GetName().Text(), colour.r, colour.g, colour.b);
    return look;
}

// The plates of a list (the trader's goods or the cargo) that the player sees, with the object each shows.
template <class List>
void LogPlates(const char* side, List* list) {
    // The walk ends at the first index that gives null, since the list is not asked for its
    // length. Plates that are passed over keep their number, so the logged numbers can jump, say
    // from 0 to 2.
    for (int32_t i = 0; list && list->GetItem(i); ++i) {
        auto* plate = list->GetItem(i);
        AbstractModule* object = plate->GetObject();
        if (!object || !plate->panel || !GUIVisual::IsVisible(plate->panel)) continue;
        LogInfo("Automation: station plate %s %d '%s' %s\n", side, i, object->GetNameText(),
                Look(plate->ramka).Text());
    }
}

// The station or base screen on top, when one is.
StationSource* ScreenOnTop() {
    GameInterface* ui = Root::GetGameInterface();
    return ui ? StationSource::Of(ui->GetWindowStack().Top()) : nullptr;
}

}  // namespace

bool PointAtCargo(const std::string& module, float& x, float& y) {
    StationSource* screen = ScreenOnTop();
    InventoryStripComponent* strip = screen ? screen->QueryInventoryStrip() : nullptr;
    for (int32_t i = 0; strip && strip->GetItem(i); ++i) {
        auto* plate = strip->GetItem(i);
        AbstractModule* object = plate->GetObject();
        // The name has to match exactly, upper and lower case included. The plate needs an image
        // because the pointer aims at the icon, not the panel.
        if (!object || !plate->image || !plate->panel || !GUIVisual::IsVisible(plate->panel) ||
            module != object->GetNameText())
            continue;
        GUIPoint corner{0, 0};
        plate->image->Align(&corner);
        x = static_cast<float>(corner.x + plate->image->GetWidth() / 2);
        y = static_cast<float>(corner.y + plate->image->GetHeight() / 2);
        LogInfo("Automation: pointer on the cargo plate %d of '%s' at %.0f %.0f\n", i, module.c_str(), x, y);
        return true;
    }
    LogError("Automation: no shown cargo plate of '%s'\n", module.c_str());
    return false;
}

void LogStation() {
    GameInterface* ui = Root::GetGameInterface();
    GameWindowStack* stack = ui ? &ui->GetWindowStack() : nullptr;
    auto* station =
        stack ? dynamic_cast<StationWindow*>(stack->FindWindowOfKind(StationWindow::kKind)) : nullptr;
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    LogInfo("Automation: station open %d tab %d credits %d top window %d\n", station ? 1 : 0,
            station ? station->GetCurrentTab() : 0, player ? player->GetCredits() : 0,
            stack ? stack->TopKind() : 0);
    if (station && station->QueryShopList())
        LogGoods("goods", station->QueryShopList()->GetTraderInventory());
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    LogGoods("cargo", mothership ? mothership->GetCargo() : nullptr);
    BigShipHangar* hangar = player ? player->GetMothershipHangar() : nullptr;
    for (int32_t slot = 0; hangar && slot < hangar->hangar_count.Get(); ++slot) {
        ShipCarcass* ship = hangar->GetShip(slot);
        if (!ship) continue;
        // Each name brings its own leading blank, which is why the format below has none before
        // its last %s: two modules give "modules a b", none gives "modules".
        String fitted;
        for (int32_t a = 0; a < ship->GetModuleArrayCount(); ++a) {
            ModuleArray* array = ship->GetModuleArrayAt(a);
            for (int32_t m = 0; array && m < array->GetCount(); ++m)
                if (BaseModule* module = array->GetEntry(m) ? array->GetEntry(m)->GetModule() : nullptr)
                    fitted.AppendFormat(" %s", module->GetNameText());
        }
        LogInfo("Automation: station hangar %d '%s' modules%s\n", slot, ship->GetNameText(), fitted.Text());
    }
    // The screen on top (the base's or the station's): its lists' plates and the shown ship's slots.
    StationSource* screen = stack ? StationSource::Of(stack->Top()) : nullptr;
    // The goods and cargo above come from the inventories; these lines tell what the lists on top
    // show the player, so hidden plates are missing here.
    LogPlates("goods", screen ? screen->QueryShopList() : nullptr);
    LogPlates("cargo", screen ? screen->QueryInventoryStrip() : nullptr);
    EquipmentComponent* equipment = screen ? screen->QueryEquipment() : nullptr;
    // An empty slot gets a line too, with module ''. The ship is checked in the loop's condition
    // because its name is read for every line.
    for (int32_t i = 0; equipment && equipment->GetShip() && i < equipment->GetItemCount(); ++i) {
        EquipmentComponent::EquipmentItemDesc* slot = equipment->GetItem(i);
        BaseModule* module = slot ? slot->GetModule() : nullptr;
        LogInfo("Automation: station slot %d of '%s' %s caption '%s' module '%s'\n", i,
                equipment->GetShip()->GetNameText(), Look(slot ? slot->ramka : nullptr).Text(),
                slot && slot->type ? slot->type->caption.Text() : "", module ? module->GetNameText() : "");
    }
    // The deal is logged only while the trade window itself is on top; another window over it
    // keeps this line out of the log.
    auto* dialog = stack ? dynamic_cast<TradeModuleWindow*>(stack->Top()) : nullptr;
    QuantitySelector* deal = dialog ? dialog->GetSelector() : nullptr;
    if (deal)
        LogInfo("Automation: station deal %s '%s' amount %d unit price %d\n", deal->buying ? "buy" : "sell",
                deal->GetObject() ? deal->GetObject()->GetNameText() : "", deal->amount, deal->unitPrice);
}

}  // namespace GameAutomation
