#pragma once
// The column of buttons above an ordinary pilot panel, one per thing the pilot triggers by hand: the pilot's
// special actions, the ship's modules that work for a while once switched on, and its rocket launchers. An
// action's button shows its icon, its charges and, while it recharges, the seconds left; a click uses the
// action, or for an action that needs a target starts choosing it. A module's button switches it on and shows
// the seconds it still works; a launcher's switches it on and off and shows its rockets. The button visuals
// are pooled by control name inside the panel's "pSpecialButtons" (a visual whose owner is null is free).
// Main thread only.
#include <cstdint>

#include "core/ColorValue.h"
#include "world/GamePointer.h"

class BaseModule;
class BaseSpecialAction;
class RocketModule;
class GamePilot;
class GUIButton;
class GUIComponent;
class GUIText;
class PilotPanel;

class SpecialButton {
public:
    // Takes a free visual of the control name inside the panel's "pSpecialButtons", or makes one.
    SpecialButton(PilotPanel* panel, const char* controlName);
    // The visual goes back to the pool, hidden.
    virtual ~SpecialButton();
    SpecialButton(const SpecialButton&) = delete;
    SpecialButton& operator=(const SpecialButton&) = delete;

    virtual void Update(float dt) {}
    // Whether the panel's pilot still exists.
    virtual int32_t IsAlive() const;
    // Groups the buttons in the column (1 launchers, 2 modules, 3 special actions).
    virtual int32_t GetKind() const = 0;

    GUIButton* GetButton() const { return m_button; }
    // The "pTimeInfo" text of the button, made when missing.
    GUIText* GetTimeInfo();
    GamePilot* GetPilot() const;
    // The button's four state colours from one base colour.
    void SetColours(const ColorValue& base);
    // The button object of a button visual; null for a free one.
    static SpecialButton* Of(GUIComponent* component);

protected:
    GUIButton* m_button = nullptr;
    PilotPanel* m_panel;
    GUIText* m_timeInfo = nullptr;
};

class SpecialActionButton final : public SpecialButton {
public:
    SpecialActionButton(PilotPanel* panel, BaseSpecialAction* action);
    void Update(float dt) override { Refresh(); }
    int32_t GetKind() const override { return 3; }
    // Enabled while usable, the charges as the caption, the seconds of a recharge of 1 s or more.
    void Refresh();
    BaseSpecialAction* GetAction() const { return m_action; }

private:
    static void OnClick(void* userData, GUIComponent* component);
    BaseSpecialAction* m_action;
};

class SystemModuleButton final : public SpecialButton {
public:
    SystemModuleButton(PilotPanel* panel, BaseModule* module);
    void Update(float dt) override { Refresh(); }
    // The pilot and the module exist.
    int32_t IsAlive() const override;
    int32_t GetKind() const override { return 2; }
    // Enabled while the module is off; the seconds it still works while that is 1 or more.
    void Refresh();
    BaseModule* GetModule() const;

private:
    static void OnClick(void* userData, GUIComponent* component);
    GamePointer m_module;
};

class RocketButton final : public SpecialButton {
public:
    RocketButton(PilotPanel* panel, RocketModule* launcher);
    void Update(float dt) override { Refresh(); }
    // The pilot and the launcher exist, and the launcher still holds rockets.
    int32_t IsAlive() const override;
    int32_t GetKind() const override { return 1; }
    // Checked while the launcher is switched on, its rockets as the caption, "On" or "Off" beside.
    void Refresh();
    RocketModule* GetLauncher() const;
    GUIText* GetEnabledInfo() const { return m_enabledInfo; }

private:
    static void OnClick(void* userData, GUIComponent* component);
    GUIText* m_enabledInfo = nullptr;
    GamePointer m_launcher;
};
