#pragma once
// The windows in which the player spends a pilot's points on perks: the character level-up (kind 9), opened
// by a right click on a pilot in the hangar or the pilot list, the level-up page after a mission (kind 20),
// also reachable in flight, where it only shows, and the station's team page (kind 7). Both carry the team on
// the left, the perk tree (and in the page after a mission the pilot's ship) on the right, the pilot's
// description with the help of the perk under the pointer, and Apply and Cancel. Perks bought stay pending
// until applied or cancelled; leaving a pilot or the window with pending perks asks first. They stop the
// game's time while shown. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"
#include "gameui/station/StationSource.h"
#include "gameui/station/WindowTargets.h"
#include "gameui/windows/PerkHelpPanel.h"

class GamePilot;
class GUIButton;
class GUIVisual;
class PilotPropertiesComponent;
class PilotPropertiesTabComponent;
class RightPanelBaseComponent;
class ShipCarcass;
class ShipInfoTabComponent;

class LevelUpWindow : public GUIGameWindow, public StationSource, public ItemSelectionTarget {
public:
    // What tells the members of the family apart.
    struct Member {
        int32_t kind;
        const char* name;
        const char* fourthTextures;
        int32_t shipPage;
        const char* helpColour;
        const char* hintClass;
    };

    explicit LevelUpWindow(const Member& member);
    ~LevelUpWindow() override;

    // The layout, the pilot list of the player's team, the right panel with its pages; 0 when the layout or
    // a component cannot be loaded.
    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Reset() override;
    void Update(float dt) override;
    int32_t HandleEvent(GUIEvent* event) override;

    PilotsComponent* QueryPilots() override { return m_pilots; }
    EquipmentComponent* QueryEquipment() override;
    // The pilot (or null) is selected in the list and shown by the perk tree; Apply and Cancel go grey.
    void SelectItem(GamePilot* pilot) override;
    void SetItemPoints(int32_t points) override;

    GamePilot* GetShownPilot() const { return m_pilot; }
    RightPanelBaseComponent* GetRightPanel() const { return m_rightPanel; }
    PilotPropertiesComponent* GetPerkTree() const;
    ShipInfoTabComponent* GetShipPage() const { return m_shipPage; }
    int32_t HasPendingChanges() const { return m_changesPending; }
    // Goes on to the window kind; with pending perks after the apply question.
    void GoTo(int32_t kind);

protected:
    // 1 while the window only shows (in flight for the page after a mission).
    virtual int32_t IsReadOnly() const { return 0; }
    // After the apply question was answered on leaving.
    virtual void LeaveAfterAnswer() { m_closeState = 2; }
    // Whether Hide skips the GUI window's hide movement.
    virtual int32_t SkipsHideMovement() const { return 0; }
    // Asks whether the perks bought for the edited pilot are kept; with none pending nothing is asked and a
    // leave waiting for the answer goes on.
    void AskApply();
    // Apply and Cancel shown, and the perk tree editable or not.
    void SetEditable(int32_t editable);
    // Closes this window and opens the kind (the window is gone afterwards).
    void CloseAndOpen(int32_t kind);
    // 1 in the level flight, where the after-mission pages only show.
    static int32_t InFlight();
    // The help restarted, the tree editable unless read-only, then every component.
    void RefreshEditable();
    void Bind(const char* name, void (*click)(void*, GUIComponent*));
    static LevelUpWindow* StillOpen(void* window);

    const Member& m_member;
    GUIButton* m_apply = nullptr;
    GUIButton* m_cancel = nullptr;
    PilotsComponent* m_pilots = nullptr;
    RightPanelBaseComponent* m_rightPanel = nullptr;
    ShipInfoTabComponent* m_shipPage = nullptr;
    PilotPropertiesTabComponent* m_perkPage = nullptr;
    GUIButton* m_shipTab = nullptr;
    GUIButton* m_perkTab = nullptr;
    PerkHelpPanel m_help;
    GamePilot* m_pilot = nullptr;
    GamePilot* m_pilotAskedFor = nullptr;
    int32_t m_pointsAtSelection = 0;
    int32_t m_closeState = 0;
    int32_t m_changesPending = 0;
    int32_t m_goTo = 0;
    int32_t m_goToKind = 0;

private:
    static void OnApply(void* window, GUIComponent*);
    static void OnCancel(void* window, GUIComponent*);
    static void OnTab(void* window, GUIComponent* button);
    static void OnInGameMenu(void* window, GUIComponent*);
    static void OnAnswer(void* window, int32_t result);
    void Broadcast(int32_t code);

    HardPause m_pause;
};

class CharacterLevelUp final : public LevelUpWindow {
public:
    static constexpr int32_t kKind = 9;
    CharacterLevelUp();
    ~CharacterLevelUp() override;

    int32_t Create() override;
    // Slides in unless it came back to a window it left (the slide flag).
    int32_t Show() override;
    void Refresh() override;
    // A pilot handed over from outside: the next showing slides in.
    void SelectItem(GamePilot* pilot) override;

    // Next: asks first when perks are pending, else closes and opens again the window it came from.
    void Return();

    // 1 shows the window in place and hides it without its movement.
    static int32_t s_slideFlag;

protected:
    void LeaveAfterAnswer() override { Return(); }
    int32_t SkipsHideMovement() const override { return s_slideFlag; }

private:
    // The perk window's one-time explanation when opened from a list, unless the profile turned hints off.
    void ShowFirstRunHint();
    static void OnNext(void* window, GUIComponent*);
};

class LevelUp2 final : public LevelUpWindow {
public:
    static constexpr int32_t kKind = 20;
    LevelUp2();
    ~LevelUp2() override;

    int32_t Create() override;
    // The flight's sounds stay silent while the page is shown.
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Refresh() override;
    void SelectItem(GamePilot* pilot) override;

protected:
    int32_t IsReadOnly() const override { return InFlight(); }

private:
    static void OnNext(void* window, GUIComponent*);
    static void OnPrev(void* window, GUIComponent*);
    static void OnNews(void* window, GUIComponent*);
    static void OnReturn(void* window, GUIComponent*);
};

class StationTeamWindow final : public LevelUpWindow {
public:
    static constexpr int32_t kKind = 7;
    StationTeamWindow();
    ~StationTeamWindow() override;

    // The family's window with the station pages' buttons: Next and Station go back to the station window
    // (Station after the apply question), Work to the work page, Back leaves the station.
    int32_t Create() override;
    // The first station page shown after docking slides in (the station's slide flag); later ones do not.
    int32_t Show() override;
    void Refresh() override { RefreshEditable(); }

protected:
    int32_t IsReadOnly() const override { return InFlight(); }
    int32_t SkipsHideMovement() const override;

private:
    static void OnNext(void* window, GUIComponent*);
    static void OnStation(void* window, GUIComponent*);
    static void OnWork(void* window, GUIComponent*);
    static void OnReturn(void* window, GUIComponent*);
    static void OnMenu(void* window, GUIComponent*);
};
