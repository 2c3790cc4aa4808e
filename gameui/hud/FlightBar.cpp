/*
 * Keeps a column of cards in step with the flights that the player's group sees, and turns pointer
 * events on the cards into slides, orders and camera moves. Messages from the group only set flag
 * bits; the next Update does the work, and both Rebuild and Recolour end by sorting and stacking
 * the cards. Visuals come from a pool where a null owner marks a free one, so items borrow them
 * and hand them back hidden. The static callbacks reach the bar through the visual's user data.
 * Cards can be made only after Load has found the list panel.
 */
#include "gameui/hud/FlightBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/EngineList.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/DiplomacyManager.h"
#include "crew/teams/GameTeam.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/IState_FrameOrder.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIEvent.h"
#include "gui/GUITextureFX.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "modules/ModuleManager.h"
#include "world/ShipCarcass.h"

namespace {

// These names serve twice: to create a visual and to find a free one of the same kind in the pool,
// so both uses must see the same text.
constexpr const char* kCard = "pFlightBar";
constexpr const char* kShipIcon = "pFlightBarShipRamka";
constexpr float kHoverSeconds = 1.0f;
constexpr float kPreviewBlend = 0.8f;

GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

GameInterface* Interface() {
    return Root::GetGameInterface();
}

int32_t ModifierDown(int32_t modifier) {
    Input* input = Root::GetInput();
    return input && input->IsModifierDown(modifier);
}

// The user data arrives here because TakeVisual copies it from the parent to each visual it hands
// out. Null when there is no screen, so the callbacks test the result.
FlightBarComponent* BarOf(void* userData) {
    GameWindow2* screen = GameWindow2::Of(userData);
    return screen ? screen->GetFlightBar() : nullptr;
}

// Ctrl + Shift on a card: the information window about the flight's ships, once the button is up.
void QueryFlight(GameInterface& gameInterface, ShipFlight& flight) {
    EngineList ships;
    flight.GetShips(ships);
    for (int32_t i = 0; i < ships.Count(); ++i) FlightQueryList().Append(ships.GetAt(i));
    g_FlightBarQuery = 1;
    gameInterface.GetStateStack().Push(ISTATE_QUERY);
}

// The texture effect of a card's panel; null for none.
GUITextureFX* CardEffect(GUIComponent* card) {
    // The cast also covers a null card and a visual that is not a panel; both give no effect.
    auto* panel = dynamic_cast<GUIPanel*>(card);
    return panel ? panel->GetTextureFX() : nullptr;
}

// The card's render hook: its texture effect over the card.
void RenderCardEffect(void*, GUIComponent* card, GUIEvent* event) {
    GUITextureFX* effect = event && event->code == GUIEVENT_RENDER ? CardEffect(card) : nullptr;
    if (!effect) return;
    GUIPoint position;
    // A non-null effect proves that the card is a panel, so the cast needs no further test.
    static_cast<GUIVisual*>(card)->Align(&position);
    effect->Render(position);
}

}  // namespace

// Turns messages into flag bits instead of acting at once, so several messages between two updates
// cost one rebuild, and the item list does not change while a message is being delivered. It holds
// the bar by a plain pointer; the bar owns it and drops it in Unload.
class FlightBarObserver final : public ObserverLink {
public:
    explicit FlightBarObserver(FlightBarComponent* bar) : m_bar(bar) {}
    void OnMessage(ComponentMessage& message) override {
        if (message.kind == kMessageVisibility) m_bar->SetFlags(FlightBarComponent::kRebuild);
        if (message.kind == kMessageRelation) m_bar->SetFlags(FlightBarComponent::kRecolour);
    }
    void OnHostGone() override {}

private:
    FlightBarComponent* m_bar;
};

// Dresses a card already taken from the pool, which may still show its previous flight, so sign,
// tint, slide, effect and callbacks are all set anew. Without a visual it stops early and the item
// has no icons. A missing leader gives an empty texture name, a missing team a white tint.
FlightBarItem::FlightBarItem(FlightBarComponent* component, GUIVisual* visual, ShipFlight* flight)
    : m_visual(visual), m_component(component), m_flight(flight) {
    if (!m_visual) return;
    GamePilot* leader = flight ? flight->GetLeaderPilot() : nullptr;
    GUIComponent* found = m_visual->FindComponent("pFlightBarImage");
    if (auto* image = found && found->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(found) : nullptr) {
        image->SetTexture(leader ? leader->sign_texture.Get().Text() : "", 0);
        ShipGroup* group = flight ? flight->GetGroup() : nullptr;
        GameTeam* team = group ? group->GetOwner() : nullptr;
        TintVisual(image, team ? team->GetColour() : ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    }
    m_visual->SetVisible(1);
    m_slide = kClosed;
    Layout();
    if (GUITextureFX* effect = CardEffect(m_visual)) effect->Reset();
    // The callbacks carry no pointer to this item. FindItem looks the item up when the event
    // comes, so a card can pass to another item without a stale reference.
    m_visual->SetEventCallback(&RenderCardEffect);
    m_visual->clickCallback = &FlightBarComponent::OnClickThunk;
    m_visual->rightClickCallback = &FlightBarComponent::OnRightClickThunk;
    m_visual->doubleClickCallback = &FlightBarComponent::OnDoubleClickThunk;
    m_visual->hoverEnterCallback = &FlightBarComponent::OnEnterThunk;
    m_visual->hoverLeaveCallback = &FlightBarComponent::OnLeaveThunk;
    RebuildShips();
}

FlightBarItem::~FlightBarItem() {
    // The static pointer would outlive the item, and the camera would stay on the flight, unless
    // the preview ends first.
    if (s_previewed == this) EndPreview();
    for (const auto& ship : m_ships) m_component->ReleaseVisual(ship->visual);
    m_ships.clear();
    m_component->ReleaseVisual(m_visual);
}

// Null once the flight is gone or when the object is not a flight; callers must test it each time
// and not keep the result.
ShipFlight* FlightBarItem::GetFlight() const {
    return dynamic_cast<ShipFlight*>(m_flight.Read());
}

void FlightBarItem::UpdateCount() {
    ShipFlight* flight = GetFlight();
    String count;
    // Counts the flight's own ships, not the icons, so the number can differ from
    // GetShipItemCount.
    count.Format("%d", flight ? flight->GetShipCount() : 0);
    ShowCaption(m_visual, count);
}

// Hands the old icons back before taking new ones, so the same visuals can be used again at once.
// Pilots without a ship get no icon.
void FlightBarItem::RebuildShips() {
    for (const auto& ship : m_ships) m_component->ReleaseVisual(ship->visual);
    m_ships.clear();
    ShipFlight* flight = GetFlight();
    ModuleManager* modules = Root::GetModuleManager();
    if (flight && m_visual) {
        for (auto walk = flight->ShipsBegin(); !walk.Equals(ShipFlight::ShipsEnd()); walk.Next()) {
            GamePilot* pilot = walk.GetPilot();
            ShipCarcass* ship = pilot ? pilot->GetShip() : nullptr;
            if (!ship) continue;
            auto item = std::make_unique<FlightBarShipItem>();
            item->ship.Set(ship);
            item->visual = m_component->TakeVisual(kShipIcon, m_visual);
            if (item->visual) {
                GUIComponent* found = item->visual->FindComponent("pFlightBarShipImage");
                if (found && found->IsKindOf(GUICLSID_VISUAL) && modules)
                    static_cast<GUIVisual*>(found)->SetTextureRect(modules->GetIconTexture(ship, 0));
                item->visual->SetVisible(1);
            }
            // The entry is kept even when no visual could be had. It still widens the card by 35,
            // but LayoutShips leaves no gap for it.
            m_ships.push_back(std::move(item));
        }
    }
    UpdateCount();
    LayoutShips();
    if (flight) TintVisual(m_visual, flight->GetRelationColour());
}

// With 3 ships the width is 35 * 3 + 25 = 130, and Left is 0 when open, 130 - 60 = 70 when half
// open and 130 - 25 = 105 when closed. Left depends on the width, so it must be set again whenever
// the number of icons changes.
void FlightBarItem::Layout() {
    if (!m_visual) return;
    const int32_t width = 35 * GetShipItemCount() + 25;
    m_visual->SetWidth(width);
    m_visual->SetLeft(m_slide == kOpen ? 0 : m_slide == kHalfOpen ? width - 60 : width - 25);
}

void FlightBarItem::LayoutShips() {
    // The icons start after the same 25 that Layout adds to the width. An icon 34 wide gives a
    // step of 35, exactly what Layout reserves for each ship.
    int32_t left = 25;
    for (const auto& ship : m_ships) {
        if (!ship->visual) continue;
        ship->visual->SetLeft(left);
        left += ship->visual->GetWidth() + 1;
    }
    Layout();
}

void FlightBarItem::SetSlide(int32_t state) {
    if (state == m_slide) return;
    m_slide = state;
    Layout();
}

// A result of 0 makes the bar erase this item, and the destructor then returns the visuals, so the
// early exits need no cleanup.
int32_t FlightBarItem::Update(float dt) {
    ShipFlight* flight = GetFlight();
    if (!flight || flight->GetShipCount() == 0) return 0;
    bool removed = false;
    // Runs backwards so that erasing an entry does not shift those still to be checked.
    for (size_t i = m_ships.size(); i-- > 0;) {
        if (m_ships[i]->ship.Read()) continue;
        m_component->ReleaseVisual(m_ships[i]->visual);
        m_ships.erase(m_ships.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (removed && !m_ships.empty()) {
        UpdateCount();
        LayoutShips();
    }
    if (m_ships.empty()) return 0;
    // Zero means that no hover is being timed. With steps of 0.4 the timer goes 1.0, 0.6, 0.2,
    // -0.2, so the third update fires and the reset to zero keeps it from firing again. If Shift
    // is held at that moment the chance is spent until the pointer enters again.
    if (m_hoverTimer > 0.0f) {
        m_hoverTimer -= dt;
        if (m_hoverTimer <= 0.0f) {
            m_hoverTimer = 0.0f;
            if (!ModifierDown(MODIFIER_SHIFT)) Preview();
        }
    }
    return 1;
}

void FlightBarItem::Preview() {
    GameInterface* gameInterface = Interface();
    ShipFlight* flight = GetFlight();
    if (!gameInterface || !flight || gameInterface->IsMapShown()) return;
    // One preview at a time: the other card gives the camera back before this one asks for it,
    // even if this one then finds that the camera already follows its leader.
    if (s_previewed && s_previewed != this) s_previewed->EndPreview();
    CameraSwitch& camera = gameInterface->GetCameraSwitch();
    if (camera.IndexOfTarget(flight->GetLeaderShip()) >= 0) return;
    EngineList ships;
    flight->GetShips(ships);
    camera.LookAtObjects(ships, kPreviewBlend);
    // Recorded only when the camera reports that it is looking, so EndPreview does not release a
    // look that was not obtained.
    if (camera.IsLookingAt()) s_previewed = this;
}

// Does nothing for a card that is not the previewed one, so leaving, double-clicking and
// destruction can call it without a test.
void FlightBarItem::EndPreview() {
    if (s_previewed != this) return;
    s_previewed = nullptr;
    if (GameInterface* gameInterface = Interface())
        gameInterface->GetCameraSwitch().ReleaseLookAt(kPreviewBlend, gameInterface->IsMapShown());
}

void FlightBarItem::OnPointerEnter() {
    if (GUITextureFX* effect = CardEffect(m_visual)) effect->Start();
    m_hoverTimer = kHoverSeconds;
}

void FlightBarItem::OnPointerLeave() {
    // Stops a hover that has not yet run out; otherwise the preview would start after the pointer
    // had gone.
    m_hoverTimer = 0.0f;
    EndPreview();
}

// Sort key for Relayout: 200 for allied, 100 for hostile, 0 for neutral. A flight without a group
// also gives 0 and lands among the neutral ones. The flight's group is the first argument here,
// while OnRightClickThunk passes the player's group first.
int32_t FlightBarItem::GetRelationWeight() const {
    ShipFlight* flight = GetFlight();
    ShipGroup* group = flight ? flight->GetGroup() : nullptr;
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    if (!group || !diplomacy) return 0;
    return diplomacy->GetRelation(group->GetName(), InternedString("PlayerGroup")) * 100;
}

FlightBarComponent::FlightBarComponent(GUIGameWindow* owner)
    : WindowComponent("pFlightBarListPanel", owner) {}

FlightBarComponent::~FlightBarComponent() {
    // Unload runs while the bar is still whole, because the items hand their visuals back through
    // it. It is harmless if Load never ran.
    FlightBarComponent::Unload();
}

// Expects that no items are left from an earlier load: each card it finds is marked free, so one
// still held by an item could be handed out a second time. Without a player's group there is
// nothing to observe, and the cards are still set up.
int32_t FlightBarComponent::Load() {
    m_observer = std::make_unique<FlightBarObserver>(this);
    GamePlayer* player = Player();
    if (ShipGroup* group = player ? player->GetGroup() : nullptr) group->AddObserver(*m_observer);
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    GUIComponent* found = window ? window->FindComponent("pFlightBarListPanel") : nullptr;
    m_listPanel = found && found->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(found) : nullptr;
    m_pool.clear();
    // The cards of an earlier load stay in the list panel, each with the ship icons it last showed; both are
    // taken up again, or every load would leave a set of hidden icons behind.
    auto pool = [this](GUIComponent* child, const char* name) {
        if (!child->GetName().EqualsText(name) || !child->IsKindOf(GUICLSID_VISUAL)) return false;
        // A null owner is what TakeVisual looks for, so this makes the visual available again.
        child->SetOwner(nullptr);
        m_pool.push_back(static_cast<GUIVisual*>(child));
        return true;
    };
    if (m_listPanel)
        for (int i = 0; i < m_listPanel->GetChildCount(); ++i) {
            GUIComponent* card = m_listPanel->GetChild(i);
            if (!pool(card, kCard)) continue;
            for (int j = 0; j < card->GetChildCount(); ++j) pool(card->GetChild(j), kShipIcon);
        }
    // The cards are not built here but by the first Update.
    m_flags |= kRebuild;
    return 1;
}

// Once the list panel is null AddFlight makes no more cards. The items go first, which ends a
// running preview and frees their visuals.
void FlightBarComponent::Unload() {
    m_observer.reset();
    m_items.clear();
    m_listPanel = nullptr;
}

// Takes the first free visual of that name in pool order, or creates one and adds it to the pool.
// A free icon may sit under another card and is then moved to the new parent. The parent must not
// be null. Returns null only when creation fails.
GUIVisual* FlightBarComponent::TakeVisual(const char* name, GUIComponent* parent) {
    GUIVisual* visual = nullptr;
    for (GUIVisual* pooled : m_pool)
        if (!pooled->GetOwner() && pooled->GetName().EqualsText(name)) {
            visual = pooled;
            break;
        }
    if (visual) {
        if (visual->GetParent() != parent) GUIComponent::SetParent(visual, parent);
    } else {
        visual = CreateFlightsVisual(name, parent);
        if (!visual) return nullptr;
        m_pool.push_back(visual);
    }
    visual->SetUserData(parent->GetUserData());
    visual->SetOwner(this);
    // The owner goes to the whole subtree, but the ship icons a free card still holds stay free with it.
    for (GUIVisual* pooled : m_pool)
        if (pooled->GetParent() == visual) pooled->SetOwner(nullptr);
    return visual;
}

// The visual stays under its parent and in the pool; hiding it and clearing the owner is the whole
// release. Null is accepted because an icon entry may have no visual.
void FlightBarComponent::ReleaseVisual(GUIVisual* visual) {
    if (!visual) return;
    visual->SetVisible(0);
    visual->SetOwner(nullptr);
}

// The card goes to the end of the list without a position; the caller must run Relayout
// afterwards, as Rebuild does through Recolour. The returned item belongs to the bar and is valid
// until it is erased.
FlightBarItem* FlightBarComponent::AddFlight(ShipFlight* flight) {
    if (!flight || !m_listPanel) return nullptr;
    GUIVisual* card = TakeVisual(kCard, m_listPanel);
    if (!card) return nullptr;
    m_items.push_back(std::make_unique<FlightBarItem>(this, card, flight));
    return m_items.back().get();
}

void FlightBarComponent::Rebuild() {
    m_flags &= ~kRebuild;
    GamePlayer* player = Player();
    ShipGroup* group = player ? player->GetGroup() : nullptr;
    std::vector<ShipFlight*> seen;
    if (group) {
        EngineList& sight = group->GetFlightsInSight();
        for (int32_t i = 0; i < sight.Count(); ++i)
            if (auto* flight = static_cast<GamePointer*>(sight.GetAt(i))->GetAs<ShipFlight>();
                flight && std::find(seen.begin(), seen.end(), flight) == seen.end())
                seen.push_back(flight);
    }
    // Cards of flights still in sight survive with their slide state and hover time. With cards A
    // and B and flights B and C in sight, B is struck from the list and keeps its card, A's card
    // is erased, and C remains to get a new one. Without a player's group the list is empty and
    // all cards go.
    for (size_t i = m_items.size(); i-- > 0;) {
        auto kept = std::find(seen.begin(), seen.end(), m_items[i]->GetFlight());
        if (kept != seen.end() && *kept) {
            seen.erase(kept);
        } else {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (ShipFlight* flight : seen)
        if (std::strcmp(flight->GetTeamName().Text(), "Player") != 0) AddFlight(flight);
    Recolour();
}

// Sorts as well as tints, since a changed relation also changes the sort weight. It replaces the
// tint that RebuildShips took from the flight with the group's colour.
void FlightBarComponent::Recolour() {
    for (const auto& item : m_items) {
        ShipFlight* flight = item->GetFlight();
        if (!flight) continue;
        ShipGroup* group = flight->GetGroup();
        TintVisual(item->GetVisual(),
                   group ? group->GetRelationColour() : ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    }
    Relayout();
    m_flags &= ~kRecolour;
}

void FlightBarComponent::Relayout() {
    // Adjacent swaps only when the later weight is strictly larger: equal weights keep their order.
    for (size_t pass = 0; pass < m_items.size(); ++pass)
        for (size_t i = 0; i + 1 < m_items.size(); ++i)
            if (std::abs(m_items[i + 1]->GetRelationWeight()) > std::abs(m_items[i]->GetRelationWeight()))
                std::swap(m_items[i], m_items[i + 1]);
    int32_t top = 0;
    for (const auto& item : m_items) {
        GUIVisual* card = item->GetVisual();
        if (!card) continue;
        card->SetTop(top);
        top += card->GetHeight();
    }
}

// A rebuild takes the whole update, so hover times do not advance in that frame; it also covers a
// pending recolour. Otherwise finished items are erased from the back, and the rest are stacked
// again to close the gaps.
void FlightBarComponent::Update(float dt) {
    if (m_flags & kRebuild) {
        Rebuild();
        return;
    }
    if (m_flags & kRecolour) Recolour();
    bool removed = false;
    for (size_t i = m_items.size(); i-- > 0;)
        if (!m_items[i]->Update(dt)) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    if (removed) Relayout();
}

void FlightBarComponent::SlideAll(int32_t open) {
    for (const auto& item : m_items) item->SetSlide(open ? FlightBarItem::kOpen : FlightBarItem::kClosed);
}

// Climbs from the component to its ancestors, so a hit on an icon or image inside a card finds
// that card. Null when no ancestor is a card in use.
FlightBarItem* FlightBarComponent::FindItem(GUIComponent* visual) const {
    for (GUIComponent* walk = visual; walk; walk = walk->GetParent())
        for (const auto& item : m_items)
            if (item->GetVisual() == walk) return item.get();
    return nullptr;
}

// Ctrl + Shift asks for information whatever Alt does. No modifier slides the card, and a
// half-open one opens. Ctrl alone attacks, and Alt without Shift moves the camera, with or without
// Ctrl. Shift alone or with Alt does nothing. A found flight implies a found item, so item needs
// no test of its own.
void FlightBarComponent::OnClickThunk(void* userData, GUIComponent* component) {
    FlightBarComponent* bar = BarOf(userData);
    FlightBarItem* item = bar ? bar->FindItem(component) : nullptr;
    ShipFlight* flight = item ? item->GetFlight() : nullptr;
    GameInterface* gameInterface = Interface();
    if (!flight || !gameInterface) return;
    const int32_t shift = ModifierDown(MODIFIER_SHIFT);
    const int32_t ctrl = ModifierDown(MODIFIER_CTRL);
    const int32_t alt = ModifierDown(MODIFIER_ALT);
    ShipSelection& selection = gameInterface->GetSelection();
    if (shift && ctrl) {
        QueryFlight(*gameInterface, *flight);
    } else if (!shift && !alt && !ctrl) {
        item->SetSlide(item->GetSlide() == FlightBarItem::kOpen ? FlightBarItem::kClosed
                                                                : FlightBarItem::kOpen);
    } else if (ctrl && !shift && !alt) {
        // Dead ships go first, so that a selection holding nothing else counts as empty and gets
        // no order.
        selection.PurgeDead();
        if (!selection.IsEmpty()) {
            EngineList ships;
            flight->GetShips(ships);
            selection.AttackList(ships);
        }
    } else if (alt && !shift) {
        gameInterface->FocusOnFlight(flight, 1);
    }
}

void FlightBarComponent::OnRightClickThunk(void* userData, GUIComponent* component) {
    FlightBarComponent* bar = BarOf(userData);
    FlightBarItem* item = bar ? bar->FindItem(component) : nullptr;
    ShipFlight* flight = item ? item->GetFlight() : nullptr;
    GameInterface* gameInterface = Interface();
    if (!flight || !gameInterface) return;
    ShipSelection& selection = gameInterface->GetSelection();
    const int32_t ctrl = ModifierDown(MODIFIER_CTRL);
    // Shift is settled first: with Ctrl it asks for information, alone it swallows the click so
    // that no order is given.
    if (ModifierDown(MODIFIER_SHIFT)) {
        if (ctrl) QueryFlight(*gameInterface, *flight);
        return;
    }
    if (ctrl) {
        EngineList ships;
        flight->GetShips(ships);
        selection.AttackList(ships);
        return;
    }
    ShipGroup* group = flight->GetGroup();
    DiplomacyManager* diplomacy = Root::GetDiplomacyManager();
    // Only relation 1, hostile, leads to an attack. Neutral, allied and unknown, which reads as 0,
    // all lead to an escort.
    const int32_t relation =
        group && diplomacy ? diplomacy->GetRelation(InternedString("PlayerGroup"), group->GetName()) : 0;
    if (relation == 1)
        selection.AttackShip(flight->GetLeaderShip());
    else
        selection.EscortShip(flight->GetLeaderShip());
}

void FlightBarComponent::OnDoubleClickThunk(void* userData, GUIComponent* component) {
    FlightBarComponent* bar = BarOf(userData);
    FlightBarItem* item = bar ? bar->FindItem(component) : nullptr;
    ShipFlight* flight = item ? item->GetFlight() : nullptr;
    GameInterface* gameInterface = Interface();
    if (!item || ModifierDown(MODIFIER_SHIFT)) return;
    // The preview ends before the camera is sent to the flight, so a later pointer leave finds
    // nothing to release and does not disturb the new view. It ends even if the flight is already
    // gone.
    item->EndPreview();
    if (flight && gameInterface) gameInterface->FocusOnFlight(flight, 1);
}

void FlightBarComponent::OnEnterThunk(void* userData, GUIComponent* component) {
    FlightBarComponent* bar = BarOf(userData);
    if (FlightBarItem* item = bar ? bar->FindItem(component) : nullptr) item->OnPointerEnter();
}

// If the card's item has been removed in the meantime nothing is found, and nothing is left to do,
// as its destructor has ended the preview.
void FlightBarComponent::OnLeaveThunk(void* userData, GUIComponent* component) {
    FlightBarComponent* bar = BarOf(userData);
    if (FlightBarItem* item = bar ? bar->FindItem(component) : nullptr) item->OnPointerLeave();
}
