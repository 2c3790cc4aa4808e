#pragma once
// One pilot's perk tree: the tree's picture with one item per perk slot, each with the perk's icon and, where
// it can be bought, its cost in points, and the pilot's free points. In spending mode a click buys a perk for
// the pending level-up and a click on a pending perk gives it back (a pending perk whose condition no longer
// holds gives itself back at the next update); the window applies or drops the pending perks with its
// events. Hovering a perk sends its texts to the window, a right click opens the perk information window.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/EngineList.h"
#include "core/String.h"
#include "gameui/station/RightPanel.h"

class GamePilot;
class GUIComponent;
class GUIText;
class GUIVisual;
class PropertyDescription;
class PropertySlot;
class PropertyTransaction;

class PilotPropertiesComponent;

// The process-wide texts the perk information window reads: set by the perk tree's right click.
struct PerkInfoTexts {
    static String iconName;
    static String displayName;
    static String description;
};

// What 0x6014 carries: the perk item's panel and its three texts.
struct PerkEntered {
    GUIVisual* panel;
    const String* iconName;
    const String* displayName;
    const String* description;
};

class PilotPropertyPanel {
public:
    PilotPropertyPanel(PilotPropertiesComponent* owner, const PropertySlot& slot);
    // Gives the panel back to the pool: hidden, its callbacks and hint gone.
    ~PilotPropertyPanel();

    // Places the item, asks the rules for its cost and whether it may be added, and styles it; a pending
    // perk that may no longer be added is given back.
    void Update();
    void Buy();
    void GiveBack();

    PilotPropertiesComponent* owner;
    const PropertySlot& slot;
    std::unique_ptr<PropertyDescription> description;
    GUIVisual* panel = nullptr;
    GUIVisual* image = nullptr;
    // The cost's control, and its text: the control itself when it is a text, else its caption.
    GUIVisual* costControl = nullptr;
    GUIText* cost = nullptr;
    int32_t pending = 0;

    static void OnClickBuy(void* window, GUIComponent* control);
    static void OnClickGiveBack(void* window, GUIComponent* control);
    static void OnEnter(void* window, GUIComponent* control);
    static void OnLeave(void* window, GUIComponent* control);
    static void OnRightClick(void* window, GUIComponent* control);
    // The item a panel holds; null for a free panel.
    static PilotPropertyPanel* Of(GUIComponent* control);
};

class PilotPropertiesComponent : public WindowComponent {
public:
    static constexpr int32_t kDirty = 1;

    PilotPropertiesComponent(const char* panelName, GUIGameWindow* owner);
    // Deletes the items and the purchase list.
    ~PilotPropertiesComponent() override;

    // Finds or makes "pPilotProperties" and its "pPoints"; 1.
    int32_t Load() override;
    void Unload() override;
    // Brings the items up to date.
    void Update(float) override { RebuildIfDirty(); }
    void Refresh() override {}
    // 0x600F the points, 0x6012 apply, 0x6013 cancel.
    int32_t HandleEvent(GUIEvent* event) override;

    // A new pilot gets a new purchase list and a new tree; the same pilot changes nothing.
    void SetPilot(GamePilot* pilot);
    GamePilot* GetPilot() const { return m_pilot; }
    PropertyTransaction* GetPurchases() const { return m_purchases.get(); }
    void RebuildIfDirty();
    void UpdatePoints();
    // 1: view only; 0: perks can be bought.
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }
    void MarkDirty() { m_flags |= kDirty; }
    GUIComponent* GetMainPanel() const { return m_mainPanel; }
    GUIText* GetPointsLabel() const { return m_points; }
    int32_t GetItemCount() const { return m_items.Count(); }
    PilotPropertyPanel* GetItem(int32_t index);

    // A free pooled "pPropertyPanel" of the main panel, or a new one from the layout; null without a panel.
    GUIVisual* TakePanel();
    void PostPoints();
    void PostEvent(GUIEvent& event);

private:
    void Rebuild();
    void DeleteItems();
    // Every pending flag cleared and the items brought up to date.
    void SettlePending();

    EngineListOf<PilotPropertyPanel> m_items;
    GamePilot* m_pilot = nullptr;
    std::unique_ptr<PropertyTransaction> m_purchases;
    GUIComponent* m_mainPanel = nullptr;
    GUIText* m_points = nullptr;
    int32_t m_flags = 0;
    int32_t m_mode = 1;
};

// The perk tree as a tab page: its one component shows the pilot that 0x6010 names.
class PilotPropertiesTabComponent : public RightPanelTabComponent {
public:
    PilotPropertiesTabComponent(RightPanelBaseComponent* rightPanel, GUIButton* tabButton,
                                GUIVisual* pagePanel)
        : RightPanelTabComponent(rightPanel, tabButton, pagePanel) {}
    ~PilotPropertiesTabComponent() override;

    // The page's Load, then its perk tree made (once), loaded and placed at (6, 50); 0 when it cannot load.
    int32_t Load() override;
    void Unload() override;
    int32_t HandleEvent(GUIEvent* event) override;

    PilotPropertiesComponent* GetProperties() const { return m_properties; }

private:
    PilotPropertiesComponent* m_properties = nullptr;
};
