/*
 * Logs what the game's interface shows when called, and finds where a named control lies so that
 * the pointer can be put on it. Commands that take a control's name go through FindShownControl,
 * which searches the GUI windows' component trees; the recursive walkers start from that control
 * or from the windows. The walkers share one rule: a hidden visual ends the walk for its whole
 * subtree, while a component that is no visual is passed through. Texts become DrawnLine boxes
 * measured from the text's corner, which are compared with the text's size or shifted to the
 * screen.
 */
#include "automation/AutomationScreen.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/ShipFlight.h"
#include "crew/actions/Action.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/FlightBar.h"
#include "gameui/hud/FlightsPanel.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameLogComponent.h"
#include "gameui/hud/GameWindow2.h"
#include "gameui/hud/PilotActionButtons.h"
#include "gameui/windows/GameVideoWindow.h"
#include "gui/GUIApplication.h"
#include "gui/GUITextureRect.h"
#include "gui/controls/GUIAdvText.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIPanel.h"
#include "gui/controls/GUIPopupMenu.h"
#include "gui/controls/GUIProgressBar.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "modules/RocketModule.h"
#include "render/Engine3D.h"
#include "render/PlaneSymbol.h"
#include "world/BaseModule.h"

namespace GameAutomation {

namespace {

// Gives an empty string for a null visual, a visual that is no panel and a panel without a
// caption, so callers can pass the result straight to a %s.
const char* Caption(GUIVisual* visual) {
    auto* panel = dynamic_cast<GUIPanel*>(visual);
    GUIText* caption = panel ? panel->GetCaption() : nullptr;
    return caption ? caption->caption.Text() : "";
}

// Pilot, flight and member are looked up in turn, so a panel without a pilot, or with a pilot
// outside a flight, still gets its line, with role 0.
void LogPilotPanel(int32_t index, PilotPanelComponent& panel) {
    GamePilot* pilot = panel.GetPilot();
    ShipFlight* flight = pilot ? pilot->GetFlight() : nullptr;
    FlightMember* member = flight ? flight->FindMemberByPilot(pilot) : nullptr;
    GUIVisual* visual = panel.GetVisual();
    // A missing bar logs -1, which sets it apart from a bar that stands at 0.
    LogInfo("Automation: panel %d pilot '%s' armour %d shields %d role %d left %d width %d shown %d\n", index,
            pilot ? pilot->callsign.Get().Text() : "",
            panel.GetArmourBar() ? panel.GetArmourBar()->value : -1,
            panel.GetShieldBar() ? panel.GetShieldBar()->value : -1, member ? member->role : 0,
            visual ? visual->GetLeft() : 0, visual ? visual->GetWidth() : 0,
            visual ? GUIVisual::IsVisible(visual) : 0);
    auto* pilotPanel = dynamic_cast<PilotPanel*>(&panel);
    if (!pilotPanel || !pilotPanel->GetSpecialButtonsPanel() ||
        !GUIVisual::IsVisible(pilotPanel->GetSpecialButtonsPanel()))
        return;
    // The casts try the kinds in turn: module button, rocket button, and whatever is left is
    // treated as a special action. The first two leave by continue, so a button gives one line;
    // one of yet another kind would be logged with an empty name and time.
    for (int32_t i = 0; i < pilotPanel->GetSpecialButtonCount(); ++i) {
        SpecialButton* any = pilotPanel->GetSpecialButton(i);
        GUIButton* visualButton = any->GetButton();
        const int32_t enabled = visualButton ? visualButton->IsMouseInputEnabled() : 0;
        if (auto* module = dynamic_cast<SystemModuleButton*>(any)) {
            GUIText* time = module->GetTimeInfo();
            LogInfo("Automation: system button '%s' enabled %d time '%s'\n",
                    module->GetModule() ? module->GetModule()->GetNameText() : "", enabled,
                    time && GUIVisual::IsVisible(time) ? time->caption.Text() : "");
            continue;
        }
        if (auto* rockets = dynamic_cast<RocketButton*>(any)) {
            LogInfo("Automation: rocket button '%s' rockets '%s' checked %d info '%s'\n",
                    rockets->GetLauncher() ? rockets->GetLauncher()->GetNameText() : "",
                    Caption(visualButton), visualButton ? visualButton->checked : 0,
                    rockets->GetEnabledInfo() ? rockets->GetEnabledInfo()->caption.Text() : "");
            continue;
        }
        auto* button = dynamic_cast<SpecialActionButton*>(any);
        GUIText* time = button ? button->GetTimeInfo() : nullptr;
        LogInfo("Automation: special '%s' charges '%s' enabled %d time '%s'\n",
                button && button->GetAction() ? button->GetAction()->GetTypeName().Text() : "",
                Caption(visualButton), enabled,
                time && GUIVisual::IsVisible(time) ? time->caption.Text() : "");
    }
}

// The n-th shown component of the name below the component, depth first; n counts down.
GUIVisual* FindShown(GUIComponent* component, const char* name, int& n) {
    if (!component) return nullptr;
    if (component->IsKindOf(GUICLSID_VISUAL) && !GUIVisual::IsVisible(component)) return nullptr;
    // The decrement stands last in the test so that it counts shown visuals of the name and
    // nothing else. With n = 2 the first match lowers it to 1 and the walk goes on into that
    // match's own children; the second brings it to 0 and is returned.
    if (component->GetName().EqualsText(name) && component->IsKindOf(GUICLSID_VISUAL) && --n == 0)
        return static_cast<GUIVisual*>(component);
    for (int i = 0; i < component->GetChildCount(); ++i)
        if (GUIVisual* found = FindShown(component->GetChild(i), name, n)) return found;
    return nullptr;
}

// A shown line of a text: its words and its box, from the text's own corner.
struct DrawnLine {
    String words;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

std::vector<DrawnLine> DrawnLines(GUIText& text) {
    std::vector<DrawnLine> lines;
    text.UpdateText(0);
    for (int line = 0; line < text.GetLineCount(); ++line) {
        // An empty line gets no box, so indexes in the result need not match the text's line
        // numbers.
        if (text.GetLineText(line).IsEmpty()) continue;
        const GUIPoint origin = text.GetLineOrigin(line);
        lines.push_back({text.GetLineText(line), float(origin.x), float(origin.y),
                         float(origin.x + text.GetLineWidth(line)), float(origin.y + text.GetLineHeight())});
    }
    return lines;
}

// A rich text's line is the box around its shown runs.
std::vector<DrawnLine> DrawnLines(GUIAdvText& text) {
    std::vector<DrawnLine> lines;
    // Layout runs before the runs are read, and Align gives the text's corner on the screen. The
    // run planes are placed on the screen, so that corner is taken off: a plane at 130, 60 in a
    // text at 100, 50 lies at 30, 10, the same measure as the plain text's boxes.
    text.Layout();
    GUIPoint screen;
    text.Align(&screen);
    for (int line = 0; line < text.GetLineCount(); ++line) {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        String words;
        for (const auto& run : text.GetLine(line).runs) {
            if (!run->visible || !run->plane) continue;
            float width = 0.0f, height = 0.0f;
            run->plane->GetBoundingRect(width, height);
            const float x = run->plane->GetX() - float(screen.x), y = run->plane->GetY() - float(screen.y);
            // Empty words mark the first run, which sets left and top outright; a minimum with the
            // starting 0 would pin a line that begins at 30 to 0. Runs at 30 and 80 that are 50
            // and 20 wide give left 30 and right 100.
            left = words.IsEmpty() ? x : std::min(left, x);
            top = words.IsEmpty() ? y : std::min(top, y);
            right = std::max(right, x + width);
            bottom = std::max(bottom, y + height);
            // The words are added after the edges are worked out, because the first-run test above
            // reads them.
            run->text.AppendTo(words);
        }
        if (!words.IsEmpty()) lines.push_back({words, left, top, right, bottom});
    }
    return lines;
}

// Logs each line that leaves the box of that size; the number of such lines.
int LogCutLines(const char* name, const std::vector<DrawnLine>& lines, int32_t width, int32_t height) {
    int cut = 0;
    for (const DrawnLine& line : lines) {
        // A line that just reaches the edge fits: in a box 200 wide a right edge of 200 passes and
        // 200.5 is cut. The log drops the fraction, so that second line, starting at 0, is
        // reported with size 200 in a box of 200.
        if (line.left >= 0.0f && line.top >= 0.0f && line.right <= float(width) &&
            line.bottom <= float(height))
            continue;
        LogInfo("Automation: cut text '%s' line '%s' at %d %d size %d %d in a box of %d %d\n", name,
                line.words.Text(), int(line.left), int(line.top), int(line.right - line.left),
                int(line.bottom - line.top), width, height);
        ++cut;
    }
    return cut;
}

// A text one pixel wide or high is an anchor that its alignment draws the text beside, not a box.
int LogCutLines(GUIText& text) {
    if (text.GetWidth() <= 1 || text.GetHeight() <= 1) return 0;
    return LogCutLines(text.GetName().Text(), DrawnLines(text), text.GetWidth(), text.GetHeight());
}

// A rich text's box is its area beside the scroll bar.
int LogCutLines(GUIAdvText& text) {
    return LogCutLines(text.GetName().Text(), DrawnLines(text), text.TextAreaWidth(), text.GetHeight());
}

// The cut lines of every shown text below the component (a panel's caption among them).
int LogCutTextsBelow(GUIComponent* component, std::set<GUIComponent*>& seen) {
    // A caption could be reached both through GetCaption and as a child of its panel; seen keeps
    // its lines from being counted twice. Null is refused first so that it never enters the set.
    if (!component || !seen.insert(component).second) return 0;
    if (component->IsKindOf(GUICLSID_VISUAL) && !GUIVisual::IsVisible(component)) return 0;
    int cut = 0;
    if (auto* text = dynamic_cast<GUIText*>(component)) cut += LogCutLines(*text);
    if (auto* text = dynamic_cast<GUIAdvText*>(component)) cut += LogCutLines(*text);
    if (auto* panel = dynamic_cast<GUIPanel*>(component)) cut += LogCutTextsBelow(panel->GetCaption(), seen);
    for (int i = 0; i < component->GetChildCount(); ++i)
        cut += LogCutTextsBelow(component->GetChild(i), seen);
    return cut;
}

// Logs each line of the text drawn from that corner of the screen.
void LogLines(const char* name, const std::vector<DrawnLine>& lines, const GUIPoint& corner) {
    for (const DrawnLine& line : lines)
        LogInfo("Automation: line '%s' '%s' at %d %d size %d %d\n", name, line.words.Text(),
                corner.x + int(line.left), corner.y + int(line.top), int(line.right - line.left),
                int(line.bottom - line.top));
}

// Logs the box of the component and of every shown control below it, depth first, each with the size its
// picture is drawn at and the lines of its text (a panel's caption is drawn in the panel's box).
void LogBoxesBelow(GUIComponent* component) {
    if (!component) return;
    if (component->IsKindOf(GUICLSID_VISUAL)) {
        auto* visual = static_cast<GUIVisual*>(component);
        if (!GUIVisual::IsVisible(visual)) return;
        const char* name = visual->GetName().Text();
        GUIPoint corner;
        visual->Align(&corner);
        // The picture's size can differ from the control's; 0 0 stands for a control without a
        // picture.
        GUITextureRect* picture = visual->GetTextureRect();
        const GUISize drawn = picture ? picture->GetSize() : GUISize{};
        LogInfo("Automation: box '%s' at %d %d size %d %d picture %d %d\n", name, corner.x, corner.y,
                visual->GetWidth(), visual->GetHeight(), drawn.w, drawn.h);
        auto* text = dynamic_cast<GUIText*>(component);
        if (text && !text->caption.IsEmpty()) LogLines(name, DrawnLines(*text), corner);
        if (auto* rich = dynamic_cast<GUIAdvText*>(component)) LogLines(name, DrawnLines(*rich), corner);
        auto* panel = dynamic_cast<GUIPanel*>(component);
        GUIText* caption = panel ? panel->GetCaption() : nullptr;
        if (caption && !caption->caption.IsEmpty()) LogLines(name, DrawnLines(*caption), corner);
    }
    for (int i = 0; i < component->GetChildCount(); ++i) LogBoxesBelow(component->GetChild(i));
}

// The n-th (from 1, the first when not given) shown control of the name of "<name> [<n>]"; null, logged,
// when none is shown.
GUIVisual* FindShownControl(const std::string& arguments) {
    char name[128] = {};
    int n = 1;
    // The width 127 leaves room for the terminator in name. "btOk" reads one item and keeps n at
    // 1, "btOk 2" reads two, and an empty line reads none and ends in the error line. The name
    // stops at the first blank, so a control with a blank in its name cannot be asked for.
    const int count = std::sscanf(arguments.c_str(), "%127s %d", name, &n);
    GUIApplication* gui = Root::GetGUIApplication();
    GUIVisual* found = nullptr;
    // An n below 1 is refused because FindShown subtracts before it compares with 0. The same n
    // passes from window to window: with one match in the first window, n = 2 finds the first
    // match after that window.
    if (count >= 1 && gui && n >= 1)
        for (int i = 0; i < gui->GetWindowCount() && !found; ++i)
            found = FindShown(gui->GetWindow(i), name, n);
    if (!found) LogError("Automation: no shown control '%s'\n", arguments.c_str());
    return found;
}

// A box on the screen, right and bottom edges outside it.
struct ScreenBox {
    int32_t left, top, right, bottom;
};

// What a player reads on a shown control: a button, a text with a caption, or a panel's caption.
bool ShowsWords(GUIComponent* component) {
    // The button test comes first: a button counts even without a caption, and one that is also a
    // panel would otherwise be judged by its caption.
    if (dynamic_cast<GUIButton*>(component)) return true;
    if (auto* text = dynamic_cast<GUIText*>(component)) return !text->caption.IsEmpty();
    auto* panel = dynamic_cast<GUIPanel*>(component);
    return panel && panel->GetCaption() && !panel->GetCaption()->caption.IsEmpty();
}

// Logs each shown control below the component that shows words and whose box the line's box overlaps; their
// number.
int LogControlsUnder(GUIComponent* component, const ScreenBox& line) {
    if (!component) return 0;
    if (component->IsKindOf(GUICLSID_VISUAL) && !GUIVisual::IsVisible(component)) return 0;
    int under = 0;
    if (component->IsKindOf(GUICLSID_VISUAL) && ShowsWords(component)) {
        auto* visual = static_cast<GUIVisual*>(component);
        GUIPoint corner;
        visual->Align(&corner);
        // The boxes overlap when each begins before the other ends, on both axes. The strict
        // comparisons leave out boxes that merely touch: a control at 700 with width 100 ends at
        // 800 and does not lie under a line that starts at 800.
        if (corner.x < line.right && line.left < corner.x + visual->GetWidth() && corner.y < line.bottom &&
            line.top < corner.y + visual->GetHeight()) {
            LogInfo("Automation: under the frame-rate line '%s' at %d %d size %d %d\n",
                    component->GetName().Text(), corner.x, corner.y, visual->GetWidth(), visual->GetHeight());
            ++under;
        }
    }
    for (int i = 0; i < component->GetChildCount(); ++i)
        under += LogControlsUnder(component->GetChild(i), line);
    return under;
}

}  // namespace

void LogUnderFpsLine() {
    Engine3D* engine = Root::GetEngine3D();
    PlaneSymbol* label = engine ? engine->GetFpsLabel() : nullptr;
    // A missing engine, a missing label and a label with no symbols are treated alike, and the
    // interface is not searched.
    if (!label || label->GetSymbolCount() == 0) {
        LogInfo("Automation: no frame-rate line\n");
        return;
    }
    float width = 0.0f, height = 0.0f;
    label->GetBoundingRect(width, height);
    // The edges lose their fractions separately, and the logged size is the distance between the
    // whole edges: a label from 10.6 to 20.4 spans 10 to 20.
    const ScreenBox line{static_cast<int32_t>(label->GetX()), static_cast<int32_t>(label->GetY()),
                         static_cast<int32_t>(label->GetX() + width),
                         static_cast<int32_t>(label->GetY() + height)};
    LogInfo("Automation: frame-rate line at %d %d size %d %d\n", line.left, line.top, line.right - line.left,
            line.bottom - line.top);
    GUIApplication* gui = Root::GetGUIApplication();
    int under = 0;
    for (int i = 0; gui && i < gui->GetWindowCount(); ++i) under += LogControlsUnder(gui->GetWindow(i), line);
    LogInfo("Automation: %d controls under the frame-rate line\n", under);
}

// The name goes through FindShownControl, so a number after it picks a later control of that name,
// as for LogBoxes.
void LogCutTexts(const std::string& name) {
    GUIVisual* found = FindShownControl(name);
    if (!found) return;
    std::set<GUIComponent*> seen;
    // The walk runs while the arguments are worked out, so the cut lines stand in the log before
    // their count. The count is of lines, not texts: a text with three cut lines adds 3.
    LogInfo("Automation: %d cut texts under '%s'\n", LogCutTextsBelow(found, seen), name.c_str());
}

namespace {

// The video window's message panel while the window is open.
void LogVideoMessage() {
    GameInterface* gameInterface = Root::GetGameInterface();
    GUIGameWindow* window =
        gameInterface ? gameInterface->GetWindowStack().FindWindowOfKind(GameVideoWindow::kKind) : nullptr;
    // One test covers no interface, no open video window and a window of another class, since a
    // dynamic_cast of null gives null.
    auto* video = dynamic_cast<GameVideoWindow*>(window);
    if (!video) return;
    GUIVisual* image = video->GetPilotImage();
    GUIText* text = video->GetText();
    // The portrait counts as shown when the image has a picture as well as being visible. The
    // text's position is logged as -1 when there is no text component.
    LogInfo(
        "Automation: video message shown %d, pilot '%s' shown %d, portrait %d, text '%s' at %d, voice %d\n",
        video->GetTextPanel() ? GUIVisual::IsVisible(video->GetTextPanel()) : 0,
        Caption(video->GetPilotPanel()),
        video->GetPilotPanel() ? GUIVisual::IsVisible(video->GetPilotPanel()) : 0,
        image && image->GetTextureRect() ? GUIVisual::IsVisible(image) : 0, text ? text->caption.Text() : "",
        text ? text->GetLeft() : -1, video->IsVoicePlaying());
}

}  // namespace

void LogScreen() {
    // This runs before the in-flight screen is looked for, so a video message is logged even when
    // the function leaves early below.
    LogVideoMessage();
    GameWindow2* screen = GameWindow2::Find();
    if (!screen) {
        LogInfo("Automation: no in-flight screen\n");
        return;
    }
    FlightsPanelComponent* panel = screen->GetFlightsPanel();
    const int32_t entries = panel ? panel->GetEntryCount() : 0;
    LogInfo("Automation: in-flight screen: %d flight panels, specials shown %d, time hint '%s'\n", entries,
            panel ? panel->GetShowSpecials() : 0, screen->GetHintText().Text());
    for (int32_t i = 0; i < entries; ++i) {
        FlightPanelEntry* entry = panel->GetEntry(i);
        ShipFlight* flight = entry->GetFlight();
        LogInfo("Automation: flight panel %d '%s' number %d left %d\n", i,
                flight ? flight->GetNameText() : "", entry->GetIndex(),
                entry->GetVisual() ? entry->GetVisual()->GetLeft() : 0);
        for (int32_t p = 0; p < entry->GetPilotPanelCount(); ++p) LogPilotPanel(p, *entry->GetPilotPanel(p));
    }
    GUIWindow* window = screen->GetGUIWindow();
    // The lock button is found by its component name; it logs -1 when it or the window is missing,
    // else its checked state.
    auto* lock = dynamic_cast<GUIButton*>(window ? window->FindComponent("btWeightPointers") : nullptr);
    FlightBarItem* previewed = FlightBarItem::GetPreviewed();
    ShipFlight* looked = previewed ? previewed->GetFlight() : nullptr;
    LogInfo("Automation: lock button %d, card preview '%s'\n", lock ? lock->checked : -1,
            looked ? looked->GetNameText() : "");
    if (FlightBarComponent* bar = screen->GetFlightBar())
        for (int32_t i = 0; i < bar->GetItemCount(); ++i) {
            FlightBarItem* item = bar->GetItem(i);
            ShipFlight* flight = item->GetFlight();
            GUIVisual* card = item->GetVisual();
            LogInfo("Automation: card %d '%s' ships '%s' slide %d left %d top %d width %d\n", i,
                    flight ? flight->GetNameText() : "", Caption(card), item->GetSlide(),
                    card ? card->GetLeft() : 0, card ? card->GetTop() : 0, card ? card->GetWidth() : 0);
        }
    if (GameLogComponent* log = screen->GetGameLog())
        LogInfo("Automation: game log open %d, message shown %d, pending '%s', message panel %d\n",
                GameLogComponent::IsLogOpen(), log->IsMessageShown(), log->GetPendingFunction().Text(),
                log->GetMessagePanel() ? GUIVisual::IsVisible(log->GetMessagePanel()) : 0);
    TeamManager* teams = Root::GetTeamManager();
    GamePlayer* player = teams ? teams->GetPlayer() : nullptr;
    // The newest line sits at the count minus one, so an empty history has to be skipped: with 5
    // lines index 4 is read, with none it would be -1.
    if (player && player->GetMessageLog().GetLineCount() > 0) {
        const MessageLog& history = player->GetMessageLog();
        LogInfo("Automation: history %d lines, last '%s'\n", history.GetLineCount(),
                history.GetLine(history.GetLineCount() - 1).Text());
    }
    if (GUIScreenLog* information = screen->GetInformationLog())
        for (int i = 0; i < information->GetMessageCount(); ++i)
            LogInfo("Automation: information '%s'\n", information->GetMessageText(i).Text());
}

// x and y are written only when a control is found, so a caller has to check the result before
// using them.
bool PointAtControl(const std::string& arguments, float& x, float& y) {
    GUIVisual* found = FindShownControl(arguments);
    if (!found) return false;
    GUIPoint corner{0, 0};
    found->Align(&corner);
    // Half the size is a whole-number division: a control at 100 with width 51 gives 100 + 25 =
    // 125.
    x = static_cast<float>(corner.x + found->GetWidth() / 2);
    y = static_cast<float>(corner.y + found->GetHeight() / 2);
    LogInfo("Automation: pointer on '%s' at %.0f %.0f\n", arguments.c_str(), x, y);
    return true;
}

void LogBoxes(const std::string& arguments) {
    if (GUIVisual* found = FindShownControl(arguments)) LogBoxesBelow(found);
}

}  // namespace GameAutomation
