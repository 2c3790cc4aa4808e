#pragma once
// The in-flight screen (window kind 22): the window that stays on the window stack while the player flies. It
// owns the flights panel, the flight bar and the game log, binds the fixed buttons (time speed, orders,
// camera, windows, tutorial step), mirrors the time mode, the camera mode and Caps Lock on its controls, and
// writes lines to its information log. Unlike the other game windows it leaves the game running while it is
// shown. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"

class FlightBarComponent;
class FlightsPanelComponent;
class GameLogComponent;
class GameWindow2;
class GUIButton;
class GUIPopupMenu;
class GUIScreenLog;
class GUIText;
class GUIVisual;
class GUIWindow;

// How other parts of the interface reach the flights panel of the screen.
class FlightsPanelAccess {
public:
    virtual ~FlightsPanelAccess() = default;
    virtual FlightsPanelComponent* GetFlightsPanel() = 0;
};

// The screen's GUI window, for setting its named buttons.
class GameWindow2Controls {
public:
    explicit GameWindow2Controls(GUIWindow* window) : m_window(window) {}
    // Sets the checked state of the named button anywhere in the screen; 0 when there is no such button.
    static int32_t SetButtonChecked(GameWindow2Controls* controls, const char* name, int32_t value);
    GUIWindow* GetWindow() const { return m_window; }

private:
    GUIWindow* m_window;
};

class GameWindow2 final : public GUIGameWindow, public InFlightScreen, public FlightsPanelAccess {
public:
    GameWindow2();
    ~GameWindow2() override;

    void Update(float dt) override;
    void Reset() override;
    int32_t Reload() override;
    void Init() override;
    // Drops any pause nesting and leaves the game running.
    int32_t Show() override;
    void Hide(int32_t closeForGood) override;
    // The screen takes no interface state of its own.
    void OnActivate() override {}
    void OnDeactivate() override {}
    InFlightScreen* QueryInFlightScreen() override { return this; }
    FlightsPanelAccess* QueryFlightsPanel() override { return this; }
    GameWindow2Controls* QueryControls() override { return m_controls.get(); }
    int32_t Create() override;
    virtual FlightBarComponent* GetFlightBar() { return m_flightBar; }

    FlightsPanelComponent* GetFlightsPanel() override { return m_flightsPanel; }
    GameLogComponent* GetGameLog() { return m_gameLog; }

    // The time view shows the hint of a time mode (a localisation key).
    void SetHintText(const String& text) override;
    const String& GetHintText() const override { return m_hint; }
    // The order buttons stay down while their gesture waits.
    void SetButtonChecked(const char* button, int32_t checked) override {
        GameWindow2Controls::SetButtonChecked(m_controls.get(), button, checked);
    }
    void ShowTimeModeHint(int32_t mode);
    // The camera image shows the mode's picture and caption.
    void ShowCameraMode(int32_t mode);
    // Exactly the named time button is checked.
    void SetTimeSpeedButtons(const char* name);
    // A line in the information log (life time 0 or less: the log's own) and in the player's history.
    void AddLogMessage(const char* text, float lifeTime);
    // A pilot's message for the game log (the key of a text and a voice).
    void ShowIncomingMessage(const char* key, uint32_t pilotId, float seconds, const char* function);
    GUIScreenLog* GetInformationLog() const { return m_informationLog; }

    // The in-flight screen of the game's window stack: anywhere on it, or only when it is the top window.
    static GameWindow2* Find();
    static GameWindow2* FindTop();
    // Writes the game through save while the top in-flight screen's log tells the player: the started text
    // for two seconds (one frame is drawn at once, so it shows during the save; with alwaysDraw also without
    // the screen), then the done text for two seconds, or "#UI_SaveError" for ten when the save failed. The
    // save's result.
    static int32_t SaveTellingThePlayer(const String& started, const String& done, float dt,
                                        int32_t alwaysDraw, const std::function<int32_t()>& save);
    static GameWindow2* Of(void* userData);

private:
    static void AcceptPilotPanelDrop(void* userData, GUIComponent* component, GUIComponent* dragged,
                                     int* accept);
    static void OpenCameraMenu(void* userData, GUIComponent* component);
    static void OnNextStep(void* userData, GUIComponent* component);
    static void OnCameraItem(void* userData, GUIComponent* component);
    void BindButtons();
    // Finds or loads the screen's GUI window and binds its controls; 0 (logged) when it cannot be loaded.
    int32_t CreateScreenWindow();

    FlightsPanelComponent* m_flightsPanel = nullptr;
    FlightBarComponent* m_flightBar = nullptr;
    GameLogComponent* m_gameLog = nullptr;
    GUIVisual* m_mailButton = nullptr;
    GUIVisual* m_pauseButton = nullptr;
    GUIButton* m_capsButton = nullptr;
    float m_pauseBlinkTime = 0.0f;
    float m_mailBlinkTime = 0.0f;
    std::unique_ptr<GameWindow2Controls> m_controls;
    GUIText* m_timeView = nullptr;
    GUIVisual* m_cameraImage = nullptr;
    GUIPopupMenu* m_cameraMenu = nullptr;
    GUIScreenLog* m_informationLog = nullptr;
    uint8_t m_frameCounter = 0;
    String m_hint;
};
