#pragma once
// What a window answers when it carries station components: each query gives one of its components, null when
// it has none. Components and their item callbacks reach their siblings only through it, starting from the
// window a control belongs to. Main thread only.
class GUIGameWindow;
class EquipmentComponent;
class HangarComponent;
class InventoryStripComponent;
class PilotsComponent;
class ShopListComponent;
struct TradeRecord;

class StationSource {
public:
    virtual ~StationSource() = default;
    virtual InventoryStripComponent* QueryInventoryStrip() { return nullptr; }
    virtual HangarComponent* QueryHangar() { return nullptr; }
    virtual PilotsComponent* QueryPilots() { return nullptr; }
    virtual EquipmentComponent* QueryEquipment() { return nullptr; }
    virtual ShopListComponent* QueryShopList() { return nullptr; }
    // The trade in progress (its pending deal); null for a window that does not trade.
    virtual TradeRecord* QueryTradeRecord() { return nullptr; }

    // The window's answers; null for null or a window without station components.
    static StationSource* Of(GUIGameWindow* window);
};
