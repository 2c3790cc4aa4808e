#pragma once
// The test automation's line for the station screens (see GameAutomation.h): "<frame> !station" logs the open
// station screen: its tab, the player's credits, the trader's goods and the mothership's cargo with their
// counts and prices, the ships of the mothership's hangar with their fitted modules, and the deal of an open
// trade module window. Main thread only.
namespace GameAutomation {

void LogStation();

}  // namespace GameAutomation
