#pragma once
// What the station components share: finding or creating their panels from the dynamic layouts, the item
// panels made from a template section, colours from packed values and the one-button messages they show.
// Main thread only.
#include <cstdint>

#include "core/ColorValue.h"

class AbstractModule;
class GamePlayer;
class GUIComponent;
class GUIGameWindow;
class GUIText;
class GUIVisual;
struct GUIDragInfo;

namespace station {

// The main panel of that name among the window's controls; else the texture description (when given) is read
// and the panel made from the layout's section of the same name inside the host panel. Null, with the
// "ReadTextureFile ERROR: " line logged, when the description cannot be read; null without a host panel.
// *usable is 0 only for the failed description.
GUIComponent* LoadMainPanel(GUIGameWindow* owner, const char* hostName, const char* mainName,
                            const char* layout, const char* textures, int32_t* usable);
// The item panel of the instance name inside the main panel, made from the template section when absent.
GUIComponent* FindOrCreateItem(GUIComponent* mainPanel, const char* instance, const char* templateName,
                               const char* layout);
// A visual of that name inside the panel; null when absent or not a visual.
GUIVisual* FindVisual(GUIComponent* panel, const char* name);
// A one-button message box of the localisation key with the system text of the caption key, the window as
// its user data.
void ShowMessage(GUIGameWindow* owner, const char* key, const char* captionKey);
// Sets the colour on the visual's texture rectangle (a label's font colour); nothing for null.
void Recolour(GUIVisual* visual, uint32_t argb);
void Paint(GUIVisual* visual, const ColorValue& colour);
// The same with the standard colour of the name.
void PaintStyle(GUIVisual* visual, const char* style);
// The drag image of an item: a copy of the control's texture, its size, grabbed at half its width on both
// axes. Without a texture the drag carries no image.
void FillDragInfo(GUIVisual* control, GUIDragInfo* info);
// The control's window (its user data).
GUIGameWindow* WindowOf(void* userData);
// Opens the game window of the kind on the interface's window stack (reuse 0); null when it cannot be made.
GUIGameWindow* OpenWindow(int32_t kind);
// Opens the object information window (kind 21) and hands it the object.
void OpenObjectInfo(AbstractModule* object);
// 1 while a pilot's window (the character level-up or the pilot information) is open: a pilot's right click
// opens no second one.
int32_t PilotWindowLocked();
// The player's team, null without a team manager or player.
GamePlayer* PlayerTeam();
// What the object sells for in the station's lists: its trade cost times the factor, or for the stocks (the
// object the script names by "StocksName") what "SellCostOfStocks" makes of the game's stock value and the
// cost.
int32_t TradePrice(const AbstractModule* object, float factor);
// A text control of that name inside the panel (the window's controls when panel is null is not searched).
GUIText* FindText(GUIComponent* panel, const char* name);
// Shows or hides the control when it is a visual; nothing for null.
void SetShown(GUIComponent* control, int32_t visible);

}  // namespace station
