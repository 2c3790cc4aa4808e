/*
 * Fills the station's work page with news and recruit offers and leads a recruit from click to
 * hiring. The offers live in the shared RecruitOffers state, while this page owns the panels that
 * show them and links the two through each offer's panel pointer. A click finds its offer by that
 * pointer and opens the recruit window, whose answer comes back to ChooseRecruitOffer. Choosing
 * merely marks the offer; ApplyChosenRecruit settles it when the player goes back to the station
 * page or undocks. Panels must be removed before their offers are settled or rebuilt, or the
 * pointers would outlive the controls.
 */
#include "gameui/windows/StationWorkWindow.h"

#include "core/Format.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePlayer.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameInterface.h"
#include "gameui/hud/GameUIHost.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/hud/InterfaceStates.h"
#include "gameui/windows/NewsWindows.h"
#include "gameui/windows/RecruitOffers.h"
#include "gameui/windows/StationPages.h"
#include "gameui/windows/StationWindow.h"
#include "gui/GUIApplication.h"
#include "gui/GUIHost.h"
#include "gui/GUITextureManager.h"
#include "gui/GUIVisual.h"
#include "gui/controls/GUIButton.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"
#include "media/Input.h"
#include "mission/NewsJournal.h"
#include "world/ScriptParam.h"

namespace {

constexpr const char* kStationWorkLayoutPath = "DATA\\GUI\\StationWorkWindow.scr";
constexpr const char* kWindowName = "StationWorkWindow";
// The same number as StationWindow::kKind, the page that OnBase goes back to.
constexpr int32_t kStationWorkStationWindowKind = 6;

const NewsListLayout kWorkNews{
    "pScrollPanelNews", kStationWorkLayoutPath, "pPanelElementNews", "pTextHeaderNews",
    "pTextNews",        "pPilotImageNews",      "#UI_News",          0};

// One list serves every instance of the page and is built on first use. It outlives the window, so
// Reset and Create clear it explicitly.
NewsList& WorkNews() {
    static NewsList list(kWorkNews);
    return list;
}

// Kept outside the class so that it carries over from one opening of the page to the next; Show,
// Hide and LeaveSteps hand it to the page helpers.
int32_t g_firstShow = 1;

GamePlayer* StationWorkPlayer() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// Returns null without a texture manager or when the offer names no image. An image called "abc"
// would be looked for as INTERFACE\PILOT\RECRUITS\abc.dds.
GUITextureRect* RecruitPicture(const RecruitOffer& offer) {
    GUIApplication* gui = Root::GetGUIApplication();
    GUITextureManager* textures = gui ? gui->GetTextureManager() : nullptr;
    if (!textures || offer.info.image.IsEmpty()) return nullptr;
    String file;
    file.Format("INTERFACE\\PILOT\\RECRUITS\\%s.dds", offer.info.image.Text());
    return textures->RegisterFileTexture(file.Text(), "INTERFACE\\image_128.tuv", GUISize{128, 128}, 1, 0, 0);
}

// A maxLines of 0 keeps the control's own line limit, as the price text does. The limit is set
// before UpdateText so that the new text is laid out with it.
void SetText(GUIComponent* component, const String& text, int32_t maxLines) {
    auto* label = dynamic_cast<GUIText*>(component);
    if (!label) return;
    label->caption = text;
    if (maxLines > 0) label->maxStringsCount = maxLines;
    label->UpdateText(1);
}

// Goes down through all children, so a click on the picture or a text inside a panel reaches the
// same callback as one on the panel itself. OnRecruitClick then climbs back up to find the panel.
void BindClicks(GUIComponent* component, void* window, GUIClickCallback callback) {
    if (!component) return;
    component->SetUserData(window);
    if (auto* visual = dynamic_cast<GUIVisual*>(component)) visual->clickCallback = callback;
    for (int i = 0; i < component->GetChildCount(); ++i) BindClicks(component->GetChild(i), window, callback);
}

StationWorkWindow* OpenWorkWindow() {
    GameInterface* gameInterface = Root::GetGameInterface();
    return gameInterface ? dynamic_cast<StationWorkWindow*>(
                               gameInterface->GetWindowStack().FindWindowOfKind(StationWorkWindow::kKind))
                         : nullptr;
}

}  // namespace

StationWorkWindow::StationWorkWindow() : GUIGameWindow(kKind) {
    WorkNews().ReadLooks("DATA\\GUI\\StationWorkWindow.ini", "colorTextNewsActive", "colorTextNewsUnactive");
    SetActiveState(ISTATE_MODAL);
    StationWorkWindow::Reset();
}

StationWorkWindow::~StationWorkWindow() {
    m_pause.End();
    // Cleared only when it still points at this page, so that destroying an old page does not
    // unregister a newer one.
    if (RecruitWindowAccess::workWindow == this) RecruitWindowAccess::workWindow = nullptr;
    StationWorkWindow::Reset();
}

void StationWorkWindow::Reset() {
    RecruitOfferState& state = RecruitOffers::State();
    // Makes the next Create draw new offers in place of the present ones.
    state.regenerate = 1;
    MissionOffers::Clear();
    DeletePanels();
    WorkNews().Clear(IsGUIWindowAlive(*this, kWindowName));
    GUIGameWindow::Reset();
}

// Controls are destroyed only while the GUI window is alive; otherwise the pointers are just
// dropped, since the controls can no longer be touched. Position -1 marks an offer without a
// panel. The counter returns to 0, so the next panels reuse the names from pPanelElementRecruits_0
// on.
void StationWorkWindow::DeletePanels() {
    const bool alive = IsGUIWindowAlive(*this, kWindowName);
    for (const auto& offer : RecruitOffers::State().offers) {
        if (offer->panel && alive) GUIComponent::Destroy(offer->panel);
        offer->panel = nullptr;
        offer->position = -1;
    }
    GUIComponent* scroll = alive ? FindControl("pScrollPanelRecruits") : nullptr;
    if (scroll) scroll->DeleteChildren();
    m_panelCounter = 0;
}

int32_t StationWorkWindow::Create() {
    // An existing GUI window is kept, so calling Create again refills the page without building a
    // second window.
    if (!m_guiWindow &&
        !CreateGUIWindow(
            kWindowName, kWindowName,
            {"stationbasewindow.def", "common.def", "ingamemenu.def", "panels.def", "levelup2.def"}, 1))
        return 0;
    if (auto* base = FindControlAs<GUIVisual>("pWinButBase")) {
        base->SetUserData(this);
        base->clickCallback = &OnBase;
    }
    FindControl("pWinButRecruit");
    if (auto* back = FindControlAs<GUIButton>("btReturn")) {
        back->SetVisible(1);
        back->SetUserData(this);
        back->clickCallback = &OnReturn;
        back->key = KeyNameToCode("DIK_ESCAPE");
    }
    WorkNews().Clear(true);
    NewsList::FillFromJournal(*this, m_newsCounter, [](const NewsRecord& record) -> NewsList* {
        // Returning null keeps a record off this page, so mail and log book entries are left out.
        return record.IsMail() || record.IsBook() ? nullptr : &WorkNews();
    });
    if (RecruitOffers::State().regenerate)
        RecruitOffers::GenerateRecruitOffers(RecruitOffers::DrawOfferCount());
    RebuildRecruitsPanel();
    return 1;
}

void StationWorkWindow::RebuildRecruitsPanel() {
    DeletePanels();
    GUIComponent* scroll = FindControl("pScrollPanelRecruits");
    if (!scroll) return;
    int32_t position = 0;
    for (const auto& offer : RecruitOffers::State().offers) {
        // The position counts chosen offers too, while m_panelCounter counts only panels made.
        // With three offers and the second chosen, the first gets position 0 and name suffix 0,
        // the third position 2 and suffix 1.
        const int32_t at = position++;
        if (offer->chosen == 1) continue;
        String name;
        name.Format("pPanelElementRecruits_%d", m_panelCounter);
        GUIComponent* panel = GUIComponent::CreateComponent(kStationWorkLayoutPath, "pPanelElementRecruits",
                                                            0, scroll, name.Text());
        // Stops the loop at the first panel that cannot be made; the remaining offers keep the
        // null panel that DeletePanels gave them.
        if (!panel) break;
        BindClicks(panel, this, &OnRecruitClick);
        offer->panel = panel;
        offer->position = at;
        SetText(panel->FindComponent("pTextRecruits"), GUILocalize(offer->info.name), 4);
        SetText(panel->FindComponent("pTextCostRecruits"), RecruitOffers::PriceText(offer->price), 0);
        SetText(panel->FindComponent("pRecruitsDesc"),
                ReplaceBars(RecruitOffers::Expand(offer->info.shortDesc, *offer)), 4);
        if (auto* picture = dynamic_cast<GUIVisual*>(panel->FindComponent("pPilotImageRecruits")))
            picture->SetTextureRect(RecruitPicture(*offer));
        ++m_panelCounter;
    }
}

int32_t StationWorkWindow::Show() {
    ApplyFirstShowRule(m_guiWindow, g_firstShow);
    if (!GUIGameWindow::Show()) {
        LogWrite("[ERROR] StationWorkWindow::Show - cannot load window news mission!!!\n");
        return 0;
    }
    // Reached only when the window is shown, so a failed Show leaves no pause behind; Hide ends
    // it.
    m_pause.Begin();
    return 1;
}

void StationWorkWindow::Hide(int32_t closeForGood) {
    m_pause.End();
    HideSkipping(closeForGood, g_firstShow);
}

void StationWorkWindow::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("WindowWorkWindow");
}

void StationWorkWindow::OnRecruitClick(void* window, GUIComponent* clicked) {
    // The untyped pointer is read as a GUIGameWindow, which relies on that class staying the first
    // base of StationWorkWindow, because BindClicks is handed a plain this.
    auto* self = dynamic_cast<StationWorkWindow*>(static_cast<GUIGameWindow*>(window));
    if (!self) return;
    RecruitOffer* offer = nullptr;
    // Climbs from the clicked control to its ancestors until one is an offer's panel. Offers
    // without a panel hold null and cannot match, since the loop ends when there is no parent
    // left.
    for (GUIComponent* at = clicked; at && !offer; at = at->GetParent())
        for (const auto& candidate : RecruitOffers::State().offers)
            if (candidate->panel == at) offer = candidate.get();
    GameWindowStack* stack = self->GetStack();
    if (!offer || !stack) return;
    RecruitWindowAccess* recruit = RecruitWindowAccess::Of(stack->Open(37, 0));
    if (!recruit) return;
    // Set once the recruit window is known to be open. The offer pointer does not own the offer;
    // OnBreakAnswer reads it later to learn which one was meant.
    RecruitWindowAccess::workWindow = self;
    RecruitWindowAccess::currentOffer = offer;
    recruit->ShowOffer(GUILocalize(offer->info.name), RecruitOffers::PriceText(offer->price),
                       RecruitOffers::Expand(offer->info.longDesc, *offer), RecruitPicture(*offer));
}

void StationWorkWindow::ChooseRecruitOffer(GUIGameWindow& window, RecruitOffer* offer) {
    if (!offer) return;
    GamePlayer* player = StationWorkPlayer();
    // At least one credit must remain: with 1000 credits a price of 999 passes and a price of 1000
    // is refused. A missing player is treated like missing money. Nothing is paid here.
    if (!player || player->GetCredits() - offer->price < 1) {
        ScriptParam(0, "Recruits_ShowNoCashDlg", 0).Execute();
        return;
    }
    if (RecruitOffers::HasPendingRecruitChoice()) {
        GameUIHost* host = GameUIHost::Get();
        GUIApplication* gui = Root::GetGUIApplication();
        if (!gui) return;
        char text[1024];
        FormatChecked(text, sizeof(text), GUILocalize(String("#UI_DM_BreakRecruit")).Text(),
                      GUILocalize(String("#UI_DM_BreakRecruitTitle")).Text());
        const String caption = host ? host->GetSystemText("MBT_CONFIRMATION") : String();
        // The answer arrives in OnBreakAnswer, so this method returns with the choice still open
        // and the recruit window in place.
        gui->MessageBox(caption.Text(), text, 2, &OnBreakAnswer, &window);
        return;
    }
    RecruitOffers::Choose(offer);
    // Rebuilding after the choice drops the chosen offer's panel, because chosen offers are
    // skipped there.
    RebuildRecruitsPanel();
    window.CloseSelf();
}

void StationWorkWindow::OnBreakAnswer(void* window, int32_t result) {
    GameInterface* gameInterface = Root::GetGameInterface();
    GUIGameWindow* recruit = gameInterface ? gameInterface->GetWindowStack().FindWindowOfKind(37) : nullptr;
    // The answer may come after the recruit window was closed: only the open one is answered.
    if (!recruit || recruit != window) return;
    // A result of 1 replaces the pending choice; other results leave it as it was. The recruit
    // window closes either way.
    if (result == 1) {
        RecruitOffers::Choose(RecruitWindowAccess::currentOffer);
        if (StationWorkWindow* work = OpenWorkWindow()) work->RebuildRecruitsPanel();
    }
    recruit->CloseSelf();
}

void StationWorkWindow::ApplyChosenRecruit() {
    // The panels go first, while the offers that point to them are still in place. Without an open
    // work page the offer is settled all the same.
    if (StationWorkWindow* work = OpenWorkWindow()) work->DeletePanels();
    RecruitOffers::ApplyChosenRecruit();
}

void StationWorkWindow::OnBase(void* window, GUIComponent*) {
    auto* self = dynamic_cast<StationWorkWindow*>(static_cast<GUIGameWindow*>(window));
    if (!self) return;
    // Settled before the page changes, because the panels are reached through the open work
    // window.
    ApplyChosenRecruit();
    GoToPage(*self, kStationWorkStationWindowKind);
}

void StationWorkWindow::OnReturn(void* window, GUIComponent*) {
    if (auto* self = dynamic_cast<StationWorkWindow*>(static_cast<GUIGameWindow*>(window)))
        RequestUndock(*self);
}

void StationWorkWindow::LeaveSteps() {
    ApplyChosenRecruit();
    LeavePage(*this, g_firstShow);
}
