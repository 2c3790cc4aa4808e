/*
 * Shows the outcome of a mission and leads on to the next screen. Creating the aftermath window
 * fills its figures from the shared record, and asking that record for the bounty and the stocks
 * income is also what pays the player. The button callbacks receive their window as an untyped
 * pointer and act only when StillOpen gives it back; most of them then go through CloseAndOpen.
 * The pirate window reads the rank figures that the bounty calculation left in the same record.
 */
#include "gameui/windows/AftermathWindows.h"

#include "core/CheckedNumbers.h"
#include "core/Log.h"
#include "core/Root.h"
#include "crew/GamePilot.h"
#include "crew/GamePlayer.h"
#include "crew/PilotManager.h"
#include "crew/teams/TeamManager.h"
#include "gameui/hud/GameWindowStack.h"
#include "gameui/station/PilotsComponent.h"
#include "gameui/windows/AftermathInfo.h"
#include "gameui/windows/StillOpen.h"
#include "gui/controls/GUIText.h"
#include "gui/controls/GUIWindow.h"

namespace {

constexpr int32_t kLevelUpKind = 20;
constexpr int32_t kNewsKind = 16;
// The team's list as the aftermath shows it: six in a row, each with the points gained.
constexpr int32_t kListMode = 1;

// Null when there is no team manager; the record's getters accept that and pay nothing.
GamePlayer* Player() {
    TeamManager* teams = Root::GetTeamManager();
    return teams ? teams->GetPlayer() : nullptr;
}

// A layout may lack the control, in which case the figure is skipped.
void SetNumberOf(GUIText* text, int32_t value) {
    if (!text) return;
    text->caption.Format("%d", value);
    text->UpdateText(1);
}

}  // namespace

Aftermath::~Aftermath() {
    Aftermath::Reset();
}

// The list and the pilot are forgotten here, not deleted. With m_pilots null, the next Create adds
// a new list component.
void Aftermath::Reset() {
    m_pilots = nullptr;
    m_pilot = nullptr;
    GUIGameWindow::Reset();
}

void Aftermath::SetNumber(const char* control, int32_t value) {
    SetNumberOf(FindControlAs<GUIText>(control), value);
}

void Aftermath::Fill(AftermathInfo& record) {
    GamePlayer* player = Player();
    // These two calls credit the player the first time round, so they are more than reads. Later
    // openings get the same nonzero amounts back without a second payment.
    const int32_t bounty = record.GetPiratesBounty(player);
    const int32_t stocks = record.GetStocksIncome(player);
    SetNumber("PrevFinAmount", record.block[AftermathInfo::kMoneyAtStart]);
    SetNumber("PiratesAddFinAmount", bounty);
    // The amount is blanked first, so that without stocks it stays empty instead of showing 0 or
    // an earlier figure.
    if (auto* amount = FindControlAs<GUIText>("StocksAddFinAmount")) {
        amount->caption = String();
        amount->UpdateText(1);
    }
    if (auto* line = FindControlAs<GUIVisual>("StocksAddFin")) line->SetVisible(stocks != 0);
    if (stocks != 0) SetNumber("StocksAddFinAmount", stocks);
    // The money at the end was noted before the bounty and the income were paid, so both are
    // added. With 1000 at the start, 1500 at the end, a bounty of 600 and no stocks, the window
    // shows 2100 now and 500 earned.
    SetNumber("CurFinAmount", record.block[AftermathInfo::kMoneyAtEnd] + bounty + stocks);
    const int32_t earned =
        record.block[AftermathInfo::kMoneyAtEnd] - record.block[AftermathInfo::kMoneyAtStart];
    // A mission that cost money shows 0 here, not a negative number.
    SetNumber("AddFinAmount", earned > 0 ? earned : 0);
}

int32_t Aftermath::Create() {
    if (!CreateGUIWindow("Aftermath", "Aftermath", {"common.def", "Dynamic\\Pilots.def"}, 1, 1)) return 0;
    if (auto* menu = FindControlAs<GUIVisual>("btInGameMenu")) menu->clickCallback = &OnInGameMenu;
    for (const char* team : {"pWinButTeam", "bWinNext"})
        if (auto* button = FindControlAs<GUIVisual>(team)) button->clickCallback = &OnTeam;
    if (auto* base = FindControlAs<GUIVisual>("pWinButBase")) base->clickCallback = &OnBase;
    if (auto* news = FindControlAs<GUIVisual>("pWinButNews")) news->clickCallback = &OnNews;
    if (auto* more = FindControlAs<GUIVisual>("pMorePiratInfo")) more->clickCallback = &OnMorePirates;
    if (AftermathInfo* record = AftermathInfo::Get()) Fill(*record);

    // The component is added once and used again when Create runs a second time; the selection and
    // the team are set afresh below.
    if (!m_pilots) {
        m_pilots = static_cast<PilotsComponent*>(
            AddComponent(new PilotsComponent("pTeamAddPoints", this, "pPilotsMainPanelLevelUp", kListMode)));
        // The team is only looked at here.
        m_pilots->dragEnabled = 0;
        m_pilots->rightClickEnabled = 0;
    }
    m_pilots->ClearSelection();
    if (!m_pilots->Load()) return 0;
    if (GamePlayer* player = Player()) m_pilots->SetTeam(player);
    return 1;
}

int32_t Aftermath::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogError("[ERROR] Aftermath::Show - cannot load level up window!!!\n");
    return 0;
}

void Aftermath::Update(float dt) {
    GUIGameWindow::Update(dt);
    RunHintCountdown("Aftermath");
    if (m_closeState == 2) CloseSelf();
}

void Aftermath::SelectItem(GamePilot* pilot) {
    // The same pilot again changes nothing, so the list is told only of a real change.
    if (pilot == m_pilot) return;
    m_pilot = pilot;
    m_pointsAtSelection = pilot ? CheckedInt32(pilot->points.Get(), "Aftermath: points") : 0;
    if (m_pilots) m_pilots->SetSelectedPilot(pilot);
}

void Aftermath::CloseAndOpen(int32_t kind) {
    // The stack is fetched while the window is still open. After CloseSelf only this local pointer
    // and the kind are used, as the window's own members may be gone.
    GameWindowStack* stack = GetStack();
    CloseSelf();
    if (!stack) return;
    GUIGameWindow* opened = stack->Open(kind, 0);
    if (kind != kLevelUpKind) return;
    // Of gives null for a failed opening and for a window that takes no pilot, so neither needs a
    // check of its own.
    if (ItemSelectionTarget* levelUp = ItemSelectionTarget::Of(opened))
        levelUp->SelectItem(FindPilotByName("Hero"));
}

void Aftermath::OnTeam(void* window, GUIComponent*) {
    if (Aftermath* self = StillOpen<Aftermath>(window)) self->CloseAndOpen(kLevelUpKind);
}

void Aftermath::OnBase(void* window, GUIComponent*) {
    if (Aftermath* self = StillOpen<Aftermath>(window)) self->CloseAndOpen(GAMEWINDOW_BASE);
}

void Aftermath::OnNews(void* window, GUIComponent*) {
    if (Aftermath* self = StillOpen<Aftermath>(window)) self->CloseAndOpen(kNewsKind);
}

// Unlike the other ways on, this one leaves the aftermath open beneath the new window.
void Aftermath::OnMorePirates(void* window, GUIComponent*) {
    if (Aftermath* self = StillOpen<Aftermath>(window); self && self->GetStack())
        self->GetStack()->Open(MorePiratesInfo::kKind, 0);
}

void Aftermath::OnInGameMenu(void* window, GUIComponent*) {
    if (Aftermath* self = StillOpen<Aftermath>(window); self && self->GetStack())
        self->GetStack()->OpenInGameMenu();
}

MorePiratesInfo::~MorePiratesInfo() = default;

int32_t MorePiratesInfo::Create() {
    if (!CreateGUIWindow("MorePiratesInfo", "MorePiratesInfo", {}, 1)) return 0;
    AftermathInfo* record = AftermathInfo::Get();
    // Without a record the window still opens, with the figures its layout holds.
    if (!record) return 1;
    static const char* const kFigures[] = {"pRookieSumm",  "pToughSumm",  "pCaptainSumm",
                                           "pRookieCost",  "pToughCost",  "pCaptainCost",
                                           "pRookieCount", "pToughCount", "pCaptainCount"};
    // The names must follow the order of the enum from kRookieSum on: sums, costs, counts, each by
    // rank. Index 4, for example, puts kToughCost into pToughCost. GetPiratesBounty fills these
    // fields, and the aftermath window calls it when it is created.
    for (int32_t i = 0; i < 9; ++i)
        SetNumberOf(FindControlAs<GUIText>(kFigures[i]), record->block[AftermathInfo::kRookieSum + i]);
    SetNumberOf(FindControlAs<GUIText>("pTotalSumm"), record->GetPiratesBounty(Player()));
    return 1;
}

int32_t MorePiratesInfo::Show() {
    if (GUIGameWindow::Show()) return 1;
    LogWrite("[ERROR] MorePiratesInfo::Show - cannot load help screen!!!");
    return 0;
}
