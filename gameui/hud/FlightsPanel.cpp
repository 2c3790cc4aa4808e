/*
 * Shows the player's flights as a strip of frames, one for each flight that has ships, holding a
 * panel per pilot with bars, a role button and special action buttons. An observer on the player's
 * ship group only raises flags; the component's next Update reads them and rebuilds, recolours or
 * refreshes the strip. A rebuild throws away the entry and panel objects, while the GUI visuals
 * stay in slots that later panels take up again. GUI callbacks are static, so they find the screen
 * through their user data and the panel by climbing from the clicked component. Load has to come
 * before the first Update, and Unload releases entries before slots because the entries write to
 * them.
 */
#include "gameui/hud/FlightsPanel.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Action.h"
#include "crew/actions/ActionSets.h"
#include "crew/teams/ComponentHost.h"
#include "crew/teams/ShipGroup.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceHelpers.h"
#include "gameui/hud/PilotActionButtons.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIStandartColors.h"
#include "gui/GUITextureManager.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "modules/RocketModule.h"
#include "world/BaseModule.h"
#include "world/BigCarcass.h"
#include "world/ModuleArray.h"
#include "world/ShipCarcass.h"

namespace {

constexpr const char* kPilotPanel = "pPilotPanel";
constexpr const char* kBasePanel = "pPilotBasePanel";
constexpr int32_t kPilotInfoWindow = 17;
constexpr int32_t kBaseWindow = 5;
// The roles of the role menu's items.
constexpr int32_t kMenuRoles[] = {kRoleLeader,         kRoleAttack,  kRoleDefence,
                                  kRoleMissileDefence, kRoleStealth, kRoleRepair};

GamePlayer* FlightsPanelPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

GameInterface* FlightsPanelInterface() {
    return Root::GetGameInterface();
}

// Null comes back for a null parent, an unknown name and a component that is no visual alike, so
// callers can chain lookups and test once at the end.
GUIVisual* FindVisual(GUIComponent* parent, const char* name) {
    GUIComponent* found = parent ? parent->FindComponent(name) : nullptr;
    return found && found->IsKindOf(GUICLSID_VISUAL) ? static_cast<GUIVisual*>(found) : nullptr;
}

GUIButton* AsButton(GUIComponent* component) {
    return component && component->IsKindOf(GUICLSID_BUTTON) ? static_cast<GUIButton*>(component) : nullptr;
}

GUIProgressBar* AsBar(GUIComponent* component) {
    return dynamic_cast<GUIProgressBar*>(component);
}

// GUI callbacks start here: their user data leads to the in-flight screen, and that leads to this
// component. Both steps may give null, which callers treat as nothing to do.
FlightsPanelComponent* PanelOf(void* userData) {
    GameWindow2* screen = GameWindow2::Of(userData);
    return screen ? screen->GetFlightsPanel() : nullptr;
}

// Only a drag that began inside a pilot panel is accepted. The mothership's panel has another
// name, so it can take a drop but does not count as something dragged.
void AcceptPilotPanel(void*, GUIComponent*, GUIComponent* dragged, int* accept) {
    *accept = IsPilotPanelDrag(dragged) ? 1 : 0;
}

PilotPanelComponent* PilotPanelOf(void* userData, GUIComponent* component) {
    FlightsPanelComponent* panel = PanelOf(userData);
    return panel ? panel->FindPilotPanel(component) : nullptr;
}

int32_t FlightsPanelModifierDown(int32_t modifier) {
    Input* input = Root::GetInput();
    return input && input->IsModifierDown(modifier);
}

// The mothership's flight: its leader ship is the player's mothership.
bool IsMothershipFlight(ShipFlight* flight) {
    GamePlayer* player = FlightsPanelPlayer();
    BigShip* mothership = player ? player->GetMothership() : nullptr;
    // Both pointers are brought to GameObject first, so the comparison is made at their common
    // base and not between two different class types.
    return mothership && flight &&
           static_cast<GameObject*>(flight->GetLeaderShip()) == static_cast<GameObject*>(mothership);
}

// Each flight's focus toggle: successive double clicks on its pilots look at the ship, then the flight.
std::map<uint32_t, int32_t>& FocusToggles() {
    // Keyed by the flight's unique id and kept outside the panels, so the alternation goes on when
    // a rebuild replaces them. A flight seen for the first time starts at 0.
    static std::map<uint32_t, int32_t> toggles;
    return toggles;
}

// A null ship carries nothing, and null arrays are passed over. The search ends at the first array
// that holds a module of the class.
bool CarriesModuleOfClass(ShipCarcass* ship, int32_t classId) {
    if (!ship) return false;
    for (int32_t i = 0; i < ship->GetModuleArrayCount(); ++i)
        if (ModuleArray* array = ship->GetModuleArrayAt(i); array && array->HasModuleOfClass(classId))
            return true;
    return false;
}

}  // namespace

bool IsPilotPanelDrag(GUIComponent* dragged) {
    return dragged && GUIComponent::FindParentByName(dragged, kPilotPanel) != nullptr;
}

// Returns null when there is no parent or the layout gives no visual. A component of the wrong
// kind is destroyed before the error is logged, so it is not left behind in the parent.
GUIVisual* CreateFlightsVisual(const char* name, GUIComponent* parent) {
    if (!parent) return nullptr;
    GUIComponent* made = GUIComponent::CreateComponent(kFlightsLayout, name, 0, parent, name);
    if (made && made->IsKindOf(GUICLSID_VISUAL)) return static_cast<GUIVisual*>(made);
    if (made) GUIComponent::Destroy(made);
    LogError("In-flight screen: cannot make '%s' from %s\n", name, kFlightsLayout);
    return nullptr;
}

// Does nothing for a null visual or one without a texture, which spares the callers both tests.
void TintVisual(GUIVisual* visual, const ColorValue& colour) {
    if (GUITextureRect* texture = visual ? visual->GetTextureRect() : nullptr) texture->SetColor(colour);
}

// Turns group messages into flags and does no work itself. Several messages between two updates
// therefore cost one rebuild, and no panel is deleted while a message is still being handled.
class FlightsPanelObserver final : public ObserverLink {
public:
    explicit FlightsPanelObserver(FlightsPanelComponent* panel) : m_panel(panel) {}
    void OnMessage(ComponentMessage& message) override {
        switch (message.kind) {
            case 3:
            case kMessageDockCancel:
            case kMessageIntoCarrier:
            case kMessageLaunched:
            case kMessageShipLost:
            case kMessageMember:
                m_panel->SetFlags(FlightsPanelComponent::kRebuild);
                break;
            case kMessageSelection:
                m_panel->SetFlags(FlightsPanelComponent::kColours);
                break;
            case kMessageArmament:
                m_panel->SetFlags(FlightsPanelComponent::kStats);
                break;
            default:
                break;
        }
    }
    // Nothing needs doing here: FlightsPanelComponent::Update asks for the host and attaches this
    // observer again when it finds none.
    void OnHostGone() override {}

private:
    // Not owned. The panel owns this observer and drops it in Unload, which its destructor also
    // runs, so the pointer does not outlive its target.
    FlightsPanelComponent* m_panel;
};

// m_entry starts as null on purpose: SetEntry returns early when the entry is unchanged, so
// setting it here would skip the step that moves the visual into the flight's frame.
PilotPanelComponent::PilotPanelComponent(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot)
    : m_pilot(pilot), m_entry(nullptr), m_slot(slot) {
    if (GUIVisual* visual = GetVisual()) {
        visual->clickCallback = &OnClick;
        visual->doubleClickCallback = &OnDoubleClick;
        visual->acceptDropCallback = &AcceptPilotPanel;
    }
    m_armourBar = AsBar(Find("barArmor"));
    m_shieldBar = AsBar(Find("barShields"));
    // The bars and pictures take the pointer for their hints, so a click on them is the panel's.
    for (const char* part :
         {"barArmor", "barShields", "pPilotImg", "imgBase", "barArmorBase", "barShieldsBase"})
        if (GUIVisual* visual = Find(part)) {
            visual->clickCallback = &OnClick;
            visual->doubleClickCallback = &OnDoubleClick;
            visual->acceptDropCallback = &AcceptPilotPanel;
        }
    // The labels are localized once here, because Update puts them into the hint text whenever a
    // number changes.
    m_armourLabel = GUILocalize(String("#UI_FCC_ARMOR"));
    m_shieldLabel = GUILocalize(String("#UI_FCC_SHIELDS"));
    SetEntry(entry);
}

// The visual is hidden and its slot marked free, not destroyed, so that TakeSlot can hand it to
// the next panel.
PilotPanelComponent::~PilotPanelComponent() {
    if (!m_slot) return;
    m_slot->inUse = 0;
    if (m_slot->visual) m_slot->visual->SetVisible(0);
}

GUIVisual* PilotPanelComponent::Find(const char* name) const {
    return FindVisual(GetVisual(), name);
}

// The pilot is read from the handle at each call and may come back null, so the pointer should not
// be kept between updates.
GamePilot* PilotPanelComponent::GetPilot() const {
    return dynamic_cast<GamePilot*>(m_pilot.Read());
}

ShipCarcass* PilotPanelComponent::GetShip() const {
    GamePilot* pilot = GetPilot();
    return pilot ? pilot->GetShip() : nullptr;
}

// Moving to another entry also moves the visual under that flight's frame. With a null entry the
// visual stays under its present parent.
void PilotPanelComponent::SetEntry(FlightPanelEntry* entry) {
    if (entry == m_entry) return;
    m_entry = entry;
    GUIVisual* flightVisual = entry ? entry->GetVisual() : nullptr;
    if (flightVisual && GetVisual()) GUIComponent::SetParent(GetVisual(), flightVisual);
}

void PilotPanelComponent::Update(float) {
    ShipCarcass* ship = GetShip();
    // Without a ship the bars are emptied, but the hint texts and m_shown keep their last values.
    if (!ship) {
        if (m_armourBar) m_armourBar->value = 0;
        if (m_shieldBar) m_shieldBar->value = 0;
        return;
    }
    // The bars take a whole percentage, cut off and not rounded: 250 of 400 hit points give 62.5
    // and show as 62. A maximum of zero gives 0, which avoids the division.
    const float armour = ship->GetCurrentHitPoints();
    const float maxArmour = ship->GetHitPoints();
    const float energy = ship->GetEnergy();
    const float maxEnergy = ship->GetMaxEnergy();
    if (m_armourBar)
        m_armourBar->value = maxArmour > 0.0f ? static_cast<int32_t>(armour / maxArmour * 100.0f) : 0;
    if (m_shieldBar)
        m_shieldBar->value = maxEnergy > 0.0f ? static_cast<int32_t>(energy / maxEnergy * 100.0f) : 0;
    const int32_t shown[4] = {static_cast<int32_t>(armour), static_cast<int32_t>(maxArmour),
                              static_cast<int32_t>(energy), static_cast<int32_t>(maxEnergy)};
    // Texts are made again only when one of the four whole numbers changes. A fall from 250.9 to
    // 250.2 moves no digit, so it costs no formatting.
    if (std::equal(std::begin(shown), std::end(shown), std::begin(m_shown))) return;
    std::copy(std::begin(shown), std::end(shown), std::begin(m_shown));
    m_armourText.Format("%s %d/%d ", m_armourLabel.Text(), shown[0], shown[1]);
    m_shieldText.Format("%s %d/%d ", m_shieldLabel.Text(), shown[2], shown[3]);
    String hint;
    // Both bars get the same hint, armour and shields together, so it does not matter which one
    // the pointer rests on.
    hint.Format("%s|%s", m_armourText.Text(), m_shieldText.Text());
    for (GUIProgressBar* bar : {m_armourBar, m_shieldBar}) {
        if (!bar) continue;
        bar->hint = hint;
        bar->showHint = 1;
    }
}

void PilotPanelComponent::UpdateColour() {
    if (!m_slot) return;
    ShipCarcass* ship = GetShip();
    // The flight's colour is used only while the ship bears a selection mark. A panel without a
    // ship counts as not selected, and one without an entry falls back to group 0.
    const ColorValue colour = ship && ship->GetSelectionMarkKind() != 0
                                  ? GamePlayer::GetGroupColourName(m_entry ? m_entry->GetIndex() : 0)
                                  : GUIStandartColors::Instance().GetColor("ColorGroupNoSelect");
    TintVisual(GetVisual(), colour);
}

void PilotPanelComponent::OnClick(void* userData, GUIComponent* component) {
    PilotPanelComponent* panel = PilotPanelOf(userData, component);
    ShipCarcass* ship = panel ? panel->GetShip() : nullptr;
    GameInterface* gameInterface = FlightsPanelInterface();
    if (!ship || !gameInterface) return;
    // Alt is tested before Shift, so with both held the click acts as a double click. Shift
    // toggles the flight in the selection, and a plain click selects it.
    if (FlightsPanelModifierDown(MODIFIER_ALT)) {
        OnDoubleClick(userData, component);
    } else if (FlightsPanelModifierDown(MODIFIER_SHIFT)) {
        gameInterface->ToggleShipFlight(ship);
    } else {
        gameInterface->SelectShipFlight(ship);
    }
}

void PilotPanelComponent::OnDoubleClick(void* userData, GUIComponent* component) {
    PilotPanelComponent* panel = PilotPanelOf(userData, component);
    ShipCarcass* ship = panel ? panel->GetShip() : nullptr;
    GameInterface* gameInterface = FlightsPanelInterface();
    if (!ship || !gameInterface) return;
    ShipFlight* flight = ShipCarcass::GetFlight(*ship);
    // A ship without a flight has nothing to alternate with, so the camera goes to the ship.
    int32_t focusShip = 1;
    if (flight) {
        int32_t& toggle = FocusToggles()[flight->GetObjectUniqID()];
        // The toggle belongs to the flight, not the pilot. The first double click turns 0 into 1
        // and looks at the ship; the next, even on another pilot of that flight, turns it back to
        // 0 and looks at the whole flight.
        toggle = !toggle;
        focusShip = toggle;
    }
    gameInterface->SelectShipFlight(ship);
    GameUIHost* host = GameUIHost::Get();
    ProfileOptions options;
    String name;
    // By now the flight is selected and the toggle has moved. Only the camera is left alone,
    // either because the options cannot be read or because saveSelectionCameraType is set.
    if (!host || !host->GetProfileOptions(options, name) || options.saveSelectionCameraType) return;
    if (focusShip || !flight)
        gameInterface->FocusOnShip(ship);
    else
        gameInterface->FocusOnFlight(flight, 1);
}

PilotPanel::PilotPanel(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot)
    : PilotPanelComponent(pilot, entry, slot) {
    GUIVisual* visual = GetVisual();
    // Parts missing from the layout come back as null and are skipped. The mothership's panel sets
    // no drag callbacks, so this class alone provides the start of a drag.
    for (GUIVisual* part : {visual, Find("pPilotImg"), Find("barArmor"), Find("barShields")})
        if (part) {
            part->beginDragCallback = &OnBeginDrag;
            part->endDragCallback = &OnEndDrag;
        }
    // The pictures and bars take the pointer themselves: a right click on any of them is the panel's.
    for (GUIVisual* part : {visual, Find("pPilotImg"), Find("pPilotRankImg"), Find("pStatGuns"),
                            Find("pStatRockets"), Find("barArmor"), Find("barShields")})
        if (part) part->rightClickCallback = &OnRightClick;
    m_statGuns = Find("pStatGuns");
    m_statRockets = Find("pStatRockets");
    m_pilotImage = Find("pPilotImg");
    m_rankImage = Find("pPilotRankImg");
    m_assign = AsButton(Find("btAssign"));
    m_special = AsButton(Find("btSpecial"));
    m_specialButtons = Find("pSpecialButtons");
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    // A placeholder until UpdateStats puts in the picture for the pilot's corporation and rank.
    // The visual may have served another pilot, whose rank would otherwise still show.
    if (m_rankImage && textures) m_rankImage->SetTextureRect(textures->CreateTextureRect("None0"));
    if (m_pilotImage) {
        const String face = pilot ? pilot->face_texture.Get() : String();
        // An empty face name clears the picture, so a reused visual does not go on showing the
        // portrait of the pilot before.
        m_pilotImage->SetTextureRect(face.IsEmpty() ? nullptr : GetPilotPortrait(1, face.Text()));
    }
    ShowCaption(Find("lbName"), pilot ? GUILocalize(pilot->callsign.Get()) : String());
    if (m_assign) m_assign->clickCallback = &OnAssignClick;
    if (m_special) {
        m_special->clickCallback = &OnSpecialClick;
        if (pilot && !pilot->sign_texture.Get().IsEmpty())
            m_special->SetImage(pilot->sign_texture.Get().Text());
    }
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
    // This has to come last: SetRole changes the assign button and the portrait, so m_assign and
    // m_pilotImage must have been looked up already.
    if (member) SetRole(member->role);
}

// The visual lives on in its slot, so the special buttons are removed and their holder hidden
// here. The base destructor then hands back the slot.
PilotPanel::~PilotPanel() {
    m_buttons.clear();
    if (m_specialButtons) m_specialButtons->SetVisible(0);
}

void PilotPanel::Update(float dt) {
    PilotPanelComponent::Update(dt);
    if (!m_specialButtons) return;
    bool rebuild = false;
    for (auto walk = m_buttons.rbegin(); walk != m_buttons.rend(); ++walk) {
        (*walk)->Update(dt);
        if (!(*walk)->IsAlive()) rebuild = true;
    }
    // The rebuild waits until the walk is over because it clears m_buttons, which would pull the
    // iterator from under the loop. One dead button is enough to have them all made again.
    if (rebuild) RebuildSpecialButtons();
}

void PilotPanel::UpdateColour() {
    PilotPanelComponent::UpdateColour();
    // Unlike the frame of the panel, this picture keeps the flight's colour whether or not the
    // ship is selected.
    if (m_special && m_special->image)
        m_special->image->SetColor(GamePlayer::GetGroupColourName(m_entry ? m_entry->GetIndex() : 0));
}

void PilotPanel::UpdateStats() {
    ShipCarcass* ship = GetShip();
    if (!ship) {
        if (m_statGuns) m_statGuns->SetVisible(0);
        if (m_statRockets) m_statRockets->SetVisible(0);
        return;
    }
    // The two warning pictures share one row. Guns take position 1 and push rockets to 17; when
    // only the rocket picture shows, it moves up to 1 and leaves no gap.
    int32_t left = 1;
    const int32_t emptyGuns = ship->HasEmptyWeaponArrays();
    if (m_statGuns) {
        m_statGuns->SetVisible(emptyGuns);
        if (emptyGuns) {
            m_statGuns->SetLeft(left);
            left = 17;
        }
    }
    const int32_t emptyRockets = ShipCarcass::HasEmptyRocketLaunchers(*ship);
    if (m_statRockets) {
        m_statRockets->SetVisible(emptyRockets);
        if (emptyRockets) m_statRockets->SetLeft(left);
    }
    GamePilot* pilot = GetPilot();
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (m_rankImage && pilot && textures) {
        String rank;
        // The texture name is the corporation followed directly by the rank, so a corporation
        // "Abc" and rank 3 ask for "Abc3".
        rank.Format("%s%i", pilot->GetRankCorporation().Text(), pilot->GetRank());
        m_rankImage->SetTextureRect(textures->CreateTextureRect(rank.Text()));
        m_rankImage->SetVisible(1);
    }
}

// Brings the picture, hint and click action of the assign button, the state of the panel and the
// flight member's own role into line. The constructor calls it with the role already held,
// ChooseRole with a new one.
void PilotPanel::SetRole(int32_t role) {
    static const char* const kRoleImages[] = {"TaskLeader", "TaskAttack",  "TaskDefence",
                                              "TaskToBase", "TaskStealth", "TaskMissileDefence",
                                              "TaskRepair"};
    GamePilot* pilot = GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
    // Roles count from 1 and the pictures from 0, so role 4 takes kRoleImages[3], "TaskToBase". A
    // role outside 1 to 7 leaves the picture as it was. This order is not that of kMenuRoles.
    if (m_assign && role >= 1 && role <= 7) {
        m_assign->SetImage(kRoleImages[role - 1]);
        if (m_assign->image)
            m_assign->image->SetColor(GamePlayer::GetGroupColourName(m_entry ? m_entry->GetIndex() : 0));
    }
    String caption = TeamManager::GetRoleCaption(role);
    // A leader who is the only member leads nobody, so his caption is changed to the one for a
    // pilot alone. The test compares localized captions, not role numbers.
    if (caption.Equals(GUILocalize(String("#UI_PM_Leader"))) && flight && flight->GetMemberCount() == 1)
        caption = GUILocalize(String("#UI_PM_Alone"));
    if (m_assign) {
        char hint[256];
        // The localized hint is itself the format string and takes the caption as its argument, so
        // a translation has to keep that one string placeholder.
        FormatChecked(hint, sizeof(hint), GUILocalize(String("#UI_PM_Hint")).Text(), caption.Text());
        m_assign->hint = hint;
        m_assign->showHint = 1;
    }
    GUIVisual* visual = GetVisual();
    if (role == kRoleToBase) {
        // The panel as a whole is switched off and then its assign button on again, since
        // launching from the hangar is the one thing still offered. The button gets another
        // callback and hint to match.
        if (visual) visual->SetEnabled(0);
        if (m_assign) {
            m_assign->SetEnabled(1);
            m_assign->clickCallback = &OnLeaveHangarClick;
            m_assign->hint = GUILocalize(String("#UI_PM_LeaveHangar"));
        }
        TintVisual(m_pilotImage, ColorValue{0.5f, 0.5f, 0.5f, 1.0f});
        // The earlier role is saved only on the change itself. When a rebuild runs this again the
        // member already holds kRoleToBase, and saving then would overwrite savedRole with it.
        if (member && member->role != kRoleToBase) {
            member->savedRole = member->role;
            member->role = kRoleToBase;
        }
        return;
    }
    // Undoes what the base branch did to the panel, the click callback and the portrait, which
    // also matters for a visual that last showed a docked pilot.
    if (visual) visual->SetEnabled(1);
    if (m_assign) m_assign->clickCallback = &OnAssignClick;
    TintVisual(m_pilotImage, ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    if (!member) return;
    // For a member who is the leader only the field below is written. ChooseRole has the flight
    // elect a leader before it comes here with another role for him.
    if (member->role != kRoleLeader) member->SetRole(role);
    member->role = role;
}

// Returns whether the buttons are really on show, which the component uses to decide the state of
// its own button. A pilot in base gets none, and any still open are hidden.
int32_t PilotPanel::ShowSpecials() {
    GamePilot* pilot = GetPilot();
    if (!m_specialButtons || (pilot && pilot->IsInBase())) {
        HideSpecials();
        return 0;
    }
    if (GUIVisual::IsVisible(m_specialButtons)) return 1;
    // The holder is shown before the buttons are made because RebuildSpecialButtons hides it again
    // when there are none. The return value below therefore reads the visibility afresh.
    m_specialButtons->SetVisible(1);
    if (m_special) m_special->checked = 1;
    RebuildSpecialButtons();
    return GUIVisual::IsVisible(m_specialButtons);
}

void PilotPanel::HideSpecials() {
    if (m_specialButtons) m_specialButtons->SetVisible(0);
    if (m_special) m_special->checked = 0;
}

// Makes the buttons from what the pilot and ship hold at this moment: abilities first, then
// modules of limited use, then loaded launchers. Without a pilot or ship the list stays empty and
// the holder is hidden.
void PilotPanel::RebuildSpecialButtons() {
    m_buttons.clear();
    GamePilot* pilot = GetPilot();
    ShipCarcass* ship = GetShip();
    if (pilot && ship) {
        for (const auto& held : pilot->GetAbilities().GetActions())
            m_buttons.push_back(std::make_unique<SpecialActionButton>(this, held.second.get()));
        // Modules before launchers; only the rocket array takes launchers. An empty launcher stays fitted
        // but has no button: its button would go again at every update.
        std::vector<RocketModule*> launchers;
        for (int32_t i = 0; i < ship->GetModuleArrayCount(); ++i)
            for (ModuleClassIterator walk = ship->GetModuleArrayAt(i)->GetClassIterator(-1); !walk.AtEnd();
                 ++walk) {
                BaseModule* module = walk.GetModule();
                if (auto* launcher = RTTI_cast<RocketModule>(module)) {
                    // Launchers are only collected here and get their buttons after the loop, so
                    // they follow the modules whichever array they sit in.
                    if (launcher->GetRocketCount() > 0) launchers.push_back(launcher);
                } else if (module && module->GetLimitedUseInterface()) {
                    m_buttons.push_back(std::make_unique<SystemModuleButton>(this, module));
                }
            }
        for (RocketModule* launcher : launchers)
            m_buttons.push_back(std::make_unique<RocketButton>(this, launcher));
    }
    int32_t height = 0;
    int32_t previousKind = 0;
    // Walking backwards puts the last button made at the top: launchers, then modules, then
    // abilities at the bottom. Two buttons of one kind and one of another, each 20 high, get tops
    // 0, 20 and 45, which makes a height of 65.
    for (auto walk = m_buttons.rbegin(); walk != m_buttons.rend(); ++walk) {
        GUIButton* button = (*walk)->GetButton();
        if (!button) continue;
        // A previousKind of 0 means no button has been placed yet, so the gap of 5 comes between
        // kinds and not above the first button.
        if (previousKind && previousKind != (*walk)->GetKind()) height += 5;
        button->SetTop(height);
        height += button->GetHeight();
        previousKind = (*walk)->GetKind();
    }
    if (m_specialButtons) {
        m_specialButtons->SetHeight(height);
        if (m_special) m_specialButtons->SetLeft(m_special->GetLeft());
        // The negative top makes the stack grow upwards. With a height of 65 it starts at -67 and
        // ends at -2, just above the edge it is measured from.
        m_specialButtons->SetTop(-height - 2);
    }
    // Nothing was placed, so the empty holder is hidden and the special button unchecked. This is
    // how ShowSpecials comes to report 0.
    if (height == 0) HideSpecials();
}

void PilotPanel::OnBeginDrag(void* userData, GUIComponent* component, int* start, GUIPoint,
                             GUIDragInfo* info) {
    // The cast lets pilot panels through but not the mothership's. In that case start is left
    // untouched and no drag is asked for here.
    auto* panel = dynamic_cast<PilotPanel*>(PilotPanelOf(userData, component));
    if (!panel) return;
    GUITextureRect* portrait = panel->m_pilotImage ? panel->m_pilotImage->GetTextureRect() : nullptr;
    if (portrait && info) {
        // The drag gets a copy of the portrait, so the panel keeps its own picture. The offsets of
        // 32 are half the 64 by 64 size.
        info->image = portrait->Clone();
        info->width = 64;
        info->height = 64;
        info->offsetX = 32;
        info->offsetY = 32;
    }
    *start = 1;
}

// The drop target decides what happens. Empty space splits the pilot off into a new flight, the
// mothership's panel sends his flight to dock, and another pilot's panel moves him to that flight.
// His own panel or anything else changes nothing.
void PilotPanel::OnEndDrag(void* userData, GUIComponent* component, GUIComponent* target) {
    FlightsPanelComponent* flights = PanelOf(userData);
    auto* dragged = dynamic_cast<PilotPanel*>(flights ? flights->FindPilotPanel(component) : nullptr);
    if (!dragged) return;
    GameWindow2* screen = GameWindow2::Of(userData);
    GUIWindow* space = screen ? screen->GetGUIWindow() : nullptr;
    // The GUI finds no component over the screen's empty space (the window is transparent), so a drop there
    // arrives without a target while the screen has the focus.
    GUIApplication* gui = Root::GetGUIApplication();
    if (!target && space && gui && gui->GetFocusWindow() == space) target = space;
    if (!target) return;
    if (target == space) {
        dragged->SplitToNewFlight();
        return;
    }
    // flights cannot be null here, since dragged was found through it.
    PilotPanelComponent* other = flights->FindPilotPanel(target);
    if (!other || other == dragged) return;
    if (dynamic_cast<MothershipPanel*>(other))
        dragged->DockFlight();
    else
        dragged->MoveToFlightOf(*other);
}

namespace {

// The pilot leaves its flight; the flight elects a leader when it lost its own.
void LeaveFlight(GamePilot& pilot, ShipFlight& flight) {
    // The pilot must be out before the leader is looked for, so that the election is held among
    // those who stay.
    flight.RemovePilot(&pilot);
    if (!flight.GetLeaderPilot()) flight.ElectLeader();
}

}  // namespace

void PilotPanel::SplitToNewFlight() {
    GamePilot* pilot = GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    GamePlayer* player = FlightsPanelPlayer();
    ShipGroup* group = player ? player->GetGroup() : nullptr;
    // With fewer than two ships there is nobody to split from: the pilot would only swap one
    // flight of his own for another.
    if (!flight || !group || flight->GetShipCount() < 2) return;
    // The new flight is made before the pilot leaves the old one, so if that fails he stays where
    // he was.
    ShipFlight* fresh = group->CreateFlight("");
    if (!fresh) return;
    LeaveFlight(*pilot, *flight);
    fresh->AddPilot(pilot);
}

void PilotPanel::DockFlight() {
    GamePilot* pilot = GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    GamePlayer* player = FlightsPanelPlayer();
    // The order goes to the AI of the flight, so the whole flight docks and not just the pilot who
    // was dragged.
    if (flight && player) flight->GetAIControl().Dock(player->GetMothership());
}

void PilotPanel::MoveToFlightOf(PilotPanelComponent& other) {
    GamePilot* pilot = GetPilot();
    GamePilot* host = other.GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    ShipFlight* target = host ? host->GetFlight() : nullptr;
    // Everything is checked before the pilot leaves his flight, so a refused move changes nothing.
    // Joining his own flight is pointless, and a host who is in base takes nobody in.
    if (!flight || !target || target == flight || host->IsInBase()) return;
    LeaveFlight(*pilot, *flight);
    target->AddPilot(pilot);
}

void PilotPanel::OnAssignClick(void* userData, GUIComponent* component) {
    FlightsPanelComponent* flights = PanelOf(userData);
    if (PilotPanelComponent* panel = flights ? flights->FindPilotPanel(component) : nullptr)
        flights->OpenPilotMenu(panel);
}

// Takes the place of OnAssignClick on the assign button while SetRole has the panel in the base
// role. The next call with another role puts the usual callback back.
void PilotPanel::OnLeaveHangarClick(void* userData, GUIComponent* component) {
    PilotPanelComponent* panel = PilotPanelOf(userData, component);
    GamePilot* pilot = panel ? panel->GetPilot() : nullptr;
    GamePlayer* player = FlightsPanelPlayer();
    BigShipHangar* hangar = player ? player->GetMothershipHangar() : nullptr;
    if (!pilot || !hangar) return;
    const int32_t slot = hangar->FindShip(pilot->GetShip());
    // A negative slot means the hangar does not hold this ship, and then nothing is launched.
    if (slot >= 0) hangar->LaunchShip(slot);
}

void PilotPanel::OnSpecialClick(void* userData, GUIComponent* component) {
    FlightsPanelComponent* flights = PanelOf(userData);
    auto* panel = dynamic_cast<PilotPanel*>(flights ? flights->FindPilotPanel(component) : nullptr);
    if (!panel) return;
    // While the specials are shown for all panels, a click on one pilot's button ends that mode
    // for everyone. Otherwise it opens or closes this pilot's buttons alone.
    if (flights->GetShowSpecials())
        flights->ShowSpecials(0);
    else if (panel->m_specialButtons && GUIVisual::IsVisible(panel->m_specialButtons))
        panel->HideSpecials();
    else
        panel->ShowSpecials();
}

void PilotPanel::OnRightClick(void* userData, GUIComponent* component) {
    PilotPanelComponent* panel = PilotPanelOf(userData, component);
    GameUIHost* host = GameUIHost::Get();
    GameInterface* gameInterface = FlightsPanelInterface();
    // GetShip goes through the pilot, so a ship found here also proves there is a pilot. That is
    // why he is used below without a test of his own.
    if (!panel || !panel->GetShip() || !gameInterface || (host && host->IsTutorialLevel())) return;
    GamePilot* pilot = panel->GetPilot();
    if (PilotInfoTarget* info =
            PilotInfoTarget::Of(gameInterface->GetWindowStack().Open(kPilotInfoWindow, 0)))
        info->SetPilot(pilot, pilot->GetShip());
    else
        LogWrite("Pilot::OnRClick: activeWindow is not GW_PILOTINFO2!\n");
}

MothershipPanel::MothershipPanel(GamePilot* pilot, FlightPanelEntry* entry, PanelSlot* slot)
    : PilotPanelComponent(pilot, entry, slot) {
    for (GUIVisual* part : {GetVisual(), Find("imgBase"), Find("barArmorBase"), Find("barShieldsBase")})
        if (part)
            part->rightClickCallback = [](void*, GUIComponent*) {
                GameUIHost* host = GameUIHost::Get();
                GameInterface* gameInterface = FlightsPanelInterface();
                if (gameInterface && !(host && host->IsTutorialLevel()))
                    gameInterface->GetWindowStack().Open(kBaseWindow, 0);
            };
    if (GUIVisual* image = Find("imgBase")) {
        const String face = pilot ? pilot->face_texture.Get() : String();
        image->SetTextureRect(face.IsEmpty() ? nullptr : GetPilotPortrait(1, face.Text()));
    }
    // The base class looked for bars under the pilot panel's names. Where the mothership's own
    // bars exist they replace those, and the inherited Update then fills them without knowing the
    // difference.
    if (GUIProgressBar* bar = AsBar(Find("barArmorBase"))) m_armourBar = bar;
    if (GUIProgressBar* bar = AsBar(Find("barShieldsBase"))) m_shieldBar = bar;
    m_credits = dynamic_cast<GUIText*>(Find("lbCredits"));
    m_base = dynamic_cast<GUIText*>(Find("lbBase"));
    struct Binding {
        const char* name;
        GUIClickCallback click;
    };
    const Binding bindings[] = {{"btDockAll",
                                 [](void*, GUIComponent*) {
                                     if (GamePlayer* player = FlightsPanelPlayer())
                                         player->SendFlightsToMothership();
                                 }},
                                {"btLaunchAll",
                                 [](void*, GUIComponent*) {
                                     if (GamePlayer* player = FlightsPanelPlayer())
                                         player->LaunchAllFromHangar();
                                 }},
                                {"btBaseSign", [](void*, GUIComponent*) {
                                     if (GameInterface* gameInterface = FlightsPanelInterface())
                                         gameInterface->GetWindowStack().Open(kBaseWindow, 0);
                                 }}};
    for (const Binding& binding : bindings)
        if (GUIButton* button = AsButton(Find(binding.name))) {
            button->clickCallback = binding.click;
            // The visual may have served an earlier panel, so the checked state is cleared along
            // with binding the callback.
            button->checked = 0;
        }
}

namespace {

// Shared by every mothership panel, so a panel made again shows the name its predecessor took.
String& MothershipBaseName() {
    static String name;
    return name;
}

// The flags are pointers to values held by the host, and clearing one here marks that event as
// dealt with. A null pointer counts as not set.
void TakeMothershipBaseName() {
    GameUIHost* host = GameUIHost::Get();
    if (!host) return;
    const MothershipNameFlags flags = host->GetMothershipNameFlags();
    const auto isSet = [](const int32_t* flag) { return flag && *flag; };
    const auto clear = [](int32_t* flag) {
        if (flag) *flag = 0;
    };
    // A script's caption wins; otherwise a new game, a new mothership or a new location name the hull again.
    if (isSet(flags.captionChanged) && flags.caption) {
        MothershipBaseName() = *flags.caption;
        clear(flags.captionChanged);
    } else if (isSet(flags.newGame) || isSet(flags.replaced) || isSet(flags.locationEntered)) {
        MothershipBaseName() = ShipCarcass::GetBaseName();
        clear(flags.newGame);
        clear(flags.locationEntered);
    }
}

}  // namespace

void MothershipPanel::Update(float dt) {
    PilotPanelComponent::Update(dt);
    GamePlayer* player = FlightsPanelPlayer();
    // The text is formatted only when the amount differs from the one last shown, although this
    // runs at every update.
    if (player && player->GetCredits() != m_shownCredits) {
        m_shownCredits = player->GetCredits();
        String text;
        text.Format("%d", m_shownCredits);
        ShowCaption(m_credits, text);
    }
    TakeMothershipBaseName();
    ShowCaption(m_base, MothershipBaseName());
}

FlightPanelEntry::FlightPanelEntry(ShipFlight* flight, FlightsPanelComponent* component, PanelSlot* slot,
                                   int32_t index)
    : m_flight(flight), m_component(component), m_slot(slot), m_index(index) {}

// The pilot panels go first and give back their own slots, while the frame they sit in is still
// there. Only then is the flight's slot freed and its visual hidden.
FlightPanelEntry::~FlightPanelEntry() {
    m_panels.clear();
    if (!m_slot) return;
    m_slot->inUse = 0;
    if (m_slot->visual) m_slot->visual->SetVisible(0);
}

ShipFlight* FlightPanelEntry::GetFlight() const {
    return dynamic_cast<ShipFlight*>(m_flight.Read());
}

// Takes ownership of the panel, which AddPilot makes with new. The visual moves into the flight's
// frame, so the positions that Layout sets are measured inside it.
void FlightPanelEntry::AddPilotPanel(PilotPanelComponent* panel) {
    if (GetVisual() && panel->GetVisual()) GUIComponent::SetParent(panel->GetVisual(), GetVisual());
    m_panels.emplace_back(panel);
}

// left is where this frame starts on the way in and where the next one starts on the way out. Two
// pilots 60 wide stand at 3 and 63, the frame is 126 wide, and left grows by 130. An entry without
// a visual does not move it.
void FlightPanelEntry::Layout(int32_t& left) {
    GUIVisual* visual = GetVisual();
    if (!visual) return;
    TintVisual(visual, GamePlayer::GetGroupColourName(m_index));
    visual->SetLeft(left);
    int32_t x = 3;
    for (const auto& panel : m_panels) {
        GUIVisual* pilotVisual = panel->GetVisual();
        if (!pilotVisual) continue;
        pilotVisual->SetLeft(x);
        x += pilotVisual->GetWidth();
    }
    visual->SetWidth(x + 3);
    left += visual->GetWidth() + 4;
    // The first panel sets the height for the whole frame. An empty entry keeps the height it had.
    if (!m_panels.empty() && m_panels.front()->GetVisual())
        visual->SetHeight(m_panels.front()->GetVisual()->GetHeight() + 3);
}

void FlightPanelEntry::Update(float dt) {
    for (const auto& panel : m_panels) panel->Update(dt);
}

FlightsPanelComponent::FlightsPanelComponent(GUIGameWindow* owner) : WindowComponent("", owner) {}

FlightsPanelComponent::~FlightsPanelComponent() {
    // Named with its class because virtual dispatch no longer reaches a derived class from a
    // destructor; this makes it plain which version runs.
    FlightsPanelComponent::Unload();
}

int32_t FlightsPanelComponent::Load() {
    m_observer = std::make_unique<FlightsPanelObserver>(this);
    GamePlayer* player = FlightsPanelPlayer();
    // The player's group may not exist yet. The observer then stays without a host, and Update
    // attaches it later.
    if (ShipGroup* group = player ? player->GetGroup() : nullptr) group->AddObserver(*m_observer);
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    m_pilotMenu = window ? dynamic_cast<GUIPopupMenu*>(window->FindComponent("pmPilotMenu")) : nullptr;
    if (m_pilotMenu) {
        m_pilotMenu->hideCallback = &OnMenuClosed;
        // The bound of 6 is the length of kMenuRoles: a menu item is tied to its role by position
        // alone, so the two orders must agree.
        for (int i = 0; i < m_pilotMenu->GetItemCount() && i < 6; ++i)
            m_pilotMenu->GetItem(i)->clickCallback = &OnMenuItem;
        // Kept so that OpenPilotMenu can give an item its ordinary colour again after it was
        // highlighted.
        if (m_pilotMenu->GetItemCount() > 1) m_normalColour = m_pilotMenu->GetItem(1)->fontColor;
    }
    m_flags |= kRebuild;
    return 1;
}

// The order matters. The menu is closed while its target panel still exists, the entries go before
// the slots because their destructors write to them, and the slot visuals are destroyed before the
// lists that point to them are cleared.
void FlightsPanelComponent::Unload() {
    if (m_menuTarget) ClosePilotMenu();
    m_observer.reset();
    m_entries.clear();
    DestroySlotVisuals();
    m_pilotSlots.clear();
    m_flightSlots.clear();
    m_pilotMenu = nullptr;
}

void FlightsPanelComponent::DestroySlotVisuals() {
    // The screen's GUI window outlives this component (every in-flight screen of every location takes it up
    // again), so visuals left in it would pile up over a campaign; it may also be gone already, with them.
    // Only pointers are compared until a visual is known to be one of its live children.
    if (m_pilotSlots.empty() && m_flightSlots.empty()) return;
    GUIApplication* gui = Root::GetGUIApplication();
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    if (!gui || !window) return;
    bool listed = false;
    // The window pointer is only compared with the application's list here. Its children are read
    // further down, once it has been found there.
    for (int i = 0; i < gui->GetWindowCount() && !listed; ++i) listed = gui->GetWindow(i) == window;
    if (!listed) return;
    // A copy of the child list, taken first so that destroying visuals below does not disturb the
    // walk over the window's children.
    std::vector<GUIComponent*> children;
    for (int i = 0; i < window->GetChildCount(); ++i) children.push_back(window->GetChild(i));
    for (auto* slots : {&m_pilotSlots, &m_flightSlots})
        for (const auto& slot : *slots)
            if (slot->visual && std::find(children.begin(), children.end(), slot->visual) != children.end()) {
                GUIComponent::Destroy(slot->visual);
                slot->visual = nullptr;
            }
}

void FlightsPanelComponent::Update(float dt) {
    // A level's script places the player's team after the screen was made: the panel takes up the player's
    // group once there is one (and again should it be made anew), and shows its flights.
    if (m_observer && !m_observer->GetHost()) {
        GamePlayer* player = FlightsPanelPlayer();
        if (ShipGroup* group = player ? player->FindGroup(InternedString("PlayerGroup")) : nullptr) {
            group->AddObserver(*m_observer);
            m_flags |= kRebuild;
        }
    }
    // A full rebuild also recolours and refreshes the stats and clears both of those flags, so the
    // next two tests do no work twice. The rebuild therefore has to come first.
    if (m_flags & kRebuild) Rebuild();
    if (m_flags & kColours) UpdatePanels();
    if (m_flags & kStats) UpdateStats();
    for (const auto& entry : m_entries) entry->Update(dt);
}

void FlightsPanelComponent::Rebuild() {
    // m_menuTarget points at a panel that the next line deletes, so the menu must let go of it
    // beforehand.
    if (m_menuTarget) ClosePilotMenu();
    m_entries.clear();
    // Cleared before the early returns: without a player or group the strip stays empty and is not
    // tried again until something raises the flag.
    m_flags &= ~kRebuild;
    GamePlayer* player = FlightsPanelPlayer();
    if (!player) return;
    ShipGroup* group = player->GetGroup();
    if (!group) return;
    for (auto walk = group->FlightsBegin(); !walk.Equals(ShipGroup::FlightsEnd()); walk.Next()) {
        ShipFlight* flight = walk.Get();
        if (!flight || flight->GetShipCount() <= 0) continue;
        FlightPanelEntry* entry = AddFlight(flight);
        if (!entry) continue;
        for (auto ships = flight->ShipsBegin(); !ships.Equals(ShipFlight::ShipsEnd()); ships.Next()) {
            GamePilot* pilot = ships.GetPilot();
            ShipCarcass* ship = pilot ? pilot->GetShip() : nullptr;
            // Goes from the listed pilot to his ship and back to the pilot that ship names. A
            // pilot without a ship, or a ship without a pilot, gets no panel.
            GamePilot* own = ship ? dynamic_cast<GamePilot*>(ship->GetPilot()) : nullptr;
            if (own) AddPilot(entry, own);
        }
    }
    Layout();
    UpdateStats();
}

// Takes the first free slot and makes a new one only when all are in use. front matters only for a
// new slot. The visual may still be null on return if it could not be created, which entries and
// panels allow for.
PanelSlot* FlightsPanelComponent::TakeSlot(std::vector<std::unique_ptr<PanelSlot>>& slots, const char* name,
                                           int32_t front) {
    PanelSlot* slot = nullptr;
    for (const auto& candidate : slots)
        if (!candidate->inUse) {
            slot = candidate.get();
            break;
        }
    if (!slot) {
        auto made = std::make_unique<PanelSlot>();
        slot = made.get();
        // The list holds pointers to slots, so inserting one does not move the others, and panels
        // may go on keeping their raw PanelSlot pointers.
        slots.insert(front ? slots.begin() : slots.end(), std::move(made));
    }
    GUIWindow* window = GetOwner() ? GetOwner()->GetGUIWindow() : nullptr;
    // Pilot and mothership panels share one list of slots, so a free slot may hold a visual of the
    // other kind. That one is destroyed and the right one made below.
    if (slot->visual && !slot->visual->GetName().EqualsText(name)) {
        GUIComponent::Destroy(slot->visual);
        slot->visual = nullptr;
    }
    if (!slot->visual) slot->visual = CreateFlightsVisual(name, window);
    slot->inUse = 1;
    if (slot->visual) {
        // The last user moved this visual into a flight's frame. It returns to the window first,
        // and SetEntry moves it on to its new frame.
        if (slot->visual->GetParent() != window) GUIComponent::SetParent(slot->visual, window);
        slot->visual->SetVisible(1);
    }
    return slot;
}

FlightPanelEntry* FlightsPanelComponent::AddFlight(ShipFlight* flight) {
    const int32_t mothership = IsMothershipFlight(flight);
    PanelSlot* slot = TakeSlot(m_flightSlots, "pFlightPanel", mothership);
    // The index is the number of entries made so far, not the place in the strip. If the
    // mothership's flight comes third it gets index 2 and yet stands first; the index picks the
    // colour.
    auto entry =
        std::make_unique<FlightPanelEntry>(flight, this, slot, static_cast<int32_t>(m_entries.size()));
    FlightPanelEntry* made = entry.get();
    m_entries.insert(mothership ? m_entries.begin() : m_entries.end(), std::move(entry));
    return made;
}

PilotPanelComponent* FlightsPanelComponent::AddPilot(FlightPanelEntry* entry, GamePilot* pilot) {
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    // The flight's name chooses the kind of panel here, while its place in the strip depends on
    // the leader ship in AddFlight.
    const bool base = flight && std::strcmp(flight->GetNameText(), "Mothership") == 0;
    PanelSlot* slot = TakeSlot(m_pilotSlots, base ? kBasePanel : kPilotPanel, 0);
    PilotPanelComponent* panel =
        base ? static_cast<PilotPanelComponent*>(new MothershipPanel(pilot, entry, slot))
             : new PilotPanel(pilot, entry, slot);
    entry->AddPilotPanel(panel);
    // A panel made by a rebuild takes on the mode last set through ShowSpecials, so specials shown
    // for all stay open when the flights change.
    if (m_showSpecials) {
        panel->ShowSpecials();
    } else {
        panel->HideSpecials();
        if (m_menuTarget) ClosePilotMenu();
    }
    return panel;
}

void FlightsPanelComponent::Layout() {
    int32_t left = 0;
    for (const auto& entry : m_entries) entry->Layout(left);
    UpdatePanels();
}

void FlightsPanelComponent::UpdatePanels() {
    for (const auto& entry : m_entries)
        for (int32_t i = 0; i < entry->GetPilotPanelCount(); ++i) entry->GetPilotPanel(i)->UpdateColour();
    m_flags &= ~kColours;
}

void FlightsPanelComponent::UpdateStats() {
    for (const auto& entry : m_entries)
        for (int32_t i = 0; i < entry->GetPilotPanelCount(); ++i) entry->GetPilotPanel(i)->UpdateStats();
    m_flags &= ~kStats;
}

// Climbs from any part of a panel to the visual that bears a panel name, then finds the object by
// comparing pointers. Null means the component lies outside the panels or its visual belongs to no
// current entry.
PilotPanelComponent* FlightsPanelComponent::FindPilotPanel(GUIComponent* visual) const {
    GUIComponent* panelVisual = GUIComponent::FindParentByName(visual, kPilotPanel);
    if (!panelVisual) panelVisual = GUIComponent::FindParentByName(visual, kBasePanel);
    if (!panelVisual) return nullptr;
    for (const auto& entry : m_entries)
        for (int32_t i = 0; i < entry->GetPilotPanelCount(); ++i)
            if (entry->GetPilotPanel(i)->GetVisual() == panelVisual) return entry->GetPilotPanel(i);
    return nullptr;
}

FlightPanelEntry* FlightsPanelComponent::FindEntry(int32_t index) const {
    // Compares the stored index, because an entry's place in the list can differ from it once the
    // mothership's flight has been put in front.
    for (const auto& entry : m_entries)
        if (entry->GetIndex() == index) return entry.get();
    return nullptr;
}

// The mode is stored for panels made later, but the screen's button is checked only if at least
// one panel has something to show. Turned on with no specials about, it stays unchecked.
void FlightsPanelComponent::ShowSpecials(int32_t on) {
    m_showSpecials = on;
    int32_t shown = 0;
    for (const auto& entry : m_entries)
        for (int32_t i = 0; i < entry->GetPilotPanelCount(); ++i) {
            PilotPanelComponent* panel = entry->GetPilotPanel(i);
            if (on) {
                if (panel->ShowSpecials()) shown = 1;
            } else {
                panel->HideSpecials();
            }
        }
    GameWindow2Controls::SetButtonChecked(GetOwner() ? GetOwner()->QueryControls() : nullptr, "btShowSpecial",
                                          shown);
}

void FlightsPanelComponent::ClosePilotMenu() {
    PilotPanelComponent* target = m_menuTarget;
    // Cleared before the menu is closed, so if closing calls OnMenuClosed that callback finds no
    // target and returns at once.
    m_menuTarget = nullptr;
    if (auto* pilotPanel = dynamic_cast<PilotPanel*>(target))
        if (pilotPanel->GetAssignButton()) pilotPanel->GetAssignButton()->checked = 0;
    if (m_pilotMenu && GUIVisual::IsVisible(m_pilotMenu)) GUIPopupMenu::Close(m_pilotMenu);
}

void FlightsPanelComponent::OpenPilotMenu(PilotPanelComponent* panel) {
    auto* pilotPanel = dynamic_cast<PilotPanel*>(panel);
    if (!m_pilotMenu || !pilotPanel) return;
    // A second click on the same pilot's button closes the menu. A click on another pilot's closes
    // it for the first and opens it for him.
    if (m_menuTarget == panel) {
        ClosePilotMenu();
        return;
    }
    if (m_menuTarget) ClosePilotMenu();
    m_menuTarget = panel;
    if (pilotPanel->GetAssignButton()) pilotPanel->GetAssignButton()->checked = 1;
    GamePilot* pilot = panel->GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    const int32_t count = m_pilotMenu->GetItemCount();
    // A lone ship has no role to choose, so items 1 to 5 are disabled and the highlight goes to
    // item 1.
    if (flight && flight->GetShipCount() == 1) {
        for (int i = 1; i < count && i < 6; ++i) {
            m_pilotMenu->GetItem(i)->SetEnabled(0);
            m_pilotMenu->GetItem(i)->fontColor = i == 1 ? m_highlightColour : m_normalColour;
        }
    } else {
        FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
        const int32_t role = member ? member->role : 0;
        ShipCarcass* ship = panel->GetShip();
        for (int i = 0; i < count && i < 6; ++i) {
            // The item of the role already held is disabled here and highlighted below, so it
            // serves as a mark and not as a choice.
            int32_t enabled = kMenuRoles[i] != role;
            // The special roles need the module that carries them out.
            static const int32_t kNeededModule[] = {0, 0, 0, 40, 34, 38};
            // kNeededModule runs parallel to kMenuRoles, with 0 where no module is required.
            // Stealth, at index 4, is offered only if the ship carries a module of class 34.
            // Without a ship these three items are off.
            if (kNeededModule[i] && !CarriesModuleOfClass(ship, kNeededModule[i])) enabled = 0;
            m_pilotMenu->GetItem(i)->SetEnabled(enabled);
            m_pilotMenu->GetItem(i)->fontColor = kMenuRoles[i] == role ? m_highlightColour : m_normalColour;
        }
    }
    m_pilotMenu->BringToFront();
    FlightPanelEntry* entry = panel->GetEntry();
    m_pilotMenu->SetItemsColor(GamePlayer::GetGroupColourName(entry ? entry->GetIndex() : 0));
    // Align fills in the position from the assign button. Without that button the menu opens at 0,
    // 0.
    GUIPoint at{0, 0};
    if (pilotPanel->GetAssignButton()) pilotPanel->GetAssignButton()->Align(&at);
    GUIPopupMenu::Popup(at, m_pilotMenu);
}

void FlightsPanelComponent::ChooseRole(int32_t role) {
    PilotPanelComponent* target = m_menuTarget;
    GamePilot* pilot = target ? target->GetPilot() : nullptr;
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    if (!pilot || !flight) return;
    // Leadership is a matter for the flight, as it touches two pilots. The rebuild then makes the
    // panels again, each with the role its member now holds.
    if (role == kRoleLeader) {
        flight->SetLeader(pilot);
        m_flags |= kRebuild;
        return;
    }
    FlightMember* member = flight->FindMemberByPilot(pilot);
    // A leader who takes another role must be replaced first, so the flight elects before his role
    // is written below.
    if (member && member->role == kRoleLeader) {
        flight->ElectLeader();
        m_flags |= kRebuild;
    }
    // The rebuild flag acts only at the next Update, so target still exists here and shows its new
    // role at once.
    target->SetRole(role);
}

void FlightsPanelComponent::OnMenuItem(void* userData, GUIComponent* component) {
    FlightsPanelComponent* panel = PanelOf(userData);
    if (!panel || !panel->m_pilotMenu) return;
    // The clicked item is recognised by pointer, and its position picks the role. Items beyond the
    // sixth have no entry in kMenuRoles and are not looked at.
    for (int i = 0; i < panel->m_pilotMenu->GetItemCount() && i < 6; ++i)
        if (panel->m_pilotMenu->GetItem(i) == component) panel->ChooseRole(kMenuRoles[i]);
}

// Covers the menu being hidden without ClosePilotMenu, and does the same clean-up except for
// closing it. After ClosePilotMenu the target is already null and nothing is left to do.
void FlightsPanelComponent::OnMenuClosed(void* userData, GUIComponent*) {
    FlightsPanelComponent* panel = PanelOf(userData);
    if (!panel || !panel->m_menuTarget) return;
    if (auto* pilotPanel = dynamic_cast<PilotPanel*>(panel->m_menuTarget))
        if (pilotPanel->GetAssignButton()) pilotPanel->GetAssignButton()->checked = 0;
    panel->m_menuTarget = nullptr;
}
