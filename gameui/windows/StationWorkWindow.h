#pragma once
// The station's work page (window kind 10): the station's news (the journal's news items, neither mail nor
// log book) and the recruit offers. A click on an offer opens the recruit window (kind 37) on it; its OK
// chooses the offer (after a question when another choice is pending, or the scripts' no-cash call when the
// money does not reach). Leaving the page by the station button or undocking pays for the chosen offer and
// hands its recruits over. The game's time stops while it is shown. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/hud/OfferWindowAccess.h"
#include "gameui/windows/StationPages.h"

class RecruitOffer;

class StationWorkWindow final : public GUIGameWindow,
                                public RecruitWindowAccess::Owner,
                                public UndockingPage {
public:
    static constexpr int32_t kKind = 10;

    StationWorkWindow();
    ~StationWorkWindow() override;

    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;

    // The panels of every offer not chosen, anew.
    void RebuildRecruitsPanel();
    // The recruit window's OK.
    void ChooseRecruitOffer(GUIGameWindow& window, RecruitOffer* offer) override;
    // Pays for and hands over the chosen offer; the offers' panels go.
    static void ApplyChosenRecruit();

private:
    void DeletePanels();
    void LeaveSteps() override;
    static void OnBase(void* window, GUIComponent* control);
    static void OnReturn(void* window, GUIComponent* control);
    static void OnRecruitClick(void* window, GUIComponent* clicked);
    static void OnBreakAnswer(void* window, int32_t result);

    int32_t m_newsCounter = 0;
    int32_t m_panelCounter = 0;
    HardPause m_pause;
};
