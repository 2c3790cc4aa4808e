#pragma once
// The windows after a mission: the aftermath (kind 23) shows the money before and after, the bounty for the
// destroyed pirates, the stocks income and the points each pilot gained, and leads on to the team's level-up,
// the base or the news; the pirate bounty window (kind 33), opened over it, lists the bounty by pirate rank.
// Their figures come from the Game's aftermath record, whose bounty and income are paid once. Main thread
// only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"

class AftermathInfo;
class GamePilot;
class PilotsComponent;

class Aftermath final : public GUIGameWindow, public StationSource, public ItemSelectionTarget {
public:
    static constexpr int32_t kKind = 23;

    Aftermath() : GUIGameWindow(kKind) { hintCountdown = 2; }
    ~Aftermath() override;

    // The layout, the figures (the bounty and income computed and paid on the first opening after a
    // mission) and the team's list with the points each pilot gained; 0 when the layout or the list cannot
    // be loaded.
    int32_t Create() override;
    int32_t Show() override;
    void Reset() override;
    void Update(float dt) override;

    PilotsComponent* QueryPilots() override { return m_pilots; }
    // The pilot becomes the one selected in the list.
    void SelectItem(GamePilot* pilot) override;

    GamePilot* GetShownPilot() const { return m_pilot; }

private:
    static void OnTeam(void* window, GUIComponent*);
    static void OnBase(void* window, GUIComponent*);
    static void OnNews(void* window, GUIComponent*);
    static void OnMorePirates(void* window, GUIComponent*);
    static void OnInGameMenu(void* window, GUIComponent*);
    void SetNumber(const char* control, int32_t value);
    void Fill(AftermathInfo& record);
    // Closes this window and opens the kind in its place.
    void CloseAndOpen(int32_t kind);

    PilotsComponent* m_pilots = nullptr;
    GamePilot* m_pilot = nullptr;
    int32_t m_pointsAtSelection = 0;
    int32_t m_closeState = 0;
};

class MorePiratesInfo final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 33;

    MorePiratesInfo() : GUIGameWindow(kKind) {}
    ~MorePiratesInfo() override;

    // The layout and the bounty by rank (count, bounty per head and sum for rookies, toughs and captains)
    // with the total; 0 when the layout cannot be loaded.
    int32_t Create() override;
    int32_t Show() override;
    void Refresh() override {}
    int32_t IsExclusive() const override { return 0; }
};
