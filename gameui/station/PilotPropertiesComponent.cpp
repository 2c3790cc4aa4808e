/*
 * Draws a pilot's perk tree and lets perks be bought and given back until the purchases are
 * settled. Rebuild makes one item per slot of the pilot's mapping, and each item borrows a panel
 * from a pool kept among the main panel's children. Clicks go through static callbacks to the item
 * that holds the panel and on to the shared PropertyTransaction; a change marks the tree dirty and
 * posts the new points to the window. RebuildIfDirty then restyles all items together, since one
 * purchase can change what the others allow. Apply and cancel events end the pending state.
 */
#include "gameui/station/PilotPropertiesComponent.h"

#include <map>

#include "core/CheckedNumbers.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/PerkTree.h"
#include "crew/PilotManager.h"
#include "crew/PropertyTransaction.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/ComponentPanels.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

namespace {

constexpr const char* kPilotPropertiesLayout = "DATA\\GUI\\Dynamic\\Properties.scr";
constexpr int32_t kPerkInfoKind = 31;

// The panels that hold an item: a pooled panel is free while it holds none.
std::map<const GUIComponent*, PilotPropertyPanel*>& Holders() {
    // One map serves all perk trees, because the static callbacks get only a control and have to
    // find its item from that.
    static std::map<const GUIComponent*, PilotPropertyPanel*> holders;
    return holders;
}

}  // namespace

String PerkInfoTexts::iconName;
String PerkInfoTexts::displayName;
String PerkInfoTexts::description;

PilotPropertyPanel* PilotPropertyPanel::Of(GUIComponent* control) {
    const auto found = Holders().find(control);
    return found == Holders().end() ? nullptr : found->second;
}

PilotPropertyPanel::PilotPropertyPanel(PilotPropertiesComponent* owner_, const PropertySlot& slot_)
    : owner(owner_), slot(slot_), description(std::make_unique<PropertyDescription>(slot_.name.Text())) {
    panel = owner->TakePanel();
    // Listing the panel is what marks it as taken; without this the next item's TakePanel would
    // find the same panel free again.
    if (panel) Holders()[panel] = this;
    image = station::FindVisual(panel, "pPropertyImage");
    if (image) image->SetTexture(description->iconName.Text(), 0);
    costControl = station::FindVisual(panel, "pPropertyCost");
    if (costControl && costControl->IsKindOf(GUICLSID_TEXT))
        cost = static_cast<GUIText*>(costControl);
    else if (costControl && costControl->IsKindOf(GUICLSID_PANEL))
        cost = static_cast<GUIPanel*>(costControl)->GetCaption();
    if (!description->valid)
        LogError("PilotPropertyPanel: cannot find property with name '%s'\n", slot.name.Text());
    // Without a panel the item stays in the list but has nothing to hang callbacks on; Update and
    // the destructor check for this too.
    if (!panel) return;
    panel->hoverEnterCallback = &OnEnter;
    panel->hoverLeaveCallback = &OnLeave;
    panel->rightClickCallback = &OnRightClick;
    panel->hint = description->displayName;
    panel->showHint = 1;
}

PilotPropertyPanel::~PilotPropertyPanel() {
    if (!panel) return;
    // Once off the map the panel counts as free, and Of returns null for it, so a callback that
    // still arrives finds no item.
    Holders().erase(panel);
    panel->SetVisible(0);
    panel->clickCallback = nullptr;
    panel->hoverEnterCallback = nullptr;
    panel->hoverLeaveCallback = nullptr;
    panel->hint = String();
}

// The look follows from three facts: whether the pilot has the perk, whether it is still pending
// and whether it may be added. Owned and settled gives PerkSelect without a cost, owned and
// pending gives PerkOnMouse, and a perk not owned gives PerkEnabled or PerkDisabled.
void PilotPropertyPanel::Update() {
    if (panel) {
        panel->SetLeft(slot.image_coord.x);
        panel->SetTop(slot.image_coord.y);
        // The click is cleared on each pass and set again only in the branches that allow buying
        // or giving back, so a perk that became unavailable does not keep its old callback.
        panel->clickCallback = nullptr;
    }
    GamePilot* pilot = owner->GetPilot();
    if (!pilot) return;
    const char* name = slot.name.Text();
    const int32_t price = pilot->GetPropertyCost(name);
    const int32_t canAdd = pilot->CanAddProperty(name);
    PropertyTransaction* purchases = owner->GetPurchases();
    if (pending && !canAdd && purchases) {
        // What made the perk possible was given back: the perk follows it.
        purchases->Undo(name);
        pending = 0;
        // Giving this perk back can break the condition of others, so the tree is marked for
        // another pass. That pass also restyles this item, hence the early return.
        owner->MarkDirty();
        owner->PostPoints();
        return;
    }
    const char* style = "PerkDisabled";
    const char* text = "PerkTextFullDisabled";
    int32_t showCost = 1;
    if (!pilot->HasProperty(name)) {
        if (canAdd && owner->GetMode() == 0) {
            style = "PerkEnabled";
            // The price decides only the cost's look and the click: at a price of 3, a pilot with
            // 2 points sees an enabled icon with a disabled cost and cannot click, while 3 points
            // are enough to buy.
            if (pilot->points.Get() < static_cast<float>(price)) {
                text = "PerkTextDisabled";
            } else {
                text = "PerkTextEnabled";
                if (panel) panel->clickCallback = &OnClickBuy;
            }
        }
        pending = 0;
    } else if (!pending) {
        style = "PerkSelect";
        showCost = 0;
    } else {
        style = "PerkOnMouse";
        text = "PerkTextEnabled";
        // A settled perk gets no callback; only a pending one can be clicked back, and only in
        // mode 0.
        if (panel && owner->GetMode() == 0) panel->clickCallback = &OnClickGiveBack;
    }
    station::PaintStyle(image, style);
    // The cost's own picture, when it has one, takes the perk's look; its figures take the text's.
    if (GUITextureRect* plate = costControl ? costControl->GetTextureRect() : nullptr)
        plate->SetColor(GUIStandartColors::Instance().GetColor(style));
    if (!cost) return;
    station::PaintStyle(cost, text);
    if (showCost)
        cost->caption.Format("%d", price);
    else
        cost->caption = String();
    cost->UpdateText(1);
}

// A refused purchase changes nothing. After a successful one the pending flag has to be set, since
// Update tells by it a perk that can be given back from a settled one.
void PilotPropertyPanel::Buy() {
    PropertyTransaction* purchases = owner->GetPurchases();
    if (!purchases || !purchases->Buy(slot.name.Text())) return;
    pending = 1;
    owner->MarkDirty();
    owner->PostPoints();
}

void PilotPropertyPanel::GiveBack() {
    PropertyTransaction* purchases = owner->GetPurchases();
    if (!purchases || !purchases->Undo(slot.name.Text())) return;
    pending = 0;
    owner->MarkDirty();
    owner->PostPoints();
}

void PilotPropertyPanel::OnClickBuy(void*, GUIComponent* control) {
    if (PilotPropertyPanel* item = Of(control)) item->Buy();
}

void PilotPropertyPanel::OnClickGiveBack(void*, GUIComponent* control) {
    if (PilotPropertyPanel* item = Of(control)) item->GiveBack();
}

void PilotPropertyPanel::OnEnter(void*, GUIComponent* control) {
    PilotPropertyPanel* item = Of(control);
    if (!item) return;
    // The texts live as long as the item; handlers copy what they keep.
    PerkEntered entered{item->panel, &item->description->iconName, &item->description->displayName,
                        &item->description->description};
    GUIEvent event;
    event.code = WCEVENT_PERK_ENTERED;
    // The struct lives only until this function returns, so a handler must not keep its address.
    event.extra.pointer = &entered;
    item->owner->PostEvent(event);
}

void PilotPropertyPanel::OnLeave(void*, GUIComponent* control) {
    PilotPropertyPanel* item = Of(control);
    if (!item) return;
    GUIEvent event;
    event.code = WCEVENT_PERK_LEFT;
    event.extra.pointer = item->panel;
    item->owner->PostEvent(event);
}

void PilotPropertyPanel::OnRightClick(void*, GUIComponent* control) {
    PilotPropertyPanel* item = Of(control);
    if (!item) return;
    // Filled before the window is opened, so that it finds this perk's texts and not those of the
    // perk shown last.
    PerkInfoTexts::iconName = item->description->iconName;
    PerkInfoTexts::displayName = item->description->displayName;
    PerkInfoTexts::description = item->description->description;
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetWindowStack().Open(kPerkInfoKind, 0);
}

PilotPropertiesComponent::PilotPropertiesComponent(const char* panelName, GUIGameWindow* owner)
    : WindowComponent(panelName, owner) {}

PilotPropertiesComponent::~PilotPropertiesComponent() {
    DeleteItems();
}

void PilotPropertiesComponent::DeleteItems() {
    m_items.DeleteAll();
}

PilotPropertyPanel* PilotPropertiesComponent::GetItem(int32_t index) {
    return index >= 0 && index < m_items.Count() ? m_items.GetAt(index) : nullptr;
}

int32_t PilotPropertiesComponent::Load() {
    // Items from an earlier Load hold panels of the former main panel, so they go before it is
    // replaced.
    DeleteItems();
    int32_t usable = 1;
    m_mainPanel = station::LoadMainPanel(GetOwner(), GetPanelName().Text(), "pPilotProperties",
                                         kPilotPropertiesLayout, nullptr, &usable);
    GUIVisual* points = station::FindVisual(m_mainPanel, "pPoints");
    // A pPoints that is not a text control counts as absent, and UpdatePoints then does nothing.
    m_points = points && points->IsKindOf(GUICLSID_TEXT) ? static_cast<GUIText*>(points) : nullptr;
    return 1;
}

void PilotPropertiesComponent::Unload() {
    // The items go first, because their destructors still hide and reset the panels they borrowed.
    DeleteItems();
    m_mainPanel = nullptr;
    m_points = nullptr;
    m_purchases.reset();
}

// A child named pPropertyPanel that no item holds is reused, and another is made only when all are
// taken. The pool thus grows to the largest tree shown: after a tree of 12 slots, one of 9 makes
// no new panel and leaves 3 hidden.
GUIVisual* PilotPropertiesComponent::TakePanel() {
    if (!m_mainPanel) return nullptr;
    for (int32_t i = 0; i < m_mainPanel->GetChildCount(); ++i)
        if (GUIComponent* child = m_mainPanel->GetChild(i); child->GetName().EqualsText("pPropertyPanel") &&
                                                            child->IsKindOf(GUICLSID_VISUAL) &&
                                                            !PilotPropertyPanel::Of(child)) {
            auto* free = static_cast<GUIVisual*>(child);
            free->SetVisible(1);
            return free;
        }
    GUIComponent* made = GUIComponent::CreateComponent(kPilotPropertiesLayout, "pPropertyPanel", 0,
                                                       m_mainPanel, "pPropertyPanel");
    if (!made || !made->IsKindOf(GUICLSID_VISUAL)) return nullptr;
    auto* panel = static_cast<GUIVisual*>(made);
    panel->SetVisible(1);
    return panel;
}

void PilotPropertiesComponent::SetPilot(GamePilot* pilot) {
    if (pilot == m_pilot) return;
    m_pilot = pilot;
    // The new purchase list has to stand before Rebuild, because the items ask for it in their
    // updates. A null pilot gets none, and Rebuild then leaves the tree empty.
    m_purchases.reset(pilot ? new PropertyTransaction(pilot) : nullptr);
    Rebuild();
}

void PilotPropertiesComponent::Rebuild() {
    // Deleted first, so that the old items' panels are back in the pool when the new items ask for
    // theirs.
    DeleteItems();
    if (!m_pilot) return;
    PilotManager* pilots = Root::GetPilotManager();
    PropertySlotMapping* mapping = pilots ? pilots->GetSlotMapping(*m_pilot) : nullptr;
    auto* main = m_mainPanel && m_mainPanel->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(m_mainPanel)
                                                                       : nullptr;
    if (!mapping) {
        if (main) main->SetTextureRect(nullptr);
        UpdatePoints();
        return;
    }
    if (main) main->SetTextureRect(mapping->LoadImage());
    // Each item keeps a reference to its slot, not a copy, so the slots must outlive the items.
    for (int32_t i = 0; i < mapping->GetSlotCount(); ++i)
        m_items.Append(new PilotPropertyPanel(this, mapping->GetSlot(i)));
    MarkDirty();
    RebuildIfDirty();
    UpdatePoints();
}

void PilotPropertiesComponent::RebuildIfDirty() {
    // The flag is cleared before the pass because an item's Update sets it again when it gives a
    // perk back. If perk B needs perk A and A is returned, the first pass gives B back and the
    // second restyles the tree. Each such repeat has dropped a pending flag, so the loop runs out.
    while (m_flags & kDirty) {
        m_flags &= ~kDirty;
        for (int32_t i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->Update();
    }
}

void PilotPropertiesComponent::UpdatePoints() {
    if (!m_points) return;
    m_points->SetFontColor(GUIStandartColors::Instance().GetColor("GuiTextHighLight"));
    // The localised text is itself the format and gets the points as a double, so its placeholder
    // has to suit a floating-point value. Without a pilot it shows 0.
    const String format = GUILocalize(String("#UI_PilotPoints"));
    char text[256];
    FormatChecked(text, sizeof(text), format.Text(),
                  static_cast<double>(m_pilot ? m_pilot->points.Get() : 0.0f));
    m_points->caption = text;
    m_points->UpdateText(1);
}

void PilotPropertiesComponent::PostEvent(GUIEvent& event) {
    if (GUIGameWindow* owner = GetOwner()) owner->ProcessInput(&event, 1);
}

// The label is not written here; UpdatePoints runs when this event reaches HandleEvent.
void PilotPropertiesComponent::PostPoints() {
    GUIEvent event;
    event.code = WCEVENT_PERK_POINTS;
    event.extra.value = m_pilot ? CheckedInt32(m_pilot->points.Get(), "PilotPropertiesComponent: points") : 0;
    PostEvent(event);
}

void PilotPropertiesComponent::SettlePending() {
    for (int32_t i = 0; i < m_items.Count(); ++i) m_items.GetAt(i)->pending = 0;
    MarkDirty();
    RebuildIfDirty();
    UpdatePoints();
}

int32_t PilotPropertiesComponent::HandleEvent(GUIEvent* event) {
    if (!event) return 1;
    switch (event->code) {
        case WCEVENT_PERK_POINTS:
            UpdatePoints();
            break;
        case WCEVENT_APPLY_PERKS:
            if (m_purchases) m_purchases->Clear();
            SettlePending();
            break;
        case WCEVENT_CANCEL_PERKS:
            // Undone before SettlePending, which repaints from what the pilot has: a perk still
            // held once its flag is 0 would be drawn as settled.
            if (m_purchases) m_purchases->UndoAll();
            SettlePending();
            break;
        default:
            break;
    }
    return 1;
}

PilotPropertiesTabComponent::~PilotPropertiesTabComponent() = default;

int32_t PilotPropertiesTabComponent::Load() {
    RightPanelTabComponent::Load();
    if (!m_properties) {
        GUIVisual* page = GetPagePanel();
        // The page's user data, when set, is the window the tree posts its events to; otherwise
        // the tab's own owner serves.
        auto* window = page ? static_cast<GUIGameWindow*>(page->GetUserData()) : GetOwner();
        m_properties =
            new PilotPropertiesComponent(page ? page->GetName().Text() : "", window ? window : GetOwner());
        AddComponent(m_properties);
    }
    if (!m_properties->Load()) return 0;
    if (GUIComponent* main = m_properties->GetMainPanel(); main && main->IsKindOf(GUICLSID_VISUAL)) {
        static_cast<GUIVisual*>(main)->SetLeft(6);
        static_cast<GUIVisual*>(main)->SetTop(50);
    }
    return 1;
}

void PilotPropertiesTabComponent::Unload() {
    if (m_properties) DeleteComponent(m_properties);
    // Cleared so that the next Load makes a new tree.
    m_properties = nullptr;
    WindowComponentHolder::Unload();
}

int32_t PilotPropertiesTabComponent::HandleEvent(GUIEvent* event) {
    // The tree gets its pilot here, as its own HandleEvent has no case for this code. Before Load
    // and after Unload there is no tree, and the event only goes on to the holder.
    if (event && event->code == WCEVENT_SHOW_PILOT && m_properties)
        m_properties->SetPilot(static_cast<GamePilot*>(event->extra.pointer));
    return WindowComponentHolder::HandleEvent(event);
}
