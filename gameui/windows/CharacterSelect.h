#pragma once
// The hero's creation at the start of a campaign (window kind 25): the predefined pilot "Hero" with portrait
// and description, a name field, and four specialisations, each with a picture and a perk tree of its own
// shown beside them. Next asks to confirm the choice and hands the hero over to his first level-up. Main
// thread only.
#include <cstdint>

#include "core/String.h"
#include "gameui/hud/GUIGameWindow.h"
#include "gameui/windows/PerkHelpPanel.h"

class GamePilot;
class GUIButton;
class GUIEdit;
class GUIVisual;
class PilotPropertiesComponent;

class CharacterSelect final : public GUIGameWindow {
public:
    static constexpr int32_t kKind = 25;
    static constexpr int32_t kSpecialisations = 4;

    CharacterSelect() : GUIGameWindow(kKind) { hintCountdown = 3; }
    ~CharacterSelect() override;

    // The layout, the four specialisation buttons and the perk tree; then the hero is shown. 0 when the
    // layout or the perk tree cannot be loaded.
    int32_t Create() override;
    int32_t Show() override;
    void Reset() override;
    void Refresh() override;
    void Update(float dt) override;
    int32_t HandleEvent(GUIEvent* event) override;

    // The pilot being created; the same pilot again changes nothing.
    void SetPilot(GamePilot* pilot);
    // Specialisation 0 to 3: its picture and perk tree go to the pilot; the chosen one again changes nothing.
    void Choose(int32_t index);
    // Next: a name is needed, then the choice is confirmed.
    void Next();

    GamePilot* GetPilot() const { return m_pilot; }
    int32_t GetChosen() const { return m_chosen; }
    PilotPropertiesComponent* GetPerkTree() const { return m_tree; }

private:
    static void OnNext(void* window, GUIComponent*);
    static void OnInGameMenu(void* window, GUIComponent*);
    static void OnSpecialisation(void* window, GUIComponent* button);
    static void OnConfirm(void* window, int32_t result);
    // The name field back to the last name accepted when the typed one is wider than "WWWWW".
    void LimitName();

    GamePilot* m_pilot = nullptr;
    PilotPropertiesComponent* m_tree = nullptr;
    GUIButton* m_buttons[kSpecialisations] = {};
    int32_t m_chosen = -1;
    String m_acceptedName;
    GUIEdit* m_name = nullptr;
    GUIVisual* m_image = nullptr;
    PerkHelpPanel m_help;
};
