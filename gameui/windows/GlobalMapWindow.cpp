/*
 * Builds the map screen from one program-wide state that outlives the windows. LoadCoords fills
 * the location table and the paths from XML, while AppendRoute or LoadRoute fills the route.
 * Create turns the table into stars and captions and the route into waypoints, all under one
 * parent panel. A star click writes two text keys into the same state and then opens the
 * description window, whose Create reads them back, so the keys have to be written first.
 */
#include "gameui/windows/GlobalMapWindow.h"

#include <cstdlib>
#include <memory>

#include "core/Log.h"
#include "core/Root.h"
#include "core/Stream.h"
#include "core/XML.h"
#include "crew/Perk.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/KeyMapTable.h"
#include "world/LocationManager.h"

namespace {

// Also the source of the single pieces: Create makes each star, caption and waypoint from its
// named entry in this layout.
constexpr const char* kLayout = "DATA\\GUI\\GlobalMapWindow.scr";
constexpr const char* kMapFile = "DATA\\GAME\\GlobalMap.xml";
// A star's or waypoint's icon is centred on its point.
constexpr int32_t kIconOffsetX = 20;
constexpr int32_t kIconOffsetY = 21;

// Locations are keyed by lower-cased name and kept in name order, which decides the winner of a
// prefix lookup.
struct MapState {
    std::map<std::string, GlobalMapWindow::LocationRecord> locations;
    std::vector<std::pair<String, String>> paths;
    // Lower-cased by AppendRoute, in the order added; a name may occur more than once.
    std::vector<String> route;
    // The waypoints the open map made; destroyed with it.
    std::vector<GUIComponent*> markers;
    // Localisation keys, not display text.
    String caption;
    String description;
};

// Built on the first call, so it does not depend on the initialisation order of other statics.
MapState& State() {
    static MapState state;
    return state;
}

String Lower(const String& text) {
    String lower(text);
    lower.MakeLower();
    return lower;
}

// "%i": decimal, "0x" hexadecimal or leading-zero octal; 0 when no number starts the text.
int32_t ConvertInt(const String& text) {
    // Base 0 makes a zero-padded "010" read as 8, not 10; "12px" reads as 12, because parsing
    // stops at the first character that does not fit.
    return static_cast<int32_t>(std::strtol(text.Text(), nullptr, 0));
}

// Emptying the list after destroying the controls keeps it free of dead pointers, so a further
// call from the destructor or ClearLocations finds nothing to destroy.
void DestroyMarkers() {
    for (GUIComponent* marker : State().markers) GUIComponent::Destroy(marker);
    State().markers.clear();
}

// Null and non-visual components are ignored, so callers may pass the result of a lookup or a
// creation unchecked. The point (300, 200) puts the icon's corner at (280, 179).
void Place(GUIComponent* component, GlobalMapWindow::Point point) {
    if (!component || !component->IsKindOf(GUICLSID_VISUAL)) return;
    static_cast<GUIVisual*>(component)->SetLeft(point.x - kIconOffsetX);
    static_cast<GUIVisual*>(component)->SetTop(point.y - kIconOffsetY);
}

// Lower-cased to compare equal with the table's keys and the route's names; empty when there is no
// location manager.
String CurrentLocation() {
    LocationManager* locations = Root::GetLocationManager();
    return locations ? Lower(locations->currentSystemName) : String();
}

}  // namespace

// Ends the pause here as well as in Hide, which covers a window destroyed while it is still shown.
GlobalMapWindow::~GlobalMapWindow() {
    DestroyMarkers();
    m_pause.End();
}

const std::map<std::string, GlobalMapWindow::LocationRecord>& GlobalMapWindow::GetLocations() {
    return State().locations;
}

const std::vector<std::pair<String, String>>& GlobalMapWindow::GetPaths() {
    return State().paths;
}

const std::vector<String>& GlobalMapWindow::GetRoute() {
    return State().route;
}

const String& GlobalMapWindow::GetDescriptionCaption() {
    return State().caption;
}

const String& GlobalMapWindow::GetDescriptionText() {
    return State().description;
}

// The route and the waypoints stay. With the table empty, Create loads the file again the next
// time it makes a new GUI window.
void GlobalMapWindow::ForgetLocations() {
    State().locations.clear();
    State().paths.clear();
}

// Changes the data only: waypoint controls are made in Create, so a map that is already open does
// not gain one from this call.
void GlobalMapWindow::AppendRoute(const String& name) {
    State().route.push_back(Lower(name));
}

// The location table is left alone in spite of the name. Waypoints vanish from an open map at
// once.
int32_t GlobalMapWindow::ClearLocations() {
    DestroyMarkers();
    State().route.clear();
    return 1;
}

int32_t GlobalMapWindow::LoadCoords() {
    MapState& state = State();
    state.locations.clear();
    auto document = std::make_unique<XML::XMLDocument>(kMapFile);
    if (!document->LoadFile()) return 0;
    XML::XMLElement* root = document->NextChildElement(nullptr);
    // A parsed document without a root element still counts as success and leaves the location
    // table empty.
    if (!root) return 1;
    // A coordinate a record lacks keeps the previous record's value.
    LocationRecord record;
    for (XML::XMLElement* child = root->NextChildElement(nullptr); child;
         child = root->NextChildElement(child)) {
        // Tags are compared in lower case, so their spelling in the file may use either case.
        const String kind = Lower(String(child->GetName().Text()));
        if (kind.EqualsText("locationrecord")) {
            String name;
            for (XML::XMLElement* value = child->NextChildElement(nullptr); value;
                 value = child->NextChildElement(value)) {
                const String key = Lower(String(value->GetName().Text()));
                const String text = FirstElementText(value);
                if (key.EqualsText("name")) {
                    name = Lower(text);
                    // An empty name is only logged; the record is still stored, under the empty
                    // key.
                    if (name.IsEmpty())
                        LogError("[ERROR] GlobalMapWindow::LoadCoords - xml parametr <name> is empty!!!\n");
                } else if (key.EqualsText("markerpos_x")) {
                    record.markerX = ConvertInt(text);
                } else if (key.EqualsText("markerpos_y")) {
                    record.markerY = ConvertInt(text);
                } else if (key.EqualsText("captionpos_x")) {
                    record.captionX = ConvertInt(text);
                } else if (key.EqualsText("captionpos_y")) {
                    record.captionY = ConvertInt(text);
                }
            }
            // The first record of a name wins, as emplace ignores a duplicate key. The dropped
            // record's coordinates still carry over to the next one: after markers at (100, 50), a
            // record giving only x = 200 is stored as (200, 50).
            state.locations.emplace(name.Text(), record);
        } else if (kind.EqualsText("locationpath")) {
            String a, b;
            for (XML::XMLElement* value = child->NextChildElement(nullptr); value;
                 value = child->NextChildElement(value)) {
                const String key = Lower(String(value->GetName().Text()));
                if (key.EqualsText("way_a")) {
                    a = Lower(FirstElementText(value));
                    if (a.IsEmpty())
                        LogError("[ERROR] GlobalMapWindow::LoadCoords - xml parametr <way_a> is empty!!!\n");
                } else if (key.EqualsText("way_b")) {
                    b = Lower(FirstElementText(value));
                    if (b.IsEmpty())
                        LogError("[ERROR] GlobalMapWindow::LoadCoords - xml parametr <way_b> is empty!!!\n");
                }
            }
            // Paths keep the file's order, and a path with an empty end is added too, after the
            // log entry.
            state.paths.emplace_back(a, b);
        }
    }
    return 1;
}

// Compares only the leading characters. With "alpha_1" and "alpha_2" in the table, "alpha" finds
// "alpha_1". A full name still finds its own record, because it sorts before every longer name
// that begins with it. An empty name matches the first record.
GlobalMapWindow::Point GlobalMapWindow::GetMarkerPos(const String& name) {
    const std::string wanted = Lower(name).Text();
    for (const auto& [location, record] : State().locations)
        if (location.compare(0, wanted.size(), wanted) == 0) return {record.markerX, record.markerY};
    // Place turns this into (-220, -221), beyond the parent's top left corner, so an icon without
    // a known location stays out of the way.
    return {-200, -200};
}

// The same prefix lookup as GetMarkerPos, but the values are offsets that Create adds to the
// caption's layout position, not points.
GlobalMapWindow::Point GlobalMapWindow::GetCaptionPos(const String& name) {
    const std::string wanted = Lower(name).Text();
    for (const auto& [location, record] : State().locations)
        if (location.compare(0, wanted.size(), wanted) == 0) return {record.captionX, record.captionY};
    return {-200, -200};
}

int32_t GlobalMapWindow::Create() {
    GUIApplication* gui = Root::GetGUIApplication();
    if (!gui) return 0;
    // Has to be asked before CreateGUIWindow, after which the window would be found in either
    // case.
    const int32_t fresh = gui->FindWindow("GlobalMapWindow") ? 0 : 1;
    if (!CreateGUIWindow("GlobalMapWindow", "GlobalMapWindow", {"common.def", "panels.def", "levelup2.def"},
                         1, 1))
        return 0;
    // A failed load does not fail Create: the map opens without stars, and the table, still empty,
    // is tried again with the next new GUI window.
    if (fresh && State().locations.empty()) LoadCoords();
    m_blink = 0.0f;
    // The layout's own waypoint is only a sample; the real ones are created below, one per route
    // location.
    if (GUIComponent* template_ = FindControl("pWayPoint")) GUIComponent::Destroy(template_);
    m_marker = FindControlAs<GUIVisual>("pMarker");
    const String current = CurrentLocation();
    Place(m_marker, GetMarkerPos(current));

    GUIComponent* parent = FindControl("pGlobalMapWindow");
    if (!parent) return 1;
    for (const auto& [location, record] : State().locations) {
        // A star carries its location's name, so finding it means that both star and caption exist
        // from an earlier Create on this GUI window. Without the check they would pile up.
        if (parent->FindComponent(location.c_str())) continue;
        // The name given here is what OnStarClick later builds its text keys from.
        GUIComponent* star = GUIComponent::CreateComponent(kLayout, "pStar", 0, parent, location.c_str());
        Place(star, {record.markerX, record.markerY});
        if (star && star->IsKindOf(GUICLSID_VISUAL))
            static_cast<GUIVisual*>(star)->clickCallback = &OnStarClick;
        GUIComponent* caption = GUIComponent::CreateComponent(kLayout, "pDesc", 0, parent, "pDesc");
        if (caption && caption->IsKindOf(GUICLSID_TEXT)) {
            auto* text = static_cast<GUIText*>(caption);
            // The caption field first holds the key and then its translation: "alpha" gives
            // "#M_location_cap_alpha", which GUILocalize replaces.
            text->caption.Format("#M_location_cap_%s", location.c_str());
            text->caption = GUILocalize(text->caption);
            text->UpdateText(1);
            // Relative to the layout's position: a default left of 30 and a captionX of 100 give
            // 130.
            text->SetLeft(text->GetLeft() + record.captionX);
            text->SetTop(text->GetTop() + record.captionY);
        }
    }
    for (const String& name : State().route) {
        String waypoint;
        // The prefix keeps a waypoint's name apart from the star of the same location, which has
        // the same parent.
        waypoint.Format("w_%s", name.Text());
        // A location listed twice gets one waypoint, and the current location gets none because
        // the blinking marker stands there.
        if (parent->FindComponent(waypoint.Text()) || name.EqualsText(current.Text())) continue;
        GUIComponent* made = GUIComponent::CreateComponent(kLayout, "pWayPoint", 0, parent, waypoint.Text());
        if (!made) continue;
        Place(made, GetMarkerPos(name));
        State().markers.push_back(made);
    }
    // OnReturn casts its window argument straight to GlobalMapWindow, so the user data has to be
    // this very object.
    m_guiWindow->SetUserData(this);
    if (auto* back = FindControlAs<GUIVisual>("btReturn")) {
        back->SetVisible(1);
        back->clickCallback = &OnReturn;
    }
    return 1;
}

int32_t GlobalMapWindow::Show() {
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] GlobalMapWindow::Show - cannot load GlobalMapWindow!!!");
        return 0;
    }
    // Begun only after the base Show succeeded, so a failed opening does not leave the game
    // stopped.
    m_pause.Begin();
    return 1;
}

void GlobalMapWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    GUIGameWindow::Hide(closeForGood);
}

// The push here and the pop in OnDeactivate form a pair; dropping either would unbalance the state
// stack.
void GlobalMapWindow::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void GlobalMapWindow::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

void GlobalMapWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    // Tested before dt is added, so the flip comes one update after the limit is passed: with
    // steps of 0.2 the sum reaches 0.6 in the third update and the marker flips in the fourth.
    if (m_blink > 0.5f) {
        if (m_marker) m_marker->SetVisible(m_marker->GetVisibleFlag() ? 0 : 1);
        m_blink = 0.0f;
    }
    m_blink += dt;
    if (IsUIAction("GlobalMap")) {
        GameWindowStack* stack = GetStack();
        // Closes only when the map itself is on top, so the key does not close a description lying
        // over it. Keep this the last step, as the window may be gone afterwards.
        if (stack && stack->GetCount() > 0 && stack->TopKind() == kKind) stack->CloseTop(0);
    }
}

void GlobalMapWindow::OnStarClick(void*, GUIComponent* star) {
    if (!star) return;
    // The star "alpha" gives "#M_location_alpha" and "#M_location_desc_alpha".
    State().caption.Format("#M_location_%s", star->GetName().Text());
    State().description.Format("#M_location_desc_%s", star->GetName().Text());
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetWindowStack().Open(StarSystemDescription::kKind, 0);
}

void GlobalMapWindow::OnReturn(void* window, GUIComponent*) {
    static_cast<GlobalMapWindow*>(window)->CloseSelf();
}

int GlobalMapWindow::SaveRoute(OutputStream& stream) {
    int ok = WriteInt32(stream, static_cast<int32_t>(State().route.size()));
    // The write stands before "&& ok" so that every name is still written after a failure, while
    // one failure keeps the result at 0.
    for (const String& name : State().route) ok = name.WriteToStream(stream) && ok;
    return ok;
}

// The old route is dropped before anything is read, so a failed load does not bring it back. Names
// are taken as stored, having been lower-cased before they were saved.
int GlobalMapWindow::LoadRoute(InputStream& stream) {
    std::vector<String>& route = State().route;
    route.clear();
    int32_t count = 0;
    if (!ReadInt32(stream, count) || count < 0) return 0;
    // Names are read one at a time, so a forged count ends with the stream's bytes.
    for (int32_t i = 0; i < count; ++i) {
        String name;
        if (!name.ReadFromStream(stream)) {
            // A partly read route is discarded rather than kept.
            route.clear();
            return 0;
        }
        route.push_back(name);
    }
    return 1;
}

// Shows whatever keys the last star click left, so it takes no parameter for the location.
int32_t StarSystemDescription::Create() {
    // The description shares the perk information's box.
    if (!CreateGUIWindow("PerkInfo", "PerkInfo", {"ingamemenu.def"}, 1, 1)) return 0;
    if (auto* ok = FindControlAs<GUIVisual>("pButtonOk")) ok->clickCallback = &OnOk;
    if (auto* text = FindControlAs<GUIAdvText>("pText")) {
        text->Clear();
        text->SetText(GlobalMapWindow::GetDescriptionText());
    }
    if (auto* caption = FindControlAs<GUIText>("pCaption")) {
        caption->caption = GUILocalize(GlobalMapWindow::GetDescriptionCaption());
        caption->UpdateText(1);
    }
    if (auto* icon = FindControlAs<GUIVisual>("pIcon")) icon->SetTextureRect(nullptr);
    m_guiWindow->SetUserData(this);
    return 1;
}

int32_t StarSystemDescription::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogError("[ERROR] StarSystemDescription::Show - cannot load window!!!\n");
    return 0;
}

void StarSystemDescription::OnActivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().Push(ISTATE_MODAL);
}

void StarSystemDescription::OnDeactivate() {
    if (GameInterface* gameInterface = Root::GetGameInterface())
        gameInterface->GetStateStack().PopIfKind(ISTATE_MODAL);
}

void StarSystemDescription::OnOk(void* window, GUIComponent*) {
    static_cast<StarSystemDescription*>(window)->CloseSelf();
}
