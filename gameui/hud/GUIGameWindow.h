#pragma once
// The base of every game screen above the 3D view (menus, station screens, information windows, the in-flight
// screen): a game-side controller that owns a list of window components and drives one top-level GUI window
// built from a layout file. Windows are identified by a kind 1..38, created by kind by the window factory and
// live on the GameWindowStack of the GameInterface: a window exists exactly while it is on the stack; its GUI
// window stays with the GUI application, hidden, and the next window of the same kind finds it by name.
// While a window is shown the game's counted pause is raised once. Main thread only.
#include <cstdint>
#include <initializer_list>

#include "gameui/hud/WindowComponent.h"
#include "gui/GUIComponent.h"

class FlightsPanelAccess;
class GameWindow2Controls;
class GameWindowStack;
class VideoTitleWindow;
class GUIComponent;
class GUIWindow;

// What the in-flight screen answers to its query: the time mode's hint line.
class InFlightScreen {
public:
    virtual ~InFlightScreen() = default;
    // The hint line of the time mode (a localisation key; empty for none).
    virtual void SetHintText(const String& text) = 0;
    virtual const String& GetHintText() const = 0;
    // The order buttons ("btAttack", "btMissileAttack", "btEscort", "btMove") stay down while their gesture
    // waits for its target.
    virtual void SetButtonChecked(const char* button, int32_t checked) {}
};

class EngineList;
class GameObject;
// What the ship information window (kind 38) answers: it shows one object, or a list the player pages
// through.
class ShipInfoView {
public:
    virtual ~ShipInfoView() = default;
    virtual void ShowObject(GameObject* object) = 0;
    virtual void ShowList(EngineList& objects) = 0;
};

class GamePilot;
class GUIGameWindow;
class ShipCarcass;
// What the pilot information window answers: the pilot it shows and the ship its ship page shows. The
// in-flight screen's pilot panels and the station's lists hand it the pilot they were right-clicked on.
class PilotInfoTarget {
public:
    virtual ~PilotInfoTarget() = default;
    virtual void SetPilot(GamePilot* pilot, ShipCarcass* ship) = 0;
    virtual GamePilot* GetPilot() const = 0;
    // The ship the ship tab shows, or null.
    virtual ShipCarcass* GetShip() const = 0;

    static PilotInfoTarget* Of(GUIGameWindow* window);
};

// What the hint box answers: it shows a text whose "#" keys are localised.
class HintTextTarget {
public:
    virtual ~HintTextTarget() = default;
    virtual void Fill(const String& text) = 0;
};

class GUIGameWindow : public WindowComponentHolder {
public:
    explicit GUIGameWindow(int32_t kind);
    // Forgets the GUI window; the holder deletes the components. A window that overrides Reset calls it in
    // its own destructor.
    ~GUIGameWindow() override;

    // Unloads the components, forgets the GUI window, then Init.
    virtual void Reset();
    // Once, right after the factory made the window.
    virtual void OnCreated() {}
    // After the databases or a location were loaded (GameWindowStack::ReloadAll).
    virtual int32_t Reload() { return 1; }
    // Clears the window's own state (the constructor's base and Reset run it).
    virtual void Init() {}
    // Raises the game's pause (once: a window shown again while it holds its pause does not raise it again),
    // drops the edge-scrolling cursor and starts the show movement of the GUI window's controls; 0 when the
    // window cannot be shown.
    virtual int32_t Show();
    // Ends the pause the window holds and hides the GUI window; closeForGood also resets the window.
    virtual void Hide(int32_t closeForGood);
    // Hides the GUI window of a shown window without closing it.
    virtual void DetachGUIWindow();
    // 1: opening the window hides the one below and, on creation, every other top-level GUI window.
    virtual int32_t IsExclusive() const { return 1; }
    // 1: when this window closes, the one below is refreshed.
    virtual int32_t RefreshBelowOnClose() { return 1; }
    // Push and pop the interface state of an open window: 17, or the one the window chose (SetActiveState).
    virtual void OnActivate();
    virtual void OnDeactivate();
    // The current game state's id (0 for none) right after the window was opened.
    virtual void OnGameState(int32_t stateId) {}
    // The in-flight screen's interface; null for every other window.
    virtual InFlightScreen* QueryInFlightScreen() { return nullptr; }
    // The in-flight screen's flights panel and its named buttons; null for every other window.
    virtual FlightsPanelAccess* QueryFlightsPanel() { return nullptr; }
    virtual GameWindow2Controls* QueryControls() { return nullptr; }
    virtual VideoTitleWindow* QueryVideoTitleWindow() { return nullptr; }
    virtual ShipInfoView* QueryShipInfo() { return nullptr; }
    // Finds or loads the GUI window and binds its controls; 1 on success (also for a window without one).
    virtual int32_t Create() { return 1; }

    // Makes the GUI window the shown focus window (created first on the first attach), runs Show, refreshes
    // on request; 1 on success.
    int32_t Attach(int32_t refresh);
    // Whether a direct child control of the GUI window has its "Anim" flag.
    int32_t HasAnimatedControl() const;
    // What the window shows changed: it is refreshed before its next update as the top window.
    void FlagForRedraw() { m_redrawPending = 1; }
    // Whether a redraw was flagged; the flag is cleared.
    int32_t TakeRedrawFlag() {
        const int32_t pending = m_redrawPending;
        m_redrawPending = 0;
        return pending;
    }

    int32_t GetKind() const { return m_kind; }
    int32_t IsShown() const { return m_shown; }
    GUIWindow* GetGUIWindow() const { return m_guiWindow; }
    GameWindowStack* GetStack() const { return m_stack; }
    void SetStack(GameWindowStack* stack) { m_stack = stack; }
    // Closes this window and every window above it (through its stack).
    void CloseSelf();

    // Counts down once per Update; a window with a one-time hint offers it when the countdown reaches 1.
    int32_t hintCountdown = 2;

protected:
    // The first-time creation shared by the windows: the GUI window of that name found (when lookUpFirst),
    // else the texture description files read and the layout "DATA\GUI\<layoutFile>.scr" loaded under the
    // name; the window becomes its user data. Failures are logged (raw lines, or time-stamped error lines
    // with stampedErrors) and give 0; a layout without the window's section is refused like a missing one.
    int32_t CreateGUIWindow(const char* name, const char* layoutFile,
                            std::initializer_list<const char*> textures, int32_t lookUpFirst,
                            int32_t stampedErrors = 0);
    // A control of the GUI window by name (depth first); null when absent or there is no GUI window.
    GUIComponent* FindControl(const char* name) const;
    // The control of that name when it is a T.
    template <class T>
    T* FindControlAs(const char* name) const {
        return dynamic_cast<T*>(FindControl(name));
    }
    // Ends the pause that Show raised, for windows that leave the game running.
    void ReleasePause();
    // The default Hide with the GUI window's hide movement skipped when skipMovement is set.
    void HideSkipping(int32_t closeForGood, int32_t skipMovement);
    // The interface state pushed while the window is active; 20 hands the input to the GUI alone.
    void SetActiveState(int32_t kind) { m_activeState = kind; }
    int32_t HoldsPause() const { return m_pauseHeld; }
    // The countdown of the one-time hint "#UI_HB_<className>": shows it on the update where it reaches 1.
    void RunHintCountdown(const char* className);

    GUIWindow* m_guiWindow = nullptr;

private:
    GameWindowStack* m_stack = nullptr;
    int32_t m_kind;
    int32_t m_shown = 0;
    int32_t m_pauseHeld = 0;
    int32_t m_redrawPending = 0;
    int32_t m_activeState;
};

inline PilotInfoTarget* PilotInfoTarget::Of(GUIGameWindow* window) {
    return dynamic_cast<PilotInfoTarget*>(window);
}

// Both flags of the sound control: 1 keeps the flight's sounds and voices silent while a screen covers the
// flight, 0 lets them be heard again.
void SetFlightSoundsSilenced(int32_t silenced);

// The pause rule of the windows that stop the game's time while they are shown: one more pause and the
// paused time mode while shown, ended again when hidden.
class HardPause {
public:
    void Begin();
    void End();

private:
    int32_t m_held = 0;
};

// Opens the hint box with the hint of the key when the current profile wants it (hints on, not shown yet).
void ShowHintBox(const char* key);
