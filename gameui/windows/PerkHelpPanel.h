#pragma once
// The left column of the pilot windows: the pilot's description, and in its place, while the pointer rests on
// a perk of the perk tree, that perk's caption, icon and description. Leaving a perk brings the description
// back half a second later, unless the pointer reached another perk by then. Main thread only.
#include <cstdint>

#include "core/String.h"

class GUIAdvText;
class GUIText;
class GUIVisual;
class GUIWindow;
struct PerkEntered;

class PerkHelpPanel {
public:
    // Finds "pPilotDesc", "mmPilotDesc", "pHelpDesc", "mmHelpDesc", "pHelpImage" and "lbHelpDescCaption"
    // (inside "pHelpDescCaption"); missing ones stay null.
    void Bind(GUIWindow* window);
    void Forget();
    // The description text (localised) in "mmPilotDesc".
    void SetDescription(const String& text);
    // The perk's help in place of the description, its icon painted in the standard colour of the name.
    void ShowHelp(const PerkEntered& perk, const char* colour);
    // The pointer left the perk of that panel.
    void Left(const void* panel);
    // The description comes back at the next update.
    void Restart();
    // Counts the timer down; 1 on the update where the description came back.
    int32_t Tick(float dt);

    float timer = 0.0f;
    const void* source = nullptr;
    GUIVisual* pilotDesc = nullptr;
    GUIVisual* helpDesc = nullptr;
    GUIVisual* helpImage = nullptr;
    GUIAdvText* pilotText = nullptr;
    GUIAdvText* helpText = nullptr;
    GUIText* helpCaption = nullptr;
};
