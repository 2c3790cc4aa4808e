#pragma once
// The test automation's line for the station screens (see GameAutomation.h): "<frame> !station" logs the open
// station screen: its tab, the player's credits, the trader's goods and the mothership's cargo with their
// counts and prices, the ships of the mothership's hangar with their fitted modules, and the deal of an open
// trade module window; "<frame> !pointcargo <module>" moves the pointer onto the icon of the first shown
// plate of the cargo list on top that shows the module of that name. Main thread only.
#include <string>

namespace GameAutomation {

void LogStation();
// The middle of that plate's icon on the screen; false, with an error line, when no such plate is shown.
bool PointAtCargo(const std::string& module, float& x, float& y);

}  // namespace GameAutomation
