#pragma once
// The base screen (window kind 5), where the player refits the player's ships: the mothership's hangar with
// its ships and pilots, the team's pilots, the mothership's cargo in the inventory strip, the selected ship's
// equipment and figures, the information of the item last selected in a list, the player's money, a way to
// the base's news and back to the game. It offers only the ship tab of the station screens. It stops the
// game's time and silences the flight's sounds while it is shown; B or the return button closes it. Main
// thread only.
#include "gameui/windows/StationScreen.h"

class HangarBaseWindow final : public StationScreen {
public:
    static constexpr int32_t kKind = 5;

    HangarBaseWindow() : StationScreen(kKind, "lbLevelDesc1") {}
    ~HangarBaseWindow() override;

    // The layout "BaseWindow2" with its components, then the ship tab.
    int32_t Create() override;
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    void Update(float seconds) override;
    // The mothership's hangar and cargo again (the mothership may have changed), the money, every component.
    void Refresh() override;
    // Only the ship tab (1) exists here.
    void SelectTab(int32_t tab) override;

    // Leaving the base: the trade session (if any) closes, the flight's sounds come back and the next
    // opening slides in.
    static void LeaveBase();

    // 0 until the screen has slid in; its next Show then shows it in place. Cleared when it hides.
    static int32_t s_slideFlag;

private:
    void OnItemSelected(GameObject* object, int32_t fromShop) override;
    static void OnNews(void* window, GUIComponent* control);
    static void OnObjectInfo(void* window, GUIComponent* control);
    static void OnReturn(void* window, GUIComponent* control);
};
