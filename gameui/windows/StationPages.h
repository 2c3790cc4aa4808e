#pragma once
// The ways between the station's pages, which every page takes alike: a page leaves in place of another
// hidden without its movement, the team pages open on the hero, the Return of a page leaves the station, and
// only the first page shown after docking slides in. Main thread only.
#include <cstdint>

class GUIGameWindow;
class GUIWindow;

// The first-show rule of the station pages: the first animated control shows without its movement while
// firstShow is set; when it is clear, with its movement, and firstShow is set again.
void ApplyFirstShowRule(GUIWindow* window, int32_t& firstShow);
// Hides the page's GUI window without its hide movement.
void HidePageQuickly(GUIGameWindow& page);
// Hides the page without its movement, closes it and opens the window of the kind in its place.
void GoToPage(GUIGameWindow& page, int32_t kind);
// The same for a page of pilots, which is handed the hero.
void GoToHeroPage(GUIGameWindow& page, int32_t kind);
// A page's Return: the station's leave step, the page hidden with its movement and closed; the page's
// first-show flag is clear while it hides and set again after.
void LeavePage(GUIGameWindow& page, int32_t& firstShow);

// A station page whose Return undocks after the player's confirmation when the profile asks for it (the
// station window and the work page).
class UndockingPage {
public:
    // "btReturn" or Escape on the page: its leave steps at once, or once the player confirmed.
    static void RequestUndock(GUIGameWindow& page);
    // The question when the profile asks for it (the game's time stopped, the box's answer going to the
    // callback with the user data): 1 when asked, 0 when the page leaves at once.
    static int32_t AskBeforeUndock(void* userData, void (*answer)(void*, int32_t));

protected:
    ~UndockingPage() = default;
    // What the page does when it leaves the station.
    virtual void LeaveSteps() = 0;

private:
    static void OnUndockAnswer(void* window, int32_t result);
};
