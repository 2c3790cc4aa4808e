#pragma once
// What a window answers when another screen hands it an item to show: the level-up and aftermath windows take
// a pilot to select, the pilot information window takes a pilot and the pilot's ship (PilotInfoTarget, beside
// the windows' base). The right clicks of the hangar and pilot lists reach the window they just opened
// through these. Main thread only.
#include <cstdint>

#include "gameui/hud/GUIGameWindow.h"

class GameObject;
class GamePilot;
class QuantitySelector;

class ItemSelectionTarget {
public:
    virtual ~ItemSelectionTarget() = default;
    // The pilot (or null) becomes the item the window shows.
    virtual void SelectItem(GamePilot* pilot) = 0;
    // The shown pilot's free points changed to the value.
    virtual void SetItemPoints(int32_t points) {}

    // The window's answer; null for null or a window that takes no item.
    static ItemSelectionTarget* Of(GUIGameWindow* window) {
        return dynamic_cast<ItemSelectionTarget*>(window);
    }
};

// How the character level-up window was opened: by a right click in the pilot list or in the hangar (those
// read its perks as a list's window would), and the window kind to open again when it returns (0 none).
struct LevelUpOpening {
    static int32_t fromPilotList;
    static int32_t fromHangar;
    static int32_t returnKind;
};

// What the trade module window answers: the deal it lets the player size and confirm.
class TradeSelectorTarget {
public:
    virtual ~TradeSelectorTarget() = default;
    virtual void SetSelector(QuantitySelector* selector) = 0;

    static TradeSelectorTarget* Of(GUIGameWindow* window) {
        return dynamic_cast<TradeSelectorTarget*>(window);
    }
};

// What the windows with the module information answer: the object (a ship or a module, or null) to show.
class ObjectInfoMixin {
public:
    virtual ~ObjectInfoMixin() = default;
    virtual void SetModule(GameObject* object) = 0;

    static ObjectInfoMixin* Of(GUIGameWindow* window) { return dynamic_cast<ObjectInfoMixin*>(window); }
};

// What the station's screens answer to move between their pages: the ship tab (1), the white (2) and the
// black market (3).
class StationTabTarget {
public:
    virtual ~StationTabTarget() = default;
    virtual void SelectTab(int32_t tab) = 0;

    static StationTabTarget* Of(GUIGameWindow* window) { return dynamic_cast<StationTabTarget*>(window); }
};
